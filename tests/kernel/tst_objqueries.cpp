/*
 * Checks Objcache on its own, without a kernel: field getters, walks up to roots and ancestors,
 * child listings filtered by type, customer and activity, whole-cache scans, communicator labels,
 * dictionary nodes and the models fed from them, state-info texts, and walks that must end on
 * parent cycles. init() clears the single member cache and rebuilds the tree drawn above the class
 * before every test or data row, so tests may add or overwrite objects freely. Results are
 * compared as id lists. They are sorted first wherever the cache's own order is not what the test
 * checks.
 */
#include "kernel/cache/objcache.h"
#include "objfixture.h"
#include "uikit/models/dinodesmodel.h"
#include "uikit/models/plaindictmodel.h"

#include <QtTest>

#include <algorithm>

using velmor::tvra::Objrec;

namespace {

// Sorts so that a comparison does not depend on the order the cache returns.
QList<int> sortedIds(const SharedObjrecs& list)
{
    QList<int> ids;
    for (const auto& rec : list)
        ids.append(rec->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Keeps the cache's order, for checks where order is the point.
QList<int> idsInOrder(const SharedObjrecs& list)
{
    QList<int> ids;
    for (const auto& rec : list)
        ids.append(rec->id);
    return ids;
}

} // namespace

// A small object tree:
//   77 base-station server 192.168.1.20
//    ├ 2 controller ── 3 object program
//    │   └ 10 security device (customer 100)
//    │       ├ 11 hub 157/703 (101) ── 12 loop (102), 16 loop (-1)
//    │       ├ 13 loop without customer ── 15 loop without customer
//    │       └ 14 inactive loop (103)
//    └ 20 hub 157/703 (no root above it)
//   4 object program without a controller, 5 controller without a server
class TestObjQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fields();
    void walkingUp_data();
    void walkingUp();
    void hwstate_data();
    void hwstate();
    void children_data();
    void children();
    void filteredChildren_data();
    void filteredChildren();
    void foreachChildren();
    void wholeCache();
    void communitLabels_data();
    void communitLabels();
    void dictionaries();
    void responseGroups();
    void dictionaryModels();
    void stateinfo_data();
    void stateinfo();
    void cycleEndsWalks();

private:
    // One cache for the whole test object. Only the clear() in init separates the tests.
    Objcache cache;
};

void TestObjQueries::init()
{
    // Earlier tests leave extra objects behind, such as 30 to 32, 40, 50, 60 and 61. Clearing
    // keeps the tree exact.
    cache.clear();
    Objrec* server = fixtureObj(77, -1, 164, 0, -1, 0, "БС-1");
    const quint8 ip[4] = {192, 168, 1, 20};
    std::copy(ip, ip + 4, server->ipaddr);
    QVERIFY(cache.put(server));
    QVERIFY(cache.put(fixtureObj(2, 77, 155, 0, -1, 0, "Контроллер")));
    QVERIFY(cache.put(fixtureObj(3, 2, 170, 0, -1, 0, "Программа")));
    // Parent 99 is never cached. This orphan has no parent record and no ancestors.
    QVERIFY(cache.put(fixtureObj(4, 99, 170, 0, -1, 0, "Сирота")));
    QVERIFY(cache.put(fixtureObj(5, -1, 155, 0, -1, 0, "Одинокий")));
    // The device carries every field that fields() reads back.
    Objrec* device = fixtureObj(10, 2, 157, 1, 100, 0, "Прибор");
    device->state = 3;
    device->extstate = 4;
    device->luid = 555;
    device->serialnum = 123456;
    device->phone1.setText("+79001112233");
    device->phone2.setText("+79004445566");
    device->gpscall.setText("call");
    device->gpsinfo.setText("info");
    QVERIFY(cache.put(device));
    QVERIFY(cache.put(fixtureObj(11, 10, 157, 703, 101, 1, "Хаб")));
    Objrec* loop = fixtureObj(12, 11, 162, 1, 102, 5, "Шлейф 5");
    loop->hwstate = 5;
    QVERIFY(cache.put(loop));
    // Loop 16 has no customer. It sits under hub 11 next to loop 12.
    QVERIFY(cache.put(fixtureObj(16, 11, 162, 1, -1, 6)));
    // Loop 13 and its child 15 have no customer. 15 is a loop under a loop, not under a device.
    QVERIFY(cache.put(fixtureObj(13, 10, 162, 1, -1, 2)));
    QVERIFY(cache.put(fixtureObj(15, 13, 162, 1, -1, 1)));
    // The trailing 0 makes 14 the only inactive child of 10.
    QVERIFY(cache.put(fixtureObj(14, 10, 162, 1, 103, 3, "Выключен", 0)));
    // A hub directly under the server, with no root above it.
    QVERIFY(cache.put(fixtureObj(20, 77, 157, 703, 104, 0)));
}

void TestObjQueries::fields()
{
    QCOMPARE(cache.getByCustId(102)->id, 12);
    QVERIFY(!cache.getByCustId(999));
    QCOMPARE(cache.getLabelByCustId(100), QString("Прибор"));
    QCOMPARE(cache.getState(10), 3);
    QCOMPARE(cache.getExtstate(10), 4);
    // An unknown id gives -1 rather than failing.
    QCOMPARE(cache.getState(999), -1);
    QCOMPARE(cache.getHwstate(12), 5);
    QCOMPARE(cache.getSubtype(11), 703);
    QCOMPARE(cache.getTypeSubtype(11), qMakePair(157, 703));
    QCOMPARE(cache.getTypeSubtype(999), qMakePair(-1, -1));
    QCOMPARE(cache.getLuid(10), 555);
    QCOMPARE(cache.getSerialnum(10), 123456);
    QCOMPARE(cache.getLocaladdr(12), 5);
    // The address is returned only when the object's type is in the set. Loop 12 is type 162, so
    // {157} gives -1.
    QCOMPARE(cache.getLocaladdrIf(12, {157, 162}), 5);
    QCOMPARE(cache.getLocaladdrIf(12, {157}), -1);
    QString label = "untouched";
    // On a type mismatch the output string is left untouched, and the call returns false.
    QVERIFY(!cache.getLabelIf(12, 157, label));
    QCOMPARE(label, QString("untouched"));
    QVERIFY(cache.getLabelIf(12, 162, label));
    QCOMPARE(label, QString("Шлейф 5"));
    // Index 0 and index 1 both give phone1, 2 gives phone2, and 3 gives an empty string.
    QCOMPARE(cache.getPhone(10, 0), QString("+79001112233"));
    QCOMPARE(cache.getPhone(10, 1), QString("+79001112233"));
    QCOMPARE(cache.getPhone(10, 2), QString("+79004445566"));
    QCOMPARE(cache.getPhone(10, 3), QString());
    QCOMPARE(cache.getGpscall(10), QString("call"));
    QString call;
    QString info;
    // Returns true for a cached object and fills both outputs. Only info is compared.
    QVERIFY(cache.getGpsinfo(10, call, info));
    QCOMPARE(info, QString("info"));
    QVERIFY(!cache.getGpsinfo(999, call, info));
    QVERIFY(cache.isActive(10));
    QVERIFY(!cache.isActive(14));
    QVERIFY(!cache.isActive(999));
    QVERIFY(!cache.isUktA(10));
    QVERIFY(cache.getIcon(999, 16).isEmpty());
    QCOMPARE(cache.getSubtypeString(999, true), QString());

    // a loop answers through its device; a loop under anything else, never
    using velmor::tvra::obj::channel::Any;
    // Device 10 and its loop 12 answer. Loop 15 sits under loop 13, not a device, so it does not.
    QVERIFY(cache.isInstantChannel(10, Any));
    QVERIFY(cache.isInstantChannel(12, Any));
    QVERIFY(!cache.isInstantChannel(15, Any));
    QVERIFY(!cache.isInstantChannel(999, Any));

    int seen = 0;
    // The callback runs on the cached record only when the id is known. The return value says
    // whether it ran.
    QVERIFY(cache.use(12, [&seen](Objrec* o) { seen = o->id; }));
    QCOMPARE(seen, 12);
    QVERIFY(!cache.use(-5, [&seen](Objrec*) { seen = -1; }));
    QVERIFY(cache.useByCustId(101, [&seen](Objrec* o) { seen = o->id; }));
    QCOMPARE(seen, 11);
    // Several loops have customer -1, yet -1 matches none of them. The callback does not run, and
    // seen stays 11.
    QVERIFY(!cache.useByCustId(-1, [&seen](Objrec*) { seen = -1; }));
    QCOMPARE(seen, 11);
}

void TestObjQueries::walkingUp_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("root");
    QTest::addColumn<int>("parent");
    QTest::addColumn<QList<int>>("ancestors");

