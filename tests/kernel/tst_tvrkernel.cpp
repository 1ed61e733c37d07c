/*
 * Tests of Tvrkernel's cache members and their change signals, its check timer and its customer
 * and object permissions. The announced() table pairs each announced cache's name with an accessor
 * that returns it as a Thrsafe and with its change signal. Data rows can then drive any cache
 * generically through lockWrite and unlock. AllSignals spies on those signals plus the schemepacks
 * and alarm-reaction signals, so that total() proves that no other signal fired. A write opened
 * with lockWrite(true) is expected to emit the cache's signal once, at unlock. Unmarked writes,
 * the public writers and clear() are expected to emit nothing.
 */
#include "core/util/cachelock.h"
#include "kernel/tvrkernel.h"

#include "custfixture.h"
#include "objfixture.h"

#include <QtTest>

#include <memory>
#include <vector>


namespace {

using Signal = void (Tvrkernel::*)();

// One announced cache: the test row name, an accessor giving it as a Thrsafe base, and its change
// signal.
struct CacheSignal
{
    // Used as the data row name.
    const char* member;
    // A captureless lambda, so it converts to a plain function pointer. It returns the member
    // through its Thrsafe base so that lockWrite and unlock can be called the same way on any
    // cache.
    Thrsafe* (*cache)(Tvrkernel&);
    // Pointer to the matching parameterless Tvrkernel signal.
    Signal signal;
};

// The fifteen caches whose marked writes the connection announces.
const std::vector<CacheSignal>& announced()
{
    // Built once on the first call. A data row stores only its index, so the order must not change
    // between the _data function and the test.
    static const std::vector<CacheSignal> rows = {
        {"historyConfig", [](Tvrkernel& k) -> Thrsafe* { return &k.historyConfig; }, &Tvrkernel::historyConfigChanged},
        {"planimgs", [](Tvrkernel& k) -> Thrsafe* { return &k.planimgs; }, &Tvrkernel::planimgsChanged},
        {"placeimgs", [](Tvrkernel& k) -> Thrsafe* { return &k.placeimgs; }, &Tvrkernel::placeimgsChanged},
        {"xophotos", [](Tvrkernel& k) -> Thrsafe* { return &k.xophotos; }, &Tvrkernel::xophotosChanged},
        {"othfields", [](Tvrkernel& k) -> Thrsafe* { return &k.othfields; }, &Tvrkernel::othfieldsChanged},
        {"params", [](Tvrkernel& k) -> Thrsafe* { return &k.params; }, &Tvrkernel::paramsChanged},
        {"alarmpots", [](Tvrkernel& k) -> Thrsafe* { return &k.alarmpots; }, &Tvrkernel::alarmpotsChanged},
        {"alarmcache", [](Tvrkernel& k) -> Thrsafe* { return &k.alarmcache; }, &Tvrkernel::alarmcacheChanged},
        {"alarmreacts", [](Tvrkernel& k) -> Thrsafe* { return &k.alarmreacts; }, &Tvrkernel::alarmreactsChanged},
        {"custdiaps", [](Tvrkernel& k) -> Thrsafe* { return &k.custdiaps; }, &Tvrkernel::custdiapsChanged},
        {"custcache", [](Tvrkernel& k) -> Thrsafe* { return &k.custcache; }, &Tvrkernel::custcacheChanged},
        {"objcache", [](Tvrkernel& k) -> Thrsafe* { return &k.objcache; }, &Tvrkernel::objcacheChanged},
        {"rights", [](Tvrkernel& k) -> Thrsafe* { return &k.rights; }, &Tvrkernel::rightsChanged},
        {"personcache", [](Tvrkernel& k) -> Thrsafe* { return &k.personcache; }, &Tvrkernel::personcacheChanged},
        {"linkCache", [](Tvrkernel& k) -> Thrsafe* { return &k.linkCache; }, &Tvrkernel::linkCacheChanged},
    };
    return rows;
}

// Spies on every change signal of the connection.
struct AllSignals
{
    // One spy per announced signal, followed by the two signals that no table row announces.
    explicit AllSignals(Tvrkernel& kernel)
    {
        for (const CacheSignal& row : announced())
            spies.emplace_back(new QSignalSpy(&kernel, row.signal));
        spies.emplace_back(new QSignalSpy(&kernel, &Tvrkernel::schemepacksChanged));
        spies.emplace_back(new QSignalSpy(&kernel, &Tvrkernel::alarmreactChanged));
    }

    int total() const
    {
        int count = 0;
        for (const auto& spy : spies)
            count += spy->count();
        return count;
    }

