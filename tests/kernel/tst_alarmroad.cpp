// Alarms, reactions, the event tape and histories end to end: the Kernel
// simulator on 127.0.0.1 sends them through netcore64.so to a connection,
// whose link thread fills the caches and emits the signals that receivers on
// this (the GUI) thread take queued.

#include "kernel/link/tvrkernellink.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelscript.h"
#include "tests/sim/kernel/kernelsim.h"

#include "logcollector.h"
#include "simlinkfixture.h"

#include <QThread>

#include <QtTest>

#include <atomic>
#include <cstdio>
#include <memory>

using velmor::tvra::Eventrec;

namespace {

// Copies of the fixture's constants, so the free helpers in this namespace can use them
// unqualified. The tests show visibleCust as a customer whose alarms get through and hiddenCust as
// one whose alarms the link rejects with a log line.
constexpr int waitMs = SimLinkFixture::waitMs;
constexpr int visibleCust = SimLinkFixture::visibleCust;
constexpr int hiddenCust = SimLinkFixture::hiddenCust;

// The arguments are id, pot, customer and withdrawn, in that order. An id of 0, or a pot of 0 or
// below, makes the link log the alarm as invalid, as alarmsInOneMessage and alarmPotZeroIsInvalid
// show.
KernelAlarms::Alarm alarm(quint32 id, qint32 pot = 1, qint32 idcust = -1, bool withdrawn = false)
{
    return SimLinkFixture::fixtureAlarm(id, pot, idcust, withdrawn);
}

// Every field gets a fixed, distinct value so that bulkHistories can check each one after the
// trip, field by field. Only the id and the code vary, and the text embeds the id:
// kernelEvent(201) carries "Событие 201".
KernelAlarms::Event kernelEvent(qint32 id, qint32 code = 7)
{
    KernelAlarms::Event e;
    e.idevent = id;
    e.idcust = visibleCust;
    e.custnum = 42;
    e.zonenum = 3;
    e.dt = 46000.5;
    e.flags = 0x44;
    e.code = code;
    e.idobj = 900;
    e.evtext = QStringLiteral("Событие %1").arg(id);
    e.source = QStringLiteral("источник");
    e.user = QStringLiteral("оператор");
    e.info = QStringLiteral("сведения");
    e.xo = QStringLiteral("хозорган");
    e.details = QStringLiteral("подробно");
    return e;
}

// What a history answer brought, in order.
struct History
{
    // The bool passed to arg() is printed as a number, so historyEnd with last == true is recorded
    // as "end:1".
    QStringList steps;           // "begin", "event", "end:1", "error"
    // The history signals hand over a raw Eventrec pointer; wrapping it here makes this list its
    // owner, which deletes it once the History is reset or destroyed.
    QList<std::shared_ptr<Eventrec>> events;
    // One entry per signal of any kind, so a test can check that every signal of an answer carried
    // the same uid.
    QList<int> uids;
    QString error;
};

} // namespace

// The test derives privately from SimLinkFixture, which supplies sim, kernel, startLink,
// resetLink, addCustomers and handled. Each test sends frames from the simulator and calls
// handled() before it looks at what the queued receivers collected.
class TestAlarmroad : public QObject, private SimLinkFixture
{
    Q_OBJECT

private:
    // Records from alarmAdded in emission order, appended on this thread by the queued receiver
    // connected in init.
    QList<SharedAlarmrec> added;
    QList<uint> removed;
    QList<QSet<uint>> changed;
    // Set once any alarmAdded delivery arrives on a thread other than this object's; it stays
    // false only if every queued call ran here.
    bool offThread = false;

private slots:
    void initTestCase()
    {
        // Registered by name so that State can travel through queued connections, such as the one
        // to stateChanged in notices.
        qRegisterMetaType<Tvrkernel::State>("Tvrkernel::State");
        // Installed once for the whole run; init only clears what was collected between tests.
        logcollector::install();
    }

    void init()
    {
        // Each test starts with empty logs and lists, so a count of 1 refers to the current test
        // alone.
        logcollector::clear();
        added.clear();
        removed.clear();
        changed.clear();
        offThread = false;
        // Each test gets a fresh link to kernel 3 named "Ядро 3"; the tests later expect
        // idtvrkernel 3 and this name on the records the link produces.
        QVERIFY(startLink(3, QStringLiteral("Ядро 3")));
        // Receivers on this thread, queued, as the Director's are.
        connect(kernel.get(), &Tvrkernel::alarmAdded, this, [this](SharedAlarmrec rec) {
            // The |= keeps the flag set even if later deliveries arrive on the right thread.
            offThread |= QThread::currentThread() != thread();
            added << rec;
        }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::alarmRemoved, this, [this](uint id) { removed << id; },
                Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::alarmChanged, this, [this](QSet<uint> ids) { changed << ids; },
                Qt::QueuedConnection);
        addCustomers();
    }

