/*
 * Reads the "/info" reply body as JSON, logs it in compact form, then fills appVer, appName and
 * apiVer.
 */
#include "grdweb/tvrgrdwebresponse_info.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

bool TvrgrdwebResponse_info::parse(QNetworkReply* reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    log(false) << ">>>" << QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    // A body that is empty or is not valid JSON fails here, after it has been logged. The fields
    // then keep their previous values.
    if (document.isEmpty())
        return false;
    const QJsonObject object = document.object();
    // Missing keys give an empty string, or 0 for apiVer.
    appVer = object.value(QStringLiteral("appVer")).toString();
    appName = object.value(QStringLiteral("appName")).toString();
    apiVer = object.value(QStringLiteral("apiVer")).toInt(0);
    return true;
}
