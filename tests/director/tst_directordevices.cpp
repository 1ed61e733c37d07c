// The Director's device commands against two simulated Kernels: access-control
// commands by kind of device, the device set-up rights, command results passed
// on with the connection id, commutator actions with their message boxes, the
// rights helpers and the object sets of the device set-up window.

#include "directorfixture.h"

#include "director/acmtcmd.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcommands.h"
#include "tests/sim/kernel/kerneldeviceanswers.h"
#include "tests/testpaths.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QtTest>

using namespace directorfixture;

namespace {

// One access-control request as the Kernel receives it.
using SkdFrame = QList<int>; // idobj, cmd, code

// Builds a Kernel object named after its id on top of KernelData::object, then sets its local
// address and activity. The defaults are address 0 and active, so only the inactive rows below
// pass the last argument.
KernelData::Object device(int id, int parent, int type, int subtype, int localaddr = 0, bool active = true)
{
    KernelData::Object obj = KernelData::object(id, parent, type, subtype, QStringLiteral("Объект %1").arg(id));
    obj.localaddr = localaddr;
    obj.active = active;
    return obj;
}

// Kernel 1: every access-control right but one, the state and serial-number
// rights, no device set-up right.
KernelData firstBase()
{
    // The first Kernel's operator is user 12. The action list grants the access-control commands
    // used below, but not action_Skd_PassLeftMulti, which the "without the right" row of skdcmds
    // relies on.
    KernelData data;
    data.userid = 12;
    data.actions = QStringList{QStringLiteral("action_Skd_PassOne"),      QStringLiteral("action_Skd_PassHalt"),
                               QStringLiteral("action_Skd_PassAll"),      QStringLiteral("action_Skd_PassRight"),
                               QStringLiteral("action_Skd_PassRightMulti"), QStringLiteral("action_Skd_PassLeft"),
                               QStringLiteral("action_Skd_Unblock"),      QStringLiteral("action_Skd_Block"),
                               QStringLiteral("action_Skd_Restore"),      QStringLiteral("action_Skd_LockOpen"),
                               QStringLiteral("action_Skd_LockClose"),    QStringLiteral("action_Current_State"),
                               QStringLiteral("action_Current_GetSerialNum"),
                               QStringLiteral("action_WndDictEditor_Inspect"),
                               QStringLiteral("action_WndTechjoEditor_Marks_Add")};
    // Range 1 is the only one the operator holds. Card 22 below is set up so that
    // stateWithoutRightIsRefused sees requests for it and for its device 13 refused.
    data.ranges = {1};
    // Card 22 lies outside the operator's ranges.
    data.customers = {{21, 101, -1, QStringLiteral("Проходная"), 2, 0, 1},
                      {22, 102, -1, QStringLiteral("Чужой"), 2, 0, 2}};
    // Turnstile 1 is bound to card 21, the card that skdcmds passes with every command and that
    // initTestCase registers with the first Kernel's command answers.
    KernelData::Object turnstile = device(1, 0, 150, 0);
    turnstile.idcust = 21;
    KernelData::Object foreign = device(13, 0, 157, 356);
    foreign.idcust = 22;
    data.objects << foreign;
    // Turnstiles (type 150) carry readers (type 151) as children. The frames skdcmds expects go to
    // the readers: reader 2, at local address 0, takes the first commands, and reader 3, at local
    // address 1, takes the pass to the right. Device 4 has only reader 5, device 9 is an inactive
    // turnstile, and device 12 is the inactive first reader of turnstile 11.
    data.objects << turnstile
                 << QList<KernelData::Object>{
                    device(2, 1, 151, 0, 0),
                    device(3, 1, 151, 0, 1),
                    device(4, 0, 150, 0),
                    device(5, 4, 151, 0, 0),
                    device(6, 0, 157, 603),
                    device(7, 0, 157, 602),
                    device(8, 0, 162, 0),
                    device(9, 0, 150, 0, 0, false),
                    device(10, 9, 151, 0, 0),
                    device(11, 0, 150, 0),
                    device(12, 11, 151, 0, 0, false),
                    // Commutators.
                    device(40, 0, 155, 0),
                    device(41, 0, 156, 34),
                    device(42, 0, 156, 21),
                    device(43, 0, 156, 30),
                    device(44, 0, 159, 7),
                    device(45, 0, 159, 8),
                    device(46, 0, 159, 9),
                    device(47, 0, 159, 10),
                    device(48, 0, 159, 15),
                    device(49, 0, 164, 1)};
    // Direction endpoints under a direction table at the top of the tree.
    KernelData::Object table = device(60, -1, 156, 34);
    KernelData::Object direct = device(61, 60, 156, 35, 7);
    direct.hwver2 = QStringLiteral("10.0.0.5");
    direct.directionPort = 4001;
    KernelData::Object older = device(62, 60, 156, 35, 4002);
    older.hwver2 = QStringLiteral("10.0.0.6");
    // This endpoint has a port but no address, and the next one has an address but no port.
    // Neither appears among the endpoints that objectSets expects.
    KernelData::Object noAddress = device(63, 60, 156, 35);
    noAddress.directionPort = 4003;
    KernelData::Object noPort = device(64, 60, 156, 35);
    noPort.hwver2 = QStringLiteral("10.0.0.8");
    data.objects << table << direct << older << noAddress << noPort;
    // Terminals: one number twice, one terminal without number.
    const QStringList phones{QStringLiteral("+79001112233"), QStringLiteral("+79001112233"),
                             QStringLiteral("+79004445566"), QString()};
    // Terminals 70 to 73 are of type 168/2 and each takes one entry of the list.
    // getObjsetTermphones(1) is expected to list the repeated number once and to leave out the
    // empty one.
    for (int i = 0; i < phones.size(); ++i) {
        KernelData::Object terminal = device(70 + i, 0, 168, 2);
        terminal.phone1 = phones.at(i);
        data.objects << terminal;
    }
    return data;
}

// Kernel 2: only the configuration right of the device set-up.
KernelData secondBase()
{
    // The second Kernel's operator is user 13. Its single right lets doObjcmd(2, 30, 92, ...)
    // through in setupRights, while it refuses state, serial-number and access-control commands.
    KernelData data;
    data.userid = 13;
    data.actions = QStringList{QStringLiteral("action_WndDevSetup_Confupd")};
    data.ranges = {1};
    data.customers = {{31, 201, -1, QStringLiteral("Офис"), 2, 0, 1}};
    // The only device on the second Kernel, bound to card 31. initTestCase waits until it is
    // active.
    KernelData::Object office = device(30, 0, 157, 356);
    office.idcust = 31;
    data.objects = {office};
    return data;
}

// Closes the visible message box with the answer, or with Ok where it has no
// such button; its text, or a null text when no box is open.
QString closeBox(QMessageBox::StandardButton answer)
{
    // Only the first visible message box is handled. If that box has neither the requested button
    // nor Ok, the loop moves on to the next top-level widget.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            QAbstractButton* button = box->button(answer);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (!button)
                continue;
            // The text is read before the click, because clicking closes the box.
            const QString text = box->text();
            // Kept for a look at what the operator sees.
            static int shot = 0;
            // The counter is static, so image names go on rising across the whole run (box1.png,
            // box2.png, ...). They are saved under the directory named by OPDESK_ROOT.
            box->grab().save(QStringLiteral("%1/box%2.png").arg(qEnvironmentVariable("OPDESK_ROOT")).arg(++shot));
            button->click();
            return text;
        }
    }
    // A null string, rather than an empty one, tells BoxAnswerer that no box was open.
    return QString();
}

