// The scheme page in the real engine, fed packs written by the pack writer:
// every element kind, hatches, doors, texts and a picture drawn where the fit
// puts them; markup that is not JSON; the sheet of state symbols; links,
// "Назад" and hover reports. Colours are sampled at places computed from the
// fit; a valid plan must leave no console line of the page.

#include "schemes/schemeviewwidget.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/schemeviewtest.h"
#include "tests/testroot.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QWebEngineView>

#include <cmath>

using schemeviewtest::evaluate;
using schemeviewtest::packBytes;
using schemeviewtest::PackViewData;

namespace {

// Read on the GUI thread, where the widget, the bridge and the page log.
QStringList& logLines = logcollector::lines();

// The page's console lines reach the log marked "[JS]". Only lines logged at or after index `from`
// are returned, so each check sees the lines of its own plan.
QStringList pageLines(int from)
{
    return logLines.mid(from).filter(QStringLiteral("[JS]"));
}

// The frame of every test: 900 by 700, so that a plan of 800 by 600 is
// shown at scale 1 with its corner at (50, 50).
constexpr int frameWidth = 900;
constexpr int frameHeight = 700;
// (900 - 800) / 2 = 50 across and (700 - 600) / 2 = 50 down. Every plan point is offset by this to
// find its widget pixel while the plan is at scale 1 and not panned.
const QPoint planOrigin(50, 50);

// Builds one plan node: its kind as className, the attributes with the id added, and data that
// gets priority 1 unless the caller set one.
QJsonObject element(const QString& kind, const QString& id, QJsonObject attrs, QJsonObject data = {})
{
    attrs.insert(QStringLiteral("id"), id);
    if (!data.contains(QStringLiteral("priority")))
        data.insert(QStringLiteral("priority"), 1);
    return QJsonObject{{"className", kind}, {"attrs", attrs}, {"data", data}};
}

// A plan of `children` whose outline is the box (0, 0)-(800, 600): two
// small corner marks in the background colour hold it.
QByteArray markup(QJsonArray children, const QJsonObject& data = {}, const QString& corners = QStringLiteral("#ffffff"))
{
    // Rects are placed by their centre, as the symbol sheet's cells show. This mark covers 0 to 10
    // and the other covers 790 to 800, so together they span exactly (0, 0)-(800, 600).
    children.prepend(element("Rect", "corner-a", {{"x", 5}, {"y", 5}, {"width", 10}, {"height", 10}, {"fill", corners}},
                             {{"type_fill", "color"}}));
    children.prepend(element("Rect", "corner-b",
                             {{"x", 795}, {"y", 595}, {"width", 10}, {"height", 10}, {"fill", corners}},
                             {{"type_fill", "color"}}));
    QJsonObject plan{{"className", "Stage"},
                     {"attrs", QJsonObject{{"width", 100}, {"height", 100}}},
                     {"children", QJsonArray{QJsonObject{{"className", "Layer"},
                                                         {"attrs", QJsonObject{}},
                                                         {"children", children}}}}};
    // When given, the data object applies to the whole plan, such as the background fill used by
    // drawsEveryKind.
    if (!data.isEmpty())
        plan.insert(QStringLiteral("data"), data);
    return QJsonDocument(plan).toJson(QJsonDocument::Compact);
}

// A 30 by 20 PNG of one colour. The Image element stretches it to 60 by 40, so any pixel inside
// shows that colour.
QByteArray solidPng(const QColor& color)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Compares red, green and blue within the tolerance each, so blended edges still pass; alpha is
// not compared.
bool near(QColor a, QColor b, int tolerance = 10)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// A widget on screen with the built-in page ready.
struct Page {
    SchemeViewWidget widget;
    // Each showScheme emission marks a plan fitted; each getScheme emission is the page asking for
    // another plan.
    QSignalSpy shown{&widget, &SchemeViewWidget::showScheme};
    QSignalSpy asked{&widget, &SchemeViewWidget::getScheme};

    Page()
    {
        widget.resize(frameWidth, frameHeight);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Loading an empty path gives the built-in page.
        QVERIFY(widget.load(QString()));
    }

    QWebEngineView* view() { return widget.findChild<QWebEngineView*>(); }

    // Shows plan `id` and waits until the page has fitted it.
    void show(int id, const QByteArray& plan, const QByteArray& binds = "{}",
              const QMap<QString, QPair<QString, QByteArray>>& images = {})
    {
        // Counts from the emissions before the call, so a repeat of the same id still waits for
        // its own fit, for up to 10 s.
        const int before = shown.count();
        widget.setViewData(id, new PackViewData(packBytes(plan, binds, images)));
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() > before, 10000);
    }

    // Grabs the widget afresh on every call, so each sample sees the latest frame.
    QImage picture() { return widget.grab().toImage(); }

    // The colour at plan point `p` (scale 1, the plan's corner at planOrigin).
    QColor at(QPoint p) { return picture().pixelColor(planOrigin + p); }

    // Saved under testroot::path(), which initTestCase() empties and makes again.
    void save(const QString& name) { QVERIFY(widget.grab().save(testroot::path() + "/" + name)); }

    // The view's input widget, once the engine has made it (null if never).
    QWidget* input()
    {
        // The engine makes its input widget only after the view shows. This waits up to 5 s, then
        // warns and returns whatever focusProxy() is, possibly null.
        if (!QTest::qWaitFor([&] { return view()->focusProxy() != nullptr; }, 5000))
            qWarning("the web view made no input widget");
        return view()->focusProxy();
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint planPoint)
    {
        // The plan point becomes a widget point through planOrigin. The event goes to the input
        // widget, where the engine takes it as the page's pointer.
        const QPoint pos = planOrigin + planPoint;
        QWidget* target = input();
        // A press carries its own button as held; a move or a release carries none.
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    void moveTo(QPoint planPoint) { mouse(QEvent::MouseMove, Qt::NoButton, planPoint); }

    // The move comes first, so the page has the pointer over the element when the press arrives.
    void click(QPoint planPoint)
    {
        moveTo(planPoint);
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, planPoint);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, planPoint);
    }
};

// How often the colour turns from the background to something else and
// back along `count` pixels from `from` in steps of `step`.
int changesAlong(const QImage& image, QPoint from, QPoint step, int count, QColor background)
{
    int changes = 0;
    // Starts from the first pixel's state. With a tolerance of 30, blended edges count as
    // background only when close to it.
    bool wasBackground = near(image.pixelColor(from), background, 30);
    for (int i = 1; i < count; ++i) {
        const bool isBackground = near(image.pixelColor(from + step * i), background, 30);
        // Each change is one edge: a line crossed whole gives two, so five lines give ten.
        if (isBackground != wasBackground)
            ++changes;
        wasBackground = isBackground;
    }
    return changes;
}

int changesAlongRow(const QImage& image, int y, int x0, int x1, QColor background)
{
    // Inclusive of x1, hence the count x1 - x0 + 1.
    return changesAlong(image, QPoint(x0, y), QPoint(1, 0), x1 - x0 + 1, background);
}

