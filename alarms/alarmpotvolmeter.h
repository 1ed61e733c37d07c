#pragma once

#include <QMap>
#include <QObject>
#include <QVariant>

// The number of active alarms in each pot (alarm queue) and in all of them,
// for the pot tabs' counters and the main window's alert. Counts only grow
// through inc and shrink through dec; nothing resets them.
class AlarmpotVolmeter : public QObject
{
    Q_OBJECT

public:
    explicit AlarmpotVolmeter(QObject* parent = nullptr);

    // The pot's count; 0 for a pot never counted.
    uint value(int pot) const;
    uint totalValue() const { return all; }

    // One more alarm in the pot; arg travels with newvalue (whether the new
    // alarm raises the alert). A count at its maximum stays as it is, silently.
    void inc(int pot, const QVariant& arg);
    // Up to n alarms fewer, never below 0; returns the new count. A pot never
    // counted, n 0 or a count of 0 change nothing and emit nothing.
    uint dec(int pot, uint n, const QVariant& arg);

signals:
    void newvalue(int key, uint value, QVariant arg, bool isup);
    void total(uint value, bool isup);

private:
    uint all = 0;
    QMap<int, uint> counts;
};
