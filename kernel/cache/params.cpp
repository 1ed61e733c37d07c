/*
 * Keeps a Kernel's operator parameters in two maps, flags and values, storing only keys that are
 * on or set, so that an absent key reads as off or unset. Readers take the read lock, and the
 * _unsafe_ writers take none.
 */
#include "kernel/cache/params.h"

#include "core/util/cachelock.h"

Params::Params(QObject* parent)
    : Thrsafe(parent)
{
}

bool Params::is(Key key) const
{
    CacheReadLocker lock(this);
    return flags.value(key, false);
}

QVariant Params::get(Key key) const
{
    CacheReadLocker lock(this);
    return values.value(key);
}

bool Params::_unsafe_set(Key key, bool on)
{
    // The old state is read before the write, so setting true on a key that is already true
    // reports no change.
    const bool changed = flags.value(key, false) != on;
    if (on)
        flags.insert(key, true);
    else
        flags.remove(key);
    return changed;
}

bool Params::_unsafe_set(Key key, int value)
{
    return setValue(key, value != 0 ? QVariant(value) : QVariant());
}

bool Params::_unsafe_set(Key key, const QString& text)
{
    return setValue(key, text.isEmpty() ? QVariant() : QVariant(text));
}

// An invalid `value` removes the key; removing an absent key changes nothing.
bool Params::setValue(Key key, const QVariant& value)
{
    const QVariant old = values.value(key);
    // Example: old absent and new 5 gives true; old 5 and new 5 gives false; old 5 and new absent
    // gives true.
    const bool changed = old.isValid() != value.isValid() || (value.isValid() && old != value);
    if (value.isValid())
        values.insert(key, value);
    else
        values.remove(key);
    return changed;
}

void Params::_unsafe_clear()
{
    flags.clear();
    values.clear();
}

void Params::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
