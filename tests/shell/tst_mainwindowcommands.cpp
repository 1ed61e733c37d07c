// The operator's commands from the main window against a simulated Kernel and
// the real Director: each command action with the dialog it asks and the
// request the Kernel receives, the Director's questions answered in the
// window's dialogs, the result indicator and the operator log after a
// command, group commands over selected alarms with the mass-command window,
// the duty change and the closing of a removed connection's windows. Dialogs
// are answered as they open, the way the operator would.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "alarms/alarmsmodel.h"
#include "core/vocab/cmdcode.h"
#include "custinfo/xoinfosmodel.h"
#include "devices/choosedinode.h"
#include "devices/choosexo.h"
#include "devices/cmdindi.h"
#include "devices/cmdmass.h"
#include "devices/operact.h"
#include "devices/testmodeprops.h"
#include "reports/operlogmodel.h"
#include "shell/loginform.h"
#include "shell/style.h"
#include "tests/devices/dialogtesting.h"
#include "tests/director/directorfixture.h"
#include "grdweb/tvrgrdweb.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelrequests.h"
#include "uikit/dialogs/aboutform.h"
#include "tests/shell/mainwindowmain.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

using namespace directorfixture;

namespace {

// Cards: 21 disarmed, 22 armed, 23 armed on a radio line with key holders,
// 24 a device with nothing below it, 25 to 27 armed and in alarm.
KernelData base()
{
    // Built afresh on each call, so the first and the second simulated Kernel each get their own
    // copy of the same cards, objects and dictionary.
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    // Names of the actions carried in the Kernel data; the tests reach the window's QActions by
    // object name through action(), which returns null for a name the window lacks.
    data.actions = QStringList{"action_Current_Arm",          "action_Current_Disarm",
                               "action_Current_State",        "action_Current_Droptk",
                               "action_Current_InspectResult", "action_Current_AddHistoryComment",
                               "action_Current_SetCustComment", "action_Current_SetModeTestOn",
                               "action_Current_SetModeTestOn_Always", "action_Skd_PassOne"};
    // The fifth field follows the header's states: 3 for the disarmed cards 21, 24 and 28 to 30,
    // and 2 for the armed 22 and 25 to 27. Cards 29 and 30 share number 108 with third fields 1
    // and 2, which armAllZones expects to see as "108.1" and "108.2".
    data.customers = {{21, 101, -1, QStringLiteral("Снятая"), 3, 0, 1},
                      {22, 102, -1, QStringLiteral("Взятая"), 2, 0, 1},
                      {23, 103, -1, QStringLiteral("Радио"), 2, 0, 1},
                      {24, 104, -1, QStringLiteral("Пустой прибор"), 3, 0, 1},
                      {25, 105, -1, QStringLiteral("Склад"), 2, 0, 1},
                      {26, 106, -1, QStringLiteral("Гараж"), 2, 0, 1},
                      {27, 107, -1, QStringLiteral("Офис"), 2, 0, 1},
                      {28, 108, -1, QStringLiteral("Здание"), 3, 0, 1},
                      {29, 108, 1, QStringLiteral("Зона 1"), 3, 0, 1},
                      {30, 108, 2, QStringLiteral("Зона 2"), 3, 0, 1}};
    // Devices of their own (type 150); the radio card's device sits on a
    // radio line.
    KernelData::Object radioLine = KernelData::object(30, 0, 170, 0, QStringLiteral("Радиоканал"));
    // Object 30 is this line, not card 30; the radio device 3 below names it as its parent.
    // disarmWithKeyholder relies on card 23 sitting on it.
    radioLine.chankind = 5;
    // Arguments run id, parent, type, a local address and a name, with the card last where one is
    // given. Devices 1, 2, 4 and 11 to 13 match the card-to-object map in initTestCase, and
    // select() passes the same pairs.
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор 1"), 21),
                    KernelData::object(2, 0, 150, 0, QStringLiteral("Прибор 2"), 22),
                    radioLine,
                    KernelData::object(3, 30, 157, 300, QStringLiteral("Радиоприбор"), 23),
                    KernelData::object(4, 0, 150, 0, QStringLiteral("Прибор 4"), 24),
                    KernelData::object(11, 0, 150, 0, QStringLiteral("Прибор 11"), 25),
                    KernelData::object(12, 0, 150, 0, QStringLiteral("Прибор 12"), 26),
                    KernelData::object(13, 0, 150, 0, QStringLiteral("Прибор 13"), 27),
                    // Device 1 is a turnstile: its two readers.
                    KernelData::object(5, 1, 151, 0, QStringLiteral("Вход")),
                    KernelData::object(6, 1, 151, 0, QStringLiteral("Выход")),
                    // Device 7 with two armable zones of their own cards.
                    KernelData::object(7, 0, 150, 0, QStringLiteral("Прибор 7"), 28),
                    KernelData::object(8, 7, 162, 2, QStringLiteral("Зона 1"), 29),
                    KernelData::object(9, 7, 162, 3, QStringLiteral("Зона 2"), 30)};
    // The dictionary of inspection results.
    KernelData::Object first = KernelData::object(60, 0, 260, 0, QStringLiteral("Ложный вызов"));
    // The two dictionary entries are told apart by local address. The "inspection result" row of
    // dispatch picks list row 1 and expects the comment of the second entry.
    first.localaddr = 1;
    KernelData::Object second = KernelData::object(61, 0, 260, 0, QStringLiteral("Открыто окно"));
    second.localaddr = 2;
    data.objects << first << second;
    // Pot 2 is the one each alarm of alarms() is put in, and the one alarmpotCount(2) and the
    // status label count.
    data.pots = {{2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")}};
    return data;
}

// Three alarms in pot 2, one per armed card in alarm. For i = 1: idalarm 502, object 12, card 26,
// number 106, time 46001.25. disarmThreeAlarms expects exactly the numbers 105, 106 and 107 in the
// mass-command window.
QList<KernelAlarms::Alarm> alarms()
{
    QList<KernelAlarms::Alarm> list;
    for (int i = 0; i < 3; ++i) {
        KernelAlarms::Alarm alarm;
        alarm.idalarm = 501 + i;
        alarm.idpot = 2;
        alarm.idobj = 11 + i;
        alarm.idcust = 25 + i;
        alarm.custnum = 105 + i;
        alarm.dt = 46000.25 + i;
        alarm.fact = 3;
        alarm.code = 3;
        alarm.codetext = QStringLiteral("Тревога");
        alarm.objname = QStringLiteral("Прибор %1").arg(11 + i);
        list << alarm;
    }
    return list;
}

// A namespace-level list because qInstallMessageHandler takes a plain function pointer, which
// cannot capture a test's locals; each user clears it before installing keepLog.
QStringList logLines;
// Records each message text, whatever its type, and does not forward it to the previous handler
// while installed.
void keepLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logLines << message;
}

bool savePicture(QWidget* widget, const QString& name)
{
    // Pictures go under the OPDESK_ROOT directory; a failed save returns false, so the calling
    // QVERIFY fails instead of going on silently.
    return widget->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QLatin1Char('/') + name
                               + QStringLiteral(".png"));
}

} // namespace

// Answers the dialogs of a command as they are shown, one step each: the
// dialog's class, then what the operator does. A dialog without a step is
// noted and rejected, so that a test never hangs on it.
class DialogAnswers : public QObject
{
public:
    using Step = std::function<void(QDialog*)>;

    // Class names of the answered dialog classes in the order they were shown, with "unexpected"
    // appended after a dialog that had no matching step; the tests compare this list whole.
    QStringList shown;
    // A first-in first-out queue: each shown dialog consumes the front step only if the class name
    // matches.
    QList<QPair<QString, Step>> steps;

