#pragma once

#include "core/util/thrsafe.h"

// Scoped holds of a cache's lock: a getter's read section, a public writer's
// unmarked (or marked) write section. Release happens on every path out.
class CacheReadLocker
{
public:
    explicit CacheReadLocker(const Thrsafe* cache)
        : cache(cache)
    {
        cache->lockRead();
    }
    ~CacheReadLocker() { cache->unlockRead(); }
    CacheReadLocker(const CacheReadLocker&) = delete;
    CacheReadLocker& operator=(const CacheReadLocker&) = delete;

private:
    const Thrsafe* cache;
};

class CacheWriteLocker
{
public:
    explicit CacheWriteLocker(Thrsafe* cache, bool mark = false)
        : cache(cache)
    {
        cache->lockWrite(mark);
    }
    ~CacheWriteLocker() { cache->unlock(); }
    CacheWriteLocker(const CacheWriteLocker&) = delete;
    CacheWriteLocker& operator=(const CacheWriteLocker&) = delete;

private:
    Thrsafe* cache;
};