// The dark pixels of a cell: where a symbol's black lines lie.
int darkPixels(const QImage& image, QRect cell)
{
    // A pixel counts as dark when its grey value is under 100 of 255.
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

// The span of columns that hold dark pixels within a cell.
int darkWidth(const QImage& image, QRect cell)
{
    // The ends start inverted, so any dark pixel sets both. A cell with none returns cell.left() -
    // cell.right(), a negative width.
    int left = cell.right();
    int right = cell.left();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return right - left;
}

// The plan's fill in drawsEveryKind, and its corner marks too, so only the elements stand out from
// it.
const QColor background(0x40, 0x40, 0x40);

} // namespace

class TestSchemePage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawsEveryKind_data();
    void drawsEveryKind();
    void markupNotJsonKeepsPlan();
    void symbolSheet();
    void linksAndBack();
    void hoverReports();
    void zoomKeepsPointInPlace();
    void dragMovesWholePlan();
    void hugeHatchFollowsView();
    void commandMenu();

private:
    // The plan of every kind, drawn once for all rows of its table.
    std::unique_ptr<Page> m_kinds;
    // Grabbed once, by the first row; every later row samples this picture rather than the live
    // widget.
    QImage m_kindsPicture;
};

void TestSchemePage::initTestCase()
{
    // Removed and made again, so the saved pictures all come from this run.
    QDir(testroot::path()).removeRecursively();
    QVERIFY(QDir().mkpath(testroot::path()));
    // Installed first, so every line from the page and the widget can be read from logLines.
    logcollector::install();
}

void TestSchemePage::cleanupTestCase()
{
    // The kinds page goes before the previous message handler is put back, so its last lines still
    // go to the collector.
    m_kinds.reset();
    qInstallMessageHandler(logcollector::previous());
}

// Each row: an element of one kind and a plan point where its colour shows
// (or, for the absent ones, where the background shows).
void TestSchemePage::drawsEveryKind_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("color");
    // A point that no element covers shows the plan's fill.
    QTest::newRow("background") << QPoint(760, 260) << background;
    QTest::newRow("Rect") << QPoint(80, 80) << QColor("#e03030");
    QTest::newRow("Square") << QPoint(200, 80) << QColor("#30e030");
    QTest::newRow("Parallelogram") << QPoint(320, 80) << QColor("#3030e0");
    QTest::newRow("Circle") << QPoint(440, 80) << QColor("#e0e030");
    QTest::newRow("Ellipse") << QPoint(560, 80) << QColor("#e030e0");
    // et1, with angle 360, is a whole ellipse. et2, with angle 90 from start angle 0, is the
    // lower-right quarter cut off by its chord.
    QTest::newRow("EllipseTruncated whole") << QPoint(650, 80) << QColor("#30e0e0");
    // (725, 220) lies 35 across and 20 down from et2's centre. 35/50 + 20/30 = 1.37 puts it beyond
    // the chord, and (35/50)² + (20/30)² = 0.93 puts it inside the ellipse.
    QTest::newRow("EllipseTruncated segment") << QPoint(725, 220) << QColor("#30a0e0");
    // (700, 205): 10/50 + 5/30 = 0.37 falls short of the chord, in the triangle that the segment
    // leaves out.
    QTest::newRow("EllipseTruncated cut off") << QPoint(700, 205) << background;
    // (670, 190) lies up and to the left of the centre, in a quarter that the 90 degrees do not
    // reach.
    QTest::newRow("EllipseTruncated other quarter") << QPoint(670, 190) << background;
    QTest::newRow("EllipseArc") << QPoint(80, 235) << QColor("#a0a0ff");
    // Each door has radius 40 and sweeps 90 degrees. The point sits 14 across and 14 down from
    // d1's centre, in its lower-right quarter.
    QTest::newRow("EllipseDoor start 0") << QPoint(214, 214) << QColor("#ff8000");
    // Start angle 90 turns d2's quarter to the lower left: (306, 214) is 14 left of its centre.
    QTest::newRow("EllipseDoor start 90") << QPoint(306, 214) << QColor("#ff8000");
    // Rotation 180 turns d3's quarter to the upper left, (426, 186), and leaves (454, 214) empty.
    QTest::newRow("EllipseDoor turned 180") << QPoint(426, 186) << QColor("#ff8000");
    QTest::newRow("EllipseDoor outside") << QPoint(454, 214) << background;
    QTest::newRow("Wedge") << QPoint(574, 214) << QColor("#008080");
    QTest::newRow("Triangle") << QPoint(80, 340) << QColor("#804000");
    // pg1 is drawn without its scaleX of 3. Its points span 60 across from x 200, so (230, 350)
    // shows the fill and (300, 350), which only a triple width would reach, shows the background.
    QTest::newRow("Polygon") << QPoint(230, 350) << QColor("#408000");
    QTest::newRow("Polygon not scaled") << QPoint(300, 350) << background;
    QTest::newRow("Polyline") << QPoint(360, 320) << QColor("#ff0080");
    QTest::newRow("Line") << QPoint(480, 350) << QColor("#0080ff");
    QTest::newRow("Text box") << QPoint(548, 330) << QColor("#c0ffc0");
    QTest::newRow("Image") << QPoint(720, 350) << QColor("#20a0c0");
    // pr5 and pr1 cover the same box. pr5 is listed first yet shows on top by priority 5 over 1,
    // so list order does not decide.
    QTest::newRow("priority 5 over 1") << QPoint(80, 560) << QColor("#ff0000");
    // The kind Star is not drawn.
    QTest::newRow("unknown kind") << QPoint(700, 560) << background;
    // type_fill none leaves nf1's inside unfilled despite its fill colour; only the white stroke
    // at its edges shows.
    QTest::newRow("no fill") << QPoint(200, 560) << background;
}

