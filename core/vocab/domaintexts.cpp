/*
 * Turns the program's numbers and dates into text for the operator: card and zone numbers, month
 * names, date-time strings, comparison captions, terminal line markers, roles and phone kinds of
 * responsible persons, and schedule day names. The date-time path runs from toString(dt, fmt)
 * through localToday, whose per-thread cache avoids a time-zone lookup on every call, into
 * toString(dt, fmt, today), which builds a format string with monthName and hands it to
 * QDateTime::toString. Translatable tables are marked with QT_TRANSLATE_NOOP in the "QObject"
 * context and translated at lookup through QObject::tr, so both sides must keep that context.
 */
#include "core/vocab/domaintexts.h"

// Parsed during static initialisation. The format has no time fields, so the value is midnight of
// that day in local time.
const QDateTime TDATETIME0 = QDateTime::fromString(QStringLiteral("30.12.1899"), QStringLiteral("dd.MM.yyyy"));

namespace velmor::tvra {

// One or more digits, at most one point, then any number of digits: "120", "120.3" and "120."
// match, but ".3" and "1.2.3" do not.
const QRegularExpression rxCustzonenum(QStringLiteral("^(\\d+)[\\.]{0,1}(\\d*)$"));
// The validator has no parent and lives for the whole program. It is defined after the expression
// in the same file, so it is built from an already initialised rxCustzonenum.
QRegularExpressionValidator validrCustzonenum(rxCustzonenum, nullptr);
const QRegularExpression rxPhone(QStringLiteral("^[\\d\\#\\-]+$"));
QRegularExpressionValidator validrPhone(rxPhone, nullptr);

// Example: (120, 3) gives "120.3", (120, 0) gives "120.0" and (120, -1) gives "120". A negative
// custnum gives a null string whatever zonenum is.
QString toCustzonenum(int custnum, int zonenum)
{
    if (custnum < 0)
        return QString();
    if (zonenum < 0)
        return QString::number(custnum);
    return QString::asprintf("%d.%d", custnum, zonenum);
}

QString monthName(int month, bool genitive)
{
    static const char* const genitives[12] = {
        QT_TRANSLATE_NOOP("QObject", "января"),  QT_TRANSLATE_NOOP("QObject", "февраля"),
        QT_TRANSLATE_NOOP("QObject", "марта"),   QT_TRANSLATE_NOOP("QObject", "апреля"),
        QT_TRANSLATE_NOOP("QObject", "мая"),     QT_TRANSLATE_NOOP("QObject", "июня"),
        QT_TRANSLATE_NOOP("QObject", "июля"),    QT_TRANSLATE_NOOP("QObject", "августа"),
        QT_TRANSLATE_NOOP("QObject", "сентября"), QT_TRANSLATE_NOOP("QObject", "октября"),
        QT_TRANSLATE_NOOP("QObject", "ноября"),  QT_TRANSLATE_NOOP("QObject", "декабря"),
    };
    static const char* const abbreviations[12] = {
        QT_TRANSLATE_NOOP("QObject", "янв"), QT_TRANSLATE_NOOP("QObject", "фев"),
        QT_TRANSLATE_NOOP("QObject", "мар"), QT_TRANSLATE_NOOP("QObject", "апр"),
        QT_TRANSLATE_NOOP("QObject", "май"), QT_TRANSLATE_NOOP("QObject", "июн"),
        QT_TRANSLATE_NOOP("QObject", "июл"), QT_TRANSLATE_NOOP("QObject", "авг"),
        QT_TRANSLATE_NOOP("QObject", "сен"), QT_TRANSLATE_NOOP("QObject", "окт"),
        QT_TRANSLATE_NOOP("QObject", "ноя"), QT_TRANSLATE_NOOP("QObject", "дек"),
    };
    // The range check comes before indexing, so month - 1 always stays within 0..11.
    if (month < 1 || month > 12)
        return QStringLiteral("-");
    // The arrays hold untranslated source texts, so the current translator language applies at
    // each call.
    return QObject::tr(genitive ? genitives[month - 1] : abbreviations[month - 1]);
}

QDate localToday()
{
    // Per thread: texts are made on the GUI thread and on workers alike.
    struct Day {
        QDate date;
        qint64 fromMs = 0;
        qint64 untilMs = 0;
    };
    // Fields start at zero, so the first call on a thread always takes the refresh branch, because
    // nowMs >= untilMs.
    thread_local Day day;
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    // The cached date is valid only inside the window [fromMs, untilMs). The nowMs < fromMs test
    // catches a clock set back to an earlier day.
    if (nowMs < day.fromMs || nowMs >= day.untilMs) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
        day.date = now.date();
        day.fromMs = day.date.startOfDay().toMSecsSinceEpoch();
        // The window ends at the earlier of the next local midnight and one second ahead. At
        // 10:00:00.000 it ends at 10:00:01.000. At 23:59:59.500 it ends at midnight, so a call at
        // 00:00:00.000 takes the new date.
        day.untilMs = qMin(day.date.addDays(1).startOfDay().toMSecsSinceEpoch(), nowMs + 1000);
    }
    return day.date;
}

QString toString(const QDateTime& dt, DateTimeFmt fmt)
{
    return toString(dt, fmt, localToday());
}

