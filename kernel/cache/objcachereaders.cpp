// The readers of the object tree beyond the single look-ups: fields, walks up
// and down, labels, dictionaries and state-information texts.

#include "kernel/cache/objcache.h"

#include "core/util/cachelock.h"
#include "core/util/xml.h"
#include "core/vocab/objmodel.h"
#include "kernel/cache/objwalk.h"
#include "uikit/models/dinodesmodel.h"
#include "uikit/models/plaindictmodel.h"

#include <QPixmap>

#include <algorithm>

using namespace velmor::tvra;

namespace {

// One field of a cached record under the read lock, or `none`.
template <typename T, typename Read>
T fieldOf(const Objcache& cache, int id, T none, Read read)
{
    // The lock lasts only for this call: `read` copies the field out before it is released, and
    // the result is converted to T.
    CacheReadLocker lock(&cache);
    const SharedObjrec rec = cache._unsafe_get(id);
    return rec ? T(read(*rec)) : none;
}

// A strict weak ordering for std::sort, which is not stable, so records with equal local addresses
// end up in no particular order.
bool byLocaladdr(const SharedObjrec& left, const SharedObjrec& right)
{
    return left->localaddr < right->localaddr;
}

} // namespace

SharedObjrec Objcache::getByCustId(int idcust) const
{
    // A negative customer id returns null without taking the lock.
    if (idcust < 0)
        return {};
    // Both look-ups run under one read lock, so the id and its record come from the same state of
    // the cache.
    CacheReadLocker lock(this);
    return _unsafe_get(_unsafe_getIdByCustId(idcust));
}

QString Objcache::getLabelByCustId(int idcust) const
{
    const SharedObjrec rec = getByCustId(idcust);
    return rec ? rec->label.text() : QString();
}

bool Objcache::useByCustId(int idcust, const std::function<void(Objrec*)>& fn) const
{
    if (idcust < 0)
        return false;
    // use() runs inside this read lock, so `fn` sees the record that the customer index pointed at
    // under the same lock.
    CacheReadLocker lock(this);
    return use(_unsafe_getIdByCustId(idcust), fn);
}

bool Objcache::use(int id, const std::function<void(Objrec*)>& fn) const
{
    if (id < 0)
        return false;
    CacheReadLocker lock(this);
    // `rec` keeps the record alive while `fn` runs with its raw pointer; the pointer must not be
    // kept after the call.
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return false;
    fn(rec.data());
    return true;
}

int Objcache::getState(int id) const
{
    return fieldOf(*this, id, -1, [](const Objrec& r) { return r.state; });
}

int Objcache::getExtstate(int id) const
{
    return fieldOf(*this, id, -1, [](const Objrec& r) { return r.extstate; });
}

int Objcache::getHwstate(int id) const
{
    return fieldOf(*this, id, -1, [](const Objrec& r) { return r.hwstate; });
}

int Objcache::getSubtype(int id) const
{
    return fieldOf(*this, id, -1, [](const Objrec& r) { return r.subtype; });
}

QPair<int, int> Objcache::getTypeSubtype(int id) const
{
    // An unknown id gives (-1, -1), so a caller cannot tell it from a record whose type and
    // subtype are both -1.
    return fieldOf(*this, id, qMakePair(-1, -1),
                   [](const Objrec& r) { return qMakePair(int(r.type), int(r.subtype)); });
}

int Objcache::getLuid(int id) const
{
    return fieldOf(*this, id, -1, [](const Objrec& r) { return r.luid; });
}

int Objcache::getSerialnum(int id) const
{
    return fieldOf(*this, id, -1, [](const Objrec& r) { return r.serialnum; });
}

int Objcache::getLocaladdr(int id) const
{
    return fieldOf(*this, id, -1, [](const Objrec& r) { return r.localaddr; });
}

int Objcache::getLocaladdrIf(int id, std::initializer_list<int> const& types) const
{
    // -1 both for an unknown id and for a type outside `types`: with types {155, 157}, a cached
    // record of type 162 also gives -1.
    return fieldOf(*this, id, -1, [&types](const Objrec& r) {
        return std::find(types.begin(), types.end(), r.type) != types.end() ? r.localaddr : -1;
    });
}

bool Objcache::getLabelIf(int id, int type, QString& label) const
{
    CacheReadLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    // On false `label` is left as the caller had it.
    if (!rec || rec->type != type)
        return false;
    label = rec->label.text();
    return true;
}

QString Objcache::getSubtypeString(int id, bool flag) const
{
    return fieldOf(*this, id, QString(),
                   [flag](const Objrec& r) { return obj::subtype::toString(r.type, r.subtype, flag, true); });
}

