/*
 * Keeps at most one Memdog thread in the static instance. init stops any running one before it
 * starts another. close clears instance, wakes the thread out of its timed wait, joins it and then
 * deletes it.
 */
#include "core/app/memdog.h"
#include "core/app/log.h"

#include <QDebug>

Memdog* Memdog::instance = nullptr;

void Memdog::init(unsigned long period)
{
    close();
    instance = new Memdog(period);
}

void Memdog::close()
{
    Memdog* watchdog = instance;
    if (!watchdog)
        return;
    instance = nullptr;
    velmor::tvra::log::traceLine() << watchdog << "interrupt...";
    {
        // Under the mutex, so that the wake-up cannot fall between the
        // thread's check of the flag and the start of its pause.
        QMutexLocker locker(&watchdog->mutex);
        watchdog->requestInterruption();
        watchdog->condition.wakeAll();
    }
    if (!watchdog->wait()) {
        velmor::tvra::log::traceLine() << watchdog << "terminate...";
        watchdog->terminate();
    }
    delete watchdog;
}

Memdog::Memdog(unsigned long period)
    : period(period)
{
    velmor::tvra::log::traceLine() << this << "start...";
    start();
}

Memdog::~Memdog()
{
    qDebug() << this << "finished";
}

void Memdog::run()
{
    qDebug() << this << "started";
    while (!isInterruptionRequested()) {
        velmor::tvra::log::traceLine() << this << QStringLiteral("sleep %1 sec...").arg(period);
        QMutexLocker locker(&mutex);
        // The flag is checked again under the mutex that close() holds while it wakes the thread,
        // so a request cannot slip in unseen just before the wait. A period of 60 waits up to
        // 60000 ms.
        if (!isInterruptionRequested())
            condition.wait(&mutex, period * 1000);
    }
    qDebug() << this << "finish...";
}
