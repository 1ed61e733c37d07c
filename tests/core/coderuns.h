#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Writes ascending codes as runs, "1-18, 20, 22-31", the way code lists are
// usually given, so that a test can compare a whole dictionary's coverage.
inline QString codeRuns(const QList<int>& codes)
{
    QStringList runs;
    for (int i = 0; i < codes.size();) {
        int j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1)
            ++j;
        runs << (i == j ? QString::number(codes[i]) : QStringLiteral("%1-%2").arg(codes[i]).arg(codes[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}
