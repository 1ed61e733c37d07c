/*
 * Checks the kernel lookups that start from a customer or an object and walk the object, customer,
 * link and rights caches: device branches, long-arm flags, cameras, customer ranges, rights
 * filtering, and the scheme state and command signals. init() builds a fresh Tvrkernel holding the
 * card branches drawn above the class, and cleanup() deletes it, so no test sees another's
 * records. Each test adds its own customers, links and rights through the _unsafe_ put calls,
 * always inside a CacheWriteLocker scope. Signals are caught with QSignalSpy. Expected id lists
 * are traced by hand from the map.
 */
#include "core/util/cachelock.h"
#include "kernel/tvrkernel.h"
#include "objfixture.h"
#include "uikit/models/dinodesmodel.h"
#include "uikit/models/plaindictmodel.h"

#include <QtTest>

#include <algorithm>

using velmor::tvra::Custdiap;
using velmor::tvra::Custrec;
using velmor::tvra::Linkrec;
using velmor::tvra::Objrec;

namespace {

// Only this bit is ever set in Custrec::flags here. In the longarm rows, setting it on the listed
// customers is the only thing that changes checkLongarm's answer.
constexpr unsigned longarmFlag = 1u << 12;

// Builds a customer record and stores it in custcache. The raw pointer is handed over and never
// deleted here. The default iddiap of -1 leaves the customer outside every range; the rights tests
// pass 7, which they grant, or 8, which they do not.
void putCust(Tvrkernel& kernel, int idcust, const QString& name, bool longarm, int iddiap = -1)
{
    auto* rec = new Custrec();
    rec->idcust = idcust;
    rec->name.setText(name);
    rec->flags = longarm ? longarmFlag : 0;
    rec->iddiap = iddiap;
    // _unsafe_put expects the caller to hold the write lock. The locker lives until the function
    // returns, so it covers the put.
    CacheWriteLocker lock(&kernel.custcache);
    kernel.custcache._unsafe_put(rec);
}

// Links chain through idparent. In the camera tests, a link with parent -1 and role 1 anchors an
// object, and role-4 links that point to it name that object's cameras.
void putLink(Tvrkernel& kernel, int idlink, int idobj, int idparent, int kind, int role)
{
    CacheWriteLocker lock(&kernel.linkCache);
    kernel.linkCache._unsafe_put(fixtureLink(idlink, idobj, idparent, kind, role));
}

// QVERIFY returns only from this helper. A rejected record marks the test failed, but the calling
// test keeps running.
void put(Tvrkernel& kernel, Objrec* rec)
{
    QVERIFY(kernel.objcache.put(rec));
}

} // namespace

// Card branches (customer ids in brackets, local addresses after "@"):
//   100 device [1]: loops 101 [1]@1, 102 [2]@2, 103 [3]@3
//   200 device [10]: loops 201 [11]@1, 202 [10]@2, 203 [12]@3
//   300 device 157/4 [20] ── 301 device 157/3 [21]: loops 302 [21]@1, 303 [22]@2
//   400 group [30]
//   500 Ukt-A 157/605 [40]: loop 501 [41]@1, responder 157/700 502 [42]@5,
//       module 157/703 503 [43]@6
//   600 device [50] ── internal responder 157/200 601 [51]@0 ── loop 602 [52]@1
class TestObjLookups : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around every test function, and around every data row of the
    // data-driven ones. Each row therefore starts from the untouched map.
    void init();
    void cleanup();
    void branch_data();
    void branch();
    void longarm_data();
    void longarm();
    void hasLongarmGivesTheDevice();
    void cameras();
    void cameraOfMacro();
    void readersAndUnits();
    void rangeOfObject();
    void allowObj();
    void planStates();
    void planCommands();
    void assignPlainDict();
    void assignDinodes();

private:
    // Owned by the test. It is created in init and deleted in cleanup.
    Tvrkernel* kernel = nullptr;
};

