/*
 * Simulates the Kernel's technical journal: requests and marks live in two maps whose ids come
 * from one shared counter, and every frame the simulator receives passes through onFrame. A list
 * request (1792, 1793) is answered with every record. An edit's XML is read into a name-to-text
 * map and handed to onRequestEdit or onMarkEdit, which change the map and answer with one record.
 * Each answer goes through bulk, which writes the header and the size-prefixed records, compresses
 * them and hands them to KernelAlarms::bulk with the code's end marker. describe reads such a body
 * back for the log.
 */
#include "kerneljournal.h"

#include "kernelalarms.h"
#include "kernelevent.h"
#include "kernelhostile.h"
#include "kernelsim.h"

#include <QXmlStreamReader>
#include <QtEndian>

namespace {

// A field whose text does not match this format gives an invalid QDateTime, which putTime writes
// as 0 in date format 1.
const QString dateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// The children of the document's outer element: name -> text.
QMap<QString, QString> readFields(const QString& xml)
{
    // A repeated child name keeps its last text. A child holding elements of its own makes
    // readElementText fail with a reader error, which ends the loop with the fields read so far.
    QMap<QString, QString> fields;
    QXmlStreamReader reader(xml);
    // Empty or unreadable XML gives an empty map, so every number below is -1 and every text is
    // empty.
    if (!reader.readNextStartElement())
        return fields;
    while (reader.readNextStartElement())
        fields.insert(reader.name().toString(), reader.readElementText());
    return fields;
}

// Missing and non-numeric fields both give -1, the value the structs use for none: "12" gives 12,
// while "" and "abc" give -1.
int number(const QMap<QString, QString>& fields, const QString& name)
{
    bool ok = false;
    const int value = fields.value(name).toInt(&ok);
    return ok ? value : -1;
}

QDateTime date(const QMap<QString, QString>& fields, const QString& name)
{
    return QDateTime::fromString(fields.value(name), dateFormat);
}

// A date-time in the body's date format: int64 seconds since 1970 (0 for
// none) or a TDateTime.
void putTime(KernelFrame& record, const QDateTime& dt, qint32 dtfmt)
{
    // Only date format 1 takes int64 seconds; any other value writes a TDateTime double, so a
    // reader must know the header's format to find the fields that follow.
    if (dtfmt == 1)
        record.putLong(dt.isValid() ? dt.toSecsSinceEpoch() : 0);
    else
        record.putDouble(kernelevent::tdatetime(dt));
}

} // namespace

KernelJournal::KernelJournal(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    // Every received frame arrives here; onFrame drops the codes that are not the journal's.
    connect(sim, &KernelSim::frameReceived, this, &KernelJournal::onFrame);
}

int KernelJournal::add(const Request& request)
{
    // Requests and marks draw from the same counter, and so do the ids made on 1794 and 1797, so
    // no id is given out twice.
    const int id = nextId++;
    requestList.insert(id, request);
    return id;
}

int KernelJournal::add(const Mark& mark)
{
    const int id = nextId++;
    markList.insert(id, mark);
    return id;
}

QList<KernelFrame> KernelJournal::oversizedList(quint16 code)
{
    // Inflates to 1 MiB (1 << 20) but announces 64 MiB and a byte: 67108864 + 1 = 67108865.
    return KernelHostile::bombFrames(code, qint64(1) << 20, (64 << 20) + 1);
}

void KernelJournal::onFrame(const KernelFrame& frame)
{
    const quint16 code = frame.code();
    // Checked before the normal answers, so a list code in `oversized` never gets the real
    // records.
    if ((code == 1792 || code == 1793) && oversized.contains(code)) {
        sim->sendAll(oversizedList(code));
        return;
    }
    // QMap keys come in ascending order, so the list goes out sorted by id.
    if (code == 1792) {
        sendRequests(1792, requestList.keys());
        return;
    }
    if (code == 1793) {
        sendMarks(1793, markList.keys());
        return;
    }
    // Only these six edit codes carry XML; a body whose text does not read gets no answer.
    if (code != 1794 && code != 1795 && code != 1796 && code != 1797 && code != 1799 && code != 1800)
        return;
    KernelBodyReader reader(frame.body());
    QString xml;
    if (!reader.readText(xml))
        return;
    const QMap<QString, QString> fields = readFields(xml);
    // 1794 to 1796 are request edits; 1797, 1799 and 1800 are mark edits.
    if (code <= 1796)
        onRequestEdit(code, fields);
    else
        onMarkEdit(code, fields);
}

