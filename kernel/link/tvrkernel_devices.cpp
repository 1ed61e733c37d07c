// The link's handlers of the Kernel's answers about devices and single
// objects: the commands a device accepts, its reserve channels, firmware
// lists, terminal progress lines, key tables, the key-reader mode, device
// information, hardware status lists and car information.
//
// The readers of the bodies are Devanswers, Devinfo and Carinfo; these
// handlers take the bodies out of the messages, write the caches through
// their own locking operations and emit the connection's signals.

#include "kernel/link/tvrkernellink.h"
#include "kernel/readers/carinfo.h"
#include "kernel/readers/devanswers.h"
#include "kernel/readers/devinfo.h"
#include "kernel/transport/qlinxmsg.h"

#include <cstring>

using velmor::tvra::QLinxMsg;

// Routes the Kernel's device and single-object answers by message code to their handlers, and
// returns false for any code it does not handle. Each handler reads its body through Devanswers,
// Devinfo or Carinfo, or straight from the message fields, and then emits one of the kernel's
// signals. Several handlers drop an answer whose object id comes back negative. Device information
// is stored in the object cache before its signal, the key-reader mode goes into the parameters
// under their write lock, and the hardware status list draws labels and numbers from the object
// and customer caches.
bool Tvrkernel::Link::dispatchDevices(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 369:
        handleUktKeys(msg);
        return true;
    case 1116:
        handleTerminalProgress(msg);
        return true;
    case 1136:
        handleReserveChannels(msg);
        return true;
    case 1140:
        handleFirmwares(msg);
        return true;
    case 1143:
        handleFirmwareProgress(msg);
        return true;
    case 1184:
        handleDevinfo(msg);
        return true;
    case 1185:
        handleHwstatus(msg);
        return true;
    case 1302:
        handleCarinfo(msg);
        return true;
    case 1359:
        handleObjcmds(msg);
        return true;
    case 1639:
        setKeyMode(msg->getInt(0, QStringLiteral("mode")));
        return true;
    default:
        return false;
    }
}

void Tvrkernel::Link::setKeyMode(int mode)
{
    // A mode of 0 removes the parameter.
    kernel->params.lockWrite();
    // The parameters are written only between lockWrite and unlock, and the signal is emitted
    // after unlock, so a slot that reads the parameters does not meet the held lock.
    kernel->params._unsafe_set(Params::Key::AuthUseUsbReader, mode);
    kernel->params.unlock();
    emit kernel->setKeyMode(mode);
}

void Tvrkernel::Link::handleObjcmds(QLinxMsg* msg)
{
    const Devanswers::Objcmds result = Devanswers::objcmds(msg->asString(true));
    // A negative idobj emits nothing.
    if (result.idobj >= 0)
        emit kernel->objcmds(result.idobj, result.cmds);
}

void Tvrkernel::Link::handleReserveChannels(QLinxMsg* msg)
{
    // An empty body ends here, before any string conversion.
    if (msg->bodySize() == 0)
        return;
    // Every "<=>" is rewritten as "(=)" after trimming, so both the log line and the reader see
    // only the second form.
    const QString text =
        msg->asString(false).trimmed().replace(QLatin1String("<=>"), QLatin1String("(=)"));
    if (text.isEmpty())
        return;
    qDebug().noquote() << "[getValidServerListHandler]" << text;
    const velmor::tvra::ReserveComDevList list = Devanswers::reserveChannels(text);
    if (list.objId >= 0)
        emit kernel->actGetValidServerList(list);
}

void Tvrkernel::Link::handleFirmwares(QLinxMsg* msg)
{
    const Devanswers::Firmwares result = Devanswers::firmwares(msg->asString(true));
    if (result.idobj >= 0)
        emit kernel->objfws(result.idobj, result.files);
}

void Tvrkernel::Link::handleTerminalProgress(QLinxMsg* msg)
{
    const Devanswers::TerminalLine line = Devanswers::terminalProgress(msg->asString(false));
    if (line.idobj >= 0)
        emit kernel->terminal(line.idobj, line.kind, line.text);
}

void Tvrkernel::Link::handleFirmwareProgress(QLinxMsg* msg)
{
    const Devanswers::TerminalLine line = Devanswers::firmwareProgress(msg->asString(false));
    if (line.idobj >= 0)
        emit kernel->terminal(line.idobj, line.kind, line.text);
}

