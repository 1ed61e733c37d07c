/*
 * Keeps the active alarms in an id-ordered map plus a customer-to-ids index, each public reader
 * holding a scoped read lock for its lookup and returning shared pointers or plain values. The
 * _unsafe_ writers assume the caller already holds the write lock, as clear does with
 * CacheWriteLocker. Put and remove both go through remCust, which keeps empty sets out of the
 * customer index. Updates replace a stored record with an edited copy, so pointers handed out
 * earlier keep their values.
 */
#include "kernel/cache/alarmcache.h"

#include "core/util/cachelock.h"
#include "core/vocab/eventcode.h"
#include "kernel/records/recordtypes.h"

using velmor::tvra::Alarmrec;

Alarmcache::Alarmcache(QObject* parent)
    : Thrsafe(parent)
{
    registerKernelRecordTypes();
}

SharedAlarmrec Alarmcache::get(uint idalarm) const
{
    if (idalarm == 0)
        return {};
    // The locker lives until the function returns, so the lookup finishes before the lock is
    // released.
    CacheReadLocker lock(this);
    return alarms.value(idalarm);
}

SharedAlarmrec Alarmcache::getByIdCust(int idcust) const
{
    if (idcust < 0)
        return {};
    CacheReadLocker lock(this);
    const auto found = alarmsOfCust.constFind(idcust);
    if (found == alarmsOfCust.constEnd() || found->isEmpty())
        return {};
    return alarms.value(*found->constBegin());
}

bool Alarmcache::containsCust(int idcust) const
{
    if (idcust < 0)
        return false;
    CacheReadLocker lock(this);
    return alarmsOfCust.contains(idcust);
}

uint Alarmcache::findIdAlarm(int idpot, std::function<bool(const Alarmrec&)> matches) const
{
    CacheReadLocker lock(this);
    // The map iterates in ascending id, which is why the first match is the lowest id; matches is
    // called only for records of that idpot.
    for (const SharedAlarmrec& rec : alarms) {
        if (rec->idpot == idpot && matches(*rec))
            return rec->idalarm;
    }
    return 0;
}

uint Alarmcache::getIdAlarm(int idpot, int idcust) const
{
    return findIdAlarm(idpot, [idcust](const Alarmrec& rec) { return rec.idcust == idcust; });
}

uint Alarmcache::getIdAlarmByIdObj(int idpot, int idobj) const
{
    return findIdAlarm(idpot, [idobj](const Alarmrec& rec) { return rec.idobj == idobj; });
}

int Alarmcache::getIdPot(uint idalarm) const
{
    if (idalarm == 0)
        return -1;
    CacheReadLocker lock(this);
    const SharedAlarmrec rec = alarms.value(idalarm);
    return rec ? rec->idpot : -1;
}

int Alarmcache::getAlarmFact(uint idalarm) const
{
    if (idalarm == 0)
        return -1;
    CacheReadLocker lock(this);
    const SharedAlarmrec rec = alarms.value(idalarm);
    return rec ? rec->fact : -1;
}

bool Alarmcache::use(uint idalarm, std::function<void(Alarmrec*)> function) const
{
    if (idalarm == 0)
        return false;
    // The callback runs while this read lock is still held.
    CacheReadLocker lock(this);
    const SharedAlarmrec rec = alarms.value(idalarm);
    if (rec)
        function(rec.data());
    return !rec.isNull();
}

SharedAlarmrec Alarmcache::_unsafe_put(Alarmrec* rec)
{
    SharedAlarmrec shared(rec);
    // One search of the map: its result is either the record to replace or
    // the place of the new one.
    const auto found = alarms.lowerBound(rec->idalarm);
    // Example: with ids 3 and 7 cached, putting 5 finds 7, the keys differ, and 5 is inserted
    // before 7 using that hint; putting 7 finds 7 itself and its slot is reused.
    if (found != alarms.end() && found.key() == rec->idalarm) {
        // The old record's customer loses this id first; when the customer is unchanged, its set
        // may be erased here and recreated below.
        remCust((*found)->idcust, rec->idalarm);
        *found = shared;
    } else {
        alarms.insert(found, rec->idalarm, shared);
    }
    alarmsOfCust[rec->idcust].insert(rec->idalarm);
    return shared;
}

bool Alarmcache::_unsafe_rem(uint idalarm)
{
    const auto found = alarms.find(idalarm);
    if (found == alarms.end())
        return false;
    const int idcust = (*found)->idcust;
    alarms.erase(found);
    remCust(idcust, idalarm);
    return true;
}

void Alarmcache::remCust(int idcust, uint idalarm)
{
    const auto ofCust = alarmsOfCust.find(idcust);
    if (ofCust != alarmsOfCust.end()) {
        ofCust->remove(idalarm);
        if (ofCust->isEmpty())
            alarmsOfCust.erase(ofCust);
    }
}

bool Alarmcache::_unsafe_upd(uint idalarm, Invariant<int>& fact, Invariant<int>& code)
{
    const auto found = alarms.find(idalarm);
    if (found == alarms.end())
        return false;
    // Nothing to change: the alarm is reported as found without being copied.
    if (!fact.isSet() && !code.isSet())
        return true;
    // Readers may hold the cached record: store a changed copy instead.
    auto changed = SharedAlarmrec::create(**found);
    if (fact.isSet())
        changed->fact = fact.value();
    if (code.isSet()) {
        changed->code = code.value();
        changed->codetext = velmor::tvra::event::code::toString(code.value(), false);
    }
    *found = changed;
    return true;
}

void Alarmcache::_unsafe_clear()
{
    alarms.clear();
    alarmsOfCust.clear();
}

void Alarmcache::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
