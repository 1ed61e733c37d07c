/*
 * Caches alarm records by alarm id, with a second index from customer id to the set of that
 * customer's alarm ids. Public readers wrap each lookup in explicit lockRead/unlockRead pairs and
 * return shared pointers or plain values. The _unsafe_ members expect the caller to already hold
 * the write lock, the pattern clear follows. Updates never edit a stored record: _unsafe_upd swaps
 * in an edited copy, so a pointer returned earlier keeps its old values.
 */
#include "kernel/alarmcache.h"

#include "core/eventcode.h"
#include "kernel/recordtypes.h"

using velmor::tvra::Alarmrec;

Alarmcache::Alarmcache(QObject* parent)
    : Thrsafe(parent)
{
    registerKernelRecordTypes();
}

SharedAlarmrec Alarmcache::get(uint idalarm) const
{
    // Id 0 is never looked up and yields a null pointer, as does any id that is not cached.
    if (idalarm == 0)
        return {};
    lockRead();
    SharedAlarmrec rec = alarms.value(idalarm);
    unlockRead();
    return rec;
}

SharedAlarmrec Alarmcache::getByIdCust(int idcust) const
{
    if (idcust < 0)
        return {};
    lockRead();
    SharedAlarmrec rec;
    const auto found = alarmsOfCust.constFind(idcust);
    // Emptiness is checked before constBegin is dereferenced; the id taken is whichever the set
    // yields first, not necessarily the lowest.
    if (found != alarmsOfCust.constEnd() && !found->isEmpty())
        rec = alarms.value(*found->constBegin());
    unlockRead();
    return rec;
}

bool Alarmcache::containsCust(int idcust) const
{
    if (idcust < 0)
        return false;
    lockRead();
    const bool contains = alarmsOfCust.contains(idcust);
    unlockRead();
    return contains;
}

uint Alarmcache::findIdAlarm(int idpot, std::function<bool(const Alarmrec&)> matches) const
{
    lockRead();
    uint idalarm = 0;
    // Linear scan over every cached alarm; matches runs only for records of the requested idpot,
    // and the first hit wins.
    for (const SharedAlarmrec& rec : alarms) {
        if (rec->idpot == idpot && matches(*rec)) {
            idalarm = rec->idalarm;
            break;
        }
    }
    unlockRead();
    return idalarm;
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
    lockRead();
    const SharedAlarmrec rec = alarms.value(idalarm);
    unlockRead();
    // The field is read after unlocking, from the pointer copied under the lock; updates replace
    // records rather than editing them.
    return rec ? rec->idpot : -1;
}

int Alarmcache::getAlarmFact(uint idalarm) const
{
    if (idalarm == 0)
        return -1;
    lockRead();
    const SharedAlarmrec rec = alarms.value(idalarm);
    unlockRead();
    return rec ? rec->fact : -1;
}

bool Alarmcache::use(uint idalarm, std::function<void(Alarmrec*)> function) const
{
    if (idalarm == 0)
        return false;
    lockRead();
    const SharedAlarmrec rec = alarms.value(idalarm);
    // The callback runs while the read lock is still held.
    if (rec)
        function(rec.data());
    unlockRead();
    return !rec.isNull();
}

SharedAlarmrec Alarmcache::_unsafe_put(Alarmrec* rec)
{
    SharedAlarmrec shared(rec);
    // Removing first also drops the id from its old customer's set, so a record whose idcust
    // changed is not indexed under both customers.
    _unsafe_rem(rec->idalarm);
    alarms.insert(rec->idalarm, shared);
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
    const auto ofCust = alarmsOfCust.find(idcust);
    if (ofCust != alarmsOfCust.end()) {
        ofCust->remove(idalarm);
        if (ofCust->isEmpty())
            alarmsOfCust.erase(ofCust);
    }
    return true;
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
        // codetext is recomputed so that it always matches the new code.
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
    lockWrite();
    _unsafe_clear();
    unlock();
}
