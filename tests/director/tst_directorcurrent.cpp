// The operator's selection: value types of the selection and the
// multi-selection, selecting cards and objects against the Kernel simulator
// (the requests sent, the signals in their order, the rights and the alarm
// commands), the question about an inactive device with an alarm, the
// planned selection and the paging of the selection's history.

#include "directorfixture.h"

#include "core/profile/profilemanager.h"

#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace directorfixture;

namespace {

constexpr int mobileNoCard = 70;
constexpr int mobileWithCard = 71;
constexpr int plainNoCard = 80;
constexpr int inactiveDevice = 10;

const QStringList allAlarmRights{
    "action_Current_ReportOVD",    "action_Current_ReportPH",     "action_Current_InspectResult",
    "action_Current_AlarmReason",  "action_Current_GuardDecision", "action_Current_Autopsy",
    "action_Current_CallGZ",       "action_Current_ArriveGZ",     "action_Current_CancelCallGZ",
    "action_Current_CallReag",     "action_Current_CancelReag",   "action_Current_Droptk",
    "action_Current_PatrolMark",   "action_Current_Trouble2Alarm", "action_Current_Alarm2Long",
    "action_Current_Alarm2LongTemp"};

// A root device of card 21 with a loop of card 22, an output of card 23 and a
// second object of card 21; an inactive device of card 30; mobile objects
// with and without a card; an object without a card.
KernelData selectionBase()
{
    KernelData data;
    data.ranges = {1};
    data.actions = allAlarmRights;
    for (int id : {21, 22, 23, 30, 31})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 0, 0, 1};
    KernelData::Object inactive = KernelData::object(inactiveDevice, 0, 150, 0, QStringLiteral("Закрыт"), 30);
    inactive.active = false;
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор"), 21),
                    KernelData::object(2, 1, 162, 1, QStringLiteral("Шлейф"), 22),
                    KernelData::object(3, 1, 182, 2, QStringLiteral("Выход"), 23),
                    KernelData::object(5, 1, 162, 1, QStringLiteral("Шлейф 2"), 21),
                    inactive,
                    KernelData::object(mobileNoCard, 0, 169, 13, QStringLiteral("Авто"), -1),
                    KernelData::object(mobileWithCard, 0, 169, 13, QStringLiteral("Авто с картой"), 31),
                    KernelData::object(plainNoCard, 0, 150, 0, QStringLiteral("Без карты"), -1)};
    return data;
}

KernelAlarms::Alarm alarmOf(quint32 idalarm, int idpot, int idobj, int idcust)
{
    KernelAlarms::Alarm alarm;
    alarm.idalarm = idalarm;
    alarm.idpot = idpot;
    alarm.idobj = idobj;
    alarm.idcust = idcust;
    alarm.custnum = idcust < 0 ? 0 : 100 + idcust;
    return alarm;
}

// Records the names of the Director's selection signals in their order.
struct SignalLog : QObject
{
    QStringList names;

    explicit SignalLog(Director* director)
    {
        const auto note = [this](const char* name) { return [this, name] { names << QLatin1String(name); }; };
        connect(director, &Director::currootChanged, this, note("currootChanged"));
        connect(director, &Director::setLoops, this, note("setLoops"));
        connect(director, &Director::currentChanged, this, note("currentChanged"));
        connect(director, &Director::updCustimgs, this, note("updCustimgs"));
        connect(director, &Director::reqCustinfo, this, note("reqCustinfo"));
        connect(director, &Director::reqCarinfoAuto, this, note("reqCarinfoAuto"));
        connect(director, &Director::clrHistory, this, note("clrHistory"));
        connect(director, &Director::historyComplete, this, note("historyComplete"));
        connect(director, &Director::historyChanged, this, note("historyChanged"));
        connect(director, &Director::currentAlarm, this, note("currentAlarm"));
    }
};

