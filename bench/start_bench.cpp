// The workstation's start, its memory and its snapshot, each process started
// afresh and measured beside its baseline in the same run:
// - cold start: from the process's start (the kernel's own record) to the
//   login dialog exposed on the screen, through the real start-up sequence
//   (velmor::shell::Startup, as main.cpp runs it), beside a minimal Qt
//   program started the same way, bench_start_minimal (bench/start_minimal.
//   cpp: it links Qt alone and shows one QQuickWidget and one dialog; the
//   baseline was this program itself before, with every library of the
//   workstation). Goal: at most 2 x the minimal program's median.
// - resident memory (VmRSS; the peak is VmHWM) at the login dialog, after a
//   login that loads 50,000 objects and 50,000 customers (steady, 3 s after
//   the GUI thread went quiet), and after the first card's history of
//   100,000 events was loaded into the history list. Goals: under 300 MB
//   steady and under 400 MB peak at 50k + 50k; at the login dialog at most
//   half of the 175 MB measured before (88 MB); the minimal program's figure
//   is printed beside them.
// - the snapshot in the program: from the connection's move to Loading (its
//   snapshot request) to Online, and to the GUI thread quiet again (the
//   Director and the models done with it), beside a bare connection
//   (Tvrkernel alone, as bench_snapshot runs it) in a process of its own
//   against the same simulator. Goal: the program within 1.5 x the bare
//   connection. The simulator builds and compresses its snapshot before the
//   first process starts (before, each request built it anew, 1.6 to 1.8 s
//   inside both windows, which pulled the ratio toward 1).
//
// The Kernel simulator runs in the driver's process on a thread of its own,
// so that its base counts in no measured process. Each run starts the three
// processes in turn (minimal, program, bare); min / median / max over the
// runs. Run it from the repository root on an X server (the card panels need
// OpenGL), with the sound server of scripts/test.sh or without:
//     LD_LIBRARY_PATH=build/lib QT_QPA_PLATFORM=xcb build/bin/bench_start --runs 5 2>/dev/null
// Options: --runs N (5), --objects N, --customers N (50,000 each), --history
// N (100,000 events of the first card), --load N (N busy processes on the
// same cores for the whole run, bench/benchload.h).
//
// Latest, with the honest baseline and the snapshot built beforehand: three
// runs quiet and three with --load 2, taskset -c 0,1 on the shared 8-core
// machine while other developers built and tested (load average 77.7 to
// 89.7 quiet, 74.9 to 86.0 loaded), with the sound server of
// scripts/test.sh; min / median / max:
//                                      quiet                     --load 2
//   cold start to the login dialog     7510 / 7930 / 8990 ms     12230 / 18740 / 21120 ms
//   minimal program to its dialog      2560 / 2610 / 4300 ms     5670 / 9940 / 10500 ms
//   ratio of medians                   3.04 (goal <= 2: not met) 1.89 (met)
//   resident at the login dialog       252.0 / 252.1 / 254.5 MB  252.4 MB in every run
//   minimal program at its dialog      138.2 / 141.1 / 142.7 MB  138.2 / 138.3 / 138.3 MB
//   after the login, steady (= peak)   424.2 / 424.4 / 426.5 MB  423.8 / 424.8 / 424.8 MB
//                                      (goal < 300 steady: not met; < 400 peak: not met)
//   bare connection after the login    220.6 / 220.7 / 220.9 MB, peak 221.6 to 221.9 MB
//   with the 100,000-event history     487.5 / 487.8 / 491.6 MB, peak 558.1 to 561.6 MB
//   history asked -> GUI quiet         17.4 / 21.6 / 22.9 s      30.4 / 31.3 / 38.0 s
//   snapshot Loading -> Online         3781 / 4283 / 4410 ms     4942 / 8368 / 8677 ms
//   bare connection (baseline)         4385 / 4678 / 5636 ms     8764 / 9151 / 9346 ms
//   ratio of medians to Online         0.92 (goal met)           0.91 (met)
//   ratio of medians to the GUI quiet  1.26 (met)                1.54 (not met)
// At that load the times say more of the machine than of the program; the
// memory does not move with the load. Resident memory is about 55 MB above
// the figures below (196 MB at the dialog then, 252 now; 369 MB after the
// login then, 424 now; the bare connection 20 MB above too). Of the 231 MB
// the program's pages came to shortly before its dialog (its mappings by
// resident size, /proc/PID/smaps), Mesa's LLVM (libLLVM-15, llvmpipe's
// shader compiler) held 54 MB and libQt5WebEngineCore 36 MB (the scheme
// view's engine, linked into the program and loaded at the start, though no
// page is open), swrast_dri 9 MB, the heap 38 MB. The sound server is not
// the difference: with PULSE_SERVER pointing at no server the dialog's
// figure is the same 252.3 MB. What else differs from the machine of the
// figures below (Mesa's and the libraries' builds, the processor that sets
// how much of LLVM's code llvmpipe runs, the fonts) was not compared.
//
// Before, 3 runs each, taskset -c 2-7 on the shared 8-core machine (load
// average 4.7 to 5.3 while other helpers built and tested); min / median /
// max:
//   cold start to the login dialog     580 / 620 / 710 ms
//   minimal program to its dialog      220 / 240 / 310 ms   ratio of medians 2.58 (goal <= 2:
//                                      not met; 2.15 to 2.80 over five runs of 3)
//   resident at the login dialog       193.9 / 194.2 / 194.2 MB (minimal program 147.7 MB;
//                                      goal 88 MB: not met)
//   after the login, steady            363.2 / 363.5 / 363.7 MB (goal < 300: not met)
//   after the login, peak              363.2 / 363.5 / 363.7 MB (goal < 400: met; 479.1 before
//                                      the record sections were read as they inflate)
//   bare connection, steady / peak     200.7 / 201.5 MB (before: 200.5 / 317.8 MB)
//   with the 100,000-event history     449.0 / 451.3 / 452.3 MB, peak 514.1 MB
//   history asked -> GUI quiet         4.08 / 4.68 / 5.39 s for 100,000 events (before: 20.6 /
//                                      26.4 / 31.2 s; for 20,000 events 16.0 / 24.0 / 26.1 s
//                                      before the day rows were found without a scan)
//   snapshot: Loading -> Online        1129 / 1257 / 1280 ms in the program against 1179 / 1217 /
//                                      1298 ms bare: ratio 1.03 (goal met); to the GUI quiet
//                                      1288 ms, ratio 1.06
// The goals of memory are not met. A heap profile (heaptrack, 50k + 50k):
// of 244 MB of heap at the peak the objects' records take 122 MB (50,000 x
// 2,446 bytes, held whole as the Kernel sends them) and the customers' 19
// MB; the caches' maps and hashes about 19 MB; fonts read by the theme 5.5
// MB; about 57 MB in Mesa's and Qt Quick's libraries. The minimal Qt program
// with one QQuickWidget is already 147 MB resident (Mesa's software OpenGL
// and its shader compiler), more than the 88 MB asked of the whole program
// at the login dialog. The history list costs about 0.85 KB per event; of
// the 4.7 s the Director's one queued signal and one log line per event
// take most now (before, 84 % of the GUI thread went to the sorted view's
// update for every row put at the top one at a time). The cold start's
// extra time (perf): showing the main window with its three card panels
// (their first scene-graph frame compiles Mesa's shaders and fills the
// glyph texture: a fifth of the start), building the main window (an
// eighth) and loading the QML types.
// After the Director's history countdown was sent only on a day not seen
// before and its log written one line per hundred events: three runs each
// beside a build of the code before, in turn, taskset -c 2-7, load average
// 0.2 to 2.1 (quiet):
//   history asked -> GUI quiet         before 2.83 / 3.16 / 3.42 s, after 2.07 / 2.19 / 3.19 s
//   history asked -> every event on    before 2.46 / 2.78 / 3.09 s, after 1.77 / 1.93 / 2.80 s
//   resident with the history          before 452.7 / 453.3 / 455.4 MB, after 434.3 / 443.1 /
//                                      444.0 MB (peak 519.0 and 516.5 MB)
// The rest of the table unchanged within the runs' spread (cold start 430
// ms median in both against 150 to 170 ms minimal; snapshot to Online 0.98
// to 1.05 x bare). What remains of the history's fill is the link thread's
// one queued signal per event.
// The program's child waited in QTest::qWaitFor and qWait, which sleep 10
// ms between their rounds of events; it now waits in a real event loop
// (bench/benchwait.h), as the program runs. Three runs each of this build
// and the one before, taskset -c 0,1, load average 3.1 to 3.4:
//   cold start to the login dialog     after 400 / 410 / 440 ms, before 430 / 450 / 470 ms;
//                                      minimal 160 / 160 / 170 ms in both: ratio of medians
//                                      2.56 (goal <= 2: not met)
//   resident at the login dialog       196.2 / 196.6 / 196.6 MB (minimal 148.1 / 148.2 / 148.2)
//   after the login, steady and peak   368.6 / 369.0 / 369.1 MB (goal < 300 steady: not met;
//                                      < 400 peak: met); bare connection 201.4 / 202.4 MB
//   with the 100,000-event history     440.6 / 444.2 / 444.3 MB, peak 516.4 / 518.6 / 519.0 MB
//   history asked -> every event on    after 1.96 / 2.12 / 3.05 s, before 2.11 / 2.24 / 2.48 s
//   history asked -> GUI quiet         after 2.00 / 2.38 / 3.09 s, before 2.39 / 2.72 / 2.76 s
//   snapshot: Loading -> Online        0.98 x bare (goal met); to the GUI quiet 1.46 x
//                                      (1.54 x before)
// After the Director took a history's events in batches of up to 256 per
// queued call (one call event, one wake-up of the GUI thread per batch, in
// place of one per event): two invocations of three runs each beside a
// build without it, in turn, taskset -c 0,1, load average 0.9 to 2.7:
//   history asked -> every event on    before 1.85 / 2.18 / 2.52 s and 2.11 / 2.21 / 2.54 s,
//                                      after 1.54 / 1.59 / 2.23 s and 1.57 / 1.67 / 2.15 s
//   history asked -> GUI quiet         before 1.88 / 2.24 / 2.57 s and 2.25 / 2.37 / 2.85 s,
//                                      after 1.69 / 1.93 / 2.53 s and 1.75 / 1.76 / 2.43 s
//   peak with the history              before 518.1 and 517.4 MB, after 504.9 and 504.4 MB
//                                      (medians; fewer call events waiting at once)
// What stands in the way of the goals not met:
// - cold start (perf of the program from its start to the dialog, 660 ms
//   under the profiler): Mesa's llvmpipe compiling the card panels' shaders
//   (LLVM's MCJIT, 11 %), the panels' glyph texture grown and copied
//   (QOpenGLTextureGlyphCache::resizeTextureData, 9 %), building the main
//   window (12.6 %, its form's setupUi half of it), the QML type loader's
//   thread (6 %), page faults of the libraries (15 %); besides, the six
//   announced start-up steps sleep 10 ms each by their order (60 ms). The
//   main window with its panels is built and shown before the dialog by
//   that order, so the step can only be made cheaper, not moved.
// - memory (heaptrack of the program to the login of 50k + 50k, peak heap
//   245 MB of 369 MB resident): the objects' records 122.3 MB (50,000 x
//   2,446 bytes, each one allocation, held whole as the Kernel sends them
//   and read in place by every reader), Mesa's software renderer 36.7 MB,
//   the customers' records 19.3 MB, allocations inside QtCore (containers
//   and strings) about 29 MB, 20 MB from frames without symbols (the
//   release build). The rest of the resident size is shared
//   libraries and Mesa's and Qt Quick's mappings: the minimal program with
//   one QQuickWidget is 148 to 151 MB already, more than the 88 MB asked of the
//   whole program at the dialog. Under 300 MB would need the object records
//   stored without their unread reserved stretches and empty text tails,
//   which every reader of the raw record would have to follow.

