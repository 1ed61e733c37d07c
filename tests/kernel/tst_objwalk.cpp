/*
 * Builds an object cache from fixture records, a device with a hub and loop below it and a second
 * branch below record 4, and checks core's object-tree decisions through the lookup and ancestor
 * search made from that cache while a read lock is held. A second test fills the cache through the
 * writer's path under a write lock and asks one decision the same way.
 */
#include "core/util/cachelock.h"
#include "kernel/cache/objcache.h"
#include "kernel/cache/objwalk.h"

#include "core/records/objtree.h"

#include "objfixture.h"

#include <QtTest>

using velmor::tvra::Objrec;
namespace obj = velmor::tvra::obj;

// The object-tree decisions of core asked through an object cache.
class TestObjwalk : public QObject
{
    Q_OBJECT

private slots:
    void decisionsOverTheCache()
    {
        Objcache cache;
        Objrec* device = fixtureObj(1, 0, 157, 610, -1, 0, QString(), 0x21); // active, in test mode
        device->luid = 9;
        device->chanstate = 1;
        device->channelprior = 0x21000002u; // Ethernet, the only channel
        QVERIFY(cache.put(device));
        QVERIFY(cache.put(fixtureObj(2, 1, 185)));      // transparent hub
        QVERIFY(cache.put(fixtureObj(3, 2, 162, 1)));
        QVERIFY(cache.put(fixtureObj(4, 1, 157, 160))); // radio model
        QVERIFY(cache.put(fixtureObj(5, 4, 162, 1)));

        CacheReadLocker lock(&cache);
        const obj::RecordLookup lookup = objcacheLookup(cache);
        const obj::AncestorSearch ancestors = objcacheAncestors(cache);
        const Objrec* loop = lookup(3);
        QVERIFY(loop);
        // Id 42 was never put, so the lookup yields null.
        QVERIFY(!lookup(42));
        QVERIFY(obj::isActive(loop, lookup));
        QVERIFY(obj::hasTestMode(loop, lookup));
        QVERIFY(obj::channel::is(obj::channel::MainEthernet, loop, lookup));
        // Record 3 sits under hub 2 and device 1; only record 5, under the radio model 4, is
        // expected to count as RT.
        QVERIFY(!obj::isRT(loop, ancestors));
        QVERIFY(obj::isRT(lookup(5), ancestors));
        // An empty predicate matches the nearest ancestor, here record 5's parent 4.
        QCOMPARE(ancestors(5, {})->id, 4);
        QCOMPARE(ancestors(5, [](int type, int) { return type == 157; })->id, 4);
        // Record 3's parent 2 has type 185, which fails the predicate, so the search climbs on to
        // device 1.
        QCOMPARE(ancestors(3, [](int type, int subtype) { return type == 157 && subtype == 610; })->id, 1);
        QVERIFY(!ancestors(3, [](int type, int) { return type == 170; }));
    }

    void usableByTheWriter()
    {
        Objcache cache;
        CacheWriteLocker lock(&cache);
        QVERIFY(!cache._unsafe_put(fixtureObj(1, 0, 157, 610, -1, 0, QString(), 0), nullptr));
        QVERIFY(!cache._unsafe_put(fixtureObj(2, 1, 162, 1), nullptr));
        // Device 1 here has 0 as its last fixture argument instead of 0x21, and its child 2 is
        // expected not to be active.
        QVERIFY(!obj::isActive(objcacheLookup(cache)(2), objcacheLookup(cache)));
    }
};

QTEST_GUILESS_MAIN(TestObjwalk)
#include "tst_objwalk.moc"
