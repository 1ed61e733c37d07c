// The zoomable picture view and the picture window around it.
#include "uikit/forms/imageform.h"
#include "uikit/widgets/qimagearea.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

// Writes a solid RGB32 image of the given size into the temporary directory and returns its path,
// or an empty string when saving fails, so the caller's setImage check fails rather than passing
// silently; calls with the default name overwrite the same file.
QString picture(const QTemporaryDir& dir, QSize size, const QString& name = "picture.png")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// Returns the factor carried by the latest scaleChanged emission, or -1 when the spy caught none,
// so a test expecting 0 or a real factor cannot pass on an area that never emitted.
double lastFactor(const QSignalSpy& spy)
{
    return spy.isEmpty() ? -1 : spy.last().first().toDouble();
}

} // namespace

class TestImageArea : public QObject
{
    Q_OBJECT

private slots:
    void nearestStep_data();
    void nearestStep();
    void fit_data();
    void fit();
    void bounds();
    void emptyArea();
    void keepsTemporaryFile();
    void wheelAndDrag();
    void scaleText_data();
    void scaleText();
    void windowButtons();
    void sharedPosition();

private:
    // One directory for the whole test object; every picture the tests write lives in it and is
    // removed with it.
    QTemporaryDir dir;
};

// Each row pairs a factor with the index of the zoom step nearest to it; factors outside the range
// clamp to index 0 or to the last index, 19.
void TestImageArea::nearestStep_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("index");

    QTest::newRow("below the first") << 0.001 << 0;
    QTest::newRow("above the last") << 7.0 << 19;
    QTest::newRow("a step itself") << 0.8 << 8;
    QTest::newRow("nearer the upper") << 0.3 << 4;
    QTest::newRow("nearer the lower") << 0.27 << 3;
    QTest::newRow("tie takes the larger") << 2.25 << 16;
}

void TestImageArea::nearestStep()
{
    QFETCH(double, factor);
    QFETCH(int, index);
    QCOMPARE(QImageArea::nearestStep(factor), index);
    // The table holds twenty steps, so index 19 in the data is the last one.
    QCOMPARE(QImageArea::zoomSteps().size(), 20);
}

void TestImageArea::fit_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("areaSize");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("zoomedIn");

    // The factor reported is that of the side that limits the fit.
    QTest::newRow("wide, limited by width") << QSize(1000, 500) << QSize(400, 400) << QSize(400, 200) << 0.4 << 4
                                            << 0.5;
    QTest::newRow("tall, limited by height") << QSize(500, 1000) << QSize(400, 400) << QSize(200, 400) << 0.4 << 4
                                             << 0.5;
    // Here 900/1000 = 0.9 but 400/500 = 0.8, so the height limits the fit and 1000x500 becomes
    // 800x400.
    QTest::newRow("wide, limited by height") << QSize(1000, 500) << QSize(900, 400) << QSize(800, 400) << 0.8 << 8
                                             << 0.9;
    QTest::newRow("own size") << QSize(300, 200) << QSize(300, 200) << QSize(300, 200) << 1.0 << 10 << 1.1;
    // 225/100 = 2.25 on both sides: a fit may enlarge a picture beyond its own size.
    QTest::newRow("small, enlarged") << QSize(100, 100) << QSize(225, 225) << QSize(225, 225) << 2.25 << 16 << 3.0;
}

