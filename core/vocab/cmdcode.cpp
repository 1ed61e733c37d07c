/*
 * Turns Kernel command codes into display text and colours. Names come from two code-to-text
 * tables kept sorted by compile-time checks and looked up through findCodeText. toString prefers
 * the short table when brief is set and falls back to the full one. Restore command 9 takes its
 * wording from the kind of target object instead of the tables. toResultString composes a
 * command's outcome from its success flag and two text parameters, falling back to a generic done
 * or not-done message that embeds the brief name. Disarm (202) is coloured blue and every other
 * command green, with failures in red.
 */
#include "core/vocab/cmdcode.h"

#include "core/vocab/objmodel.h"
#include "core/vocab/palette.h"

#include "core/vocab/codetext.h"

#include <QObject>

namespace velmor::tvra::cmd {

namespace {

// Full names, sorted by code; code 9 with its general name.
constexpr CodeText names[] = {
    {0, QT_TRANSLATE_NOOP("QObject", "Пустая команда (нет данных)")},
    {1, QT_TRANSLATE_NOOP("QObject", "Взять")},
    {2, QT_TRANSLATE_NOOP("QObject", "Снять")},
    {3, QT_TRANSLATE_NOOP("QObject", "Взять после ухода")},
    {4, QT_TRANSLATE_NOOP("QObject", "Дать состояние объекта")},
    {5, QT_TRANSLATE_NOOP("QObject", "Дать состояние шлейфа")},
    {6, QT_TRANSLATE_NOOP("QObject", "Протестировать шлейф")},
    {7, QT_TRANSLATE_NOOP("QObject", "Подключить шлейф")},
    {8, QT_TRANSLATE_NOOP("QObject", "Версия ПО")},
    {9, QT_TRANSLATE_NOOP("QObject", "Восстановить ТС/ПС")},
    {10, QT_TRANSLATE_NOOP("QObject", "Дать все взятые")},
    {11, QT_TRANSLATE_NOOP("QObject", "Дать все снятые")},
    {13, QT_TRANSLATE_NOOP("QObject", "Дать версию контроллера")},
    {14, QT_TRANSLATE_NOOP("QObject", "Дать серийный номер прибора")},
    {15, QT_TRANSLATE_NOOP("QObject", "Берем с задержкой")},
    {16, QT_TRANSLATE_NOOP("QObject", "Сбросить серийный номер")},
    {17, QT_TRANSLATE_NOOP("QObject", "Успешный тест")},
    {18, QT_TRANSLATE_NOOP("QObject", "Взять по предустановленной маске")},
    {19, QT_TRANSLATE_NOOP("QObject", "Снять по предустановленной маске")},
    {20, QT_TRANSLATE_NOOP("QObject", "Взять по предустановленной маске после ухода")},
    {21, QT_TRANSLATE_NOOP("QObject", "Взять группу зон")},
    {22, QT_TRANSLATE_NOOP("QObject", "Снять группу зон")},
    {23, QT_TRANSLATE_NOOP("QObject", "Взять c аппаратной задержкой")},
    {24, QT_TRANSLATE_NOOP("QObject", "Взять по маске c аппаратной задержкой")},
    {25, QT_TRANSLATE_NOOP("QObject", "Взять ответчик c аппаратной задержкой")},
    {28, QT_TRANSLATE_NOOP("QObject", "Автоматическая проверка")},
    {29, QT_TRANSLATE_NOOP("QObject", "Проверка-берётся тревожной зоны")},
    {30, QT_TRANSLATE_NOOP("QObject", "Установить список ретрансляторов")},
    {31, QT_TRANSLATE_NOOP("QObject", "Запросить список ретрансляторов")},
    {32, QT_TRANSLATE_NOOP("QObject", "Установить конфигурацию типов")},
    {33, QT_TRANSLATE_NOOP("QObject", "Запросить конфигурацию типов")},
    {34, QT_TRANSLATE_NOOP("QObject", "Установить конфигурацию включеннных/выключенных")},
    {35, QT_TRANSLATE_NOOP("QObject", "Запросить конфигурацию включенных/выключенных")},
    {36, QT_TRANSLATE_NOOP("QObject", "Включить")},
    {37, QT_TRANSLATE_NOOP("QObject", "Выключить")},
    {38, QT_TRANSLATE_NOOP("QObject", "Установить уровень сигнала")},
    {39, QT_TRANSLATE_NOOP("QObject", "Запросить уровень сигнала")},
    {40, QT_TRANSLATE_NOOP("QObject", "Установить уровень чувствительности")},
    {41, QT_TRANSLATE_NOOP("QObject", "Запросить уровень чувствительности")},
    {42, QT_TRANSLATE_NOOP("QObject", "Подключить(открыть) направление")},
    {43, QT_TRANSLATE_NOOP("QObject", "Отключить(закрыть) направление")},
    {44, QT_TRANSLATE_NOOP("QObject", "Запросить тип УО")},
    {45, QT_TRANSLATE_NOOP("QObject", "Включить реле")},
    {46, QT_TRANSLATE_NOOP("QObject", "Выключить реле")},
    {47, QT_TRANSLATE_NOOP("QObject", "Запрос состояния УТ")},
    {48, QT_TRANSLATE_NOOP("QObject", "Чтение параметра")},
    {49, QT_TRANSLATE_NOOP("QObject", "Запись параметра")},
    {50, QT_TRANSLATE_NOOP("QObject", "Регистрация ППК")},
    {51, QT_TRANSLATE_NOOP("QObject", "Перевзять все взятые")},
    {52, QT_TRANSLATE_NOOP("QObject", "Запуск проверки ТС")},
    {53, QT_TRANSLATE_NOOP("QObject", "Запрос значения параметра")},
    {54, QT_TRANSLATE_NOOP("QObject", "Взять по маске(16)")},
    {55, QT_TRANSLATE_NOOP("QObject", "Снять по маске(16)")},
    {56, QT_TRANSLATE_NOOP("QObject", "Взять после ухода по маске(16)")},
    {57, QT_TRANSLATE_NOOP("QObject", "Стирание параметров из прибора")},
    {58, QT_TRANSLATE_NOOP("QObject", "Включить реле на время")},
    {59, QT_TRANSLATE_NOOP("QObject", "Запрос состояния реле")},
    {60, QT_TRANSLATE_NOOP("QObject", "Проверить взятие после сброса")},
    {61, QT_TRANSLATE_NOOP("QObject", "Автоматический опрос направления(зоны)")},
    {62, QT_TRANSLATE_NOOP("QObject", "Проверка взятия из тревоги")},
    {63, QT_TRANSLATE_NOOP("QObject", "Работать по тактике реле")},
    {64, QT_TRANSLATE_NOOP("QObject", "Выключить все реле")},
    {65, QT_TRANSLATE_NOOP("QObject", "Включить все реле")},
    {66, QT_TRANSLATE_NOOP("QObject", "Включить реле на заданное время")},
    {67, QT_TRANSLATE_NOOP("QObject", "Выключить реле на время")},
    {70, QT_TRANSLATE_NOOP("QObject", "Запрос на получение координат")},
    {71, QT_TRANSLATE_NOOP("QObject", "запрос состояния модуля")},
    {72, QT_TRANSLATE_NOOP("QObject", "Заблокировать двигатель")},
    {73, QT_TRANSLATE_NOOP("QObject", "Запрос на разблокировку двигателя")},
    {74, QT_TRANSLATE_NOOP("QObject", "Включить переодическое посылание координат")},
    {75, QT_TRANSLATE_NOOP("QObject", "Выключение переодической посылки координат")},
    {76, QT_TRANSLATE_NOOP("QObject", "Восстановить нормальное состояние")},
    {77, QT_TRANSLATE_NOOP("QObject", "Включить сирену")},
    {78, QT_TRANSLATE_NOOP("QObject", "Выключить сирену")},
    {90, QT_TRANSLATE_NOOP("QObject", "Запросить наличие пароля на конфигурацию")},
    {91, QT_TRANSLATE_NOOP("QObject", "Сбросить пароль на конфигурацию")},
    {92, QT_TRANSLATE_NOOP("QObject", "Установить пароль на конфигурацию")},
    {93, QT_TRANSLATE_NOOP("QObject", "Обновление ПО модуля")},
    {94, QT_TRANSLATE_NOOP("QObject", "Чтение конфигурации сервера")},
    {95, QT_TRANSLATE_NOOP("QObject", "Запись конфигурации сервера")},
    {96, QT_TRANSLATE_NOOP("QObject", "Чтение конфигурации модуля")},
    {97, QT_TRANSLATE_NOOP("QObject", "Запись конфигурации модуля")},
    {98, QT_TRANSLATE_NOOP("QObject", "Прямая команда на устройство")},
    {99, QT_TRANSLATE_NOOP("QObject", "Симуляция сообщения от устройства")},
    {100, QT_TRANSLATE_NOOP("QObject", "Перевести в режим СКД")},
    {101, QT_TRANSLATE_NOOP("QObject", "Перевести в режим Охрана")},
    {102, QT_TRANSLATE_NOOP("QObject", "Опрос состояния СКД/Охрана")},
    {108, QT_TRANSLATE_NOOP("QObject", "Разрешить однократный проход в обе стороны")},
    {109, QT_TRANSLATE_NOOP("QObject", "Разрешить многократный проход в обе стороны")},
    {110, QT_TRANSLATE_NOOP("QObject", "Открыть дверь")},
    {111, QT_TRANSLATE_NOOP("QObject", "Разрешить проход")},
    {112, QT_TRANSLATE_NOOP("QObject", "Разрешить многократный проход")},
    {113, QT_TRANSLATE_NOOP("QObject", "Разрешить проход влево")},
    {114, QT_TRANSLATE_NOOP("QObject", "Разрешить проход влево")},
    {115, QT_TRANSLATE_NOOP("QObject", "Разрешить мног. проход влево")},
    {116, QT_TRANSLATE_NOOP("QObject", "Разрешить мног. проход вправо")},
    {117, QT_TRANSLATE_NOOP("QObject", "Запретить проход")},
    {118, QT_TRANSLATE_NOOP("QObject", "Разрешить выполнение действия")},
    {119, QT_TRANSLATE_NOOP("QObject", "Запретить выполнение действия")},
    {120, QT_TRANSLATE_NOOP("QObject", "Заблокировать проход")},
    {121, QT_TRANSLATE_NOOP("QObject", "Разблокировать проход")},
    {122, QT_TRANSLATE_NOOP("QObject", "Запросить состояние блокировки прохода")},
    {128, QT_TRANSLATE_NOOP("QObject", "Разблокировать точку прохода")},
    {129, QT_TRANSLATE_NOOP("QObject", "Блокировать точку прохода")},
    {183, QT_TRANSLATE_NOOP("QObject", "Запрос местоположения")},
    {187, QT_TRANSLATE_NOOP("QObject", "Воспроизвести звуковой файл")},
    {188, QT_TRANSLATE_NOOP("QObject", "Обработать тревогу присланную ХО")},
    {189, QT_TRANSLATE_NOOP("QObject", "Подтверждение проверки шлейфа")},
    {190, QT_TRANSLATE_NOOP("QObject", "Запретить проверку шлейфов")},
    {191, QT_TRANSLATE_NOOP("QObject", "Разрешить проверку шлейфов")},
    {192, QT_TRANSLATE_NOOP("QObject", "Подтверждение спец.тревоги")},
    {193, QT_TRANSLATE_NOOP("QObject", "Взять по маске после ухода")},
    {195, QT_TRANSLATE_NOOP("QObject", "Взять объект под охрану для контроля")},
    {196, QT_TRANSLATE_NOOP("QObject", "Проверить берется - не берется")},
    {197, QT_TRANSLATE_NOOP("QObject", "Взять по маске")},
    {198, QT_TRANSLATE_NOOP("QObject", "Снять по маске")},
    {199, QT_TRANSLATE_NOOP("QObject", "Опрос направления со сбросом старого состояния")},
    {200, QT_TRANSLATE_NOOP("QObject", "Взять объект под охрану с подачей команды")},
    {201, QT_TRANSLATE_NOOP("QObject", "Взять объект под охрану без подачи команды")},
    {202, QT_TRANSLATE_NOOP("QObject", "Снять объект с охраны с подачей команды")},
    {203, QT_TRANSLATE_NOOP("QObject", "Снять объект с охраны без подачи команды")},
    {204, QT_TRANSLATE_NOOP("QObject", "Опрос направления со сбросом старого состояния")},
    {205, QT_TRANSLATE_NOOP("QObject", "Опрос направления без сброса текущего состояния")},
    {206, QT_TRANSLATE_NOOP("QObject", "Сброс Тревоги оператором")},
    {207, QT_TRANSLATE_NOOP("QObject", "Сброс Аварии оператором")},
    {208, QT_TRANSLATE_NOOP("QObject", "Дать все взятые")},
    {209, QT_TRANSLATE_NOOP("QObject", "Проверка-берётся")},
    {210, QT_TRANSLATE_NOOP("QObject", "Записать ключ")},
    {211, QT_TRANSLATE_NOOP("QObject", "Удалить ключ")},
    {212, QT_TRANSLATE_NOOP("QObject", "Прочитать ключ")},
    {213, QT_TRANSLATE_NOOP("QObject", "Очистить таблицу ключей")},
    {214, QT_TRANSLATE_NOOP("QObject", "Изменить свойства ключа")},
    {215, QT_TRANSLATE_NOOP("QObject", "Получить количество ключей")},
    {216, QT_TRANSLATE_NOOP("QObject", "Прочитать первый ключ")},
    {217, QT_TRANSLATE_NOOP("QObject", "Прочитать следующий ключ")},
    {218, QT_TRANSLATE_NOOP("QObject", "Добавить временную зону")},
    {219, QT_TRANSLATE_NOOP("QObject", "Удалить временную зону")},
    {220, QT_TRANSLATE_NOOP("QObject", "Прочитать временную зону")},
    {221, QT_TRANSLATE_NOOP("QObject", "Удалить все временные зоны")},
    {222, QT_TRANSLATE_NOOP("QObject", "Добавить временной интервал")},
    {223, QT_TRANSLATE_NOOP("QObject", "Добавить праздник")},
    {224, QT_TRANSLATE_NOOP("QObject", "Удалить праздник")},
    {225, QT_TRANSLATE_NOOP("QObject", "Очистить таблицу праздников")},
    {226, QT_TRANSLATE_NOOP("QObject", "Записать ключ c параметрами")},
    {228, QT_TRANSLATE_NOOP("QObject", "Очистить всю внутреннюю базу контроллера")},
    {229, QT_TRANSLATE_NOOP("QObject", "Запрос статуса лок. таблицы")},
    {230, QT_TRANSLATE_NOOP("QObject", "Тревога - Нет взятия")},
    {260, QT_TRANSLATE_NOOP("QObject", "Установить значение переменной по номеру")},
    {261, QT_TRANSLATE_NOOP("QObject", "Получить значение переменной по номеру")},
    {266, QT_TRANSLATE_NOOP("QObject", "Установить время")},
    {283, QT_TRANSLATE_NOOP("QObject", "Опрос направления со сбросом старого состояния")},
};
// An entry placed out of code order stops the build here.
static_assert(isSortedByCode(names));

// Short wordings of the commands that have one.
constexpr CodeText briefNames[] = {
    {3, QT_TRANSLATE_NOOP("QObject", "Берем после ухода")},
    {4, QT_TRANSLATE_NOOP("QObject", "Опросить")},
    {5, QT_TRANSLATE_NOOP("QObject", "Опросить")},
    {14, QT_TRANSLATE_NOOP("QObject", "Запросить серийный номер")},
    {48, QT_TRANSLATE_NOOP("QObject", "Получить значение переменной")},
    {195, QT_TRANSLATE_NOOP("QObject", "Взять")},
    {196, QT_TRANSLATE_NOOP("QObject", "Проверка-берется")},
    {199, QT_TRANSLATE_NOOP("QObject", "Опросить")},
    {200, QT_TRANSLATE_NOOP("QObject", "Взять")},
    {202, QT_TRANSLATE_NOOP("QObject", "Снять")},
    {204, QT_TRANSLATE_NOOP("QObject", "Опросить")},
    {205, QT_TRANSLATE_NOOP("QObject", "Опросить")},
    {229, QT_TRANSLATE_NOOP("QObject", "Запросить статус")},
    {261, QT_TRANSLATE_NOOP("QObject", "Получить значение переменной")},
    {283, QT_TRANSLATE_NOOP("QObject", "Опросить")},
};
// Every code in this table also has a full name in names, which is what callers get without brief.
static_assert(isSortedByCode(briefNames));

// Code 9 is named apart from the tables because its name and result depend on the target object.
const int cmdRestore = 9;
// Disarm is the only command with blue shades instead of green.
const int cmdDisarm = 202;

// Which loop a restore command (9) aims at: a loop of these kinds gets its own
// wording, every other target the general one.
enum class RestoreKind { General, Fire, Panic, Ktl };

// Only a loop object is told apart by subtype. Any other object type, including the -1 that
// toString(int) passes, gets the general wording.
RestoreKind restoreKind(int objtype, int objsubtype)
{
    if (objtype != obj::type::loop)
        return RestoreKind::General;
    switch (objsubtype) {
    // Subtype 3 and loop_ktsops both map to RestoreKind::Fire.
    case 3:
    case obj::subtype::loop_ktsops:
        return RestoreKind::Fire;
    case obj::subtype::loop_ts:
        return RestoreKind::Panic;
    case obj::subtype::loop_ktl:
        return RestoreKind::Ktl;
    default:
        return RestoreKind::General;
    }
}

// " (param0)", or nothing when param0 is empty.
QString suffix(const QString& param0)
{
    return param0.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(param0);
}

QString done(int cmdcode, int objtype, int objsubtype)
{
    // Embeds the brief name, so code 4, for example, shows "Опросить" in the parentheses rather
    // than its full name.
    return QObject::tr("КОМАНДА ВЫПОЛНЕНА (%1)").arg(toString(cmdcode, objtype, objsubtype, true));
}

QString relayAnswer(int cmdcode, int objtype, int objsubtype, const QString& param1, bool compact)
{
    // An empty answer from the device falls back to the generic done message.
    if (param1.isEmpty())
        return done(cmdcode, objtype, objsubtype);
    // Outside compact mode, the device's own answer is shown verbatim.
    if (!compact)
        return param1;
    // "выключено" does not contain "включено", so the first test only matches a
    // relay that was switched on.
    if (param1.contains(QObject::tr("включено"), Qt::CaseInsensitive))
        return QObject::tr("Реле включено");
    if (param1.contains(QObject::tr("выключено"), Qt::CaseInsensitive))
        return QObject::tr("Реле выключено");
    return param1;
}

// Each kind has its own success and failure pair; the general kind, and any value not listed, uses
// the combined wording at the end.
QString restoreResult(RestoreKind kind, bool succ)
{
    switch (kind) {
    case RestoreKind::Fire:
        return succ ? QObject::tr("Восстановление ПС выполнено") : QObject::tr("Восстановление ПС НЕ выполнено");
    case RestoreKind::Panic:
        return succ ? QObject::tr("Восстановление ТС выполнено") : QObject::tr("Восстановление ТС НЕ выполнено");
    case RestoreKind::Ktl:
        return succ ? QObject::tr("Восстановление КТЛ выполнено") : QObject::tr("Восстановление КТЛ НЕ выполнено");
    case RestoreKind::General:
        break;
    }
    return succ ? QObject::tr("Восстановление ТС/ПС выполнено") : QObject::tr("Восстановление ТС/ПС НЕ выполнено");
}

} // namespace

QString toString(int cmdcode, int objtype, int objsubtype, bool brief)
{
    // Restore is handled before the tables, so the object kind overrides the entry for 9 in both
    // brief and full form.
    if (cmdcode == cmdRestore) {
        switch (restoreKind(objtype, objsubtype)) {
        case RestoreKind::Fire:
            return QObject::tr("Восстановить ПС");
        case RestoreKind::Panic:
            return QObject::tr("Восстановить ТС");
        case RestoreKind::Ktl:
            return QObject::tr("Восстановить КТЛ");
        case RestoreKind::General:
            return QObject::tr("Восстановить ТС/ПС");
        }
    }
    // A brief request for a code with no short wording falls through to the full name.
    if (brief) {
        if (const char* text = findCodeText(briefNames, cmdcode))
            return QObject::tr(text);
    }
    if (const char* text = findCodeText(names, cmdcode))
        return QObject::tr(text);
    // With field width 0, the fill character never applies, so an unknown code such as 300 reads
    // "Неизвестная команда (300)".
    return QObject::tr("Неизвестная команда (%1)").arg(cmdcode, 0, 10, QLatin1Char(' '));
}

QString toString(int cmdcode, int objtype, int objsubtype)
{
    return toString(cmdcode, objtype, objsubtype, false);
}

QString toString(int cmdcode)
{
    // Passes -1 for object type and subtype, so code 9 gets the general restore wording.
    return toString(cmdcode, -1, -1, false);
}

QColor toColor(int cmdcode)
{
    // Gives the same shade that toResultColor returns for a successful command with strong set.
    return cmdcode == cmdDisarm ? color::palette::bd_blue : color::palette::bd_green;
}

QString toResultString(int cmdcode, int objtype, int objsubtype, bool succ,
                       QString param0, QString param1, int /*param2*/, bool compact)
{
    // Cases that return on every branch never reach the generic message below. Codes without a
    // case, and 3 or 14 only on success paths, get "КОМАНДА ВЫПОЛНЕНА" or "КОМАНДА НЕ ВЫПОЛНЕНА"
    // with the brief name.
    switch (cmdcode) {
    case 3:
        if (!succ)
            return QObject::tr("НЕ ВЗЯТ");
        // A param0 of exactly "HWARMING" selects "Взят после ухода", and any other value, empty
        // included, selects "Взят перед уходом". A non-empty param0 is then appended in
        // parentheses.
        return (param0 == QLatin1String("HWARMING") ? QObject::tr("Взят после ухода")
                                                    : QObject::tr("Взят перед уходом"))
            + suffix(param0);
    case 4:
    case 5:
    case 204:
    case 283:
        // These are the four codes that isReqState accepts, and they share the polled wording.
        return succ ? QObject::tr("Опрошен") : QObject::tr("НЕ опрошен");
    case cmdRestore:
        return restoreResult(restoreKind(objtype, objsubtype), succ);
    case 14:
        if (!succ)
            return QObject::tr("СЕРИЙНЫЙ НОМЕР НЕ ПОЛУЧЕН");
        // Compact mode keeps the serial number on one line; otherwise it goes on a second line as
        // "SN=…".
        if (compact)
            return QObject::tr("ПОЛУЧЕН СЕРИЙНЫЙ НОМЕР: %1").arg(param1);
        return QObject::tr("ПОЛУЧЕН СЕРИЙНЫЙ НОМЕР") + QLatin1Char('\n') + QObject::tr("SN=%1").arg(param1);
    case 15:
        return succ ? QObject::tr("Взят с задержкой") : QObject::tr("НЕ Взят с задержкой");
    case 16:
        // Here the number comes from param0, whereas code 14 reads param1.
        return succ ? QObject::tr("СЕРИЙНЫЙ НОМЕР СБРОШЕН %1").arg(param0)
                    : QObject::tr("СЕРИЙНЫЙ НОМЕР НЕ СБРОШЕН");
    case 42:
        return succ ? QObject::tr("Направление подключено %1").arg(param1)
                    : QObject::tr("Направление НЕ подключено");
    case 43:
        return succ ? QObject::tr("Направление отключено") : QObject::tr("Направление НЕ отключено");
    case 44:
        return succ ? QObject::tr("Определен тип УО %1").arg(param1) : QObject::tr("НЕ определен тип УО");
    case 45:
        if (!succ)
            return QObject::tr("Реле не включено");
        // A non-empty device answer replaces the standard text, but only outside compact mode.
        return !compact && !param1.isEmpty() ? param1 : QObject::tr("Реле включено");
    case 46:
        if (!succ)
            return QObject::tr("Реле не выключено");
        return !compact && !param1.isEmpty() ? param1 : QObject::tr("Реле выключено");
    case 48:
        // succ is not consulted: %1 takes param1 and %2 takes param0 either way.
        return QObject::tr("ПОЛУЧЕНО ЗНАЧЕНИЕ ПЕРЕМЕННОЙ %1 = %2").arg(param1, param0);
    case 50:
        if (succ)
            return QObject::tr("Устройство зарегистрировано");
        // A failed registration shows the device's own reason when one is given.
        return param1.isEmpty() ? QObject::tr("Не удалось зарегистрировать устройство") : param1;
    case 58:
    case 67:
        // Codes 58 and 67 differ from 59 only in the failure text. On success, relayAnswer either
        // passes the device answer through or, in compact mode, reduces it to relay on/off wording
        // by keyword.
        return succ ? relayAnswer(cmdcode, objtype, objsubtype, param1, compact)
                    : QObject::tr("Команда не выполнена");
    case 59:
        return succ ? relayAnswer(cmdcode, objtype, objsubtype, param1, compact)
                    : QObject::tr("Не удалось выполнить команду");
    case 183:
        // A failure, or a success with data, shows param1 as it is, so a failure without text
        // yields an empty string.
        if (succ && param1.isEmpty())
            return QObject::tr("Получены данные о местоположении");
        return param1;
    case 195:
    case 200:
        return succ ? QObject::tr("ВЗЯТ") + suffix(param0) : QObject::tr("НЕ ВЗЯТ");
    case 196:
        // Device text takes precedence over the standard wording whether or not the check
        // succeeded.
        if (!param1.isEmpty())
            return param1;
        return succ ? QObject::tr("Проверен-берется") + suffix(param0) : QObject::tr("Проверен-НЕ берется");
    case cmdDisarm:
        return succ ? QObject::tr("СНЯТ") : QObject::tr("НЕ СНЯТ");
    case 229:
        // Codes 229 and 261 ignore succ and always embed param1.
        return QObject::tr("ПОЛУЧЕН СТАТУС %1").arg(param1);
    case 261:
        return QObject::tr("ПОЛУЧЕНО ЗНАЧЕНИЕ ПЕРЕМЕННОЙ %1").arg(param1);
    default:
        break;
    }
    if (succ)
        return done(cmdcode, objtype, objsubtype);
    return QObject::tr("КОМАНДА НЕ ВЫПОЛНЕНА (%1)").arg(toString(cmdcode, objtype, objsubtype, true));
}

QColor toResultColor(int cmdcode, bool succ, bool strong)
{
    using namespace color::palette;
    // strong selects the bd_ shades and otherwise the bg_ ones. Failure is red for every command,
    // and success is blue for disarm and green otherwise.
    if (!succ)
        return strong ? bd_red : bg_red;
    if (cmdcode == cmdDisarm)
        return strong ? bd_blue : bg_blue;
    return strong ? bd_green : bg_green;
}

bool isReqState(int cmdcode)
{
    // These are the codes whose results read "Опрошен" or "НЕ опрошен" in toResultString.
    return cmdcode == 4 || cmdcode == 5 || cmdcode == 204 || cmdcode == 283;
}

bool isReqHwstatus(int cmdcode)
{
    // Only 196 matches; its result text prefers the device's own answer in toResultString.
    return cmdcode == 196;
}

} // namespace velmor::tvra::cmd