QString Objcache::getPhone(int id, int which) const
{
    return fieldOf(*this, id, QString(), [which](const Objrec& r) {
        switch (which) {
        case 0:
        case 1:
            return r.phone1.text();
        case 2:
            return r.phone2.text();
        // Any other `which` gives an empty text even for a cached object.
        default:
            return QString();
        }
    });
}

QString Objcache::getGpscall(int id) const
{
    return fieldOf(*this, id, QString(), [](const Objrec& r) { return r.gpscall.text(); });
}

bool Objcache::getGpsinfo(int id, QString& gpscall, QString& gpsinfo) const
{
    CacheReadLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return false;
    gpscall = rec->gpscall.text();
    gpsinfo = rec->gpsinfo.text();
    return true;
}

bool Objcache::isActive(int id) const
{
    return fieldOf(*this, id, false, [](const Objrec& r) { return obj::isActive(r.flags); });
}

bool Objcache::isUktA(int id) const
{
    return fieldOf(*this, id, false, [](const Objrec& r) { return obj::isUktA(r.type, r.subtype); });
}

bool Objcache::hasTestMode(int id) const
{
    // fieldOf calls the lambda while the read lock is held, which the lookup handed to
    // obj::hasTestMode needs for the records it reads.
    return fieldOf(*this, id, false, [this](const Objrec& r) { return obj::hasTestMode(&r, objcacheLookup(*this)); });
}

QString Objcache::getIcon(int id, int size) const
{
    return fieldOf(*this, id, QString(), [size](const Objrec& r) {
        return obj::iconbase(r.type, r.subtype, r.chanstate, int(r.prevchannelprior()), r.dtsocket != 0, size);
    });
}

bool Objcache::getIconimg(int id, QPixmap& pixmap) const
{
    // A cached record is never changed once stored: painting can wait until
    // the lock is released.
    const SharedObjrec rec = get(id);
    // False both for an unknown id and when the record yields no image.
    return rec && rec->iconimg(pixmap);
}

bool Objcache::isInstantChannel(int id, obj::channel::Instant instant) const
{
    CacheReadLocker lock(this);
    SharedObjrec rec = _unsafe_get(id);
    // A type 162 record is judged by its parent instead. With a cached parent of type 157, the
    // test below runs on the parent's fields. With a parent of any other type the answer is false.
    // With no cached parent, `rec` is null and the next check gives false.
    if (rec && rec->type == 162) {
        rec = _unsafe_get(rec->parent);
        if (rec && rec->type != 157)
            return false;
    }
    if (!rec)
        return false;
    return obj::channel::is(instant, rec->type, rec->subtype, rec->luid, rec->chanstate,
                            int(rec->prevchannelprior()), rec->dtsocket != 0);
}

int Objcache::hasObjHwstate(int id, std::initializer_list<int> const& states, int stopType) const
{
    CacheReadLocker lock(this);
    SharedObjrec rec = _unsafe_get(id);
    // At most one step per cached record: a cycle of parent ids ends here too.
    for (int steps = objs.size(); rec && steps >= 0; --steps) {
        if (stopType >= 0 && rec->type == stopType)
            return -1;
        if (std::find(states.begin(), states.end(), int(rec->hwstate)) != states.end())
            return rec->hwstate;
        rec = _unsafe_get(rec->parent);
    }
    return -1;
}

SharedObjrec Objcache::getParent(int id, const std::function<bool(Objrec*)>& pred) const
{
    CacheReadLocker lock(this);
    return _unsafe_getParent(id, pred);
}

SharedObjrec Objcache::getRoot(int id) const
{
    // A negative id gives null without taking the lock.
    if (id < 0)
        return {};
    CacheReadLocker lock(this);
    return _unsafe_getRoot(id);
}

int Objcache::getRootId(int id) const
{
    const SharedObjrec root = getRoot(id);
    return root ? root->id : -1;
}

bool Objcache::getRootInfo(int id, int* rootId, int* idcust, int* type, int* subtype) const
{
    const SharedObjrec root = getRoot(id);
    if (!root)
        return false;
    // Null out-pointers are skipped; on false none of them is written.
    if (rootId)
        *rootId = root->id;
    if (idcust)
        *idcust = root->idcust;
    if (type)
        *type = root->type;
    if (subtype)
        *subtype = root->subtype;
    return true;
}

