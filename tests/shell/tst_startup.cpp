// The start-up sequence. Each registration runs it in this process against
// another set of run-time libraries (OPDESK_TEST_ENGINE names it) with a
// presenter that records the failure box; the plain registration runs the
// opdesk executable and closes its failure box through the X server.
#include "shell/startup.h"

#include "core/app/inifile.h"
#include "core/gui/widgetstore.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "reports/engine/qpreprep.h"
#include "shell/mainwindow.h"
#include "shell/splash.h"
#include "tests/logfiles.h"
#include "tests/shell/opdeskprocess.h"
#include "tests/testpaths.h"
#include "tests/testroot.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"
#include "tests/shell/mainwindowmain.h"

#include <QDialog>
#include <QLibrary>
#include <QMenu>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

using velmor::shell::Startup;

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

struct RecordedBox
{
    int shown = 0;
    // How many boxes the presenter given to the current Startup was asked to show, and the last
    // title and text. newStartup resets all three.
    QString title;
    QString text;
};

// The start-up's "LOAD" lines in the order they appear, up to the event loop
// (the sound player and the QML panels log "LOAD" with a file name of their own).
QStringList loadLines(const QString& text)
{
    // Built once. The alternatives keep only the start-up steps, and \b stops a longer word from
    // matching. captured(0) runs from "LOAD" to the line's end, so the time stamp and mark before
    // it are dropped.
    static const QRegularExpression sequence(
        QStringLiteral("LOAD (qmlreg|linx|preprep|sound controller|settings|mainwindow|director|exec)\\b.*$"));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = sequence.match(line);
        if (!match.hasMatch())
            continue;
        lines << match.captured(0).trimmed();
        // Lines after the first "LOAD exec..." are ignored, so anything logged once the event loop
        // runs can't change the comparison.
        if (lines.last() == QLatin1String("LOAD exec..."))
            break;
    }
    return lines;
}

// The lines of the output that carry the time stamp and the given mark.
QString markedLines(const QByteArray& output, QChar mark)
{
    // Anchored at the line start. With mark 'D', "00:00:01.250|D LOAD linx..." is kept, while a
    // line with another mark or without a stamp is not.
    const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|%1 ").arg(mark));
    QString marked;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (stamped.match(line).hasMatch())
            marked += line + QLatin1Char('\n');
    }
    return marked;
}

// The exact order processLogOrder expects from each of its three sources. "show" comes before
// "preShow".
const QStringList startupLines{
    "LOAD qmlreg...",          "LOAD qmlreg: complete",       "LOAD linx...",
    "LOAD linx: complete",     "LOAD preprep...",             "LOAD preprep: complete",
    "LOAD sound controller...", "LOAD sound controller: complete", "LOAD settings...",
    "LOAD settings: complete", "LOAD mainwindow...",          "LOAD mainwindow: complete",
    "LOAD director...",        "LOAD director: complete",     "LOAD mainwindow: show",
    "LOAD mainwindow: preShow", "LOAD exec..."};

// Asks the shown top-level window with the given title to close, as a window
// manager does (WM_DELETE_WINDOW). False when there is no such window.
bool closeWindowTitled(const QString& title, QStringList* seen = nullptr)
{
    // nullptr opens the display named by DISPLAY. Any connection error ends the search with false,
    // so the caller just keeps polling.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    // only_if_exists is 0, so a missing atom is created. XCB_ATOM_NONE comes back only when the
    // request itself fails.
    auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    };
    const xcb_atom_t netWmName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    bool closed = false;
    // Only the root window's direct children are read, so only top-level windows are searched.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !closed; ++i) {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, children[i], netWmName, utf8, 0, 1024), nullptr);
            const QString text = name == nullptr ? QString()
                                                 : QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                                                     xcb_get_property_value_length(name));
            // Every non-empty title is collected, so a failure can show which windows were there
            // when the box was not found.
            if (seen != nullptr && !text.isEmpty())
                seen->append(text);
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (viewable && text == title) {
                // The ICCCM close request: a ClientMessage of type WM_PROTOCOLS whose first word
                // is WM_DELETE_WINDOW. The toolkit handles it like a user's click on the close
                // button.
                xcb_client_message_event_t event{};
                event.response_type = XCB_CLIENT_MESSAGE;
                event.format = 32;
                event.window = children[i];
                event.type = protocols;
                event.data.data32[0] = deleteWindow;
                event.data.data32[1] = XCB_CURRENT_TIME;
                // An empty event mask delivers the event to the client that created the window.
                // The flush sends it before the disconnect below.
                xcb_send_event(connection, 0, children[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
                xcb_flush(connection);
                closed = true;
            }
            free(name);
        }
        free(tree);
    }
    xcb_disconnect(connection);
    return closed;
}

