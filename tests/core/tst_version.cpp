/*
 * Checks the version helpers against the build's own numbers and against fixed texts. It covers
 * the two spellings verinfo gives for one version, how verparse accepts a dotted or bracketed text
 * and refuses other texts, and what vercomp returns for an older, newer, equal or unparsable
 * second text. Each data function supplies the rows that its slot runs through one call.
 */
#include "core/app/version.h"

#include <QtTest>

using namespace velmor::utils;

class TestVersion : public QObject
{
    Q_OBJECT

private slots:
    void ownVersion()
    {
        QCOMPARE(verinfo(true, false), QStringLiteral("3.8.3.12"));
        QCOMPARE(verinfo(false, false), QStringLiteral("3.8.3 (12)"));
        QCOMPARE(versionStr(), QStringLiteral("3.8.3"));
        QCOMPARE(buildStr(true), QStringLiteral("12"));
        QVERIFY(buildstamp().endsWith(QStringLiteral("[201500]LINUX64")));
        // The stamp is 29 characters: the 15-character suffix checked above plus 14 before it.
        QCOMPARE(buildstamp().size(), 14 + 15);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("numbers");
        // The dotted flag picks the accepted spelling: false needs "a.b.c (d)" and true needs
        // "a.b.c.d". The rows below show that the other spelling, a missing blank or a trailing
        // blank is refused.
        QTest::newRow("bracketed") << "3.8.3 (6)" << false << true << QList<int>{3, 8, 3, 6};
        // A text that does not parse leaves the outputs as they were.
        const QList<int> unchanged{-7, -7, -7, -7};
        QTest::newRow("bracketed as dotted") << "3.8.3 (6)" << true << false << unchanged;
        QTest::newRow("no blank before bracket") << "3.8.3(6)" << false << false << unchanged;
        QTest::newRow("trailing blank") << "3.8.3.12 " << true << false << unchanged;
        // 12345678901 is above the int maximum of 2147483647, so a number that large is refused in
        // any position.
        QTest::newRow("number too large") << "3.8.3.12345678901" << true << false << unchanged;
        QTest::newRow("first number too large") << "12345678901.8.3.12" << true << false << unchanged;
        QTest::newRow("dotted") << "3.8.3.12" << true << true << QList<int>{3, 8, 3, 12};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, dotted);
        QFETCH(bool, ok);
        QFETCH(QList<int>, numbers);
        // The -7 start values let the list comparison show whether a refused text wrote to any
        // output.
        int a = -7, b = -7, c = -7, d = -7;
        QCOMPARE(verparse(text, dotted, a, b, c, d), ok);
        QCOMPARE((QList<int>{a, b, c, d}), numbers);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("result");
        QTest::newRow("kernel older") << "3.8.3 (5)" << 3;
        // The comparison is by number: 3.8.10 counts as newer than 3.8.3, although "10" sorts
        // before "3" as text.
        QTest::newRow("kernel newer") << "3.8.10 (1)" << 2;
        QTest::newRow("equal") << "3.8.3 (6)" << 1;
        QTest::newRow("unparsable") << "3.8" << 0;
    }

    void compare()
    {
        QFETCH(QString, second);
        QFETCH(int, result);
        QCOMPARE(vercomp(QStringLiteral("3.8.3 (6)"), false, second, false), result);
    }
};

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
