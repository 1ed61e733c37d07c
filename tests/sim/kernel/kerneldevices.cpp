/*
 * Answers the workstation's device, key, file and dictionary requests for the simulator it is
 * attached to. onFrame routes each received frame by its code to one handler, and each handler
 * answers through sim->send. The public fields set by a test, such as commands, channels, records
 * and heldFiles, decide what is answered. The private maps hold what the requests themselves
 * change: key tables, uploaded files, files waiting for release and dictionary entries. Entries
 * that are added, renamed, deleted or swapped are reported back as code-36 events.
 */
#include "kerneldevices.h"

#include "kerneldeviceanswers.h"
#include "kernelevent.h"
#include "kernelsim.h"

#include <QtEndian>

namespace {

using kernelevent::element;

constexpr int keyTableSize = 13704;
constexpr int keyBlockOffset = 8;
constexpr int keyBlockSize = 832;

// Reads the little-endian int32 at `offset`, or -1 when the body ends before its four bytes. For
// example, a 3-byte body gives -1 for offset 0, so a short request reaches its handler with idobj
// -1 rather than reading past the end.
qint32 intAt(const QByteArray& body, int offset)
{
    return body.size() >= offset + 4 ? qFromLittleEndian<qint32>(body.constData() + offset) : -1;
}

} // namespace

KernelDevices::KernelDevices(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    // Every frame the simulator receives reaches onFrame; codes it does not handle fall through
    // the default case and are ignored.
    connect(sim, &KernelSim::frameReceived, this, &KernelDevices::onFrame);
}

QByteArray KernelDevices::keyTable(int idobj) const
{
    // A device whose table was never written or set gets a fresh all-zero table of the full size,
    // and nothing is stored for it.
    return keyTables.value(idobj, QByteArray(keyTableSize, '\0'));
}

void KernelDevices::setKeyTable(int idobj, const QByteArray& table)
{
    // The stored table is always exactly keyTableSize bytes: a longer table is cut and a shorter
    // one is zero-filled at its end.
    QByteArray copy = table.left(keyTableSize);
    copy.append(keyTableSize - copy.size(), '\0');
    keyTables.insert(idobj, copy);
}

void KernelDevices::onFrame(const KernelFrame& frame)
{
    const QByteArray& body = frame.body();
    switch (frame.code()) {
    case 1349:
        // The commands request (1349) is answered under code 1359, not its own code.
        answerCommands(intAt(body, 0));
        break;
    case 1140:
        answerFirmwares(intAt(body, 0));
        break;
    case 1136:
        answerChannels(intAt(body, 0));
        break;
    case 1137:
        onSelectChannel(body);
        break;
    case 1184:
        answerDevinfo(intAt(body, 0));
        break;
    case 369:
        onKeys(body);
        break;
    case 1144:
        onUpload(body);
        break;
    case 1147:
        onConfigRead(body);
        break;
    case 1114:
        ++terminalOn;
        break;
    case 1115:
        ++terminalOff;
        break;
    case 273:
    case 274:
    case 275:
    case 278:
    case 279:
    case 280:
    case 281:
        onDictionary(frame.code(), body);
        break;
    case 289:
        onEntryParams(body);
        break;
    default:
        break;
    }
}

void KernelDevices::answerCommands(int idobj)
{
    QString xml = element(QStringLiteral("DEV_ID"), idobj);
    // A device listed in deviceCommands gets only its own list; every other device gets the shared
    // `commands`.
    const QList<Command> offered = deviceCommands.value(idobj, commands);
    for (const Command& command : offered) {
        xml += QStringLiteral("<PARAM>") + element(QStringLiteral("LABEL"), command.label)
            + element(QStringLiteral("NUMBER"), command.number) + element(QStringLiteral("LENGTH"), command.length)
            + element(QStringLiteral("CMD_MODE_ADD"), command.mode);
        // A major version of 0 means no minimum, so all three version elements are left out
        // together.
        if (command.minMajor != 0) {
            xml += element(QStringLiteral("MIN_VER_MAJOR"), command.minMajor)
                + element(QStringLiteral("MIN_VER_MINOR"), command.minMinor)
                + element(QStringLiteral("MIN_VER_RELEASE"), command.minRelease);
        }
        xml += QStringLiteral("</PARAM>");
    }
    if (!moduleParams.isEmpty()) {
        QStringList modules;
        for (const auto& module : qAsConst(moduleParams))
            modules << QStringLiteral("{\"id\":%1,\"flags\":%2}").arg(module.first).arg(module.second);
        xml += element(QStringLiteral("UKTMODULESPARAMS"),
                       QStringLiteral("{\"ModuleParams\":[%1]}").arg(modules.join(QLatin1Char(','))));
    }
    xml = QStringLiteral("<COMMANDS>") + xml + QStringLiteral("</COMMANDS>");
    sim->send(deviceanswers::xml(1359, xml));
}

