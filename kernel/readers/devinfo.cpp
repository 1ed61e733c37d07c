/*
 * Unpacks the fixed-size device-information body: three length-prefixed text fields, then a raw
 * object record copied whole. The id and position come from that record, and the identities come
 * from tagged nodes in the second text field.
 */
#include "kernel/readers/devinfo.h"

#include "core/util/shorttext.h"
#include "core/util/tdatetime.h"
#include "core/util/xml.h"

#include <cstring>

namespace {

// A short string of a fixed-width field: a length byte, then the text.
QString shortString(const QByteArray& body, int offset, int width)
{
    // The count byte is capped at width - 1 so the text stays inside its field: a count of 300 in
    // the 256-byte field reads 255 bytes.
    const int length = qMin(int(static_cast<unsigned char>(body.at(offset))), width - 1);
    return velmor::tvra::decode1251(body.constData() + offset + 1, length);
}

QString orZero(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

bool Devinfo::parse(const QByteArray& body)
{
    using velmor::tvra::Objrec;
    using velmor::tvra::xml::getNode;
    if (body.size() != bodySize)
        return false;
    // The texts fill bytes 0 to 1279 (512, 256 and 512 wide), and the record fills the rest
    // exactly.
    static_assert(1280 + sizeof(Objrec) == bodySize, "device information layout");

    address = shortString(body, 0, 512);
    const QString ids = shortString(body, 512, 256);
    hwinfo = shortString(body, 768, 512);
    record = std::make_unique<Objrec>();
    std::memcpy(static_cast<void*>(record.get()), body.constData() + 1280, sizeof(Objrec));
    idobj = record->id;
    lat = record->latitude();
    lon = record->longitude();
    // A position time of 0 gives an invalid QDateTime instead of being converted.
    dtLatLon = record->positionTime() == 0 ? QDateTime() : fromTDateTime(record->positionTime());

    iccidSim1 = orZero(getNode(ids, QStringLiteral("ICCIDSIM1")));
    iccidSim2 = orZero(getNode(ids, QStringLiteral("ICCIDSIM2")));
    opsosSim1 = getNode(ids, QStringLiteral("OPSOS_SIM1"));
    opsosSim2 = getNode(ids, QStringLiteral("OPSOS_SIM2"));
    imei = orZero(getNode(ids, QStringLiteral("IMEI")));
    mac = orZero(formatMac(getNode(ids, QStringLiteral("MAC"))));
    return true;
}

QString Devinfo::formatMac(const QString& mac)
{
    if (mac.isEmpty() || mac == QLatin1String("0"))
        return mac;
    QStringList parts;
    // A short text is split into pairs as it stands: "ABC" gives "AB-C".
    if (mac.size() <= 12) {
        for (int i = 0; i < mac.size(); i += 2)
            parts.append(mac.mid(i, 2));
        return parts.join(QLatin1Char('-'));
    }
    // "1311768467294899695", which is 0x1234567890ABCDEF, gives "EF-CD-AB-90-78-56".
    const quint64 value = mac.toULongLong();  // 0 when not a decimal number
    for (int i = 0; i < 6; ++i)
        parts.append(QStringLiteral("%1").arg((value >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0')));
    return parts.join(QLatin1Char('-')).toUpper();
}
