/*
 * Fills a GrdwebSim with one demo kernel of five warehouse cards with their devices, then hands
 * out alarms on them one at a time. The constructor registers the kernel with its rights and two
 * dictionaries. It stores each warehouse's full card and schedules, then puts the alarmreact lists
 * of customers and devices. With a positive interval a timer calls putAlarm repeatedly. putAlarm
 * goes round the cards in turn, keeps at most three of its alarms in the sim by removing the
 * oldest first, and returns the new alarm's id.
 */
#include "grdwebalarmfeed.h"

#include "grdwebsim.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Card i (from 0) gets customer id firstCard + i and device id firstDevice + i, so device 63
// belongs to card 33.
constexpr int cards = 5;
constexpr int firstCard = 31;
constexpr int firstDevice = 61;
// Once three alarms are held, putAlarm removes the oldest before adding a new one.
constexpr int maxHeld = 3;

// A dictionary of the Kernel as "addKernel" carries it: entry ids 1, 2, ...
QJsonObject dictionary(const QStringList& texts)
{
    // Keys are the 1-based positions as strings: three texts give entries "1", "2" and "3".
    QJsonObject entries;
    for (int i = 0; i < texts.size(); ++i)
        entries.insert(QString::number(i + 1), texts.at(i));
    return entries;
}

// The card of the n-th warehouse (from 0), as "getCustInfo" answers it.
QJsonObject warehouseCard(int n)
{
    // 9001 + n is both the card number and the suffix of the phone numbers and the contract: n = 0
    // gives "9001".
    const QString num = QString::number(9001 + n);
    // n + 1 hours before now, in milliseconds, stored as a double because JSON numbers are
    // doubles: card 0 changed state an hour ago and card 4 five hours ago. The same time serves as
    // the last event's time.
    const double stateSince = double(QDateTime::currentDateTime().addSecs(-3600 * (n + 1)).toMSecsSinceEpoch());
    const QJsonObject keyHolder{
        {"xoId", 700 + n},
        {"xoNumber", 1},
        {"xoType", 1},
        {"xoFIO", QStringLiteral("Кладовщиков П.Р.")},
        {"xoWorkPlace", QStringLiteral("Склад %1").arg(n + 1)},
        {"xoPhoneNums", QJsonArray{QJsonObject{{"phoneType", QStringLiteral("моб")},
                                               {"phoneNumber", QStringLiteral("+7 901 100-%1").arg(num)}}}},
        {"xoKeys", QJsonArray{QJsonObject{{"isSanction", false}}}}};
    // Name, number and address agree with the short entry the constructor puts in custlist for the
    // same n.
    return QJsonObject{{"custState", 2},
                       {"custStateDT", stateSince},
                       {"custNum", num},
                       {"name", QStringLiteral("Склад %1").arg(n + 1)},
                       {"address", QStringLiteral("пр. Мира, %1").arg(10 + n)},
                       {"phoneNums", QJsonArray{QJsonObject{{"phoneNumber", QStringLiteral("+7 495 100-%1").arg(num)},
                                                            {"phoneComment", QStringLiteral("охрана")}}}},
                       {"objectType", QStringLiteral("Склад")},
                       {"custTactic", QStringLiteral("Выезд группы, звонок ответственному")},
                       {"comment", QStringLiteral("Въезд со двора")},
                       // The code word is never handed to the workstation.
                       {"password", QJsonValue::Null},
                       {"contract", QStringLiteral("Р-%1").arg(num)},
                       {"serialNumber", 5000 + n},
                       {"curXO", QStringLiteral("Кладовщиков П.Р.")},
                       {"supportFirm", QStringLiteral("ООО \"Сервис\"")},
                       {"timeCallWait", 60},
                       {"entrance", "1"},
                       {"floor", "1"},
                       {"custLastEvent", QStringLiteral("Взятие под охрану")},
                       {"custLastEventDT", stateSince},
                       {"route", QStringLiteral("Маршрут %1").arg(n % 2 + 1)},
                       {"xoInfo", QJsonArray{keyHolder}}};
}

// Guarded on working days' nights, no trouble schedule, never disarmed
// by the schedule.
QJsonObject warehouseSchedules()
{
    // The guarded intervals are 00:00–08:00 and 20:00–23:59.
    return QJsonObject{{"LTZRegime", QJsonObject{{"typeTimeInterval", 3},
                                                 {"name", QStringLiteral("Ночная охрана")},
                                                 {"timeZone", QJsonArray{QJsonObject{{"startHour", 0},
                                                                                     {"startMinute", 0},
                                                                                     {"endHour", 8},
                                                                                     {"endMinute", 0}},
                                                                         QJsonObject{{"startHour", 20},
                                                                                     {"startMinute", 0},
                                                                                     {"endHour", 23},
                                                                                     {"endMinute", 59}}}}}},
                       {"LTZTrouble", QJsonObject{{"typeTimeInterval", 1}}},
                       {"LTZDisarm", QJsonObject{{"typeTimeInterval", 2}}}};
}

} // namespace

