#pragma once

#include "grdweb/qhttploop.h"
#include "grdweb/tvrgrdweblink.h"

// Keeps one web-service connection logged in and receives its events by long
// polling. The link owns and deletes it.
class Tvrgrdweb::Link::EvtLine : public velmor::io::QHttpLoop
{
    Q_OBJECT

public:
    explicit EvtLine(Tvrgrdweb::Link* link);

    Tvrgrdweb::Link* const link;
    int evtTimeout = 15000; // the poll's "timeout" parameter in ms; aborted 10000 ms later

protected:
    QNetworkReply* loopRequest(QNetworkAccessManager& nam, int& timeout) override;
    LoopState loopResponse(QNetworkReply* reply) override;
};
