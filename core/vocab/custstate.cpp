/*
 * Maps guard state codes to operator texts and colours and answers the workstation's questions
 * about a state. Texts come from a code-sorted table searched by binary search, with signal-level
 * codes and codes without a row formatted separately. The colour functions build on isArm,
 * isDisarm and isAlarm, and toLoopColor puts mains failure and loop trouble on top of them.
 * StateItem joins texts and colours, keeping a row's state, status, text and background in step
 * through setState. A few flag-word tests for customer cards sit beside them, and no function
 * keeps state between calls.
 */
#include "core/vocab/custstate.h"

#include "core/records/custrec.h"
#include "core/vocab/codetext.h"
#include "core/vocab/objmodel.h"
#include "core/vocab/palette.h"

#include <QObject>

#include <utility>

namespace velmor::tvra {

// The state colours of this unit, taken from the palette.
namespace color {
namespace {
// Armed, disarmed, alarm and unknown rows use these in toColor; bg_disarm_br, bg_fault,
// bg_firefault and bg_acfail are used only by toLoopColor, and the fg_ colours only by toFgColor.
const QColor bg_arm = palette::bg_green;
const QColor bg_disarm = palette::bg_blue;
const QColor bg_disarm_br = palette::bg_dblue;
const QColor bg_alarm = palette::bg_red;
const QColor bg_unknown = palette::bg_lgray;
const QColor bg_fault = palette::bg_yellow3;
const QColor bg_firefault = palette::bg_orange;
const QColor bg_acfail = palette::bg_black;
const QColor fg_arm = palette::fg_green2;
const QColor fg_disarm = palette::fg_blue;
const QColor fg_alarm = palette::fg_red;
} // namespace
} // namespace color

namespace cust {

namespace {

// Codes have gaps (13, 119, 132, 144..146 and more); a missing code falls through to the
// signal-level test and then to the unknown-code text in toString. Some codes share a text, such
// as 40 and 49, or 194 and 204.
constexpr CodeText stateTexts[] = {
    {0, QT_TRANSLATE_NOOP("QObject", "Неизвестное состояние")},
    {1, QT_TRANSLATE_NOOP("QObject", "Нет в БД \"Карточка\"")},
    {2, QT_TRANSLATE_NOOP("QObject", "Охраняется (Взят)")},
    {3, QT_TRANSLATE_NOOP("QObject", "Не охраняется (Снят)")},
    {4, QT_TRANSLATE_NOOP("QObject", "Проверяется")},
    {5, QT_TRANSLATE_NOOP("QObject", "Проверен")},
    {6, QT_TRANSLATE_NOOP("QObject", "Сработал")},
    {7, QT_TRANSLATE_NOOP("QObject", "Тревога")},
    {8, QT_TRANSLATE_NOOP("QObject", "Отказ от охраны")},
    {9, QT_TRANSLATE_NOOP("QObject", "Не взят под охрану")},
    {10, QT_TRANSLATE_NOOP("QObject", "Не взят в проверку")},
    {11, QT_TRANSLATE_NOOP("QObject", "Не берется проверенный")},
    {12, QT_TRANSLATE_NOOP("QObject", "Не взят после выхода")},
    {14, QT_TRANSLATE_NOOP("QObject", "Не описан в файле конфигурации")},
    {15, QT_TRANSLATE_NOOP("QObject", "Снят при запросе взятых")},
    {16, QT_TRANSLATE_NOOP("QObject", "Взять после ухода")},
    {17, QT_TRANSLATE_NOOP("QObject", "Взять перед уходом")},
    {18, QT_TRANSLATE_NOOP("QObject", "Ждём выхода")},
    {19, QT_TRANSLATE_NOOP("QObject", "Не взят перед уходом")},
    {20, QT_TRANSLATE_NOOP("QObject", "Тревога ОП - отсутствие ответа при опросе направления")},
    {21, QT_TRANSLATE_NOOP("QObject", "Тревога ПОЖ - пожар")},
    {22, QT_TRANSLATE_NOOP("QObject", "Тревога ПК - подбор кода")},
    {23, QT_TRANSLATE_NOOP("QObject", "Тревога - нет санкции")},
    {24, QT_TRANSLATE_NOOP("QObject", "Тревога ПР - снятие под принуждением")},
    {25, QT_TRANSLATE_NOOP("QObject", "Тревога ЗВ - запрос взятия с кодом ХО")},
    {26, QT_TRANSLATE_NOOP("QObject", "Тревога ЗС - запрос снятия с кодом ХО")},
    {27, QT_TRANSLATE_NOOP("QObject", "Тревога НВ - нет взятия")},
    {28, QT_TRANSLATE_NOOP("QObject", "Тревога ПП - подмена прибора")},
    {29, QT_TRANSLATE_NOOP("QObject", "Тревога НС - несанкционированное автоматическое снятие")},
    {30, QT_TRANSLATE_NOOP("QObject", "Тревога АН - авария направления")},
    {31, QT_TRANSLATE_NOOP("QObject", "Тревога ТС - тревожная кнопка")},
    {32, QT_TRANSLATE_NOOP("QObject", "Тревога КЗ - короткое замыкание")},
    {33, QT_TRANSLATE_NOOP("QObject", "Тревога ОБ - обрыв")},
    {34, QT_TRANSLATE_NOOP("QObject", "Тревога АВ - нет связи")},
    {35, QT_TRANSLATE_NOOP("QObject", "Тревога ПТ - сброс процессора ответчика")},
    {36, QT_TRANSLATE_NOOP("QObject", "Тревога ВП - после восстановления питания")},
    {37, QT_TRANSLATE_NOOP("QObject", "Тревога ТФ - тревоги при опросе направления")},
    {38, QT_TRANSLATE_NOOP("QObject", "Тревога  - нет соответствия")},
    {39, QT_TRANSLATE_NOOP("QObject", "Повтор - тревога")},
    {40, QT_TRANSLATE_NOOP("QObject", "Тревога - взят")},
    {41, QT_TRANSLATE_NOOP("QObject", "Тревога - снят")},
    {42, QT_TRANSLATE_NOOP("QObject", "Несовпала подсистема")},
    {43, QT_TRANSLATE_NOOP("QObject", "Тревога - неисправность ПШ")},
    {44, QT_TRANSLATE_NOOP("QObject", "Внимание!Опасность пожара!")},
    {45, QT_TRANSLATE_NOOP("QObject", "Тревога ОТ - отстуствие тестового сообщения")},
    {46, QT_TRANSLATE_NOOP("QObject", "Тревога ОС - отсутствие сообщений")},
    {47, QT_TRANSLATE_NOOP("QObject", "Тревога ТЗ - телефонный звонок")},
    {48, QT_TRANSLATE_NOOP("QObject", "Тревога - снят")},
    {49, QT_TRANSLATE_NOOP("QObject", "Тревога - взят")},
    {50, QT_TRANSLATE_NOOP("QObject", "Запрос Снятия")},
    {51, QT_TRANSLATE_NOOP("QObject", "Запрос взятия")},
    {52, QT_TRANSLATE_NOOP("QObject", "Проверка ТС")},
    {53, QT_TRANSLATE_NOOP("QObject", "ТС проверена")},
    {54, QT_TRANSLATE_NOOP("QObject", "Снятие по команде оператора")},
    {55, QT_TRANSLATE_NOOP("QObject", "Взятие по команде оператора")},
    {56, QT_TRANSLATE_NOOP("QObject", "Подана команда \"Опрос\"")},
    {57, QT_TRANSLATE_NOOP("QObject", "Подана команда \"Опрос направления\"")},
    {58, QT_TRANSLATE_NOOP("QObject", "Взят по маске")},
    {59, QT_TRANSLATE_NOOP("QObject", "Снят по маске")},
    {60, QT_TRANSLATE_NOOP("QObject", "Проверен-вышел")},
    {61, QT_TRANSLATE_NOOP("QObject", "Сработка теплового датчика")},
    {62, QT_TRANSLATE_NOOP("QObject", "Сработка дымового датчика")},
    {63, QT_TRANSLATE_NOOP("QObject", "Авария шлейфа")},
    {64, QT_TRANSLATE_NOOP("QObject", "Устранение авария шлейфа")},
    {65, QT_TRANSLATE_NOOP("QObject", "Проверен-не берётся")},
    {66, QT_TRANSLATE_NOOP("QObject", "Обрыв шлейфа")},
    {67, QT_TRANSLATE_NOOP("QObject", "Взятие после сброса")},
    {68, QT_TRANSLATE_NOOP("QObject", "Авария 220")},
    {69, QT_TRANSLATE_NOOP("QObject", "Тревога - потеря связи с устройством")},
    {70, QT_TRANSLATE_NOOP("QObject", "Восстановление пожарного шлейфа")},
    {71, QT_TRANSLATE_NOOP("QObject", "Тревога - не взят")},
    {72, QT_TRANSLATE_NOOP("QObject", "Тревога - корпус вскрыт")},
    {73, QT_TRANSLATE_NOOP("QObject", "Не снят")},
    {74, QT_TRANSLATE_NOOP("QObject", "Тревога - вызов милиции")},
    {75, QT_TRANSLATE_NOOP("QObject", "Тревога - оборудование испорчено")},
    {76, QT_TRANSLATE_NOOP("QObject", "Берём после ухода")},
    {77, QT_TRANSLATE_NOOP("QObject", "АН - Требуется регистрация прибора")},
    {78, QT_TRANSLATE_NOOP("QObject", "Потеря GPRS соединения")},
    {79, QT_TRANSLATE_NOOP("QObject", "Проверен-звонок")},
    {80, QT_TRANSLATE_NOOP("QObject", "Таймаут сеанса")},
    {81, QT_TRANSLATE_NOOP("QObject", "Начало сеанса")},
    {82, QT_TRANSLATE_NOOP("QObject", "Подключение через резервный канал")},
    {83, QT_TRANSLATE_NOOP("QObject", "Подключение через основной канал")},
    {84, QT_TRANSLATE_NOOP("QObject", "Авария связи с преобразователем протокола")},
    {85, QT_TRANSLATE_NOOP("QObject", "Патруль")},
    {86, QT_TRANSLATE_NOOP("QObject", "Требуется замена ключа")},
    {87, QT_TRANSLATE_NOOP("QObject", "Автоматическая проверка")},
    {88, QT_TRANSLATE_NOOP("QObject", "Таймаут автоматической проверки")},
    {89, QT_TRANSLATE_NOOP("QObject", "Тревога-охраняется-таймаут")},
    {90, QT_TRANSLATE_NOOP("QObject", "Тревога-не охраняется-таймаут")},
    {91, QT_TRANSLATE_NOOP("QObject", "Авария зоны")},
    {92, QT_TRANSLATE_NOOP("QObject", "Авария подчиненного контроллера")},
    {93, QT_TRANSLATE_NOOP("QObject", "Тревога - корпус закрыт")},
    {94, QT_TRANSLATE_NOOP("QObject", "Нет взятия в режимное время")},
    {95, QT_TRANSLATE_NOOP("QObject", "Нет снятия вне режимного времени")},
    {96, QT_TRANSLATE_NOOP("QObject", "Тревога ТС - шлейф в норме")},
    {97, QT_TRANSLATE_NOOP("QObject", "Тревога шлейфа КТЛ")},
    {98, QT_TRANSLATE_NOOP("QObject", "Авария аккумулятора")},
    {99, QT_TRANSLATE_NOOP("QObject", "Авария РИПа")},
    {100, QT_TRANSLATE_NOOP("QObject", "Взять после ухода - автомат")},
    {101, QT_TRANSLATE_NOOP("QObject", "Устройство включено")},
    {102, QT_TRANSLATE_NOOP("QObject", "Устройство отключено")},
    {103, QT_TRANSLATE_NOOP("QObject", "Нет готовности устройства")},
    {104, QT_TRANSLATE_NOOP("QObject", "Подключение выполнено")},
    {105, QT_TRANSLATE_NOOP("QObject", "Нет соединения")},
    {106, QT_TRANSLATE_NOOP("QObject", "Разрешен приём сообщений")},
    {107, QT_TRANSLATE_NOOP("QObject", "Запрещён приём сообщений")},
    {108, QT_TRANSLATE_NOOP("QObject", "Программа загружена")},
    {109, QT_TRANSLATE_NOOP("QObject", "Программа не загружена")},
    {110, QT_TRANSLATE_NOOP("QObject", "Авария устройства")},
    {111, QT_TRANSLATE_NOOP("QObject", "Устройство занято")},
    {112, QT_TRANSLATE_NOOP("QObject", "Ждем подтверждение отправки SMS")},
    {113, QT_TRANSLATE_NOOP("QObject", "Ждем ответ на команду ATZ")},
    {114, QT_TRANSLATE_NOOP("QObject", "Ждем ответ на команду AT")},
    {115, QT_TRANSLATE_NOOP("QObject", "Ждем ответ на команду AT+CSQ")},
    {116, QT_TRANSLATE_NOOP("QObject", "Терминал находится в режиме терминала")},
    {117, QT_TRANSLATE_NOOP("QObject", "Терминал находится в нормальном режиме")},
    {118, QT_TRANSLATE_NOOP("QObject", "Ошибка выполнения команды (любой пока)")},
    {120, QT_TRANSLATE_NOOP("QObject", "Ошибка работы терминала")},
    {121, QT_TRANSLATE_NOOP("QObject", "Уровень GSM сигнала в норме")},
    {122, QT_TRANSLATE_NOOP("QObject", "Слабый уровень сигнала")},
    {123, QT_TRANSLATE_NOOP("QObject", "Тревога - Нет взятия")},
    {124, QT_TRANSLATE_NOOP("QObject", "Температура в норме")},
    {125, QT_TRANSLATE_NOOP("QObject", "Температура ниже нормы")},
    {126, QT_TRANSLATE_NOOP("QObject", "Температура выше нормы")},
    {127, QT_TRANSLATE_NOOP("QObject", "Влажность в норме")},
    {128, QT_TRANSLATE_NOOP("QObject", "Влажность ниже нормы")},
    {129, QT_TRANSLATE_NOOP("QObject", "Влажность выше нормы")},
    {130, QT_TRANSLATE_NOOP("QObject", "Включено")},
    {131, QT_TRANSLATE_NOOP("QObject", "Выключено")},
    {133, QT_TRANSLATE_NOOP("QObject", "Устройство в норме")},
    {134, QT_TRANSLATE_NOOP("QObject", "Норма технологического шлейфа")},
    {135, QT_TRANSLATE_NOOP("QObject", "Нарушение технологического шлейфа")},
    {136, QT_TRANSLATE_NOOP("QObject", "Баланс ниже критического")},
    {137, QT_TRANSLATE_NOOP("QObject", "Ошибка SIM-карты")},
    {138, QT_TRANSLATE_NOOP("QObject", "Ошибка технологического шлейфа модуля расширения")},
    {139, QT_TRANSLATE_NOOP("QObject", "Запрещено управляние с АРМ")},
    {140, QT_TRANSLATE_NOOP("QObject", "Ошибка SIM-карты 1")},
    {141, QT_TRANSLATE_NOOP("QObject", "Ошибка SIM-карты 2")},
    {142, QT_TRANSLATE_NOOP("QObject", "Ошибка SIM-карт 1,2")},
    {143, QT_TRANSLATE_NOOP("QObject", "Не восстановлен")},
    {147, QT_TRANSLATE_NOOP("QObject", "Сработка 1")},
    {148, QT_TRANSLATE_NOOP("QObject", "Сработка 2")},
    {183, QT_TRANSLATE_NOOP("QObject", "Режим охраны не позволяет снятие")},
    {184, QT_TRANSLATE_NOOP("QObject", "Вскрыт корпус устройства")},
    {185, QT_TRANSLATE_NOOP("QObject", "Закрыт корпус устройства")},
    {186, QT_TRANSLATE_NOOP("QObject", "Вызов техника")},
    {187, QT_TRANSLATE_NOOP("QObject", "Тревога КТС-РК")},
    {188, QT_TRANSLATE_NOOP("QObject", "Протечка воды")},
    {189, QT_TRANSLATE_NOOP("QObject", "Тревога-газ")},
    {190, QT_TRANSLATE_NOOP("QObject", "Медицинская тревога")},
    {191, QT_TRANSLATE_NOOP("QObject", "Тревожная кнопка")},
    {192, QT_TRANSLATE_NOOP("QObject", "Пожарная тревога")},
    {194, QT_TRANSLATE_NOOP("QObject", "Норма")},
    {195, QT_TRANSLATE_NOOP("QObject", "Сработка датчика 1")},
    {196, QT_TRANSLATE_NOOP("QObject", "Сработка датчика 2")},
    {197, QT_TRANSLATE_NOOP("QObject", "Неисправность шлейфа - КЗ")},
    {198, QT_TRANSLATE_NOOP("QObject", "Неисправность шлейфа - обрыв")},
    {199, QT_TRANSLATE_NOOP("QObject", "Неисправность шлейфа")},
    {200, QT_TRANSLATE_NOOP("QObject", "Долговременная охрана")},
    {201, QT_TRANSLATE_NOOP("QObject", "Частично под охраной")},
    {202, QT_TRANSLATE_NOOP("QObject", "Разблокирован")},
    {203, QT_TRANSLATE_NOOP("QObject", "Заблокирован")},
    {204, QT_TRANSLATE_NOOP("QObject", "Норма")},
    {319, QT_TRANSLATE_NOOP("QObject", "Берется с задержкой")},
    {320, QT_TRANSLATE_NOOP("QObject", "Взят без команды")},
    {321, QT_TRANSLATE_NOOP("QObject", "Сброс тревоги оператором")},
    {322, QT_TRANSLATE_NOOP("QObject", "Отменено оператором")},
    {323, QT_TRANSLATE_NOOP("QObject", "Приложение закрыто пользователем")},
};
// Strict order also rules out duplicate codes, so a row added out of order or twice stops the
// build instead of silently breaking findCodeText's binary search.
static_assert(isSortedByCode(stateTexts));

// isArm and isDisarm compare against these, and isACFail asks hasAlarm for stateAlarm.
const int stateArm = 2;
const int stateDisarm = 3;
const int stateAlarm = 7;
// Compared with state >> 8, so only the low byte of a signal-level code carries the level.
const int signalLevelBase = 0x800;
// The subtype of a loop object that toLoopColor treats as a fire loop.
const int loopFire = 3;

} // namespace

// Bit 5 of the card's mode word; for example flags 0x20 gives true and 0x1F gives false.
bool isUseStaticPswrd(int flags)
{
    return flags & (1 << 5);
}

// Bit 0 of the same word, so any odd value gives true.
bool isUseXoDialog(int flags)
{
    return flags & 1;
}

// Reads the record's flags directly, so cust must not be null.
bool isLongarm(const Custrec* cust)
{
    return cust->flags & (1u << 12);
}

namespace state {

bool isArm(int state)
{
    return state == stateArm;
}

bool isDisarm(int state)
{
    return state == stateDisarm;
}

bool isAlarm(int state)
{
    return state == 6 || state == stateAlarm || state == 9 || (state >= 20 && state <= 37) || state == 72
        || state == 73 || state == 105 || state == 199;
}

// toLoopColor applies this to the extended state, not to the main state.
bool isLoopTrouble(int state)
{
    return state >= 195 && state <= 199;
}

// There are two independent ways to true: extended state 68 or 98 while hwstate is none of 30, 69
// and 72, or a security device for which hasAlarm reports alarm 7. Example: extstate 68 with
// hwstate 69 gives false for a loop, but still true for a security device whose hasAlarm(7) is
// true.
bool isACFail(int extstate, int hwstate, int objtype, std::function<bool(int)> hasAlarm)
{
    const bool hwstateHides = hwstate == 30 || hwstate == 69 || hwstate == 72;
    // 68 "Авария 220", 98 "Авария аккумулятора".
    if (!hwstateHides && (extstate == 68 || extstate == 98))
        return true;
    // A caller that gives no alarm look-up for a security device gets "no failure"
    // rather than an exception from the empty function.
    return objtype == obj::type::securityDevice && hasAlarm && hasAlarm(stateAlarm);
}

// The order of look-ups is 0 first, so that quiet can blank it even though the table has a row for
// 0; then the table; then the signal-level range; anything else is unknown. No table code reaches
// 0x80000, so the table never hides a signal level.
QString toString(int state, bool quiet)
{
    if (state == 0)
        return quiet ? QString() : QObject::tr("Неизвестное состояние");
    if (const char* text = findCodeText(stateTexts, state))
        return QObject::tr(text);
    if ((state >> 8) == signalLevelBase) {
        // Example: 0x80032 gives level 0x32 = 50 and the text with 50; from 100 on the level
        // divided by 100 is shown with a percent sign, so 0x800C8 gives 2.
        const int level = state & 0xFF;
        if (level < 100)
            return QObject::tr("Уровень сигнала %1").arg(level);
        return QObject::tr("Уровень сигнала %1%").arg(level / 100);
    }
    // Quiet callers such as StateItem::setState take the empty result to mean that the code has no
    // text of its own.
    if (quiet)
        return QString();
    return QObject::tr("Неизвестный код статуса (%1)").arg(state);
}

QString toString(int state)
{
    return toString(state, false);
}

// Arm, disarm and alarm codes are disjoint, so the order of tests matters only for the fallback:
// with withUnknown any positive code, signal levels included, gets light grey; 0 and negative
// codes get an invalid colour that callers can test with isValid.
QColor toColor(int state, bool withUnknown)
{
    if (isArm(state))
        return color::bg_arm;
    if (isDisarm(state))
        return color::bg_disarm;
    if (isAlarm(state))
        return color::bg_alarm;
    if (withUnknown && state > 0)
        return color::bg_unknown;
    return QColor();
}

// Unlike toColor, this never returns an invalid colour: states outside the three groups get the
// palette's white foreground.
QColor toFgColor(int state)
{
    if (isArm(state))
        return color::fg_arm;
    if (isDisarm(state))
        return color::fg_disarm;
    if (isAlarm(state))
        return color::fg_alarm;
    return color::palette::fg_white;
}

QColor toBgColor(int state)
{
    // withUnknown is false here, so 0 and unknown states fall back to white rather than grey.
    const QColor background = toColor(state, false);
    return background.isValid() ? background : color::palette::fg_white;
}

// Precedence: a mains or battery failure outranks every state; loop trouble then recolours armed
// and disarmed rows yellow; alarm rows ignore trouble, and any other state gives an invalid colour
// even with trouble set. Example: state 2 with extstate 197 gives bg_fault; state 3 with extstate
// 0 gives the darker bg_disarm_br, not toColor's blue.
QColor toLoopColor(bool /*emphasise*/, int state, int extstate, int hwstate, int objtype, int objsubtype,
                   std::function<bool(int)> hasAlarm, bool trouble)
{
    // hasAlarm arrives by value and is moved on, so the callable is not copied a second time.
    if (isACFail(extstate, hwstate, objtype, std::move(hasAlarm)))
        return color::bg_acfail;
    const bool fault = trouble || isLoopTrouble(extstate);
    if (isArm(state))
        return fault ? color::bg_fault : color::bg_arm;
    if (isDisarm(state))
        return fault ? color::bg_fault : color::bg_disarm_br;
    if (isAlarm(state)) {
        // Only an alarm 7 on a fire loop (type loop, subtype loopFire) whose extended state is 32,
        // 33 or 43 turns orange; the same codes on other loops, or with other alarm states, stay
        // red.
        const bool fireLoopFault = state == stateAlarm && objtype == obj::type::loop && objsubtype == loopFire
            && (extstate == 32 || extstate == 33 || extstate == 43);
        return fireLoopFault ? color::bg_firefault : color::bg_alarm;
    }
    return QColor();
}

} // namespace state

// Members start at zero and are then filled by setState, so stateText and background come from the
// same path as later updates.
StateItem::StateItem(int id, QString title, int state, int status, int value)
    : id(id)
    , title(std::move(title))
    , state(0)
    , background()
    , status(0)
    , value(0)
{
    setState(state, status, value);
}

// A status of 0, or one with neither a table text nor a signal level, yields an empty quiet text,
// so the state's text names the row instead. The background always follows state, never status.
// Example: status 54 with state 2 shows status 54's text on the green armed background.
void StateItem::setState(int state, int status, int value)
{
    this->status = status;
    this->state = state;
    this->value = value;
    const QString statusText = cust::state::toString(status, true);
    stateText = statusText.isEmpty() ? cust::state::toString(state) : statusText;
    background = cust::state::toBgColor(state);
}

} // namespace cust
} // namespace velmor::tvra
