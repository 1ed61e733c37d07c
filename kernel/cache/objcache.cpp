/*
 * Caches object records by id as shared pointers. _unsafe_put builds indexes beside them and
 * remove() undoes them: the smallest object id per customer, ids per type, children per parent,
 * the ids obj::isCommunit accepts, and idObjtypeK. Side tables hold text and camera parameters per
 * object, and a change time per dictionary type. Updates copy the record and store the copy
 * through replace(), which leaves the indexes alone, so an earlier pointer never changes. Methods
 * named _unsafe_ expect the caller to hold the lock.
 */
#include "kernel/cache/objcache.h"

#include "core/records/objtree.h"
#include "core/util/cachelock.h"
#include "core/util/tdatetime.h"
#include "core/vocab/objmodel.h"
#include "kernel/cache/objwalk.h"

#include <QDateTime>
#include <QDebug>

#include <climits>
#include <stdexcept>

using namespace velmor::tvra;

namespace {

// A root device: a turnstile, or a security device that is neither a
// communication unit nor one of the hub and module subtypes.
bool isRootDevice(const Objrec* rec)
{
    if (rec->type == 150)
        return true;
    if (rec->type != 157 || obj::isCommunit(157, rec->subtype, true))
        return false;
    switch (rec->subtype) {
    case 703: case 704: case 709: case 710: case 712: case 716:
        return false;
    default:
        return true;
    }
}

// Copies a record; the caller stores the copy with replace().
Objrec* copyOf(const SharedObjrec& rec)
{
    return new Objrec(*rec);
}

} // namespace

Objcache::Objcache(QObject* parent)
    : Thrsafe(parent)
{
}

bool Objcache::_unsafe_put(Objrec* rec, Changes* changes)
{
    const int id = rec->id;
    // This is checked before anything is touched, so a throw leaves the cache as it was and the
    // record unstored.
    if (!obj::isValidId(id)) {
        qCritical().noquote() << this << QStringLiteral("failed put obj: invalid id#%1").arg(id);
        throw std::out_of_range("invalid id");
    }
    // A record stored again for the same customer keeps its index entry, which
    // saves the search for the customer's next smallest id.
    const SharedObjrec old = _unsafe_get(id);
    const bool sameCustomer = old && old->idcust == rec->idcust;
    // Removes any old record under this id but keeps its text. On a replacement both remove and
    // the code below report to changes, so a communit put again sets both remCommunit and
    // addCommunit.
    const bool replaced = remove(id, false, changes, nullptr, nullptr, sameCustomer);
    objs.insert(id, SharedObjrec(rec));
    // The latest stored record with this type and local address is remembered; remove() resets the
    // id to -1 when that record goes.
    if (rec->type == 240 && rec->localaddr == 1)
        idObjtypeK = id;
    if (rec->idcust >= 0)
        indexCustomer(rec->idcust, id);
    typeIndex[rec->type].insert(id);
    childIndex[rec->parent].insert(id);
    if (obj::isCommunit(rec->type, rec->subtype, false)) {
        if (changes)
            *changes |= addCommunit;
        communits.insert(id);
    }
    if (obj::isDict(rec->type) && changes)
        *changes |= addDict;
    _unsafe_changed(rec);
    return replaced;
}

bool Objcache::put(Objrec* rec)
{
    CacheWriteLocker lock(this);
    try {
        _unsafe_put(rec, nullptr);
        return true;
    } catch (...) {
        return false;
    }
}

bool Objcache::_unsafe_rem(int id, bool remStrdata, Changes* changes, int* type, int* subtype)
{
    return remove(id, remStrdata, changes, type, subtype, false);
}

bool Objcache::remove(int id, bool remStrdata, Changes* changes, int* type, int* subtype,
                      bool keepCustomerEntry)
{
    // The record leaves objs first, so the rescan in unindexCustomer cannot find it again.
    const SharedObjrec rec = objs.take(id);
    if (!rec)
        return false;
    if (type)
        *type = rec->type;
    if (subtype)
        *subtype = rec->subtype;
    if (id == idObjtypeK)
        idObjtypeK = -1;
    if (!keepCustomerEntry)
        unindexCustomer(rec->idcust, id);
    auto types = typeIndex.find(rec->type);
    if (types != typeIndex.end())
        types->remove(id);
    auto children = childIndex.find(rec->parent);
    if (children != childIndex.end())
        children->remove(id);
    // remove() tells whether the id was in the set, so remCommunit is raised only for a listed
    // one.
    if (communits.remove(id) && changes)
        *changes |= remCommunit;
    if (changes && obj::isDict(rec->type))
        *changes |= remDict;
    if (remStrdata)
        strdata.remove(id);
    // Stamped with the removed record's type, so deleting a dictionary record counts as a change.
    _unsafe_changed(rec.data());
    return true;
}

