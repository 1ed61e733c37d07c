#pragma once

// The Kernel of the alarms tab's tests and of the on-screen alarm benchmark:
// one card with one device in the operator's range, the pots 2, 3 and 6, and
// alarms on that device.

#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelalarms.h"

namespace alarmsfixture {

inline KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.customers = {KernelData::Customer{21, 101, -1, QStringLiteral("Магазин"), 2, 0, 1}};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор 1"), 21)};
    data.links = {{1, 1, -1, 5, 1}};
    data.pots = {{2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")},
                 {3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")},
                 {6, -1, QStringLiteral("Патр"), QStringLiteral("патруль")}};
    return data;
}

// An alarm of the kind that raises the alert, on the card's device.
inline KernelAlarms::Alarm alarm(quint32 id, qint32 pot)
{
    KernelAlarms::Alarm a;
    a.idalarm = id;
    a.idpot = pot;
    a.idobj = 1;
    a.idcust = 21;
    a.custnum = 700 + int(id);
    a.dt = 46000.25;
    a.fact = 3;
    a.code = 3;
    a.objname = QStringLiteral("Склад №%1").arg(id);
    return a;
}

} // namespace alarmsfixture
