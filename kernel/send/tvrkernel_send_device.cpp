#include "kernel/tvrkernel.h"

#include "core/util/xml.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/qlinxmsg.h"

using velmor::tvra::QLinxMsg;

// Requests of the device set-up work: command lists, key holders, firmware
// and configuration files, the text command of the 011 family, the key table
// of a UKT device, the reserve communication channel and the commutator.

namespace {

// What 1144 carries: a configuration file, a firmware file, or firmware data
// for a device of the 011 family (which has no file name field).
enum UploadMode {
    UploadFw011 = 0,
    UploadCfg = 1,
    UploadFw = 2,
};

// Key table modes of 369.
constexpr int uktKeysRead = 0;
constexpr int uktKeysWrite = 170;
constexpr int uktKeysClear = 187;

// The technical event code that 1303 carries.
constexpr int tecCmd011 = 202;
// 1303 asks for the command as typed (0) or as its own encoding (16).
constexpr int cmd011Raw = 0;
constexpr int cmd011Encoded = 16;

// The second value of every commutator command but the two of the access
// readers, which carry -1.
constexpr int cmtcmdChannels = 64;
constexpr int cmtcmdSkd = -1;

bool sendUpload(Tvrkernel& kernel, int idobj, UploadMode mode, const QString* filename, const QByteArray& data)
{
    if (!kernel.linkOnline())
        return false;
    if (filename != nullptr && !Tvrkernel::isBaseFileName(*filename))
        return false;
    QLinxMsg msg(1144);
    msg.putInt(idobj, QStringLiteral("idobj")).putInt(mode, QStringLiteral("mode"));
    if (filename != nullptr)
        msg.putString(*filename, false, QStringLiteral(""));
    msg.putData(data.constData(), data.size(), QStringLiteral("file"));
    return kernel.getLink()->send(&msg);
}

// A commutator command; the commutator's window follows it through cmtcmd.
bool sendCmtcmd(Tvrkernel& kernel, unsigned short code, int idobj, int value)
{
    if (!kernel.linkOnline())
        return false;
    QLinxMsg msg(code);
    msg.putInt(idobj, QStringLiteral("idobj")).putInt(value, QStringLiteral(""));
    if (!kernel.getLink()->send(&msg))
        return false;
    emit kernel.cmtcmd(idobj);
    return true;
}

} // namespace

bool Tvrkernel::isBaseFileName(const QString& filename)
{
    return !filename.contains(QLatin1Char('/')) && !filename.contains(QLatin1Char('\\'))
        && !filename.contains(QLatin1String(".."));
}