void Objcache::_unsafe_foreachParent(int id, const std::function<bool(SharedObjrec)>& fn, bool includeSelf) const
{
    if (id < 0)
        return;
    SharedObjrec rec = _unsafe_get(id);
    // `fn` rejecting the object itself ends the walk before any ancestor.
    if (!rec || (includeSelf && !fn(rec)))
        return;
    // At most objs.size() + 1 parent steps, so a cycle in the parent ids still ends.
    for (int steps = objs.size(); steps >= 0; --steps) {
        rec = _unsafe_get(rec->parent);
        if (!rec || !fn(rec))
            return;
    }
}

void Objcache::foreachParent(int id, const std::function<bool(SharedObjrec)>& fn) const
{
    CacheReadLocker lock(this);
    _unsafe_foreachParent(id, fn, false);
}

bool Objcache::foreachChildrenAt(int id, const std::function<bool(SharedObjrec)>& fn, bool activeOnly,
                                 bool recursive, int depth) const
{
    // Only a missing set returns whether the object itself is cached. A set kept empty after its
    // children were removed returns true, whether or not the object is cached.
    const auto set = childIndex.constFind(id);
    if (set == childIndex.constEnd())
        return objs.contains(id);
    // A copy: the callback may not disturb the iteration.
    const QSet<int> children = set.value();
    for (int child : children) {
        const SharedObjrec rec = _unsafe_get(child);
        // An inactive child is skipped together with its whole subtree, since the walk descends
        // only through children it hands to `fn`.
        if (!rec || (activeOnly && !obj::isActive(rec->flags)))
            continue;
        // `fn` returning false only stops descent into that child; its siblings are still visited.
        if (fn(rec) && recursive && depth < objs.size())
            foreachChildrenAt(child, fn, activeOnly, recursive, depth + 1);
    }
    return true;
}

bool Objcache::_unsafe_foreachChildren(int id, const std::function<bool(SharedObjrec)>& fn, bool activeOnly,
                                       bool recursive) const
{
    return foreachChildrenAt(id, fn, activeOnly, recursive, 0);
}

bool Objcache::foreachChildren(int id, const std::function<bool(Objrec*)>& fn, bool activeOnly, bool recursive) const
{
    CacheReadLocker lock(this);
    // Wraps `fn` so callers see raw pointers, which are valid only during the call, under the
    // lock.
    return _unsafe_foreachChildren(id, [&fn](SharedObjrec rec) { return fn(rec.data()); }, activeOnly, recursive);
}

void Objcache::_unsafe_getChildren(int id, SharedObjrecs& list, bool activeOnly, const QSet<int>* types,
                                   const QSet<int>* typesWithoutCust) const
{
    if (id < 0)
        return;
    // value() gives a copy, or an empty set for an object with no known children.
    const QSet<int> children = childIndex.value(id);
    for (int child : children) {
        const SharedObjrec rec = _unsafe_get(child);
        if (!rec)
            continue;
        // A child without a customer (idcust below 0) is kept only when its type is in
        // `typesWithoutCust`. With {170}, a type 170 child with idcust -1 stays, while a type 162
        // one is dropped. The `types` filter still applies to both.
        if (rec->idcust < 0 && !(typesWithoutCust && typesWithoutCust->contains(rec->type)))
            continue;
        if ((types && !types->contains(rec->type)) || (activeOnly && !obj::isActive(rec->flags)))
            continue;
        // Appends; entries already in `list` stay.
        list.append(rec);
    }
}

void Objcache::getChildren(int id, SharedObjrecs& list, bool activeOnly, const QSet<int>* types,
                           const QSet<int>* typesWithoutCust) const
{
    CacheReadLocker lock(this);
    _unsafe_getChildren(id, list, activeOnly, types, typesWithoutCust);
}

void Objcache::getChildrenCustId(int id, QSet<int>& idcusts, int type) const
{
    if (id < 0)
        return;
    CacheReadLocker lock(this);
    const QSet<int> children = childIndex.value(id);
    for (int child : children) {
        const SharedObjrec rec = _unsafe_get(child);
        // A negative `type` accepts every child. Unlike getChildren there is no customer filter,
        // so a child's idcust is inserted as it stands.
        if (rec && (type < 0 || rec->type == type))
            idcusts.insert(int(rec->idcust));
    }
}

SharedObjrec Objcache::getChildAt(int id, int localaddr) const
{
    CacheReadLocker lock(this);
    SharedObjrec found;
    const QSet<int> children = childIndex.value(id);
    for (int child : children) {
        const SharedObjrec rec = _unsafe_get(child);
        // The set has no order, so among children sharing an address the one returned is not
        // predictable.
        if (rec && rec->localaddr == localaddr)
            found = rec;
    }
    return found;
}

