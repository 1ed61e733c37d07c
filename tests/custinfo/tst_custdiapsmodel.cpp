// The card-range tree against two simulated Kernels: roots newest first,
// ranges nested by parent with broken parents left out, the range colour
// from the hardware state above the range's root object, look-ups per
// connection, and the list proxy's text order.
#include "custinfo/custdiapsmodel.h"

#include "core/vocab/palette.h"
#include "tests/director/directorfixture.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTest>

using namespace directorfixture;
namespace palette = velmor::tvra::color::palette;

namespace {

// Driver 1 (type 160) over device 2, whose objects 3 to 6 anchor the ranges;
// ranges 10 > 12 > 13 nest three deep, 14 has a missing parent, 15 names
// itself, 16 and 17 form a cycle.
KernelData firstBase()
{
    KernelData data;
    // Ranges 10 and 12 root at objects 3 and 5. Both lie under device 2 and driver 1, which
    // rangeColour's states are set on.
    data.objects = {KernelData::object(1, 0, 160, 0, QStringLiteral("Драйвер")),
                    KernelData::object(2, 1, 157, 1, QStringLiteral("Прибор")),
                    KernelData::object(3, 2, 150, 0, QStringLiteral("Узел A")),
                    KernelData::object(4, 2, 150, 0, QStringLiteral("Узел B")),
                    KernelData::object(5, 3, 150, 0, QStringLiteral("Узел C")),
                    KernelData::object(6, 5, 150, 0, QStringLiteral("Узел D"))};
    const auto range = &KernelData::range;
    // Arguments are id, root object, parent range, name and span. -1 means no parent range.
    data.rangeList = {range(10, 3, -1, QStringLiteral("Отдел A"), QStringLiteral("200-299")),
                      range(11, 4, -1, QStringLiteral("Отдел B"), QStringLiteral("1000-1099")),
                      range(12, 5, 10, QStringLiteral("Подотдел"), QStringLiteral("210-219")),
                      range(13, 6, 12, QStringLiteral("Группа"), QStringLiteral("211-212")),
                      range(14, 3, 99, QStringLiteral("Сирота"), QStringLiteral("300-309")),
                      range(15, 3, 15, QStringLiteral("Сам себе"), QStringLiteral("310-319")),
                      range(16, 3, 17, QStringLiteral("Круг 1"), QStringLiteral("320-329")),
                      range(17, 3, 16, QStringLiteral("Круг 2"), QStringLiteral("330-339"))};
    // All eight ranges are announced, including the broken ones. The model itself must drop 14 to
    // 17.
    for (const KernelData::Range& r : qAsConst(data.rangeList))
        data.ranges << r.id;
    return data;
}

// The second Kernel: one range, 20, under its own object 3.
KernelData secondBase()
{
    KernelData data;
    // Reuses object id 3, so findObj(1, 3) and findObj(2, 3) must resolve to different ranges.
    data.objects = {KernelData::object(3, 0, 150, 0, QStringLiteral("Склад"))};
    data.rangeList = {KernelData::range(20, 3, -1, QStringLiteral("Склад"), QStringLiteral("1-9"))};
    data.ranges = {20};
    return data;
}

QColor backgroundOf(const QModelIndex& index)
{
    const QVariant value = index.data(Qt::BackgroundRole);
    // Yields an invalid QColor when no background is set; the "other state" rows compare against
    // that.
    return value.isValid() ? value.value<QBrush>().color() : QColor();
}

KernelData::ObjState hwstateOf(int idobj, int hwstate)
{
    KernelData::ObjState state;
    state.idobj = idobj;
    state.hwstate = hwstate;
    return state;
}

} // namespace

class TestCustdiapsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    std::unique_ptr<CustdiaplistModel> list;
    std::unique_ptr<QAbstractItemModelTester> treeTester;
    std::unique_ptr<QAbstractItemModelTester> listTester;

    // Tree model singleton. It is not owned by the test, so cleanup checks that it is empty
    // instead of destroying it.
    CustdiapsModel* model() const { return CustdiapsModel::getInstance(); }

