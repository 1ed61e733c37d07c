// The alarm sound player against a real sound server (the test command starts
// PulseAudio with a null sink): the built-in sounds, single play, groups,
// stopping, unloading, volume and the playing set. Where no effect can get
// ready the playback checks are skipped, never faked. Without a server at
// all, playing gives up at once and no effect is made (checked in child
// processes).

#include "alarms/audio/soundcontroller.h"
#include "alarms/audio/soundserverwatch.h"
#include "core/app/global.h"
#include "core/app/log.h"
#include "tests/logfiles.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <QTimer>

using velmor::audio::SoundController;

namespace {

QStringList logLines;

void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logLines << text;
}

// The test's own folder; ctest always sets it.
QString testRoot()
{
    return qEnvironmentVariable("OPDESK_ROOT");
}

QString sound(int n)
{
    return QStringLiteral(":/audio/sound%1.wav").arg(n);
}

// The cached effect of the path; effects already unloaded are gone first.
QSoundEffect* effectOf(const QString& path)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QSoundEffect* effect : SoundController::getInstance()->findChildren<QSoundEffect*>())
        if (velmor::audio::sourceText(effect) == path && !effect->objectName().isEmpty())
            return effect;
    return nullptr;
}

bool playing(const QString& path)
{
    QSoundEffect* effect = effectOf(path);
    return effect && effect->isPlaying();
}

} // namespace

// QSKIP returns only from the function it stands in, so the check that
// skips a test without playback is a macro in the test function itself.
#define REQUIRE_PLAYBACK()                                                                                      \
    do {                                                                                                       \
        if (!soundReady)                                                                                       \
            QSKIP("no sound effect reaches Ready here (no sound server?): playback is not checked");           \
    } while (false)

class TestSoundController : public QObject
{
    Q_OBJECT

    SoundController* player = nullptr;
    bool soundReady = false;
    QString childFlag = QStringLiteral("OPDESK_SOUND_CHILD");
    // The test run's own sound server, handed to a child that starts without.
    QString serverFlag = QStringLiteral("OPDESK_SOUND_SERVER");
    const QString unreachable = QStringLiteral("[audio] the sound server cannot be reached");
    const QString answersAgain = QStringLiteral("[audio] the sound server answers again");

    // A sound server address where nothing answers.
    static QString nowhere() { return "unix:" + QDir(testRoot()).filePath("no-such-socket"); }


    // A copy of a built-in sound as a file of its own.
    QString fileCopy(const QString& name)
    {
        const QString path = QDir(testRoot()).filePath(name);
        QFile::remove(path);
        QFile::copy(sound(1), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet(qPrintable(childFlag)))
            return;
        QVERIFY(!testRoot().isEmpty());
        QDir(testRoot()).mkpath(".");
        player = SoundController::getInstance();
        soundReady = player->load(sound(1));
    }

    void init()
    {
        if (!player)
            return;
        player->singleplay(true);
        player->stop();
        logLines.clear();
        qInstallMessageHandler(collect);
    }

    void cleanup() { qInstallMessageHandler(nullptr); }

