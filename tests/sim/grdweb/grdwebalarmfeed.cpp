#include "grdwebalarmfeed.h"

#include "grdwebsim.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int cards = 5;
constexpr int firstCard = 31;
constexpr int firstDevice = 61;
constexpr int maxHeld = 3;

} // namespace

GrdwebAlarmFeed::GrdwebAlarmFeed(GrdwebSim* sim, int intervalMs, QObject* parent) : QObject(parent), sim(sim)
{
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
                                            {"alarmreact_comment", 1}}}}}});
    QJsonObject custs;
    QJsonObject devices;
    for (int i = 0; i < cards; ++i) {
        custs.insert(QString::number(firstCard + i),
                     QJsonObject{{"name", QStringLiteral("Склад %1").arg(i + 1)},
                                 {"num", 9001 + i},
                                 {"address", QStringLiteral("пр. Мира, %1").arg(10 + i)},
                                 {"state", 2}});
        devices.insert(QString::number(firstDevice + i),
                       QJsonObject{{"type", 150}, {"idCust", firstCard + i},
                                   {"label", QStringLiteral("Прибор склада %1").arg(i + 1)}, {"state", 2}});
    }
    sim->putAlarmreact(QJsonObject{
        {QString::number(idKernel), QJsonObject{{"custlist", custs}, {"devicelist", devices}}}});
    if (intervalMs > 0) {
        connect(&timer, &QTimer::timeout, this, &GrdwebAlarmFeed::putAlarm);
        timer.start(intervalMs);
    }
}

uint GrdwebAlarmFeed::putAlarm()
{
    if (held.size() >= maxHeld)
        sim->removeAlarm(idKernel, idExec, held.takeFirst());
    const int card = nextCard;
    nextCard = (nextCard + 1) % cards;
    const uint id = nextAlarm++;
    const QJsonObject alarm{{"idCust", QString::number(firstCard + card)},
                            {"idDevice", QString::number(firstDevice + card)},
                            {"dtEvent", double(QDateTime::currentMSecsSinceEpoch())},
                            {"state", unseenState},
                            {"actions", QJsonArray()}};
    sim->putAlarmreact(QJsonObject{{QString::number(idKernel),
                                    QJsonObject{{QString::number(idExec), QJsonObject{{QString::number(id), alarm}}}}}});
    held << id;
    return id;
}
