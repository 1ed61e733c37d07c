// The workstation's command line: the log level, the attribute switch and the
// watchdog switch, read from whole arguments; everything else ignored.
#include "shell/commandline.h"

#include <QCoreApplication>
#include <QtTest>

using velmor::shell::CommandLine;
using velmor::shell::applySwitches;
using velmor::shell::readCommandLine;
namespace loglevel = velmor::tvra::log;

namespace {

// Holds only the info messages seen while the handler is installed, in the order they arrive.
QStringList infoLines;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Other message types are dropped, so stray debug or warning output never enters the
    // comparison.
    if (type == QtInfoMsg)
        infoLines << text;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Every row starts from debug, so a row that expects debug shows that its argument was ignored
    // rather than applied.
    void logLevel_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("level");
        const QString program = QStringLiteral("/usr/bin/opdesk");
        QTest::newRow("none given") << QStringList{program} << int(loglevel::debug);
        QTest::newRow("trace") << QStringList{program, "--log:trace"} << int(loglevel::trace);
        QTest::newRow("none") << QStringList{program, "--log:none"} << int(loglevel::disabled);
        QTest::newRow("release") << QStringList{program, "--log:release"} << int(loglevel::release);
        QTest::newRow("TRACE is no level") << QStringList{program, "--log:TRACE"} << int(loglevel::debug);
        QTest::newRow("unknown value") << QStringList{program, "--log:verbose"} << int(loglevel::debug);
        QTest::newRow("later wins") << QStringList{program, "--log:trace", "--log:release"} << int(loglevel::release);
        // An unknown later value keeps what an earlier valid one set: none, then loud, leaves the
        // level at disabled.
        QTest::newRow("later unknown keeps") << QStringList{program, "--log:none", "--log:loud"} << int(loglevel::disabled);
        // Only the exact lower-case "--log:" prefix is read; a different case, a single dash or an
        // empty value all fall back to the starting level.
        QTest::newRow("name is case-sensitive") << QStringList{program, "--LOG:trace"} << int(loglevel::debug);
        QTest::newRow("one dash") << QStringList{program, "-log:trace"} << int(loglevel::debug);
        QTest::newRow("no value") << QStringList{program, "--log:"} << int(loglevel::debug);
        // Theme and language arguments alongside it leave the log level to the --log: argument
        // alone.
        QTest::newRow("theme and lang change nothing")
            << QStringList{program, "--theme:Dark", "--lang:en_US", "--log:trace"} << int(loglevel::trace);
    }

    void logLevel()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, level);
        QCOMPARE(int(readCommandLine(arguments, loglevel::debug).logLevel), level);
    }

    // The level starts from the one the logger had.
    void startsFromCurrentLevel()
    {
        QCOMPARE(readCommandLine({QStringLiteral("opdesk")}, loglevel::release).logLevel, loglevel::release);
        // The list holds only "--log:debug" and it still takes effect, so the first argument is
        // read like any other and not skipped as the program's name.
        QCOMPARE(readCommandLine({QStringLiteral("--log:debug")}, loglevel::release).logLevel, loglevel::debug);
    }

    // Each row gives the expected watchdog flag and the info lines that applySwitches logs, in
    // order.
    void switches_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("memdog");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("raster on") << QStringList{"+aa:ForceRasterWidgets"} << false
                                   << QStringList{"[aa] ForceRasterWidgets : enabled"};
        QTest::newRow("raster off") << QStringList{"-aa:ForceRasterWidgets"} << false
                                    << QStringList{"[aa] ForceRasterWidgets : disabled"};
        // Attribute names must match exactly: an unhandled attribute and a wrong first-letter case
        // both log nothing.
        QTest::newRow("other attribute") << QStringList{"+aa:UseOpenGLES", "+aa:forceRasterWidgets"} << false
                                         << QStringList();
        QTest::newRow("memdog") << QStringList{"+memdog"} << true << QStringList{"[flag] memdog : enabled"};
        // The last watchdog switch decides the flag, yet each switch logs its own line in argument
        // order.
        QTest::newRow("memdog then cancelled")
            << QStringList{"+memdog", "-memdog"} << false
            << QStringList{"[flag] memdog : enabled", "[flag] memdog : disabled"};
        QTest::newRow("cancelled then memdog") << QStringList{"-memdog", "+memdog"} << true
                                               << QStringList{"[flag] memdog : disabled", "[flag] memdog : enabled"};
        // Only the exact "+memdog" and "-memdog" words count; other cases and dash forms are
        // ignored.
        QTest::newRow("other words") << QStringList{"-noreader", "-v", "+Memdog", "--memdog", "memdog"} << false
                                     << QStringList();
        // Attributes are applied before the watchdog switch is read.
        QTest::newRow("attributes first")
            << QStringList{"+memdog", "-aa:ForceRasterWidgets"} << true
            << QStringList{"[aa] ForceRasterWidgets : disabled", "[flag] memdog : enabled"};
    }

    void switches()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, memdog);
        QFETCH(QStringList, lines);
        const CommandLine commandLine = readCommandLine(arguments, loglevel::debug);
        QCOMPARE(commandLine.memdog, memdog);
        // Switches never touch the log level, which stays at the starting debug.
        QCOMPARE(commandLine.logLevel, loglevel::debug);

        infoLines.clear();
        // The handler is installed only around applySwitches and restored at once, so test
        // framework output before and after it is not collected.
        QtMessageHandler previous = qInstallMessageHandler(collect);
        applySwitches(commandLine);
        qInstallMessageHandler(previous);
        QCOMPARE(infoLines, lines);
    }

    // This changes the real application attribute: plus then minus leaves it off, and an unknown
    // attribute name leaves it as it was.
    void rasterAttribute()
    {
        applySwitches(readCommandLine({QStringLiteral("+aa:ForceRasterWidgets")}, loglevel::debug));
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));
        applySwitches(readCommandLine({QStringLiteral("+aa:ForceRasterWidgets"), QStringLiteral("-aa:ForceRasterWidgets")},
                                      loglevel::debug));
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));
        applySwitches(readCommandLine({QStringLiteral("+aa:SomethingElse")}, loglevel::debug));
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));
    }
};

// No GUI application is needed; the attribute is read back through QCoreApplication.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
