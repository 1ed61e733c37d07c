// The connection's code-36 events beyond the login itself, its terminal
// requests, its profile messages and its daily password, end to end against
// the Kernel simulator.

#include "connectionfixture.h"
#include "core/profile/profilemanager.h"
#include "kernel/link/tvrkernellink.h"
#include "logcollector.h"

#include <QtTest>

namespace {

// Account registered with the simulator in init; changeProfile reuses it to authenticate and
// transportLoss reuses it to reach Loading.
const QString user = QStringLiteral("oper");
const QString password = QStringLiteral("Zq-81-secret");

// The link's closing line of a message whose description holds `part`,
// starting with "~" when nothing handled it.
bool loggedAsUnhandled(const QString& part)
{
    // Counts collected log lines that contain both "~msg" and the given part; a single matching
    // line is enough to count as unhandled.
    return logcollector::count([&part](const QString& line) {
        return line.contains(QStringLiteral("~msg")) && line.contains(part);
    }) > 0;
}

} // namespace

// The fixture is reset after every test and listened on again before the next, so no connection,
// frame record or account carries over between tests.
class TestTvrkernelEvents : public QObject, private ConnectionFixture
{
    Q_OBJECT

    // Sends an event and a marker after it; returns once the marker is
    // handled, so the event is too.
    bool sendAndSettle(const QString& xml)
    {
        // The spy is created before anything is sent, so a fast answer to the marker cannot slip
        // past it; the events are assumed to be handled in the order sent.
        QSignalSpy marker(kernel.get(), qOverload<QString, QString, bool>(&Tvrkernel::message));
        kernelLogin->sendEvent(xml);
        kernelLogin->sendEvent(QStringLiteral("<ConnectEnable/>"));
        return QTest::qWaitFor(
            [&marker] {
                // Every recorded call is scanned because the event itself may emit messages first;
                // as defragmentation shows, those carry false as the third argument and the
                // ConnectEnable marker's carries true.
                for (const QList<QVariant>& call : qAsConst(marker)) {
                    if (call.at(2).toBool())
                        return true;
                }
                return false;
            },
            waitMs);
    }

private slots:
    // Installed once for the whole class, so log counts accumulate across tests rather than
    // starting from zero.
    void initTestCase() { logcollector::install(); }

    void init()
    {
        // Each test starts listening anew and registers the account again, since cleanup reset the
        // fixture.
        QVERIFY(listen());
        kernelLogin->addAccount(user, password, 5);
    }

    void cleanup() { reset(); }