#include "bench/benchload.h"
#include "bench/benchwait.h"
#include "bench/procstatus.h"
#include "bench/simthread.h"
#include "core/app/appenv.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "shell/failurebox.h"
#include "shell/loginform.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"
#include "tests/processage.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int waitMs = 180000;
const QString account = QStringLiteral("operator");
const QString password = QStringLiteral("Start-Pass-4Lw9");

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0.0;
}

// A figure for the driver: "FIG name value".
void figure(const char* name, double value)
{
    std::printf("FIG %s %.3f\n", name, value);
    std::fflush(stdout);
}

void quietLog()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

void setGlAttributes()
{
    // As main.cpp sets them (bench_start_minimal sets the same).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);
}

// Waits until a call queued to the GUI thread comes back within 5 ms twice
// in a row: what the GUI thread had queued is done. Returns when that began.
qint64 waitQuiet(const QElapsedTimer& clock)
{
    int quick = 0;
    qint64 quietSince = clock.nsecsElapsed();
    while (quick < 2) {
        const qint64 asked = clock.nsecsElapsed();
        bool back = false;
        QMetaObject::invokeMethod(qApp, [&back] { back = true; }, Qt::QueuedConnection);
        while (!back)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (clock.nsecsElapsed() - asked < 5000000) {
            if (quick++ == 0)
                quietSince = asked;
        } else {
            quick = 0;
        }
        benchWait(20);
    }
    return quietSince;
}

