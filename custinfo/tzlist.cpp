/*
 * Splits one guard schedule record into nine day lists of TzInterval children for the schedule
 * view. set clears the lists, and each refill moves the old intervals to a retired list.
 * releaseRetired hands them to deleteLater once the owner knows no view reads them.
 */
#include "custinfo/tzlist.h"

#include "core/records/tzinterval.h"
#include "core/vocab/domaintexts.h"

namespace {

// The day keys in the order of the lists.
const QString& dayKey(int index)
{
    using namespace velmor::tvra::tz::days;
    static const QString* const keys[TzList::DAY_COUNT] = {&DAY_MONDAY,   &DAY_TUESDAY,  &DAY_WEDNESDAY,
                                                           &DAY_THURSDAY, &DAY_FRIDAY,   &DAY_SATURDAY,
                                                           &DAY_SUNDAY,   &DAY_HOLYDAY1, &DAY_HOLYDAY2};
    // index must be in 0..DAY_COUNT-1. No bound is checked.
    return *keys[index];
}

} // namespace

TzList::TzList(QObject* parent)
    : QObject(parent)
{
}

void TzList::retire()
{
    // Intervals are moved, not deleted, so a view still bound to them keeps valid pointers.
    for (QList<QObject*>& list : days) {
        retired += list;
        list.clear();
    }
}

void TzList::clear()
{
    isAlways = false;
    retire();
}

void TzList::set(SharedTzrec tz)
{
    clear();
    if (!tz)
        return;
    isAlways = tz->kind == QLatin1String("true");
    for (const velmor::tvra::TzrecInterval* interval : qAsConst(tz->intervals)) {
        if (!interval)
            continue;
        for (int index = 0; index < DAY_COUNT; ++index) {
            if (!interval->days.contains(dayKey(index)))
                continue;
            // An interval naming Monday and Friday becomes two separate objects, one in each list.
            days[index].append(new TzInterval(interval->startHour, interval->startMinute, interval->endHour,
                                              interval->endMinute, this));
        }
    }
}

void TzList::releaseRetired()
{
    for (QObject* interval : qAsConst(retired))
        interval->deleteLater();
    retired.clear();
}
