#pragma once

#include "grdweb/boundedaccessmanager.h"

#include <QObject>

class QNetworkReply;

namespace velmor::io {

// An endless request loop for long polling: at most one request is
// outstanding; each finished reply decides whether the next request follows
// at once, after retryDelay, or never.
class QHttpLoop : public QObject
{
    Q_OBJECT

public:
    enum LoopState { run = 0, delay = 1, pause = 2 };
    Q_ENUM(LoopState)

    // The first request is made from the event loop, after the derived object
    // is fully constructed.
    explicit QHttpLoop(QObject* parent);

    // An answer of the loop, inflated, holds at most this much.
    static constexpr qint64 answerLimit = qint64(16) << 20;

    QObject* owner;
    BoundedAccessManager nam;
    int requestTimeout = 60000;
    int retryDelay = 30000;

protected:
    // Posts the next request, or returns null to stop the loop for good. The
    // timeout arrives as requestTimeout and may be changed for this request.
    virtual QNetworkReply* loopRequest(QNetworkAccessManager& nam, int& timeout) = 0;
    virtual LoopState loopResponse(QNetworkReply* reply) = 0;

private slots:
    bool doRequire();
    void onReplyFinished(QNetworkReply* reply);
};

} // namespace velmor::io
