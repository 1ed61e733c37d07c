#include "kernel/cache/objwalk.h"

#include "kernel/cache/objcache.h"

// The raw pointers stay valid while the caller holds the lock: a writer only
// replaces a cached record while it holds the write lock itself.

velmor::tvra::obj::RecordLookup objcacheLookup(const Objcache& cache)
{
    return [&cache](int id) { return cache._unsafe_get(id).data(); };
}

velmor::tvra::obj::AncestorSearch objcacheAncestors(const Objcache& cache)
{
    return [&cache](int id, std::function<bool(int, int)> pred) {
        return cache._unsafe_getParentByTypeSubtype(id, pred).data();
    };
}
