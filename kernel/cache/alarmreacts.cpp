/*
 * Caches alarm reactions under an (alarm id, idreact) key, with three derived indexes. For each
 * object and each customer, a map goes from idreact to the alarm that last indexed it, and for
 * each idreact a list holds customers, one entry per cached reaction. index and unindex keep these
 * in step on every put, remove and customer or object change. Overdue reactions get
 * NotAcceptedInTime by the replaceable clock, either on put or in the doCheck sweep, which swaps
 * in flagged copies.
 */
#include "kernel/cache/alarmreacts.h"

#include "core/util/cachelock.h"
#include "core/util/tdatetime.h"
#include "kernel/records/recordtypes.h"

using velmor::tvra::Alarmreact;

namespace {

// Erases the executor's entry of an inner index map only when it names this
// alarm: a later reaction of the same executor may have taken the entry over.
void eraseIfNames(QMap<int, QMap<int, uint>>& byId, int id, int idreact, uint idalarm)
{
    const auto inner = byId.find(id);
    if (inner == byId.end())
        return;
    const auto entry = inner->find(idreact);
    if (entry != inner->end() && *entry == idalarm)
        inner->erase(entry);
}

} // namespace

Alarmreacts::Alarmreacts(QObject* parent)
    : Thrsafe(parent)
    , clock(&velmor::utils::currentTimestamp)
{
    registerKernelRecordTypes();
}

uint Alarmreacts::getIdAlarm(int idreact, int idcust, int idobj) const
{
    CacheReadLocker lock(this);
    // A non-negative idcust selects the customer index; otherwise idobj is looked up in the object
    // index. Example: idcust -1 and idobj 42 read reactsOfObj[42][idreact], giving 0 when absent.
    const QMap<int, QMap<int, uint>>& byId = idcust >= 0 ? reactsOfCust : reactsOfObj;
    return byId.value(idcust >= 0 ? idcust : idobj).value(idreact, 0);
}

QSet<int> Alarmreacts::getReactIds(int idcust) const
{
    if (idcust < 0)
        return {};
    CacheReadLocker lock(this);
    // The idreact keys of this customer's inner map; an unknown customer gives an empty set.
    const QList<int> ids = reactsOfCust.value(idcust).keys();
    return QSet<int>(ids.cbegin(), ids.cend());
}

QSet<int> Alarmreacts::getReactCustIds(int idreact) const
{
    CacheReadLocker lock(this);
    // The list holds one entry per cached reaction, so a customer can appear repeatedly; the set
    // collapses the duplicates.
    const QList<int> ids = custsOfReact.value(idreact);
    return QSet<int>(ids.cbegin(), ids.cend());
}

QList<SharedAlarmreact> Alarmreacts::readByExec(QSet<int> execs) const
{
    QList<SharedAlarmreact> list;
    CacheReadLocker lock(this);
    // Every reaction is scanned, and the set lookup on idreact decides membership.
    for (const SharedAlarmreact& react : reacts) {
        if (execs.contains(react->idreact))
            list.append(react);
    }
    return list;
}

SharedAlarmreact Alarmreacts::get(uint idalarm, int idreact) const
{
    CacheReadLocker lock(this);
    return _unsafe_get(idalarm, idreact);
}

QList<int> Alarmreacts::getActiveExecs() const
{
    CacheReadLocker lock(this);
    return activeExecs;
}

QMap<int, QString> Alarmreacts::getStatusExecs() const
{
    CacheReadLocker lock(this);
    return statusExecs;
}

void Alarmreacts::index(const Alarmreact& react)
{
    custsOfReact[react.idreact].append(react.idcust);
    reactsOfObj[react.idobj][react.idreact] = react.idalarm;
    reactsOfCust[react.idcust][react.idreact] = react.idalarm;
}

void Alarmreacts::unindex(const Alarmreact& react)
{
    eraseIfNames(reactsOfObj, react.idobj, react.idreact, react.idalarm);
    eraseIfNames(reactsOfCust, react.idcust, react.idreact, react.idalarm);
    const auto custs = custsOfReact.find(react.idreact);
    if (custs != custsOfReact.end())
        custs->removeOne(react.idcust);
}