void TestImageArea::fit()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, areaSize);
    QFETCH(QSize, shown);
    QFETCH(double, factor);
    QFETCH(int, step);
    QFETCH(double, zoomedIn);

    QImageArea area;
    // Without a frame the viewport takes the whole widget size, so the fitted size matches
    // areaSize exactly.
    area.setFrameShape(QFrame::NoFrame);
    area.resize(areaSize);
    // The spy is connected before loading so that the fit's own emission is captured.
    QSignalSpy scale(&area, &QImageArea::scaleChanged);
    const QString path = picture(dir, pictureSize);
    QVERIFY(area.setImage(path, true));
    QVERIFY(area.isLoaded());
    QCOMPARE(area.fileName(), path);
    QCOMPARE(area.shownPicture().size(), shown);
    QCOMPARE(area.factor(), factor);
    QCOMPARE(lastFactor(scale), factor);
    QCOMPARE(area.stepIndex(), step);

    // Zooming in from a fit goes to the step after stepIndex, not to a step derived from the
    // factor: from step 4 the expected factor is 0.5, from step 16 it is 3.0. The shown height is
    // truncated, e.g. 500 * 0.5 = 250.
    QVERIFY(area.zoomIn());
    QCOMPARE(lastFactor(scale), zoomedIn);
    QCOMPARE(area.shownPicture().height(), int(pictureSize.height() * zoomedIn));
    // The own size is step 10, the step that holds factor 1.0 in the nearestStep data.
    QVERIFY(area.zoomReal());
    QCOMPARE(area.shownPicture().size(), pictureSize);
    QCOMPARE(area.stepIndex(), 10);
}

// Beyond the last and the first step nothing changes.
void TestImageArea::bounds()
{
    QImageArea area;
    area.resize(200, 200);
    // A 100x50 picture; at the largest factor, 5.0, it is 250 pixels high.
    QVERIFY(area.setImage(picture(dir, QSize(100, 50)), true));
    while (area.zoomIn()) {
    }
    QCOMPARE(area.factor(), 5.0);
    // The spy starts only at the top step, so it sees just the refused zoomIn and whatever the
    // descent emits.
    QSignalSpy scale(&area, &QImageArea::scaleChanged);
    QVERIFY(!area.zoomIn());
    QCOMPARE(area.shownPicture().height(), 250);
    while (area.zoomOut()) {
    }
    QCOMPARE(area.factor(), 0.01);
    QCOMPARE(area.stepIndex(), 0);
    // Cleared after the descent, so the check below sees only the refused call at step 0, which
    // must emit nothing.
    scale.clear();
    QVERIFY(!area.zoomOut());
    QVERIFY(scale.isEmpty());
}

