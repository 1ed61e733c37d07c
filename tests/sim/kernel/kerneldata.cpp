/*
 * Serialises a KernelData into the byte layouts of the Kernel's messages. Each record is a
 * zero-filled buffer of fixed size with fields written at set offsets. The rights, pot, range and
 * extra-field-name documents are written with QXmlStreamWriter and converted to CP1251 before
 * compression. snapshotFrame turns each list into a compressed section and lays the sections
 * behind a directory of fixed entries; strdataFrames, stateFrame and xmlFrame build the other
 * messages. generated, addRangeEquipment and addVideoServer fill the lists those builders read, so
 * they must run before any frame is taken.
 */
#include "kerneldata.h"

#include "kernelalarms.h"
#include "kernelevent.h"

#include <QUrl>
#include <QXmlStreamWriter>

#include <cstring>
#include <functional>

using kernelevent::putAt;
using kernelevent::putDoubleAt;
using kernelevent::putTextAt;

namespace {

// Record sizes. Every field not written stays zero, and the objects and customers sections are
// exact multiples of these sizes.
constexpr int objrecSize = 2446;
constexpr int custrecSize = 386;
constexpr int personrecSize = 792;
constexpr int linkrecSize = 20;

// The snapshot directory has this many entries of entryLength bytes each, after a four-byte
// length. Sections past this count are dropped.
constexpr int directoryEntries = 24;
constexpr int entryLength = 48;

// Runs body between the start and end of a document, so every text begins with the XML declaration
// and any elements left open are closed.
QString xmlDocument(const std::function<void(QXmlStreamWriter&)>& body)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartDocument();
    body(writer);
    writer.writeEndDocument();
    return text;
}

} // namespace

KernelData::Object KernelData::object(int id, int parent, int type, int subtype, const QString& label, int idcust)
{
    Object obj;
    obj.id = id;
    obj.parent = parent;
    obj.type = type;
    obj.subtype = subtype;
    obj.label = label;
    obj.idcust = idcust;
    return obj;
}

