#include "kernelevent.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace kernelevent {

QString declaration()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?>");
}

KernelFrame frame(const QString& xml)
{
    return KernelFrame(36, KernelFrame::compressedText(declaration() + xml));
}

QString element(const QString& name, const QString& text)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, text.toHtmlEscaped());
}

QString element(const QString& name, qint64 value)
{
    return element(name, QString::number(value));
}

QByteArray compressed(const QByteArray& plain)
{
    QByteArray body(4, '\0');
    qToLittleEndian<qint32>(plain.size(), body.data());
    // qCompress puts the size in front, big-endian: the zlib stream follows it.
    body.append(qCompress(plain).mid(4));
    return body;
}

QByteArray overAnnounced(const QByteArray& plain, qint64 announced)
{
    QByteArray body = compressed(plain);
    qToLittleEndian<qint32>(qint32(announced), body.data());
    body.append(QByteArray(int(announced / 1000) + 4096, '\0'));
    return body;
}

QByteArray inflated(const QByteArray& body)
{
    constexpr quint32 largest = 64u * 1024u * 1024u;
    // A body of another layout (the workstation's request under an answer's
    // code) is told apart by its header rather than by a failed inflation,
    // which qUncompress reports as corrupt data in the log.
    if (body.size() < 6 || qFromLittleEndian<quint32>(body.constData()) > largest
        || !KernelFrame::isZlibHeader(body.mid(4, 2)))
        return QByteArray();
    // Inflated into the size announced and no further: qUncompress would grow
    // its buffer after a stream that inflates past it (a bomb) to its end.
    const quint32 announced = qFromLittleEndian<quint32>(body.constData());
    QByteArray plain(int(announced), '\0');
    uLongf length = announced;
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, reinterpret_cast<const Bytef*>(body.constData() + 4),
                   uLong(body.size() - 4))
        != Z_OK)
        return QByteArray();
    plain.resize(int(length));
    return plain;
}

void putDoubleAt(QByteArray& record, int offset, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putAt(record, offset, bits);
}

void putTextAt(QByteArray& record, int offset, int width, const QString& text)
{
    const QByteArray bytes = KernelFrame::toCp1251(text).left(qMin(width, 255));
    record[offset] = char(quint8(bytes.size()));
    std::memcpy(record.data() + offset + 1, bytes.constData(), size_t(bytes.size()));
}

double tdatetime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    return QDate(1899, 12, 30).daysTo(time.date()) + time.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromTdatetime(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDateTime();
    const qint64 wholeDays = qint64(std::floor(days));
    const qint64 msecs = qint64(std::llround((days - double(wholeDays)) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(wholeDays), QTime(0, 0)).addMSecs(msecs);
}

} // namespace kernelevent
