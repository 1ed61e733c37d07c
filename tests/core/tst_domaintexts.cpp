/*
 * Checks the fixed domain texts and formatting helpers: day zero, card and zone numbers, the card
 * and phone validators, month names, date-time texts, line marks, comparison signs, key-holder
 * roles, phone kinds and weekdays. Date-time rows pass an explicit reference date, so their texts
 * do not depend on when the test runs; two slots then check the overloads that take today from the
 * clock. todayFollowsTheZone changes the TZ environment variable and restores it before it
 * returns, because later slots build today's texts in the run's own zone. Many lookups are
 * expected to return a null QString for unknown input, and the slots check isNull rather than
 * isEmpty.
 */
#include "core/vocab/domaintexts.h"

#include <QMetaEnum>
#include <QtTest>

using namespace velmor::tvra;

class TestDomaintexts : public QObject
{
    Q_OBJECT

private slots:
    void dayZero()
    {
        // Pins day zero at midnight on 30 December 1899, with both the date and the time checked.
        QVERIFY(TDATETIME0.isValid());
        QCOMPARE(TDATETIME0.date(), QDate(1899, 12, 30));
        QCOMPARE(TDATETIME0.time(), QTime(0, 0));
    }

    void custzonenum_data()
    {
        QTest::addColumn<int>("custnum");
        QTest::addColumn<int>("zonenum");
        QTest::addColumn<QString>("text");
        // A card of -1 gives empty text whatever the zone; a zone of -1 leaves out the point; 0 is
        // a real value for both, giving "120.0" and "0".
        QTest::newRow("no card") << -1 << 5 << "";
        QTest::newRow("no zone") << 120 << -1 << "120";
        QTest::newRow("zone 0") << 120 << 0 << "120.0";
        QTest::newRow("zone 3") << 120 << 3 << "120.3";
        QTest::newRow("card 0") << 0 << -1 << "0";
    }

    void custzonenum()
    {
        QFETCH(int, custnum);
        QFETCH(int, zonenum);
        QFETCH(QString, text);
        QCOMPARE(toCustzonenum(custnum, zonenum), text);
    }

