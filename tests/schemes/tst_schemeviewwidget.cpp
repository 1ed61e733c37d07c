// The scheme view in the real engine: loading and the handshake, images
// served by key, the read-only overlay, and the "Назад" button, against the
// bridge test page (and the built-in page for loading).

#include "schemes/schemeviewwidget.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/schemeviewtest.h"
#include "tests/testpaths.h"
#include "tests/testroot.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

using schemeviewtest::evaluate;
using schemeviewtest::FixedViewData;

namespace {

// Read on the GUI thread, where the widget, the bridge and the page log.
QStringList& logLines = logcollector::lines();

// The bridge test page in the source tree; ShownView loads it by default, and loadsBuiltInPage
// loads it after the built-in page to show that the second load changes nothing.
QString bridgePage()
{
    return testpaths::source(QStringLiteral("tests/schemes/bridgepage.html"));
}

// Every helper below that runs script reaches the page through the widget's web view child found
// here.
QWebEnginePage* pageOf(SchemeViewWidget& widget)
{
    return widget.findChild<QWebEngineView*>()->page();
}

QStringList receivedNames(SchemeViewWidget& widget)
{
    // The names of the messages the bridge page has recorded, in arrival order; tests compare
    // slices of this list with mid() to skip the handshake messages they have already checked.
    return evaluate(pageOf(widget), QStringLiteral("received.map((r) => r.name)")).toStringList();
}

QVariantMap received(SchemeViewWidget& widget, int index)
{
    return evaluate(pageOf(widget), QStringLiteral("received[%1]").arg(index)).toMap();
}

QStringList pageEvents(SchemeViewWidget& widget)
{
    // The DOM events the page logged, as name:button strings such as mousedown:0 for a left press;
    // the overlay tests read these to see what reached the page.
    return evaluate(pageOf(widget), QStringLiteral("events")).toStringList();
}

// A solid image of the given size as PNG bytes; the page reports the decoded size, so png(3, 2)
// shows as 3x2, and the distinct sizes tell which key served which image.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The handler's outcomes ("<<<" lines) logged since `from`.
QStringList outcomes(int from)
{
    // Static, so the pattern is compiled only once; it captures the word after the marker, an
    // outcome such as NoError or UrlNotFound.
    static const QRegularExpression outcome(QStringLiteral("<<< (\\w+)"));
    QStringList found;
    // Starts at from, a log size taken before the action, so only lines logged since then count.
    for (int i = from; i < logLines.size(); ++i) {
        const QRegularExpressionMatch match = outcome.match(logLines.at(i));
        if (match.hasMatch())
            found << match.captured(1);
    }
    return found;
}

void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint pos, ulong timestamp)
{
    // Press and double click carry the pressed button in the buttons state, and a release carries
    // none, as it would after the last button goes up.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    // The timestamps let the receiver judge the double-click interval.
    event.setTimestamp(timestamp);
    QApplication::sendEvent(target, &event);
}

// What the window system delivers for a double click: press, release, press,
// double click, release, within the double-click interval.
void doubleClick(QWidget* target, QPoint pos)
{
    mouse(target, QEvent::MouseButtonPress, Qt::LeftButton, pos, 1000);
    mouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, pos, 1010);
    // The second press comes 100 ms after the first; the press is sent before the double-click
    // event, as the window system would send them.
    mouse(target, QEvent::MouseButtonPress, Qt::LeftButton, pos, 1100);
    mouse(target, QEvent::MouseButtonDblClick, Qt::LeftButton, pos, 1100);
    mouse(target, QEvent::MouseButtonRelease, Qt::LeftButton, pos, 1110);
}

void click(QWidget* target, Qt::MouseButton button, QPoint pos)
{
    // Timestamps at 5000 are far from doubleClick's 1000 to 1110, so a click that follows one is
    // not paired with it.
    mouse(target, QEvent::MouseButtonPress, button, pos, 5000);
    mouse(target, QEvent::MouseButtonRelease, button, pos, 5010);
}

