// The alarm list beside a real Director with a simulated Kernel and reaction
// web service: the colours and the camera mark read through the Director's
// look-ups, repaints of card-level alarms, the records taken from the caches
// on updates, and the first-show confirmation reaching the web service once.

#include "alarmrows.h"

#include "alarms/alarmcolors.h"
#include "alarms/alarmpotmodel.h"
#include "alarms/alarmsmodel.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelalarms.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <algorithm>

using namespace alarmrows;
using namespace directorfixture;

namespace {

constexpr int shopCust = 21;   // its object 1 is active and has a camera
constexpr int storeCust = 22;  // its card class has local address 1
constexpr int closedCust = 23; // its object 3 is inactive

KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.actions = QStringList{QStringLiteral("action_Current_ShowVideocam")};
    data.ranges = {1};
    KernelData::Customer store{storeCust, 102, -1, QStringLiteral("Склад"), 2, 0, 1};
    store.idclass = 62;
    data.customers = {KernelData::Customer{shopCust, 101, -1, QStringLiteral("Магазин"), 2, 0, 1}, store,
                      KernelData::Customer{closedCust, 103, -1, QStringLiteral("Киоск"), 2, 0, 1}};
    KernelData::Object closed = KernelData::object(3, 0, 150, 0, QStringLiteral("Прибор 3"), closedCust);
    closed.active = false;
    KernelData::Object cardClass = KernelData::object(62, 0, 245, 0, QStringLiteral("Класс"), -1);
    cardClass.localaddr = 1;
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор 1"), shopCust),
                    KernelData::object(2, 0, 150, 0, QStringLiteral("Прибор 2"), storeCust), closed, cardClass,
                    KernelData::object(80, 0, 178, 102, QStringLiteral("Поток"), -1)};
    // Object 1 is watched by the stream camera 80.
    data.links = {{1, 1, -1, 5, 1}, {2, 80, 1, 5, 4}};
    return data;
}

SharedAlarmrec alarmOn(uint idalarm, int idobj, int idcust, int fact)
{
    auto rec = kernelAlarm(1, idalarm, 3, fact);
    rec->idobj = idobj;
    rec->idcust = idcust;
    return rec;
}

QJsonObject webAlarmJson(int state)
{
    return QJsonObject{{"idCust", "31"}, {"idDevice", "32"}, {"dtEvent", 1700000000123.0},
                       {"state", state}, {"actions", QJsonArray()}};
}

QJsonObject webKernels()
{
    return QJsonObject{{"7", QJsonObject{{"hash", 11}, {"bias", 10800}, {"name", "Ядро 7"}}}};
}

} // namespace

class TestAlarmRoutes : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    GrdwebSim web;
    Director* director = nullptr;
    AlarmsModel* model = nullptr;

    QColor background(int row, int column)
    {
        const QVariant brush = model->index(row, column).data(Qt::BackgroundRole);
        return brush.isValid() ? brush.value<QBrush>().color() : QColor();
    }

    int viewDecisions() { return web.commandCount(QStringLiteral("SetAlarmreactViewDesision")); }

