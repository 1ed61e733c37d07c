/*
 * Holds card ranges by id and maps each root object id to the range rooted there. The _unsafe_
 * writers expect the caller to hold the write lock, while the getters and clear() lock for
 * themselves.
 */
#include "kernel/cache/custdiaps.h"

#include "core/util/cachelock.h"

using velmor::tvra::Custdiap;

Custdiaps::Custdiaps(QObject* parent)
    : Thrsafe(parent)
{
}

void Custdiaps::readTo(QList<QSharedPointer<Custdiap>>* list) const
{
    CacheReadLocker lock(this);
    for (const SharedCustdiap& diap : diaps)
        list->append(diap);
}

int Custdiaps::getIdByIdObj(int idobj) const
{
    CacheReadLocker lock(this);
    return diapOfRoot.value(idobj, -1);
}

int Custdiaps::getWidthByIdRoot(int idroot) const
{
    CacheReadLocker lock(this);
    const int id = diapOfRoot.value(idroot, -1);
    // Ids below 1 count as no range and give -1 without a look-up.
    const SharedCustdiap diap = id >= 1 ? diaps.value(id) : SharedCustdiap();
    return diap ? diap->width() : -1;
}

void Custdiaps::_unsafe_put(Custdiap* diap)
{
    // Removing the old range first drops its root entry if it still owns it, so a range moved to a
    // new root leaves no stale entry.
    _unsafe_rem(diap->id);
    diaps.insert(diap->id, SharedCustdiap(diap));
    diapOfRoot.insert(diap->idroot, diap->id);
}

void Custdiaps::_unsafe_rem(int id)
{
    const auto found = diaps.find(id);
    if (found == diaps.end())
        return;
    const int idroot = (*found)->idroot;
    diaps.erase(found);
    // Another range with the same root may have taken the entry over.
    const auto root = diapOfRoot.find(idroot);
    if (root != diapOfRoot.end() && *root == id)
        diapOfRoot.erase(root);
}

void Custdiaps::_unsafe_clear()
{
    diaps.clear();
    diapOfRoot.clear();
}

void Custdiaps::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
