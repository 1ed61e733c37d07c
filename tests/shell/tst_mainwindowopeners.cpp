// The windows the main window opens, against Kernel simulators through the
// real Director: "Параметры" with the alerts turned down, the dictionary
// editor, the technicians' journal (from the menu and for the current card),
// the connected clients and the replication state with the connection
// choosers, a commutator command's progress, the journal actions following
// the rights, the windows of a removed connection, and the video window with
// its camera pool in the profile and the history's archive views on the
// video-server simulator.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "admin/clientconnsform.h"
#include "admin/dicteditor.h"
#include "admin/options.h"
#include "admin/replinfoform.h"
#include "alarms/audio/soundcontroller.h"
#include "core/vocab/objmodel.h"
#include "custinfo/eventsmodel.h"
#include "custinfo/objhistoryform.h"
#include "devices/cmdindi.h"
#include "devices/cmdprog.h"
#include "devices/devsetup.h"
#include "devices/listchannels.h"
#include "schemes/schemeviewer.h"
#include "schemes/video/videodisplaypool.h"
#include "schemes/video/videowork.h"
#include "shell/style.h"
#include "techjo/techjoeditor.h"
#include "techjo/techreqeditor.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/mainwindowmain.h"
#include "tests/shell/profiletext.h"
#include "tests/shell/qtwarnings.h"
#include "tests/shell/windowanswerer.h"
#include "tests/sim/kernel/kerneladmin.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kernelcommands.h"
#include "tests/sim/kernel/kerneljournal.h"
#include "tests/sim/kernel/kernelrights.h"
#include "tests/sim/vidsrv/vidsrvsim.h"
#include "uikit/widgets/qchoosedialog.h"
#include "uikit/widgets/qclickablelabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace directorfixture;

namespace {

// card 21 and device 1 carry the camera that historyArchive expects in the archive views.
// bareDevice and gsmDevice belong to card 22, which has no camera.
constexpr int card = 21;        // card 121, zone 2, on device 1
constexpr int device = 1;
constexpr int bareDevice = 2;   // card 22, no camera
constexpr int commutator = 60;
constexpr int camera = 41;
// Given luid 703 in openersBase. removedConnection opens its set-up window and channel list on
// both connections.
constexpr int gsmDevice = 3;    // card 22, a device with a set-up window and channels

// The four journal rights are switched one by one by grantJournalOn. videoRight is taken away and
// given back in historyArchive.
const QString requestsRight = QStringLiteral("action_WndTechjoEditor_Requests");
const QString requestsAddRight = QStringLiteral("action_WndTechjoEditor_Requests_Add");
const QString marksRight = QStringLiteral("action_WndTechjoEditor_Marks");
const QString marksAddRight = QStringLiteral("action_WndTechjoEditor_Marks_Add");
const QString videoRight = QStringLiteral("action_Current_ShowVideocam");

// Data for both Kernel simulators. apiPort is the video-server simulator's port, and the server's
// account matches video.setAccount. Every right the tests later switch is granted at the start.
KernelData openersBase(int apiPort)
{
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.actions = QStringList{QStringLiteral("action_Current_State"), requestsRight, requestsAddRight, marksRight,
                               marksAddRight, videoRight, QStringLiteral("action_WndDevSetup_Commands"),
                               QStringLiteral("action_Current_ListChannels")};
    data.customers = {KernelData::Customer{card, 121, 2, QStringLiteral("Магазин"), 2, 0, 1},
                      KernelData::Customer{22, 122, -1, QStringLiteral("Склад"), 2, 0, 1}};
    data.objects = {KernelData::object(device, 0, 150, 0, QStringLiteral("Прибор 1"), card),
                    KernelData::object(bareDevice, 0, 150, 0, QStringLiteral("Прибор 2"), 22),
                    KernelData::object(commutator, 0, 156, 1, QStringLiteral("Коммутатор 1")),
                    KernelData::videoServer(40, QStringLiteral("Сервер"), QStringLiteral("127.0.0.1"), 1, apiPort,
                                            QStringLiteral("video"), QStringLiteral("video")),
                    KernelData::serverCamera(camera, 40, 1, QStringLiteral("Вход"), true),
                    KernelData::object(gsmDevice, 0, 157, 204, QStringLiteral("Прибор GSM"), 22)};
    // last() is the GSM device, added last, so its luid becomes 700 + 3 = 703.
    data.objects.last().luid = 700 + gsmDevice;
    data.links = {{1, device, -1, 5, 1}, {2, camera, 1, 5, 1}};
    return data;
}

// The log lines of the process while one is kept.
QStringList& logLines()
{
    // A function-local static shared by keepLog and optionsVolume. It is cleared before each use
    // so earlier lines do not count.
    static QStringList lines;
    return lines;
}
// Holds the handler that was in place before keepLog; optionsVolume puts it back.
QtMessageHandler previousHandler = nullptr;
// Keeps every message, then passes it on to the earlier handler if there was one.
void keepLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logLines().append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// One history event of object idobj on card idcust. idobj also numbers the device name, and id
// numbers the info text.
SharedEventrec historyEvent(int idobj, int idcust, const QDateTime& dt, int id)
{
    return SharedEventrec::create(1, id, idcust, idobj, 5, dt, dt.date(), dt.time(), 121, 2,
                                  QStringLiteral("Прибор %1").arg(idobj), QStringLiteral("Оператор"), 0,
                                  QStringLiteral("Взятие под охрану"), QStringLiteral("Магазин"),
                                  QStringLiteral("Информация %1").arg(id), QString(), QStringLiteral("Ядро"), 0);
}

// Saves name.png under OPDESK_ROOT and logs the path only when the save worked; a failed save is
// silent.
void savePicture(QWidget* widget, const QString& name)
{
    const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(name + QStringLiteral(".png"));
    // Texts set just before are laid out first, as the screen would show them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (widget->grab().save(file))
        qInfo().noquote() << "Picture:" << file;
}

} // namespace

// One simulator of each kind, one window and the real Director, shared by all tests. useKernels
// changes how many connections are configured and online between rows.
class TestMainWindowOpeners : public QObject
{
    Q_OBJECT

    VidsrvSim video;
    // The first Kernel; commands, the profile login and the replication and camera checks all use
    // it.
    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> second;
    // The data each simulator was built from. rightsChange receives it whenever a right is
    // switched on that Kernel.
    KernelData rights;
    KernelData secondRights;
    // Its parent is the first simulator, so only connection 1 answers commutator commands with
    // progress reports.
    KernelCommands* commands = nullptr;
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;
    // The number of Kernels currently configured and online. Setting it to -1 matches no request,
    // so the next useKernels call rebuilds the connections.
    int kernels = 0;

