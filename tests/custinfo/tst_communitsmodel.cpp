// The console equipment tree against two simulated Kernels through the real
// Director: the tree's shape, its look-ups, the proxy's filter and order.
#include "custinfo/communitsmodel.h"

#include "core/vocab/palette.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelframe.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QSignalSpy>
#include <QtTest>

using namespace directorfixture;
namespace palette = velmor::tvra::color::palette;

namespace {

// Object type given to every unit the helpers build unless a caller passes another; only the two
// controllers in the first Kernel's data use the second type.
constexpr int unitType = 154;
constexpr int controllerType = 155;

// Builds a Kernel object record. By default it has hardware state 2, which the colour test expects
// to show green, the ordinary unit type, and local address 0, which the ordering test treats as
// having no address.
KernelData::Object unit(int id, int parent, const QString& label, int hwstate = 2, int type = unitType,
                        int localaddr = 0)
{
    KernelData::Object obj = KernelData::object(id, parent, type, 0, label);
    obj.hwstate = hwstate;
    obj.localaddr = localaddr;
    return obj;
}

// The first Kernel's station is object 1. Under it, A(10) holds B(11), which holds C(12), and C
// holds two controllers at addresses 5 and 2. Unit 77 shares its id with a unit on the second
// Kernel, and 40 and 41 serve the hiding test. Units 50 and 51 name each other as parent, so
// neither has a path to the station.
KernelData firstBase()
{
    KernelData data;
    data.objects = {
        KernelData::object(1, 0, 1, 0, QStringLiteral("Станция")),
        unit(10, 1, QStringLiteral("A")),
        unit(11, 10, QStringLiteral("B")),
        unit(12, 11, QStringLiteral("C")),
        unit(20, 12, QStringLiteral("ОК пять"), 2, controllerType, 5),
        unit(21, 12, QStringLiteral("ОК два"), 2, controllerType, 2),
        unit(77, 1, QStringLiteral("Первый 77")),
        unit(40, 1, QStringLiteral("Гаснущий")),
        unit(41, 40, QStringLiteral("Под гаснущим")),
        unit(50, 51, QStringLiteral("Петля X")),
        unit(51, 50, QStringLiteral("Петля Y")),
    };
    // Ids 60 upward carry the hardware states in the order listed: state 2 is unit 60, state 109
    // (sixth) is 65, and state 0 is 70. colourByHardwareState rebuilds the id from the same list.
    int id = 60;
    for (int hwstate : {2, 101, 104, 106, 108, 109, 102, 105, 107, 110, 0})
        data.objects.append(unit(id++, 1, QStringLiteral("Состояние %1").arg(hwstate), hwstate));
    return data;
}

// The second Kernel holds only its station and a unit 77 with its own label, so a row's label
// tells which connection it came from.
KernelData secondBase()
{
    KernelData data;
    data.objects = {KernelData::object(1, 0, 1, 0, QStringLiteral("Станция")), unit(77, 1, QStringLiteral("Второй 77"))};
    return data;
}

// Fetches each id's record from the Director for one connection, in the order given. The records
// must already be there, so this is only useful after the connection is online.
SharedObjrecs records(int idtvrkernel, const QList<int>& ids)
{
    SharedObjrecs list;
    for (int id : ids)
        list.append(Director::getInstance()->getObj(idtvrkernel, id));
    return list;
}

// The tree below an index as "label(child, child)" texts.
QString shape(const QAbstractItemModel& model, const QModelIndex& parent)
{
    // Depth first: each row's label, followed by its children in brackets when it has any. For
    // example, the first Kernel's chain gives "Оборудование (Ядро)(A(B(C)))".
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString below = shape(model, index);
        rows << index.data().toString() + (below.isEmpty() ? QString() : QStringLiteral("(%1)").arg(below));
    }
    return rows.join(QStringLiteral(", "));
}

// The proxy's row of a Kernel, found by its connection id.
QModelIndex proxyKernelRow(const CommunitlistModel& proxy, int idtvrkernel)
{
    // Proxy rows can be sorted differently from the source, so each row is mapped back and
    // checked. A row whose source index has no item pointer is skipped before getItem is asked for
    // its connection id.
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const QModelIndex index = proxy.index(row, 0);
        if (proxy.mapToSource(index).internalPointer()
            && CommunitsModel::getInstance()->getItem(proxy.mapToSource(index))->idtvrkernel == idtvrkernel)
            return index;
    }
    return QModelIndex();
}

} // namespace

