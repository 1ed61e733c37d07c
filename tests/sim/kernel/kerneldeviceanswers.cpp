/*
 * Builds and reads back the simulated Kernel's device answers: the key table (369), the device
 * information (1184), the hardware status (1185), the key-reader mode (1639) and the XML answers.
 * fromFixture reads a fixture file and picks the builder by code: XML codes take the file's text
 * unchanged, and the other codes take the fields of a JSON object. describe goes the other way: it
 * inflates a compressed body and prints its leading fields. The layout constants below are shared
 * by both directions, so changing one moves what describe reads.
 */
#include "kerneldeviceanswers.h"

#include "kernelevent.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace deviceanswers {

namespace {

// The table is a 4-byte count, 4 more bytes, 64 entries of 13 bytes (8 + 832 = 840, where the
// names start), then 64 names of 201 bytes (840 + 12864 = 13704).
constexpr int keyTableSize = 13704;
constexpr int keyEntrySize = 13;
constexpr int keyEntriesOffset = 8;
constexpr int keyNameSize = 201;
constexpr int keyNamesOffset = 840;
constexpr int keyCapacity = 64;
constexpr int objrecSize = 2446;
// Three short strings of 512, 256 and 512 bytes (1280 in all) followed by a 2446-byte object
// record.
constexpr int devinfoSize = 3726;

// A short string in a field wider than its count byte can fill: count, text,
// zero fill.
QByteArray shortString(const QString& text, int width)
{
    // A text longer than the field is cut at the width, so the result is always exactly width
    // bytes.
    const QByteArray field = KernelFrame().putShortText(text).body().left(width);
    return field + QByteArray(width - field.size(), '\0');
}

qint32 intAt(const QByteArray& body, int offset)
{
    return qFromLittleEndian<qint32>(body.constData() + offset);
}

QString shortStringAt(const QByteArray& body, int offset)
{
    return KernelFrame::fromCp1251(body.mid(offset + 1, quint8(body.at(offset))));
}

// The plain body of a compressed answer; false when it does not inflate to
// the size it announces.
bool inflated(const QByteArray& body, QByteArray& plain)
{
    KernelBodyReader reader(body);
    return reader.readCompressed(plain);
}

// A "count" in the fixture is written as given, so it may differ from the number of entries;
// without it the entry count is used.
QByteArray keyTable(const QJsonObject& values)
{
    QByteArray table(keyTableSize, '\0');
    const QJsonArray entries = values.value(QStringLiteral("keys")).toArray();
    const int count = values.contains(QStringLiteral("count")) ? values.value(QStringLiteral("count")).toInt()
                                                               : entries.size();
    qToLittleEndian<qint32>(count, table.data());
    qToLittleEndian<quint32>(quint32(values.value(QStringLiteral("extra")).toDouble()), table.data() + 4);
    // Entries past the 64th are dropped, and unused slots stay zero.
    for (int i = 0; i < entries.size() && i < keyCapacity; ++i) {
        const QJsonObject key = entries.at(i).toObject();
        char* entry = table.data() + keyEntriesOffset + i * keyEntrySize;
        // The hex code is cut to 6 bytes and right-aligned in the entry's first six bytes, so
        // "ABCD" fills bytes 4 and 5. Bytes 6 to 9 and 12 stay zero.
        const QByteArray code = QByteArray::fromHex(key.value(QStringLiteral("code")).toString().toLatin1()).left(6);
        std::copy(code.cbegin(), code.cend(), entry + 6 - code.size());
        entry[10] = char(key.value(QStringLiteral("number")).toInt());
        entry[11] = char(key.value(QStringLiteral("kind")).toInt());
        table.replace(keyNamesOffset + i * keyNameSize, keyNameSize,
                      shortString(key.value(QStringLiteral("name")).toString(), keyNameSize));
    }
    return table;
}

} // namespace

bool isXml(quint16 code)
{
    return isCompressedXml(code) || code == 1116 || code == 1136 || code == 1143;
}

bool isCompressedXml(quint16 code)
{
    return code == 1140 || code == 1302 || code == 1359;
}

KernelFrame xml(quint16 code, const QString& text)
{
    if (isCompressedXml(code))
        return KernelFrame(code, KernelFrame::compressedText(text));
    return KernelFrame(code).putRaw(text);
}

KernelFrame keys(int idobj, const QByteArray& table)
{
    // The table follows a 4-byte object id, so describe finds the count at offset 4. A table
    // shorter than 13704 bytes is not padded.
    QByteArray plain = KernelFrame().putInt(idobj).body() + table.left(keyTableSize);
    return KernelFrame(369, kernelevent::compressed(plain));
}

