/*
 * Checks the CRC-32 and CRC-8 helpers against standard check values, and the zlib helpers that
 * compress and decompress byte arrays and whole files. initTestCase runs first and creates the
 * folder where decompressFile keeps its in.z and out.bin scratch files. The data-driven slots take
 * their rows from the matching _data slot. The two local helpers build a reference zlib stream
 * straight from zlib and fill a file, then reopen it for reading.
 */
#include "core/util/crc.h"
#include "core/util/zlibutils.h"
#include "tests/testroot.h"

#include <QtTest>
#include <QTemporaryFile>

#include <zlib.h>

using namespace velmor;

namespace {

// Builds the reference stream without the helpers under test: compressBound gives the worst-case
// size, compress shrinks size to the bytes it actually wrote, and the resize trims the rest.
QByteArray zlibCompressed(const QByteArray& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<int>(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             static_cast<uLong>(data.size()));
    out.resize(static_cast<int>(size));
    return out;
}

// A file under the test's own folder holding the given bytes, opened for reading.
bool openWith(QFile& file, const QByteArray& bytes)
{
    // Fails on an open error or a short write; closing and reopening read-only puts the position
    // back at the start so the caller reads every byte.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.open(QIODevice::ReadOnly);
}

} // namespace

class TestChecksums : public QObject
{
    Q_OBJECT

    QString folder;

private slots:
    // Runs once before the other slots.
    void initTestCase()
    {
        folder = testroot::path();
        QVERIFY(QDir().mkpath(folder));
    }

    void crc32CheckValues()
    {
        QByteArray digits("123456789");
        // 0xCBF43926 is the standard CRC-32 check value for the digits 1 to 9. The last check
        // shows that an empty run returns the start value complemented, so the default start must
        // be 0xFFFFFFFF for the two empty cases to give 0.
        QCOMPARE(tvra::crc32::calc(digits.data(), digits.size()), 0xCBF43926u);
        QCOMPARE(tvra::crc32::calc(digits.data(), 0), 0u);
        QCOMPARE(tvra::crc32::calc(nullptr, 0), 0u);
        QCOMPARE(tvra::crc32::calc(digits.data(), 0, 0x12345678u), ~0x12345678u);
    }

    void crc32StartIsTheRawRegister()
    {
        // Starting from register 0 is not the same as zlib's continuation from 0:
        // the start value goes into the register as it stands.
        QByteArray digits("123456789");
        const unsigned int fromZero = tvra::crc32::calc(digits.data(), digits.size(), 0);
        // zlib's crc32 complements the value passed in before using it, so zlib continuing from
        // 0xFFFFFFFF starts from register 0, just as this call does.
        QCOMPARE(fromZero, static_cast<unsigned int>(::crc32(0xFFFFFFFFu, reinterpret_cast<const Bytef*>(digits.data()),
                                                              static_cast<uInt>(digits.size()))));
        QVERIFY(fromZero != 0xCBF43926u);
        // A running CRC cannot be continued by passing the previous result in.
        const unsigned int first = tvra::crc32::calc(digits.data(), 4);
        QVERIFY(tvra::crc32::calc(digits.data() + 4, 5, first) != 0xCBF43926u);
    }

    void crc8CheckValues()
    {
        QByteArray digits("123456789");
        // 0xA1 is the standard 1-Wire CRC-8 check value for the digits 1 to 9. Unlike CRC-32, an
        // empty run returns the start value unchanged, with no complement, and the default start
        // is 0.
        QCOMPARE(tvra::crc8::calc(digits.data(), digits.size()), static_cast<unsigned char>(0xA1));
        QCOMPARE(tvra::crc8::calc(digits.data(), 0), static_cast<unsigned char>(0));
        QCOMPARE(tvra::crc8::calc(digits.data(), 0, 0x5A), static_cast<unsigned char>(0x5A));
        // A 1-Wire ROM code with its CRC appended runs the register back to zero.
        QByteArray rom = QByteArray::fromHex("02c1f2c2000000");
        rom.append(static_cast<char>(tvra::crc8::calc(rom.data(), rom.size())));
        QCOMPARE(tvra::crc8::calc(rom.data(), rom.size()), static_cast<unsigned char>(0));
    }

