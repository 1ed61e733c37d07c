/*
 * Defines only the constructor; storage, locking and uint checksums come from Tmpfilecache.
 */
#include "kernel/cache/schemepackcache.h"

Schemepackcache::Schemepackcache(QObject* parent)
    : Tmpfilecache<uint>(parent)
{
}
