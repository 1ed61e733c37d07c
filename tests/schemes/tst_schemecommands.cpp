// Commands picked on a plan: the command string both ways, the menus made of
// a Kernel's command lists, single commands picked on the page in the engine
// and carried out by the real Director against the Kernel simulator, and
// lists of commands run as group commands with the mass-command window.
// Message boxes and the Director's questions are answered as they come.
#include "devices/cmdmass.h"
#include "schemes/schemecommands.h"
#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewwidget.h"
#include "tests/director/directorfixture.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/schemeviewtest.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace directorfixture;
using schemeviewtest::evaluate;

namespace {

// One element filling the middle of the frame, bound to `device`.
QByteArray planOf(int device)
{
    // The page is 100×100 but its one rectangle spans 10..210 by 10..110, so a right click in the
    // middle of the shown frame lands on it. The binds key carries the device: planOf(5) binds
    // "#device:5" to the element "d".
    return schemeviewtest::packBytes(
        R"({"className":"Stage","attrs":{"width":100,"height":100},"children":[{"className":"Layer","attrs":{},)"
        R"("children":[{"className":"Rect","attrs":{"id":"d","x":10,"y":10,"width":200,"height":100,)"
        R"("fill":"#c0c0c0"},"data":{"priority":1,"type_fill":"color"}}]}]})",
        QStringLiteral(R"({"#device:%1":["d"]})").arg(device).toUtf8());
}

// Cards 21 and 23 disarmed, 22 armed, each on its own loop 1, 3, 2 of the
// object program 50; card 25's device 5 is watched by the stream camera 43;
// the loops 51 and 53 of the object program switch.
KernelData base()
{
    // The fifth customer value is 2 only for card 22, the armed one in the note above, and 3 for
    // every other card.
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    // One action name for each kind of command the tests pick: arm, disarm, switch on, switch off
    // and show a camera.
    data.actions = QStringList{"action_Current_Arm", "action_Current_Disarm", "action_Current_SwitchOn",
                               "action_Current_SwitchOff", "action_Current_ShowVideocam"};
    data.customers = {{21, 101, -1, QStringLiteral("Снятая"), 3, 0, 1},   {22, 102, -1, QStringLiteral("Взятая"), 2, 0, 1},
                      {23, 103, -1, QStringLiteral("Вторая"), 3, 0, 1},   {25, 105, -1, QStringLiteral("Магазин"), 3, 0, 1},
                      {50, 150, -1, QStringLiteral("Программа"), 3, 0, 1}, {51, 151, -1, QStringLiteral("Свет"), 3, 0, 1},
                      {53, 153, -1, QStringLiteral("Насос"), 3, 0, 1}};
    data.objects = {KernelData::object(1, 50, 162, 2, QStringLiteral("Шлейф 1"), 21),
                    KernelData::object(2, 50, 162, 2, QStringLiteral("Шлейф 2"), 22),
                    KernelData::object(3, 50, 162, 2, QStringLiteral("Шлейф 3"), 23),
                    KernelData::object(5, 0, 150, 0, QStringLiteral("Магазин"), 25),
                    KernelData::object(43, 0, 178, 102, QStringLiteral("Поток")),
                    KernelData::object(50, 0, 150, 1, QStringLiteral("Программа"), 50),
                    KernelData::object(51, 50, 162, 1, QStringLiteral("Свет"), 51),
                    KernelData::object(53, 50, 162, 1, QStringLiteral("Насос"), 53)};
    // The second link joins camera 43 to device 5. Plan 5's rectangle is bound to device 5, so
    // "Показать камеру" on that plan leads to one showVideodata.
    data.links = {{1, 5, -1, 5, 1}, {2, 43, 1, 5, 1}};
    data.strdata = {KernelData::streamCameraData(43, QStringLiteral("rtsp://10.0.0.43/live"), true)};
    return data;
}

// The card commands (1104) after the first `from`, each as "code/card".
QStringList custcmds(const SimKernel& kernel, int from)
{
    // A frame whose text holds both fields, such as "<command>200</command><cust>21</cust>", gives
    // "200/21". A frame without them still adds an entry, the lone "/".
    static const QRegularExpression fields(QStringLiteral("<command>(-?\\d+)</command><cust>(-?\\d+)</cust>"));
    QStringList found;
    // Frames counted before the step are skipped, so each test row compares only the card commands
    // it caused itself.
    for (const KernelFrame& frame : kernel.framesOf(1104).mid(from)) {
        QString text;
        KernelBodyReader(frame.body()).readText(text);
        const QRegularExpressionMatch match = fields.match(text);
        found << match.captured(1) + QLatin1Char('/') + match.captured(2);
    }
    return found;
}

// Closes every message box as it is shown and notes it as "title|text",
// with whether it was parented to the expected widget.
class Boxes : public QObject {
public:
    QStringList shown;
    QWidget* expectedParent = nullptr;
    bool parentedElsewhere = false;

protected:
    // Installed on the application, this sees the events of every object. It always returns false,
    // so every box still shows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        shown << box->windowTitle() + QLatin1Char('|') + box->text();
        // The mass-command window's own warning belongs to that window.
        if (expectedParent && box->parentWidget() != expectedParent && box->parentWidget() != CmdMass::instance)
            parentedElsewhere = true;
        // Closing is deferred to the next turn of the event loop, which lets the box finish
        // showing before done() ends it. The QPointer guards against the box being gone by then.
        QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box)] {
            if (box)
                box->done(QMessageBox::Ok);
        });
        return false;
    }
};

} // namespace

