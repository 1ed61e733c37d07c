// The reaction windows against the demo Kernel: the group and the
// organisation of an alarm are called when it is raised, so both windows show
// when each reaction was passed on and last updated; a comment on a reaction,
// a group's arrival and a status set on a group go to the Kernel and come
// back, into the windows and the crews table. Both windows are grabbed.

#include "alarms/alarmreactsform.h"
#include "alarms/gzcontrolform.h"
#include "alarms/sourcealarmreactsmodel.h"

#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "tests/sim/kernel/kernelreactions.h"
#include "tests/alarms/reactiontree.h"

#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace directorfixture;
using namespace reactiontree;

namespace {

QString cell(const QModelIndex& row, int column)
{
    return row.sibling(row.row(), column).data().toString();
}

} // namespace

class TestReactionsDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<KernelSim> sim;
    KernelDemo* demo = nullptr;
    KernelReactions* reactions = nullptr;
    std::unique_ptr<AlarmreactsForm> reacts;
    std::unique_ptr<GzControlForm> panel;
    quint32 idalarm = 0;
    int group = -1;
    int organisation = -1;

    // The executor the demo called to the alarm from the dictionary.
    int calledFrom(int dictionary) const
    {
        for (auto it = reactions->held().cbegin(); it != reactions->held().cend(); ++it) {
            if (it.key().first != idalarm)
                continue;
            for (const KernelData::Object& object : demo->data().objects) {
                if (object.id == it.key().second && object.type == dictionary)
                    return object.id;
            }
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        KernelDemo::Options options;
        options.objects = 10;
        options.customers = 5;
        options.ranges = 1;
        options.alarmMs = 0;
        options.tapeMs = 0;
        sim = std::make_unique<KernelSim>();
        demo = new KernelDemo(sim.get(), options, sim.get());
        reactions = demo->findChild<KernelReactions*>();
        QVERIFY(reactions);
        demo->login()->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        QVERIFY(sim->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Демо"), QString::number(sim->port()))}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        reacts = std::make_unique<AlarmreactsForm>(nullptr);
        panel = std::make_unique<GzControlForm>(nullptr);
        reacts->addPult(1, QStringLiteral("Демо"));
        panel->addPult(1, QStringLiteral("Демо"));

        idalarm = demo->raiseAlarm(2, demo->customerId(0));
        QVERIFY(idalarm != 0);
        group = calledFrom(280);
        organisation = calledFrom(360);
        QVERIFY(group > 0 && organisation > 0);
    }

    void cleanupTestCase()
    {
        reacts.reset();
        panel.reset();
        QVERIFY(closeAllConnections());
    }

    // Called when raised: passed on and updated at the call, not accepted.
    void calledReactions()
    {
        const struct
        {
            QWidget* window;
            int exec;
        } rows[] = {{reacts.get(), organisation}, {panel.get(), group}};
        for (const auto& r : rows) {
            QTRY_VERIFY_WITH_TIMEOUT(rowOf(r.window, r.exec, idalarm).isValid(), waitMs);
            const QModelIndex row = rowOf(r.window, r.exec, idalarm);
            QVERIFY(!cell(row, SourceAlarmreactsModel::SectionTransferred).isEmpty());
            QCOMPARE(cell(row, SourceAlarmreactsModel::SectionUpdated),
                     cell(row, SourceAlarmreactsModel::SectionTransferred));
            QVERIFY(row.sibling(row.row(), 0).data(SourceAlarmreactsModel::CallTimeRole).toDateTime().isValid());
            QCOMPARE(cell(row, SourceAlarmreactsModel::SectionState), QStringLiteral("Не принята"));
        }
    }

    // A comment and the group's arrival come back as changes of the reaction.
    void actionsComeBack()
    {
        Director* director = Director::getInstance();
        const int idcust = demo->customerId(0);
        const int idobj = demo->deviceOf(idcust);
        director->doActcmdTvrkernel(1, idobj, idcust, Director::AlarmreactComment, QStringLiteral("Ключ у охраны"),
                                    organisation, idalarm);
        QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(reacts.get(), organisation, idalarm),
                                       SourceAlarmreactsModel::SectionComment),
                                  QStringLiteral("Ключ у охраны"), waitMs);

        const QDateTime called
            = rowOf(panel.get(), group, idalarm).data(SourceAlarmreactsModel::CallTimeRole).toDateTime();
        director->doActcmdTvrkernel(1, idobj, idcust, Director::ArriveGZ, QString(), group, 0);
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(panel.get(), group, idalarm).data(SourceAlarmreactsModel::FlagsRole).toInt()
                                     & velmor::tvra::Alarmreact::Arrived,
                                 waitMs);
        const QModelIndex row = rowOf(panel.get(), group, idalarm);
        QCOMPARE(row.data(SourceAlarmreactsModel::CallTimeRole).toDateTime(), called);
        QVERIFY(row.data(SourceAlarmreactsModel::StatusTimeRole).toDateTime() >= called);
        QVERIFY(!cell(row, SourceAlarmreactsModel::SectionUpdated).isEmpty());
    }

    // A status set on a group shows in the group panel and reaches the crews
    // table's source.
    void groupStatusComesBack()
    {
        int onRoute = -1;
        for (const KernelData::Object& object : demo->data().objects) {
            if (object.type == 289 && object.label == QStringLiteral("На маршруте"))
                onRoute = object.id;
        }
        QVERIFY(onRoute > 0);
        QString text = QStringLiteral("На маршруте");
        QVERIFY(Director::getInstance()->setGzStatus(1, group, onRoute, text));
        QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(panel.get(), group, 0), SourceAlarmreactsModel::SectionInfo),
                                  QStringLiteral("На маршруте"), waitMs);
        // The crews table reads the statuses the connection holds.
        QCOMPARE(Director::getInstance()->getGzstatusMap(1).value(group), QStringLiteral("На маршруте"));
    }

    void look()
    {
        for (auto shot : {std::make_pair<QWidget*, QString>(reacts.get(), QStringLiteral("alarmreactsform_demo.png")),
                          std::make_pair<QWidget*, QString>(panel.get(), QStringLiteral("gzcontrolform_demo.png"))}) {
            shot.first->show();
            QVERIFY(QTest::qWaitForWindowExposed(shot.first));
            treeOf(shot.first)->expandAll();
            QVERIFY(shot.first->grab().save(testroot::path() + QLatin1Char('/') + shot.second));
            shot.first->hide();
        }
    }
};

QTEST_MAIN(TestReactionsDemo)
#include "tst_reactionsdemo.moc"