bool Objcache::rem(int id, Changes* changes)
{
    CacheWriteLocker lock(this);
    return _unsafe_rem(id, true, changes, nullptr, nullptr);
}

// Keeps the smallest id per customer: ids 40 then 12 give 12, and a later 30 leaves 12.
void Objcache::indexCustomer(int idcust, int id)
{
    auto entry = custIndex.find(idcust);
    if (entry == custIndex.end())
        custIndex.insert(idcust, id);
    else if (id < entry.value())
        entry.value() = id;
}

// Acts only when the removed id is the indexed one, and then scans every record. With ids 12 and
// 40, removing 12 moves the entry to 40, while removing 40 leaves it at 12.
void Objcache::unindexCustomer(int idcust, int id)
{
    auto entry = custIndex.find(idcust);
    if (entry == custIndex.end() || entry.value() != id)
        return;
    int smallest = INT_MAX;
    for (const SharedObjrec& other : qAsConst(objs)) {
        if (other->idcust == idcust) {
            smallest = other->id;   // objs is ordered by id: the first match is the smallest
            break;
        }
    }
    if (smallest == INT_MAX)
        custIndex.erase(entry);
    else
        entry.value() = smallest;
}

// Swaps in a copy without touching any index. The callers change only state fields, infstate,
// dtsocket, label, flags and localaddr, never id, idcust, type, subtype or parent.
void Objcache::replace(Objrec* copy)
{
    objs.insert(copy->id, SharedObjrec(copy));
}

// Stores a copy only when some value differs, and returns whether one did. idcust and idcustParent
// are filled either way; idcustParent comes from the nearest ancestor that is not transparent, and
// is -1 when there is none. The communit flag and the dictionary stamp are set even when nothing
// changed.
bool Objcache::_unsafe_applyState(int id, int state, int extstate, short hwstate, short chanstate,
                                  double dtstate, double dtstate2, int& idcust, int& idcustParent,
                                  Changes* changes)
{
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return false;
    // A NaN time never equals anything, so it always counts as a change.
    const bool changed = rec->state != state || rec->extstate != extstate || rec->hwstate != hwstate
        || rec->chanstate != chanstate || !(rec->dtstate == dtstate) || !(rec->dtstate2 == dtstate2);
    if (changed) {
        Objrec* copy = copyOf(rec);
        copy->state = state;
        copy->extstate = extstate;
        copy->hwstate = hwstate;
        copy->chanstate = chanstate;
        copy->dtstate = dtstate;
        copy->dtstate2 = dtstate2;
        replace(copy);
    }
    if (changes && communits.contains(id))
        *changes |= communit;
    _unsafe_changed(rec.data());

    idcust = rec->idcust;
    idcustParent = -1;
    // The walk starts at the parent, so the object is never its own answer.
    const SharedObjrec ancestor = _unsafe_getParent(id, [](Objrec* o) {
        return !obj::isTransparent(o->type, o->subtype);
    });
    if (ancestor)
        idcustParent = ancestor->idcust;
    return changed;
}

// Copies the record even when infstate is unchanged; idcust is set only on success.
bool Objcache::setInfstate(int id, int infstate, int& idcust)
{
    CacheWriteLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return false;
    Objrec* copy = copyOf(rec);
    copy->infstate = infstate;
    replace(copy);
    _unsafe_changed(copy);
    idcust = copy->idcust;
    return true;
}

bool Objcache::setSocket(int id, bool connected)
{
    CacheWriteLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return false;
    Objrec* copy = copyOf(rec);
    // When connected, stores the current time converted to TDateTime; otherwise stores 0.0.
    copy->dtsocket = connected ? toTDateTime(velmor::utils::currentTimestamp()) : 0.0;
    replace(copy);
    _unsafe_changed(copy);
    return true;
}

// Text may be stored for an id with no cached record; the stamp is updated only when the record is
// cached. Returns whether text was already there.
bool Objcache::_unsafe_setStrdata(int id, const QString& text)
{
    const bool had = strdata.contains(id);
    strdata.insert(id, text);
    if (const SharedObjrec rec = _unsafe_get(id))
        _unsafe_changed(rec.data());
    return had;
}

bool Objcache::setStrdata(int id, const QString& text)
{
    CacheWriteLocker lock(this);
    return _unsafe_setStrdata(id, text);
}

// Takes ownership of param; returns whether a parameter set already existed under the id.
bool Objcache::_unsafe_setDataVideocam(int id, VideocamParam* param)
{
    const bool had = videocams.contains(id);
    videocams.insert(id, QSharedPointer<VideocamParam>(param));
    return had;
}

