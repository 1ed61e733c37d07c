/*
 * Checks how Alarmreact turns action codes into its start code, last code and comment, and the
 * Alarmreacts cache: the check for calls not accepted in time, run against a clock the test sets,
 * look-ups by executor, customer and object, changes that store a new copy and move the indexes,
 * and clear. Reactions are keyed by the pair of alarm id and reaction id; the put and rem helpers
 * wrap the _unsafe_ calls in the write lock.
 */
#include "kernel/cache/alarmreacts.h"

#include <QSignalSpy>
#include <QtTest>

using velmor::tvra::Alarmreact;

namespace {

// The instant every reaction and every injected clock counts from, so no timing depends on the
// real clock.
const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

Alarmreact* react(uint idalarm, int idreact, int idcust, int idobj, short flags = 0)
{
    return new Alarmreact(idalarm, idreact, 150, idcust, idobj, noon, flags);
}

// Returns the shared record the cache stored, to compare later with the copies a check or a change
// makes.
SharedAlarmreact put(Alarmreacts& cache, Alarmreact* r)
{
    cache.lockWrite();
    SharedAlarmreact shared = cache._unsafe_put(r);
    cache.unlock();
    return shared;
}

bool rem(Alarmreacts& cache, uint idalarm, int idreact)
{
    cache.lockWrite();
    const bool removed = cache._unsafe_rem(idalarm, idreact);
    cache.unlock();
    return removed;
}

} // namespace

class TestAlarmreacts : public QObject
{
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
    void notAcceptedAfterTimeout();
    void notAcceptedRule_data();
    void notAcceptedRule();
    void shortenedTimeout();
    void putFlagsOverdueCall();
    void indexesKeepLaterReaction();
    void lookups();
    void changeStoresCopyAndMovesIndex();
    void clearEmptiesExecutors();
};

void TestAlarmreacts::actions_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("startCode");
    QTest::addColumn<int>("lastCode");
    QTest::addColumn<QString>("comment");
    // 1000 then 1003 gives start 1000, last 1003; a first 780 stays the start after 1000; after
    // 750 neither 760 nor 1011 moves the last code, and 1011's text becomes the comment; 999 and
    // 1013 change nothing; 1016 sets the last code without a start.
    QTest::newRow("call then accept") << QList<int>{1000, 1003} << 1000 << 1003 << QString();
    QTest::newRow("start taken once") << QList<int>{780, 1000} << 780 << 1000 << QString();
    QTest::newRow("comment") << QList<int>{750, 760, 1011} << 750 << 750 << "1011";
    QTest::newRow("other codes change nothing") << QList<int>{999, 1013} << 0 << 0 << QString();
    QTest::newRow("progress without call") << QList<int>{921, 1016} << 0 << 1016 << QString();
}

void TestAlarmreacts::actions()
{
    QFETCH(QList<int>, codes);
    Alarmreact r(1, 2, 150, 3, 4, noon, 0);
    // Action i is dated noon plus i seconds, so a start that is set must carry the first action's
    // time, noon.
    for (int i = 0; i < codes.size(); ++i)
        r.addAction(noon.addSecs(i), i, short(codes[i]), QString::number(codes[i]));
    QTEST(r.startCode, "startCode");
    QTEST(r.lastCode, "lastCode");
    QTEST(r.commentText, "comment");
    QCOMPARE(r.entries.size(), codes.size());
    QCOMPARE(int(r.entries.last().code), codes.last());
    if (r.startCode != 0)
        QCOMPARE(r.dtStart, noon);
}

void TestAlarmreacts::notAcceptedAfterTimeout()
{
    Alarmreacts cache;
    QDateTime now = noon;
    cache.setClock([&now] { return now; });
    Alarmreact* r = react(10, 20, 30, 40);
    r->addAction(noon, 0, 1000, "вызов");
    const SharedAlarmreact held = put(cache, r);

    // With the call at noon and a 60-second timeout: at 59 nothing is reported, at 60 the key (10,
    // 20) is, and a second check at the same moment reports nothing, so each reaction is reported
    // once.
    now = noon.addSecs(59);
    QVERIFY(cache.doCheck().isEmpty());
    now = noon.addSecs(60);
    QCOMPARE(cache.doCheck(), (QSet<QPairUintInt>{{10u, 20}}));
    QVERIFY(cache.doCheck().isEmpty());

    // readByExec gives the cache's current copy, which the check replaced with a flagged one.
    const QList<SharedAlarmreact> now20 = cache.readByExec({20});
    QCOMPARE(now20.size(), 1);
    QVERIFY(now20.first()->flags & Alarmreact::NotAcceptedInTime);
    // The record a reader held before the check is not changed under it.
    QVERIFY(!(held->flags & Alarmreact::NotAcceptedInTime));
}

