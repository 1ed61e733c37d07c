/*
 * Checks the hardware firmware table fwtable. items holds itemCount rows in ascending code order,
 * each with a designation, a title, loop and spare counts, a firmware mask and a short name. _find
 * returns the row for a hardware code, or for some variant codes the row whose last hex digit is
 * 0, or null. getHwTitle and getFw read a row's title and firmware names through _find.
 */
#include "core/vocab/fwtable.h"

#include <QtTest>

using namespace velmor;

class TestFwtable : public QObject
{
    Q_OBJECT

private slots:
    void tableHasEveryCodeInOrder()
    {
        // Codes are listed in ascending order, and the index-by-index comparison below pins both
        // the contents and the order of the table.
        const QVector<int> codes = {
            0x1005, 0x3426, 0x3427, 0x3860, 0x3890, 0x3912, 0x3913, 0x4010, 0x4020, 0x4022, 0x4030,
            0x4040, 0x4043, 0x4045, 0x4048, 0x4050, 0x4053, 0x4057, 0x4060, 0x4067, 0x4080, 0x4082,
            0x4084, 0x4090, 0x4091, 0x4092, 0x4096, 0x4110, 0x4111, 0x4112, 0x4113, 0x4114, 0x4117,
            0x4118, 0x4120, 0x4123, 0x4125, 0x4128, 0x4130, 0x4131, 0x4132, 0x4133, 0x4136, 0x4140,
            0x4142, 0x4143, 0x4147, 0x4150, 0x4152, 0x4154, 0x4730, 0x4731, 0x4732, 0x4740, 0x4741,
            0x4742, 0x4750, 0x4751, 0x4770, 0x4771, 0x4780, 0x4781, 0x4790, 0x4791, 0x4820, 0x5093,
            0x5094, 0x5096, 0x5098, 0x5099, 0x5104, 0x5108, 0x5110, 0x5111, 0x5112, 0x5113, 0x5114,
            0x5115, 0x5121, 0x5140, 0x5141, 0x5142, 0x5240, 0x5241, 0x5260, 0x5280, 0x5283, 0x5290,
            0x5324, 0x5325, 0x5326, 0x5327, 0x5380, 0x5390, 0x5391, 0x5404, 0x5407, 0x5410, 0x5420,
            0x5591, 0x5592};
        QCOMPARE(codes.size(), fwtable::itemCount);
        for (int i = 0; i < fwtable::itemCount; ++i) {
            QCOMPARE(fwtable::items[i].code, codes.at(i));
            // No row may have an empty title.
            QVERIFY(!fwtable::items[i].title.isEmpty());
        }
    }

