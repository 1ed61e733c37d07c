/*
 * Builds and sends the Kernel messages for the operator's commands on customers, objects, alarms,
 * test mode and device settings. Each method checks the link first and returns false offline.
 * Otherwise it fills a QLinxMsg with its code and fields in wire order, and returns whether the
 * transport took it. A customer command's XML is built twice by custcmdXml: once plain for the
 * wire, and once with the code word masked for the message description. Some commands read
 * objcache or alarmcache before sending, to fill a default parameter or to learn the customer or
 * pot. Signals for the command log are emitted only after a successful send.
 */
#include "core/util/xml.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"

#include <QSet>
#include <QXmlStreamWriter>

using velmor::tvra::QLinxMsg;

// The operator's commands on customers, objects and alarms. Commands that
// the operator's command log records announce themselves with cmdSent or
// cmdPosted, only once the transport has taken them.

namespace {

// The device command that sets a device's configuration password: its text is
// that password.
constexpr int objcmdSetConfPassword = 92;
// The default third parameter of a device command: none for UKT-A devices.
constexpr int objcmdDefaultP3 = 58;
// Chosen in sendObjcmd only when the caller leaves p3 unset.
constexpr int objcmdDefaultP3UktA = 0;

// The body of a customer command; with masked, the code word reads "***".
QString custcmdXml(int cmdcode, int idcust, int idxo, const QString& pswrd, uint zonenum, int cmdFlag, bool masked)
{
    QString text;
    // The writer fills a string with no XML declaration, since writeStartDocument is never called.
    QXmlStreamWriter xml(&text);
    xml.writeStartElement(QStringLiteral("SendCommandByCustId"));
    xml.writeTextElement(QStringLiteral("command"), QString::number(cmdcode));
    xml.writeTextElement(QStringLiteral("cust"), QString::number(idcust));
    xml.writeTextElement(QStringLiteral("xoid"), QString::number(idxo));
    // With no code word the element is left out entirely, so the masked and plain texts are then
    // identical.
    if (!pswrd.isEmpty())
        xml.writeTextElement(QStringLiteral("pswrd"), masked ? QStringLiteral("***") : pswrd);
    // Zone 0 means no zone element.
    if (zonenum != 0)
        xml.writeTextElement(QStringLiteral("zonenum"), QString::number(zonenum));
    // For example, command 5, customer 10, xo 2, no code word, zone 0 and flag 1 give
    // <SendCommandByCustId><command>5</command><cust>10</cust><xoid>2</xoid><cmdFlag>1</cmdFlag></SendCommandByCustId>.
    xml.writeTextElement(QStringLiteral("cmdFlag"), QString::number(cmdFlag));
    xml.writeEndElement();
    return text;
}

} // namespace

bool Tvrkernel::sendCustcmd(int cmdcode, int idcust, int idxo, QString pswrd, uint zonenum, int cmdFlag)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1104);
    // Written without a description of its own: the log gets the text with
    // the code word masked.
    msg.putString(custcmdXml(cmdcode, idcust, idxo, pswrd, zonenum, cmdFlag, false), false, QString());
    // The masked text is wrapped in single quotes to form the description.
    msg.setDescr(QStringLiteral(""),
                 QLatin1Char('\'') + custcmdXml(cmdcode, idcust, idxo, pswrd, zonenum, cmdFlag, true)
                     + QLatin1Char('\''));
    if (!link->send(&msg))
        return false;
    // Emitted only after the transport took the message, so a failed send leaves nothing in the
    // command log.
    emit cmdSent(idcust, cmdcode);
    return true;
}