QByteArray KernelData::objrec(const Object& obj)
{
    // Offsets are not written in ascending order. Where two writes share an offset, the later one
    // wins; see the camera and video-server branches at the end.
    QByteArray rec(objrecSize, '\0');
    putAt<qint32>(rec, 0, obj.id);
    putAt<qint32>(rec, 4, obj.parent);
    putAt<qint32>(rec, 8, obj.type);
    putAt<qint16>(rec, 12, qint16(obj.subtype));
    // Bit 0 is active, 0x20 is testMode, and markFlags is OR-ed in as given. E.g. active with
    // markFlags 2 gives 3, and 0x23 when testMode is also set.
    putAt<qint16>(rec, 18, qint16((obj.active ? 1 : 0) | (obj.testMode ? 0x20 : 0) | obj.markFlags));
    putTextAt(rec, 20, 70, obj.label);
    putAt<qint32>(rec, 91, obj.state);
    putAt<qint32>(rec, 95, obj.extstate);
    putAt<qint16>(rec, 107, qint16(obj.hwstate));
    putAt<qint32>(rec, 131, obj.idcust);
    putAt<qint32>(rec, 14, obj.localaddr);
    putAt<qint32>(rec, 147, obj.serialnum);
    putTextAt(rec, 437, 471, obj.gpsinfo);
    putTextAt(rec, 909, 1339, obj.gpscall);
    putTextAt(rec, 289, 20, obj.phone1);
    // vsnver takes this slot when it is non-empty; otherwise hwver2 is written there.
    putTextAt(rec, 2290, 70, obj.vsnver.isEmpty() ? obj.hwver2 : obj.vsnver);
    putAt<qint16>(rec, 161, qint16(obj.hwcode));
    putTextAt(rec, 2249, 40, obj.hwver);
    putAt<quint8>(rec, 373, quint8(obj.usevsn ? 1 : 0));
    putAt<quint8>(rec, 2366, quint8(obj.devbyte));
    putAt<qint32>(rec, 277, obj.groupkey);
    putAt<quint8>(rec, 2404, quint8(obj.options));
    putAt<qint32>(rec, 177, obj.directionPort);
    putAt<qint32>(rec, 139, obj.luid);
    putAt<qint16>(rec, 175, qint16(obj.chankind));
    putAt<quint8>(rec, 243, quint8(obj.regflag));
    putDoubleAt(rec, 2411, obj.dtsocket);
    putAt<quint32>(rec, 2376, obj.extflags);
    putAt<qint32>(rec, 410, obj.carxo);
    putAt<quint8>(rec, 2361, quint8(obj.lockstate));
    putAt<qint8>(rec, 2372, qint8(obj.chancount));
    putAt<qint16>(rec, 109, qint16(obj.chanstate));
    putAt<quint32>(rec, 111, obj.channelprior);
    putAt<quint32>(rec, 269, obj.infstate);
    // The GPRS profile ids and texts lie inside `gpscall`.
    if (obj.gprsProfileSim1 != 0 || obj.gprsProfileSim2 != 0) {
        // Skipped when both ids are zero, so a gpscall text at these offsets is not overwritten.
        // When either id is set, both slots are written.
        putAt<qint32>(rec, 1503, obj.gprsProfileSim1);
        putAt<qint32>(rec, 1507, obj.gprsProfileSim2);
    }
    // The concatenation is empty only when all five texts are empty. If any one is set, all five
    // are written over the gpscall area.
    if (!(obj.gprsApn + obj.gprsLogin + obj.gprsPassword + obj.gprsServer + obj.gprsPort).isEmpty()) {
        putTextAt(rec, 1547, 40, obj.gprsApn);
        putTextAt(rec, 1588, 20, obj.gprsLogin);
        putTextAt(rec, 1609, 20, obj.gprsPassword);
        putTextAt(rec, 1630, 40, obj.gprsServer);
        putTextAt(rec, 1671, 20, obj.gprsPort);
    }
    // Cameras and video servers read some of these bytes otherwise.
    if (obj.type == 178) {
        putAt<qint32>(rec, 159, obj.cameraStream);
        // Overwrites the usevsn byte written earlier at the same offset.
        putAt<quint8>(rec, 373, obj.cameraShowWithAlarm ? 1 : 0);
        putAt<quint8>(rec, 2342, obj.cameraHasPresets ? 1 : 0);
    } else if (obj.type == 177) {
        // Up to four dotted parts are written, and missing parts leave zeros. A non-numeric part
        // becomes 0 through toInt, and a value over 255 wraps in the quint8 cast, e.g. 300 gives
        // 44.
        const QStringList octets = obj.ipaddr.split(QLatin1Char('.'));
        for (int i = 0; i < 4 && i < octets.size(); ++i)
            putAt<quint8>(rec, 155 + i, quint8(octets.at(i).toInt()));
        // Replaces the directionPort written earlier at the same offset.
        putAt<qint32>(rec, 177, obj.rtspPort);
        putTextAt(rec, 331, 20, obj.videoUser);
        putTextAt(rec, 352, 20, obj.videoPassword);
        putAt<qint32>(rec, 2355, obj.apiPort);
    }
    return rec;
}

