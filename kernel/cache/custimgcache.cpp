/*
 * Builds the customer-image cache; all its behaviour comes from Tmpfilecache<uint>.
 */
#include "kernel/cache/custimgcache.h"

Custimgcache::Custimgcache(QObject* parent)
    : Tmpfilecache<uint>(parent)
{
}
