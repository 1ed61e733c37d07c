// The code-36 XML events that answer about customers' cards, commands,
// operator parameters, dictionaries and devices.

#include "core/app/appenv.h"
#include "core/app/log.h"
#include "core/util/cachelock.h"
#include "core/util/utils.h"
#include "core/util/zlibutils.h"
#include "core/vocab/objmodel.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/readers/custcard.h"
#include "kernel/readers/devreport.h"
#include "kernel/readers/xmlelementstack.h"
#include "kernel/transport/qlinxmsg.h"

#include <QTemporaryFile>
#include <QtEndian>

#include <climits>
#include <limits>
#include <memory>

using velmor::tvra::QLinxMsg;
using velmor::utils::str2int;

void Tvrkernel::Link::xmlCustInfo(QXmlStreamReader& reader)
{
    Custcard c;
    // The second argument is whether the current rights include the named action.
    c.readCustInfo(reader, kernel->rights.hasAction(QStringLiteral("action_Security_ShowXoKeys")));
    emit kernel->custinfo(c.idcust, c.state, c.num, c.name, c.address, c.tactic, c.phones, c.phone1, c.phone1type,
                          c.front, c.floor, c.rooms, c.wtotal, c.wfront, c.wside, c.wback, c.contract,
                          c.contractinfo, c.specnaz, c.comment, c.penal, c.type, c.clas, c.pswrd, c.objopen,
                          c.timeout, c.timeenter, c.objtype, c.serial, c.ident, c.xoname, c.techman, c.servorg,
                          c.smsinformstate, c.cardstate, c.cardstatedt, c.cardstateext, c.cardstatus,
                          c.cardstatusdt, c.cardstatusext, c.operaction, c.operactiondt, c.operactionext,
                          c.xoinfos, c.islongarm, c.tzregime, c.tztrouble, c.tzdisarm);
}

void Tvrkernel::Link::xmlPremises(QXmlStreamReader& reader)
{
    Custcard c;
    c.readPremises(reader, kernel->rights.hasAction(QStringLiteral("action_Security_ShowXoKeys")));
    emit kernel->custxka(c.idcust, c.front, c.frontcode, c.floor, c.rooms, c.wtotal, c.wfront, c.wback, c.wside,
                         c.balkon, c.building, c.objopen, c.descr, c.addinfo, c.lockinfo, c.xoinfos, premises());
}

void Tvrkernel::Link::xmlCustOthers(QXmlStreamReader& reader)
{
    Custothers o;
    o.read(reader);
    // The first five field names are stored in othfields before the signal, so receivers already
    // see the new names.
    kernel->othfields.set(o.names[0], o.names[1], o.names[2], o.names[3], o.names[4]);
    emit kernel->custoths(o.idcust, o.names[0], o.names[1], o.names[2], o.names[3], o.names[4], o.values[0],
                          o.values[1], o.values[2], o.values[3], o.values[4]);
}

void Tvrkernel::Link::xmlUpdateCards(QXmlStreamReader& reader)
{
    // With these defaults, an event missing Action or id removes nothing.
    bool remove = false;
    int id = -1;
    XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) {
        // Only the exact text "Delete" marks a removal, and a later Action element overrides an
        // earlier one.
        if (top == QLatin1String("Action"))
            remove = text == QLatin1String("Delete");
        else if (top == QLatin1String("id"))
            id = text.toInt();
    });
    // Only a deletion with a positive id evicts the card from personcache; other actions are read
    // and ignored.
    if (id > 0 && remove)
        kernel->personcache.rem(id);
}

