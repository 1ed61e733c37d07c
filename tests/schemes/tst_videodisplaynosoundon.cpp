// The camera tile with a player library that lacks "soundON": the binding
// names the missing entry point, the tile still plays, and turning the sound
// back on only changes the switch's picture. No sound server answers here
// either: the library plays the picture with its sound going nowhere.

#include "schemes/video/vidcore.h"
#include "schemes/video/videodisplaywidget.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/videotestkit.h"
#include "tests/sim/vidsrv/vidsrvrtsp.h"
#include "ui_videodisplaywidget.h"

#include "tests/testroot.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace videotestkit;

class TestVideoDisplayNoSoundOn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void soundOnMissing();

private:
    VidsrvRtsp rtsp;
};

void TestVideoDisplayNoSoundOn::initTestCase()
{
    logcollector::install();
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    QDir().mkpath(testroot::path());
    QVERIFY(rtsp.start());
}

void TestVideoDisplayNoSoundOn::cleanupTestCase()
{
    rtsp.stop();
}

void TestVideoDisplayNoSoundOn::soundOnMissing()
{
    VideoData view;
    view.url = rtspUrl(rtsp.port(), 1, QStringLiteral("admin"), QStringLiteral("admin"));
    view.title = QStringLiteral("Камера 1");
    view.frame = true;
    VideoDisplayWidget tile(view, VideoDisplayWidget::RtpOverRtsp);
    tile.resize(420, 360);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    tile.showVideo();

    Vidcore* vidcore = Vidcore::getInstance();
    QVERIFY(vidcore->lib.isLoaded());
    QVERIFY(vidcore->soundOFF);
    QVERIFY(!vidcore->soundON);
    const QStringList lines = logcollector::logged();
    QCOMPARE(lines.filter(QStringLiteral("load method failed")).size(), 1);
    QVERIFY(lines.filter(QStringLiteral("load method failed")).first().contains(QStringLiteral("\"soundON\"")));

    QVERIFY(tile.player);
    // A loaded machine can take over 20 s to start the stream and its first
    // picture; the wait is as long as the player tests' own.
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(1) > 0, 60000);
    const QString grabPath = QDir(testroot::path()).filePath(QStringLiteral("nosound-camera1.png"));
    QTRY_VERIFY_WITH_TIMEOUT(
        (QGuiApplication::primaryScreen()->grabWindow(tile.ui->widget->winId()).save(grabPath),
         showsColourBars(QImage(grabPath))),
        60000);
    tile.soundSwith();
    QVERIFY(!tile.soundOn);
    QCOMPARE(tile.ui->labelSound->pixmap(Qt::ReturnByValue).toImage(), QPixmap(QStringLiteral(":/images/off_sound.png")).toImage());
    tile.soundSwith();
    QVERIFY(tile.soundOn);
    QCOMPARE(tile.ui->labelSound->pixmap(Qt::ReturnByValue).toImage(), QPixmap(QStringLiteral(":/images/on_sound.png")).toImage());
    // Still playing.
    QVERIFY(!vidcore->stateStopped(tile.player));
}

QTEST_MAIN(TestVideoDisplayNoSoundOn)
#include "tst_videodisplaynosoundon.moc"
