/*
 * Tests the kernel's file caches (Custimgcache, Schemepackcache, Xophotocache) and the Custdiaps
 * range cache. For an id never stored, each file cache gives a null file and a zero or empty
 * checksum. put returns the SharedTmpfile it keeps and records the checksum, and remove and clear
 * drop both. A replaced file stays on disk until its last SharedTmpfile lets go. The range tests
 * fill Custdiaps with _unsafe_ calls inside lockWrite/unlock, then check lookups by root, range
 * widths and how often the written signal fires. initTestCase must run first, since newFile writes
 * into the folder it creates.
 */
#include "kernel/cache/custdiaps.h"
#include "kernel/cache/custimgcache.h"
#include "kernel/cache/schemepackcache.h"
#include "kernel/cache/xophotocache.h"
#include "tests/testroot.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using velmor::tvra::Custdiap;

class TestKernelFilecaches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checksumsOfUnseenFiles();
    void checksumsFollowTheirFiles();
    void nullFileKeepsChecksum();
    void replacedFileGoesWithLastHolder();
    void rangesByRoot();
    void rangeWidths();
    void markedRangeLoadEmitsOnce();

private:
    // Returns a heap QTemporaryFile already written and closed, or null if opening or writing
    // fails. The tests pass it straight to a cache's put.
    QTemporaryFile* newFile(const QByteArray& content);

    // Set by initTestCase; empty until then.
    QString folder;
};

void TestKernelFilecaches::initTestCase()
{
    // Files go under the test's own root, never into the system's temporary folder.
    folder = testroot::path() + "/files";
    QVERIFY(QDir().mkpath(folder));
}

QTemporaryFile* TestKernelFilecaches::newFile(const QByteArray& content)
{
    // QTemporaryFile replaces the XXXXXX with unique characters, so files made in one test never
    // collide.
    auto* file = new QTemporaryFile(folder + "/xophoto.XXXXXX");
    // A short write counts as a failure, so a cache is never handed a partly written file.
    if (!file->open() || file->write(content) != content.size()) {
        delete file;
        return nullptr;
    }
    // Closing keeps the file on disk; QTemporaryFile removes it only when the object is destroyed,
    // which is what replacedFileGoesWithLastHolder watches for.
    file->close();
    return file;
}

void TestKernelFilecaches::checksumsOfUnseenFiles()
{
    Custimgcache images;
    Schemepackcache packs;
    Xophotocache photos;
    // Each cache reports a missing id in its own checksum type: unsigned 0, int 0 or an empty
    // string.
    QCOMPARE(images.getChecksum(5), 0u);
    QCOMPARE(packs.getChecksum(5), 0);
    QCOMPARE(photos.getChecksum(5), QString());
    QVERIFY(images.getImage(5).isNull());
    QVERIFY(packs.getFile(5).isNull());
    QVERIFY(photos.getImage(5).isNull());
    // remove reports false when nothing was stored under the id.
    QVERIFY(!photos.remove(5));
}

void TestKernelFilecaches::checksumsFollowTheirFiles()
{
    Custimgcache images;
    Schemepackcache packs;
    Xophotocache photos;
    const SharedTmpfile image = images.put(7, newFile("plan"), 0xDEADBEEFu);
    QVERIFY(image);
    QCOMPARE(images.getImage(7), image);
    QCOMPARE(images.getChecksum(7), 0xDEADBEEFu);
    QCOMPARE(images.getChecksum(8), 0u);

    packs.put(3, newFile("pack"), 0x80000001u);
    // Schemepackcache hands the checksum back as int, so 0x80000001 comes out as the negative int
    // with the same bits.
    QCOMPARE(packs.getChecksum(3), int(0x80000001u));

    const QString sha1 = "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12";
    const SharedTmpfile photo = photos.put(11, newFile("photo"), sha1);
    QCOMPARE(photos.getChecksum(11), sha1);
    QCOMPARE(photos.getImage(11), photo);
    QVERIFY(photos.remove(11));
    QVERIFY(photos.getImage(11).isNull());
    QCOMPARE(photos.getChecksum(11), QString());

    images.clear();
    QVERIFY(images.getImage(7).isNull());
    QCOMPARE(images.getChecksum(7), 0u);
}

void TestKernelFilecaches::nullFileKeepsChecksum()
{
    Custimgcache images;
    // A null file still stores the checksum: put returns a null pointer, yet 99 is kept, and
    // remove returns true because that entry existed.
    QVERIFY(images.put(4, nullptr, 99u).isNull());
    QVERIFY(images.getImage(4).isNull());
    QCOMPARE(images.getChecksum(4), 99u);
    QVERIFY(images.remove(4));
    QCOMPARE(images.getChecksum(4), 0u);
}