void KernelDevices::answerFirmwares(int idobj)
{
    QString xml = element(QStringLiteral("ObjId"), idobj);
    for (int i = 0; i < firmwares.size(); ++i)
        xml += element(QStringLiteral("FW_%1").arg(i + 1), firmwares.at(i));
    xml = QStringLiteral("<FWLIST>") + xml + QStringLiteral("</FWLIST>");
    sim->send(deviceanswers::xml(1140, xml));
}

void KernelDevices::answerChannels(int idobj)
{
    // A per-device KernelChannelList replaces the default list built below from `channels` and
    // `currentChannel`.
    const auto list = channelLists.constFind(idobj);
    if (list != channelLists.constEnd()) {
        sim->send(list->frame(idobj));
        return;
    }
    // Channel ids are 1-based, so with the default currentChannel of 1 the first channel, "GPRS",
    // carries the mark.
    QString xml = element(QStringLiteral("ObjId"), idobj) + element(QStringLiteral("RDL_State"), 1)
        + element(QStringLiteral("CurDevChn"), currentChannel)
        + element(QStringLiteral("ComDevCount"), channels.size());
    for (int i = 0; i < channels.size(); ++i) {
        const QString prefix = QStringLiteral("ComDev%1_").arg(i + 1);
        // The current channel's name ends in "<=>", unescaped, as the Kernel writes it.
        const QString mark = i + 1 == currentChannel ? QStringLiteral("<=>") : QString();
        xml += element(prefix + QStringLiteral("Id"), i + 1) + QStringLiteral("<%1Name>%2%3</%1Name>")
                                                                  .arg(prefix, channels.at(i).name.toHtmlEscaped(), mark)
            + element(prefix + QStringLiteral("State"), channels.at(i).state);
    }
    xml = QStringLiteral("<RDL>") + xml + QStringLiteral("</RDL>");
    sim->send(deviceanswers::xml(1136, xml));
}

void KernelDevices::onSelectChannel(const QByteArray& body)
{
    // A channel action (index and parameter follow) changes nothing here.
    if (body.size() != 8)
        return;
    const int idobj = intAt(body, 0);
    // take() removes the pending list as it installs it, so the replacement happens on the first
    // selection only and later selections act on the installed list.
    if (listsAfterSelect.contains(idobj))
        channelLists.insert(idobj, listsAfterSelect.take(idobj));
    const auto list = channelLists.find(idobj);
    if (list != channelLists.end())
        list->select(intAt(body, 4));
}

void KernelDevices::answerDevinfo(int idobj)
{
    deviceanswers::Devinfo info;
    info.idobj = idobj;
    info.address = address;
    info.identifiers = identifiers;
    info.hwinfo = hwinfo;
    info.latitude = latitude;
    info.longitude = longitude;
    // A fixed TDateTime value, so every 1184 answer reports the same position time.
    info.time = 45000.5;
    info.record = records.value(idobj);
    sim->send(deviceanswers::devinfo(info));
}

void KernelDevices::onKeys(const QByteArray& body)
{
    const int idobj = intAt(body, 0);
    const int mode = intAt(body, 4);
    // A write (mode 170) must be exactly the 8-byte header plus one 832-byte block of 64 entries
    // of 13 bytes. That block replaces bytes 8 to 839 of the table, and the rest of the table is
    // kept.
    if (mode == 170 && body.size() == keyBlockOffset + keyBlockSize) {
        QByteArray table = keyTable(idobj);
        table.replace(keyBlockOffset, keyBlockSize, body.mid(keyBlockOffset));
        // The count: the entries up to the last one with a code.
        int count = 0;
        // The count is the last entry with a nonzero 6-byte code, not the number of such entries.
        // Codes in entries 0 and 5 only give a count of 6.
        for (int i = 0; i < 64; ++i) {
            if (table.mid(keyBlockOffset + i * 13, 6) != QByteArray(6, '\0'))
                count = i + 1;
        }
        // The count goes into the table's first four bytes, little-endian.
        qToLittleEndian<qint32>(count, table.data());
        keyTables.insert(idobj, table);
    } else if (mode == 187) {
        // A clear (mode 187) drops the stored table, so later reads give zeros again. Only mode 0
        // is answered; any other mode changes nothing.
        keyTables.remove(idobj);
    } else if (mode == 0) {
        sim->send(deviceanswers::keys(idobj, keyTable(idobj)));
    }
}

