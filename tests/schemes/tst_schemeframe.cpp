// The scheme frame against the Kernel simulator with the real Director and
// the scheme page in the engine: binding, requests and their answers, the
// cover's texts and classes, answers taken only by the frame that asked, and
// following a connection that a rebuild replaced.
#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewbackend.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/planfixture.h"
#include "tests/schemes/schemeviewtest.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QtTest>

#include <memory>

using namespace directorfixture;
using namespace planfixture;

namespace {

// A hatched rectangle and a door that take the same device's state colour:
// shown at scale 1, moved by (35, 70) into the frame of 400 by 300.
const QByteArray hatchDoorMarkup =
    R"({"className":"Stage","attrs":{"width":100,"height":100},"children":[{"className":"Layer","attrs":{},"children":[)"
    R"({"className":"Rect","attrs":{"id":"h1","x":80,"y":80,"width":120,"height":100,"fill":"#000000"},)"
    R"("data":{"priority":1,"type_fill":"hatch","type_hatch":"cross","type_fill_use":1}},)"
    R"({"className":"EllipseDoor","attrs":{"id":"d1","x":260,"y":80,"radius":50,"angle":90,"stroke":"black",)"
    R"("strokeWidth":1},"data":{"priority":2,"startAngle":0,"type_fill_use":1}}]}]})";
const QByteArray hatchDoorBinds = R"({"#device:502":["h1","d1"]})";

// How many pixels of `area` lean towards `colour`'s strongest channel: the
// hatch's lines are thin and blend with the white between them.
int pixelsLeaning(const QImage& image, QRect area, QColor colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool greenish = c.green() > c.red() + 20 && c.green() > c.blue() + 20;
            const bool reddish = c.red() > c.green() + 40 && c.red() > c.blue() + 40;
            if (colour.green() > colour.red() ? greenish : reddish)
                ++count;
        }
    }
    return count;
}

QString coverClass(SchemeFrameWidget& frame)
{
    return frame.coverLabel()->property("styleclass").toString();
}

} // namespace

class TestSchemeFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void failures_data();
    void failures();
    void lateAnswerReplacesTimeout();
    void progressTextsWithoutTimeout();
    void twoFramesOneConnection();
    void linkedPlanKeepsFrame();
    void states_data();
    void states();
    void readOnlyPassedOnce();
    void clearStopsTheWaits();
    void followsReplacedConnection();
    void stateColours();
    void hatchAndDoorColours();
    void leftConnectionIgnored_data();
    void leftConnectionIgnored();

private:
    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> idle;
    KernelAnswers* answers = nullptr;
    std::unique_ptr<SchemeFrameWidget> frame;
    // Short cover and answer delays, so that the tests reach them; the
    // page's start waits the fixture's minute, as the first renderer of a
    // loaded two-core machine took over the view's 10 s to report ready.
    void setTimings(SchemeFrameWidget& f)
    {
        f.coverDelay = 100;
        f.answerDelay = 800;
        f.view()->setLoadTimeout(waitMs);
    }
};

void TestSchemeFrame::initTestCase()
{
    logcollector::install();
    prepareRoot();
    velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
    kernel = planKernel();
    idle = std::make_unique<SimKernel>();
    answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
    answers->addSchemepack(1, packOf(schemeviewtest::packBytes(planMarkup, planBinds)));
    answers->addSchemepack(2, packOf(schemeviewtest::packBytes(planMarkup, planBinds)));
    packwriter::Pack wrong;
    wrong.version = 2;
    wrong.entries << packwriter::entry(packwriter::markup, QStringLiteral("markup"), QStringLiteral("application/json"),
                                       planMarkup);
    answers->addSchemepack(3, packOf(packwriter::bytes(wrong)));
    answers->addSchemepack(8, packOf(schemeviewtest::packBytes(planMarkup, planBinds)));
    answers->addSchemepack(9, packOf(schemeviewtest::packBytes(planMarkup, planBinds)));
    answers->addSchemepack(5, packOf(schemeviewtest::packBytes(statePlanMarkup, statePlanBinds)));
    answers->addSchemepack(6, packOf(schemeviewtest::packBytes(hatchDoorMarkup, hatchDoorBinds)));
    QVERIFY(kernel->listen());
    QVERIFY(idle->listen());
    QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port()),
                       kernelEntry(QStringLiteral("Без входа"), idle->port())}));
    Director::getInstance()->reinit();
    QVERIFY(goOnline(1));
    // Connection 2 stays at its login: known to the Director, not ready.
    QVERIFY(QTest::qWaitFor([] { return tvrkernel(2) && tvrkernel(2)->state() == Tvrkernel::Login; }, waitMs));
}