void TestAlarmreacts::notAcceptedRule_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("flagged");
    // Accepted or Declined prevent the flag and Arrived does not; a first call of 780 keeps a
    // later 1000 from counting, and without 1000 nothing is flagged.
    QTest::newRow("call waiting") << QList<int>{1000} << 0 << true;
    QTest::newRow("accepted") << QList<int>{1000} << int(Alarmreact::Accepted) << false;
    QTest::newRow("declined") << QList<int>{1000} << int(Alarmreact::Declined) << false;
    QTest::newRow("arrived still counts") << QList<int>{1000} << int(Alarmreact::Arrived) << true;
    QTest::newRow("first call was 780") << QList<int>{780, 1000} << 0 << false;
    QTest::newRow("no call") << QList<int>{1003} << 0 << false;
}

void TestAlarmreacts::notAcceptedRule()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, flags);
    QFETCH(bool, flagged);
    Alarmreacts cache;
    QDateTime now = noon;
    cache.setClock([&now] { return now; });
    Alarmreact* r = react(10, 20, 30, 40, short(flags));
    for (int code : codes)
        r->addAction(noon, 0, short(code), QString());
    put(cache, r);
    // An hour on, far past the timeout, so only the rule decides.
    now = noon.addSecs(3600);
    QCOMPARE(cache.doCheck().size(), flagged ? 1 : 0);
}

void TestAlarmreacts::shortenedTimeout()
{
    Alarmreacts cache;
    QCOMPARE(Alarmreacts::defaultAcceptTimeoutSeconds, 60);
    QDateTime now = noon;
    cache.setClock([&now] { return now; });
    // Two seconds instead of 60: one second after the call nothing is due, two seconds after it
    // one reaction is.
    cache.setAcceptTimeout(2);
    Alarmreact* r = react(10, 20, 30, 40);
    r->addAction(noon, 0, 1000, QString());
    put(cache, r);
    now = noon.addSecs(1);
    QVERIFY(cache.doCheck().isEmpty());
    now = noon.addSecs(2);
    QCOMPARE(cache.doCheck().size(), 1);
}

void TestAlarmreacts::putFlagsOverdueCall()
{
    Alarmreacts cache;
    // The clock already reads 60 seconds after the call when the reaction is put.
    cache.setClock([] { return noon.addSecs(60); });
    Alarmreact* r = react(10, 20, 30, 40);
    r->addAction(noon, 0, 1000, QString());
    const SharedAlarmreact stored = put(cache, r);
    QVERIFY(stored->flags & Alarmreact::NotAcceptedInTime);
    // Already flagged when stored: the check does not report it.
    QVERIFY(cache.doCheck().isEmpty());
}

void TestAlarmreacts::indexesKeepLaterReaction()
{
    Alarmreacts cache;
    put(cache, react(1, 20, 30, 40));
    put(cache, react(2, 20, 30, 41));
    // Executor 20 has two reactions for customer 30, on objects 40 and 41; with customer 30 it is
    // expected to give alarm 2, the one put later.
    QCOMPARE(cache.getIdAlarm(20, 30, -1), 2u);
    QCOMPARE(cache.getReactCustIds(20), QSet<int>{30});

    // Removing the earlier reaction leaves the later one's entry.
    QVERIFY(rem(cache, 1, 20));
    // Removing alarm 1 keeps executor 20's entries for customer 30, which alarm 2 still uses, and
    // drops object 40, which only alarm 1 had.
    QCOMPARE(cache.getIdAlarm(20, 30, -1), 2u);
    QCOMPARE(cache.getIdAlarm(20, -1, 41), 2u);
    QCOMPARE(cache.getIdAlarm(20, -1, 40), 0u);
    QCOMPARE(cache.getReactIds(30), QSet<int>{20});
    QCOMPARE(cache.getReactCustIds(20), QSet<int>{30});

    QVERIFY(rem(cache, 2, 20));
    // A second removal of the same key finds nothing.
    QVERIFY(!rem(cache, 2, 20));
    QCOMPARE(cache.getIdAlarm(20, 30, -1), 0u);
    QVERIFY(cache.getReactIds(30).isEmpty());
    QVERIFY(cache.getReactCustIds(20).isEmpty());
}

