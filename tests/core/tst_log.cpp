/*
 * Tests the logging: how each message type is routed by level to the app and err files and echoed
 * to standard output, the header and permissions of log files, size-based rotation into numbered
 * files, appending after a restart, the exception when a file cannot be prepared, and that lines
 * from concurrent threads stay whole. StdoutCapture redirects descriptor 1 into a file for one
 * check. Slots run in declaration order, and later slots rely on it: initTestCase wipes the root,
 * the next slot runs before the base folder exists and then creates it, and the rest write there.
 */
#include "core/app/global.h"
#include "core/app/log.h"
#include "core/app/logfile.h"
#include "tests/testroot.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace velmor::tvra;

namespace {

// The program's trace lines, beside the message types of Qt.
constexpr int traceType = 100;

// Collects what the process writes to standard output while it lives.
class StdoutCapture
{
public:
    explicit StdoutCapture(QString const& path)
        : path(path)
    {
        // Flushing first keeps output buffered earlier out of the capture. The original descriptor
        // 1 is saved so it can be restored.
        std::fflush(stdout);
        saved = ::dup(1);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    }

    // Restores output if text() was never called.
    ~StdoutCapture() { restore(); }

    QString text()
    {
        // Restoring first flushes stdout and puts descriptor 1 back, so the file is complete
        // before it is read.
        restore();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private:
    void restore()
    {
        // A value of -1 means already restored, so text() followed by the destructor restores only
        // once.
        if (saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
        saved = -1;
    }

    QString path;
    int saved = -1;
};

// A missing file reads as empty text, so containment checks simply fail.
QString readAll(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private:
    QString root = testroot::path();
    QString base = root + QStringLiteral("/var/log/velmor/taviroa-arm/");
    QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

    QString logPath(QString const& name, int index = 0) const
    {
        QString path = base + day + QStringLiteral("/opdesk-3.8.3.12/opdesk-") + name + QLatin1Char('_') + day;
        if (index > 0)
            path += QStringLiteral("~%1").arg(index, 5, 10, QLatin1Char('0'));
        return path + QStringLiteral(".log");
    }

    QString capturePath() const { return root + QStringLiteral("/stdout.txt"); }

private slots:
    void initTestCase()
    {
        QVERIFY(!root.isEmpty());
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root));
        Global::getInstance();
        // The default level after creating the global instance is debug.
        QCOMPARE(log::level(), log::debug);
    }

