// Bulk-stream and chunked-file reassembly.

#include "kernel/transport/assbuffer.h"
#include "kernel/transport/assfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using velmor::tvra::AssBuffer;
using velmor::tvra::AssFile;

namespace {

// One chunk: the key it belongs to, where it lies and how long it is.
struct Chunk
{
    int key;
    qulonglong pos;
    // Offset of the chunk in the file, and also the offset into the test content that its bytes
    // are cut from.
    qulonglong len;
    // A non-zero total lets a row send one chunk under a total other than the row's own.
    qulonglong total = 0; // 0: the row's total
};

// The bytes of a test file: position-dependent, so a chunk in the wrong place shows.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    // Each byte is (i * 7 + 3) % 251, so i = 0 gives 3 and i = 1 gives 10; the sequence repeats
    // only every 251 bytes.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

using Pieces = QList<QPair<int, QByteArray>>;
using Streams = QMap<int, QByteArray>;

} // namespace

// Registers Chunk so that QList<Chunk> can serve as a QTest data column in chunkedFiles_data.
Q_DECLARE_METATYPE(Chunk)

class TestAssemblers : public QObject
{
    Q_OBJECT

private:
    // One directory serves all test functions, so filesOnDisk also counts any file an earlier test
    // left on disk.
    QTemporaryDir dir;

    // The six X characters are replaced with a unique suffix when a file is created; fileNames
    // checks the resulting name.
    QString fileTemplate() const { return dir.path() + QStringLiteral("/custimg.XXXXXX"); }
    // Counts only regular files, so a test can check that a refused, cleared or failed transfer
    // left nothing behind.
    int filesOnDisk() const { return QDir(dir.path()).entryList(QDir::Files).size(); }

private slots:
    void bulkStreams_data()
    {
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<Streams>("streams");
        QTest::newRow("three pieces in arrival order")
            << Pieces{{265, QByteArray(10, 'a')}, {265, QByteArray(20, 'b')}, {265, QByteArray(5, 'c')}}
            << Streams{{265, QByteArray(10, 'a') + QByteArray(20, 'b') + QByteArray(5, 'c')}};
        QTest::newRow("two codes interleaved")
            << Pieces{{1338, "one"}, {16387, "ONE"}, {1338, "two"}, {16387, "TWO"}}
            << Streams{{1338, "onetwo"}, {16387, "ONETWO"}};
        // Code 776 gets only an empty piece, so it expects a null QByteArray, which bulkStreams
        // reads as no body at all.
        QTest::newRow("empty pieces add nothing")
            << Pieces{{357, QByteArray()}, {357, "x"}, {776, QByteArray()}}
            << Streams{{357, "x"}, {776, QByteArray()}};
    }

