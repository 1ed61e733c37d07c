/*
 * Runs the web-service connection's poll loop. Each turn, loopRequest either logs in at the auth
 * path or, once a view id is held, long-polls the event path, and loopResponse routes the answer
 * by its URL path to loginAnswer or eventAnswer. The view id and the primed flag live in the
 * link's access record and are touched only under its cache lock. Every failure goes through
 * failed(), which drops the view id, empties the owner's cache and returns run or delay for the
 * next turn.
 */
#include "grdweb/evtline.h"

#include "core/util/cachelock.h"
#include "grdweb/jsonread.h"
#include "grdweb/networkutils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkReply>

#include <algorithm>

using velmor::utils::QueryParameters;

namespace {

const QString jsonType = QStringLiteral("application/json");

} // namespace

Tvrgrdweb::Link::EvtLine::EvtLine(Tvrgrdweb::Link* link)
    : QHttpLoop(nullptr)
    , link(link)
{
}

QDebug Tvrgrdweb::Link::EvtLine::log(bool trace) const
{
    // The link's log stream with this loop's pointer appended, so lines of several connections can
    // be told apart.
    QDebug debug = link->log(trace);
    debug << this;
    return debug;
}

QNetworkReply* Tvrgrdweb::Link::EvtLine::loopRequest(QNetworkAccessManager& nam, int& timeout)
{
    bool loggedIn = false;
    {
        // The read lock is held only to copy the login state; the request is built after it is
        // released.
        CacheReadLocker lock(&link->access);
        loggedIn = !link->access.viewid.isEmpty();
    }

    if (!loggedIn) {
        // Without a view id every turn is a login, so Connecting is shown again after each
        // failure.
        link->owner->setState(Tvrgrdweb::Connecting);
        const QueryParameters params{{QStringLiteral("login"), link->login},
                                     {QStringLiteral("password"), link->password},
                                     {QStringLiteral("view"), velmor::tvra::reactarm::VIEWNAME}};
        return link->send(nam, link->pathAuth, params, QString());
    }
    // The out-parameter gives the loop's own abort time: with the defaults it is 15000 + 10000 =
    // 25000 ms. That is longer than the server is asked to hold the poll, so a poll answered empty
    // at 15 s is not cut off.
    timeout = evtTimeout + evtAbortMargin;
    return link->send(nam, link->pathEvt, QueryParameters{{QStringLiteral("timeout"), evtTimeout}}, QString());
}

velmor::io::QHttpLoop::LoopState Tvrgrdweb::Link::EvtLine::loopResponse(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        // The framework's error text may quote the login URL with its password.
        log(false) << "fail" << reply << (name ? name : "") << velmor::utils::toLogErrorText(reply);
        // A transport error ends the session the same way as a refusal: failed() drops the view id
        // and the cache.
        return failed();
    }
    const int status = velmor::utils::getStatusCode(reply);
    log(true) << "recd" << reply << QStringLiteral("HTTP%1").arg(status);
    // Any status but 200, including other 2xx answers, counts as a failure.
    if (status != 200)
        return failed();

    if (reply->hasRawHeader("Set-Cookie")) {
        // The cookie is stored for whichever request comes next, before the answer is routed, so a
        // refused login still replaces it.
        const QVariant cookies = reply->header(QNetworkRequest::SetCookieHeader);
        CacheWriteLocker lock(&link->access);
        link->access.cookie = cookies;
    }
    const QString path = reply->url().path(QUrl::FullyDecoded);
    // Routing goes by the path's end, so a prefix in front of the configured paths still matches.
    if (path.endsWith(link->pathAuth))
        return loginAnswer(reply);
    if (path.endsWith(link->pathEvt))
        return eventAnswer(reply);
    // An answer to neither path is treated as a failure.
    return failed();
}

QByteArray Tvrgrdweb::Link::EvtLine::jsonBody(QNetworkReply* reply, const QString& path) const
{
    const QByteArray body = reply->readAll();
    if (body.size() < 1) {
        log(false) << path << "empty";
        return QByteArray();
    }
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // A substring test, so "application/json; charset=utf-8" passes.
    if (!contentType.contains(jsonType)) {
        log(false) << path << "wrong content-type" << contentType;
        return QByteArray();
    }
    return body;
}

velmor::io::QHttpLoop::LoopState Tvrgrdweb::Link::EvtLine::loginAnswer(QNetworkReply* reply)
{
    const QString& path = link->pathAuth;
    const QByteArray body = jsonBody(reply, path);
    if (body.isEmpty())
        return failed();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject answer = document.object();
    const QString viewid = velmor::utils::json::toText(answer.value(QStringLiteral("viewid")));
    // A grant without a view id is a refusal: the poll could not be answered.
    if (velmor::utils::json::toInt(answer.value(QStringLiteral("code"))) != 1 || viewid.isEmpty()) {
        log(false) << path << "denied" << velmor::utils::json::toLogText(answer);
        return failed();
    }
    {
        CacheWriteLocker lock(&link->access);
        link->access.viewid = viewid;
        // A fresh login clears primed, so the first addAlarmreact after it sends no separate
        // action reports.
        link->access.primed = false;
    }
    link->owner->setState(Tvrgrdweb::Online);
    log(false) << path << "granted" << viewid;
    return run;
}

velmor::io::QHttpLoop::LoopState Tvrgrdweb::Link::EvtLine::eventAnswer(QNetworkReply* reply)
{
    const QString& path = link->pathEvt;
    const QByteArray body = jsonBody(reply, path);
    // An empty or non-JSON poll answer is no failure: the session stays up and the next poll goes
    // out.
    if (body.isEmpty())
        return run;
    try {
        QJsonObject batch = QJsonDocument::fromJson(body).object();
        // One id for the whole batch, so every event of one answer logs under the same EVT number.
        const quint32 evtid = Tvrgrdweb::Link::nextGenid();
        // The service's Kernels change first, so that the batch's alarms find them.
        for (const QString& key : {QStringLiteral("login"), QStringLiteral("delKernel"), QStringLiteral("addKernel")}) {
            link->handleEvt(evtid, key, batch.value(key));
            // Removing the handled keys keeps them out of the sorted pass below, so none is
            // handled twice.
            batch.remove(key);
        }
        QStringList keys = batch.keys();
        // The remaining events go in ascending key text, so their order does not depend on the
        // JSON object's order.
        std::sort(keys.begin(), keys.end());
        for (const QString& key : qAsConst(keys))
            link->handleEvt(evtid, key, batch.value(key));
    } catch (...) {
        log(false) << path << "error";
    }
    return run;
}

velmor::io::QHttpLoop::LoopState Tvrgrdweb::Link::EvtLine::failed()
{
    link->owner->setState(Tvrgrdweb::Disconnected);
    bool hadViewid = false;
    {
        CacheWriteLocker lock(&link->access);
        hadViewid = !link->access.viewid.isEmpty();
        link->access.viewid.clear();
        link->access.primed = false;
    }
    // The cache is cleared after the access lock is released, so the two locks are never held
    // together.
    link->owner->clear();
    // When a session was lost, run lets the next turn log in again at once. When a login itself
    // failed, delay is returned instead.
    return hadViewid ? run : delay;
}