void TestSchemeFrame::cleanupTestCase()
{
    frame.reset();
    QVERIFY(closeAllConnections());
    qInstallMessageHandler(logcollector::previous());
}

void TestSchemeFrame::init()
{
    answers->holdSchemepacks = false;
    answers->heldSchemepacks.clear();
    frame = std::make_unique<SchemeFrameWidget>();
    setTimings(*frame);
    frame->resize(400, 300);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
}

// How each request ends: the cover's text and class, or the plan shown.
void TestSchemeFrame::failures_data()
{
    QTest::addColumn<int>("idtvrkernel");
    QTest::addColumn<int>("idscheme");
    QTest::addColumn<int>("loadTimeout");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("styleclass");
    QTest::addColumn<bool>("coverShown");
    QTest::addColumn<int>("boundAfter");

    const QString notRequested = QStringLiteral("Не удалось запросить план");
    QTest::newRow("unknown Kernel id") << 9 << 1 << waitMs << false << notRequested << "error_lt" << true << 9;
    QTest::newRow("connection not ready") << 2 << 1 << waitMs << false << notRequested << "error_lt" << true << 2;
    QTest::newRow("page never ready") << 1 << 1 << 1 << false << QStringLiteral("Не удалось загрузить модуль")
                                      << "error_lt" << true << 1;
    QTest::newRow("pack held back") << 1 << 1 << waitMs << true << QStringLiteral("Превышен интервал ожидания плана")
                                    << "error_lt" << true << 1;
    QTest::newRow("plan shown") << 1 << 1 << waitMs << false << QString() << "grayness" << false << 1;
    QTest::newRow("wrong version byte") << 1 << 3 << waitMs << false << QString() << "grayness" << false << 1;
}

void TestSchemeFrame::failures()
{
    QFETCH(int, idtvrkernel);
    QFETCH(int, idscheme);
    QFETCH(int, loadTimeout);
    QFETCH(bool, hold);
    QFETCH(QString, text);
    QFETCH(QString, styleclass);
    QFETCH(bool, coverShown);
    QFETCH(int, boundAfter);

    frame->view()->setLoadTimeout(loadTimeout);
    answers->holdSchemepacks = hold;
    bool animated = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] { animated = animated || frame->coverLabel()->movie(); });
    watch.start(10);
    frame->setScheme(idtvrkernel, idscheme, false);
    QCOMPARE(frame->getIdtvrkernel(), boundAfter);
    if (coverShown) {
        QTRY_COMPARE_WITH_TIMEOUT(frame->coverLabel()->text(), text, waitMs);
        QVERIFY(frame->coverLabel()->isVisible());
        QCOMPARE(coverClass(*frame), styleclass);
        // The theme draws errors red.
        QCOMPARE(frame->coverLabel()->palette().color(QPalette::WindowText), QColor(0xF1, 0, 0));
        QCOMPARE(frame->getIdscheme(), 0);
        // A held pack showed the animation before the timeout.
        if (hold)
            QVERIFY(animated);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!frame->coverLabel()->isVisible(), waitMs);
        QCOMPARE(frame->getIdscheme(), idscheme);
        // A pack that does not read leaves the view empty and the cover hidden.
        QCOMPARE(!frame->view()->viewData().isNull(), idscheme != 3);
        QTest::qWait(frame->answerDelay + 200);
        QVERIFY(!frame->coverLabel()->isVisible());
    }
    frame->grab().save(QDir(testroot::path()).filePath(QStringLiteral("schemeframe-%1.png").arg(QTest::currentDataTag()).replace(' ', '-')));
}