    // Shortcut to the window's generated ui, for reaching actions and tabs by their object names.
    Ui_MainWindow* ui() const { return window->ui; }

    // Makes exactly n of the two Kernels configured and online (the first
    // n), rebuilding the connections only when the count changes.
    bool useKernels(int n)
    {
        // When the count already matches, nothing is rebuilt, so consecutive rows with the same
        // count keep their connections and their granted rights.
        if (n == kernels)
            return true;
        // Entries are added in order, so the first Kernel always gets id 1 and the second gets id
        // 2.
        QList<ConnectionTvrkernel*> entries;
        if (n >= 1)
            entries << kernelEntry(QStringLiteral("Ядро"), kernel->port());
        if (n >= 2)
            entries << kernelEntry(QStringLiteral("Второе"), second->port());
        if (!configure(entries))
            return false;
        // reinit comes after configure, so the Director picks up the new list before any
        // connection goes online.
        director->reinit();
        for (int id = 1; id <= n; ++id) {
            if (!goOnline(id))
                return false;
        }
        // The count is recorded before the wait. The pults model must list one row per online
        // Kernel before the caller continues.
        kernels = n;
        return QTest::qWaitFor([this, n] { return window->pults.rowCount() == n; }, waitMs);
    }

    // Grants exactly the journal rights listed on the first Kernel and waits
    // until the Director reports them.
    bool grantJournal(const QStringList& granted) { return grantJournalOn(*kernel, rights, 1, granted); }

    // The same on the Kernel of that connection id, whose rights data is given.
    bool grantJournalOn(SimKernel& on, KernelData& data, int id, const QStringList& granted)
    {
        // Sends one change per journal right, switched on or off by whether it is listed in
        // granted.
        for (const QString& right : {requestsRight, requestsAddRight, marksRight, marksAddRight}) {
            if (!on.sim->send(rightsChange(data, right, granted.contains(right))))
                return false;
        }
        // The Director grants a journal view when either the right or its "_Add" form is present.
        // This combined answer is checked alongside the exact rights below.
        const bool requests = granted.contains(requestsRight) || granted.contains(requestsAddRight);
        const bool marks = granted.contains(marksRight) || granted.contains(marksAddRight);
        // Waits until the connection's own rights match the list exactly and the Director's
        // combined answer matches too. Only then are the action states reliable for the caller.
        return QTest::qWaitFor(
            [&] {
                bool reqs = false, mks = false;
                director->allowTechjoEditor(id, reqs, mks);
                bool exact = false;
                // useTvrkernel hands the connection to the callback, so its rights are read
                // through the Director rather than through a pointer kept here.
                director->useTvrkernel(id, [&](const Tvrkernel* k) {
                    exact = k->rights.allowTechjoReqs() == granted.contains(requestsRight)
                            && k->rights.allowTechjoReqAdd() == granted.contains(requestsAddRight)
                            && k->rights.allowTechjoMarks() == granted.contains(marksRight)
                            && k->rights.allowTechjoMarkAdd() == granted.contains(marksAddRight);
                });
                return exact && reqs == requests && mks == marks;
            },
            waitMs);
    }

    // Makes card 21 on device 1 of connection 1 the current one, and waits until the window shows
    // connection 1 as the active one.
    bool selectCard()
    {
        if (director->setCurrent(1, card, device) != Director::CurrentResult::success)
            return false;
        return QTest::qWaitFor([this] { return window->pults.activePult() == 1; }, waitMs);
    }