// The Director, the Kernel simulator and one shown frame live for the whole test case. init() and
// cleanup() reset the box notes, the answer to the Director's questions and the mass-command
// window between rows.
class TestSchemeCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void cmdstr_data();
    void cmdstr();
    void viewCommands_data();
    void viewCommands();
    void pickedOnPage_data();
    void pickedOnPage();
    void refusedSingle_data();
    void refusedSingle();
    void lists_data();
    void lists();

private:
    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SchemeFrameWidget> frame;
    Director* director = nullptr;
    Boxes boxes;
    // What the operact handler passes to the Director's consumer. Zero or less leaves the question
    // unanswered. lists() sets it per row, and init() puts it back to 1.
    int choice = 1;

    // Sends a stop-sound request behind the commands and waits until the
    // Kernel has it: whatever the commands sent has arrived by then.
    bool settle()
    {
        // Counts stop-sound requests (1616) before sending one. Returns false if the send fails or
        // the count does not rise within waitMs.
        const int before = kernel->countOf(1616);
        return tvrkernel(1)->sendStopSound()
               && QTest::qWaitFor([&] { return kernel->countOf(1616) > before; }, waitMs);
    }
};

// Log lines are collected from the start, so the log checks in refusedSingle() and lists() can see
// the Director's lines.
void TestSchemeCommands::initTestCase()
{
    logcollector::install();
    prepareRoot();
    kernel = std::make_unique<SimKernel>(base());
    // The answers object is parented to the simulator. It serves plans 1, 2 and 5 as card 21's
    // packs, each with its own checksum (1001, 1002, 1005).
    auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
    for (int plan : {1, 2, 5}) {
        KernelAnswers::Schemepack pack;
        pack.idcust = 21;
        pack.name = QStringLiteral("План");
        pack.data = planOf(plan);
        pack.checksum = 1000 + plan;
        answers->addSchemepack(plan, pack);
    }
    QVERIFY(kernel->listen());
    QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
    director = Director::getInstance();
    // The Director's questions, answered as the main window's dialogs would.
    connect(director, &Director::operact, this,
            [this](std::function<void(int)> consumer, QString, QStringList, QString, QString, QString) {
                // Direct connections run the consumer inside the emit, so a question is answered
                // before the Director's call returns.
                if (choice > 0)
                    consumer(choice);
            },
            Qt::DirectConnection);
    // Every yes/no question the Director asks is answered yes.
    connect(director, &Director::question, this,
            [](QString, QString, std::function<void(bool)> consumer) { consumer(true); }, Qt::DirectConnection);
    // reinit() must follow configure() so the Director picks up the new connection entry before
    // going online.
    director->reinit();
    QVERIFY(goOnline(1));
    // Object 53 is the last object in base(), so the test waits for it to be active before any
    // test runs.
    QTRY_VERIFY_WITH_TIMEOUT(director->isObjActive(1, 53), waitMs);
    qApp->installEventFilter(&boxes);

    // The 400×300 frame puts its middle at (200, 150), the point pickedOnPage() right-clicks.
    frame = std::make_unique<SchemeFrameWidget>();
    frame->resize(400, 300);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    boxes.expectedParent = frame.get();
}

