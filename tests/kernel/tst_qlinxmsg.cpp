/*
 * Exercises QLinxMsg, a frame of a 6-byte header (a 16-bit little-endian code, then a 32-bit body
 * length) and a body read and written through one cursor. put* calls append values and add
 * "name=value;" entries to a description, and get* calls read them back or return the given
 * default when the bytes are not there. A message built from a code writes, one built from
 * received bytes reads, and one wrapped around a bare buffer has no header. Both directions refuse
 * the other. The helpers build received frames, zlib streams and CRC-guarded bodies, and a message
 * handler catches the "[linx-msg]" trace lines that the messages print.
 */
#include "kernel/transport/qlinxmsg.h"

#include "core/util/tdatetime.h"

#include <QtTest>
#include <QBuffer>
#include <QDateTime>
#include <QMutex>
#include <QTime>

#include <zlib.h>

#include <climits>
#include <cstring>
#include <functional>
#include <thread>

using velmor::tvra::QLinxMsg;

using Writer = std::function<void(QLinxMsg&)>;
using Reader = std::function<QString(QLinxMsg&)>;
// QTest::addColumn needs a registered metatype, so the std::function aliases are declared here to
// let rows carry a writing or reading step as data.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Reader)

namespace {

// Trace lines of the messages, caught instead of printed.
QMutex traceLock;
// Filled by catchTrace, which may run on any thread that builds or frees a message, so every
// access goes through traceLock.
QStringList caughtTrace;
QtMessageHandler previousHandler = nullptr;

// Lines with the "[linx-msg]" prefix are kept and not passed on. Any other line goes to the
// handler that was installed before initTestCase replaced it.
void catchTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("[linx-msg]"))) {
        QMutexLocker locker(&traceLock);
        caughtTrace << text;
        return;
    }
    previousHandler(type, context, text);
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Dates go on the wire as a double count of days, 25569.5 being 1970-01-01 at noon, so expected
// bytes are built from the double itself.
QByteArray doubleBytes(double value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8); // the test machine is little-endian, as the wire is
    return bytes;
}

// compressBound sizes the buffer for the worst case. compress then reports the bytes it used, and
// the array is cut to that size. The result is a zlib-wrapped stream, the form the message's
// inflating readers take.
QByteArray zlibStream(const QByteArray& plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray out(static_cast<int>(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
             static_cast<uLong>(plain.size()));
    out.resize(static_cast<int>(size));
    return out;
}

// Lengths announced before a zlib stream, and the size field of a guarded body, are four
// little-endian bytes.
QByteArray le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A received frame with the given code and body.
QByteArray frame(unsigned short code, const QByteArray& body)
{
    // For example, frame(300, "\xfe") gives 2c 01, then 01 00 00 00, then fe: the code as 16 bits
    // at offset 0 and the body size as 32 bits at offset 2.
    QByteArray bytes(6, '\0');
    qToLittleEndian<quint16>(code, bytes.data());
    qToLittleEndian<quint32>(static_cast<quint32>(body.size()), bytes.data() + 2);
    return bytes + body;
}

// Gives the bytes after the header for a built or received frame, or the whole buffer for a
// wrapped one, whose bodyStart is 0.
QByteArray body(const QLinxMsg& msg)
{
    return msg.buffer().mid(msg.bodyStart());
}

// A body behind its int32 size and the CRC-32 of it taken with the CRC zeroed.
QByteArray guarded(const QByteArray& rest)
{
    // The size field counts itself and the CRC field: 12 bytes of text give 20. The CRC is taken
    // with its own field still zero and only then written at offset 4, the same order guardedBody
    // follows by hand.
    QByteArray whole = le32(8 + rest.size()) + le32(0) + rest;
    const auto crc = static_cast<quint32>(
        ::crc32(0, reinterpret_cast<const Bytef*>(whole.constData()), static_cast<uInt>(whole.size())));
    qToLittleEndian(crc, whole.data() + 4);
    return whole;
}

// The plain bytes the last body inflated gave.
qint64 inflatedPlain = -1;

// Installed through setInflationProbe only around the decompressGuarded call, so only that case
// records here.
void recordInflation(const QLinxMsg&, qint64 plain)
{
    inflatedPlain = plain;
}

} // namespace

