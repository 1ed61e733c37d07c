// The camera tile with our player library against the video-server
// simulator's RTSP streams, on the test run's X server: statuses and frames,
// real frames in the video area, player events through the library, sound,
// closing and destruction while playing, and no password in any log line
// (the library's own stderr included).

#include "schemes/video/vidcore.h"
#include "schemes/video/videodisplaywidget.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/videotestkit.h"
#include "tests/sim/vidsrv/vidsrvrtsp.h"
#include "tests/testroot.h"
#include "ui_videodisplaywidget.h"

#include "core/vocab/domaintexts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace videotestkit;

namespace {

const QString camUser = QStringLiteral("operator");
// Characters that must be percent-encoded in a URL, so that a log holding
// either form is caught.
const QString camPassword = QStringLiteral("Pa55:w@rd/7");

// How long a stream may take to connect, decode and draw, or to end, on a
// busy machine: a wait for the event, not a measure of speed.
constexpr int videoWaitMs = 60000;
const QString textConnecting = QStringLiteral("Соединение...");
const QString textNoSignal = QStringLiteral("Отсутствует видеосигнал");
const QString textNoArchive = QStringLiteral("Видеоархив недоступен");

QString frameStyle(const QString& width, const QString& color)
{
    return QStringLiteral("#widget_form {border-style: solid;border-width: %1;border-color: %2;}").arg(width, color);
}

const VideoDisplayWidget::MediaFlags allFlags =
    VideoDisplayWidget::RtpOverRtsp | VideoDisplayWidget::NoSkipFrames | VideoDisplayWidget::NoDropLateFrames;

} // namespace

class TestVideoDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void statuses_data();
    void statuses();
    void periodText_data();
    void periodText();
    void rendersFrames();
    void pictureFollowsResizes();
    void eventsReachTheirOwnTile();
    void pictureStops_data();
    void pictureStops();
    void replayRestartsArchive();
    void soundSwitch();
    void destroyWhilePlaying();
    void silentStopSwitch();
    void passwordInNoLog();

private:
    VideoDisplayWidget* makeTile(const VideoData& view);
    VideoData live(int camera, bool alarm) const;
    QString grabVideo(VideoDisplayWidget* tile, const QString& name) const;

    VidsrvRtsp rtsp;
    QString logPath;
    int savedStderr = -1;
    QList<QPointer<VideoDisplayWidget>> tiles;
};

VideoData TestVideoDisplay::live(int camera, bool alarm) const
{
    VideoData view;
    view.url = rtspUrl(rtsp.port(), camera, camUser, camPassword);
    view.title = QStringLiteral("Камера %1").arg(camera);
    view.idtvrkernel = 1;
    view.idobj = 100 + camera;
    view.frame = alarm;
    return view;
}

VideoDisplayWidget* TestVideoDisplay::makeTile(const VideoData& view)
{
    auto* tile = new VideoDisplayWidget(view, allFlags);
    tile->resize(420, 360);
    // Side by side: a grab through the screen sees only what is on top.
    tile->move(20 + (tiles.size() % 2) * 460, 20);
    tile->show();
    tiles << tile;
    return tile;
}

QString TestVideoDisplay::grabVideo(VideoDisplayWidget* tile, const QString& name) const
{
    const QString path = QDir(testroot::path()).filePath(name);
    QGuiApplication::primaryScreen()->grabWindow(tile->ui->widget->winId()).save(path);
    return path;
}

void TestVideoDisplay::initTestCase()
{
    QDir().mkpath(testroot::path());
    // Everything written to stderr, the library's lines included, lands in
    // one file that the last test reads.
    logPath = QDir(testroot::path()).filePath(QStringLiteral("videodisplay.log"));
    savedStderr = dup(STDERR_FILENO);
    const int logFile = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(logFile >= 0);
    dup2(logFile, STDERR_FILENO);
    ::close(logFile);
    logcollector::install();

    VideoDisplayWidget::setFrameTimes(300, 60);
    rtsp.setAccount(camUser, camPassword);
    QVERIFY(rtsp.start());
    QVERIFY(QMetaType::type("VideoDisplayWidget::VideoData") == qMetaTypeId<VideoData>());
}

