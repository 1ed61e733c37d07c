/*
 * Carries SIGTERM and SIGINT from the signal handler to the event loop. The constructor makes a
 * socket pair, watches one end with a notifier and installs the handler. The handler writes the
 * signal number as one byte, and onReadable reads it and calls quit. The destructor restores the
 * default actions before closing the pair.
 */
#include "shell/quitsignals.h"
#include "core/app/log.h"

#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace velmor::shell {

namespace {

// [0] written by the handler, [1] read by the event loop.
int quitSignalPipe[2] = {-1, -1};

const int quitSignalNumbers[] = {SIGTERM, SIGINT};

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , quit(std::move(quit))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalPipe) != 0) {
        velmor::tvra::log::traceLine().noquote() << "[signals]" << "no socket pair: SIGTERM and SIGINT keep their default action";
        return;
    }
    notifier = new QSocketNotifier(quitSignalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::onReadable);

    struct sigaction action = {};
    action.sa_handler = &QuitSignals::onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal restart instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : quitSignalNumbers)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    for (int number : quitSignalNumbers)
        std::signal(number, SIG_DFL);
    delete notifier;
    for (int& fd : quitSignalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitSignals::onSignal(int number)
{
    // Only async-signal-safe calls here.
    const char byte = char(number);
    const ssize_t written = ::write(quitSignalPipe[0], &byte, 1);
    (void)written;
}

void QuitSignals::onReadable()
{
    char byte = 0;
    // One byte is read per signal; a failed read leaves quit uncalled.
    if (::read(quitSignalPipe[1], &byte, 1) != 1)
        return;
    qInfo().noquote() << "[signals]" << "signal" << int(byte) << ": quit";
    if (quit)
        quit();
}

} // namespace velmor::shell
