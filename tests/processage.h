#pragma once

#include <QFile>
#include <QList>

#include <unistd.h>

// Milliseconds since this process started, from the kernel's own record
// (the start time in /proc/self/stat against /proc/uptime); -1 when unknown.
inline qint64 processAgeMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing parenthesis; the start time is field 22.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields.at(19).toDouble();
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return qint64(upSeconds * 1000.0 - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK)));
}