// The two simulators become connections 1 and 2 in the order they are configured. The Director,
// the proxy and both testers live for the whole run, shared by the tests that use the process-wide
// tree.
class TestCommunitsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    Director* director = nullptr;
    CommunitlistModel* proxy = nullptr;
    std::unique_ptr<QAbstractItemModelTester> sourceTester;
    std::unique_ptr<QAbstractItemModelTester> proxyTester;

    // Sends a changed record of the unit on the first Kernel and waits for
    // the Director's repaint signal.
    void changeUnit(const KernelData::Object& object)
    {
        // The spy is made before anything is sent, so a signal emitted quickly is still counted.
        QSignalSpy repainted(director, &Director::updCommunits);
        // The changed record goes out as a compressed object frame, followed by a mass-modify
        // message. The wait starts only after both have been sent.
        first->sim->send(KernelFrame(776, KernelData::compressed(KernelData::objrec(object))));
        first->sim->send(KernelData::xmlFrame(QStringLiteral("<lnxXMLDEV_MASSMODIFY/>")));
        QTRY_VERIFY_WITH_TIMEOUT(!repainted.isEmpty(), waitMs);
        // Events still pending after the signal are handled, so the caller reads the proxy after
        // they have been delivered.
        QCoreApplication::processEvents();
    }