void KernelData::addVideoServer(const VideoServer& spec)
{
    // New ids continue after the largest existing object and link ids; with an empty base both
    // start from 1.
    int nextId = 0;
    for (const Object& each : objects)
        nextId = qMax(nextId, each.id);
    int nextLink = 0;
    for (const Link& each : links)
        nextLink = qMax(nextLink, each.id);
    const int serverId = ++nextId;
    objects << videoServer(serverId, QStringLiteral("Видеосервер"), spec.ipaddr, spec.rtspPort, spec.apiPort,
                           spec.user, spec.password);
    QList<int> watched;
    for (const Object& each : objects) {
        // Picks root devices (type 150, parent 0) that have a card, in list order, up to
        // spec.cameras. With fewer such devices, fewer cameras are made.
        if (watched.size() < spec.cameras && each.type == 150 && each.parent == 0 && each.idcust >= 0)
            watched << each.id;
    }
    for (int n = 1; n <= watched.size(); ++n) {
        const int camera = ++nextId;
        // Only the first camera is marked as having presets.
        objects << serverCamera(camera, serverId, n, QStringLiteral("Камера %1").arg(n), true, n == 1);
        const int objectLink = ++nextLink;
        const int cameraLink = ++nextLink;
        // Each camera takes two links: an object link for the watched device with parent -1, and a
        // camera link whose parent is that object link. E.g. with no prior links, the first pair
        // gets ids 1 and 2.
        links << Link{objectLink, watched.at(n - 1), -1, 5, 1} << Link{cameraLink, camera, objectLink, 5, 1};
        if (n == 1) {
            const int preset = ++nextId;
            objects << object(preset, 0, 179, 0, QStringLiteral("Вход"));
            // The preset object hangs under the first camera's link with role 4 and takes the next
            // link id, which is 3 in the example above.
            links << Link{++nextLink, preset, cameraLink, 5, 4};
        }
    }
    // The group needs a watched device to attach to; without one, nothing in this branch is added.
    if (spec.ipGroup && !watched.isEmpty()) {
        const int group = ++nextId;
        const int camera = ++nextId;
        objects << object(group, 0, 183, 1, QStringLiteral("Группа камер"))
                << object(camera, group, 178, 102, QStringLiteral("IP-камера"));
        // User and password are percent-encoded, so a ':' or '@' in them cannot split the URL's
        // account part.
        const QString account = QString::fromLatin1(QUrl::toPercentEncoding(spec.user)) + QLatin1Char(':')
            + QString::fromLatin1(QUrl::toPercentEncoding(spec.password));
        // The streamed camera number is one past the last server camera, e.g. 3 when two cameras
        // were made.
        strdata << streamCameraData(camera,
                                    QStringLiteral("rtsp://%1@%2:%3/camera=%4&stream=0")
                                        .arg(account, spec.ipaddr, QString::number(spec.rtspPort),
                                             QString::number(watched.size() + 1)),
                                    true);
        // The first device's link is the first one added above.
        for (const Link& link : qAsConst(links)) {
            // Parent -1 with kind 5 picks out an object link rather than a camera link, whose
            // parent is a link id. The loop stops at the first match in list order.
            if (link.idobj == watched.first() && link.idparent == -1 && link.kind == 5) {
                links << Link{++nextLink, camera, link.id, 5, 1};
                break;
            }
        }
    }
}

KernelData::Object KernelData::videoServer(int id, const QString& label, const QString& ipaddr, int rtspPort,
                                           int apiPort, const QString& user, const QString& password)
{
    // Parent 0 puts the server at the root, with type 177 and subtype 4.
    Object server = object(id, 0, 177, 4, label);
    server.ipaddr = ipaddr;
    server.rtspPort = rtspPort;
    server.apiPort = apiPort;
    server.videoUser = user;
    server.videoPassword = password;
    return server;
}

KernelData::Object KernelData::serverCamera(int id, int server, int number, const QString& label,
                                            bool showWithAlarm, bool hasPresets, int stream)
{
    Object camera = object(id, server, 178, 4, label);
    camera.localaddr = number;
    camera.cameraShowWithAlarm = showWithAlarm;
    camera.cameraHasPresets = hasPresets;
    camera.cameraStream = stream;
    return camera;
}

KernelData::Strdata KernelData::streamCameraData(int idcam, const QString& stream, bool showWithAlarm,
                                                 bool showInBrowser)
{
    // The entry always has kind 1. The booleans are written as 0 or 1 into the fixed tag sequence.
    return {idcam, 1,
            QStringLiteral("<STREAM>%1</STREAM><SHOWWITHALARM>%2</SHOWWITHALARM><SHOW_IN_BROWSER>%3</SHOW_IN_BROWSER>")
                .arg(stream, QString::number(showWithAlarm ? 1 : 0), QString::number(showInBrowser ? 1 : 0))};
}

KernelFrame KernelData::socketFrame(int idobj, int code)
{
    // Body in order: the object id, -1, a zero 64-bit field, then the socket code.
    return KernelFrame(1343).putInt(idobj).putInt(-1).putLong(0).putInt(code);
}

QByteArray KernelData::custrec(const Customer& cust)
{
    // Customer fields sit at scattered offsets. idcategory at 12 lies between zonenum and state,
    // and idscheme fills the last four bytes.
    QByteArray rec(custrecSize, '\0');
    putAt<qint32>(rec, 0, cust.id);
    putAt<qint32>(rec, 4, cust.custnum);
    putAt<qint32>(rec, 8, cust.zonenum);
    putAt<qint32>(rec, 16, cust.state);
    putAt<qint32>(rec, 20, cust.extstate);
    putTextAt(rec, 32, 100, cust.name);
    putAt<qint32>(rec, 157, cust.iddiap);
    putAt<qint32>(rec, 12, cust.idcategory);
    putAt<qint32>(rec, 133, cust.idclass);
    putAt<qint32>(rec, 137, cust.mode);
    putAt<quint32>(rec, 161, cust.flags);
    putAt<qint32>(rec, 167, cust.idorgserv);
    putAt<qint32>(rec, 171, cust.idxo);
    putAt<qint32>(rec, 382, cust.idscheme);
    return rec;
}

