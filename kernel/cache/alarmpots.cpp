/*
 * Keeps the alarm categories in arrival order and answers title lookups and filtered listings by
 * linear scans under the read lock.
 */
#include "kernel/cache/alarmpots.h"

#include "core/util/cachelock.h"

#include <algorithm>

using velmor::tvra::Alarmpot;

namespace {

bool isShown(int id, bool patrol, bool unexpected)
{
    // Example: id 12 or 15 is always hidden; id 5 is hidden when patrol is false and shown when it
    // is true.
    if (id < 1 || id > 14 || id == 12)
        return false;
    if (id == 5)
        return patrol;
    if (id == 9)
        return unexpected;
    return true;
}

} // namespace

Alarmpots::Alarmpots(QObject* parent)
    : Thrsafe(parent)
{
}

QString Alarmpots::getTitle(int id) const
{
    CacheReadLocker lock(this);
    QString title;
    for (const auto& pot : pots) {
        if (pot->id == id) {
            title = pot->title;
            break;
        }
    }
    return title;
}

void Alarmpots::readTo(QList<QSharedPointer<Alarmpot>>* list, bool patrol, bool unexpected) const
{
    CacheReadLocker lock(this);
    for (const auto& pot : pots) {
        if (!isShown(pot->id, patrol, unexpected))
            continue;
        // The list is searched again after each append, so two cached categories with the same id
        // add only the first one.
        const bool listed = std::any_of(list->cbegin(), list->cend(),
                                        [&pot](const auto& held) { return held->id == pot->id; });
        if (!listed)
            list->append(pot);
    }
}

void Alarmpots::_unsafe_put(Alarmpot* pot)
{
    pots.append(QSharedPointer<Alarmpot>(pot));
}

void Alarmpots::_unsafe_clear()
{
    pots.clear();
}

void Alarmpots::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
