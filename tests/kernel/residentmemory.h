#pragma once

// Resident memory of the test process from /proc/self/status, for tests that
// show a frame allocated nothing large: now (VmRSS) and the peak (VmHWM),
// which resetPeakResident starts anew from what is resident now.

#include <QByteArray>
#include <QFile>
#include <QString>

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
