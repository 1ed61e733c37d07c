#pragma once

// What handling a frame costs the test process: processor time, which a busy
// machine does not stretch as it stretches the wall clock, for tests that
// show a frame cannot stall the link thread; the wall time beside it, to
// print.

#include <QElapsedTimer>
#include <QString>

#include <ctime>

// Processor time the whole process has used, in milliseconds: the link
// thread's, the simulator's and the test's own.
inline qint64 processorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Started at construction; stop() takes both figures.
struct HandlingCost
{
    QElapsedTimer wall;
    qint64 processorStart = processorMs();
    qint64 processor = 0;
    qint64 elapsed = 0;

    HandlingCost() { wall.start(); }
    void stop()
    {
        processor = processorMs() - processorStart;
        elapsed = wall.elapsed();
    }
    QString text() const { return QStringLiteral("%1 ms processor, %2 ms wall").arg(processor).arg(elapsed); }
};