void TestSchemePage::drawsEveryKind()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, color);
    // The plan is built, shown and checked on the first row only. m_kinds keeps the page alive
    // until cleanupTestCase().
    if (!m_kinds) {
        m_kinds = std::make_unique<Page>();
        Page* page = m_kinds.get();
        const int from = logLines.size();
        const QJsonObject filled{{"type_fill", "color"}};
        QJsonArray children{
            element("Rect", "r1", {{"x", 80}, {"y", 80}, {"width", 80}, {"height", 60}, {"fill", "#e03030"}},
                    filled),
            element("Square", "s1", {{"x", 200}, {"y", 80}, {"width", 60}, {"height", 60}, {"fill", "#30e030"}},
                    filled),
            element("Parallelogram", "p1",
                    {{"x", 320}, {"y", 80}, {"width", 80}, {"height", 50}, {"skewX", 0.3}, {"fill", "#3030e0"}},
                    filled),
            element("Circle", "c1", {{"x", 440}, {"y", 80}, {"radius", 30}, {"fill", "#e0e030"}}, filled),
            element("Ellipse", "e1", {{"x", 560}, {"y", 80}, {"radiusX", 50}, {"radiusY", 25}, {"fill", "#e030e0"}},
                    filled),
            element("EllipseTruncated", "et1",
                    {{"x", 690}, {"y", 80}, {"radiusX", 50}, {"radiusY", 30}, {"angle", 360}, {"fill", "#30e0e0"}},
                    filled),
            element("EllipseTruncated", "et2",
                    {{"x", 690}, {"y", 200}, {"radiusX", 50}, {"radiusY", 30}, {"angle", 90}, {"fill", "#30a0e0"}},
                    {{"type_fill", "color"}, {"startAngle", 0}}),
            element("EllipseArc", "ea1",
                    {{"x", 80},
                     {"y", 220},
                     {"radiusX", 50},
                     {"radiusY", 30},
                     {"angle", 180},
                     {"fill", "#a0a0ff"},
                     {"stroke", "black"}},
                    {{"startAngle", 0}}),
            element("EllipseDoor", "d1",
                    {{"x", 200}, {"y", 200}, {"radius", 40}, {"angle", 90}, {"fill", "#ff8000"}, {"stroke", "black"}},
                    {{"startAngle", 0}}),
            element("EllipseDoor", "d2",
                    {{"x", 320}, {"y", 200}, {"radius", 40}, {"angle", 90}, {"fill", "#ff8000"}, {"stroke", "black"}},
                    {{"startAngle", 90}}),
            element("EllipseDoor", "d3",
                    {{"x", 440},
                     {"y", 200},
                     {"radius", 40},
                     {"angle", 90},
                     {"rotation", 180},
                     {"fill", "#ff8000"},
                     {"stroke", "black"}},
                    {{"startAngle", 0}}),
            element("Wedge", "w1", {{"x", 560}, {"y", 200}, {"radius", 40}, {"angle", 90}, {"fill", "#008080"}},
                    filled),
            element("Triangle", "t1",
                    {{"x", 80}, {"y", 350}, {"points", QJsonArray{0, 0, 80, 0, 40, 60}}, {"fill", "#804000"}},
                    filled),
            element("Polygon", "pg1",
                    {{"x", 200},
                     {"y", 330},
                     {"scaleX", 3},
                     {"points", QJsonArray{0, 0, 60, 0, 60, 40, 0, 40}},
                     {"fill", "#408000"}},
                    filled),
            element("Polyline", "pl1",
                    {{"x", 320}, {"y", 320}, {"points", QJsonArray{0, 0, 80, 0, 80, 60}}, {"stroke", "#ff0080"},
                     {"strokeWidth", 8}}),
            element("Line", "ln1",
                    {{"x", 440}, {"y", 320}, {"points", QJsonArray{0, 0, 80, 60}}, {"stroke", "#0080ff"},
                     {"strokeWidth", 8}}),
            element("Text", "tx1",
                    {{"x", 600}, {"y", 350}, {"width", 120}, {"height", 50}, {"text", "Склад"}, {"fontSize", 14},
                     {"fill", "black"}},
                    {{"type_fill", "color"}, {"fill_text", "#c0ffc0"}, {"stroke_text", "black"},
                     {"stroke_text_width", 1}}),
            element("Text", "tx2",
                    {{"x", 600}, {"y", 420}, {"width", 120}, {"height", 30}, {"text", "Без связей"}, {"fontSize", 14},
                     {"fill", "black"}},
                    {{"type_fill", "color"}, {"fill_text", "#ffffff"}}),
            element("Image", "im1", {{"x", 720}, {"y", 350}, {"width", 60}, {"height", 40}},
                    {{"image", QJsonObject{{"id", "pic.png"}}}}),
            element("Rect", "pr5", {{"x", 80}, {"y", 560}, {"width", 40}, {"height", 40}, {"fill", "#ff0000"}},
                    {{"type_fill", "color"}, {"priority", 5}}),
            element("Rect", "pr1", {{"x", 80}, {"y", 560}, {"width", 40}, {"height", 40}, {"fill", "#0000ff"}},
                    {{"type_fill", "color"}, {"priority", 1}}),
            element("Star", "st1", {{"x", 700}, {"y", 560}, {"width", 40}, {"height", 40}, {"fill", "#ff0000"}},
                    filled),
            element("Rect", "nf1",
                    {{"x", 200}, {"y", 560}, {"width", 40}, {"height", 40}, {"fill", "#ff0000"}, {"stroke", "white"}},
                    {{"type_fill", "none"}}),
        };
        // The hatch patterns in a row, each 100 by 60, lines in yellow.
        const QStringList patterns{"diagonal", "cross", "horizontal", "vertical", "grid"};
        // The five patterns are centred at x 80, 200, 320, 440 and 560.
        for (int i = 0; i < patterns.size(); ++i)
            children << element("Rect", "h" + patterns.at(i),
                                {{"x", 80 + 120 * i}, {"y", 480}, {"width", 100}, {"height", 60}, {"fill", "#ffff00"}},
                                {{"type_fill", "hatch"}, {"type_hatch", patterns.at(i)}});
        // A width of -60 mirrors the box. Its vertical hatch is checked across x 675 to 725 below.
        children << element("Rect", "hmirrored",
                            {{"x", 700}, {"y", 480}, {"width", -60}, {"height", 60}, {"fill", "#ffff00"}},
                            {{"type_fill", "hatch"}, {"type_hatch", "vertical"}});
        // The plan's own fill and its corner marks are both 0x404040, the background the rows
        // compare against.
        const QByteArray plan =
            markup(children, {{"type_fill", "color"}, {"fill", "#404040"}}, QStringLiteral("#404040"));
        // tx1, bound to device 1, is the text expected to answer the mouse. pic.png goes into the
        // pack as image/png.
        page->show(1, plan, R"({"#device:1": ["tx1"]})",
                   {{QStringLiteral("pic.png"), {QStringLiteral("image/png"), solidPng(QColor("#20a0c0"))}}});
        // The picture and the hatches arrive on their own.
        QTRY_VERIFY_WITH_TIMEOUT(near(page->at(QPoint(720, 350)), QColor("#20a0c0")), 10000);
        // Eight changes across the vertical hatch show that its lines are drawn. The check below
        // asks for ten in the settled picture.
        QTRY_VERIFY_WITH_TIMEOUT(changesAlongRow(page->picture(), 50 + 480, 50 + 445, 50 + 515, background) >= 8, 10000);
        // A short wait lets the last frames settle before the one grab that all rows share.
        QTest::qWait(200);
        const QImage picture = page->picture();
        page->save(QStringLiteral("schemepage-kinds.png"));
        // A valid plan leaves no console line of the page.
        QCOMPARE(pageLines(from), QStringList());

        // Hatch lines alternate with the background along a row of the
        // vertical pattern, and of its mirrored copy; a column crosses the
        // horizontal lines.
        QVERIFY(changesAlongRow(picture, 50 + 480, 50 + 445, 50 + 515, background) >= 10);
        QVERIFY(changesAlongRow(picture, 50 + 480, 50 + 675, 50 + 725, background) >= 6);
        QVERIFY(changesAlong(picture, QPoint(50 + 320, 50 + 455), QPoint(0, 1), 50, background) >= 6);
        // The diagonal, cross and grid boxes are each sampled 45 pixels either side of x = 50 + 80
        // + 120 × index; for cross, at index 1, that is 250.
        for (const char* pattern : {"diagonal", "cross", "grid"}) {
            const int x = 50 + 80 + 120 * patterns.indexOf(QLatin1String(pattern));
            QVERIFY2(changesAlongRow(picture, 50 + 481, x - 45, x + 45, background) >= 4, pattern);
        }
        // The text without associations does not answer the mouse, the one with does.
        QCOMPARE(evaluate(page->view()->page(), "Konva.stages[0].findOne('#tx1').listening()").toBool(), true);
        QCOMPARE(evaluate(page->view()->page(), "Konva.stages[0].findOne('#tx2').listening()").toBool(), false);
        // The main layer is not draggable as a Konva node, yet dragMovesWholePlan finds that a
        // drag moves the whole plan.
        QCOMPARE(evaluate(page->view()->page(), "Konva.stages[0].findOne('.main_layer').draggable()").toBool(), false);
        m_kindsPicture = picture;
    }
    QVERIFY(!m_kindsPicture.isNull());
    // Each row samples its plan point offset by planOrigin; on failure, the message names the
    // colour found.
    const QColor found = m_kindsPicture.pixelColor(planOrigin + point);
    QVERIFY2(near(found, color), qPrintable(QStringLiteral("%1 at (%2, %3) instead of %4")
                                                .arg(found.name())
                                                .arg(point.x())
                                                .arg(point.y())
                                                .arg(color.name())));
}