// Whether the widget's window is on the screen.
bool exposed(const QWidget* widget)
{
    return widget && widget->windowHandle() && widget->windowHandle()->isExposed();
}

// Stamps the connection's moves to Loading (its snapshot request) and to
// Online on the link thread, where they happen.
void stampStates(const Tvrkernel* link, const QElapsedTimer& clock, std::atomic<qint64>& loadingNs,
                 std::atomic<qint64>& onlineNs)
{
    QObject::connect(link, &Tvrkernel::stateChanged, link,
                     [&clock, &loadingNs, &onlineNs](Tvrkernel::State, Tvrkernel::State now) {
                         if (now == Tvrkernel::Loading)
                             loadingNs.store(clock.nsecsElapsed());
                         else if (now == Tvrkernel::Online)
                             onlineNs.store(clock.nsecsElapsed());
                     },
                     Qt::DirectConnection);
}

QWidget* shownLoginForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<LoginForm*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The real program through its start-up sequence, then a login, then the
// history of one card.
int programChild(int argc, char** argv, int idcust, int idobj, int historyEvents)
{
    setGlAttributes();
    QApplication app(argc, argv);
    velmor::shell::Startup startup([](const QString& title, const QString& text) {
        std::fprintf(stderr, "start-up failed: %s: %s\n", qPrintable(title), qPrintable(text));
    });
    if (startup.run(app) != 0)
        return 2;
    if (!benchWaitUntil([] { return exposed(shownLoginForm()); }, waitMs))
        return 2;
    figure("start_ms", double(processAgeMs()));
    figure("rss_dialog_mb", statusMb("VmRSS"));

    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> loadingNs{0};
    std::atomic<qint64> onlineNs{0};
    Director* director = Director::getInstance();
    director->useTvrkernel(1, [&](const Tvrkernel* link) { stampStates(link, clock, loadingNs, onlineNs); });
    QWidget* dialog = shownLoginForm();
    dialog->findChild<QLineEdit*>(QStringLiteral("edit_Username"))->setText(account);
    dialog->findChild<QLineEdit*>(QStringLiteral("edit_Password"))->setText(password);
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    if (!benchWaitUntil([&] { return onlineNs.load() != 0; }, waitMs) || loadingNs.load() == 0) {
        std::fprintf(stderr, "the program did not come online\n");
        return 2;
    }
    const qint64 quietNs = waitQuiet(clock);
    figure("snapshot_online_ms", (onlineNs.load() - loadingNs.load()) / 1e6);
    figure("snapshot_quiet_ms", (std::max(quietNs, onlineNs.load()) - loadingNs.load()) / 1e6);
    benchWait(3000);
    figure("rss_login_mb", statusMb("VmRSS"));
    figure("peak_login_mb", statusMb("VmHWM"));

    // The card's history: every event into the history list.
    int events = 0;
    QObject::connect(director, &Director::apdHistory, &app, [&events] { ++events; });
    QObject::connect(director, &Director::prdHistory, &app, [&events] { ++events; });
    QDateTimePeriod period;
    period.start = QDateTime::currentDateTime().addDays(-3);
    period.end = QDateTime::currentDateTime().addSecs(3600);
    director->setEventsUsage(true);
    director->setHistoryPeriod(period);
    const qint64 askedNs = clock.nsecsElapsed();
    director->setCurrent(1, idcust, idobj);
    director->getHistory(0);
    if (!benchWaitUntil([&] { return events >= historyEvents; }, waitMs))
        std::fprintf(stderr, "the history brought %d of %d events\n", events, historyEvents);
    figure("history_ms", (clock.nsecsElapsed() - askedNs) / 1e6);
    figure("history_quiet_ms", (waitQuiet(clock) - askedNs) / 1e6);
    benchWait(1000);
    figure("history_events", events);
    figure("rss_history_mb", statusMb("VmRSS"));
    figure("peak_history_mb", statusMb("VmHWM"));
    std::fflush(stdout);
    // The measured figures are out; the program's own shut-down is not.
    _exit(0);
}