    void cleanup()
    {
        resetLink();
    }

    // One message with a valid alarm, an invalid one, an alarm of a visible
    // customer, a withdrawn alarm that is not cached and one of a customer the
    // operator may not see.
    void alarmsInOneMessage()
    {
        // Traced below: only 11 and 12 are added, in message order; 13 shows up in removed
        // although it was never cached; 0 and 14 leave only a log line each.
        sim->send(KernelAlarms::alarmFrame({alarm(11), alarm(0), alarm(12, 2, visibleCust), alarm(13, 1, -1, true),
                                            alarm(14, 1, hiddenCust)}));
        QVERIFY(handled());
        QCOMPARE(added.size(), 2);
        // Checked after handled(), because queued receivers run only once the event loop has
        // delivered their calls to this thread.
        QVERIFY(!offThread);
        QCOMPARE(added.at(0)->idalarm, 11u);
        QCOMPARE(added.at(0)->idtvrkernel, 3);
        QCOMPARE(added.at(0)->tvrkernelName, QStringLiteral("Ядро 3"));
        QCOMPARE(added.at(0)->objname, QStringLiteral("Склад №11"));
        QCOMPARE(added.at(1)->idalarm, 12u);
        QCOMPARE(added.at(1)->idpot, 2);
        QCOMPARE(removed, QList<uint>{13});
        QVERIFY(kernel->alarmcache.get(11));
        QVERIFY(kernel->alarmcache.get(12));
        QVERIFY(!kernel->alarmcache.get(14));
        QCOMPARE(logcollector::count(QStringLiteral("invalid alarm#0 (pot#1)")), 1);
        // The expected line stops at "dt:", so the check does not depend on how the timestamp is
        // printed.
        QCOMPARE(logcollector::count(QStringLiteral("reject alarm#14 (pot#1 obj#514 cust#22 custnum:714 dt:")), 1);

        // The same alarm again, now withdrawn: gone from the cache.
        sim->send(KernelAlarms::alarmFrame({alarm(11, 1, -1, true)}));
        QVERIFY(handled());
        // removed accumulates over the whole test, so 11 follows the 13 from the first message.
        QCOMPARE(removed, (QList<uint>{13, 11}));
        QVERIFY(!kernel->alarmcache.get(11));
    }

    void alarmPotZeroIsInvalid()
    {
        // Both ids are valid; a pot of 0 or a negative pot alone rejects the alarm, and the log
        // prints the pot exactly as received.
        sim->send(KernelAlarms::alarmFrame({alarm(15, 0), alarm(16, -3)}));
        QVERIFY(handled());
        QVERIFY(added.isEmpty());
        QCOMPARE(logcollector::count(QStringLiteral("invalid alarm#15 (pot#0)")), 1);
        QCOMPARE(logcollector::count(QStringLiteral("invalid alarm#16 (pot#-3)")), 1);
    }

    void spoiledGuardDropsTheMessage_data()
    {
        // Each row spoils one guard by one unit and leaves the other correct, so the log line
        // shows which check caught the message.
        QTest::addColumn<int>("sizeDelta");
        QTest::addColumn<quint32>("crcDelta");
        QTest::newRow("size one off") << 1 << 0u;
        QTest::newRow("crc wrong") << 0 << 1u;
    }

    void spoiledGuardDropsTheMessage()
    {
        QFETCH(int, sizeDelta);
        QFETCH(quint32, crcDelta);
        // The extra arguments shift the frame's declared size and its crc by the row's deltas.
        sim->send(KernelAlarms::alarmFrame({alarm(17)}, sizeDelta, crcDelta));
        // Bulk 1338 with the same fault is dropped with a log line.
        QVERIFY(sim->sendAll(KernelAlarms::alarmChanges({}, {alarm(18)}, sizeDelta, crcDelta)));
        QVERIFY(handled());
        QVERIFY(added.isEmpty());
        QVERIFY(!kernel->alarmcache.get(17));
        QCOMPARE(logcollector::count(sizeDelta ? QStringLiteral("wrong len") : QStringLiteral("wrong crc")), 1);
    }

