/*
 * Builds, parses and logs Kernel frames. The put methods append little-endian fields and
 * Windows-1251 texts to a body, and toWire puts the 6-byte header in front of it. KernelBodyReader
 * walks a body with a position that moves only past fields that are all there. describe first
 * checks whether the body is a compressed text announcing more than 1 MiB, and if so inflates only
 * its head. Otherwise it picks a formatter by code, falling back through the alarm, journal,
 * report and request describers to a hex dump. Every text conversion goes through one codec,
 * looked up once.
 */
#include "kernelframe.h"

#include "kernelalarms.h"
#include "kerneldeviceanswers.h"
#include "kernelevent.h"
#include "kerneljournal.h"
#include "kernelreports.h"
#include "kernelrequests.h"

#include <QTextCodec>
#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace {

// The codec is held in a function-local static, so the lookup by name happens once and every later
// toCp1251/fromCp1251 call reuses it.
QTextCodec* cp1251()
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

// The bytes come out in little-endian order whatever the host's order is; e.g. a quint16 of 0x0102
// appends 02 01.
template <typename T>
void appendLittleEndian(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, int(sizeof(T)));
}

// Only the first 64 bytes are shown, space-separated, and a longer body gets " ..." so that large
// bodies do not flood the log.
QString hexDump(const QByteArray& bytes)
{
    constexpr int shown = 64;
    QString text = QString::fromLatin1(bytes.left(shown).toHex(' '));
    if (bytes.size() > shown)
        text += QStringLiteral(" ...");
    return text;
}

// Codes 5 and 11: a 16-bit appid, then the rest of the body as Windows-1251 text. A body shorter
// than two bytes is hex-dumped instead.
QString describeAppinfo(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint16 appid = 0;
    if (!reader.readShort(appid))
        return hexDump(body);
    return QStringLiteral("appid=%1; appinfo='%2'")
        .arg(appid)
        .arg(KernelFrame::fromCp1251(reader.rest()));
}

// The first 16-bit value with ";", then any remaining bytes in hex; e.g. the body 05 00 AA gives
// "5; aa".
QString describeFirstShort(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint16 value = 0;
    if (!reader.readShort(value))
        return hexDump(body);
    QString text = QString::number(value) + QLatin1Char(';');
    if (!reader.atEnd())
        text += QLatin1Char(' ') + hexDump(reader.rest());
    return text;
}

// Whether a body has the layout of a login (23, 40 from the workstation).
bool isLogin(const QByteArray& body)
{
    // The fixed part is int32 appid, two 65-byte fixed texts (a count byte and 64 bytes each),
    // int32 haskey and int64 key: 146 bytes. The int32 after it must count exactly the bytes left;
    // e.g. a count of 3 needs a body of 146 + 4 + 3 = 153 bytes. This is what tells a login apart
    // from a compressed body under the same code.
    constexpr int fixedPart = 4 + 65 + 65 + 4 + 8;
    if (body.size() < fixedPart + 4)
        return false;
    return body.size() == fixedPart + 4 + qFromLittleEndian<qint32>(body.constData() + fixedPart);
}

// Messages 23 and 40: login. Secrets show as "***".
QString describeLogin(const QByteArray& body)
{
    // Fields are read in the layout isLogin checks. Any short read gives "(broken)" and a hex
    // dump, so a malformed login never shows its secrets.
    KernelBodyReader reader(body);
    qint32 appid = 0, haskey = 0;
    qint64 key = 0;
    QString user, password, newPassword;
    if (!reader.readInt(appid) || !reader.readFixedText(64, user) || !reader.readFixedText(64, password)
        || !reader.readInt(haskey) || !reader.readLong(key) || !reader.readText(newPassword))
        return QStringLiteral("(broken) ") + hexDump(body);
    return QStringLiteral("appid=%1; username='%2'; password=***; haskey=%3; key=***; newpassword=***;")
        .arg(appid)
        .arg(user)
        .arg(haskey);
}

// An inflated text as the log shows it: its beginning.
QString describeText(const QString& text)
{
    // Texts over 512 characters are cut, and "..." goes before the closing quote.
    constexpr int shown = 512;
    return QStringLiteral("Z'") + (text.size() > shown ? text.left(shown) + QStringLiteral("...") : text)
        + QLatin1Char('\'');
}

