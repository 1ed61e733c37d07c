#pragma once

#include <QObject>
#include <QReadWriteLock>

#include <memory>

// Base of every cache that one thread writes and other threads read.
//
// Readers bracket their reads with lockRead()/unlock(); the writer changes the
// cache between lockWrite() and unlock() through the subclass's `_unsafe_`
// members. A writer that opens its section with lockWrite(true) has written()
// emitted once by the unlock() that ends the section, on its own thread and
// while the write lock is still held, so a listener connected directly runs
// inside the writer's section.
//
// The lock is recursive. A thread holding the write lock must not call
// lockRead() on the same object: the recursive lock does not turn a write hold
// into a read hold and the call would wait for itself.
//
// The mark is only touched by the thread holding the write lock (or by a
// reader in unlock(), when no writer can hold the lock and the mark is false),
// so the lock is its only protection.
class Thrsafe : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Thrsafe)

public:
    explicit Thrsafe(QObject* parent = nullptr);

    void lockRead() const;
    void unlockRead() const;

    // The mark is stored, not or-ed: a nested lockWrite() clears the mark
    // set by an enclosing lockWrite(true).
    void lockWrite(bool mark);
    void lockWrite();

    void flush();
    void unlock();

    // For a cache whose writing thread was terminated, perhaps inside its
    // write section: when the write lock cannot be taken at once, a new lock
    // takes the place of the held one, which is left behind untouched (its
    // holder is gone). Only while no other thread uses the cache.
    void replaceLockIfHeld();

signals:
    void written();

private:
    std::unique_ptr<QReadWriteLock> lock;
    bool mark = false;
};
