#pragma once

#include "kernel/transport/linklimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDateTime;
class QIODevice;
class QTime;

namespace velmor::io {
class ALinx;
}

namespace velmor::tvra {

// One Kernel message: a frame of a 6-byte header (u16 code, u32 body length,
// little-endian) and an untagged body, with the writers that build a body field
// by field and the readers that take it apart again. Every field carries a
// name that feeds only the message's log description, never the wire.
//
// Readers never throw and never read past the end of the frame: a reader whose
// bytes are not all there returns the caller's default, leaves the cursor and
// adds no description entry.
//
// The message owns its buffer and every byte array handed to a constructor.
// A message is used by one thread at a time; only the id counter is shared.
class QLinxMsg
{
public:
    enum State { New = 0, Reading = 1, Writing = 2, Wrapped = 3 };
    // Oversized: the body is refused over its bound and not read (the
    // message's comment says why): a compressed body announced more plain
    // bytes than its limit, the transport passed over a frame too long for
    // its code and delivered its header alone, or a bulk stream was dropped.
    // PassedOver (with Oversized): the transport passed the body over. Reported:
    // the refusal is in the log already.
    enum Flag : unsigned int { Unhandled = 0x1, Oversized = 0x2, Reported = 0x4, PassedOver = 0x8 };

    static constexpr int headerLength = 6;

    // With a null body: an outgoing message. With a body: wraps a bare body
    // (a reassembled stream) and takes it over.
    explicit QLinxMsg(unsigned short code, QByteArray* body = nullptr);
    // Takes over a whole received frame.
    explicit QLinxMsg(QByteArray* frame);
    // Copies a received frame.
    QLinxMsg(char const* data, unsigned int size);
    ~QLinxMsg();

    QLinxMsg(QLinxMsg const&) = delete;
    QLinxMsg& operator=(QLinxMsg const&) = delete;

    // Marks a field name as a secret: the field's bytes go to the wire as they
    // are, but its description shows "***" (and no length). Works with every
    // writer and reader, e.g. putString(password, 32, QLinxMsg::secret("pswrd")).
    static QString secret(QString const& name);

    int id() const { return m_id; }
    unsigned int flags() const { return m_flags; }
    void setFlags(unsigned int flags) { m_flags = flags; }
    unsigned short code() const { return m_code; }
    unsigned int bodyLength() const { return m_bodyLength; }
    int bodyStart() const { return m_bodyStart; }
    int state() const { return m_state; }
    int cursor() const { return m_cursor; }
    QString const& description() const { return m_descr; }
    QString const& comment() const { return m_comment; }
    // The whole frame (or the bare body of a wrapped message).
    QByteArray const& buffer() const { return *m_buffer; }

    // Writers: append at the cursor and return the message so that they chain.
    QLinxMsg& putByte(char const& value, QString name);
    QLinxMsg& putBool(bool const& value, QString name);
    QLinxMsg& putShort(short const& value, QString name);
    QLinxMsg& putInt(int const& value, QString name);
    QLinxMsg& putUint(unsigned int const& value, QString name);
    QLinxMsg& putLong(long long const& value, QString name);
    QLinxMsg& putDatetime(QDateTime const& value, QString name);
    // Counted text (int32 count, Windows-1251 bytes) or, with raw, the bytes alone.
    QLinxMsg& putString(QString const& text, bool raw, QString name);
    // Fixed capacity N = min(capacity, 255): count byte, text, zero fill; N + 1 bytes.
    QLinxMsg& putString(QString const& text, int capacity, QString name);
    // Short text: one count byte and at most 255 bytes.
    QLinxMsg& put1String(QString const& text, QString name);
    // Compressed text: int32 count of the plain bytes, then a zlib stream.
    QLinxMsg& putCString(QString const& text, QString name);
    QLinxMsg& putData(void const* data, int len, QString name);
    QLinxMsg& put(void const* data, int len);
    QLinxMsg& fill(char value, int len);

    // Readers.
    char getByte(char def, QString name);
    bool getBool(bool def, QString name);
    short getShort(short def, QString name);
    int getInt(int def, QString name);
    unsigned int getUint(unsigned int def, QString name);
    long long getLong(long long def, QString name);
    double getDateTime(double def, QDateTime* out, QString name);
    double getTime(double def, QTime* out, QString name);
    // A text of len bytes; with len below 0 an int32 count is read first.
    QString getString(int len, QString name);
    bool getData(void* dst, unsigned long size, QString name);
    bool getData(void* dst, unsigned long size, QString name, unsigned long idOffset);
    bool getUData(void* dst, unsigned long size, QString name);
    bool getUData(void* dst, unsigned long size, QString name, unsigned long idOffset);
    bool get(void* dst, int len);
    // The rest of the body as text; compressed, an int32 plain count and a
    // zlib stream of at most `limit` plain bytes. A text announcing more is
    // not inflated: the answer is null and the message flagged Oversized.
    QString asString(bool compressed, qint64 limit = limits::maxTextBytes);
    qint64 asFile(QIODevice* device);

    // Cursor operations (no description entries).
    int bodySize() const;
    int left() const;
    // A count read from the body, bounded by what the rest of the body could
    // hold: no more records than left() / minRecordBytes, never below 0. A
    // count is never a promise; loops over records run at most this often.
    int fitCount(int count, int minRecordBytes) const;
    void seek(int offset);
    void skip(int n);
    void back(int n);