    // Root is the nearest of the object and its ancestors that counts as a root. Hubs of subtype
    // 703 never do, so both 11 and 12 resolve to 10.
    QTest::newRow("device is its own root") << 10 << 10 << 2 << QList<int>{2, 77};
    QTest::newRow("hub 703 is not a root") << 11 << 10 << 10 << QList<int>{10, 2, 77};
    QTest::newRow("loop under the hub") << 12 << 10 << 11 << QList<int>{11, 10, 2, 77};
    QTest::newRow("hub 703 without a root above") << 20 << -1 << 77 << QList<int>{77};
    // With parent 99 uncached, there is no parent, no root and nothing to walk.
    QTest::newRow("parent not cached") << 4 << -1 << -1 << QList<int>{};
    QTest::newRow("unknown") << 999 << -1 << -1 << QList<int>{};
}

void TestObjQueries::walkingUp()
{
    QFETCH(int, id);
    QFETCH(int, root);
    QFETCH(int, parent);
    QFETCH(QList<int>, ancestors);

    QCOMPARE(cache.getRootId(id), root);
    int rootId = -7;
    int idcust = -7;
    // Returns true only when a root exists. The outputs then hold the root and its customer, and
    // the two nullptrs skip the outputs not needed.
    QCOMPARE(cache.getRootInfo(id, &rootId, &idcust, nullptr, nullptr), root >= 0);
    if (root >= 0) {
        QCOMPARE(rootId, root);
        QCOMPARE(idcust, cache.getCustId(root));
    }
    // The walk lists ancestors nearest first and excludes the object itself.
    const SharedObjrec up = cache.getParent(id, {});
    QCOMPARE(up ? up->id : -1, parent);

    QList<int> walked;
    // Returning true keeps the walk going up to the top.
    cache.foreachParent(id, [&walked](SharedObjrec rec) {
        walked.append(rec->id);
        return true;
    });
    QCOMPARE(walked, ancestors);
}