// Nothing to zoom: no picture, a bad file, a text; each clear reports 0.
void TestImageArea::emptyArea()
{
    QImageArea area;
    area.resize(200, 200);
    QSignalSpy scale(&area, &QImageArea::scaleChanged);
    // A fresh area with no picture refuses every kind of zoom and emits nothing.
    QVERIFY(!area.zoomIn() && !area.zoomOut() && !area.zoomReal() && !area.zoomFill());
    QVERIFY(scale.isEmpty());

    QVERIFY(area.setImage(picture(dir, QSize(40, 40)), true));
    const QString notPicture = dir.filePath("notes.txt");
    QFile file(notPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    // Whether or not the area is cleared first, a failed load leaves no picture and reports factor
    // 0.
    for (const bool clearFirst : {true, false}) {
        QVERIFY(area.setImage(picture(dir, QSize(40, 40)), true));
        QVERIFY(!area.setImage(notPicture, clearFirst));
        QVERIFY(!area.isLoaded());
        QVERIFY(area.shownPicture().isNull());
        QCOMPARE(lastFactor(scale), 0.0);
    }
    QVERIFY(!area.setMovie(notPicture));
    QVERIFY(!area.setFile(nullptr, true));

    // A text replaces the picture with a QLabel whose "styleclass" property carries the given
    // class; a text cannot be zoomed.
    area.setText("Нет схемы", "notice");
    QCOMPARE(area.findChild<QLabel*>()->text(), QString("Нет схемы"));
    QCOMPARE(area.findChild<QLabel*>()->property("styleclass").toString(), QString("notice"));
    QVERIFY(!area.zoomIn());
    // clear emits exactly one scaleChanged with 0, even when only a text is shown.
    scale.clear();
    area.clear();
    QCOMPARE(scale.count(), 1);
    QCOMPARE(lastFactor(scale), 0.0);
}

// The area keeps a temporary file alive while it shows it.
void TestImageArea::keepsTemporaryFile()
{
    QImageArea area;
    area.resize(100, 100);
    QString path;
    {
        // The test's shared pointer ends with this block, and QTemporaryFile deletes its file when
        // destroyed, so the file can outlive the block only through a reference the area keeps.
        QSharedPointer<QTemporaryFile> file(new QTemporaryFile(dir.filePath("XXXXXX.png")));
        QVERIFY(file->open());
        QImage(30, 30, QImage::Format_RGB32).save(file.data(), "PNG");
        file->close();
        path = file->fileName();
        QVERIFY(area.setFile(file, false));
    }
    QVERIFY(QFile::exists(path));
    // The file is still expected to exist after another picture replaces it.
    QVERIFY(area.setImage(picture(dir, QSize(10, 10)), true));
    QVERIFY(QFile::exists(path));
}

// The wheel zooms a step and does not scroll; a drag pans with the pointer.
void TestImageArea::wheelAndDrag()
{
    QImageArea area;
    area.resize(200, 200);
    // The area is shown and exposed so that mapToGlobal and the scroll bars work on a real
    // on-screen widget.
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(area.setImage(picture(dir, QSize(200, 200)), true));
    // A 200x200 picture in a 200x200 area fits at its own size, step 10.
    QCOMPARE(area.stepIndex(), 10);

    // Sends a vertical wheel event with the given angle delta straight to the viewport, where the
    // area takes wheel input; one notch is 120.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), QPointF(area.mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area.viewport(), &event);
    };
    // From step 10 two notches up reach 1.25, and one notch down returns to 1.1.
    wheel(120);
    wheel(120);
    QCOMPARE(area.factor(), 1.25);
    wheel(-120);
    QCOMPARE(area.factor(), 1.1);
    wheel(120);
    // Lets pending layout work run so the scroll ranges match the 250-pixel picture; the vertical
    // value staying at 0 shows the wheel zoomed rather than scrolled.
    QCoreApplication::processEvents();
    QVERIFY(area.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(area.verticalScrollBar()->value(), 0);

    // The area's widget is the label that draws the picture and receives the drag.
    QWidget* label = area.widget();
    area.horizontalScrollBar()->setValue(30);
    area.verticalScrollBar()->setValue(30);
    // Sends a move with the left button held but no press event; the test expects such moves alone
    // to drive the drag.
    const auto move = [&](QPoint global) {
        QMouseEvent event(QEvent::MouseMove, label->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(label, &event);
    };
    const QPoint start = label->mapToGlobal(QPoint(100, 100));
    move(start);
    // Moving the pointer 10 right and 5 down pulls the view with it, so the scroll values fall by
    // the same amounts: 30 - 10 = 20 and 30 - 5 = 25.
    move(start + QPoint(10, 5));
    QCOMPARE(area.horizontalScrollBar()->value(), 20);
    QCOMPARE(area.verticalScrollBar()->value(), 25);
    QCOMPARE(label->cursor().shape(), Qt::SizeAllCursor);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(label->mapToGlobal(QPoint(1, 1))), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Releasing the button ends the drag and restores the arrow cursor.
    QCoreApplication::sendEvent(label, &release);
    QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);

    // A non-interactive area ignores the wheel, so the factor stays at 1.25.
    area.setInteractive(false);
    wheel(120);
    QCOMPARE(area.factor(), 1.25);
}

void TestImageArea::scaleText_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("text"); // empty: hidden

    QTest::newRow("half") << 0.5 << "50%";
    QTest::newRow("own size") << 1.0 << "100%";
    // 0.125 * 100 = 12.5, and a half per cent rounds up to 13.
    QTest::newRow("half a per cent rounds up") << 0.125 << "13%";
    QTest::newRow("fitted") << 0.4 << "40%";
    QTest::newRow("zero") << 0.0 << "";
    QTest::newRow("negative") << -1.0 << "";
    QTest::newRow("not a number") << std::nan("") << "";
}