void TestObjLookups::init()
{
    kernel = new Tvrkernel(nullptr, 1, "Ядро", "127.0.0.1", 0);
    Tvrkernel& k = *kernel;
    // Arguments read id, parent, type, subtype, customer and local address, as the map above
    // shows. For example, 101 is under 100, with customer 1 at address 1.
    put(k, fixtureObj(100, -1, 157, 1, 1, 0));
    put(k, fixtureObj(101, 100, 162, 1, 1, 1));
    put(k, fixtureObj(102, 100, 162, 1, 2, 2));
    put(k, fixtureObj(103, 100, 162, 1, 3, 3));

    put(k, fixtureObj(200, -1, 157, 1, 10, 0));
    put(k, fixtureObj(201, 200, 162, 1, 11, 1));
    put(k, fixtureObj(202, 200, 162, 1, 10, 2));
    put(k, fixtureObj(203, 200, 162, 1, 12, 3));

    // A subtype-4 device is the parent of a subtype-3 device. The branch row for customer 21 shows
    // the lookup stops at 301.
    put(k, fixtureObj(300, -1, 157, 4, 20, 0));
    put(k, fixtureObj(301, 300, 157, 3, 21, 0));
    put(k, fixtureObj(302, 301, 162, 1, 21, 1));
    put(k, fixtureObj(303, 301, 162, 1, 22, 2));

    put(k, fixtureObj(400, -1, 183, 0, 30, 0));

    // Subtype 605 marks the Ukt-A in the map. Its children at addresses 5 and 6 are the responder
    // and the module.
    put(k, fixtureObj(500, -1, 157, 605, 40, 0));
    put(k, fixtureObj(501, 500, 162, 1, 41, 1));
    put(k, fixtureObj(502, 500, 157, 700, 42, 5));
    put(k, fixtureObj(503, 500, 157, 703, 43, 6));

    put(k, fixtureObj(600, -1, 157, 1, 50, 0));
    put(k, fixtureObj(601, 600, 157, 200, 51, 0));
    put(k, fixtureObj(602, 601, 162, 1, 52, 1));
}

void TestObjLookups::cleanup()
{
    // Nulled so that nothing between this cleanup and the next init can reach the freed kernel.
    delete kernel;
    kernel = nullptr;
}

void TestObjLookups::branch_data()
{
    QTest::addColumn<int>("idcust");
    QTest::addColumn<QList<int>>("branch");

    // Customer 1 sits on device 100 and on its first loop 101. When the two match, the expected
    // branch is {1} alone, not the loops' customers 2 and 3.
    QTest::newRow("first loop has the device's customer") << 1 << QList<int>{1};
    QTest::newRow("a loop's customer gets the device's branch") << 2 << QList<int>{1};
    // Loop 201 has customer 11, not the device's 10. The branch therefore lists the device and
    // then loops 201, 202 and 203 as {10, 11, 10, 12}, keeping the repeated 10.
    QTest::newRow("first loop of another customer") << 10 << QList<int>{10, 11, 10, 12};
    // Customer 21 is on both device 301 and loop 302. The branch starts at 301, and the parent
    // device 300, with customer 20, is not part of it.
    QTest::newRow("device 3 under device 4 lists its loops") << 21 << QList<int>{21, 21, 22};
    // Object 400 is type 183, not 157, so it yields no branch.
    QTest::newRow("not a security device") << 30 << QList<int>{};
    QTest::newRow("unknown customer") << 99 << QList<int>{};
    // Ids 41 to 43 recur in the expected list. The comparison is on the exact sequence, duplicates
    // and order included.
    QTest::newRow("Ukt-A with responder and module") << 40 << QList<int>{40, 41, 42, 43, 42, 41, 42, 43};
    // Customer 43 is on module 503, subtype 703. It resolves up to its parent Ukt-A 500 and gets
    // the same eight-entry list.
    QTest::newRow("a module's customer gets its Ukt-A's branch") << 43 << QList<int>{40, 41, 42, 43, 42, 41, 42, 43};
    // Responder 601, at address 0, sits between device 600 and loop 602, and its customer 51 comes
    // before the loop's 52.
    QTest::newRow("internal responder first") << 50 << QList<int>{50, 51, 52};
}

void TestObjLookups::branch()
{
    QFETCH(int, idcust);
    QFETCH(QList<int>, branch);
    QCOMPARE(kernel->getCustBranch(idcust), branch);
}

