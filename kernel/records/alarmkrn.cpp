/*
 * Converts the alarm's stored TDateTime to a QDateTime through fromTDateTime.
 */
#include "kernel/records/alarmkrn.h"

#include "core/util/tdatetime.h"

namespace velmor::tvra {

QDateTime Alarmkrn::dt() const
{
    return fromTDateTime(dtvalue);
}

} // namespace velmor::tvra
