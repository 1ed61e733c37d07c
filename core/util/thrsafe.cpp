/*
 * Implements the cache lock: a recursive read-write lock held through a pointer so it can be
 * swapped, plus a mark that makes the closing unlock emit written().
 */
#include "core/util/thrsafe.h"

Thrsafe::Thrsafe(QObject* parent)
    : QObject(parent)
    , lock(std::make_unique<QReadWriteLock>(QReadWriteLock::Recursive))
{
}

void Thrsafe::lockRead() const
{
    lock->lockForRead();
}

void Thrsafe::unlockRead() const
{
    lock->unlock();
}

void Thrsafe::lockWrite(bool mark)
{
    lock->lockForWrite();
    this->mark = mark;
}

void Thrsafe::lockWrite()
{
    lockWrite(false);
}

void Thrsafe::flush()
{
    if (!mark)
        return;
    mark = false;
    emit written();
}

void Thrsafe::unlock()
{
    // The flush comes first so that listeners run while the write lock is still held.
    flush();
    lock->unlock();
}

void Thrsafe::replaceLockIfHeld()
{
    if (lock->tryLockForWrite()) {
        lock->unlock();
        return;
    }
    (void)lock.release();
    lock = std::make_unique<QReadWriteLock>(QReadWriteLock::Recursive);
    mark = false;
}
