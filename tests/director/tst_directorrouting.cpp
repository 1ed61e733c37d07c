// Alarm and change routing: the alarm categories with the reaction category,
// a Kernel alarm of the card on screen re-reading the card before the alarm
// list hears of it, changes and withdrawals, the web-service alarms against
// the web selection and their seen-by-operator confirmation, and signals of a
// connection that reinit has replaced reaching nobody.

#include "directorfixture.h"
#include "directorsignallog.h"

#include "core/profile/profilemanager.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QSignalSpy>
#include <QtTest>

using namespace directorfixture;
using velmor::tvra::reactarm::ReactarmAlarmTrid;

namespace {

// Builds the data of a simulated Kernel with range 1 and one category for each id in pots, so pots
// {1, 3} gives "Категория 1" and "Категория 3". Cards 21 and 22 are added, with devices 1 and 3 on
// them, loop 2 on card 21, and object 4 with no card.
KernelData routingBase(const QList<int>& pots)
{
    KernelData data;
    data.ranges = {1};
    for (int id : pots)
        data.pots << KernelData::Pot{id, 0, QStringLiteral("Категория %1").arg(id), QStringLiteral("Категория")};
    // A card's number is 100 plus its id, so card 21 is number 121; alarmOf and initTestCase
    // derive the same numbers, and the three must agree.
    for (int id : {21, 22})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 0, 0, 1};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор"), 21),
                    KernelData::object(2, 1, 162, 1, QStringLiteral("Шлейф"), 21),
                    KernelData::object(3, 0, 150, 0, QStringLiteral("Другой"), 22),
                    KernelData::object(4, 0, 178, 102, QStringLiteral("Камера"))};
    // The device is watched by the stream camera.
    data.links = {{1, 1, -1, 5, 1}, {2, 4, 1, 5, 1}};
    // Object 4's stream address is the one changes() expects in the VideoData produced for device
    // 1.
    data.strdata = {KernelData::streamCameraData(4, QStringLiteral("rtsp://10.0.0.4/live"), true)};
    return data;
}

// Builds one alarm for KernelAlarms::alarmFrame. The card number follows the same 100 + id rule as
// routingBase, so alarmOf(701, 2, 1, 21) carries card number 121.
KernelAlarms::Alarm alarmOf(quint32 idalarm, int idpot, int idobj, int idcust)
{
    KernelAlarms::Alarm alarm;
    alarm.idalarm = idalarm;
    alarm.idpot = idpot;
    alarm.idobj = idobj;
    alarm.idcust = idcust;
    alarm.custnum = 100 + idcust;
    return alarm;
}

// Fills a web-service alarm id with hasKernel and valid set; webAlarms builds the selected alarm
// as (7, 4, 5) and a sibling alarm as (7, 4, 6).
ReactarmAlarmTrid tridOf(int idKernel, int idExec, uint idAlarm)
{
    ReactarmAlarmTrid trid;
    trid.idKernel = idKernel;
    trid.hasKernel = true;
    trid.idExec = idExec;
    trid.idAlarm = idAlarm;
    trid.valid = true;
    return trid;
}

// The ids of every category list the Director announces, in order.
struct PotLog : QObject
{
    // One entry per setAlarmpots emission, in the order they came.
    QList<QList<int>> lists;

    explicit PotLog(Director* director)
    {
        // The receiver context is this, so the connection ends when the PotLog goes out of scope
        // and later tests are not logged.
        connect(director, &Director::setAlarmpots, this, [this](SharedAlarmpots& pots) {
            QList<int> ids;
            for (const SharedAlarmpot& pot : qAsConst(pots))
                ids << pot->id;
            lists << ids;
        });
    }
    // Returns an empty list before any announcement, so QTRY_COMPARE keeps polling instead of
    // reading from an empty list.
    QList<int> last() const { return lists.isEmpty() ? QList<int>() : lists.last(); }
};

} // namespace

