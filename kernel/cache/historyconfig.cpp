/*
 * Keeps the set of short-history event codes behind a read-write lock; setShortHistoryEventCodes
 * replaces the whole set.
 */
#include "kernel/cache/historyconfig.h"

#include "core/util/cachelock.h"

#include <QVector>

HistoryConfig::HistoryConfig(QObject* parent)
    : Thrsafe(parent)
{
}

void HistoryConfig::setShortHistoryEventCodes(QStringRef text)
{
    // The split happens before the lock is taken; "3,,7,x" yields the codes 3 and 7.
    const QVector<QStringRef> parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    CacheWriteLocker lock(this);
    codes.clear();
    for (const QStringRef& part : parts) {
        bool ok = false;
        const int code = part.toInt(&ok);
        if (ok)
            codes.insert(code);
    }
}

bool HistoryConfig::isShortHistoryEventCode(int code) const
{
    CacheReadLocker lock(this);
    return codes.contains(code);
}

void HistoryConfig::clear()
{
    CacheWriteLocker lock(this);
    codes.clear();
}
