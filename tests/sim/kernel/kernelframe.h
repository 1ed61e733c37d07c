#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One Kernel frame as the simulator sends and receives it: on the wire an
// unsigned 16-bit code, an unsigned 32-bit body length (both little-endian)
// and the body. The writers build bodies from the byte layouts of the Kernel
// messages; they are independent of the workstation's own message class so
// that tests can compare what the workstation sends byte by byte.
class KernelFrame
{
public:
    static constexpr int headerSize = 6;

    KernelFrame() = default;
    explicit KernelFrame(quint16 code, const QByteArray& body = QByteArray());

    quint16 code() const { return frameCode; }
    const QByteArray& body() const { return frameBody; }
    QByteArray toWire() const;

    KernelFrame& putByte(quint8 value);
    KernelFrame& putBool(bool value);
    KernelFrame& putShort(qint16 value);
    KernelFrame& putInt(qint32 value);
    KernelFrame& putUint(quint32 value);
    KernelFrame& putLong(qint64 value);
    KernelFrame& putDouble(double value);
    // Windows-1251 texts: counted by an int32, raw, counted by one byte (at
    // most 255 bytes), or in a fixed capacity of N + 1 bytes.
    KernelFrame& putText(const QString& text);
    KernelFrame& putRaw(const QString& text);
    KernelFrame& putShortText(const QString& text);
    KernelFrame& putFixedText(const QString& text, int capacity);
    KernelFrame& putData(const QByteArray& data);

    // A readable account of the frame for the simulator's log: code, size and
    // the fields of the messages the simulator knows, a hex dump otherwise.
    QString describe() const;

    static QByteArray toCp1251(const QString& text);
    static QString fromCp1251(const QByteArray& bytes);

    // A compressed text as the Kernel writes it (XML events, rights): the
    // int32 count of the Windows-1251 bytes, then their zlib stream.
    static QByteArray compressedText(const QString& text);
    // Whether two bytes open a zlib stream (deflate method, header checksum),
    // so that bodies of other layouts are told apart without inflating them.
    static bool isZlibHeader(const QByteArray& head);

private:
    quint16 frameCode = 0;
    QByteArray frameBody;
};

Q_DECLARE_METATYPE(KernelFrame)

// Reads the fields of a frame's body in order; a field that is not all there
// reads as failed and leaves the position.
class KernelBodyReader
{
public:
    explicit KernelBodyReader(const QByteArray& body) : data(body) {}

    bool atEnd() const { return pos >= data.size(); }
    int position() const { return pos; }

    bool readByte(quint8& value);
    bool readShort(qint16& value);
    bool readInt(qint32& value);
    bool readUint(quint32& value);
    bool readLong(qint64& value);
    bool readDouble(double& value);
    // A fixed-capacity text: count byte, text, zero fill (capacity + 1 bytes).
    bool readFixedText(int capacity, QString& text);
    // An int32-counted text, or one counted by a byte.
    bool readText(QString& text);
    bool readShortText(QString& text);
    // A compressed block (int32 plain count, zlib stream to the end): its
    // plain bytes, or its text.
    bool readCompressed(QByteArray& plain);
    bool readCompressedText(QString& text);
    QByteArray rest();

private:
    template <typename T>
    bool readValue(T& value);

    const QByteArray& data;
    int pos = 0;
};