void TestSchemePage::markupNotJsonKeepsPlan()
{
    Page page;
    const QByteArray good = markup({element("Rect", "r1",
                                            {{"x", 400}, {"y", 300}, {"width", 200}, {"height", 100}, {"fill", "#e03030"}},
                                            {{"type_fill", "color"}})});
    // A good plan comes first, so the failures after it have a plan to keep.
    page.show(1, good);
    QTRY_VERIFY(near(page.at(QPoint(400, 300)), QColor("#e03030")));

    int from = logLines.size();
    // Markup cut off mid-object: the page logs a SyntaxError, and plan 1 stays on show.
    page.widget.setViewData(2, new PackViewData(packBytes("{\"className\": \"Stage\", ", "{}")));
    QTRY_VERIFY(!pageLines(from).filter(QStringLiteral("SyntaxError")).isEmpty());
    QTest::qWait(200);
    QVERIFY(near(page.at(QPoint(400, 300)), QColor("#e03030")));
    // White shows where plan 1 has no element, since its markup gives no fill.
    QVERIFY(near(page.at(QPoint(100, 100)), QColor(Qt::white)));

    // Associations that are not JSON: the same.
    from = logLines.size();
    // Good markup with bindings that are not JSON also ends in a SyntaxError line.
    page.widget.setViewData(3, new PackViewData(packBytes(good, "{#device")));
    QTRY_VERIFY(!pageLines(from).filter(QStringLiteral("SyntaxError")).isEmpty());

    // Incomplete elements are skipped, a picture that does not load leaves
    // its place empty with a console line; the page goes on drawing.
    from = logLines.size();
    // nodata lacks data, nokind lacks className, and the green rect has an empty id. None of the
    // three shows at (100, 100).
    const QByteArray rough = markup({
        QJsonObject{{"className", "Rect"}, {"attrs", QJsonObject{{"id", "nodata"}, {"x", 100}, {"y", 100}}}},
        QJsonObject{{"attrs", QJsonObject{{"id", "nokind"}}}, {"data", QJsonObject{{"priority", 1}}}},
        element("Rect", "", {{"x", 100}, {"y", 100}, {"width", 50}, {"height", 50}, {"fill", "#00ff00"}},
                {{"type_fill", "color"}}),
        element("Image", "broken", {{"x", 600}, {"y", 300}, {"width", 60}, {"height", 40}},
                {{"image", QJsonObject{{"id", "broken.png"}}}}),
        element("Rect", "r2", {{"x", 300}, {"y", 300}, {"width", 100}, {"height", 100}, {"fill", "#3030e0"}},
                {{"type_fill", "color"}}),
    });
    // broken.png's bytes are not a PNG, so that picture fails while r2 is still drawn.
    page.show(4, rough, "{}", {{QStringLiteral("broken.png"), {QStringLiteral("image/png"), QByteArray("not a png")}}});
    QTRY_VERIFY(near(page.at(QPoint(300, 300)), QColor("#3030e0")));
    QTRY_VERIFY(!pageLines(from)
                     .filter(QStringLiteral("Error: Couldn't upload image: velmor-schemeview://"))
                     .filter(QStringLiteral("broken.png"))
                     .isEmpty());
    QVERIFY(near(page.at(QPoint(100, 100)), QColor(Qt::white)));
    // The broken picture's box keeps the plan's white.
    QVERIFY(near(page.at(QPoint(600, 300)), QColor(Qt::white)));
    page.save(QStringLiteral("schemepage-rough.png"));
}