class TestQLinxMsg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed before any case runs, so the trace of every message built in this run is
        // caught instead of printed.
        previousHandler = qInstallMessageHandler(catchTrace);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
    }

    // Assumes no message has been built earlier in the process. Qt Test runs private slots in the
    // order they are declared, so this case takes the first id.
    void idsStartAtOneAndStayDistinct()
    {
        {
            QLinxMsg first(20);
            QCOMPARE(first.id(), 1);
        }
    }

    void toStringDump()
    {
        // Ids rise by one per message, so building and freeing messages until one has id 18 gives
        // the dump a known id field, shown as 0x0000000012. The code 20 shows as 0x0014.
        auto* msg = new QLinxMsg(20);
        while (msg->id() < 18) {
            delete msg;
            msg = new QLinxMsg(20);
        }
        QCOMPARE(msg->id(), 18);
        // fill adds 34 bytes with no description entry, so the dump shows size 40 (6 + 34) and an
        // empty description after the tab.
        msg->fill(0, 34);
        QCOMPARE(msg->buffer().size(), 40);
        QCOMPARE(msg->toString(), QStringLiteral("0x0000000012 0x0014/40\t"));
        msg->putInt(5, QStringLiteral("count"));
        // A null name writes the four bytes but adds no entry, which is why the size reaches 48
        // while only "count=5;" shows.
        msg->putInt(5, QString());
        QCOMPARE(msg->toString(), QStringLiteral("0x0000000012 0x0014/48\tcount=5;"));
        msg->setComment(QStringLiteral("login"));
        QCOMPARE(msg->toString(), QStringLiteral("0x0000000012 0x0014/48\tcount=5;\t//login"));
        delete msg;
    }

    void idsOfSeveralThreadsAreDistinct()
    {
        // Four threads take 2000 ids each from the shared counter. After sorting, adjacent_find
        // finding no equal neighbours shows that no increment was lost or repeated. The first id
        // is above 1 because earlier cases already used 1.
        QVector<int> ids(4 * 2000);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&ids, t] {
                for (int i = 0; i < 2000; ++i)
                    ids[t * 2000 + i] = QLinxMsg(20).id();
            });
        }
        for (auto& thread : threads)
            thread.join();
        std::sort(ids.begin(), ids.end());
        QVERIFY(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
        QVERIFY(ids.first() > 1);
    }

    void outgoingHeader()
    {
        // 1114 is 0x045a, written low byte first as 5a 04, followed by a body length of zero. The
        // cursor and body start both sit just past the 6-byte header.
        QLinxMsg msg(1114);
        QCOMPARE(msg.state(), int(QLinxMsg::Writing));
        QCOMPARE(msg.cursor(), 6);
        QCOMPARE(msg.bodyStart(), 6);
        QCOMPARE(msg.buffer(), hex("5a0400000000"));
        QCOMPARE(msg.bodySize(), 0);
    }

    void writers_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description");

        const QByteArray ten("0123456789");
        const QByteArray sixtyFour(64, 'x');

        // Each row gives the body bytes one put call writes and the description entry it adds. A
        // byte and a bool take one byte each, and the wider integers are little-endian.
        QTest::newRow("byte") << Writer([](QLinxMsg& m) { m.putByte(char(-2), "b"); }) << hex("fe") << "b=-2;";
        QTest::newRow("bool true") << Writer([](QLinxMsg& m) { m.putBool(true, "f"); }) << hex("01") << "f=true;";
        QTest::newRow("bool false") << Writer([](QLinxMsg& m) { m.putBool(false, "f"); }) << hex("00") << "f=false;";
        QTest::newRow("short") << Writer([](QLinxMsg& m) { m.putShort(-2, "s"); }) << hex("feff") << "s=-2;";
        QTest::newRow("int") << Writer([](QLinxMsg& m) { m.putInt(0x12345678, "i"); }) << hex("78563412")
                             << "i=305419896;";
        QTest::newRow("uint") << Writer([](QLinxMsg& m) { m.putUint(0xFFFFFFFEu, "u"); }) << hex("feffffff")
                              << "u=4294967294;";
        QTest::newRow("long") << Writer([](QLinxMsg& m) { m.putLong(-2, "l"); }) << hex("feffffffffffffff") << "l=-2;";
        QTest::newRow("datetime")
            << Writer([](QLinxMsg& m) { m.putDatetime(QDateTime(QDate(1970, 1, 1), QTime(12, 0), Qt::UTC), "t"); })
            << doubleBytes(25569.5) << "t=1970-01-01T12:00:00.000Z;";
        // An invalid QDateTime goes out as the double 0 with an empty value in the description.
        QTest::newRow("null datetime") << Writer([](QLinxMsg& m) { m.putDatetime(QDateTime(), "t"); })
                                       << doubleBytes(0) << "t=;";
        // With false, the string gets a 4-byte count before its bytes. With true, only the bytes
        // are written, so an empty raw string writes nothing yet still adds an entry.
        QTest::newRow("counted empty") << Writer([](QLinxMsg& m) { m.putString(QString(""), false, "s"); })
                                       << hex("00000000") << "s='';";
        QTest::newRow("raw empty") << Writer([](QLinxMsg& m) { m.putString(QString(""), true, "s"); }) << QByteArray()
                                   << "s='';";
        // The expected bytes show one byte per Cyrillic character, so the count of 3 equals both
        // the character count and the byte count.
        QTest::newRow("counted cyrillic") << Writer([](QLinxMsg& m) { m.putString(QStringLiteral("абв"), false, "s"); })
                                          << hex("03000000e0e1e2") << "s='абв';";
        QTest::newRow("raw") << Writer([](QLinxMsg& m) { m.putString(QStringLiteral("abc"), true, "s"); })
                             << QByteArray("abc") << "s='abc';";
        // A capacity of 64 gives a length byte and a 64-byte field: 1 + 10 text bytes + 54 zero
        // bytes = 65. Text is cut at 63 bytes so the field's last byte stays zero, giving 0x3f as
        // the length. The description keeps the whole text, cut or not.
        QTest::newRow("fixed 10 in 64") << Writer([ten](QLinxMsg& m) { m.putString(QString(ten), 64, "n"); })
                                        << QByteArray("\x0a") + ten + QByteArray(54, '\0') << "n='0123456789';";
        QTest::newRow("fixed 64 in 64")
            << Writer([sixtyFour](QLinxMsg& m) { m.putString(QString(sixtyFour), 64, "n"); })
            << QByteArray("\x3f") + sixtyFour.left(63) + QByteArray(1, '\0') << "n='" + QString(sixtyFour) + "';";
        QTest::newRow("fixed 70 in 64")
            << Writer([sixtyFour](QLinxMsg& m) { m.putString(QString(sixtyFour) + "abcdef", 64, "n"); })
            << QByteArray("\x3f") + sixtyFour.left(63) + QByteArray(1, '\0') << "n='" + QString(sixtyFour) + "abcdef';";
        // A capacity of 300 is held to 255: 1 length byte + 2 text bytes + 253 zero bytes = 256
        // bytes in all.
        QTest::newRow("fixed capacity over 255")
            << Writer([](QLinxMsg& m) { m.putString(QStringLiteral("ab"), 300, "n"); })
            << QByteArray("\x02" "ab") + QByteArray(253, '\0') << "n='ab';";
        // put1String writes a one-byte length and then the text, and it describes the length as an
        // unnamed entry before the named text.
        QTest::newRow("short text") << Writer([](QLinxMsg& m) { m.put1String(QStringLiteral("abc"), "t"); })
                                    << hex("03616263") << "3;t='abc';";
        // 300 characters are cut to 255, so the length byte is 0xff, described as the signed char
        // -1. The null name drops the text's own entry.
        QTest::newRow("short text of 300")
            << Writer([](QLinxMsg& m) { m.put1String(QString(300, 'q'), QString()); })
            << QByteArray("\xff") + QByteArray(255, 'q') << "-1;";
        // The 4-byte length is the plain byte count, 6 for six characters, and the zlib stream
        // follows. The entry marks the value with Z.
        QTest::newRow("compressed") << Writer([](QLinxMsg& m) { m.putCString(QStringLiteral("привет"), "c"); })
                                    << le32(6) + zlibStream(hex("eff0e8e2e5f2")) << "6;c=Z'привет';";
        QTest::newRow("data") << Writer([](QLinxMsg& m) { m.putData("\x01\x02\x03", 3, "d"); }) << hex("010203")
                              << "d=$3;";
        // A negative size writes nothing and describes nothing. The same holds for the bare put
        // and fill, which never add entries.
        QTest::newRow("negative data") << Writer([](QLinxMsg& m) { m.putData("\x01", -1, "d"); }) << QByteArray() << "";
        QTest::newRow("put and fill") << Writer([](QLinxMsg& m) { m.put("\x07\x08", 2).fill('\x55', 3); })
                                      << hex("0708555555") << "";
        // A null name suppresses the entry, but an empty one keeps the value without "name=".
        QTest::newRow("null name") << Writer([](QLinxMsg& m) { m.putInt(7, QString()); }) << hex("07000000") << "";
        QTest::newRow("empty name") << Writer([](QLinxMsg& m) { m.putInt(7, QString("")); }) << hex("07000000") << "7;";
        // Each put returns the message, so calls chain and their entries follow in call order.
        QTest::newRow("chained") << Writer([](QLinxMsg& m) { m.putShort(24, "appid").putString("x", true, "appinfo"); })
                                 << hex("180078") << "appid=24;appinfo='x';";
    }

    void writers()
    {
        QFETCH(Writer, writer);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        QLinxMsg msg(77);
        writer(msg);
        QCOMPARE(body(msg), bytes);
        // The cursor has to move by exactly the bytes written, which catches a writer that skips
        // or pads silently.
        QCOMPARE(msg.cursor(), 6 + bytes.size());
        QCOMPARE(msg.description(), description);
    }

    void readers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<QString>("description");

        QTest::newRow("byte") << hex("fe") << Reader([](QLinxMsg& m) { return QString::number(m.getByte(0, "b")); })
                              << "-2" << 1 << "b=-2;";
        // Any non-zero byte reads as true, not only 1.
        QTest::newRow("bool any non-zero") << hex("7f")
                                           << Reader([](QLinxMsg& m) { return QVariant(m.getBool(false, "f")).toString(); })
                                           << "true" << 1 << "f=true;";
        QTest::newRow("short") << hex("feff") << Reader([](QLinxMsg& m) { return QString::number(m.getShort(0, "s")); })
                               << "-2" << 2 << "s=-2;";
        QTest::newRow("int") << hex("78563412") << Reader([](QLinxMsg& m) { return QString::number(m.getInt(0, "i")); })
                             << "305419896" << 4 << "i=305419896;";
        QTest::newRow("uint") << hex("feffffff") << Reader([](QLinxMsg& m) { return QString::number(m.getUint(0, "u")); })
                              << "4294967294" << 4 << "u=4294967294;";
        QTest::newRow("long") << hex("feffffffffffffff")
                              << Reader([](QLinxMsg& m) { return QString::number(m.getLong(0, "l")); }) << "-2" << 8
                              << "l=-2;";
        // getDateTime returns the raw day count and also fills the QDateTime. That entry shows the
        // date in Qt::TextDate form, while the next row, with no date object, shows only the
        // number, 44197.1.
        QTest::newRow("datetime to object") << doubleBytes(25569.5) << Reader([](QLinxMsg& m) {
            QDateTime t;
            const double d = m.getDateTime(0, &t, "t");
            return QString::number(d) + " " + t.toString(Qt::ISODate);
        }) << "25569.5 1970-01-01T12:00:00Z" << 8 << "t=" + QDateTime(QDate(1970, 1, 1), QTime(12, 0), Qt::UTC).toString(Qt::TextDate) + ";";
        QTest::newRow("datetime as double") << doubleBytes(44197.123456789)
                                            << Reader([](QLinxMsg& m) { return QString::number(m.getDateTime(0, nullptr, "t"), 'f', 9); })
                                            << "44197.123456789" << 8 << "t=44197.1;";
        // A fraction of 0.75 of a day is 18:00.
        QTest::newRow("time") << doubleBytes(0.75) << Reader([](QLinxMsg& m) {
            QTime t;
            m.getTime(0, &t, "t");
            return t.toString(Qt::ISODate);
        }) << "18:00:00" << 8 << "t=18:00:00;";
        QTest::newRow("counted") << hex("03000000e0e1e2") << Reader([](QLinxMsg& m) { return m.getString(-1, "s"); })
                                 << "абв" << 7 << "s='абв';";
        // A count above the bytes left (5 where 3 remain) or a negative count returns an empty
        // string. Only the 4 count bytes are consumed and no entry is added.
        QTest::newRow("counted too long") << hex("05000000616263")
                                          << Reader([](QLinxMsg& m) { return m.getString(-1, "s"); }) << "" << 4 << "";
        QTest::newRow("counted negative") << hex("ffffffff616263")
                                          << Reader([](QLinxMsg& m) { return m.getString(-1, "s"); }) << "" << 4 << "";
        // With only two of the count's four bytes present, nothing is read and the cursor stays at
        // the body start.
        QTest::newRow("count cut short") << hex("0500")
                                         << Reader([](QLinxMsg& m) { return m.getString(-1, "s"); }) << "" << 0 << "";
        QTest::newRow("fixed length") << hex("6162630000")
                                      << Reader([](QLinxMsg& m) { return m.getString(3, "s"); }) << "abc" << 3
                                      << "s='abc';";
        QTest::newRow("fixed length short") << hex("6162")
                                            << Reader([](QLinxMsg& m) { return m.getString(3, "s"); }) << "" << 0 << "";
        // getInt needs four bytes, finds three, returns its default -7 and does not move, so the
        // next getByte still reads 0x0a. Only that read is described.
        QTest::newRow("int with three bytes") << hex("0a0b0c") << Reader([](QLinxMsg& m) {
            const int value = m.getInt(-7, "i");
            return QString::number(value) + "," + QString::number(m.getByte(0, "b"));
        }) << "-7,10" << 1 << "b=10;";
        QTest::newRow("raw to the end") << hex("e0e1e2") << Reader([](QLinxMsg& m) { return m.asString(false); })
                                        << "абв" << 3 << "'абв';";
        // asString(true) reads the 4-byte plain length and inflates the rest of the body, adding
        // "Z3;" before the value.
        QTest::newRow("compressed to the end")
            << le32(3) + zlibStream(hex("e0e1e2")) << Reader([](QLinxMsg& m) { return m.asString(true); }) << "абв"
            << 4 + zlibStream(hex("e0e1e2")).size() << "Z3;'абв';";
        QTest::newRow("record") << hex("0102030405") << Reader([](QLinxMsg& m) {
            char record[5];
            const bool ok = m.getData(record, 5, "Objrec");
            return QString::number(ok) + QString::number(record[4]);
        }) << "15" << 5 << "Objrec;";
        // The last argument is the offset of a 32-bit id inside the record: 9 at offset 4 is
        // described as "Objrec#9". A negative id is left out of the entry.
        QTest::newRow("record with id") << hex("0000000009000000ff") << Reader([](QLinxMsg& m) {
            char record[9];
            return QString::number(m.getData(record, 9, "Objrec", 4));
        }) << "1" << 9 << "Objrec#9;";
        QTest::newRow("record negative id") << hex("00000000f7ffffffff") << Reader([](QLinxMsg& m) {
            char record[9];
            return QString::number(m.getData(record, 9, "Objrec", 4));
        }) << "1" << 9 << "Objrec;";
        QTest::newRow("record id at the end") << hex("0000000009000000") << Reader([](QLinxMsg& m) {
            char record[8];
            return QString::number(m.getData(record, 8, "Objrec", 4));
        }) << "1" << 8 << "Objrec;";
        // getUData reads the same id as unsigned, so f7ffffff shows as 4294967287. A zero id is
        // left out.
        QTest::newRow("record unsigned id") << hex("00000000f7ffffffff") << Reader([](QLinxMsg& m) {
            char record[9];
            return QString::number(m.getUData(record, 9, "Alarm", 4));
        }) << "1" << 9 << "Alarm#4294967287;";
        QTest::newRow("record unsigned zero id") << hex("0000000000000000ff") << Reader([](QLinxMsg& m) {
            char record[9];
            return QString::number(m.getUData(record, 9, "Alarm", 4));
        }) << "1" << 9 << "Alarm;";
        // A record longer than the bytes left is refused and nothing is consumed.
        QTest::newRow("record too short") << hex("0102") << Reader([](QLinxMsg& m) {
            char record[5];
            return QString::number(m.getData(record, 5, "Objrec"));
        }) << "0" << 0 << "";
        // get(two, 2) takes both bytes. The next get of 1 past the end and a get of -1 both fail,
        // and the cursor stays at 2.
        QTest::newRow("raw get") << hex("0102") << Reader([](QLinxMsg& m) {
            char two[2];
            const bool whole = m.get(two, 2);
            const bool pastEnd = m.get(two, 1);
            const bool negative = m.get(two, -1);
            return QString::number(whole) + QString::number(pastEnd) + QString::number(negative);
        }) << "100" << 2 << "";
    }

    void readers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Reader, reader);
        QFETCH(QString, value);
        QFETCH(int, consumed);
        QFETCH(QString, description);
        QByteArray received = frame(300, bytes);
        // The pointer-and-size constructor reads the code and body length from the header.
        // bodyLength must equal the bytes given.
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        QCOMPARE(msg.code(), static_cast<unsigned short>(300));
        QCOMPARE(msg.bodyLength(), static_cast<unsigned int>(bytes.size()));
        QCOMPARE(reader(msg), value);
        QCOMPARE(msg.cursor(), 6 + consumed);
        QCOMPARE(msg.description(), description);
    }

    void writtenValuesReadBack()
    {
        const QDateTime when(QDate(2026, 12, 12), QTime(18, 30), Qt::UTC);
        QLinxMsg out(1);
        out.putByte('x', "a").putShort(-300, "b").putInt(-70000, "c").putUint(3000000000u, "d").putLong(-5000000000LL, "e");
        out.putDatetime(when, "f").putString(QStringLiteral("Пост"), false, "g").putString(QStringLiteral("оператора"), 20, "h");
        out.put1String(QStringLiteral("ключ"), "i").putCString(QString(5000, QChar(0x0416)), "j");

        QLinxMsg in(out.buffer().constData(), static_cast<unsigned int>(out.buffer().size()));
        QCOMPARE(in.getByte(0, "a"), 'x');
        QCOMPARE(in.getShort(0, "b"), short(-300));
        QCOMPARE(in.getInt(0, "c"), -70000);
        QCOMPARE(in.getUint(0, "d"), 3000000000u);
        QCOMPARE(in.getLong(0, "e"), -5000000000LL);
        QCOMPARE(in.getDateTime(0, nullptr, "f"), toTDateTime(when));
        QCOMPARE(in.getString(-1, "g"), QStringLiteral("Пост"));
        // The fixed-capacity field begins with its length byte, read alone so the text can be read
        // with that count.
        const int count = in.getByte(0, QString());
        QCOMPARE(count, 9);
        QCOMPARE(in.getString(count, "h"), QStringLiteral("оператора"));
        // The field with capacity 20 holds 20 bytes after its length byte, so 11 of them (20 - 9)
        // remain to skip before the next value.
        in.skip(20 - count);
        QCOMPARE(in.getString(in.getByte(0, QString()), "i"), QStringLiteral("ключ"));
        // The compressed value runs to the body's end, so after it nothing is left.
        QCOMPARE(in.asString(true), QString(5000, QChar(0x0416)));
        QCOMPARE(in.left(), 0);
    }

    void statesRefuseTheWrongDirection()
    {
        // A message still being written refuses reads: getInt returns its default and getString an
        // empty string, and neither adds an entry.
        QLinxMsg out(5);
        out.putInt(1, "a");
        QCOMPARE(out.getInt(-1, "x"), -1);
        QCOMPARE(out.getString(-1, "x"), QString());
        QCOMPARE(out.description(), QStringLiteral("a=1;"));

        QByteArray received = frame(6, hex("07000000"));
        QLinxMsg in(new QByteArray(received));
        QCOMPARE(in.state(), int(QLinxMsg::Reading));
        // A reading message ignores puts, so its buffer still equals the received bytes and the
        // int can still be read from the start.
        in.putInt(9, "b").putString("x", false, "c");
        QCOMPARE(in.buffer(), received);
        QCOMPARE(in.getInt(0, "v"), 7);

        // A wrapped buffer has no header: its body starts at 0 and takes the whole buffer. It
        // refuses puts but reads, and send refuses it, as it refuses a message with code 0.
        QLinxMsg wrapped(1338, new QByteArray(hex("0102")));
        QCOMPARE(wrapped.state(), int(QLinxMsg::Wrapped));
        QCOMPARE(wrapped.bodyStart(), 0);
        QCOMPARE(wrapped.bodySize(), 2);
        wrapped.putByte(9, "b");
        QCOMPARE(wrapped.buffer(), hex("0102"));
        QCOMPARE(wrapped.getShort(0, "s"), short(0x0201));
        QVERIFY(!wrapped.send(nullptr));
        QVERIFY(!QLinxMsg(static_cast<unsigned short>(0)).send(nullptr));
    }

    void cursorOperations()
    {
        QByteArray received = frame(9, hex("0102030405"));
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        QCOMPARE(msg.bodySize(), 5);
        QCOMPARE(msg.left(), 5);
        // Here the cursor is 6 at the body start and 11 at the end. skip(6) with 5 bytes left is
        // refused rather than cut short, and the same holds for back(6) after 5.
        msg.skip(6);
        QCOMPARE(msg.cursor(), 6);
        msg.skip(5);
        QCOMPARE(msg.left(), 0);
        msg.back(6);
        QCOMPARE(msg.cursor(), 11);
        msg.back(5);
        QCOMPARE(msg.cursor(), 6);
        msg.back(1);
        QCOMPARE(msg.cursor(), 6);
        // seek counts from the body start: 4 reaches the last byte, 5 the end. Negative seeks and
        // skips are ignored.
        msg.seek(4);
        QCOMPARE(msg.getByte(0, QString()), char(5));
        msg.seek(5);
        QCOMPARE(msg.cursor(), 11);
        msg.seek(-1);
        QCOMPARE(msg.cursor(), 11);
        msg.skip(-2);
        QCOMPARE(msg.cursor(), 11);
        msg.seek(0);
        QCOMPARE(msg.cursor(), 6);
        // An offset near the largest int is past the end, not a wrapped sum.
        msg.seek(INT_MAX - 2);
        QCOMPARE(msg.cursor(), 6);
        QCOMPARE(msg.left(), 5);
    }

    void fitCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("recordBytes");
        QTest::addColumn<int>("fit");
        // The body holds 10 bytes.
        QTest::newRow("within the body") << 3 << 3 << 3;
        // A count is held to the records that fit in the 10 body bytes: 30000000 records of 4
        // bytes give 10 / 4 = 2. INT_MAX records of 1 byte give 10, a negative count gives 0, and
        // 0-byte records count as 1 byte.
        QTest::newRow("more than the body holds") << 30000000 << 4 << 2;
        QTest::newRow("largest count") << INT_MAX << 1 << 10;
        QTest::newRow("negative") << -5 << 1 << 0;
        QTest::newRow("records of no size count as one byte") << 50 << 0 << 10;
    }

    void fitCount()
    {
        QFETCH(int, count);
        QFETCH(int, recordBytes);
        QFETCH(int, fit);
        QByteArray received = frame(9, QByteArray(10, 'x'));
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        QCOMPARE(msg.fitCount(count, recordBytes), fit);
    }

    void guardedBody_data()
    {
        QTest::addColumn<int>("flip");
        QTest::addColumn<bool>("passes");
        // Each row flips the low bit of one byte: in the size field, in the CRC field, or at the
        // first or last payload byte. Any change must fail the guard.
        QTest::newRow("intact") << -1 << true;
        QTest::newRow("size field") << 0 << false;
        QTest::newRow("crc field") << 5 << false;
        QTest::newRow("payload first") << 8 << false;
        QTest::newRow("payload last") << 19 << false;
    }

    void guardedBody()
    {
        QFETCH(int, flip);
        QFETCH(bool, passes);
        // The 8-byte guard header holds a size of 20 (8 + 12 bytes of text) and the CRC field,
        // zeroed while the CRC is taken.
        QByteArray guarded = le32(20) + le32(0) + QByteArray("twelve bytes");
        const quint32 crc = static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(guarded.constData()),
                                                         static_cast<uInt>(guarded.size())));
        qToLittleEndian(crc, guarded.data() + 4);
        if (flip >= 0)
            guarded[flip] = static_cast<char>(guarded[flip] ^ 0x01);
        QByteArray received = frame(1340, guarded);
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        QCOMPARE(msg.checkGuard(), passes);
        if (passes) {
            // A passing check leaves the cursor past the 8 guard bytes, so the payload reads next.
            QCOMPARE(msg.cursor(), 6 + 8);
            QCOMPARE(msg.asString(false), QStringLiteral("twelve bytes"));
        }

        // A wrapped body (decompressed bulk stream) is checked the same way.
        QLinxMsg wrapped(1338, new QByteArray(guarded));
        QCOMPARE(wrapped.checkGuard(), passes);
    }

    void crcOfWholeBody()
    {
        QByteArray received = frame(1354, QByteArray("123456789"));
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        // 0xCBF43926 is the standard CRC-32 check value of "123456789", so CRC32(false) takes the
        // plain CRC-32 of the whole body.
        QCOMPARE(msg.CRC32(false), 0xCBF43926u);
        msg.skip(2);
        // With true, the four bytes at the cursor are zeroed, here body bytes 2 to 5. This matches
        // the zeroed CRC field that a guard's CRC is taken over.
        msg.CRC32(true);
        QCOMPARE(body(msg), QByteArray("12\0\0\0\0" "789", 9));
        msg.skip(5);
        msg.CRC32(true); // fewer than four bytes left: nothing zeroed
        QCOMPARE(body(msg), QByteArray("12\0\0\0\0" "789", 9));
    }

    void implausibleLengthIsNotAllocated()
    {
        // "garb" read as a plain length would ask for 1.6 GB out of 7 bytes.
        const QByteArray body = QByteArray("garbage");
        QLinxMsg whole(1, new QByteArray(body));
        QByteArray out;
        QVERIFY(!whole.decompress(out));
        QVERIFY(out.isEmpty());
        QLinxMsg section(1, new QByteArray(body));
        QVERIFY(!section.decompress(out, 3));
        QVERIFY(out.isEmpty());
        QLinxMsg inPlace(1, new QByteArray(body));
        inPlace.decompress(velmor::tvra::limits::maxTransferBytes);
        QCOMPARE(inPlace.bodySize(), 0);
        // A true length far above the packed size still inflates.
        const QByteArray zeros(1000000, '\0');
        QLinxMsg packed(1, new QByteArray(le32(zeros.size()) + zlibStream(zeros)));
        QVERIFY(packed.decompress(out));
        QCOMPARE(out, zeros);
    }

    void decompressInPlace()
    {
        // 100 repeats of a 25-byte declaration give 2500 plain bytes.
        const QByteArray plain = QByteArray("<?xml version=\"1.0\"?><a/>").repeated(100);
        QByteArray received = frame(1362, le32(plain.size()) + zlibStream(plain));
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        msg.decompress(velmor::tvra::limits::maxTransferBytes);
        // The inflated bytes replace the body behind the same header: the code is kept, bodyLength
        // is the plain size and the cursor is back at the body start.
        QCOMPARE(msg.buffer().size(), 6 + plain.size());
        QCOMPARE(msg.cursor(), 6);
        QCOMPARE(msg.bodyLength(), static_cast<unsigned int>(plain.size()));
        QCOMPARE(msg.code(), static_cast<unsigned short>(1362));
        QCOMPARE(body(msg), plain);
        QCOMPARE(msg.description(), QStringLiteral("Z%1;").arg(plain.size()));

        // A stream that will not inflate still leaves a body of the announced 40 bytes, all zero.
        QByteArray damaged = frame(1362, le32(40) + QByteArray(30, 'x'));
        QLinxMsg broken(damaged.constData(), static_cast<unsigned int>(damaged.size()));
        broken.decompress(velmor::tvra::limits::maxTransferBytes);
        QCOMPARE(body(broken), QByteArray(40, '\0'));

        // A negative announced length leaves an empty body.
        QByteArray negative = frame(1362, le32(-5) + zlibStream("abc"));
        QLinxMsg empty(negative.constData(), static_cast<unsigned int>(negative.size()));
        empty.decompress(velmor::tvra::limits::maxTransferBytes);
        QCOMPARE(empty.bodySize(), 0);

        // A wrapped message, having no header, has its whole buffer replaced, with the cursor at
        // 0.
        QLinxMsg wrapped(1338, new QByteArray(le32(plain.size()) + zlibStream(plain)));
        wrapped.decompress(velmor::tvra::limits::maxTransferBytes);
        QCOMPARE(wrapped.buffer(), plain);
        QCOMPARE(wrapped.cursor(), 0);
    }

    void decompressGuarded_data()
    {
        QTest::addColumn<QByteArray>("body"); // announced length and stream
        QTest::addColumn<QByteArray>("expected");
        // The most plain bytes the stream may give: what a reader that
        // inflated the whole body would have spent is not spent.
        QTest::addColumn<qint64>("inflated");
        QByteArray records;
        // 300000 records of 10 bytes give 3000000 bytes, and 3000008 with the guard. This is large
        // enough for the inflation to run over several pieces.
        for (int i = 0; i < 300000; ++i)
            records += QByteArray::number(qint64(i) * 7919).rightJustified(10, '.');
        const QByteArray whole = guarded(records);
        const int length = whole.size();
        QTest::newRow("whole, over several pieces") << le32(length) + zlibStream(whole) << whole << qint64(length);
        const QByteArray small = guarded(records.left(92));
        // 92 record bytes plus the 8 guard bytes give exactly the announced 100.
        QTest::newRow("whole, within its first piece") << le32(100) + zlibStream(small) << small << qint64(100);
        // A bomb's zeros: its size field says 0, the rest is never inflated.
        QTest::newRow("size field not the length announced")
            << le32(length) + zlibStream(QByteArray(length, '\0')) << QByteArray() << qint64(1 << 20);
        // Announcing one byte fewer than the stream gives makes the body refused; at most the
        // announced bytes are inflated.
        QTest::newRow("stream longer than announced")
            << le32(length - 1) + zlibStream(whole) << QByteArray() << qint64(length - 1);
        QByteArray broken = zlibStream(whole);
        // XORing a byte in the middle of the stream with 0x5a breaks it.
        broken[broken.size() / 2] = char(broken.at(broken.size() / 2) ^ 0x5a);
        QTest::newRow("stream broken") << le32(length) + broken << QByteArray() << qint64(length);
    }

    // A guarded body inflates whole and passes its guard; one whose size
    // field is not its announced length stops after its first piece, and
    // one that would not inflate well, whole, is left empty: each fails the
    // guard as the whole body of zeros would have.
    void decompressGuarded()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QFETCH(qint64, inflated);
        QByteArray received = frame(1362, body);
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        inflatedPlain = -1;
        // The probe is cleared right after the call so that later inflations do not write
        // inflatedPlain.
        QLinxMsg::setInflationProbe(recordInflation);
        msg.decompressGuarded(velmor::tvra::limits::maxAlarmListBytes);
        QLinxMsg::setInflationProbe(nullptr);
        QCOMPARE(msg.bodySize(), expected.size());
        // The global qualifier is needed because the fetched column named body hides the helper
        // function.
        QVERIFY(::body(msg) == expected);
        QVERIFY2(inflatedPlain >= 0 && inflatedPlain <= inflated,
                 qPrintable(QStringLiteral("%1 plain bytes inflated").arg(inflatedPlain)));
        // An emptied body fails the guard just as a body of zeros would, so a refused body is
        // never taken as checked.
        QCOMPARE(msg.checkGuard(), !expected.isEmpty());
    }

    // A body read in pieces gives the same records, in the same order, as the
    // body inflated whole, over window boundaries and for a field longer than
    // a piece; it ends where the stream ends, inflates no further than it
    // announced, and a body over its limit is not read at all.
    void inflateInPieces_data()
    {
        QTest::addColumn<QByteArray>("body");  // announced length and stream
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<QByteArray>("expected"); // the plain bytes read in records
        QByteArray plain;
        // 400000 records of 10 bytes give 4000000 plain bytes.
        for (int i = 0; i < 400000; ++i)
            plain += QByteArray::number(qint64(i) * 7919).rightJustified(10, '.');
        const QByteArray stream = zlibStream(plain);
        QByteArray broken = stream;
        broken[broken.size() / 2] = char(broken.at(broken.size() / 2) ^ 0x5a);
        const qint64 big = velmor::tvra::limits::maxTransferBytes;
        // Records of 386 bytes straddle the piece boundaries. Only whole records are read, 4000000
        // / 386 of them.
        QTest::newRow("records over several pieces") << le32(plain.size()) + stream << big << 386 << plain.left(plain.size() / 386 * 386);
        // One 2 MiB record is larger than a piece, and only one fits in the 4000000 bytes.
        QTest::newRow("records longer than a piece") << le32(plain.size()) + stream << big << (1 << 21) << plain.left(1 << 21);
        // The reader stops at the announced 1000 bytes even though the stream goes on.
        QTest::newRow("stream longer than announced") << le32(1000) + stream << big << 10 << plain.left(1000);
        // The 25 bytes announced past the stream's end are not read, only the records that the
        // stream itself holds.
        QTest::newRow("stream shorter than announced") << le32(plain.size() + 25) + stream << big << 10 << plain.left(plain.size() / 10 * 10);
        // A limit of 1000 is below the announced size, so inflateInPieces returns false, nothing
        // is read and the message is marked Oversized.
        QTest::newRow("over the limit") << le32(plain.size()) + stream << qint64(1000) << 10 << QByteArray();
        // "broken" is a marker, not bytes: the row checks only that the reads stop without running
        // past a bound.
        QTest::newRow("broken stream") << le32(plain.size()) + broken << big << 10 << QByteArray("broken");
    }

    void inflateInPieces()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, limit);
        QFETCH(int, recordSize);
        QFETCH(QByteArray, expected);
        QLinxMsg msg(1340, new QByteArray(body));
        // Only the row over the limit returns false. A broken stream is taken on, and its reads
        // end where it breaks.
        QCOMPARE(msg.inflateInPieces(limit), !expected.isEmpty());
        QVERIFY(msg.inPieces());
        QByteArray read;
        QByteArray record(recordSize, '\0');
        // getData refuses a record it cannot fill, so the loop ends at the last whole record and
        // fewer than recordSize bytes are left.
        while (msg.getData(record.data(), static_cast<unsigned long>(recordSize), QString()))
            read += record;
        if (expected == "broken") {
            // What a broken stream gives before it breaks, never more.
            QVERIFY(read.size() < body.size() * 1032);
            QVERIFY(msg.left() < recordSize);
        } else {
            QCOMPARE(read.size(), expected.size());
            QVERIFY(read == expected);
            QVERIFY(msg.left() < recordSize);
        }
        // Called again on a body under way, it leaves the body where it is.
        QVERIFY(msg.inflateInPieces(limit));
        QVERIFY(msg.inflated() <= body.size() * qint64(1032));
        QCOMPARE(msg.flags() & QLinxMsg::Oversized, limit == 1000 ? unsigned(QLinxMsg::Oversized) : 0u);
    }

    void decompressIntoArrays()
    {
        const QByteArray first = zlibStream("first block");
        const QByteArray second = zlibStream("second");
        // Each section is a 4-byte plain length followed by a zlib stream. The length passed to
        // decompress is the packed size of the stream alone.
        QByteArray received = frame(50, le32(11) + first + le32(6) + second);
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        QByteArray out;
        QVERIFY(msg.decompress(out, static_cast<unsigned long>(first.size())));
        QCOMPARE(out, QByteArray("first block"));
        // The cursor lands past the first section's length and stream, ready for the second.
        QCOMPARE(msg.cursor(), 6 + 4 + first.size());
        // Without a packed length, the stream is taken to run to the body's end.
        QVERIFY(msg.decompress(out));
        QCOMPARE(out, QByteArray("second"));
        QCOMPARE(msg.left(), 0);

        QByteArray sized(11, '\0');
        QVERIFY(msg.decompress(sized, 10, static_cast<unsigned long>(first.size())));
        QCOMPARE(sized, QByteArray("first block"));
        QCOMPARE(msg.left(), 0);
        QVERIFY(!msg.decompress(sized, 9, static_cast<unsigned long>(first.size())));
    }

    // A record section walked as it inflates gives the records, and the
    // answer, that decompress(out, len) and a walk over whole records of its
    // buffer give: a shorter stream's tail read as zeros, a broken or too
    // long stream refused, a cut last record left out.
    void inflateRecordsAsDecompress_data()
    {
        QTest::addColumn<QByteArray>("section"); // announced length and stream
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<bool>("whole");
        QByteArray plain;
        // 3000 records of 10 bytes give 30000 plain bytes. At 2446 bytes a record, 12 whole
        // records fit and the cut last one is left out.
        for (int i = 0; i < 3000; ++i)
            plain += QByteArray::number(i * 7919).rightJustified(10, '.');
        const QByteArray stream = zlibStream(plain);
        QByteArray broken = stream;
        broken[broken.size() / 2] = char(broken.at(broken.size() / 2) ^ 0x5a);
        QTest::newRow("records in many blocks") << le32(plain.size()) + stream << 10 << true;
        QTest::newRow("large records") << le32(plain.size()) + stream << 2446 << true;
        // The oracle reads the 25 announced bytes past the stream's end as zeros and still answers
        // true.
        QTest::newRow("stream shorter than announced") << le32(plain.size() + 25) + stream << 10 << true;
        QTest::newRow("stream longer than announced") << le32(plain.size() - 1) + stream << 10 << false;
        QTest::newRow("broken stream") << le32(plain.size()) + broken << 10 << false;
        QTest::newRow("empty") << le32(0) + zlibStream(QByteArray()) << 10 << true;
    }

    void inflateRecordsAsDecompress()
    {
        QFETCH(QByteArray, section);
        QFETCH(int, recordSize);
        QFETCH(bool, whole);
        // The packed length is the section without its 4-byte plain length. "tail" follows the
        // section so that both readers must stop at its end, which is why the cursors are
        // compared.
        const auto len = static_cast<unsigned long>(section.size() - 4);
        QLinxMsg oracle(1, new QByteArray(section + "tail"));
        QByteArray out;
        QCOMPARE(oracle.decompress(out, len), whole);
        QList<QByteArray> expected;
        // Splits the oracle's output into whole records, the list the streaming walk must give.
        for (int at = 0; at + recordSize <= out.size(); at += recordSize)
            expected << out.mid(at, recordSize);

        QLinxMsg msg(1, new QByteArray(section + "tail"));
        QList<QByteArray> records;
        int plainSize = -1;
        // The callback gets each record's bytes and returns true for every one. plainSize receives
        // the plain size, which must match the oracle's output size.
        const bool answer = msg.inflateRecords(
            len, recordSize,
            [&records, recordSize](const char* data) {
                records << QByteArray(data, recordSize);
                return true;
            },
            &plainSize);
        QCOMPARE(answer, whole);
        QCOMPARE(msg.cursor(), oracle.cursor());
        QCOMPARE(plainSize, out.size());
        if (whole)
            QCOMPARE(records, expected);
    }

    void asFileInBlocks()
    {
        // The 3200-byte body goes to the device whole, the count written is returned and the body
        // is consumed.
        const QByteArray payload = QByteArray("0123456789abcdef").repeated(200); // 3200 bytes
        QByteArray received = frame(400, payload);
        QLinxMsg msg(received.constData(), static_cast<unsigned int>(received.size()));
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        QCOMPARE(msg.asFile(&device), qint64(payload.size()));
        QCOMPARE(device.data(), payload);
        QCOMPARE(msg.left(), 0);
    }

    void descriptionEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("entry");
        const QString long300 = QString(256, 'a') + QString(29, 'b') + QString(15, 'c');
        QTest::newRow("named") << "count" << "5" << "count=5;";
        QTest::newRow("unnamed") << "" << "5" << "5;";
        // A null name adds no entry. An empty name adds the value alone.
        QTest::newRow("null name") << QString() << "5" << "";
        QTest::newRow("276 characters") << "v" << QString(276, 'a') << "v=" + QString(276, 'a') + ";";
        // A 300-character value is cut to its first 256 characters, then "... ", then its last 15,
        // with no closing ';'. 276 characters still pass whole.
        QTest::newRow("300 characters") << "v" << long300 << "v=" + QString(256, 'a') + "... " + QString(15, 'c');
        // The body of an XML declaration is shortened to "<?xml ...?>".
        QTest::newRow("xml declaration") << "x" << "'<?xml version=\"1.0\"?><a/>'" << "x='<?xml ...?><a/>';";
        // A value starting with '#' follows the name with no '=', and the name "ZIP" shows as a
        // bare Z before its value.
        QTest::newRow("tag") << "Objrec" << "#12" << "Objrec#12;";
        QTest::newRow("zip") << "ZIP" << "40" << "Z40;";
        // A name wrapped by secret() shows its value as ***.
        QTest::newRow("secret") << QLinxMsg::secret("pswrd") << "'12345'" << "pswrd=***;";
    }

    void descriptionEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, entry);
        QLinxMsg msg(1);
        msg.setDescr(name, value);
        QCOMPARE(msg.description(), entry);
    }

    void descriptionStopsGrowing()
    {
        QLinxMsg msg(1);
        // Each call adds an entry such as "value=1999;". Once the description passes 4096
        // characters it ends with " ..." and takes no more entries.
        for (int i = 0; i < 2000; ++i)
            msg.putInt(i, "value");
        QVERIFY(msg.description().endsWith(QLatin1String(" ...")));
        QVERIFY(msg.description().size() > 4096);
        QVERIFY(msg.description().size() < 4096 + 20);
        const QString closed = msg.description();
        msg.putInt(1, "more");
        QCOMPARE(msg.description(), closed);
        // Only the description stops: all 2001 ints, 4 bytes each, are still in the body.
        QCOMPARE(msg.bodySize(), 2001 * 4); // the wire is not cut
    }

    void secretsKeepTheirBytes()
    {
        QLinxMsg plain(23);
        plain.putString(QStringLiteral("s3cr3t"), 32, "pswrd").put1String(QStringLiteral("код"), "case");
        plain.putString(QStringLiteral("ключ"), false, "key").putCString(QStringLiteral("слово"), "word");
        QLinxMsg hidden(23);
        hidden.putString(QStringLiteral("s3cr3t"), 32, QLinxMsg::secret("pswrd"))
            .put1String(QStringLiteral("код"), QLinxMsg::secret("case"))
            .putString(QStringLiteral("ключ"), false, QLinxMsg::secret("key"))
            .putCString(QStringLiteral("слово"), QLinxMsg::secret("word"));
        // secret() changes only the description, so the wire bytes match those written under plain
        // names.
        QCOMPARE(hidden.buffer(), plain.buffer());
        QCOMPARE(hidden.description(), QStringLiteral("pswrd=***;case=***;key=***;word=***;"));

        QLinxMsg in(hidden.buffer().constData(), static_cast<unsigned int>(hidden.buffer().size()));
        // Skips the 33-byte fixed field (1 length byte + 32) and the 4 bytes of put1String for
        // "код" (1 length byte + 3), landing on the counted string.
        in.skip(33 + 4);
        QCOMPARE(in.getString(-1, QLinxMsg::secret("key")), QStringLiteral("ключ"));
        char record[4];
        // seek(0) returns to the body start, so getData reads four bytes of the fixed field under
        // a secret name.
        in.seek(0);
        QVERIFY(in.getData(record, 4, QLinxMsg::secret("block")));
        QCOMPARE(in.description(), QStringLiteral("key=***;block=***;"));
        // The dump must not leak the plain text of a secret value either.
        QVERIFY(!in.toString().contains(QLatin1String("ключ")));
    }

    void traceLines()
    {
        {
            QMutexLocker locker(&traceLock);
            caughtTrace.clear();
        }
        int id = 0;
        {
            // Each message adds trace lines when built, when its buffer grows and when freed.
            // Leaving the block frees the four messages in reverse order of declaration, so
            // wrapped is freed first and msg last.
            QLinxMsg msg(20);
            id = msg.id();
            msg.putInt(1, "a");
            QByteArray received = frame(1, QByteArray());
            QLinxMsg copied(received.constData(), 6);
            QLinxMsg taken(new QByteArray(received));
            QLinxMsg wrapped(2, new QByteArray("abc"));
        }
        QMutexLocker locker(&traceLock);
        // The message's id is printed as ten zero-padded hex digits after "#0x", which marks the
        // lines that belong to msg.
        const QString own = QStringLiteral("#0x%1 ").arg(id, 10, 16, QLatin1Char('0'));
        // A new message's trace shows a pointer and +0. The pattern accepts a hex pointer or
        // "(nil)", either form a pointer may print as.
        const QRegularExpression newLine("^\\[linx-msg\\] 0x[0-9a-f]+" + own + "new (0x[0-9a-f]+|\\(nil\\))/\\+0$");
        QVERIFY2(caughtTrace.value(0).contains(newLine), qPrintable(caughtTrace.value(0)));
        // The 6 header bytes are added first, then the int's 4, for running totals of 6 and 10.
        QVERIFY(caughtTrace.value(1).contains(QRegularExpression(own + "add 0x[0-9a-f]+/\\+6 = 6$")));
        QVERIFY(caughtTrace.value(2).contains(QRegularExpression(own + "add 0x[0-9a-f]+/\\+4 = 10$")));
        QVERIFY(caughtTrace.value(3).contains(QRegularExpression(" cpy 0x[0-9a-f]+/\\+6 <- 0x[0-9a-f]+$")));
        QVERIFY(caughtTrace.value(4).contains(QRegularExpression(" set 0x[0-9a-f]+/@6$")));
        QVERIFY(caughtTrace.value(5).contains(QRegularExpression(" wrp 0x[0-9a-f]+/@3$")));
        // The wrapped message is freed first, -3. msg is freed last, -10, making 10 lines in all.
        QVERIFY(caughtTrace.value(6).contains(QRegularExpression(" free 0x[0-9a-f]+/-3$")));
        QVERIFY(caughtTrace.value(9).contains(QRegularExpression(own + "free 0x[0-9a-f]+/-10$")));
        QCOMPARE(caughtTrace.size(), 10);
    }
};

QTEST_GUILESS_MAIN(TestQLinxMsg)
#include "tst_qlinxmsg.moc"
