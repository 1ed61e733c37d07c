// The camera tile pool with our player library on the test run's X server:
// sequences of views opened, re-announced, refused, closed one by one, by
// the archive link and with the window, and restored, each checked for the
// tiles' grid cells, the counters, the camera list and what is saved; a
// player that never reports its stop against the window's close.

#include "schemes/video/videodisplaypool.h"
#include "platform/vidcore/vidcoreapi.h"
#include "tests/schemes/videotestkit.h"
#include "tests/testroot.h"
#include "tests/sim/vidsrv/vidsrvrtsp.h"
#include "ui_videodisplaypool.h"
#include "ui_videodisplaywidget.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString limitText = QStringLiteral("Слишком много открытых просмотров видео с IP камер!!!\nЗакройте хотябы одну!");

// A port nobody listens on: the tile's player fails at once, which is all a
// sequence of the pool needs.
QString refusedUrl(int idobj)
{
    return QStringLiteral("rtsp://127.0.0.1:1/camera=%1&stream=0").arg(idobj);
}

// A camera of the simulator.
QString simUrl(int port, int camera, const QString& range = QString())
{
    return videotestkit::rtspUrl(port, camera, QStringLiteral("video"), QStringLiteral("secret"), range);
}

QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 3, 7), QTime(hour, 0));
}

// "k/o" for a live view, "k/o@h" for an archive view from h o'clock.
QString camText(int idtvrkernel, int idobj, const QDateTime& from)
{
    QString text = QStringLiteral("%1/%2").arg(idtvrkernel).arg(idobj);
    if (from.isValid())
        text += QStringLiteral("@%1").arg(from.time().hour());
    return text;
}

QStringList camTexts(const QList<VideoData>& cams)
{
    QStringList texts;
    for (const VideoData& cam : cams)
        texts << camText(cam.idtvrkernel, cam.idobj, cam.from);
    return texts;
}

// A record from its text: "k/o" live, "k/o@h" archive, "k/o!" live with the
// alarm frame; "k/0" and "k/o-" (no title) are invalid.
VideoData record(const QString& text)
{
    VideoData view;
    QString rest = text;
    if (rest.endsWith('!')) {
        view.frame = true;
        rest.chop(1);
    }
    const bool untitled = rest.endsWith('-');
    if (untitled)
        rest.chop(1);
    const QStringList archive = rest.split('@');
    const QStringList ids = archive.first().split('/');
    view.idtvrkernel = ids.at(0).toInt();
    view.idobj = ids.at(1).toInt();
    if (archive.size() > 1) {
        view.from = at(archive.at(1).toInt());
        view.to = view.from.addSecs(3600);
    }
    view.title = untitled ? QString() : QStringLiteral("Камера %1").arg(view.idobj);
    view.url = refusedUrl(view.idobj);
    return view;
}

} // namespace

class TestVideoDisplayPool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void sequences_data();
    void sequences();
    void silentPlayerCannotHoldTheClose();
    void viewAskedWhileClosingStays();
    void fiveTilesPicture();
    void unsavedGeometryOpensOverParent();

private:
    // Runs one step of a sequence on the pool.
    void step(const QString& what);
    // The tiles as "o@row,column" in list order.
    QStringList cells() const;
    // Closes every message box that opens, counting them.
    void watchBoxes();

    std::unique_ptr<VideoDisplayPool> pool;
    QTimer boxWatch;
    QStringList boxes;
    VidsrvRtsp rtsp;
};

void TestVideoDisplayPool::initTestCase()
{
    rtsp.setAccount(QStringLiteral("video"), QStringLiteral("secret"));
    QVERIFY(rtsp.start());
    VideoDisplayPool::setCloseWaitMs(1500);
    connect(&boxWatch, &QTimer::timeout, this, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle() + '|' + box->text() + '|' + QString::number(box->icon());
            box->reject();
        }
    });
    boxWatch.start(20);
}

void TestVideoDisplayPool::cleanup()
{
    if (pool) {
        pool->close();
        pool.reset();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    boxes.clear();
}

void TestVideoDisplayPool::cleanupTestCase()
{
    rtsp.stop();
}

QStringList TestVideoDisplayPool::cells() const
{
    QStringList found;
    QGridLayout* grid = pool->ui->gridLayout_poolVideoDisplay;
    for (const QPointer<VideoDisplayWidget>& tile : pool->tiles) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        const int index = tile ? grid->indexOf(tile) : -1;
        if (index >= 0)
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        found << QStringLiteral("%1@%2,%3").arg(tile ? tile->idobj : -1).arg(row).arg(column);
    }
    return found;
}

