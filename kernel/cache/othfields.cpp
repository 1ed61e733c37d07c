/*
 * get and set copy all five titles under one read or write lock, so a reader never sees old and
 * new titles mixed. clear wraps _unsafe_clear in the write lock for callers that do not already
 * hold it.
 */
#include "kernel/cache/othfields.h"

#include "core/util/cachelock.h"

Othfields::Othfields(QObject* parent)
    : Thrsafe(parent)
{
}

void Othfields::get(QString& f1, QString& f2, QString& f3, QString& f4, QString& f5) const
{
    CacheReadLocker lock(this);
    f1 = fnOther1;
    f2 = fnOther2;
    f3 = fnOther3;
    f4 = fnOther4;
    f5 = fnOther5;
}

void Othfields::set(const QString& f1, const QString& f2, const QString& f3, const QString& f4,
                    const QString& f5)
{
    CacheWriteLocker lock(this);
    fnOther1 = f1;
    fnOther2 = f2;
    fnOther3 = f3;
    fnOther4 = f4;
    fnOther5 = f5;
}

void Othfields::_unsafe_clear()
{
    fnOther1.clear();
    fnOther2.clear();
    fnOther3.clear();
    fnOther4.clear();
    fnOther5.clear();
}

void Othfields::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
