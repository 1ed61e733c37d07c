/*
 * Exercises Objcache through its public calls and its _unsafe_ members; every _unsafe_ call here
 * is made with a CacheWriteLocker held or between lockRead/unlockRead or lockWrite/unlock. Records
 * come from fixtureObj, used here as (id, parent, type, subtype, customer id, …), and are handed
 * to put, while readers get shared records back. Several tests keep a record taken before an
 * update to check that writers install a new record rather than change the held one. The cases
 * cover id checks, the customer, type, child and communication-unit indexes, change flags, state
 * updates, dictionary nodes, data kept beside records, parent walks, not-found results and reads
 * during concurrent writes.
 */
#include "core/util/cachelock.h"
#include "kernel/cache/objcache.h"
#include "objfixture.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>

using velmor::tvra::Objrec;

namespace {

// Holds the write lock for one _unsafe_put so changeFlags can read the Changes it reports; in
// changeFlags the first put of an id returns false and the second true.
bool unsafePut(Objcache& cache, Objrec* rec, Objcache::Changes* changes = nullptr)
{
    CacheWriteLocker lock(&cache);
    return cache._unsafe_put(rec, changes);
}

// Removes by id under the write lock, passing false and two null pointers as they stand;
// changeFlags expects true when a record was removed and false on a second removal.
bool unsafeRem(Objcache& cache, int id, Objcache::Changes* changes = nullptr)
{
    CacheWriteLocker lock(&cache);
    return cache._unsafe_rem(id, false, changes, nullptr, nullptr);
}

// Sorts the ids so comparisons don't depend on the order in which the cache returns records.
QList<int> idsOf(const SharedObjrecs& list)
{
    QList<int> ids;
    for (const SharedObjrec& rec : list)
        ids << rec->id;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads the communication-unit list with an empty second argument and returns its sorted ids.
QList<int> communitIds(const Objcache& cache)
{
    SharedObjrecs list;
    cache.readCommunits(list, {});
    return idsOf(list);
}

} // namespace

// Each slot builds its own Objcache, so no state carries between tests; each _data slot feeds rows
// to the slot of the same name.
class TestObjcache : public QObject
{
    Q_OBJECT

private slots:
    void invalidIdIsRefused()
    {
        Objcache cache;
        Objrec* rec = fixtureObj(0, -1, 157);
        // The pattern pins the whole message: the cache's address in hex, then the refused id; it
        // is registered before the call because ignoreMessage only matches later messages.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Objcache\\(0x[0-9a-f]+\\) failed put obj: invalid id#0$"));
        {
            CacheWriteLocker lock(&cache);
            // _unsafe_put reports id 0 by logging and throwing std::out_of_range, while the public
            // put below turns the same case into a false return with the same log.
            QVERIFY_EXCEPTION_THROWN(cache._unsafe_put(rec, nullptr), std::out_of_range);
        }
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("invalid id#0$"));
        QVERIFY(!cache.put(rec));
        QVERIFY(!cache.get(0));
        QVERIFY(cache.getObjs(157).isEmpty());
        delete rec;   // never taken

        // A negative id such as -112 is accepted by put, whereas setDinode refuses -3 in
        // dictionaryNodes.
        QVERIFY(cache.put(fixtureObj(-112, -1, 157, 0, 5)));
        QVERIFY(cache.put(fixtureObj(-112, -1, 157, 0, 5)));   // stored again, replacing
        QCOMPARE(cache.get(-112)->id, -112);
        // The customer index works both ways for a negative id: customer 5 maps to -112 and -112
        // back to 5.
        QCOMPARE(cache.getIdByCustId(5), -112);
        QCOMPARE(cache.getCustId(-112), 5);
        // A valid id, yet no label for it.
        QCOMPARE(cache.getLabel(-112), QString());
    }