// putAlarm uses sim, so sim must stay valid for as long as the feed can still call it.
GrdwebAlarmFeed::GrdwebAlarmFeed(GrdwebSim* sim, int intervalMs, QObject* parent) : QObject(parent), sim(sim)
{
    // One kernel, keyed by idKernel as a string.
    sim->setKernels(QJsonObject{
        {QString::number(idKernel),
         QJsonObject{{"hash", 11},
                     {"bias", 10800},
                     {"name", "Ядро демо"},
                     // The operator decides on the crew's alarms: accepting,
                     // calling a group, its arrival, the results.
                     {"rights", QJsonObject{{"alarmreact_accept", 1},
                                            {"alarmreact_decline", 1},
                                            {"alarmreact_complete", 1},
                                            {"alarmreact_callgz", 1},
                                            {"alarmreact_arrive", 1},
                                            {"alarmreact_inspect", 1},
                                            {"alarmreact_reason", 1},
                                            {"alarmreact_comment", 1}}},
                     // The results of an inspection and the reasons of an
                     // alarm the operator picks from.
                     {"dicts", QJsonObject{{"260", dictionary({QStringLiteral("Ложная тревога"),
                                                                QStringLiteral("Проникновение"),
                                                                QStringLiteral("Следы взлома")})},
                                           {"261", dictionary({QStringLiteral("Неисправность"),
                                                                QStringLiteral("Ошибка персонала"),
                                                                QStringLiteral("Животные")})}}}}}});
    QJsonObject custs;
    QJsonObject devices;
    // Each card's full card and schedules are stored inside the loop, before the lists that refer
    // to them are put.
    for (int i = 0; i < cards; ++i) {
        custs.insert(QString::number(firstCard + i),
                     QJsonObject{{"name", QStringLiteral("Склад %1").arg(i + 1)},
                                 {"num", 9001 + i},
                                 {"address", QStringLiteral("пр. Мира, %1").arg(10 + i)},
                                 {"state", 2}});
        devices.insert(QString::number(firstDevice + i),
                       QJsonObject{{"type", 150}, {"idCust", firstCard + i},
                                   {"label", QStringLiteral("Прибор склада %1").arg(i + 1)}, {"state", 2}});
        sim->setCustomer(idKernel, firstCard + i, warehouseCard(i), warehouseSchedules());
    }
    // The customer and device lists are put together under the kernel id.
    sim->putAlarmreact(QJsonObject{
        {QString::number(idKernel), QJsonObject{{"custlist", custs}, {"devicelist", devices}}}});
    // With a zero or negative interval there is no timer; alarms then come only from direct calls
    // to putAlarm, whose returned id lets the caller track each one.
    if (intervalMs > 0) {
        connect(&timer, &QTimer::timeout, this, &GrdwebAlarmFeed::putAlarm);
        timer.start(intervalMs);
    }
}

uint GrdwebAlarmFeed::putAlarm()
{
    // With [1, 2, 3] held, the next call removes 1 and ends with [2, 3, 4].
    if (held.size() >= maxHeld)
        sim->removeAlarm(idKernel, idExec, held.takeFirst());
    const int card = nextCard;
    // Round robin: after card 4 it wraps to 0, so the sixth alarm lands on card 0 again.
    nextCard = (nextCard + 1) % cards;
    // Post-increment: the alarm gets the current counter value, and the next call gets the one
    // after.
    const uint id = nextAlarm++;
    // Ids are sent as strings; the alarm is stamped with the current time, put in unseenState, and
    // has no actions yet.
    const QJsonObject alarm{{"idCust", QString::number(firstCard + card)},
                            {"idDevice", QString::number(firstDevice + card)},
                            {"dtEvent", double(QDateTime::currentMSecsSinceEpoch())},
                            {"state", unseenState},
                            {"actions", QJsonArray()}};
    // Nested as kernel, then exec, then alarm id.
    sim->putAlarmreact(QJsonObject{{QString::number(idKernel),
                                    QJsonObject{{QString::number(idExec), QJsonObject{{QString::number(id), alarm}}}}}});
    // held is kept in the order alarms were put, oldest first, which takeFirst relies on.
    held << id;
    return id;
}
