/*
 * Reads an alarm's action history out of the command answer, finding the alarm by the same ids
 * that the request sent.
 */
#include "grdweb/tvrgrdwebresponse_cmd_getalarmreact.h"

#include "grdweb/reactarm.h"
#include "grdweb/tvrgrdweb.h"

#include <QJsonObject>

using namespace velmor::tvra::reactarm;

const QString TvrgrdwebResponse_cmd_GetAlarmreact::CMD_NAME = CMD_GETALARMREACT;
const QString TvrgrdwebResponse_cmd_GetAlarmreact::PAR_IDKERNEL = QStringLiteral("idKernel");
const QString TvrgrdwebResponse_cmd_GetAlarmreact::PAR_IDALARM = QStringLiteral("idAlarm");
const QString TvrgrdwebResponse_cmd_GetAlarmreact::PAR_IDEXEC = QStringLiteral("idOrgReact");

bool TvrgrdwebResponse_cmd_GetAlarmreact::doParse(QJsonValue& reply)
{
    const int idKernel = query.queryItemValue(PAR_IDKERNEL).toInt();
    const int idExec = query.queryItemValue(PAR_IDEXEC).toInt();
    const uint idAlarm = query.queryItemValue(PAR_IDALARM).toUInt();

    // The answer nests objects keyed by decimal ids. A request with idKernel 3, idOrgReact 7 and
    // idAlarm 42 is read from ["3"]["7"]["42"]["actions"].
    const QJsonObject byExec = reply.toObject().value(QString::number(idKernel)).toObject();
    // A missing or empty level ends the parse as handled, with no signal.
    if (byExec.isEmpty())
        return true;
    const QJsonObject byAlarm = byExec.value(QString::number(idExec)).toObject();
    if (byAlarm.isEmpty())
        return true;
    const QJsonObject alarm = byAlarm.value(QString::number(idAlarm)).toObject();
    if (alarm.isEmpty())
        return true;

    const ReactarmAlarmActions actions = actionsFromJson(alarm.value(QStringLiteral("actions")));
    // The connection may have been deleted while the answer was pending; in that case nothing is
    // emitted.
    if (tvrgrdweb)
        emit tvrgrdweb->alarmActions(idKernel, idExec, idAlarm, actions, false);
    return true;
}
