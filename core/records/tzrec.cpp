/*
 * Gives Tzrec deep-copy semantics over its raw interval pointers: copies clone each interval, and
 * the destructor deletes those it holds.
 */
#include "core/records/tzrec.h"

namespace velmor::tvra {

Tzrec::Tzrec(const Tzrec& other)
    : name(other.name)
    , kind(other.kind)
{
    for (const TzrecInterval* interval : other.intervals)
        intervals.append(new TzrecInterval(*interval));
}

Tzrec& Tzrec::operator=(const Tzrec& other)
{
    if (this != &other) {
        // Copying first leaves this untouched if the copy fails. The swap hands the old intervals
        // to copy, whose destructor frees them.
        Tzrec copy(other);
        std::swap(name, copy.name);
        std::swap(kind, copy.kind);
        std::swap(intervals, copy.intervals);
    }
    return *this;
}

Tzrec::~Tzrec()
{
    qDeleteAll(intervals);
}

} // namespace velmor::tvra
