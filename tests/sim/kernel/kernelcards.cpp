/*
 * Builds the XML body of the full card answer from a FullCard. Text pieces are collected in a list
 * in output order and joined at the end. Field texts are escaped, while group tags and the
 * schedule block are written as they stand. Some elements carry fixed texts rather than card
 * fields: tactics, phone type, floor, contract hint, device and technician.
 */
#include "kernelcards.h"

#include <QStringList>

namespace kernelcards {

QString custInfoXml(int idcust, const FullCard& card)
{
    QStringList parts;
    // Escapes only the text, not the name. For example, name "Адрес" with text "a<b" gives
    // "<Адрес>a&lt;b</Адрес>".
    const auto element = [&parts](const QString& name, const QString& text) {
        parts << QStringLiteral("<%1>%2</%1>").arg(name, text.toHtmlEscaped());
    };
    parts << QStringLiteral("<CustInfo>");
    element(QStringLiteral("CustId"), QString::number(idcust));
    element(QStringLiteral("CustState"), QString::number(card.state));
    element(QStringLiteral("Карточка"), card.number);
    element(QStringLiteral("Наименование"), card.name);
    element(QStringLiteral("Адрес"), card.address);
    element(QStringLiteral("Тактика"), QStringLiteral("звонить"));
    // The first phone goes out here and again at the head of the Телефоны list. With no phones,
    // this is an empty element.
    element(QStringLiteral("Телефон_1"), card.phones.isEmpty() ? QString() : card.phones.first().number);
    element(QStringLiteral("PHONETYPE"), QStringLiteral("2"));
    element(QStringLiteral("Подъезд"), card.entrance);
    element(QStringLiteral("Этаж"), QStringLiteral("3"));
    element(QStringLiteral("Договор"), card.contract);
    element(QStringLiteral("Hint_Dogovor"), QStringLiteral("a/r/nb"));
    element(QStringLiteral("Пароль"), card.codeWord);
    element(QStringLiteral("InfoExOP"), QStringLiteral("тип"));
    element(QStringLiteral("Время_на_выход"), QString::number(exitTime));
    element(QStringLiteral("Прибор"), QStringLiteral("УКТ"));
    element(QStringLiteral("Серийный_номер"), card.serial);
    // Only a null ident is left out; an empty but non-null one still gives an empty UIDENT
    // element.
    if (!card.ident.isNull())
        element(QStringLiteral("UIDENT"), card.ident);
    element(QStringLiteral("Техник"), QStringLiteral("Петров"));
    // The state group carries the card's state as the state row shows it.
    parts << QStringLiteral("<Cостояние><Карточки>%1</Карточки><Охрана>%2</Охрана></Cостояние>")
                 .arg(card.state)
                 .arg(card.longarm ? 4096 : 0);
    parts << QStringLiteral("<Телефоны>");
    for (const Phone& phone : card.phones) {
        parts << QStringLiteral("<Телефон>");
        element(QStringLiteral("Номер"), phone.number);
        // A phone with an empty comment gets no comment element.
        if (!phone.comment.isEmpty())
            element(QStringLiteral("Коментарий"), phone.comment);
        parts << QStringLiteral("</Телефон>");
    }
    parts << QStringLiteral("</Телефоны>");
    parts << QStringLiteral("<Хоз.Органы>");
    for (const Holder& holder : card.holders) {
        parts << QStringLiteral("<Хоз.Орган>");
        element(QStringLiteral("XoId"), QString::number(holder.id));
        // Skips empty texts for the four optional fields, while XoId and every key are always
        // written, even empty ones.
        const auto optional = [&element](const QString& name, const QString& text) {
            if (!text.isEmpty())
                element(name, text);
        };
        optional(QStringLiteral("Номер"), holder.number);
        optional(QStringLiteral("Статус"), holder.status);
        optional(QStringLiteral("ФИО"), holder.fio);
        optional(QStringLiteral("Телефон"), holder.phone);
        for (const QString& key : holder.keys)
            element(QStringLiteral("Ключ"), key);
        parts << QStringLiteral("</Хоз.Орган>");
    }
    parts << QStringLiteral("</Хоз.Органы>");
    // Built as one literal, so each argument is escaped by hand. regimeDays fills only the first
    // interval's Day; the second interval's day and every DayNow are fixed. The trouble schedule
    // gets no intervals.
    parts << QStringLiteral("<TZLIST_ALL><TZLIST_RT_NAME>%1</TZLIST_RT_NAME><TZLIST_RT>%2"
                            "<TimeZone><Time>8:00-20:30</Time><Day>%3</Day><DayNow>Пн</DayNow></TimeZone>"
                            "<TimeZone><Time>9:15-10:45</Time><Day>Ср</Day><DayNow>Пн</DayNow></TimeZone>"
                            "</TZLIST_RT><TZLIST_TT>%4</TZLIST_TT></TZLIST_ALL>")
                 .arg(card.regimeName.toHtmlEscaped(), card.regimeKind.toHtmlEscaped(), card.regimeDays.toHtmlEscaped(),
                      card.troubleKind.toHtmlEscaped());
    parts << QStringLiteral("</CustInfo>");
    // Joined with no separator, so the body has no whitespace between elements.
    return parts.join(QString());
}

} // namespace kernelcards