// The timeout keeps the request: its late answer replaces the error, and a
// progress text waits without any time limit.
void TestSchemeFrame::lateAnswerReplacesTimeout()
{
    answers->holdSchemepacks = true;
    frame->setScheme(1, 1, false);
    QTRY_COMPARE_WITH_TIMEOUT(frame->coverLabel()->text(), QStringLiteral("Превышен интервал ожидания плана"), waitMs);
    answers->holdSchemepacks = false;
    answers->answerHeldSchemepacks();
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 1), waitMs);

    // A plan the Kernel does not have: its text as a plain cover, no timeout after it.
    frame->setScheme(1, 77, false);
    QTRY_VERIFY_WITH_TIMEOUT(frame->coverLabel()->isVisible() && !frame->coverLabel()->text().isEmpty()
                                 && !frame->coverLabel()->movie(),
                             waitMs);
    const QString told = frame->coverLabel()->text();
    QCOMPARE(coverClass(*frame), QStringLiteral("grayness"));
    QCOMPARE(frame->coverLabel()->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    QTest::qWait(frame->answerDelay + 200);
    QCOMPARE(frame->coverLabel()->text(), told);
}

// A pack that arrives in chunks: each progress text replaces the one before
// on a plain cover, no timeout follows them, and the last chunk shows the plan.
void TestSchemeFrame::progressTextsWithoutTimeout()
{
    answers->filePiece = 64;
    answers->chunkLimit = 3;
    const int from = logcollector::lines().size();
    frame->setScheme(1, 8, false);
    const auto progress = [from] {
        return logcollector::lines().mid(from).filter(QStringLiteral("setSchemepack")).filter(QStringLiteral("Загрузка плана"));
    };
    QTRY_COMPARE_WITH_TIMEOUT(progress().size(), 3, waitMs);
    const QRegularExpression percent(QStringLiteral("Загрузка плана \\((\\d+)%\\)"));
    int last = 0;
    for (const QString& line : progress()) {
        const int value = percent.match(line).captured(1).toInt();
        QVERIFY2(value > last && value < 100, qPrintable(line));
        last = value;
    }
    QCOMPARE(frame->coverLabel()->text(), QStringLiteral("Загрузка плана (%1%)...").arg(last));
    QCOMPARE(coverClass(*frame), QStringLiteral("grayness"));
    QTest::qWait(frame->answerDelay + 200);
    QCOMPARE(frame->coverLabel()->text(), QStringLiteral("Загрузка плана (%1%)...").arg(last));
    QVERIFY(!frame->coverLabel()->movie());

    answers->chunkLimit = 0;
    answers->filePiece = 4096;
    answers->sendHeldChunks();
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 8), waitMs);
    QVERIFY(progress().size() > 3);
}

// Every answer of a connection reaches every frame bound to it: the pack is
// taken by the frame that asked, the other logs one "skip"; a state list
// asked by one frame reaches both views.
void TestSchemeFrame::twoFramesOneConnection()
{
    SchemeFrameWidget other;
    setTimings(other);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.setScheme(1, 2, false);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(other, 2), waitMs);

    const int from = logcollector::lines().size();
    frame->setScheme(1, 1, false);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 1), waitMs);
    QCOMPARE(other.getIdscheme(), 2);
    QTRY_COMPARE(logcollector::lines().mid(from).filter(QStringLiteral("skip")).size(), 1);

    // The frame's drawn plan asks for its devices' states; both views send them.
    const auto stateLines = [](SchemeFrameWidget& f, int since) {
        QString name;
        QDebug(&name) << f.view()->findChild<SchemeViewBackend*>();
        return logcollector::lines().mid(since).filter(name.trimmed()).filter(QStringLiteral("deviceSignal")).size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(stateLines(*frame, from) > 0, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(stateLines(other, from) > 0, waitMs);

    // The scheme taken: no new request; asked with clearing: requested again.
    const int requests = kernel->countOf(598);
    frame->setScheme(1, 1, false);
    QTest::qWait(200);
    QCOMPARE(kernel->countOf(598), requests);
    QVERIFY(showsPlan(*frame, 1));
    frame->setScheme(1, 1, true);
    QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(598), requests + 1, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 1), waitMs);
}

// The page asks for a linked plan: the same frame requests it, without clearing.
void TestSchemeFrame::linkedPlanKeepsFrame()
{
    frame->setScheme(1, 1, false);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 1), waitMs);
    QSignalSpy cleared(frame.get(), &SchemeFrameWidget::cleared);
    emit frame->view()->getScheme(9);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 9), waitMs);
    QCOMPARE(cleared.count(), 0);
    QCOMPARE(frame->getIdtvrkernel(), 1);
}

