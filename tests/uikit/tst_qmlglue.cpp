/*
 * Checks the bridge between QML and the program. It covers the qml::qmlProxy helper (text colours,
 * state texts, dates) and the image provider that parses ids like "obj#1.250" into per-kind icon
 * calls. It also covers QProxyAction, which mirrors a QAction's properties, and setupQuick,
 * wsyncQuick and crossQuick, which publish objects into a QQuickWidget's root context.
 * RecordingProvider overrides both icon hooks and records every call it gets. The last test writes
 * a QML document to the test folder, loads it into a widget, and reads the root's properties back
 * to see what QML can reach.
 */
#include "core/vocab/custstate.h"
#include "director/director.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/palette.h"
#include "uikit/tvrqml.h"
#include "tests/testroot.h"

#include <QAction>
#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace velmor::tvra;
namespace palette = color::palette;

// Notes every icon asked for; draws red for the ones it answers.
class RecordingProvider : public qml::ATvrImageProvider
{
public:
    // One entry per hook call, the kind followed by the two numbers, in call order.
    QStringList asked;
    // When false, the hooks leave the pixmap untouched and report failure.
    bool answer = false;

    bool getObjIcon(int kernelId, int objectId, QPixmap& pixmap) override
    {
        return note(QStringLiteral("obj %1 %2").arg(kernelId).arg(objectId), pixmap);
    }
    bool getCustModeIcon(int kernelId, int customerId, QPixmap& pixmap) override
    {
        return note(QStringLiteral("cust-mode %1 %2").arg(kernelId).arg(customerId), pixmap);
    }

private:
    // Shared by both hooks. It logs the call, fills the pixmap red only when answering, and
    // returns whether it did.
    bool note(const QString& call, QPixmap& pixmap)
    {
        asked.append(call);
        if (answer)
            pixmap.fill(Qt::red);
        return answer;
    }
};

class TestQmlGlue : public QObject
{
    Q_OBJECT

private slots:
    void fgColor_data();
    void fgColor();
    void stateTextsAndDates();
    void imageIds_data();
    void imageIds();
    void pixmapSize();
    void proxyAction();
    void panelSeesTheProgram();
};

void TestQmlGlue::fgColor_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    // Pure black, given by value or by name, gets the light text colour. In these rows even (0, 0,
    // 1) already gets black text.
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(240, 255, 255);
    QTest::newRow("black by name") << QColor(Qt::black) << QColor(240, 255, 255);
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(0, 0, 0);
    QTest::newRow("almost black") << QColor(0, 0, 1) << QColor(0, 0, 0);
    QTest::newRow("red") << palette::bg_red << QColor(0, 0, 0);
    // An invalid colour also gets the dark text.
    QTest::newRow("invalid") << QColor() << QColor(0, 0, 0);
}

void TestQmlGlue::fgColor()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QCOMPARE(qml::qmlProxy->fgColor(background), text);
}

void TestQmlGlue::stateTextsAndDates()
{
    // Each value, listed or not, must give the same text and colour as cust::state's own
    // functions.
    for (int state : {0, 1, 2, 3, 0x80010, 999999}) {
        QCOMPARE(qml::qmlProxy->custStateString(state), cust::state::toString(state, true));
        QCOMPARE(qml::qmlProxy->custStateFgColor(state), cust::state::toFgColor(state));
    }
    const QDateTime dt(QDate(2019, 3, 7), QTime(14, 5, 9));
    QCOMPARE(qml::qmlProxy->datetimeToStr(dt), toString(dt, DateTimeFmt::Default));
    // An invalid date-time gives an empty string rather than formatted text.
    QVERIFY(qml::qmlProxy->datetimeToStr(QDateTime()).isEmpty());
    // 2020 is a leap year and 2021 is not, so only the first 29 February is valid. A null date is
    // invalid.
    QVERIFY(qml::qmlProxy->isValidDate(QDate(2020, 2, 29)));
    QVERIFY(!qml::qmlProxy->isValidDate(QDate(2021, 2, 29)));
    QVERIFY(!qml::qmlProxy->isValidDate(QDate()));
}