// The page connects the zoom and back messages after it has reported ready:
// a call it makes after that reaches the program behind those connections.
void awaitPageConnections(SchemeViewWidget& widget)
{
    // Taken before the call, so the filter sees only this call's arrival and not one from an
    // earlier wait.
    const int from = logLines.size();
    // Chosen because its arrival shows in the log as RECD resetSelectElement, which proves the
    // connections made after ready are in place.
    evaluate(pageOf(widget), QStringLiteral("backend.resetSelectElement()"));
    QTRY_VERIFY(!logLines.mid(from).filter(QStringLiteral("RECD resetSelectElement")).isEmpty());
}

// A widget on screen with the bridge test page loaded.
struct ShownView {
    SchemeViewWidget widget;
    explicit ShownView(const QString& path = bridgePage())
    {
        widget.resize(480, 320);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QVERIFY(widget.load(path));
        // Without this wait, a message the test triggers at once could reach the page before its
        // zoom and back connections exist.
        awaitPageConnections(widget);
    }
};

} // namespace

class TestSchemeViewWidget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void initLeavesSandboxAlone();
    void loadsBuiltInPage();
    void handshake();
    void failedLoadLoadsAgain();
    void images();
    void invalidDataClears();
    void readOnlyOverlay();
    void backButton();
};

void TestSchemeViewWidget::initTestCase()
{
    // Starts from an empty test root, so the files written by this run, such as silent.html and
    // the grabbed picture, are the only ones in it.
    QDir(testroot::path()).removeRecursively();
    QVERIFY(QDir().mkpath(testroot::path()));
    // Installs the handler that fills logLines, which outcomes and awaitPageConnections read.
    logcollector::install();
}

void TestSchemeViewWidget::cleanupTestCase()
{
    // Puts back the handler that install replaced.
    qInstallMessageHandler(logcollector::previous());
}

void TestSchemeViewWidget::initLeavesSandboxAlone()
{
    // The shared initialisation must leave the sandbox setting as it is, yet still set the
    // Chromium log level and register the image scheme.
    QVERIFY(!schemeviewtest::initSetSandbox());
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--log-level=3"));
    const QWebEngineUrlScheme scheme = QWebEngineUrlScheme::schemeByName("velmor-schemeview");
    QCOMPARE(scheme.syntax(), QWebEngineUrlScheme::Syntax::Host);
    QCOMPARE(int(scheme.flags()), int(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed
                                      | QWebEngineUrlScheme::ContentSecurityPolicyIgnored));
}

