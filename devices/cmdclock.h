#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// What the command windows share: their clock and the header of their tables.
//
// The time the command windows count by: the local clock, or one that a test
// sets to walk the clocks of the result indicator and the mass-command window
// forward without waiting. GUI thread only.
class CmdClock
{
public:
    static QDateTime now();
    // A null source gives the local clock back.
    static void set(std::function<QDateTime()> source);
};

// Whole seconds as the clock of a command window shows them, "hh:mm:ss": the
// time of day that many seconds after midnight.
QString toClockText(qint64 seconds);

// Header data of a command window's table: the titles, left and vertically
// centred, 24 high, the first section firstWidth wide and the others otherWidth.
QVariant cmdHeaderData(int section, int role, const QStringList& titles, int firstWidth, int otherWidth);
