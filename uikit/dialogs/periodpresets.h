#pragma once

#include "core/util/qdatetimeperiod.h"

class QDateTime;

namespace velmor::utils {

// The one-click periods of the period picker, each ending today.
enum class PeriodPreset {
    Year,       // 1 January 00:00 to now
    Month,      // the 1st of this month 00:00 to now
    Week,       // Monday of this week 00:00 to now
    Yesterday,  // yesterday 00:00:00.000 to 23:59:59.999
    Today,      // today 00:00 to now
};

// The preset's period as seen at `now` (local time).
QDateTimePeriod presetPeriod(PeriodPreset preset, const QDateTime& now);

// The last moment of a day that a time field can hold: 23:59:59.999.
QTime endOfDay();

} // namespace velmor::utils