// The state of the Director's Kernel connection 1, or -1 while there is none.
int kernelState()
{
    // Stays -1 when useTvrkernel does not call the lambda.
    int state = -1;
    Director::getInstance()->useTvrkernel(1, [&state](const Tvrkernel* link) { state = int(link->state()); });
    return state;
}

} // namespace

// Needed so that a QTest data column can hold the failing window builders of failureInStep5.
Q_DECLARE_METATYPE(std::function<MainWindow*()>)

class TestStartup : public QObject
{
    Q_OBJECT

private:
    QString root = testroot::path();
    // Each test run sets one engine, and every slot skips unless its variant matches. So one test
    // binary covers in-process failures, a run without the engine, the full engine and the
    // executable.
    QString engine = qEnvironmentVariable("OPDESK_TEST_ENGINE", QStringLiteral("process"));
    RecordedBox box;
    // Kept across slots. The Startup that withoutEngine ran is the one scheduleTypesInQml,
    // savedGeometry and windowGoesWithStartup use, so those slots depend on declaration order.
    std::unique_ptr<Startup> startup;
    // Not reset by newStartup; the checks of 0 and 1 hold because each engine variant runs at most
    // one successful sequence.
    int soundsLoaded = 0;

    bool requires(const char* variant) const
    {
        return engine == QLatin1String(variant);
    }

    Startup& newStartup()
    {
        // Replacing startup destroys the previous Startup, and windowGoesWithStartup shows its
        // window goes with it.
        box = RecordedBox();
        startup = std::make_unique<Startup>([this](const QString& title, const QString& text) {
            ++box.shown;
            box.title = title;
            box.text = text;
        });
        // The original loader is captured before the wrapper replaces it. A test that later
        // assigns its own loadSounds, as failureInStep3 does, bypasses the counter.
        const auto realSounds = startup->loadSounds;
        startup->loadSounds = [this, realSounds] {
            ++soundsLoaded;
            if (realSounds)
                realSounds();
        };
        return *startup;
    }

