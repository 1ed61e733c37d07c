/*
 * Turns a schedule record into the CurrentTz object the card panel reads: the text shown, whether
 * it is shown, and the day's intervals as children of the result.
 */
#include "director/currenttz.h"

#include "core/records/tzinterval.h"
#include "core/records/tzrec.h"

CurrentTz::CurrentTz(QObject* parent)
    : QObject(parent)
{
}

CurrentTz* CurrentTz::from(const velmor::tvra::Tzrec* tz, bool showname)
{
    auto* result = new CurrentTz();
    if (!tz)
        return result;
    if (showname) {
        result->name = tz->name;
        result->showName = true;
    } else if (tz->kind == QLatin1String("free")) {
        result->name = tr("нет");
        result->showName = true;
    } else {
        result->name = tz->name;
        result->showName = tz->kind == QLatin1String("true") || tz->kind == QLatin1String("false");
    }
    for (const velmor::tvra::TzrecInterval* interval : tz->intervals) {
        // A null entry, or one whose own day is not among its days, is left out of the list.
        if (interval && interval->days.contains(interval->day))
            result->intervals.append(new TzInterval(interval->startHour, interval->startMinute, interval->endHour,
                                                    interval->endMinute, result));
    }
    return result;
}