// The beginning of a compressed text announcing more than a real message
// holds (a bomb, in the tests that send one): only as much is inflated as the
// log shows.
bool headOfLargeText(const QByteArray& body, QString& text)
{
    // Only a body whose int32 count is over 1 MiB and whose next two bytes open a zlib stream
    // qualifies; e.g. a count of 1048577 qualifies, 1048576 does not.
    constexpr qint32 large = 1 << 20;
    constexpr int head = 2048;
    if (body.size() < 6 || qFromLittleEndian<qint32>(body.constData()) <= large
        || !KernelFrame::isZlibHeader(body.mid(4, 2)))
        return false;
    // The 2048-byte output buffer caps what inflate can write, however much the stream would
    // yield. Z_SYNC_FLUSH lets inflate return what it has decoded without reaching the stream's
    // end.
    QByteArray plain(head, '\0');
    z_stream z {};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData() + 4));
    z.avail_in = uInt(body.size() - 4);
    z.next_out = reinterpret_cast<Bytef*>(plain.data());
    z.avail_out = uInt(plain.size());
    inflate(&z, Z_SYNC_FLUSH);
    // Drops the unused tail, so that plain holds exactly the bytes inflate wrote.
    plain.truncate(plain.size() - int(z.avail_out));
    inflateEnd(&z);
    text = KernelFrame::fromCp1251(plain) + QStringLiteral("...");
    return true;
}

// Decodes the int32-counted zlib block with readCompressedText; on failure the body is shown as
// "(broken)" and a hex dump.
QString describeCompressed(const QByteArray& body)
{
    KernelBodyReader reader(body);
    QString text;
    if (!reader.readCompressedText(text))
        return QStringLiteral("(broken) ") + hexDump(body);
    return describeText(text);
}

// Message 20: the action catalogue, summed up.
QString describeCatalogue(const QByteArray& body)
{
    // The size is the character count of the decoded text, one per Windows-1251 byte. Groups and
    // actions are counted by their opening tags.
    KernelBodyReader reader(body);
    QString text;
    if (!reader.readCompressedText(text))
        return QStringLiteral("(broken) ") + hexDump(body);
    return QStringLiteral("catalogue of %1 bytes, %2 groups, %3 actions")
        .arg(text.size())
        .arg(text.count(QStringLiteral("<GROUP ")))
        .arg(text.count(QStringLiteral("<action_")));
}

// The whole body as Windows-1251 text, in quotes.
QString describeRaw(const QByteArray& body)
{
    return QLatin1Char('\'') + KernelFrame::fromCp1251(body) + QLatin1Char('\'');
}

// The snapshot's directory: the used sections with their offsets.
QString describeSnapshot(const QByteArray& body)
{
    // The directory length is always shown. Entries are listed only when the length is 1152 (24
    // entries of 48 bytes) and the body holds all of them.
    if (body.size() < 4)
        return hexDump(body);
    const qint32 length = qFromLittleEndian<qint32>(body.constData());
    QString text = QStringLiteral("directory=%1").arg(length);
    if (length != 1152 || body.size() < 4 + length)
        return text;
    for (int i = 0; i < 24; ++i) {
        const char* entry = body.constData() + 4 + i * 48;
        // In each entry a count byte and the name are at 0, with at most 15 characters shown, and
        // an int32 offset is at 16. An entry is skipped when its name is empty or its int64 at 24
        // is zero.
        const int nameLength = qMin(quint8(entry[0]), quint8(15));
        if (nameLength == 0 || qFromLittleEndian<qint64>(entry + 24) == 0)
            continue;
        text += QStringLiteral("; %1@%2")
                    .arg(QString::fromLatin1(entry + 1, nameLength))
                    .arg(qFromLittleEndian<qint32>(entry + 16));
    }
    return text;
}

// A state update: size, checksum and the two counts.
QString describeStates(const QByteArray& body)
{
    // Needs 12 bytes: int32 size, uint32 checksum shown as 8 hex digits, then two int16 counts.
    if (body.size() < 12)
        return hexDump(body);
    return QStringLiteral("size=%1; crc=%2; count_obj=%3; count_cust=%4")
        .arg(qFromLittleEndian<qint32>(body.constData()))
        .arg(qFromLittleEndian<quint32>(body.constData() + 4), 8, 16, QLatin1Char('0'))
        .arg(qFromLittleEndian<qint16>(body.constData() + 8))
        .arg(qFromLittleEndian<qint16>(body.constData() + 10));
}

} // namespace