private slots:
    void initTestCase()
    {
        prepareRoot();
        // Made before any connection is online, as the main window does.
        list = std::make_unique<CustdiaplistModel>();
        // Both testers watch the models from before the first root row arrives, so every insertion
        // is checked.
        treeTester = std::make_unique<QAbstractItemModelTester>(
            model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        listTester = std::make_unique<QAbstractItemModelTester>(
            list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        first = std::make_unique<SimKernel>(firstBase());
        second = std::make_unique<SimKernel>(secondBase());
        QVERIFY(first->listen());
        QVERIFY(second->listen());
        // The second entry has an empty name, which the root row shows as " - ".
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро 1"), first->port()),
                           kernelEntry(QString(), second->port())}));
        Director::getInstance()->reinit();
        // The connections go online one after the other, each waiting for its deepest range. This
        // fixes which root counts as newest.
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(model()->findDiap(1, 13).isValid(), waitMs);
        QVERIFY(goOnline(2));
        QTRY_VERIFY_WITH_TIMEOUT(model()->findDiap(2, 20).isValid(), waitMs);
    }

    void cleanupTestCase()
    {
        // Closing every connection must remove both roots. The testers are reset before the list
        // model they watch.
        QVERIFY(closeAllConnections());
        QCOMPARE(model()->rowCount(), 0);
        listTester.reset();
        treeTester.reset();
        list.reset();
    }

    // The connection that came online last is the first row; an empty
    // connection name reads " - "; roots are green.
    void rootsNewestFirst()
    {
        QCOMPARE(model()->rowCount(), 2);
        const QModelIndex newest = model()->index(0, 0);
        const QModelIndex oldest = model()->index(1, 0);
        // Connection 2 came online last, so it is row 0.
        QCOMPARE(newest.data(CustdiapsModel::TvrkernelIdRole).toInt(), 2);
        QCOMPARE(oldest.data(CustdiapsModel::TvrkernelIdRole).toInt(), 1);
        QCOMPARE(newest.data().toString(), QStringLiteral("Диапазоны ( - )"));
        QCOMPARE(oldest.data().toString(), QStringLiteral("Диапазоны (Ядро 1)"));
        QCOMPARE(backgroundOf(oldest), palette::bg_green);
        QVERIFY(!oldest.data(CustdiapsModel::DiapIdRole).isValid());
        QCOMPARE(oldest.data(CustdiapsModel::LevelRole).toInt(), 0);
    }

    void offlineUnknownConnectionChangesNothing()
    {
        QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
        // Connection 7 has no root, so taking it offline emits neither removal nor insertion.
        model()->setTvrkernel(7, QStringLiteral("Чужое"), false);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(model()->rowCount(), 2);
    }

    // Level, parent range and the choosers' label of every range; -1 for a
    // range that must be absent.
    void rangeTree_data()
    {
        QTest::addColumn<int>("iddiap");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("parentDiap");
        QTest::addColumn<QString>("label");
        // Labels are "<connection> - <name> [<span>]", indented two spaces per level below 1:
        // level 3 gets four spaces.
        QTest::newRow("level 1") << 10 << 1 << -1 << QStringLiteral("Ядро 1 - Отдел A [200-299]");
        QTest::newRow("level 2") << 12 << 2 << 10 << QStringLiteral("  Ядро 1 - Подотдел [210-219]");
        QTest::newRow("level 3") << 13 << 3 << 12 << QStringLiteral("    Ядро 1 - Группа [211-212]");
        QTest::newRow("missing parent") << 14 << -1 << -1 << QString();
        QTest::newRow("its own parent") << 15 << -1 << -1 << QString();
        QTest::newRow("cycle, first") << 16 << -1 << -1 << QString();
        QTest::newRow("cycle, second") << 17 << -1 << -1 << QString();
    }

    void rangeTree()
    {
        QFETCH(int, iddiap);
        QFETCH(int, level);
        QFETCH(int, parentDiap);
        QFETCH(QString, label);
        const QModelIndex found = model()->findDiap(1, iddiap);
        if (level < 0) {
            QVERIFY(!found.isValid());
            return;
        }
        QVERIFY(found.isValid());
        QCOMPARE(found.data(CustdiapsModel::DiapIdRole).toInt(), iddiap);
        QCOMPARE(found.data(CustdiapsModel::LevelRole).toInt(), level);
        QCOMPARE(found.data(CustdiapsModel::LabelRole).toString(), label);
        QCOMPARE(found.data(CustdiapsModel::TvrkernelIdRole).toInt(), 1);
        const QModelIndex parent = found.parent();
        // A level-1 range hangs directly under its connection's root row, which is level 0.
        if (parentDiap < 0)
            QCOMPARE(parent.data(CustdiapsModel::LevelRole).toInt(), 0);
        else
            QCOMPARE(parent.data(CustdiapsModel::DiapIdRole).toInt(), parentDiap);
        // Each shown range's root object can also be found through findObj.
        QCOMPARE(model()->findObj(1, found.data(CustdiapsModel::RootObjIdRole).toInt()).isValid(), true);
    }

    void lookupsStayInTheirConnection()
    {
        QVERIFY(!model()->findDiap(1, 20).isValid());
        QCOMPARE(model()->findDiap(2, 20).data(CustdiapsModel::RootObjIdRole).toInt(), 3);
        QCOMPARE(model()->findObj(2, 3).data(CustdiapsModel::DiapIdRole).toInt(), 20);
        // In connection 1, object 3 anchors ranges 10 and 14 to 17, but only 10 is in the tree, so
        // findObj gives 10.
        QCOMPARE(model()->findObj(1, 3).data(CustdiapsModel::DiapIdRole).toInt(), 10);
        QVERIFY(!model()->findDiap(3, 10).isValid());
        // Device 2 anchors no range, so findObj has nothing to return.
        QVERIFY(!model()->findObj(1, 2).isValid());
    }

    // Hardware states of the driver (type 160) and the device between it and
    // the root object of range 10: only the device's counts.
    void rangeColour_data()
    {
        QTest::addColumn<int>("driverState");
        QTest::addColumn<int>("deviceState");
        QTest::addColumn<QColor>("colour");
        // Each row sets the driver's and the device's hwstate. The expected colour comes from the
        // device above the range's root object.
        QTest::newRow("program not loaded") << 0 << 109 << palette::bg_gray;
        QTest::newRow("device failure") << 0 << 110 << palette::bg_red;
        QTest::newRow("no connection") << 0 << 105 << palette::bg_red;
        QTest::newRow("other state") << 0 << 3 << QColor();
        // A state on the driver alone leaves the range without a background.
        QTest::newRow("on the driver only") << 110 << 0 << QColor();
    }

    void rangeColour()
    {
        QFETCH(int, driverState);
        QFETCH(int, deviceState);
        QFETCH(QColor, colour);
        // Both states travel in one frame. The two waits make sure both are cached before the
        // colour is read.
        first->sim->send(KernelData::stateFrame({hwstateOf(1, driverState), hwstateOf(2, deviceState)}, {}));
        QTRY_COMPARE_WITH_TIMEOUT(Director::getInstance()->getObjHwstate(1, 2), deviceState, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(Director::getInstance()->getObjHwstate(1, 1), driverState, waitMs);
        QCOMPARE(backgroundOf(model()->findDiap(1, 10)), colour);
        // Range 12 roots at object 5, which is also below device 2, so it takes the same colour as
        // range 10.
        QCOMPARE(backgroundOf(model()->findDiap(1, 12)), colour);
    }

    // A state update of a range's root object repaints that range's row.
    void rootObjectUpdateRepaints()
    {
        QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
        // Object 5 roots only range 12. Every repaint must cover exactly that one row, from its
        // first to its last index.
        first->sim->send(KernelData::stateFrame({hwstateOf(5, 1)}, {}));
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), waitMs);
        for (const QList<QVariant>& args : qAsConst(changed)) {
            QCOMPARE(args.at(0).toModelIndex(), model()->findDiap(1, 12));
            QCOMPARE(args.at(1).toModelIndex(), model()->findDiap(1, 12));
        }
    }

    void removeRowsPastTheEnd()
    {
        const QModelIndex root = model()->findDiap(2, 20).parent();
        QCOMPARE(model()->rowCount(root), 1);
        // Range 20's root has one child, so a count past the end or a negative start is refused
        // and nothing is removed.
        QVERIFY(!model()->removeRows(0, 2, root));
        QVERIFY(!model()->removeRows(-1, 1, root));
        QCOMPARE(model()->rowCount(root), 1);
    }

    // Ranges compare as text ("1000-1099" before "200-299"); roots keep the
    // source's newest-first order.
    void listOrder()
    {
        QCOMPARE(list->index(0, 0).data(CustdiapsModel::TvrkernelIdRole).toInt(), 2);
        const QModelIndex root = list->index(1, 0);
        QCOMPARE(root.data(CustdiapsModel::TvrkernelIdRole).toInt(), 1);
        // Only level-1 ranges 10 and 11 are direct children of connection 1's root.
        QCOMPARE(list->rowCount(root), 2);
        int k = 0;
        int d = 0;
        int r = 0;
        list->getData(list->index(0, 0, root), k, d, r);
        // getData fills the connection, range and root object. Sorted as text, range 11
        // ("1000-1099") comes first, with root object 4.
        QCOMPARE(QList<int>({k, d, r}), QList<int>({1, 11, 4}));
        list->getData(list->index(1, 0, root), k, d, r);
        QCOMPARE(QList<int>({k, d, r}), QList<int>({1, 10, 3}));
        list->getData(root, k, d, r);
        // A root row has no range or root object, so both come back as -1.
        QCOMPARE(QList<int>({k, d, r}), QList<int>({1, -1, -1}));
        // find reaches nested range 13 through the proxy and keeps the indented label.
        QCOMPARE(list->find(1, 13).data(CustdiapsModel::LabelRole).toString(),
                 QStringLiteral("    Ядро 1 - Группа [211-212]"));
        QVERIFY(!list->find(2, 13).isValid());
    }

    // Going offline takes the connection's root with all its ranges.
    void offlineRemovesRoot()
    {
        // Removes connection 2's root, leaving the tree with a single root for the next test.
        model()->setTvrkernel(2, QString(), false);
        QCOMPARE(model()->rowCount(), 1);
        QVERIFY(!model()->findDiap(2, 20).isValid());
        QVERIFY(model()->findDiap(1, 13).isValid());
    }

    // Ranges of a connection without a root bring the root; an empty list
    // leaves the root bare.
    void rangesBringTheirRoot()
    {
        // Connection 5 has no root, so setting its (empty) range list inserts one as the newest
        // row 0, with no children.
        model()->setCustdiaps(5, SharedCustdiaps());
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(model()->index(0, 0).data(CustdiapsModel::TvrkernelIdRole).toInt(), 5);
        QCOMPARE(model()->rowCount(model()->index(0, 0)), 0);
        // Taking connection 5 offline removes that root again, back to the single root of
        // connection 1.
        model()->setTvrkernel(5, QString(), false);
        QCOMPARE(model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestCustdiapsModel)
#include "tst_custdiapsmodel.moc"
