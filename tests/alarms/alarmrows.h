/*
 * Builds shared alarm records from a Kernel connection and from a web service, each filling the
 * fields a test does not pass with fixed values. It also builds the keys that pick out web alarms,
 * and turns a model's rows into short strings that a test can compare against an expected list.
 */
#pragma once

// Records for the alarm list's tests, and a reading of the list's rows.

#include "alarms/alarmsmodel.h"
#include "director/currentitem.h"

#include <QDateTime>
#include <QSharedPointer>
#include <QStringList>

namespace alarmrows {

inline SharedAlarmrec kernelAlarm(int idtvrkernel, uint idalarm, int idpot, int kind = 3,
                                  QDateTime dt = QDateTime(QDate(2026, 3, 2), QTime(10, 0)))
{
    auto rec = SharedAlarmrec::create();
    rec->idtvrkernel = idtvrkernel;
    rec->idalarm = idalarm;
    rec->idpot = idpot;
    rec->fact = kind;
    // The object, customer and number come from the alarm id, so alarm 5 gets object 105, customer
    // 205 and number 5, and different alarms never share them.
    rec->idobj = int(idalarm) + 100;
    rec->idcust = int(idalarm) + 200;
    rec->custnum = int(idalarm);
    rec->zonenum = -1;
    rec->dt = dt;
    rec->tvrkernelName = QStringLiteral("Пульт %1").arg(idtvrkernel);
    return rec;
}

inline velmor::tvra::reactarm::SharedReactarmAlarm webAlarm(
    int idtvrgrdweb, int idKernel, uint idAlarm, int idExec, short state = 0,
    QDateTime dt = QDateTime(QDate(2026, 3, 2), QTime(10, 0)))
{
    auto rec = velmor::tvra::reactarm::SharedReactarmAlarm::create();
    rec->idtvrgrdweb = idtvrgrdweb;
    // webKey builds this same trid, so webKey(k, a, e) matches the key of webAlarm(_, k, a, e).
    rec->trid = {idKernel, true, idAlarm, idExec, true};
    rec->twid = {idExec, idAlarm, true};
    rec->idCust = 7;
    rec->idDevice = 8;
    rec->dtEvent = dt;
    rec->state = state;
    rec->grdwebName = QStringLiteral("Сервис %1").arg(idtvrgrdweb);
    return rec;
}

inline velmor::tvra::reactarm::ReactarmAlarmTrid webKey(int idKernel, uint idAlarm, int idExec)
{
    return {idKernel, true, idAlarm, idExec, true};
}

inline velmor::tvra::reactarm::ReactarmAlarmTrid kernelKeyOnly(int idKernel)
{
    // Only the kernel id is kept; the alarm and exec are zero and the last field is false.
    return {idKernel, true, 0, 0, false};
}

// Each row as "k<connection>/<alarm>" or "w<connection>/<kernel>/<alarm>/<exec>",
// read from the role that names the row.
inline QStringList rowsOf(const AlarmsModel* model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto item = model->index(row, 0).data(AlarmsModel::CurrentItemRole).value<CurrentItem>();
        // Web rows take their alarm and exec from twid, so a web row might read "w4/1/9/3".
        if (item.isKernel)
            rows << QStringLiteral("k%1/%2").arg(item.idtvrkernel).arg(item.idalarm);
        else
            rows << QStringLiteral("w%1/%2/%3/%4")
                        .arg(item.idtvrgrdweb)
                        .arg(item.idkernel)
                        .arg(item.twid.idAlarm)
                        .arg(item.twid.idExec);
    }
    return rows;
}

} // namespace alarmrows
