/*
 * Defines only the constructor; Tmpfilecache<QString> stores the photos and their text checksums.
 */
#include "kernel/cache/xophotocache.h"

Xophotocache::Xophotocache(QObject* parent)
    : Tmpfilecache<QString>(parent)
{
}
