/*
 * Defines only the constructor, which hands the parent object to the Tmpfilecache<QString> base
 * and adds nothing of its own.
 */
#include "kernel/xophotocache.h"

Xophotocache::Xophotocache(QObject* parent)
    : Tmpfilecache<QString>(parent)
{
}
