/*
 * Checks firmware images before they are sent to a device, each check reading only the bytes or
 * the device it is handed. trailerMatches follows a 4-byte little-endian offset at the end of a
 * file to a NUL-separated trailer and compares its second field with a short name; the byte-array
 * overload wraps the data in a read-only QBuffer and runs the same device code. findModule scans
 * for a fixed 7-byte marker, reads a three-digit code, a variant digit and a two-character version
 * at fixed offsets from it, and gets the display title from moduleTitle. checkGsm validates a
 * 5-byte length and CRC-8 header before taking out the version text.
 */
#include "devices/fwcheck.h"

#include "core/util/crc.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <iterator>

namespace fwcheck {

namespace {

constexpr qint64 trailerOffsetSize = 4;
constexpr std::array<char, 7> moduleMarker {'a', 'p', 'p', '\0', 'd', 'e', 'v'};
// From the marker's first byte: the code (3 digits), the variant (1 digit),
// the version (2 characters).
constexpr int moduleCodeAt = 11;
constexpr int moduleVariantAt = 14;
constexpr int moduleVersionAt = 16;
constexpr int moduleFieldsEnd = 18;

constexpr qint64 gsmHeaderSize = 5;
const QByteArray gsmSignature = QByteArrayLiteral("TVR11");

// A digit character's value; any other character reads as 0.
int digitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace

bool trailerMatches(QIODevice& file, const QString& shortName)
{
    if (shortName.isEmpty())
        return false;
    const qint64 size = file.size();
    if (size <= trailerOffsetSize || !file.seek(size - trailerOffsetSize))
        return false;
    const QByteArray offsetBytes = file.read(trailerOffsetSize);
    if (offsetBytes.size() != trailerOffsetSize)
        return false;
    // The offset is read as a signed 32-bit value, so stored bytes above 0x7FFFFFFF give a
    // negative offset, which the next test rejects.
    const qint64 offset = qFromLittleEndian<qint32>(offsetBytes.constData());
    if (offset < 1)
        return false;
    // The trailer runs from the stored offset up to the 4 offset bytes. Example: a 100-byte file
    // whose last 4 bytes hold 80 gives 100 - 80 - 4 = 16 bytes, 80 to 95, such as "app", NUL,
    // "X100", NUL; an offset past the data leaves a length below 1.
    const qint64 length = size - offset - trailerOffsetSize;
    if (length < 1 || !file.seek(offset))
        return false;
    QByteArray trailer = file.read(length);
    // A short read, or a trailer without its closing NUL, means the file is not in this layout.
    if (trailer.size() != length || !trailer.endsWith('\0'))
        return false;
    trailer.chop(1);
    const QList<QByteArray> fields = trailer.split('\0');
    // Fewer than two fields cannot hold a name, e.g. a trailer with no NUL inside; fields after
    // the second are ignored.
    if (fields.size() < 2 || fields.at(0) != "app")
        return false;
    return QString::fromUtf8(fields.at(1)).toLower() == shortName.toLower();
}

bool trailerMatches(const QByteArray& data, const QString& shortName)
{
    QByteArray copy = data; // shared, not copied: the buffer only reads
    QBuffer buffer(&copy);
    // A buffer that fails to open counts as no match.
    return buffer.open(QIODevice::ReadOnly) && trailerMatches(buffer, shortName);
}

Module findModule(const QByteArray& data, QString& title, QString& version, int* code)
{
    // Reset first, so a caller sees -1 on every path that reads no code: empty data, a cut marker
    // or no marker at all.
    if (code)
        *code = -1;
    const int size = data.size();
    if (size == 0)
        return Module::Damaged;
    int marker = -1;
    // The scan stops at the first full match, so a later marker is never looked at; each start
    // compares up to the marker's 7 bytes and breaks at the first differing one.
    for (int start = 0; start < size && marker < 0; ++start) {
        int matched = 0;
        for (; matched < int(moduleMarker.size()); ++matched) {
            // The file ends inside a partial match: it is cut short.
            if (start + matched >= size)
                return Module::Damaged;
            if (data.at(start + matched) != moduleMarker[matched])
                break;
        }
        if (matched == int(moduleMarker.size()))
            marker = start;
    }
    if (marker < 0)
        return Module::None;
    // The fields end 18 bytes after the marker's first byte, so that many bytes must exist from
    // there; a marker at 1000 in a 1010-byte file leaves 10 and is Damaged.
    if (size - marker < moduleFieldsEnd)
        return Module::Damaged;
    const char* fields = data.constData() + marker;
    // Example: the characters '3', '9', '1' at offsets 11 to 13 give 300 + 90 + 1 = 391; a
    // non-digit counts as 0, so "3x1" reads as 301.
    const int number = digitValue(fields[moduleCodeAt]) * 100 + digitValue(fields[moduleCodeAt + 1]) * 10
        + digitValue(fields[moduleCodeAt + 2]);
    // The code is reported even when the table then rejects it, so a caller can show an unknown
    // code alongside None.
    if (code)
        *code = number;
    const QString found = moduleTitle(number, digitValue(fields[moduleVariantAt]));
    // On None, title and version keep what the caller passed in.
    if (found.isNull())
        return Module::None;
    title = found;
    // The version's characters up to a NUL, which ends a text.
    version.clear();
    // At most two characters; a NUL at offset 16 leaves the version empty.
    for (int i = moduleVersionAt; i < moduleFieldsEnd && fields[i] != '\0'; ++i)
        version += QChar::fromLatin1(fields[i]);
    return Module::Found;
}

QString moduleTitle(int code, int variant)
{
    // A code outside this list gets a null QString, which findModule turns into None.
    static const int codes[] = {192, 386, 389, 390, 391, 393, 394, 401, 402, 403, 404, 405, 406, 409, 509,
                                511, 514, 524, 526, 528, 529, 532, 538, 539, 540, 541, 542, 543, 559};
    if (std::find(std::begin(codes), std::end(codes), code) == std::end(codes))
        return QString();
    // The maker's designations are not known here: titles are made from the
    // code, a code's further titles numbered.
    const auto own = [](int of) { return QStringLiteral("Модуль %1").arg(of); };
    const auto numbered = [](int of, int n) { return QStringLiteral("Модуль %1 (%2)").arg(of).arg(n); };
    // Only 391, 514, 540 and 532 look at the variant; every other listed code gets its plain
    // title. Example: 514 with variant 1 takes the title of code 543, with variant 2 the numbered
    // (3) title, with variant 5 the plain one.
    switch (code) {
    case 391:
        if (variant == 0 || variant == 2)
            return numbered(code, 2);
        if (variant == 1 || variant == 3)
            return numbered(code, 3);
        return own(code);
    case 514:
        if (variant == 0)
            return numbered(code, 2);
        if (variant == 1)
            return own(543);
        if (variant == 2)
            return numbered(code, 3);
        return own(code);
    case 540:
        if (variant == 2 || variant == 3 || variant == 4 || variant == 6)
            return numbered(code, 2);
        if (variant == 7)
            return numbered(code, 3);
        return own(code);
    case 532:
        // 532 shares the title of 192.
        return (variant == 0 ? QStringLiteral("Тавиро-") : QString()) + own(192);
    default: return own(code);
    }
}

Gsm checkGsm(const QByteArray& data, QString& version)
{
    const qint64 size = data.size();
    // The header is a 4-byte little-endian payload length followed by a 1-byte CRC-8 of the
    // payload.
    if (size < gsmHeaderSize)
        return Gsm::BadSize;
    const qint64 length = qFromLittleEndian<qint32>(data.constData());
    // The stored length must cover the file exactly: a 1000-byte payload makes a 1005-byte file
    // whose first four bytes hold 1000; any extra or missing byte gives BadSize.
    if (length + gsmHeaderSize != size)
        return Gsm::BadSize;
    const auto stored = static_cast<unsigned char>(data.at(4));
    QByteArray payload = data.mid(int(gsmHeaderSize));
    // The CRC covers only the bytes from offset 5 on, not the header, and runs on a copy of them.
    if (velmor::tvra::crc8::calc(payload.data(), payload.size()) != stored)
        return Gsm::BadCrc;
    // The search starts after the header so that header bytes cannot form the signature; the first
    // occurrence wins.
    const int at = data.indexOf(gsmSignature, int(gsmHeaderSize));
    if (at < 0)
        return Gsm::NoSignature;
    int end = at;
    // The version runs from the signature up to the first byte of 0x20 or below (space, control
    // character or NUL) or to the end of the data; bytes above 0x7F are kept and read as Latin-1.
    while (end < data.size() && static_cast<unsigned char>(data.at(end)) > 0x20)
        ++end;
    // version is written only here, so every failing result leaves it as it was passed in.
    version = QString::fromLatin1(data.constData() + at, end - at);
    return Gsm::Ok;
}

} // namespace fwcheck