void TestSchemeFrame::states_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");
    QTest::newRow("2 armed") << 2 << int(schemeStateArmed);
    QTest::newRow("3 disarmed") << 3 << int(schemeStateDisarmed);
    QTest::newRow("7 alarmed") << 7 << int(schemeStateAlarmed);
    QTest::newRow("9 troubled") << 9 << int(schemeStateTroubled);
    QTest::newRow("27 troubled") << 27 << int(schemeStateTroubled);
    for (int code = 195; code <= 199; ++code)
        QTest::newRow(qPrintable(QStringLiteral("%1 faulted").arg(code))) << code << int(schemeStateFaulted);
    QTest::newRow("194 undefined") << 194 << int(schemeStateUndefined);
    QTest::newRow("200 undefined") << 200 << int(schemeStateUndefined);
    QTest::newRow("4 undefined") << 4 << int(schemeStateUndefined);
    QTest::newRow("0 undefined") << 0 << int(schemeStateUndefined);
}

void TestSchemeFrame::states()
{
    QFETCH(int, code);
    QFETCH(int, expected);
    QCOMPARE(int(schemeStateOf(code)), expected);
}

void TestSchemeFrame::readOnlyPassedOnce()
{
    const int from = logcollector::lines().size();
    frame->setReadOnly(true);
    frame->setReadOnly(true);
    QVERIFY(frame->readOnly());
    QCOMPARE(logcollector::lines().mid(from).filter(QStringLiteral("setReadOnly")).size(), 1);
    QCOMPARE(frame->view()->colors().value(schemeColorArm), QColor(188, 252, 193));
    QCOMPARE(frame->view()->colors().value(schemeColorAlarm), QColor(254, 142, 133));
    QCOMPARE(frame->view()->colors().value(schemeColorDisarm), QColor(187, 187, 255));
}

// A frame cleared while its request waits keeps its empty cover: neither the
// animation nor the timeout error of that request follows.
void TestSchemeFrame::clearStopsTheWaits()
{
    answers->holdSchemepacks = true;
    frame->setScheme(1, 1, false);
    QTRY_VERIFY_WITH_TIMEOUT(answers->heldSchemepacks.size() == 1, waitMs);
    frame->clear();
    QTest::qWait(frame->answerDelay + 300);
    QCOMPARE(frame->coverLabel()->text(), QString());
    QVERIFY(!frame->coverLabel()->movie());
    QCOMPARE(coverClass(*frame), QStringLiteral("grayness"));
    // Its late answer is foreign now.
    answers->holdSchemepacks = false;
    answers->answerHeldSchemepacks();
    QTest::qWait(300);
    QCOMPARE(frame->getIdscheme(), 0);
    QVERIFY(frame->coverLabel()->isVisible());
}

// A rebuild puts a new connection object under the frame's id: the next
// plan is asked of the new one and shown.
void TestSchemeFrame::followsReplacedConnection()
{
    frame->setScheme(1, 1, false);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 1), waitMs);
    Director::getInstance()->reinit();
    QVERIFY(goOnline(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int requests = kernel->countOf(598);
    frame->setScheme(1, 2, false);
    QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(598), requests + 1, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 2), waitMs);
    QVERIFY(QTest::qWaitFor([] { return tvrkernel(2) && tvrkernel(2)->state() == Tvrkernel::Login; }, waitMs));
}

// A drawn plan asks for its devices' states and shows them in the frame's
// colours; a state change the Kernel reports recolours without a request.
void TestSchemeFrame::stateColours()
{
    frame->resize(400, 300);
    frame->setScheme(1, 5, false);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 5), waitMs);
    const auto centre = [this] { return frame->grab().toImage().pixelColor(200, 150); };
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(188, 252, 193), waitMs);
    QVERIFY(frame->grab().save(QDir(testroot::path()).filePath(QStringLiteral("schemeframe-armed.png"))));

    const int requests = kernel->countOf(598);
    for (const auto& [code, colour] : {std::pair<int, QColor>(3, QColor(187, 187, 255)), {7, QColor(254, 142, 133)}}) {
        KernelData::ObjState state;
        state.idobj = 502;
        state.state = code;
        kernel->sim->send(KernelData::stateFrame({state}, {}));
        QTRY_COMPARE_WITH_TIMEOUT(centre(), colour, waitMs);
    }
    QCOMPARE(kernel->countOf(598), requests);
    QVERIFY(frame->grab().save(QDir(testroot::path()).filePath(QStringLiteral("schemeframe-alarm.png"))));
}

