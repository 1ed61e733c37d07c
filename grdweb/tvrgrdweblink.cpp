/*
 * Runs the requests of one connection. The constructor takes the base URL, login and proxy from
 * the owning Tvrgrdweb, and connect() creates the event stream. send() posts every request with
 * the cookie and view id that the event stream keeps in access, and ties it to the owner's
 * finalize signal. Destroying the link sets the owner Offline, deletes the event stream and clears
 * the owner's cache, in that order.
 */
#include "grdweb/tvrgrdweblink.h"
#include "core/app/log.h"

#include "core/util/cachelock.h"
#include "grdweb/evtline.h"
#include "grdweb/networkutils.h"

#include <QNetworkCookie>
#include <QNetworkReply>
#include <QNetworkRequest>

using velmor::utils::QueryParameters;

QAtomicInteger<quint32> Tvrgrdweb::Link::genid(0);

quint32 Tvrgrdweb::Link::nextGenid()
{
    // fetchAndAddOrdered returns the value before the increment, so adding 1 gives the new value:
    // from 0, the first call returns 1.
    return genid.fetchAndAddOrdered(1) + 1;
}

Tvrgrdweb::Link::Link(Tvrgrdweb* owner)
    : QObject(owner)
    , owner(owner)
    , url(owner->server.toUrl(false))
    , login(owner->server.user)
    , password(owner->server.password)
    , proxy(owner->proxyType)
    , nam(answerLimit, this)
    , access(this)
{
    if (owner->proxy.valid) {
        proxy.setHostName(owner->proxy.host);
        // A negative port, such as -1 for an unset one, becomes 0 before the narrowing to quint16.
        proxy.setPort(quint16(qMax(owner->proxy.port, 0)));
        proxy.setUser(owner->proxy.user);
        proxy.setPassword(owner->proxy.password);
    }
    nam.setProxy(proxy);
}

Tvrgrdweb::Link::~Link()
{
    owner->setState(Tvrgrdweb::Offline);
    disconnect();
    owner->clear();
}

void Tvrgrdweb::Link::connect()
{
    // A second call while the event stream exists does nothing.
    if (evtLine)
        return;
    if (url.isValid())
        evtLine = new EvtLine(this);
    else
        owner->setState(Tvrgrdweb::Failed);
}

void Tvrgrdweb::Link::disconnect()
{
    delete evtLine;
    evtLine = nullptr;
}

QDebug Tvrgrdweb::Link::log(bool trace) const
{
    QDebug debug = trace ? velmor::tvra::log::traceLine() : qDebug();
    debug.noquote() << owner;
    return debug;
}

QNetworkReply* Tvrgrdweb::Link::send(QNetworkAccessManager& nam, const QString& path, const QueryParameters& params,
                                     const QString& title)
{
    // The proxy is set on whichever manager is passed in, so a manager other than nam also posts
    // through the same proxy.
    nam.setProxy(proxy);

    QUrl target = url;
    // The path is appended to the base path: a base path of "/api" and "/info" give "/api/info".
    target.setPath(url.path(QUrl::FullyDecoded) + path, QUrl::DecodedMode);
    if (!params.isEmpty())
        target.setQuery(params.toUrlQuery());

    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Cookies are the service's access data, kept by the event stream; the
    // framework's own cookie jar must neither add nor store any.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QVariant cookie;
    QString viewid;
    {
        // The cookie and view id are copied under the read lock, and the lock is released before
        // the post. Before a login the view id is empty, so no viewid header is sent.
        CacheReadLocker lock(&access);
        cookie = access.cookie;
        viewid = access.viewid;
    }
    if (cookie.isValid())
        request.setHeader(QNetworkRequest::CookieHeader, cookie);
    if (!viewid.isEmpty())
        request.setRawHeader(viewidHeader, viewid.toLatin1());

    QNetworkReply* reply = nam.post(request, QByteArray());
    // This is qualified because Link::connect hides QObject::connect. The reply is aborted when
    // the owner emits finalize.
    QObject::connect(owner, &Tvrgrdweb::finalize, reply, &QNetworkReply::abort);

    QDebug line = log(true);
    if (nam.parent() != this)
        line << nam.parent();
    if (!title.isEmpty()) {
        line << title;
        // The title travels with the reply as a property, where TvrgrdwebResponse reads it.
        reply->setProperty("_REPLY-TITLE_", title);
    }
    // The login's password never reaches the log.
    line << "send" << velmor::utils::toString(reply->operation()) << velmor::utils::toLogText(target);
    return reply;
}

QNetworkReply* Tvrgrdweb::Link::sendInfo()
{
    // %.10x pads the counter to ten hex digits: 26 gives "INFOx000000001a".
    const QString title = QString::asprintf("INFOx%.10x", nextGenid());
    const QueryParameters params{{QStringLiteral("apiType"), velmor::tvra::reactarm::VIEWNAME},
                                 {QStringLiteral("keys"), QStringLiteral("appVer,appName,apiVer")}};
    return send(nam, pathInfo, params, title);
}
