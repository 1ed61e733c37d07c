// The camera tile without the player library on the library path: the
// binding tries to load it once, tiles show the missing module and close at
// once.

#include "schemes/video/vidcore.h"
#include "schemes/video/videodisplaywidget.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/videotestkit.h"
#include "ui_videodisplaywidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace videotestkit;

// Checks a camera tile whose player library cannot be loaded. Two tiles from the same view each
// show the video and get no player. Each shows the missing-module status in a red-bordered frame
// with no sound switch, and closes at once. The library stays unloaded, and the log shows one load
// failure and no missing entry point. initTestCase installs the log collector first so that the
// counts see every message.
class TestVideoDisplayNoLib : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void missingModule();
};

void TestVideoDisplayNoLib::initTestCase()
{
    logcollector::install();
}

void TestVideoDisplayNoLib::missingModule()
{
    VideoData view;
    view.url = rtspUrl(554, 1, QStringLiteral("operator"), QStringLiteral("secret"));
    view.title = QStringLiteral("Камера 1");
    view.frame = true;
    const VideoDisplayWidget::MediaFlags flags =
        VideoDisplayWidget::RtpOverRtsp | VideoDisplayWidget::NoSkipFrames | VideoDisplayWidget::NoDropLateFrames;
    VideoDisplayWidget first(view, flags);
    VideoDisplayWidget second(view, flags);
    for (VideoDisplayWidget* tile : {&first, &second}) {
        tile->showVideo();
        QVERIFY(!tile->player);
        QCOMPARE(tile->ui->label_status->text(), QStringLiteral("Отсутствует модуль"));
        QCOMPARE(tile->ui->widget_form->styleSheet(),
                 QStringLiteral("#widget_form {border-style: solid;border-width: 2px;border-color: red;}"));
        QVERIFY(!tile->ui->labelSound->isVisibleTo(tile));
        // The spy is made before closeVideo and its count is read without waiting, so onClosed
        // must be emitted during the call itself.
        QSignalSpy closedSpy(tile, &VideoDisplayWidget::onClosed);
        tile->closeVideo();
        QCOMPARE(closedSpy.size(), 1);
        QVERIFY(tile->closed);
    }
    QVERIFY(!Vidcore::getInstance()->lib.isLoaded());
    // The count is one across both tiles, so the second tile's showVideo must not retry the load.
    QCOMPARE(logcollector::count(QStringLiteral("load failed")), 1);
    QCOMPARE(logcollector::count(QStringLiteral("load method failed")), 0);
}

QTEST_MAIN(TestVideoDisplayNoLib)
#include "tst_videodisplaynolib.moc"
