// The alarm list fed only by the Director's own routing, from a simulated
// Kernel and reaction web service: a Kernel alarm becomes a row (the card on
// screen re-read first), its withdrawal removes the row and lowers its pot,
// a web alarm shows below every Kernel row and its first show tells the
// service once that the operator saw it (the service's updates that still
// carry the mark do not tell it again), and a lost Kernel connection takes
// its alarms away while the web rows stay.

#include "alarmrows.h"

#include "alarms/alarmpotmodel.h"
#include "alarms/alarmsmodel.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"
#include "tests/director/directorfixture.h"
#include "tests/director/directorsignallog.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace alarmrows;
using namespace directorfixture;

namespace {

constexpr int shopCust = 21;  // on object 1, selected by the operator
constexpr int storeCust = 22; // on object 2

KernelData base()
{
    KernelData data;
    data.ranges = {1};
    for (int id : {shopCust, storeCust})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 0, 0, 1};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Магазин"), shopCust),
                    KernelData::object(2, 0, 150, 0, QStringLiteral("Склад"), storeCust)};
    return data;
}

KernelAlarms::Alarm alarmOf(quint32 idalarm, int idpot, int kind, int idobj, int idcust, const QString& text)
{
    KernelAlarms::Alarm alarm;
    alarm.idalarm = idalarm;
    alarm.idpot = idpot;
    alarm.fact = kind;
    alarm.idobj = idobj;
    alarm.idcust = idcust;
    alarm.custnum = 100 + idcust;
    alarm.codetext = text;
    return alarm;
}

QJsonObject webAlarmreact(uint idAlarm, int state)
{
    const QJsonObject alarm{{"idCust", "31"}, {"idDevice", "32"}, {"dtEvent", 1700000000123.0},
                            {"state", state}, {"actions", QJsonArray()}};
    return QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{QString::number(idAlarm), alarm}}}}}};
}

// An update of web alarm 100 by the service, the state it leaves and the
// confirmations sent so far once it was shown.
struct WebUpdate
{
    QJsonObject fields;
    int state;
    int decisions;
};

QList<WebUpdate> webUpdates()
{
    const QJsonObject action{{"dt", 1700000060000.0}, {"code", 1003}, {"user", "ГЗ"}, {"comment", ""}};
    return {{QJsonObject{{"actions", QJsonArray{action}}}, 0x201, 1},
            {QJsonObject{{"state", 0x001}}, 0x001, 1},
            {QJsonObject{{"state", 0x201}}, 0x201, 2}};
}

// A count the list announced, as "pot:count:argument:up|down".
QString noteOf(const QList<QVariant>& args)
{
    const QVariant arg = args.at(2).value<QVariant>();
    const QString argText = !arg.isValid() ? QStringLiteral("-") : arg.toString();
    return QStringLiteral("%1:%2:%3:%4")
        .arg(args.at(0).toInt())
        .arg(args.at(1).toUInt())
        .arg(argText, args.at(3).toBool() ? QStringLiteral("up") : QStringLiteral("down"));
}

QStringList notesOf(const QSignalSpy& spy)
{
    QStringList notes;
    for (const QList<QVariant>& args : spy)
        notes << noteOf(args);
    return notes;
}

} // namespace

class TestAlarmListRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    GrdwebSim web;
    Director* director = nullptr;
    AlarmsModel* model = nullptr;

    int viewDecisions() { return web.commandCount(QStringLiteral("SetAlarmreactViewDesision")); }

    // Sends the alarm and returns the Director's signals that had gone out
    // when the list inserted its row.
    QStringList arrive(const KernelAlarms::Alarm& alarm)
    {
        DirectorSignalLog log(director);
        QStringList atInsert;
        bool inserted = false;
        auto watch = connect(model, &QAbstractItemModel::rowsInserted, this, [&] {
            atInsert = log.names;
            inserted = true;
        });
        const bool sent = kernel->sim->send(KernelAlarms::alarmFrame({alarm}));
        const bool arrived = sent && QTest::qWaitFor([&] { return inserted; }, waitMs);
        disconnect(watch);
        if (!arrived)
            return {QStringLiteral("no row")};
        return atInsert;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base());
        auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        for (int idcust : {shopCust, storeCust}) {
            KernelAnswers::Card card;
            card.number = QString::number(100 + idcust);
            answers->addCard(idcust, card);
        }
        QVERIFY(kernel->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        web.setKernels(QJsonObject{{"7", QJsonObject{{"hash", 11}, {"bias", 10800}, {"name", "Ядро 7"}}}});
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}, {webEntry("Веб", web)}));
        director = Director::getInstance();
        model = AlarmsModel::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
        QCOMPARE(model->rowCount(), 0);
    }

    void cleanupTestCase()
    {
        director->unCurrent();
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // An alarm of the card on screen re-reads the card before its row
    // exists; an alarm of another card does not. Each new alarm goes to
    // row 0 and is counted in its pot with its alert argument.
    void kernelAlarms()
    {
        const int before = kernel->countOf(359);
        QCOMPARE(director->setCurrent(1, shopCust, 1), Director::CurrentResult::success);
        QTRY_VERIFY_WITH_TIMEOUT(kernel->countOf(359) > before, waitMs);
        QTest::qWait(300);
        const int asked = kernel->countOf(359);
        QSignalSpy counted(&model->volmeter, &AlarmpotVolmeter::newvalue);

        const QStringList current = arrive(alarmOf(701, 2, 3, 1, shopCust, QStringLiteral("Тревога")));
        QVERIFY2(current.contains(QStringLiteral("refresh")), qPrintable(current.join(' ')));
        QVERIFY(current.indexOf(QStringLiteral("refresh")) < current.indexOf(QStringLiteral("hasCustUpdates")));
        QCOMPARE(rowsOf(model), QStringList{"k1/701"});
        QCOMPARE(model->index(0, AlarmsModel::SectionInfo).data().toString(), QStringLiteral("Тревога"));
        QCOMPARE(notesOf(counted), QStringList{"2:1:1:up"});
        QTRY_VERIFY_WITH_TIMEOUT(kernel->countOf(359) > asked, waitMs);
        QTest::qWait(300);
        const int reread = kernel->countOf(359);

        const QStringList other = arrive(alarmOf(702, 3, 3, 2, storeCust, QStringLiteral("Пожар")));
        QVERIFY2(!other.contains(QStringLiteral("refresh")), qPrintable(other.join(' ')));
        QVERIFY(other.contains(QStringLiteral("hasCustUpdates")));
        QCOMPARE(rowsOf(model), (QStringList{"k1/702", "k1/701"}));
        QCOMPARE(model->index(0, AlarmsModel::SectionInfo).data().toString(), QStringLiteral("Пожар"));
        // Kind 1 in pot 2 raises no alert.
        arrive(alarmOf(703, 2, 1, 2, storeCust, QStringLiteral("Взят")));
        QCOMPARE(rowsOf(model), (QStringList{"k1/703", "k1/702", "k1/701"}));
        QCOMPARE(notesOf(counted), (QStringList{"2:1:1:up", "3:1:1:up", "2:2:0:up"}));
        QCOMPARE(model->volmeter.value(2), 2u);
        QCOMPARE(model->volmeter.value(3), 1u);
        QTest::qWait(300);
        QCOMPARE(kernel->countOf(359), reread);
    }

    // The Kernel withdraws an alarm: its row goes and its pot drops by one.
    void withdrawal()
    {
        QSignalSpy counted(&model->volmeter, &AlarmpotVolmeter::newvalue);
        KernelAlarms::Alarm gone = alarmOf(702, 3, 3, 2, storeCust, QStringLiteral("Пожар"));
        gone.withdrawn = true;
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame({gone})));
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(model), (QStringList{"k1/703", "k1/701"}), waitMs);
        QCOMPARE(notesOf(counted), QStringList{"3:0:-:down"});
        QCOMPARE(model->volmeter.value(3), 0u);
        QCOMPARE(model->volmeter.value(2), 2u);
    }

    // Web alarms come after every Kernel row. The first show of an alarm
    // the service marks unconfirmed tells the service once; the cache's
    // record keeps its mark; an alarm without the mark sends nothing.
    void webAlarms()
    {
        QSignalSpy counted(&model->volmeter, &AlarmpotVolmeter::newvalue);
        web.clearRequests();
        web.putAlarmreact(webAlarmreact(100, 0x201));
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(model), (QStringList{"k1/703", "k1/701", "w1001/7/100/3"}), waitMs);
        web.putAlarmreact(webAlarmreact(101, 0x001));
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(model),
                                  (QStringList{"k1/703", "k1/701", "w1001/7/101/3", "w1001/7/100/3"}), waitMs);
        QCOMPARE(notesOf(counted), (QStringList{"12:1:true:up", "12:2:true:up"}));
        QCOMPARE(viewDecisions(), 0);

        // A Kernel alarm arriving now goes above the web rows.
        arrive(alarmOf(704, 3, 3, 2, storeCust, QStringLiteral("Пожар")));
        QCOMPARE(rowsOf(model),
                 (QStringList{"k1/704", "k1/703", "k1/701", "w1001/7/101/3", "w1001/7/100/3"}));

        // The operator's pot 12 shows both web alarms.
        QTableGrid grid;
        AlarmpotModel view(&grid);
        velmor::tvra::mvc::setup(&grid, &view, false, nullptr, false);
        view.setPot(AlarmsModel::webPot);
        grid.resize(900, 160);
        QCOMPARE(view.rowCount(), 2);
        const QString root = qEnvironmentVariable("OPDESK_ROOT");
        QVERIFY(grid.grab().save(QDir(root).filePath(QStringLiteral("webalarms.png"))));
        QTRY_COMPARE_WITH_TIMEOUT(viewDecisions(), 1, waitMs);
        const GrdwebSim::Request seen = web.lastCommand(QStringLiteral("SetAlarmreactViewDesision"));
        QCOMPARE(seen.queryValue(QStringLiteral("idKernel")), QStringLiteral("7"));
        QCOMPARE(seen.queryValue(QStringLiteral("idAlarm")), QStringLiteral("100"));
        QCOMPARE(seen.queryValue(QStringLiteral("idOrgReact")), QStringLiteral("3"));
        grid.grab();
        QTest::qWait(300);
        QCOMPARE(viewDecisions(), 1);
        const auto cached = director->getTvrgrdwebAlarm(1001, webKey(7, 100, 3));
        QVERIFY(cached);
        QCOMPARE(cached->state & 0x200, 0x200);

        // The service's updates of the alarm, each shown: one that left
        // before the service took the confirmation still carries the mark and
        // is not confirmed again; once the service marks the alarm seen, a
        // later mark is confirmed again, once.
        auto previous = cached;
        for (const WebUpdate& update : webUpdates()) {
            QVERIFY(web.updateAlarm(7, 3, 100, update.fields));
            QTRY_VERIFY_WITH_TIMEOUT(director->getTvrgrdwebAlarm(1001, webKey(7, 100, 3)) != previous, waitMs);
            previous = director->getTvrgrdwebAlarm(1001, webKey(7, 100, 3));
            QCOMPARE(int(previous->state), update.state);
            grid.grab();
            QTRY_COMPARE_WITH_TIMEOUT(viewDecisions(), update.decisions, waitMs);
            grid.grab();
            QTest::qWait(300);
            QCOMPARE(viewDecisions(), update.decisions);
        }

        // The service sends the alarm again, still unconfirmed: the new
        // record is confirmed once more when next shown.
        web.putAlarmreact(webAlarmreact(100, 0x201));
        QTRY_VERIFY_WITH_TIMEOUT(director->getTvrgrdwebAlarm(1001, webKey(7, 100, 3)) != previous, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(model).size(), 5, waitMs);
        QCOMPARE(model->volmeter.value(AlarmsModel::webPot), 2u);
        grid.grab();
        QTRY_COMPARE_WITH_TIMEOUT(viewDecisions(), 3, waitMs);
        grid.grab();
        QTest::qWait(300);
        QCOMPARE(viewDecisions(), 3);

        // A service that takes the confirmation marks the alarm seen: the
        // update it sends confirms nothing.
        web.setRecordDecisions(true);
        web.putAlarmreact(webAlarmreact(102, 0x201));
        QTRY_VERIFY_WITH_TIMEOUT(director->getTvrgrdwebAlarm(1001, webKey(7, 102, 3)), waitMs);
        grid.grab();
        QTRY_COMPARE_WITH_TIMEOUT(director->getTvrgrdwebAlarm(1001, webKey(7, 102, 3))->state, int16_t(0x001),
                                  waitMs);
        grid.grab();
        QTest::qWait(300);
        QCOMPARE(viewDecisions(), 4);
        web.setRecordDecisions(false);
        web.removeAlarm(7, 3, 102);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(model).size(), 5, waitMs);

        // The service withdraws the alarm: its row goes, pot 12 drops.
        web.removeAlarm(7, 3, 100);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(model), (QStringList{"k1/704", "k1/703", "k1/701", "w1001/7/101/3"}),
                                  waitMs);
        QCOMPARE(model->volmeter.value(AlarmsModel::webPot), 1u);
        QCOMPARE(noteOf(counted.last()), QStringLiteral("12:1:-:down"));
    }

    // A lost connection removes every alarm of that Kernel at once, each pot
    // lowered once in ascending order; the web rows stay.
    void lostConnection()
    {
        QSignalSpy counted(&model->volmeter, &AlarmpotVolmeter::newvalue);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        kernel->sim->drop();
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(model), QStringList{"w1001/7/101/3"}, waitMs);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(notesOf(counted), (QStringList{"2:0:-:down", "3:0:-:down"}));
        QCOMPARE(model->volmeter.value(AlarmsModel::webPot), 1u);
        // The connection comes back by itself with nothing to show yet.
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1) && tvrkernel(1)->state() == Tvrkernel::Online, waitMs);
        QCOMPARE(rowsOf(model), QStringList{"w1001/7/101/3"});
    }
};

QTEST_MAIN(TestAlarmListRoad)
#include "tst_alarmlistroad.moc"
