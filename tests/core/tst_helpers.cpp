/*
 * Checks the day-count conversions between doubles and QDateTime or QTime, the QDateTimePeriod
 * value type, the QVariant helpers that fall back to a default, the packing of two ints into one
 * 64-bit key, byte extraction, text and URL helpers, saving a file and the timestamp helpers. Each
 * data-driven slot pairs a _data table with a body that fetches the same columns by name, and no
 * slot depends on another.
 */
#include "core/util/qdatetimeperiod.h"
#include "core/util/tdatetime.h"
#include "core/util/utils.h"

#include <QtTest>

using namespace velmor::utils;

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void fromDays_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDateTime>("expected");
        // 25569 whole days after day zero is 1970-01-01, and the .5 adds half a day, which is
        // noon.
        QTest::newRow("epoch noon") << 25569.5 << QDateTime(QDate(1970, 1, 1), QTime(12, 0), Qt::UTC);
        // The value 0 means no date, so the expected result is an invalid QDateTime.
        QTest::newRow("zero is no date") << 0.0 << QDateTime();
        // Negative values count back linearly: 1.25 days before midnight on 30 December 1899 is 28
        // December at 18:00.
        QTest::newRow("before day zero") << -1.25 << QDateTime(QDate(1899, 12, 28), QTime(18, 0), Qt::UTC);
        QTest::newRow("day one") << 1.0 << QDateTime(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC);
        // 1.9 seconds past midnight comes back as 00:00:01, so the fraction is cut off, not
        // rounded.
        QTest::newRow("fraction of a second dropped")
            << 25569.0 + 1.9 / 86400.0 << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1), Qt::UTC);
        // The .75 part of the day is 18 of 24 hours.
        QTest::newRow("recent") << 46003.75 << QDateTime(QDate(2025, 12, 12), QTime(18, 0), Qt::UTC);
    }

    void fromDays()
    {
        QFETCH(double, days);
        QFETCH(QDateTime, expected);
        const QDateTime converted = fromTDateTime(days);
        // Validity is compared first, so the invalid row returns before a value comparison it
        // could not pass.
        QCOMPARE(converted.isValid(), expected.isValid());
        if (!expected.isValid())
            return;
        QCOMPARE(converted, expected);
        // QDateTime equality compares instants, so a local-time result for the same moment would
        // pass the previous check; this one also demands UTC.
        QCOMPARE(converted.timeSpec(), Qt::UTC);
    }

    void toDays_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<double>("days");
        QTest::newRow("invalid") << QDateTime() << 0.0;
        QTest::newRow("epoch noon utc") << QDateTime(QDate(1970, 1, 1), QTime(12, 0), Qt::UTC) << 25569.5;
        // Wall-clock value of the date-time's own zone: +03:00 at 15:00 is 15:00.
        QTest::newRow("offset kept as wall time")
            << QDateTime(QDate(1970, 1, 2), QTime(15, 0), Qt::OffsetFromUTC, 3 * 3600) << 25570.625;
        // 999 ms is dropped rather than rounded up to the next second.
        QTest::newRow("milliseconds dropped")
            << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 999), Qt::UTC) << 25569.0;
    }

    void toDays()
    {
        QFETCH(QDateTime, time);
        QFETCH(double, days);
        QCOMPARE(toTDateTime(time), days);
    }

    void roundTripToTheSecond()
    {
        const QDateTime start(QDate(2021, 3, 1), QTime(10, 30, 15), Qt::UTC);
        // A 977-second stride over three days gives 266 samples, spread over many different
        // seconds of the day. The << and >> operators convert in each direction.
        for (int step = 0; step < 86400 * 3; step += 977) {
            const QDateTime t = start.addSecs(step);
            double d = 0;
            d << t;
            QDateTime back;
            d >> back;
            QCOMPARE(back, t);
        }
        // Midnight of day zero is the value 0: it cannot travel.
        QVERIFY(!fromTDateTime(toTDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC))).isValid());
    }

    void timeOfDay()
    {
        QCOMPARE(toTTime(QTime(0, 0)), 0.0);
        // 0 comes back as a null QTime, so midnight does not survive a round trip, unlike the
        // values tested below.
        QVERIFY(fromTTime(0).isNull());
        QCOMPARE(toTTime(QTime()), 0.0);
        QCOMPARE(toTTime(QTime(12, 0)), 0.5);
        // Samples are the first millisecond, the end of the first second, just past one hour and
        // the last millisecond of the day. Each must come back exact to the millisecond.
        for (int ms : {1, 999, 3600000 + 1, 86399999}) {
            const QTime t = QTime::fromMSecsSinceStartOfDay(ms);
            double d = 0;
            d << t;
            QTime back;
            d >> back;
            QCOMPARE(back, t);
        }
        // What a Kernel may send outside one day gives no time at all.
        for (double days : {1.0, -0.25, 1e300, -1e300, qInf(), qQNaN()})
            QVERIFY2(!fromTTime(days).isValid(), qPrintable(QString::number(days)));
    }

    void period()
    {
        // A null time gives a whole-day period from 00:00 to 23:59:59. A given time gives 24 hours
        // starting at that time.
        const QDateTimePeriod day(QDate(2021, 3, 1), QTime());
        QCOMPARE(day.start, QDateTime(QDate(2021, 3, 1), QTime(0, 0)));
        QCOMPARE(day.end, QDateTime(QDate(2021, 3, 1), QTime(23, 59, 59)));
        const QDateTimePeriod fromTime(QDate(2021, 3, 1), QTime(10, 30));
        QCOMPARE(fromTime.start, QDateTime(QDate(2021, 3, 1), QTime(10, 30)));
        QCOMPARE(fromTime.end, QDateTime(QDate(2021, 3, 2), QTime(10, 30)));
        QVERIFY(day.isValid());
        QVERIFY(day != fromTime);

        QDateTimePeriod nearly = day;
        // Adding zero milliseconds keeps an equal period, so equality works on the values.
        nearly.start = nearly.start.addMSecs(0);
        QCOMPARE(nearly, day);
        QCOMPARE(QDateTimePeriod().toString(), QStringLiteral("( invalid )"));
        QVERIFY(day.toString().startsWith(QLatin1Char('(')));

        // Storing the period in a QVariant and reading it back must give the same period.
        QVariant carried = QVariant::fromValue(day);
        QCOMPARE(carried.value<QDateTimePeriod>(), day);
    }

    void variants_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<QString>("asText");
        // var2int gives the default -7 for text that is not a whole number and for an invalid
        // variant. var2str uses its default only for an invalid variant; a QRect gives empty text.
        QTest::newRow("number text") << QVariant(QStringLiteral("12")) << 12 << "12";
        QTest::newRow("bad number") << QVariant(QStringLiteral("12a")) << -7 << "12a";
        QTest::newRow("invalid") << QVariant() << -7 << "default";
        QTest::newRow("no text form") << QVariant(QRect(1, 2, 3, 4)) << -7 << "";
    }

    void variants()
    {
        QFETCH(QVariant, value);
        QFETCH(int, asInt);
        QFETCH(QString, asText);
        QCOMPARE(var2int(value, -7), asInt);
        QCOMPARE(var2str(value, QStringLiteral("default")), asText);
    }

    void otherVariants()
    {
        QCOMPARE(var2uint(QVariant(QStringLiteral("x")), 5u), 5u);
        QCOMPARE(var2uint(QVariant(42), 5u), 42u);
        // 70000 does not fit a short and wraps to 70000 - 65536 = 4464 instead of taking the
        // default.
        QCOMPARE(var2short(QVariant(70000), 1), short(70000 - 65536));
        QCOMPARE(var2short(QVariant(), 3), short(3));
        QCOMPARE(var2bool(QVariant(), true), true);
        // A valid 0 reads as false; the default true applies only to an invalid variant.
        QCOMPARE(var2bool(QVariant(0), true), false);
    }

    void numbers()
    {
        // concat puts the first int in the high 32 bits and the second in the low 32 bits, so -1
        // becomes 0xFFFFFFFF there. divide restores both signed values.
        const qint64 key = numop::concat(5, -1);
        QCOMPARE(static_cast<quint64>(key) >> 32, quint64(5));
        QCOMPARE(static_cast<quint64>(key) & 0xFFFFFFFFu, quint64(0xFFFFFFFFu));
        QCOMPARE(numop::divide(key), qMakePair(5, -1));
        QCOMPARE(numop::divide(numop::concat(-3, 7)), qMakePair(-3, 7));
        // The high half dominates ordering: 0x1_00000000 is greater than 0x0_FFFFFFFF.
        QVERIFY(numop::concat(1, 0) > numop::concat(0, -1));

        const int v = 0x11223344;
        // bitFrom picks a byte counting from the least significant. Index -1 is expected to give
        // the top byte, like index 3.
        QCOMPARE(bitFrom(0, v), 0x44);
        QCOMPARE(bitFrom(1, v), 0x33);
        QCOMPARE(bitFrom(3, v), 0x11);
        QCOMPARE(bitFrom(-1, v), 0x11);
        QCOMPARE(bitFrom(3, -1), 0xFF);
    }

    void texts()
    {
        // betony capitalises the first letter, Cyrillic included, and leaves a null string null.
        QCOMPARE(betony(QStringLiteral("тревога")), QStringLiteral("Тревога"));
        QCOMPARE(betony(QString()), QString());
        QVERIFY(anyequal(3, 1, 2, 3));
        QVERIFY(!anyequal(4, 1, 2, 3));
        // A null object prints as QObject(0x0); a real one prints its address after the class
        // name.
        QCOMPARE(toString(nullptr), QStringLiteral("QObject(0x0)"));
        QObject object;
        QVERIFY(toString(&object).startsWith(QStringLiteral("QObject(0x")));
        // voidf takes arguments of any types and is only required to compile and run.
        voidf(1, "ignored");
    }

    void urls()
    {
        // Both '+' and %20 decode to a space.
        QCOMPARE(urlDecode(QStringLiteral("a=b+c%20d")), QStringLiteral("a=b c d"));
        QCOMPARE(urlEncode(QString()), QString());
        QCOMPARE(urlDecode(QString()), QString());
        // Cyrillic text, spaces, '=' and '&' must survive encoding followed by decoding.
        QCOMPARE(urlDecode(urlEncode(QStringLiteral("name=Иван Петров&x=1"))), QStringLiteral("name=Иван Петров&x=1"));
    }

    void saveText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.txt"));
        saveToFile(path, QStringLiteral("строка"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QStringLiteral("строка").toUtf8());
        // The target folder does not exist. The call is only required to return without crashing.
        saveToFile(dir.filePath(QStringLiteral("missing/note.txt")), QStringLiteral("x"));
    }

    void timestamps()
    {
        QVERIFY(buildTimestamp().isValid());
        // The build timestamp must be valid and not later than now.
        QVERIFY(buildTimestamp() <= QDateTime::currentDateTime());
        QCOMPARE(currentTimestamp().timeSpec(), Qt::UTC);
        QVERIFY(qAbs(currentTimestamp().time().msecsSinceStartOfDay()
                     - QTime::currentTime().msecsSinceStartOfDay()) < 5000);
        // Integer division: minutes are whole seconds divided by 60.
        QCOMPARE(getTimezoneOffsetMinutes(), getTimezoneOffsetSeconds() / 60);
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
