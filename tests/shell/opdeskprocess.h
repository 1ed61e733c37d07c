#pragma once

// The opdesk executable runs until the operator quits it. A test that starts
// it waits until its start-up has reached the event loop ("LOAD exec..." on
// its merged output), then ends it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace opdeskprocess {

// Starts a program on the X server with all its files under root, its
// output and errors merged.
inline void startUnder(QProcess& process, const QString& root, const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OPDESK_ROOT"), root);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/tmp/runtime"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
}

// Reads the output into seen until it holds line (a start-up step's trace);
// false when the process ended or the time ran out first.
inline bool waitForLine(QProcess& process, QByteArray& seen, const QByteArray& line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!seen.contains(line) && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)))
            && process.state() == QProcess::NotRunning)
            break;
        seen += process.readAll();
    }
    return seen.contains(line);
}

// Reads the output into seen until the start-up has reached the event loop.
inline bool waitForEventLoop(QProcess& process, QByteArray& seen, int timeoutMs)
{
    return waitForLine(process, seen, QByteArrayLiteral("LOAD exec..."), timeoutMs);
}

inline bool endAtEventLoop(QProcess& process, QByteArray& output, int timeoutMs)
{
    QByteArray seen;
    const bool reached = waitForEventLoop(process, seen, timeoutMs);
    process.terminate();
    process.waitForFinished(timeoutMs);
    output += seen + process.readAll();
    return reached;
}

} // namespace opdeskprocess