bool KernelBodyReader::readByte(quint8& value)
{
    return readValue(value);
}

bool KernelBodyReader::readShort(qint16& value)
{
    return readValue(value);
}

bool KernelBodyReader::readInt(qint32& value)
{
    return readValue(value);
}

bool KernelBodyReader::readUint(quint32& value)
{
    return readValue(value);
}

bool KernelBodyReader::readLong(qint64& value)
{
    return readValue(value);
}

// Reads the 8 bytes as an integer and copies its bits into the double, the mirror of putDouble.
bool KernelBodyReader::readDouble(double& value)
{
    quint64 bits = 0;
    if (!readValue(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// Fails without moving when fewer than sizeof(T) bytes remain; otherwise it decodes little-endian
// and advances. E.g. with 3 bytes left, readInt fails and readShort succeeds.
template <typename T>
bool KernelBodyReader::readValue(T& value)
{
    if (data.size() - pos < int(sizeof(T)))
        return false;
    value = qFromLittleEndian<T>(data.constData() + pos);
    pos += int(sizeof(T));
    return true;
}

// Always takes capacity + 1 bytes, whatever the count byte says. A count above the capacity is
// clipped to it, and the zero fill is skipped unread.
bool KernelBodyReader::readFixedText(int capacity, QString& text)
{
    if (data.size() - pos < capacity + 1)
        return false;
    const int count = qMin(int(quint8(data.at(pos))), capacity);
    text = KernelFrame::fromCp1251(data.mid(pos + 1, count));
    pos += capacity + 1;
    return true;
}

bool KernelBodyReader::readText(QString& text)
{
    const int start = pos;
    qint32 count = 0;
    // A negative count, or one beyond the end, restores the start, so that the int32 count is not
    // consumed either.
    if (!readInt(count) || count < 0 || data.size() - pos < count) {
        pos = start;
        return false;
    }
    text = KernelFrame::fromCp1251(data.mid(pos, count));
    pos += count;
    return true;
}

bool KernelBodyReader::readShortText(QString& text)
{
    // The count byte and that many bytes must both be present; otherwise nothing moves.
    if (atEnd() || data.size() - pos - 1 < int(quint8(data.at(pos))))
        return false;
    const int count = quint8(data.at(pos));
    text = KernelFrame::fromCp1251(data.mid(pos + 1, count));
    pos += 1 + count;
    return true;
}

bool KernelBodyReader::readCompressed(QByteArray& plain)
{
    const int start = pos;
    qint32 count = 0;
    // Deflate makes at most about 1032 plain bytes of one stream byte; a size
    // beyond that is a lie, and qUncompress would allocate all of it first.
    constexpr qint64 deflateRatio = 1032;
    // Refused before any allocation: a negative count, a missing zlib header, or a count above
    // 1032 times the remaining bytes. E.g. 10 stream bytes allow at most 10320 plain bytes.
    if (!readInt(count) || count < 0 || !KernelFrame::isZlibHeader(data.mid(pos, 2))
        || count > qint64(data.size() - pos) * deflateRatio) {
        pos = start;
        return false;
    }
    // Inflated into exactly the count: a stream that would make more stops
    // there and is refused.
    QByteArray inflated(count, '\0');
    z_stream z {};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + pos));
    z.avail_in = uInt(data.size() - pos);
    z.next_out = reinterpret_cast<Bytef*>(inflated.data());
    z.avail_out = uInt(count);
    // Z_FINISH into exactly count bytes: the stream must end and must fill the buffer completely.
    // A stream that stops short, or that needs more room, fails.
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.total_out == uLong(count);
    inflateEnd(&z);
    if (!whole) {
        pos = start;
        return false;
    }
    plain = inflated;
    // On success the reader is left at the end, since the stream is taken to run to the body's end
    // and any bytes after it are skipped.
    pos = data.size();
    return true;
}

bool KernelBodyReader::readCompressedText(QString& text)
{
    QByteArray plain;
    if (!readCompressed(plain))
        return false;
    text = KernelFrame::fromCp1251(plain);
    return true;
}

// Returns the unread bytes and moves to the end, so atEnd is true afterwards.
QByteArray KernelBodyReader::rest()
{
    QByteArray tail = data.mid(pos);
    pos = data.size();
    return tail;
}

bool KernelFrame::isZlibHeader(const QByteArray& head)
{
    if (head.size() < 2)
        return false;
    const int cmf = quint8(head.at(0));
    const int flg = quint8(head.at(1));
    // The low nibble of the first byte must be 8 (deflate), and the two bytes read as a big-endian
    // number must divide by 31. E.g. 78 9C gives 0x789C = 30876 = 31 × 996.
    return (cmf & 0x0F) == 8 && (cmf * 256 + flg) % 31 == 0;
}

KernelFrame::KernelFrame(quint16 code, const QByteArray& body) : frameCode(code), frameBody(body) {}

// The code as uint16, the body length as uint32, then the body; e.g. code 22 with a 4-byte body
// starts 16 00 04 00 00 00.
QByteArray KernelFrame::toWire() const
{
    QByteArray wire;
    wire.reserve(headerSize + frameBody.size());
    appendLittleEndian<quint16>(wire, frameCode);
    appendLittleEndian<quint32>(wire, quint32(frameBody.size()));
    wire.append(frameBody);
    return wire;
}

KernelFrame& KernelFrame::putByte(quint8 value)
{
    frameBody.append(char(value));
    return *this;
}

KernelFrame& KernelFrame::putBool(bool value)
{
    return putByte(value ? 1 : 0);
}

KernelFrame& KernelFrame::putShort(qint16 value)
{
    appendLittleEndian(frameBody, value);
    return *this;
}

KernelFrame& KernelFrame::putInt(qint32 value)
{
    appendLittleEndian(frameBody, value);
    return *this;
}

KernelFrame& KernelFrame::putUint(quint32 value)
{
    appendLittleEndian(frameBody, value);
    return *this;
}

KernelFrame& KernelFrame::putLong(qint64 value)
{
    appendLittleEndian(frameBody, value);
    return *this;
}

KernelFrame& KernelFrame::putDouble(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendLittleEndian(frameBody, bits);
    return *this;
}

// The count is taken after encoding, so it is the number of Windows-1251 bytes that follow.
KernelFrame& KernelFrame::putText(const QString& text)
{
    const QByteArray bytes = toCp1251(text);
    putInt(bytes.size());
    frameBody.append(bytes);
    return *this;
}

KernelFrame& KernelFrame::putRaw(const QString& text)
{
    frameBody.append(toCp1251(text));
    return *this;
}

KernelFrame& KernelFrame::putShortText(const QString& text)
{
    // Encoded bytes beyond 255 are dropped so that the count fits its single byte.
    const QByteArray bytes = toCp1251(text).left(255);
    putByte(quint8(bytes.size()));
    frameBody.append(bytes);
    return *this;
}

KernelFrame& KernelFrame::putFixedText(const QString& text, int capacity)
{
    // The capacity is clamped to 1..255. The text keeps at most capacity - 1 bytes, and zeros pad
    // it to capacity + 1 bytes in all. E.g. capacity 4 and "abcdef" give count 3, "abc" and one
    // zero.
    capacity = qBound(1, capacity, 255);
    QByteArray bytes = toCp1251(text);
    if (bytes.size() >= capacity)
        bytes.truncate(capacity - 1);
    putByte(quint8(bytes.size()));
    frameBody.append(bytes);
    frameBody.append(capacity - bytes.size(), '\0');
    return *this;
}

KernelFrame& KernelFrame::putData(const QByteArray& data)
{
    frameBody.append(data);
    return *this;
}

QString KernelFrame::describe() const
{
    QString fields;
    // This check runs before the switch for every code, so any frame whose body looks like a
    // compressed text of over 1 MiB is shown by its head alone.
    const bool large = headOfLargeText(frameBody, fields);
    if (large)
        fields = describeText(fields);
    if (!large)
    switch (frameCode) {
    case 1:
    case 2:
    case 10:
        fields = frameBody.isEmpty() ? QString() : hexDump(frameBody);
        break;
    case 5:
    case 11:
        fields = describeAppinfo(frameBody);
        break;
    case 6:
        fields = describeFirstShort(frameBody);
        break;
    case 20:
        fields = describeCatalogue(frameBody);
        break;
    case 23:
    case 40:
        // 40 is a renewed login from the workstation and the rights from the Kernel.
        fields = isLogin(frameBody) ? describeLogin(frameBody) : describeCompressed(frameBody);
        break;
    case 35:
    case 36:
        fields = describeCompressed(frameBody);
        break;
    case 24:
    case 48:
        fields = describeRaw(frameBody);
        break;
    case 54:
        // An 8-byte body is taken as a key and masked; any other size is hex-dumped.
        fields = frameBody.size() == 8 ? QStringLiteral("key=***;") : hexDump(frameBody);
        break;
    case 56:
        // From the workstation: the request (one int); from the Kernel: the daily password.
        fields = frameBody.size() == 4 ? QString::number(qFromLittleEndian<qint32>(frameBody.constData())) + QLatin1Char(';')
                                       : QStringLiteral("(%1 bytes, secret)").arg(frameBody.size());
        break;
    case 16640:
        // A single byte is shown as the version; any other size is hex-dumped.
        fields = frameBody.size() == 1 ? QStringLiteral("ver=%1").arg(int(quint8(frameBody.at(0))))
                                       : hexDump(frameBody);
        break;
    case 1358:
        fields = describeSnapshot(frameBody);
        break;
    case 1354:
        fields = describeStates(frameBody);
        break;
    case 22:
        // The answer to a profile: "maxlen".
        fields = frameBody.size() == 4 ? QStringLiteral("maxlen=%1;").arg(qFromLittleEndian<qint32>(frameBody.constData()))
                                       : hexDump(frameBody);
        break;
    case 49:
        fields = describeCompressed(frameBody);
        break;
    case 82:
        // A generated password: only the uid is shown.
        fields = frameBody.size() >= 4 ? QStringLiteral("uid=%1;(%2 bytes, secret)")
                                             .arg(qFromLittleEndian<quint32>(frameBody.constData()))
                                             .arg(frameBody.size() - 4)
                                       : hexDump(frameBody);
        break;
    case 386:
    case 598:
    case 1148:
        // Files: their size only.
        fields = QStringLiteral("(%1 bytes)").arg(frameBody.size());
        break;
    case 1116:
    case 1143:
        fields = describeRaw(frameBody);
        break;
    case 1136:
        // The request carries the device's id, the answer its XML text.
        fields = frameBody.contains('\0') ? describeRequest(frameCode, frameBody) : describeRaw(frameBody);
        break;
    case 1140:
    case 1302:
    case 1359: {
        QString text;
        KernelBodyReader reader(frameBody);
        // If the body inflates it is shown as text; otherwise the request describer is tried, and
        // a null from it falls back to a hex dump.
        fields = reader.readCompressedText(text) ? describeText(text) : describeRequest(frameCode, frameBody);
        if (fields.isNull())
            fields = hexDump(frameBody);
        break;
    }
    case 369:
    case 1184:
    case 1185:
    case 1639:
        // Each describer returns a null string for bodies it does not know, so the next is tried
        // only after a null: device answers, then requests, then a hex dump.
        fields = deviceanswers::describe(frameCode, frameBody);
        if (fields.isNull())
            fields = describeRequest(frameCode, frameBody);
        if (fields.isNull())
            fields = hexDump(frameBody);
        break;
    default:
        // 385 goes both ways: the Kernel's history page inflates, the request does not.
        fields = KernelAlarms::describe(frameCode, frameBody);
        if (fields.isNull())
            fields = KernelJournal::describe(frameCode, frameBody);
        if (fields.isNull())
            fields = KernelReports::describe(frameCode, frameBody);
        if (fields.isNull())
            fields = describeRequest(frameCode, frameBody);
        // The hex dump is the last resort when no describer recognised the code.
        if (fields.isNull())
            fields = hexDump(frameBody);
        break;
    }
    // The code as four hex digits and the wire size, header included; e.g. code 22 with a 4-byte
    // body gives "0x0016/10". With empty fields the head stands alone, without a tab.
    const QString head = QStringLiteral("0x%1/%2")
                             .arg(frameCode, 4, 16, QLatin1Char('0'))
                             .arg(headerSize + frameBody.size());
    return fields.isEmpty() ? head : head + QLatin1Char('\t') + fields;
}

QByteArray KernelFrame::toCp1251(const QString& text)
{
    return cp1251()->fromUnicode(text);
}

QString KernelFrame::fromCp1251(const QByteArray& bytes)
{
    return cp1251()->toUnicode(bytes);
}

QByteArray KernelFrame::compressedText(const QString& text)
{
    // Encodes to Windows-1251 first, so the count and the stream both cover those bytes.
    return kernelevent::compressed(toCp1251(text));
}
