// The report data package and the table report's description, byte for byte,
// and read back by the engine's own strict reader.
#include "reports/engine/preprep.h"
#include "reports/engine/prepreptable.h"

#include "reportreader.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <functional>

using velmor::Preprep;
using velmor::PreprepTable;
using Memtable = velmor::Preprep::Memtable;
using Builder = std::function<QByteArray()>;
Q_DECLARE_METATYPE(Builder)

namespace {

// The expected bytes, written independently of the code under test.
struct Bytes
{
    QByteArray data;

    // Appends the value as four little-endian bytes; every count, ordinal, type code, size and
    // integer cell in the expected data goes through here.
    Bytes& i32(qint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        data.append(raw, 4);
        return *this;
    }
    // Writes a length-prefixed string: the byte count as i32, then the bytes unchanged, so the
    // caller passes them already in the expected single-byte form.
    Bytes& str(const QByteArray& latin)
    {
        i32(latin.size());
        data.append(latin);
        return *this;
    }
    // Copies the double's bit pattern into an integer so it can be byte-swapped like i32, then
    // appends eight little-endian bytes; date-time cells are expected in this form.
    Bytes& f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        char raw[8];
        qToLittleEndian(bits, raw);
        data.append(raw, 8);
        return *this;
    }
};

// The package of the builder's current data, after its `prepare`.
QByteArray packageOf(Preprep& report)
{
    // `prepare` must come before `package`, or the package does not reflect the data just added.
    report.prepare();
    return report.package();
}

} // namespace