void TestVideoDisplay::cleanup()
{
    for (const QPointer<VideoDisplayWidget>& tile : qAsConst(tiles))
        delete tile.data();
    tiles.clear();
}

void TestVideoDisplay::cleanupTestCase()
{
    rtsp.stop();
    if (savedStderr >= 0) {
        dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
    }
}

// One row a way the tile's status comes about; the final status, and what
// the frame showed before it.
void TestVideoDisplay::statuses_data()
{
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<bool>("archiveWithoutRecording");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("reannounce");
    QTest::addColumn<QString>("firstStyle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");

    const QString green1 = frameStyle(QStringLiteral("1px"), QStringLiteral("#66FF00"));
    const QString red1 = frameStyle(QStringLiteral("1px"), QStringLiteral("red"));
    const QString red2 = frameStyle(QStringLiteral("2px"), QStringLiteral("red"));
    const QString grey2 = frameStyle(QStringLiteral("2px"), QStringLiteral("#555555"));
    QTest::newRow("archive without recording") << false << true << true << false << grey2 << textNoArchive << grey2;
    QTest::newRow("live frame runs out") << false << false << false << false << green1 << textNoSignal << red2;
    QTest::newRow("alarm frame stays") << true << false << false << false << red1 << textConnecting << red1;
    QTest::newRow("re-announced live view blinks") << false << false << true << true << green1 << textNoSignal
                                                   << red2;
}

void TestVideoDisplay::statuses()
{
    QFETCH(bool, alarm);
    QFETCH(bool, archiveWithoutRecording);
    QFETCH(bool, start);
    QFETCH(bool, reannounce);
    QFETCH(QString, firstStyle);
    QFETCH(QString, text);
    QFETCH(QString, style);

    VideoData view = live(1, alarm);
    if (archiveWithoutRecording) {
        view.from = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
        view.to = QDateTime(QDate(2026, 3, 7), QTime(10, 15));
        view.noarc = true;
    }
    const int requestsBefore = rtsp.requests().size();
    VideoDisplayWidget* tile = makeTile(view);
    QVERIFY(QTest::qWaitForWindowExposed(tile));
    Ui_VideoDisplay* ui = tile->ui;
    QCOMPARE(ui->label_name->text(), view.title);
    QCOMPARE(ui->widget_form->styleSheet(), firstStyle);
    QCOMPARE(ui->label_status->text(), textConnecting);
    QCOMPARE(ui->frame_arc->isVisible(), archiveWithoutRecording);

    if (start)
        tile->showVideo();
    if (archiveWithoutRecording) {
        QCOMPARE(ui->label_arcTitle->text(), QStringLiteral("АРХИВ"));
        ui->buttonReplay->click();
        QVERIFY(!tile->player);
        QCOMPARE(rtsp.requests().size(), requestsBefore);
    }
    if (reannounce) {
        QTRY_VERIFY_WITH_TIMEOUT(showsColourBars(QImage(grabVideo(tile, QStringLiteral("status-playing.png")))),
                                 videoWaitMs);
        QTRY_COMPARE(ui->label_status->text(), text); // the first frame time has run out
        const int requestsPlaying = rtsp.requests().size();
        QSignalSpy ticks(&tile->frameTimer, &QTimer::timeout);
        tile->setFrame(true);
        QVERIFY(tile->frameTimer.isActive());
        QCOMPARE(tile->blinkCount, 5);
        QTRY_VERIFY(!tile->frameTimer.isActive());
        QCOMPARE(ticks.size(), 6); // five blinks and the end
        QTRY_VERIFY_WITH_TIMEOUT(rtsp.requests().size() > requestsPlaying, videoWaitMs); // played again
    }
    if (alarm) {
        // Several of the non-alarm frame times go by: the red frame stays.
        QTest::qWait(1000);
        QVERIFY(!tile->frameTimer.isActive());
    }
    QTRY_COMPARE(ui->label_status->text(), text);
    QCOMPARE(ui->widget_form->styleSheet(), style);
    tile->grab().save(QDir(testroot::path()).filePath(QStringLiteral("status-%1.png").arg(QTest::currentDataTag())));

    // Without a player the close completes at once; a playing player's
    // close completes on its stop event.
    QSignalSpy closedSpy(tile, &VideoDisplayWidget::onClosed);
    const bool playing = tile->player != nullptr;
    tile->closeVideo();
    QCOMPARE(tile->closed, !playing);
    QTRY_COMPARE_WITH_TIMEOUT(closedSpy.size(), 1, videoWaitMs);
    QVERIFY(tile->closed);
}