bool Tvrkernel::sendObjcmd(int cmd, int idobj, ObjcmdParams& params)
{
    if (!linkOnline())
        return false;
    int p3 = params.p3.value();
    // An explicit p3, including 0, is kept. Only an unset one is replaced, and which default it
    // gets depends on whether objcache counts the object as a UKT-A device.
    if (!params.p3.isSet())
        p3 = objcache.isUktA(idobj) ? objcmdDefaultP3UktA : objcmdDefaultP3;
    const QString textName =
        cmd == objcmdSetConfPassword ? QLinxMsg::secret(QStringLiteral("")) : QStringLiteral("");
    QLinxMsg msg(1107);
    // Fields in order: object, command, a fixed -1, p1, p2, p3, text. An unset p1 or p2 goes as
    // -1. For example, p1 set to 4 with p2 and p3 unset, on a device that is not UKT-A, gives 4,
    // -1, 58.
    msg.putInt(idobj, QStringLiteral(""))
        .putInt(cmd, QStringLiteral(""))
        .putInt(-1, QStringLiteral(""))
        .putInt(params.p1.isSet() ? params.p1.value() : -1, QStringLiteral(""))
        .putInt(params.p2.isSet() ? params.p2.value() : -1, QStringLiteral(""))
        .putInt(p3, QStringLiteral(""))
        .putString(params.text.value(), false, textName);
    return link->send(&msg);
}

bool Tvrkernel::sendSkdcmd(int cmd, int idobj, int code)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1107);
    // Shares code 1107 with sendObjcmd but carries only object, command and code, with no
    // placeholders or text.
    msg.putInt(idobj, QStringLiteral("")).putInt(cmd, QStringLiteral("")).putInt(code, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendApplyState(int idobj, int state, int extstate, int hwstate, bool news)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1283);
    // The news flag goes as an int, 1 or 0.
    msg.putInt(idobj, QStringLiteral("idobj"))
        .putInt(state, QStringLiteral("state"))
        .putInt(extstate, QStringLiteral("extstate"))
        .putInt(hwstate, QStringLiteral("hwstate"))
        .putInt(news ? 1 : 0, QStringLiteral("news"));
    return link->send(&msg);
}

bool Tvrkernel::sendApplySerialnum(int idcust, int serialnum)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1333);
    msg.putInt(idcust, QStringLiteral("idcust")).putInt(serialnum, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendAlarmAction(int idcust, int code, QString comment, int idobj, uint idalarm, int num, int idgz)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1119);
    // The wire order is not the parameter order: number comes before the comment, and idgz before
    // idobj.
    msg.putInt(idcust, QStringLiteral("idcust"))
        .putInt(code, QStringLiteral("code"))
        .putInt(num, QStringLiteral("number"))
        .putString(comment, false, QStringLiteral(""))
        .putInt(idgz, QStringLiteral("idgz"))
        .putInt(idobj, QStringLiteral("idobj"))
        .putUint(idalarm, QStringLiteral("idalarm"));
    return link->send(&msg);
}

bool Tvrkernel::sendAlarmDrop(uint idalarm, int idcust)
{
    if (!linkOnline())
        return false;
    // The pot id is looked up in the alarm cache before sending and travels with the drop.
    const int idpot = alarmcache.getIdPot(idalarm);
    QLinxMsg msg(1105);
    msg.putUint(idalarm, QStringLiteral(""))
        .putInt(pcOperatorDropAlarm, QStringLiteral(""))
        .putInt(idcust, QStringLiteral(""))
        .putInt(idpot, QStringLiteral(""));
    if (!link->send(&msg))
        return false;
    // The command log records the drop under pcOperatorDropAlarm, and only once the transport has
    // taken it.
    emit cmdSent(idcust, pcOperatorDropAlarm);
    return true;
}

bool Tvrkernel::sendAlarmMove(int idcust, int idpotsrc, int idpotdst, int mode, int idalarm)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1284);
    msg.putInt(idcust, QStringLiteral("idcust"))
        .putInt(idpotsrc, QStringLiteral("idpotsrc"))
        .putInt(idpotdst, QStringLiteral("idpotdst"))
        .putInt(mode, QStringLiteral("mode"))
        .putInt(idalarm, QStringLiteral("idalarm"));
    return link->send(&msg);
}

