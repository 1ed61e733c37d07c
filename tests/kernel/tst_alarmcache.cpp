/*
 * Checks Alarmcache and Alarmpots through their public calls: what absent keys return, finding
 * alarms by pot with customer or object, how re-putting or removing an alarm moves the customer
 * index, that an update stores a changed copy while readers keep the old one, that clear emits no
 * written signal, that a throwing reader frees the lock, and which categories pots show and in
 * what order. Writes go through lockWrite, an _unsafe_ call and unlock; reads use the self-locking
 * getters.
 */
#include "kernel/cache/alarmcache.h"
#include "kernel/cache/alarmpots.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using velmor::tvra::Alarmpot;
using velmor::tvra::Alarmrec;

namespace {

// Every record starts with fact 0x10, code 1 and codetext "старый", so a test can tell an updated
// copy from the record it replaced.
Alarmrec* alarm(uint idalarm, int idpot, int idcust, int idobj)
{
    auto* rec = new Alarmrec;
    rec->idalarm = idalarm;
    rec->idpot = idpot;
    rec->idcust = idcust;
    rec->idobj = idobj;
    rec->fact = 0x10;
    rec->code = 1;
    rec->codetext = "старый";
    return rec;
}

// The _unsafe_ calls expect the caller to hold the write lock; this takes and releases it around
// one put.
void put(Alarmcache& cache, Alarmrec* rec)
{
    cache.lockWrite();
    cache._unsafe_put(rec);
    cache.unlock();
}

} // namespace

class TestAlarmcache : public QObject
{
    Q_OBJECT

private slots:
    void notFoundValues();
    void lookups();
    void reputMovesCustomer();
    void lastAlarmOfCustomer();
    void updateStoresChangedCopy();
    void clearEmitsNothing();
    void failingReaderReleasesLock();
    void categories_data();
    void categories();
    void categoryTitle();
};

void TestAlarmcache::notFoundValues()
{
    Alarmcache cache;
    // Ids 0, 5 and -1 on an empty cache: records come back null, alarm ids 0, pots and facts -1,
    // and use, _unsafe_rem and _unsafe_upd false, without use calling its function.
    QVERIFY(cache.get(0).isNull());
    QVERIFY(cache.get(5).isNull());
    QVERIFY(cache.getByIdCust(-1).isNull());
    QVERIFY(cache.getByIdCust(5).isNull());
    QVERIFY(!cache.containsCust(-1));
    QCOMPARE(cache.getIdAlarm(2, 5), 0u);
    QCOMPARE(cache.getIdAlarmByIdObj(2, 5), 0u);
    QCOMPARE(cache.getIdPot(0), -1);
    QCOMPARE(cache.getIdPot(5), -1);
    QCOMPARE(cache.getAlarmFact(5), -1);
    bool called = false;
    QVERIFY(!cache.use(0, [&called](Alarmrec*) { called = true; }));
    QVERIFY(!cache.use(5, [&called](Alarmrec*) { called = true; }));
    QVERIFY(!called);
    cache.lockWrite();
    QVERIFY(!cache._unsafe_rem(5));
    Invariant<int> fact(1), code;
    QVERIFY(!cache._unsafe_upd(5, fact, code));
    cache.unlock();
}

void TestAlarmcache::lookups()
{
    Alarmcache cache;
    // Customer 40 has alarms 7 and 3 in pot 2 and alarm 2 in pot 1. Pot 2 with customer 40 is
    // expected to give 3, and pot 2 with object 401 gives 3, not alarm 2, whose pot is 1.
    put(cache, alarm(7, 2, 40, 400));
    put(cache, alarm(3, 2, 40, 401));
    put(cache, alarm(2, 1, 40, 401));
    QCOMPARE(cache.getIdAlarm(2, 40), 3u);
    QCOMPARE(cache.getIdAlarm(1, 40), 2u);
    QCOMPARE(cache.getIdAlarmByIdObj(2, 400), 7u);
    QCOMPARE(cache.getIdAlarmByIdObj(2, 401), 3u);
    QCOMPARE(cache.getIdPot(7), 2);
    QCOMPARE(cache.getAlarmFact(7), 0x10);
    // Which of the customer's three alarms getByIdCust returns is not fixed, so any of them
    // passes.
    QVERIFY(QList<uint>({7u, 3u, 2u}).contains(cache.getByIdCust(40)->idalarm));
    int seen = 0;
    QVERIFY(cache.use(3, [&seen](Alarmrec* rec) { seen = rec->idobj; }));
    QCOMPARE(seen, 401);
}