void TestObjLookups::longarm_data()
{
    // Each listed customer gets the long-arm bit. Every other customer in the fixed set below is
    // stored without it.
    QTest::addColumn<QList<int>>("flagged");
    QTest::addColumn<int>("idobj");
    QTest::addColumn<bool>("result");

    QTest::newRow("nobody flagged") << QList<int>{} << 500 << false;
    QTest::newRow("own customer") << QList<int>{40} << 500 << true;
    QTest::newRow("a loop of the device") << QList<int>{41} << 500 << true;
    QTest::newRow("a module of the device") << QList<int>{43} << 500 << true;
    // beside a module that is not flagged, every flagged child counts
    QTest::newRow("a responder beside a module") << QList<int>{42} << 500 << true;
    QTest::newRow("the loop itself") << QList<int>{41} << 501 << true;
    // Module 503 is itself checked against customer 43, and the result is false even though 43 is
    // flagged. The same flag makes device 500 true in the row above.
    QTest::newRow("module under Ukt-A even when flagged") << QList<int>{43} << 503 << false;
    // Loop 202 shares customer 10 with device 200. Flagging 10 makes the loop answer true.
    QTest::newRow("a loop with the device's own customer") << QList<int>{10} << 202 << true;
    // Customer 1 is on both device 100 and loop 101. With no flags set, this stays false.
    QTest::newRow("device whose loop shares its customer") << QList<int>{} << 100 << false;
    QTest::newRow("unknown object") << QList<int>{40} << 999 << false;
}

void TestObjLookups::longarm()
{
    QFETCH(QList<int>, flagged);
    QFETCH(int, idobj);
    QFETCH(bool, result);
    // Records exist only for these ids. Customers 20 to 22 and 50 to 52 have no record at all in
    // these rows.
    for (int idcust : {1, 2, 3, 10, 11, 12, 40, 41, 42, 43})
        putCust(*kernel, idcust, QString("Карточка %1").arg(idcust), flagged.contains(idcust));
    QCOMPARE(kernel->checkLongarm(idobj), result);
}

void TestObjLookups::hasLongarmGivesTheDevice()
{
    // Only customer 41, on loop 501, gets a record here, and it is flagged.
    putCust(*kernel, 41, "Шлейф", true);
    int idobj = -1;
    // The output argument receives the device where the flag was found: 500 for loop 501.
    QVERIFY(kernel->hasLongarm(41, &idobj));
    QCOMPARE(idobj, 500);
    // a module's customer is tested at its Ukt-A device
    idobj = -1;
    // Customer 43 resolves to device 500 as well. It succeeds because 500's loop customer 41 is
    // flagged.
    QVERIFY(kernel->hasLongarm(43, &idobj));
    QCOMPARE(idobj, 500);
    QVERIFY(kernel->hasLongarm(43));
    idobj = -1;
    // Customer 1 has no record in this test. The call fails and leaves idobj at its -1 sentinel.
    QVERIFY(!kernel->hasLongarm(1, &idobj));
    QCOMPARE(idobj, -1);
    QVERIFY(!kernel->hasLongarm(99, &idobj));
}

void TestObjLookups::cameras()
{
    // Three type-178 objects with subtypes 4, 102 and 3. The results below keep 700 and 701 and
    // never 702.
    put(*kernel, fixtureObj(700, -1, 178, 4, -1, 0));
    put(*kernel, fixtureObj(701, -1, 178, 102, -1, 0));
    put(*kernel, fixtureObj(702, -1, 178, 3, -1, 0));
    // Link 1 anchors object 100. Links 2 to 5 point to it.
    putLink(*kernel, 1, 100, -1, 5, 1);
    putLink(*kernel, 2, 701, 1, 5, 4);
    putLink(*kernel, 3, 702, 1, 5, 4);
    putLink(*kernel, 4, 999, 1, 5, 4);      // an object not cached
    putLink(*kernel, 5, 700, 1, 5, 4);
    // Link 6 anchors 200, and link 7 puts the same camera 701 under it, so one camera serves two
    // objects.
    putLink(*kernel, 6, 200, -1, 5, 1);
    putLink(*kernel, 7, 701, 6, 5, 4);

    // The result is 701, then 700, matching link order 2 then 5. Subtype-3 camera 702 and uncached
    // 999 are skipped.
    QCOMPARE(kernel->getObjVideocams(100), (QList<int>{701, 700}));
    // The true flag separates the two objects. 100 also holds 700, subtype 4, while 200 holds only
    // 701, subtype 102, so the true query fails for 200.
    QVERIFY(kernel->hasObjVideocam(100, true));
    QVERIFY(kernel->hasObjVideocam(100, false));
    QCOMPARE(kernel->getObjVideocams(200), QList<int>{701});
    QVERIFY(kernel->hasObjVideocam(200, false));
    QVERIFY(!kernel->hasObjVideocam(200, true));
    // Object 300 has no link, so the list is empty and the check is false.
    QVERIFY(kernel->getObjVideocams(300).isEmpty());
    QVERIFY(!kernel->hasObjVideocam(300, false));
}

