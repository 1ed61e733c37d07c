#pragma once

#include <QString>
#include <QStringList>

namespace velmor::tvra {

// One time window of a schedule.
struct TzrecInterval
{
    int startHour = 0;
    int startMinute = 0;
    int endHour = 0;
    int endMinute = 0;
    QString day;            // short name of its weekday
    QStringList days;       // the weekdays it applies to
};

} // namespace velmor::tvra
