/*
 * Holds a start/end pair of local date-times, registered with Qt's meta-type system when the
 * program loads.
 */
#include "core/util/qdatetimeperiod.h"

namespace {

const int registered = qRegisterMetaType<QDateTimePeriod>("QDateTimePeriod");

} // namespace

QDateTimePeriod::QDateTimePeriod(QDate d, QTime t)
    : start(d, QTime(0, 0), Qt::LocalTime)
{
    if (t.isValid())
        start.setTime(t);
    end = start.addDays(1);
    // With t at 08:30 the span runs to 08:30 the next day; with an invalid t it runs from midnight
    // and ends one second before the next midnight, at 23:59:59.
    if (!t.isValid())
        end = end.addSecs(-1);
}

bool QDateTimePeriod::isValid() const
{
    return start.isValid() && end.isValid();
}

QString QDateTimePeriod::toString() const
{
    if (!isValid())
        return QStringLiteral("( invalid )");
    return QStringLiteral("(%1 - %2)").arg(start.toString(), end.toString());
}

bool QDateTimePeriod::operator==(QDateTimePeriod const& other) const
{
    // Compares instants in milliseconds since the epoch, so equal moments with different time
    // specs count as equal.
    return start.toMSecsSinceEpoch() == other.start.toMSecsSinceEpoch()
        && end.toMSecsSinceEpoch() == other.end.toMSecsSinceEpoch();
}

bool QDateTimePeriod::operator!=(QDateTimePeriod const& other) const
{
    return !(*this == other);
}
