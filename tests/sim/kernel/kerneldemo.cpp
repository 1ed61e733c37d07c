#include "kerneldemo.h"

#include "kerneladmin.h"

#include "kernelanswers.h"
#include "kernelcards.h"
#include "kernelcommands.h"
#include "kerneldevices.h"
#include "kernelevent.h"
#include "kernelevtapefeed.h"
#include "kerneljournal.h"
#include "kernelloading.h"
#include "kernellogin.h"
#include "kernelreactions.h"
#include "kernelreports.h"
#include "kernelsim.h"

#include "tests/schemes/packwriter.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QtEndian>

#include <zlib.h>
#include <QDebug>

#include <iterator>

namespace {

// The object type the demo gives GPRS profile objects; the workstation reads
// a profile by its id alone.
constexpr int gprsProfileType = 190;

struct DemoEvent
{
    int code;
    const char* text;
};

// What the history and the tape tell, in turn.
const DemoEvent demoEvents[] = {
    {10, "Взятие под охрану"},
    {11, "Снятие с охраны"},
    {12, "Проверка связи"},
    {13, "Тревога шлейфа"},
    {14, "Восстановление шлейфа"},
};

const char* const alarmTexts[] = {"Неисправность", "Тревога", "Повреждение", "Длительная тревога",
                                  "Проверка", "Тестовый режим", "Тревога МПО"};

// Sounds for the troubles (1), the operative alarms (2) and the lost connection.
QString demoProfile()
{
    return QStringLiteral("<PROPERTIES><XML_SOUNDS><XML_SOUNDS_OFF_ONLY_OWN_PC>0</XML_SOUNDS_OFF_ONLY_OWN_PC>"
                          "</XML_SOUNDS><XML_ACTIONS_SOUNDS>")
           + KernelLogin::soundCategory("XML_SOUNDS_FOR_TROUBLE", true, 1)
           + KernelLogin::soundCategory("XML_SOUNDS_FOR_ALARM", true, 2)
           + KernelLogin::soundCategory("XML_SOUNDS_ERR_CONNECT", true, 7) + QStringLiteral("</XML_ACTIONS_SOUNDS></PROPERTIES>");
}

// The dictionaries the search dialog lists (settlements, streets, object
// categories and types, service, installation and reacting organisations),
// a few entries each with ids after the base's objects; one object type
// carries the МХИГ mark.
void addSearchDictionaries(KernelData& base)
{
    int id = 0;
    for (const KernelData::Object& object : qAsConst(base.objects))
        id = qMax(id, object.id);
    const struct
    {
        int dict;
        const char* label;
        int marks;
    } entries[] = {{286, "Москва", 0},        {286, "Тверь", 0},          {273, "Садовая", 0},
                   {273, "Лесная", 0},        {245, "Квартира", 0},       {245, "Магазин", 0},
                   {240, "Склад", 2},         {240, "Дом", 0},            {269, "Охрансервис", 0},
                   {278, "Монтажсервис", 0},  {360, "ГБР Центр", 0},      {360, "ГБР Север", 0}};
    int pos = 0;
    for (const auto& entry : entries) {
        KernelData::Object node = KernelData::object(++id, 0, entry.dict, 0, QString::fromUtf8(entry.label));
        node.localaddr = ++pos;
        node.markFlags = entry.marks;
        base.objects.append(node);
    }
}

// The id of the n-th entry (in turn) of the dictionary in the base; 0 when
// it has none.
int dictEntry(const KernelData& base, int dict, int n)
{
    QList<int> ids;
    for (const KernelData::Object& object : base.objects) {
        if (object.type == dict)
            ids << object.id;
    }
    return ids.isEmpty() ? 0 : ids.at(n % ids.size());
}

// The card as the search database keeps it: what the card shows (number,
// name, "ул. Садовая, N", phones, contract, exit time, key holders) and the
// dictionary choices the search dialog offers, in turn.
SearchDb::CardRow searchCardOf(const KernelData& base, const KernelData::Customer& customer,
                               const kernelcards::FullCard& card)
{
    SearchDb::CardRow row;
    row.id = customer.id;
    row.custnum = customer.custnum;
    row.zonenum = customer.zonenum;
    row.rangeid = qMax(0, customer.iddiap);
    row.name = card.name;
    row.settlement = dictEntry(base, 286, 0);
    row.street = dictEntry(base, 273, 0);
    row.house = QString::number(customer.custnum);
    for (const kernelcards::Phone& phone : card.phones)
        row.phones << phone.number;
    row.contract = card.contract;
    row.category = dictEntry(base, 245, customer.id);
    row.type = dictEntry(base, 240, customer.id);
    row.orgserv = dictEntry(base, 269, customer.id);
    row.orgmont = dictEntry(base, 278, customer.id);
    row.orgreag = dictEntry(base, 360, customer.id);
    row.exitTime = kernelcards::exitTime;
    for (const kernelcards::Holder& holder : card.holders) {
        SearchDb::Holder person;
        person.id = holder.id;
        person.role = holder.number.toInt();
        // "Иванов И.И.": the surname, then the initials.
        person.surname = holder.fio.section(QLatin1Char(' '), 0, 0);
        const QStringList initials = holder.fio.section(QLatin1Char(' '), 1).split(QLatin1Char('.'), Qt::SkipEmptyParts);
        person.name = initials.value(0);
        person.patronymic = initials.value(1);
        person.phone = holder.phone;
        person.keys = holder.keys;
        row.holders << person;
    }
    return row;
}

// The dictionaries of the alarm reactions and of the operator's answers:
// results of the inspection (260), reasons (261), decisions (262), kinds of
// break-in (263), the rapid-response groups (280; the first has a crew
// device, the last is switched off) with their statuses (289), and the
// reacting organisations (360). Ids follow the base's objects; the groups'
// ids are returned.
QList<int> addReactionDictionaries(KernelData& base)
{
    int id = 0;
    for (const KernelData::Object& object : qAsConst(base.objects))
        id = qMax(id, object.id);
    id = (id / 1000 + 1) * 1000;
    const struct
    {
        int dict;
        const char* label;
    } entries[] = {{260, "Ложная тревога"},   {260, "Проникновение"},       {260, "Следы взлома"},
                   {261, "Неисправность"},    {261, "Ошибка персонала"},    {261, "Животные"},
                   {262, "Взять под охрану"}, {262, "Оставить снятым"},     {263, "Окно"},
                   {263, "Дверь"},            {280, "ГЗ-1 Альфа"},          {280, "ГЗ-2 Бета"},
                   {280, "ГЗ-3 Гамма"},       {289, "На маршруте"},         {289, "На обеде"},
                   {360, "ЧОП Защита"},       {360, "Полиция"}};
    QList<int> groups;
    QMap<int, int> positions;
    for (const auto& entry : entries) {
        KernelData::Object node = KernelData::object(++id, 0, entry.dict, 0, QString::fromUtf8(entry.label));
        node.localaddr = ++positions[entry.dict];
        base.objects.append(node);
        if (entry.dict == 280)
            groups << id;
    }
    for (int i = 0; i < groups.size(); ++i) {
        const QString device = i == 0 ? QStringLiteral("<ID_GPRS>7001</ID_GPRS>") : QString();
        const QString active = i == groups.size() - 1 ? QStringLiteral("0") : QStringLiteral("1");
        base.strdata << KernelData::Strdata{groups.at(i), 4,
                                            QStringLiteral("<PARAMS>%1<ISACTIVE>%2</ISACTIVE></PARAMS>").arg(device, active)};
    }
    return groups;
}

// A PNG of an RGB picture (no colour library in the simulator): the
// signature, the header, the compressed rows, the end.
QByteArray pngOf(int width, int height, const QByteArray& rgb)
{
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray typed = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
                              crc.data());
        return out + typed + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    QByteArray rows;
    for (int y = 0; y < height; ++y)
        rows += '\0' + rgb.mid(y * width * 3, width * 3);
    uLongf size = compressBound(uLong(rows.size()));
    QByteArray packed(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.constData()),
             uLong(rows.size()));
    packed.resize(int(size));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed)
           + chunk("IEND", QByteArray());
}