QList<int> framesSince(const SimKernel& kernel, int from)
{
    QList<int> codes;
    const QList<KernelFrame> frames = kernel.sim->received();
    for (int i = from; i < frames.size(); ++i)
        codes << frames.at(i).code();
    return codes;
}

} // namespace

class TestDirectorCurrent : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> other;
    KernelAnswers* answers = nullptr;
    GrdwebSim web;
    Director* director = nullptr;
    QDate day{2026, 3, 10};

    int received() const { return kernel->sim->received().size(); }

    void addEvent(int idevent, int idcust, int idobj, const QDateTime& time)
    {
        KernelAnswers::Event event;
        event.idevent = idevent;
        event.idcust = idcust;
        event.custnum = 100 + idcust;
        event.idobj = idobj;
        event.code = 100 + idevent;
        event.text = QStringLiteral("Событие %1").arg(idevent);
        event.time = time;
        answers->addEvent(event);
    }

    // The operator's rights renewed by the Kernel, with or without the alarm
    // commands.
    void grantAlarmRights(bool granted)
    {
        KernelData rights = selectionBase();
        rights.actions = granted ? allAlarmRights : QStringList();
        QVERIFY(kernel->sim->send(rights.rightsFrame(40)));
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->rights.hasAction("action_Current_Droptk"), granted, waitMs);
    }

    // Nothing selected, no history outstanding, history usage as given.
    void restart(bool usage)
    {
        director->unCurrent();
        director->setHistoryPeriod(QDateTimePeriod());
        director->setEventsUsage(false);
        director->getHistory(0);
        // Answers still on their way are let through and dropped.
        QTest::qWait(100);
        director->setEventsUsage(usage);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(selectionBase());
        other = std::make_unique<SimKernel>(selectionBase());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        for (int idcust : {21, 22, 30}) {
            KernelAnswers::Card card;
            card.number = QString::number(100 + idcust);
            card.name = QStringLiteral("Карточка");
            answers->addCard(idcust, card);
        }
        addEvent(1, 21, 1, QDateTime(day, QTime(8, 0)));
        addEvent(2, 21, 1, QDateTime(day.addDays(1), QTime(9, 0)));
        addEvent(3, 22, 2, QDateTime(day, QTime(10, 0)));
        QVERIFY(kernel->listen());
        QVERIFY(other->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", other->port())},
                          {webEntry("Веб", web)}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        for (const KernelAlarms::Alarm& alarm :
             {alarmOf(601, 11, mobileNoCard, -1), alarmOf(602, 13, plainNoCard, -1), alarmOf(603, 1, 1, 21),
              alarmOf(604, 2, 1, 21), alarmOf(605, 2, inactiveDevice, 30)})
            QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame({alarm})));
        QTRY_COMPARE_WITH_TIMEOUT(director->getAlarmId(1, 30), 605u, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->alarmcache.getIdPot(602), 13, waitMs);
        QCOMPARE(tvrkernel(1)->alarmcache.getIdPot(601), 11);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
        web.stop();
    }

    void valueTypes()
    {
        // Members by card are one whatever object they carry, and two when
        // they name two alarms of the card (no alarm is 0 or -1); a card
        // member and a cardless member of one object are two.
        QSet<CurangeItem> set{CurangeItem(1, 21, 1, 5), CurangeItem(1, 21, 5, 6), CurangeItem(1, -1, 1, 7),
                              CurangeItem(2, 21, 1, 5), CurangeItem(1, 21, 9, 5)};
        QCOMPARE(set.size(), 4);
        QVERIFY(CurangeItem(1, 21, 1, 0) == CurangeItem(1, 21, 2, 0xFFFFFFFFu));
        QVERIFY(CurangeItem(1, 21, 1, 5) != CurangeItem(1, 21, 1, 6));
        QVERIFY(CurangeItem(1, 21, 1, 0) != CurangeItem(1, -1, 1, 0));
        QVERIFY(CurangeItem(1, -1, 1, 0) != CurangeItem(1, 21, 1, 0));
        QVERIFY(CurangeItem(1, -1, 1, 0) == CurangeItem(1, -1, 1, 9));
        QVERIFY(set.contains(CurangeItem(1, -1, 1, 0xFFFFFFFFu)));
        QVERIFY(!set.contains(CurangeItem(1, -1, 2, 7)));

        QSignalSpy changed(director, &Director::curangeChanged);
        QSignalSpy loops(director, &Director::updLoopCust);
        QList<CurangeItem> items = set.values();
        director->setCurange(items);
        QVERIFY(director->inCurange(1, 21, 99));
        QVERIFY(director->inCurange(1, -1, 1));
        QVERIFY(!director->inCurange(1, 22, 1));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(loops.count(), 4);
        director->clrCurange();
        QVERIFY(!director->hasCurange());
        QCOMPARE(loops.count(), 8);

        // Selection items: the alarm is not compared; items of different
        // forms, or of no form, are never equal.
        QVERIFY(CurrentItem::kernel(1, 21, 1, 5) == CurrentItem::kernel(1, 21, 1, 6));
        QVERIFY(CurrentItem::kernel(1, 21, 1) != CurrentItem::kernel(1, 21, 2));
        QVERIFY(CurrentItem::grdweb(1001, 3, 21, 1) == CurrentItem::grdweb(1001, 3, 21, 1, {4, 5, true}));
        QVERIFY(CurrentItem::kernel(1, 21, 1) != CurrentItem::grdweb(1, -1, 21, 1));
        QVERIFY(CurrentItem() != CurrentItem());
        QString text;
        QDebug(&text).nospace() << CurrentItem::kernel(1, 21, -1, 5);
        QCOMPARE(text, QStringLiteral("(tvrkernel#1,cust#21,alarm#5)"));
    }

    // A card with history on: the history's first page, the card, its other
    // fields and its premises, after the root card, its loops, the change and
    // the announcement. The same target again sends and announces nothing;
    // another object of the card is a change without new images.
    void selectCard()
    {
        restart(true);
        SignalLog log(director);
        int from = received();
        QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
        QTRY_COMPARE(framesSince(*kernel, from), (QList<int>{385, 359, 340, 345}));
        // The panels are emptied, then the new card comes, then its history.
        QCOMPARE(log.names, (QStringList{"clrHistory", "currootChanged", "setLoops", "currentChanged", "updCustimgs",
                                         "reqCustinfo", "clrHistory", "historyComplete", "historyChanged",
                                         "currentAlarm"}));
        int idtvrkernel = -1, idcust = -1, idobj = -1;
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE((QList<int>{idtvrkernel, idcust, idobj}), (QList<int>{1, 21, 1}));
        QString num, name;
        QVERIFY(director->getCurrootCust(num, name));
        QCOMPARE(name, QStringLiteral("Карточка 21"));

        QSignalSpy loops(director, &Director::setLoops);
        director->setCurroot(1, 21, 1, true);
        QCOMPARE(loops.count(), 1);
        using Pairs = QList<QPair<int, int>>;
        Pairs pairs = loops.first().at(1).value<Pairs>();
        std::sort(pairs.begin(), pairs.end());
        QCOMPARE(pairs, (Pairs{{2, 22}, {3, 23}, {5, 21}}));

        log.names.clear();
        from = received();
        QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
        QTest::qWait(100);
        QCOMPARE(framesSince(*kernel, from), QList<int>());
        QVERIFY(!log.names.contains("currentChanged"));

        log.names.clear();
        QCOMPARE(director->setCurrent(1, 21, 5), Director::CurrentResult::success);
        QVERIFY(log.names.contains("currentChanged"));
        QVERIFY(!log.names.contains("updCustimgs"));

        // An object without a card that is not mobile: selected, root card
        // set, nothing to show.
        QSignalSpy root(director, &Director::currootChanged);
        QSignalSpy changed(director, &Director::currentChanged);
        QCOMPARE(director->setCurrent(1, -1, plainNoCard), Director::CurrentResult::none);
        QCOMPARE(root.last().mid(0, 4), (QVariantList{1, -1, plainNoCard, QStringLiteral("Без карты")}));
        QCOMPARE(changed.last(), (QVariantList{1, -1, plainNoCard, -1}));

        // A mobile object without a card asks for its car.
        from = received();
        QCOMPARE(director->setCurrent(1, -1, mobileNoCard), Director::CurrentResult::success);
        QTRY_VERIFY(framesSince(*kernel, from).contains(1302));
    }

    // Failures: an unknown object with onlyexists keeps the earlier
    // selection; a connection that is not ready is told and leaves nothing
    // selected.
    void failures()
    {
        restart(false);
        QSignalSpy messages(director, &Director::errormsg);
        QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
        QCOMPARE(director->setCurrent(1, 21, 999, 0, true), Director::CurrentResult::none);
        int idtvrkernel = -1, idcust = -1, idobj = -1;
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idcust, 21);
        QCOMPARE(director->setCurrent(2, 21, 1), Director::CurrentResult::none);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first(), (QVariantList{0, QStringLiteral("Пульт \"Второе\" не активен")}));
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE((QList<int>{idtvrkernel, idcust, idobj}), (QList<int>{-1, -1, -1}));
    }

    // The commands an alarm allows, by its category and the card, each only
    // with its right.
    void alarmCommands_data()
    {
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<uint>("idalarm");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QList<int>>("commands");

        // In the order of the enumeration.
        const QList<int> mobile{Director::DroptkMpo,        Director::ReportOVDMpo, Director::ReportPHMpo,
                                Director::InspectResultMpo, Director::AlarmReasonMpo, Director::GuardDecisionMpo,
                                Director::AutopsyMpo,       Director::CallGZMpo,    Director::ArriveGZMpo,
                                Director::CancelGZMpo,      Director::CallReagMpo,  Director::CancelReagMpo};
        for (bool granted : {true, false}) {
            const auto none = [granted](const QList<int>& list) { return granted ? list : QList<int>(); };
            const char* with = granted ? "" : " without rights";
            QTest::addRow("mobile, category 11%s", with) << -1 << mobileNoCard << 601u << granted << none(mobile);
            QTest::addRow("no card, category 13%s", with)
                << -1 << plainNoCard << 602u << granted << none({Director::Droptk});
            QTest::addRow("card, category 1%s", with)
                << 21 << 1 << 603u << granted << none({Director::PatrolMark, Director::MovTrouble2Alarm});
            QTest::addRow("card, category 2%s", with)
                << 21 << 1 << 604u << granted
                << none({Director::PatrolMark, Director::MovAlarm2Long, Director::MovAlarm2LongTemp});
        }
    }

    void alarmCommands()
    {
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(uint, idalarm);
        QFETCH(bool, granted);
        QFETCH(QList<int>, commands);

        grantAlarmRights(granted);
        restart(false);
        QSignalSpy alarms(director, &Director::currentAlarm);
        QVERIFY(director->setCurrent(1, idcust, idobj, idalarm, false) != Director::CurrentResult::norights);
        QList<int> allowed;
        for (int cmd = 0; cmd < Director::ACTCMD_COUNT; ++cmd) {
            if (director->hasActcmd(Director::Actcmd(cmd)))
                allowed << cmd;
        }
        QCOMPARE(allowed, commands);
        QCOMPARE(alarms.last().at(1).toUInt(), idalarm);
    }

    // While a web-service card is selected the commands are the web
    // selection's: none of the Kernel card's, no access-control command.
    void webSelection()
    {
        restart(false);
        grantAlarmRights(true);
        QVERIFY(director->setCurrent(1, 21, 1, 604u) == Director::CurrentResult::success);
        QVERIFY(director->hasActcmd(Director::PatrolMark));
        director->setCurrent(CurrentItem::grdweb(1001, 5, 7, 70));
        QVERIFY(!director->hasActcmd(Director::PatrolMark));
        for (int cmd = 0; cmd < Director::SKDCMD_COUNT; ++cmd)
            QVERIFY(!director->hasSkdcmd(Director::Skdcmd(cmd)));
        int idtvrkernel = 0, idcust = 0, idobj = 0;
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE((QList<int>{idtvrkernel, idcust, idobj}), (QList<int>{-1, -1, -1}));
        // A Kernel selection ends the web selection.
        QVERIFY(director->setCurrent(1, 21, 1, 604u) == Director::CurrentResult::success);
        QVERIFY(director->hasActcmd(Director::PatrolMark));
    }

    // Planning: one selection for a target planned twice within the pause;
    // the current target is not planned; a target applied, then left by a
    // direct selection, is selected again when planned again.
    void planned()
    {
        restart(false);
        QSignalSpy changed(director, &Director::currentChanged);
        director->planCurrent(1, 21, 1);
        director->planCurrent(1, 21, 1);
        QTRY_COMPARE(changed.count(), 1);
        QTest::qWait(400);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first(), (QVariantList{1, 21, 1, 1}));

        director->planCurrent(1, 21, 1);
        QVERIFY(!director->plannedTimer.isActive());

        director->setCurrent(1, 22, 2);
        changed.clear();
        director->planCurrent(1, 21, 1);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first(), (QVariantList{1, 21, 1, 1}));

        // A plan overtaken by a direct selection is not applied.
        changed.clear();
        director->planCurrent(1, 22, 2);
        director->setCurrent(1, 21, 5);
        QTest::qWait(400);
        QCOMPARE(changed.count(), 1);
    }

    // The history: off, a new history only clears; one request at a time;
    // a quick switch between cards shows only the second card's page and
    // keeps the request outstanding until that page's end; a page from
    // another connection is dropped.
    void history()
    {
        restart(false);
        int from = received();
        director->setCurrent(1, 21, 1);
        QTRY_COMPARE(framesSince(*kernel, from), (QList<int>{359, 340, 345}));
        SignalLog log(director);
        from = received();
        director->getHistory(0);
        QCOMPARE(log.names, QStringList{"clrHistory"});

        director->setEventsUsage(true);
        QSignalSpy blocked(director, &Director::blkHistory);
        QSignalSpy appended(director, &Director::apdHistory);
        log.names.clear();
        // Asked again in the same turn, before the page can have come: the
        // request is outstanding, so nothing more is sent. (Waiting for the
        // frame first would let a quick answer end the page in between.)
        director->getHistory(2);
        QVERIFY2(log.names.isEmpty(), qPrintable(log.names.join(QLatin1Char(','))));
        QTRY_VERIFY(!blocked.isEmpty());
        QTRY_COMPARE(appended.count(), 2);
        QCOMPARE(framesSince(*kernel, from), (QList<int>{385}));

        // Two cards in one turn.
        appended.clear();
        QSignalSpy ends(director, &Director::historyComplete);
        from = received();
        director->setCurrent(1, 22, 2);
        director->setCurrent(1, 21, 1);
        ends.clear();
        // Outstanding: a further page is not asked for.
        director->getHistory(1);
        QCOMPARE(ends.count(), 0);
        QTRY_COMPARE(appended.count(), 2);
        QTest::qWait(100);
        QCOMPARE(appended.count(), 2);
        for (const QList<QVariant>& args : qAsConst(appended))
            QCOMPARE(args.first().value<SharedEventrec>()->idcust, 21);
        QCOMPARE(framesSince(*kernel, from), (QList<int>{385, 359, 340, 345, 385, 359, 340, 345}));
        // The end of the second card's page released the request.
        from = received();
        director->getHistory(1);
        QCOMPARE(ends.count(), 1);
        QTRY_COMPARE(framesSince(*kernel, from), (QList<int>{385}));

        // Another connection's page reaches nobody, its event is deleted.
        QTest::qWait(100);
        appended.clear();
        blocked.clear();
        emit tvrkernel(2)->historyBegin(0);
        emit tvrkernel(2)->historyEvent(0, new velmor::tvra::Eventrec());
        emit tvrkernel(2)->historyEnd(0, false);
        QTest::qWait(100);
        QCOMPARE(appended.count(), 0);
        QCOMPARE(blocked.count(), 0);
    }

    // An archive period of three days counts down by the dates of the events
    // received; the archive's end marker is dated the period's last day.
    void archive()
    {
        restart(true);
        director->setCurrent(1, 21, 1);
        QTest::qWait(200);
        QSignalSpy complete(director, &Director::historyComplete);
        QSignalSpy appended(director, &Director::apdHistory);
        const int from = received();
        QDateTimePeriod period;
        period.start = QDateTime(day, QTime(0, 0));
        period.end = QDateTime(day.addDays(3), QTime(0, 0));
        director->setHistoryPeriod(period);
        QCOMPARE(complete.first(), (QVariantList{3, 3}));
        QTRY_COMPARE(complete.last(), (QVariantList{3, 0}));
        QCOMPARE(complete.count(), 4);
        QCOMPARE(appended.count(), 3);
        QCOMPARE(framesSince(*kernel, from), (QList<int>{1308}));
        director->setHistoryPeriod(QDateTimePeriod());
    }

    // Events sharing a day: every event is passed on in order, the countdown
    // moves once per day first seen.
    void archiveCountsNewDays()
    {
        restart(true);
        addEvent(20, 22, 2, QDateTime(day, QTime(11, 0)));
        addEvent(21, 22, 2, QDateTime(day, QTime(12, 0)));
        director->setCurrent(1, 22, 2);
        QTest::qWait(200);
        QSignalSpy complete(director, &Director::historyComplete);
        QSignalSpy appended(director, &Director::apdHistory);
        QDateTimePeriod period;
        period.start = QDateTime(day, QTime(0, 0));
        period.end = QDateTime(day.addDays(3), QTime(0, 0));
        director->setHistoryPeriod(period);
        QTRY_COMPARE(appended.count(), 4);
        QTest::qWait(100);
        QCOMPARE(appended.count(), 4);
        QList<int> codes;
        for (const QList<QVariant>& args : qAsConst(appended))
            codes.append(args.first().value<SharedEventrec>()->code);
        // The archive's end marker (code 0) first, then the events in order.
        QCOMPARE(codes, (QList<int>{0, 103, 120, 121}));
        // Two of three days had events; the archive's end ends the countdown.
        QTRY_COMPARE(complete, (QList<QVariantList>{{3, 3}, {3, 2}, {3, 1}, {3, 0}}));
        director->setHistoryPeriod(QDateTimePeriod());
    }

    // An archive longer than the Director takes in one turn: every event is
    // passed on once, in the order sent, after the history's start.
    void longArchiveInOrder()
    {
        restart(true);
        const int count = 700;
        for (int i = 0; i < count; ++i)
            addEvent(1000 + i, 22, 2, QDateTime(day.addDays(1), QTime(0, 0)).addSecs(60 * i));
        director->setCurrent(1, 22, 2);
        QTest::qWait(200);
        QStringList log;
        const QMetaObject::Connection blocked = connect(
            director, &Director::blkHistory, this, [&log](bool on) { log << QLatin1String(on ? "start" : "end"); });
        const QMetaObject::Connection appended = connect(
            director, &Director::apdHistory, this, [&log](SharedEventrec event) { log << QString::number(event->code); });
        QDateTimePeriod period;
        period.start = QDateTime(day, QTime(0, 0));
        period.end = QDateTime(day.addDays(3), QTime(0, 0));
        director->setHistoryPeriod(period);
        QStringList expected{"0", "start", "103", "120", "121"};
        for (int i = 0; i < count; ++i)
            expected << QString::number(1100 + i);
        QTRY_COMPARE(log.size(), expected.size());
        QTest::qWait(100);
        disconnect(blocked);
        disconnect(appended);
        QCOMPARE(log, expected);
        director->setHistoryPeriod(QDateTimePeriod());
    }

    // A device shown although inactive (closed branches shown): the
    // selection is made and the operator told once; quiet re-reads of it
    // tell nothing again.
    void inactiveShownToldOnce()
    {
        restart(false);
        ProfileManager* profiles = ProfileManager::getInstance();
        const auto showClosed = [profiles](bool on) {
            const QString xml = QStringLiteral("<XML_DIAPS><XML_DIAPS_SHOWCLOSEDBRANCHES>%1"
                                               "</XML_DIAPS_SHOWCLOSEDBRANCHES></XML_DIAPS>")
                                    .arg(int(on));
            if (profiles->currentid() < 0)
                profiles->put(1, QStringLiteral("Ядро"), xml);
            else
                profiles->update(profiles->currentid(), xml);
        };
        showClosed(true);
        QSignalSpy errors(director, &Director::errormsg);
        QCOMPARE(director->setCurrent(1, 30, inactiveDevice), Director::CurrentResult::success);
        for (int i = 0; i < 3; ++i)
            director->reCurrent();
        QTest::qWait(50);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first(), (QVariantList{-1, QStringLiteral("Прибор не активен")}));
        showClosed(false);
        director->unCurrent();
    }

    // An inactive device with an alarm asks whether to drop the card's
    // alarms; choice 1 sends the command. The question's receiver may run a
    // reinit in its own event loop: nothing waits, and the answer goes to no
    // other server.
    void inactiveWithAlarm()
    {
        restart(false);
        int choice = 1;
        bool reinitFirst = false;
        QStringList appendix;
        const QMetaObject::Connection asked = connect(
            director, &Director::operact, this,
            [&](std::function<void(int)> consumer, QString, QStringList lines) {
                appendix = lines;
                if (reinitFirst) {
                    QMetaObject::invokeMethod(director, &Director::reinit, Qt::QueuedConnection);
                    QEventLoop loop;
                    QTimer::singleShot(200, &loop, &QEventLoop::quit);
                    loop.exec();
                }
                consumer(choice);
            },
            Qt::DirectConnection);

        int from = received();
        QCOMPARE(director->setCurrent(1, 30, inactiveDevice), Director::CurrentResult::inactive);
        QCOMPARE(appendix, (QStringList{"Карточка: 130", "Пульт: Ядро", "Прибор не активен, но есть тревога"}));
        QTRY_COMPARE(framesSince(*kernel, from), (QList<int>{1104}));
        QVERIFY(kernel->sim->received().last().body().contains("206"));

        choice = 2;
        from = received();
        QCOMPARE(director->setCurrent(1, 30, inactiveDevice), Director::CurrentResult::inactive);
        QTest::qWait(100);
        QCOMPARE(framesSince(*kernel, from), QList<int>());

        // Without the drop right the answer sends nothing and says why.
        grantAlarmRights(false);
        QSignalSpy errors(director, &Director::errormsg);
        choice = 1;
        from = received();
        QCOMPARE(director->setCurrent(1, 30, inactiveDevice), Director::CurrentResult::inactive);
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(1).toString(),
                 Director::refusalText(Tvrkernel::actionTitle(QStringLiteral("action_Current_Droptk"))));
        QVERIFY(!framesSince(*kernel, from).contains(1104));
        grantAlarmRights(true);

        reinitFirst = true;
        const Tvrkernel* before = tvrkernel(1);
        from = received();
        QCOMPARE(director->setCurrent(1, 30, inactiveDevice), Director::CurrentResult::inactive);
        QVERIFY(tvrkernel(1) != before);
        QTest::qWait(200);
        QVERIFY(!framesSince(*kernel, from).contains(1104));
        disconnect(asked);
    }
};

QTEST_GUILESS_MAIN(TestDirectorCurrent)
#include "tst_directorcurrent.moc"
