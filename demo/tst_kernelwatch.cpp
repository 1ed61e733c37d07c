// The demo's watcher end to end: kernelsim, started as a command on a free
// port with a trickle of alarms, and kernelwatch logging in to it, each a
// process of its own as scripts/run.sh runs them.

#include "tests/testpaths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

constexpr int waitMs = 30000;

} // namespace

class TestKernelwatch : public QObject
{
    Q_OBJECT

    QProcess sim;
    int port = 0;

    // Runs kernelwatch against the simulator with the password given through
    // the environment; its standard output and error, merged.
    QString watch(const QString& password, int seconds, int* exitCode)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OPDESK_DEMO_PASSWORD"), password);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(testpaths::build(QStringLiteral(KERNELWATCH)),
                      {QStringLiteral("--port"), QString::number(port), QStringLiteral("--user"),
                       QStringLiteral("operator"), QStringLiteral("--seconds"), QString::number(seconds)});
        // The event loop keeps reading the simulator's log meanwhile.
        const bool finished =
            QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitMs + seconds * 1000);
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAll());
    }

private slots:
    void initTestCase()
    {
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        sim.start(testpaths::build(QStringLiteral(KERNELSIM)),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--account"),
                   QStringLiteral("operator:Sekret-41"), QStringLiteral("--base"), QStringLiteral("20,10,2"),
                   QStringLiteral("--alarms"), QStringLiteral("1")});
        // The simulator names the port it picked in its log.
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QString log;
        QVERIFY(QTest::qWaitFor(
            [&] {
                log += QString::fromUtf8(sim.readAllStandardError());
                const QRegularExpressionMatch match = listening.match(log);
                port = match.hasMatch() ? match.captured(1).toInt() : 0;
                return port > 0 || sim.state() == QProcess::NotRunning;
            },
            waitMs));
        QVERIFY2(port > 0, qPrintable(log));
    }

    void cleanupTestCase()
    {
        sim.terminate();
        if (!sim.waitForFinished(waitMs))
            sim.kill();
    }

    // Logged in, online with the base, and alarms arriving within a few seconds.
    void showsOnlineAndAlarms()
    {
        int exitCode = -1;
        const QString output = watch(QStringLiteral("Sekret-41"), 5, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("login: accepted")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("state: Online")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("online: 20 objects, 10 customers loaded")), qPrintable(output));
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("alarm added: #\\d+ object \\d+ \"Прибор"))),
                 qPrintable(output));
        QVERIFY(!output.contains(QLatin1String("Sekret-41")));
    }

    // A wrong password ends the watch at once with the refusal, and non-zero.
    void refusedLoginFails()
    {
        int exitCode = -1;
        const QString output = watch(QStringLiteral("wrong-password"), 60, &exitCode);
        QVERIFY2(exitCode == 1, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("login: refused")), qPrintable(output));
        QVERIFY(!output.contains(QLatin1String("state: Online")));
        QVERIFY(!output.contains(QLatin1String("wrong-password")));
    }
};

QTEST_GUILESS_MAIN(TestKernelwatch)
#include "tst_kernelwatch.moc"
