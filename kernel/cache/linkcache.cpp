/*
 * Stores link records by id under shared pointers. The writers expect the caller to hold the write
 * lock, and clear() takes it itself.
 */
#include "kernel/cache/linkcache.h"

#include "core/util/cachelock.h"

Linkcache::Linkcache(QObject* parent)
    : Thrsafe(parent)
{
}

void Linkcache::_unsafe_put(velmor::tvra::Linkrec* rec)
{
    links.insert(rec->idlink, SharedLinkrec(rec));
}

bool Linkcache::_unsafe_rem(int idlink)
{
    return links.remove(idlink) > 0;
}

void Linkcache::_unsafe_clear()
{
    links.clear();
}

void Linkcache::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