    // QSignalSpy is a QObject and cannot be copied, so the spies are held through unique_ptr.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

} // namespace

// Each slot builds its own Tvrkernel; the constructor arguments other than the first are
// irrelevant to most tests.
class TestTvrkernel : public QObject
{
    Q_OBJECT

private slots:
    // Checks QObject parenting, the check timer's setup and the meta types registered by
    // construction.
    void cachesAreChildrenButSchemepacks()
    {
        Tvrkernel kernel(nullptr, 1, QStringLiteral("Ядро"), QStringLiteral("127.0.0.1"), 4000);
        for (const CacheSignal& row : announced())
            QCOMPARE(row.cache(kernel)->parent(), &kernel);
        // schemepacks is the one cache left without the kernel as parent.
        QCOMPARE(kernel.schemepacks.parent(), nullptr);
        QCOMPARE(kernel.checkTimer.parent(), &kernel);
        // Repeats every 5000 ms with a precise timer, and is not running until the connection goes
        // online.
        QCOMPARE(kernel.checkTimer.interval(), 5000);
        QCOMPARE(kernel.checkTimer.timerType(), Qt::PreciseTimer);
        QVERIFY(!kernel.checkTimer.isSingleShot());
        QVERIFY(!kernel.checkTimer.isActive());
        // Construction must have registered these types so that they can travel in queued signals
        // and QVariants.
        QVERIFY(QMetaType::type("SharedDinode") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("SharedObjrec") != QMetaType::UnknownType);
    }

    void markedWriteAnnouncesItsCache_data()
    {
        QTest::addColumn<int>("row");
        // One row per table entry, named after its member.
        for (int i = 0; i < int(announced().size()); ++i)
            QTest::newRow(announced()[size_t(i)].member) << i;
    }

    // For each cache, a marked write emits its own signal once, at unlock, and no other signal.
    void markedWriteAnnouncesItsCache()
    {
        QFETCH(int, row);
        Tvrkernel kernel(nullptr, 1, QString(), QString(), 0);
        AllSignals all(kernel);
        QSignalSpy own(&kernel, announced()[size_t(row)].signal);
        Thrsafe* cache = announced()[size_t(row)].cache(kernel);
        // true marks the write for announcement; the lock itself emits nothing yet.
        cache->lockWrite(true);
        QCOMPARE(own.count(), 0);
        cache->unlock();
        QCOMPARE(own.count(), 1);
        // A total of 1 across all spies rules out a stray signal from another cache.
        QCOMPARE(all.total(), 1);
        // An unmarked write announces nothing.
        cache->lockWrite();
        cache->unlock();
        QCOMPARE(all.total(), 1);
    }

    // Many puts inside one marked write must produce one signal after unlock, not one per put.
    void rangesLoadAnnouncedOnceAtTheEnd()
    {
        Tvrkernel kernel(nullptr, 1, QString(), QString(), 0);
        QSignalSpy spy(&kernel, &Tvrkernel::custdiapsChanged);
        kernel.custdiaps.lockWrite(true);
        for (int id = 1; id <= 5; ++id) {
            // Range id runs 1 to 5 with object id 100 + id, so object 103 belongs to range 3.
            kernel.custdiaps._unsafe_put(new velmor::tvra::Custdiap(id, 100 + id, -1, QStringLiteral("Диапазон"),
                                                                   QStringLiteral("100-199"), QString(),
                                                                   QString(), QString()));
        }
        QCOMPARE(spy.count(), 0);
        kernel.custdiaps.unlock();
        QCOMPARE(spy.count(), 1);
        // Object id 103 maps back to range id 3.
        QCOMPARE(kernel.custdiaps.getIdByIdObj(103), 3);
    }

    // Even a marked write on schemepacks emits none of the spied signals.
    void schemepacksAreNotAnnounced()
    {
        Tvrkernel kernel(nullptr, 1, QString(), QString(), 0);
        AllSignals all(kernel);
        kernel.schemepacks.lockWrite(true);
        kernel.schemepacks.unlock();
        QCOMPARE(all.total(), 0);
    }

    // Fills several caches, then checks that clear() empties them without any signal, except the
    // key holders' photos, which it keeps.
    void clearEmptiesQuietly()
    {
        Tvrkernel kernel(nullptr, 1, QString(), QString(), 0);
        kernel.objcache.put(fixtureObj(1, -1, 157, 0, 2));
        {
            CacheWriteLocker lock(&kernel.custcache);
            kernel.custcache._unsafe_put(fixtureCust(2, 2, -1, 3));
        }
        {
            CacheWriteLocker lock(&kernel.rights);
            kernel.rights._unsafe_putCustdiap(3);
        }
        kernel.othfields.set("a", "b", "c", "d", "e");
        // Opened so that it exists on disk; the same pointer is expected back from getImage after
        // clear().
        auto* photo = new QTemporaryFile;
        QVERIFY(photo->open());
        kernel.xophotos.put(4, photo, QStringLiteral("da39a3ee"));
        // Spies are created after the setup, so the writes above are not counted.
        AllSignals all(kernel);
        // Object 1 is allowed here because its customer 2 is in range 3, which Rights grants;
        // clear() below drops all three.
        QVERIFY(kernel.allowObj(1));
        kernel.clear();
        QCOMPARE(all.total(), 0);
        QVERIFY(!kernel.objcache.get(1));
        QVERIFY(!kernel.custcache.get(2));
        QVERIFY(!kernel.rights.hasCustdiap(3));
        QString f1, f2, f3, f4, f5;
        kernel.othfields.get(f1, f2, f3, f4, f5);
        QVERIFY(f1.isEmpty());
        // Key holders' photos survive: the next request sends the kept checksum.
        QCOMPARE(kernel.xophotos.getImage(4).data(), photo);
        QCOMPARE(kernel.xophotos.getChecksum(4), QStringLiteral("da39a3ee"));
        // Public writers announce nothing either.
        kernel.othfields.set("a", "b", "c", "d", "e");
        kernel.personcache.rem(1);
        kernel.objcache.setStrdata(1, QStringLiteral("<A/>"));
        QCOMPARE(all.total(), 0);
    }