    void compressBuffer_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Пост оператора, Пост оператора, Пост оператора");
        QTest::newRow("large") << QByteArray(200000, 'x');
    }

    void compressBuffer()
    {
        QFETCH(QByteArray, source);
        // target, sourceLen and targetLen start with junk, so the checks prove compress_buffer
        // overwrites them. sourceLen becomes the input size, target is resized to compressBound of
        // it, and targetLen holds the part actually used.
        QByteArray target("stale");
        unsigned long sourceLen = 99;
        unsigned long targetLen = 0;
        QVERIFY(utils::compress_buffer(source, target, sourceLen, targetLen));
        QCOMPARE(sourceLen, static_cast<unsigned long>(source.size()));
        QCOMPARE(static_cast<unsigned long>(target.size()), compressBound(sourceLen));
        QVERIFY(targetLen > 0 && targetLen <= static_cast<unsigned long>(target.size()));
        // Even empty input yields a complete zlib stream with a header and checksum, so its length
        // is above zero but small.
        if (source.isEmpty())
            QVERIFY(targetLen < 16);

        QByteArray restored(source.size(), '\0');
        QVERIFY(utils::decompress_buffer(target, restored, targetLen, 0));
        QCOMPARE(restored, source);
    }

    void decompressBuffer()
    {
        const QByteArray plain("abcdefghij", 10);
        // The 4-byte prefix checks that the offset argument skips leading bytes; len counts only
        // the compressed stream after it.
        QByteArray source = QByteArray("HEAD") + zlibCompressed(plain);
        const unsigned long len = static_cast<unsigned long>(source.size() - 4);

        QByteArray exact(10, '\0');
        QVERIFY(utils::decompress_buffer(source, exact, len, 4));
        QCOMPARE(exact, plain);

        QByteArray roomy(16, '\0');
        QVERIFY(utils::decompress_buffer(source, roomy, len, 4));
        QCOMPARE(roomy.size(), 16); // keeps the caller's size
        QVERIFY(roomy.startsWith(plain));

        // This buffer is one byte short of the 10 plain bytes, and the call fails rather than
        // truncating.
        QByteArray small(9, '\0');
        QVERIFY(!utils::decompress_buffer(source, small, len, 4));

        QByteArray target(10, '\0');
        QVERIFY(!utils::decompress_buffer(source, target, len, 0)); // wrong offset: not a zlib header
        QVERIFY(!utils::decompress_buffer(source, target, len + 1, 4)); // past the end
    }

    void decompressFile_data()
    {
        QByteArray plain;
        for (int i = 0; i < 5000; ++i)
            plain += QByteArray::number(i * 7919) + ';';
        const QByteArray stream = zlibCompressed(plain);
        // Guards the rows: the stream must exceed 8192 bytes and the text twice that. If the
        // generated numbers ever compressed smaller, the data slot fails instead of quietly
        // testing a small case.
        QVERIFY(stream.size() > 8192 && plain.size() > 8192 * 2);

        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("whole stream") << stream << true << plain;
        // Trailing bytes after a complete stream are accepted. The rows below cover a truncated
        // stream, bytes with no zlib header and an empty file.
        QTest::newRow("stream and extra bytes") << stream + QByteArray(100, 'z') << true << plain;
        QTest::newRow("cut short") << stream.left(stream.size() - 20) << false << QByteArray();
        QTest::newRow("not zlib") << QByteArray(3000, 'q') << false << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
    }

    void decompressFile()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, ok);
        QFETCH(QByteArray, written);

        QFile in(folder + QStringLiteral("/in.z"));
        QVERIFY(openWith(in, source));
        QFile out(folder + QStringLiteral("/out.bin"));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(utils::decompress_file(in, out), ok);
        // Closing and reopening read-only flushes everything decompress_file wrote and reads it
        // back from the start.
        out.close();
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray result = out.readAll();
        // On failure only the truncated row checks its output, because the stream is intact up to
        // the cut and some output must already exist; the other failing rows leave the file
        // unchecked.
        if (ok)
            QCOMPARE(result, written);
        else if (QByteArray(QTest::currentDataTag()) == "cut short")
            QVERIFY(!result.isEmpty()); // bytes were written before the stream broke off
    }
};

// Generates main with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestChecksums)
#include "tst_checksums.moc"
