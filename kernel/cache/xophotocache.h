#pragma once

#include "kernel/cache/tmpfilecache.h"

#include <QString>

// Key holders' photos by photo id, each with the SHA1 text of the photo
// message. Kept across reconnections.
class Xophotocache : public Tmpfilecache<QString>
{
    Q_OBJECT

public:
    explicit Xophotocache(QObject* parent = nullptr);

    SharedTmpfile getImage(int idphoto) const { return file(idphoto); }
    // Empty for a photo never received.
    QString getChecksum(int idphoto) const { return checksum(idphoto); }
};
