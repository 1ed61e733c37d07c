#pragma once

// The peak resident memory of the test process so far (VmHWM), for tests
// that show a frame allocated nothing large.

#include <QByteArray>
#include <QFile>
#include <QString>

inline qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