    void bulkStreams()
    {
        QFETCH(Pieces, pieces);
        QFETCH(Streams, streams);
        AssBuffer buffer;
        for (const auto& piece : pieces)
            buffer.put(quint16(piece.first), piece.second.constData(), piece.second.size());
        for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
            // get hands over a heap array owned by the caller; the unique_ptr deletes it.
            std::unique_ptr<QByteArray> body(buffer.get(quint16(it.key())));
            if (it.value().isNull()) {
                QVERIFY(!body); // nothing arrived under this code
                continue;
            }
            QVERIFY(body);
            QCOMPARE(*body, it.value());
            // A second get for the same code returns null because the first get took the stream
            // out of the buffer.
            QVERIFY(!buffer.get(quint16(it.key())));
        }
    }

    void bulkStreamClearedStartsAfresh()
    {
        AssBuffer buffer;
        buffer.put(1300, "old", 3);
        // clear drops the pending bytes, so "old" does not prefix the next stream under the same
        // code.
        buffer.clear();
        QVERIFY(!buffer.get(1300));
        buffer.put(1300, "new", 3);
        std::unique_ptr<QByteArray> body(buffer.get(1300));
        QCOMPARE(*body, QByteArray("new"));
    }

    void chunkedFiles_data()
    {
        QTest::addColumn<qulonglong>("total");
        QTest::addColumn<QList<Chunk>>("chunks");
        QTest::addColumn<int>("completing"); // index of the chunk that completes the file, -1 none
        QTest::newRow("second half first") << 100ull << QList<Chunk>{{7, 50, 50}, {7, 0, 50}} << 1;
        QTest::newRow("whole file at once") << 100ull << QList<Chunk>{{7, 0, 100}} << 0;
        QTest::newRow("three out of order") << 100ull << QList<Chunk>{{7, 70, 30}, {7, 0, 30}, {7, 30, 40}} << 2;
        QTest::newRow("repeated chunk leaves the hole open")
            << 100ull << QList<Chunk>{{7, 0, 50}, {7, 0, 50}} << -1;
        QTest::newRow("repeated chunk, then the missing one")
            << 100ull << QList<Chunk>{{7, 0, 50}, {7, 0, 50}, {7, 50, 50}} << 2;
        QTest::newRow("overlapping chunks") << 100ull << QList<Chunk>{{7, 0, 60}, {7, 40, 60}} << 1;
        // Chunks 0..60 and 30..90 cover only 0..90, so the last ten bytes are missing and no file
        // is finished.
        QTest::newRow("overlap counts once") << 100ull << QList<Chunk>{{7, 0, 60}, {7, 30, 60}} << -1;
        QTest::newRow("chunk bridging two ranges")
            << 100ull << QList<Chunk>{{7, 0, 20}, {7, 80, 20}, {7, 10, 80}} << 2;
        // With a total of 10, chunk 5..15 counts only as 5..10 and 20..25 counts not at all; bytes
        // 0..5 never arrive.
        QTest::newRow("bytes past the total do not count") << 10ull << QList<Chunk>{{7, 5, 10}, {7, 20, 5}} << -1;
        // The second chunk claims a total of 50, which 0..50 would complete, but the key was
        // started with 100, so nothing completes.
        QTest::newRow("the same bytes under a smaller total do not complete")
            << 100ull << QList<Chunk>{{7, 0, 50}, {7, 0, 50, 50}} << -1;
        QTest::newRow("a chunk under another total is dropped, the transfer goes on")
            << 100ull << QList<Chunk>{{7, 0, 50}, {7, 50, 50, 150}, {7, 50, 50}} << 2;
        // Key 8's two halves complete at index 2 while key 7 keeps only its first half; the
        // read-back checks key 8's file.
        QTest::newRow("other keys do not mix")
            << 100ull << QList<Chunk>{{7, 0, 50}, {8, 50, 50}, {8, 0, 50}} << 2;
    }

    void chunkedFiles()
    {
        QFETCH(qulonglong, total);
        QFETCH(QList<Chunk>, chunks);
        QFETCH(int, completing);
        // The extra 64 bytes keep chunks that reach past the total inside the array.
        const QByteArray content = pattern(int(total) + 64);
        AssFile<int> assembler(fileTemplate());
        std::unique_ptr<QTemporaryFile> done;
        for (int i = 0; i < chunks.size(); ++i) {
            const Chunk& chunk = chunks.at(i);
            // Cutting each chunk from content at its own position makes a finished file equal the
            // first total bytes of content, whatever the arrival order.
            QTemporaryFile* file = assembler.put(chunk.key, content.constData() + chunk.pos, QString(),
                                                 chunk.total ? chunk.total : total, chunk.pos, chunk.len);
            // Only the completing chunk returns a file; every other put, repeated or dropped,
            // returns null.
            QCOMPARE(file != nullptr, i == completing);
            if (file)
                done.reset(file);
        }
        if (completing < 0)
            return;
        QCOMPARE(done->size(), qint64(total));
        QVERIFY(done->seek(0));
        QCOMPARE(done->readAll(), content.left(int(total)));
    }

    // A file of no bytes or past the transfer limit never gets a file on disk.
    void unacceptableTotals()
    {
        AssFile<int> assembler(fileTemplate());
        // The bound is inclusive: exactly the limit is accepted, one byte more is not.
        const qulonglong limit = qulonglong(velmor::tvra::limits::maxTransferBytes);
        QVERIFY(!assembler.accepts(1, 0));
        QVERIFY(!assembler.accepts(1, limit + 1));
        QVERIFY(assembler.accepts(1, limit));
        QVERIFY(!assembler.put(1, "abc", QString(), limit + 1, 0, 3));
        QVERIFY(!assembler.put(2, "abc", QString(), 0, 0, 3));
        QCOMPARE(filesOnDisk(), 0);
    }

    // A stream that grows past the limit is dropped whole, the rest of it too;
    // after its end marker the code starts afresh, and other codes go on.
    void bulkStreamPastTheLimit()
    {
        // Streams here may hold at most 10 bytes, and 6 + 6 = 12 goes past that.
        AssBuffer buffer(10);
        buffer.put(265, "123456", 6);
        buffer.put(776, "keep", 4);
        buffer.put(265, "789012", 6);
        buffer.put(265, "ab", 2);
        // This get returns null for the dropped stream and ends it, so the next put to 265 begins
        // a new stream.
        QVERIFY(!buffer.get(265));
        buffer.put(265, "new", 3);
        std::unique_ptr<QByteArray> body(buffer.get(265));
        QVERIFY(body);
        QCOMPARE(*body, QByteArray("new"));
        body.reset(buffer.get(776));
        QVERIFY(body);
        QCOMPARE(*body, QByteArray("keep"));
    }

    void fileNames()
    {
        AssFile<int> assembler(fileTemplate());
        std::unique_ptr<QTemporaryFile> image(assembler.put(1, "abc", QString(), 3, 0, 3));
        const QString imageName = QFileInfo(image->fileName()).fileName();
        // "custimg." is 8 characters; with an empty suffix, nothing after it may contain a dot.
        QVERIFY2(imageName.startsWith(QStringLiteral("custimg.")) && !imageName.mid(8).contains(QLatin1Char('.')),
                 qPrintable(imageName));
        std::unique_ptr<QTemporaryFile> pack(assembler.put(2, "abc", QStringLiteral("plp"), 3, 0, 3));
        QVERIFY2(pack->fileName().endsWith(QStringLiteral(".plp")), qPrintable(pack->fileName()));
        QVERIFY(QFile::exists(pack->fileName()));
        const QString packName = pack->fileName();
        pack.reset();
        QVERIFY(!QFile::exists(packName)); // the caller's delete removes the file on disk
    }

    void clearDeletesPartialFiles()
    {
        const QByteArray content = pattern(100);
        AssFile<int> assembler(fileTemplate());
        // Half of a 100-byte file leaves one partial file on disk and no result.
        QVERIFY(!assembler.put(5, content.constData(), QString(), 100, 0, 50));
        QCOMPARE(filesOnDisk(), 1);
        assembler.clear();
        QCOMPARE(filesOnDisk(), 0);
        // The same key starts a new file: the half that arrived before the clear is gone.
        QVERIFY(!assembler.put(5, content.constData() + 50, QString(), 100, 50, 50));
        std::unique_ptr<QTemporaryFile> file(assembler.put(5, content.constData(), QString(), 100, 0, 50));
        QVERIFY(file);
        QVERIFY(file->seek(0));
        QCOMPARE(file->readAll(), content);
    }

    void unopenableFileDropsTheChunk()
    {
        // The template points into a directory that does not exist, so no temporary file can be
        // created.
        AssFile<int> assembler(dir.path() + QStringLiteral("/missing/custimg.XXXXXX"));
        QVERIFY(!assembler.put(1, "abc", QString(), 3, 0, 3));
        QCOMPARE(filesOnDisk(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAssemblers)
#include "tst_assemblers.moc"
