/*
 * Computes the preset periods. Each starts at 00:00 local time on a date found by stepping back
 * from today. Each ends at now, except Yesterday, which ends at endOfDay.
 */
#include "uikit/dialogs/periodpresets.h"

#include <QDateTime>

namespace velmor::utils {

QTime endOfDay()
{
    return QTime(23, 59, 59, 999);
}

QDateTimePeriod presetPeriod(PeriodPreset preset, const QDateTime& now)
{
    const QDate today = now.date();
    QDate first = today;
    QDateTime end = now;
    switch (preset) {
    case PeriodPreset::Year:
        // On day 45 of the year, addDays(-44) reaches 1 January. Month and Week step back the same
        // way by the day of the month and by the day of the week, with Monday as 1.
        first = today.addDays(1 - today.dayOfYear());
        break;
    case PeriodPreset::Month:
        first = today.addDays(1 - today.day());
        break;
    case PeriodPreset::Week:
        first = today.addDays(1 - today.dayOfWeek());
        break;
    case PeriodPreset::Yesterday:
        first = today.addDays(-1);
        end = QDateTime(first, endOfDay(), Qt::LocalTime);
        break;
    case PeriodPreset::Today:
        break;
    }
    QDateTimePeriod period;
    period.start = QDateTime(first, QTime(0, 0), Qt::LocalTime);
    period.end = end;
    return period;
}

} // namespace velmor::utils