void Tvrkernel::Link::xmlPhotoEnd(QXmlStreamReader& reader)
{
    // The assembled stream is ours from here on and freed on every path.
    const std::unique_ptr<QByteArray> stream(bulk->get(338));
    int id = 0, req = 0;
    QString sha1;
    XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) {
        if (top == QLatin1String("ID"))
            id = text.toInt();
        else if (top == QLatin1String("REQ"))
            req = text.toInt();
        else if (top == QLatin1String("SHA1"))
            sha1 = text;
    });
    // An id that cannot be negated names no photo.
    if (id == 0 || id == std::numeric_limits<int>::min())
        return;
    SharedTmpfile file;
    try {
        // The sign of id picks the action. A negative id returns the held photo, so -12 looks up
        // photo 12. A positive id with data and a checksum stores a new photo. A positive id with
        // neither removes it.
        if (id < 0) {
            // The photo held is current.
            id = -id;
            file = kernel->xophotos.getImage(id);
            velmor::tvra::log::traceLine().noquote() << "XOPHOTO" << "get" << id << sha1;
        } else if (stream && !stream->isEmpty() && !sha1.isEmpty()) {
            file = storePhoto(id, *stream, sha1);
        } else {
            velmor::tvra::log::traceLine().noquote() << "XOPHOTO" << "remove" << id;
            kernel->xophotos.remove(id);
        }
    } catch (...) {
        // Any exception from the cache or from storing is logged, and no signal is emitted.
        qCritical().noquote() << kernel << static_cast<QObject*>(this) << QStringLiteral("xophoto#%1").arg(id)
                              << "failed";
        return;
    }
    velmor::tvra::log::traceLine().noquote() << "XOPHOTO!" << req << id << (file ? file->fileName() : QString());
    // Emitted also when file is null, as after a removal or a failed store, so the requester still
    // gets its req and id.
    emit kernel->xophoto(req, id, file);
}

SharedTmpfile Tvrkernel::Link::storePhoto(int id, QByteArray& stream, const QString& sha1)
{
    // The stream: uint32 plain size, then the zlib data.
    if (stream.size() < 4)
        return SharedTmpfile();
    // For example, a 1004-byte stream whose first four bytes hold 4096 announces 4096 plain bytes
    // from 1000 packed ones.
    const quint32 announced = qFromLittleEndian<quint32>(stream.constData());
    const int packed = stream.size() - 4;
    // A photo larger than any key holder's photo is not inflated at all.
    const int size = announced > quint32(velmor::tvra::limits::maxPhotoBytes)
        ? 0
        : QLinxMsg::plausibleLength(int(announced), packed);
    // The buffer is exactly size bytes, and inflation must fill it completely for the photo to be
    // kept.
    QByteArray plain(size, '\0');
    unsigned long produced = 0;
    // A photo that does not inflate whole is not kept: the cache would take
    // its checksum as current and never ask for the photo again.
    if (size != int(announced)
        || !velmor::utils::decompress_buffer(stream, plain, static_cast<unsigned long>(packed), 4, produced)
        || produced != static_cast<unsigned long>(size)) {
        velmor::tvra::log::traceLine().noquote() << kernel << static_cast<QObject*>(this) << QStringLiteral("xophoto#%1").arg(id)
                             << "does not inflate";
        return SharedTmpfile();
    }
    // The XXXXXX part is replaced with a unique suffix, and auto-removal deletes the file from
    // disk when the object is destroyed.
    auto* file = new QTemporaryFile(velmor::tvra::tempfolder(true) + QStringLiteral("/xophoto.XXXXXX"));
    file->setAutoRemove(true);
    // The raw file is deleted on each failure until it is handed to xophotos.put.
    if (!file->open()) {
        delete file;
        return SharedTmpfile();
    }
    bool flushed = false;
    try {
        // A short write or a failed flush counts as a failure and drops the file.
        flushed = file->write(plain) == plain.size() && file->flush();
        qDebug().noquote() << kernel << static_cast<QObject*>(this) << QStringLiteral("xophoto#%1").arg(id) << "->"
                           << file->fileName();
    } catch (...) {
        qCritical().noquote() << kernel << static_cast<QObject*>(this) << QStringLiteral("xophoto#%1").arg(id)
                              << "->" << file->fileName();
    }
    if (!flushed) {
        delete file;
        return SharedTmpfile();
    }
    // The open temporary file and its checksum go to the photo cache, whose returned handle is
    // passed back.
    return kernel->xophotos.put(id, file, sha1);
}