void TestVideoDisplay::periodText_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QString>("end");

    const QDateTime from(QDate(2026, 3, 7), QTime(10, 0));
    QTest::newRow("same day") << from << QDateTime(QDate(2026, 3, 7), QTime(10, 15)) << QStringLiteral(" - 10:15:00");
    const QDateTime nextDay(QDate(2026, 3, 8), QTime(0, 5));
    QTest::newRow("across midnight") << QDateTime(QDate(2026, 3, 7), QTime(23, 55)) << nextDay
                                     << QStringLiteral(" - ")
                                            + velmor::tvra::toString(nextDay, velmor::tvra::DateTimeFmt::Default);
    QTest::newRow("no end") << from << QDateTime() << QString();
}

void TestVideoDisplay::periodText()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QString, end);
    VideoData view = live(1, false);
    view.from = from;
    view.to = to;
    view.noarc = true;
    VideoDisplayWidget* tile = makeTile(view);
    QCOMPARE(tile->ui->label_arc->text(), velmor::tvra::toString(from, velmor::tvra::DateTimeFmt::Default) + end);
    QVERIFY(tile->ui->frame_arc->isVisible());
}

// The library draws into the video area's window: camera 1's colour bars,
// and camera 2's own picture beside it.
void TestVideoDisplay::rendersFrames()
{
    VideoDisplayWidget* bars = makeTile(live(1, true));
    VideoDisplayWidget* ball = makeTile(live(2, true));
    QVERIFY(QTest::qWaitForWindowExposed(bars));
    QVERIFY(QTest::qWaitForWindowExposed(ball));
    bars->showVideo();
    ball->showVideo();
    QVERIFY(bars->player && ball->player);

    const QString barsPath = QDir(testroot::path()).filePath(QStringLiteral("video-camera1.png"));
    QImage barsImage;
    QTRY_VERIFY_WITH_TIMEOUT(
        (barsImage = QImage(grabVideo(bars, QStringLiteral("video-camera1.png"))), showsColourBars(barsImage)), videoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(2) > 0, videoWaitMs);
    QImage ballImage;
    // The ball's picture: mostly black, no bars.
    QTRY_VERIFY_WITH_TIMEOUT(
        (ballImage = QImage(grabVideo(ball, QStringLiteral("video-camera2.png"))), showsBallPicture(ballImage)),
        videoWaitMs);
    QVERIFY(!showsColourBars(ballImage));
    QVERIFY(showsColourBars(QImage(barsPath)));
    bars->grab().save(QDir(testroot::path()).filePath(QStringLiteral("tile-camera1.png")));
}