SharedObjrec Objcache::_unsafe_getFirstChild(int id) const
{
    SharedObjrecs children;
    _unsafe_getChildren(id, children, false, nullptr, nullptr);
    SharedObjrec first;
    for (const SharedObjrec& child : qAsConst(children)) {
        // Strict < keeps the first child met among equal addresses. The candidates come from
        // _unsafe_getChildren, so only children with a customer count, and no child gives null.
        if (!first || child->localaddr < first->localaddr)
            first = child;
    }
    return first;
}

void Objcache::filteredChildrenAt(int id, SharedObjrecs& list, const std::function<bool(Objrec*)>& pred,
                                  bool recursive, bool activeOnly, bool withoutCust, int depth) const
{
    // Only the records appended at this level, from `start` up to `end`, are descended into;
    // deeper records are appended by their own calls.
    const int start = list.size();
    const QSet<int> children = childIndex.value(id);
    for (int child : children) {
        const SharedObjrec rec = _unsafe_get(child);
        // A child rejected here hides its whole subtree, because descent goes only through
        // accepted children.
        if (!rec || (rec->idcust < 0 && !withoutCust) || (pred && !pred(rec.data()))
            || (activeOnly && !obj::isActive(rec->flags)))
            continue;
        list.append(rec);
    }
    if (!recursive || depth >= objs.size())
        return;
    const int end = list.size();
    for (int i = start; i < end; ++i)
        filteredChildrenAt(list.at(i)->id, list, pred, true, activeOnly, false, depth + 1);
}

void Objcache::_unsafe_getFilteredChildren(int id, SharedObjrecs& list, const std::function<bool(Objrec*)>& pred,
                                           bool sort, bool recursive, bool activeOnly, bool withoutCust) const
{
    filteredChildrenAt(id, list, pred, recursive, activeOnly, withoutCust, 0);
    // Sorts the whole list, including entries the caller had put in it before.
    if (sort)
        std::sort(list.begin(), list.end(), byLocaladdr);
}

void Objcache::getChildrenBy(int id, SharedObjrecs& list, const std::function<bool(int, int)>& pred, bool recursive,
                             bool activeOnly, bool withoutCust) const
{
    CacheReadLocker lock(this);
    std::function<bool(Objrec*)> recordPred;
    // An empty `pred` leaves `recordPred` empty, which filteredChildrenAt treats as accepting
    // every child. The result is never sorted.
    if (pred)
        recordPred = [&pred](Objrec* o) { return pred(o->type, o->subtype); };
    _unsafe_getFilteredChildren(id, list, recordPred, false, recursive, activeOnly, withoutCust);
}

SharedObjrecs Objcache::getObjs(const std::function<bool(Objrec*)>& pred) const
{
    CacheReadLocker lock(this);
    SharedObjrecs list;
    // QMap iterates in ascending key order, so the list comes out sorted by id.
    for (const SharedObjrec& rec : objs) {
        if (!pred || pred(rec.data()))
            list.append(rec);
    }
    return list;
}

void Objcache::foreachId(const QSet<int>& ids, const std::function<bool(Objrec*)>& fn) const
{
    CacheReadLocker lock(this);
    // Iterates a copy, so `fn` may change the caller's set. Unknown ids are skipped without ending
    // the walk.
    const QSet<int> copy = ids;
    for (int id : copy) {
        const SharedObjrec rec = _unsafe_get(id);
        if (rec && !fn(rec.data()))
            return;
    }
}

bool Objcache::getCommunitLabels(int id, QString& first, QString& second) const
{
    CacheReadLocker lock(this);
    const SharedObjrec rec = _unsafe_get(id);
    if (!rec)
        return false;
    SharedObjrec controller;
    switch (rec->type) {
    case 156:
    case 159:
    case 164:
        first = rec->label.text();
        second = QStringLiteral("%2 (%1)").arg(QString::number(rec->id), rec->ipaddrText());
        return true;
    case 155:
        // A controller (155) is its own; a type 170 record uses its nearest type 155 ancestor and
        // fails without one.
        controller = rec;
        break;
    case 170:
        controller = _unsafe_getParent(id, [](Objrec* o) { return o->type == 155; });
        if (!controller)
            return false;
        break;
    default:
        first = rec->label.text();
        second = QString();
        return true;
    }
    // A controller without a base-station server above it has no first label.
    const SharedObjrec server = _unsafe_getParent(id, [](Objrec* o) { return o->type == 164; });
    first = server ? server->label.text() : QString();
    second = controller->label.text();
    return true;
}

