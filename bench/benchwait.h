#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs a real event loop, as the program's own, until done() holds or ms
// have passed; returns done(). QTest::qWaitFor and qWait sleep 10 ms between
// their rounds of events: a queued call that came during the sleep waited
// for its end, and a figure taken while they wait measures that sleep too.
inline bool benchWaitUntil(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(5);
    deadline.start(ms);
    loop.exec();
    return done();
}

// Runs the event loop for ms.
inline void benchWait(int ms)
{
    benchWaitUntil([] { return false; }, ms);
}
