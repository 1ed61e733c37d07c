#pragma once

#include <QDateTime>
#include <QString>

// One goal of a replicator ("Goal" element).
struct ReplGoal
{
    int num = 0;            // "Num"
    QString name;           // "Name"
    QString gid;            // "Gid", the goal's id as the Kernel names it
    QString title;          // "Title"
    bool isEnabled = false; // "IsEnabled" is "true"
    bool isRunning = false; // "IsRunning" is "true"
    QDateTime nextStart;    // "NextStart", seconds since 1970 UTC; invalid below 1
    QDateTime lastStart;    // "LastStart", likewise
    int lastState = 0;      // "LastState"
};
