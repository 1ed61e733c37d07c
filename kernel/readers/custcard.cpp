/*
 * Reads a customer or premises card from a QXmlStreamReader into Custcard's fields, and reads
 * Custothers' five name/value pairs. For each call, Custcard::read builds tables mapping element
 * names to field pointers, then walks the stream with a stack of open element names. The outermost
 * entry on that stack is the group that routes each text: plain fields at any depth, key holders,
 * phones, schedules, and the state, event and operator groups. Premises mode uses a smaller table
 * and ignores phones, schedules and the other groups.
 */
#include "kernel/readers/custcard.h"

#include "core/util/utils.h"
#include "kernel/readers/xmlelementstack.h"

#include <QHash>
#include <QRegularExpression>
#include <QStack>
#include <QXmlStreamReader>

#include <memory>

using velmor::tvra::Tzrec;
using velmor::tvra::TzrecInterval;
using velmor::tvra::Xoinfo;
using velmor::utils::str2int;

namespace {

// The first letter of these two group names is the Latin C.
const QString stateGroup = QStringLiteral("Cостояние");
const QString eventGroup = QStringLiteral("Cобытие");
const QString operatorGroup = QStringLiteral("Оператор");
const QString holdersGroup = QStringLiteral("Хоз.Органы");
const QString holder = QStringLiteral("Хоз.Орган");
const QString phonesGroup = QStringLiteral("Телефоны");
const QString phone = QStringLiteral("Телефон");
const QString schedulesGroup = QStringLiteral("TZLIST_ALL");

} // namespace

// Keeps the first and last character with eight asterisks between them: "12345" gives "1********5"
// and "7" gives "7********7". An empty key is returned unchanged, so it is dropped at the key
// check.
QString Custcard::maskKey(const QString& key)
{
    if (key.isEmpty())
        return key;
    return QStringLiteral("%1%2%3").arg(key.at(0)).arg(QStringLiteral("********")).arg(key.at(key.size() - 1));
}

void Custcard::readCustInfo(QXmlStreamReader& reader, bool showKeys)
{
    read(reader, false, showKeys);
}

void Custcard::readPremises(QXmlStreamReader& reader, bool showKeys)
{
    read(reader, true, showKeys);
}

