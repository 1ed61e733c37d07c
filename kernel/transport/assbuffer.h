#pragma once

#include "kernel/transport/linklimits.h"

#include <QByteArray>
#include <QDebug>
#include <QMap>
#include <QSet>

#include <atomic>

namespace velmor::tvra {

// Reassembles bulk streams: the Kernel sends one long answer as many messages
// with the same code, and the pieces are appended per code until the stream's
// end marker takes the whole body out. The buffer owns the arrays in its map
// until `get` hands one over. A stream that grows past the transfer limit, or
// whose piece would take the streams held together past their budget, is
// dropped with a warning, and so is the rest of it: its end marker then finds
// nothing. Used on one link thread only; the budget alone may be set from
// another thread before the streams it is meant for arrive.
class AssBuffer
{
public:
    // `limit` is the largest stream kept, `budget` the most all open streams
    // hold together; tests give small ones.
    explicit AssBuffer(qint64 limit = limits::maxTransferBytes, qint64 budget = limits::maxOpenStreamBytes)
        : limit(limit), budget(budget)
    {
    }
    AssBuffer(const AssBuffer&) = delete;
    AssBuffer& operator=(const AssBuffer&) = delete;
    virtual ~AssBuffer();

    // The stream on which the buffer writes its lines (warning channel).
    virtual QDebug log();

    void put(unsigned short code, char const* data, int len);
    // Takes the code's array out; the caller owns it. Null when the code has none.
    QByteArray* get(unsigned short code);
    void clear();
    void setBudget(qint64 bytes) { budget.store(bytes, std::memory_order_relaxed); }
    // The bytes all open streams hold.
    qint64 held() const { return heldBytes; }

private:
    // Drops the code's stream and the rest of it, saying why.
    void drop(unsigned short code, int len, const char* reason);

    qint64 limit;
    std::atomic<qint64> budget;
    qint64 heldBytes = 0;
    QMap<unsigned short, QByteArray*> buffers;
    // Codes whose stream went past the limit, until their end marker.
    QSet<unsigned short> dropped;
};

} // namespace velmor::tvra
