#pragma once

#include <QDate>
#include <QMap>
#include <QObject>
#include <QVariant>

// Counts the events of an event list per day and in total. The per-day
// notification stays off and the total's stays on for the meter's life.
class EventsDaymeter : public QObject
{
    Q_OBJECT

public:
    EventsDaymeter() = default;

    // The day's count; 0 for a day without events.
    uint count(const QDate& date) const { return counts.value(date, 0); }
    uint totalValue() const { return runningTotal; }

    // Counts one event of the day; a day already at the largest count is
    // left as it is and nothing is sent.
    void add(const QDate& date);
    // Forgets every count; sends nothing.
    void clear();

signals:
    void total(uint value, bool isup);
    void newvalue(QDate key, uint value, QVariant arg, bool isup);

private:
    uint runningTotal = 0;
    bool notifyValues = false;
    bool notifyTotal = true;
    QMap<QDate, uint> counts;
};
