// The operator's commands against a simulated Kernel: the exact card
// commands it receives for each command and answer, arming end to end with
// the result and the card's state change, refusals without the right, the
// code word kept out of the log, group commands, and the proposed code words.
// Questions are answered by a consumer connected directly, as the main
// window does.

#include "directorfixture.h"

#include "core/app/appenv.h"
#include "core/vocab/eventcode.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelrequests.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using namespace directorfixture;

namespace {

// The cards, devices and alarms of the command table (cards 31 and up, all
// in range 1; card N has the number 100 + N and, unless said otherwise, its
// own device N).
void addCommandCards(KernelData& data)
{
    data.actions << QStringLiteral("action_Current_Testts") << QStringLiteral("action_Current_Armts")
                 << QStringLiteral("action_Current_Armbye") << QStringLiteral("action_Current_PatrolMark")
                 << QStringLiteral("action_Current_SetLongarmOn") << QStringLiteral("action_Current_SetLongarmOff")
                 << QStringLiteral("action_Current_SetModeTestOn") << QStringLiteral("action_Current_SetModeTestOff")
                 << QStringLiteral("action_Current_SetModeTestOn_Always")
                 << QStringLiteral("action_Current_SwitchOn") << QStringLiteral("action_Current_SwitchOnOff")
                 << QStringLiteral("action_Current_SwitchOffOn") << QStringLiteral("action_Current_SwitchOff")
                 << QStringLiteral("action_Current_SwitchState") << QStringLiteral("action_Current_GetSerialNum")
                 << QStringLiteral("action_Current_DropSerialNum") << QStringLiteral("action_Current_RegPPCModule")
                 << QStringLiteral("action_Current_GPRSOn") << QStringLiteral("action_Current_GPRSOff")
                 << QStringLiteral("action_Current_GetLocation") << QStringLiteral("action_Current_ArriveGZ")
                 << QStringLiteral("action_Current_CancelCallGZ") << QStringLiteral("action_Current_ReportPH")
                 << QStringLiteral("action_Current_InspectResult") << QStringLiteral("action_Current_GuardDecision")
                 << QStringLiteral("action_Current_Autopsy") << QStringLiteral("action_Current_Alarm2Long")
                 << QStringLiteral("action_Current_Alarm2LongTemp") << QStringLiteral("action_Current_AddHistoryComment")
                 << QStringLiteral("action_Current_SetCustComment") << QStringLiteral("action_Current_CallReag")
                 << QStringLiteral("action_Current_CancelReag");
    const auto card = [&data](int id, int state, int extstate = 0, int mode = 0) {
        KernelData::Customer cust{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), state, extstate, 1};
        cust.mode = mode;
        data.customers << cust;
    };
    const auto device = [&data](int id, int type, int subtype, int idcust, int parent = 0) -> KernelData::Object& {
        data.objects << KernelData::object(id, parent, type, subtype, QStringLiteral("Прибор %1").arg(id), idcust);
        return data.objects.last();
    };
    // Test mode: in alarm with and without an alarm in category 10, disarmed
    // with and without one.
    card(31, 7);
    device(31, 157, 356, 31).testMode = true;
    card(32, 7);
    device(32, 157, 356, 32).testMode = true;
    card(33, 3);
    device(33, 157, 356, 33).testMode = true;
    card(34, 3);
    device(34, 157, 356, 34).testMode = true;
    // In alarm without an alarm; with a triggered alarm (category 1); a
    // tested card (category 8) in extended state 12.
    card(35, 7);
    device(35, 157, 356, 35);
    card(37, 2);
    device(37, 157, 356, 37);
    card(38, 3, 12);
    device(38, 157, 356, 38);
    // The state flow: card 40 (extended state 93, alarm 520) on a keyboard
    // hub (157/708); device 41 a power/key module (157/707), device 43 an
    // ordinary one; card 42 (another extended state) holds alarms 521-525.
    card(40, 2, 93);
    device(40, 157, 708, 40);
    device(41, 157, 707, -1).label = QStringLiteral("Модуль 41");
    card(42, 2);
    device(42, 157, 356, 42);
    device(43, 157, 356, -1);
    // Radio-path devices: armed, its root asking before disarming; disarmed.
    card(46, 2);
    device(46, 157, 117, 46).extflags = 4096;
    card(47, 3);
    device(47, 157, 117, 47);
    // Key-holder dialog: with a static code word; without.
    card(48, 3, 0, 0x21);
    device(48, 157, 356, 48);
    card(49, 3, 0, 1);
    device(49, 157, 356, 49);
    // A plain disarmed card on an object program (a root device) and a zone
    // card on a loop of it.
    card(50, 3);
    device(50, 150, 1, 50);
    card(51, 3);
    device(51, 162, 1, 51, 50);
    // A zone card outside the operator's ranges on another loop of it: the
    // root card's range lets commands through.
    card(52, 3);
    data.customers.last().iddiap = 2;
    device(52, 162, 1, 52, 50);
    // An object program with loops for the descendant sets: 61 (subtype 1, arms
    // only), 62 (2, both), 63 (14, both; its card armed), 64 (5, neither),
    // and under the hub 66 the loop 67 (19, both). 61, 63 and 67 are in
    // object state 7.
    card(60, 3);
    device(60, 150, 1, 60);
    const int loops[][3] = {{61, 1, 7}, {62, 2, 0}, {63, 14, 7}, {64, 5, 0}};
    for (const auto& loop : loops) {
        card(loop[0], loop[0] == 63 ? 2 : 3);
        device(loop[0], 162, loop[1], loop[0], 60).state = loop[2];
    }
    device(66, 157, 356, -1, 60);
    card(67, 3);
    device(67, 162, 19, 67, 66).state = 7;
    // An output of another subtype with its card.
    card(68, 3);
    device(68, 182, 2, 68);
    // Mobile objects without card or alarm: with a call sign, with an
    // identifier, with neither; a device without card whose alarm is in
    // category 2.
    device(70, 169, 1, -1).gpscall = QStringLiteral("Сокол-1");
    device(71, 169, 1, -1).gpsinfo = QStringLiteral("ID-77");
    device(72, 169, 1, -1);
    device(73, 157, 356, -1);
}

KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.actions = QStringList{QStringLiteral("action_Current_Arm"), QStringLiteral("action_Current_Disarm"),
                               QStringLiteral("action_Current_State"), QStringLiteral("action_Current_ReportOVD"), QStringLiteral("action_Current_Testarm"),
                               QStringLiteral("action_Current_CallGZ"), QStringLiteral("action_Current_Droptk")};
    data.ranges = {1};
    // id, number, zone, name, state, extstate, range
    data.customers = {{21, 101, -1, QStringLiteral("Снятая"), 3, 0, 1},
                      {22, 102, -1, QStringLiteral("Взятая"), 2, 0, 1},
                      {23, 103, -1, QStringLiteral("Чужая"), 3, 0, 2},
                      {24, 104, -1, QStringLiteral("Выход"), 3, 0, 1},
                      {25, 105, -1, QStringLiteral("В тревоге"), 7, 0, 1},
                      {26, 106, -1, QStringLiteral("Снятая с тревогой"), 3, 0, 1},
                      {27, 107, -1, QStringLiteral("Сработка"), 2, 0, 1},
                      {28, 108, -1, QStringLiteral("УКТ-А"), 3, 0, 1},
                      {29, 109, -1, QStringLiteral("С ключником"), 2, 0, 1}};
    // Card 29 asks for the key holder.
    data.customers.last().mode = 1;
    // Card 30 is under long-term arming.
    data.customers.append({30, 110, -1, QStringLiteral("Долговременная"), 2, 0, 1});
    data.customers.last().flags = 4096;
    data.objects << KernelData::object(18, 0, 157, 356, QStringLiteral("Прибор 18"), 30);
    data.objects << KernelData::object(17, 0, 157, 356, QStringLiteral("Прибор 17"), 29);
    // A UKT-A device and a mobile object without card.
    data.objects << KernelData::object(15, 0, 157, 602, QStringLiteral("УКТ-А"), 28)
                 << KernelData::object(16, 0, 169, 1, QStringLiteral("Машина"));
    // Cards 25..27 on devices 11..13, each with an alarm (see alarms()).
    for (int i = 0; i < 3; ++i)
        data.objects << KernelData::object(11 + i, 0, 157, 356, QStringLiteral("Прибор %1").arg(11 + i), 25 + i);
    const int cards[] = {21, 22, 23};
    for (int i = 0; i < 3; ++i) {
        KernelData::Object device = KernelData::object(i + 1, 0, 157, 356, QStringLiteral("Прибор %1").arg(i + 1));
        device.idcust = cards[i];
        data.objects << device;
    }
    // An output of subtype 7: never part of a group.
    KernelData::Object output = KernelData::object(4, 0, 182, 7, QStringLiteral("Выход"));
    output.idcust = 24;
    data.objects << output;
    addCommandCards(data);
    return data;
}

