/*
 * Builds and parses the messages of a framed binary protocol, whose header holds a 16-bit code and
 * a 32-bit body length, both little-endian, followed by a body of little-endian fields. A message
 * starts in one of three ways: empty for writing, wrapping a bare body, or parsing a received
 * frame. It owns its buffer, and a single cursor serves both the put* writers and the get*
 * readers; a read that lacks bytes returns a default or false. Every field also appends to a
 * readable description, with secret names masked, which toString and trace report. A compressed
 * body can be inflated whole into a replacement buffer, into a caller's array, or record by
 * record. It can also be inflated in pieces through a sliding window kept in Pieces, which changes
 * how left, seek, bodySize and CRC32 behave.
 */
#include "kernel/transport/qlinxmsg.h"

#include "core/util/crc.h"
#include "core/util/shorttext.h"
#include "core/util/tdatetime.h"
#include "core/util/zlibutils.h"
#include "kernel/transport/alinx.h"

#include <QDateTime>
#include <QIODevice>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTime>
#include <QtEndian>

#include <atomic>
#include <vector>

#include <zlib.h>
#include <climits>
#include <cstdarg>
#include <cstring>

namespace velmor::tvra {

namespace {

// Process-wide message counter; the first message of a run gets id 1.
std::atomic<int> genid {0};
// Optional hook that receives the plain byte count of each inflation; it is atomic so that setting
// it and loading it need no lock.
std::atomic<QLinxMsg::InflationProbe> inflationProbe {nullptr};

// Does nothing while no probe is installed.
void probeInflation(const QLinxMsg& msg, qint64 plain)
{
    if (const QLinxMsg::InflationProbe probe = inflationProbe.load(std::memory_order_relaxed))
        probe(msg, plain);
}

// Names that start with this character belong to secret fields.
const QChar secretMark(0x1);

// descrLimit caps the description in characters, valueLimit is the longest value kept whole, and
// asFile writes fileBlock bytes at a time.
constexpr int descrLimit = 4096;
constexpr int valueLimit = 276;
constexpr int fileBlock = 1024;
// A body read in pieces inflates this much at a time, and holds no field
// longer than the window's bound.
constexpr int pieceBytes = 1 << 20;
// refill refuses any single read longer than this, so one field never grows the window past it.
constexpr qint64 windowBytes = limits::maxBulkTextBytes;

// setDescr strips this mark from a secret name and prints *** in place of the value.
bool isSecret(QString const& name)
{
    return name.startsWith(secretMark);
}

// setDescr's XML rule looks for a value starting with "'<?xml", so it depends on this quote.
QString quoted(QString const& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Inflates a guarded body of `size` plain bytes into `plain`, its first piece
// first: true when the stream ended within them and the guard's size there
// is `size`. `filled` gets the bytes the stream gave.
bool inflateGuarded(const char* packed, unsigned long packedLength, char* plain, int size, unsigned long& filled)
{
    filled = 0;
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
    stream.avail_in = static_cast<uInt>(packedLength);
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_out = reinterpret_cast<Bytef*>(plain);
    // The first call yields at most one piece, so the 4-byte size at the body's front can be
    // checked before the rest is inflated. With size 3,000,000 it asks for 1,048,576 bytes.
    stream.avail_out = static_cast<uInt>(qMin(size, pieceBytes));
    int result = inflate(&stream, Z_NO_FLUSH);
    // The guard holds when fewer than 4 bytes came out, or when the first 4 plain bytes, read
    // little-endian, equal size.
    const bool sizeHolds = stream.total_out < 4 || qFromLittleEndian<qint32>(plain) == size;
    if (sizeHolds && result == Z_OK) {
        // The second call gets room for exactly the remaining bytes, so Z_FINISH reaches
        // Z_STREAM_END only if the stream ends within them.
        stream.avail_out = static_cast<uInt>(size - static_cast<int>(stream.total_out));
        result = inflate(&stream, Z_FINISH);
    }
    // filled is reported even on failure, so the caller can zero only what is left.
    filled = stream.total_out;
    inflateEnd(&stream);
    return sizeHolds && result == Z_STREAM_END;
}

} // namespace

// The inflation state of a body read in pieces: the compressed body (the
// message's old buffer) and how far the stream has gone.
struct QLinxMsg::Pieces
{
    // Owns the compressed frame after the swap, so stream.next_in stays valid as long as Pieces
    // lives.
    QByteArray packed;
    z_stream stream{};
    // True while inflateInit has succeeded and inflateEnd is still owed; close clears it, so a
    // second close does nothing.
    bool open = false;
    // Plain bytes announced (within the limit), inflated so far, and read
    // and dropped from the window's front.
    qint64 total = 0;
    qint64 produced = 0;