// Null when the object is not cached; unlike the five-argument overload, it creates nothing.
SharedDinode Objcache::setDinode(int id, const QString& label, short flags)
{
    CacheWriteLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return {};
    Objrec* copy = copyOf(rec);
    copy->label.setText(label);
    copy->flags = flags;
    replace(copy);
    _unsafe_changed(copy);
    return _strict_makeDinode(copy);
}

// Both moves run under one write lock, so readers see both positions or neither. Each id is
// handled on its own and yields null when unknown.
QPair<SharedDinode, SharedDinode> Objcache::setDinode(int id1, int pos1, int id2, int pos2)
{
    CacheWriteLocker lock(this);
    auto move = [this](int id, int pos) -> SharedDinode {
        const SharedObjrec rec = _unsafe_get(id);
        if (!rec)
            return {};
        Objrec* copy = copyOf(rec);
        copy->localaddr = pos;
        replace(copy);
        _unsafe_changed(copy);
        return _strict_makeDinode(copy);
    };
    const SharedDinode first = move(id1, pos1);
    const SharedDinode second = move(id2, pos2);
    return {first, second};
}

SharedDinode Objcache::setDinode(int id, const QString& label, int type, int pos, short flags)
{
    CacheWriteLocker lock(this);
    if (const SharedObjrec rec = _unsafe_get(id)) {
        Objrec* copy = copyOf(rec);
        copy->label.setText(label);
        copy->flags = flags;
        copy->localaddr = pos;
        replace(copy);
        _unsafe_changed(copy);
        return _strict_makeDinode(copy);
    }
    // A node the workstation creates itself: under no real parent and no
    // customer, every other field zero.
    Objrec* rec = new Objrec();
    rec->id = id;
    rec->parent = -1;
    rec->type = type;
    rec->localaddr = pos;
    rec->flags = flags;
    rec->idcust = -1;
    rec->label.setText(label);
    // _unsafe_put throws before storing, so the record is freed here and a null node is returned.
    try {
        _unsafe_put(rec, nullptr);
    } catch (...) {
        delete rec;
        return {};
    }
    return _strict_makeDinode(rec);
}

// Unlike rem(), this also drops the camera parameters and dictionary stamps, and resets
// idObjtypeK.
void Objcache::clear()
{
    CacheWriteLocker lock(this);
    objs.clear();
    custIndex.clear();
    typeIndex.clear();
    childIndex.clear();
    communits.clear();
    strdata.clear();
    videocams.clear();
    dictStamps.clear();
    idObjtypeK = -1;
}

void Objcache::_unsafe_changed(const Objrec* rec)
{
    // Two changes within one millisecond get the same stamp; a type never stamped reads as 0.
    if (obj::isDict(rec->type))
        dictStamps.insert(rec->type, QDateTime::currentMSecsSinceEpoch());
}

// Builds a fresh node from the record and its text, so the caller must hold the lock; missing text
// gives an empty string.
SharedDinode Objcache::_strict_makeDinode(const Objrec* rec) const
{
    SharedDinode node(new Dinode);
    node->id = rec->id;
    node->pos = rec->localaddr;
    node->type = rec->type;
    node->label = rec->label.text();
    node->flags = rec->flags;
    node->strdata = strdata.value(rec->id, QString(QLatin1String("")));
    return node;
}

SharedObjrec Objcache::get(int id) const
{
    CacheReadLocker lock(this);
    return _unsafe_get(id);
}

SharedObjrec Objcache::_unsafe_get(int id) const
{
    return objs.value(id);
}

int Objcache::_unsafe_getType(int id) const
{
    const SharedObjrec rec = _unsafe_get(id);
    return rec ? rec->type : -1;
}

int Objcache::getCustId(int id) const
{
    CacheReadLocker lock(this);
    return _unsafe_getCustId(id);
}

int Objcache::_unsafe_getCustId(int id) const
{
    const SharedObjrec rec = _unsafe_get(id);
    return rec ? rec->idcust : -1;
}

int Objcache::getIdByCustId(int idcust) const
{
    if (idcust < 0)
        return -1;
    CacheReadLocker lock(this);
    return _unsafe_getIdByCustId(idcust);
}

int Objcache::_unsafe_getIdByCustId(int idcust) const
{
    return custIndex.value(idcust, -1);
}

bool Objcache::getLabel(int id, QString& label) const
{
    // Ids below 1 answer false without calling use(), and label is left untouched.
    return id >= 1 && use(id, [&label](Objrec* rec) { label = rec->label.text(); });
}