// A bare connection: the same login and snapshot without the Director,
// models or windows.
int bareChild(int argc, char** argv, quint16 port)
{
    QCoreApplication app(argc, argv);
    velmor::tvra::initguid();
    quietLog();
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> loadingNs{0};
    std::atomic<qint64> onlineNs{0};
    Tvrkernel kernel(nullptr, 1, QStringLiteral("bench"), QStringLiteral("127.0.0.1"), port);
    stampStates(&kernel, clock, loadingNs, onlineNs);
    kernel.start();
    if (!QTest::qWaitFor([&] { return kernel.state() == Tvrkernel::Login; }, waitMs)
        || !kernel.sendAuth(account, password)
        || !QTest::qWaitFor([&] { return onlineNs.load() != 0; }, waitMs))
        return 2;
    figure("snapshot_online_ms", (onlineNs.load() - loadingNs.load()) / 1e6);
    QTest::qWait(3000);
    figure("rss_login_mb", statusMb("VmRSS"));
    figure("peak_login_mb", statusMb("VmHWM"));
    std::fflush(stdout);
    _exit(0);
}

int optionOf(const QStringList& args, const QString& name, int fallback)
{
    const int at = args.indexOf(name);
    bool ok = false;
    const int value = at >= 0 ? args.value(at + 1).toInt(&ok) : 0;
    return ok && value > 0 ? value : fallback;
}

