/*
 * Logs the lifetime of each reply object, and names the connection, the reply's title and the
 * network reply on every log line.
 */
#include "grdweb/tvrgrdwebresponse.h"
#include "core/app/log.h"

#include "grdweb/tvrgrdweb.h"

#include <QNetworkReply>

TvrgrdwebResponse::TvrgrdwebResponse(Tvrgrdweb* tvrgrdweb, QNetworkReply* reply, bool childOfReply)
    : NetworkResponse(reply, childOfReply)
    , tvrgrdweb(tvrgrdweb)
    , query(reply->url())
    , title(reply->property("_REPLY-TITLE_").toString())
{
    log(true) << "create";
}

TvrgrdwebResponse::~TvrgrdwebResponse()
{
    log(true) << "destroy";
}

QDebug TvrgrdwebResponse::log(bool trace)
{
    QDebug debug = trace ? velmor::tvra::log::traceLine() : qDebug();
    // data() is null once the connection has been deleted.
    debug.noquote() << tvrgrdweb.data() << title << networkReply();
    return debug;
}
