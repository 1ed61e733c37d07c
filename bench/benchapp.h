#pragma once

// The on-screen benchmarks' application: it notes the end of each paint of
// one widget (the event has been handled, so the widget has drawn) and when
// the GUI thread last began a queued call to one object; their integer
// options; and the start of a benchmark of the main window logged in on a
// simulated Kernel.

#include "bench/benchroot.h"
#include "bench/simthread.h"
#include "director/directortypes.h"
#include "shell/mainwindow.h"
#include "tests/director/directorfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // The clock the times are read from; none, no times.
    const QElapsedTimer* clock = nullptr;
    QObject* watched = nullptr;
    std::function<void()> painted;
    // When the GUI thread last began a queued call to `callee`.
    QObject* callee = nullptr;
    qint64 calleeCallNs = -1;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (clock && callee && receiver == callee && event->type() == QEvent::MetaCall)
            calleeCallNs = clock->nsecsElapsed();
        const bool paint = watched && receiver == watched && event->type() == QEvent::Paint;
        const bool result = QApplication::notify(receiver, event);
        if (paint && painted)
            painted();
        return result;
    }
};

// The positive number after `name` in the arguments, or `fallback`.
inline int benchOption(const QStringList& args, const QString& name, int fallback)
{
    const int at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    bool ok = false;
    const int value = args.at(at + 1).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// A simulated Kernel on a thread of its own: made there by `make`, listening
// (port 0 when it could not), used and destroyed there.
class KernelOnThread
{
public:
    explicit KernelOnThread(const std::function<std::unique_ptr<directorfixture::SimKernel>()>& make)
    {
        thread.run([this, &make] {
            kernel = make();
            if (kernel->listen())
                port = kernel->sim->port();
        });
    }

    ~KernelOnThread()
    {
        thread.run([this] { kernel.reset(); });
    }

    quint16 port = 0;
    SimThread thread;
    std::unique_ptr<directorfixture::SimKernel> kernel;
};

// A benchmark of the main window: a fresh workstation folder of the run's
// own (named before the application reads it), the application, the folder
// prepared, the Director's types registered and Qt Quick drawn in software.
class MainWindowBench
{
    const QTemporaryDir root;
    const bool fresh;

public:
    MainWindowBench(int& argc, char** argv) : fresh(useFreshRoot(root)), app(argc, argv), args(app.arguments())
    {
        if (!fresh)
            return;
        directorfixture::prepareRoot();
        registerDirectorTypes();
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }

    // False when no folder of its own could be made.
    bool ready() const { return fresh; }

    int option(const char* name, int fallback) const { return benchOption(args, QString::fromLatin1(name), fallback); }

    // The Director and the main window (1100 x 700, shown) with the
    // simulated Kernel at `port` as the only connection, logged in; null,
    // with what failed on stderr, when the simulator did not start or the
    // login did not complete.
    std::unique_ptr<MainWindow> logIn(quint16 port)
    {
        using namespace directorfixture;
        if (port == 0 || !configure({kernelEntry(QStringLiteral("Ядро"), QString::number(port))})) {
            std::fprintf(stderr, "the simulator did not start\n");
            return nullptr;
        }
        auto window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        Director::getInstance()->reinit();
        if (!goOnline(1)) {
            std::fprintf(stderr, "the login did not complete\n");
            return nullptr;
        }
        return window;
    }

    BenchApplication app;
    const QStringList args;
};
