/*
 * Encodes the Kernel's alarm, reaction, event-tape and history messages and decodes a few of them
 * back into log text. The record builders alarmkrn, eventorec and archevent each lay one structure
 * out at fixed byte offsets. guarded puts a size and CRC header in front of a body. The frame
 * builders concatenate records, compress them, and either return one frame or pass the compressed
 * bytes to bulk, which cuts them into chunks and appends an end-marker frame. describe goes the
 * other way: it inflates single-message bodies to report counts and ids, and only reports the size
 * of bulk-stream chunks.
 */
#include "kernelalarms.h"

#include "kernelevent.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>

using kernelevent::compressed;
using kernelevent::inflated;
using kernelevent::putAt;
using kernelevent::putDoubleAt;
using kernelevent::putTextAt;

namespace {

// Reads a little-endian value at a byte offset. The caller must make sure that offset + sizeof(T)
// lies inside data, which is why describe checks minimum sizes first.
template <typename T>
T readAt(const QByteArray& data, int offset)
{
    return qFromLittleEndian<T>(data.constData() + offset);
}

// memcpy copies the 64-bit pattern into the double rather than casting pointers between the two
// types.
double readDoubleAt(const QByteArray& data, int offset)
{
    const quint64 bits = readAt<quint64>(data, offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Builds the code-36 frame that closes a bulk stream: a self-closing element named after the
// stream, so "AlarmDataEnd" becomes "<AlarmDataEnd/>".
KernelFrame endMarkerFrame(const QString& element)
{
    return KernelFrame(36, KernelFrame::compressedText(QStringLiteral("<%1/>").arg(element)));
}

QString describeAlarmRecords(const QByteArray& plain, int from)
{
    QStringList ids;
    // Walks only whole 711-byte records, and a partial tail is ignored. For example, 8 + 1422
    // bytes give records at 8 and 719. The id and pot offsets (24, 32) and the withdrawn byte
    // (710) are the ones alarmkrn writes.
    for (int at = from; at + KernelAlarms::alarmSize <= plain.size(); at += KernelAlarms::alarmSize) {
        QString id = QStringLiteral("alarm#%1/pot%2").arg(readAt<quint32>(plain, at + 24)).arg(readAt<qint32>(plain, at + 32));
        if (plain.at(at + 710) != 0)
            id += QStringLiteral("(withdrawn)");
        ids << id;
    }
    return ids.join(QLatin1Char(' '));
}

QString describeEvents(const QByteArray& plain, int from, int size)
{
    QStringList ids;
    // Lists the leading int32 of each whole record, which is idevent in eventorec's layout; bytes
    // short of a full record are skipped.
    for (int at = from; at + size <= plain.size(); at += size)
        ids << QStringLiteral("event#%1").arg(readAt<qint32>(plain, at));
    return ids.join(QLatin1Char(' '));
}

} // namespace

// Fills one 711-byte alarm record. Bytes that are never written stay zero from the initial fill:
// 28–31, 36–43, 48–55 and each text field's unused tail. Each text starts one byte past the
// previous offset plus its size, so loop at 64 with 160 bytes puts objname at 64 + 160 + 1 = 225.
QByteArray KernelAlarms::alarmkrn(const Alarm& alarm)
{
    QByteArray record(alarmSize, '\0');
    putAt<qint32>(record, 0, alarm.idobj);
    putAt<qint32>(record, 4, alarm.idcust);
    putDoubleAt(record, 8, alarm.dt);
    putAt<qint32>(record, 16, alarm.fact);
    putAt<qint32>(record, 20, alarm.code);
    putAt<quint32>(record, 24, alarm.idalarm);
    putAt<qint32>(record, 32, alarm.idpot);
    putAt<qint32>(record, 44, alarm.aux);
    putAt<qint32>(record, 56, alarm.custnum);
    putAt<qint32>(record, 60, alarm.zonenum);
    putTextAt(record, 64, 160, alarm.loop);
    putTextAt(record, 225, 160, alarm.objname);
    putTextAt(record, 386, 128, alarm.codetext);
    putTextAt(record, 515, 64, alarm.address);
    putTextAt(record, 580, 64, alarm.evtext);
    putTextAt(record, 645, 64, alarm.details);
    // The last byte, at 645 + 64 + 1 = 710, is 1 for a withdrawn alarm; describeAlarmRecords tests
    // the same offset.
    record[710] = alarm.withdrawn ? 1 : 0;
    return record;
}

// Fills one 1324-byte event-tape record with the flags as a full 64-bit field at 24. The texts
// chain the same way as in alarmkrn: evtext 36 + 255 + 1 puts idobj at 292, and details 812 + 511
// + 1 ends the record exactly at 1324.
QByteArray KernelAlarms::eventorec(const Event& event)
{
    QByteArray record(eventSize, '\0');
    putAt<qint32>(record, 0, event.idevent);
    putAt<qint32>(record, 4, event.idcust);
    putAt<qint32>(record, 8, event.custnum);
    putAt<qint32>(record, 12, event.zonenum);
    putDoubleAt(record, 16, event.dt);
    putAt<quint64>(record, 24, event.flags);
    putAt<qint32>(record, 32, event.code);
    putTextAt(record, 36, 255, event.evtext);
    putAt<qint32>(record, 292, event.idobj);
    putTextAt(record, 296, 104, event.source);
    putTextAt(record, 401, 104, event.user);
    putTextAt(record, 506, 104, event.info);
    putTextAt(record, 611, 200, event.xo);
    putTextAt(record, 812, 511, event.details);
    return record;
}

// Fills one 954-byte archive record in a different order from eventorec. custnum comes before the
// date, bytes 32–43 stay zero, and zonenum sits last at 749 + 200 + 1 = 950.
QByteArray KernelAlarms::archevent(const Event& event)
{
    QByteArray record(archeventSize, '\0');
    putAt<qint32>(record, 0, event.idevent);
    putAt<qint32>(record, 4, event.custnum);
    putDoubleAt(record, 8, event.dt);
    putAt<qint32>(record, 16, event.code);
    putAt<qint32>(record, 20, event.idcust);
    // The conversion to qint32 keeps only the low 32 bits of the 64-bit flags.
    putAt<qint32>(record, 24, qint32(event.flags));
    putAt<qint32>(record, 28, event.idobj);
    putTextAt(record, 44, 200, event.evtext);
    putTextAt(record, 245, 100, event.source);
    putTextAt(record, 346, 100, event.user);
    putTextAt(record, 447, 100, event.info);
    putTextAt(record, 548, 200, event.xo);
    putTextAt(record, 749, 200, event.details);
    putAt<qint32>(record, 950, event.zonenum);
    return record;
}

// Reserves 8 header bytes and appends rest. It writes the total length, header included, plus
// sizeDelta. It then writes the CRC-32 of the whole buffer, taken while the CRC slot is still
// zero, plus crcDelta. For example, one 711-byte record gives size 719; any nonzero delta makes
// its field disagree with the body.
QByteArray KernelAlarms::guarded(const QByteArray& rest, int sizeDelta, quint32 crcDelta)
{
    QByteArray body(8, '\0');
    body.append(rest);
    // The size is written before the CRC is taken, so the checksum covers it.
    putAt<qint32>(body, 0, qint32(body.size()) + sizeDelta);
    // A zlib crc32 call with a zero seed starts a fresh checksum over all bytes, size field
    // included.
    const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    putAt<quint32>(body, 4, crc + crcDelta);
    return body;
}

// A single 1362 message: all records are concatenated, guarded and compressed into one frame. An
// empty list still yields an 8-byte header with size 8.
KernelFrame KernelAlarms::alarmFrame(const QList<Alarm>& alarms, int sizeDelta, quint32 crcDelta)
{
    QByteArray records;
    for (const Alarm& alarm : alarms)
        records.append(alarmkrn(alarm));
    return KernelFrame(1362, compressed(guarded(records, sizeDelta, crcDelta)));
}

// chunkSize is clamped to at least 1 so the loop always advances. For example, 10000 bytes in
// chunks of 4096 give chunks of 4096, 4096 and 1808, then the end marker. An empty body yields
// only the marker frame.
QList<KernelFrame> KernelAlarms::bulk(quint16 code, const QByteArray& body, const QString& endMarker, int chunkSize)
{
    QList<KernelFrame> frames;
    chunkSize = qMax(1, chunkSize);
    for (int at = 0; at < body.size(); at += chunkSize)
        frames << KernelFrame(code, body.mid(at, chunkSize));
    // The marker frame is appended even when the name is empty; archiveHistory relies on this and
    // overwrites that last frame.
    frames << endMarkerFrame(endMarker);
    return frames;
}

QList<KernelFrame> KernelAlarms::alarmList(quint16 code, const QList<Alarm>& alarms, int chunkSize)
{
    QByteArray records;
    for (const Alarm& alarm : alarms)
        records.append(alarmkrn(alarm));
    // Only 1340 gets the size and CRC header. Every other code is sent as a 1330 stream of plainly
    // compressed records, whatever code was passed.
    if (code == 1340)
        return bulk(code, compressed(guarded(records)), QStringLiteral("AlarmData4End"), chunkSize);
    return bulk(1330, compressed(records), QStringLiteral("AlarmDataEnd"), chunkSize);
}

// The body holds the removed count and the added count as int16 each, then each removed id as a
// uint32, then the added records. The whole body is guarded and compressed into one 1338 stream.
QList<KernelFrame> KernelAlarms::alarmChanges(const QList<quint32>& removed, const QList<Alarm>& added,
                                              int sizeDelta, quint32 crcDelta)
{
    QByteArray rest(4, '\0');
    putAt<qint16>(rest, 0, qint16(removed.size()));
    putAt<qint16>(rest, 2, qint16(added.size()));
    for (quint32 id : removed) {
        QByteArray field(4, '\0');
        putAt<quint32>(field, 0, id);
        rest.append(field);
    }
    for (const Alarm& alarm : added)
        rest.append(alarmkrn(alarm));
    return bulk(1338, compressed(guarded(rest, sizeDelta, crcDelta)), QStringLiteral("AlarmData2End"));
}

// Each update takes 16 bytes, of which the last four stay zero. A non-negative count replaces the
// real number of updates in the leading int32.
QList<KernelFrame> KernelAlarms::alarmUpdates(const QList<Update>& updates, int count)
{
    QByteArray plain(4, '\0');
    putAt<qint32>(plain, 0, count < 0 ? updates.size() : count);
    for (const Update& update : updates) {
        QByteArray record(16, '\0');
        putAt<qint32>(record, 0, update.fact);
        putAt<qint32>(record, 4, update.code);
        putAt<quint32>(record, 8, update.idalarm);
        plain.append(record);
    }
    return bulk(1341, compressed(plain), QStringLiteral("UpdateAlaVisAttrsEnd"));
}

namespace {

// The action encoding shared by every 16720 entry: date, value, code, then the comment as short
// text.
void putAction(KernelFrame& frame, const KernelAlarms::Action& action)
{
    frame.putDouble(action.dt).putInt(action.value).putShort(action.code).putShortText(action.comment);
}

} // namespace

// Writes a version byte and the group count. Each group then gets an alarm header, with idobj only
// in version 2, followed by its reactions, each with its list of actions. Only neighbours are
// merged, so reactions for alarms A, A, B, A form three groups: A with two reactions, B with one
// and A with one.
KernelFrame KernelAlarms::reactionsFrame(quint8 ver, const QList<Reaction>& reactions)
{
    // Reactions of the same alarm that follow each other form one alarm entry.
    QList<QList<Reaction>> groups;
    for (const Reaction& reaction : reactions) {
        // groups.last() is never empty here, because a new group receives its reaction on the next
        // line.
        if (groups.isEmpty() || groups.last().first().idalarm != reaction.idalarm)
            groups.append(QList<Reaction>());
        groups.last().append(reaction);
    }
    KernelFrame plain;
    plain.putByte(ver).putInt(groups.size());
    for (const QList<Reaction>& group : groups) {
        const Reaction& first = group.first();
        plain.putUint(first.idalarm).putInt(first.idcust);
        if (ver == 2)
            plain.putInt(first.idobj);
        plain.putDouble(first.dt).putInt(group.size());
        for (const Reaction& reaction : group) {
            plain.putInt(reaction.idreact).putShort(reaction.flags).putInt(reaction.actions.size());
            for (const Action& action : reaction.actions)
                putAction(plain, action);
        }
    }
    // The KernelFrame above serves only as a byte builder; its body is compressed into the real
    // 16720 frame.
    return KernelFrame(16720, compressed(plain.body()));
}

// Every entry starts with mode, alarm and owner. Only modes 2 and 3 continue, with card, the
// object in version 2, and flags, and only mode 2 adds a date. The action follows as a count of 1
// or 0 and its code; date, value and comment come only for a positive code, so code 0 sends count
// 0 then code 0.
KernelFrame KernelAlarms::reactionChangesFrame(quint8 ver, const QList<ReactChange>& changes)
{
    KernelFrame plain;
    plain.putByte(ver).putInt(changes.size());
    for (const ReactChange& change : changes) {
        plain.putByte(change.mode).putUint(change.idalarm).putInt(change.idowner);
        if (change.mode != 2 && change.mode != 3)
            continue;
        plain.putInt(change.idcust);
        if (ver == 2)
            plain.putInt(change.idobj);
        plain.putShort(change.flags);
        if (change.mode == 2)
            plain.putDouble(change.dt);
        plain.putShort(change.action.code > 0 ? 1 : 0).putShort(change.action.code);
        if (change.action.code > 0)
            plain.putDouble(change.action.dt).putInt(change.action.value).putShortText(change.action.comment);
    }
    return KernelFrame(16721, compressed(plain.body()));
}

// Version byte, count, then each id as an int32, compressed into 16722.
KernelFrame KernelAlarms::activeExecsFrame(const QList<qint32>& ids, quint8 ver)
{
    KernelFrame plain;
    plain.putByte(ver).putInt(ids.size());
    for (qint32 id : ids)
        plain.putInt(id);
    return KernelFrame(16722, compressed(plain.body()));
}

// A zero byte follows the version, so the count sits at offset 2, which describe relies on. Each
// entry is prefixed with its int16 length, so the `extra` filler bytes after the text are covered
// by that length. Entries come in ascending key order of the QMap.
KernelFrame KernelAlarms::statusExecsFrame(const QMap<qint32, QString>& texts, quint8 ver, int extra)
{
    KernelFrame plain;
    plain.putByte(ver).putByte(0).putInt(texts.size());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        KernelFrame entry;
        entry.putInt(it.key()).putShortText(it.value()).putData(QByteArray(extra, '\x5a'));
        plain.putShort(qint16(entry.body().size())).putData(entry.body());
    }
    return KernelFrame(16723, compressed(plain.body()));
}

// No count is written; describe divides the inflated bytes into 1324-byte records.
KernelFrame KernelAlarms::evtapeFrame(const QList<Event>& events)
{
    QByteArray records;
    for (const Event& event : events)
        records.append(eventorec(event));
    return KernelFrame(1372, compressed(records));
}

// The header is the nopars byte and a count, by default the list size, 5 bytes in all, which is
// the minimum describe accepts.
KernelFrame KernelAlarms::historyPageFrame(const QList<Event>& events, int count, bool nopars)
{
    KernelFrame plain;
    plain.putByte(nopars ? 1 : 0).putInt(count < 0 ? events.size() : count);
    for (const Event& event : events)
        plain.putData(eventorec(event));
    return KernelFrame(385, compressed(plain.body()));
}

// The same record stream as evtapeFrame, but sent as a 1327 bulk stream with its end marker.
QList<KernelFrame> KernelAlarms::objEvents(const QList<Event>& events)
{
    QByteArray records;
    for (const Event& event : events)
        records.append(eventorec(event));
    return bulk(1327, compressed(records), QStringLiteral("ObjHistory2End"));
}

// The same records as objEvents, sent as a 1357 stream with its own marker.
QList<KernelFrame> KernelAlarms::history(const QList<Event>& events)
{
    QByteArray records;
    for (const Event& event : events)
        records.append(eventorec(event));
    return bulk(1357, compressed(records), QStringLiteral("HistoryPeriodEnd"));
}

// An uncompressed body of 8 zero bytes, then dt1 at 8, dt2 at 16 and param1 at 24, which are the
// offsets describe reads.
KernelFrame KernelAlarms::archiveEndFrame(double dt1, double dt2, qint32 param1)
{
    KernelFrame frame(16402);
    frame.putData(QByteArray(8, '\0')).putDouble(dt1).putDouble(dt2).putInt(param1);
    return frame;
}

// The records follow a 48-byte zero header. bulk gets an empty marker name and its marker frame is
// replaced by the 16402 end frame, so the stream closes with the dates instead of a code-36 frame.
QList<KernelFrame> KernelAlarms::archiveHistory(const QList<Event>& events, double dt1, double dt2, qint32 param1)
{
    QByteArray plain(48, '\0');
    for (const Event& event : events)
        plain.append(archevent(event));
    QList<KernelFrame> frames = bulk(16387, compressed(plain), QString());
    frames.last() = archiveEndFrame(dt1, dt2, param1);
    return frames;
}

// A negative alarm leaves out the trailing byte, and describe then reports -1.
KernelFrame KernelAlarms::videocamFrame(qint32 idcust, qint32 idobj, int alarm)
{
    KernelFrame frame(12544);
    frame.putInt(idcust).putInt(idobj);
    if (alarm >= 0)
        frame.putByte(quint8(alarm));
    return frame;
}

// Builds count alarms in batches of perMessage, which is clamped to at least 1. For example, count
// 5 with perMessage 2 gives batches of ids firstId to firstId+1, firstId+2 to firstId+3, and
// firstId+4. Alarm i gets object 1000+i, number 100+i and a date i/86400 of a day, that is i
// seconds, later. A count of 0 or less yields no frames.
QList<KernelFrame> KernelAlarms::generated(quint16 code, int count, int perMessage, quint32 firstId, qint32 idpot)
{
    QList<KernelFrame> frames;
    perMessage = qMax(1, perMessage);
    for (int done = 0; done < count; done += perMessage) {
        QList<Alarm> alarms;
        for (int i = done; i < qMin(count, done + perMessage); ++i) {
            Alarm alarm;
            alarm.idalarm = firstId + quint32(i);
            alarm.idpot = idpot;
            alarm.idobj = 1000 + i;
            alarm.custnum = 100 + i;
            alarm.dt = 46000.5 + i / 86400.0;
            alarm.code = 1;
            alarm.objname = QStringLiteral("Объект %1").arg(alarm.idobj);
            alarm.codetext = QStringLiteral("Тревога");
            alarms << alarm;
        }
        // 1362 gives one frame per batch. Any other code gives a whole bulk stream per batch, end
        // marker included, and alarmList turns every code but 1340 into 1330.
        if (code == 1362)
            frames << alarmFrame(alarms);
        else
            frames << alarmList(code, alarms);
    }
    return frames;
}

QString KernelAlarms::describe(quint16 code, const QByteArray& body)
{
    switch (code) {
    case 1362: {
        const QByteArray plain = inflated(body);
        // Fewer than 8 bytes cannot hold the size and CRC header.
        if (plain.size() < 8)
            return QStringLiteral("(broken)");
        // The CRC is printed as eight zero-padded hex digits.
        return QStringLiteral("size=%1; crc=%2; %3")
            .arg(readAt<qint32>(plain, 0))
            .arg(readAt<quint32>(plain, 4), 8, 16, QLatin1Char('0'))
            .arg(describeAlarmRecords(plain, 8));
    }
    case 1372:
        return describeEvents(inflated(body), 0, eventSize);
    case 385: {
        // The workstation's history request has the same code and no compression.
        const QByteArray plain = inflated(body);
        if (plain.size() < 5)
            return QString();
        return QStringLiteral("nopars=%1; count=%2; %3")
            .arg(int(plain.at(0)))
            .arg(readAt<qint32>(plain, 1))
            .arg(describeEvents(plain, 5, eventSize));
    }
    // 16402 is sent uncompressed, so the body is read as is; 28 bytes cover the padding, both
    // dates and param1.
    case 16402:
        if (body.size() < 28)
            return QStringLiteral("(short)");
        return QStringLiteral("dt1=%1; dt2=%2; param1=%3")
            .arg(readDoubleAt(body, 8))
            .arg(readDoubleAt(body, 16))
            .arg(readAt<qint32>(body, 24));
    case 16720:
    case 16721:
    case 16722:
    case 16723: {
        const QByteArray plain = inflated(body);
        if (plain.size() < 5)
            return QStringLiteral("(broken)");
        // 16723 has an extra zero byte after the version, so its count starts at 2. A 5-byte 16723
        // body therefore reports count -1, since 2 + 4 exceeds 5.
        const int countAt = code == 16723 ? 2 : 1;
        return QStringLiteral("ver=%1; count=%2; %3 bytes")
            .arg(int(plain.at(0)))
            .arg(plain.size() >= countAt + 4 ? readAt<qint32>(plain, countAt) : -1)
            .arg(plain.size());
    }
    // 12544 is uncompressed, with idcust and idobj first; the optional alarm byte reads as -1 when
    // it is absent.
    case 12544:
        if (body.size() < 8)
            return QStringLiteral("(short)");
        return QStringLiteral("idcust=%1; idobj=%2; alarm=%3")
            .arg(readAt<qint32>(body, 0))
            .arg(readAt<qint32>(body, 4))
            .arg(body.size() > 8 ? int(body.at(8)) : -1);
    case 1327:
    case 1330:
    case 1338:
    case 1340:
    case 1341:
    case 1357:
    case 16387:
        // A chunk of a bulk stream: only the whole stream inflates.
        return QStringLiteral("chunk of %1 bytes").arg(body.size());
    default:
        return QString();
    }
}
