#include "kernelframe.h"

#include <QTextCodec>
#include <QtEndian>

#include <cstring>

namespace {

QTextCodec* cp1251()
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

template <typename T>
void appendLittleEndian(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, int(sizeof(T)));
}

// Reads little-endian fields from a body for the log; a field that is not all
// there ends the account.
class BodyReader
{
public:
    explicit BodyReader(const QByteArray& body) : data(body) {}

    bool atEnd() const { return pos >= data.size(); }

    bool readShort(qint16& value)
    {
        if (data.size() - pos < 2)
            return false;
        value = qFromLittleEndian<qint16>(data.constData() + pos);
        pos += 2;
        return true;
    }

    QByteArray rest()
    {
        QByteArray tail = data.mid(pos);
        pos = data.size();
        return tail;
    }

private:
    const QByteArray& data;
    int pos = 0;
};

QString hexDump(const QByteArray& bytes)
{
    constexpr int shown = 64;
    QString text = QString::fromLatin1(bytes.left(shown).toHex(' '));
    if (bytes.size() > shown)
        text += QStringLiteral(" ...");
    return text;
}

QString describeAppinfo(const QByteArray& body)
{
    BodyReader reader(body);
    qint16 appid = 0;
    if (!reader.readShort(appid))
        return hexDump(body);
    return QStringLiteral("appid=%1; appinfo='%2'")
        .arg(appid)
        .arg(KernelFrame::fromCp1251(reader.rest()));
}

QString describeFirstShort(const QByteArray& body)
{
    BodyReader reader(body);
    qint16 value = 0;
    if (!reader.readShort(value))
        return hexDump(body);
    QString text = QString::number(value) + QLatin1Char(';');
    if (!reader.atEnd())
        text += QLatin1Char(' ') + hexDump(reader.rest());
    return text;
}

} // namespace

KernelFrame::KernelFrame(quint16 code, const QByteArray& body) : frameCode(code), frameBody(body) {}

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
    const QByteArray bytes = toCp1251(text).left(255);
    putByte(quint8(bytes.size()));
    frameBody.append(bytes);
    return *this;
}

KernelFrame& KernelFrame::putFixedText(const QString& text, int capacity)
{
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
    default:
        fields = hexDump(frameBody);
        break;
    }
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
