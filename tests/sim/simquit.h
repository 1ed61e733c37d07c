#pragma once

// A simulator command ends on SIGTERM and SIGINT by returning from its event
// loop, so that what it holds (a database among it) is closed by its
// destructors, whatever handlers a library installs later (the embedded
// Firebird engine sets its own) and even when the shell that started it in the
// background left SIGINT ignored. Both signals are blocked in every thread and
// read from a signalfd by the event loop: a handler installed by anyone never
// runs for them. Linux only, as the simulators are.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace simquit {

inline sigset_t quitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// First thing in main, before any thread exists (threads inherit the mask):
// takes both signals from their default or ignored action and blocks them.
inline void block()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    const sigset_t set = quitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// After block(), once the application exists: a pending or later signal
// quits its event loop.
inline void quitOnSignals(QCoreApplication& app)
{
    const sigset_t set = quitSignals();
    const int fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) {
        qWarning("%s: no signalfd, SIGTERM and SIGINT keep their default action",
                 qPrintable(QCoreApplication::applicationName()));
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [fd] {
        signalfd_siginfo info {};
        if (::read(fd, &info, sizeof info) != ssize_t(sizeof info))
            return;
        qInfo("%s: signal %u, ending", qPrintable(QCoreApplication::applicationName()), info.ssi_signo);
        QCoreApplication::quit();
    });
}

} // namespace simquit