void TestKernelFilecaches::replacedFileGoesWithLastHolder()
{
    Xophotocache photos;
    SharedTmpfile held = photos.put(1, newFile("old"), "a");
    const QString oldPath = held->fileName();
    QVERIFY(QFile::exists(oldPath));
    // Putting again under id 1 replaces both the file and the checksum.
    const SharedTmpfile current = photos.put(1, newFile("new"), "b");
    QCOMPARE(photos.getChecksum(1), QStringLiteral("b"));
    // The cache has dropped its reference, but held still owns the old file, so it stays on disk
    // until held.reset().
    QVERIFY(QFile::exists(oldPath));
    held.reset();
    QVERIFY(!QFile::exists(oldPath));
    QVERIFY(QFile::exists(current->fileName()));
}

void TestKernelFilecaches::rangesByRoot()
{
    Custdiaps diaps;
    QCOMPARE(diaps.getIdByIdObj(100), -1);
    // _unsafe_put and _unsafe_rem run only between lockWrite and unlock.
    diaps.lockWrite();
    diaps._unsafe_put(new Custdiap(2, 100, -1, "Первый", "1-99", {}, {}, {}));
    diaps._unsafe_put(new Custdiap(1, 100, -1, "Второй", "100-199", {}, {}, {}));
    diaps._unsafe_put(new Custdiap(3, 101, 1, "Третий", "200-299", {}, {}, {}));
    diaps.unlock();
    // Ids 2 and 1 share root 100; the root resolves to id 1, which was put after id 2.
    QCOMPARE(diaps.getIdByIdObj(100), 1);

    QList<QSharedPointer<Custdiap>> list;
    // readTo returns the ranges ordered by id, so 1 comes first and 3 last.
    diaps.readTo(&list);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0]->id, 1);
    QCOMPARE(list[2]->id, 3);

    // Removing the range stored first keeps the root's entry of the later one.
    diaps.lockWrite();
    diaps._unsafe_rem(2);
    diaps.unlock();
    QCOMPARE(diaps.getIdByIdObj(100), 1);
    diaps.lockWrite();
    diaps._unsafe_rem(1);
    // Removing an id that is already gone a second time is expected to do no harm.
    diaps._unsafe_rem(1);
    diaps.unlock();
    QCOMPARE(diaps.getIdByIdObj(100), -1);
    QCOMPARE(diaps.getIdByIdObj(101), 3);
    // clear is called without lockWrite and still empties the root lookup.
    diaps.clear();
    QCOMPARE(diaps.getIdByIdObj(101), -1);
}

void TestKernelFilecaches::rangeWidths()
{
    Custdiaps diaps;
    diaps.lockWrite();
    diaps._unsafe_put(new Custdiap(1, 100, -1, "a", "100-199", {}, {}, {}));
    diaps._unsafe_put(new Custdiap(2, 101, -1, "b", "0-0", {}, {}, {}));
    diaps._unsafe_put(new Custdiap(3, 102, -1, "c", "диапазон", {}, {}, {}));
    diaps._unsafe_put(new Custdiap(0, 103, -1, "d", "1-5", {}, {}, {}));
    diaps.unlock();
    // Width is high minus low plus one: 199 - 100 + 1 = 100.
    QCOMPARE(diaps.getWidthByIdRoot(100), 100);
    // A "0-0" range, unparsable text, a range stored with id 0 and an unknown root all give -1.
    QCOMPARE(diaps.getWidthByIdRoot(101), -1);
    QCOMPARE(diaps.getWidthByIdRoot(102), -1);
    QCOMPARE(diaps.getWidthByIdRoot(103), -1);
    QCOMPARE(diaps.getWidthByIdRoot(104), -1);
}

void TestKernelFilecaches::markedRangeLoadEmitsOnce()
{
    Custdiaps diaps;
    QSignalSpy spy(&diaps, &Thrsafe::written);
    // A lock taken with true makes the whole load emit written once, at unlock, instead of once
    // per put.
    diaps.lockWrite(true);
    diaps._unsafe_clear();
    for (int id = 1; id <= 10; ++id)
        diaps._unsafe_put(new Custdiap(id, id * 10, -1, "r", "1-2", {}, {}, {}));
    QCOMPARE(spy.count(), 0);
    diaps.unlock();
    QCOMPARE(spy.count(), 1);
    diaps.clear();
    // clear after the marked load emits no further written signal.
    QCOMPARE(spy.count(), 1);
}

QTEST_GUILESS_MAIN(TestKernelFilecaches)

#include "tst_kernelfilecaches.moc"
