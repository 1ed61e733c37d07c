/*
 * Checks the device-version vocabulary: the short name of each Family value, picking a family from
 * free text or from a type, subtype and two version texts, and parsing a version text into a Dever
 * with family, major, minor, release and trailing text. Each data-driven slot has a _data twin
 * that fills a table of rows, and QtTest runs the slot once per row, fetching the columns by name
 * and type. Tables carry families as plain ints and the slots cast results to int, so rows can
 * name values that have no enumerator. The last slots pin equality, toString and the QDebug form
 * of a Dever.
 */
#include "core/vocab/dever.h"

#include <QtTest>

using namespace velmor::tvra;
using obj::Dever;
using obj::Family;

// Registers Family with Qt's meta-type system so a value of it can be held in a QVariant.
Q_DECLARE_METATYPE(Family)

class TestDever : public QObject
{
    Q_OBJECT

private slots:
    void familyNames_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        // Both 15 and -1 expect "unknown", so any value outside the named range falls back to one
        // shared name, while 0 has its own name, "none".
        QTest::newRow("0") << 0 << "none";
        QTest::newRow("2") << 2 << "ukt_old";
        QTest::newRow("8") << 8 << "ukt2_4";
        QTest::newRow("10") << 10 << "ukt3v2";
        QTest::newRow("14") << 14 << "vsn5v2";
        QTest::newRow("15") << 15 << "unknown";
        QTest::newRow("-1") << -1 << "unknown";
    }

    void familyNames()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        // Family(value) is built from any int on purpose, so the out-of-range rows reach the
        // fallback name.
        QCOMPARE(obj::familyStr(Family(value)), name);
    }

    void familyOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("family");
        // Cyrillic lower-case letters and a lower-case "v" still give 10, so the prefix match must
        // ignore case and accept the Cyrillic spelling.
        QTest::newRow("cyrillic lower case") << "укт-03v2" << 10;
        QTest::newRow("UKT-02") << "UKT-02" << 6;
        QTest::newRow("UKT-02.4") << "UKT-02.4" << 8;
        // The model is found after a leading word and is followed by a suffix and a version, so
        // the match need not start at the beginning of the text.
        QTest::newRow("UKT-01m") << "Taviro UKT-01m v1" << 4;
        QTest::newRow("UKT-05 in text") << "dev UKT-05 V1.2" << 12;
        // A UKT prefix with an unlisted model still gives 1, not 0, so the prefix alone picks a
        // family.
        QTest::newRow("unknown UKT model") << "UKT-07" << 1;
        QTest::newRow("VSN-05v2") << "VSN-05v2" << 14;
        // Any VSN text other than VSN-05v2 gives 13.
        QTest::newRow("other VSN") << "VSN-05m1" << 13;
        // "402" counts only at the start and only when the text ends there or goes on with a
        // point: "4021" and "x402" both give 0.
        QTest::newRow("402") << "402" << 5;
        QTest::newRow("402.17") << "402.17" << 5;
        QTest::newRow("4021") << "4021" << 0;
        QTest::newRow("402 not at the start") << "x402" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void familyOfText()
    {
        QFETCH(QString, text);
        QFETCH(int, family);
        QCOMPARE(int(obj::familyOf(text)), family);
    }

    void familyOfDevice_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("useAlt");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<int>("family");
        // Subtype 602 gives 2 even though the version names UKT-05, so some subtypes decide the
        // family on their own; 605 and 620 take it from the version text instead (9 and 12).
        QTest::newRow("602 whatever the texts") << 157 << 602 << "UKT-05 V1.2" << false << "" << 2;
        QTest::newRow("605 from the version") << 157 << 605 << "UKT-03 V1.2" << false << "" << 9;
        QTest::newRow("607") << 157 << 607 << "" << false << "" << 3;
        QTest::newRow("610") << 157 << 610 << "" << false << "" << 9;
        QTest::newRow("624") << 157 << 624 << "" << false << "" << 11;
        QTest::newRow("623") << 157 << 623 << "" << false << "" << 12;
        QTest::newRow("614") << 157 << 614 << "" << false << "" << 8;
        QTest::newRow("621") << 157 << 621 << "" << false << "" << 10;
        QTest::newRow("625") << 157 << 625 << "" << false << "" << 4;
        QTest::newRow("620 from the version") << 157 << 620 << "UKT-05 V1.2" << false << "" << 12;
        // Subtype 604 gives 0 even with a readable UKT-05 version text.
        QTest::newRow("604 is not UKT-A") << 157 << 604 << "UKT-05 V1.2" << false << "" << 0;
        // With useAlt set, the alt text decides: subtype 602 alone would give 2, but "VSN-05"
        // gives 13.
        QTest::newRow("alt wins over the subtype") << 157 << 602 << "" << true << "VSN-05" << 13;
        // Type 162 gives 0 whatever the subtype and texts say, so the type is checked before
        // anything else.
        QTest::newRow("not a security device") << 162 << 602 << "UKT-05" << true << "UKT-05" << 0;
    }

    void familyOfDevice()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(QString, version);
        QFETCH(bool, useAlt);
        QFETCH(QString, alt);
        QFETCH(int, family);
        QCOMPARE(int(obj::familyOf(type, subtype, version, useAlt, alt)), family);
    }

    void parse_data()
    {
        QTest::addColumn<int>("subtype");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("release");
        QTest::addColumn<QString>("text");
        // "V3.15(7)" splits into major 3, minor 15 and release 7 from the parentheses; the next
        // row shows that the V and the release can both be left out, and the release then reads 0.
        QTest::newRow("UKT with release") << 610 << "UKT-02.4 V3.15(7)" << true << 8 << 3 << 15 << 7 << "";
        QTest::newRow("UKT without V and release") << 610 << "UKT-03 3.1" << true << 9 << 3 << 1 << 0 << "";
        QTest::newRow("cyrillic UKT") << 0 << "УКТ-05 V2.4" << true << 12 << 2 << 4 << 0 << "";
        QTest::newRow("VSN") << 0 << "VSN-05v2 V1.9" << true << 14 << 1 << 9 << 0 << "";
        // A single number after the point becomes the major, and the letters after it go to text;
        // family stays 0.
        QTest::newRow("TVR form") << 0 << "TVRBOOT.12abc" << true << 0 << 12 << 0 << 0 << "abc";
        // With four numbers, a leading 402 picks family 5 and the other three fill major, minor
        // and release; with only three numbers, as in the next row, there is no family and all
        // three are used.
        QTest::newRow("four numbers") << 0 << "402.1.5.3" << true << 5 << 1 << 5 << 3 << "";
        QTest::newRow("three numbers") << 0 << "2.10.4" << true << 0 << 2 << 10 << 4 << "";
        // When two versions appear, the later one, "V3.4b", is used: major 3, minor 4, text "b".
        QTest::newRow("network module")
            << 0 << "WIZARM V1.2a fw-main V3.4b" << true << 0 << 3 << 4 << 0 << "b";
        // "v1" does not parse, yet the family is still 3 from subtype 607, so the family is filled
        // in even when valid is false; the UKT-A row shows the same.
        QTest::newRow("v1 of a 607 device") << 607 << "v1" << false << 3 << 0 << 0 << 0 << "";
        QTest::newRow("unparsed UKT-A text")
            << 620 << "UKT-05" << false << 12 << 0 << 0 << 0 << "";
        QTest::newRow("empty") << 0 << "" << false << 0 << 0 << 0 << 0 << "";
    }

    void parse()
    {
        QFETCH(int, subtype);
        QFETCH(QString, version);
        QFETCH(bool, valid);
        QFETCH(int, family);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, release);
        QFETCH(QString, text);
        // Type is fixed at 157 for every row, so the family depends only on the subtype and the
        // version text.
        const Dever dever(157, subtype, version, false, QString());
        QCOMPARE(dever.valid, valid);
        QCOMPARE(int(dever.family), family);
        QCOMPARE(dever.major, major);
        QCOMPARE(dever.minor, minor);
        QCOMPARE(dever.release, release);
        QCOMPARE(dever.text, text);
    }

    void parseUsesAltText()
    {
        // The version is "garbage" but useAlt is set, so the alt text alone gives a valid ukt1 at
        // 2.3.
        const Dever dever(157, 610, "garbage", true, "UKT-01 V2.3");
        QVERIFY(dever.valid);
        QCOMPARE(dever.family, Family::ukt1);
        QCOMPARE(dever.major, 2);
        QCOMPARE(dever.minor, 3);
    }

    void equality()
    {
        const Dever a(157, 610, "TVRBOOT.12abc", false, QString());
        // Equality covers the trailing text too: the two versions differ only in their last
        // letter.
        QCOMPARE(a, Dever(157, 610, "TVRBOOT.12abc", false, QString()));
        QVERIFY(a != Dever(157, 610, "TVRBOOT.12abd", false, QString()));   // suffix only

        // A default-constructed Dever is invalid with zero fields, so setting only valid on a copy
        // tests that the flag alone breaks equality; == and != are checked separately because each
        // is its own operator.
        Dever invalid;
        Dever validZero = invalid;
        validZero.valid = true;
        QVERIFY(invalid != validZero);                                       // validity only
        QVERIFY(!(invalid == validZero));
    }

    void toText()
    {
        // An invalid Dever prints "Invalid"; a valid one prints every field, with the family given
        // by its familyStr name.
        QCOMPARE(Dever(157, 607, "v1", false, QString()).toString(), QStringLiteral("Invalid"));
        QCOMPARE(Dever(157, 0, "402.1.5.3", false, QString()).toString(),
                 QStringLiteral("family:ukt2v0; major:1; minor:5; release:3"));
    }

    void debugStream()
    {
        QString out;
        QDebug dbg(&out);
        // With QDebug's default spacing the Dever is wrapped in parentheses and a space follows
        // every item, the last one included.
        dbg << "a" << Dever(157, 0, "2.10.4", false, QString()) << "b";
        QCOMPARE(out, QStringLiteral("a (family:none; major:2; minor:10; release:4) b "));

        QString tight;
        // nospace drops all separators, and a default Dever prints as "(Invalid)".
        QDebug(&tight).nospace() << "a" << Dever() << "b";
        QCOMPARE(tight, QStringLiteral("a(Invalid)b"));
    }
};

// Builds main() on QCoreApplication without a GUI; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDever)
#include "tst_dever.moc"
