/*
 * Checks that the binary record structs match a byte layout: each accessor is tested against a
 * record image built from little-endian bytes at fixed offsets. Table-driven sentinels feed one
 * data test per record type. buildImage writes all sentinels that share a reading into one zeroed
 * image, so an accessor that reads the wrong offset picks up a neighbour's bytes or zeros. Further
 * cases cover the length-prefixed short text (decoding, limiting to the field, writing), the
 * Windows-1251 decoder's independence across threads, and the person and link records.
 */
#include "core/records/custrec.h"
#include "core/records/linkrec.h"
#include "core/records/objrec.h"
#include "core/records/personrec.h"
#include "core/util/shorttext.h"

#include <QTextCodec>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <vector>

using namespace velmor::tvra;

namespace {

// Writes value as four little-endian bytes, the order the record images use; 0x01020304 becomes
// the bytes 04 03 02 01.
QByteArray le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le16(qint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Eight bytes of the double in little-endian order, matching the 8-byte date and coordinate
// fields.
QByteArray le64(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Keeps only the low eight bits, so byte(-1) and byte(0xFF) give the same byte.
QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}

// A short text as the Kernel writes it: length byte, then Windows-1251 bytes.
QByteArray text(const QString& value)
{
    // The length byte is the encoded size cut to a char. Windows-1251 uses one byte per Cyrillic
    // letter, so "Иван" gives length 4 followed by 4 bytes.
    const QByteArray encoded = encode1251(value);
    return byte(encoded.size()) + encoded;
}

// One sentinel of a record image: bytes written at an offset, and what an
// accessor must read back. Rows of one reading share one image, so a row
// whose accessor strays onto a neighbour's bytes fails.
template <typename Record>
struct Sentinel
{
    // Row tag shown by QTest, also used in the overlap message.
    const char* name;
    // Rows with the same reading are written into one image and must not overlap; rows of
    // different readings may reuse offsets.
    const char* reading;
    // Byte offset inside the record at which bytes start.
    int offset;
    QByteArray bytes;
    // Accessor under test, wrapped in a QVariant so that every row compares the same way against
    // expected.
    std::function<QVariant(const Record&)> read;
    QVariant expected;
};

template <typename Record>
QByteArray buildImage(const std::vector<Sentinel<Record>>& rows, const QByteArray& reading)
{
    // image starts all zero, so bytes no sentinel covers read as zero; owner marks bytes already
    // claimed by a sentinel.
    QByteArray image(int(sizeof(Record)), '\0');
    QByteArray owner(int(sizeof(Record)), '\0');
    for (const Sentinel<Record>& row : rows) {
        // Skips rows of other readings, which lets general and camera both place bytes at offset
        // 14.
        if (reading != row.reading)
            continue;
        for (int i = 0; i < row.bytes.size(); ++i) {
            const int at = row.offset + i;
            // Running past sizeof(Record) or claiming a byte twice means the table itself is
            // wrong, so qFatal stops the whole run rather than failing one row.
            if (at >= image.size() || owner[at] != '\0')
                qFatal("sentinel %s overlaps another or leaves the record", row.name);
            owner[at] = 1;
            image[at] = row.bytes[i];
        }
    }
    return image;
}

const std::vector<Sentinel<Objrec>>& objrecSentinels()
{
    using R = Objrec;
    // Built once on the first call and shared by the _data slot and each test row. Readings other
    // than general give the same bytes other meanings: offset 14 is localaddr in general and the
    // camera number in camera. The two device option rows isolate bit 0x02 of byte 2404: 0x02
    // alone gives true, and 0xFD, every bit but 0x02, gives false. The last byte row at 2445 also
    // proves, through buildImage's bound check, that Objrec spans at least 2446 bytes.
    static const std::vector<Sentinel<Objrec>> rows = {
        {"id", "general", 0, le32(-112), [](const R& r) { return QVariant(r.id); }, -112},
        {"parent", "general", 4, le32(0x01020304), [](const R& r) { return QVariant(r.parent); }, 0x01020304},
        {"type", "general", 8, le32(157), [](const R& r) { return QVariant(r.type); }, 157},
        {"subtype", "general", 12, le16(-703), [](const R& r) { return QVariant(int(r.subtype)); }, -703},
        {"localaddr", "general", 14, le32(70000), [](const R& r) { return QVariant(r.localaddr); }, 70000},
        {"flags", "general", 18, le16(0x0021), [](const R& r) { return QVariant(int(r.flags)); }, 0x21},
        {"label", "general", 20, text(QStringLiteral("Щит №1")), [](const R& r) { return QVariant(r.label.text()); }, QStringLiteral("Щит №1")},
        {"state", "general", 91, le32(0x7eadbeef), [](const R& r) { return QVariant(r.state); }, 0x7eadbeef},
        {"extstate", "general", 95, le32(-5), [](const R& r) { return QVariant(r.extstate); }, -5},
        {"dtstate", "general", 99, le64(45000.25), [](const R& r) { return QVariant(r.dtstate); }, 45000.25},
        {"hwstate", "general", 107, le16(-2150), [](const R& r) { return QVariant(int(r.hwstate)); }, -2150},
        {"chanstate", "general", 109, le16(3), [](const R& r) { return QVariant(int(r.chanstate)); }, 3},
        {"channelprior", "general", 111, le32(qint32(0xA3020100u)), [](const R& r) { return QVariant(r.channelprior); }, 0xA3020100u},
        {"dtstate2", "general", 115, le64(-1.5), [](const R& r) { return QVariant(r.dtstate2); }, -1.5},
        {"idcust", "general", 131, le32(4711), [](const R& r) { return QVariant(r.idcust); }, 4711},
        {"luid", "general", 139, le32(99), [](const R& r) { return QVariant(r.luid); }, 99},
        {"serialnum", "general", 147, le32(123456), [](const R& r) { return QVariant(r.serialnum); }, 123456},
        {"ipaddr", "general", 155, QByteArray("\x0a\x00\x00\x05", 4), [](const R& r) { return QVariant(r.ipaddrText()); }, QStringLiteral("10.0.0.5")},
        {"hwcode", "general", 161, le16(0x1234), [](const R& r) { return QVariant(int(r.hwcode)); }, 0x1234},
        {"chankind", "general", 175, le16(22), [](const R& r) { return QVariant(int(r.chankind)); }, 22},
        {"regflag", "general", 243, byte(7), [](const R& r) { return QVariant(int(r.regflag)); }, 7},
        {"infstate", "general", 269, le32(0x441), [](const R& r) { return QVariant(r.infstate); }, 0x441},
        {"phone1", "general", 289, text(QStringLiteral("+79001234567")), [](const R& r) { return QVariant(r.phone1.text()); }, QStringLiteral("+79001234567")},
        {"phone2", "general", 310, text(QStringLiteral("8-800")), [](const R& r) { return QVariant(r.phone2.text()); }, QStringLiteral("8-800")},
        {"usehwver2", "general", 373, byte(1), [](const R& r) { return QVariant(int(r.usehwver2)); }, 1},
        {"carxo", "general", 410, le32(1), [](const R& r) { return QVariant(r.carxo); }, 1},
        {"gpsinfo", "general", 437, text(QStringLiteral("IMEI 35")), [](const R& r) { return QVariant(r.gpsinfo.text()); }, QStringLiteral("IMEI 35")},
        {"latitude", "general", 524, le64(55.75), [](const R& r) { return QVariant(r.latitude()); }, 55.75},
        {"longitude", "general", 532, le64(37.625), [](const R& r) { return QVariant(r.longitude()); }, 37.625},
        {"position time", "general", 542, le64(45001.5), [](const R& r) { return QVariant(r.positionTime()); }, 45001.5},
        {"gpscall", "general", 909, text(QStringLiteral("Беркут-7")), [](const R& r) { return QVariant(r.gpscall.text()); }, QStringLiteral("Беркут-7")},
        {"hwver", "general", 2249, text(QStringLiteral("v1.2")), [](const R& r) { return QVariant(r.hwver.text()); }, QStringLiteral("v1.2")},
        {"hwver2", "general", 2290, text(QStringLiteral("v2.0 ёж")), [](const R& r) { return QVariant(r.hwver2.text()); }, QStringLiteral("v2.0 ёж")},
        {"lockstate", "general", 2361, byte(2), [](const R& r) { return QVariant(int(r.lockstate)); }, 2},
        {"devbyte", "general", 2366, byte(0xA5), [](const R& r) { return QVariant(int(r.devbyte)); }, 0xA5},
        {"chancount", "general", 2372, byte(-1), [](const R& r) { return QVariant(int(r.chancount)); }, -1},
        {"extflags", "general", 2376, le32(4096), [](const R& r) { return QVariant(r.extflags); }, 4096u},
        {"dtsocket", "general", 2411, le64(45002.75), [](const R& r) { return QVariant(r.dtsocket); }, 45002.75},
        {"last byte", "general", 2445, byte(0x5A), [](const R& r) { return QVariant(int(reinterpret_cast<const char*>(&r)[2445])); }, 0x5A},

        {"camera number", "camera", 14, le32(12), [](const R& r) { return QVariant(r.localaddr); }, 12},
        {"camera stream", "camera", 159, le32(2), [](const R& r) { return QVariant(r.cameraStream()); }, 2},
        {"camera show with alarm", "camera", 373, byte(1), [](const R& r) { return QVariant(r.cameraShowWithAlarm()); }, true},
        {"camera presets", "camera", 2342, byte(3), [](const R& r) { return QVariant(r.cameraHasPresets()); }, true},

        {"server address", "videoserver", 155, QByteArray("\xc0\xa8\x01\x14", 4), [](const R& r) { return QVariant(r.ipaddrText()); }, QStringLiteral("192.168.1.20")},
        {"server rtsp port", "videoserver", 177, le32(554), [](const R& r) { return QVariant(r.videoserverRtspPort()); }, 554},
        {"server user", "videoserver", 331, text(QStringLiteral("оператор")), [](const R& r) { return QVariant(r.videoserverUser()); }, QStringLiteral("оператор")},
        {"server password", "videoserver", 352, text(QStringLiteral("s3cr")), [](const R& r) { return QVariant(r.videoserverPassword()); }, QStringLiteral("s3cr")},
        {"server api port", "videoserver", 2355, le32(8080), [](const R& r) { return QVariant(r.videoserverApiPort()); }, 8080},

        {"group key id", "device", 277, le32(3107), [](const R& r) { return QVariant(r.groupkeyId()); }, 3107},
        {"option byte", "device", 2404, byte(0x06), [](const R& r) { return QVariant(int(r.optionByte())); }, 6},
        {"autoloads keys", "device option on", 2404, byte(0x02), [](const R& r) { return QVariant(r.autoloadsKeys()); }, true},
        {"autoload bit off", "device option off", 2404, byte(0xFD), [](const R& r) { return QVariant(r.autoloadsKeys()); }, false},

        {"gprs profile sim1", "device", 1503, le32(5101), [](const R& r) { return QVariant(r.gprsProfileSim1()); }, 5101},
        {"gprs profile sim2", "device", 1507, le32(5102), [](const R& r) { return QVariant(r.gprsProfileSim2()); }, 5102},

        {"profile apn", "gprs profile", 1547, text(QStringLiteral("internet.мтс")), [](const R& r) { return QVariant(r.gprsApn()); }, QStringLiteral("internet.мтс")},
        {"profile login", "gprs profile", 1588, text(QStringLiteral("mts")), [](const R& r) { return QVariant(r.gprsLogin()); }, QStringLiteral("mts")},
        {"profile password", "gprs profile", 1609, text(QStringLiteral("пароль")), [](const R& r) { return QVariant(r.gprsPassword()); }, QStringLiteral("пароль")},
        {"profile server address", "gprs profile", 1630, text(QStringLiteral("srv.example")), [](const R& r) { return QVariant(r.gprsServerAddress()); }, QStringLiteral("srv.example")},
        {"profile server port", "gprs profile", 1671, text(QStringLiteral("5001")), [](const R& r) { return QVariant(r.gprsServerPort()); }, QStringLiteral("5001")},

        {"direction port", "direction", 177, le32(4001), [](const R& r) { return QVariant(r.directionPort()); }, 4001},
        {"direction address", "direction", 2290, text(QStringLiteral("10.1.2.3")), [](const R& r) { return QVariant(r.directionAddress()); }, QStringLiteral("10.1.2.3")},
    };
    return rows;
}

const std::vector<Sentinel<Custrec>>& custrecSentinels()
{
    using R = Custrec;
    // A single reading, card, so all sixteen rows share one image and must fit side by side
    // without overlap.
    static const std::vector<Sentinel<Custrec>> rows = {
        {"idcust", "card", 0, le32(31337), [](const R& r) { return QVariant(r.idcust); }, 31337},
        {"custnum", "card", 4, le32(1203), [](const R& r) { return QVariant(r.custnum); }, 1203},
        {"zonenum", "card", 8, le32(-1), [](const R& r) { return QVariant(r.zonenum); }, -1},
        {"idcategory", "card", 12, le32(45), [](const R& r) { return QVariant(r.idcategory); }, 45},
        {"state", "card", 16, le32(7), [](const R& r) { return QVariant(r.state); }, 7},
        {"extstate", "card", 20, le32(0x10001), [](const R& r) { return QVariant(r.extstate); }, 0x10001},
        {"dtstate", "card", 24, le64(44927.125), [](const R& r) { return QVariant(r.dtstate); }, 44927.125},
        {"name", "card", 32, text(QStringLiteral("ООО «Ромашка»")), [](const R& r) { return QVariant(r.name.text()); }, QStringLiteral("ООО «Ромашка»")},
        {"idclass", "card", 133, le32(240001), [](const R& r) { return QVariant(r.idclass); }, 240001},
        {"mode", "card", 137, le32(0x21), [](const R& r) { return QVariant(r.mode); }, 0x21},
        {"iddiap", "card", 157, le32(17), [](const R& r) { return QVariant(r.iddiap); }, 17},
        {"flags", "card", 161, le32(4096), [](const R& r) { return QVariant(r.flags); }, 4096u},
        {"idorgserv", "card", 167, le32(501), [](const R& r) { return QVariant(r.idorgserv); }, 501},
        {"idxo", "card", 171, le32(502), [](const R& r) { return QVariant(r.idxo); }, 502},
        {"idorgreag", "card", 175, le32(503), [](const R& r) { return QVariant(r.idorgreag); }, 503},
        {"idscheme", "card", 382, le32(504), [](const R& r) { return QVariant(r.idscheme); }, 504},
    };
    return rows;
}

template <typename Record>
void addRows(const std::vector<Sentinel<Record>>& rows)
{
    // The only column is the row's index into the table; the test slot looks the row up, so the
    // table stays the one source of names, offsets and accessors.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(rows.size()); ++i)
        QTest::newRow(rows[size_t(i)].name) << i;
}

template <typename Record>
void checkRow(const std::vector<Sentinel<Record>>& rows, int index)
{
    const Sentinel<Record>& row = rows[size_t(index)];
    // The image is rebuilt for each row from every row of its reading, so each check also shows
    // that the accessor does not reach into a neighbour's bytes.
    const QByteArray image = buildImage(rows, row.reading);
    Record rec;
    // The struct is filled by raw memcpy of exactly sizeof(Record) bytes, the size buildImage
    // allocated.
    std::memcpy(&rec, image.constData(), sizeof(Record));
    // The lambdas widen narrow fields to int, so the variant compares against the plain int
    // literal in expected.
    QCOMPARE(row.read(rec), row.expected);
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // The _data slot adds one row per sentinel; the slot of the same name then runs once per row.
    void objrecOffsets_data() { addRows(objrecSentinels()); }
    void objrecOffsets()
    {
        QFETCH(int, row);
        checkRow(objrecSentinels(), row);
    }

    void custrecOffsets_data() { addRows(custrecSentinels()); }
    void custrecOffsets()
    {
        QFETCH(int, row);
        checkRow(custrecSentinels(), row);
    }

    void labelLengths_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("expected");
        // One repeated byte fills the whole 70-byte text, so the length of the result shows how
        // many bytes were decoded.
        const QByteArray full(70, '\xC0');
        // A length of 0 gives an empty string even though the text bytes that follow are not zero.
        QTest::newRow("empty") << (byte(0) + QByteArray(70, 'x')) << QString();
        QTest::newRow("all seventy") << (byte(70) + full) << QString(70, QChar(0x0410));
        // A length byte past the field reads only the field.
        QTest::newRow("length past field") << (byte(200) + full) << QString(70, QChar(0x0410));
        // Only as many bytes as the length byte gives are decoded; the trailing z bytes are not.
        QTest::newRow("bytes after text ignored") << (byte(2) + QByteArray("ab") + QByteArray(68, 'z')) << QStringLiteral("ab");
    }

    void labelLengths()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, expected);
        Objrec rec;
        // The 0x33 fill makes any byte the text code leaves unwritten visible, where zeros could
        // hide it.
        std::memset(&rec, 0x33, sizeof rec);
        // Each row's field is one length byte plus 70 bytes, and exactly sizeof rec.label bytes
        // are copied.
        std::memcpy(&rec.label, field.constData(), sizeof rec.label);
        QCOMPARE(rec.label.text(), expected);
        QCOMPARE(rec.label.text().isEmpty(), expected.isEmpty());
    }

    void labelWrittenIsCutToSeventyBytes()
    {
        Objrec rec;
        std::memset(&rec, 0x33, sizeof rec);
        // 75 characters encode to 75 bytes, more than the 70-byte field holds.
        rec.label.setText(QString(75, QChar(0x0416)));   // Ж: one byte each in Windows-1251
        QCOMPARE(int(rec.label.length), 70);
        QCOMPARE(rec.label.text(), QString(70, QChar(0x0416)));
        QCOMPARE(rec.state, 0x33333333);                   // the field after the label is untouched

        rec.label.setText(QStringLiteral("Пост"));
        QCOMPARE(int(rec.label.length), 4);
        QCOMPARE(rec.label.text(), QStringLiteral("Пост"));
        // Writing a shorter text zeroes the rest of the field, so the 66 bytes after the four
        // letters read as zero, not as the earlier Ж bytes or the 0x33 fill.
        QCOMPARE(QByteArray(rec.label.bytes + 4, 66), QByteArray(66, '\0'));
    }

    // The decoder keeps one converter per thread; each text must still decode
    // as the code page's own stateless decoding does, whatever came before it
    // on that thread, including a byte the code page leaves undefined.
    void decodedTextsStandAlone()
    {
        // Two rounds over the list put every text after every other one, so state left by any
        // earlier text would show up in a later result.
        const QList<QByteArray> texts = {QByteArray("\xcf\xee\xf1\xf2"), QByteArray("plain"),
                                         QByteArray("\x98"), QByteArray("\xe0\x98\xff"),
                                         QByteArray("a\0b", 3), QByteArray("\xa8\xb8\xb9")};
        const auto decodeAll = [&texts] {
            QStringList decoded;
            for (int round = 0; round < 2; ++round) {
                for (const QByteArray& bytes : texts)
                    decoded << decode1251(bytes.constData(), bytes.size());
            }
            return decoded;
        };
        QStringList expected;
        for (int round = 0; round < 2; ++round) {
            for (const QByteArray& bytes : texts)
                expected << QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
        }
        QCOMPARE(expected.first(), QStringLiteral("Пост"));
        QCOMPARE(decodeAll(), expected);
        QStringList onOtherThread;
        // A fresh thread starts with its own converter; its output must match as well.
        QThread* thread = QThread::create([&] { onOtherThread = decodeAll(); });
        thread->start();
        // The lambda writes onOtherThread by reference, so the thread must finish before the
        // comparison reads it; the wait gives up after ten seconds.
        QVERIFY(thread->wait(10000));
        delete thread;
        QCOMPARE(onOtherThread, expected);
        // A zero length yields an empty string whatever the pointer holds.
        QCOMPARE(decode1251("x", 0), QStringLiteral(""));
    }

    void personRecord()
    {
        // The 0x7f fill makes every byte not set explicitly non-zero, so a field read from the
        // wrong offset would not come out as zero or empty.
        QByteArray image(int(sizeof(Personrec)), '\x7f');
        auto put = [&image](int offset, const QByteArray& bytes) { image.replace(offset, bytes.size(), bytes); };
        put(0, le32(812));
        put(419, text(QStringLiteral("Иван")));
        // An empty text is a single zero length byte; the patronymic must come out empty even
        // though the bytes after it are 0x7f.
        put(470, text(QString()));
        put(521, text(QStringLiteral("Петров")));
        put(624, le32(-1));
        Personrec rec;
        std::memcpy(&rec, image.constData(), sizeof rec);

        // The card is built from the record and exposes its fields as plain ints and QStrings.
        const Personcard card(&rec);
        QCOMPARE(card.idperson, 812);
        // Comes from offset 624, written as -1.
        QCOMPARE(card.idorg, -1);
        QCOMPARE(card.firstname, QStringLiteral("Иван"));
        QCOMPARE(card.patronymic, QString());
        QCOMPARE(card.surname, QStringLiteral("Петров"));
    }

    void linkRecord()
    {
        // Five consecutive 32-bit fields with no gaps, in the order idlink, idobj, idparent, kind,
        // role.
        const QByteArray image = le32(1) + le32(2) + le32(-1) + le32(5) + le32(4);
        Linkrec rec;
        std::memcpy(&rec, image.constData(), sizeof rec);
        QCOMPARE(rec.idlink, 1);
        QCOMPARE(rec.idobj, 2);
        QCOMPARE(rec.idparent, -1);
        QCOMPARE(rec.kind, 5);
        QCOMPARE(rec.role, 4);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