    void builtInSounds()
    {
        if (!player)
            QSKIP("child run");
        QStringList expected;
        for (int n = 1; n <= 7; ++n)
            expected << sound(n);
        QCOMPARE(player->files, expected);
        QCOMPARE(QDir(":/audio").entryList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot).size(), 7);
        for (const QString& path : expected) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QDataStream in(bytes);
            in.setByteOrder(QDataStream::LittleEndian);
            char riff[4], wave[8];
            quint32 riffSize, fmtSize, rate, byteRate, dataSize;
            quint16 format, channels, blockAlign, bits;
            char data[4];
            in.readRawData(riff, 4);
            in >> riffSize;
            in.readRawData(wave, 8);
            in >> fmtSize >> format >> channels >> rate >> byteRate >> blockAlign >> bits;
            in.readRawData(data, 4);
            in >> dataSize;
            QCOMPARE(QByteArray(riff, 4), QByteArray("RIFF"));
            QCOMPARE(QByteArray(wave, 8), QByteArray("WAVEfmt "));
            QCOMPARE(format, quint16(1));
            QCOMPARE(channels, quint16(1));
            QCOMPARE(rate, 8000u);
            QCOMPARE(bits, quint16(8));
            QCOMPARE(QByteArray(data, 4), QByteArray("data"));
            QCOMPARE(int(dataSize), bytes.size() - 44);
            const double seconds = dataSize / 8000.0;
            QVERIFY2(seconds >= 1.65 && seconds <= 3.25, qPrintable(QString::number(seconds)));
        }
        // Every built-in sound was loaded at start-up, under its own name.
        for (const QString& path : expected) {
            QSoundEffect* effect = effectOf(path);
            QVERIFY(effect);
            QVERIFY(effect->objectName().startsWith("velmor-audio-sound_"));
        }
        QVERIFY(!player->test(QDir(testRoot()).filePath("none.wav")));
    }

    void singlePlay()
    {
        if (!player)
            QSKIP("child run");
        REQUIRE_PLAYBACK();
        QSignalSpy spy(player, &SoundController::playingsetChanged);
        QVERIFY(player->play(sound(1), true));
        QVERIFY(playing(sound(1)));
        QVERIFY(player->play(sound(2), true));
        QVERIFY(!playing(sound(1)));
        QVERIFY(playing(sound(2)));
        QCOMPARE(spy.last()[0].toStringList(), QStringList{sound(2)});
        // Again: stopped and started from the beginning.
        spy.clear();
        QVERIFY(player->play(sound(2), true));
        QVERIFY(playing(sound(2)));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy[0][0].toStringList(), QStringList());
        QCOMPARE(spy[1][0].toStringList(), QStringList{sound(2)});

        // A group's sound played for another group belongs to that one alone.
        QVERIFY(player->play(sound(3), true, "x"));
        QVERIFY(player->play(sound(3), true, "y"));
        QCOMPARE(effectOf(sound(3))->property("group").toStringList(), QStringList{"y"});
        player->stopBy("x");
        QVERIFY(playing(sound(3)));
        player->stopBy("y");
        QVERIFY(!playing(sound(3)));
        QCOMPARE(spy.last()[0].toStringList(), QStringList());
    }

    void sharedByGroups()
    {
        if (!player)
            QSKIP("child run");
        REQUIRE_PLAYBACK();
        player->singleplay(false);
        QVERIFY(player->play(sound(4), true));
        QVERIFY(!player->play(sound(4), false));
        QVERIFY(playing(sound(4)));
        QCOMPARE(effectOf(sound(4))->loopCount(), int(QSoundEffect::Infinite));
        player->stop(sound(4));

        QVERIFY(player->play(sound(5), true, "x"));
        QVERIFY(!player->play(sound(5), true, "y"));
        QVERIFY(player->play(sound(6), true, "z"));
        logLines.clear();
        player->stopBy("x");
        QVERIFY(playing(sound(5)));
        QVERIFY2(logLines.contains(QStringLiteral("[audio] stopby x %1 /left (y)").arg(sound(5))),
                 qPrintable(logLines.join('\n')));
        player->stopBy("y");
        QVERIFY(!playing(sound(5)));
        QVERIFY(playing(sound(6)));

        // An empty group stops nothing; a null one stops everything.
        velmor::audio::stop(QStringLiteral(""));
        QVERIFY(playing(sound(6)));
        velmor::audio::play(sound(5), true, QString());
        velmor::audio::stop();
        QVERIFY(!playing(sound(6)));
        QVERIFY(!playing(sound(5)));
    }

    void unloading()
    {
        if (!player)
            QSKIP("child run");
        REQUIRE_PLAYBACK();
        // An empty file name unloads nothing, fully or not.
        player->stop(QString(), true);
        QVERIFY(effectOf(sound(1)));

        QVERIFY(player->play(sound(1), true));
        player->stop(sound(1), true);
        QVERIFY(!effectOf(sound(1)));
        QVERIFY(logLines.contains(QStringLiteral("UNLOAD %1").arg(sound(1))));
        logLines.clear();
        QVERIFY(player->play(sound(1), true));
        QVERIFY(logLines.contains(QStringLiteral("LOAD %1").arg(sound(1))));
        player->stop();

        // A file that went away is unloaded by the next play.
        const QString path = fileCopy("gone.wav");
        QVERIFY(player->load(path));
        QVERIFY(QFile::remove(path));
        logLines.clear();
        QVERIFY(!player->play(path, false));
        QVERIFY(logLines.contains(QStringLiteral("UNLOAD %1").arg(path)));
        QVERIFY(!player->play(path, false));
    }

    void volume()
    {
        if (!player)
            QSKIP("child run");
        REQUIRE_PLAYBACK();
        player->setVolume(0.05);
        QVERIFY(logLines.contains(QStringLiteral("[audio] volume = 0.05")));
        for (QSoundEffect* effect : player->findChildren<QSoundEffect*>())
            QVERIFY(qFuzzyCompare(effect->volume(), 0.05));
        const QString path = fileCopy("later.wav");
        QVERIFY(player->play(path, true));
        QVERIFY(qFuzzyCompare(effectOf(path)->volume(), 0.05));
        QVERIFY2(logLines.contains(QStringLiteral("[audio] playing %1 \\volume=0.05").arg(path)),
                 qPrintable(logLines.join('\n')));
        player->setVolume(1.0);
        QVERIFY(logLines.contains(QStringLiteral("[audio] volume = 1")));
        QVERIFY(qFuzzyCompare(effectOf(path)->volume(), 1.0));
        player->stop();
    }

    // Without a sound server play gives up at once and makes no sound
    // effect (an effect made without a server has the multimedia library try
    // the server again every 30 s, with a warning, for ever); a sound asked
    // for while play waits for the server's first answer does not wait inside
    // that wait (every alarm's alert nested one more event loop until the
    // stack overflowed); and the log says once that the server cannot be
    // reached, once that it answers again, and once more when it is gone
    // again, however many checks come between.
    void noServer_data()
    {
        QTest::addColumn<QString>("childTest");
        QTest::addColumn<QByteArray>("report");
        QTest::newRow("gives up") << QStringLiteral("noServerChild") << QByteArray("gave up");
        QTest::newRow("never nested") << QStringLiteral("noServerNestedChild") << QByteArray("nested play returned");
        QTest::newRow("server comes and goes")
            << QStringLiteral("serverComesAndGoesChild") << QByteArray("told once each way");
        // An info line: marked "I" on standard output, in the log file at
        // the level the program starts with.
        QTest::newRow("logged as info")
            << QStringLiteral("noServerLogChild") << QByteArray("|I [audio] the sound server cannot be reached");
    }

    void noServer()
    {
        if (!player)
            QSKIP("child run");
        QFETCH(QString, childTest);
        QFETCH(QByteArray, report);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(childFlag, "1");
        env.insert(serverFlag, env.value("PULSE_SERVER"));
        env.insert("PULSE_SERVER", nowhere());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {childTest});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains(report) || output.contains("SKIP"), output.constData());
        // The multimedia library never tried a server that was not there.
        QVERIFY2(!output.contains("pa_context_connect"), output.constData());
    }

    void noServerChild()
    {
        if (!qEnvironmentVariableIsSet(qPrintable(childFlag)))
            QSKIP("runs only as the child of noServer");
        qInstallMessageHandler(collect);
        SoundController* lonely = SoundController::getInstance();
        const bool started = lonely->play(sound(1), false);
        qInstallMessageHandler(nullptr);
        if (lonely->serverAnswers())
            QSKIP("a sound server answered after all");
        QVERIFY(!started);
        QVERIFY(!lonely->load(sound(2)));
        QVERIFY(!lonely->test(sound(3)));
        QVERIFY(lonely->findChildren<QSoundEffect*>().isEmpty());
        QCOMPARE(logLines.filter(unreachable).size(), 1);
        QVERIFY2(logLines.filter("pa_context_connect").isEmpty(), qPrintable(logLines.join('\n')));
        qInfo("gave up");
    }

    void noServerLogChild()
    {
        if (!qEnvironmentVariableIsSet(qPrintable(childFlag)))
            QSKIP("runs only as the child of noServer");
        const QString logs = testRoot() + QStringLiteral("/var/log/velmor/taviroa-arm");
        QVERIFY(QDir(logs).removeRecursively() && QDir().mkpath(logs));
        velmor::tvra::Global::getInstance();
        velmor::tvra::log::employ(*QCoreApplication::instance(), velmor::tvra::log::level());
        SoundController* lonely = SoundController::getInstance();
        QVERIFY(!lonely->play(sound(1), false));
        if (lonely->serverAnswers())
            QSKIP("a sound server answered after all");
        const QString log = logfiles::appText();
        QVERIFY2(log.contains(unreachable), qPrintable(log));
    }

    // An alarm's alert inside the wait of the one before: the second play
    // returns without running the event loop (a call posted just before it
    // has not run when it returns) and starts nothing.
    void noServerNestedChild()
    {
        if (!qEnvironmentVariableIsSet(qPrintable(childFlag)))
            QSKIP("runs only as the child of noServer");
        SoundController* lonely = SoundController::getInstance();
        bool outerWaiting = true;
        bool nestedRan = false;
        bool nestedInsideWait = false;
        bool nestedStarted = true;
        bool postedRan = false;
        bool postedRanDuringNested = false;
        QTimer::singleShot(0, lonely, [&] {
            QTimer::singleShot(0, lonely, [&] { postedRan = true; });
            nestedStarted = lonely->play(sound(2), false);
            postedRanDuringNested = postedRan;
            nestedInsideWait = outerWaiting;
            nestedRan = true;
        });
        const bool started = lonely->play(sound(1), false);
        outerWaiting = false;
        if (lonely->serverAnswers())
            QSKIP("a sound server answered after all");
        QVERIFY(!started);
        QVERIFY(nestedRan);
        QVERIFY(nestedInsideWait);
        QVERIFY(!postedRanDuringNested);
        QVERIFY(!nestedStarted);
        QTRY_VERIFY(postedRan);
        qInfo("nested play returned without waiting");
    }

    void serverComesAndGoesChild()
    {
        if (!qEnvironmentVariableIsSet(qPrintable(childFlag)))
            QSKIP("runs only as the child of noServer");
        const QByteArray server = qgetenv(qPrintable(serverFlag));
        if (server.isEmpty())
            QSKIP("no sound server for the test run");
        velmor::audio::SoundServerWatch::checkIntervalMs = 20;
        qInstallMessageHandler(collect);
        SoundController* lonely = SoundController::getInstance();
        QSignalSpy checks(lonely, &SoundController::serverChecked);
        // Waits until `count` checks in a row have given the answer.
        const auto answersAfterChecks = [&checks](bool answers, int count) {
            checks.clear();
            for (int inRow = 0; inRow < count;) {
                if (checks.isEmpty() && !checks.wait(30000))
                    return false;
                inRow = checks.takeFirst().at(0).toBool() == answers ? inRow + 1 : 0;
            }
            return true;
        };
        QVERIFY(answersAfterChecks(false, 5));
        QVERIFY(!lonely->play(sound(1), false));
        QVERIFY(lonely->findChildren<QSoundEffect*>().isEmpty());
        QCOMPARE(logLines.filter(unreachable).size(), 1);

        // The server is back: said once, and the built-in sounds are made.
        qputenv("PULSE_SERVER", server);
        QVERIFY(answersAfterChecks(true, 5));
        QCOMPARE(logLines.filter(answersAgain).size(), 1);
        QCOMPARE(lonely->findChildren<QSoundEffect*>().size(), 7);
        if (lonely->load(sound(1)))
            QVERIFY(lonely->play(sound(1), false));

        // Gone again: said once more.
        qputenv("PULSE_SERVER", nowhere().toLocal8Bit());
        QVERIFY(answersAfterChecks(false, 5));
        QCOMPARE(logLines.filter(unreachable).size(), 2);
        QCOMPARE(logLines.filter(answersAgain).size(), 1);
        QVERIFY(!lonely->play(sound(1), false));
        qInstallMessageHandler(nullptr);
        QVERIFY2(logLines.filter("pa_context_connect").isEmpty(), qPrintable(logLines.join('\n')));
        qInfo("told once each way");
    }
};

QTEST_MAIN(TestSoundController)
#include "tst_soundcontroller.moc"
