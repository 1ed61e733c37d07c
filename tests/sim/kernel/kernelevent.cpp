#include "kernelevent.h"

#include <QtEndian>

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

QByteArray inflated(const QByteArray& body)
{
    constexpr quint32 largest = 64u * 1024u * 1024u;
    if (body.size() < 4 || qFromLittleEndian<quint32>(body.constData()) > largest)
        return QByteArray();
    // qUncompress wants the plain size in front, big-endian.
    QByteArray packed(4, '\0');
    qToBigEndian<quint32>(qFromLittleEndian<quint32>(body.constData()), packed.data());
    packed.append(body.mid(4));
    return qUncompress(packed);
}

double tdatetime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    return QDate(1899, 12, 30).daysTo(time.date()) + time.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace kernelevent
