#include "kernelevent.h"

#include <QtEndian>

namespace kernelevent {

KernelFrame frame(const QString& xml)
{
    static const QString declaration =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?>");
    return KernelFrame(36, KernelFrame::compressedText(declaration + xml));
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

} // namespace kernelevent
