/*
 * Keeps each customer card under a shared pointer keyed by id, plus an index from (custnum,
 * zonenum) to id and, for each range id, the set of its card ids. The _unsafe_ writers expect the
 * caller to hold the write lock, and each getter takes the read lock itself, many of them through
 * use(). A card is replaced rather than edited, so a pointer handed out earlier keeps its old
 * values.
 */
#include "kernel/cache/custcache.h"

#include "core/util/cachelock.h"
#include "core/vocab/custstate.h"
#include "core/vocab/domaintexts.h"

#include <QRegularExpression>

using velmor::tvra::Custrec;

Custcache::Custcache(QObject* parent)
    : Thrsafe(parent)
{
}

SharedCustrec Custcache::get(int idcust) const
{
    CacheReadLocker lock(this);
    return _unsafe_get(idcust);
}

// The text is parsed before locking. "12.3" gives custnum 12 and zonenum 3. In "12" the empty
// second group fails toInt, so the key is (12, -1). "12.3.4" does not match and gives null.
SharedCustrec Custcache::get(const QString& text) const
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)[\\.]{0,1}(\\d*)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    bool ok = false;
    // A digit run that overflows int fails toInt and is mapped to -1 rather than left at 0.
    int custnum = match.captured(1).toInt(&ok);
    if (!ok)
        custnum = -1;
    int zonenum = match.captured(2).toInt(&ok);
    if (!ok)
        zonenum = -1;
    CacheReadLocker lock(this);
    const int idcust = idByNumber.value(qMakePair(custnum, zonenum), -1);
    // Only ids above 0 count as found; a missing key gives -1 and so a null card.
    return idcust > 0 ? _unsafe_get(idcust) : SharedCustrec();
}

int Custcache::getIdCust(int custnum, int zonenum) const
{
    CacheReadLocker lock(this);
    return idByNumber.value(qMakePair(custnum, zonenum), -1);
}

// Appends to out without clearing it and returns false only for an unknown range. A range whose
// cards were all removed keeps its empty set, so it answers true with nothing appended.
bool Custcache::getIdsCust(int iddiap, QList<int>& out) const
{
    CacheReadLocker lock(this);
    if (iddiap < 0) {
        out.append(cards.keys());
        return true;
    }
    const auto set = custsOfDiap.constFind(iddiap);
    if (set == custsOfDiap.constEnd())
        return false;
    for (int idcust : *set)
        out.append(idcust);
    return true;
}

QString Custcache::getName(int idcust) const
{
    QString name;
    // An uncached card or a negative id leaves the name empty.
    use(idcust, [&name](Custrec* rec) { name = rec->name.text(); });
    return name;
}

// The out-pointers may be null. When the card is not cached they stay untouched and the text is
// empty.
QString Custcache::getCustzonenum(int idcust, int* custnum, int* zonenum) const
{
    QString text;
    use(idcust, [&](Custrec* rec) {
        if (custnum)
            *custnum = rec->custnum;
        if (zonenum)
            *zonenum = rec->zonenum;
        text = velmor::tvra::toCustzonenum(rec->custnum, rec->zonenum);
    });
    return text;
}

// Returns false and leaves both outputs untouched when the card is not cached.
bool Custcache::getState(int idcust, int& state, int& extstate) const
{
    return use(idcust, [&](Custrec* rec) {
        state = rec->state;
        extstate = rec->extstate;
    });
}

// Each getter below passes a capture-free lambda, which converts to this plain function pointer;
// read runs inside use().
int Custcache::field(int idcust, int missing, int (*read)(const Custrec&)) const
{
    int value = missing;
    use(idcust, [&](Custrec* rec) { value = read(*rec); });
    return value;
}

int Custcache::getState(int idcust) const
{
    // These getters answer -1 for an unknown card or a negative id.
    return field(idcust, -1, [](const Custrec& r) { return int(r.state); });
}

int Custcache::getZone(int idcust) const
{
    return field(idcust, -1, [](const Custrec& r) { return int(r.zonenum); });
}

int Custcache::getCategoryId(int idcust) const
{
    return field(idcust, -1, [](const Custrec& r) { return int(r.idcategory); });
}

