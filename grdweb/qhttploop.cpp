#include "grdweb/qhttploop.h"

#include <QNetworkReply>
#include <QTimer>

namespace velmor::io {

QHttpLoop::QHttpLoop(QObject* parent)
    : QObject(parent)
    , owner(parent)
    , nam(answerLimit, this)
{
    connect(&nam, &QNetworkAccessManager::finished, this, &QHttpLoop::onReplyFinished);
    QMetaObject::invokeMethod(this, &QHttpLoop::doRequire, Qt::QueuedConnection);
}

bool QHttpLoop::doRequire()
{
    int timeout = requestTimeout;
    QNetworkReply* reply = loopRequest(nam, timeout);
    if (!reply)
        return false;
    // An unanswered request ends with the operation-canceled error and is
    // handed to loopResponse like any other. The loop's times are given to
    // the millisecond: a coarse timer could fire up to 5 % early.
    QTimer::singleShot(timeout, Qt::PreciseTimer, reply, &QNetworkReply::abort);
    return true;
}

void QHttpLoop::onReplyFinished(QNetworkReply* reply)
{
    const LoopState state = loopResponse(reply);
    reply->deleteLater();
    switch (state) {
    case run:
        doRequire();
        break;
    case delay:
        QTimer::singleShot(retryDelay, Qt::PreciseTimer, this, &QHttpLoop::doRequire);
        break;
    case pause:
        break;
    }
}

} // namespace velmor::io