    // The check timer starts after imOnline and stops on clear(), whether they come from the
    // kernel's thread or from another thread.
    void checkTimerRunsOnlyWhileOnline()
    {
        Tvrkernel kernel(nullptr, 1, QString(), QString(), 0);
        emit kernel.imOnline();
        QVERIFY(!kernel.checkTimer.isActive());   // started through the event loop
        QTRY_VERIFY_WITH_TIMEOUT(kernel.checkTimer.isActive(), 2000);
        kernel.clear();
        QVERIFY(!kernel.checkTimer.isActive());

        // From the link thread: the connection goes online and is cleared.
        QThread link;
        // A second thread, with a plain QObject moved onto it, to emit and clear from outside the
        // kernel's thread.
        link.start();
        QObject onLink;
        onLink.moveToThread(&link);
        // The blocking queued call runs the lambda on the link thread and waits for it; the timer
        // start then reaches the kernel's thread through its event loop, hence the polling.
        QMetaObject::invokeMethod(&onLink, [&kernel] { emit kernel.imOnline(); }, Qt::BlockingQueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(kernel.checkTimer.isActive(), 2000);
        // clear() called from the link thread must still stop the timer, which again happens
        // through the event loop.
        QMetaObject::invokeMethod(&onLink, [&kernel] { kernel.clear(); }, Qt::BlockingQueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(!kernel.checkTimer.isActive(), 2000);
        // The thread is stopped and joined before onLink and link go out of scope.
        link.quit();
        link.wait();
    }

    // checkCache() with no flagged reactions must not emit alarmreactChanged.
    void checkWithNothingFlaggedEmitsNothing()
    {
        Tvrkernel kernel(nullptr, 1, QString(), QString(), 0);
        QSignalSpy spy(&kernel, &Tvrkernel::alarmreactChanged);
        kernel.checkCache();
        QCOMPARE(spy.count(), 0);
    }

    // The fifth argument to fixtureObj is the object's customer id and the fourth to fixtureCust
    // is the customer's range; only range 100 is granted.
    void allowCustAndObj_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<bool>("custAllowed");
        QTest::addColumn<bool>("objAllowed");
        // Object 1 belongs to customer 10 of the granted range 100, object 2
        // to customer 20 of range 200, object 3 to customer 30 whose card is
        // not cached, object 4 to no customer, object 5 to customer 0.
        QTest::newRow("granted range") << 1 << 10 << true << true;
        QTest::newRow("other range") << 2 << 20 << false << false;
        QTest::newRow("card not cached") << 3 << 30 << false << false;
        // An object without a customer is allowed, while customer id -1 is not.
        QTest::newRow("no customer") << 4 << -1 << false << true;
        // Customer 0 has a card in range 100, so both checks pass for it.
        QTest::newRow("customer 0") << 5 << 0 << true << true;
        // Neither object 6 nor object -1 is in the cache, and both are allowed; customer -1 is
        // refused as before.
        QTest::newRow("object not cached") << 6 << -1 << false << true;
        QTest::newRow("negative object id") << -1 << -1 << false << true;
    }

    // Same cache contents for every row; each row asks about one customer and one object.
    void allowCustAndObj()
    {
        QFETCH(int, idobj);
        QFETCH(int, idcust);
        QFETCH(bool, custAllowed);
        QFETCH(bool, objAllowed);
        Tvrkernel kernel(nullptr, 1, QString(), QString(), 0);
        kernel.objcache.put(fixtureObj(1, -1, 157, 0, 10));
        kernel.objcache.put(fixtureObj(2, -1, 157, 0, 20));
        kernel.objcache.put(fixtureObj(3, -1, 157, 0, 30));
        kernel.objcache.put(fixtureObj(4, -1, 157, 0, -1));
        kernel.objcache.put(fixtureObj(5, -1, 157, 0, 0));
        {
            CacheWriteLocker lock(&kernel.custcache);
            kernel.custcache._unsafe_put(fixtureCust(10, 10, -1, 100));
            kernel.custcache._unsafe_put(fixtureCust(20, 20, -1, 200));
            // Customer 30's card is deliberately left out.
            kernel.custcache._unsafe_put(fixtureCust(0, 0, -1, 100));
        }
        {
            CacheWriteLocker lock(&kernel.rights);
            kernel.rights._unsafe_putCustdiap(100);
        }
        QCOMPARE(kernel.allowCust(idcust), custAllowed);
        QCOMPARE(kernel.allowObj(idobj), objAllowed);
    }
};

QTEST_GUILESS_MAIN(TestTvrkernel)
#include "tst_tvrkernel.moc"