void TestSchemePage::symbolSheet()
{
    const QStringList keys{
        "Square_Ohmic", "Square_Acoustic", "Square_MagneticContact1", "Square_MagneticContact2",
        "Square_Piezoelectric", "Square_ShockContact", "Square_Ultrasonic", "Square_Combined", "Square_Mixed",
        "Square_RadioWave", "Square_OptoelectronicInfaredPassiveVolumetric",
        "Square_OptoelectronicInfaredPassiveSurface", "Square_OptoelectronicInfaredPassiveLinear",
        "Square_ElectricContactKnife", "Square_ExplosiveGas", "Square_LightCombined", "Square_CipherDevice",
        "Square_Capacitive", "Square_Default", "Rect_Turnstile", "Rect_TravelFinite", "Rect_Barrier",
        "Rect_RadioWaveSingle", "Rect_RadioWaveTwo", "Rect_OptoelectronicActiveSingleUnit",
        "Rect_OptoelectronicActiveTwoUnit", "Rect_Speech", "Rect_VideoCamera", "Rect_VideoCameraRotate",
        "Rect_VideoCameraGermetic", "Rect_AirlockVestibule", "Rect_ReaderWithoutKeyboard", "Rect_ReaderWithKeyboard",
        "Rect_ReceptionControlDevice", "Rect_ExpanderNZone", "Rect_ControlPanelNotProgrammable",
        "Rect_ControlPanelProgrammable", "Rect_RelayControlModule", "Circle_Speech", "Circle_ElectricContactManual",
        "Circle_Light", "Circle_VideoCameraDomed", "No_Such_Symbol"};
    // 42 known symbol keys and one unknown key, placed last, so later checks can use cells.first()
    // and cells.last().
    QCOMPARE(keys.size(), 43);
    QJsonArray children;
    QList<QRect> cells;
    // 9 columns of cells 80 by 50 every 88 by 64 pixels; the last row holds
    // the circles and the three stretched symbols short and long.
    for (int i = 0; i < keys.size(); ++i) {
        // Nine to a row, 88 apart across and 64 down. Key 10 is centred at (133, 99) and the last
        // key, 42, at (573, 291).
        const QPoint centre(45 + 88 * (i % 9), 35 + 64 * (i / 9));
        children << element("Rect", QStringLiteral("s%1").arg(i),
                            {{"x", centre.x()}, {"y", centre.y()}, {"width", 80}, {"height", 50}, {"fill", "#ffffff"}},
                            {{"type_fill", "color"}, {"type_symbol", keys.at(i)}});
        // The cell is the 80 by 50 element one pixel in on each side, in widget pixels: centre
        // minus (39, 24), size 78 by 48.
        cells << QRect(planOrigin + centre - QPoint(39, 24), QSize(78, 48));
    }
    // The four Circle_ keys are drawn again on Circle elements of radius 28, along y 380.
    const QStringList circles = keys.filter(QRegularExpression("^Circle_"));
    for (int i = 0; i < circles.size(); ++i)
        children << element("Circle", QStringLiteral("c%1").arg(i),
                            {{"x", 45 + 88 * i}, {"y", 380}, {"radius", 28}, {"fill", "#ffffff"}},
                            {{"type_fill", "color"}, {"type_symbol", circles.at(i)}});
    // Each of these keys is drawn on a 90-pixel and a 600-pixel box. Their cells are the boxes one
    // pixel in: x 16 to 103 and x 141 to 738.
    const QStringList stretched{"Rect_Barrier", "Rect_OptoelectronicActiveTwoUnit", "Rect_RadioWaveTwo"};
    QList<QPair<QRect, QRect>> stretchCells;
    for (int i = 0; i < stretched.size(); ++i) {
        // Rows 45 apart from y 460, below the circles.
        const int y = 460 + 45 * i;
        children << element("Rect", QStringLiteral("short%1").arg(i),
                            {{"x", 60}, {"y", y}, {"width", 90}, {"height", 30}, {"fill", "#ffffff"}},
                            {{"type_fill", "color"}, {"type_symbol", stretched.at(i)}});
        children << element("Rect", QStringLiteral("long%1").arg(i),
                            {{"x", 440}, {"y", y}, {"width", 600}, {"height", 30}, {"fill", "#ffffff"}},
                            {{"type_fill", "color"}, {"type_symbol", stretched.at(i)}});
        stretchCells << qMakePair(QRect(planOrigin + QPoint(16, y - 14), QSize(88, 28)),
                                  QRect(planOrigin + QPoint(141, y - 14), QSize(598, 28)));
    }
    Page page;
    const int from = logLines.size();
    page.show(1, markup(children, {}, QStringLiteral("#ffffff")));
    // The unknown key's cell and the last long bar are drawn last; once both have dark pixels, the
    // sheet is complete.
    QTRY_VERIFY_WITH_TIMEOUT(darkPixels(page.picture(), stretchCells.last().second) > 0
                                 && darkPixels(page.picture(), cells.last()) > 0,
                             10000);
    QTest::qWait(300);
    const QImage picture = page.picture();
    page.save(QStringLiteral("schemepage-symbols.png"));
    QCOMPARE(pageLines(from), QStringList());

    // More than 30 dark pixels means the cell holds a drawing, not only the white fill.
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY2(darkPixels(picture, cells.at(i)) > 30, qPrintable(keys.at(i)));
    // The unknown key draws Square_Ohmic, pixel for pixel.
    QCOMPARE(picture.copy(cells.last()), picture.copy(cells.first()));
    // Every drawing differs from every other.
    for (int i = 0; i < keys.size() - 1; ++i)
        for (int j = i + 1; j < keys.size() - 1; ++j)
            QVERIFY2(picture.copy(cells.at(i)) != picture.copy(cells.at(j)),
                     qPrintable(keys.at(i) + " " + keys.at(j)));
    for (int i = 0; i < circles.size(); ++i) {
        // A 40 by 40 box about each circle's centre, inside its radius of 28.
        const QRect cell(planOrigin + QPoint(45 + 88 * i - 20, 380 - 20), QSize(40, 40));
        QVERIFY2(darkPixels(picture, cell) > 30, qPrintable(circles.at(i)));
    }
    // The stretched symbols grow with the element's length.
    for (int i = 0; i < stretched.size(); ++i) {
        // The short bar must nearly span its 88-pixel cell, over 70, and the long bar its 598,
        // over 560, so each drawing follows its box's length.
        const int shortWidth = darkWidth(picture, stretchCells.at(i).first);
        const int longWidth = darkWidth(picture, stretchCells.at(i).second);
        QVERIFY2(shortWidth > 70 && longWidth > 560, qPrintable(QStringLiteral("%1: %2 and %3")
                                                                    .arg(stretched.at(i))
                                                                    .arg(shortWidth)
                                                                    .arg(longWidth)));
    }
}