    // ChangeProfile logs in again (message 40) only once the link is in.
    void changeProfile()
    {
        QVERIFY(reachLogin());
        // Before authentication the event is fully handled, as the marker proves, yet it produces
        // no frame 40.
        QVERIFY(sendAndSettle(QStringLiteral("<ChangeProfile/>")));
        QVERIFY(framesOf(40).isEmpty());
        // After authenticating and reaching Loading, the same event yields exactly one frame 40;
        // past its first four bytes its body must equal that of the login frame 23, and the
        // simulator then counts a second login.
        QVERIFY(kernel->sendAuth(user, password));
        QVERIFY(waitState(Tvrkernel::Loading));
        QVERIFY(sendAndSettle(QStringLiteral("<ChangeProfile/>")));
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(40).size(), 1, waitMs);
        QCOMPARE(framesOf(40).first().body().mid(4), framesOf(23).first().body().mid(4));
        QTRY_COMPARE_WITH_TIMEOUT(kernelLogin->logins(), 2, waitMs);
    }

    void defragmentation()
    {
        QVERIFY(reachLogin());
        // Created after login, so it records only the two events' messages and the marker's: three
        // in all.
        QSignalSpy messages(kernel.get(), qOverload<QString, QString, bool>(&Tvrkernel::message));
        QVERIFY(sendAndSettle(QStringLiteral("<A><Connect5minut/><Connect15second/></A>")));
        // Each recognised child of the unknown wrapper A yields one message with false as its
        // third argument, and the marker adds the one with true.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("repl"));
        QCOMPARE(messages.at(0).at(1).toString(),
                 QStringLiteral("Внимание через 5 минут будет проведена дефрагментация БД"));
        QCOMPARE(messages.at(0).at(2).toBool(), false);
        QVERIFY(messages.at(1).at(1).toString().startsWith(QStringLiteral("Выполняется дефрагментация БД.\n")));
        QCOMPARE(messages.at(1).at(2).toBool(), false);
        QCOMPARE(messages.at(2).at(2).toBool(), true);
        // The unknown wrapper marks the message, the recognised events do not.
        QTRY_VERIFY_WITH_TIMEOUT(loggedAsUnhandled(QStringLiteral("<A><Connect5minut/>")), waitMs);
        // The marker was handled, so no "~msg" line contains its quoted description.
        QVERIFY(!loggedAsUnhandled(QStringLiteral("'<?xml ...?><ConnectEnable/>'")));
    }

    void historyWarning()
    {
        QVERIFY(reachLogin());
        QSignalSpy errors(kernel.get(), &Tvrkernel::historyError);
        // The test expects two historyError signals for the two occurrences of ParsNotConnected,
        // one as direct text and one inside Y, while X's text adds none; the first carries 0 and
        // the history text.
        QVERIFY(sendAndSettle(
            QStringLiteral("<REPORT_ERROR>ParsNotConnected<X>other</X><Y>ParsNotConnected</Y></REPORT_ERROR>")));
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.first().at(0).toInt(), 0);
        QCOMPARE(errors.first().at(1).toString(),
                 QStringLiteral("История доступна не полностью. Запустите сервер архивов и отчетов"));
    }

    void keyReaderMode()
    {
        // The simulator is kept from sending its own version event, so the DBVERSION below is the
        // only one; startKernel is used instead of reachLogin because this test supplies that
        // event itself.
        kernelLogin->announceVersion = false;
        startKernel();
        QVERIFY(sim->waitConnection(0, waitMs));
        QSignalSpy modes(kernel.get(), &Tvrkernel::setKeyMode);
        kernelLogin->sendEvent(QStringLiteral("<DBVERSION><KERNELVERSION>3.9.0 (1)</KERNELVERSION>"
                                              "<VERSION>1080</VERSION><PARAUTHUSEUSBREADER>2</PARAUTHUSEUSBREADER>"
                                              "</DBVERSION>"));
        QVERIFY(waitState(Tvrkernel::Login));
        QTRY_COMPARE_WITH_TIMEOUT(modes.size(), 1, waitMs);
        // The reader mode 2 from PARAUTHUSEUSBREADER is both emitted once and stored in the
        // connection's params.
        QCOMPARE(modes.first().first().toInt(), 2);
        QCOMPARE(kernel->params.get(Params::Key::AuthUseUsbReader).toInt(), 2);
    }

    // The operator's profile text goes to the profile manager.
    void properties()
    {
        // The shared profile is registered before login and kept by the test, so saveToXml can be
        // read after the PROPERTIES event filled it.
        const SharedProfile profile = ProfileManager::getInstance()->put(1, QStringLiteral("k1"), QString());
        QVERIFY(reachLogin());
        QVERIFY(sendAndSettle(
            QStringLiteral("<PROPERTIES><XML_EVENTS_TAPELENGTH>321</XML_EVENTS_TAPELENGTH></PROPERTIES>")));
        QVERIFY(profile->saveToXml().contains(QStringLiteral("<XML_EVENTS_TAPELENGTH>321</XML_EVENTS_TAPELENGTH>")));
        // Losing the connection drops the connection's profile.
        QVERIFY(reconnect());
        // After the reconnect the manager's current profile becomes null.
        QTRY_VERIFY_WITH_TIMEOUT(!ProfileManager::getInstance()->current(), waitMs);
    }

    // End markers hand the assembled stream back; with several, the last wins.
    void endMarkers()
    {
        QVERIFY(reachLogin());
        // Two pieces under code 342 (10 + 5 = 15 bytes) and one under 354 (7 bytes); in hex these
        // codes are 0x0156 and 0x0162, which the "rem" log lines name together with the assembled
        // length.
        sim->send(342, QByteArray(10, 'a'));
        sim->send(342, QByteArray(5, 'b'));
        sim->send(354, QByteArray(7, 'c'));
        // With both markers in one event, only CustsByFilter's 7 bytes are handed back; the 15
        // bytes under 342 stay until a lone CUSTSEND releases them.
        QVERIFY(sendAndSettle(QStringLiteral("<R><CUSTSEND/><CustsByFilter/></R>")));
        QTRY_COMPARE_WITH_TIMEOUT(logcollector::count(QStringLiteral("rem 0x0162/7")), 1, waitMs);
        QCOMPARE(logcollector::count(QStringLiteral("rem 0x0156/15")), 0);
        QVERIFY(sendAndSettle(QStringLiteral("<CUSTSEND/>")));
        QTRY_COMPARE_WITH_TIMEOUT(logcollector::count(QStringLiteral("rem 0x0156/15")), 1, waitMs);

        // Removed objects are handed back only for a "Delete" action.
        sim->send(265, QByteArray(4, 'd'));
        QVERIFY(sendAndSettle(QStringLiteral("<UPDATEOBJECTS><Action>Update</Action></UPDATEOBJECTS>")));
        QCOMPARE(logcollector::count(QStringLiteral("rem 0x0109/")), 0);
        QVERIFY(sendAndSettle(QStringLiteral("<UPDATEOBJECTS><Obj><Action>Delete</Action></Obj></UPDATEOBJECTS>")));
        QTRY_COMPARE_WITH_TIMEOUT(logcollector::count(QStringLiteral("rem 0x0109/4")), 1, waitMs);

        // A disconnection forgets half-assembled streams.
        sim->send(1300, QByteArray(3, 'e'));
        // Settling first makes sure the 3 bytes under 1300 (0x0514) were received before the
        // connection is dropped.
        QVERIFY(sendAndSettle(QStringLiteral("<Nothing/>")));
        QVERIFY(reconnect());
        QVERIFY(waitState(Tvrkernel::Login));
        QVERIFY(sendAndSettle(QStringLiteral("<PERSONESEND/>")));
        QCOMPARE(logcollector::count(QStringLiteral("rem 0x0514/")), 0);
    }

    void terminal()
    {
        QVERIFY(reachLogin());
        // Two raises and one drop leave the count at 1, and only the first raise sends a frame
        // (1114); the next drop takes the count from 1 to 0 and sends the single 1115.
        kernel->setTerminal(true);
        kernel->setTerminal(true);
        kernel->setTerminal(false);
        QVERIFY(sendAndSettle(QStringLiteral("<Nothing/>")));
        QCOMPARE(framesOf(1114).size(), 1);
        QCOMPARE(framesOf(1115).size(), 0);
        kernel->setTerminal(false);
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(1115).size(), 1, waitMs);
        QCOMPARE(kernel->terminalCount(), 0);

        // Without a link the count still moves, and nothing is sent.
        kernel->stop();
        // After stop the count still goes from 0 to 1.
        kernel->setTerminal(true);
        QCOMPARE(kernel->terminalCount(), 1);
    }

    void profileChanges_data()
    {
        // Each row gives the Renews flags to emit and the number of times each of four signals is
        // expected.
        QTest::addColumn<int>("renews");
        QTest::addColumn<int>("alarmpots");
        QTest::addColumn<int>("stopSound");
        QTest::addColumn<int>("intf");
        QTest::addColumn<int>("diaps");
        // Sounds alone gives only stopSound; Diaps adds profileDiapsChanged to stopSound;
        // Alarmpots with Intf gives alarmpotsChanged and profileIntfChanged but no stopSound.
        QTest::newRow("sounds only") << int(Profile::Sounds) << 0 << 1 << 0 << 0;
        QTest::newRow("diaps") << int(Profile::Diaps) << 0 << 1 << 0 << 1;
        QTest::newRow("alarmpots and intf") << int(Profile::Alarmpots | Profile::Intf) << 1 << 0 << 1 << 0;
    }

    // A changed profile goes to the Kernel as message 24 and is announced.
    void profileChanges()
    {
        QFETCH(int, renews);
        QFETCH(int, alarmpots);
        QFETCH(int, stopSound);
        QFETCH(int, intf);
        QFETCH(int, diaps);
        QVERIFY(reachLogin());
        Profile profile(1, QStringLiteral("k1"), QString());
        // The local profile is not held by the manager; wiring it straight to onProfileChanged
        // lets the emit below drive the slot directly.
        connect(&profile, &Profile::changed, kernel.get(), &Tvrkernel::onProfileChanged);
        QSignalSpy alarmpotsSpy(kernel.get(), &Tvrkernel::alarmpotsChanged);
        QSignalSpy stopSoundSpy(kernel.get(), &Tvrkernel::stopSound);
        QSignalSpy intfSpy(kernel.get(), &Tvrkernel::profileIntfChanged);
        QSignalSpy diapsSpy(kernel.get(), &Tvrkernel::profileDiapsChanged);
        emit profile.changed(Profile::Renews(renews));
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(24).size(), 1, waitMs);
        // The body is decoded from Windows-1251 and must be one whole PROPERTIES element.
        const QString text = KernelFrame::fromCp1251(framesOf(24).first().body());
        QVERIFY(text.startsWith(QStringLiteral("<PROPERTIES>")));
        QVERIFY(text.endsWith(QStringLiteral("</PROPERTIES>")));
        QCOMPARE(alarmpotsSpy.size(), alarmpots);
        QCOMPARE(stopSoundSpy.size(), stopSound);
        QCOMPARE(intfSpy.size(), intf);
        QCOMPARE(diapsSpy.size(), diaps);
    }

    // The expiry is the day of the connection's clock at the answer's time,
    // moved to the next day once past; fifty answers in a row leave one
    // renewal, made by the link's one precise timer; a disconnection forgets
    // the password and stops the timer.
    void dailyPassword_data()
    {
        // Columns: the fixed clock reading, the time of day carried by the answer, and the expiry
        // expected from them.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("expiry");
        const QDate day(2026, 3, 2);
        // 12:00 against an answer at 12:00:00.300 stays on the clock's day, 300 ms ahead.
        QTest::newRow("later today") << QDateTime(day, QTime(12, 0)) << QTime(12, 0, 0, 300)
                                     << QDateTime(day, QTime(12, 0, 0, 300));
        // The answer at 00:00:00.200 is earlier in the day than the clock's 23:59:59.900, so it
        // moves to the next day, still only 300 ms ahead.
        QTest::newRow("just after midnight") << QDateTime(day, QTime(23, 59, 59, 900)) << QTime(0, 0, 0, 200)
                                             << QDateTime(day.addDays(1), QTime(0, 0, 0, 200));
        // 11:00 is already past at 12:00, so the expiry is 11:00 the next day, 23 hours ahead.
        QTest::newRow("earlier today") << QDateTime(day, QTime(12, 0)) << QTime(11, 0)
                                       << QDateTime(day.addDays(1), QTime(11, 0));
    }
    void dailyPassword()
    {
        QFETCH(QDateTime, now);
        QFETCH(QTime, time);
        QFETCH(QDateTime, expiry);
        QVERIFY(reachLogin());
        Tvrkernel::Link* link = kernel->getLink();
        kernel->setDailyPasswordDelay(50);
        // The connection's clock is fixed, so the expiry is computed from the row's now rather
        // than the real time.
        kernel->setClock([now] { return now; });
        // The answer's time travels as a fraction of a day, for example 12:00:00.300 gives
        // 43200300 / 86400000 ≈ 0.5000035.
        const double dayFraction = time.msecsSinceStartOfDay() / 86400000.0;
        for (int i = 0; i < 50; ++i)
            QVERIFY(sim->send(KernelFrame(56).putInt(0).putDouble(dayFraction).putRaw(QStringLiteral("daily-%1").arg(i))));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->dailyPassword(), QStringLiteral("daily-49"), waitMs);
        QVERIFY(qAbs(kernel->dailyPasswordExpiry().msecsTo(expiry)) < 5);

        QList<QTimer*> timers;
        // The timers are read on the link's own thread through a blocking queued call, so the list
        // is filled before the checks that follow.
        QMetaObject::invokeMethod(link, [&] { timers = link->findChildren<QTimer*>(); }, Qt::BlockingQueuedConnection);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->timerType(), Qt::PreciseTimer);
        // Only the rows whose expiry is 300 ms ahead reach this step; the renewal is one frame 56
        // holding just 0, and 400 ms more bring no second one.
        if (now.msecsTo(expiry) < 1000) {
            QTRY_COMPARE_WITH_TIMEOUT(framesOf(56).size(), 1, waitMs);
            QCOMPARE(framesOf(56).first().body(), KernelFrame(56).putInt(0).body());
            QTest::qWait(400);
            QCOMPARE(framesOf(56).size(), 1);
        }

        // A disconnection forgets it; a renewal due meanwhile is not sent.
        kernel->setDailyPassword(link, QStringLiteral("daily-x"), now.addMSecs(200));
        QVERIFY(reconnect());
        QTRY_VERIFY_WITH_TIMEOUT(kernel->dailyPassword().isEmpty(), waitMs);
        QVERIFY(kernel->dailyPasswordExpiry().isNull());
        const int sent = framesOf(56).size();
        QTest::qWait(500);
        QCOMPARE(framesOf(56).size(), sent);
    }

    // Losing the transport empties the caches and forgets the operator, and
    // the connection waits in Connecting until the Kernel is back.
    void transportLoss()
    {
        QVERIFY(reachLoading(user, password));
        // An operator with id 5 and the event tape turned on give the drop something to clear.
        kernel->setOperator(user, 5);
        kernel->setEvtape(true);
        // The connection count is noted so a later wait can recognise the simulator's new
        // connection.
        const int connections = sim->connectionCount();
        // Without the version announcement, the new session is expected to stop at Registering, as
        // the last check shows.
        kernelLogin->announceVersion = false;
        // What a listener of the announcement sees the moment Connecting is
        // announced (on the link thread): the old session must be gone already.
        struct Seen {
            QMutex lock;
            bool announced = false;
            int operatorId = 0;
            QString operatorName;
            bool evtape = true;
        };
        auto seen = std::make_shared<Seen>();
        QMetaObject::Connection watch = connect(
            kernel.get(), &Tvrkernel::stateChanged, kernel.get(),
            [this, seen](Tvrkernel::State, Tvrkernel::State state) {
                QMutexLocker locker(&seen->lock);
                // Only the first Connecting announcement is recorded.
                if (state != Tvrkernel::Connecting || seen->announced)
                    return;
                seen->announced = true;
                seen->operatorId = kernel->operatorId();
                seen->operatorName = kernel->operatorName();
                seen->evtape = kernel->evtapeOn();
            },
            Qt::DirectConnection);
        sim->drop();
        // Registering is accepted too because the reconnect may already have passed Connecting;
        // the next check then requires that Connecting was seen.
        QVERIFY(QTest::qWaitFor([this] { return kernel->state() == Tvrkernel::Connecting
                                                 || kernel->state() == Tvrkernel::Registering; },
                                waitMs));
        QVERIFY(states.contains(Tvrkernel::Connecting) || kernel->state() == Tvrkernel::Connecting);
        QVERIFY(!kernel->isReady());
        QCOMPARE(kernel->operatorId(), -1);
        QVERIFY(kernel->operatorName().isEmpty());
        QVERIFY(!kernel->evtapeOn());
        // The lambda is called at once, so announced is read under the lock.
        QTRY_VERIFY_WITH_TIMEOUT([&seen] { QMutexLocker locker(&seen->lock); return seen->announced; }(), waitMs);
        // Disconnected before the fields are read, so the slot is no longer called while the test
        // checks them.
        disconnect(watch);
        QMutexLocker locker(&seen->lock);
        QCOMPARE(seen->operatorId, -1);
        QVERIFY(seen->operatorName.isEmpty());
        QVERIFY(!seen->evtape);
        locker.unlock();
        QVERIFY(sim->waitConnection(connections, waitMs));
        QVERIFY(waitState(Tvrkernel::Registering));
    }
};

QTEST_GUILESS_MAIN(TestTvrkernelEvents)
#include "tst_tvrkernelevents.moc"