bool Tvrkernel::sendGetObjcmds(int idobj)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1349);
    msg.putInt(idobj, QStringLiteral("idobj")).putInt(0, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendGetXokeys(int idobj)
{
    if (!linkOnline())
        return false;
    // The element says customer, but the Kernel reads the object id from it.
    QLinxMsg msg(368);
    msg.putString(velmor::tvra::xml::wrap(QStringLiteral("CustId"), idobj), true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendGetObjfws(int idobj)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1140);
    msg.putInt(idobj, QStringLiteral("idobj"));
    return link->send(&msg);
}

bool Tvrkernel::sendSetObjfw(int idobj, QString& filename, QByteArray& data)
{
    return sendUpload(*this, idobj, UploadFw, &filename, data);
}

bool Tvrkernel::sendPutObjfw011(int idobj, QString& fwver, QByteArray& data)
{
    // The version travels with the start of the update (1141), not here.
    Q_UNUSED(fwver)
    return sendUpload(*this, idobj, UploadFw011, nullptr, data);
}

bool Tvrkernel::sendSetObjfw011Start(int idobj, QString& fwver)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1141);
    msg.putInt(idobj, QStringLiteral("idobj")).putString(fwver, true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSetObjfw011Stop(int idobj)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1142);
    msg.putInt(-1, QStringLiteral("")).putInt(idobj, QStringLiteral("idobj"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetObjcfg(int idobj, QString& filename)
{
    if (!linkOnline() || !isBaseFileName(filename))
        return false;
    QLinxMsg msg(1147);
    msg.putInt(idobj, QStringLiteral("idobj"))
        .putInt(-1, QStringLiteral(""))
        .putString(filename, false, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSetObjcfg(int idobj, QString& filename, QByteArray& data)
{
    return sendUpload(*this, idobj, UploadCfg, &filename, data);
}

bool Tvrkernel::sendGetDevinfo(int idobj)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1184);
    msg.putInt(idobj, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendObjcmd011(int idobj, QString cmdstr, QString text, bool raw)
{
    if (!linkOnline())
        return false;
    using velmor::tvra::xml::escape;
    // One pass: a "%3" the operator typed stays as typed.
    const QString body = QStringLiteral("<id>%1</id><Phone></Phone><Command>%2</Command><teccode>%3</teccode>"
                                        "<AddInfo>%4</AddInfo><mode>%5</mode><TermId>-1</TermId>")
                             .arg(QString::number(idobj), escape(cmdstr), QString::number(tecCmd011), escape(text),
                                  QString::number(raw ? cmd011Raw : cmd011Encoded));
    QLinxMsg msg(1303);
    msg.putString(body, true, QStringLiteral(""));
    // A GPRS access point (105 for SIM 1, 106 for SIM 2) may carry the
    // profile's login and password: the log shows the command as "***".
    if (cmdstr.startsWith(QLatin1String("105 ")) || cmdstr.startsWith(QLatin1String("106 ")))
        msg.maskDescr({QStringLiteral("Command")});
    return link->send(&msg);
}

bool Tvrkernel::sendGetUktKeys(int idobj)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(369);
    msg.putInt(idobj, QStringLiteral("idobj")).putInt(uktKeysRead, QStringLiteral("mode"));
    return link->send(&msg);
}

bool Tvrkernel::sendSetUktKeys(int idobj, SharedUktKeys keys)
{
    // A missing table is no order to clear the device's keys.
    if (!linkOnline() || !keys)
        return false;
    QLinxMsg msg(369);
    msg.putInt(idobj, QStringLiteral("idobj"));
    if (keys->count < 1) {
        msg.putInt(uktKeysClear, QStringLiteral("mode"));
    } else {
        // The whole key block, also the entries beyond the count.
        msg.putInt(uktKeysWrite, QStringLiteral("mode"))
            .putData(keys->keys, int(sizeof keys->keys), QStringLiteral("keys"));
    }
    return link->send(&msg);
}

bool Tvrkernel::sendGetValidServerList(int idObject)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1136);
    msg.putInt(idObject, QStringLiteral("idobj"));
    return link->send(&msg);
}

bool Tvrkernel::sendSetSelectedComDev(int idObject, int comDevId, int cmdIndex, int cmdParam)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1137);
    msg.putInt(idObject, QStringLiteral("idobj")).putInt(comDevId, QStringLiteral("comdevid"));
    // The command goes along only when both its index and parameter are given.
    if (cmdIndex != -1 && cmdParam != -1)
        msg.putInt(cmdIndex, QStringLiteral("cmdindex")).putInt(cmdParam, QStringLiteral("cmdparam"));
    return link->send(&msg);
}

bool Tvrkernel::sendCmtcmdLoad(int idobj) { return sendCmtcmd(*this, 848, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdReset(int idobj) { return sendCmtcmd(*this, 849, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdGetState(int idobj) { return sendCmtcmd(*this, 850, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdRead(int idobj) { return sendCmtcmd(*this, 851, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdGetVersion(int idobj) { return sendCmtcmd(*this, 853, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdSetSpiTypes(int idobj) { return sendCmtcmd(*this, 856, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdGetSpiTypes(int idobj) { return sendCmtcmd(*this, 857, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdSetRetrs(int idobj) { return sendCmtcmd(*this, 858, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdGetRetrs(int idobj) { return sendCmtcmd(*this, 859, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdSetSpiState(int idobj) { return sendCmtcmd(*this, 864, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdGetSpiState(int idobj) { return sendCmtcmd(*this, 865, idobj, cmtcmdChannels); }
bool Tvrkernel::sendCmtcmdSkdLoad(int idobj) { return sendCmtcmd(*this, 880, idobj, cmtcmdSkd); }
bool Tvrkernel::sendCmtcmdSkdInit(int idobj) { return sendCmtcmd(*this, 888, idobj, cmtcmdSkd); }