void TestSchemeViewWidget::loadsBuiltInPage()
{
    SchemeViewWidget widget;
    widget.resize(400, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The loading signal counts real page loads; later loads of the same widget must not add to
    // it.
    QSignalSpy loading(&widget, &SchemeViewWidget::loading);
    QVERIFY(widget.load(QString()));
    QCOMPARE(loading.count(), 1);
    QCOMPARE(pageOf(widget)->url(), QUrl(QStringLiteral("qrc:/embeds/schemeviewwidget.html")));
    QCOMPARE(pageOf(widget)->title(), QStringLiteral("Обзор планов"));
    QCOMPARE(evaluate(pageOf(widget), QStringLiteral("[...document.body.children].filter((e) => e.id).map((e) => e.id)"))
                 .toStringList(),
             (QStringList{"portals", "root"}));
    // Further loads, even with another path, keep the built-in page: the spy stays at one and the
    // URL does not change.
    QVERIFY(widget.load(QString()));
    QVERIFY(widget.load(bridgePage()));
    QCOMPARE(loading.count(), 1);
    QCOMPARE(pageOf(widget)->url(), QUrl(QStringLiteral("qrc:/embeds/schemeviewwidget.html")));
}

void TestSchemeViewWidget::handshake()
{
    SchemeViewWidget widget;
    QMap<SchemeColorType, QColor> colors{{schemeColorArm, QColor(0, 128, 0)}};
    widget.setColors(colors);
    widget.resize(400, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Asked before the page is ready: dropped, not queued.
    widget.zoomIn();
    // The handshake sends setViewMode from the state at ready, here false, so the earlier true
    // never reaches the page.
    widget.setReadOnly(true);
    widget.setReadOnly(false);
    QVERIFY(widget.load(bridgePage()));
    awaitPageConnections(widget);

    // Handshake order: the view mode, then the frame size 400x300, then the colour map as rgb
    // strings with alpha 1.00.
    QCOMPARE(receivedNames(widget), (QStringList{"setViewMode", "setOptionsFrame", "tableColorMapSignal"}));
    QCOMPARE(received(widget, 0).value("payload").toMap(), (QVariantMap{{"mode", false}}));
    QCOMPARE(received(widget, 1).value("payload").toMap(), (QVariantMap{{"width", 400}, {"height", 300}}));
    QCOMPARE(received(widget, 2).value("payload").toMap(), (QVariantMap{{"isstArm", "rgb(0, 128, 0, 1.00)"}}));

    // Colours after ready wait for the next handshake; a resize goes at once.
    QMap<SchemeColorType, QColor> later{{schemeColorAlarm, QColor(Qt::red)}};
    widget.setColors(later);
    widget.resize(420, 310);
    widget.zoomOut();
    QTRY_COMPARE(receivedNames(widget).mid(3), (QStringList{"setOptionsFrame", "schemeZoomOut"}));
    QCOMPARE(received(widget, 3).value("payload").toMap(), (QVariantMap{{"width", 420}, {"height", 310}}));

    const int from = logLines.size();
    // The console line must be logged exactly once and tagged [JS]; size() == 1 would also catch a
    // duplicate.
    evaluate(pageOf(widget), QStringLiteral("console.log('from the page')"));
    QTRY_VERIFY(logLines.mid(from).filter(QStringLiteral("[JS]")).filter(QStringLiteral("from the page")).size() == 1);
}

void TestSchemeViewWidget::failedLoadLoadsAgain()
{
    // A page without the bridge never reports ready, so its load can end only by the timeout.
    const QString silent = testroot::path() + QStringLiteral("/silent.html");
    QFile file(silent);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><html><body>never ready</body></html>");
    file.close();

    SchemeViewWidget widget;
    widget.resize(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setLoadTimeout(1500);
    QSignalSpy loading(&widget, &SchemeViewWidget::loading);
    // The failed load must log a warning that names QTWEBENGINE_DISABLE_SANDBOX; QTest fails the
    // test if an ignored message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")));
    QVERIFY(!widget.load(silent));
    QCOMPARE(loading.count(), 1);
    widget.setLoadTimeout(10000);
    QVERIFY(widget.load(bridgePage()));
    // The retry counts as a new load, and its handshake has no colour map because no colours were
    // set.
    QCOMPARE(loading.count(), 2);
    QCOMPARE(receivedNames(widget), (QStringList{"setViewMode", "setOptionsFrame"}));
}

void TestSchemeViewWidget::images()
{
    ShownView view;
    SchemeViewWidget& widget = view.widget;
    QWebEnginePage* page = pageOf(widget);

    int from = logLines.size();
    // Before any view data exists, the image request fails and the handler logs RequestFailed.
    evaluate(page, QStringLiteral("probe('early', 'velmor-schemeview://image/plan.png')"));
    QTRY_COMPARE(evaluate(page, QStringLiteral("images.early")).toString(), QStringLiteral("error"));
    QCOMPARE(outcomes(from), QStringList{"RequestFailed"});

    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"8\"><rect width=\"9\" "
                           "height=\"8\" fill=\"red\"/></svg>";
    from = logLines.size();
    // plan.png and Plan.PNG differ only in case, and one key holds Cyrillic letters and a space,
    // so each image must be served by its exact key.
    widget.setViewData(7, new FixedViewData("{\"attrs\":{}}", QByteArray(),
                                            {{QStringLiteral("plan.png"), {"image/png", png(3, 2)}},
                                             {QStringLiteral("Plan.PNG"), {"image/png", png(5, 4)}},
                                             {QStringLiteral("План 1.png"), {"image/png", png(7, 6)}},
                                             {QStringLiteral("vector.svg"), {"image/svg+xml", svg}}}));
    // Five entries: the early probe plus the four images of the data.
    QTRY_COMPARE(evaluate(page, QStringLiteral("Object.keys(images).length")).toInt(), 5);
    const QVariantMap sizes = evaluate(page, QStringLiteral("images")).toMap();
    QCOMPARE(sizes, (QVariantMap{{"early", "error"},
                                 {"plan.png", "3x2"},
                                 {"Plan.PNG", "5x4"},
                                 {"План 1.png", "7x6"},
                                 {"vector.svg", "9x8"}}));
    QCOMPARE(outcomes(from), (QStringList{"NoError", "NoError", "NoError", "NoError"}));
    // An empty associations argument still reaches the page as {}, beside the id passed to
    // setViewData.
    const QVariantMap plan = received(widget, receivedNames(widget).indexOf("schemeReady")).value("payload").toMap();
    QCOMPARE(plan.value("id").toInt(), 7);
    QCOMPARE(plan.value("associations").toString(), QStringLiteral("{}"));

    from = logLines.size();
    // Once data is set, an unknown key fails as UrlNotFound instead of RequestFailed.
    evaluate(page, QStringLiteral("probe('missing', 'velmor-schemeview://image/missing.png')"));
    QTRY_COMPARE(evaluate(page, QStringLiteral("images.missing")).toString(), QStringLiteral("error"));
    QCOMPARE(outcomes(from), QStringList{"UrlNotFound"});
}

void TestSchemeViewWidget::invalidDataClears()
{
    ShownView view;
    SchemeViewWidget& widget = view.widget;
    QSignalSpy shown(&widget, &SchemeViewWidget::showScheme);
    widget.setViewData(3, new FixedViewData("{}", "{\"#device:12\":[],\"#device:7\":[],\"x#device:9\":[]}"));
    evaluate(pageOf(widget), QStringLiteral("backend.schemeDraw()"));
    QTRY_COMPARE(shown.count(), 1);
    // The ids come from the keys ending in #device:N, the x-prefixed key included, giving 12, 7
    // and 9.
    QCOMPARE(shown.at(0).at(0).value<QList<int>>(), (QList<int>{12, 7, 9}));

    bool destroyed = false;
    // Data with an empty scheme is rejected: the widget deletes it at once, as the flag records,
    // and keeps no view data.
    widget.setViewData(4, new FixedViewData(QByteArray(), "{}", {}, &destroyed));
    QVERIFY(destroyed);
    QVERIFY(!widget.viewData());
    evaluate(pageOf(widget), QStringLiteral("backend.schemeDraw()"));
    // The page gets schemeReady for the earlier data, then schemeClear, and showScheme does not
    // fire again.
    QTRY_COMPARE(receivedNames(widget).mid(2), (QStringList{"schemeReady", "schemeClear"}));
    QCOMPARE(shown.count(), 1);
}

void TestSchemeViewWidget::readOnlyOverlay()
{
    ShownView view;
    SchemeViewWidget& widget = view.widget;
    QWebEngineView* web = widget.findChild<QWebEngineView*>();
    // Mouse events are sent only once the web view has its focus proxy, the widget that takes the
    // page's input.
    QTRY_VERIFY(web->focusProxy());
    QSignalSpy doubleClicks(&widget, &SchemeViewWidget::doubleClick);

    widget.setReadOnly(true);
    widget.setReadOnly(true);
    widget.zoomReal(); // a fence: what the two calls sent has arrived before it
    // The second setReadOnly(true) sends nothing, so only one setViewMode arrives before the
    // fence.
    QTRY_COMPARE(receivedNames(widget).mid(2), (QStringList{"setViewMode", "schemeZoomReal"}));
    QCOMPARE(received(widget, 2).value("payload").toMap(), (QVariantMap{{"mode", true}}));
    auto* overlay = widget.findChild<QLabel*>();
    QVERIFY(overlay->isVisible());
    // While read-only, the overlay covers the page, so the point resolves to the overlay and not
    // to the view.
    QCOMPARE(widget.childAt(200, 200), overlay);

    // A left click passes through to the page.
    click(overlay, Qt::LeftButton, QPoint(200, 200));
    QTRY_COMPARE(pageEvents(widget), (QStringList{"mousedown:0", "mouseup:0", "click:0"}));

    // A double click is the program's: the page sees two single clicks.
    doubleClick(overlay, QPoint(210, 200));
    // The program's signal fires on the double-click event itself, so it can be checked at once.
    QCOMPARE(doubleClicks.count(), 1);
    const QStringList singleClick{"mousedown:0", "mouseup:0", "click:0"};
    // No dblclick reaches the page, only the two press and release pairs.
    QTRY_COMPARE(pageEvents(widget).mid(3), singleClick + singleClick);

    // A right click reaches no handler of the page.
    click(overlay, Qt::RightButton, QPoint(220, 200));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(220, 200), overlay->mapToGlobal(QPoint(220, 200)));
    QApplication::sendEvent(overlay, &menu);
    QWheelEvent wheel(QPointF(220, 200), QPointF(overlay->mapToGlobal(QPoint(220, 200))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(overlay, &wheel);
    // Awaiting the wheel, sent last, lets the earlier events arrive before the check that they are
    // absent.
    QTRY_VERIFY(pageEvents(widget).contains("wheel:0"));
    // Button 2 is the right button in DOM terms; neither it nor a contextmenu event may reach the
    // page.
    QCOMPARE(pageEvents(widget).filter(QRegularExpression(QStringLiteral(":2$|contextmenu"))), QStringList());
    QCOMPARE(doubleClicks.count(), 1);
}

void TestSchemeViewWidget::backButton()
{
    ShownView view;
    SchemeViewWidget& widget = view.widget;
    auto* back = widget.findChild<QPushButton*>();
    // Hidden until the page asks for it with schemeBack(true).
    QVERIFY(!back->isVisible());
    evaluate(pageOf(widget), QStringLiteral("backend.schemeBack(true)"));
    QTRY_VERIFY(back->isVisible());
    QCOMPARE(back->text(), QStringLiteral("Назад"));
    QCOMPARE(back->pos(), QPoint(15, 15));
    const QPoint onButton = back->geometry().center();
    QCOMPARE(widget.childAt(onButton), back);
    QTest::qWait(200); // let the page paint before the picture
    QVERIFY(widget.grab().save(testroot::path() + QStringLiteral("/schemeview-back.png")));

    QSignalSpy pressed(back, &QPushButton::clicked);
    click(back, Qt::LeftButton, back->rect().center());
    QCOMPARE(pressed.count(), 1);
    QTRY_COMPARE(receivedNames(widget).last(), QStringLiteral("onSchemeBack"));

    // Read-only: the overlay lies above the button, the click goes to the page.
    widget.setReadOnly(true);
    auto* overlay = widget.findChild<QLabel*>();
    // The same point now resolves to the overlay, which lies above the button.
    QCOMPARE(widget.childAt(onButton), overlay);
    QTRY_VERIFY(widget.findChild<QWebEngineView*>()->focusProxy());
    click(overlay, Qt::LeftButton, onButton);
    QTRY_COMPARE(pageEvents(widget), (QStringList{"mousedown:0", "mouseup:0", "click:0"}));
    // The forwarded click went to the page, so the button's count and the onSchemeBack messages
    // stay at one.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(receivedNames(widget).count("onSchemeBack"), 1);

    evaluate(pageOf(widget), QStringLiteral("backend.schemeBack(false)"));
    QTRY_VERIFY(!back->isVisible());
}

SCHEMEVIEW_TEST_MAIN(TestSchemeViewWidget)
#include "tst_schemeviewwidget.moc"