void TestObjQueries::hwstate_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("loopHwstate");
    QTest::addColumn<int>("hubHwstate");
    QTest::addColumn<int>("stopType");
    QTest::addColumn<int>("result");

    // Each row sets loop 12's and hub 11's hwstate, then asks for a value in {5, 6} from loop 12
    // upward.
    QTest::newRow("the loop's own") << 12 << 5 << 0 << 157 << 5;
    // Stop type 157 ends the walk at hub 11, type 157, before its 5 is read.
    QTest::newRow("the security device is not tested") << 12 << 0 << 5 << 157 << -1;
    // Without a stop type, the walk reaches the hub and finds 5.
    QTest::newRow("without a stop type") << 12 << 0 << 5 << -1 << 5;
    // The loop's 4 is not in {5, 6} and the hub's 0 is not either, so the result is -1.
    QTest::newRow("a value not asked for") << 12 << 4 << 0 << -1 << -1;
}

void TestObjQueries::hwstate()
{
    QFETCH(int, id);
    QFETCH(int, loopHwstate);
    QFETCH(int, hubHwstate);
    QFETCH(int, stopType);
    QFETCH(int, result);
    // Overwrites loop 12 and hub 11 with this row's states. The put result is not checked.
    Objrec* loop = fixtureObj(12, 11, 162, 1, 102, 5);
    loop->hwstate = short(loopHwstate);
    cache.put(loop);
    Objrec* hub = fixtureObj(11, 10, 157, 703, 101, 1);
    hub->hwstate = short(hubHwstate);
    cache.put(hub);
    QCOMPARE(cache.hasObjHwstate(id, {5, 6}, stopType), result);
}

void TestObjQueries::children_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("typesWithoutCust");
    QTest::addColumn<bool>("activeOnly");
    QTest::addColumn<QList<int>>("ids");

    // Direct children of 10 are 11, 13 and 14. 13 has no customer, so it drops out by default.
    QTest::newRow("with customers only") << QList<int>{-1} << QList<int>{-1} << false << QList<int>{11, 14};
    QTest::newRow("loops kept without customer") << QList<int>{-1} << QList<int>{162} << false
                                                 << QList<int>{11, 13, 14};
    // Active only drops 14.
    QTest::newRow("active only") << QList<int>{-1} << QList<int>{162} << true << QList<int>{11, 13};
    // The type set limits the result to loops. 13 still drops for lacking a customer.
    QTest::newRow("loops only") << QList<int>{162} << QList<int>{-1} << false << QList<int>{14};
    // The second set does not widen the first. Loop 13 stays out when only 157 is asked for.
    QTest::newRow("devices, loops without customer") << QList<int>{157} << QList<int>{162} << false
                                                     << QList<int>{11};
}

