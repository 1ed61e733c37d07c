/*
 * Defines only the constructor of Custimgcache, a Tmpfilecache with int ids and uint checksums.
 */
#include "kernel/custimgcache.h"

Custimgcache::Custimgcache(QObject* parent)
    : Tmpfilecache<uint>(parent)
{
}