void Custcard::read(QXmlStreamReader& reader, bool premises, bool showKeys)
{
    // Plain children, matched by their own name at any depth before the groups.
    QHash<QString, QString*> texts = {
        {QStringLiteral("Подъезд"), &front},  {QStringLiteral("Этаж"), &floor},
        {QStringLiteral("Комнат"), &rooms},   {QStringLiteral("Окон"), &wtotal},
        {QStringLiteral("Фасад"), &wfront},   {QStringLiteral("Торец"), &wside},
        {QStringLiteral("Тыл"), &wback},      {QStringLiteral("Вскрытие"), &objopen},
    };
    // Numbers go through toInt, so a text that is not a number stores 0.
    QHash<QString, int*> numbers = {{QStringLiteral("CustId"), &idcust}};
    if (premises) {
        texts.insert(QStringLiteral("Код_подъезда"), &frontcode);
        texts.insert(QStringLiteral("Балкон"), &balkon);
        texts.insert(QStringLiteral("Тип_постройки"), &building);
        texts.insert(QStringLiteral("Описание"), &descr);
        texts.insert(QStringLiteral("Дополнительно"), &addinfo);
        texts.insert(QStringLiteral("Заблокировано"), &lockinfo);
    } else {
        // Customer mode adds the card's own fields; the names are UTF-8 literals converted as they
        // are inserted.
        const std::pair<const char*, QString*> more[] = {
            {"Карточка", &num},         {"Наименование", &name},    {"Адрес", &address},
            {"Тактика", &tactic},       {"Телефон_1", &phone1},     {"Договор", &contract},
            {"СпецНаз", &specnaz},      {"Примечание", &comment},   {"Пенал", &penal},
            {"InfoExOP", &type},        {"Тип", &clas},             {"Пароль", &pswrd},
            {"Прибор", &objtype},       {"Серийный_номер", &serial}, {"UIDENT", &ident},
            {"ХозОрган", &xoname},      {"Техник", &techman},       {"SupportFirm", &servorg},
        };
        for (const auto& [key, field] : more)
            texts.insert(QString::fromUtf8(key), field);
        numbers.insert(QStringLiteral("CustState"), &state);
        numbers.insert(QStringLiteral("PHONETYPE"), &phone1type);
        numbers.insert(QStringLiteral("Время_на_выход"), &timeout);
        numbers.insert(QStringLiteral("Время_до_звонка"), &timeenter);
        numbers.insert(QStringLiteral("STATUS_SMS_INFORM"), &smsinformstate);
    }
    // The same child name "Время" lands in a different field per group, so lookups go by group
    // first, then by name.
    const QHash<QString, QHash<QString, QString*>> grouped = {
        {eventGroup,
         {{QStringLiteral("Код_события"), &cardstate},
          {QStringLiteral("Время"), &cardstatedt},
          {QStringLiteral("Код_события2"), &cardstateext}}},
        {stateGroup, {{QStringLiteral("Время"), &cardstatusdt}}},
        {operatorGroup,
         {{QStringLiteral("Код_оператора"), &operaction},
          {QStringLiteral("Время"), &operactiondt},
          {QStringLiteral("Код_оператора2"), &operactionext}}},
    };
    // Matches "H:M-H:M"; for example, "08:30-17:00" gives start 8:30 and end 17:00. Static, so it
    // is compiled once for all calls.
    static const QRegularExpression timePattern(QStringLiteral("^(\\d+)\\:(\\d+)\\-(\\d+)\\:(\\d+)$"));

    // All three schedules are replaced by fresh records on each read, even in premises mode, where
    // they stay empty.
    tzregime = SharedTzrec::create();
    tztrouble = SharedTzrec::create();
    tzdisarm = SharedTzrec::create();
    const auto schedule = [&](const QString& element) -> Tzrec* {
        if (element == QLatin1String("TZLIST_RT"))
            return tzregime.data();
        if (element == QLatin1String("TZLIST_TT"))
            return tztrouble.data();
        if (element == QLatin1String("TZLIST_DT"))
            return tzdisarm.data();
        return nullptr;
    };
    // "TZLIST_RT_NAME" loses its last five characters to become "TZLIST_RT", which selects
    // tzregime.
    const auto scheduleByName = [&](const QString& element) -> Tzrec* {
        if (!element.endsWith(QLatin1String("_NAME")))
            return nullptr;
        return schedule(element.chopped(5));
    };

    SharedXoinfo pending;
    QString phoneNumber, phoneComment;
    // The TimeZone being read is owned here until its end hands it to a schedule.
    std::unique_ptr<TzrecInterval> interval;
    QStack<QString> stack;

    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            stack.push(reader.name().toString());
            // The bottom entry is the outermost element opened since the call. A holder or phone
            // must be nested below its group (size above 1), so the group element itself never
            // starts one.
            const QString& group = stack.first();
            if (stack.top() == holder && group == holdersGroup && stack.size() > 1)
                pending = SharedXoinfo::create();
            else if (!premises && stack.top() == phone && group == phonesGroup && stack.size() > 1)
                phoneNumber.clear(), phoneComment.clear();
            else if (!premises && stack.top() == QLatin1String("TimeZone") && group == schedulesGroup)
                interval = std::make_unique<TzrecInterval>();
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (stack.isEmpty())
                break;
            const QStringRef name = reader.name();
            // Copied rather than referenced, because the pop below can remove the group entry
            // itself.
            const QString group = stack.first();
            // Popped only when the names match, so a mismatched end leaves the stack unchanged.
            if (stack.top() == name)
                stack.pop();
            // Reached only while the stack held an entry before this end.
            if (name == QLatin1String("CustInfo"))
                goto done;
            // The non-empty stack after the pop means the holder sat inside its group. Moving it
            // to xoinfos and resetting pending keeps a later stray text from changing it.
            if (name == holder && group == holdersGroup && pending && !stack.isEmpty()) {
                xoinfos.append(pending);
                pending.reset();
            } else if (!premises && name == phone && group == phonesGroup && !stack.isEmpty()) {
                // Gives "number (comment)", for example "555 (home)", or the number alone when
                // there is no comment.
                phones.append(phoneComment.isEmpty() ? phoneNumber
                                                     : QStringLiteral("%1 (%2)").arg(phoneNumber, phoneComment));
            } else if (!premises && name == QLatin1String("TimeZone") && interval) {
                // Searches the stack from the top down for the nearest enclosing TZLIST_RT,
                // TZLIST_TT or TZLIST_DT. release() hands the interval to that schedule; with no
                // such schedule, the reset discards it.
                Tzrec* target = nullptr;
                for (int i = stack.size() - 1; i >= 0 && !target; --i)
                    target = schedule(stack.at(i));
                if (target && group == schedulesGroup)
                    target->intervals.append(interval.release());
                interval.reset();
            }
            break;
        }
        case QXmlStreamReader::Characters: {
            if (stack.isEmpty())
                break;
            const QString& top = stack.top();
            const QString& group = stack.first();
            const QString text = reader.text().toString();
            // The plain tables win at any depth and in any group, so a holder's child with a plain
            // field's name fills that field instead.
            if (QString* field = texts.value(top)) {
                *field = text;
            } else if (int* field = numbers.value(top)) {
                *field = text.toInt();
            } else if (!premises && top == QLatin1String("Hint_Dogovor")) {
                contractinfo = text.split(QStringLiteral("/r/n"));
            } else if (group == holdersGroup) {
                // Holder children are ignored when no holder is open, such as after its end.
                if (!pending)
                    break;
                if (top == QLatin1String("XoId")) {
                    pending->id = text.toInt();
                } else if (top == QStringLiteral("Номер")) {
                    // Pads to two characters: "5" gives "05" and an empty text gives "0".
                    pending->number = text.size() < 2 ? QLatin1Char('0') + text : text;
                } else if (top == QStringLiteral("Статус")) {
                    pending->status(text);
                } else if (top == QStringLiteral("ФИО")) {
                    pending->fio(text);
                } else if (top == QStringLiteral("Место_работы")) {
                    pending->workplace = text;
                } else if (top == QStringLiteral("Домашний_адрес")) {
                    pending->address = text;
                } else if (top == phone) {
                    pending->phones.append(text);
                } else if (top == QStringLiteral("Ключ")) {
                    // Keys are masked unless showKeys is set; an empty key is not added.
                    const QString key = showKeys ? text : maskKey(text);
                    if (!key.isEmpty())
                        pending->keys.append(key);
                }
            } else if (premises) {
                // Premises mode ignores the remaining groups.
                break;
            } else if (group == phonesGroup) {
                if (top == QStringLiteral("Номер"))
                    phoneNumber = text;
                else if (top == QStringLiteral("Коментарий"))
                    phoneComment = text;
            } else if (group == schedulesGroup) {
                if (Tzrec* target = schedule(top)) {
                    target->kind = text;
                } else if (Tzrec* named = scheduleByName(top)) {
                    named->name = text;
                } else if (interval && top == QLatin1String("Time")) {
                    const QRegularExpressionMatch match = timePattern.match(text);
                    if (match.hasMatch()) {
                        interval->startHour = match.captured(1).toInt();
                        interval->startMinute = match.captured(2).toInt();
                        interval->endHour = match.captured(3).toInt();
                        interval->endMinute = match.captured(4).toInt();
                    } else {
                        // A Time that does not match drops the whole interval, so its TimeZone end
                        // appends nothing.
                        interval.reset();
                    }
                } else if (interval && top == QLatin1String("Day")) {
                    // Space-separated, so "Mon Tue" adds two entries.
                    interval->days.append(text.split(QLatin1Char(' ')));
                } else if (interval && top == QLatin1String("DayNow")) {
                    interval->day = text;
                }
            } else if (stack.size() > 1) {
                if (group == stateGroup && top == QStringLiteral("Карточки")) {
                    cardstatus = str2int(text, -1);
                } else if (group == stateGroup && top == QStringLiteral("Расширенное")) {
                    cardstatusext = str2int(text, -1);
                } else if (group == stateGroup && top == QStringLiteral("Охрана")) {
                    // Bit 0x1000 decides: 4096 gives true and 4095 gives false. A text that is not
                    // a number leaves islongarm unchanged.
                    bool ok = false;
                    const int value = text.toInt(&ok);
                    if (ok)
                        islongarm = (value & 0x1000) != 0;
                } else if (QString* field = grouped.value(group).value(top)) {
                    *field = text;
                }
            }
            break;
        }
        default:
            break;
        }
    }
done:
    // A key holder whose end never came is not handed out.
    pending.reset();
}

void Custothers::read(QXmlStreamReader& reader)
{
    // "CustId" fills idcust. "fnOtherN" and "OTHERN", for N from 1 to 5, fill names[N-1] and
    // values[N-1], so "OTHER3" goes to values[2]. Other names are ignored.
    XmlElementStack(reader).readToEnd([this](const QString& top, const QString& text) {
        if (top == QLatin1String("CustId")) {
            idcust = text.toInt();
            return;
        }
        for (int i = 0; i < 5; ++i) {
            if (top == QStringLiteral("fnOther%1").arg(i + 1))
                names[i] = text;
            else if (top == QStringLiteral("OTHER%1").arg(i + 1))
                values[i] = text;
        }
    });
}
