/*
 * One constructor leaves all four values at zero; the other sets hours and minutes.
 */
#include "core/records/tzinterval.h"

TzInterval::TzInterval(QObject* parent)
    : QObject(parent)
{
}

TzInterval::TzInterval(int startHour, int startMinute, int endHour, int endMinute, QObject* parent)
    : QObject(parent)
    , startH(startHour)
    , startM(startMinute)
    , endH(endHour)
    , endM(endMinute)
{
}