    // For each customer id the index keeps the smallest object id carrying it; removing that
    // object falls back to the next one, and removing the last gives -1.
    void customerIndexFollowsTheSmallestId()
    {
        Objcache cache;
        cache.put(fixtureObj(11, -1, 162, 1, 7));
        QCOMPARE(cache.getIdByCustId(7), 11);
        cache.put(fixtureObj(10, -1, 157, 1, 7));
        QCOMPARE(cache.getIdByCustId(7), 10);
        // Re-putting the larger id 11 must not take the entry back from 10.
        cache.put(fixtureObj(11, -1, 162, 1, 7));
        QCOMPARE(cache.getIdByCustId(7), 10);
        cache.put(fixtureObj(10, -1, 157, 1, 7));
        QCOMPARE(cache.getIdByCustId(7), 10);
        QVERIFY(cache.rem(10));
        QCOMPARE(cache.getIdByCustId(7), 11);
        QVERIFY(cache.rem(11));
        QCOMPARE(cache.getIdByCustId(7), -1);

        // Moving an object to another customer leaves the old index entry
        // only when it named another object.
        cache.put(fixtureObj(20, -1, 157, 1, 8));
        cache.put(fixtureObj(21, -1, 162, 1, 8));
        // Trace: 21 moves from customer 8 to 9, so 8 still maps to 20 and 9 gets 21.
        cache.put(fixtureObj(21, -1, 162, 1, 9));
        QCOMPARE(cache.getIdByCustId(8), 20);
        QCOMPARE(cache.getIdByCustId(9), 21);
        // Now 20 moves to 9: customer 8 has no object left and, since 20 < 21, customer 9 maps to
        // 20.
        cache.put(fixtureObj(20, -1, 157, 1, 9));
        QCOMPARE(cache.getIdByCustId(8), -1);
        QCOMPARE(cache.getIdByCustId(9), 20);
        // Objects without a customer are not indexed.
        cache.put(fixtureObj(30, -1, 157, 1, -1));
        QCOMPARE(cache.getIdByCustId(-1), -1);
    }

    // Checks the type list, the parent-to-children sets and the communication-unit list, and how
    // re-parenting and removal update each.
    void typeChildAndCommunitIndexes()
    {
        Objcache cache;
        cache.put(fixtureObj(1, -1, 164));        // base-station server: a communication unit
        cache.put(fixtureObj(2, 1, 157, 1, 3));
        cache.put(fixtureObj(3, 2, 162, 1, 3));
        // Differs from object 3 only in the explicit trailing arguments, which is what keeps it
        // out of the filtered child query below.
        cache.put(fixtureObj(4, 2, 162, 1, 3, 0, QString(), 0));
        // Of the four records only the type 164 one lands in the communication-unit list.
        QCOMPARE(communitIds(cache), QList<int>({1}));
        QCOMPARE(idsOf(cache.getObjs(162)), QList<int>({3, 4}));

        QList<int> children;
        // A type of -1 matches any type; the result order is not fixed, hence the sort.
        cache.getChildrenId(2, children, -1, false);
        std::sort(children.begin(), children.end());
        QCOMPARE(children, QList<int>({3, 4}));
        children.clear();
        // With type 162 and the last flag true only 3 comes back, so no sort is needed for a
        // single result.
        cache.getChildrenId(2, children, 162, true);
        QCOMPARE(children, QList<int>({3}));

        // Re-parenting moves the child between the sets.
        cache.put(fixtureObj(4, 1, 162, 1, 3));
        children.clear();
        cache.getChildrenId(2, children, -1, false);
        QCOMPARE(children, QList<int>({3}));
        children.clear();
        cache.getChildrenId(1, children, 162, false);
        QCOMPARE(children, QList<int>({4}));

        // Removing 1 reaches both the communication-unit list and the list for type 164.
        QVERIFY(cache.rem(1));
        QVERIFY(communitIds(cache).isEmpty());
        QVERIFY(cache.getObjs(164).isEmpty());
        // The parent's entry stays; its children are still found.
        children.clear();
        cache.getChildrenId(1, children, -1, false);
        std::sort(children.begin(), children.end());
        // Object 2 had parent 1 from the start and 4 was moved there above, so both are listed.
        QCOMPARE(children, QList<int>({2, 4}));
    }