// Steps: "+<record>" opens a view (addCamera); "x<i>" closes tile i by its
// own close control and waits until it is gone; "arcs" clicks "закрыть все";
// "win" closes the window; "R<record>,<record>" restores with the geometry
// 40,40 500x400; "12" opens twelve live views 1/1..1/12.
void TestVideoDisplayPool::step(const QString& what)
{
    if (what.startsWith('+')) {
        pool->addCamera(record(what.mid(1)));
    } else if (what.startsWith('x')) {
        const int count = pool->tiles.size();
        VideoDisplayWidget* tile = pool->tiles.at(what.mid(1).toInt());
        QTest::mouseClick(tile->ui->labelClose, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(pool->tiles.size(), count - 1, 15000);
    } else if (what == QLatin1String("arcs")) {
        QTest::mouseClick(pool->ui->label_CloseVideoarcs, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(pool->tiles.cbegin(), pool->tiles.cend(),
                                              [](const QPointer<VideoDisplayWidget>& t) { return t->from.isValid(); }),
                                 15000);
    } else if (what == QLatin1String("win")) {
        pool->close();
    } else if (what.startsWith('R')) {
        QList<VideoData> cams;
        const QString list = what.mid(1);
        if (!list.isEmpty()) {
            for (const QString& each : list.split(','))
                cams << record(each);
        }
        pool->setDataCam(QRect(40, 40, 500, 400), cams);
    } else if (what == QLatin1String("12")) {
        for (int i = 1; i <= 12; ++i)
            pool->addCamera(record(QStringLiteral("1/%1").arg(i)));
    }
}

void TestVideoDisplayPool::sequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("cells");     // o@row,column in list order
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("archives");      // empty: the archive frame is hidden
    QTest::addColumn<QStringList>("cams");      // the camera list
    QTest::addColumn<QStringList>("saved");     // what getDataCam returns
    QTest::addColumn<int>("limitBoxes");
    QTest::addColumn<bool>("visible");

    QStringList twelve;
    const QStringList twelveCells = {"1@0,0", "2@0,1", "3@1,0", "4@1,1", "5@0,2",  "6@1,2",
                                     "7@2,0", "8@2,1", "9@2,2", "10@0,3", "11@1,3", "12@2,3"};
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("1/%1").arg(i);

    QTest::newRow("one tile fills the grid")
        << QStringList{"+1/1"} << QStringList{"1@0,0"} << "Камеры: 1 / 12" << QString() << QStringList{"1/1"}
        << QStringList{"1/1"} << 0 << true;
    QTest::newRow("twelve on the position table")
        << QStringList{"12"} << twelveCells << "Камеры: 12 / 12" << QString() << twelve << twelve << 0 << true;
    QTest::newRow("a 13th view gets the limit box")
        << QStringList{"12", "+1/13"} << twelveCells << "Камеры: 12 / 12" << QString() << twelve << twelve << 1
        << true;
    QTest::newRow("at the limit a repeated live view gets the box too")
        << QStringList{"12", "+1/5!"} << twelveCells << "Камеры: 12 / 12" << QString() << twelve << twelve << 1
        << true;
    QTest::newRow("the same live camera of one Kernel opens once")
        << QStringList{"+1/7", "+1/7!"} << QStringList{"7@0,0"} << "Камеры: 1 / 12" << QString()
        << QStringList{"1/7"} << QStringList{"1/7"} << 0 << true;
    QTest::newRow("the same archive period twice gives two tiles")
        << QStringList{"+1/7@10", "+1/7@10"} << QStringList{"7@0,0", "7@0,1"} << "Камеры: 2 / 12"
        << "Архивы: 2" << QStringList{"1/7@10", "1/7@10"} << QStringList() << 0 << true;
    QTest::newRow("one object id live from two Kernels gives two tiles")
        << QStringList{"+1/7", "+2/7"} << QStringList{"7@0,0", "7@0,1"} << "Камеры: 2 / 12" << QString()
        << QStringList{"1/7", "2/7"} << QStringList{"1/7", "2/7"} << 0 << true;
    QTest::newRow("closing the second of four moves the others up")
        << QStringList{"+1/1", "+1/2", "+1/3", "+1/4", "x1"} << QStringList{"1@0,0", "3@0,1", "4@1,0"}
        << "Камеры: 3 / 12" << QString() << QStringList{"1/1", "1/3", "1/4"} << QStringList{"1/1", "1/3", "1/4"}
        << 0 << true;
    QTest::newRow("closing one of two Kernels' tiles keeps the other's entry")
        << QStringList{"+1/7", "+2/7", "x0"} << QStringList{"7@0,0"} << "Камеры: 1 / 12" << QString()
        << QStringList{"2/7"} << QStringList{"2/7"} << 0 << true;
    QTest::newRow("closing a live tile keeps the archive entry of its camera")
        << QStringList{"+1/7@10", "+1/7", "x1"} << QStringList{"7@0,0"} << "Камеры: 1 / 12" << "Архивы: 1"
        << QStringList{"1/7@10"} << QStringList() << 0 << true;
    QTest::newRow("closing every archive hides the archive frame")
        << QStringList{"+1/1", "+1/2@10", "+1/3", "+1/4@11", "arcs"} << QStringList{"1@0,0", "3@0,1"}
        << "Камеры: 2 / 12" << QString() << QStringList{"1/1", "1/3"} << QStringList{"1/1", "1/3"} << 0 << true;
    QTest::newRow("closing the last archive tile by itself hides the frame")
        << QStringList{"+1/1", "+1/2@10", "x1"} << QStringList{"1@0,0"} << "Камеры: 1 / 12" << QString()
        << QStringList{"1/1"} << QStringList{"1/1"} << 0 << true;
    QTest::newRow("closing the window closes all five")
        << QStringList{"+1/1", "+1/2", "+1/3", "+1/4@10", "+1/5@11", "win"} << QStringList() << "Камеры: 0 / 12"
        << QString() << QStringList() << QStringList() << 0 << false;
    QTest::newRow("the next view after the close shows the window again")
        << QStringList{"+1/1", "win", "+1/2"} << QStringList{"2@0,0"} << "Камеры: 1 / 12" << QString()
        << QStringList{"1/2"} << QStringList{"1/2"} << 0 << true;
    QTest::newRow("restoring two live cameras")
        << QStringList{"R1/3,2/4"} << QStringList{"3@0,0", "4@0,1"} << "Камеры: 2 / 12" << QString()
        << QStringList{"1/3", "2/4"} << QStringList{"1/3", "2/4"} << 0 << true;
    QTest::newRow("a restored duplicate stays in the list, opening nothing")
        << QStringList{"R1/3,1/3"} << QStringList{"3@0,0"} << "Камеры: 1 / 12" << QString()
        << QStringList{"1/3", "1/3"} << QStringList{"1/3", "1/3"} << 0 << true;
    QTest::newRow("restoring an empty list changes only the geometry")
        << QStringList{"R"} << QStringList() << "Камеры: 0" << QString() << QStringList() << QStringList() << 0
        << false;
    QTest::newRow("records without object id or title open nothing")
        << QStringList{"+1/0", "+1/5-"} << QStringList() << "Камеры: 0" << QString() << QStringList()
        << QStringList() << 0 << false;
}

