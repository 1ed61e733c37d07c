// The opdesk executable ended by the system: SIGTERM (a shutdown, a service
// manager's stop) and SIGINT (a terminal) end it as the menu's quit does,
// without its question: the window's state is saved and the process returns
// from its event loop with status 0, so that what goes at exit (the per-run
// temporary folder among it) goes; a signal's default action would kill it
// before any of that.

#include "tests/shell/opdeskprocess.h"
#include "tests/testpaths.h"
#include "tests/testroot.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// The per-run temporary folders below a root's tmp folder.
QStringList tempFolders(const QString& root)
{
    return QDir(root + QStringLiteral("/tmp")).entryList({QStringLiteral("velmor_*")}, QDir::Dirs | QDir::Hidden);
}

// The saved window states below a root: the file's text, or empty.
QByteArray widgetStore(const QString& root)
{
    QDirIterator it(root + QStringLiteral("/home"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (it.fileName() == QLatin1String("widgets.conf"))
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return QByteArray();
}

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void endsAsTheMenusQuit_data()
    {
        QTest::addColumn<int>("signal");
        // The start-up step's trace at which the signal is sent; a signal
        // before the event loop must end the program once it runs.
        QTest::addColumn<QByteArray>("step");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QByteArrayLiteral("LOAD exec...");
        QTest::newRow("SIGINT") << int(SIGINT) << QByteArrayLiteral("LOAD exec...");
        QTest::newRow("SIGTERM-making-window") << int(SIGTERM) << QByteArrayLiteral("LOAD mainwindow...");
        QTest::newRow("SIGTERM-loading-director") << int(SIGTERM) << QByteArrayLiteral("LOAD director...");
    }

    void endsAsTheMenusQuit()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, step);
        const QString root = testroot::path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag());
        QDir(root).removeRecursively();
        for (const char* folder : {"/etc/velmor/taviroa-arm", "/var/log/velmor/taviroa-arm", "/var/opt", "/tmp/runtime"})
            QVERIFY(QDir().mkpath(root + QLatin1String(folder)));

        QProcess process;
        // Whatever fails below, no program is left running.
        const auto reap = qScopeGuard([&process] {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished();
            }
        });
        opdeskprocess::startUnder(process, root, testpaths::build(QStringLiteral(OPDESK_EXECUTABLE)), {QStringLiteral("--log:trace")});
        QByteArray output;
        QVERIFY2(opdeskprocess::waitForLine(process, output, step, waitMs), output.constData());
        QVERIFY(widgetStore(root).isEmpty());

        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        const bool ended = process.waitForFinished(waitMs);
        output += process.readAll();
        QVERIFY2(ended, output.constData());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(tempFolders(root).isEmpty(), qPrintable(tempFolders(root).join(QLatin1Char(' '))));
        const QByteArray store = widgetStore(root);
        QVERIFY2(store.contains("[MainWindow]"), store.constData());
        QVERIFY2(store.contains("Width=") && store.contains("Left="), store.constData());
    }
};

QTEST_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
