#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM"); -1 when
// unknown.
inline double statusMb(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