    QProcess* startOpdesk(const QString& libraries)
    {
        // Owned by the test object and not awaited here. LD_LIBRARY_PATH picks the run-time
        // library set, and merged channels put standard error into readAll too.
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/tmp/runtime"));
        // The per-user window store lives in the user's configuration folder.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(testpaths::build(QStringLiteral(OPDESK_EXECUTABLE)), {QStringLiteral("--log:trace")});
        return process;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!root.isEmpty());
        QDir(root).removeRecursively();
        for (const char* folder : {"/etc/velmor/taviroa-arm", "/var/log/velmor/taviroa-arm", "/var/opt/velmor/taviroa-arm",
                                   "/tmp/runtime"})
            QVERIFY(QDir().mkpath(root + QLatin1String(folder)));
        QFile::setPermissions(root + QStringLiteral("/tmp/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Without the transport library the sequence stops at step 1 with the
    // loader's own text.
    void withoutTransport()
    {
        if (!requires("notransport"))
            QSKIP("needs no transport library");
        QLibrary loader(QStringLiteral("netcore64.so"));
        // Confirms that this registration really lacks the library. The loader's text has no final
        // period, so the box text adds exactly one before its sentence.
        QVERIFY(!loader.load());
        QVERIFY(!loader.errorString().endsWith(QLatin1Char('.')));

        // -1 is the code for the first step, the transport; -2 below is the report engine, -3 the
        // sounds and -5 the interface.
        QCOMPARE(newStartup().run(*qApp), -1);
        QCOMPARE(box.shown, 1);
        QCOMPARE(box.title, QStringLiteral("opdesk (загрузка сетевого драйвера)"));
        QCOMPARE(box.text, loader.errorString() + QStringLiteral(". Приложение будет закрыто."));
        QCOMPARE(soundsLoaded, 0);
        QCOMPARE(startup->mainWindow(), nullptr);
        // The splash is gone.
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void engineLackingAnEntryPoint()
    {
        if (!requires("partial"))
            QSKIP("needs the engine without PrepareReportForPrintWithBlank");
        QCOMPARE(newStartup().run(*qApp), -2);
        QCOMPARE(box.shown, 1);
        QCOMPARE(box.title, QStringLiteral("opdesk (загрузка модуля отчетов)"));
        // The missing symbol is named as library:symbol.
        QCOMPARE(box.text, QStringLiteral("Failed to load repcore64.so:PrepareReportForPrintWithBlank. Приложение будет закрыто."));
        QCOMPARE(soundsLoaded, 0);
        // A partial engine leaves the report module uninitialised, and the log shows the step
        // begun but never completed.
        QVERIFY(!velmor::QPreprep::m_inited);
        QVERIFY(logfiles::appText().contains(QStringLiteral("LOAD preprep...")));
        QVERIFY(!logfiles::appText().contains(QStringLiteral("LOAD preprep: complete")));
    }

    void failureInStep5_data()
    {
        QTest::addColumn<std::function<MainWindow*()>>("build");
        QTest::addColumn<QString>("text");
        // Three kinds of throw: an int is printed in hex, so 0xBEEF becomes "0xbeef"; a QString is
        // passed through; any other type gets the generic text.
        QTest::newRow("int") << std::function<MainWindow*()>([]() -> MainWindow* { throw 0xBEEF; })
                             << QStringLiteral("Код ошибки: 0xbeef. Приложение будет закрыто.");
        QTest::newRow("text") << std::function<MainWindow*()>([]() -> MainWindow* { throw QStringLiteral("Нет формы"); })
                              << QStringLiteral("Нет формы. Приложение будет закрыто.");
        QTest::newRow("other type") << std::function<MainWindow*()>([]() -> MainWindow* { throw std::bad_alloc(); })
                                    << QStringLiteral("Неизвестная ошибка. Приложение будет закрыто.");
    }

    void failureInStep5()
    {
        if (!requires("none"))
            QSKIP("runs without a report engine");
        QFETCH(std::function<MainWindow*()>, build);
        QFETCH(QString, text);
        Startup& sequence = newStartup();
        // Replaced before run, so the builder throws at step 5 instead of building the real
        // window.
        sequence.buildMainWindow = build;
        QCOMPARE(sequence.run(*qApp), -5);
        QCOMPARE(box.shown, 1);
        QCOMPARE(box.title, QStringLiteral("opdesk (инициализация интерфейса)"));
        QCOMPARE(box.text, text);
    }

    void failureInStep3()
    {
        if (!requires("none"))
            QSKIP("runs without a report engine");
        Startup& sequence = newStartup();
        int windows = 0;
        sequence.loadSounds = [] { throw QStringLiteral("Нет звуковой карты."); };
        // The counter shows that the sequence stops at its first failing step: step 3 fails, so
        // step 5's builder is never called.
        sequence.buildMainWindow = [&windows]() -> MainWindow* {
            ++windows;
            return nullptr;
        };
        QCOMPARE(sequence.run(*qApp), -3);
        QCOMPARE(box.title, QStringLiteral("opdesk (загрузка аудио-ресурсов)"));
        QCOMPARE(box.text, QStringLiteral("Нет звуковой карты. Приложение будет закрыто."));
        QCOMPARE(windows, 0);
    }

    // Without the engine start-up goes on and printing is not offered.
    void withoutEngine()
    {
        if (!requires("none"))
            QSKIP("runs without a report engine");
        // A missing engine is not a failure: run returns 0 and shows no box, only the Reports menu
        // is disabled.
        QCOMPARE(newStartup().run(*qApp), 0);
        QCOMPARE(box.shown, 0);
        QVERIFY(!velmor::QPreprep::m_inited);
        const QString log = logfiles::appText();
        QVERIFY2(log.contains(QStringLiteral("LOAD preprep: file not found (repcore64.so)")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("LOAD preprep: complete")));
        QVERIFY(log.contains(QStringLiteral("LOAD exec...")));
        MainWindow* window = startup->mainWindow();
        QVERIFY(window != nullptr && window->isVisible());
        QVERIFY(!window->findChild<QMenu*>(QStringLiteral("menuMain_Reports"))->isEnabled());
    }

    // The start registered the schedule types: QML may make a TzList, never
    // a TzType.
    void scheduleTypesInQml()
    {
        if (!requires("none"))
            QSKIP("runs after the start without a report engine");
        // A fresh engine is enough, because the registration done during the earlier run in this
        // process is global.
        QQmlEngine engine;
        QQmlComponent type(&engine);
        // An uncreatable type fails in create() with QML's own message. TzList is created, and its
        // "always" property starts false.
        type.setData("import Velmor.TaviroA 1.0\nTzType {}\n", QUrl(QStringLiteral("qrc:/tztype.qml")));
        std::unique_ptr<QObject> made(type.create());
        QVERIFY(!made);
        QVERIFY2(type.errorString().contains(QStringLiteral("You cannot create an instance of the TzType")),
                 qPrintable(type.errorString()));

        QQmlComponent list(&engine);
        list.setData("import Velmor.TaviroA 1.0\nTzList {}\n", QUrl(QStringLiteral("qrc:/tzlist.qml")));
        made.reset(list.create());
        QVERIFY2(made, qPrintable(list.errorString()));
        QCOMPARE(made->metaObject()->className(), "TzList");
        QCOMPARE(made->property("always").toBool(), false);
    }

    // A later start puts the window where the operator left it.
    void savedGeometry()
    {
        if (!requires("none"))
            QSKIP("runs after the start without a report engine");
        MainWindow* window = startup->mainWindow();
        QVERIFY(window != nullptr);
        // Moves on a real window system arrive later, hence the QTRY waits. The save stores 1100 x
        // 760 at (40, 30).
        window->resize(1100, 760);
        window->move(40, 30);
        QTRY_COMPARE(window->pos(), QPoint(40, 30));
        velmor::tvra::ini::local::save(window, {velmor::tvra::ini::local::Size, velmor::tvra::ini::local::Position});
        // The window is moved elsewhere first, so that preShow's restore is seen as a change and
        // not as the old state.
        window->resize(1024, 700);
        window->move(200, 100);
        QTRY_COMPARE(window->pos(), QPoint(200, 100));
        window->preShow();
        QTRY_COMPARE(window->size(), QSize(1100, 760));
        QTRY_COMPARE(window->pos(), QPoint(40, 30));
    }

    // The start-up object owns the main window: when it goes, the window and
    // the QML engines of the card panels and of the schedule viewer go with
    // it, while the application object still exists.
    void windowGoesWithStartup()
    {
        if (!requires("none"))
            QSKIP("runs after the start without a report engine");
        // QPointer turns null when its object is deleted. That lets the test see the window and
        // the four QML engines go, without touching freed memory.
        QPointer<MainWindow> window = startup->mainWindow();
        QVERIFY(window != nullptr);
        QList<QPointer<QQmlEngine>> engines;
        for (QQuickWidget* panel : window->findChildren<QQuickWidget*>())
            engines << QPointer<QQmlEngine>(panel->engine());
        QCOMPARE(engines.size(), 4);
        // Destroying the Startup here, before the application ends, is what the slot checks.
        startup.reset();
        QVERIFY(window.isNull());
        for (const QPointer<QQmlEngine>& engine : qAsConst(engines))
            QVERIFY(engine.isNull());
    }

    // The complete sequence against the Kernel simulator: the splash names
    // each step while it runs, the connection reaches the login.
    void completeSequence()
    {
        if (!requires("full"))
            QSKIP("needs the complete engine");
        KernelSim kernel;
        // Parented to the simulator, so it is freed with it. The configuration points connection 1
        // at the simulator's port.
        auto* login = new KernelLogin(&kernel, &kernel);
        login->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        QVERIFY(kernel.listen());
        QFile configuration(velmor::tvra::ini::settingsFilename());
        QVERIFY(configuration.open(QIODevice::WriteOnly));
        configuration.write(QStringLiteral("[OPDESK]\nCOUNT=1\n[OPDESK CONNECTIONS 1]\nPULT ACTIVE=1\n"
                                           "PULT NAME=Kernel\nKernel Host=127.0.0.1\nKernel Port=%1\nPULT NUMBER=1\n")
                                .arg(kernel.port())
                                .toUtf8());
        configuration.close();

        Startup& sequence = newStartup();
        QString splashText;
        const auto realWindow = sequence.buildMainWindow;
        // Wraps the real builder, so the splash is read at the moment step 5 begins. Its text and
        // an image are kept, and the real window is then built as usual.
        sequence.buildMainWindow = [&]() -> MainWindow* {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->windowFlags().testFlag(Qt::SplashScreen)) {
                    splashText = widget->findChild<QLabel*>(QStringLiteral("labelInfo"))->text();
                    widget->grab().save(root + QStringLiteral("/splash-step5.png"));
                }
            }
            return realWindow();
        };
        QCOMPARE(sequence.run(*qApp), 0);
        QCOMPARE(box.shown, 0);
        QCOMPARE(splashText, QStringLiteral("Инициализация интерфейса..."));
        QCOMPARE(soundsLoaded, 1);
        QVERIFY(velmor::QPreprep::m_inited);
        const QString log = logfiles::appText();
        QVERIFY2(log.contains(QStringLiteral("LOAD preprep: complete")), qPrintable(log));

        // A first start: no saved geometry, so the window's minimum size.
        MainWindow* window = startup->mainWindow();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        // Nothing saved yet, so the window takes its 1024 x 700 minimum.
        QCOMPARE(window->size(), QSize(1024, 700));
        QVERIFY(window->findChild<QMenu*>(QStringLiteral("menuMain_Reports"))->isEnabled());
        // The window is counted once among the top-level widgets, and the splash, if still there,
        // is hidden.
        QVERIFY(QApplication::topLevelWidgets().count(window) == 1);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->windowFlags().testFlag(Qt::SplashScreen) || !widget->isVisible(), "the splash stayed");

        // Waits until connection 1 reaches the login state. The short pause lets the window
        // repaint before its image is saved.
        QTRY_COMPARE_WITH_TIMEOUT(kernelState(), int(Tvrkernel::Login), waitMs);
        QTest::qWait(500);
        window->grab().save(root + QStringLiteral("/mainwindow-first-start.png"));
    }

