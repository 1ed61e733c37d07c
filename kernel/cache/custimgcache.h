#pragma once

#include "kernel/cache/tmpfilecache.h"

// Customers' images of one image group (plan or place images), by customer id.
class Custimgcache : public Tmpfilecache<uint>
{
    Q_OBJECT

public:
    explicit Custimgcache(QObject* parent = nullptr);

    SharedTmpfile getImage(int idcust) const { return file(idcust); }
    // 0 for a customer never seen, so the first request asks for the whole file.
    uint getChecksum(int idcust) const { return checksum(idcust); }
};