QByteArray KernelData::personrec(const Person& person)
{
    QByteArray rec(personrecSize, '\0');
    putAt<qint32>(rec, 0, person.id);
    putTextAt(rec, 419, 50, person.firstname);
    putTextAt(rec, 470, 50, person.patronymic);
    putTextAt(rec, 521, 50, person.surname);
    putAt<qint32>(rec, 624, person.idorg);
    return rec;
}

QByteArray KernelData::linkrec(const Link& link)
{
    QByteArray rec(linkrecSize, '\0');
    putAt<qint32>(rec, 0, link.id);
    putAt<qint32>(rec, 4, link.idobj);
    putAt<qint32>(rec, 8, link.idparent);
    putAt<qint32>(rec, 12, link.kind);
    putAt<qint32>(rec, 16, link.role);
    return rec;
}

QByteArray KernelData::compressed(const QByteArray& plain)
{
    return kernelevent::compressed(plain);
}

KernelFrame KernelData::xmlFrame(const QString& xml)
{
    // The text goes to CP1251 bytes before compression, the same path as the rights and snapshot
    // documents.
    return KernelFrame(36, compressed(KernelFrame::toCp1251(xml)));
}

QString KernelData::rightsXml() const
{
    return xmlDocument([this](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("RIGHTS"));
        w.writeTextElement(QStringLiteral("USERNAME"), username);
        w.writeTextElement(QStringLiteral("USERID"), QString::number(userid));
        w.writeTextElement(QStringLiteral("TEC_CODES4SHORTHST"), shortHistoryCodes);
        // Writes one container with an ID child per id. An empty list still writes the container,
        // empty.
        auto ids = [&w](const char* container, const QList<int>& list) {
            w.writeStartElement(QLatin1String(container));
            for (int id : list)
                w.writeTextElement(QStringLiteral("ID"), QString::number(id));
            w.writeEndElement();
        };
        ids("RANGES", ranges);
        ids("SOME_DEVICES", communits);
        ids("READERS", readers);
        w.writeStartElement(QStringLiteral("ActionList1"));
        // Action names become element names themselves, so each must be usable as an XML tag.
        // Granted actions are written before denied ones.
        for (const QString& action : actions)
            w.writeTextElement(action, QStringLiteral("1"));
        for (const QString& action : deniedActions)
            w.writeTextElement(action, QStringLiteral("0"));
        w.writeEndElement();
        w.writeEndElement();
    });
}

KernelFrame KernelData::rightsFrame(quint16 code) const
{
    return KernelFrame(code, compressed(KernelFrame::toCp1251(rightsXml())));
}

