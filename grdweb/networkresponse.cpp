#include "grdweb/networkresponse.h"

#include "grdweb/networkutils.h"

#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkReply>

namespace velmor::utils {

NetworkResponse::NetworkResponse(QNetworkReply* reply, bool childOfReply)
    : QObject(childOfReply ? reply : nullptr)
    , reply(reply)
{
    connect(reply, &QNetworkReply::finished, this, &NetworkResponse::complete);
    if (!childOfReply)
        connect(reply, &QObject::destroyed, this, &NetworkResponse::onReplyDestroyed);
}

void NetworkResponse::complete()
{
    auto finished = qobject_cast<QNetworkReply*>(sender());
    if (!finished)
        finished = reply;
    if (!finished || done)
        return;
    done = true;
    error = finished->error();
    if (error != QNetworkReply::NoError) {
        errorText = toLogErrorText(finished);
        const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        log(false) << "fail" << finished << (name ? name : "") << errorText;
    } else {
        log(true) << "recd" << finished << "HTTP" << getStatusCode(finished);
        try {
            result = parse(finished);
        } catch (...) {
            result = false;
            log(false) << "parse error";
        }
    }
    log(true) << "complete";
    emit completed();
    if (autoDelete && !waiting)
        deleteLater();
}

void NetworkResponse::cancel()
{
    log(false) << "cancel";
    cancelled = true;
    emit canceled();
}

bool NetworkResponse::wait()
{
    if (done || cancelled)
        return result;
    log(false) << "wait...";
    // Deletion is held back while the local loop runs: a deferred delete
    // posted inside it would be carried out before the caller reads the
    // result.
    QEventLoop loop;
    connect(this, &NetworkResponse::completed, &loop, &QEventLoop::quit);
    connect(this, &NetworkResponse::canceled, &loop, &QEventLoop::quit);
    waiting = true;
    loop.exec();
    waiting = false;
    log(false) << "wait end";
    if (autoDelete && (done || reply.isNull()))
        deleteLater();
    return result;
}

void NetworkResponse::onReplyDestroyed()
{
    // The reply went with its manager before it finished: nothing will
    // complete this response any more.
    if (done)
        return;
    emit canceled();
    if (autoDelete && !waiting)
        deleteLater();
}

} // namespace velmor::utils