// The demo's plan of the premises (rooms behind walls, a door gap each) and
// the place on the street (blocks between roads, the object marked red).
QByteArray demoPicture(bool plan)
{
    const int width = 480;
    const int height = 320;
    QByteArray rgb(width * height * 3, '\0');
    const auto fill = [&](int x0, int y0, int x1, int y1, quint32 colour) {
        for (int y = qMax(0, y0); y < qMin(height, y1); ++y) {
            for (int x = qMax(0, x0); x < qMin(width, x1); ++x) {
                char* pixel = rgb.data() + (y * width + x) * 3;
                pixel[0] = char(colour >> 16);
                pixel[1] = char(colour >> 8);
                pixel[2] = char(colour);
            }
        }
    };
    if (plan) {
        fill(0, 0, width, height, 0xFFFFFF);
        const int rooms[][4] = {{20, 20, 200, 160}, {200, 20, 460, 160}, {20, 160, 300, 300}, {300, 160, 460, 300}};
        const quint32 floors[] = {0xE8F1FB, 0xFDF3E1, 0xEAF7E7, 0xF6E9F5};
        for (int i = 0; i < 4; ++i) {
            const int* r = rooms[i];
            fill(r[0], r[1], r[2], r[3], 0x404040);
            fill(r[0] + 4, r[1] + 4, r[2] - 4, r[3] - 4, floors[i]);
            fill((r[0] + r[2]) / 2 - 15, r[3] - 4, (r[0] + r[2]) / 2 + 15, r[3] + 4, floors[i]);
        }
        fill(90, 70, 110, 90, 0xD03030); // the detector of the alarm
    } else {
        fill(0, 0, width, height, 0xDCE8C8);
        fill(0, 140, width, 170, 0xB0B0B0);
        fill(230, 0, 260, height, 0xB0B0B0);
        for (int bx : {30, 120, 290, 380})
            for (int by : {30, 200})
                fill(bx, by, bx + 70, by + 80, 0xC8B89A);
        fill(290, 200, 360, 280, 0xD03030);
    }
    return pngOf(width, height, rgb);
}