void Tvrkernel::Link::handleUktKeys(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    // With no idobj the value is -1, and the keys are still emitted with it.
    const int idobj = msg->getInt(-1, QStringLiteral("idobj"));
    SharedUktKeys keys = SharedUktKeys::create();
    // The record is cleared whole, padding included, before any field is filled.
    std::memset(static_cast<void*>(keys.data()), 0, sizeof(UktKeys));
    // Field by field: what a short body lacks stays zero.
    keys->count = msg->getInt(0, QStringLiteral("count"));
    keys->extra = msg->getUint(0, QStringLiteral("checksum"));
    msg->getData(keys->keys, sizeof(keys->keys), QStringLiteral("keys"));
    msg->getData(keys->names, sizeof(keys->names), QStringLiteral("names"));
    emit kernel->uktkeys(idobj, keys);
}

void Tvrkernel::Link::handleDevinfo(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    Devinfo info;
    // Devinfo parses only the inflated body from bodyStart onward, not the header.
    const QByteArray body = msg->buffer().mid(msg->bodyStart());
    if (!info.parse(body)) {
        qCritical().noquote() << kernel << static_cast<QObject*>(this) << static_cast<void*>(msg) << "parse failed";
        return;
    }
    // Ownership leaves info here: the object cache keeps the record if put accepts it, and
    // otherwise it is deleted below.
    velmor::tvra::Objrec* record = info.record.release();
    if (!kernel->objcache.put(record)) {
        delete record;
        qCritical().noquote() << kernel << static_cast<QObject*>(this) << static_cast<void*>(msg) << "bad obj";
        return;
    }
    // Emitted only after the record is stored, with the fields Devinfo read next to it.
    emit kernel->devinfo(info.idobj, info.mac, info.imei, info.iccidSim1, info.iccidSim2, info.opsosSim1,
                         info.opsosSim2, info.address, info.dtLatLon, info.lat, info.lon, info.hwinfo);
}

void Tvrkernel::Link::handleHwstatus(QLinxMsg* msg)
{
    // After the three header ints, each entry is two ints, an object id and its status, 8 bytes in
    // all.
    constexpr int pairSize = 8;
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    const int idobj = msg->getInt(-1, QStringLiteral(""));
    const int idcust = msg->getInt(-1, QStringLiteral(""));
    const int count = msg->getInt(0, QStringLiteral(""));
    // A count of zero or less emits nothing, not even an empty list.
    if (count <= 0)
        return;
    SharedHwstatusrecs recs;
    // A count beyond the body ends with the last whole pair.
    for (int i = 0; i < count && msg->left() >= pairSize; ++i) {
        const int id = msg->getInt(0, QStringLiteral(""));
        const int hwstatus = msg->getInt(0, QStringLiteral(""));
        // An id missing from the object cache is skipped, so recs can hold fewer than count
        // entries; for example, a count of 5 with two unknown ids gives 3.
        const SharedObjrec obj = kernel->objcache.get(id);
        if (!obj)
            continue;
        auto rec = SharedHwstatusrec::create();
        rec->idobj = id;
        rec->hwstatus = hwstatus;
        // Without the object's customer in the customer cache, custnum and zonenum keep the
        // record's defaults.
        if (const SharedCustrec cust = kernel->custcache.get(obj->idcust)) {
            rec->custnum = cust->custnum;
            rec->zonenum = cust->zonenum;
        }
        rec->label = obj->label.text();
        recs.append(rec);
    }
    // Emitted even when every entry was skipped and recs is empty.
    emit kernel->cmdResultHwstlist(idobj, idcust, recs);
}

void Tvrkernel::Link::handleCarinfo(QLinxMsg* msg)
{
    Carinfo car;
    car.parse(msg->asString(true));
    // Each photo the car answer lists is requested before the signal is emitted.
    for (const int idphoto : qAsConst(car.photoIds))
        getXoPhoto(idphoto);
    const QStringList& t = car.texts;
    // The signal takes 22 texts by position, so t.at needs car.texts to hold at least 22 entries.
    emit kernel->carinfo(car.idobj, car.xoinfos, t.at(0), t.at(1), t.at(2), t.at(3), t.at(4), t.at(5), t.at(6),
                         t.at(7), t.at(8), t.at(9), t.at(10), t.at(11), t.at(12), t.at(13), t.at(14), t.at(15),
                         t.at(16), t.at(17), t.at(18), t.at(19), t.at(20), t.at(21));
}
