#pragma once

// The opdesk executable runs until the operator quits it. A test that starts
// it waits until its start-up has reached the event loop ("LOAD exec..." on
// its merged output), then ends it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

namespace opdeskprocess {

inline bool endAtEventLoop(QProcess& process, QByteArray& output, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray seen;
    while (!seen.contains("LOAD exec...") && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)))
            && process.state() == QProcess::NotRunning)
            break;
        seen += process.readAll();
    }
    const bool reached = seen.contains("LOAD exec...");
    process.terminate();
    process.waitForFinished(timeoutMs);
    output += seen + process.readAll();
    return reached;
}

} // namespace opdeskprocess