void TestImageArea::scaleText()
{
    QFETCH(double, factor);
    QFETCH(QString, text);

    ImageForm form(nullptr);
    form.show();
    auto* label = form.findChild<QLabel*>("label_Scale");
    // A valid factor first makes the label visible, so the rows expecting no label prove that
    // setScaleText hides it, not merely that it was never shown.
    form.setScaleText(0.75);
    form.setScaleText(factor);
    QCOMPARE(label->isVisible(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(label->text(), text);
}

// Every step the buttons take shows at once; a press the viewer ignores
// leaves the label; a file that is no picture hides it.
void TestImageArea::windowButtons()
{
    ImageForm form(nullptr);
    // The window stays above other windows, does not end the application when closed, and carries
    // an icon.
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!form.windowIcon().pixmap(32, 32).isNull());
    form.resize(520, 403);
    // The 2000x1000 picture is fitted into the window; whatever factor results, the label must
    // show it times 100, rounded.
    form.showImage("План объекта", picture(dir, QSize(2000, 1000)));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QString("План объекта"));
    auto* label = form.findChild<QLabel*>("label_Scale");
    const QString fitted = label->text();
    QVERIFY(label->isVisible());
    QCOMPARE(fitted, QString("%1%").arg(std::lround(form.imageArea()->factor() * 100)));

    // Real size shows 100%, one step in 110%, and two steps out 90%, the step below 1.0.
    form.findChild<QToolButton*>("button_ZoomReal")->click();
    QCOMPARE(label->text(), QString("100%"));
    form.findChild<QToolButton*>("button_ZoomIn")->click();
    QCOMPARE(label->text(), QString("110%"));
    form.findChild<QToolButton*>("button_ZoomOut")->click();
    form.findChild<QToolButton*>("button_ZoomOut")->click();
    QCOMPARE(label->text(), QString("90%"));
    // Zooming the area directly must still update the label, down to 1% at step 0, and a further
    // press there leaves it unchanged.
    while (form.imageArea()->zoomOut()) {
    }
    QCOMPARE(label->text(), QString("1%"));
    form.findChild<QToolButton*>("button_ZoomOut")->click();
    QCOMPARE(label->text(), QString("1%"));

    // A missing file still sets the title and keeps the window open, but hides the scale, and a
    // zoom press on nothing does not bring the label back.
    form.showImage("Фото", dir.filePath("missing.png"));
    QCOMPARE(form.windowTitle(), QString("Фото"));
    QVERIFY(form.isVisible());
    QVERIFY(!label->isVisible());
    form.findChild<QToolButton*>("button_ZoomIn")->click();
    QVERIFY(!label->isVisible());
}

// The next picture window opens where the last one was hidden, unless that
// was exactly (0, 0); a visible window stays where it is.
void TestImageArea::sharedPosition()
{
    // lastPosition is static and shared by all picture windows, so the second window sees where
    // the first was hidden.
    ImageForm first(nullptr);
    ImageForm second(nullptr);
    first.show();
    first.move(120, 130);
    // Moving a shown window can take effect asynchronously in the window system, so the position
    // is polled for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(first.pos(), QPoint(120, 130), 5000);
    first.hide();
    QCOMPARE(ImageForm::lastPosition, QPoint(120, 130));
    // Showing a picture in a hidden window moves it to the stored position.
    second.showImage("Схема", picture(dir, QSize(50, 50)));
    QCOMPARE(second.pos(), QPoint(120, 130));
    second.move(200, 210);
    // The second window is visible now, so a new picture leaves it where it was moved.
    second.showImage("Схема", picture(dir, QSize(60, 60)));
    QCOMPARE(second.pos(), QPoint(200, 210));

    // (0, 0) counts as no stored position, so the third window opens where it was moved.
    ImageForm::lastPosition = QPoint(0, 0);
    ImageForm third(nullptr);
    third.move(40, 50);
    third.show();
    QCOMPARE(third.pos(), QPoint(40, 50));
}

QTEST_MAIN(TestImageArea)
#include "tst_imagearea.moc"
