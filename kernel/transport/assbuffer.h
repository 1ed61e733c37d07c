#pragma once

#include "kernel/transport/linklimits.h"

#include <QByteArray>
#include <QDebug>
#include <QMap>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>

namespace velmor::tvra {

// Reassembles bulk streams: the Kernel sends one long answer as many messages
// with the same code, and the pieces are appended per code until the stream's
// end marker takes the whole body out. The buffer owns the arrays in its map
// until `get` hands one over. A stream that grows past the transfer limit, or
// whose piece would take the streams held together past their budget, or
// whose piece the transport passed over, is dropped with an error line, and
// so is the rest of it: its end marker then finds no body, only the reason
// it was dropped. Used on one link thread only; the budget alone may be set
// from another thread before the streams it is meant for arrive.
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

    // The stream on which the buffer writes its lines (warning channel), and
    // the one on which it says why it dropped a stream (error channel).
    virtual QDebug log();
    virtual QDebug refusalLog();
    // What a code's stream holds, in words, for the line that says it was
    // not read ("journal requests"); by default "stream <code>".
    virtual QString streamName(unsigned short code);

    void put(unsigned short code, char const* data, int len);
    // Drops the code's stream and the rest of it, saying why; `len` is the
    // piece's length (0 when no piece caused it).
    void drop(unsigned short code, qint64 len, const QString& reason);
    // The codes whose stream is open or was dropped, and whose end marker
    // has not come yet, in ascending order.
    QList<unsigned short> pending() const;
    // Takes the code's array out; the caller owns it. Null when the code has
    // none; `dropped`, when given, then receives why its stream was dropped
    // (empty when it was not).
    QByteArray* get(unsigned short code, QString* dropped = nullptr);
    void clear();
    void setBudget(qint64 bytes) { budget.store(bytes, std::memory_order_relaxed); }
    // The bytes all open streams hold.
    qint64 held() const { return heldBytes; }

private:
    qint64 limit;
    std::atomic<qint64> budget;
    qint64 heldBytes = 0;
    QMap<unsigned short, QByteArray*> buffers;
    // Codes whose stream was dropped, with the reason, until their end marker.
    QHash<unsigned short, QString> dropped;
};

} // namespace velmor::tvra