// The picture is scaled into the video area, keeping its proportions, and
// centred: all seven bars of the test pattern across the width a small and a
// large tile allow, through bursts of resizes between the two, however the
// resizes fell against the player's own readings of the window's size.
void TestVideoDisplay::pictureFollowsResizes()
{
    VideoDisplayWidget* tile = makeTile(live(1, false));
    QVERIFY(QTest::qWaitForWindowExposed(tile));
    tile->showVideo();
    QVERIFY(tile->player);
    QImage picture;
    const auto whole = [tile, &picture] {
        picture = QGuiApplication::primaryScreen()->grabWindow(tile->ui->widget->winId()).toImage();
        return showsWholePicture(picture);
    };
    QTRY_VERIFY_WITH_TIMEOUT(whole(), videoWaitMs);
    // Sizes far enough apart that a picture scaled for the other one shows
    // too small or cut.
    const QSize sizes[] = {QSize(260, 200), QSize(900, 700)};
    for (int burst = 0; burst < 20; ++burst) {
        // One to six resizes, the last one to the other size than the
        // burst before.
        const int steps = 1 + burst % 6;
        for (int step = steps - 1; step >= 0; --step) {
            tile->resize(sizes[(burst + step) % 2]);
            QCoreApplication::processEvents();
        }
        (void)QTest::qWaitFor(whole, videoWaitMs); // the check below says what showed
        const BarsSpan span = barsSpan(picture, 6);
        if (!showsWholePicture(picture))
            picture.save(QDir(testroot::path()).filePath(QStringLiteral("scaled-wrong.png")));
        QVERIFY2(showsWholePicture(picture),
                 qPrintable(QStringLiteral("burst %1: video area %2 x %3, bars from %4 to %5")
                                .arg(burst)
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(span.left)
                                .arg(span.right)));
        if (burst < 2)
            picture.save(QDir(testroot::path()).filePath(QStringLiteral("scaled-%1.png").arg(picture.width())));
    }
}

// Each event reaches the tile whose player it names, and the close step of
// a playing tile runs on its stop event, on the GUI thread.
void TestVideoDisplay::eventsReachTheirOwnTile()
{
    // Only this test's lines count: a tile of an earlier test may have had
    // the address one of these gets.
    const int from = logcollector::logged().size();
    const auto countSince = [from](const QString& part) {
        const QStringList lines = logcollector::logged().mid(from);
        return int(std::count_if(lines.cbegin(), lines.cend(), [&part](const QString& line) { return line.contains(part); }));
    };
    VideoDisplayWidget* first = makeTile(live(1, true));
    VideoDisplayWidget* second = makeTile(live(2, true));
    first->showVideo();
    second->showVideo();
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(1) > 0 && rtsp.clientCount(2) > 0, videoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsColourBars(QImage(grabVideo(first, QStringLiteral("events-camera1.png")))), videoWaitMs);

    const QString secondEvents = QStringLiteral("%1 playerEvent").arg(
        QString::asprintf("%p", static_cast<const void*>(second)));
    rtsp.dropLiveClients(1);
    QTRY_COMPARE_WITH_TIMEOUT(first->ui->label_status->text(), textNoSignal, videoWaitMs);
    QVERIFY(countSince(QStringLiteral("%1 playerEvent").arg(QString::asprintf("%p", static_cast<const void*>(first))))
            > 0);
    QCOMPARE(second->ui->label_status->text(), textConnecting);
    QCOMPARE(second->ui->widget_form->styleSheet(), frameStyle(QStringLiteral("1px"), QStringLiteral("red")));
    QCOMPARE(countSince(secondEvents), 0);

    QSignalSpy closedSpy(second, &VideoDisplayWidget::onClosed);
    bool onGuiThread = false;
    connect(second, &VideoDisplayWidget::onClosed, this,
            [&onGuiThread] { onGuiThread = QThread::currentThread() == qApp->thread(); }, Qt::DirectConnection);
    second->closeVideo();
    QVERIFY(!second->closed); // waits for the player's stop
    QTRY_COMPARE_WITH_TIMEOUT(closedSpy.size(), 1, videoWaitMs);
    QVERIFY(second->closed);
    QVERIFY(onGuiThread);
    QVERIFY(!second->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(rtsp.clientCount(2), 0, videoWaitMs);
}

void TestVideoDisplay::pictureStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("archive clip ends") << QStringLiteral("archive");
    QTest::newRow("wrong password") << QStringLiteral("password");
    QTest::newRow("connection refused") << QStringLiteral("refused");
}