private slots:
    // Order matters. Both simulators listen before the Director is configured with their ports.
    // The testers are attached before reinit and going online, so every change the Director makes
    // to the models is checked.
    void initTestCase()
    {
        prepareRoot();
        first = std::make_unique<SimKernel>(firstBase());
        second = std::make_unique<SimKernel>(secondBase());
        QVERIFY(first->listen());
        QVERIFY(second->listen());
        // The first entry is named "Ядро" and becomes connection 1. The second has an empty name
        // and becomes connection 2, which are the ids the tests use.
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), first->port()), kernelEntry(QString(), second->port())}));
        director = Director::getInstance();
        // The process-wide tree, fed by the Director from the start, and its
        // proxy, both under the item-model tester throughout.
        proxy = new CommunitlistModel(this);
        sourceTester = std::make_unique<QAbstractItemModelTester>(
            CommunitsModel::getInstance(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxyTester = std::make_unique<QAbstractItemModelTester>(
            proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
    }

    void cleanupTestCase()
    {
        // The testers are dropped first, so closing the connections runs without them watching the
        // models.
        proxyTester.reset();
        sourceTester.reset();
        QVERIFY(closeAllConnections());
    }

    // Against the simulators: each connection's units under its own row.
    void unitsArriveUnderTheirKernelRow()
    {
        // Waits until both connections' units have arrived. C(12) sits under B, which sits under
        // A(10), so its grandparent is 10. Id 77 is found separately on each connection, each with
        // its own label.
        CommunitsModel* model = CommunitsModel::getInstance();
        QTRY_VERIFY_WITH_TIMEOUT(model->find(1, 12).isValid() && model->find(2, 77).isValid(), waitMs);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->getItem(model->find(1, 12).parent().parent())->idobj, 10);
        QCOMPARE(model->getItem(model->find(2, 77).parent())->idtvrkernel, 2);
        QCOMPARE(model->find(1, 77).data().toString(), QStringLiteral("Первый 77"));
        QCOMPARE(model->find(2, 77).data().toString(), QStringLiteral("Второй 77"));
    }

    void kernelRows()
    {
        // A model separate from the process-wide one. Going online twice returns 0 both times and
        // still leaves one row.
        CommunitsModel model;
        QCOMPARE(model.setRootItem(1, true), 0);
        QCOMPARE(model.setRootItem(1, true), 0);
        QCOMPARE(model.rowCount(), 1);
        // A second connection row is added, with an empty name.
        model.setTvrkernel(2, QString(), true);
        QCOMPARE(model.rowCount(), 2);
        // The newer connection above; an empty name shown as " - ".
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Оборудование ( - )"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Оборудование (Ядро)"));
        // The kernel row is green, active, and has no connection id in its id role.
        QCOMPARE(model.index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), palette::bg_green);
        QVERIFY(!model.index(1, 0).data(CommunitsModel::TvrkernelIdRole).isValid());
        QCOMPARE(model.index(1, 0).data(CommunitsModel::ActiveRole), QVariant(true));
        // Offline removes the row; offline again changes nothing.
        QCOMPARE(model.setRootItem(2, false), 0);
        // The first offline call removes the row and returns 0. Repeating it finds nothing and
        // returns -1.
        QCOMPARE(model.setRootItem(2, false), -1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Пультовое оборудование"));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(100, 24));
    }

    // Each row gives the ids of the second list and the expected shape. A unit whose parent is not
    // listed goes straight under the kernel row. The 50/51 loop is dropped while 10 stays. An
    // empty list leaves only the kernel row.
    void placing_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("tree");
        QTest::newRow("chain") << QList<int>{10, 11, 12} << "Оборудование (Ядро)(A(B(C)))";
        QTest::newRow("chain given backwards") << QList<int>{12, 11, 10} << "Оборудование (Ядро)(A(B(C)))";
        QTest::newRow("parent outside the list") << QList<int>{11, 12} << "Оборудование (Ядро)(B(C))";
        QTest::newRow("parents naming each other left out")
            << QList<int>{50, 51, 10} << "Оборудование (Ядро)(A)";
        QTest::newRow("empty list") << QList<int>{} << "Оборудование (Ядро)";
    }

    void placing()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QString, tree);
        // Nothing from the first list (77, 40, 41) appears in any expected shape, which shows that
        // the second list replaces the first.
        CommunitsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A first list is replaced wholesale by the second.
        model.setCommunits(1, records(1, {77, 40, 41}));
        model.setCommunits(1, records(1, ids));
        QCOMPARE(shape(model, QModelIndex()), tree);
    }

    // Connection 2 is set second and ends up on row 0, above connection 1. Each connection's 77 is
    // found only under its own row, and an id or connection that was never set gives an invalid
    // index.
    void findNeverCrossesKernels()
    {
        CommunitsModel model;
        model.setCommunits(1, records(1, {10, 77}));
        model.setCommunits(2, records(2, {77}));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.find(2, 77).parent(), model.index(0, 0));
        QCOMPARE(model.find(1, 77).parent(), model.index(1, 0));
        QVERIFY(!model.find(2, 10).isValid());
        QVERIFY(!model.find(3, 77).isValid());

        // Repainting a known unit emits exactly one dataChanged, for that unit's row. An unknown
        // object or an unknown connection emits none, so the count stays at 1.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.updCommunits(1, 77);
        QCOMPARE(changed.count(), 1);
        const QModelIndex repainted = changed.first().first().toModelIndex();
        QCOMPARE(repainted, model.find(1, 77));
        QCOMPARE(repainted.data(CommunitsModel::TvrkernelIdRole).toInt(), 1);
        model.updCommunits(1, 999);
        model.updCommunits(3, 77);
        QCOMPARE(changed.count(), 1);
    }

    // Green for 2, 101, 104, 106 and 108; grey for 109; red for 102, 105, 107, 110 and 0. The
    // value -1 marks the case of an object the Director does not know.
    void colourByHardwareState_data()
    {
        QTest::addColumn<int>("hwstate");
        QTest::addColumn<QColor>("colour");
        for (int hwstate : {2, 101, 104, 106, 108})
            QTest::addRow("%d green", hwstate) << hwstate << palette::bg_green;
        QTest::newRow("109 grey") << 109 << palette::bg_gray;
        for (int hwstate : {102, 105, 107, 110, 0})
            QTest::addRow("%d red", hwstate) << hwstate << palette::bg_red;
        QTest::newRow("unknown object red") << -1 << palette::bg_red;
    }

    void colourByHardwareState()
    {
        QFETCH(int, hwstate);
        QFETCH(QColor, colour);
        const QList<int> states{2, 101, 104, 106, 108, 109, 102, 105, 107, 110, 0};
        // For example, 109 is at index 5 and gives unit 65, while -1 gives id 999, which no Kernel
        // holds.
        const int idobj = hwstate < 0 ? 999 : 60 + states.indexOf(hwstate);
        CommunitsModel model;
        model.setRootItem(1, true);
        // An unknown object, placed by hand as a unit the Director forgot.
        SharedObjrecs list = records(1, {idobj == 999 ? 10 : idobj});
        if (idobj == 999) {
            // A copy of unit 10's record, renamed to id 999 and owned by the shared pointer. The
            // model places it, but the Director has no record under that id.
            auto* forgotten = new velmor::tvra::Objrec(*list.first());
            forgotten->id = 999;
            list = {SharedObjrec(forgotten)};
        }
        model.setCommunits(1, list);
        const QModelIndex row = model.find(1, idobj);
        QVERIFY(row.isValid());
        QCOMPARE(row.data(Qt::BackgroundRole).value<QBrush>().color(), colour);
        // For the unknown object, the row shows an empty label, reports inactive, and has local
        // address -1 besides its red colour.
        if (idobj == 999) {
            QCOMPARE(row.data().toString(), QString());
            QCOMPARE(row.data(CommunitsModel::ActiveRole), QVariant(false));
            QCOMPARE(row.data(CommunitsModel::LocaladdrRole).toInt(), -1);
        }
    }

    // The proxy over the process-wide tree.
    void inactiveUnitHidesItsSubtree()
    {
        // The process-wide tree is set directly, and the proxy over it shows 40 with 41 under it.
        CommunitsModel* model = CommunitsModel::getInstance();
        model->setCommunits(1, records(1, {40, 41}));
        const QModelIndex kernelRow = proxyKernelRow(*proxy, 1);
        QCOMPARE(shape(*proxy, kernelRow), QStringLiteral("Гаснущий(Под гаснущим)"));

        KernelData::Object dark = unit(40, 1, QStringLiteral("Гаснущий"));
        dark.active = false;
        // Once 40 reports inactive, the proxy hides it together with 41, although 41 itself stayed
        // active. Resending 40 as active brings both back.
        changeUnit(dark);
        QCOMPARE(shape(*proxy, proxyKernelRow(*proxy, 1)), QString());
        changeUnit(unit(40, 1, QStringLiteral("Гаснущий")));
        QCOMPARE(shape(*proxy, proxyKernelRow(*proxy, 1)), QStringLiteral("Гаснущий(Под гаснущим)"));
    }

    // The list is given out of order. C and A have no listed parent, so they sit under the kernel
    // row: "Первый 77" sorts above "C" and "C" above "A" in descending order, while the
    // controllers under C go by address.
    void controllersByLocalAddress()
    {
        CommunitsModel* model = CommunitsModel::getInstance();
        model->setCommunits(1, records(1, {12, 20, 21, 77, 10}));
        const QModelIndex kernelRow = proxyKernelRow(*proxy, 1);
        // Address 2 before 5; labels in descending order where an address is missing.
        QCOMPARE(shape(*proxy, kernelRow), QStringLiteral("Первый 77, C(ОК два, ОК пять), A"));
        // A click on the header reverses both; the Kernel rows keep theirs.
        proxy->sort(0, Qt::AscendingOrder);
        // Ascending order reverses the labels and also the addresses, putting 5 before 2.
        QCOMPARE(shape(*proxy, proxyKernelRow(*proxy, 1)), QStringLiteral("A, C(ОК пять, ОК два), Первый 77"));
        // The label of the source's first kernel row. In either sort order the proxy's first row
        // must carry the same label, because kernel rows are not re-sorted.
        const QString kernelRows = CommunitsModel::getInstance()->index(0, 0).data().toString();
        QCOMPARE(proxy->index(0, 0).data().toString(), kernelRows);
        proxy->sort(0, Qt::DescendingOrder);
        QCOMPARE(proxy->index(0, 0).data().toString(), kernelRows);
    }

    // The kernel row yields -1 for both ids, and a unit row yields its connection and object id.
    // The variables start at 0, so the -1 values show that the method wrote them.
    void getDataReadsIds()
    {
        CommunitsModel* model = CommunitsModel::getInstance();
        model->setCommunits(1, records(1, {77}));
        const QModelIndex kernelRow = proxyKernelRow(*proxy, 1);
        int idtvrkernel = 0;
        int idobj = 0;
        proxy->getData(kernelRow, idtvrkernel, idobj);
        QCOMPARE(idtvrkernel, -1);
        QCOMPARE(idobj, -1);
        proxy->getData(proxy->index(0, 0, kernelRow), idtvrkernel, idobj);
        QCOMPARE(idtvrkernel, 1);
        QCOMPARE(idobj, 77);
    }
};

// The test entry point; the tests run in declaration order on the shared proxy and Director.
QTEST_MAIN(TestCommunitsModel)
#include "tst_communitsmodel.moc"