void TestObjQueries::children()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, typesWithoutCust);
    QFETCH(bool, activeOnly);
    QFETCH(QList<int>, ids);

    // a list holding -1 stands for "no set"
    const QSet<int> typeSet(types.begin(), types.end());
    const QSet<int> withoutSet(typesWithoutCust.begin(), typesWithoutCust.end());
    SharedObjrecs list;
    cache.getChildren(10, list, activeOnly, types.contains(-1) ? nullptr : &typeSet,
                      typesWithoutCust.contains(-1) ? nullptr : &withoutSet);
    QCOMPARE(sortedIds(list), ids);
}

void TestObjQueries::filteredChildren_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<bool>("activeOnly");
    QTest::addColumn<bool>("withoutCust");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("direct, with customers") << false << false << false << QList<int>{11, 14};
    QTest::newRow("direct, any") << false << false << true << QList<int>{11, 13, 14};
    // below the first level only children with a customer: 12, not 15 or 16
    QTest::newRow("recursive, any on the first level") << true << false << true << QList<int>{11, 12, 13, 14};
    // 14 is inactive, and 13 and 16 lack customers. The result is hub 11 and its loop 12.
    QTest::newRow("recursive, active") << true << true << false << QList<int>{11, 12};
}

void TestObjQueries::filteredChildren()
{
    QFETCH(bool, recursive);
    QFETCH(bool, activeOnly);
    QFETCH(bool, withoutCust);
    QFETCH(QList<int>, ids);
    SharedObjrecs list;
    cache.getChildrenBy(10, list, [](int, int) { return true; }, recursive, activeOnly, withoutCust);
    QCOMPARE(sortedIds(list), ids);

    SharedObjrecs loops;
    // The predicate gets the type first. Every returned record must be a loop.
    cache.getChildrenBy(10, loops, [](int type, int) { return type == 162; }, recursive, activeOnly, withoutCust);
    for (const auto& rec : loops)
        QCOMPARE(rec->type, 162);
}

void TestObjQueries::foreachChildren()
{
    QList<int> seen;
    QVERIFY(cache.foreachChildren(
        10, [&seen](Objrec* o) { seen.append(o->id); return o->id != 13; }, false, true));
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, (QList<int>{11, 12, 13, 14, 16}));   // 13 not entered

    seen.clear();
    // With the flags true, false, only active first-level children remain: 11 and 13.
    QVERIFY(cache.foreachChildren(10, [&seen](Objrec* o) { seen.append(o->id); return true; }, true, false));
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, (QList<int>{11, 13}));

    // a cached object that never had children, and an unknown id
    int calls = 0;
    // A cached id with no children returns true without calling back. An unknown id returns false.
    QVERIFY(cache.foreachChildren(14, [&calls](Objrec*) { return ++calls; }, false, true));
    QVERIFY(!cache.foreachChildren(999, [&calls](Objrec*) { return ++calls; }, false, true));
    QCOMPARE(calls, 0);

    QList<int> ids;
    cache.getChildrenId(10, ids, 162, false);
    QSet<int> idcusts;
    // Direct loops of 10 are 13 and 14. The set keeps 13's customer -1 and inactive 14's 103.
    cache.getChildrenCustId(10, idcusts, 162);
    QCOMPARE(idcusts, (QSet<int>{-1, 103}));
    QCOMPARE(cache.getChildAt(10, 2)->id, 13);
    // Index 9 matches no child of 10 and gives null.
    QVERIFY(!cache.getChildAt(10, 9));

    // _unsafe_getFirstChild expects the read lock to be held. The lock brackets the single call.
    cache.lockRead();
    const SharedObjrec first = cache._unsafe_getFirstChild(10);
    cache.unlockRead();
    QCOMPARE(first->id, 11);
}