void TestAlarmreacts::lookups()
{
    Alarmreacts cache;
    put(cache, react(5, 21, 30, 40));
    put(cache, react(3, 20, 31, 40));
    put(cache, react(4, 20, 30, 42));
    QVERIFY(cache.getReactIds(-1).isEmpty());
    // Customer 30 has reactions 20 and 21, executor 20 customers 30 and 31; unknown ids give empty
    // sets and alarm id 0.
    QCOMPARE(cache.getReactIds(30), (QSet<int>{20, 21}));
    QCOMPARE(cache.getReactCustIds(20), (QSet<int>{30, 31}));
    QVERIFY(cache.getReactCustIds(99).isEmpty());
    QCOMPARE(cache.getIdAlarm(99, 30, -1), 0u);
    QList<QPairUintInt> keys;
    for (const SharedAlarmreact& r : cache.readByExec({20, 21}))
        keys.append(r->key());
    // Expected in the order (3, 20), (4, 20), (5, 21), not in the put order of alarms 5, 3, 4.
    QCOMPARE(keys, (QList<QPairUintInt>{{3u, 20}, {4u, 20}, {5u, 21}}));
    QVERIFY(cache.readByExec({}).isEmpty());
}

void TestAlarmreacts::changeStoresCopyAndMovesIndex()
{
    Alarmreacts cache;
    const SharedAlarmreact held = put(cache, react(1, 20, 30, 40));
    cache.lockWrite();
    // An unknown key gives null; a known one gives the new copy, which the cache then stores.
    QVERIFY(cache._unsafe_change(9, 9, [](Alarmreact&) {}).isNull());
    const SharedAlarmreact changed = cache._unsafe_change(1, 20, [](Alarmreact& r) {
        r.idcust = 31;
        r.flags = Alarmreact::Accepted;
        r.addAction(noon, 0, 1003, "принят");
    });
    QCOMPARE(cache._unsafe_get(1, 20), changed);
    cache.unlock();

    QCOMPARE(held->idcust, 30);
    QCOMPARE(held->entries.size(), 0);
    QCOMPARE(changed->idcust, 31);
    QCOMPARE(changed->lastCode, 1003);
    // The indexes follow the change: executor 20 finds alarm 1 under customer 31 and nothing under
    // 30.
    QCOMPARE(cache.getIdAlarm(20, 31, -1), 1u);
    QCOMPARE(cache.getIdAlarm(20, 30, -1), 0u);
    QCOMPARE(cache.getReactCustIds(20), QSet<int>{31});
    // The self-locking getter gives the stored copy, not the held record.
    QCOMPARE(cache.get(1, 20), changed);
    QVERIFY(cache.get(9, 9).isNull());

    // Removing the changed reaction clears its entries under customer 31 and executor 20.
    QVERIFY(rem(cache, 1, 20));
    QVERIFY(cache.get(1, 20).isNull());
    QVERIFY(cache.getReactIds(31).isEmpty());
    QVERIFY(cache.getReactCustIds(20).isEmpty());
}

void TestAlarmreacts::clearEmptiesExecutors()
{
    Alarmreacts cache;
    QSignalSpy spy(&cache, &Thrsafe::written);
    put(cache, react(1, 20, 30, 40));
    QList<int> active{20, 21};
    QString status = "на выезде";
    cache.lockWrite();
    // Active executors and their statuses are set under the write lock so that clear can be shown
    // to empty them too.
    cache._unsafe_set_activeExecs(active);
    cache._unsafe_set_statusExec(20, status);
    cache.unlock();
    QCOMPARE(cache.getActiveExecs(), active);
    QCOMPARE(cache.getStatusExecs().value(20), status);

    cache.clear();
    QVERIFY(cache.readByExec({20}).isEmpty());
    QVERIFY(cache.getReactCustIds(20).isEmpty());
    QVERIFY(cache.getActiveExecs().isEmpty());
    QVERIFY(cache.getStatusExecs().isEmpty());

    // The same reaction sent again after a reconnection counts its customer once.
    put(cache, react(1, 20, 30, 40));
    put(cache, react(1, 20, 30, 40));
    cache.lockWrite();
    QCOMPARE(cache._unsafe_get(1, 20)->idcust, 30);
    cache.unlock();
    QCOMPARE(cache.getReactCustIds(20), QSet<int>{30});
    QVERIFY(rem(cache, 1, 20));
    QVERIFY(cache.getReactCustIds(20).isEmpty());
    // No write in this test, clear included, emitted written.
    QCOMPARE(spy.count(), 0);
}

QTEST_GUILESS_MAIN(TestAlarmreacts)

#include "tst_alarmreacts.moc"