// The frame is released before the connections close. The previous message handler is then put
// back in place of the collector.
void TestSchemeCommands::cleanupTestCase()
{
    frame.reset();
    QVERIFY(closeAllConnections());
    qInstallMessageHandler(logcollector::previous());
}

// Clears the box notes and the operact answer left by the previous row.
void TestSchemeCommands::init()
{
    boxes.shown.clear();
    boxes.parentedElsewhere = false;
    choice = 1;
}

void TestSchemeCommands::cleanup()
{
    // With no mass-command window carried over, the "Закройте окно с предыдущими командами!" box
    // in lists() can only come from a group opened in the same row. Deleting a null instance does
    // nothing.
    delete CmdMass::instance;
}

// The -7 sentinels show which outputs cmdstrParse wrote before it stopped. With "1||3|4" it writes
// 1, then 0 for the empty part, and leaves the last two untouched. With "1|2|3|x" it writes all
// four outputs, 0 for the bad type, and still returns false.
void TestSchemeCommands::cmdstr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("outputs");
    const QList<int> untouched{-7, -7, -7, -7};
    QTest::newRow("a card-less select") << "1|-1|25|0" << true << QList<int>{1, -1, 25, 0};
    QTest::newRow("a switch on") << "2|-1|4501|3" << true << QList<int>{2, -1, 4501, 3};
    QTest::newRow("three parts") << "1|2|3" << false << untouched;
    QTest::newRow("five parts") << "1|2|3|4|5" << false << untouched;
    QTest::newRow("an empty part stops there") << "1||3|4" << false << QList<int>{1, 0, -7, -7};
    QTest::newRow("a bad first part") << "x|2|3|4" << false << QList<int>{0, -7, -7, -7};
    QTest::newRow("a bad type is written") << "1|2|3|x" << false << QList<int>{1, 2, 3, 0};
}

void TestSchemeCommands::cmdstr()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QList<int>, outputs);
    int idtvrkernel = -7, idcust = -7, idobj = -7, type = -7;
    QCOMPARE(cmdstrParse(text, idtvrkernel, idcust, idobj, type), valid);
    QCOMPARE((QList<int>{idtvrkernel, idcust, idobj, type}), outputs);
    // Only strings that parse must round-trip: building from the parsed numbers gives the same
    // text back.
    if (valid)
        QCOMPARE(cmdstrBuild(idtvrkernel, idcust, idobj, type), text);
}

namespace {

// Types are cast without a check, so the values 6 and -1 in the data rows reach schemeViewCommands
// as they are.
SharedSchemeCommandsrec record(int idobj, int idcust, const QString& label, QList<int> types)
{
    SharedSchemeCommandsrec rec(new SchemeCommandsrec);
    rec->idobj = idobj;
    rec->idcust = idcust;
    rec->label = label;
    for (int type : types)
        rec->commands << SchemeCommandType(type);
    return rec;
}

// The command map in lines: "owner id label" then "  type name payload g"
// (g: groupable).
QStringList describe(const QMap<SchemeCommandOwner, QList<SchemeViewCommand>>& map)
{
    // Owners come in the map's key order, not in record order. In the "no commands" row, owner 3
    // comes before owner 9 although owner 9's record is first.
    QStringList lines;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        lines << QStringLiteral("%1 %2").arg(it.key().id).arg(it.key().name);
        for (const SchemeViewCommand& c : it.value())
            lines << QStringLiteral("  %1 %2 %3%4").arg(c.type).arg(c.name, c.payload, c.groupable ? " g" : "");
    }
    return lines;
}

} // namespace