    void knownRows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("loops");
        QTest::addColumn<int>("spare");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("UKT-01") << 0x4010 << "Taviro-A-UKT-01" << "УКТ-01" << 8 << 4 << "ukt-01-v*.dat" << "ukt-01";
        QTest::newRow("UKT-02") << 0x4020 << "Taviro-A-UKT-02" << "УКТ-02" << 4 << 4 << "ukt-02-v*.dat" << "ukt-02";
        QTest::newRow("UKT-03") << 0x4030 << "Taviro-A-UKT-03" << "УКТ-03" << 8 << 6 << "ukt-03-v*.dat" << "ukt-03";
        // The firmware mask can be empty while the short name is still set.
        QTest::newRow("DUX") << 0x4730 << "Taviro-A-DUX-02(4)S" << "ДУКС-02(4)" << 4 << 2 << "" << "dux-02(4)s";
        QTest::newRow("VSN") << 0x4750 << "Taviro-A-VSN-05m1" << "ВСН-05M1" << 1 << 2 << "vsn-05m1-v*.dat" << "vsn-05m1";
        // Rows with nothing known use -1 for loops and spare, with a placeholder name built from
        // the code.
        QTest::newRow("placeholder") << 0x5420 << "Model-0x5420" << "Модель 0x5420" << -1 << -1
                                     << "model-5420-v*.dat" << "model-5420";
    }

    void knownRows()
    {
        QFETCH(int, code);
        QFETCH(QString, designation);
        QFETCH(QString, title);
        QFETCH(int, loops);
        QFETCH(int, spare);
        QFETCH(QString, mask);
        QFETCH(QString, shortName);
        // _find returns a pointer into the table or null, and QVERIFY stops the slot before a null
        // pointer is used.
        const fwtable::Item* item = fwtable::_find(code);
        QVERIFY(item);
        QCOMPARE(item->code, code);
        QCOMPARE(item->designation, designation);
        QCOMPARE(item->title, title);
        QCOMPARE(item->loops, loops);
        QCOMPARE(item->spare, spare);
        QCOMPARE(item->fwMask, mask);
        QCOMPARE(item->fwShortName, shortName);
    }

    void radioModules()
    {
        QCOMPARE(fwtable::_find(0x3860)->designation, QStringLiteral("Taviro-A-GDL-01"));
        QCOMPARE(fwtable::_find(0x3890)->designation, QStringLiteral("Taviro-A-GDL-02"));
    }

    void find_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");   // -1: none
        // A variant falls back to the row with its last hex digit cleared, for example 0x4015 to
        // 0x4010 and 0x386f to 0x3860.
        QTest::newRow("exact") << 0x4022 << 0x4022;
        QTest::newRow("variant of 0x401") << 0x4015 << 0x4010;
        QTest::newRow("variant of 0x402") << 0x4025 << 0x4020;
        QTest::newRow("variant of 0x386") << 0x386f << 0x3860;
        QTest::newRow("variant of 0x389") << 0x3891 << 0x3890;
        // 0x3900 and 0x5320 are not in the table, so those variants find nothing.
        QTest::newRow("0x390 has no base row") << 0x3905 << -1;
        QTest::newRow("0x532 has no base row") << 0x5321 << -1;
        // 0x4110 is in the table, yet 0x4115 still finds nothing, so the fallback covers only some
        // lines.
        QTest::newRow("line without fallback") << 0x4115 << -1;
        QTest::newRow("zero") << 0 << -1;
        // Zero and negative codes find no row.
        QTest::newRow("negative") << -0x4015 << -1;
    }

    void find()
    {
        QFETCH(int, code);
        QFETCH(int, row);
        const fwtable::Item* item = fwtable::_find(code);
        if (row < 0) {
            QVERIFY(!item);
        } else {
            QVERIFY(item);
            QCOMPARE(item->code, row);
        }
    }

    void titleAndFirmware()
    {
        // getHwTitle follows the same fallback and gives a null QString when nothing is found.
        QCOMPARE(fwtable::getHwTitle(0x4015), QStringLiteral("УКТ-01"));
        QCOMPARE(fwtable::getHwTitle(0x3905), QString());

        // The out-parameters start with known text, to show that a failed getFw returns false and
        // leaves both unchanged.
        QString mask = "kept", shortName = "kept too";
        QVERIFY(!fwtable::getFw(0x3905, mask, shortName));
        QCOMPARE(mask, QStringLiteral("kept"));
        QCOMPARE(shortName, QStringLiteral("kept too"));

        // On success both out-parameters are overwritten, and an empty mask replaces the old text
        // with an empty string.
        QVERIFY(fwtable::getFw(0x4730, mask, shortName));
        QCOMPARE(mask, QString());
        QCOMPARE(shortName, QStringLiteral("dux-02(4)s"));

        // 0x4027 has no row of its own and reads the firmware names of 0x4020.
        QVERIFY(fwtable::getFw(0x4027, mask, shortName));
        QCOMPARE(mask, QStringLiteral("ukt-02-v*.dat"));
        QCOMPARE(shortName, QStringLiteral("ukt-02"));
    }
};

// Builds main() on QCoreApplication without a GUI; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFwtable)
#include "tst_fwtable.moc"
