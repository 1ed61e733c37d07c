#pragma once

#include "grdweb/qhttploop.h"
#include "grdweb/tvrgrdweblink.h"

// Keeps one web-service connection logged in and receives its events by long
// polling: without a view id it logs in at "/auth", with one it waits on
// "/client/evt" and hands every event of an answer to the link's handler.
// Drives the states Connecting, Online and Disconnected; every failure clears
// the view id and the cache. The link owns and deletes it.
class Tvrgrdweb::Link::EvtLine : public velmor::io::QHttpLoop
{
    Q_OBJECT

public:
    explicit EvtLine(Tvrgrdweb::Link* link);

    Tvrgrdweb::Link* const link;
    int evtTimeout = 15000; // the poll's "timeout" parameter in ms
    int evtAbortMargin = 10000; // the poll is aborted this long after evtTimeout

protected:
    QNetworkReply* loopRequest(QNetworkAccessManager& nam, int& timeout) override;
    LoopState loopResponse(QNetworkReply* reply) override;

private:
    QDebug log(bool trace) const;
    // The body of an answer to `path`; empty, with the reason logged, when
    // there is none or it is not JSON.
    QByteArray jsonBody(QNetworkReply* reply, const QString& path) const;
    LoopState loginAnswer(QNetworkReply* reply);
    LoopState eventAnswer(QNetworkReply* reply);
    LoopState failed();
};