// The interactive plan of a card: its four rooms, the room of its device
// taking the device's state colour.
QByteArray demoPlanPack(int iddevice)
{
    QByteArray rooms;
    const int corners[][2] = {{10, 10}, {210, 10}, {10, 130}, {210, 130}};
    for (int i = 0; i < 4; ++i) {
        rooms += QStringLiteral(R"(%1{"className":"Rect","attrs":{"id":"room%2","x":%3,"y":%4,"width":190,)"
                                R"("height":110,"fill":"#e8f1fb","stroke":"#404040","strokeWidth":4},)"
                                R"("data":{"priority":1,"type_fill":"color"%5}})")
                     .arg(i == 0 ? QString() : QStringLiteral(","))
                     .arg(i + 1)
                     .arg(corners[i][0])
                     .arg(corners[i][1])
                     .arg(i == 0 ? QStringLiteral(R"(,"type_fill_use":1)") : QString())
                     .toUtf8();
    }
    const QByteArray markup = R"({"className":"Stage","attrs":{"width":420,"height":250},"children":[)"
                              R"({"className":"Layer","attrs":{},"children":[)"
                              + rooms + "]}]}";
    const QByteArray binds = QStringLiteral(R"({"#device:%1":["room1"]})").arg(iddevice).toUtf8();
    packwriter::Pack pack;
    pack.entries << packwriter::entry(packwriter::markup, QStringLiteral("markup"), QStringLiteral("application/json"),
                                      markup)
                 << packwriter::entry(packwriter::binds, QStringLiteral("binds"), QStringLiteral("application/json"),
                                      binds);
    return packwriter::bytes(pack);
}

// What a duty operator's station may do beyond the main commands: change
// and remove the journal's requests and marks, and send a request by SMS.
QStringList dutyOperatorRights()
{
    return {QStringLiteral("action_WndTechjoEditor_Requests_Upd"), QStringLiteral("action_WndTechjoEditor_Requests_Del"),
            QStringLiteral("action_WndTechjoEditor_Requests_Sms"), QStringLiteral("action_WndTechjoEditor_Marks_Upd"),
            QStringLiteral("action_WndTechjoEditor_Marks_Del")};
}

} // namespace

const QList<int> KernelDemo::alarmPots = {1, 2, 3, 4, 8, 10, 11};
const QString KernelDemo::tapeInfo = QStringLiteral("Событие ленты");

