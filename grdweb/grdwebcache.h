#pragma once

#include "core/util/thrsafe.h"
#include "grdweb/reactarm.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

// One Kernel of a web service with what the service handed over of it.
class GrdwebKernel : public velmor::tvra::reactarm::ReactarmKernel
{
public:
    QMap<int, QSharedPointer<velmor::tvra::reactarm::ReactarmDevice>> devices;
    QMap<int, QSharedPointer<velmor::tvra::reactarm::ReactarmCust>> customers;
    QHash<velmor::tvra::reactarm::ReactarmAlarmTwid, velmor::tvra::reactarm::SharedReactarmAlarm> alarms;
};

// What one web-service connection knows, by Kernel id at the service.
//
// Written only on the GUI thread by the connection's event handler, which
// works on `kernels` directly while it holds the write lock (a
// CacheWriteLocker, so that a throw never leaves it held), and emptied by
// clear(). Every getter takes the read lock itself. The cache never emits
// written(): listeners learn of changes through the connection's signals,
// which are emitted after the lock is released.
//
// A stored customer, device or alarm is never changed in place: an update
// stores a changed copy in its place.
class GrdwebCache : public Thrsafe
{
    Q_OBJECT

public:
    explicit GrdwebCache(QObject* parent = nullptr);
    ~GrdwebCache() override;

    QString getKernelName(int idKernel) const;
    int getKernelBias(int idKernel) const;
    bool isKernelAllow(int idKernel, const QString& right) const;
    QStringList getDictLabels(int idKernel, int iddict) const; // by ascending entry id
    QString getCustPultnum(int idKernel, int idCust) const;
    QString getCustAddress(int idKernel, int idCust) const;
    QString getCustName(int idKernel, int idCust) const;
    // The stored record, shared: it stays as it was when handed out; a later
    // update replaces it in the cache and shows in the next call.
    QSharedPointer<velmor::tvra::reactarm::ReactarmDevice> getObj(int idKernel, int idDevice) const;
    QString getObjLabel(int idKernel, int idDevice) const;
    short getAlarmState(int idKernel, int idExec, uint idAlarm) const;
    // The stored alarm, shared, or null.
    velmor::tvra::reactarm::SharedReactarmAlarm getAlarm(int idKernel, int idExec, uint idAlarm) const;
    // False with the outputs untouched when the Kernel or the alarm is absent;
    // num and zonenum are -1 when the alarm's customer is unknown; zonenum is
    // -1 too for a card without a zone.
    bool getAlarmInfo(int idKernel, int idExec, uint idAlarm, short& state, QDateTime& dt, QString& kernelName,
                      QString& deviceLabel, int& num, int& zonenum) const;

    void clear();

    // Owned; written only under the write lock.
    QMap<int, GrdwebKernel*> kernels;

private:
    // Callers hold the read lock.
    GrdwebKernel* kernel(int idKernel) const;
    QSharedPointer<velmor::tvra::reactarm::ReactarmCust> cust(int idKernel, int idCust) const;
    QSharedPointer<velmor::tvra::reactarm::ReactarmDevice> device(int idKernel, int idDevice) const;
    // The card's zone as the Kernel's cards keep it: -1 when it has none.
    static int zoneOf(const velmor::tvra::reactarm::ReactarmCust& cust);
};
