// The text commands of 011-family devices in the device set-up window and the
// command file, through the real Director against Kernel simulators: what
// the simulator receives (message 1303), what the terminal shows, the
// questions asked, the server, access-point and telephone tables, refused
// sends on a connection taken offline mid-command, and the profile's password
// kept out of every log line.
#include "devices/chooseparams.h"
#include "devices/devsetup.h"
#include "tests/devices/devsetuptesting.h"

#include "core/app/appenv.h"
#include "kernel/tvrkernel.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldevices.h"

#include <QtTest>
#include <QtWidgets>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace directorfixture;

namespace {

// Given to the simulated user as data.actions in base(), so both kernels open the set-up window
// with these three action names granted.
const QStringList allRights {QStringLiteral("action_WndDevSetup_Commands"), QStringLiteral("action_WndDevSetup_Fwupd"),
                             QStringLiteral("action_WndDevSetup_Confupd")};

// GSM-011 devices and the GPRS profiles of their SIM cards.
constexpr int gsmSms = 100;      // data connection 0; profiles full and plain
// A nonzero data connection value (45000.5) puts this device in GPRS mode, so commands such as
// 103, 106 and 107 ask gprsQuestion first, while gsmSms with 0 sends at once.
constexpr int gsmGprs = 101;     // in GPRS mode; the same profiles
// The NaN value is treated like a nonzero one: command 104 on this device asks gprsQuestion.
constexpr int gsmNan = 102;      // a NaN data connection value; no profiles
constexpr int gsmBare = 103;     // no profiles
// Both profiles carry "srv.same" and "7000", and the 114 server list shows "srv.same:7000" only
// once, at its top.
constexpr int gsmSame = 104;     // two profiles with one server text
// Profile 504's empty server and port appear in the 114 list as ":", and profile 505's empty APN
// makes command 106 refuse with the SIM 2 box.
constexpr int gsmEmptyAddr = 105; // SIM 1: empty address and port; SIM 2: no APN
constexpr int profFull = 500;    // with login and password
constexpr int profPlain = 501;
constexpr int profSameA = 502;
constexpr int profSameB = 503;
constexpr int profEmptyAddr = 504;
constexpr int profNoApn = 505;
// Object type given to every profile; gsmDevice uses 157 and terminal uses 168.
constexpr int profileType = 190;
// Kept as a constant so passwordStaysOutOfLogs can search every log line for it.
const QString password = QStringLiteral("Sekret7");

// Compared against BoxHook's "title|text"; asked for GPRS-mode devices before commands that need
// SMS mode, and answering No stops the command.
const QString gprsQuestion =
    QStringLiteral("Команда|Прибор находится в GPRS-режиме. Для выполнения команды необходим SMS-режим.\n\nВсё равно "
                   "продолжить?");
// First box of command 114, asked before its table's rows are sent.
const QString question114 = QStringLiteral(
    "Команда|Если настройки прибора или опции SIM не допускают работу в SMS-режиме и в прибор будут записаны "
    "некорректные параметры подключения, то дальнейшая удалённая работа будет невозможна!\n\nВсё равно продолжить?");
// Asked by commands 115 and 120.
const QString question115 =
    QStringLiteral("Команда|Если настройки прибора или опции SIM не допускают работу в SMS-режиме, то дальнейшая "
                   "удалённая работа будет невозможна!\n\nВсё равно продолжить?");

// Builds a device object; dtsocket decides GPRS mode in these tests, and sim1 and sim2 hold
// profile ids, with 0 meaning no profile for that SIM.
KernelData::Object gsmDevice(int id, int subtype, double dtsocket, int sim1, int sim2)
{
    KernelData::Object object = KernelData::object(id, 0, 157, subtype, QStringLiteral("GSM %1").arg(id), 10);
    object.dtsocket = dtsocket;
    object.gprsProfileSim1 = sim1;
    object.gprsProfileSim2 = sim2;
    return object;
}

// Builds a GPRS profile; the 114 table joins server and port as "server:port", so empty strings
// for both show as ":".
KernelData::Object profile(int id, const QString& apn, const QString& login, const QString& pass,
                           const QString& server, const QString& port)
{
    KernelData::Object object = KernelData::object(id, 0, profileType, 0, QStringLiteral("Профиль %1").arg(id));
    object.gprsApn = apn;
    object.gprsLogin = login;
    object.gprsPassword = pass;
    object.gprsServer = server;
    object.gprsPort = port;
    return object;
}

// Builds a terminal whose phone1 feeds the phone list of command 117; 700 and 702 share "+7001",
// yet the list offers it once ("+7001", "+7002").
KernelData::Object terminal(int id, const QString& phone)
{
    KernelData::Object object = KernelData::object(id, 0, 168, 2, QStringLiteral("Пульт %1").arg(id));
    object.phone1 = phone;
    return object;
}

// Simulator contents for one kernel; withTerminals is false for the second kernel, so its 117
// phone list offers only an empty entry.
KernelData base(bool withTerminals)
{
    KernelData data;
    data.userid = 12;
    data.actions = allRights;
    data.ranges = {1};
    data.customers = {{10, 11, -1, QStringLiteral("Киоск"), 3, 0, 1}};
    KernelData::Object direction = KernelData::object(601, 600, 156, 35, QStringLiteral("Сервер"));
    direction.hwver2 = QStringLiteral("192.168.0.10");
    direction.directionPort = 4000;
    data.objects = {gsmDevice(gsmSms, 204, 0, profFull, profPlain),
                    gsmDevice(gsmGprs, 412, 45000.5, profFull, profPlain),
                    gsmDevice(gsmNan, 416, std::numeric_limits<double>::quiet_NaN(), 0, 0),
                    gsmDevice(gsmBare, 430, 0, 0, 0),
                    gsmDevice(gsmSame, 431, 0, profSameA, profSameB),
                    gsmDevice(gsmEmptyAddr, 432, 0, profEmptyAddr, profNoApn),
                    profile(profFull, QStringLiteral("inet.full"), QStringLiteral("user"), password,
                            QStringLiteral("10.1.1.1"), QStringLiteral("5001")),
                    profile(profPlain, QStringLiteral("inet.plain"), QString(), QString(), QStringLiteral("10.2.2.2"),
                            QStringLiteral("5002")),
                    profile(profSameA, QStringLiteral("a.same"), QString(), QString(), QStringLiteral("srv.same"),
                            QStringLiteral("7000")),
                    profile(profSameB, QStringLiteral("b.same"), QStringLiteral("only-login"), QString(),
                            QStringLiteral("srv.same"), QStringLiteral("7000")),
                    profile(profEmptyAddr, QStringLiteral("apn.emp"), QString(), QString(), QString(), QString()),
                    profile(profNoApn, QString(), QString(), QString(), QStringLiteral("10.5.5.5"),
                            QStringLiteral("5005")),
                    KernelData::object(600, -1, 156, 34, QStringLiteral("Направления")),
                    direction};
    // Only the first kernel gets terminals.
    if (withTerminals)
        data.objects << terminal(700, QStringLiteral("+7001")) << terminal(701, QStringLiteral("+7002"))
                     << terminal(702, QStringLiteral("+7001"));
    return data;
}

// One 1303 as the simulator got it: the command, the additional text and
// the mode, the XML texts read back.
struct TextCommand
{
    QString command;
    QString addinfo;
    // Stays -1 when the body holds no mode element, so a frame without one fails the comparison
    // with 0 or 16.
    int mode = -1;
};

// Decodes a 1303 body and picks out three elements by name; any other element, such as the id, is
// skipped.
TextCommand textCommandOf(const KernelFrame& frame)
{
    TextCommand got;
    // The body is a run of sibling elements with no single root, so it is wrapped in <r> before
    // QXmlStreamReader reads it.
    QXmlStreamReader reader(QStringLiteral("<r>") + KernelFrame::fromCp1251(frame.body()) + QStringLiteral("</r>"));
    while (!reader.atEnd() && !reader.hasError()) {
        // Only start elements are looked at; text, end and other tokens are skipped.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("Command"))
            got.command = reader.readElementText();
        else if (name == QLatin1String("AddInfo"))
            got.addinfo = reader.readElementText();
        else if (name == QLatin1String("mode"))
            got.mode = reader.readElementText().toInt();
    }
    return got;
}

// The terminal's lines without their marker and time ("<> 12:00:00.000 ").
QStringList linesAfter(DevSetup* window, int from)
{
    // Despite the comment above, the two-character marker is kept: "<> 12:00:00.000 Команда"
    // becomes "<> Команда", while lines without a time, such as the command-file echo, pass
    // unchanged.
    const QString text = terminalText(window);
    // An empty terminal yields no lines instead of one empty line; from is a line index such as
    // lineCount returned earlier.
    QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')).mid(from);
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression stamp(QStringLiteral("^(..) \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    for (QString& line : lines)
        line.replace(stamp, QStringLiteral("\\1 "));
    return lines;
}

// Counts lines the way linesAfter splits them, so its result before an action is the index of the
// first line that action adds.
int lineCount(DevSetup* window)
{
    const QString text = terminalText(window);
    return text.isEmpty() ? 0 : text.count(QLatin1Char('\n')) + 1;
}

// Answers each message box through `answer` (its "title|text"), one box at a
// time, and remembers what each showed.
class BoxHook : public QObject
{
public:
    // The window's execute runs each box in its own modal event loop, so the box is found by
    // polling from a timer that keeps firing inside that loop.
    explicit BoxHook(std::function<QMessageBox::StandardButton(const QString&)> answer) : answer(std::move(answer))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // busy stops a re-entrant answer while click() spins events, and last keeps the box
            // just answered from being recorded twice while it closes.
            if (busy || !box || !box->isVisible() || box == last)
                return;
            busy = true;
            last = box;
            const QString seenText = box->windowTitle() + QLatin1Char('|') + box->text();
            seen << seenText;
            const QMessageBox::StandardButton button = this->answer(seenText);
            // When the box has no button for the chosen answer, Ok is clicked, so information
            // boxes are closed too.
            QAbstractButton* pressed = box->button(button);
            (pressed ? pressed : box->button(QMessageBox::Ok))->click();
            busy = false;
        });
        // Polls every 20 ms until the hook is destroyed.
        timer.start(20);
    }