void TestAlarmcache::reputMovesCustomer()
{
    Alarmcache cache;
    put(cache, alarm(7, 2, 40, 400));
    // The same alarm id put again with customer 41 replaces the record and leaves customer 40
    // without an entry.
    put(cache, alarm(7, 2, 41, 400));
    QVERIFY(!cache.containsCust(40));
    QVERIFY(cache.containsCust(41));
    QCOMPARE(cache.getByIdCust(41)->idalarm, 7u);
}

void TestAlarmcache::lastAlarmOfCustomer()
{
    Alarmcache cache;
    put(cache, alarm(7, 2, 40, 400));
    put(cache, alarm(8, 2, 40, 400));
    cache.lockWrite();
    // While alarm 8 remains, the customer's entry moves to it; removing 8 too drops customer 40
    // from the index.
    QVERIFY(cache._unsafe_rem(7));
    cache.unlock();
    QCOMPARE(cache.getByIdCust(40)->idalarm, 8u);
    cache.lockWrite();
    QVERIFY(cache._unsafe_rem(8));
    cache.unlock();
    QVERIFY(!cache.containsCust(40));
    QVERIFY(cache.getByIdCust(40).isNull());
}

void TestAlarmcache::updateStoresChangedCopy()
{
    Alarmcache cache;
    put(cache, alarm(7, 2, 40, 400));
    const SharedAlarmrec held = cache.get(7);

    Invariant<int> none;
    Invariant<int> none2;
    cache.lockWrite();
    // Two empty Invariants change nothing, and the cache keeps the very same shared record.
    QVERIFY(cache._unsafe_upd(7, none, none2));
    cache.unlock();
    QCOMPARE(cache.get(7), held);

    Invariant<int> fact;
    Invariant<int> code(563);
    cache.lockWrite();
    // Only code carries a value: fact keeps 0x10, codetext changes with the code, and the new copy
    // is stored where the customer index also points.
    QVERIFY(cache._unsafe_upd(7, fact, code));
    cache.unlock();
    const SharedAlarmrec now = cache.get(7);
    QCOMPARE(now->fact, 0x10);
    QCOMPARE(now->code, 563);
    QVERIFY(now->codetext != QStringLiteral("старый"));
    // A reader's record is never changed under it.
    QCOMPARE(held->code, 1);
    QCOMPARE(held->codetext, QStringLiteral("старый"));
    QCOMPARE(cache.getByIdCust(40), now);
}

void TestAlarmcache::clearEmitsNothing()
{
    Alarmcache cache;
    Alarmpots pots;
    QSignalSpy cacheSpy(&cache, &Thrsafe::written);
    QSignalSpy potsSpy(&pots, &Thrsafe::written);
    put(cache, alarm(7, 2, 40, 400));
    pots.lockWrite(true);
    pots._unsafe_put(new Alarmpot(2, -1, "a", "b"));
    pots.unlock();
    // After this write under lockWrite(true) the pots' spy holds one written signal and the
    // cache's, written under plain lockWrite, none; clear on either adds none.
    QCOMPARE(potsSpy.count(), 1);
    cache.clear();
    pots.clear();
    QVERIFY(cache.get(7).isNull());
    QVERIFY(!cache.containsCust(40));
    QCOMPARE(pots.getTitle(2), QString());
    QCOMPARE(cacheSpy.count(), 0);
    QCOMPARE(potsSpy.count(), 1);
}