QString Objcache::getLabel(int id) const
{
    QString label;
    getLabel(id, label);
    return label;
}

// Follows parent links from the parent of id and returns the first known ancestor that pred
// accepts, or simply the parent when pred is empty. With id → 7 → 3 and 3's parent unknown, it
// returns 7 if pred takes 7, else 3 if pred takes 3, else null. The step bound is objs.size() + 1.
SharedObjrec Objcache::_unsafe_getParent(int id, const std::function<bool(Objrec*)>& pred) const
{
    SharedObjrec current = _unsafe_get(id);
    // The walk ends at an unknown id; a cycle in the Kernel's data ends it too.
    for (int steps = objs.size(); current && steps >= 0; --steps) {
        current = _unsafe_get(current->parent);
        if (current && (!pred || pred(current.data())))
            return current;
    }
    return {};
}

SharedObjrec Objcache::_unsafe_getParentByTypeSubtype(int id, const std::function<bool(int, int)>& pred) const
{
    if (!pred)
        return _unsafe_getParent(id, {});
    return _unsafe_getParent(id, [&pred](Objrec* o) { return pred(o->type, o->subtype); });
}

SharedObjrec Objcache::getParentByTypeSubtype(int id, const std::function<bool(int, int)>& pred) const
{
    CacheReadLocker lock(this);
    return _unsafe_getParentByTypeSubtype(id, pred);
}

int Objcache::getParentIdIf(int id, int type, int parentType) const
{
    CacheReadLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec || rec->type != type)
        return id;
    const SharedObjrec parent = _unsafe_getParent(id, [parentType](Objrec* o) { return o->type == parentType; });
    // Falls back to id itself when no ancestor has parentType.
    return parent ? parent->id : id;
}

SharedObjrec Objcache::_unsafe_getRoot(int id) const
{
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return {};
    // A root device is its own root; otherwise the nearest root ancestor is returned, or null.
    if (isRootDevice(rec.data()))
        return rec;
    return _unsafe_getParent(id, [](Objrec* o) { return isRootDevice(o); });
}

bool Objcache::isActiveByCustId(int idcust, const QSet<int>& types) const
{
    if (idcust < 0)
        return false;
    CacheReadLocker lock(this);
    // Checks only the customer's indexed object, the one with the smallest id; an unindexed
    // customer gives -1 and so null.
    const SharedObjrec rec = _unsafe_get(_unsafe_getIdByCustId(idcust));
    if (!rec)
        return false;
    // A type listed in types counts as active without asking obj::isActive.
    if (types.contains(rec->type))
        return true;
    return obj::isActive(rec.data(), objcacheLookup(*this));
}

SharedObjrecs Objcache::getObjs(int type) const
{
    CacheReadLocker lock(this);
    SharedObjrecs list;
    foreachOfType(type, [&list](const SharedObjrec& rec) { list.append(rec); });
    return list;
}

// Appends to ids without clearing it. A type below 0 accepts any type, and activeOnly keeps only
// records whose flags obj::isActive accepts. The order is that of the set, which is unspecified.
void Objcache::getChildrenId(int id, QList<int>& ids, int type, bool activeOnly) const
{
    if (id < 0)
        return;
    CacheReadLocker lock(this);
    const QSet<int> children = childIndex.value(id);
    for (int child : children) {
        const SharedObjrec rec = _unsafe_get(child);
        if (!rec || (type >= 0 && rec->type != type) || (activeOnly && !obj::isActive(rec->flags)))
            continue;
        ids.append(child);
    }
}

void Objcache::readCommunits(SharedObjrecs& list, const std::function<bool(Objrec*)>& pred) const
{
    CacheReadLocker lock(this);
    // Iterates a copy of the set; an empty pred takes every cached communit.
    const QSet<int> ids = communits;
    for (int id : ids) {
        const SharedObjrec rec = _unsafe_get(id);
        if (rec && (!pred || pred(rec.data())))
            list.append(rec);
    }
}

VideocamParam Objcache::getDataVideocam(int id) const
{
    CacheReadLocker lock(this);
    const QSharedPointer<VideocamParam> param = videocams.value(id);
    return param ? *param : VideocamParam();
}

SharedDinode Objcache::getDinode(int id) const
{
    CacheReadLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    return rec ? _strict_makeDinode(rec.data()) : SharedDinode();
}

qint64 Objcache::getDictChangestamp(int type) const
{
    CacheReadLocker lock(this);
    return dictStamps.value(type, 0);
}

int Objcache::getIdObjtypeK() const
{
    CacheReadLocker lock(this);
    // -1 until a matching record is put, and again after it is removed or the cache is cleared.
    return idObjtypeK;
}