void KernelJournal::onRequestEdit(quint16 code, const QMap<QString, QString>& fields)
{
    // Only an id that was present is answered; an unknown or missing id (-1) sends nothing.
    if (code == 1796) {
        const int id = number(fields, QStringLiteral("ID_REQUEST"));
        if (requestList.remove(id) > 0)
            sendBulk(1809, {removalRecord(id)});
        return;
    }
    // An add takes a fresh id and ignores any ID_REQUEST; a change must name an id already stored.
    const int id = code == 1794 ? nextId++ : number(fields, QStringLiteral("ID_REQUEST"));
    if (code == 1795 && !requestList.contains(id))
        return;
    // For a change this starts from the stored request, so address, phone and service
    // organisation, which the XML does not carry, are kept.
    Request request = requestList.value(id);
    request.idcust = number(fields, QStringLiteral("CUSTID"));
    request.idxo = number(fields, QStringLiteral("ID_XO"));
    request.custnum = fields.value(QStringLiteral("CUSTNUM"));
    request.comment = fields.value(QStringLiteral("COMMENT"));
    request.problem = fields.value(QStringLiteral("PROBLEM"));
    request.works = fields.value(QStringLiteral("WORKS"));
    request.needdt = fields.value(QStringLiteral("MASK_DATE_TIME"));
    // An add is stamped with the current time and leaves the execution and transfer times invalid
    // (sent as 0); a change takes all three from the XML.
    if (code == 1794) {
        request.dt = QDateTime::currentDateTime();
    } else {
        request.dt = date(fields, QStringLiteral("DATE_TIME"));
        request.dtexec = date(fields, QStringLiteral("EXEC_DATE_TIME"));
        request.dttrans = date(fields, QStringLiteral("TRANS_DATE_TIME"));
    }
    requestList.insert(id, request);
    if (code == 1794)
        sendRequests(1801, {id});
    else
        sendRequests(1808, {id});
}

void KernelJournal::onMarkEdit(quint16 code, const QMap<QString, QString>& fields)
{
    if (code == 1799) {
        const int id = number(fields, QStringLiteral("ID_MARK"));
        if (markList.remove(id) > 0)
            sendBulk(1811, {removalRecord(id)});
        return;
    }
    // A change names its mark with MARKID, while a delete names it with ID_MARK.
    const int id = code == 1797 ? nextId++ : number(fields, QStringLiteral("MARKID"));
    if (code == 1800 && !markList.contains(id))
        return;
    Mark mark;
    mark.idcust = number(fields, QStringLiteral("CUSTID"));
    mark.idxo = number(fields, QStringLiteral("ID_XO"));
    mark.custnum = fields.value(QStringLiteral("CUSTNUM"));
    mark.comment = fields.value(QStringLiteral("COMMENT"));
    mark.dt = date(fields, QStringLiteral("DATETIME"));
    markList.insert(id, mark);
    if (code == 1797)
        sendMarks(1810, {id});
    else
        sendMarks(1812, {id});
}

void KernelJournal::sendRequests(quint16 code, const QList<int>& ids)
{
    QList<QByteArray> records;
    // Each id comes from the map's keys or was just inserted, so operator[] finds a stored record.
    for (int id : ids)
        records << requestRecord(id, requestList[id]);
    sendBulk(code, records);
}

void KernelJournal::sendMarks(quint16 code, const QList<int>& ids)
{
    QList<QByteArray> records;
    for (int id : ids)
        records << markRecord(id, markList[id]);
    sendBulk(code, records);
}

void KernelJournal::sendBulk(quint16 code, const QList<QByteArray>& records)
{
    // The whole answer, every chunk and then the end marker, goes out in one call.
    sim->sendAll(bulk(code, records));
}

QByteArray KernelJournal::requestRecord(qint32 id, const Request& request, qint32 dtfmt)
{
    // Texts 1 to 8: card number, address, phone, comment, problem, works,
    // wanted date, service organisation.
    KernelFrame record;
    record.putInt(id);
    // Fields follow in a fixed order: id, time, customer id, three texts, XO id, comment,
    // execution time, three texts, transfer time, service organisation id and name.
    putTime(record, request.dt, dtfmt);
    record.putInt(request.idcust).putText(request.custnum).putText(request.address).putText(request.phone)
        .putInt(request.idxo).putText(request.comment);
    putTime(record, request.dtexec, dtfmt);
    record.putText(request.problem).putText(request.works).putText(request.needdt);
    putTime(record, request.dttrans, dtfmt);
    record.putInt(request.idorgserv).putText(request.orgservname);
    return record.body();
}

QByteArray KernelJournal::markRecord(qint32 id, const Mark& mark, qint32 dtfmt)
{
    // Texts 1 to 5: card number, address, phone, comment, service organisation.
    KernelFrame record;
    record.putInt(id);
    putTime(record, mark.dt, dtfmt);
    record.putInt(mark.idcust).putText(mark.custnum).putText(mark.address).putText(mark.phone).putInt(mark.idxo)
        .putText(mark.comment).putInt(mark.idorgserv).putText(mark.orgservname);
    return record.body();
}