void TestQmlGlue::imageIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("asked"); // empty: nothing asked

    // Only a lowercase kind, '#', then two numeric parts reach a hook. Parts past the second are
    // dropped, so "2.17.5" asks for 2 17.
    QTest::newRow("object") << "obj#1.250" << "obj 1 250";
    QTest::newRow("object without id") << "obj#1" << "";
    QTest::newRow("kernel not a number") << "obj#a.250" << "";
    QTest::newRow("other letter case") << "Obj#1.2" << "";
    QTest::newRow("customer, extra part") << "cust-mode#2.17.5" << "cust-mode 2 17";
    QTest::newRow("empty part") << "obj#.5" << "";
    QTest::newRow("no hash") << "obj1.250" << "";
    QTest::newRow("unknown kind") << "dev#1.2" << "";
    QTest::newRow("empty") << "" << "";
}

void TestQmlGlue::imageIds()
{
    QFETCH(QString, id);
    QFETCH(QString, asked);

    // Each id runs with the hook refusing and then answering, which separates parsing from
    // drawing.
    for (bool answer : {false, true}) {
        RecordingProvider provider;
        provider.answer = answer;
        // (-7, -7) marks the out-parameter. With a valid requested size, requestPixmap must leave
        // it unwritten.
        QSize size(-7, -7);
        const QImage image = provider.requestPixmap(id, &size, QSize(16, 12)).toImage();
        QCOMPARE(provider.asked, asked.isEmpty() ? QStringList() : QStringList{asked});
        // The pixmap always has the requested 16x12 size. If no hook drew, it stays fully
        // transparent at both the centre and the corner.
        QCOMPARE(image.size(), QSize(16, 12));
        QCOMPARE(size, QSize(-7, -7));
        const bool drawn = answer && !asked.isEmpty();
        QCOMPARE(image.pixelColor(8, 6), drawn ? QColor(Qt::red) : QColor(Qt::transparent));
        QCOMPARE(image.pixelColor(0, 0).alpha(), drawn ? 255 : 0);
    }
}

void TestQmlGlue::pixmapSize()
{
    RecordingProvider provider;
    // A missing, negative or zero requested size, even one with a positive width, gives a 32x32
    // pixmap and reports 32x32 through size.
    for (const QSize& requested : {QSize(), QSize(-1, -1), QSize(0, 0), QSize(20, 0)}) {
        QSize size;
        QCOMPARE(provider.requestPixmap(QStringLiteral("obj#1.2"), &size, requested).size(), QSize(32, 32));
        QCOMPARE(size, QSize(32, 32));
    }
}

void TestQmlGlue::proxyAction()
{
    // No parent: deleting this action at the end is what destroys the proxy.
    auto* action = new QAction(QStringLiteral("Взять под охрану"));
    auto* proxy = new QProxyAction(action);
    QCOMPARE(proxy->parent(), action);
    QSignalSpy changed(proxy, &QProxyAction::changed);
    QSignalSpy triggered(action, &QAction::triggered);

    QCOMPARE(proxy->property("text").toString(), QStringLiteral("Взять под охрану"));
    // An action without a shortcut reads as an empty string.
    QCOMPARE(proxy->property("shortcut").toString(), QString(""));
    QVERIFY(proxy->property("enabled").toBool());
    QVERIFY(proxy->property("visible").toBool());

    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    QCOMPARE(proxy->shortcut(), QStringLiteral("Ctrl+F5"));
    action->setVisible(false);
    QVERIFY(!proxy->isVisible());
    action->setVisible(true);
    // Three changed signals, one each for the shortcut, the hide and the show.
    QCOMPARE(changed.count(), 3);

    proxy->trigger();
    QCOMPARE(triggered.count(), 1);
    action->setEnabled(false);
    QCOMPARE(changed.count(), 4);
    // The action is now disabled, so triggering through the proxy adds nothing and the count stays
    // 1.
    proxy->trigger();
    QCOMPARE(triggered.count(), 1);

    QSignalSpy destroyed(proxy, &QObject::destroyed);
    // The proxy is the action's child, so deleting the action destroys it.
    delete action;
    QCOMPARE(destroyed.count(), 1);
}