    // Every box shown, in order, as "title|text".
    QStringList seen;

private:
    std::function<QMessageBox::StandardButton(const QString&)> answer;
    // A QPointer becomes null once the box is deleted, so a later box at the same address is not
    // mistaken for it.
    QPointer<QMessageBox> last;
    bool busy = false;
    QTimer timer;
};

// Applies one appearance's edits to a table dialog: "r+" checks row r,
// "r-" unchecks it, "r=value" checks it and types the value.
void applyEdits(ChooseParams* dialog, const QString& edits)
{
    // Edits are split on ';' with empty parts skipped; the row is the first character only, so
    // rows 0 to 9 can be addressed, and each edit needs at least two characters.
    for (const QString& edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int row = edit.left(1).toInt();
        // Example "1= h:b:2 ": row 1, op '=', value " h:b:2 " with its spaces kept.
        const QChar op = edit.at(1);
        // Unchecking goes through the check widget in column 0; '+' and '=' go through checkRow,
        // with an empty value for '+'.
        if (op == QLatin1Char('-'))
            qobject_cast<CheckForTable*>(tableOf(dialog)->cellWidget(row, 0))->setChecked(false);
        else
            checkRow(dialog, row, op == QLatin1Char('=') ? edit.mid(2) : QString());
    }
}