class TestReportPackage : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a builder, run later inside `package()`, with the exact bytes it must return.
    void package_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("one table, one field, one row, one variable")
            << Builder([] {
                   Preprep report;
                   report.addMemtable(QStringLiteral("T"))
                       ->addField(QStringLiteral("N"), Memtable::String, 5)
                       ->addRow({QStringLiteral("ab")});
                   report.setVariable(QStringLiteral("V"), QStringLiteral("x"));
                   return packageOf(report);
               })
            << Bytes()
                   .i32(1)
                   .i32(1)
                   .i32(1)
                   .str("N").i32(1).i32(5)
                   .i32(1)
                   .str("ab")
                   .i32(1)
                   .str("V").str("'x'")
                   .i32(1)
                   .i32(1).str("T").i32(1)
                   .str("frpBAND0").str("N")
                   .data;

        QTest::newRow("no tables")
            << Builder([] {
                   Preprep report;
                   return packageOf(report);
               })
            << Bytes().i32(0).i32(0).i32(0).data;

        QTest::newRow("a table without fields keeps its ordinal")
            << Builder([] {
                   Preprep report;
                   report.addMemtable(QStringLiteral("empty"));
                   report.addMemtable(QStringLiteral("B"))->addField(QStringLiteral("n"), Memtable::Integer, 4);
                   return packageOf(report);
               })
            << Bytes()
                   .i32(1)
                   .i32(2).i32(1).str("n").i32(3).i32(4)
                   .i32(0)
                   .i32(0)
                   .i32(1)
                   .i32(2).str("B").i32(1).str("frpBAND0").str("n")
                   .data;

        QTest::newRow("variables in name order, last value kept, three value forms")
            << Builder([] {
                   Preprep report;
                   report.setVariable(QStringLiteral("b"), QStringLiteral("first"));
                   report.setVariable(QStringLiteral("a"), QStringLiteral("it's"));
                   report.setVariable(QStringLiteral("c"), QStringLiteral("one\ntwo"));
                   report.setVariable(QStringLiteral("b"), QString());
                   report.setVariable(QStringLiteral("B"), QStringLiteral("Ж"));
                   return packageOf(report);
               })
            << Bytes()
                   .i32(0)
                   .i32(4)
                   .str("B").str("'\xc6'")
                   .str("a").str("'it's'")
                   .str("b").str("''")
                   .str("c").str("one\ntwo")
                   .i32(0)
                   .data;

        QTest::newRow("labels: generated 0, 1, 2 around a given one and an empty one")
            << Builder([] {
                   Preprep report;
                   report.addMemtable(QStringLiteral("T"))
                       ->addField(QStringLiteral("a"), Memtable::String, 1)
                       ->addField(QStringLiteral("b"), Memtable::String, 1, QStringLiteral("mine"))
                       ->addField(QStringLiteral("c"), Memtable::String, 1)
                       ->addField(QStringLiteral("d"), Memtable::String, 1, QLatin1String(""))
                       ->addField(QStringLiteral("e"), Memtable::String, 1);
                   return packageOf(report);
               })
            << Bytes()
                   .i32(1)
                   .i32(1).i32(5)
                   .str("a").i32(1).i32(1).str("b").i32(1).i32(1).str("c").i32(1).i32(1)
                   .str("d").i32(1).i32(1).str("e").i32(1).i32(1)
                   .i32(0)
                   .i32(0)
                   .i32(1)
                   .i32(1).str("T").i32(5)
                   .str("frpBAND0").str("a").str("mine").str("b").str("frpBAND1").str("c")
                   .str("").str("d").str("frpBAND2").str("e")
                   .data;

        QTest::newRow("typed values, an invalid date-time as 0, Cyrillic text")
            << Builder([] {
                   Preprep report;
                   report.addMemtable(QStringLiteral("T"))
                       ->addField(QStringLiteral("i"), Memtable::Integer, 4)
                       ->addField(QStringLiteral("d"), Memtable::DateTime, 8)
                       ->addField(QStringLiteral("s"), Memtable::String, 10)
                       ->addRow({-2, QDateTime(QDate(1900, 1, 1), QTime(12, 0)), QStringLiteral("Тест")})
                       ->addRow({7, QDateTime(), QString()});
                   return packageOf(report);
               })
            << Bytes()
                   .i32(1)
                   .i32(1).i32(3)
                   .str("i").i32(3).i32(4).str("d").i32(11).i32(8).str("s").i32(1).i32(10)
                   .i32(2)
                   .i32(-2).f64(2.5).str("\xd2\xe5\xf1\xf2")
                   .i32(7).f64(0.0).str("")
                   .i32(0)
                   .i32(1)
                   .i32(1).str("T").i32(3)
                   .str("frpBAND0").str("i").str("frpBAND1").str("d").str("frpBAND2").str("s")
                   .data;

        QTest::newRow("table report without columns or rows")
            << Builder([] {
                   PreprepTable report;
                   report.memtable()->addField(QStringLiteral("f"), Memtable::String, 3);
                   QByteArray description;
                   bool blank = true;
                   // `load` writes the description into `description` and reports through `blank`.
                   // The test returns "blank" on a blank result so the comparison fails visibly.
                   // The later `setTitle` checks that the bytes already returned do not change.
                   report.load(description, blank);
                   if (blank)
                       return QByteArray("blank");
                   report.setTitle(QStringLiteral("ignored after load"));
                   return description;
               })
            << [] {
                   const QFont font;
                   return Bytes()
                       .str("")
                       .str(font.family().toLatin1())
                       .i32(font.pointSize())
                       .i32(0)
                       .data;
               }();

        QTest::newRow("table report description")
            << Builder([] {
                   PreprepTable report;
                   report.setTitle(QStringLiteral("Пост оператора"));
                   report.setFont(QFont(QStringLiteral("Times New Roman"), 10));
                   report.addColumn(QStringLiteral("Время"), 120, 2)->addColumn(QStringLiteral("A"), 80, 0);
                   QByteArray description;
                   bool blank = true;
                   report.load(description, blank);
                   return description;
               })
            << Bytes()
                   .str("\xcf\xee\xf1\xf2 \xee\xef\xe5\xf0\xe0\xf2\xee\xf0\xe0")
                   .str("Times New Roman")
                   .i32(10)
                   .i32(2)
                   .str("\xc2\xf0\xe5\xec\xff").i32(120).i32(2)
                   .str("A").i32(80).i32(0)
                   .data;

        QTest::newRow("font size in pixels")
            << Builder([] {
                   PreprepTable report;
                   QFont font(QStringLiteral("Serif"));
                   font.setPixelSize(14);
                   report.setFont(font);
                   QByteArray description;
                   bool blank = true;
                   report.load(description, blank);
                   return description;
               })
            << Bytes().str("").str("Serif").i32(-1).i32(0).data;
    }

    void package()
    {
        QFETCH(Builder, build);
        QFETCH(QByteArray, expected);
        const QByteArray actual = build();
        // Comparing hex with byte separators makes a failure show the first differing byte rather
        // than only two unequal blobs.
        QCOMPARE(actual.toHex(' '), expected.toHex(' '));
    }

    void addRowRefusesAMismatchedRow_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        // The numbers in the messages are QMetaType ids of the value passed, 2 for int and 10 for
        // QString, named against the field type the column expects.
        QTest::newRow("count") << 0 << QStringLiteral("Wrong item count");
        QTest::newRow("int for String") << 1 << QStringLiteral("Wrong item#0 data-type: 2. Expects \"String\"");
        QTest::newRow("text for Integer") << 2 << QStringLiteral("Wrong item#1 data-type: 10. Expects \"Integer\"");
        QTest::newRow("text for DateTime") << 3 << QStringLiteral("Wrong item#2 data-type: 10. Expects \"DateTime\"");
        QTest::newRow("unknown field type") << 4 << QStringLiteral("Unknown item#3 data-type");
    }

    void addRowRefusesAMismatchedRow()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        Preprep report;
        Memtable* table = report.addMemtable(QStringLiteral("T"));
        table->addField(QStringLiteral("s"), Memtable::String, 1)
            ->addField(QStringLiteral("i"), Memtable::Integer, 4)
            ->addField(QStringLiteral("d"), Memtable::DateTime, 8);
        const QDateTime now = QDateTime::currentDateTime();
        // One accepted row makes it possible to check below that a refused row does not disturb
        // existing ones.
        table->addRow({QStringLiteral("kept"), 1, now});
        // A field of a type the package does not know.
        Memtable* odd = report.addMemtable(QStringLiteral("odd"));
        odd->addField(QStringLiteral("s"), Memtable::String, 1)
            ->addField(QStringLiteral("i"), Memtable::Integer, 4)
            ->addField(QStringLiteral("d"), Memtable::DateTime, 8)
            ->addField(QStringLiteral("x"), Memtable::FieldType(2), 1);
        // Taken before the bad row, without `prepare`, so the final comparison shows the refusal
        // changed no data the package carries.
        const QByteArray before = report.package();
        try {
            switch (which) {
            case 0:
                table->addRow({QStringLiteral("a"), 1});
                break;
            case 1:
                table->addRow({5, 1, now});
                break;
            case 2:
                table->addRow({QStringLiteral("a"), QStringLiteral("1"), now});
                break;
            case 3:
                table->addRow({QStringLiteral("a"), 1, QStringLiteral("now")});
                break;
            default:
                odd->addRow({QStringLiteral("a"), 1, now, QStringLiteral("x")});
                break;
            }
            // Reached only if `addRow` returned normally; refusals are thrown as a QString
            // carrying the message.
            QFAIL("the row was taken");
        } catch (const QString& text) {
            QCOMPARE(text, message);
        }
        // A refused row is not partly stored: `table` keeps its single row and `odd` stays at
        // zero.
        QCOMPARE(table->rows(), 1);
        QCOMPARE(odd->rows(), 0);
        QCOMPARE(report.package(), before);
    }

    // A table without fields (which the writer never writes) whose row count
    // the rest of the package cannot hold, at a byte a row, is refused, as
    // every other count past the end: 24 bytes never ask for INT_MAX rows.
    void fieldlessRowsPastTheEnd()
    {
        repcore::Package package;
        QString error;
        // Table count 1, ordinal 1, zero fields, INT_MAX rows, then zero variables and zero label
        // blocks: 24 bytes in all.
        const QByteArray endless = Bytes().i32(1).i32(1).i32(0).i32(INT_MAX).i32(0).i32(0).data;
        QVERIFY(!repcore::readPackage(endless, &package, &error));
        QVERIFY2(error.contains(QLatin1String("row count")), qPrintable(error));
    }

    void emptyMeansNoFields()
    {
        Preprep report;
        Memtable* table = report.addMemtable(QStringLiteral("T"));
        // `isEmpty` follows the field list, not the rows: a table is empty until its first field,
        // and it stays at zero rows after that.
        QVERIFY(table->isEmpty());
        table->addField(QStringLiteral("s"), Memtable::String, 1);
        QVERIFY(!table->isEmpty());
        QCOMPARE(table->rows(), 0);
    }

    void tableReportVariables()
    {
        PreprepTable report;
        // The table report has a single built-in table and refuses any other with nullptr.
        QCOMPARE(report.addMemtable(QStringLiteral("other")), nullptr);
        report.memtable()->addField(QStringLiteral("f"), Memtable::String, 3);

        QVERIFY(report.prepare());
        repcore::Package defaults;
        QString error;
        QVERIFY2(repcore::readPackage(report.package(), &defaults, &error), qPrintable(error));
        QCOMPARE(defaults.tables.size(), 1);
        // The built-in table is named "MasterBand" with ordinal 1, and its rows stay empty when
        // none are added.
        QCOMPARE(defaults.tables.first().ordinal, 1);
        QCOMPARE(defaults.tables.first().name, QStringLiteral("MasterBand"));
        QCOMPARE(defaults.tables.first().rows.size(), 0);
        QStringList names;
        QStringList values;
        for (const auto& variable : qAsConst(defaults.variables)) {
            names << variable.first;
            values << variable.second;
        }
        // Six variables exist by default, listed in the package's code-unit order, which is why
        // "Capt" sorts after "COMP_NAME".
        QCOMPARE(names, QStringList({"COMP_NAME", "Capt", "DATE_REPORT", "Filters", "OPERATOR", "REC_COUNT"}));
        QCOMPARE(values.at(0), QStringLiteral("'-'"));
        QCOMPARE(values.at(1), QStringLiteral("''"));
        // `variable()` returns the value without its apostrophes, so the stamp can be parsed
        // directly. Accepting any time within an hour of now allows for a slow run.
        const QDateTime stamp = QDateTime::fromString(defaults.variable(QStringLiteral("DATE_REPORT")),
                                                      QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QVERIFY(stamp.isValid());
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 3600);
        QCOMPARE(values.at(3), QStringLiteral("''"));
        QCOMPARE(values.at(4), QStringLiteral("'-'"));
        QCOMPARE(values.at(5), QStringLiteral("'0'"));

        // Set values stay, even an empty one; the filter of several lines
        // goes out without apostrophes.
        report.setOperator(QString());
        report.setComputer(QStringLiteral("ws-1"));
        report.setCaption(QStringLiteral("Журнал"));
        report.setFilter(QStringLiteral("Карта 12\r\nРайон 3"));
        report.memtable()->addRow({QStringLiteral("a")})->addRow({QStringLiteral("b")});
        QVERIFY(report.prepare());
        repcore::Package set;
        QVERIFY2(repcore::readPackage(report.package(), &set, &error), qPrintable(error));
        // A value set to empty stays empty instead of returning to the '-' default.
        QCOMPARE(set.variable(QStringLiteral("OPERATOR")), QString(""));
        QCOMPARE(set.variable(QStringLiteral("COMP_NAME")), QStringLiteral("ws-1"));
        QCOMPARE(set.variable(QStringLiteral("Capt")), QStringLiteral("Журнал"));
        // Read from `variables` instead of `variable()` to see the raw stored form, where the
        // multi-line filter carries no apostrophes. Index 3 is "Filters" in name order.
        QCOMPARE(set.variables.at(3).second, QStringLiteral("Карта 12\r\nРайон 3"));
        // REC_COUNT follows the built-in table's row count, here the two added rows.
        QCOMPARE(set.variable(QStringLiteral("REC_COUNT")), QStringLiteral("2"));
    }

    void twoPreparesDifferOnlyInTheReportTime()
    {
        PreprepTable report;
        report.memtable()->addField(QStringLiteral("f"), Memtable::String, 3)->addRow({QStringLiteral("a")});
        report.prepare();
        const QByteArray first = report.package();
        // The report time has a resolution of one second.
        const qint64 start = QDateTime::currentSecsSinceEpoch();
        // Waits until the wall clock reaches the next second, so the second `prepare` must produce
        // a different DATE_REPORT.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() != start, 5000);
        report.prepare();
        const QByteArray second = report.package();
        QVERIFY(first != second);
        repcore::Package a;
        repcore::Package b;
        QString error;
        QVERIFY(repcore::readPackage(first, &a, &error));
        QVERIFY(repcore::readPackage(second, &b, &error));
        QVERIFY(a.variable(QStringLiteral("DATE_REPORT")) != b.variable(QStringLiteral("DATE_REPORT")));
        for (auto& variable : a.variables) {
            if (variable.first == QLatin1String("DATE_REPORT"))
                variable.second = b.variable(QStringLiteral("DATE_REPORT")).prepend('\'').append('\'');
        }
        QCOMPARE(a.variables, b.variables);
        // The equal sizes show that the stamp has a fixed width, so only its characters changed.
        QCOMPARE(first.size(), second.size());
    }

    // The engine's reader takes back exactly what the workstation wrote.
    void readerReadsBackWhatWasWritten()
    {
        PreprepTable report;
        report.setTitle(QStringLiteral("Пост оператора"));
        report.setFont(QFont(QStringLiteral("Times New Roman"), 10));
        report.addColumn(QStringLiteral("Время"), 120, 2)
            ->addColumn(QStringLiteral("Номер"), 40, 0)
            ->addColumn(QStringLiteral("Текст"), 300, 0);
        const QDateTime when(QDate(2026, 3, 1), QTime(8, 30, 15));
        report.memtable()
            ->addField(QStringLiteral("when"), Memtable::DateTime, 8)
            ->addField(QStringLiteral("n"), Memtable::Integer, 4, QStringLiteral("num"))
            ->addField(QStringLiteral("text"), Memtable::String, 200)
            ->addRow({when, 42, QStringLiteral("Тревога")})
            ->addRow({QDateTime(), -1, QString()});
        report.setOperator(QStringLiteral("Иванов"));

        QByteArray bytes;
        bool blank = true;
        QVERIFY(report.load(bytes, blank));
        // With columns set, `load` succeeds and reports the description as not blank.
        QVERIFY(!blank);
        repcore::Description description;
        QString error;
        QVERIFY2(repcore::readDescription(bytes, &description, &error), qPrintable(error));
        QCOMPARE(description.title, QStringLiteral("Пост оператора"));
        QCOMPARE(description.fontFamily, QStringLiteral("Times New Roman"));
        QCOMPARE(description.pointSize, 10);
        QCOMPARE(description.columns.size(), 3);
        QCOMPARE(description.columns.at(0).title, QStringLiteral("Время"));
        QCOMPARE(description.columns.at(0).width, 120);
        QCOMPARE(description.columns.at(0).alignment, 2);
        QCOMPARE(description.columns.at(2).title, QStringLiteral("Текст"));

        QVERIFY(report.prepare());
        repcore::Package package;
        QVERIFY2(repcore::readPackage(report.package(), &package, &error), qPrintable(error));
        const repcore::Table* table = package.table(QStringLiteral("MasterBand"));
        QVERIFY(table != nullptr);
        QCOMPARE(table->fields.size(), 3);
        QCOMPARE(table->fields.at(0).type, 11);
        QCOMPARE(table->fields.at(0).label, QStringLiteral("frpBAND0"));
        QCOMPARE(table->fields.at(1).label, QStringLiteral("num"));
        // The given label "num" uses no generated number, so "text" receives frpBAND1 after "when"
        // got frpBAND0.
        QCOMPARE(table->fields.at(2).label, QStringLiteral("frpBAND1"));
        QCOMPARE(table->fields.at(2).size, 200);
        QCOMPARE(table->rows.size(), 2);
        const double days = table->rows.at(0).at(0).toDouble();
        // Date-times are stored as days since 1899-12-30. Rounding to whole seconds absorbs
        // floating-point error; for example, 2.5 days is 216000 s, which is 1900-01-01 12:00.
        QCOMPARE(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(qint64(std::llround(days * 86400))), when);
        QCOMPARE(table->rows.at(0).at(1).toInt(), 42);
        QCOMPARE(table->rows.at(0).at(2).toString(), QStringLiteral("Тревога"));
        // The invalid date-time in the second row comes back as 0.0 days, and the null string as
        // empty text.
        QCOMPARE(table->rows.at(1).at(0).toDouble(), 0.0);
        QCOMPARE(table->rows.at(1).at(2).toString(), QString(""));
        QCOMPARE(package.variable(QStringLiteral("OPERATOR")), QStringLiteral("Иванов"));
    }
};

QTEST_GUILESS_MAIN(TestReportPackage)
#include "tst_reportpackage.moc"