    // Closes the journal through a QPointer and then runs deferred deletions, so a journal deleted
    // later is gone before the next check of Techjoeditor::instance.
    static void closeJournal()
    {
        if (Techjoeditor::instance) {
            QPointer<Techjoeditor> open = Techjoeditor::instance;
            open->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private slots:
    // Setup order matters: the video simulator is started first so its port can go into the Kernel
    // data, and the Kernels listen before the window is built.
    void initTestCase()
    {
        prepareRoot();
        qtwarnings::install();
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        // A shorter close wait for the camera pool, so tests that close it do not stall.
        VideoDisplayPool::setCloseWaitMs(100);
        // Registered so the QSignalSpy in historyArchive can store the VideoData of each
        // showVideodata emission.
        qRegisterMetaType<VideoData>("VideoData");
        video.setAccount(QStringLiteral("video"), QStringLiteral("video"));
        QVERIFY(video.start());
        rights = openersBase(video.port());
        kernel = std::make_unique<SimKernel>(rights);
        secondRights = openersBase(video.port());
        second = std::make_unique<SimKernel>(secondRights);
        // Both simulators get admin, journal and answers helpers parented to them, and a full card
        // for cards 21 and 22.
        for (SimKernel* each : {kernel.get(), second.get()}) {
            new KernelAdmin(each->sim.get(), each->sim.get());
            new KernelJournal(each->sim.get(), each->sim.get());
            auto* answers = new KernelAnswers(each->sim.get(), each->sim.get());
            for (int idcust : {card, 22})
                answers->addFullCard(idcust, kernelcards::FullCard());
            QVERIFY(each->listen());
        }
        commands = new KernelCommands(kernel->sim.get(), kernel->sim.get());
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The tests start with one Kernel online.
        QVERIFY(useKernels(1));
    }

    void cleanupTestCase()
    {
        // The journal is closed before the window goes.
        closeJournal();
        window.reset();
        QVERIFY(closeAllConnections());
        video.stop();
        // The warning collector is removed last, after the connections and the video simulator
        // have stopped.
        qtwarnings::uninstall();
    }

    // Runs after each test function and each data row. It closes an open journal and clears the
    // current card, so neither carries over into the next row.
    void cleanup()
    {
        closeJournal();
        director->unCurrent();
    }

    // "Параметры" runs with the alerts at 0.05 and gives them back 1.0 when
    // it is closed, also when building it throws; the window goes on.
    void optionsVolume_data()
    {
        // true makes the dialog's build hook throw before the dialog exists.
        QTest::addColumn<bool>("throws");
        QTest::newRow("closed by the operator") << false;
        QTest::newRow("building throws") << true;
    }

    // Two outcomes are checked: what an alert reports while Options is open, and what it reports
    // after Options is gone.
    void optionsVolume()
    {
        QFETCH(bool, throws);
        velmor::audio::SoundController* sound = velmor::audio::SoundController::getInstance();
        const QString alert = QStringLiteral(":/audio/sound1.wav");
        // Playback is checked only when a sound server answers. Otherwise the "[audio] volume" log
        // lines stand in for it.
        const bool playable = qtwarnings::soundServerAnswers();
        logLines().clear();
        previousHandler = qInstallMessageHandler(keepLog);
        // An alert while the settings are open, as the operator hears it.
        QString heardDuring;
        // The first "[audio] playing" line logged, or an empty string when there is none.
        const auto playing = [] { return logLines().filter(QStringLiteral("[audio] playing")).value(0); };
        // Stores what an alert reports right now: the playing line if it played, otherwise the
        // volume lines joined with "|". Either way it has to end with 0.05.
        const auto alertNow = [&] {
            if (playable && sound->play(alert, false) && QTest::qWaitFor([&] { return !playing().isEmpty(); }, waitMs))
                heardDuring = playing();
            else
                heardDuring = logLines().filter(QStringLiteral("[audio] volume")).join(QLatin1Char('|'));
        };
        // Called while the dialog is being built. In the throwing row it records the alert and
        // throws, so the Options answerer never runs.
        MainWindow::optionsBuildHook = [&](QDialog*) {
            if (throws) {
                alertNow();
                throw std::runtime_error("no settings");
            }
        };
        // Runs once Options is shown. It records the alert, saves a picture and rejects the
        // dialog.
        Answerer<Options> answer([&](Options* options) {
            alertNow();
            savePicture(options, QStringLiteral("options"));
            options->reject();
        });
        // trigger() returns only after Options has run to its end. The answerer or the throwing
        // hook acts inside it.
        ui()->action_Options->trigger();
        // The hook is cleared right away, so no later build of Options throws.
        MainWindow::optionsBuildHook = nullptr;
        sound->stop();
        logLines().clear();
        // After Options is gone, an alert has to play at full volume again, with a line ending in
        // "\volume=1".
        if (playable && sound->play(alert, false)) {
            QVERIFY2(QTest::qWaitFor([&] { return !playing().isEmpty(); }, waitMs), qPrintable(logLines().join('\n')));
            QVERIFY2(playing().endsWith(QStringLiteral("\\volume=1")), qPrintable(logLines().join('\n')));
        }
        sound->stop();
        qInstallMessageHandler(previousHandler);
        // The answerer counts one dialog when Options was built and none when building threw.
        QCOMPARE(answer.answered, throws ? 0 : 1);
        QVERIFY2(heardDuring.endsWith(QStringLiteral("0.05")), qPrintable(heardDuring));
        // Every sound effect the controller owns must be back at 1.0, including after the throw.
        for (QSoundEffect* effect : sound->findChildren<QSoundEffect*>())
            QVERIFY(qFuzzyCompare(effect->volume(), 1.0));
        QVERIFY(window->isVisible());
        // The action stays enabled, so Options can be opened again.
        QVERIFY(ui()->action_Options->isEnabled());
    }

    // Every opener with no, one and two online Kernels: whether the chooser
    // asks (and under which title), and which window of which Kernel opens.
    // The journal from the menu shows every card: no card filter, the
    // unfinished requests, grouped.
    void openers_data()
    {
        // The row with no Kernel online shows that each opener does nothing without a connection.
        QTest::addColumn<int>("online");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("chooser"); // the chooser's title; null: none
        QTest::addColumn<int>("choice");      // the row chosen; -1: cancelled
        QTest::addColumn<QString>("opened");  // the window and its Kernel; empty: none

        // With two Kernels, the dictionary chooser is titled with the type name of dictionary 262.
        const QString dictTitle = velmor::tvra::obj::type::toString(262);
        // In "journal Ядро 0", the journal asked Kernel "Ядро" first and opened on tab 0; tab 1 is
        // the marks.
        QTest::newRow("journal, one Kernel") << 1 << "requests" << QString() << -1 << "journal Ядро 0";
        QTest::newRow("marks, one Kernel") << 1 << "marks" << QString() << -1 << "journal Ядро 1";
        QTest::newRow("dictionary, one Kernel") << 1 << "dict262" << QString() << -1 << "dict Ядро";
        QTest::newRow("clients, one Kernel") << 1 << "clients" << QString() << -1 << "clients Ядро";
        // Choice 1 is the second connection, so the dictionary is expected to name "Второе".
        QTest::newRow("dictionary, two Kernels") << 2 << "dict262" << dictTitle << 1 << "dict Второе";
        QTest::newRow("journal, two Kernels") << 2 << "requests" << "Журнал заявок" << 1 << "journal Второе 0";
        // A cancelled chooser (-1) opens nothing, so the expected result is empty.
        QTest::newRow("marks, two Kernels, cancelled") << 2 << "marks" << "Отметки техников" << -1 << "";
        QTest::newRow("clients, two Kernels") << 2 << "clients" << "Список приложений \"Ядра\"" << 0
                                              << "clients Ядро";
        QTest::newRow("clients, two Kernels, cancelled")
            << 2 << "clients" << "Список приложений \"Ядра\"" << -1 << "";
        // With no Kernel there is neither a chooser nor a window.
        QTest::newRow("journal, no Kernel") << 0 << "requests" << QString() << -1 << "";
        QTest::newRow("dictionary, no Kernel") << 0 << "dict262" << QString() << -1 << "";
        QTest::newRow("clients, no Kernel") << 0 << "clients" << QString() << -1 << "";
    }

    // Opens the window for the row, answers whatever chooser appears, then works out which window
    // opened and which Kernel it is bound to. It compares that with the row's expectation.
    void openers()
    {
        QFETCH(int, online);
        QFETCH(QString, opener);
        QFETCH(QString, chooser);
        QFETCH(int, choice);
        QFETCH(QString, opened);
        // useKernels reuses the connections when the count is unchanged.
        QVERIFY(useKernels(online));
        const QString names[] = {QString(), QStringLiteral("Ядро"), QStringLiteral("Второе")};
        SimKernel* sims[] = {nullptr, kernel.get(), second.get()};
        // Requests with code 1792 (journal) and 38 (clients) already sent to each simulator.
        // askedOf compares against these counts; index 0 stands for no Kernel.
        const int journalAsked[] = {0, kernel->countOf(1792), second->countOf(1792)};
        const int clientsAsked[] = {0, kernel->countOf(38), second->countOf(38)};

        QStringList choosers;
        // Records the chooser's title and either picks the row's entry or rejects. With a negative
        // choice, nothing should open.
        Answerer<QChooseDialog> choose([&](QChooseDialog* dialog) {
            choosers << dialog->windowTitle();
            if (choice < 0) {
                dialog->reject();
                return;
            }
            dialog->findChild<QComboBox*>()->setCurrentIndex(choice);
            dialog->accept();
        });
        QString dictSeen;
        // Records the dictionary editor's title, saves a picture and rejects the editor.
        Answerer<DictEditor> dict([&](DictEditor* editor) {
            dictSeen = editor->windowTitle();
            savePicture(editor, QStringLiteral("dicteditor"));
            editor->reject();
        });
        // The journal slots are called directly; the dictionary and clients are reached through
        // their actions.
        if (opener == QLatin1String("requests"))
            window->on_action_WndTechjoEditor_Requests_triggered();
        else if (opener == QLatin1String("marks"))
            window->on_action_WndTechjoEditor_Marks_triggered();
        else if (opener == QLatin1String("dict262"))
            ui()->action_WndDictEditor_Decision->trigger();
        else
            ui()->action_WndClientconns->trigger();
        // Lets windows opened by queued events appear before they are looked for.
        QCoreApplication::processEvents();

        // A null chooser column means no chooser may appear at all.
        QCOMPARE(choosers, chooser.isNull() ? QStringList() : QStringList{chooser});
        // The Kernel the window asks first: the one it is bound to.
        const auto askedOf = [&](quint16 code, const int* before) {
            // Polls both simulators and returns the id whose count of code grew. If both grew, 2
            // wins, because the loop checks 2 last.
            int asked = 0;
            // 0 when neither Kernel was asked in time.
            const bool came = QTest::qWaitFor(
                [&] {
                    for (int id = 1; id <= 2; ++id)
                        asked = sims[id]->countOf(code) > before[id] ? id : asked;
                    return asked > 0;
                },
                waitMs);
            return came ? asked : 0;
        };
        QString seen;
        // The journal is named after the Kernel it asked for data and the tab it opened on.
        if (Techjoeditor::instance) {
            Techjoeditor* journal = Techjoeditor::instance;
            const int asked = askedOf(1792, journalAsked);
            const auto tabs = journal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
            seen = QStringLiteral("journal %1 %2").arg(names[asked]).arg(tabs->currentIndex());
            // No card filter: every card, the unfinished requests, grouped.
            QCOMPARE(journal->findChild<QLineEdit*>(QStringLiteral("edit_Custnum"))->text(), QString());
            QCOMPARE(journal->findChild<QComboBox*>(QStringLiteral("comboBox_Status"))->currentText(),
                     QStringLiteral("невыполненные"));
            QVERIFY(journal->findChild<QAction*>(QStringLiteral("action_GroupingChange"))->isChecked());
            // Waits until loading is done, so the saved picture shows the filled journal.
            QVERIFY(QTest::qWaitFor(
                [journal] { return !journal->findChild<QLabel*>(QStringLiteral("label_Loading"))->isVisible(); },
                waitMs));
            savePicture(journal, QStringLiteral("journal"));
        }
        // The dictionary editor names its connection in the title suffix "(name)". That suffix
        // decides seen, and the title must also contain the dictionary type name.
        if (dict.answered) {
            QVERIFY(seen.isEmpty());
            for (int id = 1; id <= 2; ++id) {
                if (dictSeen.endsWith(QStringLiteral("(%1)").arg(names[id])))
                    seen = QStringLiteral("dict %1").arg(names[id]);
            }
            QVERIFY2(dictSeen.contains(velmor::tvra::obj::type::toString(262)), qPrintable(dictSeen));
        }
        // Each clients window must delete itself on close. Waiting for its deletion keeps it out
        // of the next row's findChildren search.
        const auto forms = window->findChildren<ClientconnsForm*>();
        for (ClientconnsForm* form : forms) {
            // More than one opened window of any kind would fail here, because seen has to be
            // empty first.
            QVERIFY(seen.isEmpty());
            QVERIFY(form->isVisible());
            QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
            seen = QStringLiteral("clients %1").arg(names[askedOf(38, clientsAsked)]);
            QPointer<ClientconnsForm> closed = form;
            form->close();
            QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), waitMs);
        }
        // Exactly one window of the expected kind and Kernel opened, or nothing when the
        // expectation is empty.
        QCOMPARE(seen, opened);
    }