// Each payload reads connection|card|object|type, here with connection 7 as given to
// schemeViewCommands. Only types 1 to 4 are groupable. Types 6 and -1 are dropped. A record with
// no commands still gives its owner line. When one object has two records, the owner keeps the
// first label but lists only the later record's commands.
void TestSchemeCommands::viewCommands_data()
{
    QTest::addColumn<SharedSchemeCommandsrecs>("records");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("every command") << SharedSchemeCommandsrecs{record(1, 21, "Снятая", {0, 1, 2, 3, 4, 5})}
                                   << QStringList{"1 Снятая",
                                                  "  0 Выбрать в главном окне 7|21|1|0",
                                                  "  1 Взять под охрану 7|21|1|1 g",
                                                  "  2 Снять с охраны 7|21|1|2 g",
                                                  "  3 Включить 7|21|1|3 g",
                                                  "  4 Выключить 7|21|1|4 g",
                                                  "  5 Показать камеру 7|21|1|5"};
    QTest::newRow("values outside skipped") << SharedSchemeCommandsrecs{record(2, -1, "Прибор", {6, -1, 2})}
                                            << QStringList{"2 Прибор", "  2 Снять с охраны 7|-1|2|2 g"};
    QTest::newRow("no commands, an empty list")
        << SharedSchemeCommandsrecs{record(9, 22, "Вторая", {}), record(3, 23, "Третья", {5})}
        << QStringList{"3 Третья", "  5 Показать камеру 7|23|3|5", "9 Вторая"};
    QTest::newRow("a later record of one object")
        << SharedSchemeCommandsrecs{record(4, 24, "Первая", {0}), record(4, 24, "Другая", {1, 2})}
        << QStringList{"4 Первая", "  1 Взять под охрану 7|24|4|1 g", "  2 Снять с охраны 7|24|4|2 g"};
}

void TestSchemeCommands::viewCommands()
{
    QFETCH(SharedSchemeCommandsrecs, records);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(schemeViewCommands(7, records)), expected);
}

// The rows send 202 for card 22 (disarm). The select row expects currentChanged with connection 1,
// card 21 and object 1, which is plan 1's device. The camera row expects one showVideodata.
void TestSchemeCommands::pickedOnPage_data()
{
    QTest::addColumn<int>("plan");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QList<int>>("current");
    QTest::addColumn<int>("views");
    QTest::newRow("disarm an armed card") << 2 << "Снять с охраны" << QStringList{"202/22"} << QList<int>{} << 0;
    // The card before the object.
    QTest::newRow("select in the main window")
        << 1 << "Выбрать в главном окне" << QStringList{} << QList<int>{1, 21, 1} << 0;
    QTest::newRow("show the camera") << 5 << "Показать камеру" << QStringList{} << QList<int>{} << 1;
}