// A hatched element takes its device's state colour as its hatch colour
// (the white between the lines stays), a door as its door line.
void TestSchemeFrame::hatchAndDoorColours()
{
    const auto sendState = [this](int code) {
        KernelData::ObjState state;
        state.idobj = 502;
        state.state = code;
        kernel->sim->send(KernelData::stateFrame({state}, {}));
    };
    sendState(2);
    frame->resize(400, 300);
    frame->setScheme(1, 6, false);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 6), waitMs);
    const QRect hatch(60, 105, 110, 90);
    const QPoint doorLine(345, 145);
    const QColor armed(188, 252, 193);
    const QColor alarmed(254, 142, 133);
    const auto picture = [this] { return frame->grab().toImage(); };
    QTRY_COMPARE_WITH_TIMEOUT(picture().pixelColor(doorLine), armed, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pixelsLeaning(picture(), hatch, armed) > 100, waitMs);
    QImage image = picture();
    QVERIFY(image.save(QDir(testroot::path()).filePath(QStringLiteral("schemeframe-hatch-door-armed.png"))));
    // Lines, not a filled box: most of the box stays white.
    int white = 0;
    for (int y = hatch.top(); y <= hatch.bottom(); ++y)
        for (int x = hatch.left(); x <= hatch.right(); ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY2(white > hatch.width() * hatch.height() / 2, qPrintable(QString::number(white)));

    sendState(7);
    QTRY_COMPARE_WITH_TIMEOUT(picture().pixelColor(doorLine), alarmed, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pixelsLeaning(picture(), hatch, alarmed) > 100, waitMs);
    QCOMPARE(pixelsLeaning(picture(), hatch, armed), 0);
    QVERIFY(frame->grab().save(QDir(testroot::path()).filePath(QStringLiteral("schemeframe-hatch-door-alarm.png"))));
}

SCHEMEVIEW_TEST_MAIN(TestSchemeFrame)
void TestSchemeFrame::leftConnectionIgnored_data()
{
    QTest::addColumn<bool>("states");
    QTest::addColumn<QString>("message");
    QTest::newRow("device states") << true << "deviceSignal";
    QTest::newRow("command lists") << false << "commandsReady";
}

// A list queued by a connection the frame is not bound to (one it has left:
// Qt delivers calls posted before a disconnection) is not applied to the
// plan now shown; the bound connection's lists are.
void TestSchemeFrame::leftConnectionIgnored()
{
    QFETCH(bool, states);
    QFETCH(QString, message);
    // The lists of this test name device 501, which the plan's own lists
    // (device 502) never carry.
    const auto sent = [&message](int from) {
        return logcollector::lines()
            .mid(from)
            .filter(QStringLiteral("SEND"))
            .filter(message)
            .filter(QStringLiteral("#device:501"))
            .size();
    };
    frame->resize(400, 300);
    frame->setScheme(1, 5, false);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 5), waitMs);

    const auto emitFrom = [states](Tvrkernel* connection) {
        if (states) {
            auto state = SharedSchemeStaterec::create();
            state->idobj = 501;
            state->state = 7;
            emit connection->schemeStates({state});
        } else {
            auto device = SharedSchemeCommandsrec::create();
            device->idobj = 501;
            device->idcust = 21;
            device->label = QStringLiteral("Шлейф 1");
            device->commands = {SchemeCommandDisarm};
            emit connection->schemeCommands({device});
        }
    };
    const auto connectLeft = [this](Tvrkernel* connection) {
        // By name: the slots are the frame's private ones.
        return connect(connection, SIGNAL(schemeStates(SharedSchemeStaterecs)), frame.get(),
                       SLOT(setStates(SharedSchemeStaterecs)), Qt::QueuedConnection)
               && connect(connection, SIGNAL(schemeCommands(SharedSchemeCommandsrecs)), frame.get(),
                          SLOT(setCommands(SharedSchemeCommandsrecs)), Qt::QueuedConnection);
    };
    QVERIFY(connectLeft(tvrkernel(2)));
    int from = logcollector::lines().size();
    emitFrom(tvrkernel(2));
    // The frame's own rebinding disconnects; the call is already posted.
    QVERIFY(disconnect(tvrkernel(2), nullptr, frame.get(), nullptr));
    QCoreApplication::processEvents();
    QCOMPARE(sent(from), 0);

    from = logcollector::lines().size();
    emitFrom(tvrkernel(1));
    QTRY_COMPARE_WITH_TIMEOUT(sent(from), 1, waitMs);
}

#include "tst_schemeframe.moc"