// One character per row, '1' if checked; "100011" means rows 0, 4 and 5 checked.
QString checksOf(ChooseParams* dialog)
{
    QString checks;
    for (int row = 0; row < dialog->count(); ++row)
        checks += dialog->isChecked(row) ? QLatin1Char('1') : QLatin1Char('0');
    return checks;
}

// The items of row's combo box in column 2; empty when that cell holds no combo box.
QStringList valuesOf(ChooseParams* dialog, int row)
{
    QStringList values;
    if (auto* box = qobject_cast<QComboBox*>(tableOf(dialog)->cellWidget(row, 2))) {
        for (int i = 0; i < box->count(); ++i)
            values << box->itemText(i);
    }
    return values;
}

// Found by object name, so the button must keep the name "button_execute".
void clickExecute(ChooseParams* dialog)
{
    dialog->findChild<QPushButton*>(QStringLiteral("button_execute"))->click();
}

// A message handler that keeps every line logged while it is installed.
QStringList* logged = nullptr;
// Appends each message while logged points at a list; type and context are dropped.
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (logged)
        logged->append(text);
}

} // namespace

// Two simulated kernels behind the real Director; the second one is taken offline and brought back
// by tests, and cleanup restores it.
class TestDevSetupText : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Has no terminals, so command 117 on it offers only a typed number.
    std::unique_ptr<SimKernel> kernel2; // no terminals; taken offline by tests
    KernelDevices* devices = nullptr;
    KernelDevices* devices2 = nullptr;
    // Saved after the first listen so bringOnline can listen again on the port the connection is
    // configured with.
    quint16 port2 = 0;
    // Increased on every sync so each mark frame is unique.
    int markId = 90000;

    // 1 selects the first kernel; any other id selects the second.
    SimKernel& sim(int id) { return id == 1 ? *kernel : *kernel2; }

    DevSetup* open(int idtvrkernel, int idobj) { return openDevSetup(idtvrkernel, idobj); }

    // Every frame sent on the connection before this call has reached its
    // simulator once this returns true.
    bool sync(int id) { return syncedAt(id, sim(id), ++markId); }

    // from is the number of 1303 frames counted before the action; only frames after it are
    // decoded.
    QList<TextCommand> textCommandsFrom(int id, int from)
    {
        QList<TextCommand> commands;
        const QList<KernelFrame> frames = sim(id).framesOf(1303);
        for (int i = from; i < frames.size(); ++i)
            commands << textCommandOf(frames.at(i));
        return commands;
    }

    static QStringList commandTexts(const QList<TextCommand>& commands)
    {
        QStringList texts;
        for (const TextCommand& command : commands)
            texts << command.command;
        return texts;
    }

    // Returns false if the connection still reports Online after waitMs.
    bool takeOffline()
    {
        kernel2->sim->stopListening();
        return QTest::qWaitFor([] { return tvrkernel(2)->state() != Tvrkernel::Online; }, waitMs);
    }

    // Does nothing when already online; returns false when the port cannot be bound again or the
    // login does not finish within waitMs.
    bool bringOnline()
    {
        if (tvrkernel(2)->state() == Tvrkernel::Online)
            return true;
        if (!kernel2->sim->listen(port2))
            return false;
        // The connection logs in again by itself with the login it keeps.
        return QTest::qWaitFor([] { return tvrkernel(2)->state() == Tvrkernel::Online; }, waitMs);
    }