void TestAlarmcache::failingReaderReleasesLock()
{
    Alarmcache cache;
    put(cache, alarm(7, 2, 40, 400));
    bool thrown = false;
    try {
        // use lets the exception through; had its read hold outlived the throw, clear on the
        // writer thread would block and the wait below would fail after 5 seconds.
        cache.use(7, [](Alarmrec*) { throw std::runtime_error("reader failed"); });
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QVERIFY(thrown);
    // A writer on another thread gets the lock: the reader's hold ended with the throw.
    std::atomic<bool> cleared{false};
    std::thread writer([&cache, &cleared] {
        cache.clear();
        cleared = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(cleared, 5000);
    writer.join();
    QVERIFY(cache.get(7).isNull());
}

void TestAlarmcache::categories_data()
{
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<bool>("patrol");
    QTest::addColumn<bool>("unexpected");
    QTest::addColumn<QList<int>>("shown");
    // Of 12, 5, 3, 3, 9, 15, only 3 is shown with no flag; patrol adds 5, unexpected adds 9, 12
    // and 15 never appear, and the doubled 3 is shown once.
    const QList<int> mixed{12, 5, 3, 3, 9, 15};
    QTest::newRow("neither parameter") << mixed << QList<int>{} << false << false << QList<int>{3};
    QTest::newRow("both parameters") << mixed << QList<int>{} << true << true << QList<int>{5, 3, 9};
    QTest::newRow("patrol only") << mixed << QList<int>{} << true << false << QList<int>{5, 3};
    QTest::newRow("unexpected only") << mixed << QList<int>{} << false << true << QList<int>{3, 9};
    // 3 is already listed, so only 4 is appended after it.
    QTest::newRow("already listed") << QList<int>{3, 4} << QList<int>{3} << false << false
                                    << QList<int>{3, 4};
    // The sent order is kept, with 0, -2 and 12 dropped.
    QTest::newRow("Kernel order, out of range dropped")
        << QList<int>{14, 0, 1, -2, 2, 11, 13, 10, 8, 7, 6, 4, 12}
        << QList<int>{} << false << false << QList<int>{14, 1, 2, 11, 13, 10, 8, 7, 6, 4};
}

void TestAlarmcache::categories()
{
    QFETCH(QList<int>, sent);
    QFETCH(QList<int>, before);
    QFETCH(bool, patrol);
    QFETCH(bool, unexpected);
    QFETCH(QList<int>, shown);

    Alarmpots pots;
    pots.lockWrite(true);
    int glastype = 0;
    // glastype records each pot's position in sent, so the check below can tell which of two pots
    // with one id was kept.
    for (int id : sent)
        pots._unsafe_put(new Alarmpot(id, glastype++, QString::number(id), "pot"));
    pots.unlock();

    QList<QSharedPointer<Alarmpot>> list;
    for (int id : before)
        list.append(QSharedPointer<Alarmpot>::create(id, -1, "listed", "listed"));
    pots.readTo(&list, patrol, unexpected);
    QList<int> ids;
    for (const auto& pot : list)
        ids.append(pot->id);
    QCOMPARE(ids, shown);
    // The first pot of a duplicated id wins.
    for (const auto& pot : list) {
        // In the mixed rows 3 sits at positions 2 and 3; the kept pot must carry glastype 2, the
        // first.
        if (pot->id == 3 && before.isEmpty())
            QCOMPARE(pot->glastype, sent.indexOf(3));
    }
}

void TestAlarmcache::categoryTitle()
{
    Alarmpots pots;
    pots.lockWrite();
    pots._unsafe_put(new Alarmpot(2, -1, "a", "тревоги"));
    pots._unsafe_put(new Alarmpot(2, -1, "b", "другие"));
    pots.unlock();
    // Both pots have id 2; the expected title is the first pot's, "тревоги", with its first letter
    // upper-cased; an unknown id gives an empty string.
    QCOMPARE(pots.getTitle(2), QStringLiteral("Тревоги"));
    QCOMPARE(pots.getTitle(3), QString());
}

QTEST_GUILESS_MAIN(TestAlarmcache)

#include "tst_alarmcache.moc"
