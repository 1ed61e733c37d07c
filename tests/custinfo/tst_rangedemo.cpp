// The equipment the demo Kernel adds to its generated base carries what the
// range, grid and access-point models show: three nested ranges, devices with
// loops, a relay and modules, and readers under a UKT-A device and a
// turnstile. The three views are grabbed under the test root for a look.
#include "custinfo/custdiapobjsmodel.h"
#include "custinfo/custdiapsmodel.h"
#include "custinfo/skdobjsmodel.h"

#include "tests/director/directorfixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

using namespace directorfixture;

namespace {

constexpr int objectCount = 6;
constexpr int rangeCount = 1;

void grab(QAbstractItemModel* model, const QString& name, const QSize& size)
{
    QTreeView view;
    view.setModel(model);
    view.resize(size);
    view.expandAll();
    view.show();
    view.grab().save(testroot::path() + QStringLiteral("/%1.png").arg(name));
}

} // namespace

class TestRangeDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;

private slots:
    void initTestCase()
    {
        prepareRoot();
        CustdiapsModel::getInstance();
        KernelData base = KernelData::generated(objectCount, 3, rangeCount);
        base.addRangeEquipment(objectCount + 1, rangeCount + 1);
        kernel = std::make_unique<SimKernel>(std::move(base));
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Демо"), kernel->port())}));
        Director::getInstance()->reinit();
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    void modelsShowTheBase()
    {
        CustdiaplistModel list;
        SkdobjsModel readers;
        CustdiapobjsModel grid;
        QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester readersTester(&readers, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(goOnline(1));

        // Ranges 2 > 3 > 4 nest under the connection.
        CustdiapsModel* ranges = CustdiapsModel::getInstance();
        QTRY_VERIFY_WITH_TIMEOUT(ranges->findDiap(1, rangeCount + 3).isValid(), waitMs);
        QCOMPARE(ranges->findDiap(1, rangeCount + 3).data(CustdiapsModel::LevelRole).toInt(), 3);
        const int complex = ranges->findDiap(1, rangeCount + 1).data(CustdiapsModel::RootObjIdRole).toInt();

        grid.set(1, rangeCount + 1, complex, false);
        QCOMPARE(grid.rootCount(), 2);
        const QModelIndex panel = grid.index(0, 0);
        // Loops 11-14 with the relay of a card without zone at 15, two modules.
        QCOMPARE(grid.rowCount(panel), 3);
        QCOMPARE(grid.index(0, 5, panel).data().toString(), QStringLiteral("Реле сирены\n/"));
        QCOMPARE(grid.index(2, 0, panel).data().toString(), QStringLiteral("1\nМодуль 1/"));

        QTRY_COMPARE_WITH_TIMEOUT(readers.rowCount(), 2, waitMs);
        QCOMPARE(readers.rowCount(readers.index(0, 0)), 2);
        QCOMPARE(readers.rowCount(readers.index(1, 0)), 2);
        QCOMPARE(readers.index(1, 0).data().toString(), QStringLiteral("УКТ-А 2 (заблокирован)"));

        grab(&list, QStringLiteral("ranges"), QSize(420, 200));
        grab(&grid, QStringLiteral("grid"), QSize(1100, 320));
        grab(&readers, QStringLiteral("readers"), QSize(360, 220));
    }
};

QTEST_MAIN(TestRangeDemo)
#include "tst_rangedemo.moc"