void TestObjLookups::cameraOfMacro()
{
    put(*kernel, fixtureObj(700, -1, 178, 4, -1, 0));
    // Chain: link 10 anchors 100, link 11 for 900 hangs under it, and link 12 for camera 700 hangs
    // under link 11.
    putLink(*kernel, 10, 100, -1, 5, 1);
    putLink(*kernel, 11, 900, 10, 5, 1);    // macro 900
    putLink(*kernel, 12, 700, 11, 5, 4);
    putLink(*kernel, 20, 200, -1, 5, 1);    // a first link without a macro link

    // The macro id must match the object of the middle link. 901 matches nothing, 200 has no
    // middle link, and 300 has no link at all, so each gives null.
    QCOMPARE(kernel->getObjVideocamMacros(100, 900)->id, 700);
    QVERIFY(!kernel->getObjVideocamMacros(100, 901));
    QVERIFY(!kernel->getObjVideocamMacros(200, 900));
    QVERIFY(!kernel->getObjVideocamMacros(300, 900));
}

void TestObjLookups::readersAndUnits()
{
    put(*kernel, fixtureObj(800, -1, 150, 0, -1, 0));              // turnstile
    // Arguments after the local address are the label and an active flag. A trailing 0 marks 802
    // and 803 as inactive.
    put(*kernel, fixtureObj(801, 800, 151, 0, -1, 1));             // active reader
    put(*kernel, fixtureObj(802, 800, 151, 0, -1, 2, "", 0));      // inactive reader
    put(*kernel, fixtureObj(803, -1, 157, 1, -1, 0, "", 0));       // inactive device
    put(*kernel, fixtureObj(804, 803, 151, 0, -1, 1));
    put(*kernel, fixtureObj(805, 400, 151, 0, -1, 1));             // under a group
    put(*kernel, fixtureObj(850, -1, 164, 0, -1, 0));
    put(*kernel, fixtureObj(851, -1, 159, 8, -1, 0));
    put(*kernel, fixtureObj(852, -1, 154, 0, -1, 0));
    {
        // Grants reader rights for five ids. Only one pair survives below.
        CacheWriteLocker lock(&kernel->rights);
        for (int id : {801, 802, 804, 805, 999})
            kernel->rights._unsafe_putSkdreader(id);
    }
    // Each entry pairs the parent, first, with the reader, second. 801 survives. 802 is inactive,
    // 804's parent 803 is an inactive type-157 object, 805 sits under group 400, and 999 is not
    // cached.
    const auto readers = kernel->getSkdreaders();
    QCOMPARE(readers.size(), 1);
    QCOMPARE(readers.at(0).first->id, 800);
    QCOMPARE(readers.at(0).second->id, 801);

    // no unit granted: every unit passes
    QCOMPARE(kernel->getCommunits().size(), 3);
    {
        CacheWriteLocker lock(&kernel->rights);
        // Granting a single unit switches from passing all three to filtering. Ungranted 852, type
        // 154, drops out.
        kernel->rights._unsafe_putCommunit(850);
    }
    QList<int> ids;
    for (const auto& unit : kernel->getCommunits())
        ids.append(unit->id);
    // Sorted because the order of getCommunits is not under test.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{850, 851}));   // communicators of subtype 8 always pass
}

void TestObjLookups::rangeOfObject()
{
    // Chain of objects: 900, then 901 under it, then device 902 under 901.
    put(*kernel, fixtureObj(900, -1, 183, 0, -1, 0));
    put(*kernel, fixtureObj(901, 900, 183, 0, -1, 0));
    put(*kernel, fixtureObj(902, 901, 157, 1, 60, 0));
    {
        CacheWriteLocker lock(&kernel->custdiaps);
        // Range 7 is tied to object 900. Range 8 is tied to object 901, with 7 as its parent
        // range.
        kernel->custdiaps._unsafe_put(new Custdiap(7, 900, -1, "Город", "1-100", "", "", ""));
        kernel->custdiaps._unsafe_put(new Custdiap(8, 901, 7, "Район", "1-50", "", "", ""));
    }
    // Device 902 has no range of its own. The nearest ancestor with one is 901, giving 8.
    QCOMPARE(kernel->getDiapId(902), 8);
    // a root is not its own range: its nearest rooting ancestor's
    QCOMPARE(kernel->getDiapId(901), 7);
    // 900 has no range above it, and 999 is not cached. Both give -1.
    QCOMPARE(kernel->getDiapId(900), -1);
    QCOMPARE(kernel->getDiapId(999), -1);
}