void TestVideoDisplayPool::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, cells);
    QFETCH(QString, counter);
    QFETCH(QString, archives);
    QFETCH(QStringList, cams);
    QFETCH(QStringList, saved);
    QFETCH(int, limitBoxes);
    QFETCH(bool, visible);

    pool = std::make_unique<VideoDisplayPool>();
    pool->setGeometry(10, 10, 380, 240);
    QVERIFY(!pool->isVisible());
    QVERIFY(pool->ui->frame_Videoarcs->isHidden());
    for (const QString& each : steps)
        step(each);

    QCOMPARE(this->cells(), cells);
    QCOMPARE(pool->ui->currentCountVideocams->text(), counter);
    QCOMPARE(pool->ui->frame_Videoarcs->isHidden(), archives.isEmpty());
    if (!archives.isEmpty())
        QCOMPARE(pool->ui->currentCountVideoarcs->text(), archives);
    QCOMPARE(camTexts(pool->cams), cams);
    QRect geometry;
    QList<VideoData> out;
    pool->getDataCam(geometry, out);
    QCOMPARE(camTexts(out), saved);
    QCOMPARE(geometry, pool->geometry());
    if (steps.first().startsWith('R'))
        QCOMPARE(geometry, QRect(40, 40, 500, 400));
    QCOMPARE(boxes.size(), limitBoxes);
    for (const QString& box : qAsConst(boxes))
        QCOMPARE(box, QStringLiteral("Внимание|%1|%2").arg(limitText).arg(int(QMessageBox::Critical)));
    QCOMPARE(pool->isVisible(), visible);
    if (steps.contains(QStringLiteral("+1/7!"))) {
        // The open tile was re-framed: it plays again and blinks.
        QCOMPARE(pool->tiles.first()->blinkCount, 5);
    }
}

