#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The full card answer (359, the code-36 event "CustInfo") as a Kernel sends
// it: phones, key holders, schedules, the card's state with its long-term
// arming flag, the contract and the device's texts.
namespace kernelcards {

// The card's first phone and its exit time, the same on every card.
inline const QString cardPhone = QStringLiteral("555-01");
constexpr int exitTime = 30;

// A phone as the card lists it: the number and its comment (empty: none).
struct Phone
{
    QString number;
    QString comment;
};

// A key holder as the card lists it; empty texts are left out.
struct Holder
{
    int id = 0;
    QString number;
    QString status;
    QString fio;
    QString phone;
    QStringList keys; // in the clear: the Kernel sends keys as they are
};

struct FullCard
{
    QString number = QStringLiteral("0042");
    QString name = QStringLiteral("Магазин");
    QString address = QStringLiteral("ул. Ленина, 1");
    QString codeWord = QStringLiteral("роза");
    QString contract = QStringLiteral("Д-17");
    QString entrance = QStringLiteral("2");
    QString ident;                          // empty: the Kernel leaves the identifier out
    QString serial = QStringLiteral("S-1");
    // Every phone of the card, the first one too: it goes out on its own as
    // the card's first phone and again at the head of the list.
    QList<Phone> phones = {{cardPhone, QString()}, {QStringLiteral("123"), QStringLiteral("дом")},
                           {QStringLiteral("456"), QString()}};
    int state = 5;                          // the card's state (CustState and the state group's "Карточки")
    bool longarm = false;
    // The regime schedule's kind word ("free", "true", "false" or empty)
    // and name; it has two intervals, the first one (08:00-20:30) for its
    // own day and the days of regimeDays, the second (09:15-10:45) for "Ср".
    QString regimeKind = QStringLiteral("free");
    QString regimeName = QStringLiteral("Режим");
    QString regimeDays = QStringLiteral("Пн Вт");
    // The trouble schedule's kind word; it has no intervals.
    QString troubleKind = QStringLiteral("true");
    QList<Holder> holders = {{11, QStringLiteral("7"), QStringLiteral("Ответственный"), QStringLiteral("Иванов И.И."),
                              QStringLiteral("111"), {}},
                             {12, QStringLiteral("12"), QString(), QStringLiteral("Петров П.П."), QString(), {}}};
};

// The XML body of the card's answer.
QString custInfoXml(int idcust, const FullCard& card);

} // namespace kernelcards
