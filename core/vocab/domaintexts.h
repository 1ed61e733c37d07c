#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QString>
#include <QTime>

// Day zero of the Kernel's TDateTime scale: 30.12.1899, also the Kernel
// database's null date.
extern const QDateTime TDATETIME0;

namespace velmor::tvra {

// A card number, optionally a point and a zone number.
extern const QRegularExpression rxCustzonenum;
extern QRegularExpressionValidator validrCustzonenum;
// A phone number: digits, "#" and "-" only, at least one character.
extern const QRegularExpression rxPhone;
extern QRegularExpressionValidator validrPhone;

// Selects the form of the program's date-time text.
enum class DateTimeFmt : int {
    Default = 0,   // day and month, the year only when not the current one, then the time
    DateOnly = 1,  // as Default without the time
    TimeToday = 2, // the time alone when the date is today
    WithYear = 3,  // as Default, always with the year
};

// Comparison of a text criterion of the customer search.
enum class CmpstrMode : int { Exact = 0, Starting = 1, Fragment = 2 };
// Comparison of a number criterion of the customer search.
enum class CmpnumMode : int { Equal = 0, Less = 1, Greater = 2, LessEqual = 3, GreaterEqual = 4, NotEqual = 5 };

// The card number as the operator writes it: "120", "120.3"; empty for a negative number.
QString toCustzonenum(int custnum, int zonenum);

// Month 1..12: the genitive name, or the three-letter abbreviation; "-" otherwise.
QString monthName(int month, bool genitive);

// The local date. Looked up again only when the clock leaves the day it was
// found in or a second has passed, so that a change of the time zone shows
// within a second: a grid asks for it in every date cell it paints, and each
// lookup reads the time-zone database.
QDate localToday();

// The program's date-time text, for example 07-мар 14:05:09 or 07-мар-19 14:05:09;
// empty for an invalid dt.
QString toString(const QDateTime& dt, DateTimeFmt fmt);
// The same against a given today instead of the current local date.
QString toString(const QDateTime& dt, DateTimeFmt fmt, const QDate& today);
// longForm: "5 января 2021"; otherwise the short date without time.
QString toString(const QDate& date, bool longForm);
QString toString(const QTime& time);

// The caption of a comparison mode; a null string for an unknown mode.
QString toString(CmpstrMode mode);
QString toString(CmpnumMode mode);

// Line kinds of the device terminal.
namespace linemark {
Q_NAMESPACE
enum Type { none = 0, in = 1, out = 2, info = 3, call = 4, progress = 5, hidden = 6 };
Q_ENUM_NS(Type)

// The two-character marker that starts a terminal line.
QString toString(Type type);
} // namespace linemark

namespace xo {
namespace status {
// The role of a responsible person: the first set bit of 0, 1, 3, 4, 5 decides;
// a null string when none is set.
QString toString(int flags);
} // namespace status

namespace phone {
// The short kind of a responsible person's phone; a null string for an unknown kind.
QString toString(int kind);
} // namespace phone
} // namespace xo

// Day names of time-zone schedules (not translated).
namespace tz {
namespace days {
inline const QString DAY_MONDAY = QStringLiteral("Пн");
inline const QString DAY_TUESDAY = QStringLiteral("Вт");
inline const QString DAY_WEDNESDAY = QStringLiteral("Ср");
inline const QString DAY_THURSDAY = QStringLiteral("Чт");
inline const QString DAY_FRIDAY = QStringLiteral("Пт");
inline const QString DAY_SATURDAY = QStringLiteral("Сб");
inline const QString DAY_SUNDAY = QStringLiteral("Вс");
inline const QString DAY_HOLYDAY1 = QStringLiteral("Пр1");
inline const QString DAY_HOLYDAY2 = QStringLiteral("Пр2");

// Day 1 (Monday) to 7 (Sunday); a null string for any other number.
QString weekday(int day);
} // namespace days
} // namespace tz

} // namespace velmor::tvra