// The Kernel's command list reaches the page's menu; the item picked there is
// carried out by the Director.
void TestSchemeCommands::pickedOnPage()
{
    QFETCH(int, plan);
    QFETCH(QString, item);
    QFETCH(QStringList, sent);
    QFETCH(QList<int>, current);
    QFETCH(int, views);

    // Waits until the frame has taken the plan and removed its cover, so the page can take input.
    frame->setScheme(1, plan, true);
    QTRY_VERIFY_WITH_TIMEOUT(frame->getIdscheme() == plan && !frame->coverLabel()->isVisible(), waitMs);
    QWebEngineView* web = frame->view()->findChild<QWebEngineView*>();
    QWidget* input = nullptr;
    // The focus proxy appears only once the engine's render widget exists. Mouse events are sent
    // straight to it.
    QTRY_VERIFY((input = web->focusProxy()) != nullptr);
    // Only a press carries its button in the buttons state. Moves and releases carry none, as a
    // real release would.
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, QPoint pos) {
        QMouseEvent event(type, pos, input->mapToGlobal(pos), button,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(input, &event);
    };
    const auto click = [&](QPoint pos, Qt::MouseButton button) {
        mouse(QEvent::MouseMove, Qt::NoButton, pos);
        mouse(QEvent::MouseButtonPress, button, pos);
        mouse(QEvent::MouseButtonRelease, button, pos);
    };
    // The item's place once the menu shows it, or (-1, -1).
    const QString find = QStringLiteral(
        "(() => { const e = Array.from(document.querySelectorAll('#portals .menu .menu-item'))"
        ".find(n => n.textContent === '%1'); if (!e) return { x: -1, y: -1 }; const r = e.getBoundingClientRect();"
        " return { x: r.left + 20, y: r.top + 15 }; })()")
                             .arg(item);
    QPoint at(-1, -1);
    // The right click is repeated until the menu holds the item, because the page may not handle
    // the first clicks while it is still loading.
    QVERIFY(QTest::qWaitFor(
        [&] {
            click(QPoint(200, 150), Qt::RightButton);
            const QVariantMap place = evaluate(web->page(), find).toMap();
            at = QPoint(place.value("x").toInt(), place.value("y").toInt());
            return at.x() >= 0;
        },
        waitMs));
    QVERIFY(frame->grab().save(QDir(testroot::path()).filePath(QStringLiteral("schemecommands-%1.png").arg(plan))));

    // The 1104 count taken here limits the later checks to commands caused by the left click.
    const int from = kernel->countOf(1104);
    QSignalSpy selected(director, &Director::currentChanged);
    QSignalSpy shown(director, &Director::showVideodata);
    click(at, Qt::LeftButton);
    if (!current.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!selected.isEmpty(), waitMs);
        const QList<QVariant> args = selected.last();
        QCOMPARE((QList<int>{args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt()}), current);
    }
    if (views > 0)
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), views, waitMs);
    if (!sent.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(custcmds(*kernel, from), sent, waitMs);
    // Checking again after settle() proves nothing beyond the expected commands arrived. For the
    // rows with an empty list, it proves no card command was sent at all.
    QVERIFY(settle());
    QCOMPARE(custcmds(*kernel, from), sent);
    QCOMPARE(boxes.shown, QStringList());
}

// The box strings start with "|" because these boxes have an empty title. Type 7 is outside the
// supported set, and a three-part string fails to parse.
void TestSchemeCommands::refusedSingle_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("log");
    QTest::newRow("a type not carried out") << "1|21|1|7" << "|Команда (7) не поддерживается"
                                            << "onSchemeviewExec cmd-unsupported: 7";
    QTest::newRow("a string that does not parse")
        << "1|21|1" << "|Не удалось разобрать команду" << "onSchemeviewExec parse-failed: \"1|21|1\"";
}

// A command the frame cannot carry out: its box on the frame, nothing sent.
void TestSchemeCommands::refusedSingle()
{
    QFETCH(QString, payload);
    QFETCH(QString, box);
    QFETCH(QString, log);
    const int from = kernel->countOf(1104);
    const int lines = logcollector::lines().size();
    // The command goes straight to the view's signal, bypassing the page. The box must be shown
    // and closed before emit returns, because the check follows at once.
    emit frame->view()->execCommand(payload);
    QCOMPARE(boxes.shown, QStringList{box});
    QVERIFY(!boxes.parentedElsewhere);
    // Exactly one matching log line: the refusal is logged once per command.
    QCOMPARE(logcollector::lines().mid(lines).filter(log).size(), 1);
    QVERIFY(settle());
    QCOMPARE(custcmds(*kernel, from), QStringList());
}