// The library reports the stopped picture; the tile shows it.
void TestVideoDisplay::pictureStops()
{
    QFETCH(QString, how);
    VideoData view = live(1, true);
    if (how == QLatin1String("archive")) {
        view.from = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
        view.to = QDateTime(QDate(2026, 3, 7), QTime(10, 15));
        view.url = rtspUrl(rtsp.port(), 1, camUser, camPassword, QStringLiteral("20260307T100000-20260307T101500"));
    } else if (how == QLatin1String("password")) {
        view.url = rtspUrl(rtsp.port(), 1, camUser, QStringLiteral("wrong"));
    } else {
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost));
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        view.url = rtspUrl(port, 1, camUser, camPassword);
    }
    VideoDisplayWidget* tile = makeTile(view);
    tile->showVideo();
    QVERIFY(tile->player);
    QTRY_COMPARE_WITH_TIMEOUT(tile->ui->label_status->text(), textNoSignal, 30000);
    QCOMPARE(tile->ui->widget_form->styleSheet(),
             how == QLatin1String("archive") ? frameStyle(QStringLiteral("2px"), QStringLiteral("#555555"))
                                             : frameStyle(QStringLiteral("2px"), QStringLiteral("red")));
    // A player whose picture stopped closes at once.
    QSignalSpy closedSpy(tile, &VideoDisplayWidget::onClosed);
    tile->closeVideo();
    QCOMPARE(closedSpy.size(), 1);
}

// "Повторить" asks the server for the same stretch again.
void TestVideoDisplay::replayRestartsArchive()
{
    VideoData view = live(3, true);
    view.from = QDateTime(QDate(2026, 3, 7), QTime(11, 0));
    view.to = QDateTime(QDate(2026, 3, 7), QTime(11, 30));
    const QString range = QStringLiteral("20260307T110000-20260307T113000");
    view.url = rtspUrl(rtsp.port(), 3, camUser, camPassword, range);
    VideoDisplayWidget* tile = makeTile(view);
    tile->showVideo();
    auto rangeRequests = [this, &range] {
        int count = 0;
        for (const VidsrvRtsp::Request& request : rtsp.requests())
            count += request.camera == 3 && request.range == range;
        return count;
    };
    // The clip has played to its end: every request of the first play is in.
    QTRY_COMPARE_WITH_TIMEOUT(tile->ui->label_status->text(), textNoSignal, 30000);
    const int firstPlay = rangeRequests();
    QVERIFY(firstPlay > 0);
    tile->ui->buttonReplay->click();
    QCOMPARE(tile->ui->label_status->text(), textConnecting);
    QTRY_VERIFY_WITH_TIMEOUT(rangeRequests() > firstPlay, videoWaitMs);
    QCOMPARE(rtsp.requests().constLast().range, range);
    tile->grab().save(QDir(testroot::path()).filePath(QStringLiteral("tile-archive.png")));
}

namespace {

// The mute state of this process's sound stream in the sound server's list,
// "yes", "no", or empty while there is none.
QString ownStreamMute()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000))
        return QString();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QString mute;
    for (const QString& block : QString::fromUtf8(pactl.readAllStandardOutput()).split(QStringLiteral("\n\n"))) {
        if (!block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid)))
            continue;
        for (const QString& line : block.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QStringLiteral("Mute:")))
                mute = line.trimmed().mid(5).trimmed();
    }
    return mute;
}

bool soundServerRuns()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool samePicture(const QPixmap& shown, const QString& resource)
{
    return !shown.isNull() && shown.toImage() == QPixmap(resource).toImage();
}

} // namespace

