// The access-point tree against two simulated Kernels: each connection's
// readers under their devices, lock suffixes, reader colours by the device's
// state, look-ups per connection, removals that empty a device, and the
// connections keeping each other's nodes.
#include "custinfo/skdobjsmodel.h"

#include "core/vocab/palette.h"
#include "tests/director/directorfixture.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTest>

using namespace directorfixture;
namespace palette = velmor::tvra::color::palette;

namespace {

// Object type shared by every reader in both bases below, so the two Kernels' readers differ only
// by id, parent and customer.
constexpr int readerType = 165;

// Builds an object through KernelData::object and then sets its lock state, which is 0 unless
// given. The tests read it for the UKT-A devices: device 10 with 1 shows "(разблокирован)" and
// device 5 with 2 shows "(заблокирован)".
KernelData::Object skdObject(int id, int parent, int type, int subtype, const QString& label, int idcust,
                             int lockstate = 0)
{
    KernelData::Object object = KernelData::object(id, parent, type, subtype, label, idcust);
    object.lockstate = lockstate;
    return object;
}

// Turnstile 1 of a locked card with readers 2 and 3; UKT-A device 10,
// unlocked, with reader 11; plain device 20 with reader 21.
KernelData firstBase()
{
    KernelData data;
    // The trailing 203 here and 202 on the second base's card set the turnstiles' suffixes.
    // Turnstile 1 of card 100 reads "(заблокирован)", and turnstile 1 of card 200 reads
    // "(разблокирован)", although both objects keep lock state 0.
    data.customers << KernelData::Customer{100, 1, -1, QStringLiteral("Проходная"), 203}
                   << KernelData::Customer{101, 2, -1, QStringLiteral("Склад")};
    data.objects = {skdObject(1, 0, 150, 0, QStringLiteral("Турникет"), 100),
                    skdObject(2, 1, readerType, 0, QStringLiteral("Вход"), 100),
                    skdObject(3, 1, readerType, 0, QStringLiteral("Выход"), 100),
                    skdObject(10, 0, 157, 602, QStringLiteral("УКТ"), 101, 1),
                    skdObject(11, 10, readerType, 0, QStringLiteral("Дверь"), 101),
                    skdObject(20, 0, 157, 1, QStringLiteral("Прибор"), 101),
                    skdObject(21, 20, readerType, 0, QStringLiteral("Ворота"), 101)};
    // Every reader object is listed here. Device 20, of type 157 with subtype 1, still gets a node
    // through its reader 21, but its text carries no lock suffix.
    data.readers = {2, 3, 11, 21};
    return data;
}

// The second Kernel reuses ids 1 and 2: turnstile 1 of an unlocked card,
// and UKT-A device 5, locked, with reader 6.
KernelData secondBase()
{
    KernelData data;
    data.customers << KernelData::Customer{200, 7, -1, QStringLiteral("Офис"), 202};
    // Ids 1 and 2 repeat the first base's ids, so any look-up that ignored the connection id would
    // hit the wrong node.
    data.objects = {skdObject(1, 0, 150, 0, QStringLiteral("Турникет 2"), 200),
                    skdObject(2, 1, readerType, 0, QStringLiteral("Вход 2"), 200),
                    skdObject(5, 0, 157, 605, QStringLiteral("УКТ 2"), 200, 2),
                    skdObject(6, 5, readerType, 0, QStringLiteral("Дверь 2"), 200)};
    data.readers = {2, 6};
    return data;
}

using Roots = QList<QList<int>>;

// Gathers (connection, customer, object) for each root in the order foreachRoot visits them. The
// tests compare against sorted lists, so this also checks the order. An empty model gives an empty
// list.
Roots rootsOf(const SkdobjsModel& model)
{
    Roots roots;
    model.foreachRoot([&roots](int k, int c, int o) { roots.append({k, c, o}); });
    return roots;
}

// Sends two frames in turn: the object id, then the delete update. The model changes only after
// the frames arrive, so callers poll with QTRY rather than checking at once.
void removeObject(SimKernel& kernel, int idobj)
{
    kernel.sim->send(KernelFrame(265).putInt(idobj));
    kernel.sim->send(KernelData::xmlFrame(QStringLiteral("<UPDATEOBJECTS><Action>Delete</Action></UPDATEOBJECTS>")));
}

} // namespace

// One model and both Kernels serve every slot, and the slots run in order. From removals on, each
// slot starts from the tree the one before it left: removals leaves three roots, and
// lostObjectGoesOnUpdate takes device 20 away.
class TestSkdobjsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    std::unique_ptr<SkdobjsModel> model;
    // Attached before any connection comes online, so it checks each insertion and removal the
    // reports cause.
    std::unique_ptr<QAbstractItemModelTester> tester;