    void validators_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // A card may end with a bare point or carry one zone; a zone with no card, a second zone,
        // letters or an empty text are refused.
        QTest::newRow("card") << false << "120" << true;
        QTest::newRow("card with point") << false << "120." << true;
        QTest::newRow("card with zone") << false << "120.3" << true;
        QTest::newRow("zone only") << false << ".3" << false;
        QTest::newRow("two zones") << false << "120.3.1" << false;
        QTest::newRow("empty card") << false << "" << false;
        QTest::newRow("letters") << false << "12a" << false;
        // Digits, dashes and # are accepted; an empty text, a lone blank and a leading plus are
        // refused.
        QTest::newRow("phone") << true << "8-495-123#45" << true;
        QTest::newRow("phone empty") << true << "" << false;
        QTest::newRow("phone blank") << true << " " << false;
        QTest::newRow("phone plus") << true << "+7495" << false;
    }

    void validators()
    {
        QFETCH(bool, phone);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // The raw pattern and its validator are checked on the same text, so the two must agree;
        // only Acceptable counts, and Intermediate is treated as refused.
        const QRegularExpression& rx = phone ? rxPhone : rxCustzonenum;
        QRegularExpressionValidator& validator = phone ? validrPhone : validrCustzonenum;
        QCOMPARE(rx.match(text).hasMatch(), accepted);
        // validate takes the cursor position by reference, so it needs an lvalue even though the
        // result ignores it.
        int pos = 0;
        QCOMPARE(validator.validate(text, pos) == QValidator::Acceptable, accepted);
    }

    void months()
    {
        const QStringList genitives{"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                    "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
        const QStringList abbreviations{"янв", "фев", "мар", "апр", "май", "июн",
                                        "июл", "авг", "сен", "окт", "ноя", "дек"};
        // true selects the genitive form and false the abbreviation, for months 1 to 12.
        for (int month = 1; month <= 12; ++month) {
            QCOMPARE(monthName(month, true), genitives[month - 1]);
            QCOMPARE(monthName(month, false), abbreviations[month - 1]);
        }
        // Months outside 1 to 12, zero and negatives included, give "-" in both forms.
        QCOMPARE(monthName(0, false), QStringLiteral("-"));
        QCOMPARE(monthName(13, true), QStringLiteral("-"));
        QCOMPARE(monthName(-1, true), QStringLiteral("-"));
    }

    void dateTime_data()
    {
        QTest::addColumn<QDateTime>("dt");
        QTest::addColumn<int>("fmt");
        QTest::addColumn<QString>("text");
        // The reference day is 7 March 2021; the other two dates sit one second before it and two
        // years back.
        const QDateTime today(QDate(2021, 3, 7), QTime(14, 5, 9));
        const QDateTime yesterday(QDate(2021, 3, 6), QTime(23, 59, 59));
        const QDateTime lastYear(QDate(2019, 3, 7), QTime(14, 5, 9));
        // The default format leaves out the year inside the reference year and adds a two-digit
        // year otherwise.
        QTest::newRow("default, this year") << yesterday << 0 << "06-мар 23:59:59";
        QTest::newRow("default, today") << today << 0 << "07-мар 14:05:09";
        QTest::newRow("default, other year") << lastYear << 0 << "07-мар-19 14:05:09";
        QTest::newRow("date only") << yesterday << 1 << "06-мар";
        QTest::newRow("date only, other year") << lastYear << 1 << "07-мар-19";
        // Format 2 shows the time alone only on the reference day itself: 23:59:59 the day before
        // still gets the full date.
        QTest::newRow("today: time alone") << today << 2 << "14:05:09";
        QTest::newRow("yesterday in fmt 2") << yesterday << 2 << "06-мар 23:59:59";
        QTest::newRow("other year in fmt 2") << lastYear << 2 << "07-мар-19 14:05:09";
        // Format 3 adds the year even on the reference day, and an unlisted format, 7, falls back
        // to the default.
        QTest::newRow("always the year") << today << 3 << "07-мар-21 14:05:09";
        QTest::newRow("unknown fmt as default") << lastYear << 7 << "07-мар-19 14:05:09";
        QTest::newRow("may") << QDateTime(QDate(2021, 5, 1), QTime(0, 0)) << 0 << "01-май 00:00:00";
        // A UTC date-time prints its stored wall time with no conversion to local time.
        QTest::newRow("UTC spec keeps the wall time") << QDateTime(QDate(2021, 12, 31), QTime(1, 2, 3), Qt::UTC) << 0
                                                      << "31-дек 01:02:03";
        // An invalid date-time gives empty text in every format.
        QTest::newRow("invalid") << QDateTime() << 0 << "";
        QTest::newRow("invalid, date only") << QDateTime() << 1 << "";
    }

    void dateTime()
    {
        QFETCH(QDateTime, dt);
        QFETCH(int, fmt);
        QFETCH(QString, text);
        QCOMPARE(toString(dt, DateTimeFmt(fmt), QDate(2021, 3, 7)), text);
    }

    void dateTimeAgainstTheClock()
    {
        // Without a reference date, today comes from the clock, so "now" is today and TimeToday
        // shows the time alone; WithYear must put "-yy " before the time.
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(toString(now, DateTimeFmt::TimeToday), now.toString(QStringLiteral("hh:mm:ss")));
        QVERIFY(toString(now, DateTimeFmt::WithYear).contains(now.toString(QStringLiteral("-yy "))));
    }

    // The day the texts are made against is the clock's local date, and it
    // follows a change of the time zone: two zones 26 hours apart never share
    // a date.
    void todayFollowsTheZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // POSIX TZ strings put the offset west of UTC after the name, so "EAST-14" is 14 hours
        // ahead of UTC and "WEST+12" is 12 hours behind; the third row switches back, to catch a
        // date that only follows the first change.
        QTest::newRow("east of UTC") << QByteArray("EAST-14");
        QTest::newRow("west of UTC") << QByteArray("WEST+12");
        QTest::newRow("east again") << QByteArray("EAST-14");
    }

    void todayFollowsTheZone()
    {
        QFETCH(QByteArray, zone);
        // The old value and whether TZ was set are kept apart, because an unset TZ and an empty TZ
        // are not the same; the restore either puts the value back or unsets the variable.
        const QByteArray saved = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        // QTRY_COMPARE keeps polling until the two dates match or its timeout runs out, giving
        // localToday time to notice the new zone.
        QTRY_COMPARE(localToday(), QDate::currentDate());
        const QDateTime lastDay = QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59, 59));
        // Each one-argument call must equal the call given the clock's date explicitly; the three
        // date-times cover today, the day before, and a date in another year.
        for (const DateTimeFmt fmt : {DateTimeFmt::Default, DateTimeFmt::DateOnly, DateTimeFmt::TimeToday}) {
            for (const QDateTime& dt : {QDateTime::currentDateTime(), lastDay, lastDay.addYears(-1)})
                QCOMPARE(toString(dt, fmt), toString(dt, fmt, QDate::currentDate()));
        }
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        // The day the texts take follows the zone back within a second: the
        // tests after this one read today's texts in the run's own zone,
        // which near midnight is another day than that of a zone 14 hours away.
        QTRY_COMPARE(localToday(), QDate::currentDate());
    }

    void dates()
    {
        // The long form has no zero padding on the day, a genitive month and a full year; the
        // short form follows the date-time default, adding "-yy" only outside the current year.
        QCOMPARE(toString(QDate(2021, 1, 5), true), QStringLiteral("5 января 2021"));
        const QDate thisYear(QDate::currentDate().year(), 1, 5);
        QCOMPARE(toString(thisYear, false), QStringLiteral("05-янв"));
        QCOMPARE(toString(QDate(1999, 11, 30), false), QStringLiteral("30-ноя-99"));
        QCOMPARE(toString(QTime(7, 8, 9)), QStringLiteral("07:08:09"));
    }

    void linemarks()
    {
        // in, out, info and call have their own two-character marks, while none, progress and
        // hidden all give two blanks, so each mark is two characters wide.
        QCOMPARE(linemark::toString(linemark::in), QStringLiteral("->"));
        QCOMPARE(linemark::toString(linemark::out), QStringLiteral("<-"));
        QCOMPARE(linemark::toString(linemark::info), QStringLiteral("<>"));
        QCOMPARE(linemark::toString(linemark::call), QStringLiteral("-)"));
        QCOMPARE(linemark::toString(linemark::none), QStringLiteral("  "));
        QCOMPARE(linemark::toString(linemark::progress), QStringLiteral("  "));
        QCOMPARE(linemark::toString(linemark::hidden), QStringLiteral("  "));
        // The enum is visible to QMetaEnum with seven keys, and value 5 is named progress, which
        // pins the numeric order of the enumerators.
        const QMetaEnum meta = QMetaEnum::fromType<linemark::Type>();
        QCOMPARE(meta.keyCount(), 7);
        QCOMPARE(QByteArray(meta.valueToKey(5)), QByteArray("progress"));
    }

    void comparisonModes()
    {
        QCOMPARE(toString(CmpstrMode::Exact), QStringLiteral("Т"));
        QCOMPARE(toString(CmpstrMode::Starting), QStringLiteral("Н"));
        QCOMPARE(toString(CmpstrMode::Fragment), QStringLiteral("Ф"));
        // Modes past the known ones give a null QString, not merely an empty one.
        QVERIFY(toString(CmpstrMode(3)).isNull());
        const QStringList signs{"=", "<", ">", "<=", ">=", "<>"};
        // The numeric modes 0 to 5 map in this order; 6 and -1 give null.
        for (int mode = 0; mode < signs.size(); ++mode)
            QCOMPARE(toString(CmpnumMode(mode)), signs[mode]);
        QVERIFY(toString(CmpnumMode(6)).isNull());
        QVERIFY(toString(CmpnumMode(-1)).isNull());
    }

    void keyHolderRoles_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // Bit 0 wins over all others: 0x3B has bits 0, 1, 3, 4 and 5 set and still gives the
        // client text.
        QTest::newRow("client") << 0x01 << "Клиент";
        QTest::newRow("client wins") << 0x3B << "Клиент";
        QTest::newRow("family") << 0x02 << "Член семьи";
        // 0x12 sets bits 1 and 4 and gives the bit-1 text, so bit 1 is checked before bit 4.
        QTest::newRow("bits 1 and 4") << 0x12 << "Член семьи";
        QTest::newRow("power of attorney") << 0x08 << "Доверенность";
        QTest::newRow("owner") << 0x10 << "Хоз. орган";
        QTest::newRow("trusted") << 0x20 << "Доверенное лицо";
        // Bits 2 and 6 have no text of their own.
        QTest::newRow("bit 2 alone") << 0x04 << "";
        QTest::newRow("bit 6 alone") << 0x40 << "";
        QTest::newRow("none") << 0 << "";
    }

    void keyHolderRoles()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        QCOMPARE(xo::status::toString(flags), text);
        // An empty result must be a null QString, so callers can tell "no role" with isNull.
        QCOMPARE(xo::status::toString(flags).isNull(), text.isEmpty());
    }

    void phoneKinds()
    {
        // Kinds 1 to 8 and 10 have texts; the loop from -1 to 12 checks that 9, 0, -1, 11 and 12
        // give null.
        const QMap<int, QString> kinds{{1, "Объект."}, {2, "Дом."},   {3, "Раб."},  {4, "Сот."}, {5, "Факс."},
                                       {6, "Пейдж."},  {7, "Спут."}, {8, "Тран."}, {10, "Опов."}};
        for (int kind = -1; kind <= 12; ++kind) {
            QCOMPARE(xo::phone::toString(kind), kinds.value(kind));
            QCOMPARE(xo::phone::toString(kind).isNull(), !kinds.contains(kind));
        }
    }

    void weekdays()
    {
        const QStringList days{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
        // Days are numbered 1 for Monday to 7 for Sunday, the same numbering as Qt::DayOfWeek; 0
        // and 8 give null.
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(tz::days::weekday(day), days[day - 1]);
        QVERIFY(tz::days::weekday(0).isNull());
        QVERIFY(tz::days::weekday(8).isNull());
        // The two holiday labels are string constants, not returned by weekday().
        QCOMPARE(tz::days::DAY_HOLYDAY1, QStringLiteral("Пр1"));
        QCOMPARE(tz::days::DAY_HOLYDAY2, QStringLiteral("Пр2"));
    }
};

QTEST_GUILESS_MAIN(TestDomaintexts)
#include "tst_domaintexts.moc"