void TestVideoDisplay::soundSwitch()
{
    VideoDisplayWidget* tile = makeTile(live(1, true));
    QVERIFY(!tile->ui->labelSound->isVisible());
    tile->showVideo();
    QVERIFY(tile->ui->labelSound->isVisible());
    QVERIFY(samePicture(tile->ui->labelSound->pixmap(Qt::ReturnByValue), QStringLiteral(":/images/on_sound.png")));
    const bool withServer = soundServerRuns();
    if (withServer)
        QTRY_COMPARE_WITH_TIMEOUT(ownStreamMute(), QStringLiteral("no"), videoWaitMs);

    QTest::mouseClick(tile->ui->labelSound, Qt::LeftButton);
    QVERIFY(!tile->soundOn);
    QVERIFY(samePicture(tile->ui->labelSound->pixmap(Qt::ReturnByValue), QStringLiteral(":/images/off_sound.png")));
    if (withServer)
        QTRY_COMPARE_WITH_TIMEOUT(ownStreamMute(), QStringLiteral("yes"), videoWaitMs);
    tile->grab().save(QDir(testroot::path()).filePath(QStringLiteral("tile-muted.png")));

    QTest::mouseClick(tile->ui->labelSound, Qt::LeftButton);
    QVERIFY(tile->soundOn);
    QVERIFY(samePicture(tile->ui->labelSound->pixmap(Qt::ReturnByValue), QStringLiteral(":/images/on_sound.png")));
    if (!withServer)
        QSKIP("no sound server: the stream's mute state is not checked");
    QTRY_COMPARE_WITH_TIMEOUT(ownStreamMute(), QStringLiteral("no"), videoWaitMs);
}

// A tile deleted while its player plays leaves no pipeline behind: the
// server sees the stream torn down, and a late event for its player finds
// no tile.
void TestVideoDisplay::destroyWhilePlaying()
{
    QPointer<VideoDisplayWidget> tile = makeTile(live(4, false));
    tile->showVideo();
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(4) > 0, videoWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(grabVideo(tile, QStringLiteral("destroyed-before.png")).size() > 0, videoWaitMs);
    void* const player = tile->player;
    delete tile.data();
    QTRY_COMPARE_WITH_TIMEOUT(rtsp.clientCount(4), 0, videoWaitMs);
    QTest::qWait(200); // an X error from a late drawing would end the process here

    const int notFound = logcollector::count(QStringLiteral("callback not found"));
    Vidcore::onPlayerCallback(player, Vidcore::Error);
    Vidcore::onPlayerCallback(reinterpret_cast<void*>(quintptr(0x1234)), Vidcore::Stopped);
    QCOMPARE(logcollector::count(QStringLiteral("callback not found")), notFound + 2);
}

// With the switch set, a stop reports nothing: the tile stays closing. A
// second tile's stop, reported after the first one's on the library's single
// thread, shows that no report was left on the way.
void TestVideoDisplay::silentStopSwitch()
{
    VideoDisplayWidget* silent = makeTile(live(1, true));
    VideoDisplayWidget* reporting = makeTile(live(2, true));
    silent->showVideo();
    reporting->showVideo();
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(1) > 0 && rtsp.clientCount(2) > 0, videoWaitMs);
    qputenv(VIDCORE_SILENT_STOP_ENV, "1");
    silent->closeVideo();
    qunsetenv(VIDCORE_SILENT_STOP_ENV);
    reporting->closeVideo();
    QTRY_VERIFY_WITH_TIMEOUT(reporting->closed, videoWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(!silent->closed);
    QVERIFY(Vidcore::getInstance()->stateStopped(silent->player));
}

// Runs last: every line so far, the library's stderr included.
void TestVideoDisplay::passwordInNoLog()
{
    QVERIFY(logcollector::count(QStringLiteral("playerEvent")) > 0);
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("vidcore: "));
    QVERIFY(!text.contains("X Error")); // nothing drew into a window after it went
    QVERIFY(!text.contains(camPassword.toUtf8()));
    QVERIFY(!text.contains(QUrl::toPercentEncoding(camPassword)));
    for (const QString& line : logcollector::logged())
        QVERIFY2(!line.contains(camPassword), qPrintable(line));
}

QTEST_MAIN(TestVideoDisplay)
#include "tst_videodisplay.moc"