void TestObjLookups::allowObj()
{
    // Customer 1 is put in range 7, which is granted below. Customer 2 is put in range 8, which is
    // not.
    putCust(*kernel, 1, "Разрешён", false, 7);
    putCust(*kernel, 2, "Запрещён", false, 8);
    {
        CacheWriteLocker lock(&kernel->rights);
        kernel->rights._unsafe_putCustdiap(7);
    }
    // Device 100 has customer 1, so it is allowed. Loop 102 has customer 2, so it is refused.
    QVERIFY(kernel->allowObj(100));
    QVERIFY(!kernel->allowObj(102));
    // A negative id and an uncached object both pass. Only cached objects whose customer is
    // missing or outside the granted ranges are refused.
    QVERIFY(kernel->allowObj(-3));
    QVERIFY(kernel->allowObj(999));
    QVERIFY(!kernel->allowObj(300));    // a customer not cached is not allowed
}

void TestObjLookups::planStates()
{
    // QSignalSpy can store the signal argument only once its type is registered.
    qRegisterMetaType<SharedSchemeStaterecs>("SharedSchemeStaterecs");
    putCust(*kernel, 1, "Разрешён", false, 7);
    putCust(*kernel, 2, "Запрещён", false, 8);
    {
        CacheWriteLocker lock(&kernel->rights);
        kernel->rights._unsafe_putCustdiap(7);
    }
    // Replaces object 100 with the same record plus a state and an extstate. put succeeds for an
    // id already cached.
    Objrec* device = fixtureObj(100, -1, 157, 1, 1, 0);
    device->state = 11;
    device->extstate = 12;
    put(*kernel, device);

    // The counts are checked right after each call, with no event loop. This only holds because
    // the kernel emits directly, inside requestStates.
    QSignalSpy states(kernel, &Tvrkernel::schemeStates);
    // 999 is not cached, and 102's customer 2 is in the ungranted range 8. One signal carries
    // device 100 alone.
    kernel->requestStates({999, 102, 100});
    QCOMPARE(states.count(), 1);
    const auto devices = states.at(0).at(0).value<SharedSchemeStaterecs>();
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices.at(0)->idobj, 100);
    QCOMPARE(devices.at(0)->state, 11);
    QCOMPARE(devices.at(0)->extstate, 12);

    // A request with no allowed object, or an empty request, emits nothing. The count stays at 1.
    kernel->requestStates({999, 102});
    kernel->requestStates({});
    QCOMPARE(states.count(), 1);
}

void TestObjLookups::planCommands()
{
    // Registered so that the spy can keep the list argument.
    qRegisterMetaType<SharedSchemeCommandsrecs>("SharedSchemeCommandsrecs");
    putCust(*kernel, 1, "Магазин", false, 7);
    putCust(*kernel, 2, "Запрещён", false, 8);
    // Customer 11 has an empty name and the granted range 7.
    putCust(*kernel, 11, "", false, 7);
    {
        CacheWriteLocker lock(&kernel->rights);
        kernel->rights._unsafe_putCustdiap(7);
        // Granting this action is what adds SchemeCommandVideocam for objects with a linked
        // camera.
        kernel->rights._unsafe_putAction("action_Current_ShowVideocam");
    }
    // Re-puts 101 and 201 with new subtypes and labels. The commands below differ only by subtype.
    put(*kernel, fixtureObj(101, 100, 162, 2, 1, 1, "Шлейф 1"));      // arms and disarms
    put(*kernel, fixtureObj(201, 200, 162, 11, 11, 1, "Выход"));      // switches, unnamed customer
    put(*kernel, fixtureObj(700, -1, 178, 4, -1, 0, "Камера"));
    // Links camera 700 under object 101, the same pattern the camera test uses.
    putLink(*kernel, 1, 101, -1, 5, 1);
    putLink(*kernel, 2, 700, 1, 5, 4);

    QSignalSpy commands(kernel, &Tvrkernel::schemeCommands);
    // Records come back in request order. Only uncached 999 is dropped.
    kernel->requestCommands({101, 102, 201, 700, 999});
    QCOMPARE(commands.count(), 1);
    const auto devices = commands.at(0).at(0).value<SharedSchemeCommandsrecs>();
    QCOMPARE(devices.size(), 4);

    QCOMPARE(devices.at(0)->idobj, 101);
    // The label is the customer's name, not the object's own label.
    QCOMPARE(devices.at(0)->label, QString("Магазин"));
    QCOMPARE(devices.at(0)->commands, (QList<SchemeCommandType>{SchemeCommandSelect, SchemeCommandArm,
                                                                 SchemeCommandDisarm, SchemeCommandVideocam}));
    // refused: delivered without commands
    QCOMPARE(devices.at(1)->idobj, 102);
    // Refused object 102 still carries its customer id.
    QCOMPARE(devices.at(1)->idcust, 2);
    QVERIFY(devices.at(1)->commands.isEmpty());
    // Customer 11's name is empty, so the label falls back to the object's own label.
    QCOMPARE(devices.at(2)->label, QString("Выход"));
    QCOMPARE(devices.at(2)->commands, (QList<SchemeCommandType>{SchemeCommandSelect, SchemeCommandSwitchOn,
                                                                 SchemeCommandSwitchOff}));
    QCOMPARE(devices.at(3)->label, QString("Камера"));
    // The camera has no customer (-1), yet it is delivered with its label and the video command.
    QCOMPARE(devices.at(3)->commands, QList<SchemeCommandType>{SchemeCommandVideocam});

    // A request that resolves to nothing emits no signal.
    kernel->requestCommands({999});
    QCOMPARE(commands.count(), 1);
}