    // Ends the stream if it is still open when the message is destroyed.
    ~Pieces() { close(); }
    void close()
    {
        if (open)
            inflateEnd(&stream);
        open = false;
    }
};

// Without a body, starts a Writing message whose buffer holds a header with the code and a zero
// length; send rewrites that length later. With a body, takes ownership of it as Wrapped: no
// header, the cursor at 0, and the length equal to the body's size.
QLinxMsg::QLinxMsg(unsigned short code, QByteArray* body)
    : m_id(++genid)
    , m_code(code)
{
    if (body == nullptr) {
        m_buffer = new QByteArray;
        trace("new", "%p/+%d", static_cast<void const*>(m_buffer->constData()), 0);
        m_state = Writing;
        m_bodyStart = headerLength;
        char header[headerLength];
        qToLittleEndian<quint16>(code, header);
        qToLittleEndian<quint32>(0, header + 2);
        // append also moves the cursor past the header, so the first put lands at the body's
        // start.
        append(header, headerLength);
    } else {
        m_buffer = body;
        trace("wrp", "%p/@%d", static_cast<void const*>(m_buffer->constData()), m_buffer->size());
        m_state = Wrapped;
        m_bodyStart = 0;
        m_cursor = 0;
        m_bodyLength = static_cast<unsigned int>(m_buffer->size());
    }
}

// Takes ownership of the frame, or of an empty buffer when none is given, and parses its header.
QLinxMsg::QLinxMsg(QByteArray* frame)
    : m_id(++genid)
    , m_buffer(frame != nullptr ? frame : new QByteArray)
{
    trace("set", "%p/@%d", static_cast<void const*>(m_buffer->constData()), m_buffer->size());
    readHeader();
}

// Copies size bytes, capped at INT_MAX, or nothing when data is null, then parses the copy.
QLinxMsg::QLinxMsg(char const* data, unsigned int size)
    : m_id(++genid)
    , m_buffer(new QByteArray(data, data != nullptr ? static_cast<int>(qMin<unsigned int>(size, INT_MAX)) : 0))
{
    trace("cpy", "%p/+%d <- %p", static_cast<void const*>(m_buffer->constData()), m_buffer->size(),
          static_cast<void const*>(data));
    readHeader();
}

// Reports a piecewise body's produced bytes to the probe before freeing. The buffer is owned in
// every constructor, so it is deleted here.
QLinxMsg::~QLinxMsg()
{
    if (m_pieces)
        probeInflation(*this, m_pieces->produced);
    trace("free", "%p/-%d", static_cast<void const*>(m_buffer->constData()), m_buffer->size());
    delete m_buffer;
}

QString QLinxMsg::secret(QString const& name)
{
    return secretMark + name;
}

// The cursor starts past the header. Code and length are read only when a full header is present;
// otherwise they keep their initial values. The announced length is not checked against the bytes
// actually held.
void QLinxMsg::readHeader()
{
    m_state = Reading;
    m_bodyStart = headerLength;
    m_cursor = headerLength;
    if (m_buffer->size() >= headerLength) {
        m_code = qFromLittleEndian<quint16>(m_buffer->constData());
        m_bodyLength = qFromLittleEndian<quint32>(m_buffer->constData() + 2);
    }
    // The transport delivers the header alone of a frame too long for its
    // code: the body it announces was passed over, and the message is read
    // as one refused over its bound.
    const qint64 limit = netcore::framelimits::maxFrameBody(m_code);
    if (m_buffer->size() == headerLength && qint64(m_bodyLength) > limit) {
        refuse(QString::asprintf("frame body %u over the limit %lld of its code, passed over", m_bodyLength,
                                 static_cast<long long>(limit)));
        m_flags |= PassedOver;
    }
}

// Sets the flag that asString and callers test to tell a refused body from a merely damaged one;
// why replaces any earlier comment.
void QLinxMsg::refuse(const QString& why)
{
    m_flags |= Oversized;
    m_comment = why;
}

void QLinxMsg::trace(char const* verb, char const* format, ...) const
{
    // Every message traces its life; the line is built only when the warning
    // channel reaches a sink.
    if (!QLoggingCategory::defaultCategory()->isWarningEnabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    const QString rest = QString::vasprintf(format, arguments);
    va_end(arguments);
    // The id is printed as 10 hex digits, as in toString.
    qWarning("[linx-msg] %p#0x%.10x %s %s", static_cast<void const*>(this), static_cast<unsigned int>(m_id), verb,
             qUtf8Printable(rest));
}

// A New message becomes Writing at its first put; Reading and Wrapped messages refuse every write.
bool QLinxMsg::writable()
{
    if (m_state == New)
        m_state = Writing;
    return m_state == Writing;
}

// A New message becomes Reading at its first get. In pieces mode a short window is refilled;
// otherwise left() decides, and for pieces left() also counts bytes not yet inflated.
bool QLinxMsg::readable(int len)
{
    if (m_state == New)
        m_state = Reading;
    if (m_state != Reading && m_state != Wrapped)
        return false;
    if (len < 0)
        return false;
    if (m_pieces && m_buffer->size() - m_cursor < len)
        return refill(len);
    return left() >= len;
}

// Writes at the cursor, not at the end, so after back() it overwrites. The buffer grows only when
// cursor + len passes its size: with size 10, cursor 8 and len 4 it grows to 12. Null data only
// makes room.
void QLinxMsg::append(void const* data, int len)
{
    if (len <= 0)
        return;
    const int newSize = qMax(m_buffer->size(), m_cursor + len);
    if (m_buffer->capacity() < newSize) {
        const int added = newSize - m_buffer->capacity();
        m_buffer->reserve(newSize);
        trace("add", "%p/+%d = %d", static_cast<void const*>(m_buffer->constData()), added, m_buffer->capacity());
    }
    if (m_buffer->size() < newSize)
        m_buffer->resize(newSize);
    if (data != nullptr)
        std::memcpy(m_buffer->data() + m_cursor, data, static_cast<size_t>(len));
    m_cursor += len;
}

template<typename T>
QLinxMsg& QLinxMsg::putValue(T const& value, QString const& name, QString const& text)
{
    // A message that cannot be written is returned unchanged, so chained puts become no-ops.
    if (!writable())
        return *this;
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    append(bytes, sizeof(T));
    setDescr(name, text);
    return *this;
}

// On failure both the value and the cursor are left untouched.
template<typename T>
bool QLinxMsg::getValue(T& value)
{
    if (!readable(sizeof(T)))
        return false;
    value = qFromLittleEndian<T>(m_buffer->constData() + m_cursor);
    m_cursor += sizeof(T);
    return true;
}

// Writers ---------------------------------------------------------------------

QLinxMsg& QLinxMsg::putByte(char const& value, QString name)
{
    // The description shows the byte as signed, whatever the platform's char is.
    return putValue<qint8>(static_cast<qint8>(value), name, QString::number(static_cast<signed char>(value)));
}

QLinxMsg& QLinxMsg::putBool(bool const& value, QString name)
{
    return putValue<quint8>(value ? 1 : 0, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QLinxMsg& QLinxMsg::putShort(short const& value, QString name)
{
    return putValue<qint16>(value, name, QString::number(value));
}

QLinxMsg& QLinxMsg::putInt(int const& value, QString name)
{
    return putValue<qint32>(value, name, QString::number(value));
}

QLinxMsg& QLinxMsg::putUint(unsigned int const& value, QString name)
{
    return putValue<quint32>(value, name, QString::number(value));
}

QLinxMsg& QLinxMsg::putLong(long long const& value, QString name)
{
    return putValue<qint64>(value, name, QString::number(value));
}

// Converts the date to a day count with tdatetime's << operator, then sends the double's raw 8
// bytes as a little-endian quint64. getDays reverses both steps.
QLinxMsg& QLinxMsg::putDatetime(QDateTime const& value, QString name)
{
    double days = 0;
    days << value;
    quint64 bits = 0;
    std::memcpy(&bits, &days, sizeof bits);
    return putValue<quint64>(bits, name, value.toString(Qt::ISODateWithMs));
}

QLinxMsg& QLinxMsg::putString(QString const& text, bool raw, QString name)
{
    if (!writable())
        return *this;
    const QByteArray bytes = encode1251(text);
    // Unless raw, a 32-bit byte count goes first; its null name keeps it out of the description.
    if (!raw)
        putInt(bytes.size(), QString());
    append(bytes.constData(), bytes.size());
    setDescr(name, quoted(text));
    return *this;
}

// Writes one count byte, then at most room - 1 text bytes, then zero padding, so the field always
// takes room + 1 bytes. With capacity 10 and 3 text bytes it writes count 3, the 3 bytes and 7
// zeros, 11 bytes in all; with 20 text bytes it writes count 9 and 1 zero.
QLinxMsg& QLinxMsg::putString(QString const& text, int capacity, QString name)
{
    if (!writable())
        return *this;
    const int room = qBound(0, capacity, 255);
    const QByteArray bytes = encode1251(text);
    // The text always leaves at least one zero byte behind it.
    const int count = qMin(bytes.size(), qMax(0, room - 1));
    const char countByte = static_cast<char>(count);
    append(&countByte, 1);
    append(bytes.constData(), count);
    const int zeros = room - count;
    if (zeros > 0) {
        const int at = m_cursor;
        // A null append only makes room, which may hold stale bytes after back() or uninitialised
        // ones, so the padding is zeroed explicitly.
        append(nullptr, zeros);
        std::memset(m_buffer->data() + at, 0, static_cast<size_t>(zeros));
    }
    setDescr(name, quoted(text));
    return *this;
}

QLinxMsg& QLinxMsg::put1String(QString const& text, QString name)
{
    if (!writable())
        return *this;
    // Cut to 255 bytes so the count fits in its single byte.
    const QByteArray bytes = encode1251(text).left(255);
    // The count shows as an entry of its own, except for a secret.
    putByte(static_cast<char>(bytes.size()), isSecret(name) ? QString() : QStringLiteral(""));
    append(bytes.constData(), bytes.size());
    setDescr(name, quoted(text));
    return *this;
}

// The count written is the plain size, followed by the packed bytes. If compression fails, the
// count is 0, no data follows, and the description shows "Zf".
QLinxMsg& QLinxMsg::putCString(QString const& text, QString name)
{
    if (!writable())
        return *this;
    QByteArray plain = encode1251(text);
    QByteArray packed;
    unsigned long plainLen = 0;
    unsigned long packedLen = 0;
    const QString countName = isSecret(name) ? QString() : QStringLiteral("");
    if (utils::compress_buffer(plain, packed, plainLen, packedLen)) {
        putInt(plain.size(), countName);
        append(packed.constData(), static_cast<int>(packedLen));
        setDescr(name, QLatin1Char('Z') + quoted(text));
    } else {
        putInt(0, countName);
        setDescr(name, QStringLiteral("Zf") + quoted(text));
    }
    return *this;
}

QLinxMsg& QLinxMsg::putData(void const* data, int len, QString name)
{
    if (len < 0 || !writable())
        return *this;
    append(data, len);
    // The description shows only the length, prefixed with '$', never the bytes.
    setDescr(name, QLatin1Char('$') + QString::number(len));
    return *this;
}

// Like putData but adds no description entry.
QLinxMsg& QLinxMsg::put(void const* data, int len)
{
    if (len >= 0 && writable())
        append(data, len);
    return *this;
}

QLinxMsg& QLinxMsg::fill(char value, int len)
{
    if (len <= 0 || !writable())
        return *this;
    const int at = m_cursor;
    append(nullptr, len);
    // append with null data leaves the room's contents undefined, so it is filled here.
    std::memset(m_buffer->data() + at, value, static_cast<size_t>(len));
    return *this;
}

// Readers ---------------------------------------------------------------------

template<typename T>
T QLinxMsg::getNumber(T def, QString const& name)
{
    T value = 0;
    // On failure def is returned and the cursor stays where it was.
    if (!getValue(value))
        return def;
    // A long body's fields are described only up to the description's limit;
    // past it, not even the text of the number is made.
    if (!name.isNull() && m_descr.size() < descrLimit)
        setDescr(name, QString::number(value));
    return value;
}

char QLinxMsg::getByte(char def, QString name)
{
    return static_cast<char>(getNumber<qint8>(static_cast<qint8>(def), name));
}

bool QLinxMsg::getBool(bool def, QString name)
{
    // Any nonzero byte reads as true.
    quint8 value = 0;
    if (!getValue(value))
        return def;
    setDescr(name, value != 0 ? QStringLiteral("true") : QStringLiteral("false"));
    return value != 0;
}

short QLinxMsg::getShort(short def, QString name)
{
    return getNumber<qint16>(def, name);
}

int QLinxMsg::getInt(int def, QString name)
{
    return getNumber<qint32>(def, name);
}

unsigned int QLinxMsg::getUint(unsigned int def, QString name)
{
    return getNumber<quint32>(def, name);
}

long long QLinxMsg::getLong(long long def, QString name)
{
    return getNumber<qint64>(def, name);
}

template<typename T>
double QLinxMsg::getDays(double def, T* out, QString const& name)
{
    // Reinterprets the 8 raw bytes as a double. When out is given, the >> operator converts the
    // double into it and the description shows out's text; the day count itself is returned either
    // way.
    quint64 bits = 0;
    if (!getValue(bits))
        return def;
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    if (out != nullptr) {
        days >> *out;
        setDescr(name, out->toString(Qt::TextDate));
    } else {
        setDescr(name, QString::number(days, 'g', 6));
    }
    return days;
}

double QLinxMsg::getDateTime(double def, QDateTime* out, QString name)
{
    return getDays(def, out, name);
}

double QLinxMsg::getTime(double def, QTime* out, QString name)
{
    return getDays(def, out, name);
}

// A negative len reads a 32-bit count first. If that count is negative or the body is too short, a
// null string is returned with the cursor left just past the count.
QString QLinxMsg::getString(int len, QString name)
{
    if (!readable(0))
        return QString();
    if (len < 0)
        len = getInt(-1, QString());
    if (len < 0 || !readable(len))
        return QString();
    const QString text = decode(m_buffer->constData() + m_cursor, len);
    m_cursor += len;
    setDescr(name, quoted(text));
    return text;
}

// Copies size bytes, or only skips them when dst is null. A tag is described as name#tag, a secret
// name as ***, and any other name appears on its own as the entry.
bool QLinxMsg::getRecord(void* dst, unsigned long size, QString const& name, QString const& tag)
{
    if (size > static_cast<unsigned long>(INT_MAX) || !readable(static_cast<int>(size)))
        return false;
    if (size > 0 && dst != nullptr)
        std::memcpy(dst, m_buffer->constData() + m_cursor, size);
    m_cursor += static_cast<int>(size);
    if (!tag.isEmpty())
        setDescr(name, QLatin1Char('#') + tag);
    else if (isSecret(name))
        setDescr(name, QString());
    else if (!name.isNull())
        setDescr(QStringLiteral(""), name);
    return true;
}

bool QLinxMsg::getData(void* dst, unsigned long size, QString name)
{
    return getRecord(dst, size, name, QString());
}

// Reads the id inside the record without moving the cursor. dst is only tested for null. def is
// returned when idOffset + 4 is not below size or when the whole record is not readable.
template<typename T>
T QLinxMsg::peekId(void const* dst, unsigned long size, unsigned long idOffset, T def)
{
    if (dst == nullptr || idOffset + 4 >= size || !readable(static_cast<int>(qMin<unsigned long>(size, INT_MAX))))
        return def;
    return qFromLittleEndian<T>(m_buffer->constData() + m_cursor + idOffset);
}

bool QLinxMsg::getData(void* dst, unsigned long size, QString name, unsigned long idOffset)
{
    // -1 means no id, so the record is described without a tag.
    const qint32 number = peekId<qint32>(dst, size, idOffset, -1);
    const bool tagged = number >= 0 && m_descr.size() < descrLimit;
    return getRecord(dst, size, name, tagged ? QString::number(number) : QString());
}

bool QLinxMsg::getUData(void* dst, unsigned long size, QString name)
{
    return getRecord(dst, size, name, QString());
}

bool QLinxMsg::getUData(void* dst, unsigned long size, QString name, unsigned long idOffset)
{
    // Unsigned ids treat 0 as absent.
    const quint32 number = peekId<quint32>(dst, size, idOffset, 0);
    const bool tagged = number != 0 && m_descr.size() < descrLimit;
    return getRecord(dst, size, name, tagged ? QString::number(number) : QString());
}

bool QLinxMsg::get(void* dst, int len)
{
    if (len < 0 || !readable(len))
        return false;
    if (len > 0 && dst != nullptr)
        std::memcpy(dst, m_buffer->constData() + m_cursor, static_cast<size_t>(len));
    m_cursor += len;
    return true;
}

// A compressed body is a 32-bit plain size followed by zlib data. Only a refusal over the limit
// returns null; any other failure still decodes whatever out holds. An uncompressed body decodes
// every byte left and moves the cursor to the end.
QString QLinxMsg::asString(bool compressed, qint64 limit)
{
    if (!readable(0))
        return QString();
    QString text;
    if (compressed) {
        QByteArray plain;
        if (!readable(4))
            return QString();
        if (!inflateRest(plain, limit) && (m_flags & Oversized))
            return QString();
        text = decode(plain.constData(), plain.size());
    } else {
        text = decode(m_buffer->constData() + m_cursor, left());
        m_cursor = m_buffer->size();
    }
    describeText(text);
    return text;
}

void QLinxMsg::describeText(QString const& text)
{
    // The description shows a long text's first 256 and last 15 characters
    // of the quoted text (the XML declaration left out): a head that leaves
    // room for the declaration and the tail are all it needs.
    constexpr int head = 1024;
    constexpr int tail = 14;
    // Skipped when no warning sink exists, or when the description is already full, which saves
    // copying a long text.
    if (!QLoggingCategory::defaultCategory()->isWarningEnabled() || m_descr.size() > descrLimit - 1)
        return;
    // A text of 2,000 characters gives a 1,044-character value: quote, 1,024 characters, "... ",
    // 14 characters, quote. setDescr then cuts that to its first 256 and last 15 characters.
    if (text.size() <= head + tail) {
        setDescr(QStringLiteral(""), quoted(text));
        return;
    }
    QString value;
    value.reserve(head + tail + 6);
    value += QLatin1Char('\'');
    value += text.midRef(0, head);
    value += QLatin1String("... ");
    value += text.midRef(text.size() - tail);
    value += QLatin1Char('\'');
    setDescr(QStringLiteral(""), value);
}

// Writes the rest of the body in 1,024-byte blocks. In pieces mode, readable refills the window as
// the loop goes, so an inflated body is streamed without being held whole.
qint64 QLinxMsg::asFile(QIODevice* device)
{
    qint64 written = 0;
    if (device == nullptr || !readable(0))
        return 0;
    while (left() > 0) {
        const int block = qMin(left(), fileBlock);
        if (!readable(block))
            break;
        const qint64 put = device->write(m_buffer->constData() + m_cursor, block);
        m_cursor += block;
        if (put < 0)
            break; // the sum then falls short of the body: the caller sees the failure
        written += put;
    }
    return written;
}

// Cursor ----------------------------------------------------------------------

int QLinxMsg::bodySize() const
{
    // In pieces mode this is the announced plain size, shrunk if the stream ended early; otherwise
    // the buffer past the header, which while writing is the bytes put so far.
    if (m_pieces)
        return static_cast<int>(m_pieces->total);
    return qMax(0, m_buffer->size() - m_bodyStart);
}

int QLinxMsg::left() const
{
    // In pieces mode, bytes not yet inflated count as left, even though the window does not hold
    // them.
    const int window = qMax(0, m_buffer->size() - m_cursor);
    if (m_pieces)
        return window + static_cast<int>(m_pieces->total - m_pieces->produced);
    return window;
}

// Caps a count read from the body at the records that could still fit. A count of 1,000 with 120
// bytes left and at least 8 bytes per record gives 15.
int QLinxMsg::fitCount(int count, int minRecordBytes) const
{
    if (count <= 0)
        return 0;
    return qMin(count, left() / qMax(1, minRecordBytes));
}

void QLinxMsg::seek(int offset)
{
    // Compared without a sum that could overflow: the cursor never leaves the body.
    // A body read in pieces no longer holds what lies behind its window.
    if (m_pieces)
        return;
    // The offset is relative to the body's start; an offset outside the body is ignored.
    if (offset >= 0 && offset < m_buffer->size() - m_bodyStart)
        m_cursor = m_bodyStart + offset;
}

void QLinxMsg::skip(int n)
{
    // In pieces mode readable may inflate more bytes first; otherwise n bytes must already be
    // left.
    if (m_pieces ? readable(n) : n >= 0 && left() >= n)
        m_cursor += n;
}

void QLinxMsg::back(int n)
{
    // Never moves before the body's start. In pieces mode refill moves the cursor back to the
    // body's start, so bytes already dropped cannot be stepped back to.
    if (n >= 0 && m_cursor - m_bodyStart >= n)
        m_cursor -= n;
}

// Compression and checks ------------------------------------------------------

int QLinxMsg::plausibleLength(int announced, long long packed)
{
    // zlib inflates at most 1032 bytes out of one compressed byte.
    constexpr long long maxRatio = 1032;
    constexpr long long slack = 64;
    // With 10 packed bytes at most 10 * 1032 + 64 = 10,384 plain bytes are accepted; announcing
    // 20,000 gives 0, and so does any size of 0 or below.
    if (announced <= 0 || announced > packed * maxRatio + slack)
        return 0;
    return announced;
}

// A refusal both flags the message and leaves a comment stating the size and the limit.
bool QLinxMsg::withinLimit(int announced, qint64 limit)
{
    if (announced <= limit)
        return true;
    refuse(QString::asprintf("inflated size %d over the limit %lld", announced, static_cast<long long>(limit)));
    trace("big", "%d > %lld", announced, static_cast<long long>(limit));
    return false;
}

void QLinxMsg::setInflationProbe(InflationProbe probe)
{
    // The probe applies to every message in the process, including ones on other threads.
    inflationProbe.store(probe);
}

void QLinxMsg::decompress(qint64 limit)
{
    inflateBody(limit, false);
}

void QLinxMsg::decompressGuarded(qint64 limit)
{
    inflateBody(limit, true);
}

// Reads the 32-bit announced size, which the description shows with a Z prefix. A size over the
// limit or past what the packed bytes could yield becomes 0. The header and the plain body then go
// into a new buffer that replaces the old one.
void QLinxMsg::inflateBody(qint64 limit, bool guarded)
{
    if (m_pieces || !readable(4))
        return;
    const int announced = getInt(0, QStringLiteral("ZIP"));
    int size = withinLimit(announced, limit) ? plausibleLength(announced, left()) : 0;
    // The plain body is inflated straight behind a copy of the header, into
    // the one buffer that replaces the frame.
    auto* frame = new QByteArray(m_bodyStart + size, Qt::Uninitialized);
    char* plain = frame->data() + m_bodyStart;
    std::memcpy(frame->data(), m_buffer->constData(), static_cast<size_t>(m_bodyStart));
    unsigned long filled = static_cast<unsigned long>(size);
    const char* packed = m_buffer->constData() + m_cursor;
    const auto packedLength = static_cast<unsigned long>(left());
    const bool inflatedWell = size > 0
        && (guarded ? inflateGuarded(packed, packedLength, plain, size, filled)
                    : utils::decompress_buffer(packed, packedLength, plain, filled));
    // The probe sees the bytes produced even when inflation fails.
    probeInflation(*this, static_cast<qint64>(filled));
    if (!inflatedWell) {
        filled = 0;
        // A guarded body fails its guard empty as it would with zeros.
        if (guarded) {
            size = 0;
            frame->resize(m_bodyStart);
            frame->squeeze();
            plain = frame->data() + m_bodyStart;
        }
    }
    // Any other damaged body reads as zeros.
    std::memset(plain + filled, 0, static_cast<size_t>(size) - filled);
    // Only a message with a header has a length field to rewrite; a wrapped body has none.
    if (m_bodyStart == headerLength)
        qToLittleEndian<quint32>(static_cast<quint32>(size), frame->data() + 2);
    delete m_buffer;
    m_buffer = frame;
    m_bodyLength = static_cast<unsigned int>(size);
    // The announced-size field has gone, so reading starts again at the plain body's first byte.
    m_cursor = m_bodyStart;
}

// Returns true at once if pieces are already set up. Otherwise it returns whether there is
// anything to read: total stays 0 when the size is refused, implausible, or inflateInit fails.
// After this, every read that needs more bytes goes through refill.
bool QLinxMsg::inflateInPieces(qint64 limit)
{
    if (m_pieces)
        return true;
    if (!readable(4))
        return false;
    const int announced = getInt(0, QStringLiteral("ZIP"));
    const int size = withinLimit(announced, limit) ? plausibleLength(announced, left()) : 0;
    auto pieces = std::make_unique<Pieces>();
    // The compressed body moves aside; the buffer keeps the header and
    // becomes the window of plain bytes.
    const int packedAt = m_cursor;
    const int packedLength = left();
    // The swap moves the frame aside without copying; the buffer then keeps only a copy of the
    // header.
    pieces->packed.swap(*m_buffer);
    *m_buffer = pieces->packed.left(m_bodyStart);
    m_cursor = m_bodyStart;
    pieces->total = size;
    if (size > 0) {
        // next_in points into packed, which Pieces owns, so it stays valid between refills.
        pieces->stream.next_in = reinterpret_cast<Bytef*>(pieces->packed.data() + packedAt);
        pieces->stream.avail_in = static_cast<uInt>(packedLength);
        pieces->open = inflateInit(&pieces->stream) == Z_OK;
        if (!pieces->open)
            pieces->total = 0;
    }
    m_bodyLength = static_cast<unsigned int>(pieces->total);
    m_pieces = std::move(pieces);
    return m_pieces->total > 0;
}

qint64 QLinxMsg::inflated() const
{
    return m_pieces ? m_pieces->produced : 0;
}

// Drops the bytes already read, then inflates until len bytes are in the window, the stream
// closes, or total is reached. With an empty window, len 10, total 3 MiB and 1 MiB produced, the
// next piece is min(max(1 MiB, 10), 2 MiB) = 1 MiB.
bool QLinxMsg::refill(int len)
{
    Pieces& pieces = *m_pieces;
    // A field longer than the window's bound is never read, whatever is left.
    if (len > windowBytes)
        return false;
    // The bytes read so far leave the window's front.
    if (m_cursor > m_bodyStart) {
        m_buffer->remove(m_bodyStart, m_cursor - m_bodyStart);
        m_cursor = m_bodyStart;
    }
    while (m_buffer->size() - m_cursor < len && pieces.open && pieces.produced < pieces.total) {
        // Never more than announced: a stream that would inflate further stops there.
        const int piece = static_cast<int>(qMin<qint64>(qMax(pieceBytes, len), pieces.total - pieces.produced));
        const int start = m_buffer->size();
        m_buffer->resize(start + piece);
        pieces.stream.next_out = reinterpret_cast<Bytef*>(m_buffer->data() + start);
        pieces.stream.avail_out = static_cast<uInt>(piece);
        const int result = inflate(&pieces.stream, Z_NO_FLUSH);
        const int got = piece - static_cast<int>(pieces.stream.avail_out);
        m_buffer->resize(start + got);
        pieces.produced += got;
        // The body shrinks to what was produced, so left() and bodySize() shrink with it.
        if (result != Z_OK || got == 0) {
            // The stream ended or broke: the body ends with what it gave.
            pieces.close();
            pieces.total = pieces.produced;
        }
    }
    if (pieces.produced >= pieces.total)
        pieces.close();
    // m_bodyLength follows total, so it reports any shrinking.
    m_bodyLength = static_cast<unsigned int>(pieces.total);
    return m_buffer->size() - m_cursor >= len;
}

bool QLinxMsg::decompress(QByteArray& out)
{
    if (!readable(4))
        return false;
    // Uses the transfer limit as the bound for the inflated size.
    return inflateRest(out, limits::maxTransferBytes);
}

// Consumes the size field and all the packed bytes after it; the cursor ends at the buffer's end
// whether or not it succeeds. Over the limit, out is cleared and false returned.
bool QLinxMsg::inflateRest(QByteArray& out, qint64 limit)
{
    const int announced = getInt(0, QStringLiteral("ZIP"));
    if (!withinLimit(announced, limit)) {
        out.clear();
        m_cursor = m_buffer->size();
        return false;
    }
    // The buffer holds what was announced and no more: a stream that would
    // inflate further stops when it is full.
    const int size = plausibleLength(announced, left());
    out.fill('\0', size);
    unsigned long produced = 0;
    // Succeeds only if the plausibility check kept the announced size and decompress_buffer
    // succeeds; out stays zero-filled wherever the stream did not write.
    const bool ok = size == qMax(0, announced)
        && utils::decompress_buffer(*m_buffer, out, static_cast<unsigned long>(left()), m_cursor, produced);
    // The probe gets the larger of the bytes produced and out's size.
    probeInflation(*this, static_cast<qint64>(qMax<unsigned long>(produced, static_cast<unsigned long>(out.size()))));
    m_cursor = m_buffer->size();
    return ok;
}

// Inflates a section of exactly len packed bytes after the size field, then moves the cursor past
// it so the fields that follow can be read. If len exceeds what is left, or the size is
// implausible, the cursor stays just past the size field.
bool QLinxMsg::decompress(QByteArray& out, unsigned long len)
{
    if (!readable(4))
        return false;
    const int announced = getInt(0, QStringLiteral("ZIP"));
    if (len > static_cast<unsigned long>(left()))
        return false;
    const int size = plausibleLength(announced, static_cast<long long>(len));
    if (size != qMax(0, announced)) {
        out.fill('\0', size);
        return false;
    }
    // Large sections are inflated straight into the buffer; only what the
    // stream did not fill is zeroed.
    out.resize(size);
    unsigned long produced = 0;
    const bool ok = utils::decompress_buffer(*m_buffer, out, len, m_cursor, produced);
    if (!ok)
        produced = 0;
    if (produced < static_cast<unsigned long>(size))
        std::memset(out.data() + produced, 0, static_cast<size_t>(size) - produced);
    m_cursor += static_cast<int>(len);
    return ok;
}

// Streams a section through a block of 64 records and hands each whole record to take. take
// returning false stops early, and that still counts as success. plainSize receives the plausible
// size even when a later step fails.
bool QLinxMsg::inflateRecords(unsigned long len, int recordSize, const std::function<bool(const char*)>& take,
                              int* plainSize)
{
    if (plainSize)
        *plainSize = 0;
    if (recordSize <= 0 || !readable(4))
        return false;
    const int announced = getInt(0, QStringLiteral("ZIP"));
    if (len > static_cast<unsigned long>(left()))
        return false;
    const int size = plausibleLength(announced, static_cast<long long>(len));
    if (plainSize)
        *plainSize = size;
    if (size != qMax(0, announced))
        return false;
    const int start = m_cursor;
    // The cursor passes the section before inflating, so a failure from here on still leaves it
    // after the section.
    m_cursor += static_cast<int>(len);

    // A block of whole records; a record cut by the block's end moves to its
    // front before the next inflation.
    constexpr int blockRecords = 64;
    std::vector<char> block(static_cast<size_t>(recordSize) * blockRecords);
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(m_buffer->data() + start);
    stream.avail_in = static_cast<uInt>(len);
    if (inflateInit(&stream) != Z_OK)
        return false;
    qint64 produced = 0;
    int held = 0;
    bool wanted = true;
    bool ended = false;
    bool failed = false;
    while (!ended && !failed && wanted) {
        // Never more than announced, as decompress's buffer holds.
        const qint64 room = qMin<qint64>(qint64(block.size()) - held, size - produced);
        if (room <= 0)
            break;
        stream.next_out = reinterpret_cast<Bytef*>(block.data() + held);
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        const qint64 got = room - stream.avail_out;
        ended = result == Z_STREAM_END;
        // A call that produces nothing without ending the stream is treated as broken, which keeps
        // the loop from spinning.
        failed = (result != Z_OK && !ended) || (got == 0 && !ended);
        produced += got;
        held += static_cast<int>(got);
        const int whole = held / recordSize;
        for (int i = 0; i < whole && wanted; ++i)
            wanted = take(block.data() + i * recordSize);
        held -= whole * recordSize;
        if (held > 0)
            std::memmove(block.data(), block.data() + whole * recordSize, static_cast<size_t>(held));
    }
    if (!wanted) {
        inflateEnd(&stream);
        return true;
    }
    if (!ended && !failed) {
        // The announced length is full: the stream must end without another
        // byte, as it must to fit decompress's buffer.
        char extra = 0;
        stream.next_out = reinterpret_cast<Bytef*>(&extra);
        stream.avail_out = 1;
        ended = inflate(&stream, Z_NO_FLUSH) == Z_STREAM_END && stream.avail_out == 1;
    }
    inflateEnd(&stream);
    if (!ended)
        return false;
    // What the stream did not fill reads as zeros.
    std::memset(block.data() + held, 0, block.size() - static_cast<size_t>(held));
    // Records the stream did not fill arrive as zeros. With record size 12, size 40 and a stream
    // that ends after 30 bytes, two records are taken with 6 bytes held, so rest is 16: one record
    // of 6 bytes plus 6 zeros goes out, and the final 4 bytes are dropped.
    qint64 rest = size - produced + held;
    while (wanted && rest >= recordSize) {
        wanted = take(block.data());
        std::memset(block.data(), 0, static_cast<size_t>(recordSize));
        rest -= recordSize;
    }
    return true;
}

// Inflates from an absolute buffer offset and leaves the cursor untouched.
bool QLinxMsg::decompress(QByteArray& out, int offset, unsigned long len)
{
    return utils::decompress_buffer(*m_buffer, out, len, offset);
}

unsigned int QLinxMsg::CRC32(bool zero)
{
    // A body read in pieces no longer holds its whole: no sum matches.
    if (m_pieces)
        return 0;
    // With zero set, the 4 bytes at the cursor are cleared in the buffer first, so a checksum
    // field stored there counts as zeros in the sum.
    if (zero && left() >= 4)
        std::memset(m_buffer->data() + m_cursor, 0, 4);
    return crc32::calc(m_buffer->data() + m_bodyStart, bodySize());
}

bool QLinxMsg::checkGuard()
{
    // Expects a 32-bit size equal to bodySize(), then a 32-bit CRC over the body taken with that
    // CRC field zeroed. After a size mismatch the cursor stays past the size field.
    if (getInt(-1, QStringLiteral("size")) != bodySize() || left() < 4)
        return false;
    const unsigned int crc = getUint(0, QStringLiteral("crc"));
    // Steps back onto the CRC field so that CRC32(true) zeroes it in the buffer, then skips past
    // it again.
    back(4);
    const unsigned int actual = CRC32(true);
    skip(4);
    return crc == actual;
}

bool QLinxMsg::send(velmor::io::ALinx* link)
{
    // Code 0 and wrapped bodies are never sent, since a wrapped body has no header.
    if (m_code == 0 || m_state == Wrapped || link == nullptr)
        return false;
    if (m_buffer->size() < headerLength)
        return false;
    // The header is rewritten from the buffer's actual size, whatever earlier puts or back() calls
    // left in it.
    m_bodyLength = static_cast<unsigned int>(m_buffer->size() - headerLength);
    qToLittleEndian<quint16>(m_code, m_buffer->data());
    qToLittleEndian<quint32>(m_bodyLength, m_buffer->data() + 2);
    return link->send(m_buffer->data(), m_buffer->size());
}

// Description -----------------------------------------------------------------

void QLinxMsg::setDescr(QString name, QString value)
{
    // A null name adds nothing, while an empty name adds its value alone. Once the description
    // passes its limit, every later call returns here.
    if (name.isNull() || m_descr.size() > descrLimit - 1)
        return;
    if (isSecret(name)) {
        name.remove(0, 1);
        value = QStringLiteral("***");
    }
    // "'<?xml version=...?>rest" becomes "'<?xml ...?>rest".
    if (value.startsWith(QLatin1String("'<?xml"))) {
        const int end = value.indexOf(QLatin1String("?>"));
        if (end > 0)
            value = QStringLiteral("'<?xml ...") + value.mid(end);
    }
    // A tagged value such as "#42" is joined to its name as name#42, so no '=' is added.
    if (value.startsWith(QLatin1Char('#'))) {
        value.prepend(name);
        name.clear();
    }
    if (name == QLatin1String("ZIP")) {
        name.clear();
        value.prepend(QLatin1Char('Z'));
    }
    // A longer value keeps its first 256 and last 15 characters; a shorter one gets the ';'
    // separator instead.
    if (value.size() > valueLimit)
        value = value.left(256) + QStringLiteral("... ") + value.right(15);
    else
        value += QLatin1Char(';');
    m_descr += name;
    if (!name.isEmpty() && !value.isEmpty())
        m_descr += QLatin1Char('=');
    m_descr += value;
    // " ..." is added only by the entry that crosses the limit, since later calls return early.
    if (m_descr.size() > descrLimit)
        m_descr += QStringLiteral(" ...");
}

// For each element, hides the text between <element> and the next '<', and between the previous
// '>' and </element>. "<pwd>abc</pwd>" becomes "<pwd>***</pwd>".
void QLinxMsg::maskDescr(const QStringList& elements)
{
    for (const QString& element : elements) {
        // Most descriptions name none of the elements: no expression is built then.
        if (!m_descr.contains(element))
            continue;
        // Escaped because the element is placed inside a regular expression.
        const QString name = QRegularExpression::escape(element);
        m_descr.replace(QRegularExpression(QStringLiteral("<%1>[^<]*").arg(name)), QStringLiteral("<%1>***").arg(element));
        m_descr.replace(QRegularExpression(QStringLiteral("[^>]*</%1>").arg(name)), QStringLiteral("***</%1>").arg(element));
    }
}

void QLinxMsg::setComment(QString comment)
{
    m_comment = std::move(comment);
}

QString QLinxMsg::toString() const
{
    // Gives the id, the code in hex and the buffer size including the header, then the description
    // and any comment.
    QString text = QString::asprintf("0x%.10x 0x%.4x/%d", static_cast<unsigned int>(m_id),
                                     static_cast<unsigned int>(m_code), m_buffer->size());
    text += QLatin1Char('\t') + m_descr;
    if (!m_comment.isEmpty())
        text += QStringLiteral("\t//") + m_comment;
    return text;
}

QString QLinxMsg::decode(char const* data, int len)
{
    // A null pointer or a length of 0 or below gives a null string without calling decode1251.
    if (data == nullptr || len <= 0)
        return QString();
    return decode1251(data, len);
}

} // namespace velmor::tvra