namespace {

// QML that touches every name setupQuick publishes, plus the tvr image provider, and exposes the
// results as root properties the test reads.
const char* const panelDocument = R"(
import QtQuick 2.15

Rectangle {
    width: 320; height: 120
    color: "black"
    property bool seesDirector: typeof director !== "undefined" && director !== null
    property string kernelName: seesDirector ? director.getTvrkernelName(1) : "no director"
    property string ownerName: owner.objectName
    property string containerName: container.objectName
    property string stateText: tvraux.custStateString(1)
    property color textColor: tvraux.fgColor(color)
    property bool armEnabled: action_Current_Arm.enabled
    property string armText: action_Current_Arm.text
    property string armShortcut: action_Current_Arm.shortcut
    function arm() { action_Current_Arm.trigger() }

    Row {
        x: 8; y: 8; spacing: 8
        Image { objectName: "unsized"; source: "image://tvr/obj#1.250" }
        Image { objectName: "sized"; source: "image://tvr/cust-mode#2.17"; sourceSize.width: 16; sourceSize.height: 16 }
        Text { text: armText + " / " + stateText; color: textColor; font.pixelSize: 16 }
    }
}
)";

} // namespace

void TestQmlGlue::panelSeesTheProgram()
{
    QWidget window;
    // The QML reads owner.objectName and container.objectName, and it refers to the action by the
    // same name given below.
    window.setObjectName(QStringLiteral("MainWindow"));
    auto* arm = new QAction(QStringLiteral("Взять"), &window);
    arm->setObjectName(QStringLiteral("action_Current_Arm"));
    QSignalSpy armed(arm, &QAction::triggered);
    auto* widget = new QQuickWidget(&window);
    widget->setObjectName(QStringLiteral("quickWidget_Info"));
    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    new QVBoxLayout(&window);
    window.layout()->addWidget(widget);
    Director* director = Director::getInstance();
    // Left unparented. Once installed as the engine's image provider, the engine owns it.
    auto* provider = new RecordingProvider;
    provider->answer = true;

    // Context properties are set before setSource, so the document sees them when it is first
    // evaluated.
    qml::setupQuick(widget, &window, director, provider);
    qml::wsyncQuick(widget, &window);
    QCOMPARE(widget->rootContext()->contextProperty(QStringLiteral("tvraux")).value<QObject*>(), qml::qmlProxy);
    // Besides the context, setup stacks the widget on top with a transparent window. It also sets
    // the text render type, which is global to all Quick windows.
    QVERIFY(widget->testAttribute(Qt::WA_AlwaysStackOnTop));
    QCOMPARE(widget->quickWindow()->color(), QColor(Qt::transparent));
    QCOMPARE(QQuickWindow::textRenderType(), QQuickWindow::NativeTextRendering);

    // The document is written to disk and loaded by file URL.
    const QString folder = testroot::path();
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/panel.qml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(panelDocument);
    file.close();
    widget->setSource(QUrl::fromLocalFile(file.fileName()));
    QCOMPARE(widget->status(), QQuickWidget::Ready);
    // On failure the message shows the first QML error.
    QVERIFY2(widget->errors().isEmpty(), qPrintable(widget->errors().value(0).toString()));

    window.resize(360, 160);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem* root = widget->rootObject();
    QVERIFY(root);
    QVERIFY(root->property("seesDirector").toBool());
    // The Director answers QML's calls; without connections a Kernel has no name.
    QCOMPARE(root->property("kernelName").toString(), QString(""));
    QCOMPARE(widget->rootContext()->contextProperty(QStringLiteral("director")).value<QObject*>(), director);
    QCOMPARE(root->property("ownerName").toString(), QStringLiteral("MainWindow"));
    QCOMPARE(root->property("containerName").toString(), QStringLiteral("quickWidget_Info"));
    QCOMPARE(root->property("stateText").toString(), cust::state::toString(1, true));
    // The root's black colour goes through tvraux.fgColor and comes back as palette::fg_white.
    QCOMPARE(root->property("textColor").value<QColor>(), palette::fg_white);
    QCOMPARE(root->property("armText").toString(), QStringLiteral("Взять"));
    QCOMPARE(root->property("armShortcut").toString(), QString(""));
    QVERIFY(root->property("armEnabled").toBool());

    // Disabled by the window: QML sees it at once, and its trigger does nothing.
    arm->setEnabled(false);
    QCOMPARE(root->property("armEnabled").toBool(), false);
    QMetaObject::invokeMethod(root, "arm");
    QCOMPARE(armed.count(), 0);
    arm->setEnabled(true);
    arm->setShortcut(QKeySequence(Qt::Key_F7));
    // The shortcut change reaches the QML binding at once, as portable text.
    QCOMPARE(root->property("armShortcut").toString(), QStringLiteral("F7"));
    QMetaObject::invokeMethod(root, "arm");
    QCOMPARE(armed.count(), 1);

    auto* unsized = root->findChild<QQuickItem*>(QStringLiteral("unsized"));
    auto* sized = root->findChild<QQuickItem*>(QStringLiteral("sized"));
    // Provider images may finish later than the first frame, so poll for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(unsized->property("status").toInt(), 1, 5000); // Image.Ready
    QTRY_COMPARE_WITH_TIMEOUT(sized->property("status").toInt(), 1, 5000);
    // Without sourceSize, the provider's 32x32 default becomes the image size. The sized image
    // keeps the 16 it asked for.
    QCOMPARE(unsized->property("sourceSize").toSize(), QSize(32, 32));
    QCOMPARE(unsized->width(), 32.0);
    QCOMPARE(sized->width(), 16.0);
    QVERIFY(provider->asked.contains(QStringLiteral("obj 1 250")));
    QVERIFY(provider->asked.contains(QStringLiteral("cust-mode 2 17")));

    const QImage frame = widget->grabFramebuffer();
    frame.save(folder + QStringLiteral("/panel.png"));
    // The Row starts at (8, 8). Sixteen pixels further in lies inside the first icon, which the
    // answering provider filled red.
    QCOMPARE(frame.pixelColor(8 + 16, 8 + 16), QColor(Qt::red));

    // A null director and provider are left out; the rest is set regardless.
    QQuickWidget bare;
    qml::setupQuick(&bare, &window, nullptr, nullptr);
    QVERIFY(!bare.rootContext()->contextProperty(QStringLiteral("director")).isValid());
    QCOMPARE(bare.rootContext()->contextProperty(QStringLiteral("owner")).value<QObject*>(), &window);
    QVERIFY(!bare.engine()->imageProvider(QStringLiteral("tvr")));

    // crossQuick: under the name given, or the object's own name.
    QObject named;
    named.setObjectName(QStringLiteral("custnavModel"));
    // An empty name falls back to objectName. The second call publishes the same object again
    // under "coordinator".
    qml::crossQuick(&bare, &named, QString());
    qml::crossQuick(&bare, &named, QStringLiteral("coordinator"));
    QCOMPARE(bare.rootContext()->contextProperty(QStringLiteral("custnavModel")).value<QObject*>(), &named);
    QCOMPARE(bare.rootContext()->contextProperty(QStringLiteral("coordinator")).value<QObject*>(), &named);

    // The document goes before the objects it shows.
    delete widget;
}

QTEST_MAIN(TestQmlGlue)
#include "tst_qmlglue.moc"
