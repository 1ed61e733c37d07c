#include "kernelcards.h"

#include <QStringList>

namespace kernelcards {

QString custInfoXml(int idcust, const FullCard& card)
{
    QStringList parts;
    const auto element = [&parts](const QString& name, const QString& text) {
        parts << QStringLiteral("<%1>%2</%1>").arg(name, text.toHtmlEscaped());
    };
    parts << QStringLiteral("<CustInfo>");
    element(QStringLiteral("CustId"), QString::number(idcust));
    element(QStringLiteral("CustState"), QStringLiteral("5"));
    element(QStringLiteral("Карточка"), card.number);
    element(QStringLiteral("Наименование"), card.name);
    element(QStringLiteral("Адрес"), card.address);
    element(QStringLiteral("Тактика"), QStringLiteral("звонить"));
    element(QStringLiteral("Телефон_1"), QStringLiteral("555-01"));
    element(QStringLiteral("PHONETYPE"), QStringLiteral("2"));
    element(QStringLiteral("Подъезд"), card.entrance);
    element(QStringLiteral("Этаж"), QStringLiteral("3"));
    element(QStringLiteral("Договор"), card.contract);
    element(QStringLiteral("Hint_Dogovor"), QStringLiteral("a/r/nb"));
    element(QStringLiteral("Пароль"), card.codeWord);
    element(QStringLiteral("InfoExOP"), QStringLiteral("тип"));
    element(QStringLiteral("Время_на_выход"), QStringLiteral("30"));
    element(QStringLiteral("Прибор"), QStringLiteral("УКТ"));
    element(QStringLiteral("Серийный_номер"), card.serial);
    if (!card.ident.isNull())
        element(QStringLiteral("UIDENT"), card.ident);
    element(QStringLiteral("Техник"), QStringLiteral("Петров"));
    parts << QStringLiteral("<Cостояние><Карточки>3</Карточки><Охрана>%1</Охрана></Cостояние>")
                 .arg(card.longarm ? 4096 : 0);
    parts << QStringLiteral("<Телефоны><Телефон><Номер>123</Номер><Коментарий>дом</Коментарий></Телефон>"
                            "<Телефон><Номер>456</Номер></Телефон></Телефоны>");
    parts << QStringLiteral("<Хоз.Органы><Хоз.Орган><XoId>11</XoId><Номер>7</Номер><Статус>Ответственный</Статус>"
                            "<ФИО>Иванов И.И.</ФИО><Телефон>111</Телефон></Хоз.Орган>"
                            "<Хоз.Орган><XoId>12</XoId><Номер>12</Номер><ФИО>Петров П.П.</ФИО></Хоз.Орган>"
                            "</Хоз.Органы>");
    parts << QStringLiteral("<TZLIST_ALL><TZLIST_RT_NAME>%1</TZLIST_RT_NAME><TZLIST_RT>%2"
                            "<TimeZone><Time>8:00-20:30</Time><Day>Пн Вт</Day><DayNow>Пн</DayNow></TimeZone>"
                            "<TimeZone><Time>9:15-10:45</Time><Day>Ср</Day><DayNow>Пн</DayNow></TimeZone>"
                            "</TZLIST_RT><TZLIST_TT>true</TZLIST_TT></TZLIST_ALL>")
                 .arg(card.regimeName.toHtmlEscaped(), card.regimeKind.toHtmlEscaped());
    parts << QStringLiteral("</CustInfo>");
    return parts.join(QString());
}

} // namespace kernelcards