KernelDemo::KernelDemo(KernelSim* sim, const Options& options, QObject* parent)
    : QObject(parent)
    , sim(sim)
    , options(options)
    , base(KernelData::generated(options.objects, options.customers, options.ranges))
{
    base.pots = {{1, -1, QStringLiteral("Неиспр"), QStringLiteral("неисправности")},
                 {2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")},
                 {3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")},
                 {4, -1, QStringLiteral("Длит"), QStringLiteral("длительные тревоги")},
                 {8, -1, QStringLiteral("Пров"), QStringLiteral("проверенные тревоги")},
                 {10, -1, QStringLiteral("Тест"), QStringLiteral("тестовый режим")},
                 {11, -1, QStringLiteral("МПО"), QStringLiteral("тревоги МПО")}};
    base.actions = QStringList{QStringLiteral("action_Current_Arm"),
                               QStringLiteral("action_Current_Disarm"),
                               QStringLiteral("action_Current_State"),
                               QStringLiteral("action_Current_Alarm"),
                               QStringLiteral("action_Current_Testarm"),
                               QStringLiteral("action_Current_Droptk"),
                               QStringLiteral("action_Current_AddHistoryComment"),
                               QStringLiteral("action_Current_SetLongarmOn"),
                               QStringLiteral("action_Current_SetLongarmOff"),
                               QStringLiteral("action_Current_GuardDecision"),
                               QStringLiteral("action_Current_ListChannels"),
                               QStringLiteral("action_WndDevSetup_Commands"),
                               QStringLiteral("action_WndDevSetup_Fwupd"),
                               QStringLiteral("action_WndDevSetup_Confupd"),
                               // The actions tab, the dictionaries and the technicians' journal.
                               QStringLiteral("action_Current_CallGZ"),
                               QStringLiteral("action_Current_ArriveGZ"),
                               QStringLiteral("action_Current_CancelCallGZ"),
                               QStringLiteral("action_Current_CallReag"),
                               QStringLiteral("action_Current_CancelReag"),
                               QStringLiteral("action_Current_ReportOVD"),
                               QStringLiteral("action_Current_InspectResult"),
                               QStringLiteral("action_Current_AlarmReason"),
                               QStringLiteral("action_Current_Autopsy"),
                               QStringLiteral("action_WndDictEditor_Inspect"),
                               QStringLiteral("action_WndDictEditor_Reason"),
                               QStringLiteral("action_WndDictEditor_Desicion"),
                               QStringLiteral("action_WndDictEditor_Autopsy"),
                               QStringLiteral("action_WndDictEditor_Gz"),
                               QStringLiteral("action_WndDictEditor_GzStates"),
                               QStringLiteral("action_WndDictEditor_Reag"),
                               QStringLiteral("action_WndTechjoEditor_Requests"),
                               QStringLiteral("action_WndTechjoEditor_Requests_Add"),
                               QStringLiteral("action_WndTechjoEditor_Marks"),
                               QStringLiteral("action_WndTechjoEditor_Marks_Add")};
    base.actions << dutyOperatorRights();
    // The operator of the first account (user id 1), whose name the
    // printouts carry.
    base.persons.append({1, QStringLiteral("Смирнова"), QStringLiteral("Елена"), QStringLiteral("Викторовна")});
    // The range and access-control tabs get equipment to show.
    if (options.customers > 0)
        base.addRangeEquipment(options.objects + 1, options.ranges + 1);
    // The loops of the equipment are alarm loops ("ТС"), so that the list
    // reports of transmitters list them.
    for (KernelData::Object& object : base.objects) {
        if (object.type == 162 && object.subtype == 1)
            object.subtype = 4;
    }
    for (KernelData::Customer& customer : base.customers) {
        customer.state = 3;
        customer.name = QStringLiteral("Объект %1").arg(customer.custnum, 4, 10, QLatin1Char('0'));
    }

    if (options.video.cameras > 0) {
        base.addVideoServer(options.video);
        base.actions << QStringLiteral("action_Current_ShowVideocam");
    }

    // Every device has its channel list, gated by its luid.
    for (KernelData::Object& object : base.objects) {
        if (object.type == 150)
            object.luid = object.id;
    }

    const QList<QPair<int, QString>> setupFiles = addSetupDevices();
    addConsoleEquipment();
    groups = addReactionDictionaries(base);
    for (const KernelData::Object& object : qAsConst(base.objects)) {
        if (object.type == 360)
            organisations << object.id;
    }
    if (!options.searchDb.isEmpty())
        addSearchDictionaries(base);

    const QMap<int, QByteArray> plans = addDemoPlans();
    loginPart = new KernelLogin(sim, this);
    loginPart->keyMode = 2;
    loginPart->profileXml = demoProfile();
    loginPart->rightsXml = base.rightsXml();
    answersPart = new KernelAnswers(sim, this);
    for (auto plan = plans.cbegin(); plan != plans.cend(); ++plan) {
        KernelAnswers::Schemepack pack;
        pack.idcust = plan.key();
        pack.name = QStringLiteral("План объекта %1").arg(custnumOf(plan.key()), 4, 10, QLatin1Char('0'));
        pack.description = QStringLiteral("Четыре помещения, прибор в первом");
        pack.data = plan.value();
        pack.checksum = 1000 + plan.value().size();
        answersPart->addSchemepack(plan.key(), pack);
    }
    commandsPart = new KernelCommands(sim, this);
    reactionsPart = new KernelReactions(sim, this);
    loadingPart = new KernelLoading(sim, base, this);

    // Full cards with two key holders each, their plan and place pictures,
    // and their devices for the commands.
    const QByteArray plan = demoPicture(true);
    const QByteArray place = demoPicture(false);
    for (const KernelData::Customer& customer : qAsConst(base.customers)) {
        kernelcards::FullCard card;
        card.number = QStringLiteral("%1").arg(customer.custnum, 4, 10, QLatin1Char('0'));
        card.name = customer.name;
        card.address = QStringLiteral("ул. Садовая, %1").arg(customer.custnum);
        card.codeWord = codeWordOf(customer.id);
        card.contract = QStringLiteral("Д-%1").arg(customer.custnum);
        card.serial = QStringLiteral("S-%1").arg(customer.custnum);
        card.state = customer.state;
        card.holders = {{customer.id * 10 + 1, QStringLiteral("1"), QStringLiteral("Ответственный"),
                         QStringLiteral("Иванов И.И."), QStringLiteral("+7 900 000-%1").arg(customer.custnum, 4, 10,
                                                                                              QLatin1Char('0')),
                         {}},
                        {customer.id * 10 + 2, QStringLiteral("2"), QString(), QStringLiteral("Петрова А.С."),
                         QString(), {}}};
        answersPart->addFullCard(customer.id, card, deviceOf(customer.id));
        searchCards << searchCardOf(base, customer, card);
        answersPart->addImage(customer.id, 1, plan, 7001);
        answersPart->addImage(customer.id, 2, place, 7002);
    }
    for (const KernelData::Object& object : qAsConst(base.objects)) {
        if (object.type == 150 && object.idcust > 0)
            commandsPart->addDevice(object.id, object.idcust);
    }
    // Arming or disarming a card arms or disarms its devices, controllers,
    // modules and loops with it.
    for (const KernelData::Object& object : qAsConst(base.objects)) {
        if (object.idcust > 0 && QList<int>{150, 155, 157, 162}.contains(object.type)) {
            KernelData::ObjState state;
            state.idobj = object.id;
            state.state = object.state;
            state.extstate = object.extstate;
            state.hwstate = object.hwstate;
            state.status2 = object.chanstate;
            answersPart->addCardObject(object.idcust, state);
        }
    }
    attachAdmin();
    attachReports();
    // The journal holds a request and a mark for the first card, both of the
    // technician the administration answers list.
    auto* journal = new KernelJournal(sim, this);
    if (!base.customers.isEmpty()) {
        const KernelData::Customer& first = base.customers.first();
        KernelJournal::Request request;
        request.idcust = first.id;
        request.idxo = 7;
        request.custnum = QString::number(first.custnum);
        request.problem = QStringLiteral("Не проходит связь по SIM2");
        request.needdt = QStringLiteral("до конца недели");
        request.dt = QDateTime::currentDateTime().addDays(-1);
        request.address = QStringLiteral("ул. Садовая, %1").arg(first.custnum);
        request.idorgserv = 3;
        request.orgservname = QStringLiteral("Сервис");
        journal->add(request);
        KernelJournal::Mark mark;
        mark.idcust = first.id;
        mark.idxo = 7;
        mark.custnum = QString::number(first.custnum);
        mark.comment = QStringLiteral("Заменён аккумулятор");
        mark.dt = QDateTime::currentDateTime().addDays(-2);
        mark.address = request.address;
        mark.idorgserv = 3;
        mark.orgservname = QStringLiteral("Сервис");
        journal->add(mark);
    }
    commandsPart->progress = {{-1, QStringLiteral("Команда передана"), QStringLiteral("Оператор")},
                              {40, QStringLiteral("Выполняется"), QStringLiteral("Оператор")},
                              {100, QStringLiteral("Выполнено"), QStringLiteral("Оператор")}};

    // Ethernet and two SIM cards; the devices use them in turn, and every
    // fifth one has lost its second SIM card.
    devicesPart = new KernelDevices(sim, this);
    // The commands every device offers: plain ones, ones that ask the
    // operator, one that takes a text, and one that needs newer firmware.
    devicesPart->commands = {{QStringLiteral("Перезагрузить прибор"), 20, 0, 0x100},
                             {QStringLiteral("Текстовая команда"), 7, 0, 0},
                             {QStringLiteral("Прочитать журнал событий"), 51, 0, 0},
                             {QStringLiteral("Записать групповой ключ"), 13, 0, 0},
                             {QStringLiteral("Выбрать серверы"), 18, 0, 0},
                             {QStringLiteral("Записать адреса серверов"), 19, 0, 0},
                             {QStringLiteral("Записать ключи"), 60, 0, 0},
                             {QStringLiteral("Стереть ключи и коды"), 63, 0, 0x100},
                             {QStringLiteral("Новая функция"), 21, 0, 0x100, 99, 0, 0}};
    // The GSM device of the set-up devices takes text commands.
    const QList<KernelDevices::Command> textCommands = {
        {QStringLiteral("Пользовательская команда"), 100, 0, 0},
        {QStringLiteral("Выполнить файл команд"), 101, 0, 0},
        {QStringLiteral("Запросить состояние"), 102, 0, 0},
        {QStringLiteral("Перезагрузить прибор"), 103, 0, 0},
        {QStringLiteral("Записать точку доступа SIM1"), 105, 0, 0},
        {QStringLiteral("Записать точку доступа SIM2"), 106, 0, 0},
        {QStringLiteral("Стереть настройки GPRS SIM1"), 107, 0, 0},
        {QStringLiteral("Записать серверы и точки доступа"), 114, 0, 0},
        {QStringLiteral("Стереть серверы и точки доступа"), 115, 0, 0},
        {QStringLiteral("Записать телефоны"), 117, 0, 0},
        {QStringLiteral("Стереть телефоны"), 118, 0, 0}};
    for (const KernelData::Object& object : qAsConst(base.objects)) {
        if (object.gprsProfileSim1 > 0)
            devicesPart->deviceCommands.insert(object.id, textCommands);
    }
    // The device information carries each device's own record, as a Kernel
    // sends it: the workstation puts it into its cache in place of the one
    // it holds, so a blank record would leave it a device of no type, card
    // or parent.
    for (const KernelData::Object& object : qAsConst(base.objects))
        devicesPart->records.insert(object.id, KernelData::objrec(object));
    for (const auto& file : setupFiles)
        devicesPart->setFile(file.first, file.second, QStringLiteral("; %1\n").arg(file.second).toUtf8());
    for (const KernelData::Object& object : qAsConst(base.objects)) {
        if (object.type != 150)
            continue;
        KernelChannelList list;
        list.rdlState = 16 | 1 | 2;
        list.curDevChn = 1 + object.id % 3;
        list.lastDevActivity = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        list.priority = 0x23000000;
        const QString changed = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        list.channels = {{object.id * 10 + 1, QStringLiteral("Ethernet"), 8, 104, changed},
                         {object.id * 10 + 2, QStringLiteral("SIM1"), 8, 104, changed},
                         {object.id * 10 + 3, QStringLiteral("SIM2"), object.id % 5 == 0 ? 2 : 8, 104, changed}};
        list.currentId = object.id * 10 + list.curDevChn;
        devicesPart->channelLists.insert(object.id, list);
    }

    // A few days of history for every card, oldest first as the Kernel holds it.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime first(now.date().addDays(-options.historyDays + 1), QTime(8, 0));
    for (int day = 0; day < options.historyDays; ++day) {
        for (int hour = 0; hour < 12; hour += 4) {
            const QDateTime at = first.addDays(day).addSecs(hour * 3600);
            if (at > now)
                break;
            for (const KernelData::Customer& customer : qAsConst(base.customers)) {
                const DemoEvent& what = demoEvents[(customer.id + hour / 4 + day) % std::size(demoEvents)];
                KernelAnswers::Event event;
                event.idevent = nextEvent++;
                event.idcust = customer.id;
                event.custnum = customer.custnum;
                event.time = at.addSecs(customer.id * 7);
                event.code = what.code;
                event.text = QString::fromUtf8(what.text);
                event.idobj = deviceOf(customer.id);
                event.source = QStringLiteral("Прибор %1").arg(event.idobj);
                answersPart->addEvent(event);
            }
        }
    }

    // The steady tape: the first ten cards' devices in turn, with the kinds of
    // events the history holds.
    QList<KernelAnswers::Event> tapePatterns;
    for (int i = 0; i < 10 && i < base.customers.size(); ++i) {
        const KernelData::Customer& customer = base.customers.at(i);
        const DemoEvent& what = demoEvents[i % std::size(demoEvents)];
        KernelAnswers::Event event;
        event.idcust = customer.id;
        event.custnum = customer.custnum;
        event.code = what.code;
        event.text = QString::fromUtf8(what.text);
        event.idobj = deviceOf(customer.id);
        event.source = QStringLiteral("Прибор %1").arg(event.idobj);
        event.info = tapeInfo;
        tapePatterns << event;
    }
    tapePart = new KernelEvtapeFeed(sim, tapePatterns, options.tapeMs, this);

    alarmTimer.setInterval(options.alarmMs);
    connect(&alarmTimer, &QTimer::timeout, this, &KernelDemo::alarmTick);
    connect(loginPart, &KernelLogin::loggedIn, this, &KernelDemo::startFeeds);
    connect(sim, &KernelSim::disconnected, this, &KernelDemo::stopFeeds);
    // Connected after the loading's own answer: the alarms follow the snapshot.
    connect(sim, &KernelSim::frameReceived, this, [this](const KernelFrame& frame) {
        if (frame.code() == 1352)
            sendActiveAlarms();
    });
}

int KernelDemo::customerId(int n) const
{
    return base.customers.isEmpty() ? -1 : base.customers.at(n % base.customers.size()).id;
}

int KernelDemo::deviceOf(int idcust) const
{
    for (const KernelData::Object& object : base.objects) {
        if (object.type == 150 && object.idcust == idcust)
            return object.id;
    }
    return -1;
}

int KernelDemo::custnumOf(int idcust) const
{
    for (const KernelData::Customer& customer : base.customers) {
        if (customer.id == idcust)
            return customer.custnum;
    }
    return 0;
}

QString KernelDemo::codeWordOf(int idcust)
{
    return QStringLiteral("сирень-%1").arg(idcust);
}

QList<quint32> KernelDemo::activeAlarms() const
{
    QList<quint32> ids;
    for (const KernelAlarms::Alarm& alarm : active)
        ids << alarm.idalarm;
    return ids;
}

void KernelDemo::startFeeds()
{
    loggedIn = true;
    if (options.alarmMs > 0)
        alarmTimer.start();
}

// The alarms stay active across a lost connection: the next login gets them
// again after its snapshot.
void KernelDemo::stopFeeds()
{
    loggedIn = false;
    alarmTimer.stop();
}

KernelAlarms::Alarm KernelDemo::alarmFor(int idcust) const
{
    KernelAlarms::Alarm alarm;
    alarm.idcust = idcust;
    alarm.idobj = deviceOf(idcust);
    alarm.custnum = custnumOf(idcust);
    alarm.objname = QStringLiteral("Прибор %1").arg(alarm.idobj);
    alarm.address = QStringLiteral("ул. Садовая, %1").arg(alarm.custnum);
    alarm.fact = 3;
    alarm.code = 3;
    return alarm;
}

quint32 KernelDemo::raiseAlarm(int idpot, int idcust)
{
    if (!sim->isConnected())
        return 0;
    if (idcust < 0)
        idcust = customerId(nextCard++);
    if (active.size() >= options.maxActive) {
        KernelAlarms::Alarm withdrawn = active.takeFirst();
        withdrawn.withdrawn = true;
        sim->send(KernelAlarms::alarmFrame({withdrawn}));
    }
    KernelAlarms::Alarm alarm = alarmFor(idcust);
    alarm.idalarm = nextAlarm++;
    alarm.idpot = idpot;
    const int index = alarmPots.indexOf(idpot);
    alarm.codetext = QString::fromUtf8(alarmTexts[index < 0 ? 1 : index]);
    alarm.dt = kernelevent::tdatetime(QDateTime::currentDateTime());
    active << alarm;
    sim->send(KernelAlarms::alarmFrame({alarm}));
    sendReactions(alarm);
    putTapeEvent(idcust, 20 + idpot, alarm.codetext);
    return alarm.idalarm;
}

void KernelDemo::putTapeEvent(int idcust, int code, const QString& text)
{
    KernelAnswers::Event event;
    event.idevent = nextEvent++;
    event.idcust = idcust;
    event.time = QDateTime::currentDateTime();
    event.code = code;
    event.text = text;
    event.idobj = deviceOf(idcust);
    event.source = QStringLiteral("Прибор %1").arg(event.idobj);
    event.custnum = custnumOf(idcust);
    answersPart->addEvent(event);

    if (loggedIn)
        sim->send(KernelFrame(1372, kernelevent::compressed(KernelAnswers::eventRecord(event))));
}

void KernelDemo::alarmTick()
{
    raiseAlarm(alarmPots.at(nextPot));
    nextPot = (nextPot + 1) % alarmPots.size();
}

void KernelDemo::sendActiveAlarms()
{
    if (active.isEmpty())
        return;
    sim->sendAll(KernelAlarms::alarmList(1330, active));
    for (const KernelAlarms::Alarm& alarm : qAsConst(active))
        reactionsPart->resend(alarm.idalarm);
}

// A group in turn and an organisation react to every alarm: both are called
// when it is raised.
void KernelDemo::sendReactions(const KernelAlarms::Alarm& alarm)
{
    if (groups.isEmpty() || organisations.isEmpty())
        return;
    reactionsPart->call(alarm, {{groups.at(int(alarm.idalarm % uint(qMax(1, groups.size() - 1)))),
                                 KernelReactions::callGroup},
                                {organisations.at(int(alarm.idalarm % uint(organisations.size()))),
                                 KernelReactions::callOrganisation}});
}

QMap<int, QByteArray> KernelDemo::addDemoPlans()
{
    // The first ten cards have an interactive plan each, numbered as the
    // card, with the card's device in its first room.
    QMap<int, QByteArray> plans;
    for (int i = 0; i < 10 && i < base.customers.size(); ++i) {
        KernelData::Customer& customer = base.customers[i];
        customer.idscheme = customer.id;
        plans.insert(customer.id, demoPlanPack(deviceOf(customer.id)));
    }
    return plans;
}

QList<QPair<int, QString>> KernelDemo::addSetupDevices()
{
    // One device of each kind the set-up window tells apart, on the first
    // card: a UKT-A device with two modules, a module under a module, an
    // inactive object and an object without a card; a GSM device; a device
    // whose version comes from its VSN part; a device of another kind.
    if (base.customers.isEmpty())
        return {};
    const int card = base.customers.first().id;
    int next = 0;
    for (const KernelData::Object& object : qAsConst(base.objects))
        next = qMax(next, object.id);
    next = (next / 1000 + 1) * 1000;
    const auto add = [this, card](int id, int parent, int type, int subtype, const QString& label, int addr) {
        KernelData::Object object = KernelData::object(id, parent, type, subtype, label, card);
        object.localaddr = addr;
        object.luid = id;
        object.serialnum = 100000 + id;
        base.objects.append(object);
        return &base.objects.last();
    };
    KernelData::Object* ukta = add(next, 0, 157, 602, QStringLiteral("УКТ-03 склад"), 0);
    // A model of the device model table: its firmware files are recognised.
    ukta->hwcode = 0x4030;
    ukta->hwver = QStringLiteral("UKT-03 V3.1");
    add(next + 1, next, 157, 705, QStringLiteral("Модуль входов"), 1);
    add(next + 2, next, 157, 706, QStringLiteral("Модуль выходов"), 2);
    add(next + 3, next + 1, 157, 709, QStringLiteral("Модуль расширения"), 1);
    add(next + 4, next + 3, 160, 1, QStringLiteral("Датчик двери"), 1);
    add(next + 5, next, 160, 1, QStringLiteral("Резервная зона"), 3)->active = false;
    add(next + 6, next, 160, 1, QStringLiteral("Служебный узел"), 4)->idcust = -1;
    KernelData::Object* gsm = add(next + 7, 0, 157, 204, QStringLiteral("GSM киоск"), 0);
    // Its two SIM cards' GPRS profiles, the Kernel's server for the server
    // list and two terminals with telephone numbers for its text commands.
    gsm->gprsProfileSim1 = next + 10;
    gsm->gprsProfileSim2 = next + 11;
    KernelData::Object sim1 = KernelData::object(next + 10, 0, gprsProfileType, 0, QStringLiteral("Профиль GPRS МТС"));
    sim1.gprsApn = QStringLiteral("internet.mts.ru");
    sim1.gprsLogin = QStringLiteral("mts");
    sim1.gprsPassword = QStringLiteral("mts");
    sim1.gprsServer = QStringLiteral("10.20.0.1");
    sim1.gprsPort = QStringLiteral("5001");
    KernelData::Object sim2 = KernelData::object(next + 11, 0, gprsProfileType, 0, QStringLiteral("Профиль GPRS Билайн"));
    sim2.gprsApn = QStringLiteral("internet.beeline.ru");
    sim2.gprsServer = QStringLiteral("10.20.0.2");
    sim2.gprsPort = QStringLiteral("5001");
    KernelData::Object table = KernelData::object(next + 12, -1, 156, 34, QStringLiteral("Направления"));
    KernelData::Object direction = KernelData::object(next + 13, next + 12, 156, 35, QStringLiteral("Сервер приёма"));
    direction.hwver2 = QStringLiteral("192.168.10.5");
    direction.directionPort = 5000;
    KernelData::Object duty = KernelData::object(next + 14, 0, 168, 2, QStringLiteral("Пульт дежурного"));
    duty.phone1 = QStringLiteral("+79001112233");
    KernelData::Object reserve = KernelData::object(next + 15, 0, 168, 2, QStringLiteral("Резервный пульт"));
    reserve.phone1 = QStringLiteral("+79004445566");
    base.objects << sim1 << sim2 << table << direction << duty << reserve;
    KernelData::Object* vsn = add(next + 8, 0, 157, 300, QStringLiteral("ВСН офис"), 0);
    vsn->usevsn = true;
    vsn->vsnver = QStringLiteral("VSN-01 V1.0");
    add(next + 9, 0, 157, 300, QStringLiteral("Прибор прочий"), 0);
    return {{next, QStringLiteral("conf-ukt-03.dcf")},
            {next, QStringLiteral("elog")},
            {next + 8, QStringLiteral("conf-vsn.dcf")}};
}

void KernelDemo::attachAdmin()
{
    adminPart = new KernelAdmin(sim, this);
    // List reports list the generated objects of the requested ranges; they
    // and the card data of bulk work carry each card's number, name, address
    // and its first phone, as the card shows them.
    adminPart->setBase(&base);
    adminPart->customers.clear();
    for (const KernelData::Customer& customer : qAsConst(base.customers)) {
        adminPart->customers.append({customer.id, QStringLiteral("%1").arg(customer.custnum, 4, 10, QLatin1Char('0')),
                                     customer.name, QStringLiteral("ул. Садовая, %1").arg(customer.custnum),
                                     kernelcards::cardPhone});
    }
    if (options.searchDb.isEmpty())
        return;
    // The search dialog's dictionaries, and the cards as the card window shows them.
    QList<SearchDb::Label> labels;
    for (const KernelData::Object& object : qAsConst(base.objects)) {
        if (QList<int>{286, 273, 245, 240, 269, 278, 360}.contains(object.type))
            labels.append({object.id, object.type, object.label});
    }
    QString error;
    if (!SearchDb::create(options.searchDb, SearchDb::rows(labels, searchCards), &error)) {
        qWarning().noquote() << "[kerneldemo] no search database:" << error;
        return;
    }
    searchDbPart = std::make_unique<SearchDb>();
    if (searchDbPart->open(options.searchDb))
        adminPart->setSearchDb(searchDbPart.get());
}

void KernelDemo::attachReports()
{
    connect(loginPart, &KernelLogin::loggedIn, this,
            [this](const QString& user) { operatorId = loginPart->userid(user); });
    adminPart->reportBuilder = [this](qint32 code, qint32, const QDateTime& from, const QDateTime& to) {
        return preparedReport(code, from, to);
    };
}

// "Рапорт" (code 3): the events of the demo's cards in the period, oldest
// first, each with its card's number, name and address. The report of the
// alarms a group was called to (code 6) lists the alarms of the period that
// are still kept, the demo keeping no record of its groups' calls.
QByteArray KernelDemo::preparedReport(qint32 code, const QDateTime& from, const QDateTime& to) const
{
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    QString operatorName = QStringLiteral("-");
    for (const KernelData::Person& person : base.persons) {
        if (person.id == operatorId) {
            operatorName = QStringLiteral("%1 %2. %3.").arg(person.surname, person.firstname.left(1),
                                                          person.patronymic.left(1));
        }
    }
    QHash<int, const KernelData::Customer*> cards;
    for (const KernelData::Customer& customer : base.customers)
        cards.insert(customer.id, &customer);
    const auto cardText = [&cards](int idcust) {
        const KernelData::Customer* customer = cards.value(idcust);
        if (customer == nullptr)
            return QStringLiteral("карточка #%1").arg(idcust);
        return QStringLiteral("%1 %2, ул. Садовая, %3")
            .arg(customer->custnum, 4, 10, QLatin1Char('0'))
            .arg(customer->name)
            .arg(customer->custnum);
    };

    const bool raport = code != 6;
    QStringList lines{QStringLiteral("Период: с %1 по %2").arg(from.toString(format), to.toString(format)),
                      QStringLiteral("Оператор: %1").arg(operatorName)};
    int count = 0;
    if (raport) {
        for (const KernelAnswers::Event& event : answersPart->addedEvents()) {
            if (event.time < from || event.time > to)
                continue;
            lines << QStringLiteral("%1 %2: %3").arg(event.time.toString(format), cardText(event.idcust), event.text);
            ++count;
        }
        lines << QStringLiteral("Всего событий: %1").arg(count);
    } else {
        for (const KernelAlarms::Alarm& alarm : active) {
            const QDateTime at = kernelevent::fromTdatetime(alarm.dt);
            if (at < from || at > to)
                continue;
            lines << QStringLiteral("%1 %2").arg(at.toString(format), cardText(alarm.idcust));
            ++count;
        }
        lines << QStringLiteral("Всего тревог: %1").arg(count);
    }
    return KernelReports::preparedReport(raport ? QStringLiteral("Рапорт") : QStringLiteral("Список тревог с вызовом ГЗ"),
                                         lines);
}

void KernelDemo::addConsoleEquipment()
{
    int next = 0;
    for (KernelData::Object& object : base.objects) {
        next = qMax(next, object.id);
        // The zones of the generated devices are their alarm loops, not
        // object controllers of the station.
        if (object.type == 155 && object.label.startsWith(QStringLiteral("Шлейф"))) {
            object.type = 162;
            object.subtype = 4;
            object.hwstate = 2; // "Норма"
        }
        // The translation device of the set-up devices receives.
        if (object.type == 156 && object.subtype == 34)
            object.hwstate = 106; // "Разрешен приём сообщений"
    }
    next = (next / 1000 + 1) * 1000;
    // Hardware states as the units report them: connected, switched on or
    // in order (green), program not loaded (grey), no connection (red).
    const auto add = [this, &next](int parent, int type, int subtype, const QString& label, int hwstate,
                                   int localaddr) {
        KernelData::Object unit = KernelData::object(next++, parent, type, subtype, label);
        unit.hwstate = hwstate;
        unit.localaddr = localaddr;
        base.objects.append(unit);
        return unit.id;
    };
    const int server = add(0, 164, 0, QStringLiteral("Сервер БС"), 104, 0);
    // Object controllers, listed by their local addresses whatever the
    // order they come in.
    add(server, 155, 0, QStringLiteral("Контроллер линии 3"), 101, 3);
    add(server, 155, 0, QStringLiteral("Контроллер линии 1"), 2, 1);
    add(server, 155, 0, QStringLiteral("Контроллер линии 2"), 105, 2);
    add(0, 154, 0, QStringLiteral("Блок сопряжения"), 108, 0);
    add(0, 159, 7, QStringLiteral("Коммуникатор GSM"), 109, 0);
}
