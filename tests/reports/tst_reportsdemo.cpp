// The demo Kernel answers bulk work: a list report of one of its ranges and
// the card data of a local load come from its generated base.
#include "reports/objsmodel.h"

#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldemo.h"

#include <QSignalSpy>
#include <QTest>

using namespace directorfixture;

class TestReportsDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<KernelSim> sim;
    KernelDemo* demo = nullptr;
    QList<int> roots;

private slots:
    void initTestCase()
    {
        prepareRoot();
        KernelDemo::Options options;
        options.objects = 20;
        options.customers = 10;
        options.ranges = 2;
        options.alarmMs = 0;
        options.tapeMs = 0;
        sim = std::make_unique<KernelSim>();
        demo = new KernelDemo(sim.get(), options, sim.get());
        demo->login()->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        QVERIFY(sim->listen());
        QVERIFY(configure({kernelEntry("Демо", QString::number(sim->port()))}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        // The ranges of the generated cards have no root object; those of
        // the range equipment do.
        for (const KernelData::Range& range : demo->data().rangeList) {
            if (range.rootid > 0)
                roots << range.rootid;
        }
        QVERIFY(!roots.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Director::getInstance()->getObj(1, roots.last()), waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    void listReport()
    {
        ObjsModel model(Director::remoteTs);
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        QVERIFY(model.rowCount() > 0);
        const QModelIndex first = model.index(0, ComplexObjsModel::ColNumber);
        QVERIFY(!first.data().toString().isEmpty());
        QVERIFY(model.index(0, ComplexObjsModel::ColAddress).data().toString().startsWith(
            QStringLiteral("ул. Садовая")));
    }

    // "Список всех ТС" lists the alarm loops of the demo's equipment: the
    // window's type filter keeps rows of the Kernel's answer.
    void listOfTransmitters()
    {
        ObjsModel model(Director::remoteTs);
        model.setFilterTypeOM(ComplexObjsModel::TsOnly);
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        QVERIFY(model.rowCount() > 0);
        for (int row = 0; row < model.rowCount(); ++row) {
            const SharedObjrec obj = Director::getInstance()->getObj(1, model.index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt());
            QVERIFY(obj);
            QCOMPARE(obj->type, 162);
        }
    }

    // The printouts name the operator logged in: the demo Kernel knows its
    // operator as a person.
    void operatorNamed()
    {
        QVERIFY(!Director::getInstance()->getTvrkernelUser(1).isEmpty());
    }

    void localLoadWithCardData()
    {
        ObjsModel model(Director::local);
        QSignalSpy cardData(Director::getInstance(), &Director::setCustComplexdata);
        model.set(1, roots, true);
        QVERIFY(model.rowCount() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!cardData.isEmpty(), waitMs);
        QVERIFY(model.index(0, ComplexObjsModel::ColAddress).data().toString().startsWith(
            QStringLiteral("ул. Садовая")));
    }
};

QTEST_MAIN(TestReportsDemo)
#include "tst_reportsdemo.moc"