SharedAlarmreact Alarmreacts::_unsafe_put(Alarmreact* react)
{
    SharedAlarmreact shared(react);
    // Removing first unindexes any reaction stored under the same key, so its index entries and
    // customer-list entry are not left behind.
    _unsafe_rem(react->idalarm, react->idreact);
    reacts.insert(react->key(), shared);
    index(*react);
    // Not yet handed out: the flag may be set on the record itself.
    if (isOverdue(*react, clock()))
        react->flags |= Alarmreact::NotAcceptedInTime;
    return shared;
}

bool Alarmreacts::_unsafe_rem(uint idalarm, int idreact)
{
    const auto found = reacts.find({idalarm, idreact});
    if (found == reacts.end())
        return false;
    const SharedAlarmreact react = *found;
    reacts.erase(found);
    // unindex uses the stored record, whose idcust and idobj are the ones index used.
    unindex(*react);
    return true;
}

SharedAlarmreact Alarmreacts::_unsafe_get(uint idalarm, int idreact) const
{
    return reacts.value({idalarm, idreact});
}

SharedAlarmreact Alarmreacts::_unsafe_change(uint idalarm, int idreact,
                                             const std::function<void(Alarmreact&)>& change)
{
    const auto found = reacts.find({idalarm, idreact});
    if (found == reacts.end())
        return {};
    const SharedAlarmreact old = *found;
    auto changed = SharedAlarmreact::create(*old);
    change(*changed);
    // The key is what the reaction is cached under; a change cannot move it.
    changed->idalarm = idalarm;
    changed->idreact = idreact;
    *found = changed;
    // Indexes are rebuilt only when the customer or object changed; changes to other fields leave
    // them valid.
    if (changed->idcust != old->idcust || changed->idobj != old->idobj) {
        unindex(*old);
        index(*changed);
    }
    return changed;
}

void Alarmreacts::_unsafe_set_activeExecs(QList<int>& ids)
{
    activeExecs = ids;
}

void Alarmreacts::_unsafe_set_statusExec(int idexec, QString& status)
{
    // Inserting replaces any earlier status of the same executor; statuses are dropped only by
    // clear.
    statusExecs.insert(idexec, status);
}

bool Alarmreacts::isOverdue(const Alarmreact& react, const QDateTime& now) const
{
    const short stopping = Alarmreact::Accepted | Alarmreact::Declined
                           | Alarmreact::NotAcceptedInTime;
    // Example: with a 300-second timeout, dtStart 10:00:00 and now 10:05:00, secsTo gives 300 and
    // the reaction is overdue. Accepting, declining or an earlier flag stops it, so each reaction
    // is flagged at most once.
    return react.startCode == 1000 && react.dtStart.isValid() && !(react.flags & stopping)
           && react.dtStart.secsTo(now) >= acceptTimeoutSeconds;
}

QSet<QPairUintInt> Alarmreacts::doCheck()
{
    QSet<QPairUintInt> flagged;
    // The write lock is needed because overdue records are swapped in place for flagged copies.
    CacheWriteLocker lock(this);
    const QDateTime now = clock();
    for (auto it = reacts.begin(); it != reacts.end(); ++it) {
        if (!isOverdue(**it, now))
            continue;
        // Readers may hold the cached record: store a flagged copy.
        auto changed = SharedAlarmreact::create(**it);
        changed->flags |= Alarmreact::NotAcceptedInTime;
        *it = changed;
        // Only keys flagged by this sweep are returned.
        flagged.insert(it.key());
    }
    return flagged;
}

void Alarmreacts::clear()
{
    CacheWriteLocker lock(this);
    reacts.clear();
    reactsOfObj.clear();
    reactsOfCust.clear();
    // Emptied too, so that reactions sent again after a reconnection do not
    // count their customers twice.
    custsOfReact.clear();
    statusExecs.clear();
    activeExecs.clear();
}

void Alarmreacts::setClock(std::function<QDateTime()> clock)
{
    CacheWriteLocker lock(this);
    // The new clock is used by later puts and sweeps.
    this->clock = std::move(clock);
}

void Alarmreacts::setAcceptTimeout(int seconds)
{
    CacheWriteLocker lock(this);
    // Taken under the write lock, so a running sweep sees one value throughout.
    acceptTimeoutSeconds = seconds;
}
