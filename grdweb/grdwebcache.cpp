/*
 * Serves read-only lookups into one connection's cache of Kernels, customers, devices and alarms.
 * Each public getter takes the read lock once and then uses the private helpers kernel(), cust()
 * and device(), which take no lock themselves. A missing Kernel or record yields an empty text, 0,
 * -1, false or a null pointer rather than an error. clear() takes the write lock and deletes every
 * owned Kernel.
 */
#include "grdweb/grdwebcache.h"

#include "core/util/cachelock.h"
#include "core/vocab/domaintexts.h"

using namespace velmor::tvra::reactarm;

GrdwebCache::GrdwebCache(QObject* parent)
    : Thrsafe(parent)
{
}

GrdwebCache::~GrdwebCache()
{
    // The map owns its Kernels as raw pointers, so they are deleted here and in clear().
    qDeleteAll(kernels);
}

GrdwebKernel* GrdwebCache::kernel(int idKernel) const
{
    // Returns null for an unknown id. It takes no lock, so each caller must already hold one.
    return kernels.value(idKernel, nullptr);
}

QSharedPointer<ReactarmCust> GrdwebCache::cust(int idKernel, int idCust) const
{
    const GrdwebKernel* k = kernel(idKernel);
    return k ? k->customers.value(idCust) : QSharedPointer<ReactarmCust>();
}

// The web service sends a card without a zone with the zone 0 (or none at
// all), so a zone below 1 is no zone: the card shows its number alone, as a
// Kernel's card without a zone does.
int GrdwebCache::zoneOf(const ReactarmCust& cust)
{
    // Example: zonenum 3 stays 3, while 0 or a negative zone becomes -1.
    return cust.zonenum > 0 ? cust.zonenum : -1;
}

QSharedPointer<ReactarmDevice> GrdwebCache::device(int idKernel, int idDevice) const
{
    const GrdwebKernel* k = kernel(idKernel);
    return k ? k->devices.value(idDevice) : QSharedPointer<ReactarmDevice>();
}

QString GrdwebCache::getKernelName(int idKernel) const
{
    CacheReadLocker lock(this);
    const GrdwebKernel* k = kernel(idKernel);
    return k ? k->name : QString();
}

int GrdwebCache::getKernelBias(int idKernel) const
{
    CacheReadLocker lock(this);
    const GrdwebKernel* k = kernel(idKernel);
    // An unknown Kernel has bias 0.
    return k ? int(k->bias) : 0;
}

bool GrdwebCache::isKernelAllow(int idKernel, const QString& right) const
{
    CacheReadLocker lock(this);
    const GrdwebKernel* k = kernel(idKernel);
    // A right the Kernel lacks counts as 0, so an absent right or an unknown Kernel both give
    // false.
    return k && k->rights.value(right, 0) > 0;
}

QStringList GrdwebCache::getDictLabels(int idKernel, int iddict) const
{
    CacheReadLocker lock(this);
    const GrdwebKernel* k = kernel(idKernel);
    const QMap<int, QString>* dict = k ? k->dicts.value(iddict, nullptr) : nullptr;
    // QMap::values() lists the labels in ascending entry id order, regardless of the order in
    // which entries were inserted.
    return dict ? dict->values() : QStringList();
}

QString GrdwebCache::getCustPultnum(int idKernel, int idCust) const
{
    CacheReadLocker lock(this);
    const auto c = cust(idKernel, idCust);
    // The card number and zone are formatted as a Kernel's own cards are, with the zone taken
    // through zoneOf().
    return c ? velmor::tvra::toCustzonenum(c->num, zoneOf(*c)) : QString();
}

QString GrdwebCache::getCustAddress(int idKernel, int idCust) const
{
    CacheReadLocker lock(this);
    const auto c = cust(idKernel, idCust);
    return c ? c->address : QString();
}

QString GrdwebCache::getCustName(int idKernel, int idCust) const
{
    CacheReadLocker lock(this);
    const auto c = cust(idKernel, idCust);
    return c ? c->name : QString();
}

QSharedPointer<ReactarmDevice> GrdwebCache::getObj(int idKernel, int idDevice) const
{
    CacheReadLocker lock(this);
    // Returns the shared record itself; because updates replace records, the caller's copy never
    // changes under it.
    return device(idKernel, idDevice);
}

QString GrdwebCache::getObjLabel(int idKernel, int idDevice) const
{
    CacheReadLocker lock(this);
    const auto d = device(idKernel, idDevice);
    return d ? d->label : QString();
}

short GrdwebCache::getAlarmState(int idKernel, int idExec, uint idAlarm) const
{
    CacheReadLocker lock(this);
    const GrdwebKernel* k = kernel(idKernel);
    const auto alarm = k ? k->alarms.value(ReactarmAlarmTwid{idExec, idAlarm, true}) : SharedReactarmAlarm();
    // An unknown Kernel or alarm gives state 0.
    return alarm ? short(alarm->state) : short(0);
}

SharedReactarmAlarm GrdwebCache::getAlarm(int idKernel, int idExec, uint idAlarm) const
{
    CacheReadLocker lock(this);
    const GrdwebKernel* k = kernel(idKernel);
    return k ? k->alarms.value(ReactarmAlarmTwid{idExec, idAlarm, true}) : SharedReactarmAlarm();
}

bool GrdwebCache::getAlarmInfo(int idKernel, int idExec, uint idAlarm, short& state, QDateTime& dt,
                               QString& kernelName, QString& deviceLabel, int& num, int& zonenum) const
{
    CacheReadLocker lock(this);
    const GrdwebKernel* k = kernel(idKernel);
    const auto alarm = k ? k->alarms.value(ReactarmAlarmTwid{idExec, idAlarm, true}) : SharedReactarmAlarm();
    if (!alarm)
        return false;
    state = alarm->state;
    dt = alarm->dtEvent;
    // The device and customer are looked up by the ids the alarm holds at this moment. A record
    // the cache lacks leaves an empty label or -1, and the call still returns true.
    const auto d = k->devices.value(alarm->idDevice);
    deviceLabel = d ? d->label : QString();
    const auto c = k->customers.value(alarm->idCust);
    num = c ? c->num : -1;
    zonenum = c ? zoneOf(*c) : -1;
    kernelName = k->name;
    return true;
}

void GrdwebCache::clear()
{
    CacheWriteLocker lock(this);
    qDeleteAll(kernels);
    // Deleting first and then assigning a new map leaves no dangling pointers behind for the
    // getters.
    kernels = QMap<int, GrdwebKernel*>();
}
