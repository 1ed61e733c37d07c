#pragma once

#include "kernel/transport/linklimits.h"

#include <QByteArray>
#include <QDebug>
#include <QMap>
#include <QSet>

namespace velmor::tvra {

// Reassembles bulk streams: the Kernel sends one long answer as many messages
// with the same code, and the pieces are appended per code until the stream's
// end marker takes the whole body out. The buffer owns the arrays in its map
// until `get` hands one over. A stream that grows past the transfer limit is
// dropped with a warning, and so is the rest of it: its end marker then finds
// nothing. Used on one link thread only; takes no locks.
class AssBuffer
{
public:
    // `limit` is the largest stream kept; tests give a small one.
    explicit AssBuffer(qint64 limit = limits::maxTransferBytes) : limit(limit) {}
    AssBuffer(const AssBuffer&) = delete;
    AssBuffer& operator=(const AssBuffer&) = delete;
    virtual ~AssBuffer();

    // The stream on which the buffer writes its lines (warning channel).
    virtual QDebug log();

    void put(unsigned short code, char const* data, int len);
    // Takes the code's array out; the caller owns it. Null when the code has none.
    QByteArray* get(unsigned short code);
    void clear();

private:
    qint64 limit;
    QMap<unsigned short, QByteArray*> buffers;
    // Codes whose stream went past the limit, until their end marker.
    QSet<unsigned short> dropped;
};

} // namespace velmor::tvra
