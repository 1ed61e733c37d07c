/*
 * Tests Tvrkernel queries that join several of its caches. They cover the alarm-pot list filtered
 * by params flags, the assigned-card text and count built from alarmreacts and custcache, and the
 * visible ranges, which need custdiaps, rights and objcache to agree. Each test fills caches
 * inside a CacheWriteLocker scope with _unsafe_ calls. It queries only after that scope has
 * closed, because the lock is released only when the locker is destroyed.
 */
#include "core/util/cachelock.h"
#include "kernel/tvrkernel.h"

#include "custfixture.h"
#include "objfixture.h"

#include <QtTest>

using velmor::tvra::Alarmpot;
using velmor::tvra::Alarmreact;
using velmor::tvra::Custdiap;

namespace {

// Keeps list order, so the comparisons check the order of the result as well as its members.
QList<int> ids(const QList<QSharedPointer<Alarmpot>>& list)
{
    QList<int> result;
    for (const auto& pot : list)
        result.append(pot->id);
    return result;
}

} // namespace

// The connection's queries that join its caches.
class TestKernelQueries : public QObject
{
    Q_OBJECT

private slots:
    void categoriesFollowParameters();
    void assignedCards();
    void visibleRanges();
};

void TestKernelQueries::categoriesFollowParameters()
{
    Tvrkernel kernel(nullptr, 1, "Ядро", "127.0.0.1", 4000);
    {
        CacheWriteLocker lock(&kernel.alarmpots, true);
        for (int id : {12, 5, 3, 3, 9, 15})
            kernel.alarmpots._unsafe_put(new Alarmpot(id, -1, QString::number(id), "pot"));
    }
    QList<QSharedPointer<Alarmpot>> list;
    kernel.getAlarmpotsTo(list);
    // With default params only id 3 is listed, and only once even though it was put twice.
    QCOMPARE(ids(list), QList<int>{3});

    {
        CacheWriteLocker lock(&kernel.params);
        kernel.params._unsafe_set(Params::Key::ShowAlarmpotPatrol, true);
        kernel.params._unsafe_set(Params::Key::ShowAlarmpotUnexpact, true);
    }
    list.clear();
    kernel.getAlarmpotsTo(list);
    // With both flags set, 5, 3 and 9 appear in the order they were first put, not sorted; 12 and
    // 15 stay hidden.
    QCOMPARE(ids(list), (QList<int>{5, 3, 9}));
}

void TestKernelQueries::assignedCards()
{
    Tvrkernel kernel(nullptr, 1, "Ядро", "127.0.0.1", 4000);
    // An action with no reactions gives empty text and a count of 0.
    QCOMPARE(kernel.getAssignedForAlarmAction(20), QString());
    QCOMPARE(kernel.getAssignedCountForAlarmAction(20), 0);
    {
        CacheWriteLocker lock(&kernel.custcache);
        kernel.custcache._unsafe_put(fixtureCust(30, 120, -1, 1));
        kernel.custcache._unsafe_put(fixtureCust(31, 7, 0, 1));
    }
    {
        CacheWriteLocker lock(&kernel.alarmreacts);
        kernel.alarmreacts._unsafe_put(new Alarmreact(1, 20, 150, 30, 40, {}, 0));
        kernel.alarmreacts._unsafe_put(new Alarmreact(2, 20, 150, 31, 41, {}, 0));
        // A customer without a cached card is left out.
        kernel.alarmreacts._unsafe_put(new Alarmreact(3, 20, 150, 32, 42, {}, 0));
    }
    // The cards come back joined by commas in no fixed order, so the test sorts them before
    // comparing.
    QStringList texts = kernel.getAssignedForAlarmAction(20).split(',');
    texts.sort();
    // Customer 30 is expected as "120" and customer 31 as "7.0"; customer 32 has no cached card
    // and adds nothing.
    QCOMPARE(texts, (QStringList{"120", "7.0"}));
    QCOMPARE(kernel.getAssignedCountForAlarmAction(20), 2);
    // Customer 32 is found through its reaction alone, without a card, but only under the matching
    // action id: 33 is unknown and action 21 has none.
    QVERIFY(kernel.isExistCurrentCustidInReact(32, 20));
    QVERIFY(!kernel.isExistCurrentCustidInReact(33, 20));
    QVERIFY(!kernel.isExistCurrentCustidInReact(30, 21));
}

void TestKernelQueries::visibleRanges()
{
    Tvrkernel kernel(nullptr, 1, "Ядро", "127.0.0.1", 4000);
    {
        CacheWriteLocker lock(&kernel.custdiaps, true);
        kernel.custdiaps._unsafe_put(new Custdiap(1, 100, -1, "a", "1-99", {}, {}, {}));
        kernel.custdiaps._unsafe_put(new Custdiap(2, 101, -1, "b", "100-199", {}, {}, {}));
        kernel.custdiaps._unsafe_put(new Custdiap(3, 102, -1, "c", "200-299", {}, {}, {}));
        kernel.custdiaps._unsafe_put(new Custdiap(4, 103, -1, "d", "300-399", {}, {}, {}));
    }
    {
        CacheWriteLocker lock(&kernel.objcache);
        kernel.objcache._unsafe_put(fixtureObj(100, -1, 157), nullptr);
        // Object 101 is stored with values that leave it inactive, which later hides range 2.
        kernel.objcache._unsafe_put(fixtureObj(101, -1, 157, 0, -1, 0, QString(), 0), nullptr);
        kernel.objcache._unsafe_put(fixtureObj(102, -1, 157), nullptr);
    }
    // No ranges granted: nothing to see.
    QVERIFY(kernel.getCustdiaps().isEmpty());

    {
        CacheWriteLocker lock(&kernel.rights);
        for (int id : {1, 2, 4})
            kernel.rights._unsafe_putCustdiap(id);
    }
    QList<int> seen;
    for (const auto& diap : kernel.getCustdiaps())
        seen.append(diap->id);
    // 2's root is not active, 3 is not granted, 4's root is not cached.
    QCOMPARE(seen, QList<int>{1});
}

QTEST_GUILESS_MAIN(TestKernelQueries)

#include "tst_kernelqueries.moc"