// The card commands (1104) the Kernel received from index from on.
QList<int> custcmds(const SimKernel& kernel, int from, QStringList* texts = nullptr)
{
    static const QRegularExpression command(QStringLiteral("<command>(-?\\d+)</command>"));
    QList<int> codes;
    const QList<KernelFrame>& all = kernel.sim->received();
    for (int i = from; i < all.size(); ++i) {
        if (all.at(i).code() != 1104)
            continue;
        KernelBodyReader reader(all.at(i).body());
        QString text;
        reader.readText(text);
        codes << command.match(text).captured(1).toInt();
        if (texts)
            *texts << text;
    }
    return codes;
}

// The log lines kept while keepLog is the handler. The link's thread logs
// too, so the list is only touched under its lock.
QMutex logLock;
QStringList logLines;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker locker(&logLock);
    logLines << message;
}

QStringList keptLog()
{
    QMutexLocker locker(&logLock);
    return logLines;
}

void clearKeptLog()
{
    QMutexLocker locker(&logLock);
    logLines.clear();
}

// Card 25's alarm in category 3, card 26's in category 3, card 27's of kind
// 1 in category 2.
QList<KernelAlarms::Alarm> alarms()
{
    QList<KernelAlarms::Alarm> list;
    const int pots[] = {3, 3, 2, 11};
    const int kinds[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        KernelAlarms::Alarm alarm;
        alarm.idalarm = 501 + i;
        alarm.idpot = pots[i];
        alarm.idobj = 11 + i;
        alarm.idcust = 25 + i;
        alarm.custnum = 105 + i;
        alarm.fact = kinds[i];
        alarm.codetext = QStringLiteral("Тревога");
        list << alarm;
    }
    // The mobile object's alarm has no card.
    list.last().idobj = 16;
    list.last().idcust = -1;

    // The command table's alarms: (id, category, card, object, attribute).
    const qint32 more[][5] = {{511, 10, 31, 31, 0},
                              {513, 10, 33, 33, 0},
                              {517, 1, 37, 37, 0},
                              {518, 8, 38, 38, 0},
                              {520, 2, 40, 40, 8},
                              {521, 2, 42, 41, 0},
                              {523, 4, 42, 43, 8 | (32 << 16)},
                              {524, 10, 42, 43, 8},
                              {525, 2, 42, 43, 3},
                              {530, 2, -1, 73, 0}};
    for (const auto& each : more) {
        KernelAlarms::Alarm alarm;
        alarm.idalarm = quint32(each[0]);
        alarm.idpot = each[1];
        alarm.idcust = each[2];
        alarm.custnum = each[2] < 0 ? 0 : 100 + each[2];
        alarm.idobj = each[3];
        alarm.fact = each[4];
        alarm.codetext = QStringLiteral("Тревога");
        alarm.evtext = QStringLiteral("Зона 1");
        alarm.details = QStringLiteral("Вход");
        list << alarm;
    }
    return list;
}

// One card command (1104) as the Kernel receives it.
QString custcmd(int code, int idcust, int idxo = -1, const QString& pswrd = QString(), uint zone = 0, int flag = 0)
{
    QString text = QStringLiteral("1104 <SendCommandByCustId><command>%1</command><cust>%2</cust><xoid>%3</xoid>")
                       .arg(code)
                       .arg(idcust)
                       .arg(idxo);
    if (!pswrd.isEmpty())
        text += QStringLiteral("<pswrd>%1</pswrd>").arg(pswrd.toHtmlEscaped());
    if (zone != 0)
        text += QStringLiteral("<zonenum>%1</zonenum>").arg(zone);
    return text + QStringLiteral("<cmdFlag>%1</cmdFlag></SendCommandByCustId>").arg(flag);
}

// Any other request: its code and its fields as the simulator reads them.
QString request(int code, const QString& fields)
{
    return QStringLiteral("%1 %2").arg(code).arg(fields);
}

// The operator's requests the Kernel received from index from on: card
// commands with their text as sent, the rest with their fields.
QStringList requests(const SimKernel& kernel, int from)
{
    static const QSet<quint16> codes{1104, 1105, 1113, 1119, 1284, 1303, 358, 361, 364, 365, 1641, 1642, 1643,
                                     16400, 16641, 24661};
    QStringList texts;
    const QList<KernelFrame>& all = kernel.sim->received();
    for (int i = from; i < all.size(); ++i) {
        const KernelFrame& frame = all.at(i);
        if (!codes.contains(frame.code()))
            continue;
        if (frame.code() == 1104) {
            KernelBodyReader reader(frame.body());
            QString text;
            reader.readText(text);
            texts << QStringLiteral("1104 ") + text;
        } else {
            const QString fields = describeRequest(frame.code(), frame.body());
            texts << request(frame.code(), fields.isNull() ? QStringLiteral("(does not fit)") : fields);
        }
    }
    return texts;
}

// The body fields of the last frame of the code, read as int32 values.
QList<qint32> lastInts(const SimKernel& kernel, quint16 code, int count)
{
    QByteArray body;
    for (const KernelFrame& frame : kernel.sim->received())
        if (frame.code() == code)
            body = frame.body();
    KernelBodyReader reader(body);
    QList<qint32> values;
    for (int i = 0; i < count; ++i) {
        qint32 value = 0;
        reader.readInt(value);
        values << value;
    }
    return values;
}

} // namespace

