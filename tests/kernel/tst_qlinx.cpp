// Loading the transport library by name: the failure texts, a retry after a
// failure, and which links stop their client. Each case runs a probe process
// with its own "netcore64.so" on LD_LIBRARY_PATH.

#include "tests/testroot.h"
#include "tests/testpaths.h"

#include <QtTest>
#include <QProcess>

class TestQLinx : public QObject
{
    Q_OBJECT

    QString root;

    // Runs the probe with `folder` as the only library folder.
    static QProcess* probe(const QString& folder, const QStringList& args)
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), folder);
        process->setProcessEnvironment(env);
        process->start(testpaths::build(QStringLiteral(QLINX_PROBE)), args);
        return process;
    }

    QString folderFor(const QString& name, const QString& library)
    {
        const QString folder = root + QLatin1Char('/') + name;
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            return QString();
        const QString target = folder + QStringLiteral("/netcore64.so");
        if (library == QLatin1String("garbage")) {
            QFile file(target);
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'g')) != 4096)
                return QString();
        } else if (!library.isEmpty() && !QFile::copy(testpaths::build(QStringLiteral(FIXTURES_DIR "/") + library), target)) {
            return QString();
        }
        return folder;
    }

private slots:
    void initTestCase()
    {
        root = testroot::path();
        QVERIFY(QDir().mkpath(root));
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing file") << "" << "^Cannot load library netcore64\\.so: .*No such file or directory";
        QTest::newRow("not a library") << "garbage" << "^Cannot load library netcore64\\.so: .*invalid ELF header";
        QTest::newRow("lacks an entry point") << "fakenetcore_lackinfo.so" << "Failed to load netcore64.so:GetLinkInfo";
        QTest::newRow("refuses the notification function")
            << "fakenetcore_refusing.so" << "netcore64:SetNotification failed with code 0x2a";
    }

    void loadFailures()
    {
        QFETCH(QString, library);
        QFETCH(QString, failure);
        const QString folder = folderFor(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), library);
        QVERIFY(!folder.isEmpty());

        // The first try fails with the text; once a working library is in place
        // the same process loads it.
        QScopedPointer<QProcess> process(probe(folder, {"load", folder, testpaths::build(QStringLiteral(GOOD_NETCORE))}));
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process->readAllStandardOutput()).split('\n');
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join('|')));
        const QString first = lines.at(0).mid(2);
        // The loader's own text is matched by a pattern, the binding's exactly.
        if (failure.startsWith('^'))
            QVERIFY2(first.contains(QRegularExpression(failure)), qPrintable(first));
        else
            QCOMPARE(first, failure);
        QCOMPARE(lines.at(1), QStringLiteral("2:ok"));
    }

    void onlyStartedLinksStopTheirClient()
    {
        const QString folder = folderFor(QStringLiteral("counting"), QStringLiteral("fakenetcore_counting.so"));
        QVERIFY(!folder.isEmpty());
        QScopedPointer<QProcess> process(probe(folder, {"links"}));
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process->readAllStandardOutput()), QStringLiteral("never started\nstarted\n"));
        QCOMPARE(QString::fromUtf8(process->readAllStandardError()).count(QStringLiteral("StopClient")), 1);
    }
};

QTEST_GUILESS_MAIN(TestQLinx)
#include "tst_qlinx.moc"
