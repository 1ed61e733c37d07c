#pragma once

#include <QDateTime>
#include <QTime>

// Date-times of the Kernel protocol: a TDateTime is a double counting days from
// 30.12.1899 00:00 (the fraction is the time of day), a TTime a fraction of one
// day. The value 0 means "no value" in both. A TDateTime is local wall time and
// is kept in a QDateTime with spec UTC so that the wall-clock value never goes
// through a zone conversion.

QDateTime fromTDateTime(double x);
double toTDateTime(QDateTime const& t);
double& operator<<(double& d, QDateTime const& t);
double& operator>>(double& d, QDateTime& t);

QTime fromTTime(double x);
double toTTime(QTime const& t);
double& operator<<(double& d, QTime const& t);
double& operator>>(double& d, QTime& t);

namespace velmor::utils {

// The current local wall-clock time, spec UTC (the TDateTime convention).
QDateTime currentTimestamp();
// The time the program was compiled (local date-time; invalid if unparsable).
QDateTime buildTimestamp();
int getTimezoneOffsetSeconds();
int getTimezoneOffsetMinutes();

} // namespace velmor::utils