class TestDirectorRouting : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> full;
    // full announces categories 1, 2, 3 and 11 and partial announces 1 and 3; the categories test
    // compares the lists they produce.
    std::unique_ptr<SimKernel> partial;
    GrdwebSim web;
    Director* director = nullptr;

    // Connections as configured, every Kernel online.
    void setup(bool withFull, bool withPartial, bool withWeb)
    {
        // Kernel connections get ids from 1 in the order listed here, so full and partial together
        // become 1 and 2.
        QList<ConnectionTvrkernel*> kernels;
        if (withFull)
            kernels << kernelEntry("Полный", full->port());
        if (withPartial)
            kernels << kernelEntry("Частичный", partial->port());
        QList<ConnectionTvrgrdweb*> webs;
        if (withWeb)
            webs << webEntry("Веб", web);
        QVERIFY(configure(kernels, webs));
        // reinit is what applies the stored configuration, so it must follow configure.
        director->reinit();
        // With both Kernels int(true) + int(true) is 2, so connections 1 and 2 are brought online;
        // with one Kernel only id 1.
        for (int id = 1; id <= int(withFull) + int(withPartial); ++id)
            QVERIFY(goOnline(id));
        // The web-service connection is reached under id 1001 and is waited on until it reports
        // ready.
        if (withWeb)
            QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        full = std::make_unique<SimKernel>(routingBase({1, 2, 3, 11}));
        partial = std::make_unique<SimKernel>(routingBase({1, 3}));
        // Only the full Kernel answers card requests; cards 121 and 122 match the numbers
        // routingBase gives cards 21 and 22.
        auto* answers = new KernelAnswers(full->sim.get(), full->sim.get());
        for (int idcust : {21, 22}) {
            KernelAnswers::Card card;
            card.number = QString::number(100 + idcust);
            answers->addCard(idcust, card);
        }
        QVERIFY(full->listen());
        QVERIFY(partial->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        // Director is a single shared instance; every test reconfigures it through setup instead
        // of making a new one.
        director = Director::getInstance();
    }

    void cleanupTestCase()
    {
        // Connections are closed while the web simulator still runs, and only then is it stopped.
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // The reaction category goes before category 2, or last without it,
    // and only while a web-service connection exists.
    void categories_data()
    {
        QTest::addColumn<bool>("withFull");
        QTest::addColumn<bool>("withPartial");
        QTest::addColumn<bool>("withWeb");
        QTest::addColumn<QList<int>>("expected");
        // Worked case: full's categories 1, 2, 3, 11 with web give 1, 12, 2, 3, 11, with 12 placed
        // before 2. Partial's 1, 3 has no 2, so 12 goes last, giving 1, 3, 12.
        QTest::newRow("1 2 3 11 with web") << true << false << true << QList<int>{1, 12, 2, 3, 11};
        QTest::newRow("1 3 with web") << false << true << true << QList<int>{1, 3, 12};
        QTest::newRow("no web") << true << false << false << QList<int>{1, 2, 3, 11};
        QTest::newRow("two kernels, web") << false << true << true << QList<int>{1, 3, 12};
        QTest::newRow("both kernels, web") << true << true << true << QList<int>{1, 12, 2, 3, 11};
    }

    void categories()
    {
        QFETCH(bool, withFull);
        QFETCH(bool, withPartial);
        QFETCH(bool, withWeb);
        QFETCH(QList<int>, expected);
        // The log is made before setup so it catches the list announced by reinit.
        PotLog pots(director);
        setup(withFull, withPartial, withWeb);
        QTRY_COMPARE_WITH_TIMEOUT(pots.last(), expected, waitMs);
    }

    // The operator's profile hides the mobile objects' category; a real
    // change of the profile on its connection shows at once.
    void hiddenMobileCategory()
    {
        setup(true, false, true);
        Tvrkernel* k = tvrkernel(1);
        // The profile comes in over connection 1, and the wait below lets it become current, with
        // id 1, before the writes.
        emit k->profile(QStringLiteral("<XML_INTFC><XML_MPO_SHOW_ALARM_POT>1</XML_MPO_SHOW_ALARM_POT></XML_INTFC>"));
        QTRY_COMPARE(ProfileManager::getInstance()->currentid(), 1);
        const SharedProfile profile = ProfileManager::getInstance()->current();
        // Logged only after the profile is current, so only the announcements caused by the two
        // writes count.
        PotLog pots(director);
        profile->beginWrite(false);
        profile->intf.showAlarmPot = false;
        profile->endWrite(Profile::Alarmpots);
        // Hiding removes category 11: 1, 12, 2, 3, 11 becomes 1, 12, 2, 3. Showing it again
        // restores 11 at the end.
        QTRY_COMPARE(pots.last(), (QList<int>{1, 12, 2, 3}));
        profile->beginWrite(false);
        profile->intf.showAlarmPot = true;
        profile->endWrite(Profile::Alarmpots);
        QTRY_COMPARE(pots.last(), (QList<int>{1, 12, 2, 3, 11}));
    }

    // An alarm of the card on screen re-reads the card before the alarm
    // list hears of it; an alarm of another card does not.
    void alarmRoad()
    {
        setup(true, false, false);
        // countOf(359) counts the frames of that code the simulated Kernel received; selecting
        // card 21 must raise it.
        const int before = full->countOf(359);
        QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
        QTRY_VERIFY_WITH_TIMEOUT(full->countOf(359) > before, waitMs);
        // The pause lets trailing frames arrive, so asked is a stable base for the alarm's effect.
        QTest::qWait(300);
        const int asked = full->countOf(359);
        DirectorSignalLog log(director);
        QSignalSpy added(director, &Director::addTvrkernelAlarm);
        // Alarm 701 is on device 1 of card 21, the card on screen.
        QVERIFY(full->sim->send(KernelAlarms::alarmFrame({alarmOf(701, 2, 1, 21)})));
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, waitMs);
        QCOMPARE(added.first().first().toInt(), 1);
        QCOMPARE(added.first().at(1).value<SharedAlarmrec>()->idalarm, 701u);
        // DirectorSignalLog records signal names in order, so the indexes prove the card update,
        // then the object update, then the alarm.
        const int custIndex = log.names.indexOf("hasCustUpdates");
        QVERIFY(custIndex >= 0);
        QVERIFY(custIndex < log.names.indexOf("hasObjUpdates"));
        QVERIFY(log.names.indexOf("hasObjUpdates") < log.names.indexOf("addTvrkernelAlarm"));
        QTRY_VERIFY_WITH_TIMEOUT(full->countOf(359) > asked, waitMs);
        QTest::qWait(300);
        const int reread = full->countOf(359);

        // Alarm 702 is on card 22, not on screen; after the pause the count must still equal
        // reread.
        QVERIFY(full->sim->send(KernelAlarms::alarmFrame({alarmOf(702, 2, 3, 22)})));
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 2, waitMs);
        QTest::qWait(300);
        QCOMPARE(full->countOf(359), reread);

        // A change, then a withdrawal.
        QSignalSpy changed(director, &Director::updTvrkernelAlarm);
        QSignalSpy removed(director, &Director::delTvrkernelAlarm);
        // Each of the two ids gives one update signal carrying connection 1, including 703, which
        // no frame ever sent.
        emit tvrkernel(1)->alarmChanged({701u, 703u});
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, waitMs);
        QCOMPARE(changed.first().first().toInt(), 1);
        // The same alarm sent again with withdrawn set yields delTvrkernelAlarm(1, 702).
        KernelAlarms::Alarm gone = alarmOf(702, 2, 3, 22);
        gone.withdrawn = true;
        QVERIFY(full->sim->send(KernelAlarms::alarmFrame({gone})));
        QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, waitMs);
        QCOMPARE(removed.first(), (QVariantList{1, 702u}));
        // Clears the selection so the next test starts with none.
        director->unCurrent();
    }

    // Changes of a connection, each passed on with its id and checked
    // against the selection.
    void changes()
    {
        setup(true, false, false);
        const int before = full->countOf(359);
        QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
        QTRY_VERIFY_WITH_TIMEOUT(full->countOf(359) > before, waitMs);
        QTest::qWait(300);
        const int asked = full->countOf(359);
        Tvrkernel* k = tvrkernel(1);
        QSignalSpy infstate(director, &Director::updresultInfstate);
        QSignalSpy removes(director, &Director::hasObjRemoves);
        QSignalSpy communits(director, &Director::updCommunits);
        QSignalSpy readers(director, &Director::updSkdreaders);
        QSignalSpy diaps(director, &Director::setCustdiaps);
        QSignalSpy loops(director, &Director::updLoopObj);
        QSignalSpy custs(director, &Director::hasCustUpdates);
        QSignalSpy videos(director, &Director::showVideodata);
        // Each signal of connection 1 must come out of the Director with id 1 first; the checks
        // below read them after the card and video signals arrived.
        emit k->objChangedInfstate({QPairInt(1, 21)});
        emit k->objRemoved({3});
        // Two unit ids give two updCommunits signals.
        emit k->communitsUpdated({3, 4});
        emit k->skdreadersUpdated({5});
        emit k->custdiapsChanged();
        emit k->objChanged({2});
        emit k->custChangedState({22});
        // Device 1 is linked to camera 4 in routingBase, so the video signal names object 4 and
        // its stream address.
        emit k->showVideocam(1, 1, true);
        QTRY_COMPARE(custs.count(), 1);
        QTRY_COMPARE(videos.count(), 1);
        const auto view = videos.first().first().value<VideoData>();
        QCOMPARE(view.idobj, 4);
        QCOMPARE(view.url, QStringLiteral("rtsp://10.0.0.4/live"));
        QVERIFY(view.frame);
        QCOMPARE(infstate.first(), (QVariantList{1, 1, 21}));
        QCOMPARE(removes.first(), (QVariantList{1, 3}));
        QCOMPARE(communits.count(), 2);
        QCOMPARE(readers.first(), (QVariantList{1, 5}));
        QCOMPARE(diaps.first().first().toInt(), 1);
        QCOMPARE(loops.first(), (QVariantList{1, 2}));
        QCOMPARE(custs.first(), (QVariantList{1, 22}));
        // The infstate change of the selected object re-read the card.
        QTRY_VERIFY_WITH_TIMEOUT(full->countOf(359) > asked, waitMs);
        director->unCurrent();
    }

    // A queued signal of a connection that reinit replaced reaches nobody,
    // even when a new connection took its id; its tape event is freed.
    void replacedConnection()
    {
        setup(true, false, false);
        // The pointer to the connection about to be replaced is kept so its signals can be sent
        // after reinit.
        Tvrkernel* old = tvrkernel(1);
        QSignalSpy removed(director, &Director::delTvrkernelAlarm);
        QSignalSpy tape(director, &Director::evtapeEvent);
        QSignalSpy videos(director, &Director::showVideodata);
        auto event = SharedEventrec::create();
        event->idevent = 4242;
        // The weak pointer shows when the last strong reference to the event is released.
        const QWeakPointer<velmor::tvra::Eventrec> held = event;
        emit old->alarmRemoved(77);
        emit old->showVideocam(1, 1, false);
        emit old->evtapeEvent(event, false, true);
        // Drops the test's own reference, so only the queued signal can keep the event alive.
        event.reset();
        // Same entry, so the new connection takes id 1; the checks show the old one's queued
        // signals are still not passed on.
        QVERIFY(configure({kernelEntry("Полный", full->port())}));
        director->reinit();
        QTest::qWait(200);
        QTRY_VERIFY(held.isNull());
        // Signals from the new connection may arrive; only those with the old values are
        // forbidden.
        for (const QVariantList& args : qAsConst(removed))
            QVERIFY(args.at(1).toUInt() != 77u);
        for (const QVariantList& args : qAsConst(tape))
            QVERIFY(args.first().value<SharedEventrec>()->idevent != 4242);
        QCOMPARE(videos.count(), 0);
    }

    // Web-service alarms against the web selection.
    void webAlarms()
    {
        setup(false, true, true);
        Tvrgrdweb* w = tvrgrdwebs().value(1001);
        const ReactarmAlarmTrid selected = tridOf(7, 4, 5);
        const ReactarmAlarmTrid otherAlarm = tridOf(7, 4, 6);
        // Selects alarm (4, 5) on Kernel 7 of web connection 1001, the same id as the selected
        // trid, so getCugrdweb reports it ready and valid.
        director->setCurrent(CurrentItem::grdweb(1001, 7, 21, 1, {4, 5, true}));
        bool ready = false, valid = false;
        director->getCugrdweb(ready, valid);
        QVERIFY(valid);
        QVERIFY(ready);

        QSignalSpy removed(director, &Director::delTvrgrdwebAlarm);
        QSignalSpy updated(director, &Director::updTvrgrdwebAlarm);
        QSignalSpy custs(director, &Director::updTvrgrdwebCust);
        QSignalSpy devices(director, &Director::updTvrgrdwebObj);
        QSignalSpy added(director, &Director::addTvrgrdwebAlarm);

        // Counts getCustInfo commands to the web service's /client/cmd path; each one is a card
        // request.
        const auto cardRequests = [this] {
            int count = 0;
            for (const GrdwebSim::Request& request : web.requests("/client/cmd"))
                count += request.query.contains({QStringLiteral("cmd"), QStringLiteral("getCustInfo")}) ? 1 : 0;
            return count;
        };
        QTRY_VERIFY_WITH_TIMEOUT(cardRequests() >= 1, waitMs);
        QTest::qWait(200);
        const int cardAsked = cardRequests();
        // Both alarms give update signals, but only the selected one adds a card request:
        // cardAsked + 1.
        emit w->updAlarms({selected, otherAlarm});
        QTRY_COMPARE(updated.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(cardRequests(), cardAsked + 1, waitMs);

        // Both cards give signals, yet only card 21, the one selected, adds a request, reaching
        // cardAsked + 2; the pause confirms no third.
        emit w->updCusts({velmor::tvra::reactarm::ReactarmCustTwid{7, 21, true},
                          velmor::tvra::reactarm::ReactarmCustTwid{7, 22, true}});
        QTRY_COMPARE(custs.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(cardRequests(), cardAsked + 2, waitMs);
        QTest::qWait(200);
        QCOMPARE(cardRequests(), cardAsked + 2);
        emit w->updDevices({velmor::tvra::reactarm::ReactarmDeviceTwid{7, 3, true}});
        QTRY_COMPARE(devices.count(), 1);
        QCOMPARE(devices.first().first().toInt(), 1001);

        // Removing the other alarm keeps the selection valid; removing the selected one
        // invalidates it.
        emit w->remAlarms({otherAlarm});
        QTRY_COMPARE(removed.count(), 1);
        director->getCugrdweb(ready, valid);
        QVERIFY(valid);
        emit w->remAlarms({selected});
        QTRY_COMPARE(removed.count(), 2);
        director->getCugrdweb(ready, valid);
        QVERIFY(!valid);

        auto alarm = velmor::tvra::reactarm::SharedReactarmAlarm::create();
        // The same alarm passed twice gives two add signals.
        emit w->newAlarms({alarm, alarm});
        QTRY_COMPARE(added.count(), 2);

        // Seen by the operator: told to the service; an unknown id sends
        // nothing.
        const int before = web.requests("/client/cmd").size();
        // Id 1005 matches no connection and sends nothing, so exactly one request, from 1001, is
        // awaited.
        director->confirmTvrgrdwebAlarm(1005, selected);
        director->confirmTvrgrdwebAlarm(1001, selected);
        QTRY_COMPARE_WITH_TIMEOUT(web.requests("/client/cmd").size(), before + 1, waitMs);
        QVERIFY(web.last("/client/cmd").query.contains(
            {QStringLiteral("cmd"), QStringLiteral("SetAlarmreactViewDesision")}));
    }
};

// Expands to main(), which runs every private slot in declaration order, with setup inside each
// test reconfiguring the shared Director.
QTEST_MAIN(TestDirectorRouting)
#include "tst_directorrouting.moc"
