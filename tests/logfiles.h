// What the program under test wrote to its log files below the test's root.
#pragma once

#include "tests/testroot.h"

#include <QDirIterator>
#include <QFile>
#include <QString>

namespace logfiles {

// The text of every log file below the test's root whose name matches.
inline QString text(const QString& nameFilter)
{
    QString text;
    QDirIterator it(testroot::path() + QStringLiteral("/var/log"), {nameFilter}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// The text of every "app" log file below the test's root.
inline QString appText()
{
    return text(QStringLiteral("*app_*.log"));
}

} // namespace logfiles
