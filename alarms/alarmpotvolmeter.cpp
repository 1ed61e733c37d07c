/*
 * Counts active alarms per pot and in total. inc and dec change one pot and the total together and
 * emit both new values, with isup telling which way they moved.
 */
#include "alarms/alarmpotvolmeter.h"

#include <limits>

AlarmpotVolmeter::AlarmpotVolmeter(QObject* parent) : QObject(parent) {}

uint AlarmpotVolmeter::value(int pot) const
{
    return counts.value(pot, 0);
}

void AlarmpotVolmeter::inc(int pot, const QVariant& arg)
{
    auto it = counts.find(pot);
    if (it != counts.end() && *it == std::numeric_limits<uint>::max())
        return;
    if (it == counts.end())
        it = counts.insert(pot, 0);
    ++*it;
    ++all;
    emit newvalue(pot, *it, arg, true);
    emit total(all, true);
}

uint AlarmpotVolmeter::dec(int pot, uint n, const QVariant& arg)
{
    auto it = counts.find(pot);
    if (it == counts.end())
        return 0;
    if (n == 0 || *it == 0)
        return *it;
    // Clamped so the count never goes below 0: a count of 2 with n 5 removes 2 and leaves 0.
    const uint m = qMin(*it, n);
    *it -= m;
    all -= m;
    emit newvalue(pot, *it, arg, false);
    emit total(all, false);
    return *it;
}