    // The menu's two journal actions: off without a connection, the
    // connection's rights (a right or its "_Add" form) with one, on with
    // several.
    void journalActions_data()
    {
        // With two connections, both actions are expected on even when the first connection has no
        // journal rights.
        QTest::addColumn<int>("online");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<bool>("requests");
        QTest::addColumn<bool>("marks");
        QTest::newRow("one: every right") << 1 << QStringList{requestsRight, requestsAddRight, marksRight, marksAddRight}
                                          << true << true;
        QTest::newRow("one: none") << 1 << QStringList() << false << false;
        QTest::newRow("one: requests") << 1 << QStringList{requestsRight} << true << false;
        // An "_Add" right alone still turns on its action.
        QTest::newRow("one: requests, adding only") << 1 << QStringList{requestsAddRight} << true << false;
        QTest::newRow("one: marks") << 1 << QStringList{marksRight} << false << true;
        QTest::newRow("one: marks, adding only") << 1 << QStringList{marksAddRight} << false << true;
        QTest::newRow("one: requests and adding marks")
            << 1 << QStringList{requestsRight, marksAddRight} << true << true;
        QTest::newRow("two, no right on the first") << 2 << QStringList() << true << true;
        QTest::newRow("no connection") << 0 << QStringList() << false << false;
    }

