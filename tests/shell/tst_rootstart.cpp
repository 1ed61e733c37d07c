// opdesk started as root with the web engine's sandbox on (no
// QTWEBENGINE_DISABLE_SANDBOX, as from an administrator's shell): the engine
// would end the whole process at the plans tab's first page. The workstation
// runs without plans instead: it reaches the login dialog of its Kernel, and
// its log says why the plans are off and how to enable them.

#include "tests/director/directorfixture.h"
#include "tests/shell/opdeskprocess.h"
#include "tests/testpaths.h"
#include "tests/testroot.h"

#include <QScopeGuard>
#include <QtTest>

#include <unistd.h>

namespace {

constexpr int waitMs = 60000;

} // namespace

class TestRootStart : public QObject
{
    Q_OBJECT

private slots:
    void reachesTheLoginWithoutPlans()
    {
        if (::getuid() != 0)
            QSKIP("the web engine refuses its sandbox only to root");
        const QString root = testroot::path() + QStringLiteral("/root");
        QDir(root).removeRecursively();
        for (const char* folder : {"/etc/velmor/taviroa-arm", "/var/log/velmor/taviroa-arm", "/var/opt", "/tmp/runtime"})
            QVERIFY(QDir().mkpath(root + QLatin1String(folder)));
        directorfixture::SimKernel kernel;
        QVERIFY(kernel.listen());
        QFile conf(root + QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("[OPDESK]\nCOUNT=1\n[OPDESK CONNECTIONS 1]\nPULT ACTIVE=1\n"
                                  "PULT NAME=Ядро\nKernel Host=127.0.0.1\nKernel Port=%1\nPULT NUMBER=1\n")
                       .arg(kernel.port())
                       .toUtf8());
        conf.close();

        // The child's environment without the variable; the test's own keeps it.
        const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        QProcess process;
        opdeskprocess::startUnder(process, root, testpaths::build(QStringLiteral(OPDESK_EXECUTABLE)),
                                  {QStringLiteral("--log:debug")});
        if (wasSet)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
        const auto reap = qScopeGuard([&process] {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished();
            }
        });

        QByteArray output;
        QVERIFY2(opdeskprocess::waitForEventLoop(process, output, waitMs), output.constData());
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         output += process.readAll();
                         return output.contains("[LoginForm]") || process.state() == QProcess::NotRunning;
                     },
                     waitMs),
                 output.constData());
        QVERIFY2(process.state() == QProcess::Running, output.constData());
        QVERIFY2(output.contains("opened for"), output.constData());
        // An info line, which the log file keeps at every level but none.
        QVERIFY2(output.contains("|I [plans] ") && output.contains("plans are off")
                     && output.contains("QTWEBENGINE_DISABLE_SANDBOX=1"),
                 output.constData());

        process.terminate();
        QVERIFY(process.waitForFinished(waitMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRootStart)
#include "tst_rootstart.moc"