void KernelDevices::onUpload(const QByteArray& body)
{
    // int32 idobj, int32 mode, then for modes 1 and 2 the counted name, and
    // the data.
    Upload upload;
    upload.idobj = intAt(body, 0);
    upload.mode = intAt(body, 4);
    // Mode 0 has no name: everything after the 8-byte header is data, and an empty data block is
    // accepted.
    if (upload.mode == 0) {
        if (body.size() < 8)
            return;
        upload.data = body.mid(8);
    } else if (upload.mode == 1 || upload.mode == 2) {
        const int count = intAt(body, 8);
        // With a name count of 5, the name is bytes 12 to 16 and the data starts at byte 17. A
        // negative count, or a body shorter than the name, drops the upload unrecorded.
        if (count < 0 || body.size() < 12 + count)
            return;
        upload.name = KernelFrame::fromCp1251(body.mid(12, count));
        upload.data = body.mid(12 + count);
    } else {
        return;
    }
    // The upload is recorded before its effects, so a test sees it even when the upload has no
    // further effect.
    uploads.append(upload);
    // Only a configuration upload (mode 1) is stored as a file that 1147 can read back. A firmware
    // upload (mode 2) instead makes the device report an info line (mark 2).
    if (upload.mode == 1)
        setFile(upload.idobj, upload.name, upload.data);
    else if (upload.mode == 2)
        sendTerminalLine(upload.idobj, 2, QStringLiteral("Устройство завершило загрузку файла"));
}

void KernelDevices::onConfigRead(const QByteArray& body)
{
    const int idobj = intAt(body, 0);
    // Bytes 4 to 7 are not read. The body must be exactly the 12-byte header plus the counted
    // name; any other length is ignored and not counted.
    const int count = intAt(body, 8);
    if (count < 0 || body.size() != 12 + count)
        return;
    const QString name = KernelFrame::fromCp1251(body.mid(12, count));
    // Held and lost requests are counted as well, so fileRequests() counts every well-formed
    // request, answered or not.
    ++fileRequestCount;
    if (lostFiles.contains(name))
        return;
    if (heldFiles.contains(name)) {
        waitingFiles.append(qMakePair(idobj, name));
        return;
    }
    // A file that was never uploaded or set is answered with empty data, not left unanswered.
    sim->send(KernelFrame(1148).putInt(idobj).putLong(0).putData(file(idobj, name)));
}

bool KernelDevices::releaseFile(int idobj, const QString& name)
{
    // Only one waiting request of that object and name is answered; a second identical request
    // stays waiting for another release.
    if (!waitingFiles.removeOne(qMakePair(idobj, name)))
        return false;
    sim->send(KernelFrame(1148).putInt(idobj).putLong(0).putData(file(idobj, name)));
    return true;
}

void KernelDevices::sendTerminalLine(int idobj, int mark, const QString& text)
{
    sim->send(deviceanswers::xml(1116, element(QStringLiteral("OBJID"), idobj)
                                           + element(QStringLiteral("SOURCE"), QStringLiteral("device"))
                                           + element(QStringLiteral("LINE_MARK"), mark)
                                           + element(QStringLiteral("DATA"), text)));
}

void KernelDevices::sendDeviceMessage(int idobj, const QString& text)
{
    sim->send(kernelevent::frame(QStringLiteral("<DeviceParamStuff>") + element(QStringLiteral("DeviceId"), idobj)
                                 + element(QStringLiteral("ParamValue"), text) + QStringLiteral("</DeviceParamStuff>")));
}