    // The executable without its transport library: the box, closed as a
    // window manager closes it, then the exit status -1.
    void processWithoutTransport()
    {
        if (!requires("process"))
            QSKIP("runs the executable");
        // The "none" library folder holds no transport library, so the executable fails at its
        // first step.
        QProcess* process = startOpdesk(testpaths::build(QStringLiteral(TEST_ENGINES_DIR "/none")));
        QStringList seen;
        bool found = false;
        const bool ended = QTest::qWaitFor(
            [&] {
                // Tried on every poll until the process ends. found stays true once a close was
                // sent, because the box may vanish before the process does.
                found = closeWindowTitled(QStringLiteral("opdesk (загрузка сетевого драйвера)"), &seen) || found;
                return process->state() == QProcess::NotRunning;
            },
            waitMs);
        QVERIFY2(ended && found, qPrintable(seen.join(QLatin1Char('|')) + QLatin1Char('\n') + QString::fromUtf8(process->readAll())));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        // The -1 start-up code becomes 255, as an exit status keeps only its low 8 bits.
        QCOMPARE(process->exitCode(), 255);
    }

    // The start-up lines of the executable, in order, up to the event loop,
    // each a debug line with its mark on standard output and in the log
    // file: the QML registration's and the installation identifier's too,
    // which come before the log level is known.
    void processLogOrder()
    {
        if (!requires("process"))
            QSKIP("runs the executable");
        const QString logs = root + QStringLiteral("/var/log/velmor/taviroa-arm");
        // Empties the log folder, so only this run's files are left there.
        QVERIFY(QDir(logs).removeRecursively() && QDir().mkpath(logs));
        QProcess* process =
            startOpdesk(testpaths::build(QStringLiteral(TEST_ENGINES_DIR "/full")) + QLatin1Char(':')
                        + testpaths::build(QStringLiteral(TEST_ENGINES_DIR "/transport")));
        QByteArray output;
        QVERIFY2(opdeskprocess::endAtEventLoop(*process, output, waitMs), output.constData());
        // The same order must come from the raw output, from its D-marked lines alone, and from
        // the log file.
        QCOMPARE(loadLines(QString::fromUtf8(output)), startupLines);
        QCOMPARE(loadLines(markedLines(output, QLatin1Char('D'))), startupLines);
        QCOMPARE(loadLines(logfiles::appText()), startupLines);

        QFile guidFile(root + QStringLiteral("/etc/velmor/taviroa-arm/.guid"));
        QVERIFY(guidFile.open(QIODevice::ReadOnly));
        // The expected line quotes the identifier's content twice, escaped: content X gives guid
        // "\"X\"".
        const QString guidLine = QStringLiteral("guid \"\\\"%1\\\"\"").arg(QString::fromUtf8(guidFile.readAll()));
        QVERIFY2(markedLines(output, QLatin1Char('D')).contains(QStringLiteral("|D ") + guidLine + QLatin1Char('\n')),
                 output.constData());
        QVERIFY2(logfiles::appText().contains(guidLine), qPrintable(logfiles::appText()));
    }
};

MAINWINDOW_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