QString toString(const QDateTime& dt, DateTimeFmt fmt, const QDate& today)
{
    if (!dt.isValid())
        return QString();
    const QDate date = dt.date();
    QString format;
    // The date part is left out only for TimeToday on today's date. TimeToday on any other day
    // prints like Default.
    if (!(fmt == DateTimeFmt::TimeToday && date == today)) {
        // The month name is quoted so that no letter of a translation is read as
        // a format character.
        QString month = monthName(date.month(), false);
        // Inside a quoted section a literal quote is written as two quotes. Doubling keeps a
        // translated month name with an apostrophe from ending the quote early.
        month.replace(QLatin1Char('\''), QLatin1String("''"));
        format = QStringLiteral("dd-'%1'").arg(month);
        // Example: 7 March 2019 14:05:09 with today in 2021 and Default builds "dd-'мар'-yy
        // hh:mm:ss", which prints "07-мар-19 14:05:09".
        if (fmt == DateTimeFmt::WithYear || date.year() != today.year())
            format += QLatin1String("-yy");
    }
    if (fmt != DateTimeFmt::DateOnly) {
        // For TimeToday on today the format is still empty here, so the result is "hh:mm:ss" with
        // no leading space.
        if (!format.isEmpty())
            format += QLatin1Char(' ');
        format += QLatin1String("hh:mm:ss");
    }
    return dt.toString(format);
}

QString toString(const QDate& date, bool longForm)
{
    // "%1" is not a QDate format character, so it passes through, and the genitive month is put in
    // afterwards. Its letters are therefore never read as format codes.
    if (longForm)
        return date.toString(QStringLiteral("d %1 yyyy")).arg(monthName(date.month(), true));
    // The short form goes through localToday, so the year shows only when the date is not in the
    // current year.
    return toString(date.startOfDay(), DateTimeFmt::DateOnly);
}

QString toString(const QTime& time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString toString(CmpstrMode mode)
{
    switch (mode) {
    case CmpstrMode::Exact:
        return QObject::tr("Т");
    case CmpstrMode::Starting:
        return QObject::tr("Н");
    case CmpstrMode::Fragment:
        return QObject::tr("Ф");
    }
    // Reached only for an int cast to the enum that matches no case.
    return QString();
}

QString toString(CmpnumMode mode)
{
    switch (mode) {
    case CmpnumMode::Equal:
        return QStringLiteral("=");
    case CmpnumMode::Less:
        return QStringLiteral("<");
    case CmpnumMode::Greater:
        return QStringLiteral(">");
    case CmpnumMode::LessEqual:
        return QStringLiteral("<=");
    case CmpnumMode::GreaterEqual:
        return QStringLiteral(">=");
    case CmpnumMode::NotEqual:
        return QStringLiteral("<>");
    }
    return QString();
}

namespace linemark {

QString toString(Type type)
{
    switch (type) {
    case in:
        return QStringLiteral("->");
    case out:
        return QStringLiteral("<-");
    case info:
        return QStringLiteral("<>");
    case call:
        return QStringLiteral("-)");
    // none, progress, hidden and any unknown value get two spaces, so every marker is two
    // characters wide.
    default:
        return QStringLiteral("  ");
    }
}

} // namespace linemark

namespace xo::status {

// Bits are tested in the order 0, 1, 3, 4, 5, and bit 2 is never tested. For example, flags with
// bits 1 and 4 set give the second text.
QString toString(int flags)
{
    if (flags & (1 << 0))
        return QObject::tr("Клиент");
    if (flags & (1 << 1))
        return QObject::tr("Член семьи");
    if (flags & (1 << 3))
        return QObject::tr("Доверенность");
    if (flags & (1 << 4))
        return QObject::tr("Хоз. орган");
    if (flags & (1 << 5))
        return QObject::tr("Доверенное лицо");
    return QString();
}

} // namespace xo::status

namespace xo::phone {

QString toString(int kind)
{
    switch (kind) {
    case 1:
        return QObject::tr("Объект.");
    case 2:
        return QObject::tr("Дом.");
    case 3:
        return QObject::tr("Раб.");
    case 4:
        return QObject::tr("Сот.");
    case 5:
        return QObject::tr("Факс.");
    case 6:
        return QObject::tr("Пейдж.");
    case 7:
        return QObject::tr("Спут.");
    case 8:
        return QObject::tr("Тран.");
    case 10:
        return QObject::tr("Опов.");
    // Values 0, 9 and anything above 10 fall here.
    default:
        return QString();
    }
}

} // namespace xo::phone

namespace tz::days {

// The two extra day constants, DAY_HOLYDAY1 and DAY_HOLYDAY2, are never returned here.
QString weekday(int day)
{
    switch (day) {
    case 1:
        return DAY_MONDAY;
    case 2:
        return DAY_TUESDAY;
    case 3:
        return DAY_WEDNESDAY;
    case 4:
        return DAY_THURSDAY;
    case 5:
        return DAY_FRIDAY;
    case 6:
        return DAY_SATURDAY;
    case 7:
        return DAY_SUNDAY;
    default:
        return QString();
    }
}

} // namespace tz::days

} // namespace velmor::tvra
