#pragma once

// Resident memory of the test process from /proc/self/status, for tests that
// show a frame allocated nothing large: now (VmRSS) and the peak (VmHWM),
// which resetPeakResident starts anew from what is resident now. Also the
// threads of the process, for tests that show a client left none behind.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

inline qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const int length = int(qstrlen(field));
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(length).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

inline qint64 peakResident()
{
    return statusBytes("VmHWM:");
}

inline qint64 currentResident()
{
    return statusBytes("VmRSS:");
}

inline void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The ids of the process's threads (/proc/self/task).
inline QStringList processThreads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}