class TestDirectorActcmd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // A second Kernel whose operator may poll but not arm; its connection
    // stays at the login until the test that needs it.
    std::unique_ptr<SimKernel> kernel2;
    KernelAnswers* answers = nullptr;
    Director* director = nullptr;
    // The consumer's answers: the choice for operact (0 cancels), Yes/No.
    int choice = 0;
    bool yes = false;
    QStringList asked;
    QStringList errors;
    // Every dialog in order, with its texts; whether the key-holder chooser
    // is accepted (key holder 5, code word "слово").
    QStringList dialogs;
    bool acceptXo = false;

    // The Kernel's parameters of the daily code word and of the warning
    // before arming a card whose contract is suspended.
    bool setParams(bool singlePassDay, bool warnPaused)
    {
        const QString xml = QStringLiteral("<PARAMS><parSinglePassDay>%1</parSinglePassDay>"
                                           "<parShowOperatorWarningIfDogIsPaused>%2"
                                           "</parShowOperatorWarningIfDogIsPaused></PARAMS>")
                                .arg(int(singlePassDay))
                                .arg(int(warnPaused));
        if (!kernel->sim->send(KernelData::xmlFrame(xml)))
            return false;
        const Params& params = tvrkernel(1)->params;
        return QTest::qWaitFor(
            [&] {
                return params.is(Params::Key::SinglePassDay) == singlePassDay
                       && params.is(Params::Key::ShowWarnPausedArm) == warnPaused
                       && (!singlePassDay || tvrkernel(1)->dailyPassword() == QStringLiteral("ДЕНЬ"));
            },
            waitMs);
    }

    // Alarms of kind 8 that came while range 2 was the operator's: 526 of
    // the zone card 52 (its root card 50 in range 1), 527 of card 23.
    void takeAlarmsOutsideRanges()
    {
        const auto setRanges = [this](QList<int> ranges) {
            KernelData rights = base();
            rights.ranges = ranges;
            QVERIFY(kernel->sim->send(rights.rightsFrame(40)));
            QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->allowCust(23), ranges.contains(2), waitMs);
        };
        setRanges({1, 2});
        QList<KernelAlarms::Alarm> kind8;
        for (const auto& each : {std::make_pair(526, 52), std::make_pair(527, 23)}) {
            KernelAlarms::Alarm alarm;
            alarm.idalarm = quint32(each.first);
            alarm.idpot = 2;
            alarm.idcust = each.second;
            alarm.custnum = 100 + each.second;
            alarm.idobj = each.second == 23 ? 3 : 52;
            alarm.fact = 8;
            alarm.codetext = QStringLiteral("Тревога");
            alarm.evtext = QStringLiteral("Зона 1");
            kind8 << alarm;
        }
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame(kind8)));
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->alarmcache.getIdPot(527), 2, waitMs);
        setRanges({1});
        QCOMPARE(tvrkernel(1)->alarmcache.getIdPot(526), 2);
    }

    // Sends a stop-sound request behind the command and waits for it.
    bool settle()
    {
        const int before = kernel->countOf(1616);
        return tvrkernel(1)->sendStopSound()
               && QTest::qWaitFor([&] { return kernel->countOf(1616) > before; }, waitMs);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base());
        QVERIFY(kernel->listen());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        answers->addCard(21, {QStringLiteral("101"), QStringLiteral("Снятая"), {}, {}, 3, {}, {}, {}, 1});
        answers->addCard(22, {QStringLiteral("102"), QStringLiteral("Взятая"), {}, {}, 2, {}, {}, {}, 2});
        answers->dailyPassword = QStringLiteral("ДЕНЬ");
        KernelData second;
        second.userid = 13;
        second.actions = QStringList{QStringLiteral("action_Current_State")};
        second.ranges = {1};
        second.customers = {{81, 181, -1, QStringLiteral("Вторая"), 3, 0, 1}};
        second.objects << KernelData::object(81, 0, 157, 356, QStringLiteral("Прибор 81"), 81);
        kernel2 = std::make_unique<SimKernel>(second);
        QVERIFY(kernel2->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Ядро 2", kernel2->port())}));
        director = Director::getInstance();
        connect(director, &Director::operact, this,
                [this](std::function<void(int)> consumer, QString choose1, QStringList appendix, QString,
                       QString choose2, QString) {
                    asked << choose1 + (choose2.isNull() ? QString() : QStringLiteral("|") + choose2);
                    dialogs << (QStringList{QStringLiteral("operact: ") + asked.last()} + appendix)
                                   .join(QStringLiteral(" / "));
                    if (choice > 0)
                        consumer(choice);
                },
                Qt::DirectConnection);
        connect(director, &Director::question, this,
                [this](QString title, QString text, std::function<void(bool)> consumer) {
                    asked << text;
                    dialogs << QStringLiteral("question: %1 / %2").arg(title, text);
                    consumer(yes);
                },
                Qt::DirectConnection);
        connect(director, &Director::errormsg, this, [this](int, QString text) { errors << text; },
                Qt::DirectConnection);
        connect(director, &Director::choosexo, this,
                [this](std::function<void(int, QString, QString)> consumer, QString pswrd) {
                    dialogs << QStringLiteral("choosexo: ") + pswrd;
                    if (acceptXo)
                        consumer(5, QStringLiteral("Иванов"), QStringLiteral("слово"));
                },
                Qt::DirectConnection);
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(director->isObjActive(1, 3), waitMs);
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame(alarms())));
        QTRY_VERIFY_WITH_TIMEOUT(director->getAlarmId(1, 27) == 503, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->alarmcache.getIdPot(530) == 2, waitMs);
        // Response group 7 has alarm 540 of card 40.
        KernelAlarms::Reaction reaction;
        reaction.idalarm = 540;
        reaction.idcust = 40;
        reaction.idobj = 40;
        reaction.idreact = 7;
        QVERIFY(kernel->sim->send(KernelAlarms::reactionsFrame(2, {reaction})));
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->alarmreacts.getIdAlarm(7, 40, 40), 540u, waitMs);
        QVERIFY(setParams(false, true));
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    void init()
    {
        choice = 0;
        yes = false;
        asked.clear();
        errors.clear();
        dialogs.clear();
        acceptXo = false;
    }

    void single_data()
    {
        QTest::addColumn<int>("actcmd");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("error");

        const QString none;
        QTest::newRow("arm a disarmed card") << int(Director::Arm) << 21 << 1 << 0 << QList<int>{200} << none
                                             << none;
        QTest::newRow("arm an armed card, cancelled")
            << int(Director::Arm) << 22 << 2 << 0 << QList<int>{} << QStringLiteral("Взять уже взятую") << none;
        QTest::newRow("arm an armed card, confirmed")
            << int(Director::Arm) << 22 << 2 << 1 << QList<int>{200} << QStringLiteral("Взять уже взятую") << none;
        QTest::newRow("poll") << int(Director::State) << 21 << 1 << 0 << QList<int>{204} << none << none;
        QTest::newRow("card outside the ranges")
            << int(Director::Arm) << 23 << 3 << 0 << QList<int>{} << none
            << Director::refusalText(Tvrkernel::actionTitle(QStringLiteral("action_Current_Arm")));
        QTest::newRow("arm control on an armed card")
            << int(Director::ArmControl) << 22 << 2 << 1 << QList<int>{195} << QStringLiteral("Взять уже взятую")
            << none;
        QTest::newRow("command without the right")
            << int(Director::MovTrouble2Alarm) << 21 << 1 << 0 << QList<int>{} << none
            << Director::refusalText(Tvrkernel::actionTitle(QStringLiteral("action_Current_Trouble2Alarm")));
        QTest::newRow("test arming of a UKT-A device")
            << int(Director::Testarm) << 28 << 15 << 0 << QList<int>{196} << none << none;
        QTest::newRow("neither card nor object") << int(Director::Arm) << -1 << -1 << 0 << QList<int>{} << none
                                             << QStringLiteral("Не выбрана активная карточка!");
        QTest::newRow("unsupported") << int(Director::DevSetup) << 21 << 1 << 0 << QList<int>{} << none
                                     << QStringLiteral("Команда не поддерживается");
    }

    void single()
    {
        QFETCH(int, actcmd);
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(int, answer);
        QFETCH(QList<int>, sent);
        QFETCH(QString, question);
        QFETCH(QString, error);

        choice = answer;
        const int from = kernel->sim->received().size();
        QSignalSpy waits(director, &Director::cmdwait);
        director->doActcmdTvrkernel(1, idobj, idcust, Director::Actcmd(actcmd));
        QVERIFY(settle());
        QCOMPARE(custcmds(*kernel, from), sent);
        QCOMPARE(waits.size(), sent.size());
        if (!question.isNull())
            QCOMPARE(asked, QStringList{question});
        QCOMPARE(errors, error.isNull() ? QStringList() : QStringList{error});
    }

    // One command on one card or object: the requests the Kernel receives
    // in order, every dialog with its texts, the messages and the awaited
    // results. Rows without the selection's alarm, code word or suspended
    // contract go through the short form, which finds the root device, the
    // radio path and the UKT-A line itself. answer: the choice of a choice
    // dialog, Yes when positive, and the key-holder chooser accepted.
    void commands_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("actcmd");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<uint>("idalarm");
        QTest::addColumn<QString>("pswrd");
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("waits");

        const QStringList nothing;
        const auto row = [](const char* name, int actcmd, int idcust, int idobj, int answer = 0) -> QTestData& {
            return QTest::newRow(name) << 1 << actcmd << idcust << idobj << 0u << QString() << false << QString()
                                       << 0 << answer;
        };
        const auto full = [](const char* name, int actcmd, int idcust, int idobj, uint idalarm, const QString& pswrd,
                             bool suspended, int answer) -> QTestData& {
            return QTest::newRow(name) << 1 << actcmd << idcust << idobj << idalarm << pswrd << suspended
                                       << QString() << 0 << answer;
        };
        const auto withArgs = [](const char* name, int actcmd, int idcust, int idobj, const QString& text, int value,
                                 int answer = 0) -> QTestData& {
            return QTest::newRow(name) << 1 << actcmd << idcust << idobj << 0u << QString() << false << text << value
                                       << answer;
        };
        const auto wait = [](int idcust, int display, int code, int type, int subtype) {
            return QStringLiteral("%1 %2 %3 %4 %5").arg(idcust).arg(display).arg(code).arg(type).arg(subtype);
        };
        const auto action = [](int idcust, int code, int number, const QString& text, int idobj, uint idalarm) {
            return request(1119, QStringLiteral("idcust=%1; code=%2; number=%3; comment='%4'; idgz=-1; idobj=%5; "
                                                "idalarm=%6;")
                                     .arg(idcust)
                                     .arg(code)
                                     .arg(number)
                                     .arg(text)
                                     .arg(idobj)
                                     .arg(idalarm));
        };
        const auto react = [](int code, int idreact, uint idalarm, int idcust, int idobj, const QString& text) {
            return request(16641, QStringLiteral("version=2; code=%1; idreact=%2; idalarm=%3; idcust=%4; idobj=%5; "
                                                 "comment='%6';")
                                      .arg(code)
                                      .arg(idreact)
                                      .arg(idalarm)
                                      .arg(idcust)
                                      .arg(idobj)
                                      .arg(text));
        };
        const auto gprs = [](int command, int code) {
            return request(1303, QStringLiteral("xml='<id>50</id><Phone></Phone><Command>%1</Command><teccode>202"
                                                "</teccode><AddInfo>%2</AddInfo><mode>16</mode><TermId>-1</TermId>';")
                                     .arg(command)
                                     .arg(velmor::tvra::event::code::toString(code, false)));
        };
        const QString notInAlarms = QStringLiteral("Выбранной карточки НЕТ в тревогах! Если выбрать \"Да\", карточка "
                                                   "будет добавлена в тревоги. Продолжить?");
        const QString mpoQuestion = QStringLiteral("Выбранного объекта НЕТ в тревогах! Если выбрать \"Да\", "
                                                   "устройство будет добавлена в стакан тревог МПО. Продолжить?");
        const QString card50 = QStringLiteral(" / Карточка: 150 / Пульт: Ядро");

        // Card commands.
        row("Testts on a card not in alarm", Director::Testts, 50, 50) << QStringList{custcmd(52, 50)} << nothing
                                                                        << nothing << nothing;
        row("Testts on a card in alarm", Director::Testts, 35, 35)
            << QStringList{action(35, 755, 0, QStringLiteral("Проверка ТС"), -1, uint(-1)), custcmd(9, 35)}
            << nothing << nothing << QStringList{wait(35, 135, 9, 157, 356)};
        row("Armts", Director::Armts, 50, 50) << QStringList{custcmd(9, 50)} << nothing << nothing
                                              << QStringList{wait(50, 150, 9, 150, 1)};
        row("Armbye", Director::Armbye, 50, 50) << QStringList{custcmd(3, 50)} << nothing << nothing
                                                << QStringList{wait(50, 150, 3, 150, 1)};
        row("Armbye on a card with an alarm", Director::Armbye, 27, 13)
            << nothing << nothing
            << QStringList{QStringLiteral("Карточка находится в стакане тревог.\nМожно брать и снимать с охраны...")}
            << nothing;
        row("Armbye on a triggered card", Director::Armbye, 37, 37)
            << nothing << nothing
            << QStringList{QStringLiteral("Карточка находится в стакане сработок.\nМожно брать и снимать с охраны...")}
            << nothing;
        row("Testarm on a tested card", Director::Testarm, 38, 38)
            << nothing << nothing
            << QStringList{QStringLiteral("Карточка находится в стакане проверенных.\nСостояние карточки не позволяет "
                                          "выполнение Вашей команды.\nМожно брать и снимать с охраны...")}
            << nothing;
        row("Testarm", Director::Testarm, 50, 50) << QStringList{custcmd(196, 50)} << nothing << nothing
                                                  << QStringList{wait(50, 150, 196, 150, 1)};
        row("PatrolMark", Director::PatrolMark, 50, 50)
            << QStringList{request(1113, QStringLiteral("idcust=50; idalarm=4294967295; code=563; mode=-1; info='';"))}
            << nothing << nothing << nothing;
        withArgs("DropGzCust, which no right names", Director::DropGzCust, 50, 50, QString(), 7)
            << QStringList{request(24661, QStringLiteral("idreact=7; idcust=50;"))} << nothing << nothing << nothing;
        row("LongarmOn", Director::LongarmOn, 42, 42)
            << QStringList{request(364, QStringLiteral("idcust=42; idscust=[42];"))} << nothing << nothing << nothing;
        row("LongarmOff", Director::LongarmOff, 30, 18)
            << QStringList{request(365, QStringLiteral("idcust=30; idscust=[30];"))} << nothing << nothing << nothing;
        withArgs("ModeTestOn for the root device", Director::ModeTestOn, 51, 51, QStringLiteral("ремонт"), 0)
            << QStringList{request(1641, QStringLiteral("version=1; idobj=50; time=0; reason='ремонт';"))}
            << nothing << nothing << nothing;
        withArgs("ModeTestOn for some minutes", Director::ModeTestOn, 51, 51, QStringLiteral("ремонт"), 30)
            << QStringList{request(1642, QStringLiteral("version=1; idobj=50; time=30; reason='ремонт';"))}
            << nothing << nothing << nothing;
        row("ModeTestOff", Director::ModeTestOff, 51, 51)
            << QStringList{request(1643, QStringLiteral("version=1; idobj=50;"))} << nothing << nothing << nothing;
        const int switches[][2] = {{Director::SwitchOn, 45},
                                   {Director::SwitchOnOff, 58},
                                   {Director::SwitchOffOn, 67},
                                   {Director::SwitchOff, 46},
                                   {Director::SwitchState, 59},
                                   {Director::GetLocation, 183}};
        for (const auto& each : switches) {
            const QByteArray name = QMetaEnum::fromType<Director::Actcmd>().valueToKey(each[0]);
            row(name.constData(), each[0], 51, 51) << QStringList{custcmd(each[1], 51)} << nothing << nothing
                                                   << QStringList{wait(51, 151, each[1], 162, 1)};
        }
        row("GetSerialNum for the root card", Director::GetSerialNum, 51, 51)
            << QStringList{custcmd(14, 50)} << nothing << nothing << QStringList{wait(50, 151, 14, 162, 1)};
        const QString dropSerial = QStringLiteral("question: Внимание! / Вы действительно хотите сбросить серийный "
                                                  "номер для карточки №151?");
        row("DropSerialNum, Yes", Director::DropSerialNum, 51, 51, 1)
            << QStringList{custcmd(16, 50)} << QStringList{dropSerial} << nothing
            << QStringList{wait(50, 151, 16, 162, 1)};
        row("DropSerialNum, No", Director::DropSerialNum, 51, 51) << nothing << QStringList{dropSerial} << nothing
                                                                 << nothing;
        row("RegPPKModule for the root card", Director::RegPPKModule, 51, 51)
            << QStringList{custcmd(50, 50)} << nothing << nothing << QStringList{wait(50, 151, 50, 162, 1)};
        row("GPRSOn on the root device", Director::GPRSOn, 51, 51) << QStringList{gprs(119, 794)} << nothing
                                                                  << nothing << nothing;
        row("GPRSOff on the root device", Director::GPRSOff, 51, 51) << QStringList{gprs(120, 792)} << nothing
                                                                    << nothing << nothing;
        full("MovAlarm2Long", Director::MovAlarm2Long, 40, 40, 520, QString(), false, 0)
            << QStringList{request(1284, QStringLiteral("idcust=40; idpotsrc=2; idpotdst=4; mode=0; idalarm=520;"))}
            << nothing << nothing << nothing;
        full("MovAlarm2LongTemp", Director::MovAlarm2LongTemp, 40, 40, 520, QString(), false, 0)
            << QStringList{request(1284, QStringLiteral("idcust=40; idpotsrc=2; idpotdst=4; mode=1; idalarm=520;"))}
            << nothing << nothing << nothing;
        row("MovAlarm2Long without an alarm", Director::MovAlarm2Long, 40, 40) << nothing << nothing << nothing
                                                                               << nothing;
        withArgs("AddHistoryComment", Director::AddHistoryComment, 50, 50, QStringLiteral("ключ у соседа"), 0)
            << QStringList{request(361, QStringLiteral("idcust=50; comment='ключ у соседа';"))} << nothing << nothing
            << nothing;
        withArgs("UpdCustComment", Director::UpdCustComment, 50, 50, QStringLiteral("звонить после 9"), 0)
            << QStringList{request(358, QStringLiteral("idcust=50; comment='звонить после 9';"))} << nothing
            << nothing << nothing;
        withArgs("ClrCustComment", Director::ClrCustComment, 50, 50, QStringLiteral("ignored"), 0)
            << QStringList{request(358, QStringLiteral("idcust=50; comment='';"))} << nothing << nothing << nothing;
        const QString dropCard = QStringLiteral("operact: Сброс тревоги оператором / Карточка: 140 / Пульт: Ядро");
        full("Droptk on a card", Director::Droptk, 40, 40, 520, QString(), false, 1)
            << QStringList{request(1105, QStringLiteral("idalarm=520; cmd=206; idcust=40; idpot=2;"))}
            << QStringList{dropCard} << nothing << nothing;
        full("Droptk on a card, cancelled", Director::Droptk, 40, 40, 520, QString(), false, 0)
            << nothing << QStringList{dropCard} << nothing << nothing;
        full("Droptk without card", Director::Droptk, -1, 73, 530, QString(), false, 1)
            << QStringList{request(1105, QStringLiteral("idalarm=530; cmd=206; idcust=-1; idpot=2;"))}
            << QStringList{QStringLiteral("operact: Сброс тревоги оператором / Объект: Прибор 73 / Пульт: Ядро")}
            << nothing << nothing;
        row("DroptkMpo on a card", Director::DroptkMpo, 50, 50)
            << nothing << nothing << QStringList{QStringLiteral("Команда не поддерживается")} << nothing;
        full("DroptkMpo without card, alarm not of a mobile object", Director::DroptkMpo, -1, 73, 530, QString(),
             false, 1)
            << nothing << nothing << nothing << nothing;
        row("ArmAll on one card", Director::ArmAll, 50, 50)
            << nothing << nothing << QStringList{QStringLiteral("Команда не поддерживается")} << nothing;

        // Alarm actions bound to the card's alarm.
        withArgs("test mode, in alarm, alarm in category 10", Director::ReportOVD, 31, 31, QStringLiteral("звонок"),
                 0)
            << QStringList{action(31, 751, 0, QStringLiteral("звонок"), 31, 511)} << nothing << nothing << nothing;
        const QString notInTest = QStringLiteral("question: Карточка №132 / Выбранной карточки НЕТ в стакане "
                                                 "\"Проверка\"! Если выбрать \"Да\", карточка будет добавлена в "
                                                 "тревоги. Продолжить?");
        withArgs("test mode, in alarm, no alarm, Yes", Director::ReportOVD, 32, 32, QStringLiteral("звонок"), 0, 1)
            << QStringList{action(32, 751, 10 * 256 + 21, QStringLiteral("звонок"), 32, 0)}
            << QStringList{notInTest} << nothing << nothing;
        withArgs("test mode, in alarm, no alarm, No", Director::ReportOVD, 32, 32, QStringLiteral("звонок"), 0)
            << nothing << QStringList{notInTest} << nothing << nothing;
        withArgs("test mode, disarmed, alarm in category 10", Director::ReportPH, 33, 33, QString(), 0)
            << QStringList{action(33, 752, 10 * 256 + 21, QString(), 33, 513)} << nothing << nothing << nothing;
        withArgs("test mode, disarmed, no alarm, Yes", Director::Autopsy, 34, 34, QString(), 0, 1)
            << QStringList{action(34, 757, 10 * 256 + 21, QString(), 34, 0)}
            << QStringList{QStringLiteral("question: Карточка №134 / ") + notInAlarms} << nothing << nothing;
        withArgs("in alarm without alarm, Yes", Director::GuardDecision, 35, 35, QStringLiteral("решено"), 0, 1)
            << QStringList{action(35, 756, 2 * 256 + 32, QStringLiteral("решено"), 35, 0)}
            << QStringList{QStringLiteral("question: Карточка №135 / Выбранной карточки НЕТ в тревогах/авариях! Если "
                                          "выбрать \"Да\", карточка будет добавлена в соответсвующий стакан. "
                                          "Продолжить?")}
            << nothing << nothing;
        full("the selection's alarm is used as it is", Director::InspectResult, 35, 35, 777, QString(), false, 0)
            << QStringList{action(35, 754, 0, QString(), 35, 777)} << nothing << nothing << nothing;
        withArgs("ArriveGZ: the group's alarm, no text", Director::ArriveGZ, 40, 40, QStringLiteral("на месте"), 7)
            << QStringList{react(783, 7, 540, 40, 40, QString())} << nothing << nothing << nothing;
        withArgs("ArriveGZMpo: the card's alarm and the text", Director::ArriveGZMpo, 40, 40,
                 QStringLiteral("на месте"), 7)
            << QStringList{react(783, 7, 520, 40, 40, QStringLiteral("на месте"))} << nothing << nothing << nothing;

        withArgs("CallReag", Director::CallReagMpo, 40, 40, QStringLiteral("вызов"), 3)
            << QStringList{react(1000, 3, 520, 40, 40, QStringLiteral("вызов"))} << nothing << nothing << nothing;
        withArgs("CancelReag", Director::CancelReag, 40, 40, QString(), 3)
            << QStringList{react(1009, 3, 520, 40, 40, QString())} << nothing << nothing << nothing;
        withArgs("AlarmreactComment, which no right names", Director::AlarmreactComment, 40, 40,
                 QStringLiteral("на связи"), 7)
            << QStringList{react(1011, 7, 520, 40, 40, QStringLiteral("на связи"))} << nothing << nothing << nothing;

        // Without a card: mobile objects ask first.
        withArgs("mobile object with a call sign, Yes", Director::CallGZ, -1, 70, QStringLiteral("едут"), 7, 1)
            << QStringList{react(780, 7, 0, -12345, 70, QStringLiteral("едут"))}
            << QStringList{QStringLiteral("question: Позывной: \"Сокол-1\" / ") + mpoQuestion} << nothing << nothing;
        withArgs("mobile object with an identifier, No", Director::CallGZ, -1, 71, QStringLiteral("едут"), 7)
            << nothing << QStringList{QStringLiteral("question: Идентификатор: ID-77 / ") + mpoQuestion} << nothing
            << nothing;
        withArgs("mobile object with neither, Yes", Director::CancelGZ, -1, 72, QString(), 7, 1)
            << QStringList{react(2016, 7, 0, -12345, 72, QString())}
            << QStringList{QStringLiteral("question:  / ") + mpoQuestion} << nothing << nothing;
        withArgs("device without card, not movable", Director::CallGZ, -1, 73, QString(), 7)
            << QStringList{react(780, 7, 0, -12345, 73, QString())} << nothing << nothing << nothing;

        // Messages.
        QTest::newRow("connection not online") << 2 << int(Director::Arm) << 50 << 50 << 0u << QStringLiteral("x")
                                               << false << QString() << 0 << 0 << nothing << nothing
                                               << QStringList{QStringLiteral("Пульт \"Ядро 2\" не активен!")}
                                               << nothing;
        row("zone card allowed through its root card", Director::Armts, 52, 52)
            << QStringList{custcmd(9, 52)} << nothing << nothing << QStringList{wait(52, 152, 9, 162, 1)};
        row("card not in the cache", Director::Arm, 99, 1)
            << nothing << nothing << QStringList{QStringLiteral("Не найдена активная карточка")} << nothing;

        // The state flow on the card's alarm.
        const QString source = QStringLiteral("Тревога(Зона 1) (Вход)");
        full("State: key-holder alarm on a keyboard hub", Director::State, 40, 40, 520, QString(), false, 1)
            << QStringList{custcmd(188, 40, -1, QString(), 520, 0)}
            << QStringList{QStringLiteral("operact: Обработать тревогу? / <big>Обработка присланной ХО тревоги \"%1\" "
                                          "по карточке №140</big>")
                               .arg(source)}
            << nothing << nothing;
        full("State: power/key module after its case closed", Director::State, 40, 41, 521, QString(), false, 1)
            << QStringList{custcmd(188, 40, -1, QString(), 521, 0)}
            << QStringList{QStringLiteral("operact: Обработать тревогу \"Тревога(Зона 1)\"? / <big>Обработка тревоги "
                                          "после закрытия корпуса модуля \"Модуль 41\" по карточке №140</big>")}
            << nothing << nothing;
        full("State: power/key module in another state", Director::State, 42, 41, 521, QString(), false, 1)
            << nothing << nothing << nothing << nothing;
        full("State: alarm of kind 8 and type 32", Director::State, 40, 43, 523, QString(), false, 1)
            << QStringList{custcmd(188, 40, -1, QString(), 523, 0)}
            << QStringList{QStringLiteral("operact: Обработать тревогу? / <big>Обработка присланной тревоги \"%1\" по "
                                          "карточке №140</big>")
                               .arg(source)}
            << nothing << nothing;
        full("State: alarm of kind 8, polled instead", Director::State, 40, 43, 524, QString(), false, 2)
            << QStringList{custcmd(204, 40)}
            << QStringList{QStringLiteral("operact: Обработать тревогу?|Опросить карточку? / <big>Обработка присланной "
                                          "ХО тревоги \"%1\" по карточке №140</big>")
                               .arg(source)}
            << nothing << QStringList{wait(40, 140, 204, 157, 356)};
        full("State: alarm of another kind", Director::State, 40, 43, 525, QString(), false, 1)
            << QStringList{custcmd(204, 40)} << nothing << nothing << QStringList{wait(40, 140, 204, 157, 356)};
        full("State: alarm in category 3", Director::State, 25, 11, 501, QString(), false, 1)
            << QStringList{custcmd(204, 25)} << nothing << nothing << QStringList{wait(25, 105, 204, 157, 356)};
        full("State: alarm of kind 1, polled instead", Director::State, 27, 13, 503, QString(), false, 2)
            << QStringList{custcmd(204, 27)}
            << QStringList{QStringLiteral("operact: Обработать тревогу \"Тревога\"?|Опросить карточку? / <big>Карточка "
                                          "№107 уже в состоянии \"Охраняется\"")}
            << nothing << QStringList{wait(27, 107, 204, 157, 356)};

        // Disarming over the radio path, arming with the key-holder dialog,
        // a suspended contract.
        const QString disarmQuestion = QStringLiteral("question: Внимание! Снятие с охраны карточки №146 / Объект с "
                                                      "карточкой №146 находится под охраной.\nВы действительно "
                                                      "желаете снять объект с охраны?");
        row("radio path, root asks, Yes", Director::Disarm, 46, 46, 1)
            << QStringList{custcmd(202, 46, 5, QStringLiteral("слово"))}
            << QStringList{disarmQuestion, QStringLiteral("choosexo: ")} << nothing
            << QStringList{wait(46, 146, 202, 157, 117)};
        row("radio path, root asks, No", Director::Disarm, 46, 46) << nothing << QStringList{disarmQuestion}
                                                                   << nothing << nothing;
        row("radio path, disarmed card", Director::Disarm, 47, 47, 1)
            << QStringList{custcmd(202, 47, 5, QStringLiteral("слово"))} << QStringList{QStringLiteral("choosexo: ")}
            << nothing << QStringList{wait(47, 147, 202, 157, 117)};
        full("key holder, static code word", Director::Arm, 48, 48, 0, QStringLiteral("роза"), false, 1)
            << QStringList{custcmd(200, 48, 5, QStringLiteral("слово"))}
            << QStringList{QStringLiteral("choosexo: роза")} << nothing
            << QStringList{wait(48, 148, 200, 157, 356)};
        full("key holder, armed card", Director::Arm, 29, 17, 0, QStringLiteral("роза"), false, 1)
            << QStringList{custcmd(200, 29, 5, QStringLiteral("слово"))}
            << QStringList{QStringLiteral("operact: Взять уже взятую / Карточка: 109 / Пульт: Ядро"),
                           QStringLiteral("choosexo: роза")}
            << nothing << QStringList{wait(29, 109, 200, 157, 356)};
        const QString paused = QStringLiteral("operact: Договор на охрану по данной карточке приостановлен!\nВы "
                                              "действительно хотите принять объект под охрану?")
                               + card50;
        full("suspended contract, confirmed", Director::Arm, 50, 50, 0, QString(), true, 1)
            << QStringList{custcmd(200, 50)} << QStringList{paused} << nothing
            << QStringList{wait(50, 150, 200, 150, 1)};
        full("suspended contract, cancelled", Director::Arm, 50, 50, 0, QString(), true, 0)
            << nothing << QStringList{paused} << nothing << nothing;
    }

    void commands()
    {
        QFETCH(int, id);
        QFETCH(int, actcmd);
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(uint, idalarm);
        QFETCH(QString, pswrd);
        QFETCH(bool, suspended);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(int, answer);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, waits);

        choice = answer;
        yes = answer > 0;
        acceptXo = answer > 0;
        QStringList awaited;
        const QMetaObject::Connection connection = connect(
            director, &Director::cmdwait, this,
            [&awaited](int, int idcust, QString cust, int cmdcode, int objtype, int objsubtype) {
                awaited << QStringLiteral("%1 %2 %3 %4 %5").arg(idcust).arg(cust).arg(cmdcode).arg(objtype).arg(
                    objsubtype);
            },
            Qt::DirectConnection);
        const int from = kernel->sim->received().size();
        if (idalarm == 0 && pswrd.isNull() && !suspended) {
            director->doActcmdTvrkernel(id, idobj, idcust, Director::Actcmd(actcmd), text, value);
        } else {
            int root = -1, rootCust = -1;
            if (id == 1)
                tvrkernel(1)->objcache.getRootInfo(idobj, &root, &rootCust, nullptr, nullptr);
            director->doActcmdTvrkernel(id, idobj, idcust, idalarm, pswrd, root, rootCust, false, false, suspended,
                                        Director::Actcmd(actcmd), text, value, 0);
        }
        disconnect(connection);
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from), sent);
        QCOMPARE(dialogs, shown);
        QCOMPARE(errors, messages);
        QCOMPARE(awaited, waits);
    }

    void alarmActionWithoutAlarm()
    {
        // No alarm of the card, no test mode: asked; Yes sends alarm 0, 528.
        yes = true;
        const int before = kernel->countOf(1119);
        director->doActcmdTvrkernel(1, 1, 21, Director::ReportOVD, QStringLiteral("звонок"));
        QVERIFY(settle());
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("Выбранной карточки НЕТ в тревогах!")));
        QCOMPARE(kernel->countOf(1119), before + 1);
        const QList<KernelFrame>& all = kernel->sim->received();
        QByteArray body;
        for (const KernelFrame& frame : all)
            if (frame.code() == 1119)
                body = frame.body();
        KernelBodyReader reader(body);
        qint32 idcust = 0, code = 0, number = 0;
        reader.readInt(idcust);
        reader.readInt(code);
        reader.readInt(number);
        QCOMPARE(idcust, 21);
        QCOMPARE(code, 751);
        QCOMPARE(number, 528);

        // No: nothing.
        init();
        yes = false;
        director->doActcmdTvrkernel(1, 1, 21, Director::ReportOVD);
        QVERIFY(settle());
        QCOMPARE(kernel->countOf(1119), before + 1);
    }

    // A test mode without an end needs its own right, whoever asks for it;
    // one for some minutes does not.
    void indefiniteTestModeRight()
    {
        const auto grant = [this](bool granted) {
            KernelData rights = base();
            if (!granted)
                rights.actions.removeAll(QStringLiteral("action_Current_SetModeTestOn_Always"));
            QVERIFY(kernel->sim->send(rights.rightsFrame(40)));
            QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->rights.allowSetModeTestOn_Always(), granted, waitMs);
        };
        grant(false);
        int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 51, 51, Director::ModeTestOn, QStringLiteral("ремонт"), 0);
        director->doActcmdTvrkernel(1, 51, 51, Director::ModeTestOn, QStringLiteral("ремонт"), -5);
        director->doActcmdTvrkernel(1, 51, 51, Director::ModeTestOn, QStringLiteral("ремонт"), 30);
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from),
                 QStringList{request(1642, QStringLiteral("version=1; idobj=50; time=30; reason='ремонт';"))});
        const QString refused
            = Director::refusalText(Tvrkernel::actionTitle(QStringLiteral("action_Current_SetModeTestOn_Always")));
        QCOMPARE(errors, (QStringList{refused, refused}));
        grant(true);
    }

    void alarmBound_data()
    {
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("number");
        QTest::newRow("card in alarm, category 3") << 25 << 768;
        QTest::newRow("disarmed card, category 3") << 26 << 528;
    }

    void alarmBound()
    {
        QFETCH(int, idcust);
        QFETCH(int, number);
        const int before = kernel->countOf(1119);
        director->doActcmdTvrkernel(1, idcust - 14, idcust, Director::ReportOVD);
        QVERIFY(settle());
        QVERIFY(asked.isEmpty());
        QCOMPARE(kernel->countOf(1119), before + 1);
        // idcust, code, number, comment (empty: its length 0), idgz, idobj, idalarm
        const QList<qint32> fields = lastInts(*kernel, 1119, 7);
        QCOMPARE(fields.mid(0, 3), (QList<qint32>{idcust, 751, number}));
        QCOMPARE(quint32(fields.at(6)), quint32(501 + idcust - 25));
    }

    void stateOfKindOne()
    {
        // Two choices; choice 1 processes the alarm: 188, flag 2, the alarm
        // id in the zone field.
        choice = 1;
        QStringList texts;
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 13, 27, 503, QString(), 13, 27, false, false, false, Director::State,
                                    QString(), 0, 0);
        QVERIFY(settle());
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().endsWith(QStringLiteral("|Опросить карточку?")));
        QCOMPARE(custcmds(*kernel, from, &texts), QList<int>{188});
        QVERIFY2(texts.first().contains(QStringLiteral("<zonenum>503</zonenum>"))
                     && texts.first().contains(QStringLiteral("<cmdFlag>2</cmdFlag>")),
                 qPrintable(texts.first()));
    }

    void withoutCardInCategory11()
    {
        // The reaction request goes with card id -12345.
        const int before = kernel->countOf(16641);
        director->doActcmdTvrkernel(1, 16, -1, 504, QString(), -1, -1, false, false, false, Director::CallGZ,
                                    QStringLiteral("едут"), 7, 0);
        QVERIFY(settle());
        QVERIFY(errors.isEmpty());
        QCOMPARE(kernel->countOf(16641), before + 1);
        QByteArray body;
        for (const KernelFrame& frame : kernel->sim->received())
            if (frame.code() == 16641)
                body = frame.body();
        QVERIFY(body.size() >= 15);
        QCOMPARE(qFromLittleEndian<qint16>(body.constData() + 1), qint16(780));
        QCOMPARE(qFromLittleEndian<qint32>(body.constData() + 3), 7);
        QCOMPARE(qFromLittleEndian<quint32>(body.constData() + 7), 504u);
        QCOMPARE(qFromLittleEndian<qint32>(body.constData() + 11), -12345);
    }

    void groupDropWithoutAlarmAndCard()
    {
        choice = 1;
        const int before1104 = kernel->countOf(1104);
        const int before1105 = kernel->countOf(1105);
        director->doActcmd(Director::Droptk, QSet<CurangeItem>{CurangeItem(1, 0, 16, 0)}, nullptr);
        QVERIFY(settle());
        QCOMPARE(kernel->countOf(1104), before1104);
        QCOMPARE(kernel->countOf(1105), before1105);
    }

    void armEndToEnd()
    {
        QSignalSpy results(director, &Director::cmdresult);
        QSignalSpy changes(director, &Director::cmdresultState);
        // Card 21 is disarmed unless an earlier case armed it.
        int state = -1, extstate = -1;
        director->getCustState(1, 21, state, extstate);
        const Director::Actcmd actcmd = state == 2 ? Director::Disarm : Director::Arm;
        director->doActcmdTvrkernel(1, 1, 21, actcmd);
        const auto resultOf21 = [&results] {
            for (const QList<QVariant>& result : qAsConst(results))
                if (result.at(1).toInt() == 21)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(resultOf21(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(director->getCustState(1, 21, state, extstate) && state == (actcmd == Director::Arm ? 2 : 3),
                                 waitMs);
    }

    void disarmUnderLongarm_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("yes") << true << QList<int>{365, 1104};
        QTest::newRow("no") << false << QList<int>{};
    }

    void disarmUnderLongarm()
    {
        // Yes clears long-term arming first, then disarms; No sends nothing.
        QFETCH(bool, answer);
        QFETCH(QList<int>, codes);
        yes = answer;
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 18, 30, Director::Disarm);
        QVERIFY(settle());
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("По объекту установлен признак долговременной охраны!")));
        QList<int> sent;
        const QList<KernelFrame>& all = kernel->sim->received();
        for (int i = from; i < all.size(); ++i)
            if (all.at(i).code() == 365 || all.at(i).code() == 1104)
                sent << all.at(i).code();
        QCOMPARE(sent, codes);
        if (answer)
            QCOMPARE(custcmds(*kernel, from), QList<int>{202});
    }

    void disarmWithKeyholder()
    {
        // The key holder and the code word entered go into the command; the
        // code word is escaped there and never logged.
        QString proposed;
        const QMetaObject::Connection connection = connect(
            director, &Director::choosexo, this,
            [&proposed](std::function<void(int, QString, QString)> consumer, QString pswrd) {
                proposed = pswrd;
                consumer(5, QStringLiteral("Иванов"), QStringLiteral("к<о&д"));
            },
            Qt::DirectConnection);
        clearKeptLog();
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        QStringList texts;
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 17, 29, 0, QStringLiteral("роза"), 17, 29, false, false, false,
                                    Director::Disarm, QString(), 0, 0);
        const bool settled = settle();
        qInstallMessageHandler(previous);
        disconnect(connection);
        QVERIFY(settled);
        QCOMPARE(proposed, QStringLiteral("роза"));
        QCOMPARE(custcmds(*kernel, from, &texts), QList<int>{202});
        QVERIFY2(texts.first().contains(QStringLiteral("<xoid>5</xoid>"))
                     && texts.first().contains(QStringLiteral("<pswrd>к&lt;о&amp;д</pswrd>")),
                 qPrintable(texts.first()));
        const QString all = keptLog().join(QLatin1Char('\n'));
        QVERIFY(!all.contains(QStringLiteral("к<о&д")) && !all.contains(QStringLiteral("к&lt;о&amp;д")));
        QVERIFY(!all.contains(QStringLiteral("роза")));
    }

    void codeWordNotLogged()
    {
        clearKeptLog();
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        director->doActcmdTvrkernel(1, 1, 21, 0, QStringLiteral("тайнослово"), 1, 21, false, false, false,
                                    Director::State, QString(), 0, 0);
        settle();
        qInstallMessageHandler(previous);
        const QString all = keptLog().join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("pswrd:set")));
        QVERIFY(!all.contains(QStringLiteral("тайнослово")));
    }

    void group()
    {
        // Arm over both cards and the output: the armed one asks, choice 2
        // skips it; the output is never part of it.
        QSet<CurangeItem> set{CurangeItem(1, 21, 1, 0), CurangeItem(1, 22, 2, 0), CurangeItem(1, 24, 4, 0)};
        int state = -1, extstate = -1;
        director->getCustState(1, 21, state, extstate);
        choice = 2;
        int from = kernel->sim->received().size();
        QVERIFY(director->doActcmd(Director::Arm, set, nullptr));
        QVERIFY(settle());
        QCOMPARE(asked, QStringList{QStringLiteral("Брать уже взятые|Не брать уже взятые")});
        QCOMPARE(custcmds(*kernel, from), state == 2 ? QList<int>{} : QList<int>{200});

        // Cancelled: nothing, false.
        init();
        from = kernel->sim->received().size();
        QVERIFY(!director->doActcmd(Director::Arm, set, nullptr));
        QVERIFY(settle());
        QCOMPARE(custcmds(*kernel, from), QList<int>{});

        // Poll without kind-8 alarms: each card once, no question.
        init();
        from = kernel->sim->received().size();
        set.insert(CurangeItem(1, 21, 7, 0));
        QVERIFY(director->doActcmd(Director::State, set, nullptr));
        QVERIFY(settle());
        QVERIFY(asked.isEmpty());
        QCOMPARE(custcmds(*kernel, from), (QList<int>{204, 204}));

        // Two alarms of one card: polled once, each alarm dropped.
        init();
        const QSet<CurangeItem> twoAlarms{CurangeItem(1, 42, 41, 521), CurangeItem(1, 42, 43, 525)};
        from = kernel->sim->received().size();
        QVERIFY(director->doActcmd(Director::State, twoAlarms, nullptr));
        QVERIFY(settle());
        QCOMPARE(custcmds(*kernel, from), QList<int>{204});
        choice = 1;
        from = kernel->sim->received().size();
        QVERIFY(director->doActcmd(Director::Droptk, twoAlarms, nullptr));
        QVERIFY(settle());
        QStringList drops = requests(*kernel, from);
        drops.sort();
        QCOMPARE(drops, (QStringList{request(1105, QStringLiteral("idalarm=521; cmd=206; idcust=42; idpot=2;")),
                                     request(1105, QStringLiteral("idalarm=525; cmd=206; idcust=42; idpot=2;"))}));
    }

    // Without the Kernel's warning parameter a suspended contract arms
    // without asking.
    void suspendedWithoutWarning()
    {
        QVERIFY(setParams(false, false));
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 50, 50, 0, QString(), 50, 50, false, false, true, Director::Arm, QString(), 0,
                                    0);
        const bool settled = settle();
        QVERIFY(setParams(false, true));
        QVERIFY(settled);
        QCOMPARE(requests(*kernel, from), QStringList{custcmd(200, 50)});
        QVERIFY(dialogs.isEmpty());
    }

    // A command on the current Kernel selection takes its card, object and
    // root card from the selection.
    void commandOnTheSelection()
    {
        director->setCurrentCust(1, 51);
        int id = -1, idcust = -1, idobj = -1;
        director->getCurrent(id, idcust, idobj);
        QCOMPARE(idcust, 51);
        const int from = kernel->sim->received().size();
        director->doActcmd(Director::GetSerialNum);
        director->doActcmd(Director::Armts);
        director->unCurrent();
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from), (QStringList{custcmd(14, 50), custcmd(9, 51)}));
        QVERIFY(errors.isEmpty());
    }

    // The code word the key-holder chooser proposes for arming: the card's
    // own when it is static or the card is not disarmed, else the daily one
    // when the Kernel asks for it, else a word of the word file.
    void proposedCodeWord_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<QString>("pswrd");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("disarmed, daily code word") << true << 49 << QStringLiteral("роза") << QStringLiteral("ДЕНЬ");
        QTest::newRow("disarmed, a word of the file") << false << 49 << QStringLiteral("роза")
                                                     << QStringLiteral("ФАЙЛ");
        QTest::newRow("armed, its own") << true << 29 << QStringLiteral("роза") << QStringLiteral("роза");
        QTest::newRow("static, empty") << true << 48 << QString() << QStringLiteral("");
    }

    void proposedCodeWord()
    {
        QFETCH(bool, daily);
        QFETCH(int, idcust);
        QFETCH(QString, pswrd);
        QFETCH(QString, proposed);
        QFile words(velmor::tvra::datafolder(QString(), true) + QStringLiteral("/password.txt"));
        QVERIFY(words.open(QIODevice::WriteOnly | QIODevice::Truncate));
        words.write("ФАЙЛ\n");
        words.close();
        QVERIFY(setParams(daily, true));
        // The armed card is armed again; the chooser is cancelled.
        choice = 1;
        const int idobj = idcust == 29 ? 17 : idcust;
        director->doActcmdTvrkernel(1, idobj, idcust, 0, pswrd, idobj, idcust, false, false, false, Director::Arm,
                                    QString(), 0, 0);
        QVERIFY(setParams(false, true));
        QCOMPARE(dialogs.last(), QStringLiteral("choosexo: ") + proposed);
    }

    // DroptkMpo on a mobile object's alarm without card drops it by the
    // object and clears the selection.
    void dropMobileObject()
    {
        director->setCurrentObj(1, 16);
        int id = -1, idcust = -1, idobj = -1;
        director->getCurrent(id, idcust, idobj);
        QCOMPARE(idobj, 16);
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 16, -1, 504, QString(), -1, -1, false, false, false, Director::DroptkMpo,
                                    QString(), 0, 0);
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from),
                 QStringList{request(16400, QStringLiteral("xml='<ID_OBJ>16</ID_OBJ><REASON></REASON>';"))});
        director->getCurrent(id, idcust, idobj);
        QCOMPARE(id, -1);
        QCOMPARE(idobj, -1);
        QVERIFY(errors.isEmpty() && dialogs.isEmpty());
    }

    // The descendants of the current device: every level, loops that can be
    // armed or disarmed, only those in object state 7 for the alarmed sets.
    void descendants_data()
    {
        QTest::addColumn<int>("actcmd");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("ArmAll") << int(Director::ArmAll) << 1
                                << QStringList{custcmd(200, 61), custcmd(200, 62), custcmd(200, 63), custcmd(200, 67)}
                                << QStringList{QStringLiteral("operact: Брать уже взятые|Не брать уже взятые")};
        QTest::newRow("ArmAll, not the armed") << int(Director::ArmAll) << 2
                                               << QStringList{custcmd(200, 61), custcmd(200, 62), custcmd(200, 67)}
                                               << QStringList{QStringLiteral("operact: Брать уже взятые|Не брать уже "
                                                                             "взятые")};
        QTest::newRow("ArmAlarmed") << int(Director::ArmAlarmed) << 0
                                    << QStringList{custcmd(200, 61), custcmd(200, 63), custcmd(200, 67)}
                                    << QStringList();
        QTest::newRow("DisarmAll, not the disarmed")
            << int(Director::DisarmAll) << 2 << QStringList{custcmd(202, 63)}
            << QStringList{QStringLiteral("operact: Снимать уже снятые|Не снимать уже снятые")};
        QTest::newRow("DisarmAlarmed") << int(Director::DisarmAlarmed) << 0
                                       << QStringList{custcmd(202, 63), custcmd(202, 67)} << QStringList();
    }

    void descendants()
    {
        QFETCH(int, actcmd);
        QFETCH(int, answer);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, shown);
        choice = answer;
        director->setCurrentObj(1, 60);
        const int from = kernel->sim->received().size();
        QVERIFY(director->doActcmd(Director::Actcmd(actcmd), Director::ActcmdFilter()));
        director->unCurrent();
        QVERIFY(settle());
        QStringList received = requests(*kernel, from);
        received.sort();
        QCOMPARE(received, sent);
        QCOMPARE(dialogs, shown);
        QVERIFY(errors.isEmpty());
    }

    // The filter sees each item and skips those it refuses; a card outside
    // the operator's ranges is skipped with a log line unless its root card
    // is inside them; an output of any subtype is never part of a group.
    void groupFilterAndRefusals()
    {
        QStringList seen;
        const Director::ActcmdFilter filter = [&seen](int cmdcode, int id, int idcust, int state, int custnum,
                                                      int zonenum, QString label) {
            seen << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(cmdcode)
                        .arg(id)
                        .arg(idcust)
                        .arg(state)
                        .arg(custnum)
                        .arg(zonenum)
                        .arg(label);
            return idcust != 62;
        };
        QSet<CurangeItem> set{CurangeItem(1, 61, 61, 0), CurangeItem(1, 62, 62, 0), CurangeItem(1, 23, 3, 0),
                              CurangeItem(1, 68, 68, 0), CurangeItem(1, 99, 1, 0), CurangeItem(1, 52, 52, 0)};
        clearKeptLog();
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        const int from = kernel->sim->received().size();
        const bool ran = director->doActcmd(Director::Arm, set, filter);
        qInstallMessageHandler(previous);
        QVERIFY(ran);
        QVERIFY(settle());
        QStringList received = requests(*kernel, from);
        received.sort();
        QCOMPARE(received, (QStringList{custcmd(200, 52), custcmd(200, 61)}));
        seen.sort();
        QCOMPARE(seen, (QStringList{QStringLiteral("200 1 52 3 152 -1 Прибор 52"),
                                    QStringLiteral("200 1 61 3 161 -1 Прибор 61"),
                                    QStringLiteral("200 1 62 3 162 -1 Прибор 62")}));
        QVERIFY(keptLog().contains(QStringLiteral("[D$actcmd] refused action_Current_Arm tvrkernel#1 cust#23")));
        QVERIFY(dialogs.isEmpty() && errors.isEmpty());
    }

    // State over a set with alarms of kind 8 processes them after one
    // question and returns false whatever the answer; a refused one is
    // left out of the question.
    void groupStateWithKind8_data()
    {
        QTest::addColumn<QList<uint>>("alarms");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("shown");
        const QString one = QStringLiteral("operact: Обработать тревогу \"Тревога(Зона 1)\"? / <big>Обработка "
                                           "присланных ХО тревог</big>");
        QTest::newRow("one, processed") << QList<uint>{520} << 1
                                        << QStringList{custcmd(188, 40, -1, QString(), 520, 0)} << one;
        QTest::newRow("one, cancelled") << QList<uint>{520} << 0 << QStringList() << one;
        QTest::newRow("two, processed")
            << QList<uint>{520, 523} << 1
            << QStringList{custcmd(188, 40, -1, QString(), 520, 0), custcmd(188, 42, -1, QString(), 523, 0)}
            << QStringLiteral("operact: Обработать тревоги \"Тревога(Зона 1), Тревога(Зона 1)\"? / <big>Обработка "
                              "присланных ХО тревог</big>");
        QTest::newRow("two of one card, processed")
            << QList<uint>{523, 524} << 1
            << QStringList{custcmd(188, 42, -1, QString(), 523, 0), custcmd(188, 42, -1, QString(), 524, 0)}
            << QStringLiteral("operact: Обработать тревоги \"Тревога(Зона 1), Тревога(Зона 1)\"? / <big>Обработка "
                              "присланных ХО тревог</big>");
        // A zone card outside the ranges whose root card is inside: allowed,
        // as the plain group allows it.
        QTest::newRow("zone card through its root") << QList<uint>{526} << 1
                                                    << QStringList{custcmd(188, 52, -1, QString(), 526, 0)} << one;
        // A card outside the ranges: neither processed nor polled, nothing
        // asked; the rest of the set is polled.
        QTest::newRow("card outside the ranges") << QList<uint>{527} << 1 << QStringList{custcmd(204, 50)}
                                                 << QString();
    }

    void groupStateWithKind8()
    {
        QFETCH(QList<uint>, alarms);
        QFETCH(int, answer);
        QFETCH(QStringList, sent);
        QFETCH(QString, shown);
        choice = answer;
        if ((alarms.contains(526) || alarms.contains(527)) && tvrkernel(1)->alarmcache.getIdPot(527) != 2)
            takeAlarmsOutsideRanges();
        const QMap<uint, int> cardOf{{520, 40}, {526, 52}, {527, 23}};
        QSet<CurangeItem> set{CurangeItem(1, 50, 50, 0)};
        for (uint idalarm : alarms)
            set.insert(CurangeItem(1, cardOf.value(idalarm, 42), 43, idalarm));
        const int from = kernel->sim->received().size();
        // Without a question the set is polled at once.
        QCOMPARE(director->doActcmd(Director::State, set, nullptr), shown.isNull());
        QVERIFY(settle());
        QStringList received = requests(*kernel, from);
        received.sort();
        QCOMPARE(received, sent);
        QCOMPARE(dialogs, shown.isNull() ? QStringList() : QStringList{shown});
    }

    // A group over two connections: each item goes to its own Kernel, and
    // the items of a connection whose operator lacks the command's right are
    // skipped with a log line.
    void groupOverTwoConnections()
    {
        QVERIFY(goOnline(2));
        QTRY_VERIFY_WITH_TIMEOUT(director->isObjActive(2, 81), waitMs);
        errors.clear();
        const QSet<CurangeItem> set{CurangeItem(1, 50, 50, 0), CurangeItem(2, 81, 81, 0)};
        clearKeptLog();
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        int from = kernel->sim->received().size();
        int from2 = kernel2->sim->received().size();
        const bool ran = director->doActcmd(Director::Arm, set, nullptr);
        qInstallMessageHandler(previous);
        QVERIFY(ran);
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from), QStringList{custcmd(200, 50)});
        QCOMPARE(requests(*kernel2, from2), QStringList());
        QVERIFY(keptLog().contains(QStringLiteral("[D$actcmd] refused action_Current_Arm tvrkernel#2 cust#81")));

        // Polling is allowed on both.
        from = kernel->sim->received().size();
        from2 = kernel2->sim->received().size();
        QVERIFY(director->doActcmd(Director::State, set, nullptr));
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from), QStringList{custcmd(204, 50)});
        QTRY_COMPARE_WITH_TIMEOUT(requests(*kernel2, from2), QStringList{custcmd(204, 81)}, waitMs);
        QVERIFY(dialogs.isEmpty() && errors.isEmpty());
    }

    // A dialog answered after the group command returned: the answer still
    // sends what was collected (and nothing dangles).
    void groupAnsweredLater()
    {
        std::function<void(int)> kept;
        const QMetaObject::Connection connection = connect(
            director, &Director::operact, this,
            [&kept](std::function<void(int)> consumer, QString, QStringList, QString, QString, QString) {
                kept = consumer;
            },
            Qt::DirectConnection);
        int from = kernel->sim->received().size();
        QVERIFY(!director->doActcmd(Director::Arm, {CurangeItem(1, 63, 63, 0), CurangeItem(1, 62, 62, 0)}, nullptr));
        QVERIFY(kept);
        kept(2);
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from), QStringList{custcmd(200, 62)});

        kept = nullptr;
        from = kernel->sim->received().size();
        QVERIFY(!director->doActcmd(Director::State, {CurangeItem(1, 40, 40, 520)}, nullptr));
        disconnect(connection);
        QVERIFY(kept);
        kept(1);
        QVERIFY(settle());
        QCOMPARE(requests(*kernel, from), QStringList{custcmd(188, 40, -1, QString(), 520, 0)});
    }

    void randomPswrd()
    {
        const QString path = velmor::tvra::datafolder(QString(), true) + QStringLiteral("/password.txt");
        QFile::remove(path);
        const QString word = getRandomPswrd();
        QVERIFY(QRegularExpression(QStringLiteral("^[А-ЯЁ]{3,6}$")).match(word).hasMatch());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        written.close();
        QCOMPARE(lines.size(), 46);
        QVERIFY(lines.contains(word));
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // Empty: filled again.
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        empty.close();
        QVERIFY(lines.contains(getRandomPswrd()));

        // Filled: its own words.
        QFile own(path);
        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        own.write("ОДИН\n");
        own.close();
        QCOMPARE(getRandomPswrd(), QStringLiteral("ОДИН"));
    }

    // Last: it replaces the connection. The answer comes after a reinit run
    // from the question's own event loop: nothing deadlocks, and the
    // confirmed command goes neither to the old connection nor to the new
    // one under the same id.
    void reinitWhileAsked()
    {
        bool answered = false;
        int from = 0;
        const QMetaObject::Connection connection = connect(
            director, &Director::operact, this,
            [&](std::function<void(int)> consumer, QString, QStringList, QString, QString, QString) {
                const Tvrkernel* before = tvrkernel(1);
                QMetaObject::invokeMethod(director, "reinit", Qt::QueuedConnection);
                QVERIFY(QTest::qWaitFor([&] { return tvrkernel(1) && tvrkernel(1) != before; }, waitMs));
                QVERIFY(goOnline(1));
                from = kernel->sim->received().size();
                consumer(1);
                answered = true;
            },
            Qt::DirectConnection);
        director->doActcmdTvrkernel(1, 2, 22, Director::Arm);
        disconnect(connection);
        QVERIFY(answered);
        QVERIFY(settle());
        QCOMPARE(custcmds(*kernel, from), QList<int>{});
    }
};

QTEST_MAIN(TestDirectorActcmd)
#include "tst_directoractcmd.moc"
