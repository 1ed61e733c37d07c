/*
 * Names and classifies the objects the program monitors, keyed by an object type and subtype pair.
 * Fixed tables of codes and untranslated texts are searched with findCodeText, and static_assert
 * checks at compile time that each one is sorted by code. Loop and output subtype texts live in
 * small tables searched linearly. Every text goes through QObject::tr on the way out. The
 * predicates combine equality tests and closed ranges over subtype, most of them first requiring
 * type::securityDevice. Several build on each other: isPPK uses isHub, isUktA and isInternalOtv;
 * hasROM uses isUktA, isMobKTS and isGSM.
 */
#include "core/vocab/objmodel.h"

#include "core/records/objrec.h"
#include "core/util/utils.h"
#include "core/vocab/codetext.h"

#include <QObject>

namespace velmor::tvra::obj {

using velmor::utils::anyequal;

namespace {

// Both ends are inclusive: inRange(419, 412, 419) is true.
bool inRange(int value, int first, int last)
{
    return value >= first && value <= last;
}

// A row added out of ascending order breaks the static_assert below and stops the build.
constexpr CodeText typeNames[] = {
    {150, QT_TRANSLATE_NOOP("QObject", "Турникет")},
    {151, QT_TRANSLATE_NOOP("QObject", "Модуль управления шиной")},
    {152, QT_TRANSLATE_NOOP("QObject", "Компьютер")},
    {154, QT_TRANSLATE_NOOP("QObject", "Блок сопряжения")},
    {155, QT_TRANSLATE_NOOP("QObject", "Объектовый контроллер")},
    {156, QT_TRANSLATE_NOOP("QObject", "Устройство трансляции")},
    {157, QT_TRANSLATE_NOOP("QObject", "Охранный прибор")},
    {158, QT_TRANSLATE_NOOP("QObject", "Преобразователь протокола")},
    {159, QT_TRANSLATE_NOOP("QObject", "Коммуникатор")},
    {160, QT_TRANSLATE_NOOP("QObject", "Драйвер для работы с сетью")},
    {161, QT_TRANSLATE_NOOP("QObject", "Последовательный порт")},
    {162, QT_TRANSLATE_NOOP("QObject", "Шлейф")},
    {163, QT_TRANSLATE_NOOP("QObject", "Модемная пара")},
    {164, QT_TRANSLATE_NOOP("QObject", "Сервер БС")},
    {165, QT_TRANSLATE_NOOP("QObject", "БС")},
    {166, QT_TRANSLATE_NOOP("QObject", "Устройства, подключаемые к шлейфу")},
    {167, QT_TRANSLATE_NOOP("QObject", "Драйвер GPS")},
    {168, QT_TRANSLATE_NOOP("QObject", "Базовое устройства GPS")},
    {169, QT_TRANSLATE_NOOP("QObject", "Подвижный объект")},
    {170, QT_TRANSLATE_NOOP("QObject", "Объектовая программа")},
    {171, QT_TRANSLATE_NOOP("QObject", "Датчик бортового комплекта")},
    {172, QT_TRANSLATE_NOOP("QObject", "Менеджер оборудования")},
    {173, QT_TRANSLATE_NOOP("QObject", "Считыватель")},
    {175, QT_TRANSLATE_NOOP("QObject", "Приёмник Тавиро Contact ID")},
    {176, QT_TRANSLATE_NOOP("QObject", "Прокси")},
    {177, QT_TRANSLATE_NOOP("QObject", "Видеосервер")},
    {178, QT_TRANSLATE_NOOP("QObject", "Видеокамера")},
    {179, QT_TRANSLATE_NOOP("QObject", "Расширитель")},
    {180, QT_TRANSLATE_NOOP("QObject", "Исполнительное устройство")},
    {181, QT_TRANSLATE_NOOP("QObject", "Автомобиль")},
    {182, QT_TRANSLATE_NOOP("QObject", "Выход")},
    {183, QT_TRANSLATE_NOOP("QObject", "Группа")},
    {184, QT_TRANSLATE_NOOP("QObject", "Программный комплекс")},
    {185, QT_TRANSLATE_NOOP("QObject", "Беспроводное устройство")},
    {201, QT_TRANSLATE_NOOP("QObject", "Подразделения")},
    {202, QT_TRANSLATE_NOOP("QObject", "Должности")},
    {240, QT_TRANSLATE_NOOP("QObject", "Типы объектов")},
    {245, QT_TRANSLATE_NOOP("QObject", "Категории объектов")},
    {260, QT_TRANSLATE_NOOP("QObject", "Результат осмотра")},
    {261, QT_TRANSLATE_NOOP("QObject", "Причина срабатывания")},
    {262, QT_TRANSLATE_NOOP("QObject", "Решение об охране")},
    {263, QT_TRANSLATE_NOOP("QObject", "Тип вскрытия")},
    {269, QT_TRANSLATE_NOOP("QObject", "Обслуживающие организации")},
    {273, QT_TRANSLATE_NOOP("QObject", "Улицы")},
    {278, QT_TRANSLATE_NOOP("QObject", "Монтажные организации")},
    {280, QT_TRANSLATE_NOOP("QObject", "Группы задержания")},
    {286, QT_TRANSLATE_NOOP("QObject", "Населенные пункты")},
    {289, QT_TRANSLATE_NOOP("QObject", "Статусы групп задержания")},
    {297, QT_TRANSLATE_NOOP("QObject", "Групповые ключи")},
    {360, QT_TRANSLATE_NOOP("QObject", "Реагирующие организации")},
};
static_assert(isSortedByCode(typeNames));

constexpr CodeText channelStates[] = {
    {0, QT_TRANSLATE_NOOP("QObject", "Не работает")},
    {1, QT_TRANSLATE_NOOP("QObject", "Работает. Сервер не доступен")},
    {2, QT_TRANSLATE_NOOP("QObject", "Работает. Сервер доступен")},
    {3, QT_TRANSLATE_NOOP("QObject", "Активный")},
    {4, QT_TRANSLATE_NOOP("QObject", "Ошибка")},
    {5, QT_TRANSLATE_NOOP("QObject", "Резервная. Выполнялась инициализация")},
    {6, QT_TRANSLATE_NOOP("QObject", "Резервная. Холодный резерв")},
    {7, QT_TRANSLATE_NOOP("QObject", "Резервная")},
    {8, QT_TRANSLATE_NOOP("QObject", "Резервная. Была исправна")},
    {9, QT_TRANSLATE_NOOP("QObject", "Текущая. Инициализируется...")},
    {10, QT_TRANSLATE_NOOP("QObject", "Текущая. Холодный резерв")},
    {11, QT_TRANSLATE_NOOP("QObject", "Текущая. Сервер недоступен")},
    {12, QT_TRANSLATE_NOOP("QObject", "Текущая. Сервер доступен")},
    {13, QT_TRANSLATE_NOOP("QObject", "Активная")},
};
static_assert(isSortedByCode(channelStates));

constexpr CodeText hwstatuses[] = {
    {0, QT_TRANSLATE_NOOP("QObject", "КЗ на землю")},
    {1, QT_TRANSLATE_NOOP("QObject", "Дым")},
    {2, QT_TRANSLATE_NOOP("QObject", "Норма")},
    {3, QT_TRANSLATE_NOOP("QObject", "Пожар")},
    {4, QT_TRANSLATE_NOOP("QObject", "Обрыв")},
    {5, QT_TRANSLATE_NOOP("QObject", "КЗ на +")},
    {6, QT_TRANSLATE_NOOP("QObject", "Не норма")},
    {7, QT_TRANSLATE_NOOP("QObject", "Авария")},
    {8, QT_TRANSLATE_NOOP("QObject", "Сработка1 шлейфа с контролем")},
    {9, QT_TRANSLATE_NOOP("QObject", "Сработка2 шлейфа с контролем")},
    {10, QT_TRANSLATE_NOOP("QObject", "Авария/взят")},
    {11, QT_TRANSLATE_NOOP("QObject", "Авария/тревога")},
    {14, QT_TRANSLATE_NOOP("QObject", "Отсутствует")},
    {15, QT_TRANSLATE_NOOP("QObject", "Неизвестное состояние")},
};
static_assert(isSortedByCode(hwstatuses));

// One row of a subtype table: the subtype number, its full text and its short text, both
// untranslated.
struct SubtypeText
{
    int subtype;
    const char* full;
    const char* brief; // nullptr: the short form is empty
};

// Searched linearly, so row order does not matter and the first row with a subtype wins.
constexpr SubtypeText loopSubtypes[] = {
    {1, QT_TRANSLATE_NOOP("QObject", "ОПС"), QT_TRANSLATE_NOOP("QObject", "ОПС")},
    {2, QT_TRANSLATE_NOOP("QObject", "ОС"), QT_TRANSLATE_NOOP("QObject", "ОС")},
    {3, QT_TRANSLATE_NOOP("QObject", "ПС"), QT_TRANSLATE_NOOP("QObject", "ПС")},
    {4, QT_TRANSLATE_NOOP("QObject", "ТС"), QT_TRANSLATE_NOOP("QObject", "ТС")},
    {5, QT_TRANSLATE_NOOP("QObject", "Патруль"), QT_TRANSLATE_NOOP("QObject", "П")},
    {7, QT_TRANSLATE_NOOP("QObject", "Нет"), nullptr},
    {8, QT_TRANSLATE_NOOP("QObject", "КТС/ОПС"), QT_TRANSLATE_NOOP("QObject", "КТС/ОПС")},
    {9, QT_TRANSLATE_NOOP("QObject", "ОПС/КТС"), QT_TRANSLATE_NOOP("QObject", "ОПС/КТС")},
    {11, QT_TRANSLATE_NOOP("QObject", "Реле"), QT_TRANSLATE_NOOP("QObject", "Р")},
    {14, QT_TRANSLATE_NOOP("QObject", "Дверь"), QT_TRANSLATE_NOOP("QObject", "Д")},
    {16, QT_TRANSLATE_NOOP("QObject", "Датчик температуры"), QT_TRANSLATE_NOOP("QObject", "ДТ")},
    {17, QT_TRANSLATE_NOOP("QObject", "Датчик влажности"), QT_TRANSLATE_NOOP("QObject", "ДВ")},
    {18, QT_TRANSLATE_NOOP("QObject", "ОСкл"), QT_TRANSLATE_NOOP("QObject", "ОСкл")},
    {20, QT_TRANSLATE_NOOP("QObject", "Датчик влажности и температуры"), QT_TRANSLATE_NOOP("QObject", "ДТ+ДВ")},
    {21, QT_TRANSLATE_NOOP("QObject", "КТЛ"), QT_TRANSLATE_NOOP("QObject", "КТЛ")},
    {22, QT_TRANSLATE_NOOP("QObject", "Технологический"), QT_TRANSLATE_NOOP("QObject", "ТШ")},
    {23, QT_TRANSLATE_NOOP("QObject", "Технологический"), QT_TRANSLATE_NOOP("QObject", "ТШ")},
    {24, QT_TRANSLATE_NOOP("QObject", "Круглосуточный"), QT_TRANSLATE_NOOP("QObject", "ОС24")},
};

constexpr SubtypeText outputSubtypes[] = {
    {1, QT_TRANSLATE_NOOP("QObject", "Нет"), nullptr},
    {2, QT_TRANSLATE_NOOP("QObject", "Реле"), QT_TRANSLATE_NOOP("QObject", "Р")},
    {3, QT_TRANSLATE_NOOP("QObject", "Ключ"), QT_TRANSLATE_NOOP("QObject", "К")},
};

template <std::size_t N>
const SubtypeText* findSubtype(const SubtypeText (&table)[N], int subtype)
{
    // Returns a pointer into the static table, or null when no row has the subtype.
    for (const SubtypeText& row : table) {
        if (row.subtype == subtype)
            return &row;
    }
    return nullptr;
}

// A mobile object's subtype text; only the long form exists. The tracker and
// on-board unit models carry a neutral name built from their code.
QString mobileSubtype(int subtype)
{
    // Reached only for mobile subtypes 1..20. Any subtype not listed, such as 5, gives "Модель 5"
    // with the number in decimal.
    switch (subtype) {
    case 1:
        return QString();
    case 13:
        return QObject::tr("Абонентский терминал");
    case 20:
        return QObject::tr("Бридага СМП");
    default:
        return QObject::tr("Модель %1").arg(subtype);
    }
}

bool isGsmSeries(int subtype)
{
    // Subtypes 412..419, four named subtypes, and the closed range from op_GSM011M4 to
    // op_GSM011M3.
    return inRange(subtype, 412, 419) || anyequal(subtype, subtype::op_GSM011_2k, subtype::op_GSM_TS_TR,
                                               subtype::op_GSM_GPRS30_2, subtype::op_GSM011M)
        || inRange(subtype, subtype::op_GSM011M4, subtype::op_GSM011M3);
}

} // namespace

namespace subtype {

QString toString(int type, int subtype, bool brief, bool quiet)
{
    const SubtypeText* row = nullptr;
    // Loops and outputs look in their own tables. A mobile object with subtype 1..20 returns at
    // once: empty in brief form, otherwise mobileSubtype. Any other mobile subtype falls through
    // with no row.
    if (type == type::loop)
        row = findSubtype(loopSubtypes, subtype);
    else if (type == type::output)
        row = findSubtype(outputSubtypes, subtype);
    else if (type == type::mobile && inRange(subtype, 1, 20))
        return brief ? QString() : mobileSubtype(subtype);
    if (row) {
        const char* text = brief ? row->brief : row->full;
        // A found row with a null brief gives an empty string even when quiet is false.
        return text ? QObject::tr(text) : QString();
    }
    if (quiet)
        return QString();
    // Unknown pairs are written as "#type/subtype", for example type 157 with subtype 999 gives
    // "#157/999".
    return QStringLiteral("#%1/%2").arg(type).arg(subtype);
}

} // namespace subtype

namespace type {

QString toString(int type)
{
    if (const char* text = findCodeText(typeNames, type))
        return QObject::tr(text);
    // A code missing from typeNames, such as 153, gives "obj::type#153".
    return QStringLiteral("obj::type#%1").arg(type);
}

} // namespace type

namespace channel {

QString toString(int state)
{
    if (const char* text = findCodeText(channelStates, state))
        return QObject::tr(text);
    // Unknown states give a null string, not a placeholder.
    return QString();
}

namespace sim::state {

QString toString(int medium)
{
    // Only the unknown-medium text is translated; the three medium names are fixed.
    switch (medium) {
    case 0:
        return QObject::tr("Неизвестен");
    case 1:
        return QStringLiteral("Ethernet");
    case 2:
        return QStringLiteral("SIM1");
    case 3:
        return QStringLiteral("SIM2");
    default:
        return QString();
    }
}

} // namespace sim::state

namespace status {

QString toString(int bit)
{
    // Each case matches a single bit value, so a combined value such as 3 gets the unknown text.
    switch (bit) {
    case 1:
        return QObject::tr("Авария связи с прибором");
    case 2:
        return QObject::tr("Авария канала связи");
    case 8:
        return QObject::tr("Исправный канал");
    case 16:
        return QObject::tr("Текущий канал");
    default:
        return QObject::tr("<неизвестно>");
    }
}

} // namespace status
} // namespace channel

namespace hwstatus {

QString toString(int status)
{
    if (const char* text = findCodeText(hwstatuses, status))
        return QObject::tr(text);
    // Codes outside the table, such as 12, give a translated text with the number: "Код состояния
    // (12)".
    return QObject::tr("Код состояния (%1)").arg(status);
}

bool isWarn(int status)
{
    // Only status 2 counts as normal. Every other code, including unknown ones, gives true.
    return status != 2;
}

bool isHidden(int status)
{
    // Status 2 gives false and every other code gives true, the same test as isWarn.
    return status != 2;
}

} // namespace hwstatus

bool isTS(int type, int subtype)
{
    return type == type::loop && anyequal(subtype, subtype::loop_ts, subtype::loop_ktsops);
}

bool isPS(int type, int subtype)
{
    return type == type::loop && subtype == 3;
}

bool isUktA(int type, int subtype)
{
    // Subtypes op_UTK01..625 of a security device, with 604 left out.
    return type == type::securityDevice && inRange(subtype, subtype::op_UTK01, 625) && subtype != 604;
}

bool isModuleUktA(int type, int subtype)
{
    return type == type::securityDevice && inRange(subtype, 700, subtype::op_ModuleST01);
}

bool isModuleUktA_PowerKey(int type, int subtype)
{
    return type == type::securityDevice
        && anyequal(subtype, subtype::op_HubPowerKey, subtype::op_HubPowerKey01, subtype::op_HubPowerKey02,
                 subtype::op_HubPowerKey04);
}

bool isUTK02M_Device(int type, int subtype)
{
    // Covers 700..op_ModulePV04, while isModuleUktA stops at op_ModuleST01.
    return type == type::securityDevice && inRange(subtype, 700, subtype::op_ModulePV04);
}

bool isUTK02M_DeviceOtvetchik(int type, int subtype)
{
    return type == type::securityDevice && anyequal(subtype, 700, 701, 702, 717);
}

bool isGSM(int type, int subtype)
{
    return type == type::securityDevice
        && (anyequal(subtype, subtype::op_OtvIntGSM, subtype::op_OtvIntGSM2) || isGsmSeries(subtype));
}

bool isGSM(int type, int subtype, int& kind)
{
    // kind is always written: 0 when the pair is not GSM.
    if (!isGSM(type, subtype)) {
        kind = 0;
        return false;
    }
    // The listed subtypes give kind 2, and any other GSM subtype, op_OtvIntGSM for example, gives
    // 1.
    kind = anyequal(subtype, subtype::op_GSM011_2, subtype::op_GSM011_2k, subtype::op_GSM_GPRS30_2,
                 subtype::op_GSM011M, subtype::op_GSM011M4, subtype::op_GSM011M2_TK, subtype::op_GSM011M3)
        ? 2
        : 1;
    return true;
}

bool isGSM011(int type, int subtype)
{
    // GSM devices except op_GSM_TS, 418 and op_GSM_TS_TR.
    return isGSM(type, subtype) && !anyequal(subtype, subtype::op_GSM_TS, 418, subtype::op_GSM_TS_TR);
}

bool isGPRS(int type, int subtype)
{
    // Uses only the GSM series, so op_OtvIntGSM and op_OtvIntGSM2 are not GPRS even though isGSM
    // accepts them.
    return type == type::securityDevice && isGsmSeries(subtype) && subtype != 418;
}

bool isPpk011(int type, int subtype)
{
    return type == type::securityDevice && isGsmSeries(subtype);
}

bool isTransparent(int type, int subtype)
{
    // Every wireless object counts, whatever its subtype.
    if (type == type::wireless)
        return true;
    return type == type::securityDevice
        && (anyequal(subtype, 703, 704, subtype::op_ModuleRip, subtype::op_ModulePV04, subtype::op_ModuleST01)
            || inRange(subtype, subtype::op_HubPowerKey, subtype::op_HubRadioRiM)
            || inRange(subtype, subtype::op_HubShleifs16, subtype::op_03Module_Dux));
}

bool isInternalOtv(int type, int subtype)
{
    return type == type::securityDevice && inRange(subtype, 200, 206);
}

bool isOtv2(int type, int subtype)
{
    // 200..220 includes the 200..206 of isInternalOtv; 717 is the one subtype accepted outside
    // that range.
    return type == type::securityDevice && (inRange(subtype, 200, 220) || subtype == 717);
}

bool isAnyOtv(int type, int subtype)
{
    return isOtv2(type, subtype) || (type == type::securityDevice && subtype == 721);
}

bool isHub(int type, int subtype)
{
    return type == type::securityDevice && inRange(subtype, 300, 317);
}

bool isComm(int type, int subtype)
{
    return type == type::securityDevice && inRange(subtype, 350, 360);
}

bool isPPK(int type, int subtype)
{
    if (type != type::securityDevice)
        return false;
    // The type is already checked above, so the nested predicates repeat a test that cannot fail.
    return inRange(subtype, 1, 80) || isHub(type, subtype) || isUktA(type, subtype)
        || isInternalOtv(type, subtype) || anyequal(subtype, 350, 358, 601, 604);
}

bool isRelay(int type, int subtype)
{
    return (type == type::loop && subtype == 11) || (type == type::output && subtype == 2);
}

bool isDirection(int type, int subtype)
{
    // True for every security-device subtype outside 701..720, plus 717: 716 gives false, 717 and
    // 721 give true.
    return type == type::securityDevice && (!inRange(subtype, 701, 720) || subtype == 717);
}

bool isMobKTS(int type, int subtype)
{
    return type == type::securityDevice && subtype == 433;
}

bool hasROM(int type, int subtype)
{
    return (type == type::gpsBase && subtype == 2) || isUktA(type, subtype) || isMobKTS(type, subtype)
        || isGSM(type, subtype);
}

// The subtype is ignored; only the mobile type counts.
bool isMovable(int type, int /*subtype*/)
{
    return type == type::mobile;
}

bool canLocated(int type, int subtype)
{
    return isMobKTS(type, subtype);
}

bool canCarXo(int type, int subtype)
{
    return type == type::mobile && subtype == 13;
}

bool canLongarm(int type, int subtype)
{
    // True for every type except loops with the listed subtypes: any output gives true, a loop of
    // subtype 5 gives false.
    return !(type == type::loop && anyequal(subtype, 5, 7, 11, 13, 15, 16, 17, 20, subtype::loop_ktl));
}

bool isCommunit(int type, int subtype, bool strict)
{
    // strict narrows the answer. Types 154, 155 and 164 count only when not strict, 156 only when
    // not strict and with a listed subtype, and 159 when strict only with subtype 7. Security
    // devices with 356 or 357 count either way.
    switch (type) {
    case 154:
    case 155:
    case 164:
        return !strict;
    case 156:
        return !strict && anyequal(subtype, 21, 22, 23, 34, 39);
    case type::securityDevice:
        return anyequal(subtype, 356, 357);
    case 159:
        return !strict || subtype == 7;
    default:
        return false;
    }
}

bool isDict(int type)
{
    // Types 260..263 and the listed codes.
    return anyequal(type, 201, 202, 240, 245, 269, 273, 278, 280, 286, 289, 297, 360, 400) || inRange(type, 260, 263);
}

bool isActive(short flags)
{
    // Bit 0 of the flags; any other set bit is ignored.
    return flags & 0x0001;
}

bool hasTestMode(short flags)
{
    // Bit 5 (0x0020) of the flags.
    return flags & 0x0020;
}

bool isValidId(int id)
{
    // Zero and negative ids are invalid, except -112.
    return id > 0 || id == -112;
}

bool isCarXo(const Objrec* rec)
{
    // rec must not be null. Only carxo equal to 1 counts, so 2 gives false.
    return rec->carxo == 1;
}

namespace {

// Answers a loop ability: applies tells whether the question concerns the type at all.
bool loopAbility(bool concerns, bool able, bool* applies)
{
    // applies may be null. When given, it is written before returning, whatever able is.
    if (applies)
        *applies = concerns;
    // A pair whose type is not concerned always gives false, even when able is true.
    return concerns && able;
}

} // namespace

bool canArmed(int type, int subtype, bool* applies)
{
    // For loops only: applies is true for every loop, and the result is true only for the listed
    // subtypes.
    return loopAbility(type == type::loop,
                       anyequal(subtype, subtype::loop_ops, 2, 3, subtype::loop_ts, subtype::loop_ktsops,
                             subtype::loop_opskts, subtype::loop_door, subtype::loop_oskl, subtype::loop_osdkl,
                             subtype::loop_ktl, subtype::loop_alltime),
                       applies);
}

bool canDisarmed(int type, int subtype, bool* applies)
{
    // A loop can be disarmed only with subtype 2 or one of the three named subtypes.
    return loopAbility(type == type::loop,
                       anyequal(subtype, 2, subtype::loop_door, subtype::loop_oskl, subtype::loop_osdkl), applies);
}

bool canSwitch(int type, int subtype, bool* applies)
{
    // Any output concerns switching, but only subtype 2 can switch. Among loops only subtype 11
    // can. Every other type sets applies to false.
    if (type == type::output)
        return loopAbility(true, subtype == 2, applies);
    return loopAbility(type == type::loop, subtype == 11, applies);
}

bool canStated(int type, int subtype, bool* applies)
{
    // Every loop subtype except 5 gives true.
    return loopAbility(type == type::loop, subtype != 5, applies);
}

} // namespace velmor::tvra::obj