void TestObjLookups::assignPlainDict()
{
    // Two type-273 dictionary nodes, at local addresses 2 and 1.
    put(*kernel, fixtureObj(30, -1, 273, 0, -1, 2, "улица Б"));
    put(*kernel, fixtureObj(31, -1, 273, 0, -1, 1, "Улица А"));
    PlainDictModel model(nullptr, 273, false, false);
    model.setSource(1, kernel);
    QCOMPARE(model.rowCount(), 2);
    // 31 comes first ahead of 30. Its local address 1 and its label both sort first.
    QCOMPARE(model.firstId(), 31);

    // bound twice: still one pair of connections
    model.init();
    // A second init must not re-add rows. The rowsInserted count below shows the connections were
    // not doubled.
    QCOMPARE(model.rowCount(), 2);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The change reaches the model through the event loop, so QTRY spins it until the row appears.
    emit kernel->dinodeChanged(kernel->objcache.setDinode(32, "Аллея", 273, 3, 1));
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3, 2000);
    // Flushes any second queued insert before counting. A doubled connection would show a count of
    // 2 here.
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 1);
    // The first id moves to the new node 32, so the node was placed in order rather than appended.
    QCOMPARE(model.firstId(), 32);
    // Removal is keyed by dictionary type and id. The row count drops back to 2.
    emit kernel->dinodeRemoved(273, 30);
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, 2000);

    // an unknown dictionary leaves the model empty
    PlainDictModel streets(nullptr, 286, true, false);
    QSignalSpy assigned(&streets, &PlainDictModel::assign);
    // setSource makes the model emit assign once. Dictionary 286 has no cached node, so no rows
    // follow.
    streets.setSource(1, kernel);
    QCOMPARE(assigned.count(), 1);
    QVERIFY(streets.isEmpty());

    // any other sender gets nothing
    QVERIFY(!kernel->assignDict(273, true));
}

void TestObjLookups::assignDinodes()
{
    put(*kernel, fixtureObj(40, -1, 280, 0, -1, 1, "ГБР-1"));
    // Marks node 40 as inactive. The check-state column below reads false.
    kernel->objcache.setStrdata(40, "<PARAMS><ISACTIVE>0</ISACTIVE></PARAMS>");
    DinodesModel model(nullptr, 280);
    connect(&model, &DinodesModel::assign, kernel, &Tvrkernel::assignDict);
    // The assign signal is wired to the kernel before init. Calling init twice still gives a
    // single row.
    model.init(true);
    model.init(true);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole), QVariant(false));

    QSignalSpy updated(&model, &DinodesModel::cacheUpdated);
    // One new node gives exactly one cacheUpdated. processEvents before the count flushes any
    // duplicate delivery.
    emit kernel->dinodeChanged(kernel->objcache.setDinode(41, "ГБР-2", 280, 2, 1));
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, 2000);
    QCoreApplication::processEvents();
    QCOMPARE(updated.count(), 1);
}

// A QCoreApplication is enough. QTRY and processEvents need its event loop.
QTEST_GUILESS_MAIN(TestObjLookups)
#include "tst_objlookups.moc"