void TestObjQueries::wholeCache()
{
    // Checked without sorting. The ids come back as 12 to 16 ascending, not in the order 12, 16,
    // 13, 15, 14 they were put in.
    QCOMPARE(idsInOrder(cache.getObjs([](Objrec* o) { return o->type == 162; })), (QList<int>{12, 13, 14, 15, 16}));
    QList<int> seen;
    cache.foreachId({12, 999, 14, 13}, [&seen](Objrec* o) {
        seen.append(o->id);
        // Returning false after the second visit stops the walk. 999 is never passed to the
        // callback.
        return seen.size() < 2;
    });
    QCOMPARE(seen.size(), 2);
    QVERIFY(!seen.contains(999));
}

void TestObjQueries::communitLabels_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // For a server: its label, then its address and id.
    QTest::newRow("base-station server") << 77 << true << "БС-1" << "192.168.1.20 (77)";
    QTest::newRow("controller") << 2 << true << "БС-1" << "Контроллер";
    // For a program: the server's label, then its controller's label.
    QTest::newRow("object program") << 3 << true << "БС-1" << "Контроллер";
    // Without a controller the call fails, and the outputs keep their "-".
    QTest::newRow("program without a controller") << 4 << false << "-" << "-";
    // Without a server the call succeeds: the first label is empty and the second is the
    // controller's own.
    QTest::newRow("controller without a server") << 5 << true << "" << "Одинокий";
    // Any other cached object gives its own label and an empty second label.
    QTest::newRow("any other object") << 10 << true << "Прибор" << "";
    QTest::newRow("unknown") << 999 << false << "-" << "-";
}

void TestObjQueries::communitLabels()
{
    QFETCH(int, id);
    QFETCH(bool, result);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QString a = "-";
    QString b = "-";
    QCOMPARE(cache.getCommunitLabels(id, a, b), result);
    QCOMPARE(a, first);
    QCOMPARE(b, second);
}

void TestObjQueries::dictionaries()
{
    QSet<QString> labels;
    // No type-273 node was ever cached, so the call fails.
    QVERIFY(!cache.readLabels(273, labels));
    cache.put(fixtureObj(50, -1, 245, 0, -1, 1, "Категория"));
    QVERIFY(cache.readLabels(245, labels));
    QCOMPARE(labels, QSet<QString>{"Категория"});
    cache.rem(50);
    labels.clear();
    // After its only node is removed, type 245 still reads successfully but yields nothing.
    QVERIFY(cache.readLabels(245, labels));
    QVERIFY(labels.isEmpty());
    QList<SharedDinode> nodes;
    QVERIFY(cache.getDinodes(245, nodes, true, true));
    QVERIFY(nodes.isEmpty());
    // Type 273 remains unknown, so getDinodes fails as well.
    QVERIFY(!cache.getDinodes(273, nodes, true, true));
}

void TestObjQueries::responseGroups()
{
    cache.put(fixtureObj(30, -1, 280, 0, -1, 3, "ГБР-3"));
    // Node 30 is marked inactive. Node 31 has no strdata, yet it counts as active below.
    cache.setStrdata(30, "<PARAMS><ISACTIVE>0</ISACTIVE></PARAMS>");
    cache.put(fixtureObj(31, -1, 280, 0, -1, 1, "ГБР-1"));
    cache.put(fixtureObj(32, -1, 280, 0, -1, 2, "ГБР-2"));
    cache.setStrdata(32, "<PARAMS><ISACTIVE>1</ISACTIVE></PARAMS>");

    QList<SharedDinode> nodes;
    // The last flag drops inactive 30. The order 31, 32 matches both local address and label.
    QVERIFY(cache.getDinodes(280, nodes, true, true));
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes.at(0)->id, 31);
    QCOMPARE(nodes.at(1)->id, 32);
    QCOMPARE(nodes.at(1)->label, QString("ГБР-2"));

    nodes.clear();
    // With that flag false, all three come back, with 30 last.
    QVERIFY(cache.getDinodes(280, nodes, true, false));
    QCOMPARE(nodes.size(), 3);
    QCOMPARE(nodes.at(2)->id, 30);
}

void TestObjQueries::dictionaryModels()
{
    cache.put(fixtureObj(30, -1, 280, 0, -1, 3, "ГБР-3"));
    cache.setStrdata(30, "<PARAMS><ISACTIVE>0</ISACTIVE></PARAMS>");
    cache.put(fixtureObj(31, -1, 280, 0, -1, 1, "ГБР-1"));

    PlainDictModel plain(nullptr, 280, true, false);
    // The plain model receives only active node 31.
    QVERIFY(cache.readDinodes(280, plain));
    QCOMPARE(plain.rowCount(), 1);
    QCOMPARE(plain.getLabel(31), QString("ГБР-1"));

    DinodesModel table(nullptr, 280);
    // The table model receives both nodes, inactive 30 included. An unknown type fails.
    QVERIFY(cache.readDinodes(280, table));
    QCOMPARE(table.rowCount(), 2);
    QVERIFY(!cache.readDinodes(273, table));
}

