/*
 * Parses command answers that are JSON objects and gives the two decision commands their command
 * names.
 */
#include "grdweb/tvrgrdwebresponse_cmd.h"

#include "grdweb/jsonread.h"
#include "grdweb/reactarm.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace json = velmor::utils::json;

TvrgrdwebResponse_cmd::TvrgrdwebResponse_cmd(Tvrgrdweb* tvrgrdweb, QNetworkReply* reply)
    : TvrgrdwebResponse(tvrgrdweb, reply, true)
{
}

bool TvrgrdwebResponse_cmdJson::parse(QNetworkReply* reply)
{
    // An invalid or non-object body yields an empty object, which has no "err" and so still
    // reaches doParse.
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    if (!object.contains(QStringLiteral("err"))) {
        // A card holds the customer's code words: they are masked in the log.
        log(false) << ">>>" << json::toLogText(object);
        QJsonValue value(object);
        return doParse(value);
    }
    log(false) << ">X>" << json::toText(object.value(QStringLiteral("err")))
               << json::toText(object.value(QStringLiteral("err_content")));
    // Returning true marks the error answer as handled, just like a parsed one.
    return true;
}

const QString TvrgrdwebResponse_cmd_SetAlarmreact::CMD_NAME = velmor::tvra::reactarm::CMD_SETALARMREACT;
const QString TvrgrdwebResponse_cmd_SetAlarmreactViewDecision::CMD_NAME =
    velmor::tvra::reactarm::CMD_SETALARMREACTCONFIRM;

// Any answer without "err" is accepted as it is.
bool TvrgrdwebResponse_cmd_SetAlarmreact::doParse(QJsonValue&)
{
    return true;
}