// Objects 1 and -5 of card 21 give one 200/21 and one row. Repeats of device 51 are sent once.
// Switching opens no window. Choice 2 with only armed card 22 leaves nothing to arm, and its
// window says so.
void TestSchemeCommands::lists_data()
{
    QTest::addColumn<QStringList>("payloads");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("shownBoxes");
    QTest::addColumn<int>("groupCommands");

    const QString massTitle = QStringLiteral("Ожидание ответов на команды");
    QTest::newRow("arm two cards") << QStringList{"1|21|1|1", "1|23|3|1"} << 1 << QStringList{"200/21", "200/23"}
                                   << QStringList{"Шлейф 1", "Шлейф 3"} << QStringList{} << 1;
    QTest::newRow("two strings of one card, one item")
        << QStringList{"1|21|1|1", "1|21|-5|1"} << 1 << QStringList{"200/21"} << QStringList{"Шлейф 1"}
        << QStringList{} << 1;
    QTest::newRow("an unsupported second string cancels the list")
        << QStringList{"1|21|1|1", "1|5|7|0"} << 1 << QStringList{} << QStringList{}
        << QStringList{"|Команда (0) не поддерживается"} << 0;
    QTest::newRow("a string that does not parse cancels the list")
        << QStringList{"1|21|1|1", "1|21|1"} << 1 << QStringList{} << QStringList{}
        << QStringList{"|Не удалось разобрать команду"} << 0;
    // The arm group's window is open: the disarm group gets none and is
    // still sent.
    QTest::newRow("arm and disarm")
        << QStringList{"1|22|2|2", "1|21|1|1"} << 1 << QStringList{"200/21", "202/22"} << QStringList{"Шлейф 1"}
        << QStringList{massTitle + "|Закройте окно с предыдущими командами!"} << 2;
    QTest::newRow("switch on, each device once")
        << QStringList{"1|51|51|3", "1|53|53|3", "1|51|51|3"} << 1 << QStringList{"45/51", "45/53"} << QStringList{}
        << QStringList{} << 0;
    QTest::newRow("the operator leaves out every armed card")
        << QStringList{"1|22|2|1"} << 2 << QStringList{} << QStringList{}
        << QStringList{massTitle + "|Нет устройств для выполнения команды"} << 1;
}

// A command picked for several devices: the card commands the Kernel
// receives, the mass-command window's rows, the boxes, and how many group
// commands the Director ran.
void TestSchemeCommands::lists()
{
    QFETCH(QStringList, payloads);
    QFETCH(int, choice);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shownBoxes);
    QFETCH(int, groupCommands);

    // The fetched choice shadows the member, so the member is set through this.
    this->choice = choice;
    const int from = kernel->countOf(1104);
    const int lines = logcollector::lines().size();
    emit frame->view()->execCommandList(payloads);
    QVERIFY(settle());
    // Sorting drops the order in which the group commands reached the Kernel. The expected lists
    // are written sorted.
    QStringList received = custcmds(*kernel, from);
    received.sort();
    QCOMPARE(received, sent);
    QCOMPARE(boxes.shown, shownBoxes);
    QVERIFY(!boxes.parentedElsewhere);
    // Each group command the Director runs logs one "[D$actcmd]" line with a QSet of cards, so the
    // count of such lines is the number of groups.
    QCOMPARE(logcollector::lines().mid(lines).filter(QStringLiteral("[D$actcmd]")).filter(QStringLiteral("QSet(")).size(),
             groupCommands);
    // The list is logged once, with its strings joined by ", ".
    QCOMPARE(logcollector::lines().mid(lines).filter(QStringLiteral("onSchemeviewExecList (%1)").arg(payloads.join(", "))).size(),
             1);

    // A window that registered no card has been closed.
    const QPointer<CmdMass> mass = CmdMass::instance;
    if (rows.isEmpty()) {
        QVERIFY(!mass || !mass->isVisible());
        return;
    }
    QVERIFY(mass && mass->isVisible());
    QStringList names;
    // Column 1 of the window's state model holds the object names, which are sorted and compared
    // with the expected rows.
    const QAbstractItemModel* model = mass->statesModel();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 1).data().toString();
    names.sort();
    QCOMPARE(names, rows);
    // The data tag names the screenshot: "arm two cards" gives
    // "schemecommands-mass-arm-two-cards.png".
    const QString name = QStringLiteral("schemecommands-mass-%1.png").arg(QTest::currentDataTag()).replace(' ', '-');
    QVERIFY(mass->grab().save(QDir(testroot::path()).filePath(name)));
}

// startEngine() runs before the QApplication exists, which is the start-up order the engine needs.
SCHEMEVIEW_TEST_MAIN(TestSchemeCommands)
#include "tst_schemecommands.moc"
