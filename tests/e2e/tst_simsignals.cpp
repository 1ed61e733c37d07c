// The simulator commands that the run command starts in the background end on
// SIGTERM and on SIGINT, returning from their event loop (status 0), though
// the shell left SIGINT ignored for them and the demo Kernel's embedded
// Firebird engine installs handlers of its own once its search database is
// open.

#include "tests/testpaths.h"
#include "tests/testroot.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>

namespace {

constexpr int waitMs = 60000;

} // namespace

class TestSimSignals : public QObject
{
    Q_OBJECT

private slots:
    // Builds six rows: each of the three simulators once with SIGTERM and once with SIGINT;
    // "ready" is the text that shows the command has started listening.
    void endsOnSignal_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<int>("signal");
        const QString root = testroot::path();
        // The Kernel's search database lives under the test root, and endsOnSignal removes that
        // file before each row, so no row finds a database left behind by an earlier one.
        const QStringList kernel {QStringLiteral("--demo"), QStringLiteral("--port"), QStringLiteral("0"),
                                  QStringLiteral("--base"), QStringLiteral("30,15,2"), QStringLiteral("--search-db"),
                                  root + QStringLiteral("/search.fdb")};
        const QStringList web {QStringLiteral("--alarms"), QStringLiteral("20"), QStringLiteral("0"),
                               QStringLiteral("dispatcher"), QStringLiteral("dispatcher")};
        const QStringList video {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rtsp-port"),
                                 QStringLiteral("0"), QStringLiteral("--cameras"), QStringLiteral("2")};
        for (const auto& [name, number] : {std::pair {"SIGTERM", int(SIGTERM)}, std::pair {"SIGINT", int(SIGINT)}}) {
            QTest::addRow("kernelsim %s", name) << QStringLiteral("kernelsim") << kernel
                                                << QStringLiteral("[kernelsim] listening on") << number;
            QTest::addRow("grdwebsim %s", name) << QStringLiteral("grdwebsim") << web
                                                << QStringLiteral("grdwebsim listening on") << number;
            QTest::addRow("vidsrvsim %s", name) << QStringLiteral("vidsrvsim") << video
                                                << QStringLiteral("RTSP on port") << number;
        }
    }

    void endsOnSignal()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QString, ready);
        QFETCH(int, signal);
        const QString root = testroot::path();
        // FIREBIRD_LOCK is pointed at this directory below, so it must exist before the process
        // starts.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/firebird")));
        QFile::remove(root + QStringLiteral("/search.fdb"));

        QProcess process;
        // The guard kills and reaps the process on every way out of the row, including a failed
        // QVERIFY or QCOMPARE that returns early, so no simulator outlives its row.
        const auto reap = qScopeGuard([&process] {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished();
            }
        });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/firebird"));
        process.setProcessEnvironment(environment);
        // With both channels merged, readAll sees stdout and stderr together, so the ready text
        // and "ending" are found whichever stream prints them.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // As a background job of a script: SIGINT ignored from the start.
        process.start(QStringLiteral("/bin/sh"),
                      QStringList {QStringLiteral("-c"), QStringLiteral("trap '' INT; exec \"$0\" \"$@\""),
                                   testpaths::build(QStringLiteral("bin/") + command)}
                          + arguments);
        // The output is accumulated because readAll drains the buffer; a ready line that arrives
        // split across two reads still matches.
        QByteArray output;
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += process.readAll();
                // The wait also stops when the process has already exited, so a crash fails at
                // once through the check below instead of after the full 60 s.
                return output.contains(ready.toUtf8()) || process.state() == QProcess::NotRunning;
            },
            waitMs));
        QVERIFY2(process.state() == QProcess::Running, output.constData());

        // Because of exec, this pid is the simulator itself rather than the shell, so the signal
        // reaches the command under test.
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        const bool ended = process.waitForFinished(waitMs);
        output += process.readAll();
        QVERIFY2(ended, output.constData());
        // The process must have returned normally with status 0 and printed "ending", rather than
        // being killed by the signal.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("ending"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestSimSignals)
#include "tst_simsignals.moc"