// The figures of one child process, by name; empty when it failed. The
// baseline is a program of its own (bench_start_minimal, beside this one);
// the other modes are this program's children.
std::map<QString, double> runChild(const QString& mode, const QStringList& extra, const QString& root)
{
    const bool minimal = mode == QLatin1String("minimal");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!root.isEmpty()) {
        env.insert(QStringLiteral("OPDESK_ROOT"), root);
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    }
    child.setProcessEnvironment(env);
    // The program's log lines go where a terminal would take them: a file.
    child.setStandardErrorFile(root.isEmpty() ? QStringLiteral("/dev/null") : root + QStringLiteral("/stderr.log"));
    if (minimal)
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_start_minimal"), extra);
    else
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child"), mode} + extra);
    std::map<QString, double> figures;
    if (!child.waitForFinished(waitMs * 2) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: the process failed (exit %d)\n", qPrintable(mode), child.exitCode());
        child.kill();
        child.waitForFinished();
        return figures;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts.at(0) == "FIG")
            figures[QString::fromLatin1(parts.at(1))] = parts.at(2).toDouble();
    }
    return figures;
}

struct Spread
{
    double min = 0, median = 0, max = 0;
    int count = 0;
};

Spread spreadOf(std::vector<double> values)
{
    Spread s;
    s.count = int(values.size());
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.median = values[values.size() / 2];
    s.max = values.back();
    return s;
}

