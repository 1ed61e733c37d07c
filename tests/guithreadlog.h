#pragma once

// QtTest's logger names each message by the running test function and data
// row, which it frees and replaces between rows without a lock. A message
// from another thread (the Kernel link's trace lines) that arrives just as a
// row ends can read that name after it is freed and crash the test. Installed
// from initTestCase (after QtTest's own handler), this handler gives QtTest
// only the GUI thread's messages and writes the other threads' lines to
// standard error itself, so a test that runs live connections never races
// its logger. QTest::ignoreMessage then sees only GUI-thread messages.

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace guithreadlog {

inline QtMessageHandler& testLogger()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void route(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        static const char* const marks[] = {"QDEBUG ", "QWARN  ", "QCRIT  ", "QFATAL ", "QINFO  "};
        const int index = int(type) >= 0 && int(type) < 5 ? int(type) : 1;
        std::fprintf(stderr, "%s: (thread) %s\n", marks[index], qUtf8Printable(message));
        if (type == QtFatalMsg)
            std::abort();
        return;
    }
    testLogger()(type, context, message);
}

inline void install()
{
    testLogger() = qInstallMessageHandler(route);
}

} // namespace guithreadlog
