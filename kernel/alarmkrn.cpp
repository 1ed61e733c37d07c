/*
 * Converts the stored dtvalue to a QDateTime through fromTDateTime.
 */
#include "kernel/alarmkrn.h"

#include "core/tdatetime.h"

namespace velmor::tvra {

QDateTime Alarmkrn::dt() const
{
    return fromTDateTime(dtvalue);
}

} // namespace velmor::tvra