void TestObjQueries::stateinfo_data()
{
    QTest::addColumn<int>("subtype");
    QTest::addColumn<int>("infstate");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("texts");

    // The row names pair each mask with fields: 0x41 gives fields 1 and 4 at value 1, 0x2 gives
    // field 1 at 2, and 0x400 gives field 6 at 1. This is consistent with two bits per field.
    QTest::newRow("fields 1 and 4") << 605 << 0x41 << false << true << QStringList{"Сеть", "Корпус"};
    QTest::newRow("field 1 value 2") << 605 << 0x2 << false << true << QStringList{"Нет сети"};
    QTest::newRow("field 6 value 1 left out") << 605 << 0x400 << false << true << QStringList{};
    QTest::newRow("field 6 value 1 with all") << 605 << 0x400 << true << true << QStringList{"Шестое"};
    // Field 1 at value 3 has no dictionary node, so nothing is listed, yet the call still
    // succeeds.
    QTest::newRow("a value without a node") << 605 << 0x3 << false << true << QStringList{};
    // A device of subtype 413 reads the same dictionary.
    QTest::newRow("a GSM device") << 413 << 0x1 << false << true << QStringList{"Сеть"};
    QTest::newRow("no information state") << 605 << 0 << true << false << QStringList{"-"};
    // Failure leaves the output list as it was, with its "-".
    QTest::newRow("not Ukt-A or GSM") << 1 << 0x41 << true << false << QStringList{"-"};
}

void TestObjQueries::stateinfo()
{
    QFETCH(int, subtype);
    QFETCH(int, infstate);
    QFETCH(bool, all);
    QFETCH(bool, result);
    QFETCH(QStringList, texts);

    // The device under test, with this row's subtype.
    cache.put(fixtureObj(40, -1, 157, subtype, 200, 0));
    int idcust = -1;
    // Stores the packed state on object 40. The customer output is not compared.
    QVERIFY(cache.setInfstate(40, infstate, idcust));
    QStringList got{"-"};
    QVERIFY(!cache.readStateinfo(40, all, got));   // no dictionary 400 yet
    QCOMPARE(got, QStringList{"-"});

    // Dictionary 400 nodes are keyed by subtype as the field number and local address as the
    // value, with the text in the label.
    cache.put(fixtureObj(401, -1, 400, 1, -1, 1, "Сеть"));
    cache.put(fixtureObj(402, -1, 400, 1, -1, 2, "Нет сети"));
    cache.put(fixtureObj(403, -1, 400, 4, -1, 1, "Корпус"));
    cache.put(fixtureObj(404, -1, 400, 6, -1, 1, "Шестое"));
    // On success the list is replaced by the matching texts.
    QCOMPARE(cache.readStateinfo(40, all, got), result);
    QCOMPARE(got, texts);
}

void TestObjQueries::cycleEndsWalks()
{
    // parent ids that form a cycle must not hang or overflow a walk
    cache.put(fixtureObj(60, 61, 157, 703, 300, 0));
    cache.put(fixtureObj(61, 60, 157, 703, 301, 0));
    // Both objects are 157/703 hubs, so there is no root.
    QCOMPARE(cache.getRootId(60), -1);
    QCOMPARE(cache.hasObjHwstate(60, {5}, -1), -1);
    int calls = 0;
    // The callback stops a walk at 1000 calls. Fewer calls proves the walk ended on its own.
    cache.foreachParent(60, [&calls](SharedObjrec) { return ++calls < 1000; });
    QVERIFY(calls < 1000);
    calls = 0;
    cache.foreachChildren(60, [&calls](Objrec*) { return ++calls < 1000; }, false, true);
    QVERIFY(calls < 1000);
    SharedObjrecs list;
    // An empty predicate with recursion on. Only the size is bounded.
    cache.getChildrenBy(60, list, {}, true, false, false);
    QVERIFY(list.size() < 1000);
}

// No GUI is needed. A QCoreApplication is enough for these tests.
QTEST_GUILESS_MAIN(TestObjQueries)
#include "tst_objqueries.moc"
