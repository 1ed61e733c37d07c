#pragma once

#include <QDateTime>
#include <QString>

// One goal of a replicator ("Goal" element).
struct ReplGoal
{
    int num = 0;            // "Num"
    QString name;           // "Name"
    int gid = 0;            // "Gid"
    QString title;          // "Title"
    bool isEnabled = false; // "IsEnabled" is "true"
    bool isRunning = false; // "IsRunning" is "true"
    QDateTime nextStart;    // "NextStart"
    QDateTime lastStart;    // "LastStart"
    int lastState = 0;      // "LastState"
};