void Tvrkernel::Link::xmlActionResult(QXmlStreamReader& reader)
{
    // These -1 defaults show fields the event did not carry; without CustId nothing is emitted.
    int idcust = -1, state = -1, extstate = -1, param2 = -1;
    bool success = false;
    QString param0, param1, latitude, longitude, address;
    XmlElementStack(reader).readToEnd(
        [&](const QString& top, const QString& text) {
            if (top == QLatin1String("CustId"))
                idcust = str2int(text, -1);
            else if (top == QLatin1String("status"))
                state = str2int(text, -1);
            else if (top == QLatin1String("statusext"))
                extstate = str2int(text, -1);
            else if (top == QLatin1String("Param2"))
                param2 = str2int(text, -1);
            else if (top == QLatin1String("Result"))
                success = text.toUpper() == QLatin1String("GOOD");
            else if (top == QLatin1String("Psw"))
                param0 = text.toUpper();
            else if (top == QLatin1String("Param1"))
                param1 = text.toUpper();
            else if (top == QLatin1String("LATITUDE"))
                latitude = text;
            else if (top == QLatin1String("LONGITUDE"))
                longitude = text;
            else if (top == QLatin1String("ADDRESS"))
                address = text;
        });
    if (idcust < 0)
        return;
    // For this command with success, param1 becomes the location text. For example, latitude
    // "55.1", longitude "37.2" and address "Main St" give "Lat:55.1 Lon:37.2" and a quoted "Main
    // St" on the next line. With neither present, param1 becomes empty.
    if (param2 == 183 && success) {
        QStringList lines;
        if (!latitude.isEmpty() && !longitude.isEmpty())
            lines.append(tr("Lat:%1 Lon:%2").arg(latitude, longitude));
        if (!address.isEmpty())
            lines.append(tr("\"%1\"").arg(address));
        param1 = lines.join(QLatin1Char('\n'));
    }
    emit kernel->cmdResult(idcust, success, state, extstate, param0, param1, param2);
}

void Tvrkernel::Link::xmlParams(QXmlStreamReader& reader)
{
    using Key = Params::Key;
    bool changed = false;
    {
        // The write lock covers every _unsafe_set for the whole read and ends with this block,
        // before alarmpotsChanged is emitted.
        CacheWriteLocker lock(&kernel->params);
        XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) {
            log(true) << top << text;
            if (top == QLatin1String("parSinglePassDay")) {
                const bool on = text == QLatin1String("1");
                kernel->params._unsafe_set(Key::SinglePassDay, on);
                if (on)
                    requireDailyPswrd();
            } else if (top == QLatin1String("parDefElectrJob")) {
                kernel->params._unsafe_set(Key::DefTechmanJob, text.toInt());
            } else if (top == QLatin1String("parDefElectrDep")) {
                kernel->params._unsafe_set(Key::DefTechmanDep, text.toInt());
            } else if (top == QLatin1String("parPutPatrolMarksIntoGlass")) {
                // Only these two keys feed changed; their results are or-ed, so one true result is
                // enough to emit.
                changed |= kernel->params._unsafe_set(Key::ShowAlarmpotPatrol, text == QLatin1String("1"));
            } else if (top == QLatin1String("parFixArmOrDisArmWithoutCmd")) {
                changed |= kernel->params._unsafe_set(Key::ShowAlarmpotUnexpact, text == QLatin1String("1"));
            } else if (top == QLatin1String("parShowOperatorWarningIfDogIsPaused")) {
                // Any positive number turns these on: "2" counts as on, and "0" or non-numeric
                // text as off.
                kernel->params._unsafe_set(Key::ShowWarnPausedArm, text.toInt() > 0);
            } else if (top == QLatin1String("parAutoCheckUKTkeysAfterRestart")) {
                kernel->params._unsafe_set(Key::AutoloadKeysAfterRestart, text.toInt() > 0);
            }
        });
    }
    if (changed)
        emit kernel->alarmpotsChanged();
}

void Tvrkernel::Link::xmlLabels(QXmlStreamReader& reader, const QString& kind)
{
    namespace obj = velmor::tvra::obj;
    int id = -1, type = -1, pos = -1, id2 = -1, pos2 = -1;
    short flags = 0;
    QString label;
    XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) {
        // The id/id1 and ncn/ncn1 pairs fill the same fields; if both names arrive, the later one
        // wins.
        if (top == QLatin1String("id") || top == QLatin1String("id1"))
            id = str2int(text, -1);
        else if (top == QLatin1String("label"))
            label = text;
        else if (top == QLatin1String("ncntype"))
            type = str2int(text, -1);
        else if (top == QLatin1String("ncn") || top == QLatin1String("ncn1"))
            pos = str2int(text, -1);
        else if (top == QLatin1String("isactive"))
            flags = short(str2int(text, -1));
        else if (top == QLatin1String("id2"))
            id2 = str2int(text, -1);
        else if (top == QLatin1String("ncn2"))
            pos2 = str2int(text, -1);
    });
    // Add uses type, position and flags; Upd changes only the label and flags; Del needs id, type
    // and a successful cache removal. Any other kind links two nodes and needs every id and
    // position.
    if (kind == QLatin1String("AddLabel2Labels")) {
        if (obj::isValidId(id) && !label.isEmpty()) {
            if (SharedDinode dn = kernel->objcache.setDinode(id, label, qint16(type), pos, flags))
                emit kernel->dinodeChanged(dn);
        }
    } else if (kind == QLatin1String("UpdLabel2Labels")) {
        if (obj::isValidId(id) && !label.isEmpty()) {
            if (SharedDinode dn = kernel->objcache.setDinode(id, label, flags))
                emit kernel->dinodeChanged(dn);
        }
    } else if (kind == QLatin1String("DelLabel2Labels")) {
        if (id >= 0 && type >= 0 && kernel->objcache.rem(id))
            emit kernel->dinodeRemoved(type, id);
    } else if (type >= 0 && pos >= 0 && pos2 >= 0 && obj::isValidId(id) && obj::isValidId(id2)) {
        // Both nodes returned by the link are announced.
        const auto nodes = kernel->objcache.setDinode(id, pos, id2, pos2);
        emit kernel->dinodeChanged(nodes.first);
        emit kernel->dinodeChanged(nodes.second);
    }
}