    // Order of calls is the order of dialogs: a command that asks twice needs two expect() calls
    // in that order.
    void expect(const QString& className, Step step) { steps.append({className, std::move(step)}); }
    // Called from init() and between the two halves of earlierMassWindowOpen, so that steps left
    // unused by one test cannot answer another's dialogs.
    void clear()
    {
        shown.clear();
        steps.clear();
    }

protected:
    // Installed on the application, so it sees the events of every object, dialogs created deep
    // inside the window or the Director included.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show arrives when exec() makes the dialog visible, before the dialog's own event loop
        // runs, so the answer below has to be deferred.
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Only these classes are answered; the command indicator, the mass-command window and the
        // login form pass through untouched and stay open.
        static const QStringList answered{"OperAct",       "ChooseXo",    "ChooseDinode", "TestModeProps",
                                          "QInputDialog",  "QMessageBox", "AboutForm"};
        if (!dialog || !answered.contains(QLatin1String(dialog->metaObject()->className())))
            return false;
        // Recorded at show time, so a dialog counts as shown even if it is closed before its step
        // runs.
        shown << QLatin1String(dialog->metaObject()->className());
        // The zero-delay timer fires once the dialog's modal loop is running; the dialog as
        // context drops the call if it is destroyed first, and the QPointer also covers the
        // delete.
        QTimer::singleShot(0, dialog, [this, dialog = QPointer<QDialog>(dialog)] {
            // A dialog already closed by its own code gets no step and consumes none.
            if (!dialog || !dialog->isVisible())
                return;
            // A dialog with no step or the wrong class is rejected so exec() returns; the step
            // queue is left as it was.
            if (steps.isEmpty() || steps.first().first != QLatin1String(dialog->metaObject()->className())) {
                shown << QStringLiteral("unexpected");
                dialog->reject();
                return;
            }
            // Taken from the queue before running, so a step whose action opens a further dialog
            // leaves the next step at the front for it.
            const Step step = steps.takeFirst().second;
            step(dialog);
        });
        // Never swallows the event: the dialog still shows normally.
        return false;
    }
};

using Steps = QList<QPair<QString, DialogAnswers::Step>>;
// Needed so QTest::addColumn<Steps> and QFETCH can carry the step lists of dispatch_data.
Q_DECLARE_METATYPE(Steps)

namespace {

// Accepts through the dialog-testing helper finish() with the name "ok".
DialogAnswers::Step ok()
{
    return [](QDialog* dialog) { finish(*dialog, QStringLiteral("ok")); };
}

DialogAnswers::Step cancel()
{
    return [](QDialog* dialog) { dialog->reject(); };
}

// A static_cast, so the step may only be queued under "QInputDialog". An empty text, as in the
// dispatch rows, models an OK with nothing typed.
DialogAnswers::Step typed(const QString& text)
{
    return [text](QDialog* dialog) {
        auto* input = static_cast<QInputDialog*>(dialog);
        input->setTextValue(text);
        input->accept();
    };
}

// list is the object name of the dialog's QListView and row is zero-based: row 1 is the second
// entry. A missing view or model crashes the test rather than failing it.
DialogAnswers::Step chosen(const char* list, int row)
{
    return [list, row](QDialog* dialog) {
        auto* view = dialog->findChild<QListView*>(QLatin1String(list));
        view->setCurrentIndex(view->model()->index(row, 0));
        finish(*dialog, QStringLiteral("ok"));
    };
}

// Clicks the radio button named by radio, so the time limit comes from the button; the reason goes
// into edit_Reason before accepting.
DialogAnswers::Step testMode(const char* radio, const QString& reason)
{
    return [radio, reason](QDialog* dialog) {
        dialog->findChild<QRadioButton*>(QLatin1String(radio))->click();
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("edit_Reason"))->setPlainText(reason);
        finish(*dialog, QStringLiteral("ok"));
    };
}

} // namespace