bool Objcache::foreachOfType(int type, const std::function<void(const SharedObjrec&)>& fn) const
{
    const auto set = typeIndex.constFind(type);
    // False only for a type never stored since the last clear; an emptied set returns true without
    // calling `fn`.
    if (set == typeIndex.constEnd())
        return false;
    const QSet<int> ids = set.value();
    for (int id : ids) {
        if (const SharedObjrec rec = _unsafe_get(id))
            fn(rec);
    }
    return true;
}

bool Objcache::readLabels(int type, QSet<QString>& labels) const
{
    CacheReadLocker lock(this);
    return foreachOfType(type, [&labels](const SharedObjrec& rec) { labels.insert(rec->label.text()); });
}

bool Objcache::readDinodes(int type, DinodesModel& model) const
{
    CacheReadLocker lock(this);
    // The model is filled while the read lock is held, so every node comes from the same state of
    // the cache.
    return foreachOfType(type, [this, &model](const SharedObjrec& rec) {
        model.addOrUpdate(_strict_makeDinode(rec.data()));
    });
}

bool Objcache::readDinodes(int type, PlainDictModel& model) const
{
    CacheReadLocker lock(this);
    return foreachOfType(type, [this, &model](const SharedObjrec& rec) {
        model.addDinode(_strict_makeDinode(rec.data()));
    });
}

bool Objcache::getDinodes(int type, QList<SharedDinode>& list, bool sort, bool onlyActive) const
{
    {
        CacheReadLocker lock(this);
        const bool known = foreachOfType(type, [&](const SharedObjrec& rec) {
            SharedDinode node = _strict_makeDinode(rec.data());
            // A response group whose data lacks ISACTIVE counts as active, since the default
            // passed is true.
            if (onlyActive && type == 280 && !xml::getBool(node->strdata, QStringLiteral("ISACTIVE"), true))
                return;
            list.append(node);
        });
        // An unknown type appends nothing, so `list` keeps only what the caller had in it.
        if (!known)
            return false;
    }
    // Sorting runs after the lock is released and orders the whole list by pos, including the
    // caller's earlier entries.
    if (sort)
        std::sort(list.begin(), list.end(),
                  [](const SharedDinode& left, const SharedDinode& right) { return left->pos < right->pos; });
    return true;
}

bool Objcache::_unsafe_getMinodes(int type, QList<QSharedPointer<Minode>>& nodes) const
{
    return foreachOfType(type, [&nodes](const SharedObjrec& rec) {
        QSharedPointer<Minode> node(new Minode);
        node->id = rec->id;
        // The record's local address becomes the node's position, which readStateinfo matches
        // against field values.
        node->pos = rec->localaddr;
        node->subtype = rec->subtype;
        node->label = rec->label.text();
        nodes.append(node);
    });
}

bool Objcache::readStateinfo(int id, bool all, QStringList& texts) const
{
    int infstate = 0;
    QList<QSharedPointer<Minode>> nodes;
    {
        CacheReadLocker lock(this);
        const SharedObjrec rec = _unsafe_get(id);
        // A record that is neither Ukt-A nor GSM, or that has an information state below 1, gives
        // false with `texts` untouched.
        if (!rec || !(obj::isUktA(rec->type, rec->subtype) || obj::isGSM(rec->type, rec->subtype))
            || rec->infstate < 1)
            return false;
        if (!_unsafe_getMinodes(400, nodes) || nodes.isEmpty())
            return false;
        infstate = rec->infstate;
    }
    // Cleared only after all checks have passed.
    texts.clear();
    // Six two-bit fields; the text of field i with value v is the node of
    // subtype i at position v.
    for (int field = 1; field <= 6; ++field) {
        // Field i takes bits 2(i-1) and 2(i-1)+1. Example: infstate 18 (binary 010010) gives field
        // 1 = 2, field 2 = 0, field 3 = 1 and fields 4 to 6 = 0. That yields the labels of nodes
        // (subtype 1, pos 2) and (subtype 3, pos 1).
        const int value = (infstate >> (2 * (field - 1))) & 3;
        // Value 0 adds no text, and field 6 with value 1 is left out unless `all` is set.
        if (value == 0 || (!all && field == 6 && value == 1))
            continue;
        // A value with no matching node adds nothing, so `texts` may hold fewer than six entries.
        for (const auto& node : qAsConst(nodes)) {
            if (node->subtype == field && node->pos == value) {
                texts.append(node->label);
                break;
            }
        }
    }
    return true;
}