    // Each row first brings the actions to the opposite state, then grants its rights and checks
    // the result.
    void journalActions()
    {
        QFETCH(int, online);
        QFETCH(QStringList, granted);
        QFETCH(bool, requests);
        QFETCH(bool, marks);
        QVERIFY(useKernels(online));
        if (online == 1) {
            // From the other state, so that a missed update shows.
            const bool before = !requests && !marks;
            // When both actions are expected off, they are first turned on with the two view
            // rights; otherwise all rights are cleared first. An update that never arrives then
            // leaves the wrong state.
            QVERIFY(grantJournal(before ? QStringList{requestsRight, marksRight} : QStringList()));
            QTRY_COMPARE_WITH_TIMEOUT(ui()->action_WndTechjoEditor_Requests->isEnabled(), before, waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(ui()->action_WndTechjoEditor_Marks->isEnabled(), before, waitMs);
        }
        if (online > 0)
            QVERIFY(grantJournal(granted));
        QTRY_COMPARE_WITH_TIMEOUT(ui()->action_WndTechjoEditor_Requests->isEnabled(), requests, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ui()->action_WndTechjoEditor_Marks->isEnabled(), marks, waitMs);
        // After the wait, pending events run once more and the state is checked again, so an
        // update that flips it back is caught.
        QCoreApplication::processEvents();
        QCOMPARE(ui()->action_WndTechjoEditor_Requests->isEnabled(), requests);
        QCOMPARE(ui()->action_WndTechjoEditor_Marks->isEnabled(), marks);
        // All four rights are given back for the following rows.
        if (online > 0)
            QVERIFY(grantJournal({requestsRight, requestsAddRight, marksRight, marksAddRight}));
    }

    // Of two connections one goes offline: the journal actions take the
    // rights of the one left, not those of the one gone.
    void journalActionsWhenOneGoes_data()
    {
        // Both rows are needed: one shows the rights of the connection that is left are used, the
        // other shows those of the connection that went are dropped.
        QTest::addColumn<bool>("leftGrants");
        QTest::newRow("the one left grants, the one gone does not") << true;
        QTest::newRow("the one gone grants, the one left does not") << false;
    }

    // Takes one of two connections offline and reads the journal actions while one connection is
    // left.
    void journalActionsWhenOneGoes()
    {
        QFETCH(bool, leftGrants);
        const QStringList all{requestsRight, requestsAddRight, marksRight, marksAddRight};
        QVERIFY(useKernels(2));
        QVERIFY(grantJournalOn(*kernel, rights, 1, leftGrants ? all : QStringList()));
        QVERIFY(grantJournalOn(*second, secondRights, 2, leftGrants ? QStringList() : all));
        // The port is kept so the simulator can listen on it again afterwards.
        const quint16 port = second->sim->port();
        // When the simulator stops listening, the second connection drops out of the pults model.
        second->sim->stopListening();
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.rowCount(), 1, waitMs);
        QCoreApplication::processEvents();
        // The states are read here but compared only after the second Kernel listens again and the
        // connections are rebuilt. A failed check then cannot leave a Kernel missing for later
        // tests.
        const bool requests = ui()->action_WndTechjoEditor_Requests->isEnabled();
        const bool marks = ui()->action_WndTechjoEditor_Marks->isEnabled();
        QVERIFY(second->sim->listen(port));
        QVERIFY(grantJournal(all));
        // -1 makes useKernels(1) reconfigure instead of trusting the stored count.
        kernels = -1;
        QVERIFY(useKernels(1));
        QCOMPARE(requests, leftGrants);
        QCOMPARE(marks, leftGrants);
    }

    // The card's four journal actions: each with its right opens the journal
    // on the card's number (or the new record's editor for it); without it
    // nothing opens, also when the slot is reached another way.
    void cardJournal_data()
    {
        // action is the object name of the card's journal action, which is found on the window by
        // that name.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<int>("tab");       // the journal's tab; -1: no journal
        QTest::addColumn<bool>("editor");   // the new request's editor asked first
        // The card's request view opens the journal on tab 0, filtered on the card's number.
        QTest::newRow("requests of the card") << "action_Current_Techjoreqs" << requestsRight << true << 0 << false;
        QTest::newRow("marks of the card") << "action_Current_Techjomarks" << marksRight << true << 1 << false;
        // A new request first asks the request editor for the card's number, then shows the
        // journal on tab 0.
        QTest::newRow("new request") << "action_Current_AddTechreq" << requestsAddRight << true << 0 << true;
        QTest::newRow("requests without the right") << "action_Current_Techjoreqs" << requestsRight << false << -1
                                                    << false;
        QTest::newRow("marks without the right") << "action_Current_Techjomarks" << marksRight << false << -1 << false;
        QTest::newRow("new request without the right") << "action_Current_AddTechreq" << requestsAddRight << false
                                                       << -1 << false;
        // Only the negative case of the new mark is listed: nothing may open.
        QTest::newRow("new mark without the right") << "action_Current_AddTechmark" << marksAddRight << false << -1
                                                    << false;
    }

    // Grants all journal rights except the row's own when it is denied, selects card 21, then
    // triggers the action.
    void cardJournal()
    {
        QFETCH(QString, action);
        QFETCH(QString, right);
        QFETCH(bool, granted);
        QFETCH(int, tab);
        QFETCH(bool, editor);
        QVERIFY(useKernels(1));
        QStringList all{requestsRight, requestsAddRight, marksRight, marksAddRight};
        // Only the row's own right is removed, so any other right cannot explain the result.
        if (!granted)
            all.removeAll(right);
        QVERIFY(grantJournal(all));
        QVERIFY(selectCard());
        auto* act = window->findChild<QAction*>(action);
        // The action's enabled state follows the right.
        QTRY_COMPARE_WITH_TIMEOUT(act->isEnabled(), granted, waitMs);
        // The card's customer number is 121, as set in openersBase, so its zone number starts with
        // "121".
        const QString number = director->getCustzonenum(1, card);
        QVERIFY(number.startsWith(QStringLiteral("121")));

        QString editorNumber;
        // Records the number the request editor was opened for, then rejects the editor.
        Answerer<TechreqEditor> answer([&](TechreqEditor* dialog) {
            editorNumber = dialog->custnum();
            dialog->reject();
        });
        act->trigger();
        // The slot itself checks the right too.
        if (!granted)
            QVERIFY(QMetaObject::invokeMethod(window.get(), qPrintable(QStringLiteral("on_%1_triggered").arg(action))));
        // Invoking the slot by its name, such as on_action_Current_Techjoreqs_triggered, reaches
        // the slot even though the action is disabled.
        QCoreApplication::processEvents();
        // Only the new-request row may open the editor, and it opens exactly once.
        QCOMPARE(answer.answered, editor ? 1 : 0);
        if (editor)
            QCOMPARE(editorNumber, number);
        if (tab < 0) {
            QVERIFY(!Techjoeditor::instance);
        } else {
            QVERIFY(Techjoeditor::instance);
            QCOMPARE(Techjoeditor::instance->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->currentIndex(), tab);
            // Viewing the card's records filters on its number, ungrouped.
            if (!editor) {
                QCOMPARE(Techjoeditor::instance->findChild<QLineEdit*>(QStringLiteral("edit_Custnum"))->text(), number);
                QVERIFY(!Techjoeditor::instance->findChild<QAction*>(QStringLiteral("action_GroupingChange"))->isChecked());
            }
        }
        // All rights are given back for the next rows.
        QVERIFY(grantJournal({requestsRight, requestsAddRight, marksRight, marksAddRight}));
    }

