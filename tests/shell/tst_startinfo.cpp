// The opdesk executable as an installation sees it: information options,
// and the files a first start leaves behind, all under OPDESK_ROOT.
#include "tests/shell/opdeskprocess.h"
#include "tests/testpaths.h"
#include "tests/testroot.h"

#include <QtTest>

namespace {

// How long the program is awaited at most: a guard against a hang, never what
// a test asserts; a minute, so that a loaded two-core machine never runs into it.
constexpr int waitMs = 60000;

} // namespace

class TestStartInfo : public QObject
{
    Q_OBJECT

private:
    QString root = testroot::path();

    // Each call makes a new process owned by the test object and freed with it; it is started, not
    // awaited. OPDESK_ROOT moves the program's folders under root.
    QProcess* start(QStringList const& arguments)
    {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OPDESK_ROOT"), root);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/tmp/runtime"));
        process->setProcessEnvironment(environment);
        process->start(testpaths::build(QStringLiteral(OPDESK_EXECUTABLE)), arguments);
        return process;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!root.isEmpty());
        // A clean root matters for informationOptions: its .guid check holds only while no start
        // has run.
        QDir(root).removeRecursively();
        for (const char* folder : {"/etc/velmor/taviroa-arm", "/var/log/velmor/taviroa-arm", "/tmp/runtime"})
            QVERIFY(QDir().mkpath(root + QLatin1String(folder)));
        // Qt expects its runtime folder to be open to its owner alone and warns otherwise.
        QFile::setPermissions(root + QStringLiteral("/tmp/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void informationOptions_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        QTest::newRow("-v") << "-v" << "3.8.3.12";
        // The tag is "-r", but the option passed is the long --revision.
        QTest::newRow("-r") << "--revision" << "0";
        QTest::newRow("-p") << "-p" << "taviroa-arm";
    }

    // Slots run in declaration order, so this runs before firstStartLeavesFilesUnderRoot creates
    // the .guid file.
    void informationOptions()
    {
        QFETCH(QString, option);
        QFETCH(QString, printed);
        QProcess* process = start({option});
        QVERIFY(process->waitForFinished(waitMs));
        QCOMPARE(process->exitCode(), 0);
        // Compared whole: nothing else may be printed, not even a line end.
        QCOMPARE(QString::fromUtf8(process->readAllStandardOutput()), printed);
        // Printing happens before anything is set up: no file appears.
        QVERIFY(!QFile::exists(root + QStringLiteral("/etc/velmor/taviroa-arm/.guid")));
    }

    void firstStartLeavesFilesUnderRoot()
    {
        QProcess* process = start({QStringLiteral("--log:trace")});
        QByteArray output;
        QVERIFY2(opdeskprocess::endAtEventLoop(*process, output, waitMs), output.constData());
        const QString out = QString::fromUtf8(output);
        QVERIFY2(out.contains(QStringLiteral("|I [log] level = trace")), qPrintable(out));

        const QFileInfo guid(root + QStringLiteral("/etc/velmor/taviroa-arm/.guid"));
        QVERIFY(guid.exists());
        QCOMPARE(guid.size(), 38);
        // Among QFileDevice's flags, 0x7077 keeps the owner, group and other bits and drops the
        // current-user ones. 0x4044 is read for owner, group and others, nothing more.
        QCOMPARE(guid.permissions() & 0x7077, QFileDevice::Permissions(0x4044));

        // The day folder takes today's date as yyyyMMdd, and the app log repeats it in its name.
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QString logs = root + QStringLiteral("/var/log/velmor/taviroa-arm/") + day;
        const QFileInfo app(logs + QStringLiteral("/opdesk-3.8.3.12/opdesk-app_") + day + QStringLiteral(".log"));
        QVERIFY(app.exists());
        // 0x6060 is read and write for owner and group, nothing for others; the day folder's
        // 0x7070 adds execute to both.
        QCOMPARE(app.permissions() & 0x7077, QFileDevice::Permissions(0x6060));
        QCOMPARE(QFileInfo(logs).permissions() & 0x7077, QFileDevice::Permissions(0x7070));
    }
};

QTEST_GUILESS_MAIN(TestStartInfo)
#include "tst_startinfo.moc"