    // Compression and checks.
    // In place: the body becomes its plain bytes, none when it announces more
    // than `limit` (the message is then flagged Oversized). Every code states
    // its own limit (linklimits.h).
    void decompress(qint64 limit);
    // The same for a body that begins with its guard (int32 size, uint32
    // CRC): its first piece is inflated alone, and when the size there is not
    // the length announced, or the stream breaks, the body is left empty and
    // fails its guard as the whole body would have, without the cost of
    // inflating the rest.
    void decompressGuarded(qint64 limit);
    // In place, in pieces: the body's plain bytes are inflated as the readers
    // reach them, a window of at most a few MiB at a time, up to the announced
    // size and no more than `limit`. The readers read on as over a plain body;
    // left() and bodySize() count what the stream still announces. Records
    // already read are gone: seek, back, CRC32 and checkGuard do not apply.
    // False when the body announces more than `limit` or nothing; called again
    // on a body already being read in pieces, it does nothing and says true.
    bool inflateInPieces(qint64 limit);
    bool inPieces() const { return m_pieces != nullptr; }
    // The plain bytes inflated so far (of a body read in pieces).
    qint64 inflated() const;
    // A measuring hook, called on the reading thread for every compressed
    // body inflated whole or in pieces, with the plain bytes it gave (for a
    // body read in pieces, when the message goes); null unless set. Tests
    // check with it that no body gives more than it announced; the program
    // never sets it.
    using InflationProbe = void (*)(const QLinxMsg& msg, qint64 plain);
    static void setInflationProbe(InflationProbe probe);
    bool decompress(QByteArray& out);
    bool decompress(QByteArray& out, unsigned long len);
    bool decompress(QByteArray& out, int offset, unsigned long len);
    // The section decompress(out, len) reads, walked record by record without
    // holding its plain bytes: take(data) for each whole record of
    // recordSize bytes, in order, the part the stream did not fill read as
    // zeros, as a walk over decompress's buffer would see them. Returns what
    // decompress(out, len) returns; records already taken stand when it is
    // false, so a caller that must take nothing of a broken section keeps
    // them aside until then. take returns false to stop early (still true).
    // plainSize, when given, receives the section's plain length.
    bool inflateRecords(unsigned long len, int recordSize, const std::function<bool(const char*)>& take,
                        int* plainSize = nullptr);
    unsigned int CRC32(bool zero);
    // The plain length announced for `packed` compressed bytes, or 0 when it
    // is not positive or more than zlib can inflate out of them: a damaged
    // length is never allocated.
    static int plausibleLength(int announced, long long packed);
    // Checks a guarded body at the cursor: int32 size equal to bodySize(), then
    // the CRC-32 of the whole body taken with the CRC field zeroed. Leaves the
    // cursor after the two fields; false when either check fails.
    bool checkGuard();

    bool send(velmor::io::ALinx* link);

    void setDescr(QString name, QString value);
    // Hides in the description the texts of the given XML elements of a body
    // read as a document (code words, keys): "***" stands for each, also for a
    // part of one that the description's cut left without its tag.
    void maskDescr(const QStringList& elements);
    void setComment(QString comment);
    // Flags the message Oversized, `why` its comment.
    void refuse(const QString& why);
    QString toString() const;

    static QString decode(char const* data, int len);

private:
    bool writable();
    bool readable(int len);
    // Whether a compressed body announcing `announced` plain bytes stays
    // within `limit`; when not, flags the message and says so in its comment.
    bool withinLimit(int announced, qint64 limit);
    // decompress and decompressGuarded.
    void inflateBody(qint64 limit, bool guarded);
    // Inflates the compressed body at the cursor into out, at most `limit`
    // plain bytes; leaves the cursor at the end.
    bool inflateRest(QByteArray& out, qint64 limit);
    // The description entry of a text read whole: built only when the log
    // takes it, and from a bounded head and tail of the text.
    void describeText(QString const& text);
    void append(void const* data, int len);
    // One "[linx-msg]" line: the message, the verb and the rest formatted
    // printf-style.
    void trace(char const* verb, char const* format, ...) const __attribute__((format(printf, 3, 4)));
    void readHeader();
    template<typename T>
    QLinxMsg& putValue(T const& value, QString const& name, QString const& text);
    template<typename T>
    bool getValue(T& value);
    template<typename T>
    T getNumber(T def, QString const& name);
    // A day-count date-time: read as a double, converted into *out when given.
    template<typename T>
    double getDays(double def, T* out, QString const& name);
    bool getRecord(void* dst, unsigned long size, QString const& name, QString const& tag);
    // The 32-bit id at idOffset of the record at the cursor, without moving
    // the cursor; def when there is no destination or the record is not all there.
    template<typename T>
    T peekId(void const* dst, unsigned long size, unsigned long idOffset, T def);

    // Inflates the next piece of a body read in pieces until the window holds
    // `len` bytes at the cursor; false when the stream has no more.
    bool refill(int len);

    struct Pieces;
    std::unique_ptr<Pieces> m_pieces;
    int m_id;
    unsigned int m_flags = 0;
    unsigned short m_code = 0;
    unsigned int m_bodyLength = 0;
    int m_bodyStart = headerLength;
    int m_state = New;
    QString m_descr;
    int m_cursor = 0;
    QByteArray* m_buffer = nullptr;
    QString m_comment;
};

} // namespace velmor::tvra
