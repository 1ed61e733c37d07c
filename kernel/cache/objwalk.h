#pragma once

#include "core/records/objrec.h"

class Objcache;

// The look-ups that the object-tree decisions of core (obj::isActive,
// obj::hasTestMode, obj::isRT, obj::channel::is, ...) take, served by an object
// cache. They read through the cache's `_unsafe_` getters, so they work for a
// reader and for the writer alike: the caller holds the cache's lock (read or
// write) for as long as it uses them and the records they return.

// The cached record of an id, or null.
velmor::tvra::obj::RecordLookup objcacheLookup(const Objcache& cache);

// The nearest cached ancestor accepted by the predicate
// (Objcache::getParentByTypeSubtype), or null.
velmor::tvra::obj::AncestorSearch objcacheAncestors(const Objcache& cache);