QByteArray KernelJournal::removalRecord(qint32 id)
{
    // A removal record is the bare int32 id, 4 bytes.
    return KernelFrame().putInt(id).body();
}

QList<KernelFrame> KernelJournal::bulk(quint16 code, const QList<QByteArray>& records, const Format& format,
                                       int chunkSize)
{
    // The header after its size field: minimum version, date format, extra bytes.
    const qint32 hsize = 8 + format.headerExtra + format.hsizeDelta;
    // With the defaults hsize is 8; headerExtra 3 and hsizeDelta -1 give 8 + 3 - 1 = 10, so the
    // header claims one byte less than it holds.
    KernelFrame plain;
    // Any negative format.count writes the true record count; a non-negative one is written as it
    // stands.
    plain.putInt(format.ver).putInt(format.count < 0 ? records.size() : format.count).putInt(hsize).putInt(1)
        .putInt(format.dtfmt).putData(QByteArray(format.headerExtra, '\x5a'));
    for (const QByteArray& record : records) {
        // The size counts the filler: a 4-byte removal record with recordExtra 2 goes out as size
        // 6, then the id, then two filler bytes.
        plain.putInt(record.size() + format.recordExtra).putData(record)
            .putData(QByteArray(format.recordExtra, '\x5a'));
    }
    // The plain body is compressed whole, then split into pieces of chunkSize bytes, and the
    // code's end marker follows them.
    return KernelAlarms::bulk(code, kernelevent::compressed(plain.body()), endMarker(code), chunkSize);
}

QList<KernelFrame> KernelJournal::bulk(quint16 code, const QList<QByteArray>& records)
{
    return bulk(code, records, Format());
}

QString KernelJournal::endMarker(quint16 code)
{
    switch (code) {
    case 1792:
        return QStringLiteral("ENDREQUESTS_MS");
    case 1801:
        return QStringLiteral("ADDREQUEST_MS");
    case 1808:
        return QStringLiteral("UPDREQUEST_MS");
    case 1809:
        return QStringLiteral("DELREQUEST_MS");
    case 1793:
        return QStringLiteral("ENDMARKS_MS");
    case 1810:
        return QStringLiteral("ADDMARK_MS");
    case 1812:
        return QStringLiteral("EDITMARK_MS");
    case 1811:
        return QStringLiteral("DELMARK_MS");
    default:
        return QString();
    }
}

QString KernelJournal::describe(quint16 code, const QByteArray& body)
{
    const QString marker = endMarker(code);
    // Codes without a marker, and empty bodies, give a null text.
    if (marker.isEmpty() || body.isEmpty())
        return QString();
    const QByteArray plain = kernelevent::inflated(body);
    KernelBodyReader reader(plain);
    qint32 ver = 0, count = 0, hsize = 0, minver = 0, dtfmt = 0;
    // If inflating gave nothing, the body is taken as one chunk of a longer stream and only its
    // size is reported; bytes that inflate but hold no full header give "(broken)".
    if (!reader.readInt(ver) || !reader.readInt(count) || !reader.readInt(hsize) || !reader.readInt(minver)
        || !reader.readInt(dtfmt))
        return plain.isEmpty() ? QStringLiteral("chunk of %1 bytes").arg(body.size()) : QStringLiteral("(broken)");
    QString text = QStringLiteral("ver=%1; count=%2; hsize=%3; minver=%4; dtfmt=%5;")
                       .arg(ver).arg(count).arg(hsize).arg(minver).arg(dtfmt);
    // Every record kind begins with its id.
    const QString idName = marker.contains(QLatin1String("MARK")) ? QStringLiteral("idtm") : QStringLiteral("idtr");
    // Records start after version, count and header size (12 bytes) plus hsize: with hsize 8 the
    // first is at 20, and a removal record of size 4 puts the next at 20 + 4 + 4 = 28. The loop
    // stops after count records, when fewer than 8 bytes (size and id) remain, or when a negative
    // hsize puts the start below 12.
    for (qint64 at = 12 + qint64(hsize); count > 0 && at >= 12 && at + 8 <= plain.size(); --count) {
        const qint32 size = qFromLittleEndian<qint32>(plain.constData() + at);
        text += QStringLiteral(" %1#%2").arg(idName).arg(qFromLittleEndian<qint32>(plain.constData() + at + 4));
        // A negative size would move the position back, so reading stops there.
        if (size < 0)
            break;
        at += 4 + qint64(size);
    }
    return text;
}