KernelFrame devinfo(const Devinfo& info)
{
    // The object record (the device's own, or a blank one): its id, the
    // position and its time.
    KernelFrame position;
    position.putInt(info.idobj)
        .putData(QByteArray(520, '\0'))
        .putDouble(info.latitude)
        .putDouble(info.longitude)
        .putData(QByteArray(2, '\0'))
        .putDouble(info.time);
    // Only the id (bytes 0 to 3) and the fields from byte 524 on are overwritten. The 520 bytes
    // between keep the given record's own data.
    QByteArray record = info.record.isEmpty() ? QByteArray(objrecSize, '\0') : info.record;
    record.resize(objrecSize);
    const QByteArray fields = position.body();
    record.replace(0, 4, fields.left(4));
    record.replace(524, fields.size() - 524, fields.mid(524));
    QByteArray plain = shortString(info.address, 512) + shortString(info.identifiers, 256)
        + shortString(info.hwinfo, 512) + record;
    // The body is cut or zero-padded to the requested size. With any size other than 3726,
    // describe reports the mismatch instead of the fields.
    plain = plain.left(info.size);
    plain.append(info.size - plain.size(), '\0');
    return KernelFrame(1184, kernelevent::compressed(plain));
}

// The count is written as given and is not checked against the pairs, so a fixture can announce a
// different number.
KernelFrame hwstatus(int idobj, int idcust, int count, const QList<QPair<int, int>>& pairs)
{
    KernelFrame plain;
    plain.putInt(idobj).putInt(idcust).putInt(count);
    for (const auto& pair : pairs)
        plain.putInt(pair.first).putInt(pair.second);
    return KernelFrame(1185, kernelevent::compressed(plain.body()));
}

KernelFrame keyMode(int mode)
{
    return KernelFrame(1639).putInt(mode);
}

bool fromFixture(quint16 code, const QString& fileName, KernelFrame& frame, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray content = file.readAll();
    // XML codes skip the JSON parsing: the file's UTF-8 text becomes the answer itself.
    if (isXml(code)) {
        frame = xml(code, QString::fromUtf8(content));
        return true;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (!document.isObject()) {
        error = QStringLiteral("%1: %2").arg(fileName, parseError.errorString());
        return false;
    }
    const QJsonObject values = document.object();
    const auto number = [&values](const char* name) { return values.value(QLatin1String(name)).toInt(); };
    switch (code) {
    case 369:
        frame = keys(number("idobj"), keyTable(values));
        return true;
    case 1184: {
        Devinfo info;
        info.idobj = number("idobj");
        info.address = values.value(QStringLiteral("address")).toString();
        info.identifiers = values.value(QStringLiteral("identifiers")).toString();
        info.hwinfo = values.value(QStringLiteral("hwinfo")).toString();
        info.latitude = values.value(QStringLiteral("latitude")).toDouble();
        info.longitude = values.value(QStringLiteral("longitude")).toDouble();
        info.time = values.value(QStringLiteral("time")).toDouble();
        // The size defaults to 3726 when the fixture does not name one.
        info.size = values.value(QStringLiteral("size")).toInt(devinfoSize);
        frame = devinfo(info);
        return true;
    }
    case 1185: {
        QList<QPair<int, int>> pairs;
        for (const QJsonValue& pair : values.value(QStringLiteral("pairs")).toArray())
            pairs.append(qMakePair(pair.toArray().at(0).toInt(), pair.toArray().at(1).toInt()));
        frame = hwstatus(number("idobj"), number("idcust"),
                         values.value(QStringLiteral("count")).toInt(pairs.size()), pairs);
        return true;
    }
    case 1639:
        frame = keyMode(number("mode"));
        return true;
    default:
        error = QStringLiteral("%1: no device answer has the code %2").arg(fileName).arg(code);
        return false;
    }
}

QString describe(quint16 code, const QByteArray& body)
{
    QByteArray plain;
    switch (code) {
    case 369:
        // 12 bytes are needed for the object id, the count and at least part of the table. An
        // answer that does not inflate, or that is shorter, gives an empty description.
        if (!inflated(body, plain) || plain.size() < 12)
            return QString();
        // The key codes are the keys themselves: only the table's size shows.
        return QStringLiteral("idobj=%1; count=%2; (%3-byte key table)")
            .arg(intAt(plain, 0))
            .arg(intAt(plain, 4))
            .arg(plain.size() - 4);
    case 1184:
        if (!inflated(body, plain))
            return QString();
        if (plain.size() != devinfoSize)
            return QStringLiteral("(%1 bytes, not %2)").arg(plain.size()).arg(devinfoSize);
        return QStringLiteral("idobj=%1; address='%2'; ids='%3'; hwinfo='%4'")
            .arg(intAt(plain, 1280))
            .arg(shortStringAt(plain, 0), shortStringAt(plain, 512), shortStringAt(plain, 768));
    case 1185: {
        if (!inflated(body, plain) || plain.size() < 12)
            return QString();
        QString text = QStringLiteral("idobj=%1; idcust=%2; count=%3;")
                           .arg(intAt(plain, 0))
                           .arg(intAt(plain, 4))
                           .arg(intAt(plain, 8));
        // Each following 8 bytes are one pair, and a trailing partial pair is ignored. For
        // example, a 28-byte body shows two pairs.
        for (int offset = 12; offset + 8 <= plain.size(); offset += 8)
            text += QStringLiteral(" %1:%2").arg(intAt(plain, offset)).arg(intAt(plain, offset + 4));
        return text;
    }
    case 1639:
        // The key-mode answer is not compressed: its body is just the 4-byte mode.
        return body.size() == 4 ? QStringLiteral("mode=%1;").arg(intAt(body, 0)) : QString();
    default:
        return QString();
    }
}

} // namespace deviceanswers