// A player that never reports its stop: the close ends after its bound with
// no tile left, the players released and the list empty; a reporting tile
// beside it closes the ordinary way.
void TestVideoDisplayPool::silentPlayerCannotHoldTheClose()
{
    pool = std::make_unique<VideoDisplayPool>();
    for (int camera : {1, 2}) {
        VideoData view = record(QStringLiteral("1/%1").arg(camera));
        view.url = simUrl(rtsp.port(), camera);
        pool->addCamera(view);
    }
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(1) > 0 && rtsp.clientCount(2) > 0, 20000);
    QPointer<VideoDisplayWidget> first = pool->tiles.at(0);
    QPointer<VideoDisplayWidget> second = pool->tiles.at(1);
    qputenv(VIDCORE_SILENT_STOP_ENV, "1");
    QTimer::singleShot(0, [&] { qunsetenv(VIDCORE_SILENT_STOP_ENV); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("closeVideo: no stop reported by 2 tile"));
    pool->close();
    QVERIFY(!pool->isVisible());
    QVERIFY(pool->tiles.isEmpty());
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
    QVERIFY(pool->cams.isEmpty());
    QCOMPARE(pool->ui->currentCountVideocams->text(), QStringLiteral("Камеры: 0 / 12"));
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(1) == 0 && rtsp.clientCount(2) == 0, 20000);
}

// A view asked while the window waits for its stopped tiles (an alarm's
// camera) opens a tile that the close keeps: only the stopped tile that never
// reports is released, and the window stays open with the new view.
void TestVideoDisplayPool::viewAskedWhileClosingStays()
{
    pool = std::make_unique<VideoDisplayPool>();
    VideoData view = record(QStringLiteral("1/1"));
    view.url = simUrl(rtsp.port(), 1);
    pool->addCamera(view);
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(1) > 0, 20000);
    QPointer<VideoDisplayWidget> stopped = pool->tiles.at(0);
    qputenv(VIDCORE_SILENT_STOP_ENV, "1");
    QTimer::singleShot(0, [] { qunsetenv(VIDCORE_SILENT_STOP_ENV); });
    QTimer::singleShot(200, [this] {
        VideoData alarm = record(QStringLiteral("1/2"));
        alarm.url = simUrl(rtsp.port(), 2);
        pool->addCamera(alarm);
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("closeVideo: no stop reported by 1 tile"));
    pool->close();
    QVERIFY(pool->isVisible());
    QVERIFY(stopped.isNull());
    QCOMPARE(pool->tiles.size(), 1);
    QVERIFY(pool->tiles.at(0));
    QCOMPARE(pool->tiles.at(0)->idobj, 2);
    QCOMPARE(camTexts(pool->cams), QStringList {QStringLiteral("1/2")});
    QCOMPARE(pool->ui->currentCountVideocams->text(), QStringLiteral("Камеры: 1 / 12"));
    QTRY_VERIFY_WITH_TIMEOUT(rtsp.clientCount(2) > 0, 20000);
    QVERIFY(QDir().mkpath(testroot::path()));
    QVERIFY(pool->grab().save(QDir(testroot::path()).filePath(QStringLiteral("videopool-keptview.png"))));
}