namespace {

// Three plans: 1 links to 2 ("Склад"), 2 links to 3; a linked element lies
// at plan point (200, 200) of each.
QByteArray linkPlan(const QString& fill)
{
    // The link rect's fill shows which plan is on show; the bound rect at (500, 200) is the same
    // on every plan.
    return markup({element("Rect", "link",
                           {{"x", 200}, {"y", 200}, {"width", 120}, {"height", 80}, {"fill", fill}},
                           {{"type_fill", "color"}, {"title", "Переход"}}),
                   element("Rect", "bound",
                           {{"x", 500}, {"y", 200}, {"width", 120}, {"height", 80}, {"fill", "#808080"}},
                           {{"type_fill", "color"}, {"title", "Датчик"}})});
}

QByteArray linkBinds(int target, const QString& title)
{
    // The "#scheme:N" key leads the link primitive to plan N with its title. The bound rect
    // carries devices 3 and 8 and camera 2, which hoverReports reads back.
    return QJsonDocument(QJsonObject{{QStringLiteral("#scheme:%1").arg(target),
                                      QJsonArray{QJsonObject{{"primitive", QJsonObject{{"id", "link"}}},
                                                             {"scheme", QJsonObject{{"id", target}, {"title", title}}}}}},
                                     {"#device:3", QJsonArray{"bound"}},
                                     {"#device:8", QJsonArray{"bound"}},
                                     {"#camera:2", QJsonArray{"bound"}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

void TestSchemePage::linksAndBack()
{
    Page page;
    auto* back = page.widget.findChild<QPushButton*>();
    // Indexed by plan id; index 0 is never used.
    const QStringList fills{"", "#e03030", "#30e030", "#3030e0"};
    auto showPlan = [&](int id) {
        // Plans 1 and 2 link to the next plan; plan 3 has no bindings.
        page.show(id, linkPlan(fills.at(id)), id < 3 ? linkBinds(id + 1, "План " + QString::number(id + 1)) : "{}");
        // The link's colour at (200, 200) shows the plan drawn, not only fitted.
        QTRY_VERIFY(near(page.at(QPoint(200, 200)), QColor(fills.at(id))));
    };
    const int from = logLines.size();
    showPlan(1);
    // No history yet, so no back button.
    QVERIFY(!back->isVisible());

    // A click on the link only asks for plan 2 through getScheme; the plan on show changes when
    // showPlan(2) hands it over.
    page.click(QPoint(200, 200));
    QTRY_COMPARE(page.asked.count(), 1);
    QCOMPARE(page.asked.last().at(0).toInt(), 2);
    showPlan(2);
    QTRY_VERIFY(back->isVisible());
    page.save(QStringLiteral("schemepage-linked.png"));

    page.moveTo(QPoint(400, 400));
    page.click(QPoint(200, 200));
    QTRY_COMPARE(page.asked.count(), 2);
    QCOMPARE(page.asked.last().at(0).toInt(), 3);
    showPlan(3);
    QVERIFY(back->isVisible());

    // Back twice: 2, then 1, and the button goes.
    QTest::mouseClick(back, Qt::LeftButton);
    // Back asks for plan 2 through getScheme, just as a link does.
    QTRY_COMPARE(page.asked.count(), 3);
    QCOMPARE(page.asked.last().at(0).toInt(), 2);
    showPlan(2);
    QVERIFY(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE(page.asked.count(), 4);
    QCOMPARE(page.asked.last().at(0).toInt(), 1);
    showPlan(1);
    QTRY_VERIFY(!back->isVisible());
    // Each press of back reaches the log as one schemeBack message from the page.
    QCOMPARE(logLines.mid(from).filter(QStringLiteral("RECD schemeBack")).size(), 2);
    QCOMPARE(pageLines(from), QStringList());

    // A plan opened by the program starts the history afresh.
    page.click(QPoint(200, 200));
    QTRY_COMPARE(page.asked.count(), 5);
    showPlan(2);
    QTRY_VERIFY(back->isVisible());
    // Plan 3, handed over by setViewData rather than asked for by the page, clears the history,
    // and the back button goes with it.
    page.widget.setViewData(3, new PackViewData(packBytes(linkPlan(fills.at(3)), "{}")));
    QTRY_VERIFY(!back->isVisible());
}

void TestSchemePage::hoverReports()
{
    Page page;
    page.show(1, linkPlan("#e03030"), linkBinds(2, "Склад"));
    // The page reports the fit before the next frame draws the plan, and the
    // elements answer the pointer only once drawn.
    QTRY_VERIFY(near(page.at(QPoint(202, 202)), QColor("#e03030")));
    // The pointer starts off every element, so the next moves enter one.
    page.moveTo(QPoint(700, 500));

    int from = logLines.size();
    page.moveTo(QPoint(500, 200));
    page.moveTo(QPoint(502, 202));
    // The camera line comes last, so once it is there the whole report is.
    QTRY_VERIFY(!logLines.mid(from).filter(QRegularExpression("RECD \\(camera\\) 0 = 2")).isEmpty());
    const QStringList report = logLines.mid(from).filter(QStringLiteral("RECD ("));
    // One report for the bound rect: its title, then the devices by index, 0 = 3 and 1 = 8, then
    // camera 0 = 2.
    QCOMPARE(report.size(), 4);
    QVERIFY(report.at(0).contains(QStringLiteral("RECD (title) \"Датчик\"")));
    QVERIFY(report.at(1).contains(QStringLiteral("RECD (device) 0 = 3")));
    QVERIFY(report.at(2).contains(QStringLiteral("RECD (device) 1 = 8")));
    QVERIFY(report.at(3).contains(QStringLiteral("RECD (camera) 0 = 2")));
    // The bound rect has no link, so it shows no tooltip.
    QCOMPARE(evaluate(page.view()->page(), "document.querySelectorAll('#portals .tooltip').length").toInt(), 0);

    // Onto the linked element: its report, the pointer cursor and the tooltip.
    from = logLines.size();
    page.moveTo(QPoint(200, 200));
    page.moveTo(QPoint(202, 202));
    // Entering the link first resets the previous selection, then reports scheme 0 = 2.
    QTRY_VERIFY(!logLines.mid(from).filter(QStringLiteral("RECD resetSelectElement")).isEmpty());
    QTRY_VERIFY(!logLines.mid(from).filter(QRegularExpression("RECD \\(scheme\\) 0 = 2")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(page.view()->page(), "document.querySelector('#portals .tooltip').textContent").toString(),
        QStringLiteral("Перейти к плану \"Склад\""), 20000);
    const QVariantMap box = evaluate(page.view()->page(),
                                     "(() => { const r = document.querySelector('#portals .tooltip')"
                                     ".getBoundingClientRect(); return { left: r.left, top: r.top }; })()")
                                .toMap();
    // The pointer is at widget (252, 252), and the tooltip's corner is 24 right and 48 up of it:
    // (276, 204).
    QCOMPARE(box.value("left").toInt(), 50 + 202 + 24);
    QCOMPARE(box.value("top").toInt(), 50 + 202 - 48);
    QCOMPARE(evaluate(page.view()->page(), "Konva.stages[0].container().style.cursor").toString(),
             QStringLiteral("pointer"));
    page.save(QStringLiteral("schemepage-tooltip.png"));

    // A wheel turn closes the tooltip.
    QWidget* input = page.input();
    const QPoint on = planOrigin + QPoint(202, 202);
    // One wheel step backward, delta -120, over the link.
    QWheelEvent wheel(QPointF(on), QPointF(input->mapToGlobal(on)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(input, &wheel);
    QTRY_COMPARE(evaluate(page.view()->page(), "document.querySelectorAll('#portals .tooltip').length").toInt(), 0);

    from = logLines.size();
    // Leaving for an empty spot resets the selection, closes the tooltip and brings back the
    // default cursor.
    page.moveTo(QPoint(700, 500));
    QTRY_VERIFY(!logLines.mid(from).filter(QStringLiteral("RECD resetSelectElement")).isEmpty());
    QTRY_COMPARE(evaluate(page.view()->page(), "document.querySelectorAll('#portals .tooltip').length").toInt(), 0);
    QCOMPARE(evaluate(page.view()->page(), "Konva.stages[0].container().style.cursor").toString(),
             QStringLiteral("default"));
}

void TestSchemePage::zoomKeepsPointInPlace()
{
    Page page;
    // A 16 by 16 mark centred on the plan point.
    auto dot = [](const QString& id, QPoint at, const QString& fill) {
        return element("Rect", id, {{"x", at.x()}, {"y", at.y()}, {"width", 16}, {"height", 16}, {"fill", fill}},
                       {{"type_fill", "color"}});
    };
    page.show(1, markup({dot("centre", QPoint(400, 300), "#e03030"), dot("side", QPoint(200, 150), "#3030e0")}));
    const QColor red("#e03030");
    const QColor blue("#3030e0");
    auto colourAt = [&](QPoint widgetPoint) { return page.picture().pixelColor(widgetPoint); };
    // Plan (400, 300) is the frame's centre, widget (450, 350); plan (200, 150) is widget (250,
    // 200).
    QTRY_VERIFY(near(colourAt(QPoint(450, 350)), red));
    QVERIFY(near(colourAt(QPoint(250, 200)), blue));

    // From the program's button before the pointer was ever over the plan:
    // about the frame's centre.
    page.widget.zoomIn();
    // Blue was 200 left and 150 up of the centre. At scale 1.5 that becomes 300 and 225, so it
    // moves to (450 - 300, 350 - 125 - 100) = (150, 125), while red at the centre stays put.
    QTRY_VERIFY(near(colourAt(QPoint(150, 125)), blue));
    QVERIFY(near(colourAt(QPoint(450, 350)), red));
    QVERIFY(!near(colourAt(QPoint(250, 200)), blue));

    // The wheel turned forward over the blue mark: it stays, the red one moves away.
    QWidget* input = page.input();
    const QPoint over(150, 125);
    // This move tells the page where the pointer is before the wheel turns.
    QMouseEvent move(QEvent::MouseMove, over, input->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(input, &move);
    QWheelEvent wheel(QPointF(over), QPointF(input->mapToGlobal(over)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // One wheel notch forward, delta 120, over the blue mark.
    QApplication::sendEvent(input, &wheel);
    // The engine may deliver a turn in parts: each part is one step of 1 / 0.9.
    const QString layerScale = QStringLiteral("Konva.stages[0].findOne('.main_layer').scaleX()");
    // One step gives 1.5 / 0.9 = 1.667, which is over 1.6.
    QTRY_VERIFY(evaluate(page.view()->page(), layerScale).toDouble() > 1.6);
    QTest::qWait(200);
    const double scale = evaluate(page.view()->page(), layerScale).toDouble();
    // The steps are counted from the scale. Two parts give 1.5 / 0.81 = 1.852, and log(1.235) /
    // log(1.111) = 2; the check then asks the scale to be exactly that power.
    const int steps = qRound(std::log(scale / 1.5) / std::log(1 / 0.9));
    QVERIFY2(steps >= 1 && qAbs(scale - 1.5 / std::pow(0.9, steps)) < 1e-9, qPrintable(QString::number(scale)));
    // The red mark's distance from the pointer, (300, 225), grows with the scale.
    const double factor = scale / 1.5;
    // Red's offset from the pointer, (450 - 150, 350 - 125) = (300, 225), times the factor. After
    // one step, 1.111, red lands at (483, 375).
    const QPoint redNow(qRound(150 + 300 * factor), qRound(125 + 225 * factor));
    QTRY_VERIFY(near(colourAt(redNow), red));
    QVERIFY(near(colourAt(over), blue));
    // The old centre no longer shows red.
    QVERIFY(!near(colourAt(QPoint(450, 350)), red));
    page.save(QStringLiteral("schemepage-zoomed.png"));
}

void TestSchemePage::dragMovesWholePlan()
{
    Page page;
    page.show(1, markup({element("Rect", "centre",
                                 {{"x", 400}, {"y", 300}, {"width", 16}, {"height", 16}, {"fill", "#e03030"}},
                                 {{"type_fill", "color"}})}));
    const QColor red("#e03030");
    QTRY_VERIFY(near(page.at(QPoint(400, 300)), red));

    // Pressed away from the elements and moved by (60, 40) in steps.
    const QPoint from(600, 500);
    // (600, 500) is empty plan, so the press lands on no element.
    page.moveTo(from);
    page.mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
    QWidget* input = page.input();
    // Four moves of (15, 10) with the left button held, 20 ms apart, make up the (60, 40) in
    // steps.
    for (int step = 1; step <= 4; ++step) {
        const QPoint pos = planOrigin + from + QPoint(15, 10) * step;
        QMouseEvent move(QEvent::MouseMove, pos, input->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(input, &move);
        QTest::qWait(20);
    }
    page.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, from + QPoint(60, 40));
    // The whole plan moved by (60, 40): the mark once at plan point (400, 300) is now at (460,
    // 340) of the unmoved frame.
    QTRY_VERIFY(near(page.at(QPoint(460, 340)), red));
    QVERIFY(!near(page.at(QPoint(400, 300)), red));
    // Nothing was selected as text on the way.
    QCOMPARE(evaluate(page.view()->page(), "String(window.getSelection())").toString(), QString());
}

// A hatched box larger than a picture may be made whole: its hatch is made
// for the part on show, at no more than the screen's resolution, and made
// again as a zoom or a pan leaves that part, so that its lines stay drawn.
void TestSchemePage::hugeHatchFollowsView()
{
    Page page;
    // A box of 40000 by 30000 centred on the plan's corner, with a vertical hatch in blue.
    page.show(1, markup({element("Rect", "big",
                                 {{"x", 0}, {"y", 0}, {"width", 40000}, {"height", 30000}, {"fill", "#0000ff"}},
                                 {{"type_fill", "hatch"}, {"type_hatch", "vertical"}})}));
    // Reads the pattern picture's width and height and its x offset, or null before there is one.
    const QString pictureSize = QStringLiteral(
        "(() => { const big = Konva.stages[0].findOne('#big'); const p = big.fillPatternImage();"
        " return p ? [p.width, p.height, big.fillPatternOffsetX()] : null; })()");
    // The frame and half a frame on every side, a pixel more for the rounding.
    const auto pictureWithin = [&] {
        const QVariantList size = evaluate(page.view()->page(), pictureSize).toList();
        // The frame plus half a frame on each side is twice the frame: at most 1802 by 1402.
        return size.size() == 3 && size.at(0).toInt() > 0 && size.at(0).toInt() <= 2 * frameWidth + 2
               && size.at(1).toInt() > 0 && size.at(1).toInt() <= 2 * frameHeight + 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pictureWithin(), 10000);
    const QColor white(Qt::white);
    // The middle row, 150 pixels either side of the centre. The plan has no fill, so the ground
    // between the lines is white.
    const int row = frameHeight / 2;
    const auto linesAcross = [&] {
        return changesAlongRow(page.picture(), row, frameWidth / 2 - 150, frameWidth / 2 + 150, white);
    };

    // Zoomed in about the middle until the lines are pixels apart.
    for (int step = 0; step < 8; ++step)
        page.widget.zoomIn();
    // Twenty changes means at least ten lines within the 300 pixels.
    QTRY_VERIFY_WITH_TIMEOUT(linesAcross() >= 20, 10000);
    QVERIFY2(pictureWithin(), qPrintable(evaluate(page.view()->page(), pictureSize).toStringList().join(' ')));
    page.save(QStringLiteral("schemepage-hugehatch-zoomed.png"));
    // Where the part made starts, as the pattern's offset.
    const double made = evaluate(page.view()->page(), pictureSize).toList().value(2).toDouble();

    // Dragged by more than the margin around the part on show.
    const QPoint from(600, 400);
    page.moveTo(from);
    page.mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
    QWidget* input = page.input();
    // Six moves of 100 to the left, 600 in all, which is more than the 450 of half a frame around
    // the part on show.
    for (int step = 1; step <= 6; ++step) {
        const QPoint pos = planOrigin + from - QPoint(100, 0) * step;
        QMouseEvent move(QEvent::MouseMove, pos, input->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(input, &move);
        QTest::qWait(20);
    }
    page.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, from - QPoint(600, 0));
    // The offset changes once a part has been made for the new view, and that part still fits the
    // size bound.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page.view()->page(), pictureSize).toList().value(2).toDouble() != made, 10000);
    QVERIFY2(pictureWithin(), qPrintable(evaluate(page.view()->page(), pictureSize).toStringList().join(' ')));
    QTRY_VERIFY_WITH_TIMEOUT(linesAcross() >= 20, 10000);
    page.save(QStringLiteral("schemepage-hugehatch.png"));
}

// Two devices of one primitive, one of them also bound to the member
// element: the member's menu starts with the common item, then the
// primitive's group menu and the device's own group.
void TestSchemePage::commandMenu()
{
    Page page;
    // Floor spans x 100 to 400 and y 100 to 300; room spans x 540 to 660 and y 410 to 490; both
    // are centred on their points.
    const QByteArray plan = markup(
        {element("Rect", "floor", {{"x", 250}, {"y", 200}, {"width", 300}, {"height", 200}, {"fill", "#c0c0c0"}},
                 {{"type_fill", "color"}, {"title", "Этаж 2"}}),
         element("Rect", "room", {{"x", 600}, {"y", 450}, {"width", 120}, {"height", 80}, {"fill", "#808080"}},
                 {{"type_fill", "color"}, {"title", "Комната"}})});
    // Device 5 is on the floor, device 6 on the floor and the room, and the floor is a primitive
    // holding the room.
    const QByteArray binds = R"({"#device:5":["floor"],"#device:6":["floor","room"],"#primitive:floor":["room"]})";
    page.show(1, plan, binds);
    auto command = [](int type, const QString& name, const QString& payload, bool groupable) {
        SchemeViewCommand c;
        c.type = type;
        c.name = name;
        c.payload = payload;
        c.groupable = groupable;
        return c;
    };
    SchemeCommandOwner five;
    five.id = 5;
    five.name = QStringLiteral("Карта 5");
    SchemeCommandOwner six;
    six.id = 6;
    six.name = QStringLiteral("Карта 6");
    QMap<SchemeCommandOwner, QList<SchemeViewCommand>> commands;
    // Both owners have the groupable command of type 1; only six has the type 0 command, which is
    // not groupable.
    commands.insert(five, {command(1, "Взять под охрану", "1|7|5|1", true)});
    commands.insert(six, {command(0, "Выбрать в главном окне", "1|7|6|0", false),
                          command(1, "Взять под охрану", "1|7|6|1", true)});
    page.widget.setViewCommands(commands);

    QWebEnginePage* web = page.view()->page();
    // Lists the open menu's entries as id=text joined by ';', taking a group's text from its name
    // span. The result is empty when no menu is open.
    const QString menuTexts = QStringLiteral(
        "Array.from(document.querySelectorAll('#portals .menu [data-id]')).map(e => e.dataset.id + '=' + "
        "(e.querySelector('.menu-group-name span') || e).textContent).join(';')");
    auto rightClick = [&](QPoint planPoint) {
        page.moveTo(planPoint);
        page.mouse(QEvent::MouseButtonPress, Qt::RightButton, planPoint);
        page.mouse(QEvent::MouseButtonRelease, Qt::RightButton, planPoint);
    };
    // Clicks the menu entry with `id` where the page shows it.
    auto pick = [&](const QString& id) {
        const QVariantMap box = evaluate(web, QStringLiteral("(() => { const r = document.querySelector("
                                                             "'#portals .menu [data-id=\"%1\"]').getBoundingClientRect();"
                                                             " return { x: r.left + 20, y: r.top + 15 }; })()")
                                                  .arg(id))
                                    .toMap();
        page.click(QPoint(box.value("x").toInt(), box.value("y").toInt()) - planOrigin);
    };
    // execCommand carries one payload; execCommandList carries the payloads of a common item.
    QSignalSpy single(&page.widget, &SchemeViewWidget::execCommand);
    QSignalSpy list(&page.widget, &SchemeViewWidget::execCommandList);

    // The commands reach the page through the web channel, beside the
    // pointer's events: the engine may hand the page the right click first,
    // when there is no menu yet. The first click is repeated until the menu
    // opens.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Each try first looks for a menu and clicks again only when none is open.
            if (!evaluate(web, menuTexts).toString().isEmpty())
                return true;
            rightClick(QPoint(600, 450));
            return false;
        }(),
        10000);
    // On the room: the common command that both devices share, the floor primitive's group, then
    // device 6's group. Device 5 is not bound to the room.
    QCOMPARE(evaluate(web, menuTexts).toString(),
             QStringLiteral("common_1=Взять под охрану;prim_1=Этаж 2;6_gen=Карта 6"));
    // Placed right of the pointer, 10 pixels above it.
    const QVariantMap at = evaluate(web, "(() => { const r = document.querySelector('#portals .menu')"
                                         ".getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width }; })()")
                               .toMap();
    // The menu's corner is at the pointer's widget x, 650, and 10 above its y of 500, so at 490;
    // it is 200 wide.
    QCOMPARE(at.value("x").toInt(), 50 + 600);
    QCOMPARE(at.value("y").toInt(), 50 + 450 - 10);
    QCOMPARE(at.value("w").toInt(), 200);
    page.save(QStringLiteral("schemepage-menu.png"));
    pick(QStringLiteral("common_1"));
    QTRY_COMPARE(list.count(), 1);
    QStringList payloads = list.first().at(0).toStringList();
    // The order of the payloads is not fixed, so they are sorted before the comparison.
    payloads.sort();
    QCOMPARE(payloads, QStringList({"1|7|5|1", "1|7|6|1"}));
    // Picking an item closes the menu.
    QTRY_COMPARE(evaluate(web, menuTexts).toString(), QString());

    // The device's own group opens on a click and offers its commands.
    rightClick(QPoint(600, 450));
    QTRY_VERIFY(!evaluate(web, menuTexts).toString().isEmpty());
    pick(QStringLiteral("6_gen"));
    // 6_gen_1 is device 6's first command, the one that is not groupable.
    QTRY_VERIFY(evaluate(web, menuTexts).toString().contains(QStringLiteral("6_gen_1=Выбрать в главном окне")));
    page.save(QStringLiteral("schemepage-menu-group.png"));
    pick(QStringLiteral("6_gen_1"));
    QTRY_COMPARE(single.count(), 1);
    QCOMPARE(single.first().at(0).toString(), QStringLiteral("1|7|6|0"));
    // The pick ran a single command; the list signal stays at its one call.
    QCOMPARE(list.count(), 1);

    // The primitive itself has its device groups only; Escape closes the menu,
    // and so does a right click away from the elements.
    rightClick(QPoint(150, 150));
    // (150, 150) lies on the floor but not on the room: the common item and the groups of devices
    // 5 and 6, with no primitive group.
    QTRY_COMPARE(evaluate(web, menuTexts).toString(), QStringLiteral("common_1=Взять под охрану;5_gen=Карта 5;6_gen=Карта 6"));
    QTest::keyClick(page.input(), Qt::Key_Escape);
    QTRY_COMPARE(evaluate(web, menuTexts).toString(), QString());
    rightClick(QPoint(600, 450));
    QTRY_VERIFY(!evaluate(web, menuTexts).toString().isEmpty());
    // (750, 100) is on no element, and a right click there closes the open menu.
    rightClick(QPoint(750, 100));
    QTRY_COMPARE(evaluate(web, menuTexts).toString(), QString());
    // Neither closing ran a command.
    QCOMPARE(single.count(), 1);
    QCOMPARE(list.count(), 1);
}

SCHEMEVIEW_TEST_MAIN(TestSchemePage)
#include "tst_schemepage.moc"