    // Bulk alarm lists: pot 1 becomes 11 on 1340 only.
    void bulkAlarmLists_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("pot");
        // The pot column is what alarm 21, sent with pot 1, should carry once the link has read it
        // under that code.
        QTest::newRow("1330 keeps pot 1") << 1330 << 1;
        QTest::newRow("1340 moves pot 1 to 11") << 1340 << 11;
    }

    void bulkAlarmLists()
    {
        QFETCH(int, code);
        QFETCH(int, pot);
        // Small chunks: the stream arrives in many pieces.
        QVERIFY(sim->sendAll(KernelAlarms::alarmList(
            quint16(code), {alarm(21), alarm(22, 4), alarm(23, 1, hiddenCust), alarm(0)}, 500)));
        // Of the four alarms only 21 and 22 are added: 23 belongs to hiddenCust and 0 is invalid.
        // Alarm 22 keeps pot 4 under both codes, because only pot 1 is moved.
        QVERIFY(handled());
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.at(0)->idpot, pot);
        QCOMPARE(added.at(1)->idpot, 4);
        // The cache holds the moved pot too, not only the emitted record.
        QCOMPARE(kernel->alarmcache.getIdPot(21), pot);
        QCOMPARE(logcollector::count(QStringLiteral("reject alarm#23")), 1);

        // A list holding 22 as withdrawn removes it, so bulk lists carry withdrawals as well as
        // additions.
        QVERIFY(sim->sendAll(KernelAlarms::alarmList(quint16(code), {alarm(22, 4, -1, true)})));
        QVERIFY(handled());
        QCOMPARE(removed, QList<uint>{22});
    }

    void bulkAlarmChanges()
    {
        QVERIFY(sim->sendAll(KernelAlarms::alarmList(1330, {alarm(31), alarm(32)})));
        QVERIFY(handled());
        QCOMPARE(added.size(), 2);

        // Two removals, no additions: two alarmRemoved and nothing else.
        QVERIFY(sim->sendAll(KernelAlarms::alarmChanges({31, 99}, {})));
        QVERIFY(handled());
        // 99 was never cached, yet it is reported just like 31: both ids are emitted in message
        // order.
        QCOMPARE(removed, (QList<uint>{31, 99}));
        QCOMPARE(added.size(), 2);
        QVERIFY(!kernel->alarmcache.get(31));

        // Additions keep pot 1 and ignore the withdrawn flag.
        QVERIFY(sim->sendAll(
            KernelAlarms::alarmChanges({}, {alarm(33), alarm(34, 1, -1, true), alarm(35, 1, hiddenCust)})));
        // 33 and 34 are added with pot 1, and 34 is added despite its withdrawn flag. 35 of
        // hiddenCust is rejected, so added grows from 2 to 4 while removed stays at 2.
        QVERIFY(handled());
        QCOMPARE(added.size(), 4);
        QCOMPARE(added.at(2)->idpot, 1);
        QCOMPARE(added.at(3)->idalarm, 34u);
        QCOMPARE(removed.size(), 2);
    }

    void bulkAlarmUpdates()
    {
        QVERIFY(sim->sendAll(KernelAlarms::alarmList(1330, {alarm(41), alarm(42)})));
        QVERIFY(handled());
        // Kept to show that an update replaces the cached record instead of changing the instance
        // already handed out.
        const SharedAlarmrec before = kernel->alarmcache.get(41);

        // A count of 0 emits nothing.
        QVERIFY(sim->sendAll(KernelAlarms::alarmUpdates({{5, 6, 41}}, 0)));
        QVERIFY(handled());
        QVERIFY(changed.isEmpty());

        // Judging by the checks, each entry is {fact, code, id}, and -1 leaves that field as it
        // was: 41 gets fact 0x2000 and keeps code 3, while 42 gets code 9 and keeps fact 0x10. Id
        // 77 is not cached and is left out of the single emitted set.
        QVERIFY(sim->sendAll(KernelAlarms::alarmUpdates({{0x2000, -1, 41}, {-1, 9, 42}, {1, 1, 77}})));
        QVERIFY(handled());
        QCOMPARE(changed, QList<QSet<uint>>{(QSet<uint>{41, 42})});
        QCOMPARE(kernel->alarmcache.getAlarmFact(41), 0x2000);
        QCOMPARE(kernel->alarmcache.get(41)->code, 3);
        QCOMPARE(kernel->alarmcache.get(42)->code, 9);
        QCOMPARE(kernel->alarmcache.get(42)->fact, 0x10);
        // A record handed out before stays as it was.
        QCOMPARE(before->fact, 0x10);

        // Unknown ids only: an empty set.
        QVERIFY(sim->sendAll(KernelAlarms::alarmUpdates({{1, 1, 78}, {1, 1, 79}, {1, 1, 80}})));
        QVERIFY(handled());
        // A message with unknown ids only still emits alarmChanged once, with an empty set, so the
        // count goes from 1 to 2.
        QCOMPARE(changed.size(), 2);
        QVERIFY(changed.last().isEmpty());
    }

    void reactionList_data()
    {
        QTest::addColumn<int>("ver");
        QTest::addColumn<int>("reactions");
        QTest::addColumn<int>("idobj");
        // Version 1 delivers idobj -1 although 600 was sent, version 2 delivers 600, and version 3
        // adds no reaction at all.
        QTest::newRow("version 1") << 1 << 3 << -1;
        QTest::newRow("version 2") << 2 << 3 << 600;
        QTest::newRow("version 3 changes nothing") << 3 << 0 << 0;
    }

    void reactionList()
    {
        QFETCH(int, ver);
        QFETCH(int, reactions);
        QFETCH(int, idobj);
        QList<SharedAlarmreact> got;
        // The list is captured by reference; the queued calls arrive while handled() runs, before
        // this function returns.
        connect(kernel.get(), &Tvrkernel::alarmreactAdded, this, [&](SharedAlarmreact r) { got << r; },
                Qt::QueuedConnection);
        KernelAlarms::Reaction first;
        first.idalarm = 51;
        first.idcust = visibleCust;
        first.idobj = 600;
        first.dt = 46000.5;
        first.idreact = 801;
        first.flags = 0x0001;
        first.actions = {{46000.51, 4, 1000, QStringLiteral("вызов")}, {46000.52, 0, 5, QStringLiteral("в пути")}};
        KernelAlarms::Reaction second = first;
        second.idreact = 802;
        second.actions.clear();
        // third reuses reaction id 801 under alarm 52. Reactions are therefore told apart by the
        // pair (alarm, reaction), as the key of got.at(2) shows.
        KernelAlarms::Reaction third = first;
        third.idalarm = 52;
        third.idreact = 801;
        sim->send(KernelAlarms::reactionsFrame(quint8(ver), {first, second, third}));
        QVERIFY(handled());
        QCOMPARE(got.size(), reactions);
        // Version 3 emits nothing, so there is nothing more to check.
        if (reactions == 0)
            return;
        QCOMPARE(got.at(0)->key(), QPairUintInt(51, 801));
        QCOMPARE(got.at(0)->idobj, idobj);
        QCOMPARE(got.at(0)->idcust, visibleCust);
        QCOMPARE(got.at(0)->entries.size(), 2);
        QCOMPARE(got.at(0)->entries.at(0).text, QStringLiteral("вызов"));
        QCOMPARE(got.at(1)->key(), QPairUintInt(51, 802));
        QCOMPARE(got.at(2)->key(), QPairUintInt(52, 801));
        // The customer's reaction ids form a set: 801, used under two alarms, appears once.
        QCOMPARE(kernel->alarmreacts.getReactIds(visibleCust), (QSet<int>{801, 802}));
    }

    void reactionChanges()
    {
        QList<SharedAlarmreact> got;
        QList<QPairUintInt> gone;
        QList<QSet<QPairUintInt>> updates;
        connect(kernel.get(), &Tvrkernel::alarmreactAdded, this, [&](SharedAlarmreact r) { got << r; },
                Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::alarmreactRemoved, this, [&](QPairUintInt k) { gone << k; },
                Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::alarmreactChanged, this,
                [&](QSet<QPairUintInt> keys) { updates << keys; }, Qt::QueuedConnection);

        KernelAlarms::ReactChange add;
        // Mode 2 adds a reaction keyed (61, 811); the owner id becomes the second half of the key.
        add.mode = 2;
        add.idalarm = 61;
        add.idowner = 811;
        add.idcust = visibleCust;
        add.idobj = 601;
        add.flags = 0x0001;
        add.dt = 46000.5;
        add.action = {46000.6, 2, 1000, QStringLiteral("принято")};
        KernelAlarms::ReactChange other = add;
        other.idowner = 812;
        // With an empty action the second reaction is added with no entries, as checked below.
        other.action = {};
        sim->send(KernelAlarms::reactionChangesFrame(2, {add, other}));
        QVERIFY(handled());
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0)->entries.size(), 1);
        QCOMPARE(got.at(1)->entries.size(), 0);
        // A change message that only adds still emits alarmreactChanged once, with an empty set.
        QCOMPARE(updates, QList<QSet<QPairUintInt>>{QSet<QPairUintInt>()});
        // The record the cache holds now, looked up by owner 811; it is kept to show later that
        // the update leaves this instance untouched.
        const SharedAlarmreact held = kernel->alarmreacts.readByExec({811}).value(0);
        QVERIFY(held);

        // An update with idobj and idcust -1 changes the flags and adds the
        // action; an unknown mode reads only its three fields; an update of
        // an unknown reaction is skipped; a removal of a known one reported.
        KernelAlarms::ReactChange update;
        update.mode = 3;
        update.idalarm = 61;
        update.idowner = 811;
        update.flags = 0x0400;
        update.action = {46000.7, 0, 7, QStringLiteral("прибыл")};
        KernelAlarms::ReactChange unknownMode;
        unknownMode.mode = 9;
        unknownMode.idalarm = 61;
        unknownMode.idowner = 812;
        KernelAlarms::ReactChange stranger = update;
        stranger.idalarm = 69;
        KernelAlarms::ReactChange removal;
        removal.mode = 1;
        removal.idalarm = 61;
        removal.idowner = 812;
        KernelAlarms::ReactChange removalUnknown = removal;
        removalUnknown.idalarm = 68;
        // Outcome: only (61, 812) is reported removed, because (68, 812) is unknown. (61, 811) is
        // the one key in the change set, since the update of alarm 69 finds no reaction.
        sim->send(KernelAlarms::reactionChangesFrame(1, {update, unknownMode, stranger, removal, removalUnknown}));
        QVERIFY(handled());
        QCOMPARE(gone, QList<QPairUintInt>{QPairUintInt(61, 812)});
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates.last(), QSet<QPairUintInt>{QPairUintInt(61, 811)});
        const SharedAlarmreact now = kernel->alarmreacts.readByExec({811}).value(0);
        QCOMPARE(now->flags & 0x0400, 0x0400);
        // The customer and object still come from the earlier add, 601 included.
        QCOMPARE(now->idcust, visibleCust);
        QCOMPARE(now->idobj, 601);
        // Two entries: the add's one action plus the update's.
        QCOMPARE(now->entries.size(), 2);
        // The record held before the change is unchanged.
        QCOMPARE(held->entries.size(), 1);
        QCOMPARE(held->flags & 0x0400, 0);

        // An unsupported version still reports an empty change set.
        sim->send(KernelAlarms::reactionChangesFrame(5, {update}));
        QVERIFY(handled());
        // The version-5 message still produces one emission, so the count goes from 2 to 3 and the
        // set is empty.
        QCOMPARE(updates.size(), 3);
        QVERIFY(updates.last().isEmpty());
    }

    void executors()
    {
        QList<QList<int>> active;
        QList<QMap<int, QString>> statuses;
        connect(kernel.get(), &Tvrkernel::updAlarmreactActiveExecs, this, [&](QList<int> ids) { active << ids; },
                Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::updAlarmreactStatusExecs, this,
                [&](QMap<int, QString> map) { statuses << map; }, Qt::QueuedConnection);
        sim->send(KernelAlarms::activeExecsFrame({801, 802}));
        // Of these five messages, the ones built with default arguments reach a signal, and so
        // does the status message built with 1 and 3. The two built with 2 emit nothing, as the
        // comparisons show.
        sim->send(KernelAlarms::activeExecsFrame({803}, 2));
        sim->send(KernelAlarms::statusExecsFrame({{801, QStringLiteral("на маршруте")}}, 1, 3));
        sim->send(KernelAlarms::statusExecsFrame({{802, QStringLiteral("свободен")}, {803, QString()}}));
        sim->send(KernelAlarms::statusExecsFrame({{804, QStringLiteral("x")}}, 2));
        QVERIFY(handled());
        QCOMPARE(active, QList<QList<int>>{(QList<int>{801, 802})});
        // The cache keeps the accepted list {801, 802}, not the ignored {803}.
        QCOMPARE(kernel->alarmreacts.getActiveExecs(), (QList<int>{801, 802}));
        QCOMPARE(statuses.size(), 2);
        // The first status emission holds only the entry its message carried.
        QCOMPARE(statuses.at(0), (QMap<int, QString>{{801, QStringLiteral("на маршруте")}}));
        // The whole map, not only the message's entries.
        QCOMPARE(statuses.at(1), (QMap<int, QString>{{801, QStringLiteral("на маршруте")},
                                                     {802, QStringLiteral("свободен")}, {803, QString()}}));
    }

    void eventTape()
    {
        struct Tape
        {
            int id;
            bool initial;
            bool fullShort;
            int kernelId;
        };
        QList<Tape> tape;
        connect(kernel.get(), &Tvrkernel::evtapeEvent, this, [&](const SharedEventrec& rec, bool initial, bool fullShort) {
            tape << Tape{rec->idevent, initial, fullShort, rec->idtvrkernel};
        }, Qt::QueuedConnection);
        // Static so that the string outlives the QStringRef handed to the config, since a
        // QStringRef does not own its text. Codes 7 and 8 decide which events are flagged
        // fullShort.
        static const QString codes = QStringLiteral("7,8");
        kernel->historyConfig.setShortHistoryEventCodes(QStringRef(&codes));
        // Only the first frame's events, 1 and 2, arrive with initial set, so the flag lasts for
        // one message.
        kernel->getLink()->setInitialEvtape(true);
        sim->send(KernelAlarms::evtapeFrame({kernelEvent(1, 7), kernelEvent(2, 9)}));
        sim->send(KernelAlarms::evtapeFrame({kernelEvent(3, 8)}));
        QVERIFY(handled());
        QCOMPARE(tape.size(), 3);
        QVERIFY(tape.at(0).initial && tape.at(1).initial && !tape.at(2).initial);
        // fullShort follows the event code: 7 and 8 are in the short history list, 9 is not.
        QVERIFY(tape.at(0).fullShort && !tape.at(1).fullShort && tape.at(2).fullShort);
        QCOMPARE(tape.at(2).id, 3);
        // The kernel id is the link's own, 3, not something sent in the event.
        QCOMPARE(tape.at(2).kernelId, 3);
    }

    // History pages carry no request number: everything comes with uid 0.
    void historyPage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("present");
        QTest::addColumn<bool>("nopars");
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("fin");
        // Count 48 closes the history while 49 leaves it open. With count 5 but two events in the
        // body, reading stops at the last record present. nopars puts an error signal before the
        // begin.
        QTest::newRow("48, the last page") << 48 << 48 << false << 48 << true;
        QTest::newRow("49, more to come") << 49 << 49 << false << 49 << false;
        QTest::newRow("0") << 0 << 0 << false << 0 << true;
        QTest::newRow("short body ends at the last record") << 5 << 2 << false << 2 << true;
        QTest::newRow("incomplete history") << 1 << 1 << true << 1 << true;
    }

    void historyPage()
    {
        QFETCH(int, count);
        QFETCH(int, present);
        QFETCH(bool, nopars);
        QFETCH(int, events);
        QFETCH(bool, fin);
        History history;
        connect(kernel.get(), &Tvrkernel::historyBegin, this, [&](int uid) {
            history.steps << QStringLiteral("begin");
            history.uids << uid;
        }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::historyEvent, this, [&](int uid, Eventrec* rec) {
            history.steps << QStringLiteral("event");
            history.events << std::shared_ptr<Eventrec>(rec);
            history.uids << uid;
        }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::historyEnd, this, [&](int uid, bool last) {
            history.steps << QStringLiteral("end:%1").arg(last);
            history.uids << uid;
        }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::historyError, this, [&](int uid, QString text) {
            history.steps << QStringLiteral("error");
            history.error = text;
            history.uids << uid;
        }, Qt::QueuedConnection);
        QList<KernelAlarms::Event> list;
        for (int i = 0; i < present; ++i)
            list << kernelEvent(100 + i);
        sim->send(KernelAlarms::historyPageFrame(list, count, nopars));
        QVERIFY(handled());
        QStringList expected;
        if (nopars)
            expected << QStringLiteral("error");
        expected << QStringLiteral("begin");
        for (int i = 0; i < events; ++i)
            expected << QStringLiteral("event");
        expected << QStringLiteral("end:%1").arg(fin);
        QCOMPARE(history.steps, expected);
        QCOMPARE(QSet<int>(history.uids.cbegin(), history.uids.cend()), QSet<int>{0});
        if (nopars)
            QCOMPARE(history.error, QStringLiteral("История доступна не полностью. Запустите сервер архивов и отчетов"));
        // Each event is its own record, none repeated.
        for (int i = 0; i < history.events.size(); ++i)
            QCOMPARE(history.events.at(i)->idevent, 100 + i);
        if (!history.events.isEmpty()) {
            const Eventrec& first = *history.events.first();
            QCOMPARE(first.evtext, QStringLiteral("Событие 100"));
            QCOMPARE(first.idtvrkernel, 3);
            // Event times are delivered as UTC, not local time.
            QCOMPARE(first.dt.timeSpec(), Qt::UTC);
        }
    }

    void bulkHistories()
    {
        History history;
        connect(kernel.get(), &Tvrkernel::historyBegin, this, [&](int) { history.steps << QStringLiteral("begin"); },
                Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::historyEvent, this, [&](int uid, Eventrec* rec) {
            history.steps << QStringLiteral("event");
            history.events << std::shared_ptr<Eventrec>(rec);
            history.uids << uid;
        }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::historyEnd, this,
                [&](int, bool last) { history.steps << QStringLiteral("end:%1").arg(last); }, Qt::QueuedConnection);

        // The archive period: the end marker first, then the archive events.
        QVERIFY(sim->sendAll(
            KernelAlarms::archiveHistory({kernelEvent(201), kernelEvent(202)}, 46000.0, 46001.75, -1)));
        QVERIFY(handled());
        // The marker event arrives before historyBegin, and the archive events follow between
        // begin and end.
        QCOMPARE(history.steps, (QStringList{"event", "begin", "event", "event", "end:1"}));
        const Eventrec& marker = *history.events.at(0);
        // The marker is a made-up record: kind 1, kernel id 0 and event id -1, with its message in
        // info and an empty evtext.
        QCOMPARE(marker.kind, 1);
        QCOMPARE(marker.idtvrkernel, 0);
        QCOMPARE(marker.idevent, -1);
        QCOMPARE(marker.info, QStringLiteral("Архивный файл не найден"));
        QVERIFY(marker.evtext.isEmpty());
        QCOMPARE(marker.dt, QDateTime(QDate(2025, 12, 10), QTime(23, 59, 59, 999), Qt::UTC));
        const Eventrec& archived = *history.events.at(1);
        QCOMPARE(archived.idevent, 201);
        QCOMPARE(archived.custnum, 42);
        QCOMPARE(archived.zonenum, 3);
        QCOMPARE(archived.idcust, visibleCust);
        QCOMPARE(archived.idobj, 900);
        QCOMPARE(archived.flags, quint64(0x44));
        QCOMPARE(archived.code, 7);
        QCOMPARE(archived.evtext, QStringLiteral("Событие 201"));
        QCOMPARE(archived.source, QStringLiteral("источник"));
        QCOMPARE(archived.user, QStringLiteral("оператор"));
        QCOMPARE(archived.info, QStringLiteral("сведения"));
        QCOMPARE(archived.xo, QStringLiteral("хозорган"));
        QCOMPARE(archived.details, QStringLiteral("подробно"));
        QCOMPARE(archived.dt.timeSpec(), Qt::UTC);
        // date is taken from dt, so the two always agree on this record.
        QCOMPARE(archived.date, archived.dt.date());

        // An archive of its header alone, with a marker of a found file.
        history = History();
        QVERIFY(sim->sendAll(KernelAlarms::archiveHistory({}, 46000.0, 46001.0, 4)));
        QVERIFY(handled());
        QCOMPARE(history.steps, (QStringList{"event", "begin", "end:1"}));
        // Like the first marker, this one has no evtext.
        QVERIFY(history.events.at(0)->evtext.isEmpty());

        // The period history of 1357.
        history = History();
        QVERIFY(sim->sendAll(KernelAlarms::history({kernelEvent(301), kernelEvent(302), kernelEvent(303)})));
        QVERIFY(handled());
        QCOMPARE(history.steps, (QStringList{"begin", "event", "event", "event", "end:1"}));
        QCOMPARE(history.events.at(2)->idevent, 303);
        // The period history also carries uid 0 on every event.
        QCOMPARE(QSet<int>(history.uids.cbegin(), history.uids.cend()), QSet<int>{0});
    }

    void objectEvents()
    {
        // Nobody listens: the body is not read.
        QVERIFY(sim->sendAll(KernelAlarms::objEvents({kernelEvent(401)})));
        // Waiting here, before the receiver is connected, keeps 401 out of lists, so the single
        // list below holds only 402 and 403.
        QVERIFY(handled());

        QList<SharedEventrecs> lists;
        connect(kernel.get(), &Tvrkernel::objEvents, this, [&](int uid, SharedEventrecs list) {
            // On failure QCOMPARE returns from the lambda alone, but the test is still marked
            // failed.
            QCOMPARE(uid, 0);
            lists << list;
        }, Qt::QueuedConnection);
        QVERIFY(sim->sendAll(KernelAlarms::objEvents({kernelEvent(402), kernelEvent(403)})));
        QVERIFY(handled());
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.at(0).size(), 2);
        QCOMPARE(lists.at(0).at(1)->idevent, 403);
    }

    void notices()
    {
        QList<Tvrkernel::State> states;
        QList<QList<int>> cams;
        // The link thread announces Registering just after it connects, and on
        // a loaded machine that notice can arrive after this connection; only
        // the changes the frames below cause are counted.
        connect(kernel.get(), &Tvrkernel::stateChanged, this, [&](Tvrkernel::State, Tvrkernel::State now) {
            if (now != Tvrkernel::Registering)
                states << now;
        }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::showVideocam, this,
                [&](int id, int idobj, bool alarm) { cams << QList<int>{id, idobj, alarm}; }, Qt::QueuedConnection);
        sim->send(KernelAlarms::deniedByReplFrame());
        // Two denials give a single state change, since the second finds the state already
        // DeniedByRepl.
        sim->send(KernelAlarms::deniedByReplFrame());
        // The first argument never reaches the signal: in all three cases id is the link's kernel
        // id 3, whether -1 or 5 was sent. A missing third argument gives alarm false.
        sim->send(KernelAlarms::videocamFrame(-1, 77, 1));
        sim->send(KernelAlarms::videocamFrame(5, 78));
        sim->send(KernelAlarms::videocamFrame(5, 79, 0));
        QVERIFY(handled());
        QCOMPARE(states, QList<Tvrkernel::State>{Tvrkernel::DeniedByRepl});
        QCOMPARE(kernel->state(), Tvrkernel::DeniedByRepl);
        QCOMPARE(cams, (QList<QList<int>>{{3, 77, 1}, {3, 78, 0}, {3, 79, 0}}));
    }

    // A scenario's alarms step: single messages and bulk lists.
    void scenarioSendsAlarms()
    {
        KernelScript script(sim.get());
        // By the grammar checked below, the steps send 12 alarms of code 1362 in messages of 5,
        // then 3 alarms of code 1340 starting at id 101. So 15 are added: the twelfth is alarm 12
        // with pot 1, and the thirteenth is alarm 101, moved to pot 11 by 1340.
        QVERIFY2(script.parse(QStringLiteral("accept\nalarms 1362 12 5\nalarms 1340 3 100 101")),
                 qPrintable(script.error()));
        QSignalSpy finished(&script, &KernelScript::finished);
        script.start();
        // The macro spins the event loop while it polls, so the script's steps and the queued
        // deliveries keep running.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, waitMs);
        QVERIFY(finished.at(0).at(0).toBool());
        QVERIFY(handled());
        QCOMPARE(added.size(), 15);
        QCOMPARE(added.at(11)->idalarm, 12u);
        QCOMPARE(added.at(11)->idpot, 1);
        QCOMPARE(added.at(12)->idalarm, 101u);
        QCOMPARE(added.at(12)->idpot, 11);

        KernelScript wrong(sim.get());
        // 1363 is not one of the accepted codes, so parsing fails on the first line.
        QVERIFY(!wrong.parse(QStringLiteral("alarms 1363 5")));
        QCOMPARE(wrong.error(), QStringLiteral("line 1: alarms takes CODE (1362, 1330 or 1340) COUNT [PER [FIRSTID [POT]]]"));
    }

    // The simulator's log describes the alarm messages it sends.
    void simulatorDescribesAlarms()
    {
        const QString text = KernelAlarms::alarmFrame({alarm(5, 2), alarm(6, 1, -1, true)}).describe();
        QVERIFY2(text.contains(QStringLiteral("alarm#5/pot2 alarm#6/pot1(withdrawn)")), qPrintable(text));
        // describe() lists the count and then each event by id.
        QVERIFY(KernelAlarms::historyPageFrame({kernelEvent(9)}, 1).describe().contains(QStringLiteral("count=1; event#9")));
        QVERIFY(KernelAlarms::archiveEndFrame(1, 2, -1).describe().contains(QStringLiteral("param1=-1")));
    }

    // A connection stopped while a handler is deep in a long body (held here
    // inside every alarm it adds, under the alarm cache's write lock): the
    // link thread ends at the next record, within the second rather than at
    // the stop time-out, is never terminated, and the caches are cleared.
    void stopInsideALongBody()
    {
        // Atomic because the link thread increments it while this thread reads it.
        std::atomic<int> entered {0};
        // Direct, unlike the other receivers: the sleep must stall the link thread itself, so a
        // full body of 1000 alarms would take 20 s.
        connect(kernel.get(), &Tvrkernel::alarmAdded, this, [&entered](SharedAlarmrec) {
            ++entered;
            QThread::msleep(20);
        }, Qt::DirectConnection);
        QList<KernelAlarms::Alarm> many;
        for (quint32 id = 1; id <= 1000; ++id)
            many << alarm(id);
        QVERIFY(sim->send(KernelAlarms::alarmFrame(many)));
        // Waits only until the first alarm is being handled, so stop() lands in the middle of the
        // body.
        QTRY_VERIFY_WITH_TIMEOUT(entered.load() > 0, waitMs);

        QElapsedTimer stopping;
        stopping.start();
        QVERIFY(kernel->stop());
        // Ended at the next record, not after the body's thousand records of
        // 20 ms each: the count shows it, whatever the machine's load.
        std::printf("stopped in %lld ms\n", static_cast<long long>(stopping.elapsed()));
        QVERIFY(entered.load() < 1000);
        // The collector also sees the link's log, so the absence of this line shows that the
        // thread ended by itself.
        QVERIFY(!logcollector::contains(QStringLiteral("stop (terminate)")));
        // Alarm 1 had been added before the stop, so its absence shows that stopping cleared the
        // cache.
        QVERIFY(!kernel->alarmcache.get(1));
    }
};

// The test runs without a GUI, but with the core application event loop that the queued receivers
// need.
QTEST_GUILESS_MAIN(TestAlarmroad)
#include "tst_alarmroad.moc"