void printRow(const char* name, const Spread& s, const char* unit)
{
    std::printf("  %-44s %9.1f %9.1f %9.1f %s (%d runs)\n", name, s.min, s.median, s.max, unit, s.count);
}

int driver(const QStringList& args, int loadWorkers)
{
    const int runs = optionOf(args, QStringLiteral("--runs"), 5);
    const int objects = optionOf(args, QStringLiteral("--objects"), 50000);
    const int customers = optionOf(args, QStringLiteral("--customers"), 50000);
    const int history = optionOf(args, QStringLiteral("--history"), 100000);

    const KernelData base = KernelData::generated(objects, customers, 1000);
    // The first card with a device.
    int idcust = 1;
    int idobj = -1;
    for (const KernelData::Object& object : base.objects) {
        if (object.idcust > 0) {
            idcust = object.idcust;
            idobj = object.id;
            break;
        }
    }
    // --load N: busy on this run's cores from here to the figures.
    BenchLoad load(loadWorkers, 3600);
    SimThread thread;
    std::unique_ptr<KernelSim> sim;
    quint16 port = 0;
    thread.run([&] {
        sim = std::make_unique<KernelSim>();
        auto* login = new KernelLogin(sim.get(), sim.get());
        login->addAccount(account, password, 1);
        login->rightsXml = base.rightsXml();
        // Built and compressed here, before any clock runs: each request
        // only sends it.
        (new KernelLoading(sim.get(), base, sim.get()))->buildSnapshot();
        auto* answers = new KernelAnswers(sim.get(), sim.get());
        answers->historyPerCard = history;
        if (sim->listen())
            port = sim->port();
    });
    if (port == 0)
        return 2;

    std::map<QString, std::vector<double>> minimal, program, bare;
    const auto keep = [](std::map<QString, std::vector<double>>& into, const std::map<QString, double>& figures) {
        for (const auto& [name, value] : figures)
            into[name].push_back(value);
        return !figures.empty();
    };
    std::vector<double> loads;
    bool failed = false;
    for (int run = 0; run < runs; ++run) {
        loads.push_back(loadAverage());
        QTemporaryDir root;
        for (const char* folder : {"/etc/velmor/taviroa-arm", "/var/log/velmor/taviroa-arm",
                                   "/var/opt/velmor/taviroa-arm", "/tmp/runtime", "/home"})
            QDir().mkpath(root.path() + QLatin1String(folder));
        QFile config(root.path() + QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return 2;
        config.write(QStringLiteral("[OPDESK]\nCOUNT=1\nCOUNT_GRDWEB=0\n"
                                    "[OPDESK CONNECTIONS 1]\nPULT ACTIVE=1\nPULT NAME=Ядро\n"
                                    "Kernel Host=127.0.0.1\nKernel Port=%1\nPULT NUMBER=1\n")
                         .arg(port)
                         .toUtf8());
        config.close();
        failed = !keep(minimal, runChild(QStringLiteral("minimal"), {}, root.path())) || failed;
        failed = !keep(program, runChild(QStringLiteral("program"),
                                         {QStringLiteral("--card"), QString::number(idcust),
                                          QStringLiteral("--object"), QString::number(idobj),
                                          QStringLiteral("--history"), QString::number(history)},
                                         root.path()))
                 || failed;
        failed = !keep(bare, runChild(QStringLiteral("bare"), {QStringLiteral("--port"), QString::number(port)}, {}))
                 || failed;
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }
    thread.run([&] { sim.reset(); });
    load.stop();

    const Spread loadSpread = spreadOf(loads);
    std::printf("start, memory and snapshot: %d runs, %d objects + %d customers, history of %d events; "
                "load average %.1f / %.1f / %.1f on %d processors\n",
                runs, objects, customers, history, loadSpread.min, loadSpread.median, loadSpread.max,
                QThread::idealThreadCount());
    std::printf("%s\n", qPrintable(load.describe()));
    std::printf("  %-44s %9s %9s %9s\n", "", "min", "median", "max");
    const Spread start = spreadOf(program["start_ms"]);
    const Spread startMin = spreadOf(minimal["start_ms"]);
    printRow("cold start to the login dialog", start, "ms");
    printRow("minimal program to its dialog (baseline)", startMin, "ms");
    std::printf("  ratio of medians %.2f (goal: at most 2)\n", startMin.median > 0 ? start.median / startMin.median : 0);
    printRow("resident at the login dialog", spreadOf(program["rss_dialog_mb"]), "MB");
    printRow("minimal program at its dialog (baseline)", spreadOf(minimal["rss_dialog_mb"]), "MB");
    std::printf("  goal: at most 88 MB at the login dialog\n");
    printRow("resident after the login, steady", spreadOf(program["rss_login_mb"]), "MB");
    printRow("peak after the login", spreadOf(program["peak_login_mb"]), "MB");
    printRow("bare connection resident after the login", spreadOf(bare["rss_login_mb"]), "MB");
    printRow("bare connection peak", spreadOf(bare["peak_login_mb"]), "MB");
    std::printf("  goal: under 300 MB steady and under 400 MB peak\n");
    printRow("resident with the card's history", spreadOf(program["rss_history_mb"]), "MB");
    printRow("peak with the card's history", spreadOf(program["peak_history_mb"]), "MB");
    printRow("history events shown", spreadOf(program["history_events"]), "");
    printRow("history asked -> every event passed on", spreadOf(program["history_ms"]), "ms");
    printRow("history asked -> GUI quiet (all in the list)", spreadOf(program["history_quiet_ms"]), "ms");
    const Spread online = spreadOf(program["snapshot_online_ms"]);
    const Spread quiet = spreadOf(program["snapshot_quiet_ms"]);
    const Spread bareOnline = spreadOf(bare["snapshot_online_ms"]);
    printRow("snapshot in the program: Loading -> Online", online, "ms");
    printRow("snapshot in the program: -> GUI quiet", quiet, "ms");
    printRow("bare connection: Loading -> Online (baseline)", bareOnline, "ms");
    std::printf("  ratio of medians %.2f to Online, %.2f to quiet (goal: at most 1.5)\n",
                bareOnline.median > 0 ? online.median / bareOnline.median : 0,
                bareOnline.median > 0 ? quiet.median / bareOnline.median : 0);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const int at = args.indexOf(QStringLiteral("--child"));
    const QString mode = at >= 0 ? args.value(at + 1) : QString();
    if (mode == QLatin1String("program"))
        return programChild(argc, argv, optionOf(args, QStringLiteral("--card"), 1),
                            optionOf(args, QStringLiteral("--object"), 1),
                            optionOf(args, QStringLiteral("--history"), 100000));
    if (mode == QLatin1String("bare"))
        return bareChild(argc, argv, quint16(optionOf(args, QStringLiteral("--port"), 0)));
    QCoreApplication app(argc, argv);
    return driver(args, benchLoadOption(argc, argv));
}