// Five tiles, three live ones playing and two archive ones with their bars:
// each at its cell, the counters, each live tile's pattern in its video
// area; the window is saved as a picture to be looked at.
void TestVideoDisplayPool::fiveTilesPicture()
{
    VideoDisplayWidget::setFrameTimes(60000, 500);
    pool = std::make_unique<VideoDisplayPool>();
    pool->setGeometry(0, 0, 1280, 980);
    for (int camera : {1, 2, 3}) {
        VideoData view = record(QStringLiteral("1/%1").arg(camera));
        view.url = simUrl(rtsp.port(), camera);
        pool->addCamera(view);
    }
    for (int hour : {10, 11}) {
        VideoData view = record(QStringLiteral("1/4@%1").arg(hour));
        view.url = simUrl(rtsp.port(), 4, QStringLiteral("20260307T%10000Z-20260307T%20000Z").arg(hour).arg(hour + 1));
        pool->addCamera(view);
    }
    QVERIFY(QTest::qWaitForWindowExposed(pool.get()));
    QCOMPARE(cells(), QStringList({"1@0,0", "2@0,1", "3@1,0", "4@1,1", "4@0,2"}));
    QCOMPARE(pool->ui->currentCountVideocams->text(), QStringLiteral("Камеры: 5 / 12"));
    QCOMPARE(pool->ui->currentCountVideoarcs->text(), QStringLiteral("Архивы: 2"));
    QVERIFY(pool->ui->frame_Videoarcs->isVisible());
    QDir().mkpath(testroot::path());
    for (int i = 0; i < 3; ++i) {
        VideoDisplayWidget* tile = pool->tiles.at(i);
        const auto playing = [tile, i] {
            const QImage picture = QGuiApplication::primaryScreen()->grabWindow(tile->ui->widget->winId()).toImage();
            picture.save(QDir(testroot::path()).filePath(QStringLiteral("videodisplaypool-tile%1.png").arg(i)));
            // Camera 1 plays the colour bars, the others the ball.
            return i == 0 ? videotestkit::showsColourBars(picture)
                          : videotestkit::showsBallPicture(picture) && !videotestkit::showsColourBars(picture);
        };
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 30000);
    }
    for (const QPointer<VideoDisplayWidget>& tile : qAsConst(pool->tiles))
        QVERIFY(tile->ui->labelClose->isVisible());
    for (int i = 3; i < 5; ++i) {
        QVERIFY(pool->tiles.at(i)->ui->frame_arc->isVisible());
        const QString period = pool->tiles.at(i)->ui->label_arc->text();
        QVERIFY2(period.endsWith(QStringLiteral("%1:00:00 - %2:00:00").arg(7 + i).arg(8 + i)),
                 qPrintable(period));
    }
    QVERIFY(QGuiApplication::primaryScreen()
                ->grabWindow(0, pool->x(), pool->y(), pool->frameGeometry().width(), pool->frameGeometry().height())
                .save(QDir(testroot::path()).filePath(QStringLiteral("videodisplaypool.png"))));
    VideoDisplayWidget::setFrameTimes(5000, 500);
}

// A profile that never saved the window (no size, position 0,0) restores a
// camera: the window opens at its own size over its parent, not shrunk into
// the screen's corner, and its tile shows the whole picture scaled into it.
void TestVideoDisplayPool::unsavedGeometryOpensOverParent()
{
    QWidget parent;
    parent.setGeometry(200, 150, 900, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto* restored = new VideoDisplayPool(&parent);
    VideoData view = record(QStringLiteral("1/1"));
    view.url = simUrl(rtsp.port(), 1);
    restored->setDataCam(QRect(QPoint(0, 0), QSize(-1, -1)), {view});
    QVERIFY(QTest::qWaitForWindowExposed(restored));
    QCOMPARE(restored->size(), QSize(380, 240));
    QVERIFY2(parent.geometry().contains(restored->geometry()),
             qPrintable(QStringLiteral("at %1,%2").arg(restored->x()).arg(restored->y())));
    const QPoint offset = restored->geometry().center() - parent.geometry().center();
    QVERIFY2(offset.manhattanLength() <= 60, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    VideoDisplayWidget* tile = restored->tiles.at(0);
    QImage picture;
    QTRY_VERIFY_WITH_TIMEOUT(
        (picture = QGuiApplication::primaryScreen()->grabWindow(tile->ui->widget->winId()).toImage(),
         videotestkit::showsWholePicture(picture)),
        30000);
    QVERIFY(QGuiApplication::primaryScreen()
                ->grabWindow(0, restored->x(), restored->y(), restored->width(), restored->height())
                .save(QDir(testroot::path()).filePath(QStringLiteral("videopool-restored.png"))));
    restored->close();
}

#include "tst_videodisplaypool.moc"
QTEST_MAIN(TestVideoDisplayPool)
