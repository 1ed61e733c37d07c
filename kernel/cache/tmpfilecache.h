#pragma once

#include "core/util/cachelock.h"
#include "core/util/sharedtmpfile.h"
#include "core/util/thrsafe.h"

#include <QMap>

// Received files of one kind, each kept with the checksum the Kernel gave for
// it, so that the next request can send the checksum and the Kernel can answer
// that the kept file is current. `Checksum` is the checksum's type; an absent
// checksum reads as its default value.
template <typename Checksum>
class Tmpfilecache : public Thrsafe
{
public:
    explicit Tmpfilecache(QObject* parent = nullptr)
        : Thrsafe(parent)
    {
    }

    // Takes ownership of `file` (null stays null) and stores it with its
    // checksum, dropping the previous file of that id.
    SharedTmpfile put(int id, QTemporaryFile* file, Checksum checksum)
    {
        CacheWriteLocker lock(this);
        return _unsafe_put(id, file, checksum);
    }

    SharedTmpfile _unsafe_put(int id, QTemporaryFile* file, Checksum checksum)
    {
        SharedTmpfile shared(file);
        files.insert(id, shared);
        checksums.insert(id, checksum);
        return shared;
    }

    // Drops the file of that id and, only when there was one, its checksum.
    bool remove(int id)
    {
        CacheWriteLocker lock(this);
        return _unsafe_remove(id);
    }

    bool _unsafe_remove(int id)
    {
        if (files.remove(id) == 0)
            return false;
        checksums.remove(id);
        return true;
    }

    void _unsafe_clear()
    {
        files.clear();
        checksums.clear();
    }

    void clear()
    {
        CacheWriteLocker lock(this);
        _unsafe_clear();
    }

protected:
    SharedTmpfile file(int id) const
    {
        CacheReadLocker lock(this);
        return files.value(id);
    }

    Checksum checksum(int id) const
    {
        CacheReadLocker lock(this);
        return checksums.value(id, Checksum());
    }

private:
    QMap<int, SharedTmpfile> files;
    QMap<int, Checksum> checksums;
};