    // A commutator command: the Director's notice arms the progress window,
    // whose first report opens it on the main window; the reports fill it.
    void commutatorProgress()
    {
        // Progress windows are kept in a pool under (connection, commutator). Closing one removes
        // its entry.
        QVERIFY(useKernels(1));
        // The simulator answers the command with two reports: 40 "Опрос", then 100 "Готово".
        commands->progress = {{40, QStringLiteral("Опрос"), QStringLiteral("оператор")},
                              {100, QStringLiteral("Готово"), QStringLiteral("оператор")}};
        // A version request to commutator 60 over connection 1 creates the pool entry (1, 60).
        QVERIFY(tvrkernel(1)->sendCmtcmdGetVersion(commutator));
        QTRY_VERIFY_WITH_TIMEOUT(CmdProg::pool.contains(CmdProg::Key(1, commutator)), waitMs);
        CmdProg* progress = CmdProg::pool.value(CmdProg::Key(1, commutator));
        QCOMPARE(progress->parentWidget(), window.get());
        QVERIFY(progress->isVisible());
        // The last report's text is expected to win.
        QTRY_COMPARE_WITH_TIMEOUT(progress->findChild<QLabel*>(QStringLiteral("label_msg"))->text(),
                                  QStringLiteral("Готово"), waitMs);
        QCOMPARE(progress->findChild<QLabel*>(QStringLiteral("label_title"))->text(), QStringLiteral("Коммутатор 1"));
        savePicture(progress, QStringLiteral("cmdprog"));
        // The window has to be deleted after closing, which also takes it out of the pool.
        QPointer<CmdProg> closed = progress;
        progress->close();
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), waitMs);
        // A report nobody waits for opens nothing.
        emit director->cmdprogress(1, commutator, 10, QStringLiteral("Чужой"), QString());
        // Runs the queued report, so a window it wrongly created would be in the pool by now.
        QCoreApplication::processEvents();
        QVERIFY(!CmdProg::pool.contains(CmdProg::Key(1, commutator)));
    }

    // A click on the replication label: the window of the connection the
    // status bar shows, or the warning without one.
    void replicationLabel_data()
    {
        // With one Kernel and no card, that Kernel counts as active. With two Kernels, only a
        // selected card makes one active.
        QTest::addColumn<int>("online");
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<bool>("active"); // a connection is active: its window opens
        QTest::newRow("one Kernel, no card: the only one is active") << 1 << false << true;
        QTest::newRow("two Kernels, a card of the first") << 2 << true << true;
        QTest::newRow("two Kernels, no card") << 2 << false << false;
    }

    // Clicks the status bar's replication label. Depending on whether a connection is active, it
    // expects either that connection's replication window or a warning.
    void replicationLabel()
    {
        QFETCH(int, online);
        QFETCH(bool, withCard);
        QFETCH(bool, active);
        QVERIFY(useKernels(online));
        if (withCard)
            QVERIFY(selectCard());
        // activePult is 1 for an active connection and -1 when none is active.
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.activePult(), active ? 1 : -1, waitMs);
        // The label carries a "tvrkernelid" property only while a connection is active.
        QCOMPARE(window->statusLabel_Replicator->property("tvrkernelid").isValid(), active);
        // Requests with code 4387 sent to the first Kernel before the click. The window has to
        // send at least one more.
        const int asked = kernel->countOf(4387);
        QString title;
        // The title gets the Kernel's name only after a while, so this waits for it and fails the
        // test if it never comes.
        Answerer<ReplInfoForm> replication([&](ReplInfoForm* form) {
            if (!QTest::qWaitFor([form] { return form->windowTitle().contains(QStringLiteral("Ядро")); }, waitMs))
                QTest::qFail("the replication window never named its Kernel", __FILE__, __LINE__);
            title = form->windowTitle();
            savePicture(form, QStringLiteral("replinfo"));
            form->reject();
        });
        QStringList warnings;
        // Records the warning's title and text and clicks Ok.
        Answerer<QMessageBox> warning([&](QMessageBox* box) {
            warnings << box->windowTitle() << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(window->statusLabel_Replicator, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (active) {
            QCOMPARE(replication.answered, 1);
            QVERIFY2(title.startsWith(QStringLiteral("Состояние системы архивации и репликации: Ядро")),
                     qPrintable(title));
            QVERIFY(kernel->countOf(4387) > asked);
            QCOMPARE(warnings, QStringList());
        } else {
            QCOMPARE(replication.answered, 0);
            // Without an active connection, exactly this warning appears, with its text as
            // written.
            QCOMPARE(warnings, (QStringList{QStringLiteral("Внимание"),
                                            QStringLiteral("Не удалось получить информацию о состоянии системы "
                                                           "репликации и архивации!\n\nВыбрите карточку нужного "
                                                           "пульта\n")}));
        }
    }

    // Removing a connection closes every window bound to it: the set-up
    // window, the channel list, the command indicator and progress windows,
    // and the single plan viewer, object history and journal when they show
    // it; the other connection's windows stay.
    void removedConnection_data()
    {
        // The plan viewer, object history and journal exist once each. Each row binds them to
        // either the removed connection or the other one.
        QTest::addColumn<int>("singleOf"); // the connection of the single windows
        QTest::newRow("the single windows show the removed connection") << 2;
        QTest::newRow("the single windows show the other connection") << 1;
    }

    // Opens the same set of windows on both connections, closes connection 2, then checks which
    // windows went and which stayed.
    void removedConnection()
    {
        QFETCH(int, singleOf);
        const int removed = 2;
        const int other = 1;
        QVERIFY(useKernels(2));
        // Both Directors must know the GSM device before its windows are opened.
        QTRY_VERIFY_WITH_TIMEOUT(director->getObj(1, gsmDevice) && director->getObj(2, gsmDevice), waitMs);
        // On each connection: the set-up window, the channel list, the command indicator for card
        // 22 (number "122"), and a progress window for the commutator that already shows a first
        // report of 10.
        for (int id : {1, 2}) {
            window->showDevSetup(id, gsmDevice);
            window->showListChannels(id, gsmDevice);
            QVERIFY(CmdIndi::wait(window.get(), id, 22, QStringLiteral("122"), Director::State, 157, 204));
            QVERIFY(CmdProg::wait(id, commutator));
            QVERIFY(CmdProg::showProgress(window.get(), id, commutator, 10, QStringLiteral("Опрос"), QString()));
        }
        for (int id : {1, 2}) {
            QVERIFY(DevSetup::pool.contains({id, gsmDevice}));
            QVERIFY(ListChannels::_pool.contains({id, gsmDevice}));
        }
        // The single windows are bound to singleOf, which is the removed connection in one row and
        // the other connection in the other.
        window->showSchemeviewer(singleOf, -1);
        QPointer<Schemeviewer> viewer = Schemeviewer::instance;
        QVERIFY(viewer);
        window->objHistoryForm->showHistory(singleOf, device);
        QVERIFY(window->objHistoryForm->isVisible());
        Techjoeditor::show(window.get(), singleOf, Techjoeditor::Requests, QString());
        QPointer<Techjoeditor> journal = Techjoeditor::instance;
        // Guarded pointers, because windows of the removed connection may be deleted. The gone
        // group must be hidden or deleted; the stay group must stay visible.
        QPointer<QWidget> gone[] = {DevSetup::pool.value({removed, gsmDevice}),
                                    ListChannels::_pool.value({removed, gsmDevice}), CmdIndi::get(removed, 22),
                                    CmdProg::pool.value(CmdProg::Key(removed, commutator))};
        QPointer<QWidget> stay[] = {DevSetup::pool.value({other, gsmDevice}),
                                    ListChannels::_pool.value({other, gsmDevice}), CmdIndi::get(other, 22),
                                    CmdProg::pool.value(CmdProg::Key(other, commutator))};
        window->closeTvrkernel(tvrkernel(removed));
        QCoreApplication::processEvents();
        // Runs deferred deletions, so the pointers to deleted windows are null before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget>& each : gone)
            QVERIFY2(!each || !each->isVisible(), each ? each->metaObject()->className() : "");
        QVERIFY(!DevSetup::pool.contains({removed, gsmDevice}));
        QVERIFY(!ListChannels::_pool.contains({removed, gsmDevice}));
        QVERIFY(!CmdIndi::get(removed, 22));
        QVERIFY(!CmdProg::pool.contains(CmdProg::Key(removed, commutator)));
        for (const QPointer<QWidget>& each : stay)
            QVERIFY(each && each->isVisible());
        // The single windows survive only when bound to the other connection.
        const bool single = singleOf != removed;
        QCOMPARE(bool(viewer) && viewer->isVisible(), single);
        QCOMPARE(window->objHistoryForm->isVisible(), single);
        QCOMPARE(bool(journal) && journal->isVisible(), single);
        // The journal instance must also be the same window as before, not a new one.
        QCOMPARE(Techjoeditor::instance && Techjoeditor::instance == journal, single);

        // The windows still open are closed and the indicators of connection 1 shut, then the test
        // goes back to one Kernel.
        for (const QPointer<QWidget>& each : stay)
            each->close();
        CmdIndi::shut(other);
        if (viewer)
            viewer->close();
        window->objHistoryForm->close();
        QVERIFY(useKernels(1));
    }

    // "Работа с видео" shows the video window with the cameras of the online
    // connections.
    void videoWindow()
    {
        // The camera list follows the online connections; here only connection 1 is online.
        QVERIFY(useKernels(1));
        ui()->action_Videocam->trigger();
        QVERIFY(window->videoWork->isVisible());
        QCOMPARE(window->videoWork->parentWidget(), window.get());
        auto* tree = window->videoWork->findChild<QTreeWidget*>();
        // "Вход" is camera 41 from openersBase. It appears once the video window has loaded its
        // cameras.
        QTRY_VERIFY_WITH_TIMEOUT(!tree->findItems(QStringLiteral("Вход"), Qt::MatchRecursive | Qt::MatchContains).isEmpty(),
                                 waitMs);
        savePicture(window->videoWork, QStringLiteral("videowork"));
        window->videoWork->close();
    }

    // The camera pool of the profile: opened at login with its cameras and
    // rectangle, left hidden without cameras; the save writes it back.
    void videoPoolInProfile_data()
    {
        // The two rows use different widths, 640 and 600, so the size seen shows which profile was
        // applied.
        QTest::addColumn<QString>("cams");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no cameras") << QString() << 640 << false;
        QTest::newRow("one camera")
            << "<CAMS><CAM_0><URL>rtsp://127.0.0.1:1/none</URL><NAME>Вход</NAME><IDOBJ>41</IDOBJ><ALARM>0</ALARM>"
               "</CAM_0></CAMS>"
            << 600 << true;
    }

    // Logs in again with a profile holding a camera pool, checks what was opened, then saves the
    // profile and checks the record sent.
    void videoPoolInProfile()
    {
        QFETCH(QString, cams);
        QFETCH(int, width);
        QFETCH(bool, shown);
        // The pool is hidden and emptied first, so a pool from an earlier row cannot pass the
        // checks.
        VideoDisplayPool* pool = window->videoWork->getVideoPool();
        pool->hide();
        pool->cams.clear();
        // The operator logs in anew; the Kernel sends the saved profile.
        QVERIFY(useKernels(0));
        // The Kernel sends this profile at the next login: pool rectangle 30, 40, width × 480,
        // plus the row's cameras.
        kernel->login->profileXml = QStringLiteral("<PROPERTIES><XML_WIDGETS><VIDEOPOOL><LEFT>30</LEFT><TOP>40</TOP>"
                                                   "<WIDTH>%1</WIDTH><HEIGHT>480</HEIGHT>%2</VIDEOPOOL></XML_WIDGETS>"
                                                   "</PROPERTIES>")
                                        .arg(width)
                                        .arg(cams);
        QVERIFY(useKernels(1));
        // Cleared right after the login, so later logins do not get this profile.
        kernel->login->profileXml.clear();
        QTRY_VERIFY_WITH_TIMEOUT(ProfileManager::getInstance()->current(), waitMs);
        // Waiting for the size shows that the profile's rectangle was applied.
        QTRY_COMPARE_WITH_TIMEOUT(pool->size(), QSize(width, 480), waitMs);
        QCoreApplication::processEvents();
        QCOMPARE(pool->isVisible(), shown);
        QCOMPARE(pool->cams.size(), shown ? 1 : 0);
        if (shown)
            savePicture(pool, QStringLiteral("videopool"));

        // Count of requests with code 24 before saving. The save has to send exactly one more.
        const int sent = kernel->countOf(24);
        ui()->action_SaveProfile->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(24), sent + 1, waitMs);
        // Takes the VIDEOPOOL element from the last profile sent to the first Kernel.
        const QString record = profiletext::elementOf(profiletext::lastSentProfile(*kernel->sim),
                                                      QStringLiteral("VIDEOPOOL"));
        QVERIFY2(record.contains(QStringLiteral("<WIDTH>%1</WIDTH><HEIGHT>480</HEIGHT>").arg(width)), qPrintable(record));
        // The camera's URL is saved only when a camera was loaded.
        QCOMPARE(record.contains(QStringLiteral("<URL>rtsp://127.0.0.1:1/none</URL>")), shown);
        pool->close();
    }

    // The history menu's archive views: offered for an event of an object
    // with an archived camera while the operator may view video; each item
    // asks the Director for its period up to the event's time.
    void historyArchive_data()
    {
        // Only device 1 has a camera, and only the video right allows the archive.
        QTest::addColumn<int>("idobj");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("object with a camera") << device << true << true;
        QTest::newRow("object without a camera") << bareDevice << true << false;
        QTest::newRow("without the video right") << device << false << false;
    }

    // Puts one event in the history, opens the context menu on it, then triggers every archive
    // item and collects the periods the Director is asked for.
    void historyArchive()
    {
        QFETCH(int, idobj);
        QFETCH(bool, right);
        QFETCH(bool, enabled);
        QVERIFY(useKernels(1));
        // Without the right, the test waits until the Director reports no archive for device 1
        // before going on.
        if (!right) {
            QVERIFY(kernel->sim->send(rightsChange(rights, videoRight, false)));
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    bool allowed = true;
                    director->hasVideoarch(1, device, allowed);
                    return !allowed;
                }(),
                waitMs);
        }
        ui()->tabWidget->setCurrentWidget(ui()->tabHistory);
        QTableView* grid = ui()->tableView_History;
        emit director->clrHistory();
        // 09:30 local time today, so the expected periods can be written as fixed times.
        const QDateTime time(QDate::currentDate(), QTime(9, 30), Qt::LocalTime);
        emit director->blkHistory(true);
        // A static counter, so each row adds a new event id (8, 9, 10). The wait below cannot then
        // match an event left by an earlier row.
        static int nextEvent = 7;
        const int idevent = ++nextEvent;
        emit director->apdHistory(historyEvent(idobj, idobj == device ? card : 22, time, idevent));
        emit director->blkHistory(false);
        // The event is expected in row 1 of a model with two rows.
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->index(1, 0).data(EventsModel::IdeventRole).toInt(), idevent, waitMs);
        QCOMPARE(grid->model()->rowCount(), 2);
        grid->selectRow(1);
        QCOMPARE(grid->currentIndex().data(EventsModel::IdobjRole).toInt(), idobj);

        // The menu as the operator opens it, and its archive submenu.
        const auto openArchive = [&]() -> QMenu* {
            // Calls the slot the way a right click would, at point (5, 5). It then looks for the
            // menu among the grid's direct children and returns its "Показать видеоархив" submenu.
            window->on_tableView_History_customContextMenuRequested(QPoint(5, 5));
            QMenu* menu = grid->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
            if (!menu)
                return nullptr;
            for (QAction* item : menu->actions()) {
                if (item->menu() && item->text() == QStringLiteral("Показать видеоархив"))
                    return item->menu();
            }
            return nullptr;
        };
        // Closes every menu the grid owns and runs deferred deletions, so the next openArchive
        // finds only the new menu.
        const auto closeMenus = [grid] {
            for (QMenu* menu : grid->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
                menu->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QMenu* archive = openArchive();
        QVERIFY(archive);
        QCOMPARE(archive->isEnabled(), enabled);
        QStringList texts;
        // Archive items must have no shortcut.
        for (QAction* item : archive->actions()) {
            texts << item->text();
            QVERIFY(item->shortcut().isEmpty());
        }
        closeMenus();
        // Each item as the operator picks it: the menu closes behind it.
        QStringList periods;
        // Every archive view the items ask for goes out through showVideodata, so the spy collects
        // the periods.
        QSignalSpy views(director, &Director::showVideodata);
        // Triggering an item closes the menu, so the menu is opened again for each item.
        for (int i = 0; i < texts.size(); ++i) {
            archive = openArchive();
            QVERIFY(archive);
            archive->actions().at(i)->trigger();
            closeMenus();
        }
        // Each item asks for camera 41, from the event's time minus its span up to the event's
        // time. For example, 10 seconds gives 09:29:50-09:30:00.
        for (const QList<QVariant>& view : views) {
            const VideoData data = view.at(0).value<VideoData>();
            QCOMPARE(data.idobj, camera);
            periods << QStringLiteral("%1-%2").arg(data.from.toLocalTime().toString(QStringLiteral("HH:mm:ss")),
                                                   data.to.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
        }
        if (enabled) {
            QCOMPARE(texts, (QStringList{QStringLiteral("за 10 секунд"), QStringLiteral("за 30 секунд"),
                                         QStringLiteral("за 1 минуту")}));
            QCOMPARE(periods, (QStringList{QStringLiteral("09:29:50-09:30:00"), QStringLiteral("09:29:30-09:30:00"),
                                           QStringLiteral("09:29:00-09:30:00")}));
        } else {
            // A disabled submenu still exists but has no items, so nothing is asked for.
            QCOMPARE(texts, QStringList());
            QCOMPARE(periods, QStringList());
        }
        // Closes the camera pool that the triggered views may have opened.
        window->videoWork->getVideoPool()->close();
        // The video right is given back, and the test waits until the Director reports the archive
        // again for the following rows.
        if (!right) {
            QVERIFY(kernel->sim->send(rightsChange(rights, videoRight, true)));
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    bool allowed = false;
                    director->hasVideoarch(1, device, allowed);
                    return allowed;
                }(),
                waitMs);
        }
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowOpeners)
#include "tst_mainwindowopeners.moc"
