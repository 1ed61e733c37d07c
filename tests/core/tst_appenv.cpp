/*
 * Checks the application environment helpers against a fresh test root: the information argument
 * through a separate driver process, folder paths and their permissions, the temporary folder
 * under concurrent first calls, the installation identifier file, the build identifier and a few
 * system facts. QtTest runs the slots in declaration order, and the identifier tests depend on it:
 * globalsAndIdentifier creates the file, identifierWithLineEnd replaces it, and
 * identifierNotStorable removes /etc, then makes the folder again for whatever follows. Every
 * expected path is the root plus an absolute system path.
 */
#include "core/app/appenv.h"
#include "core/app/global.h"
#include "core/app/version.h"
#include "tests/testpaths.h"
#include "tests/testroot.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace velmor::tvra;

class TestAppenv : public QObject
{
    Q_OBJECT

private:
    // Every expected path below is this prefix followed by the usual system path.
    QString root = testroot::path();

private slots:
    void initTestCase()
    {
        QVERIFY2(!root.isEmpty(), "the test runs with OPDESK_ROOT set");
        // Starting from an empty root keeps earlier runs from deciding the folder and identifier
        // results; only the folder that holds the identifier file is made again.
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/etc/velmor/taviroa-arm")));
    }

    void informationArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("exitCode");
        // Only a single recognised flag prints its value and exits 0; two flags, another letter
        // case or no flag print nothing, and the driver returns 3 because argsHandle returned
        // false.
        QTest::newRow("-v") << QStringList{"-v"} << "3.8.3.12" << 0;
        QTest::newRow("--version") << QStringList{"--version"} << "3.8.3.12" << 0;
        QTest::newRow("-r") << QStringList{"-r"} << "0" << 0;
        QTest::newRow("--revision") << QStringList{"--revision"} << "0" << 0;
        QTest::newRow("-p") << QStringList{"-p"} << "taviroa-arm" << 0;
        QTest::newRow("--package") << QStringList{"--package"} << "taviroa-arm" << 0;
        QTest::newRow("two arguments") << QStringList{"-v", "-r"} << "" << 3;
        QTest::newRow("upper case") << QStringList{"-V"} << "" << 3;
        QTest::newRow("none") << QStringList{} << "" << 3;
    }

    void informationArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, printed);
        QFETCH(int, exitCode);
        QProcess driver;
        driver.start(testpaths::build(QStringLiteral(ARGS_DRIVER)), arguments);
        QVERIFY(driver.waitForFinished(10000));
        QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(driver.exitCode(), exitCode);
        // The whole standard output is compared, so the value is printed with no line end.
        QCOMPARE(QString::fromUtf8(driver.readAllStandardOutput()), printed);
    }

    void folders()
    {
        QCOMPARE(_folder(QStringLiteral("_")), QStringLiteral("taviroa-arm_opdesk"));
        // With false the path is only computed; the call with true further down also makes the
        // folders.
        QCOMPARE(datafolder(QString(), false), root + QStringLiteral("/var/opt/velmor/taviroa-arm/opdesk"));
        QCOMPARE(datafolder(QStringLiteral("reports"), false),
                 root + QStringLiteral("/var/opt/velmor/taviroa-arm/opdesk/reports"));
        QCOMPARE(userfolder(QStringLiteral("x"), false), root + QStringLiteral("/home/velmor/taviroa-arm/opdesk/x"));
        QCOMPARE(systemPath(QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf")),
                 root + QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf"));

        const QString data = datafolder(QStringLiteral("reports"), true);
        QVERIFY(QFileInfo(data).isDir());
        // rwx for owner and group, nothing for others: the folder and every
        // level made on the way to it.
        for (QString level = data; level != root + QStringLiteral("/var/opt"); level = QFileInfo(level).path())
            QCOMPARE(QFileInfo(level).permissions() & 0x7077, QFileDevice::Permissions(0x7070));
    }

    // The first calls come from several threads at once (link threads, the
    // web-service client): all get the one folder, which exists.
    void temporaryFolder()
    {
        constexpr int threads = 32;
        std::atomic<bool> go{false};
        std::vector<QString> made(threads);
        std::vector<std::thread> callers;
        for (int i = 0; i < threads; ++i) {
            callers.emplace_back([&, i] {
                // Each thread spins on go, so the 32 first calls start as close together as
                // possible.
                while (!go.load())
                    std::this_thread::yield();
                made[i] = tempfolder(true);
            });
        }
        go = true;
        for (auto& caller : callers)
            caller.join();
        const QString first = made.front();
        // All threads must report one identical path, not merely existing ones.
        QCOMPARE(QStringList(made.begin(), made.end()), QStringList(QVector<QString>(threads, first).toList()));
        // Exactly one folder under /tmp shows that no racing caller made a second one.
        QCOMPARE(QDir(root + QStringLiteral("/tmp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        QCOMPARE(tempfolder(false), first);
        QCOMPARE(tempfolder(true), first);
        // The name ends with the process start time as hexadecimal milliseconds since the epoch,
        // the same timestamp checked as fixed in systemFacts.
        const QString prefix = root + QStringLiteral("/tmp/velmor_taviroa-arm_opdesk_")
            + QString::number(velmor::utils::startTimestamp().toMSecsSinceEpoch(), 16);
        QVERIFY2(first.startsWith(prefix), qPrintable(first));
        const QFileInfo info(first);
        QVERIFY(info.isDir());
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                       | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
    }

    void globalsAndIdentifier()
    {
        // Before Global is created no identifier exists yet, so guid is empty.
        QCOMPARE(guid(), QString());
        Global* global = Global::getInstance();
        QCOMPARE(Global::getInstance(), global);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("opdesk"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("3.8.3.12"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("velmor"));

        const QString id = guid();
        // Braces around lowercase hex groups of 8-4-4-4-12 give 38 characters, the size checked in
        // identifierNotStorable.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
                     .match(id).hasMatch(),
                 qPrintable(id));
        QFile file(guidFilepath());
        QCOMPARE(file.fileName(), root + QStringLiteral("/etc/velmor/taviroa-arm/.guid"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(file.readAll()), id);
        // Owner, group and others (the "user" bits reflect the tester's access).
        QCOMPARE(file.permissions() & 0x7077, QFileDevice::Permissions(0x4044));

        // An existing identifier is read unchanged, line end included.
        initguid();
        QCOMPARE(guid(), id);
    }

    void identifierWithLineEnd()
    {
        const QString path = guidFilepath();
        // The file was left readable only (0x4044), so owner read and write are given back before
        // it is replaced.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::remove(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{00000000-0000-0000-0000-000000000001}\n");
        file.close();
        initguid();
        // The stored line end is kept in the identifier, not trimmed.
        QCOMPARE(guid(), QStringLiteral("{00000000-0000-0000-0000-000000000001}\n"));
    }

    void identifierNotStorable()
    {
        // With /etc gone nothing can be stored, so each initguid makes a new identifier and no
        // file appears.
        QDir(root + QStringLiteral("/etc")).removeRecursively();
        initguid();
        const QString first = guid();
        QCOMPARE(first.size(), 38);
        initguid();
        QVERIFY(guid() != first);
        QVERIFY(!QFile::exists(guidFilepath()));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/etc/velmor/taviroa-arm")));
    }

    void buildIdentifier()
    {
        QCOMPARE(buildid(OpdeskAppId),
                 QStringLiteral("#24 opdesk/3.8.3.12-%1").arg(velmor::utils::buildstamp()));
        // The notes file is looked for beside the running executable.
        QCOMPARE(whatsnewFilepath(), QCoreApplication::applicationDirPath() + QStringLiteral("/whatsnew.md"));
    }

    void systemFacts()
    {
        // An empty USER falls back to USERNAME, and the Cyrillic name comes back unchanged; once
        // USER is set it takes precedence.
        qputenv("USER", "");
        qputenv("USERNAME", "оператор");
        QCOMPARE(velmor::utils::systemUsername(), QStringLiteral("оператор"));
        qputenv("USER", "duty");
        QCOMPARE(velmor::utils::systemUsername(), QStringLiteral("duty"));
        QCOMPARE(velmor::utils::processId(), QCoreApplication::applicationPid());
        QVERIFY(velmor::utils::startTimestamp() <= QDateTime::currentDateTime());
        // The start timestamp is fixed for the process, so two calls compare equal.
        QCOMPARE(velmor::utils::startTimestamp(), velmor::utils::startTimestamp());
        QVERIFY(!velmor::utils::systemOS().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppenv)
#include "tst_appenv.moc"
