// The guard every fixture takes its root from: a root that would let a fixture
// empty the current folder or the whole file system is refused, and a test
// started without one ends before it touches anything.
#include "tests/testroot.h"

#include <QProcess>
#include <QtTest>

class TestTestRoot : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("refused");
        QTest::newRow("unset") << QString() << true;
        QTest::newRow("relative") << "testroot/x" << true;
        QTest::newRow("dot") << "." << true;
        QTest::newRow("top") << "/" << true;
        QTest::newRow("top, spelt long") << "//tmp/..//" << true;
        QTest::newRow("absolute") << "/work/build/testroot/core_tst_x" << false;
    }

    void refusal()
    {
        QFETCH(QString, root);
        QFETCH(bool, refused);
        QCOMPARE(!testroot::refusal(root).isEmpty(), refused);
    }

    void unsetRootEndsTheTest_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("ends");
        QTest::newRow("unset") << QString() << true;
        QTest::newRow("relative") << "here" << true;
        QTest::newRow("top") << "/" << true;
        QTest::newRow("own") << testroot::path() << false;
    }

    // This executable started again with only its probe to run: it asks for
    // the root and prints it, nothing else.
    void unsetRootEndsTheTest()
    {
        QFETCH(QString, root);
        QFETCH(bool, ends);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("OPDESK_ROOT"));
        if (!root.isNull())
            environment.insert(QStringLiteral("OPDESK_ROOT"), root);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe-root")});
        QVERIFY(process.waitForFinished(30000));
        const bool ended = process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0;
        QCOMPARE(ended, ends);
        if (!ends)
            QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(), root);
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--probe-root") == 0) {
        printf("%s\n", qPrintable(testroot::path()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestTestRoot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testroot.moc"