    // Each row gives a type and subtype with the Changes expected on first put, on a re-put of the
    // same id, and on removal; a re-put reports both the remove and the add flag of its kind, and
    // the plain device row expects none.
    void changeFlags_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("again");
        QTest::addColumn<int>("removed");
        QTest::newRow("communication unit") << 159 << 7 << int(Objcache::addCommunit)
                                            << int(Objcache::addCommunit | Objcache::remCommunit)
                                            << int(Objcache::remCommunit);
        QTest::newRow("dictionary node") << 280 << 0 << int(Objcache::addDict)
                                         << int(Objcache::addDict | Objcache::remDict)
                                         << int(Objcache::remDict);
        QTest::newRow("plain device") << 157 << 1 << 0 << 0 << 0;
    }

    void changeFlags()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(int, first);
        QFETCH(int, again);
        QFETCH(int, removed);
        Objcache cache;
        // String data and camera parameters are stored before id 5 has any record, and the checks
        // below read them back after two puts.
        cache.setStrdata(5, QStringLiteral("<ISACTIVE>1</ISACTIVE>"));
        {
            CacheWriteLocker lock(&cache);
            cache._unsafe_setDataVideocam(5, new VideocamParam{true, false, QStringLiteral("rtsp://cam"), true});
        }

        Objcache::Changes changes;
        QVERIFY(!unsafePut(cache, fixtureObj(5, -1, type, subtype), &changes));
        QCOMPARE(int(changes), first);
        // Reset between steps because each check compares the exact flag set.
        changes = {};
        QVERIFY(unsafePut(cache, fixtureObj(5, -1, type, subtype), &changes));
        QCOMPARE(int(changes), again);
        // A re-put keeps the string data and the camera parameters.
        QCOMPARE(cache.getDinode(5)->strdata, QStringLiteral("<ISACTIVE>1</ISACTIVE>"));
        QCOMPARE(cache.getDataVideocam(5).stream, QStringLiteral("rtsp://cam"));
        changes = {};
        QVERIFY(unsafeRem(cache, 5, &changes));
        QCOMPARE(int(changes), removed);
        // Only the return is checked here; changes is not reset for this call.
        QVERIFY(!unsafeRem(cache, 5, &changes));
    }

    // Each row changes one or more of the six state values against the record; any difference must
    // report a change.
    void applyState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("extstate");
        QTest::addColumn<int>("hwstate");
        QTest::addColumn<int>("chanstate");
        QTest::addColumn<double>("dtstate");
        QTest::addColumn<double>("dtstate2");
        QTest::addColumn<bool>("changed");
        // The record holds 2, 3, 4, 1, 100.5, 200.5.
        QTest::newRow("all equal") << 2 << 3 << 4 << 1 << 100.5 << 200.5 << false;
        QTest::newRow("state") << 9 << 3 << 4 << 1 << 100.5 << 200.5 << true;
        QTest::newRow("hardware state and later fields") << 2 << 3 << -7 << 2 << 101.0 << 201.0 << true;
        // Only dtstate2 differs, so the last value is compared too.
        QTest::newRow("second time only") << 2 << 3 << 4 << 1 << 100.5 << 0.0 << true;
        QTest::newRow("NaN time") << 2 << 3 << 4 << 1 << std::numeric_limits<double>::quiet_NaN() << 200.5 << true;
    }

    void applyState()
    {
        QFETCH(int, state);
        QFETCH(int, extstate);
        QFETCH(int, hwstate);
        QFETCH(int, chanstate);
        QFETCH(double, dtstate);
        QFETCH(double, dtstate2);
        QFETCH(bool, changed);

        Objcache cache;
        cache.put(fixtureObj(1, -1, 157, 1, 40));           // device of customer 40
        cache.put(fixtureObj(2, 1, 185, 0, 41));            // a transparent hub between
        Objrec* unit = fixtureObj(3, 2, 159, 7, 42);        // a communication unit
        unit->state = 2;
        unit->extstate = 3;
        unit->hwstate = 4;
        unit->chanstate = 1;
        unit->dtstate = 100.5;
        unit->dtstate2 = 200.5;
        cache.put(unit);
        const SharedObjrec before = cache.get(3);

        CacheWriteLocker lock(&cache);
        Objcache::Changes changes;
        // Seeded with -5 so the checks below prove applyState wrote them.
        int idcust = -5;
        int idcustParent = -5;
        QCOMPARE(cache._unsafe_applyState(3, state, extstate, short(hwstate), short(chanstate), dtstate,
                                          dtstate2, idcust, idcustParent, &changes),
                 changed);
        // The communit flag is expected in every row, the all-equal one included, so it follows
        // the record's kind rather than whether a value changed.
        QCOMPARE(int(changes), int(Objcache::communit));
        // idcust gets the unit's own customer 42; for idcustParent the hub 2 with customer 41 is
        // skipped and device 1 gives 40.
        QCOMPARE(idcust, 42);
        QCOMPARE(idcustParent, 40);   // the hub is passed over

        // Read through _unsafe_get because the write lock taken above is still held.
        const SharedObjrec after = cache._unsafe_get(3);
        QCOMPARE(after->state, state);
        QCOMPARE(int(after->hwstate), hwstate);
        QCOMPARE(int(after->chanstate), chanstate);
        // NaN never equals itself, so this is checked by isnan on both sides rather than by value.
        QCOMPARE(std::isnan(after->dtstate), std::isnan(dtstate));
        QCOMPARE(double(after->dtstate2), dtstate2);
        // A holder of the old record keeps what it had: the update is a new record.
        QCOMPARE(before->state, 2);
        QCOMPARE(short(before->hwstate), short(4));
        // An all-equal apply leaves the stored record in place; any change puts a new one there.
        QCOMPARE(after == before, !changed);
    }

    // An unknown id returns false and leaves both customer outputs and the change flags untouched.
    void applyStateOfUnknownId()
    {
        Objcache cache;
        CacheWriteLocker lock(&cache);
        Objcache::Changes changes;
        int idcust = 77;
        int idcustParent = 78;
        QVERIFY(!cache._unsafe_applyState(9, 1, 1, 1, 1, 1, 1, idcust, idcustParent, &changes));
        QCOMPARE(idcust, 77);
        QCOMPARE(idcustParent, 78);
        QCOMPARE(int(changes), 0);
    }

    void publicWritersReplaceTheRecord()
    {
        Objcache cache;
        cache.put(fixtureObj(1, -1, 157, 605, 3));
        const SharedObjrec held = cache.get(1);

        int idcust = -1;
        // setInfstate hands back the record's customer id, 3 here, through the out parameter.
        QVERIFY(cache.setInfstate(1, 0x41, idcust));
        QCOMPARE(idcust, 3);
        QCOMPARE(cache.get(1)->infstate, 0x41);
        QVERIFY(cache.setSocket(1, true));
        // setSocket(true) stores a time, checked only against a fixed lower bound;
        // setSocket(false) puts 0 back.
        QVERIFY(cache.get(1)->dtsocket > 25569.0);
        QVERIFY(cache.setSocket(1, false));
        // Copies: the packed record's double may not be bound to a reference.
        QCOMPARE(double(cache.get(1)->dtsocket), 0.0);
        // held was taken before both writes and still shows the original zeros.
        QCOMPARE(held->infstate, 0);
        QCOMPARE(double(held->dtsocket), 0.0);
        QVERIFY(!cache.setInfstate(2, 1, idcust));
        QVERIFY(!cache.setSocket(2, true));
    }

    void dictionaryNodes()
    {
        Objcache cache;
        // The three-argument form only updates an existing node, so with no node 7 it returns null
        // and no change stamp is set.
        QVERIFY(!cache.setDinode(7, QStringLiteral("x"), 1));
        QCOMPARE(cache.getDictChangestamp(280), qint64(0));

        const SharedDinode created = cache.setDinode(7, QStringLiteral("ГБР-1"), 280, 3, 1);
        QVERIFY(created);
        QCOMPARE(created->id, 7);
        QCOMPARE(created->pos, 3);
        QCOMPARE(created->type, 280);
        QCOMPARE(created->label, QStringLiteral("ГБР-1"));
        QVERIFY(!created->strdata.isNull());   // empty, not null
        // Creating a node of type 280 moves that type's change stamp above zero.
        QVERIFY(cache.getDictChangestamp(280) > 0);
        // A new node has no customer and no parent.
        QCOMPARE(cache.getCustId(7), -1);
        QCOMPARE(cache.get(7)->parent, -1);

        const SharedObjrec held = cache.get(7);
        // An 80-character label comes back cut to 70, both in the node and in the record's label
        // length; the third argument here sets the flags.
        const SharedDinode renamed = cache.setDinode(7, QString(80, QChar(0x0416)), 0);
        QCOMPARE(renamed->label, QString(70, QChar(0x0416)));
        QCOMPARE(int(cache.get(7)->label.length), 70);
        QCOMPARE(renamed->flags, short(0));
        // The record held from before the rename keeps the old label.
        QCOMPARE(held->label.text(), QStringLiteral("ГБР-1"));

        cache.setDinode(8, QStringLiteral("ГБР-2"), 280, 4, 1);
        // Swap form: node 7 gets position 4 and node 8 position 3, and the record's localaddr
        // follows, as 8 now shows 3.
        const auto swapped = cache.setDinode(7, 4, 8, 3);
        QCOMPARE(swapped.first->pos, 4);
        QCOMPARE(swapped.second->pos, 3);
        QCOMPARE(cache.get(8)->localaddr, 3);
        // When the second id has no node the first is still updated and only the second half is
        // null.
        const auto half = cache.setDinode(7, 1, 99, 2);
        QVERIFY(half.first);
        QVERIFY(!half.second);

        // Updating an existing node keeps its type.
        const SharedDinode updated = cache.setDinode(8, QStringLiteral("ГБР-2М"), 261, 9, 1);
        QCOMPARE(updated->type, 280);
        QCOMPARE(updated->pos, 9);

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("invalid id#-3$"));
        // setDinode refuses the negative id, logs it and stores nothing.
        QVERIFY(!cache.setDinode(-3, QStringLiteral("x"), 280, 1, 1));
        QVERIFY(!cache.get(-3));
    }

    // getIdObjtypeK finds the type 240 record whose sixth fixture argument is 1; one with 2 is not
    // picked, and rem or clear bring it back to -1.
    void objectTypeDictionary()
    {
        Objcache cache;
        QCOMPARE(cache.getIdObjtypeK(), -1);
        cache.put(fixtureObj(50, -1, 240, 0, -1, 2));
        QCOMPARE(cache.getIdObjtypeK(), -1);
        cache.put(fixtureObj(51, -1, 240, 0, -1, 1));
        QCOMPARE(cache.getIdObjtypeK(), 51);
        cache.rem(51);
        QCOMPARE(cache.getIdObjtypeK(), -1);
        cache.put(fixtureObj(51, -1, 240, 0, -1, 1));
        cache.clear();
        QCOMPARE(cache.getIdObjtypeK(), -1);
    }

    void cameraParametersAndStringData()
    {
        Objcache cache;
        cache.put(fixtureObj(60, -1, 178, 4));
        {
            CacheWriteLocker lock(&cache);
            // The first call for an id returns false and a repeat for the same id returns true,
            // even with a null pointer.
            QVERIFY(!cache._unsafe_setDataVideocam(60, new VideocamParam{true, true, QStringLiteral("s"), true}));
            QVERIFY(cache._unsafe_setDataVideocam(61, nullptr) == false);
            QVERIFY(cache._unsafe_setDataVideocam(61, nullptr));
        }
        QVERIFY(cache.rem(60));
        // Camera parameters outlive rem of the record and are dropped only by clear.
        QVERIFY(cache.getDataVideocam(60).valid);
        // Id 61 was given a null pointer and reads back as an all-empty VideocamParam.
        const VideocamParam empty = cache.getDataVideocam(61);
        QVERIFY(!empty.valid && !empty.showWithAlarm && !empty.showInBrowser && empty.stream.isEmpty());
        cache.clear();
        QVERIFY(!cache.getDataVideocam(60).valid);

        // String data lives apart from the record: rem without a record keeps it.
        QVERIFY(!cache.setStrdata(70, QStringLiteral("<A/>")));
        QVERIFY(cache.setStrdata(70, QStringLiteral("<B/>")));
        // rem with no record returns false and leaves the string data for the put that follows.
        QVERIFY(!cache.rem(70));
        cache.put(fixtureObj(70, -1, 280));
        QCOMPARE(cache.getDinode(70)->strdata, QStringLiteral("<B/>"));
        // rem with a record does drop the string data, so the next put of 70 starts empty.
        QVERIFY(cache.rem(70));
        cache.put(fixtureObj(70, -1, 280));
        QCOMPARE(cache.getDinode(70)->strdata, QString());
    }

    void treeWalks()
    {
        Objcache cache;
        cache.put(fixtureObj(1, -1, 150, 0, 1));                  // turnstile: a root device
        cache.put(fixtureObj(2, 1, 155, 0, -1));                  // object controller
        cache.put(fixtureObj(3, 2, 170, 0, -1));                  // object program
        cache.put(fixtureObj(4, 3, 157, 703, 4));                 // a hub: not a root
        cache.put(fixtureObj(5, 4, 162, 1, 5, 1, QString(), 1));  // active loop under it
        cache.put(fixtureObj(6, -1, 157, 1, 6, 0, QString(), 0)); // inactive device
        cache.put(fixtureObj(7, 6, 185, 0, -1));                  // transparent hub
        cache.put(fixtureObj(8, 7, 162, 1, 8, 1, QString(), 1));  // active loop of the inactive device

        // getParentIdIf gives the parent only when the object has the first type and its parent
        // the second, and the id itself otherwise, unknown ids included.
        QCOMPARE(cache.getParentIdIf(3, 170, 155), 2);
        QCOMPARE(cache.getParentIdIf(3, 170, 999), 3);
        QCOMPARE(cache.getParentIdIf(2, 170, 155), 2);
        QCOMPARE(cache.getParentIdIf(99, 170, 155), 99);

        // With no predicate the nearest parent comes back; with one the walk rises until a parent
        // matches, giving null when none does or when the start has no parent.
        QCOMPARE(cache.getParentByTypeSubtype(5, {})->id, 4);
        QCOMPARE(cache.getParentByTypeSubtype(5, [](int t, int) { return t == 155; })->id, 2);
        QVERIFY(!cache.getParentByTypeSubtype(5, [](int t, int) { return t == 162; }));
        QVERIFY(!cache.getParentByTypeSubtype(1, {}));

        cache.lockRead();
        // _unsafe_getRoot climbs to the top ancestor, past hub 4; a top-level object such as 6 is
        // its own root.
        QCOMPARE(cache._unsafe_getRoot(5)->id, 1);
        QCOMPARE(cache._unsafe_getRoot(4)->id, 1);
        QCOMPARE(cache._unsafe_getRoot(6)->id, 6);
        QVERIFY(!cache._unsafe_getRoot(99));
        QCOMPARE(cache._unsafe_getType(5), 162);
        // Object 5 carries customer 5, so the lookup gives 5.
        QCOMPARE(cache._unsafe_getIdByCustId(5), 5);
        cache.unlockRead();

        QVERIFY(cache.isActiveByCustId(5, {}));
        QVERIFY(!cache.isActiveByCustId(8, {}));       // its device, past the hub, is inactive
        QVERIFY(!cache.isActiveByCustId(6, {}));
        // Naming type 157 in the set makes the answer for device 6 true; an unknown customer stays
        // false even then.
        QVERIFY(cache.isActiveByCustId(6, {157}));
        QVERIFY(!cache.isActiveByCustId(99, {157}));
    }

    // Objects 1 and 2 name each other as parent, so the walk has to end and return null rather
    // than loop.
    void parentCycleEndsTheWalk()
    {
        Objcache cache;
        cache.put(fixtureObj(1, 2, 162));
        cache.put(fixtureObj(2, 1, 162));
        QVERIFY(!cache.getParentByTypeSubtype(1, [](int t, int) { return t == 157; }));
    }

    // For -1, 0 and the absent 2 every lookup gives its empty value: null, -1, an empty string,
    // false, or the id itself from getParentIdIf; the label out-parameter keeps the caller's
    // value.
    void notFoundValues()
    {
        Objcache cache;
        cache.put(fixtureObj(1, -1, 157, 1, 3, 0, QStringLiteral("Прибор")));
        for (int id : {-1, 0, 2}) {
            QVERIFY(!cache.get(id));
            QCOMPARE(cache.getCustId(id), -1);
            QCOMPARE(cache.getIdByCustId(id), -1);
            QString label = QStringLiteral("kept");
            QVERIFY(!cache.getLabel(id, label));
            QCOMPARE(label, QStringLiteral("kept"));
            QCOMPARE(cache.getLabel(id), QString());
            QVERIFY(!cache.getDinode(id));
            QVERIFY(!cache.isActiveByCustId(id, {}));
            QCOMPARE(cache.getParentIdIf(id, 157, 150), id);
            // lockRead and unlockRead bracket the _unsafe_ readers on each pass.
            cache.lockRead();
            QVERIFY(!cache._unsafe_get(id));
            QCOMPARE(cache._unsafe_getType(id), -1);
            QCOMPARE(cache._unsafe_getCustId(id), -1);
            QVERIFY(!cache._unsafe_getRoot(id));
            cache.unlockRead();
        }
        QCOMPARE(cache.getLabel(1), QStringLiteral("Прибор"));
        QVERIFY(cache.getObjs(999).isEmpty());
        QCOMPARE(cache.getDictChangestamp(280), qint64(0));
    }

    // A reader on this thread sees whole records while the link thread
    // updates them: every snapshot has state == extstate.
    void readersSeeWholeRecordsUnderWrites()
    {
        Objcache cache;
        for (int id = 1; id <= 20; ++id)
            cache.put(fixtureObj(id, -1, 157, 1, id));
        std::atomic<bool> stop{false};
        // Each round sets state, extstate, dtstate and dtstate2 to the round number in one locked
        // apply, so a mismatch seen by the reader would mean a half-made record.
        QThread* writer = QThread::create([&cache, &stop] {
            for (int round = 1; !stop; ++round) {
                for (int id = 1; id <= 20; ++id) {
                    int idcust = 0;
                    int idcustParent = 0;
                    cache.lockWrite();
                    // No change flags are wanted here, so nullptr is passed.
                    cache._unsafe_applyState(id, round, round, 0, 0, round, round, idcust, idcustParent, nullptr);
                    cache.unlock();
                }
            }
        });
        writer->start();
        int lastSeen = 0;
        QElapsedTimer timer;
        timer.start();
        // Reads for about 300 ms while the writer runs.
        while (timer.elapsed() < 300) {
            for (int id = 1; id <= 20; ++id) {
                const SharedObjrec rec = cache.get(id);
                // Copies: the packed record's fields may not be bound to references.
                QCOMPARE(int(rec->state), int(rec->extstate));
                QCOMPARE(double(rec->state), double(rec->dtstate));
                lastSeen = qMax(lastSeen, int(rec->state));
            }
        }
        // stop is atomic so the writer's loop sees it; wait comes before delete so the thread has
        // finished.
        stop = true;
        writer->wait();
        delete writer;
        // A value above zero shows at least one update reached the reader.
        QVERIFY(lastSeen > 0);
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestObjcache)
#include "tst_objcache.moc"
