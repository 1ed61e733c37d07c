/*
 * Pieces are appended to one heap array per code, and heldBytes tracks their sum against a
 * per-stream limit and a shared budget. drop frees a stream and records its reason under its code.
 * get hands over the array and clears that mark. pending lists both kinds of code, and clear
 * resets everything.
 */
#include "assbuffer.h"
#include "core/app/log.h"

#include <algorithm>

namespace velmor::tvra {

AssBuffer::~AssBuffer()
{
    clear();
}

QDebug AssBuffer::log()
{
    return velmor::tvra::log::traceLine().noquote();
}

QDebug AssBuffer::refusalLog()
{
    return QMessageLogger().critical().noquote();
}

QString AssBuffer::streamName(unsigned short code)
{
    return QStringLiteral("stream %1").arg(code);
}

void AssBuffer::put(unsigned short code, char const* data, int len)
{
    // Once a code is dropped, its later pieces are ignored until get takes the reason away.
    if (len <= 0 || dropped.contains(code))
        return;
    const QByteArray* const open = buffers.value(code);
    const qint64 size = open ? open->size() : 0;
    // Example: with limit 100, a stream holding 90 and a piece of 20 gives 110, so the stream is
    // dropped.
    if (size + len > limit) {
        drop(code, len, QStringLiteral("stream too large"));
        return;
    }
    // The budget is read with a relaxed load, as setBudget may store it from another thread.
    if (heldBytes + len > budget.load(std::memory_order_relaxed)) {
        drop(code, len, QStringLiteral("open streams over budget"));
        return;
    }
    heldBytes += len;
    QByteArray*& array = buffers[code];
    if (!array) {
        array = new QByteArray(data, len);
        log() << "[assbuf]" << static_cast<void*>(array) << "add" << QString::asprintf("0x%.4x/%d", code, len);
        return;
    }
    array->append(data, len);
    log() << "[assbuf]" << static_cast<void*>(array) << "upd"
          << QString::asprintf("0x%.4x/%d +%d", code, int(array->size()), len);
}

void AssBuffer::drop(unsigned short code, qint64 len, const QString& reason)
{
    // A second drop of the same code does nothing and keeps the first reason.
    if (dropped.contains(code))
        return;
    QByteArray* array = buffers.take(code);
    const qint64 size = array ? array->size() : 0;
    const QString what = len > 0 ? QString::asprintf("(stream dropped: %lld bytes held, a piece of %lld)", size, len)
                                 : QString::asprintf("(stream dropped: %lld bytes held)", size);
    refusalLog() << "[assbuf]" << streamName(code) << "not read:" << reason << what;
    heldBytes -= size;
    delete array;
    dropped.insert(code, reason);
}

QByteArray* AssBuffer::get(unsigned short code, QString* droppedWhy)
{
    // Taking the mark lets a later stream under the same code start afresh.
    const QString why = dropped.take(code);
    if (droppedWhy)
        *droppedWhy = why;
    QByteArray* array = buffers.take(code);
    if (array) {
        heldBytes -= array->size();
        log() << "[assbuf]" << static_cast<void*>(array) << "rem" << QString::asprintf("0x%.4x/%d", code, int(array->size()));
    }
    return array;
}

QList<unsigned short> AssBuffer::pending() const
{
    QList<unsigned short> codes = buffers.keys();
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
        // A dropped code's array is already taken, so the check only keeps any code from being
        // listed twice.
        if (!buffers.contains(it.key()))
            codes.append(it.key());
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

void AssBuffer::clear()
{
    qDeleteAll(buffers);
    buffers.clear();
    dropped.clear();
    heldBytes = 0;
}

} // namespace velmor::tvra
