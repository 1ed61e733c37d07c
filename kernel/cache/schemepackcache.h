#pragma once

#include "kernel/cache/tmpfilecache.h"

// Received scheme-pack files by scheme pack id.
class Schemepackcache : public Tmpfilecache<uint>
{
    Q_OBJECT

public:
    explicit Schemepackcache(QObject* parent = nullptr);

    SharedTmpfile getFile(int idscheme) const { return file(idscheme); }
    // The request carries the checksum as an int; 0 when absent.
    int getChecksum(int idscheme) const { return int(checksum(idscheme)); }
};
