/*
 * Keeps a per-day count map and a running total, and after each add emits newvalue and total as
 * its two flags allow.
 */
#include "custinfo/eventsdaymeter.h"

#include <limits>

void EventsDaymeter::add(const QDate& date)
{
    const uint count = counts.value(date, 0);
    if (count == std::numeric_limits<uint>::max())
        return;
    counts[date] = count + 1;
    ++runningTotal;
    if (notifyValues)
        emit newvalue(date, count + 1, QVariant(), true);
    if (notifyTotal)
        emit total(runningTotal, true);
}

void EventsDaymeter::clear()
{
    runningTotal = 0;
    counts.clear();
}