void KernelDevices::sendSimPhone(int idobj, int sim, const QString& phone)
{
    // `sim` here is the SIM number parameter, which hides the member, so the simulator is reached
    // through this->sim.
    this->sim->send(kernelevent::frame(
        QStringLiteral("<DeviceParamStuff>") + element(QStringLiteral("DeviceId"), idobj)
        + element(QStringLiteral("ParamNumber"), 4104) + element(QStringLiteral("EXEC_SIM"), sim)
        + element(QStringLiteral("SIM_PNONE"), phone) + element(QStringLiteral("RESULT_TEXT_USSD"), QStringLiteral("ok"))
        + QStringLiteral("</DeviceParamStuff>")));
}

void KernelDevices::sendGprs(int idobj, int sim, const QString& kind, const QString& text)
{
    this->sim->send(kernelevent::frame(QStringLiteral("<lnx_GetProfileGPRS>") + element(QStringLiteral("ID"), idobj)
                                       + element(QStringLiteral("SIM"), sim) + element(QStringLiteral("typeMsg"), kind)
                                       + element(QStringLiteral("textMsg"), text)
                                       + QStringLiteral("</lnx_GetProfileGPRS>")));
}

void KernelDevices::onDictionary(quint16 code, const QByteArray& body)
{
    // Counts the existing entries of a type. Because it runs before the new entry is inserted, the
    // new entry takes the next 0-based position: with two entries of type 3, the third gets 2.
    const auto positionOf = [this](int type) {
        int position = 0;
        for (const Entry& entry : qAsConst(entries))
            position += entry.type == type ? 1 : 0;
        return position;
    };
    switch (code) {
    case 273:
    case 278: {
        const int type = intAt(body, 0);
        const Entry entry {type, KernelFrame::fromCp1251(body.mid(4)), positionOf(type)};
        // Ids handed out here start at 5000 and only grow, so a deleted id is never reused.
        const int id = nextEntryId++;
        entries.insert(id, entry);
        sim->send(kernelevent::frame(QStringLiteral("<AddLabel2Labels>%1</AddLabel2Labels>")
                      .arg(element(QStringLiteral("id"), id) + element(QStringLiteral("label"), entry.label)
                           + element(QStringLiteral("ncntype"), type) + element(QStringLiteral("ncn"), entry.position)
                           + element(QStringLiteral("isactive"), 1))));
        break;
    }
    case 274:
    case 279: {
        // The type in the event comes from the request, not from the stored entry, and the stored
        // type is left as it was.
        const int id = intAt(body, 0);
        const int type = intAt(body, 4);
        auto found = entries.find(id);
        if (found == entries.end())
            return;
        found->label = KernelFrame::fromCp1251(body.mid(8));
        sim->send(kernelevent::frame(QStringLiteral("<UpdLabel2Labels>%1</UpdLabel2Labels>")
                      .arg(element(QStringLiteral("id"), id) + element(QStringLiteral("label"), found->label)
                           + element(QStringLiteral("ncntype"), type) + element(QStringLiteral("isactive"), 1))));
        break;
    }
    case 275:
    case 280: {
        const int type = intAt(body, 0);
        const int count = intAt(body, 4);
        // The ids follow the 8-byte header; ids that are not held produce no event, so one request
        // can give fewer events than its count.
        for (int i = 0; i < count; ++i) {
            const int id = intAt(body, 8 + 4 * i);
            if (entries.remove(id) > 0) {
                sim->send(kernelevent::frame(QStringLiteral("<DelLabel2Labels>%1</DelLabel2Labels>")
                              .arg(element(QStringLiteral("id"), id) + element(QStringLiteral("ncntype"), type))));
            }
        }
        break;
    }
    case 281: {
        const int id1 = intAt(body, 0);
        const int id2 = intAt(body, 4);
        const int type = intAt(body, 8);
        auto first = entries.find(id1);
        auto second = entries.find(id2);
        if (first == entries.end() || second == entries.end())
            return;
        // The positions are swapped before the event is built, so ncn1 carries id1's new position,
        // which was id2's old one.
        std::swap(first->position, second->position);
        sim->send(kernelevent::frame(QStringLiteral("<SwapToLabels>%1</SwapToLabels>")
                      .arg(element(QStringLiteral("ncntype"), type) + element(QStringLiteral("id1"), id1)
                           + element(QStringLiteral("ncn1"), first->position) + element(QStringLiteral("id2"), id2)
                           + element(QStringLiteral("ncn2"), second->position))));
        break;
    }
    default:
        break;
    }
}