// The test functions run in declaration order against one window, one Director and one simulated
// Kernel; the alarms 501 to 503 sent in initTestCase stay on screen for the later tests, and each
// test must undo the selection and flags it sets.
class TestMainWindowCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Created only in dutyTurnAndRemovedConnection, as the second Kernel of the duty change.
    std::unique_ptr<SimKernel> second;
    // Created with the simulator as parent, so the simulator owns it; this is only a handle for
    // switching its flags.
    KernelAnswers* answers = nullptr;
    // Reset in cleanupTestCase after the dialog filter is removed and before the connections
    // close.
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;
    // A member so that it outlives each test, since it is installed as the application's event
    // filter for the whole run.
    DialogAnswers dialogs;

    // Looks the action up by object name each time; an unknown name gives null.
    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }

    // Sends a stop-sound request behind the commands and waits until the
    // Kernel has it: whatever the commands sent has arrived by then.
    bool settle()
    {
        // Counts stop-sound frames first, so the wait is for this request alone. Returns false if
        // the request cannot be sent or does not arrive within waitMs.
        const int before = kernel->countOf(1616);
        return tvrkernel(1)->sendStopSound()
               && QTest::qWaitFor([&] { return kernel->countOf(1616) > before; }, waitMs);
    }

    // The Kernel's description of each request of the code from index from on.
    QStringList requests(quint16 code, int from) const
    {
        // from is the received-frame count taken before the command, so only frames sent after it
        // are described.
        QStringList found;
        const QList<KernelFrame>& all = kernel->sim->received();
        for (int i = from; i < all.size(); ++i) {
            if (all.at(i).code() == code)
                found << describeRequest(code, all.at(i).body());
        }
        return found;
    }

    // The card commands' texts as they went, code words included.
    QStringList custcmds(int from) const
    {
        QStringList texts;
        // Reads the same received list as requests(), but keeps the raw text of each 1104 frame
        // rather than a description, so tests can look for tags such as <cust>21</cust>.
        const QList<KernelFrame>& all = kernel->sim->received();
        for (int i = from; i < all.size(); ++i) {
            // 1104 frames carry the XML-like card commands the tests search, such as
            // <command>200</command>.
            if (all.at(i).code() != 1104)
                continue;
            // The command text is the first field of the body.
            KernelBodyReader reader(all.at(i).body());
            QString text;
            reader.readText(text);
            texts << text;
        }
        return texts;
    }

    // Selects the card as the operator's click does and waits until the
    // screen offers the command.
    bool select(int idcust, int idobj, const char* command)
    {
        // The spy is created before setCurrent, so a signal emitted during the call itself is not
        // missed.
        QSignalSpy card(director, &Director::setTvrkernelCustinfo);
        // Fails at once if the Director refuses to make the card current.
        if (director->setCurrent(1, idcust, idobj, uint(-1), false, true) != Director::CurrentResult::success)
            return false;
        // Both waits: first the card information reaching the window, then the action being
        // enabled, which can come later than the card.
        return QTest::qWaitFor([&] { return !card.isEmpty(); }, waitMs)
               && QTest::qWaitFor([&] { return action(QLatin1String(command))->isEnabled(); }, waitMs);
    }

    void activate()
    {
        // Key clicks such as F3 and F4 only reach the window's shortcuts while it is the active
        // window.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get(), waitMs));
    }

    // A waiting indicator only hides when closed: they go for good here.
    void closeIndicators()
    {
        // Iterates a copy, because deleting an indicator takes it out of the pool, as the check
        // below proves.
        const auto open = CmdIndi::pool.values();
        for (CmdIndi* indi : open)
            delete indi;
        // QVERIFY in a helper only returns from the helper; the failure is still recorded for the
        // running test.
        QVERIFY(CmdIndi::pool.isEmpty());
    }

    // All three alarm rows selected, as Ctrl+A does.
    void selectAlarmRows()
    {
        // Selects rows 0 to 2 across every column, replacing any earlier selection, the way Ctrl+A
        // would on three alarm rows.
        QTableGrid* grid = window->ui->tableView_Alarmpot;
        QAbstractItemModel* rows = grid->model();
        grid->selectionModel()->select(QItemSelection(rows->index(0, 0), rows->index(2, rows->columnCount() - 1)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The window sets alarmpotMultiselect from the selection change; the command paths below
        // branch on it.
        QTRY_VERIFY_WITH_TIMEOUT(window->alarmpotMultiselect, waitMs);
    }

    void closeMassWindow()
    {
        // The window goes away later, not during shut(), hence the wait until the static instance
        // is null.
        CmdMass::shut();
        QTRY_VERIFY_WITH_TIMEOUT(!CmdMass::instance, waitMs);
    }

    // An alarm of card 25 in the operative pot, on screen with its count.
    void showOneAlarm(quint32 idalarm)
    {
        // A copy of alarm 501 with a new id: card 25, object 11, pot 2, so the checks below depend
        // on that pot and a single connection row.
        KernelAlarms::Alarm alarm = alarms().first();
        alarm.idalarm = idalarm;
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame({alarm})));
        // Waits in the order the data flows: the alarm model, then the pot count, then the status
        // label, then the connection list.
        QTRY_VERIFY_WITH_TIMEOUT(AlarmsModel::getInstance()->findTvrkernelAlarm(1, idalarm).isValid(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(window->alarmpotCount(2) > 0, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(window->statusLabel_Alarms->text() != QStringLiteral("Оп.тревог: 0"), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.rowCount(), 1, waitMs);
    }

    // Nothing of the replaced connections is left on screen: no alarm row,
    // no pot count, no row in the connection list.
    void verifyNothingShown()
    {
        // The alarm grid is checked once without waiting: by the time the label and the list are
        // rechecked, the rows must already be gone.
        QCOMPARE(window->ui->tableView_Alarmpot->model()->rowCount(), 0);
        QCOMPARE(window->alarmpotCount(2), 0);
        QTRY_COMPARE_WITH_TIMEOUT(window->statusLabel_Alarms->text(), QStringLiteral("Оп.тревог: 0"), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.rowCount(), 0, waitMs);
    }

private slots:
    // Order matters: the Kernel listens before configure() points the Director at its port, the
    // filter is installed before the window exists, and reinit() runs after the window is shown so
    // it sees the connections.
    void initTestCase()
    {
        prepareRoot();
        registerDirectorTypes();
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        kernel = std::make_unique<SimKernel>(base());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        // Card to object pairs; card 23 is left out here because it gets a full card with a code
        // word below.
        const QMap<int, int> devices{{21, 1}, {22, 2}, {24, 4}, {25, 11}, {26, 12}, {27, 13},
                                     {28, 7}, {29, 8},  {30, 9}};
        for (auto device = devices.cbegin(); device != devices.cend(); ++device) {
            KernelAnswers::Card card;
            // Card numbers are 80 plus the card id, so card 21 gets "101", the number armWithKey
            // finds in the operator log.
            card.number = QString::number(80 + device.key());
            card.name = QStringLiteral("Карточка %1").arg(device.key());
            // The same states as base(): 2 armed for 22 and 25 to 27, 3 for the others.
            card.state = QList<int>{22, 25, 26, 27}.contains(device.key()) ? 2 : 3;
            card.idobj = device.value();
            answers->addCard(device.key(), card);
        }
        kernelcards::FullCard radio;
        radio.number = QStringLiteral("103");
        radio.name = QStringLiteral("Радио");
        // Stored in lower case; disarmWithKeyholder expects capitals in the dialog and this
        // lower-case form in the command.
        radio.codeWord = QStringLiteral("роза");
        answers->addFullCard(23, radio);
        // Left on for the whole run; armWithKey waits for the card's state to change after its
        // command.
        answers->changesDeviceState = true;
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        director = Director::getInstance();
        // Installed before the window is built, so any dialog it opens during start-up is seen as
        // well.
        qApp->installEventFilter(&dialogs);
        window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        director->reinit();
        QVERIFY(goOnline(1));
        // Object 13 is the last device the alarms name; waiting for it means the objects are known
        // before the alarm frame arrives.
        QTRY_VERIFY_WITH_TIMEOUT(director->isObjActive(1, 13), waitMs);
        // The three alarms of alarms() stay on screen for the later tests that select rows 0 to 2.
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame(alarms())));
        QTRY_COMPARE_WITH_TIMEOUT(window->ui->tableView_Alarmpot->model()->rowCount(), 3, waitMs);
    }

    void cleanupTestCase()
    {
        // Removed first, so that dialogs during teardown are not answered by a filter whose steps
        // belong to no test.
        qApp->removeEventFilter(&dialogs);
        window.reset();
        QVERIFY(closeAllConnections());
    }

    // Clears both the recorded names and leftover steps of a failed row, so they cannot answer the
    // next test's dialogs.
    void init() { dialogs.clear(); }
    // Indicators only hide on close; deleting them after each test keeps CmdIndi::get from finding
    // an old one.
    void cleanup() { closeIndicators(); }

    // The operator log page is served: its grid shows the process's log
    // newest first, with a fixed sort mark and no key input.
    void operlogTab()
    {
        // The log grid is expected to use the operator-log singleton itself, not a copy or proxy.
        QTableGrid* grid = window->ui->tableView_Operlog;
        QVERIFY(window->ui->tabOperlog->isEnabled());
        QCOMPARE(grid->model(), static_cast<QAbstractItemModel*>(OperlogModel::getInstance()));
        QVERIFY(grid->horizontalHeader()->isSortIndicatorShown());
        // Section 1 descending is the newest-first mark; unclickable sections keep the operator
        // from changing it.
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(!grid->horizontalHeader()->sectionsClickable());
        // indexOfMethod finds only slots and invokables, so this checks these handlers are
        // reachable through the meta-object by signature.
        for (const char* slot : {"actcmd()", "skdcmd()", "showAbout()", "on_action_DutyTurn_triggered()"})
            QVERIFY2(window->metaObject()->indexOfMethod(slot) >= 0, slot);
    }

    // F3 on a disarmed card: the command goes out, its indicator waits and
    // then shows the result and the card's new state; the operator log shows
    // the command sent, then its decision.
    void armWithKey()
    {
        // Card 21 on device 1 is disarmed, so arming needs no question.
        QVERIFY(select(21, 1, "action_Current_Arm"));
        QSignalSpy states(director, &Director::cmdresultState);
        // Argument 2 of cmdresultState carries the card id; any change for card 21 counts.
        const auto armedState = [&states] {
            for (const QList<QVariant>& change : qAsConst(states)) {
                if (change.at(2).toInt() == 21)
                    return true;
            }
            return false;
        };
        QString waitingTitle;
        QString waitingLog;
        // Queued behind the window's own slot: the indicator is open by then,
        // and the answer has not come yet.
        const QMetaObject::Connection waiting = connect(
            director, &Director::cmdwait, this,
            [&](int idtvrkernel, int idcust) {
                if (CmdIndi* indi = CmdIndi::get(idtvrkernel, idcust))
                    waitingTitle = indi->windowTitle();
                // Row 0 is the newest entry; column 3 holds the command's status text.
                waitingLog = OperlogModel::getInstance()->index(0, 3).data().toString();
            },
            Qt::QueuedConnection);
        // Frames already received are skipped by custcmds(from).
        const int from = kernel->sim->received().size();
        activate();
        // F3 arms: the single frame expected is command 200 for card 21.
        QTest::keyClick(window.get(), Qt::Key_F3);
        QTRY_COMPARE_WITH_TIMEOUT(custcmds(from).size(), 1, waitMs);
        QVERIFY(custcmds(from).first().contains(QStringLiteral("<command>200</command>")));
        QVERIFY(custcmds(from).first().contains(QStringLiteral("<cust>21</cust>")));
        QTRY_VERIFY_WITH_TIMEOUT(!waitingTitle.isNull(), waitMs);
        // Disconnected before the locals it writes go out of scope; a later cmdwait would
        // otherwise write into dead storage.
        disconnect(waiting);
        QCOMPARE(waitingTitle, QStringLiteral("Ожидание"));
        QCOMPARE(waitingLog, QStringLiteral("Отправлена"));

        // Connection 1, card 21: the indicator is found by that pair.
        CmdIndi* indi = CmdIndi::get(1, 21);
        QVERIFY(indi);
        QTRY_VERIFY_WITH_TIMEOUT(indi->hasResult(), waitMs);
        QVERIFY(indi->isVisible());
        // The frame's colour has to be the one toResultColor gives for command 200 with both flags
        // true.
        QVERIFY(indi->findChild<QWidget*>(QStringLiteral("frame"))
                    ->styleSheet()
                    .contains(velmor::tvra::cmd::toResultColor(200, true, true).name()));
        QVERIFY(!indi->findChild<QLabel*>(QStringLiteral("label_info"))->text().isEmpty());
        // The card's new state reaches the window; an arming indicator
        // lists no states.
        QTRY_VERIFY_WITH_TIMEOUT(armedState(), waitMs);
        // A state list is only filled for polls, as pollShowsStateRow shows.
        QCOMPARE(indi->statesModel()->rowCount(), 0);

        QAbstractItemModel* log = window->ui->tableView_Operlog->model();
        // The newest row changes in place from the sent status to the Kernel's decision.
        QTRY_VERIFY_WITH_TIMEOUT(log->index(0, 3).data().toString() != QStringLiteral("Отправлена"), waitMs);
        // Column 0 is the card number: 80 + 21 gives "101".
        QCOMPARE(log->index(0, 0).data().toString(), QStringLiteral("101"));
        QVERIFY(log->index(0, 2).data().toString().size() > 0);
        // The tab is made current and events processed before the grab, so the picture shows the
        // log page.
        window->ui->tabWidget->setCurrentWidget(window->ui->tabOperlog);
        QCoreApplication::processEvents();
        QVERIFY(savePicture(window.get(), QStringLiteral("operlogtab")));
        QVERIFY(savePicture(indi, QStringLiteral("cmdindi")));
        // Only hidden here; cleanup() deletes it.
        indi->close();
    }

    // A poll's indicator lists the state the Kernel reports for the card.
    void pollShowsStateRow()
    {
        // Removes the arming indicator first, so the CmdIndi::get(1, 21) below can only find the
        // poll's one.
        closeIndicators();
        // The poll answer then carries one state row; the flag is turned off again once the row is
        // seen.
        answers->pollReportsState = true;
        QVERIFY(select(21, 1, "action_Current_State"));
        action("action_Current_State")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(CmdIndi::get(1, 21), waitMs);
        // A QPointer, since the indicator is deleted later by cleanup().
        QPointer<CmdIndi> indi = CmdIndi::get(1, 21);
        QTRY_COMPARE_WITH_TIMEOUT(indi->statesModel()->rowCount(), 1, waitMs);
        answers->pollReportsState = false;
        QVERIFY(indi->hasResult());
        QVERIFY(savePicture(indi, QStringLiteral("cmdindi-poll")));
        indi->close();
    }

    // One row per command: the dialogs it shows, how the operator answers
    // them, and the one request of the code the Kernel then receives (none
    // for code 0), described field by field.
    void dispatch_data()
    {
        // A code of 0 means none of the watched codes may be sent; request is a regular expression
        // matched against describeRequest's text.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("request");

        // A poll opens no dialog and sends command 204 for card 21.
        QTest::newRow("poll: no dialog") << "action_Current_State" << 21 << Steps{} << 1104
                                         << "<command>204</command><cust>21</cust>";
        // Card 22 is armed, so arming asks first; cancelling sends nothing.
        QTest::newRow("arm an armed card, cancelled")
            << "action_Current_Arm" << 22 << Steps{{"OperAct", cancel()}} << 0 << QString();
        QTest::newRow("arm an armed card, confirmed")
            << "action_Current_Arm" << 22 << Steps{{"OperAct", ok()}} << 1104 << "<command>200</command><cust>22</cust>";
        // The second dictionary entry, local address 2, is sent as the comment; number is any
        // digits and the match is anchored at the start.
        QTest::newRow("inspection result from the Kernel's dictionary")
            << "action_Current_InspectResult" << 25 << Steps{{"ChooseDinode", chosen("listView_Dict", 1)}} << 1119
            << "^idcust=25; code=754; number=\\d+; comment='Открыто окно'; idgz=-1;";
        QTest::newRow("inspection result cancelled")
            << "action_Current_InspectResult" << 25 << Steps{{"ChooseDinode", cancel()}} << 0 << QString();
        // An OK with nothing typed asks again, so two input dialogs are queued and only the second
        // text goes out.
        QTest::newRow("history comment, asked again after an empty OK")
            << "action_Current_AddHistoryComment" << 21
            << Steps{{"QInputDialog", typed(QString())}, {"QInputDialog", typed(QStringLiteral("Звонил хозяин"))}}
            << 361 << "idcust=21; comment='Звонил хозяин';";
        QTest::newRow("history comment cancelled after an empty OK")
            << "action_Current_AddHistoryComment" << 21
            << Steps{{"QInputDialog", typed(QString())}, {"QInputDialog", cancel()}} << 0 << QString();
        // Sent as code 358 for card 21.
        QTest::newRow("card note") << "action_Current_UpdCustComment" << 21
                                   << Steps{{"QInputDialog", typed(QStringLiteral("Ключ у соседа"))}} << 358
                                   << "idcust=21; comment='Ключ у соседа';";
        // Unlimited test mode is code 1641 with time 0; the 30-minute button gives code 1642 with
        // time 30.
        QTest::newRow("test mode without limit")
            << "action_Current_SetModeTestOn" << 21
            << Steps{{"TestModeProps", testMode("radio_Unlimited", QStringLiteral("Ремонт"))}} << 1641
            << "time=0; reason='Ремонт';";
        QTest::newRow("test mode for 30 minutes")
            << "action_Current_SetModeTestOn" << 21
            << Steps{{"TestModeProps", testMode("radio_30Minute", QStringLiteral("Наладка"))}} << 1642
            << "time=30; reason='Наладка';";
        QTest::newRow("test mode cancelled")
            << "action_Current_SetModeTestOn" << 21 << Steps{{"TestModeProps", cancel()}} << 0 << QString();
    }

    void dispatch()
    {
        QFETCH(QString, command);
        QFETCH(int, idcust);
        QFETCH(Steps, steps);
        QFETCH(int, code);
        QFETCH(QString, request);

        // Derives the object from the card: 21 gives 1, 22 gives 2, and 25 gives 25 - 14 = 11,
        // matching the device map.
        const int idobj = idcust == 21 ? 1 : idcust == 22 ? 2 : idcust - 14;
        QVERIFY(select(idcust, idobj, qPrintable(command)));
        QStringList expected;
        // Queues each row's steps in order and keeps the class names, which must match
        // dialogs.shown exactly.
        for (const auto& step : steps) {
            dialogs.expect(step.first, step.second);
            expected << step.first;
        }
        const int from = kernel->sim->received().size();
        action(command)->trigger();
        // Waits until every frame sent because of the command has reached the Kernel before the
        // frames and the dialogs are checked.
        QVERIFY(settle());
        QCOMPARE(dialogs.shown, expected);
        // Every code any row expects; for each row all but its own must be absent, and with code 0
        // all of them.
        const quint16 codes[] = {1104, 1119, 361, 358, 1641, 1642};
        for (quint16 each : codes) {
            const QStringList sent = requests(each, from);
            if (each != code) {
                QVERIFY2(sent.isEmpty(), qPrintable(QString::number(each)));
                continue;
            }
            QCOMPARE(sent.size(), 1);
            // Exactly one frame of the row's code, and its description must match the row's
            // pattern.
            QVERIFY2(sent.first().contains(QRegularExpression(request)), qPrintable(sent.first()));
        }
        closeIndicators();
    }

    // "Взять уже взятую": the question the Director asks about arming an
    // armed card, as the operator sees it.
    void armArmedQuestion()
    {
        // Card 22 is armed, so the Director asks through OperAct before arming.
        QVERIFY(select(22, 2, "action_Current_Arm"));
        QStringList options;
        dialogs.expect("OperAct", [&options](QDialog* dialog) {
            // Only visible radio buttons are counted: hidden choices are not offered to the
            // operator.
            for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
                if (radio->isVisible())
                    options << radio->text();
            }
            savePicture(dialog, QStringLiteral("armarmed"));
            dialog->reject();
        });
        const int from = kernel->sim->received().size();
        action("action_Current_Arm")->trigger();
        QVERIFY(settle());
        QCOMPARE(dialogs.shown, QStringList{"OperAct"});
        QCOMPARE(options, QStringList{QStringLiteral("Взять уже взятую")});
        // Rejecting the question sends no card command.
        QVERIFY(custcmds(from).isEmpty());
    }

    // The card panel's note is where a new note starts; without the panel's
    // item it starts empty.
    void cardNoteStartsFromPanel()
    {
        // Without the card panel's item the note starts empty.
        QCOMPARE(window->custComment(), QString());
        // The QML puts lbComment inside a nested Item, so custComment() has to find the Text below
        // the root's direct children.
        const QString qml = qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/deskinfo.qml");
        QFile file(qml);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick 2.15\nItem { width: 100; height: 20\n"
                   "  Item { Text { objectName: \"lbComment\"; text: \"Собака во дворе\" } } }\n");
        file.close();
        // A local file source, loaded through the panel widget itself; the wait below covers the
        // load.
        window->ui->quick_Deskinfo->setSource(QUrl::fromLocalFile(qml));
        QTRY_VERIFY_WITH_TIMEOUT(window->ui->quick_Deskinfo->rootObject(), waitMs);
        QCOMPARE(window->custComment(), QStringLiteral("Собака во дворе"));

        QVERIFY(select(21, 1, "action_Current_UpdCustComment"));
        QString started;
        dialogs.expect("QInputDialog", [&started](QDialog* dialog) {
            auto* input = static_cast<QInputDialog*>(dialog);
            started = input->textValue();
            // Label, title, title-bar flags and the 400 pixel width are checked while the dialog
            // is open.
            QCOMPARE(input->labelText(), QStringLiteral("Примечание"));
            QCOMPARE(input->windowTitle(), QStringLiteral("Изменить примечание карточки"));
            QVERIFY(hasTitleBarFlags(*input, true));
            QCOMPARE(input->width(), 400);
            input->reject();
        });
        const int from = kernel->sim->received().size();
        action("action_Current_UpdCustComment")->trigger();
        QVERIFY(settle());
        QCOMPARE(started, QStringLiteral("Собака во дворе"));
        // Cancel sends nothing, even though the field was not empty.
        QVERIFY(requests(358, from).isEmpty());
        // Clears the panel again, so later tests start with an empty note.
        window->ui->quick_Deskinfo->setSource(QUrl());
    }

    // Disarming a radio-path card asks for the key holder: the card's holders
    // last first, the code word shown in capitals; the chosen holder and the
    // code word as the card has it go into the command, and the code word
    // reaches no log.
    void disarmWithKeyholder()
    {
        // Card 23 on radio device 3, which holds the code word.
        QVERIFY(select(23, 3, "action_Current_Disarm"));
        SharedXoinfos holders;
        // The two key holders come from the model filled for the current card; the order of the
        // list is checked against them below.
        QTRY_VERIFY_WITH_TIMEOUT(XoinfosModel::getInstance()->read(holders) && holders.size() == 2, waitMs);
        QStringList entries;
        QString pswrd;
        dialogs.expect("ChooseXo", [&](QDialog* dialog) {
            // The list view's model is expected to be a QStringListModel; the cast gives null
            // otherwise.
            entries = qobject_cast<QStringListModel*>(dialog->findChild<QListView*>("listView_Xo")->model())
                          ->stringList();
            pswrd = static_cast<ChooseXo*>(dialog)->getPswrd();
            savePicture(dialog, QStringLiteral("choosexo"));
            // Row 0 is the no-holder entry, so row 1 is holders.at(1): the holders are listed last
            // first.
            chosen("listView_Xo", 1)(dialog);
        });
        logLines.clear();
        // Installed only around the trigger and the settle, and restored before any QVERIFY can
        // return early.
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        const int from = kernel->sim->received().size();
        action("action_Current_Disarm")->trigger();
        const bool settled = settle();
        qInstallMessageHandler(previous);
        QVERIFY(settled);
        QCOMPARE(dialogs.shown, QStringList{"ChooseXo"});
        // The no-holder entry first, then each holder's name, a tab and the number, in reverse
        // order.
        QCOMPARE(entries, (QStringList{QStringLiteral("Без хоз.органа"),
                                       holders.at(1)->fio() + QStringLiteral("\t( № %1)").arg(holders.at(1)->number),
                                       holders.at(0)->fio() + QStringLiteral("\t( № %1)").arg(holders.at(0)->number)}));
        // The dialog shows the code word in capitals, while the command carries it as the card has
        // it.
        QCOMPARE(pswrd, QStringLiteral("РОЗА"));
        const QStringList sent = custcmds(from);
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.first().contains(QStringLiteral("<command>202</command>"))
                     && sent.first().contains(QStringLiteral("<xoid>%1</xoid>").arg(holders.at(1)->id))
                     && sent.first().contains(QStringLiteral("<pswrd>роза</pswrd>")),
                 qPrintable(sent.first()));
        const QString log = logLines.join(QLatin1Char('\n'));
        // Case-insensitive, so a capitalised code word in the log fails the test as well.
        QVERIFY(!log.contains(QStringLiteral("роза"), Qt::CaseInsensitive));
        closeIndicators();
    }

    // Three alarm rows and F4: one window lists the three cards and shows
    // their answers.
    void disarmThreeAlarms()
    {
        // Card 25 is made current first; the alarm rows selected next decide which cards the
        // command covers.
        QVERIFY(select(25, 11, "action_Current_Disarm"));
        selectAlarmRows();
        QVERIFY(action("action_Current_Disarm")->isEnabled());
        // Inspection results are disabled while several alarm rows are selected.
        QVERIFY(!action("action_Current_InspectResult")->isEnabled());
        const int from = kernel->sim->received().size();
        activate();
        // F4 disarms: one card command per selected alarm, three in all, and no dialog.
        QTest::keyClick(window.get(), Qt::Key_F4);
        QTRY_COMPARE_WITH_TIMEOUT(custcmds(from).size(), 3, waitMs);
        QVERIFY(dialogs.shown.isEmpty());
        CmdMass* mass = CmdMass::instance;
        QVERIFY(mass);
        QVERIFY(mass->isVisible());
        CmdMass::StatesModel* states = mass->statesModel();
        QCOMPARE(states->rowCount(), 3);
        QStringList cards;
        // cust holds the card number as shown; sorting makes the check independent of row order.
        for (int row = 0; row < 3; ++row)
            cards << states->rowAt(row)->cust;
        cards.sort();
        QCOMPARE(cards, (QStringList{"105", "106", "107"}));
        // Waits until the model's result counts three answers, one per card.
        QTRY_COMPARE_WITH_TIMEOUT(states->result().second, 3, waitMs);
        for (int row = 0; row < 3; ++row)
            QTRY_COMPARE_WITH_TIMEOUT(states->rowAt(row)->resultText, QStringLiteral("СНЯТ"), waitMs);
        QVERIFY(savePicture(mass, QStringLiteral("cmdmass")));
        closeMassWindow();
    }

    // Dropping the alarms of a multi-selection asks once and sends one drop
    // per alarm, never through the mass-command window.
    void dropSelectedAlarms()
    {
        // Dropping works over the same three alarm rows as the disarm above.
        QVERIFY(select(25, 11, "action_Current_Droptk"));
        selectAlarmRows();
        QTRY_VERIFY_WITH_TIMEOUT(action("action_Current_Droptk")->isEnabled(), waitMs);
        // Starts true, so the test fails if the step never runs.
        bool massWhileAsked = true;
        dialogs.expect("OperAct", [&massWhileAsked](QDialog* dialog) {
            massWhileAsked = CmdMass::instance != nullptr;
            finish(*dialog, QStringLiteral("ok"));
        });
        const int from = kernel->sim->received().size();
        action("action_Current_Droptk")->trigger();
        QVERIFY(settle());
        QCOMPARE(dialogs.shown, QStringList{"OperAct"});
        QVERIFY(!massWhileAsked);
        QVERIFY(!CmdMass::instance);
        int drops = 0;
        const QList<KernelFrame>& all = kernel->sim->received();
        // Counts frames of code 1105, the drops: one per selected alarm.
        for (int i = from; i < all.size(); ++i)
            drops += all.at(i).code() == 1105 ? 1 : 0;
        QCOMPARE(drops, 3);
        // Clearing the selection resets alarmpotMultiselect for the tests that follow.
        window->ui->tableView_Alarmpot->clearSelection();
        QTRY_VERIFY_WITH_TIMEOUT(!window->alarmpotMultiselect, waitMs);
    }

    // Two alarms of one card dropped together: one drop each, and both
    // rows go when the Kernel removes them.
    void dropTwoAlarmsOfOneCard()
    {
        // Two copies of alarm 501 on card 25: ids 601 and 602, half a unit apart in time, so the
        // grid shows them as two rows.
        QList<KernelAlarms::Alarm> pair{alarms().first(), alarms().first()};
        pair[0].idalarm = 601;
        pair[1].idalarm = 602;
        pair[1].dt += 0.5;
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame(pair)));
        AlarmsModel* model = AlarmsModel::getInstance();
        QTRY_VERIFY_WITH_TIMEOUT(model->findTvrkernelAlarm(1, 601).isValid()
                                     && model->findTvrkernelAlarm(1, 602).isValid(),
                                 waitMs);
        QVERIFY(select(25, 11, "action_Current_Droptk"));
        QTableGrid* grid = window->ui->tableView_Alarmpot;
        QItemSelection rows;
        // Rows are found by the alarm id in CurangeItemRole, since their positions among the older
        // rows are not fixed.
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex index = grid->model()->index(row, 0);
            const uint idalarm = index.data(AlarmsModel::CurangeItemRole).value<CurangeItem>().idalarm;
            if (idalarm == 601 || idalarm == 602)
                rows.select(index, index);
        }
        QCOMPARE(rows.size(), 2);
        grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTRY_VERIFY_WITH_TIMEOUT(window->alarmpotMultiselect, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(action("action_Current_Droptk")->isEnabled(), waitMs);
        dialogs.expect("OperAct", ok());
        // With this flag the simulated Kernel removes the dropped alarms; it is turned off once
        // the drops have arrived.
        answers->dropsAlarms = true;
        const int from = kernel->sim->received().size();
        action("action_Current_Droptk")->trigger();
        QVERIFY(settle());
        answers->dropsAlarms = false;
        QStringList dropped;
        for (const QString& drop : requests(1105, from))
            dropped << drop.section(QLatin1Char(';'), 0, 0);
        dropped.sort();
        QCOMPARE(dropped, (QStringList{"idalarm=601", "idalarm=602"}));
        QTRY_VERIFY_WITH_TIMEOUT(!model->findTvrkernelAlarm(1, 601).isValid()
                                     && !model->findTvrkernelAlarm(1, 602).isValid(),
                                 waitMs);
        grid->clearSelection();
        QTRY_VERIFY_WITH_TIMEOUT(!window->alarmpotMultiselect, waitMs);
    }

    // Arming everything below a device: one window lists its zones' cards
    // and shows their answers.
    void armAllZones()
    {
        // Card 28 is device 7, whose zones 8 and 9 have cards 29 and 30 of their own.
        QVERIFY(select(28, 7, "action_Current_ArmAll"));
        const int from = kernel->sim->received().size();
        action("action_Current_ArmAll")->trigger();
        QVERIFY(settle());
        QVERIFY(dialogs.shown.isEmpty());
        const QStringList sent = custcmds(from);
        QCOMPARE(sent.size(), 2);
        // Joined into one text, so the two commands may arrive in either order.
        QVERIFY(sent.join(QString()).contains(QStringLiteral("<command>200</command><cust>29</cust>")));
        QVERIFY(sent.join(QString()).contains(QStringLiteral("<command>200</command><cust>30</cust>")));
        CmdMass* mass = CmdMass::instance;
        QVERIFY(mass && mass->isVisible());
        QStringList cards;
        for (int row = 0; row < mass->statesModel()->rowCount(); ++row)
            cards << mass->statesModel()->rowAt(row)->cust;
        cards.sort();
        // Sub-cards show their number and zone joined by a dot: 108 and 1 give "108.1".
        QCOMPARE(cards, (QStringList{QStringLiteral("108.1"), QStringLiteral("108.2")}));
        QTRY_COMPARE_WITH_TIMEOUT(mass->statesModel()->result().second, 2, waitMs);
        for (int row = 0; row < 2; ++row)
            QTRY_COMPARE_WITH_TIMEOUT(mass->statesModel()->rowAt(row)->resultText, QStringLiteral("ВЗЯТ"), waitMs);
        closeMassWindow();
    }

    // One selected row left while the window still counts several (the
    // selection shrank unannounced): the command goes to the current card
    // alone, without the mass-command window.
    void singleRowStillCountedSeveral()
    {
        // Only row 0 stays selected, so the window clears alarmpotMultiselect itself.
        QVERIFY(select(25, 11, "action_Current_State"));
        QTableGrid* grid = window->ui->tableView_Alarmpot;
        grid->selectionModel()->select(grid->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTRY_VERIFY_WITH_TIMEOUT(!window->alarmpotMultiselect, waitMs);
        // Set by hand to model a selection that shrank without the window hearing of it; reset
        // right after the command.
        window->alarmpotMultiselect = true;
        const int from = kernel->sim->received().size();
        action("action_Current_State")->trigger();
        QVERIFY(settle());
        window->alarmpotMultiselect = false;
        QVERIFY(!CmdMass::instance);
        const QStringList sent = custcmds(from);
        QCOMPARE(sent.size(), 1);
        // Only card 25, the current card, is polled.
        QVERIFY2(sent.first().contains(QStringLiteral("<command>204</command><cust>25</cust>")), qPrintable(sent.first()));
        grid->clearSelection();
    }

    // Test mode without a root card asks nothing and sends nothing.
    void testModeWithoutRootCard()
    {
        // Without a current card there is no root card for the test mode.
        director->unCurrent();
        const int from = kernel->sim->received().size();
        // Called directly, as the action is not enabled without a current card.
        window->actcmdTestMode(Director::ModeTestOn);
        QVERIFY(settle());
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(requests(1641, from).isEmpty() && requests(1642, from).isEmpty());
    }

    // Arming everything below a device that has nothing below it: the
    // operator is told, and the new window closes again.
    void armAllWithoutDevices()
    {
        // Card 24's device has nothing below it.
        QVERIFY(select(24, 4, "action_Current_ArmAll"));
        QString title;
        QString text;
        dialogs.expect("QMessageBox", [&](QDialog* dialog) {
            auto* box = static_cast<QMessageBox*>(dialog);
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        const int from = kernel->sim->received().size();
        action("action_Current_ArmAll")->trigger();
        QVERIFY(settle());
        QCOMPARE(dialogs.shown, QStringList{"QMessageBox"});
        QCOMPARE(text, QStringLiteral("Нет устройств для выполнения команды"));
        QCOMPARE(title, QStringLiteral("Ожидание ответов на команды"));
        // The mass-command window opened for the command closes again after the message.
        QTRY_VERIFY_WITH_TIMEOUT(!CmdMass::instance, waitMs);
        QVERIFY(custcmds(from).isEmpty());
    }

    // An access-control action runs its command on the selection, and only
    // while it is enabled.
    void accessControlCommand()
    {
        QVERIFY(select(21, 1, "action_Current_State"));
        QAction* pass = action("action_Curskd_PassOne");
        // Disabled first: QAction::trigger() would do nothing then, so the signal is emitted
        // directly below to reach the window's handler anyway.
        pass->setEnabled(false);
        int from = kernel->sim->received().size();
        // Emitting triggered bypasses the action's enabled check, so no 1107 frame proves the
        // handler checks the action itself.
        QMetaObject::invokeMethod(pass, "triggered", Q_ARG(bool, false));
        QVERIFY(settle());
        QVERIFY(requests(1107, from).isEmpty());
        pass->setEnabled(true);
        from = kernel->sim->received().size();
        pass->trigger();
        QVERIFY(settle());
        // One request per reader of the turnstile.
        QCOMPARE(requests(1107, from).size(), 2);
        // Disabled again so the remaining tests find it in its starting state.
        pass->setEnabled(false);
    }

    // While an earlier mass-command window is open the operator is told;
    // a command over selected alarms then goes on without a window, a command
    // over a device's cards does not.
    void earlierMassWindowOpen()
    {
        // Opens a mass-command window ahead of the command; QPointer notices if it goes away.
        QPointer<CmdMass> earlier = CmdMass::get(window.get());
        QVERIFY(earlier);
        QVERIFY(select(25, 11, "action_Current_Disarm"));
        selectAlarmRows();
        QString told;
        dialogs.expect("QMessageBox", [&told](QDialog* dialog) {
            told = static_cast<QMessageBox*>(dialog)->text();
            static_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click();
        });
        // The cards are disarmed already: the Director asks whether to
        // disarm them again.
        dialogs.expect("OperAct", ok());
        // Three disarm commands go out without a window, and the earlier window gets no rows.
        int from = kernel->sim->received().size();
        action("action_Current_Disarm")->trigger();
        QVERIFY(settle());
        QCOMPARE(dialogs.shown, (QStringList{"QMessageBox", "OperAct"}));
        QCOMPARE(told, QStringLiteral("Закройте окно с предыдущими командами!"));
        QCOMPARE(custcmds(from).size(), 3);
        QCOMPARE(CmdMass::instance, earlier.data());
        QCOMPARE(earlier->statesModel()->rowCount(), 0);
        window->ui->tableView_Alarmpot->clearSelection();
        QTRY_VERIFY_WITH_TIMEOUT(!window->alarmpotMultiselect, waitMs);

        // Clears the recorded dialogs of the first half before the device command.
        dialogs.clear();
        // For a command over a device's cards, the operator is told and nothing is sent; the
        // earlier window stays the instance.
        QVERIFY(select(24, 4, "action_Current_ArmAll"));
        dialogs.expect("QMessageBox",
                       [](QDialog* dialog) { static_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click(); });
        from = kernel->sim->received().size();
        action("action_Current_ArmAll")->trigger();
        QVERIFY(settle());
        QCOMPARE(dialogs.shown, QStringList{"QMessageBox"});
        QVERIFY(custcmds(from).isEmpty());
        QCOMPARE(CmdMass::instance, earlier.data());
        closeMassWindow();
    }

    // A question: Yes is true, No, Escape and the window's close button false.
    void question_data()
    {
        // The answer each way of closing the question hands to the callback.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("close button") << "close" << false;
    }

    void question()
    {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        // The box must be a question that stays on top before it is answered.
        dialogs.expect("QMessageBox", [how](QDialog* dialog) {
            auto* box = static_cast<QMessageBox*>(dialog);
            QCOMPARE(box->icon(), QMessageBox::Question);
            QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
            if (how == QLatin1String("yes"))
                box->button(QMessageBox::Yes)->click();
            else if (how == QLatin1String("no"))
                box->button(QMessageBox::No)->click();
            else if (how == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        int calls = 0;
        // Starts as the opposite of the expected answer, so a callback that never runs cannot pass
        // the comparison.
        bool given = !answer;
        // showQuestion is expected to return only after the callback ran, as the checks follow at
        // once.
        window->showQuestion(QStringLiteral("Внимание!"), QStringLiteral("Продолжить?"), [&](bool yes) {
            ++calls;
            given = yes;
        });
        QCOMPARE(dialogs.shown, QStringList{"QMessageBox"});
        QCOMPARE(calls, 1);
        QCOMPARE(given, answer);
    }

    // A rejected choice calls nothing; an accepted one hands on the choice.
    void operact()
    {
        // A rejected OperAct must leave choice at 0.
        int choice = 0;
        dialogs.expect("OperAct", cancel());
        window->showOperact([&choice](int c) { choice = c; }, QStringLiteral("Первое"), {}, QString(),
                            QStringLiteral("Второе"), QString());
        QCOMPARE(choice, 0);
        dialogs.expect("OperAct", [](QDialog* dialog) {
            // Picking the second option hands 2 to the callback.
            dialog->findChild<QRadioButton*>(QStringLiteral("radio_choose2"))->click();
            finish(*dialog, QStringLiteral("ok"));
        });
        window->showOperact([&choice](int c) { choice = c; }, QStringLiteral("Первое"), {}, QString(),
                            QStringLiteral("Второе"), QString());
        QCOMPARE(choice, 2);
    }

    void about()
    {
        bool modal = false;
        // Checked while the form is open: it must be the active modal widget.
        dialogs.expect("AboutForm", [&modal](QDialog* dialog) {
            modal = QApplication::activeModalWidget() == dialog;
            dialog->close();
        });
        // Emits the menu's aboutToShow as opening the Help menu would, before the action is
        // triggered.
        window->ui->menuMain_Help->aboutToShow();
        action("action_About")->trigger();
        QCOMPARE(dialogs.shown, QStringList{"AboutForm"});
        QVERIFY(modal);
        // After closing, no AboutForm is left as a child of the window.
        QVERIFY(window->findChildren<AboutForm*>().isEmpty());
    }

    // A dictionary command on a web-service alarm lists the web service's
    // labels, not the Kernel's nodes, and the chosen label goes to the web
    // service.
    void webAlarmDictionary()
    {
        // A simulated web service with one Kernel keyed "7", dictionary 260 holding two labels,
        // and the rights for inspection and comments.
        GrdwebSim web;
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        web.setKernels(QJsonObject{
            {"7", QJsonObject{{"hash", 11},
                              {"name", "Ядро 7"},
                              {"rights", QJsonObject{{"alarmreact_inspect", 1}, {"alarmreact_comment", 1}}},
                              {"dicts", QJsonObject{{"260", QJsonObject{{"1", "Хозяин дома"}, {"2", "Кошка"}}}}}}}});
        // The web entry is added beside the Kernel; the Director reaches it under id 1001, as the
        // wait below shows.
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}, {webEntry("Веб", web)}));
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
        Tvrgrdweb* w = tvrgrdwebs().value(1001);
        const uint idalarm = 401;
        // One alarm, 401, of card 21 on device 1 in pot 3 of web Kernel 7, with state 1.
        web.putAlarmreact(QJsonObject{
            {"7", QJsonObject{{"3", QJsonObject{{QString::number(idalarm),
                                                 QJsonObject{{"idCust", "21"},
                                                             {"idDevice", "1"},
                                                             {"dtEvent", 1700000000123.0},
                                                             {"state", 1},
                                                             {"actions", QJsonArray()}}}}}}}});
        // Waits until the web connection's cache holds the alarm's state before making it current.
        QTRY_VERIFY_WITH_TIMEOUT(w->cache.getAlarmState(7, 3, idalarm) == 1, waitMs);
        // A web-service current item: connection 1001, Kernel 7, card 21, device 1, pot 3 and the
        // alarm.
        director->setCurrent(CurrentItem::grdweb(1001, 7, 21, 1, {3, idalarm, true}));
        director->updCugrdweb();
        window->updScreen();
        QTRY_VERIFY_WITH_TIMEOUT(action("action_Current_AlarmreactInspect")->isEnabled(), waitMs);

        QStringList labels;
        QString chosenLabel;
        dialogs.expect("ChooseDinode", [&labels, &chosenLabel](QDialog* dialog) {
            labels = qobject_cast<QStringListModel*>(dialog->findChild<QListView*>("listView_Dict")->model())
                         ->stringList();
            chosenLabel = labels.value(1);
            chosen("listView_Dict", 1)(dialog);
        });
        const int before = web.commandCount(QStringLiteral("setAlarmreact"));
        // Counted together so the test can show that neither code reaches the Kernel for a
        // web-service alarm.
        const int kernelBefore = kernel->countOf(16641) + kernel->countOf(1119);
        action("action_Current_AlarmreactInspect")->trigger();
        QCOMPARE(dialogs.shown, QStringList{"ChooseDinode"});
        // Sorted, because only the labels, not their order, are checked.
        labels.sort();
        QCOMPARE(labels, (QStringList{QStringLiteral("Кошка"), QStringLiteral("Хозяин дома")}));
        QTRY_COMPARE_WITH_TIMEOUT(web.commandCount(QStringLiteral("setAlarmreact")), before + 1, waitMs);
        // The label at list row 1 is sent as the comment query value.
        QCOMPARE(web.lastCommand(QStringLiteral("setAlarmreact")).queryValue(QStringLiteral("comment")), chosenLabel);
        QVERIFY(settle());
        QCOMPARE(kernel->countOf(16641) + kernel->countOf(1119), kernelBefore);
        // Drops the web item and restores the single-Kernel configuration for the tests that
        // follow.
        director->unCurrent();
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        director->reinit();
        QVERIFY(goOnline(1));
    }

    // A connection the window never met is not looked at: nothing closes.
    void unknownConnectionRemoved()
    {
        // Indicators open now must all still be open after both calls.
        const int open = CmdIndi::pool.size();
        // An address no connection has, and then null: neither may close an indicator.
        window->closeTvrkernel(reinterpret_cast<const Tvrkernel*>(quintptr(0x10)));
        window->closeTvrkernel(nullptr);
        QCOMPARE(CmdIndi::pool.size(), open);
    }

    // The duty change rebuilds the connections: the old ones' alarms, pot
    // counts and connection-list rows go, their indicators close, each new
    // one asks for its login. Removing one connection closes its indicators,
    // its login dialog and the dictionary list bound to it, and leaves the
    // other's windows. A configuration without Kernels leaves nothing shown.
    void dutyTurnAndRemovedConnection()
    {
        // An alarm and a poll indicator of connection 1 exist before the duty change, so their
        // removal can be checked.
        showOneAlarm(77);
        QVERIFY(select(21, 1, "action_Current_State"));
        action("action_Current_State")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(CmdIndi::get(1, 21), waitMs);

        // Built from the same base(), so both Kernels hold the same cards.
        second = std::make_unique<SimKernel>(base());
        QVERIFY(second->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", second->port())}));
        // Kept only for comparison: the duty change is expected to replace connection 1 with a new
        // object.
        const Tvrkernel* before = tvrkernel(1);
        action("action_DutyTurn")->trigger();
        QVERIFY(tvrkernel(1) != before);
        verifyNothingShown();
        QTRY_VERIFY_WITH_TIMEOUT(!CmdIndi::get(1, 21), waitMs);
        // Each new connection asks for its login; only connection 1 then goes online.
        QTRY_VERIFY_WITH_TIMEOUT(LoginForm::of(tvrkernel(1)) && LoginForm::of(tvrkernel(2)), waitMs);
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(!LoginForm::of(tvrkernel(1)), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.rowCount(), 1, waitMs);
        // The old alarms do not come back after logging in again.
        QCOMPARE(window->ui->tableView_Alarmpot->model()->rowCount(), 0);

        QVERIFY(select(21, 1, "action_Current_State"));
        action("action_Current_State")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(CmdIndi::get(1, 21), waitMs);
        // Binds the dictionary list to connection 1, so closing that connection must reset it to
        // -1.
        window->sourceKernelId = 1;
        window->actionsDictModel.setSource(1, tvrkernel(1));

        // The second connection goes: its login dialog closes, the first
        // one's indicator and dictionary list stay.
        QPointer<LoginForm> login = LoginForm::of(tvrkernel(2));
        // Closing connection 2 closes only its login dialog.
        window->closeTvrkernel(tvrkernel(2));
        QTRY_VERIFY_WITH_TIMEOUT(!login || !login->isVisible(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!LoginForm::of(tvrkernel(2)), waitMs);
        QVERIFY(CmdIndi::get(1, 21));
        QCOMPARE(window->sourceKernelId, 1);

        // The first one goes: its indicator closes and the list lets go of it.
        logLines.clear();
        // Installed around the close only, to catch the dictionary list's reset message.
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        window->closeTvrkernel(tvrkernel(1));
        qInstallMessageHandler(previous);
        QTRY_VERIFY_WITH_TIMEOUT(!CmdIndi::get(1, 21), waitMs);
        QCOMPARE(window->sourceKernelId, -1);
        QVERIFY(logLines.contains(QStringLiteral("[M$widget:listView_ActionsContentDinodes] reset source")));

        // A fresh alarm is shown, then a configuration without Kernels must clear it.
        showOneAlarm(78);
        QVERIFY(configure({}));
        director->reinit();
        verifyNothingShown();
    }
};

// The main function comes from the MAINWINDOW_TEST_MAIN macro of mainwindowmain.h.
MAINWINDOW_TEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindowcommands.moc"
