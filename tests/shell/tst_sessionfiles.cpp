// What a whole session leaves behind under OPDESK_ROOT: no password, key or
// code word in any log file or on standard output, and every file and folder
// the program made shared through the group at most, never with everyone.
// The program and a session probe run once, with the file-creation mask
// cleared, so that every mode checked is one the program chose itself.

#include "tests/shell/opdeskprocess.h"
#include "tests/shell/sessionsecrets.h"

#include "core/util/shorttext.h"
#include "tests/testpaths.h"
#include "tests/testroot.h"

#include <QDirIterator>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A process whose child starts with the file-creation mask cleared.
class UnmaskedProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::umask(0); }
};

// The permission bits of a path as the system holds them; -1 when it is gone.
int modeOf(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QString octal(int mode)
{
    return QString::number(mode, 8);
}

} // namespace

class TestSessionFiles : public QObject
{
    Q_OBJECT

    QString root = testroot::path();
    // Folders an installation provides before the program's first start.
    QStringList installed;
    QByteArray output;

    // Where a failed start's whole output is kept: beside the root, so that
    // it is not among the files the session made, and whole, as a failure
    // message is cut short.
    QString outputCopy() const { return root + QStringLiteral(".output.txt"); }

    void keepOutput() const
    {
        QFile file(outputCopy());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(output);
    }

    bool run(const QString& program, const QStringList& arguments, int timeoutMs, bool untilEventLoop = false)
    {
        UnmaskedProcess process;
        opdeskprocess::startUnder(process, root, program, arguments);
        if (untilEventLoop)
            return opdeskprocess::endAtEventLoop(process, output, timeoutMs);
        const bool finished = process.waitForFinished(timeoutMs);
        output += process.readAll();
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Every file below the root that the program or the probe made.
    QStringList created(QDir::Filters filters) const
    {
        QStringList paths;
        QDirIterator it(root, filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!installed.contains(path))
                paths << path;
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!root.isEmpty());
        QDir(root).removeRecursively();
        const QList<QPair<const char*, int>> folders{{"", 0755},
                                                     {"/etc", 0755},
                                                     {"/etc/velmor", 0755},
                                                     {"/etc/velmor/taviroa-arm", 0770},
                                                     {"/var", 0755},
                                                     {"/var/log", 0755},
                                                     {"/var/log/velmor", 0755},
                                                     {"/var/log/velmor/taviroa-arm", 0770},
                                                     {"/var/opt", 0755},
                                                     {"/tmp", 01777},
                                                     {"/tmp/runtime", 0700}};
        for (const auto& folder : folders) {
            const QString path = root + QLatin1String(folder.first);
            QVERIFY(QDir().mkpath(path));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(folder.second)) == 0);
            installed << path;
        }
        const bool started = run(testpaths::build(QStringLiteral(OPDESK_EXECUTABLE)), {QStringLiteral("--log:trace")}, 120000, true);
        const bool probed = started && run(testpaths::build(QStringLiteral(SESSION_PROBE)), {}, 150000);
        if (!probed || !output.contains("session done"))
            keepOutput();
        QVERIFY2(started, "the program did not reach its event loop; its output is in " + outputCopy().toUtf8());
        QVERIFY2(probed && output.contains("session done"),
                 "the session probe failed; its output is in " + outputCopy().toUtf8());
    }

    // The session logged at trace level, messages described field by field
    // with their secrets masked; not one secret in any form reached a file
    // but the configuration (which keeps the operator's settings) or the
    // output.
    void secretsReachNoLogNorOutput()
    {
        const QString configuration = root + QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf");
        QList<QPair<QString, QByteArray>> texts{{QStringLiteral("standard output"), output}};
        QByteArray logs;
        for (const QString& path : created(QDir::Files)) {
            if (path == configuration)
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            texts.append({path, file.readAll()});
            if (path.endsWith(QLatin1String(".log")))
                logs += texts.last().second;
        }
        QVERIFY(logs.contains("[linx-msg]"));
        QVERIFY(logs.contains("***"));
        QVERIFY(output.contains("[linx-msg]"));
        for (const QString& secret : sessionsecrets::all()) {
            for (const QByteArray& form : {secret.toUtf8(), velmor::tvra::encode1251(secret)}) {
                for (const auto& text : texts) {
                    const int at = text.second.indexOf(form);
                    QVERIFY2(at < 0, qPrintable(QStringLiteral("%1 in %2: %3")
                                                    .arg(secret, text.first,
                                                         QString::fromUtf8(text.second.mid(qMax(0, at - 120), 240)))));
                }
            }
        }
    }

    // Configuration 0660, log and data folders 0770, log files 0660, the
    // private temporary folder 0700 (listed by the probe, as it goes with the
    // process), and nothing else open to everyone.
    void createdFilesKeepTheirModes()
    {
        const QString configFolder = root + QStringLiteral("/etc/velmor/taviroa-arm");
        const QString logFolder = root + QStringLiteral("/var/log/velmor/taviroa-arm");
        const QString dataFolder = root + QStringLiteral("/var/opt/velmor");
        QMap<QString, int> modes;
        for (const QString& path : created(QDir::AllEntries))
            modes.insert(path, modeOf(path));
        QString privateFolder;
        int privates = 0;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 3 && fields.at(0) == "private") {
                const QString path = QString::fromLocal8Bit(fields.at(2));
                modes.insert(path, fields.at(1).toInt(nullptr, 8));
                ++privates;
                if (privateFolder.isEmpty())
                    privateFolder = path;
            }
        }
        QVERIFY2(privateFolder.startsWith(root + QStringLiteral("/tmp/velmor_taviroa-arm_opdesk_")),
                 qPrintable(privateFolder));
        // The folder and at least the plan image assembled in it.
        QVERIFY(privates >= 2);
        int configs = 0, logFiles = 0, datas = 0;
        for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
            const QString& path = it.key();
            const QString name = path.mid(root.size()) + QStringLiteral(" ") + octal(it.value());
            if (path == configFolder + QStringLiteral("/.guid")) {
                // The installation identifier is read-only for everybody and
                // holds no secret.
                QVERIFY2(it.value() == 0444, qPrintable(name));
                continue;
            }
            QVERIFY2(it.value() >= 0 && (it.value() & 07) == 0, qPrintable(name));
            const bool folder = QFileInfo(path).isDir() || path == privateFolder;
            if (path == configFolder + QStringLiteral("/opdesk.conf")) {
                ++configs;
                QVERIFY2(it.value() == 0660, qPrintable(name));
            } else if (path.startsWith(logFolder + QLatin1Char('/'))) {
                logFiles += folder ? 0 : 1;
                QVERIFY2(it.value() == (folder ? 0770 : 0660), qPrintable(name));
            } else if (path.startsWith(dataFolder) && folder) {
                ++datas;
                QVERIFY2(it.value() == 0770, qPrintable(name));
            } else if (path == privateFolder) {
                QVERIFY2(it.value() == 0700, qPrintable(name));
            }
        }
        QCOMPARE(configs, 1);
        QVERIFY(logFiles >= 1);
        QVERIFY(datas >= 3);
    }
};

QTEST_GUILESS_MAIN(TestSessionFiles)
#include "tst_sessionfiles.moc"