private slots:
    void initTestCase()
    {
        prepareRoot();
        registerDirectorTypes();
        kernel = std::make_unique<SimKernel>(base());
        QVERIFY(kernel->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        web.setKernels(webKernels());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}, {webEntry("Веб", web)}));
        director = Director::getInstance();
        model = AlarmsModel::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->state == Tvrgrdweb::Online,
                                 waitMs);
    }

    void init()
    {
        emit director->delTvrkernelAlarm(1, 0);
        emit director->delTvrgrdwebAlarm(1001, velmor::tvra::reactarm::ReactarmAlarmTrid());
    }

    void colours_data()
    {
        namespace color = velmor::tvra::color;
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("fact");
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("colour");

        QTest::newRow("armed") << 1 << shopCust << 1 << 0 << color::bg_arm;
        QTest::newRow("disarmed") << 1 << shopCust << 2 << 0 << color::bg_disarm;
        QTest::newRow("alarm 3") << 1 << shopCust << 3 << 5 << color::bg_alarm;
        QTest::newRow("alarm 4") << 1 << shopCust << 4 << 5 << color::bg_alarm;
        QTest::newRow("withdrawn") << 1 << shopCust << 6 << 0 << color::bg_alarmdel;
        QTest::newRow("special") << 1 << shopCust << (8 | (1 << 16)) << 0 << color::bg_alarmspec;
        QTest::newRow("special alarm") << 1 << shopCust << (8 | (32 << 16)) << 0 << color::bg_alarmspecemer;
        QTest::newRow("fault") << 1 << shopCust << 9 << 0 << color::bg_fault;
        QTest::newRow("kind 0") << 1 << shopCust << 0 << 0 << QColor();
        QTest::newRow("kind 5") << 1 << shopCust << 5 << 0 << QColor();
        QTest::newRow("kind 7") << 1 << shopCust << 7 << 0 << QColor();
        QTest::newRow("kind 10") << 1 << shopCust << 10 << 0 << QColor();
        QTest::newRow("inactive object") << 3 << closedCust << 3 << 0 << color::bg_inactive;
        QTest::newRow("unknown object") << 99 << shopCust << 3 << 0 << color::bg_inactive;
        QTest::newRow("card mark, card column") << 1 << shopCust << (3 | 0x1000) << 1 << color::bg_alarmsuper;
        QTest::newRow("card mark, other column") << 1 << shopCust << (3 | 0x1000) << 2 << color::bg_alarm;
        QTest::newRow("card class 1, card column") << 2 << storeCust << 1 << 1 << color::bg_alarmsuper;
        QTest::newRow("card class 1, other column") << 2 << storeCust << 1 << 0 << color::bg_arm;
        QTest::newRow("card-level, active object") << -1 << shopCust << 1 << 0 << color::bg_arm;
        QTest::newRow("card-level, inactive object") << -1 << closedCust << 1 << 0 << color::bg_inactive;
    }

    void colours()
    {
        QFETCH(int, idobj);
        QFETCH(int, idcust);
        QFETCH(int, fact);
        QFETCH(int, column);
        QFETCH(QColor, colour);
        emit director->addTvrkernelAlarm(1, alarmOn(10, idobj, idcust, fact));
        QCOMPARE(background(0, column), colour);
    }

    void cameraMark()
    {
        emit director->addTvrkernelAlarm(1, alarmOn(10, 1, shopCust, 3));
        emit director->addTvrkernelAlarm(1, alarmOn(11, 2, storeCust, 3));
        const QPixmap mark = model->index(1, 1).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!mark.isNull());
        QCOMPARE(mark.size(), QSize(16, 16));
        QVERIFY(!model->index(1, 0).data(Qt::DecorationRole).isValid());
        QVERIFY(!model->index(0, 1).data(Qt::DecorationRole).isValid());
        // The card-level alarm names the card's object for the selection.
        emit director->addTvrkernelAlarm(1, alarmOn(12, -1, shopCust, 3));
        QCOMPARE(model->index(0, 0).data(AlarmsModel::CurrentItemRole).value<CurrentItem>().idobj, 1);
        QCOMPARE(model->index(0, 0).data(AlarmsModel::CurangeItemRole).value<CurangeItem>().idobj, -1);
        QCOMPARE(model->index(0, 0).data(AlarmsModel::ObjHashRole).toUInt(), model->hashTvrkernelObj(1, -1));
    }

    // A change of the card's object repaints its card-level alarms too.
    void objectRepaint()
    {
        emit director->addTvrkernelAlarm(1, alarmOn(10, 1, shopCust, 3));
        emit director->addTvrkernelAlarm(1, alarmOn(11, -1, shopCust, 3));
        emit director->addTvrkernelAlarm(1, alarmOn(12, 2, storeCust, 3));
        emit director->addTvrkernelAlarm(1, alarmOn(13, -1, storeCust, 3));
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        // Reported twice in one turn of the event loop: painted once.
        emit director->hasObjUpdates(1, 1);
        emit director->hasObjUpdates(1, 1);
        QTRY_VERIFY(!changed.isEmpty());
        QCoreApplication::processEvents();
        QList<int> rows;
        for (const QList<QVariant>& args : qAsConst(changed)) {
            for (int row = args[0].toModelIndex().row(); row <= args[1].toModelIndex().row(); ++row)
                rows << row;
            QCOMPARE(args[1].toModelIndex().column(), model->columnCount() - 1);
            QCOMPARE(args[2].value<QVector<int>>(), QVector<int>{Qt::BackgroundRole});
        }
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, (QList<int>{2, 3}));
    }

    // An update shows the record the Kernel's cache holds now. The alarms
    // come the real road (link thread, cache, the Director's queued route):
    // the test waits for the Director to pass each on, not only for the
    // cache, so that no delivery is still on its way when the next test
    // starts with an empty list.
    void kernelRecordFromCache()
    {
        QSignalSpy routed(director, &Director::addTvrkernelAlarm);
        KernelAlarms::Alarm alarm;
        alarm.idalarm = 501;
        alarm.idpot = 3;
        alarm.idobj = 1;
        alarm.idcust = shopCust;
        alarm.custnum = 101;
        alarm.codetext = QStringLiteral("Тревога");
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame({alarm})));
        QTRY_COMPARE_WITH_TIMEOUT(routed.count(), 1, waitMs);
        const SharedAlarmrec first = routed.at(0).at(1).value<SharedAlarmrec>();
        QVERIFY(first);
        QCOMPARE(first, tvrkernel(1)->alarmcache.get(501));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("Тревога"));

        // The Kernel sends the alarm again: the route hands the new record
        // over and the row takes it in place.
        alarm.codetext = QStringLiteral("Пожар");
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame({alarm})));
        QTRY_COMPARE_WITH_TIMEOUT(routed.count(), 2, waitMs);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("Пожар"));

        // A row still holding the older record takes the cache's on an update.
        emit director->addTvrkernelAlarm(1, first);
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("Тревога"));
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        emit director->updTvrkernelAlarm(1, 501);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("Пожар"));
        QCOMPARE(first->codetext, QStringLiteral("Тревога"));
    }

    // A message of many alarms, all queued behind a busy GUI thread: the
    // list counts each and inserts them in one go, newest on top.
    void burstInsertedAtOnce()
    {
        constexpr int count = 200;
        QList<KernelAlarms::Alarm> alarms;
        for (int i = 0; i < count; ++i) {
            KernelAlarms::Alarm alarm;
            alarm.idalarm = 1000 + i;
            alarm.idpot = 3;
            alarm.idobj = 1;
            alarm.idcust = shopCust;
            alarm.custnum = 101;
            alarms << alarm;
        }
        QSignalSpy routed(director, &Director::addTvrkernelAlarm);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        const uint before = model->volmeter.value(3);
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame(alarms)));
        // The GUI thread takes no event until the link has handed every
        // alarm of the message on: the message is written out without the
        // event loop, and the cache lets a reader in only after the last.
        QVERIFY(kernel->sim->flush(waitMs));
        QDeadlineTimer deadline(waitMs);
        while (!tvrkernel(1)->alarmcache.get(1000 + count - 1) && !deadline.hasExpired())
            QThread::msleep(5);
        QVERIFY(tvrkernel(1)->alarmcache.get(1000 + count - 1));
        QTRY_COMPARE_WITH_TIMEOUT(routed.count(), count, waitMs);
        QCOMPARE(model->volmeter.value(3), before + count);
        QCOMPARE(model->rowCount(), count);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), count - 1);
        const QStringList rows = rowsOf(model);
        QCOMPARE(rows.first(), QStringLiteral("k1/%1").arg(1000 + count - 1));
        QCOMPARE(rows.last(), QStringLiteral("k1/1000"));
        // The last of them came without more behind it.
        QVERIFY(routed.at(0).at(2).toBool());
        QVERIFY(!routed.last().at(2).toBool());
    }

    // The service hears once that the operator saw an unconfirmed alarm; a
    // record in which it set the bit again is confirmed again.
    void webConfirmation()
    {
        const auto trid = webKey(7, 100, 3);
        web.clearRequests();
        web.putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", webAlarmJson(0x201)}}}}}});
        velmor::tvra::reactarm::SharedReactarmAlarm first;
        QTRY_VERIFY_WITH_TIMEOUT((first = director->getTvrgrdwebAlarm(1001, trid)), waitMs);
        emit director->addTvrgrdwebAlarm(1001, first);
        QCOMPARE(model->index(0, 0).data().toDateTime(), first->dtEvent);
        model->index(0, 0).data();
        QTRY_COMPARE_WITH_TIMEOUT(viewDecisions(), 1, waitMs);
        const GrdwebSim::Request seen = web.lastCommand(QStringLiteral("SetAlarmreactViewDesision"));
        QCOMPARE(seen.queryValue("idKernel"), QStringLiteral("7"));
        QCOMPARE(seen.queryValue("idAlarm"), QStringLiteral("100"));
        QCOMPARE(seen.queryValue("idOrgReact"), QStringLiteral("3"));
        // The cache's record keeps its bit: nothing was written into it.
        QCOMPARE(director->getTvrgrdwebAlarm(1001, trid)->state & 0x200, 0x200);

        // The same record again: no second confirmation.
        emit director->updTvrgrdwebAlarm(1001, trid);
        model->index(0, 0).data();
        QTest::qWait(300);
        QCOMPARE(viewDecisions(), 1);

        // The service sends the alarm again, unconfirmed: the new record is.
        // It comes to the list through the route's queued hand-over, which the
        // test awaits: an update the test sent as soon as the cache held the
        // new record could reach the list first, and the list then took the
        // record as the same alarm still unconfirmed by the service.
        QSignalSpy resent(director, &Director::addTvrgrdwebAlarm);
        web.putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", webAlarmJson(0x200)}}}}}});
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(resent.cbegin(), resent.cend(),
                                             [&first](const QList<QVariant>& args) {
                                                 return args.at(1).value<velmor::tvra::reactarm::SharedReactarmAlarm>() != first;
                                             }),
                                 waitMs);
        emit director->updTvrgrdwebAlarm(1001, trid);
        model->index(0, 0).data();
        model->index(0, 0).data();
        QTRY_COMPARE_WITH_TIMEOUT(viewDecisions(), 2, waitMs);
        QTest::qWait(300);
        QCOMPARE(viewDecisions(), 2);
    }

    // The main window's grid on pot 3 and a pot window, as the operator sees
    // them; the pictures stay in the test's folder.
    void grids()
    {
        const QDateTime at(QDate(2026, 3, 2), QTime(10, 0));
        struct Row
        {
            uint id;
            int idobj;
            int idcust;
            int fact;
            int minutes;
            const char* info;
        };
        const Row rows[] = {{10, 1, shopCust, 3, 0, "Тревога"},          {11, 2, storeCust, 1, 5, "Взят"},
                            {12, 3, closedCust, 3, 7, "Тревога"},        {13, -1, shopCust, 9, 9, "Неисправность"},
                            {14, 1, shopCust, 8 | (32 << 16), 12, "Тревожная кнопка"}};
        for (const Row& r : rows) {
            auto rec = alarmOn(r.id, r.idobj, r.idcust, r.fact);
            rec->dt = at.addSecs(60 * r.minutes);
            rec->codetext = QString::fromUtf8(r.info);
            rec->objname = director->getObjLabel(1, r.idobj);
            rec->loop = QStringLiteral("Шлейф %1").arg(r.id % 4 + 1);
            rec->address = QStringLiteral("ул. Садовая, %1").arg(r.id);
            rec->custnum = 100 + int(r.id);
            emit director->addTvrkernelAlarm(1, rec);
        }
        auto otherPot = alarmOn(20, 1, shopCust, 3);
        otherPot->idpot = 4;
        emit director->addTvrkernelAlarm(1, otherPot); // not shown
        model->index(0, 0); // the list exists before the views

        QTableGrid grid;
        AlarmpotModel gridView(&grid);
        velmor::tvra::mvc::setup(&grid, &gridView, false, nullptr, false);
        gridView.setPot(3);
        grid.resize(900, 200);
        QCOMPARE(gridView.rowCount(), 5);
        QCOMPARE(gridView.columnCount(), 7);
        QCOMPARE(gridView.index(0, 5).data().toString(), QStringLiteral("Тревожная кнопка"));
        QCOMPARE(gridView.index(4, 5).data().toString(), QStringLiteral("Тревога"));
        QCOMPARE(gridView.index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                 velmor::tvra::color::bg_alarmspecemer);
        QVERIFY(!gridView.index(0, 1).data(Qt::DecorationRole).value<QPixmap>().isNull());
        const QString root = qEnvironmentVariable("OPDESK_ROOT");
        QVERIFY(grid.grab().save(QDir(root).filePath("alarmgrid.png")));

        QTableGrid window;
        AlarmpotModel windowView(&window, 3,
                                 {AlarmsModel::SectionCust, AlarmsModel::SectionTime, AlarmsModel::SectionObj,
                                  AlarmsModel::SectionInfo, AlarmsModel::SectionTvrkernel});
        velmor::tvra::mvc::setup(&window, &windowView, false, nullptr, false);
        window.resize(700, 200);
        QCOMPARE(windowView.columnCount(), 5);
        QCOMPARE(windowView.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Пульт"));
        QCOMPARE(windowView.index(0, 4).data().toString(), QStringLiteral("Пульт 1"));
        QVERIFY(window.grab().save(QDir(root).filePath("alarmpotwindow.png")));
    }

    void cleanupTestCase()
    {
        init();
        QVERIFY(closeAllConnections());
    }
};

QTEST_MAIN(TestAlarmRoutes)
#include "tst_alarmroutes.moc"