void Tvrkernel::Link::xmlDeviceParamStuff(QXmlStreamReader& reader)
{
    Devreport report;
    report.read(reader);
    if (report.idobj < 0)
        return;
    const QString text = report.text();
    if (!text.isEmpty())
        emit kernel->objmsg(report.idobj, text);
    // A SIM number is announced only for SIM 1 or higher with a phone present.
    if (report.sim >= 1 && !report.simPhone.isEmpty())
        emit kernel->objmsg_simphone(report.idobj, report.sim, report.simPhone);
}

void Tvrkernel::Link::xmlDeviceReport(QXmlStreamReader& reader, const QString& kind)
{
    QHash<QString, QString> texts;
    // Each element's text is stored under its name; a repeated name keeps the last text.
    XmlElementStack(reader).readToEnd([&](const QString& top, const QString& text) { texts.insert(top, text); });
    // A missing element gives the failed value, and present text goes through str2int with the
    // same fallback.
    const auto number = [&](const char* name, int failed) {
        const auto it = texts.constFind(QString::fromLatin1(name));
        return it == texts.cend() ? failed : str2int(*it, failed);
    };
    if (kind == QLatin1String("DeviceActionResult")) {
        const int idobj = number("DeviceId", -1);
        const auto info = texts.constFind(QStringLiteral("ResultInfo"));
        if (idobj < 0 || info == texts.cend())
            return;
        emit kernel->objmsg(idobj, *info);
        // cmdResultDevice follows only when objcache finds a customer for the device.
        const int idcust = kernel->objcache.getCustId(idobj);
        if (idcust >= 0)
            emit kernel->cmdResultDevice(idobj, idcust, *info,
                                         texts.value(QStringLiteral("Result")).toUpper() == QLatin1String("GOOD"));
    } else if (kind == QLatin1String("xmlDevicePercent")) {
        const int id = number("Id", -1);
        // Progress is suppressed only when IsError is exactly "true".
        if (id >= 0 && texts.value(QStringLiteral("IsError")) != QLatin1String("true"))
            emit kernel->cmdProgress(kernel->objcache.getParentIdIf(id, 170, 155), number("TotalResult", -1),
                                     texts.value(QStringLiteral("Msg")), texts.value(QStringLiteral("OPName")));
    } else if (kind == QLatin1String("ControllerBusy")) {
        const int id = number("Id", -1);
        if (id >= 0)
            emit kernel->cmdProgress(id, 100, texts.value(QStringLiteral("Msg")), kernel->objcache.getLabel(id));
    } else if (kind == QLatin1String("DeviceFailWarning")) {
        const QString info = texts.value(QStringLiteral("FailInfo"));
        // Only a failure not tied to a device is shown, that is, one whose DeviceId is missing or
        // yields -1.
        if (number("DeviceId", -1) == -1 && !info.isEmpty())
            emit kernel->messageFail(info);
    } else if (kind == QLatin1String("lnx_GetProfileGPRS")) {
        const int idobj = number("ID", -1);
        const QString msgtype = texts.value(QStringLiteral("typeMsg"));
        // For example, typeMsg "error" gives 2, "setting" gives 1, and anything else, including a
        // missing element, gives 0.
        const int type = msgtype == QLatin1String("error") ? 2 : msgtype == QLatin1String("setting") ? 1 : 0;
        const QString text = texts.value(QStringLiteral("textMsg"));
        if (idobj > 0 && !text.isEmpty())
            emit kernel->objgprs(idobj, number("SIM", 0), type, text);
    }
    // "ControllerState" is read and has no effect.
}