// Answers every message box that opens with the button, and keeps their texts.
struct BoxAnswerer
{
    // The texts of the boxes closed, in the order they were closed.
    QStringList texts;
    // A timer fires only while an event loop runs, for example a QTest wait or a modal box's own
    // loop. That is when the boxes get answered.
    QTimer timer;

    // Polls every 10 ms until the answerer is destroyed, which stops its timer. The lambda
    // captures this, so the object has to stay where it was built; it is declared as a local in
    // each test.
    explicit BoxAnswerer(QMessageBox::StandardButton answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            const QString text = closeBox(answer);
            if (!text.isNull())
                texts << text;
        });
        timer.start();
    }
};

} // namespace

// Connection 1 is the first simulated Kernel and connection 2 the second; ids 7 and 9 are never
// configured. The slots run in declaration order and share the Director's state.
// allowSkdOrsTheConnections restores the rights it changes, and offlineSendsWithoutRefusal, which
// drops the second Kernel, comes last.
class TestDirectorDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    // Created in initTestCase with the simulated Kernel passed as both arguments. Nothing in this
    // class deletes them.
    KernelCommands* firstCommands = nullptr;
    KernelCommands* secondCommands = nullptr;
    // The Director singleton, reinitialised once in initTestCase.
    Director* director = nullptr;

    // Sends a stop-sound request behind whatever the Director sent and waits
    // for it: the Kernel receives a connection's requests in order.
    bool settle(SimKernel& kernel, int id)
    {
        // Counting from the current number of 1616 frames means an earlier stop-sound cannot end
        // the wait. The result is false if the send fails or the wait times out.
        const int before = kernel.countOf(1616);
        return tvrkernel(id)->sendStopSound()
               && QTest::qWaitFor([&] { return kernel.countOf(1616) > before; }, waitMs);
    }

    // Starting at index from, reads the little-endian 32-bit value at byte 4 of each frame with
    // code 1107 whose body is longer than 12 bytes. For doObjcmd(2, 30, 92, ...) setupRights
    // expects 92 here.
    static QList<int> objcmdNumbers(const SimKernel& kernel, int from)
    {
        QList<int> numbers;
        const QList<KernelFrame>& all = kernel.sim->received();
        for (int i = from; i < all.size(); ++i) {
            if (all.at(i).code() == 1107 && all.at(i).body().size() > 12)
                numbers << qFromLittleEndian<qint32>(all.at(i).body().constData() + 4);
        }
        return numbers;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        // Both simulators are built from the data above and must be listening before the
        // configuration names their ports.
        first = std::make_unique<SimKernel>(firstBase());
        second = std::make_unique<SimKernel>(secondBase());
        QVERIFY(first->listen());
        QVERIFY(second->listen());
        // The first Kernel answers commands for device 1 on card 21, and the second for device 30
        // on card 31.
        firstCommands = new KernelCommands(first->sim.get(), first->sim.get());
        firstCommands->addDevice(1, 21);
        secondCommands = new KernelCommands(second->sim.get(), second->sim.get());
        secondCommands->addDevice(30, 31);
        // The second Kernel also answers for card 31, which resultsCarryTheConnection reads
        // through doCustcmd(2, 31, 3).
        auto* answers = new KernelAnswers(second->sim.get(), second->sim.get());
        answers->addCard(31, {QStringLiteral("201"), QStringLiteral("Офис"), {}, {}, 2, {}, {}, {}});
        // The order of the entries gives connection ids 1 and 2 to the first and second simulator
        // once reinit has run.
        QVERIFY(configure({kernelEntry("Ядро", first->port()), kernelEntry("Ядро 2", second->port())}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        // Waiting until an object of each connection is active ensures both object trees have
        // loaded before any test runs.
        QTRY_VERIFY_WITH_TIMEOUT(director->isObjActive(1, 1) && director->isObjActive(2, 30), waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    void skdcmds_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<int>("idobj");
        // Each expected frame is an SkdFrame triple: the object the request goes to, the command
        // and the code. The empty refusal means no error message is expected.
        QTest::addColumn<QList<SkdFrame>>("sent");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("refusal");

        const QString none;
        QTest::newRow("turnstile, one person") << int(Director::SkdPassOne) << 1 << 1
                                               << QList<SkdFrame>{{2, 117, 31}, {2, 108, 46}} << true << none;
        QTest::newRow("turnstile, halt") << int(Director::SkdPassHalt) << 1 << 1
                                         << QList<SkdFrame>{{2, 117, 31}} << true << none;
        QTest::newRow("turnstile, to the right") << int(Director::SkdPassRight) << 1 << 1
                                                 << QList<SkdFrame>{{2, 117, 31}, {3, 111, 30}} << true << none;
        QTest::newRow("turnstile, restore") << int(Director::SkdRestore) << 1 << 1
                                            << QList<SkdFrame>{{2, 130, 185}} << true << none;
        // These turnstile commands are refused with no message and nothing sent, even though the
        // lock-open right is held.
        QTest::newRow("turnstile, manual") << int(Director::SkdPassManual) << 1 << 1 << QList<SkdFrame>{}
                                           << false << none;
        QTest::newRow("turnstile, lock") << int(Director::SkdLockOpen) << 1 << 1 << QList<SkdFrame>{} << false
                                         << none;
        // A turnstile with one reader refuses the pass to the right. The pass to the left in the
        // next row goes to its reader 5.
        QTest::newRow("one reader, to the right") << int(Director::SkdPassRight) << 1 << 4 << QList<SkdFrame>{}
                                                  << false << none;
        QTest::newRow("one reader, to the left") << int(Director::SkdPassLeft) << 1 << 4
                                                 << QList<SkdFrame>{{5, 117, 31}, {5, 111, 30}} << true << none;
        // For the controller the frame goes to device 6 itself, not to a child.
        QTest::newRow("controller, one person") << int(Director::SkdPassOne) << 1 << 6
                                                << QList<SkdFrame>{{6, 111, 30}} << true << none;
        QTest::newRow("controller, everyone") << int(Director::SkdPassAll) << 1 << 6
                                              << QList<SkdFrame>{{6, 121, 57}} << true << none;
        QTest::newRow("controller, to the left") << int(Director::SkdPassLeft) << 1 << 6 << QList<SkdFrame>{}
                                                 << false << none;
        QTest::newRow("UKT-A, lock closed") << int(Director::SkdLockClose) << 1 << 7
                                            << QList<SkdFrame>{{7, 132, 64}} << true << none;
        QTest::newRow("UKT-A, block") << int(Director::SkdBlock) << 1 << 7 << QList<SkdFrame>{{7, 129, 104}}
                                      << true << none;
        QTest::newRow("UKT-A, one person") << int(Director::SkdPassOne) << 1 << 7 << QList<SkdFrame>{} << false
                                           << none;
        QTest::newRow("other device") << int(Director::SkdPassAll) << 1 << 8 << QList<SkdFrame>{} << false << none;
        // Device 9 is inactive although its reader is active, and device 11 is active although its
        // reader 12 is not. Both are refused.
        QTest::newRow("inactive turnstile") << int(Director::SkdPassAll) << 1 << 9 << QList<SkdFrame>{} << false
                                            << none;
        QTest::newRow("inactive first reader") << int(Director::SkdPassAll) << 1 << 11 << QList<SkdFrame>{}
                                               << false << none;
        QTest::newRow("unknown connection") << int(Director::SkdPassAll) << 7 << 1 << QList<SkdFrame>{} << false
                                            << none;
        // This is the only row with a refusal message: the first Kernel lacks exactly this right,
        // and the message quotes the right's title.
        QTest::newRow("without the right") << int(Director::SkdPassLeftMulti) << 1 << 1 << QList<SkdFrame>{}
                                           << false << Tvrkernel::actionTitle("action_Skd_PassLeftMulti");
        // The rights of the first Kernel open nothing on the second.
        QTest::newRow("right held on another Kernel") << int(Director::SkdPassAll) << 2 << 30 << QList<SkdFrame>{}
                                                      << false << none;
    }

    void skdcmds()
    {
        QFETCH(int, cmd);
        QFETCH(int, idtvrkernel);
        QFETCH(int, idobj);
        QFETCH(QList<SkdFrame>, sent);
        QFETCH(bool, result);
        QFETCH(QString, refusal);

        const int from = first->sim->received().size();
        QSignalSpy errors(director, &Director::errormsg);
        // Every row passes card 21 as the last argument, whichever device it names.
        QCOMPARE(director->doSkdcmdTvrkernel(Director::Skdcmd(cmd), idtvrkernel, idobj, 21), result);
        // Frames are read only from the first Kernel. The rows for connections 2 and 7 therefore
        // check the return value and that nothing reached the first Kernel.
        QVERIFY(settle(*first, 1));
        QCOMPARE(skdFrames(*first, from), sent);
        QCOMPARE(errors.count(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(errors.at(0).at(1).toString(),
                     QStringLiteral("Недостаточно прав для выполнения команды\n\"%1\"").arg(refusal));
    }

    void allowSkdOrsTheConnections()
    {
        bool openAll = false;
        bool closeAll = false;
        // Both flags come out true from connection 1 alone, because the second Kernel holds no
        // access-control right. The result is therefore an OR over the connections.
        director->allowSkd(openAll, closeAll);
        QVERIFY(openAll);
        QVERIFY(closeAll);

        // The first Kernel renews its rights without opening everything: no
        // connection allows it now; closing stays allowed.
        const auto renew = [this](const QStringList& actions) {
            KernelData rights = firstBase();
            rights.actions = actions;
            // The first Kernel pushes a rights frame built from firstBase with the given actions.
            // The wait ends once connection 1 reports open-all exactly when the list holds
            // action_Skd_PassAll.
            QVERIFY(first->sim->send(rights.rightsFrame(40)));
            QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->rights.allowSkdOpenAll(),
                                      actions.contains(QStringLiteral("action_Skd_PassAll")), waitMs);
        };
        QStringList fewer = firstBase().actions;
        fewer.removeAll(QStringLiteral("action_Skd_PassAll"));
        renew(fewer);
        director->allowSkd(openAll, closeAll);
        QVERIFY(!openAll);
        QVERIFY(closeAll);
        // The full rights are restored for the tests that follow, such as rightsHelpers.
        renew(firstBase().actions);
    }

    // The set-up requests need one of the three set-up rights on their own
    // connection, whichever tab of the window sends them.
    void setupRights()
    {
        const int fromFirst = first->sim->received().size();
        const int fromSecond = second->sim->received().size();
        QSignalSpy errors(director, &Director::errormsg);

        // Connection 1 holds no set-up right, so the object command, the file request and the card
        // command below are all refused with a message each.
        QVERIFY(!director->doObjcmd(1, 1, 92, ObjcmdParams()));
        QString name = QStringLiteral("events.log");
        QVERIFY(!director->doObjfileGet(1, 1, name));
        QVERIFY(!director->doCustcmd(1, 21, 5));
        QVERIFY(director->doObjcmd(2, 30, 92, ObjcmdParams()));
        // The unknown connection 7 returns false without any message. That is why only three
        // errors are counted below.
        QVERIFY(!director->doObjcmd(7, 30, 92, ObjcmdParams()));

        QVERIFY(settle(*first, 1));
        QVERIFY(settle(*second, 2));
        QCOMPARE(objcmdNumbers(*first, fromFirst), QList<int>());
        // No frame with code 1147 may reach the first Kernel after the refused file request.
        QCOMPARE(first->countOf(1147), 0);
        QCOMPARE(objcmdNumbers(*second, fromSecond), QList<int>{92});
        QCOMPARE(errors.count(), 3);
        QCOMPARE(errors.at(0).at(1).toString(),
                 QStringLiteral("Недостаточно прав для выполнения команды\n\"Настройка прибора\""));
    }

    // Results come back tagged with their connection, without the extended
    // state of the card's result.
    void resultsCarryTheConnection()
    {
        QSignalSpy results(director, &Director::cmdresult);
        QSignalSpy deviceResults(director, &Director::cmdresultDevice);
        QVERIFY(director->doCustcmd(2, 31, 3));
        QVERIFY(director->doObjcmd(2, 30, 90, ObjcmdParams()));
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, waitMs);
        // The card result has seven arguments; the first two are connection 2 and card 31.
        QCOMPARE(results.at(0).count(), 7);
        QCOMPARE(results.at(0).at(0).toInt(), 2);
        QCOMPARE(results.at(0).at(1).toInt(), 31);
        QCOMPARE(results.at(0).at(2).toInt(), 2);
        QCOMPARE(results.at(0).at(3).toBool(), true);
        // The answer to command 90 (an earlier one may still be on its way).
        const auto answerTo90 = [&] {
            for (const QVariantList& result : qAsConst(deviceResults)) {
                // Device results are told apart by the text at index 3 naming the command, because
                // an answer to an earlier command may come first.
                if (result.at(3).toString().contains(QLatin1String("90")))
                    return result;
            }
            return QVariantList();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!answerTo90().isEmpty(), waitMs);
        // The device result leads with the connection, the device and its card.
        QCOMPARE(answerTo90().mid(0, 3), (QVariantList{2, 30, 31}));
        QCOMPARE(answerTo90().at(4).toBool(), true);

        QVERIFY(director->setSerialNumber(1, 21, 777));
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 2, waitMs);
        QCOMPARE(results.at(1).at(0).toInt(), 1);
        // The serial-number result carries connection 1, and 777 appears as text at index 5.
        QCOMPARE(results.at(1).at(5).toString(), QStringLiteral("777"));
    }

    // A command answered with a list of hardware states (the fixture's).
    void hardwareStatesCarryTheConnection()
    {
        KernelFrame answer;
        QString error;
        // The fixture is turned into a frame with code 1185. On failure its error text becomes the
        // failure message.
        QVERIFY2(deviceanswers::fromFixture(1185, testpaths::source(QStringLiteral(ANSWER_FIXTURES "/hwstatus.json")), answer, error),
                 qPrintable(error));
        // From now on the second Kernel answers command 77 with that frame.
        secondCommands->setAnswer(77, {answer});
        QSignalSpy states(director, &Director::cmdresultHwstatus);
        QVERIFY(director->doObjcmd(2, 30, 77, ObjcmdParams()));
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, waitMs);
        QCOMPARE(states.at(0).mid(0, 3), (QVariantList{2, 320, 12}));
    }

    // The selected card is read again before the state result goes out, so a
    // window that takes the result finds the card up to date.
    void stateResultAfterTheChangeChecks()
    {
        // Card 21 is made current so that its re-read shows up as a card update.
        QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
        QStringList order;
        // The lambdas write to the local order list, so they are disconnected at the end, before
        // the list goes out of scope.
        connect(director, &Director::hasObjUpdates, this, [&](int id, int idobj) {
            order << QStringLiteral("obj %1/%2").arg(id).arg(idobj);
        });
        connect(director, &Director::hasCustUpdates, this, [&](int id, int idcust) {
            order << QStringLiteral("cust %1/%2").arg(id).arg(idcust);
        });
        QSignalSpy states(director, &Director::cmdresultState);
        connect(director, &Director::cmdresultState, this, [&](int id, int idobj, int idcust, int, int, int, int,
                                                               int curstate) {
            order << QStringLiteral("state %1/%2/%3 %4").arg(id).arg(idobj).arg(idcust).arg(curstate);
        });
        QVERIFY(director->setObjState(1, 1, 5, 0, 0, false));
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, waitMs);
        const int obj = order.indexOf(QStringLiteral("obj 1/1"));
        const int cust = order.indexOf(QStringLiteral("cust 1/21"));
        const int state = order.indexOf(QRegularExpression(QStringLiteral("state 1/1/21 .*")));
        // The object update must come before the card update, and that before the state result. On
        // failure the recorded order is printed.
        QVERIFY2(obj >= 0 && cust > obj && state > cust, qPrintable(order.join(QLatin1String(", "))));
        QCOMPARE(states.at(0).count(), 11);
        // Clearing the current card and disconnecting the lambdas keep them out of later tests.
        director->unCurrent();
        disconnect(director, nullptr, this, nullptr);
    }

    // Without the command's right, or for a card outside the operator's
    // ranges, nothing is sent.
    void stateWithoutRightIsRefused()
    {
        const int fromFirst = first->sim->received().size();
        const int fromSecond = second->sim->received().size();
        QSignalSpy errors(director, &Director::errormsg);
        // The second Kernel lacks the state and serial-number rights. The two calls after these
        // concern device 13 and card 22, which lie outside the first operator's ranges.
        QVERIFY(!director->setObjState(2, 30, 5, 0, 0, false));
        QVERIFY(!director->setSerialNumber(2, 31, 1));
        QVERIFY(!director->setObjState(1, 13, 5, 0, 0, false));
        QVERIFY(!director->setSerialNumber(1, 22, 1));
        QVERIFY(settle(*first, 1));
        QVERIFY(settle(*second, 2));
        // Counts frames with code 1283 or 1333 received since from.
        const auto sent = [](const SimKernel& kernel, int from) {
            int count = 0;
            for (int i = from; i < kernel.sim->received().size(); ++i)
                count += kernel.sim->received().at(i).code() == 1283 || kernel.sim->received().at(i).code() == 1333;
            return count;
        };
        QCOMPARE(sent(*first, fromFirst), 0);
        QCOMPARE(sent(*second, fromSecond), 0);
        // Each of the four calls produces one message, the out-of-range ones included.
        QCOMPARE(errors.count(), 4);
    }

    void cmtcmds_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QStringList>("captions");

        // Rows are named after device type/subtype, and captions are listed in the order of the
        // returned actions. Type 156/30 and the turnstile get no actions.
        QTest::newRow("155") << 40
                             << QStringList{"Загрузить контроллер", "Опросить контроллер", "Сбросить контроллер"};
        QTest::newRow("156/34") << 41 << QStringList{"Запросить версию", "Загрузить таблицу направлений"};
        QTest::newRow("156/21") << 42
                                << QStringList{"Установить типы направлений", "Запросить типы направлений",
                                               "Установить вкл/выкл направления", "Запрос вкл/выкл направления"};
        QTest::newRow("156/30") << 43 << QStringList{};
        QTest::newRow("159/7") << 44
                               << QStringList{"Запросить версию", "Загрузить контроллер", "Опросить контроллер",
                                              "Сбросить контроллер"};
        QTest::newRow("159/8") << 45 << QStringList{"Запросить версию"};
        QTest::newRow("159/9") << 46
                               << QStringList{"Запросить версию", "Установить список ретрансляторов",
                                              "Запросить список ретрансляторов"};
        QTest::newRow("159/10") << 47
                                << QStringList{"Запросить версию", "Загрузить таблицы конфигурации",
                                               "Сбросить таблицы конфигурации"};
        QTest::newRow("159/15") << 48 << QStringList{"Инициализировать", "Загрузить"};
        QTest::newRow("164") << 49 << QStringList{"Запросить версию"};
        QTest::newRow("turnstile") << 1 << QStringList{};
    }

    void cmtcmds()
    {
        QFETCH(int, idobj);
        QFETCH(QStringList, captions);
        // No parent is passed, and the test deletes the returned actions itself after reading
        // their texts.
        const QList<QAction*> actions = director->getCmtcmds(nullptr, 1, idobj);
        QStringList texts;
        for (QAction* action : actions)
            texts << action->text();
        qDeleteAll(actions);
        QCOMPARE(texts, captions);
    }

    void cmtcmdsOfUnknownConnection() { QVERIFY(director->getCmtcmds(nullptr, 7, 40).isEmpty()); }

    // A command goes out, the Director names the device it went to, and the
    // Kernel's progress comes back with the connection id.
    void cmtcmdSendsAndReportsProgress()
    {
        QSignalSpy sent(director, &Director::cmtcmd);
        QSignalSpy progress(director, &Director::cmdprogress);
        const QList<QAction*> actions = director->getCmtcmds(nullptr, 1, 40);
        // Index 1 follows the caption order checked in cmtcmds for type 155.
        actions.at(1)->trigger(); // "Опросить контроллер"
        qDeleteAll(actions);
        // The cmtcmd signal is checked without a wait, so it must be emitted within trigger().
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0), (QVariantList{1, 40}));
        // Code 850 must be seen once here. This test runs before cmtcmdCodes, which sends it
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(first->countOf(850), 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 1, waitMs);
        // Progress carries connection 1, device 40, the value 100 and the busy text set up in the
        // first Kernel's command answers.
        QCOMPARE(progress.at(0).mid(0, 4), (QVariantList{1, 40, 100, firstCommands->busyText}));
    }

    // Each action sends its own request: the codes in the actions' order.
    void cmtcmdCodes_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QList<int>>("codes");
        // For type 155 the actions load, poll and reset send 848, 850 and 849.
        QTest::newRow("155") << 40 << QList<int>{848, 850, 849};
        QTest::newRow("156/21") << 42 << QList<int>{856, 857, 864, 865};
        QTest::newRow("159/9") << 46 << QList<int>{853, 858, 859};
    }

    void cmtcmdCodes()
    {
        QFETCH(int, idobj);
        QFETCH(QList<int>, codes);
        const int from = first->sim->received().size();
        const QList<QAction*> actions = director->getCmtcmds(nullptr, 1, idobj);
        for (QAction* action : actions)
            action->trigger();
        qDeleteAll(actions);
        QVERIFY(settle(*first, 1));
        QList<int> sent;
        const QList<KernelFrame>& all = first->sim->received();
        for (int i = from; i < all.size(); ++i) {
            // Only codes 848 to 888 are kept, which leaves out the stop-sound frame that settle
            // sends.
            if (all.at(i).code() >= 848 && all.at(i).code() <= 888)
                sent << all.at(i).code();
        }
        QCOMPARE(sent, codes);
    }

    void initialiseAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QStringList>("boxes");

        const QString question = QStringLiteral("Вы действительно хотите проинициализировать контроллер?");
        // Answering No sends nothing and shows only the question. Yes sends one 888 frame and then
        // shows the done box.
        QTest::newRow("no") << int(QMessageBox::No) << 0 << QStringList{question};
        QTest::newRow("yes") << int(QMessageBox::Yes) << 1
                             << QStringList{question, QStringLiteral("Команда инициализации контроллера отправлена")};
    }

    void initialiseAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, sent);
        QFETCH(QStringList, boxes);
        const int before = first->countOf(888);
        // The answerer has to exist before trigger() so that its timer is running when the
        // question appears.
        BoxAnswerer answerer{QMessageBox::StandardButton(answer)};
        const QList<QAction*> actions = director->getCmtcmds(nullptr, 1, 48);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Инициализировать"));
        actions.at(0)->trigger();
        qDeleteAll(actions);
        QVERIFY(settle(*first, 1));
        QCOMPARE(first->countOf(888) - before, sent);
        QCOMPARE(answerer.texts, boxes);
    }

    // A connection that cannot take the request shows no done box.
    void refusedSendShowsNoDoneBox()
    {
        // Connection 9 is built here and never connected, so it cannot take the request.
        Tvrkernel offline(nullptr, 9, QStringLiteral("Нет связи"), QStringLiteral("127.0.0.1"), 1);
        BoxAnswerer answerer{QMessageBox::Yes};
        velmor::tvra::CmtcmdSkdLoad load(nullptr, &offline, 48, QStringLiteral("Загрузить"),
                                         QStringLiteral("Загрузить?"), QStringLiteral("Отправлена"));
        load.trigger();
        // Although the question is answered Yes, no done box follows.
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("Загрузить?")});
    }

    void rightsHelpers()
    {
        // Of the two ids asked about, only 260 is allowed on connection 1. Connection 2 allows
        // none, and an unknown connection gives an empty set.
        QCOMPARE(director->allowDictEditor(1, {260, 261}), QSet<int>{260});
        QVERIFY(director->allowDictEditor(1, 260));
        QVERIFY(!director->allowDictEditor(2, 260));
        QVERIFY(director->allowDictEditor(7, {260}).isEmpty());
        bool reqs = true;
        bool marks = false;
        // The first Kernel grants adding marks but not the other editor right, so reqs drops from
        // true to false.
        director->allowTechjoEditor(1, reqs, marks);
        QVERIFY(!reqs);
        QVERIFY(marks);
        // An unknown connection clears both flags, whatever they held before.
        director->allowTechjoEditor(7, reqs, marks);
        QVERIFY(!reqs && !marks);
        // An unknown connection yields -1, a null string, an empty map and a refused card command.
        QCOMPARE(director->getAssignedCountForAlarmAction(7, 1), -1);
        QCOMPARE(director->getAssignedForAlarmAction(7, 1), QString());
        QVERIFY(director->getGzstatusMap(7).isEmpty());
        QVERIFY(!director->doCustcmd(7, 21, 3));
    }

    void objectSets()
    {
        QCOMPARE(director->getObjsetSplist(2), QStringList{QStringLiteral("0.0.0.0:0")});
        // The endpoints come in the cache's order of children.
        QStringList endpoints = director->getObjsetSplist(1);
        QCOMPARE(endpoints.value(0), QStringLiteral("0.0.0.0:0"));
        endpoints.removeFirst();
        // The rest are sorted before comparing because the order of children is not fixed here.
        // Endpoints 63 and 64 are expected to be missing.
        endpoints.sort();
        QCOMPARE(endpoints, (QStringList{"10.0.0.5:4001", "10.0.0.6:4002"}));
        QCOMPARE(director->getObjsetTermphones(1), (QStringList{"+79001112233", "+79004445566"}));
        QCOMPARE(director->getObjsetTermphones(2), QStringList());
        // The second Kernel has no terminals, and connection 7 is unknown; both give empty lists.
        QCOMPARE(director->getObjsetTermphones(7), QStringList());
    }

    // A connection gone offline has no rights loaded: its set-up requests
    // fail without claiming the operator lacks a right.
    void offlineSendsWithoutRefusal()
    {
        QSignalSpy errors(director, &Director::errormsg);
        // The second simulator drops its connection. This test runs last because nothing brings
        // that connection back.
        second->sim->drop();
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(2)->state() != Tvrkernel::Online, waitMs);
        QVERIFY(!director->doObjcmd(2, 30, 92, ObjcmdParams()));
        QVERIFY(!director->doCustcmd(2, 31, 3));
        // Both calls fail without any error message.
        QCOMPARE(errors.count(), 0);
    }
};

// QTEST_MAIN supplies main along with the application object that the message boxes and actions
// need.
QTEST_MAIN(TestDirectorDevices)
#include "tst_directordevices.moc"
