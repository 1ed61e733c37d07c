#include "core/util/tdatetime.h"

#include <QLocale>

#include <cmath>

namespace {

constexpr double unixEpochDay = 25569.0;
constexpr double secondsPerDay = 86400.0;
constexpr double msecsPerDay = 86400000.0;

} // namespace

QDateTime fromTDateTime(double x)
{
    if (x == 0)
        return QDateTime();
    // Rounded to the millisecond before the fraction of a second is dropped:
    // a whole second stored as a day fraction is seldom exact in binary
    // (x.9999999...), and plain truncation would lose that second.
    const qint64 msecs = std::llround((x - unixEpochDay) * msecsPerDay);
    return QDateTime::fromSecsSinceEpoch(msecs / 1000, Qt::UTC);
}

double toTDateTime(QDateTime const& t)
{
    if (!t.isValid())
        return 0;
    const qint64 wallSeconds = t.toSecsSinceEpoch() + t.offsetFromUtc();
    return static_cast<double>(wallSeconds) / secondsPerDay + unixEpochDay;
}

double& operator<<(double& d, QDateTime const& t)
{
    d = toTDateTime(t);
    return d;
}

double& operator>>(double& d, QDateTime& t)
{
    t = fromTDateTime(d);
    return d;
}

QTime fromTTime(double x)
{
    if (x == 0)
        return QTime();
    // A value outside one day (or no number at all) is no time of day; it is
    // never converted to an int, which it may not fit.
    const double msecs = std::trunc(x * msecsPerDay);
    if (!(msecs >= 0 && msecs < msecsPerDay))
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

double toTTime(QTime const& t)
{
    if (!t.isValid())
        return 0;
    return t.msecsSinceStartOfDay() / msecsPerDay;
}

double& operator<<(double& d, QTime const& t)
{
    d = toTTime(t);
    return d;
}

double& operator>>(double& d, QTime& t)
{
    t = fromTTime(d);
    return d;
}

namespace velmor::utils {

QDateTime currentTimestamp()
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTimeSpec(Qt::UTC);
    return now;
}

QDateTime buildTimestamp()
{
    // __DATE__ pads a one-digit day with a blank ("Dec  2 2026"); simplified()
    // folds it so that the first nine days of a month parse too.
    const QString text = QStringLiteral("%1 %2")
                             .arg(QString::fromLatin1(__DATE__).simplified(), QString::fromLatin1(__TIME__));
    return QLocale(QLocale::English).toDateTime(text, QStringLiteral("MMM d yyyy HH:mm:ss"));
}

int getTimezoneOffsetSeconds()
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

int getTimezoneOffsetMinutes()
{
    return getTimezoneOffsetSeconds() / 60;
}

} // namespace velmor::utils