private slots:
    // The command list is set before listening, so the window's command list later holds two
    // entries, which commandFile waits for.
    void initTestCase()
    {
        prepareRoot();
        // Non-native dialogs are Qt widgets, so a file dialog can be found and answered like any
        // modal widget.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        kernel = std::make_unique<SimKernel>(base(true));
        kernel2 = std::make_unique<SimKernel>(base(false));
        devices = new KernelDevices(kernel->sim.get(), kernel->sim.get());
        devices2 = new KernelDevices(kernel2->sim.get(), kernel2->sim.get());
        const QList<KernelDevices::Command> list = {{QStringLiteral("Произвольная"), 100, 0, 0},
                                                    {QStringLiteral("Файл команд"), 101, 0, 0}};
        devices->commands = list;
        devices2->commands = list;
        QVERIFY(kernel->listen());
        QVERIFY(kernel2->listen());
        // Read after listen, when the simulator has its port.
        port2 = kernel2->sim->port();
        // Both connections must be configured before reinit, which makes the Director read them.
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", kernel2->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
    }

    // Runs after every test, so a test that took the second connection offline or left windows
    // open does not affect the next one.
    void cleanup()
    {
        QVERIFY(closeDevSetups());
        QVERIFY(bringOnline());
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    // One text command: the questions it asks (all answered alike), what
    // reaches the simulator ("-": nothing) with its mode and additional
    // text, and the terminal's new line (none when empty).
    void oneTextCommands_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("cmdnum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("addinfo");
        QTest::addColumn<QString>("line");
        // Kept as ints because the answer column is declared as int.
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        const QStringList none;
        const QString name = QStringLiteral("Команда");
        // "%1" reaches the simulator literally; text is sent as typed with mode 0 and no GPRS
        // question, although the device is in GPRS mode.
        QTest::newRow("100 raw") << gsmGprs << 100 << "STAT 1 %1" << yes << none << "STAT 1 %1" << 0
                                 << "Пользовательская команда: STAT 1 %1" << "<> Пользовательская команда: STAT 1 %1";
        // XML-special characters survive the trip through the body and come back as typed.
        QTest::newRow("101 raw, the name in its label")
            << gsmSms << 101 << "SET <x> & y" << yes << none << "SET <x> & y" << 0
            << "Пользовательская команда (Команда): SET <x> & y" << "<> Пользовательская команда (Команда): SET <x> & y";
        // An empty free command is still sent.
        QTest::newRow("101 empty") << gsmSms << 101 << "" << yes << none << "" << 0
                                   << "Пользовательская команда (Команда): "
                                   << "<> Пользовательская команда (Команда): ";
        // A numbered command sends its number with mode 16 and the window name as additional text.
        QTest::newRow("103 in GPRS mode asks") << gsmGprs << 103 << "" << yes << QStringList {gprsQuestion} << "103"
                                               << 16 << name << "<> Команда";
        QTest::newRow("103 in GPRS mode declined") << gsmGprs << 103 << "" << no << QStringList {gprsQuestion} << "-"
                                                   << 0 << "" << "";
        // With a data connection value of 0 there is no question, so the No answer is never used.
        QTest::newRow("103 with 0 goes at once") << gsmSms << 103 << "" << no << none << "103" << 16 << name
                                                 << "<> Команда";
        // Declining the question sends nothing and writes no terminal line.
        QTest::newRow("104 with NaN asks") << gsmNan << 104 << "" << no << QStringList {gprsQuestion} << "-" << 0 << ""
                                           << "";
        // The erase question comes first and the GPRS-mode question second, both answered Yes.
        QTest::newRow("107 erase SIM1, then GPRS mode")
            << gsmGprs << 107 << "" << yes
            << QStringList {QStringLiteral("Команда|Вы действительно хотите стереть настройки GPRS в приборе для SIM1?"),
                            gprsQuestion}
            << "107" << 16 << name << "<> Команда";
        // Declining the erase question ends the command before the GPRS-mode question.
        QTest::newRow("108 erase SIM2 declined")
            << gsmGprs << 108 << "" << no
            << QStringList {QStringLiteral("Команда|Вы действительно хотите стереть настройки GPRS в приборе для SIM2?")}
            << "-" << 0 << "" << "";
        QTest::newRow("112 asks")
            << gsmGprs << 112 << "" << yes
            << QStringList {QStringLiteral("Команда|Вы действительно хотите стереть все записанные в приборе ключи ХО?")}
            << "112" << 16 << name << "<> Команда";
        // Command 115 asks question115 even in SMS mode.
        QTest::newRow("115 declined") << gsmSms << 115 << "" << no << QStringList {question115} << "-" << 0 << "" << "";
        QTest::newRow("120 asks, sends its number") << gsmGprs << 120 << "" << yes << QStringList {question115} << "120"
                                                    << 16 << name << "<> Команда";
        // Sent on its own, 105 carries the SIM 1 APN without the profile's login and password.
        QTest::newRow("105 the APN alone") << gsmSms << 105 << "" << yes << none << "105 inet.full" << 16 << name
                                           << "<> Команда";
        QTest::newRow("106 in GPRS mode") << gsmGprs << 106 << "" << yes << QStringList {gprsQuestion}
                                          << "106 inet.plain" << 16 << name << "<> Команда";
        // Without a SIM 1 profile a box names profile 1 and nothing is sent.
        QTest::newRow("105 without a profile")
            << gsmBare << 105 << "" << yes
            << QStringList {QStringLiteral(
                   "Команда|Проверьте, что выбран нужный профиль GPRS 1 и\nв нём корректно указана точка подключения.")}
            << "-" << 0 << "" << "";
        // Profile 505 exists but has an empty APN, which counts as missing.
        QTest::newRow("106 with an empty APN")
            << gsmEmptyAddr << 106 << "" << yes
            << QStringList {QStringLiteral(
                   "Команда|Проверьте, что выбран нужный профиль GPRS 2 и\nв нём корректно указана точка подключения.")}
            << "-" << 0 << "" << "";
        // The typed text "x" is ignored; only the number goes.
        QTest::newRow("102 its number") << gsmGprs << 102 << "x" << yes << none << "102" << 16 << name << "<> Команда";
        QTest::newRow("109 its number") << gsmGprs << 109 << "" << yes << none << "109" << 16 << name << "<> Команда";
        QTest::newRow("199 its number") << gsmGprs << 199 << "" << yes << none << "199" << 16 << name << "<> Команда";
        // Nothing is sent and the terminal reports the command as not supported.
        QTest::newRow("111 not supported") << gsmSms << 111 << "" << yes << none << "-" << 0 << ""
                                           << "<> Команда - команда не поддерживается";
    }

    void oneTextCommands()
    {
        QFETCH(int, idobj);
        QFETCH(int, cmdnum);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(QString, sent);
        QFETCH(int, mode);
        QFETCH(QString, addinfo);
        QFETCH(QString, line);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        QVERIFY(sync(1));
        // Frames and lines are counted after sync, so only this command's output is compared.
        const int before = kernel->countOf(1303);
        const int lines = lineCount(window);
        // Every box gets the same answer from the row.
        BoxHook boxes_([answer](const QString&) { return QMessageBox::StandardButton(answer); });
        window->execute(QStringLiteral("Команда"), text, cmdnum, 2, {});
        QCOMPARE(boxes_.seen, boxes);
        QVERIFY(sync(1));
        const QList<TextCommand> got = textCommandsFrom(1, before);
        // "-" means no 1303 reached the simulator.
        if (sent == QLatin1String("-")) {
            QCOMPARE(got.size(), 0);
        } else {
            QCOMPARE(got.size(), 1);
            QCOMPARE(got.first().command, sent);
            QCOMPARE(got.first().mode, mode);
            QCOMPARE(got.first().addinfo, addinfo);
            // The body begins with the device id, so the command went to the opened device.
            QVERIFY(KernelFrame::fromCp1251(kernel->framesOf(1303).last().body())
                        .startsWith(QStringLiteral("<id>%1</id>").arg(idobj)));
        }
        QCOMPARE(linesAfter(window, lines), line.isEmpty() ? QStringList() : QStringList {line});
    }

    // Command 114: the rows the table starts with, the server list's head
    // and SIM 1's access-point text; each appearance's edits; the boxes,
    // with the last terminal line when the GPRS-mode question came; what was
    // sent and the lines written.
    void serversAndAccessPoints_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QString>("checks");
        QTest::addColumn<QStringList>("serversHead");
        QTest::addColumn<QStringList>("apnSim1");
        QTest::addColumn<QStringList>("edits");
        // Read before that appearance's edits, so a refused table shows what the operator last
        // typed.
        QTest::addColumn<QStringList>("kept"); // row 0's value as each appearance finds it
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("lines");
        const QString server1 = QStringLiteral("<- Команда (Сервер 1, GPRS)");
        const QString apn1 = QStringLiteral("<- Команда (GPRS точка доступа, SIM 1)");
        const QString apn2 = QStringLiteral("<- Команда (GPRS точка доступа, SIM 2)");
        // The box for a server value that is not "address:port"; ":" from empty fields fails it.
        const QString addressRefused = QStringLiteral(
            "Неправильное значение параметра|Значение параметра \"Сервер 1, GPRS\" должно иметь вид \"IP-адрес:Порт\" "
            "или \"DNS-имя:Порт\"");
        QTest::newRow("no profiles: all unchecked")
            << gsmBare << "000000" << QStringList {"0.0.0.0:0", "192.168.0.10:4000"} << QStringList {""}
            << QStringList {"2=h3:3"} << QStringList {""} << QStringList {question114} << QStringList {"114 3 h3 3"}
            << QStringList {"<- Команда (Сервер 3, GPRS)"};
        // Rows 0, 4 and 5 start checked: server 1 and the access points of both SIMs, sent in that
        // order.
        QTest::newRow("one server text once on top")
            << gsmSame << "100011" << QStringList {"srv.same:7000", "0.0.0.0:0", "192.168.0.10:4000"}
            << QStringList {"a.same"} << QStringList {""} << QStringList {"srv.same:7000"} << QStringList {question114}
            << QStringList {"114 1 srv.same 7000", "105 a.same", "106 b.same"} << QStringList {server1, apn1, apn2};
        // Three appearances: ":" is refused, then "srv:9" passes but the empty SIM 2 APN is
        // refused, then unchecking row 5 lets the rest go.
        QTest::newRow("empty address refused until corrected")
            << gsmEmptyAddr << "100011" << QStringList {":", "10.5.5.5:5005", "0.0.0.0:0"} << QStringList {"apn.emp"}
            << QStringList {"", "0=srv:9", "5-"} << QStringList {":", ":", "srv:9"}
            << QStringList {question114, addressRefused,
                            QStringLiteral("Неправильное значение параметра|Значение параметра \"GPRS точка доступа, "
                                           "SIM 2\" не должно быть пустым")}
            << QStringList {"114 1 srv 9", "105 apn.emp"} << QStringList {server1, apn1};
        // With both access-point rows unchecked no GPRS-mode question comes; " h:b:2 " is trimmed
        // and split at its last colon into "h:b" and "2".
        QTest::newRow("server rows only: no GPRS-mode question")
            << gsmGprs << "100011" << QStringList {"10.1.1.1:5001", "10.2.2.2:5002", "0.0.0.0:0"}
            << QStringList {"inet.full user " + password} << QStringList {"4-;5-;1= h:b:2 "}
            << QStringList {"10.1.1.1:5001"}
            << QStringList {question114} << QStringList {"114 1 10.1.1.1 5001", "114 2 h:b 2"}
            << QStringList {server1, QStringLiteral("<- Команда (Сервер 2, GPRS)")};
        // The SIM 1 access point carries login and password here, unlike a direct 105.
        QTest::newRow("access points asked after the servers went")
            << gsmGprs << "100011" << QStringList {"10.1.1.1:5001", "10.2.2.2:5002"}
            << QStringList {"inet.full user " + password} << QStringList {""} << QStringList {"10.1.1.1:5001"}
            << QStringList {question114, gprsQuestion}
            << QStringList {"114 1 10.1.1.1 5001", "105 inet.full user " + password, "106 inet.plain"}
            << QStringList {server1, apn1, apn2};
    }

    // Each appearance of the table runs the lambda once, with count starting at 1.
    void serversAndAccessPoints()
    {
        QFETCH(int, idobj);
        QFETCH(QString, checks);
        QFETCH(QStringList, serversHead);
        QFETCH(QStringList, apnSim1);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, lines);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        QVERIFY(sync(1));
        const int before = kernel->countOf(1303);
        const int linesBefore = lineCount(window);
        BoxHook hook([](const QString&) { return QMessageBox::Yes; });
        QString firstChecks;
        QStringList firstServers;
        QStringList firstApn;
        QStringList keptValues;
        DialogRunner<ChooseParams> runner([&](ChooseParams* dialog, int count) {
            if (count == 1) {
                firstChecks = checksOf(dialog);
                // Only the head is compared, so later list entries may vary.
                firstServers = valuesOf(dialog, 0).mid(0, serversHead.size());
                firstApn = valuesOf(dialog, 4);
                if (QTest::currentDataTag() == QLatin1String("access points asked after the servers went"))
                    dialog->grab().save(testroot::path() + QStringLiteral("/devsetup_servers.png"));
            }
            // Read before the edits, so it is the value this appearance opened with.
            keptValues << dialog->value(0);
            // QStringList::value gives an empty string for a missing index, so extra appearances
            // make no edits.
            applyEdits(dialog, edits.value(count - 1));
            clickExecute(dialog);
        });
        window->execute(QStringLiteral("Команда"), QString(), 114, 2, {});
        QCOMPARE(runner.count, edits.size());
        QCOMPARE(firstChecks, checks);
        QCOMPARE(firstServers, serversHead);
        QCOMPARE(firstApn, apnSim1);
        // A refused table comes back with the operator's entries.
        QCOMPARE(keptValues, kept);
        QCOMPARE(hook.seen, boxes);
        QVERIFY(sync(1));
        QCOMPARE(commandTexts(textCommandsFrom(1, before)), sent);
        for (const TextCommand& command : textCommandsFrom(1, before)) {
            QCOMPARE(command.addinfo, QStringLiteral("Команда"));
            QCOMPARE(command.mode, 16);
        }
        QCOMPARE(linesAfter(window, linesBefore), lines);
    }

    // The GPRS-mode question of command 114 comes after the server rows were
    // written to the terminal.
    void accessPointQuestionFollowsServers()
    {
        DevSetup* window = open(1, gsmGprs);
        QVERIFY(window);
        QString lastAtQuestion;
        // Reads the terminal's last line at the moment the question is shown, before the access
        // points are written.
        BoxHook hook([&](const QString& text) {
            if (text == gprsQuestion)
                lastAtQuestion = linesAfter(window, lineCount(window) - 1).value(0);
            return QMessageBox::Yes;
        });
        // Rows 0, 4 and 5 are already checked on this device, so row 1 adds a second server before
        // the access points.
        DialogRunner<ChooseParams> runner([](ChooseParams* dialog, int) {
            checkRow(dialog, 1, QStringLiteral("h2:2"));
            clickExecute(dialog);
        });
        window->execute(QStringLiteral("Команда"), QString(), 114, 2, {});
        QCOMPARE(lastAtQuestion, QStringLiteral("<- Команда (Сервер 2, GPRS)"));
    }

    // Tables without the GPRS profiles: the rows checked with their values,
    // what was sent and the lines.
    void rowTables_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<int>("cmdnum");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("lines");
        // Row 1 goes as "115 2"; rows 4 and 5 go as "107 1" and "108 2".
        QTest::newRow("115 servers and access points")
            << 1 << 115 << QStringList() << "1+;4+;5+" << QStringList {"115 2", "107 1", "108 2"}
            << QStringList {"<- Команда (Сервер 2, GPRS)", "<- Команда (GPRS точка доступа, SIM 1)",
                            "<- Команда (GPRS точка доступа, SIM 2)"};
        // Row 2 is checked with no value and is skipped; rows are phone slots counted from 0.
        QTest::newRow("117 numbered from 0, an empty value skipped")
            << 1 << 117 << QStringList {"+7001", "+7002"} << "0=+7001;2+;3=+7999"
            << QStringList {"117 0 +7001", "117 3 +7999"}
            << QStringList {"<- Команда (Телефон 0)", "<- Команда (Телефон 3)"};
        // The second kernel has no terminals, so the list offers one empty entry and the typed
        // number is used.
        QTest::newRow("117 without known numbers takes a typed one")
            << 2 << 117 << QStringList {""} << "5=+7555" << QStringList {"117 5 +7555"}
            << QStringList {"<- Команда (Телефон 5)"};
        // 118 sends only the row number.
        QTest::newRow("118") << 1 << 118 << QStringList() << "1+;4+" << QStringList {"118 1", "118 4"}
                             << QStringList {"<- Команда (Телефон 1)", "<- Команда (Телефон 4)"};
    }

    void rowTables()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(int, cmdnum);
        QFETCH(QStringList, values);
        QFETCH(QString, edits);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, lines);
        DevSetup* window = open(idtvrkernel, gsmSms);
        QVERIFY(window);
        QVERIFY(sync(idtvrkernel));
        const int before = sim(idtvrkernel).countOf(1303);
        const int linesBefore = lineCount(window);
        BoxHook hook([](const QString&) { return QMessageBox::Yes; });
        QString checks;
        QStringList offered;
        DialogRunner<ChooseParams> runner([&](ChooseParams* dialog, int) {
            checks = checksOf(dialog);
            offered = valuesOf(dialog, 0);
            applyEdits(dialog, edits);
            clickExecute(dialog);
        });
        window->execute(QStringLiteral("Команда"), QString(), cmdnum, 2, {});
        QCOMPARE(runner.count, 1);
        // Every one of the six rows starts unchecked in these tables.
        QCOMPARE(checks, QString(6, QLatin1Char('0')));
        QCOMPARE(offered, values);
        QVERIFY(sync(idtvrkernel));
        QCOMPARE(commandTexts(textCommandsFrom(idtvrkernel, before)), sent);
        QCOMPARE(linesAfter(window, linesBefore), lines);
    }

    // A connection lost mid-command: the refused rows write their failure
    // lines and the rules of each table decide what is still tried. For 114
    // the connection is back at the GPRS-mode question, so the access points
    // go although the server rows stopped.
    void refusedSends_data()
    {
        QTest::addColumn<int>("cmdnum");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("lines");
        const QString fail = QStringLiteral("<> Команда (%1) - не удалось отправить команду");
        // The table's execute runs offline, so server 1 fails; the hook brings the connection back
        // at the GPRS-mode question, and both access points are sent.
        QTest::newRow("114 servers stop, access points go")
            << 114 << "1=h2:2" << QStringList {"105 inet.full user " + password, "106 inet.plain"}
            << QStringList {fail.arg("Сервер 1, GPRS"), "<- Команда (GPRS точка доступа, SIM 1)",
                            "<- Команда (GPRS точка доступа, SIM 2)"};
        // The server failure ends the server rows, yet SIM 1's access point is still tried and
        // fails, and SIM 2's is not.
        QTest::newRow("115 servers stop, the first access point still tried")
            << 115 << "0+;1+;4+;5+" << QStringList()
            << QStringList {fail.arg("Сервер 1, GPRS"), fail.arg("GPRS точка доступа, SIM 1")};
        QTest::newRow("117 stops at the first failure") << 117 << "0=+71;1=+72" << QStringList()
                                                        << QStringList {fail.arg("Телефон 0")};
        QTest::newRow("118 stops at the first failure") << 118 << "2+;3+" << QStringList()
                                                        << QStringList {fail.arg("Телефон 2")};
        // No table appears; the GPRS-mode question takes the connection offline, so the send is
        // refused.
        QTest::newRow("103 refused") << 103 << "" << QStringList()
                                     << QStringList {"<> Команда - не удалось отправить команду"};
    }

    void refusedSends()
    {
        QFETCH(int, cmdnum);
        QFETCH(QString, edits);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, lines);
        DevSetup* window = open(2, gsmGprs);
        QVERIFY(window);
        QVERIFY(sync(2));
        const int linesBefore = lineCount(window);
        // Starts true so a case that never switches does not fail the check below.
        bool switched = true;
        BoxHook hook([&](const QString& text) {
            if (text == gprsQuestion)
                switched = cmdnum == 114 ? bringOnline() : takeOffline();
            return QMessageBox::Yes;
        });
        DialogRunner<ChooseParams> runner([&](ChooseParams* dialog, int) {
            applyEdits(dialog, edits);
            // The connection is down before execute is clicked, so the first row's send is
            // refused.
            switched = takeOffline();
            clickExecute(dialog);
        });
        window->execute(QStringLiteral("Команда"), QString(), cmdnum, 2, {});
        QVERIFY(switched);
        QVERIFY(bringOnline());
        QVERIFY(sync(2));
        // Only what went after the connection was back counts.
        QStringList got;
        // Frames from earlier tests are also on this simulator, so only the tail is compared.
        for (const KernelFrame& frame : kernel2->framesOf(1303))
            got << textCommandOf(frame).command;
        QCOMPARE(got.mid(got.size() - sent.size()), sent);
        if (sent.isEmpty())
            QVERIFY(!got.contains(QStringLiteral("115 1")) && !got.contains(QStringLiteral("117 0 +71")));
        QCOMPARE(linesAfter(window, linesBefore), lines);
    }

    // Command 114 with a profile's password, logged at the most detailed
    // level: the wire carries it, no log line holds it.
    void passwordStaysOutOfLogs()
    {
        DevSetup* window = open(1, gsmSms);
        QVERIFY(window);
        QVERIFY(sync(1));
        const int before = kernel->countOf(1303);
        QStringList lines;
        // Everything the program's trace level writes: debug, info and
        // warnings of the program's own messages.
        QVERIFY(QLoggingCategory::defaultCategory()->isDebugEnabled());
        logged = &lines;
        // The previous handler is kept so it can be restored after the command.
        const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
        {
            // The hook and runner are destroyed inside this block, before the handler is restored.
            BoxHook hook([](const QString&) { return QMessageBox::Yes; });
            // The table is executed as opened; on gsmSms that sends server 1 and both access
            // points.
            DialogRunner<ChooseParams> runner([](ChooseParams* dialog, int) { clickExecute(dialog); });
            window->execute(QStringLiteral("Команда"), QString(), 114, 2, {});
            QVERIFY(sync(1));
        }
        qInstallMessageHandler(previous);
        logged = nullptr;
        QCOMPARE(commandTexts(textCommandsFrom(1, before)),
                 (QStringList {"114 1 10.1.1.1 5001", "105 inet.full user " + password, "106 inet.plain"}));
        const QString all = lines.join(QLatin1Char('\n'));
        // On failure prints the lines that hold the password.
        QVERIFY2(!all.contains(password), qPrintable(lines.filter(password).join(QLatin1Char('\n'))));
        QVERIFY(!all.contains(QStringLiteral("user ") + password));
        // The log did take the messages: the access points as "***", the
        // server row as sent.
        QVERIFY2(all.count(QStringLiteral("<Command>***</Command>")) >= 4, qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("<Command>114 1 10.1.1.1 5001</Command>")));
    }

    // A command file: its echo, the one question, and the lines sent in
    // order as free text commands named after the file.
    void commandFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("echo"); // empty: nothing echoed
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("sent");
        const int yes = QMessageBox::Yes;
        const QString begin = QStringLiteral("cmds.txt/начало");
        const QString end = QStringLiteral("cmds.txt/конец");
        // Filled with the command count and the file's absolute path.
        const QString ask = QStringLiteral("Список команд из файла|Выполнить команды (%1) из файла \"%2\"?");
        QByteArray full;
        QStringList fullEcho {begin};
        QStringList fullSent;
        // Exactly the allowed number of lines; echo lines are numbered with three zero-padded
        // digits, as "cmds.txt#007| cmd 7".
        for (int i = 1; i <= DevSetup::maxCommandFileLines; ++i) {
            full += QByteArray("cmd ") + QByteArray::number(i) + '\n';
            fullEcho << QStringLiteral("cmds.txt#%1| cmd %2").arg(i, 3, 10, QLatin1Char('0')).arg(i);
            fullSent << QStringLiteral("cmd %1").arg(i);
        }
        fullEcho << end;
        QTest::newRow("128 lines") << full << yes << fullEcho << ask.arg(128) << fullSent;
        // One line over the limit is refused before any echo, and nothing is sent.
        QTest::newRow("129 lines refused")
            << full + "one more\n" << yes << QStringList()
            << QStringLiteral("Список команд из файла|Нельзя выполнить файл больше 128 строк") << QStringList();
        // An empty file is still echoed and asked about, with a count of 0.
        QTest::newRow("empty file") << QByteArray() << yes << QStringList {begin, end} << ask.arg(0) << QStringList();
        QTest::newRow("an empty line is an empty command")
            << QByteArray("a\n\nb c\n") << yes
            << QStringList {begin, "cmds.txt#001| a", "cmds.txt#002| ", "cmds.txt#003| b c", end} << ask.arg(3)
            << QStringList {"a", "", "b c"};
        // The echo comes before the question, so No still leaves it in the terminal.
        QTest::newRow("No: echoed, nothing sent") << QByteArray("a\nb") << int(QMessageBox::No)
                                                  << QStringList {begin, "cmds.txt#001| a", "cmds.txt#002| b", end}
                                                  << ask.arg(2) << QStringList();
        QTest::newRow("CRLF as LF") << QByteArray("a 1\r\nb 2\r\n") << yes
                                    << QStringList {begin, "cmds.txt#001| a 1", "cmds.txt#002| b 2", end} << ask.arg(2)
                                    << QStringList {"a 1", "b 2"};
        QTest::newRow("markup shown as typed") << QByteArray("<b>5</b> & 0\n%1 > %2") << yes
                                               << QStringList {begin, "cmds.txt#001| <b>5</b> & 0",
                                                               "cmds.txt#002| %1 > %2", end}
                                               << ask.arg(2) << QStringList {"<b>5</b> & 0", "%1 > %2"};
    }

    void commandFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, answer);
        QFETCH(QStringList, echo);
        QFETCH(QString, box);
        QFETCH(QStringList, sent);
        const QString path = testroot::path() + QStringLiteral("/cmds.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        DevSetup* window = open(1, gsmSms);
        QVERIFY(window);
        auto* list = child<QComboBox>(window, "comboBox_commandsList");
        // Waits for the two commands set in initTestCase to reach the list.
        QVERIFY(QTest::qWaitFor([&] { return list->count() == 2; }, waitMs));
        list->setCurrentIndex(1);
        auto* openFile = child<QPushButton>(window, "button_commandsOpen");
        QVERIFY(openFile->isEnabled());
        QVERIFY(sync(1));
        const int before = kernel->countOf(1303);
        const int linesBefore = lineCount(window);
        // Answers the file dialog with path, then the question with answer; seen records both.
        ModalAnswerer answerer(QMessageBox::StandardButton(answer), path);
        openFile->click();
        QCOMPARE(answerer.seen.size(), 2);
        QCOMPARE(answerer.seen.at(1), box.arg(QFileInfo(path).absoluteFilePath()));
        QVERIFY(sync(1));
        const QList<TextCommand> got = textCommandsFrom(1, before);
        QCOMPARE(commandTexts(got), sent);
        QStringList infoLines;
        for (const TextCommand& command : got) {
            QCOMPARE(command.mode, 0);
            // Each line goes with mode 0 and the file name in its additional text.
            QCOMPARE(command.addinfo, QStringLiteral("Пользовательская команда (cmds.txt): ") + command.command);
            infoLines << QStringLiteral("<> ") + command.addinfo;
        }
        // The echo carries no marker and no time; the sent lines follow.
        QCOMPARE(linesAfter(window, linesBefore), echo + infoLines);
        // Markup must reach the terminal as plain text: no <b> tag in the HTML, and the yellow
        // colour present.
        if (QTest::currentDataTag() == QLatin1String("markup shown as typed")) {
            window->resize(900, 600);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/devsetup_commandfile.png")));
            const QString html = child<QPlainTextEdit>(window, "textEdit_terminal")->document()->toHtml();
            QVERIFY(!html.contains(QStringLiteral("<b>")));
            QVERIFY(html.contains(QStringLiteral("color:#ffff00")));
        }
    }

    // A cancelled file choice does nothing.
    void commandFileCancelled()
    {
        DevSetup* window = open(1, gsmSms);
        QVERIFY(window);
        auto* list = child<QComboBox>(window, "comboBox_commandsList");
        QVERIFY(QTest::qWaitFor([&] { return list->count() == 2; }, waitMs));
        list->setCurrentIndex(1);
        const int linesBefore = lineCount(window);
        // Without a path the file dialog is cancelled, so no question follows.
        ModalAnswerer answerer(QMessageBox::Yes);
        child<QPushButton>(window, "button_commandsOpen")->click();
        // Only the file dialog appeared, and no line was added.
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(lineCount(window), linesBefore);
    }
};

// Creates the QApplication the widgets and message boxes need, then runs every slot above.
QTEST_MAIN(TestDevSetupText)
#include "tst_devsetuptext.moc"