    void missingBaseFolderStillEchoes()
    {
        // The base folder is installed with the program; the logger does not create it.
        StdoutCapture capture(capturePath());
        log::employ(*QCoreApplication::instance(), log::debug);
        qInfo() << "nowhere to go";
        const QString out = capture.text();
        // With no base folder, the failure goes to standard output marked '!' and prefixed with
        // hh:mm:ss.zzz, and later messages are still echoed.
        QVERIFY2(out.contains(QStringLiteral("|! Failed to prepare file: ") + logPath(QStringLiteral("app"))), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("|I nowhere to go\n")));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|! Failed"), QRegularExpression::MultilineOption)
                    .match(out).hasMatch());
        // The logger did not create the base folder. The test creates it so the later slots have
        // somewhere to write.
        QVERIFY(!QFileInfo::exists(base));
        QVERIFY(QDir().mkpath(base));
    }

    void routing_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("mark");
        const QString none;
        const QString app = QStringLiteral("app");
        const QString err = QStringLiteral("err");
        const struct {
            const char* name;
            int level;
        } levels[] = {{"none", 0}, {"release", 1}, {"debug", 2}, {"trace", 3}, {"five", 5}};
        for (const auto& level : levels) {
            const int l = level.level;
            // Expected routing: debug reaches the app file from level 2, info from 1, trace and Qt
            // warnings from 3. Critical goes to the err file at every level, 0 included.
            QTest::addRow("%s debug", level.name) << l << int(QtDebugMsg) << (l >= 2 ? app : none) << "D";
            QTest::addRow("%s info", level.name) << l << int(QtInfoMsg) << (l >= 1 ? app : none) << "I";
            QTest::addRow("%s trace", level.name) << l << traceType << (l >= 3 ? app : none) << "T";
            // Qt's own warnings are trace lines as well.
            QTest::addRow("%s warning", level.name) << l << int(QtWarningMsg) << (l >= 3 ? app : none) << "T";
            QTest::addRow("%s critical", level.name) << l << int(QtCriticalMsg) << err << "E";
        }
    }

    void routing()
    {
        QFETCH(int, level);
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(QString, mark);
        log::setLevel(static_cast<log::Level>(level));
        QCOMPARE(int(log::level()), level);
        // A random number keeps each row's text unique, so lines left in the shared files by
        // earlier rows cannot satisfy the checks.
        const QString text = QStringLiteral("message %1 %2 %3").arg(QTest::currentDataTag()).arg(type).arg(QRandomGenerator::global()->generate());

        StdoutCapture capture(capturePath());
        switch (type) {
        case QtDebugMsg: qDebug().noquote() << text; break;
        case QtInfoMsg: qInfo().noquote() << text; break;
        case QtWarningMsg: qWarning().noquote() << text; break;
        case traceType: log::traceLine().noquote() << text; break;
        default: qCritical().noquote() << text; break;
        }
        const QString out = capture.text();
        // The echo "time|Mark text" is expected at every level, even when no file gets the line.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|%1 %2$").arg(mark, text),
                                    QRegularExpression::MultilineOption)
                     .match(out).hasMatch(),
                 qPrintable(out));

        const QString appText = readAll(logPath(QStringLiteral("app")));
        const QString errText = readAll(logPath(QStringLiteral("err")));
        // The text must appear in the expected file and in no other.
        QCOMPARE(appText.contains(text), file == QLatin1String("app"));
        QCOMPARE(errText.contains(text), file == QLatin1String("err"));
        if (!file.isEmpty()) {
            const QString content = file == QLatin1String("app") ? appText : errText;
            // An error line names its source where the build records it
            // (a Debug build does, a release build does not).
            const QString source = file == QLatin1String("err") ? QStringLiteral("( \\|.*tst_log\\.cpp:\\d+)?")
                                                                 : QString();
            // File lines carry no mark: the time, a space, then the text.
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} %1%2$").arg(text, source),
                                        QRegularExpression::MultilineOption)
                         .match(content).hasMatch(),
                     qPrintable(content));
        }
    }

    // With a known source, whatever the build, the error line ends with it.
    void errorLineNamesSource()
    {
        log::setLevel(log::release);
        const QString text = QStringLiteral("sourced %1").arg(QRandomGenerator::global()->generate());
        StdoutCapture capture(capturePath());
        // Calling the handler directly with a context that names a file and line forces a source.
        // The err line ends " |src/part.cpp:12", while the echo has no source.
        log::messageHandler(QtCriticalMsg, QMessageLogContext("src/part.cpp", 12, "f", "default"), text);
        QVERIFY(readAll(logPath(QStringLiteral("err"))).contains(text + QStringLiteral(" |src/part.cpp:12\n")));
        QVERIFY(capture.text().contains(QStringLiteral("|E ") + text + QLatin1Char('\n')));
    }

    void levelMessageAndHeader()
    {
        log::setLevel(log::release);
        // Level 5 has no name, so its change is logged as "level = " with nothing after it.
        log::setLevel(static_cast<log::Level>(5));
        const QString appText = readAll(logPath(QStringLiteral("app")));
        QVERIFY(appText.contains(QStringLiteral(" [log] level = release\n")));
        QVERIFY(appText.contains(QStringLiteral(" [log] level = \n")));
        const QStringList lines = appText.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("/*"));
        QVERIFY(lines.value(1).startsWith(QStringLiteral(" * #24 opdesk/3.8.3.12-")));
        QVERIFY(lines.value(2).startsWith(QStringLiteral(" * gui#%1 ").arg(QCoreApplication::applicationPid())));
        QVERIFY(lines.value(4).startsWith(QStringLiteral(" * ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
        QCOMPARE(lines.value(5), QStringLiteral(" */"));
        // Files shared through the group only.
        QCOMPARE(QFile::permissions(logPath(QStringLiteral("app"))) & 0x7077, QFileDevice::Permissions(0x6060));
        QCOMPARE(QFileInfo(base + day).permissions() & 0x7077, QFileDevice::Permissions(0x7070));
        QCOMPARE(QFileInfo(base + day + QStringLiteral("/opdesk-3.8.3.12")).permissions() & 0x7077,
                 QFileDevice::Permissions(0x7070));
    }

    // With a 200-byte limit, a write goes to the next index once the current file is past the
    // limit. The first line fills file 0, "second" lands in the already oversized file ~1, "third"
    // moves on to ~2, and "fourth" still fits in ~2.
    void rotation()
    {
        const QString name = QStringLiteral("rot");
        QDir().mkpath(QFileInfo(logPath(name)).absolutePath());
        {
            // The day's second file exists already and is also too large.
            QFile existing(logPath(name, 1));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write(QByteArray(300, 'o') + '\n');
        }
        LogFile logger(name);
        logger.setMaxSize(200);
        const QString longLine(250, QLatin1Char('x'));
        logger.write(QStringLiteral("first ") + longLine);
        QCOMPARE(logger.fileName(), logPath(name));
        logger.write(QStringLiteral("second"));
        QCOMPARE(logger.fileName(), logPath(name, 1));
        logger.write(QStringLiteral("third"));
        QCOMPARE(logger.fileName(), logPath(name, 2));
        logger.write(QStringLiteral("fourth"));
        QCOMPARE(logger.fileName(), logPath(name, 2));

        const QString first = readAll(logPath(name));
        QVERIFY(first.startsWith(QStringLiteral("/*\n")));
        QVERIFY(first.contains(QStringLiteral(" first ")));
        const QString second = readAll(logPath(name, 1));
        // The old content of ~1 is kept, and the new header follows it after a blank line.
        QVERIFY(second.startsWith(QByteArray(300, 'o') + QStringLiteral("\n\n/*\n")));
        QVERIFY(second.contains(QStringLiteral(" second\n")));
        QCOMPARE(second.count(QStringLiteral(" */\n")), 1);
        const QString third = readAll(logPath(name, 2));
        QVERIFY(third.startsWith(QStringLiteral("/*\n")));
        QVERIFY(third.contains(QStringLiteral(" third\n")));
        QVERIFY(third.contains(QStringLiteral(" fourth\n")));
        QVERIFY(!QFileInfo::exists(logPath(name, 3)));
    }

    void restartAppendsAfterHeader()
    {
        const QString name = QStringLiteral("again");
        {
            LogFile logger(name);
            logger.write(QStringLiteral("before restart"));
        }
        LogFile logger(name);
        logger.write(QStringLiteral("after restart"));
        const QString text = readAll(logPath(name));
        // A restart appends a second header after a blank line instead of truncating the file.
        QCOMPARE(text.count(QStringLiteral("/*\n")), 2);
        QVERIFY(text.contains(QStringLiteral(" before restart\n\n/*\n")));
        QVERIFY(text.endsWith(QStringLiteral(" after restart\n")));
    }

    void unpreparableFileThrows()
    {
        // The base folder does not exist, so preparefile fails and writeData throws the failure
        // text as a QString.
        Logger logger(QStringLiteral("app"), root + QStringLiteral("/no/such/base/"));
        QVERIFY(!logger.preparefile());
        try {
            logger.writeData(QStringLiteral("lost"), QString());
            QFAIL("no exception");
        } catch (QString const& failure) {
            QCOMPARE(failure, QStringLiteral("Failed to prepare file: %1").arg(logger.fileName()));
        }
    }

    void threadsNeverInterleave()
    {
        log::setLevel(log::debug);
        // Eight threads of 400 long lines each, so any interleaving would break the line pattern.
        const int threads = 8;
        const int lines = 400;
        const QString filler(120, QLatin1Char('z'));
        StdoutCapture capture(capturePath());
        QList<QThread*> workers;
        for (int t = 0; t < threads; ++t) {
            // The lambda copies t and filler; lines is a constant and needs no capture.
            workers << QThread::create([t, filler] {
                for (int i = 0; i < lines; ++i)
                    qInfo().noquote() << QStringLiteral("worker-%1 line-%2 %3").arg(t).arg(i).arg(filler);
            });
        }
        for (QThread* worker : workers)
            worker->start();
        for (QThread* worker : workers) {
            QVERIFY(worker->wait(60000));
            delete worker;
        }
        const QString out = capture.text();

        const QRegularExpression fileLine(
            QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} worker-(\\d) line-(\\d+) z{120}$"));
        const QRegularExpression echoLine(
            QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|I worker-(\\d) line-(\\d+) z{120}$"));
        // The app file and the stdout echo are both checked: each worker line must be whole, and
        // each thread's numbers must run 0 to 399 in order.
        for (const auto& [content, pattern] : {qMakePair(readAll(logPath(QStringLiteral("app"))), fileLine),
                                                qMakePair(out, echoLine)}) {
            QVector<int> next(threads, 0);
            int seen = 0;
            for (const QString& line : content.split(QLatin1Char('\n'))) {
                if (!line.contains(QStringLiteral("worker-")))
                    continue;
                const QRegularExpressionMatch match = pattern.match(line);
                QVERIFY2(match.hasMatch(), qPrintable(line));
                const int t = match.captured(1).toInt();
                QCOMPARE(match.captured(2).toInt(), next[t]++);
                ++seen;
            }
            // All 8 × 400 = 3200 lines must be present.
            QCOMPARE(seen, threads * lines);
        }
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