private slots:
    void initTestCase()
    {
        prepareRoot();
        model = std::make_unique<SkdobjsModel>();
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        first = std::make_unique<SimKernel>(firstBase());
        second = std::make_unique<SimKernel>(secondBase());
        QVERIFY(first->listen());
        QVERIFY(second->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро 1"), first->port()),
                           kernelEntry(QStringLiteral("Ядро 2"), second->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        // Reader 21 is the first base's last reader. Waiting for it before bringing connection 2
        // online lets connectionsKeepEachOther show that the second report keeps these nodes.
        QTRY_VERIFY_WITH_TIMEOUT(model->find(1, 21).isValid(), waitMs);
        QVERIFY(goOnline(2));
        QTRY_VERIFY_WITH_TIMEOUT(model->find(2, 6).isValid(), waitMs);
    }

    void cleanupTestCase()
    {
        // The tester watches the model, so it is destroyed first.
        tester.reset();
        model.reset();
        QVERIFY(closeAllConnections());
    }

    void emptyTreeCallsNothing()
    {
        // A model never given a connection: foreachRoot never calls back and every look-up is
        // invalid.
        SkdobjsModel empty;
        QAbstractItemModelTester emptyTester(&empty, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rootsOf(empty), Roots());
        QVERIFY(!empty.find(1, 1).isValid());
    }

    // The second connection's report keeps the first one's nodes; the tree
    // is sorted by connection, type and id.
    void connectionsKeepEachOther()
    {
        // Both connections have a turnstile 1, and each keeps its own root. Within connection 1
        // the type-150 turnstile comes before the type-157 devices 10 and 20.
        QCOMPARE(rootsOf(*model),
                 (Roots{{1, 100, 1}, {1, 101, 10}, {1, 101, 20}, {2, 200, 1}, {2, 200, 5}}));
        const QModelIndex turnstile = model->find(1, 1);
        QCOMPARE(model->rowCount(turnstile), 2);
        QCOMPARE(model->index(0, 0, turnstile).data(SkdobjsModel::ObjIdRole).toInt(), 2);
        QCOMPARE(model->index(1, 0, turnstile).data(SkdobjsModel::ObjIdRole).toInt(), 3);
    }

    void displayText_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QString>("text");
        QTest::newRow("locked turnstile") << 1 << 1 << QStringLiteral("Турникет (заблокирован)");
        QTest::newRow("unlocked turnstile") << 2 << 1 << QStringLiteral("Турникет 2 (разблокирован)");
        QTest::newRow("unlocked UKT-A") << 1 << 10 << QStringLiteral("УКТ (разблокирован)");
        QTest::newRow("locked UKT-A") << 2 << 5 << QStringLiteral("УКТ 2 (заблокирован)");
        QTest::newRow("other device") << 1 << 20 << QStringLiteral("Прибор");
        QTest::newRow("reader") << 2 << 2 << QStringLiteral("Вход 2");
    }

    void displayText()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(int, idobj);
        QFETCH(QString, text);
        QCOMPARE(model->find(idtvrkernel, idobj).data().toString(), text);
    }

    void lookupsByConnection()
    {
        // Reader 6 exists only on connection 2, so looking it up on connection 1 finds nothing.
        QVERIFY(!model->find(1, 6).isValid());
        QCOMPARE(model->findRoot(2, 6), model->find(2, 5));
        int k = 0;
        int c = 0;
        int o = 0;
        // getDataRoot fills the triple of the reader's device, here 10 under card 101. getData
        // fills the triple of the index's own object, and an invalid index yields -1 in all three.
        model->getDataRoot(model->find(1, 11), k, c, o);
        QCOMPARE(QList<int>({k, c, o}), QList<int>({1, 101, 10}));
        model->getData(model->find(2, 2), k, c, o);
        QCOMPARE(QList<int>({k, c, o}), QList<int>({2, 200, 2}));
        model->getData(QModelIndex(), k, c, o);
        QCOMPARE(QList<int>({k, c, o}), QList<int>({-1, -1, -1}));
    }

    // A reader takes its colour from its device's state once the device's
    // node is refreshed.
    void readerColour_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0") << 0 << palette::fg_gray3;
        QTest::newRow("1") << 1 << palette::fg_gray3;
        QTest::newRow("2") << 2 << palette::fg_green3;
        QTest::newRow("108") << 108 << palette::fg_green3;
        QTest::newRow("6") << 6 << palette::fg_red3;
        QTest::newRow("110") << 110 << palette::fg_red3;
        QTest::newRow("5") << 5 << palette::fg_blue3;
    }

    void readerColour()
    {
        QFETCH(int, state);
        QFETCH(QColor, colour);
        KernelData::ObjState update;
        update.idobj = 20;
        update.state = state;
        // Only device 20's state changes. Reader 21 under it recolours: states 0 and 1 give gray,
        // 2 and 108 green, 6 and 110 red, and 5 blue. The device itself keeps no foreground role.
        first->sim->send(KernelData::stateFrame({update}, {}));
        QTRY_COMPARE_WITH_TIMEOUT(model->find(1, 21).data(Qt::ForegroundRole).value<QBrush>().color(), colour,
                                  waitMs);
        QVERIFY(!model->find(1, 20).data(Qt::ForegroundRole).isValid());
    }

    // Removing a device's last reader removes the device; removing a device
    // removes its readers.
    void removals()
    {
        removeObject(*first, 2);
        // Turnstile 1 stays while reader 3 remains under it. It goes only once its last reader is
        // removed.
        QTRY_VERIFY_WITH_TIMEOUT(!model->find(1, 2).isValid(), waitMs);
        QCOMPARE(model->rowCount(model->find(1, 1)), 1);
        removeObject(*first, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!model->find(1, 1).isValid(), waitMs);
        // Removing device 10 also takes reader 11, which the next check confirms.
        removeObject(*first, 10);
        QTRY_VERIFY_WITH_TIMEOUT(!model->find(1, 10).isValid(), waitMs);
        QVERIFY(!model->find(1, 11).isValid());
        QCOMPARE(rootsOf(*model), (Roots{{1, 101, 20}, {2, 200, 1}, {2, 200, 5}}));
    }

    // A node whose object the cache no longer has goes on its next update,
    // and takes its emptied device with it.
    void lostObjectGoesOnUpdate()
    {
        const SharedObjrec device = Director::getInstance()->getObj(1, 20);
        SharedObjrec lost(new velmor::tvra::Objrec(*Director::getInstance()->getObj(1, 21)));
        lost->id = 999;
        // This replaces connection 1's nodes with the single pair, as the roots afterwards show.
        // Reader 21 is therefore no longer there, and reader 999 is the device's only child.
        model->setSkdreaders(1, {qMakePair(device, lost)});
        QVERIFY(model->find(1, 999).isValid());
        // The cache has no object 999, so the update removes the node. Device 20 is left empty and
        // goes with it, which leaves connection 1 with no roots.
        model->updSkdreader(1, 999);
        QVERIFY(!model->find(1, 999).isValid());
        QVERIFY(!model->find(1, 20).isValid());
        QCOMPARE(rootsOf(*model), (Roots{{2, 200, 1}, {2, 200, 5}}));
    }

    void offlineDropsOnlyThatConnection()
    {
        // Gives connection 1 a root again, so the calls below can show which connection's nodes
        // each call drops.
        model->setSkdreaders(1, {qMakePair(Director::getInstance()->getObj(1, 20),
                                           Director::getInstance()->getObj(1, 21))});
        // Offline on connection 2 removes its two roots and leaves connection 1's alone. Setting
        // connection 1 online then keeps device 20.
        model->setTvrkernel(2, QString(), false);
        QCOMPARE(rootsOf(*model), (Roots{{1, 101, 20}}));
        model->setTvrkernel(1, QString(), true);
        QCOMPARE(rootsOf(*model), (Roots{{1, 101, 20}}));
    }

    // The list travels through a QVariant as a sequence, as queued
    // connections and views need.
    void pairsAreASequence()
    {
        const SharedObjrecPairs pairs{qMakePair(Director::getInstance()->getObj(1, 20),
                                                Director::getInstance()->getObj(1, 21))};
        const QVariant variant = QVariant::fromValue(pairs);
        // The conversion succeeds only because the model's pair list is exposed to the meta-type
        // system as a sequence. Without that, neither QVariantList nor QSequentialIterable would
        // read it.
        QVERIFY(variant.canConvert<QVariantList>());
        const QSequentialIterable iterable = variant.value<QSequentialIterable>();
        QCOMPARE(iterable.size(), 1);
        QCOMPARE(iterable.at(0).value<SharedObjrecPair>().second->id, 21);
    }
};

QTEST_MAIN(TestSkdobjsModel)
#include "tst_skdobjsmodel.moc"
