/*
 * Derives a uint-keyed Tmpfilecache, passing the Qt parent straight through.
 */
#include "kernel/schemepackcache.h"

Schemepackcache::Schemepackcache(QObject* parent)
    : Tmpfilecache<uint>(parent)
{
}