QString KernelData::potsXml() const
{
    return xmlDocument([this](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("POTLIST"));
        for (const Pot& pot : pots) {
            w.writeStartElement(QStringLiteral("pot"));
            w.writeAttribute(QStringLiteral("id"), QString::number(pot.id));
            w.writeAttribute(QStringLiteral("glastype"), QString::number(pot.glastype));
            w.writeTextElement(QStringLiteral("label"), pot.label);
            w.writeTextElement(QStringLiteral("fulllabel"), pot.fulllabel);
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}

QString KernelData::rangesXml() const
{
    return xmlDocument([this](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("RANGELIST"));
        for (const Range& range : rangeList) {
            w.writeStartElement(QStringLiteral("range"));
            w.writeAttribute(QStringLiteral("id"), QString::number(range.id));
            w.writeAttribute(QStringLiteral("rootid"), QString::number(range.rootid));
            w.writeAttribute(QStringLiteral("parentrange"), QString::number(range.parentrange));
            w.writeTextElement(QStringLiteral("name"), range.name);
            // The range text goes under a Cyrillic element name, unlike its ASCII siblings.
            w.writeTextElement(QStringLiteral("Диапазон"), range.range);
            w.writeTextElement(QStringLiteral("sbs"), range.sbs);
            w.writeTextElement(QStringLiteral("bs"), range.bs);
            w.writeTextElement(QStringLiteral("ok"), range.ok);
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}

QString KernelData::othfieldsXml() const
{
    return xmlDocument([this](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("OTHERFLDNAMES"));
        // At most five names are written, as fnOther1 to fnOther5. Extra entries are ignored, and
        // with fewer, the later elements are simply absent.
        for (int i = 0; i < otherFields.size() && i < 5; ++i)
            w.writeTextElement(QStringLiteral("fnOther%1").arg(i + 1), otherFields.at(i));
        w.writeEndElement();
    });
}

QByteArray KernelData::objectsSection() const
{
    QByteArray data;
    // The exact size is known in advance, since every record is objrecSize bytes.
    data.reserve(objects.size() * objrecSize);
    for (const Object& obj : objects)
        data.append(objrec(obj));
    return data;
}

QByteArray KernelData::customersSection() const
{
    QByteArray data;
    data.reserve(customers.size() * custrecSize);
    for (const Customer& cust : customers)
        data.append(custrec(cust));
    return data;
}

KernelFrame KernelData::snapshotFrame() const
{
    // Persons and links are serialised inline here; only objects and customers have their own
    // section accessors.
    QByteArray persons;
    for (const Person& person : this->persons)
        persons.append(personrec(person));
    QByteArray links;
    for (const Link& link : this->links)
        links.append(linkrec(link));

    // Append order sets directory order. LINKS is appended last, after the optional alarm
    // sections.
    QList<QPair<QString, QByteArray>> sections;
    sections.append({QStringLiteral("POTLIST"), compressed(KernelFrame::toCp1251(potsXml()))});
    sections.append({QStringLiteral("CUSTS"), compressed(customersSection())});
    sections.append({QStringLiteral("OBJECTS"), compressed(objectsSection())});
    sections.append({QStringLiteral("RANGELIST"), compressed(KernelFrame::toCp1251(rangesXml()))});
    sections.append({QStringLiteral("ALLPERSONS"), compressed(persons)});
    sections.append({QStringLiteral("OTHERFLDNAMES"), compressed(KernelFrame::toCp1251(othfieldsXml()))});
    if (withAlarmsSection) {
        // The alarm section is a fixed block of bytes all set to 1, and TECLIST is one empty
        // element.
        sections.append({QStringLiteral("ALLALARMS"), compressed(QByteArray(711, '\x01'))});
        sections.append({QStringLiteral("TECLIST"), compressed(QByteArray("<TECLIST/>"))});
    }
    sections.append({QStringLiteral("LINKS"), compressed(links)});
    return snapshotFrame(sections);
}

KernelFrame KernelData::snapshotFrame(const QList<QPair<QString, QByteArray>>& sections, int directoryLength)
{
    // Starts as a zero-filled header: the directory length, then directoryEntries empty entries.
    // Section data is appended after it in order, and unused entries stay zero.
    QByteArray body(4 + directoryEntries * entryLength, '\0');
    putAt<qint32>(body, 0, directoryLength);
    for (int i = 0; i < sections.size() && i < directoryEntries; ++i) {
        // Names are cut to 15 Latin-1 bytes, so the length byte and name fit in the 16 bytes
        // before the offset field.
        const QByteArray name = sections.at(i).first.toLatin1().left(15);
        const QByteArray& data = sections.at(i).second;
        const int entry = 4 + i * entryLength;
        body[entry] = char(name.size());
        std::memcpy(body.data() + entry + 1, name.constData(), size_t(name.size()));
        // A section's offset is the body size before its data is appended. E.g. the first starts
        // at 4 + 24 * 48 = 1156, and the second at 1156 plus the first section's size.
        putAt<qint32>(body, entry + 16, body.size());
        putAt<qint64>(body, entry + 24, 1);
        // The compressed length counts the zlib stream after the plain length.
        putAt<qint64>(body, entry + 32, qMax(0, data.size() - 4));
        body.append(data);
    }
    return KernelFrame(1358, body);
}

QList<KernelFrame> KernelData::strdataFrames() const
{
    QByteArray plain;
    for (const Strdata& entry : strdata) {
        // Each entry is a 12-byte head of object id, kind and text byte count, then the CP1251
        // text. E.g. a ten-letter Cyrillic text counts 10, one byte per letter in that code page.
        QByteArray head(12, '\0');
        const QByteArray text = KernelFrame::toCp1251(entry.text);
        putAt<qint32>(head, 0, entry.idobj);
        putAt<qint32>(head, 4, entry.kind);
        putAt<qint32>(head, 8, text.size());
        plain.append(head).append(text);
    }
    // All entries go out in one compressed 1622 frame, then an XML event as the end marker. With
    // no entries, both frames are still sent, the first over an empty block.
    return {KernelFrame(1622, compressed(plain)), xmlFrame(QStringLiteral("<STRINGS_DATA/>"))};
}

KernelFrame KernelData::stateFrame(const QList<ObjState>& objs, const QList<CustState>& custs, int sizeDelta,
                                   quint32 crcDelta)
{
    QByteArray body(4, '\0');
    // Both counts are stored as 16-bit values in the four-byte header.
    putAt<qint16>(body, 0, qint16(objs.size()));
    putAt<qint16>(body, 2, qint16(custs.size()));
    for (const ObjState& obj : objs) {
        // Object records are 32 bytes and card records 50. All objects come before all cards,
        // matching the two counts in the header.
        QByteArray rec(32, '\0');
        putAt<qint32>(rec, 0, obj.idobj);
        putAt<qint32>(rec, 4, obj.state);
        putAt<qint32>(rec, 8, obj.extstate);
        putAt<qint16>(rec, 12, qint16(obj.hwstate));
        putAt<qint16>(rec, 14, qint16(obj.status2));
        putDoubleAt(rec, 16, obj.value1);
        putDoubleAt(rec, 24, obj.value2);
        body.append(rec);
    }
    for (const CustState& cust : custs) {
        QByteArray rec(50, '\0');
        putAt<qint32>(rec, 0, cust.idcust);
        putAt<qint32>(rec, 12, cust.idobj);
        putAt<qint32>(rec, 16, cust.state);
        putAt<qint32>(rec, 20, cust.extstate);
        putDoubleAt(rec, 24, cust.value);
        putAt<qint32>(rec, 40, cust.value2);
        body.append(rec);
    }
    return KernelFrame(1354, KernelAlarms::guarded(body, sizeDelta, crcDelta));
}

KernelData KernelData::generated(int objects, int customers, int ranges)
{
    KernelData data;
    data.actions = QStringList{QStringLiteral("action_Current_Arm"), QStringLiteral("action_Current_Disarm"),
                               QStringLiteral("action_Current_State")};
    data.pots.append({1, 1, QStringLiteral("Тревоги"), QStringLiteral("тревожные события")});
    data.pots.append({2, 2, QStringLiteral("Неисправности"), QStringLiteral("неисправности")});
    data.otherFields = QStringList{QStringLiteral("Поле 1"), QStringLiteral("Поле 2"), QStringLiteral("Поле 3"),
                                   QStringLiteral("Поле 4"), QStringLiteral("Поле 5")};
    // Cards per range, at least 1, with zero ranges divided as one. E.g. 10 customers over 3
    // ranges gives 3, so the range texts read 1-3, 4-6 and 7-9.
    const int perRange = qMax(1, customers / qMax(1, ranges));
    for (int r = 0; r < ranges; ++r) {
        Range range;
        range.id = r + 1;
        range.rootid = -1;
        range.name = QStringLiteral("Диапазон %1").arg(r + 1);
        range.range = QStringLiteral("%1-%2").arg(r * perRange + 1).arg((r + 1) * perRange);
        data.rangeList.append(range);
        data.ranges.append(range.id);
    }
    for (int c = 0; c < customers; ++c) {
        Customer cust;
        cust.id = c + 1;
        cust.custnum = c + 1;
        cust.name = QStringLiteral("Объект %1").arg(c + 1);
        // In the example above, card 10 gives 9 / 3 + 1 = 4 and is capped to range 3 by qMin. With
        // no ranges, a card gets -1.
        cust.iddiap = ranges > 0 ? qMin(ranges, c / perRange + 1) : -1;
        data.customers.append(cust);
    }
    // Root devices (type 150) with their zones (type 155): every customer owns
    // one device while there are objects left.
    for (int o = 0; o < objects; ++o) {
        Object obj;
        obj.id = o + 1;
        // Even indices make a root device, odd ones a zone under the root just before it. E.g.
        // index 3 gets id 4 and parent 3.
        const bool root = o % 2 == 0;
        obj.type = root ? 150 : 155;
        obj.parent = root ? 0 : o;
        obj.label = root ? QStringLiteral("Прибор %1").arg(o + 1) : QStringLiteral("Шлейф %1").arg(o + 1);
        // A root and its zone share a card: indices 0 and 1 get card 1, 2 and 3 get card 2. After
        // the last card the numbering wraps back to card 1.
        obj.idcust = customers > 0 ? (o / 2) % customers + 1 : -1;
        data.objects.append(obj);
    }
    return data;
}

// Three nested ranges over a complex of card 1: devices with loops, a relay,
// modules and a module of a module, a UKT-A device and a turnstile with
// access-control readers the operator may use.
void KernelData::addRangeEquipment(int firstId, int firstRange)
{
    // Ids are handed out consecutively from firstId in the order of the add calls. Every object
    // gets card 1 and state 3, and number becomes its localaddr.
    int next = firstId;
    const auto add = [this, &next](int parent, int type, int subtype, int number, const QString& label) {
        Object object = KernelData::object(next++, parent, type, subtype, label, 1);
        object.localaddr = number;
        object.state = 3;
        objects.append(object);
        return object.id;
    };
    const auto addLoops = [&add](int parent, int count) {
        for (int n = 1; n <= count; ++n)
            add(parent, 162, 1, n, QStringLiteral("Шлейф %1").arg(n));
    };
    const int complex = add(0, 150, 0, 0, QStringLiteral("Комплекс"));
    const int building = add(complex, 150, 0, 0, QStringLiteral("Корпус"));
    const int floor = add(building, 150, 0, 0, QStringLiteral("Этаж"));

    const int panel = add(complex, 157, 1, 1, QStringLiteral("ППК 1"));
    addLoops(panel, 14);
    add(panel, 182, 2, 15, QStringLiteral("Реле сирены"));
    const int module0 = add(panel, 157, 1, 0, QStringLiteral("Модуль 0"));
    addLoops(module0, 2);
    const int module1 = add(panel, 157, 1, 1, QStringLiteral("Модуль 1"));
    add(module1, 157, 1, 0, QStringLiteral("Модуль модуля"));
    const int ukta = add(complex, 157, 602, 2, QStringLiteral("УКТ-А 2"));
    // These set fields of the UKT-A device just added, which is the last object at this point.
    objects.last().lockstate = 2;
    objects.last().chancount = 1;
    objects.last().luid = 1;
    addLoops(ukta, 4);
    // Each reader's id goes into the rights' readers list as it is created.
    readers << add(ukta, 165, 0, 1, QStringLiteral("Считыватель двери")) << add(ukta, 165, 0, 2,
                                                                                 QStringLiteral("Считыватель ворот"));
    // The panel is added first, then its loops under the id add returns.
    addLoops(add(building, 157, 1, 1, QStringLiteral("ППК корпуса")), 3);
    addLoops(add(floor, 157, 1, 1, QStringLiteral("ППК этажа")), 2);
    const int turnstile = add(0, 150, 0, 0, QStringLiteral("Турникет проходной"));
    readers << add(turnstile, 165, 0, 1, QStringLiteral("Вход")) << add(turnstile, 165, 0, 2, QStringLiteral("Выход"));

    const auto addRange = [this](int id, int root, int parent, const QString& name, const QString& text) {
        rangeList.append(range(id, root, parent, name, text));
        ranges.append(id);
    };
    // The complex range has no parent range (-1). Each nested range names the one above as its
    // parent and its own object as root.
    addRange(firstRange, complex, -1, QStringLiteral("Комплекс"), QStringLiteral("9000-9099"));
    addRange(firstRange + 1, building, firstRange, QStringLiteral("Корпус"), QStringLiteral("9000-9049"));
    addRange(firstRange + 2, floor, firstRange + 1, QStringLiteral("Этаж"), QStringLiteral("9000-9009"));
}

KernelData::Range KernelData::range(int id, int rootid, int parentrange, const QString& name, const QString& text)
{
    Range result;
    result.id = id;
    result.rootid = rootid;
    result.parentrange = parentrange;
    result.name = name;
    result.range = text;
    return result;
}