int Custcache::getClassId(int idcust) const
{
    return field(idcust, -1, [](const Custrec& r) { return int(r.idclass); });
}

int Custcache::getIdDiap(int idcust) const
{
    return field(idcust, -1, [](const Custrec& r) { return int(r.iddiap); });
}

int Custcache::getIdOrgserv(int idcust) const
{
    return field(idcust, -1, [](const Custrec& r) { return int(r.idorgserv); });
}

int Custcache::getIdOrgreag(int idcust) const
{
    return field(idcust, -1, [](const Custrec& r) { return int(r.idorgreag); });
}

int Custcache::getIdScheme(int idcust) const
{
    return field(idcust, -1, [](const Custrec& r) { return int(r.idscheme); });
}

bool Custcache::getTechinfo(int idcust, int& idorgserv, int& idxo) const
{
    return use(idcust, [&](Custrec* rec) {
        idorgserv = rec->idorgserv;
        idxo = rec->idxo;
    });
}

bool Custcache::isLongarm(int idcust) const
{
    // An uncached card counts as false, since missing is 0.
    return field(idcust, 0, [](const Custrec& r) { return int(velmor::tvra::cust::isLongarm(&r)); }) != 0;
}

// Returns false without locking for a negative id, and false when no card is cached. True means fn
// ran once, while the read lock was held.
bool Custcache::use(int idcust, const std::function<void(Custrec*)>& fn) const
{
    if (idcust < 0)
        return false;
    CacheReadLocker lock(this);
    const SharedCustrec rec = _unsafe_get(idcust);
    if (!rec)
        return false;
    fn(rec.data());
    return true;
}

// Takes ownership of rec. A card with the same id is removed first, so its number and range
// entries go before the new ones are added. Returns true when such a card existed.
bool Custcache::_unsafe_put(Custrec* rec)
{
    // The record is packed: its fields are copied, never bound to references.
    const int idcust = rec->idcust;
    const int iddiap = rec->iddiap;
    const bool replaced = _unsafe_rem(idcust);
    cards.insert(idcust, SharedCustrec(rec));
    diapOf.insert(idcust, iddiap);
    // The card stored last owns its number. For example, if cards 5 and 9 are both numbered (12,
    // -1), the entry points at 9 once 9 is put.
    idByNumber.insert(qMakePair(int(rec->custnum), int(rec->zonenum)), idcust);
    custsOfDiap[iddiap].insert(idcust);
    return replaced;
}

bool Custcache::_unsafe_rem(int idcust)
{
    // take hands back null for an unknown id, and then nothing else is touched.
    const SharedCustrec rec = cards.take(idcust);
    if (!rec)
        return false;
    diapOf.remove(idcust);
    // Another card with the same number may own the entry now: leave it.
    const auto number = idByNumber.find(qMakePair(int(rec->custnum), int(rec->zonenum)));
    if (number != idByNumber.end() && number.value() == idcust)
        idByNumber.erase(number);
    // The range set stays in place even when it becomes empty.
    const auto range = custsOfDiap.find(int(rec->iddiap));
    if (range != custsOfDiap.end())
        range->remove(idcust);
    return true;
}

SharedCustrec Custcache::_unsafe_get(int idcust) const
{
    return cards.value(idcust);
}

// Stores a changed copy, so holders of the old pointer keep their snapshot. The outputs get the
// number and the state from before the change, and are untouched on false. The number itself is
// not changed, so no index needs updating.
bool Custcache::_unsafe_applyState(int idcust, int state, int extstate, double dtstate, int mode,
                                   int& custnum, int& zonenum, int& oldstate, int& oldextstate)
{
    const SharedCustrec rec = _unsafe_get(idcust);
    if (!rec)
        return false;
    custnum = rec->custnum;
    zonenum = rec->zonenum;
    oldstate = rec->state;
    oldextstate = rec->extstate;
    Custrec* copy = new Custrec(*rec);
    copy->dtstate = dtstate;
    copy->mode = mode;
    copy->state = state;
    copy->extstate = extstate;
    cards.insert(idcust, SharedCustrec(copy));
    return true;
}

void Custcache::_unsafe_clear()
{
    cards.clear();
    diapOf.clear();
    custsOfDiap.clear();
    idByNumber.clear();
}

void Custcache::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