bool Tvrkernel::sendAlarmMPODrop(int idobj, QString reason)
{
    if (!linkOnline())
        return false;
    // The reason is character data: markup typed into it stays text, and a
    // "%1" in it stays as typed.
    const QString text = QStringLiteral("<ID_OBJ>") + QString::number(idobj) + QStringLiteral("</ID_OBJ><REASON>")
        + velmor::tvra::xml::escape(reason) + QStringLiteral("</REASON>");
    QLinxMsg msg(16400);
    msg.putString(text, true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendAlarmreactAction(short code, int idcust, int idobj, int idreact, uint idalarm, QString comment)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(16641);
    // A leading byte of 2 comes first. The comment goes last through put1String, not putString
    // like the other commands.
    msg.putByte(2, QStringLiteral(""))
        .putShort(code, QStringLiteral("code"))
        .putInt(idreact, QStringLiteral("idreact"))
        .putUint(idalarm, QStringLiteral("idalarm"))
        .putInt(idcust, QStringLiteral("idcust"))
        .putInt(idobj, QStringLiteral("idobj"))
        .put1String(comment, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendDropGzCust(int idreact, int idcust)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(24661);
    msg.putInt(idreact, QStringLiteral("")).putInt(idcust, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendPatrolMark(int idcust, uint idalarm, int mode, QString info)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1113);
    // The code field is always tecPatrolMark; the caller chooses only the mode and the info text.
    msg.putInt(idcust, QStringLiteral("idcust"))
        .putUint(idalarm, QStringLiteral("idalarm"))
        .putInt(tecPatrolMark, QStringLiteral("code"))
        .putInt(mode, QStringLiteral("mode"))
        .putString(info, true, QStringLiteral("info"));
    return link->send(&msg);
}

bool Tvrkernel::sendStopSound()
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1616);
    // A fixed body with no parameters.
    msg.putString(QStringLiteral("<beepstop/>"), true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSetModeTestOn(int idobj, QString& reason, int time)
{
    if (!linkOnline())
        return false;
    // The customer is looked up before sending, only so that the posted log text can be tied to
    // it.
    const int idcust = objcache.getCustId(idobj);
    // A positive time selects the timed code 1642; zero or a negative time selects 1641. The time
    // is sent either way.
    QLinxMsg msg(time > 0 ? 1642 : 1641);
    msg.putInt(1, QStringLiteral(""))
        .putInt(idobj, QStringLiteral(""))
        .putInt(time, QStringLiteral(""))
        .putString(reason, false, QStringLiteral(""));
    if (!link->send(&msg))
        return false;
    QString text = tr("Включить режим \"ПРОВЕРКА\"");
    // For example, a time of 30 appends " (30 мин.)" to the log text.
    if (time > 0)
        text += tr(" (%1 мин.)").arg(time);
    emit cmdPosted(idcust, text);
    return true;
}

bool Tvrkernel::sendSetModeTestOff(int idobj)
{
    if (!linkOnline())
        return false;
    const int idcust = objcache.getCustId(idobj);
    QLinxMsg msg(1643);
    msg.putInt(1, QStringLiteral("")).putInt(idobj, QStringLiteral(""));
    if (!link->send(&msg))
        return false;
    // As with turning test mode on, the log text is posted only after a successful send.
    emit cmdPosted(idcust, tr("Выключить режим \"ПРОВЕРКА\""));
    return true;
}

bool Tvrkernel::sendMaskcmd(int cmd, QList<int> idsobj)
{
    // An empty list is refused without building a message.
    if (idsobj.isEmpty() || !linkOnline())
        return false;
    QLinxMsg msg(1648);
    // Command, count, then the ids in the caller's order. They are neither sorted nor
    // de-duplicated.
    msg.putInt(cmd, QStringLiteral("cmd")).putInt(idsobj.size(), QStringLiteral("count"));
    for (int idobj : qAsConst(idsobj))
        msg.putInt(idobj, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSetPhonenum(int idobj, int sim, Tvrkernel::SetPhoneMode mode, QString phone)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1644);
    // The mode enum is sent as its int value, ahead of the SIM number and the phone text.
    msg.putInt(idobj, QStringLiteral("idobj"))
        .putInt(int(mode), QStringLiteral("mode"))
        .putInt(sim, QStringLiteral("sim"))
        .putString(phone, false, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSetGroupkey(int idobj, int idgk)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1650);
    msg.putInt(idobj, QStringLiteral("idobj")).putInt(idgk, QStringLiteral("idgk"));
    return link->send(&msg);
}

bool Tvrkernel::sendSetGzStatus(int idgz, int iddn, QString& s)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(16514);
    // The status text goes first, ahead of both ids.
    msg.putString(s, false, QStringLiteral(""))
        .putInt(idgz, QStringLiteral("idgz"))
        .putInt(iddn, QStringLiteral("iddn"));
    return link->send(&msg);
}
