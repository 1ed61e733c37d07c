#pragma once

#include "kernel/transport/linklimits.h"
#include "core/app/log.h"

#include <QDebug>
#include <QMap>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>

namespace velmor::tvra {

// Assembles files that arrive in chunks, each chunk saying where it lies in
// the file and how large the whole file is. One temporary file per transfer
// key, presized to the total so that chunks can land in any order; the file
// leaves the assembler when every byte of it has arrived.
//
// Completeness is judged by the byte ranges covered, not by the sum of chunk
// lengths: a chunk that arrives twice must not complete a file that still has
// a hole, which would otherwise be handed on (and cached) with wrong content.
// Bytes beyond the announced total are neither written nor counted.
//
// A transfer keeps the total its first chunk announced: a later chunk that
// announces another one is dropped, as is a chunk of a file that would be
// empty or larger than the transfer limit, and one that would start a
// transfer beyond the budget of open files (their count and the sum of their
// totals), which the assemblers of one connection share.
//
// Used on one link thread only; takes no locks.

// What the unfinished chunked files of one connection may hold together, and
// what they hold.
struct FileBudget
{
    int maxFiles = limits::maxOpenFiles;
    qint64 maxBytes = limits::maxOpenFileBytes;
    int files = 0;
    qint64 bytes = 0;

    bool admits(unsigned long long total) const
    {
        return files < maxFiles && total <= static_cast<unsigned long long>(maxBytes - bytes);
    }
};

template <typename Key>
class AssFile
{
public:
    // `filenameTemplate` ends in "XXXXXX", which the temporary file replaces.
    // `shared` is the connection's budget; without one the assembler keeps its own.
    explicit AssFile(const QString& filenameTemplate, FileBudget* shared = nullptr)
        : nameTemplate(filenameTemplate), budget(shared != nullptr ? shared : &ownBudget)
    {
    }
    AssFile(const AssFile&) = delete;
    AssFile& operator=(const AssFile&) = delete;
    virtual ~AssFile() { clear(); }

    virtual QDebug log() { return velmor::tvra::log::traceLine().noquote(); }

    QString filenameTemplate() const { return nameTemplate; }

    // Whether a chunk announcing `total` belongs to the key's transfer (or may
    // start one): the total is positive, within the transfer limit and, for a
    // transfer under way, the one it started with; a new transfer must fit
    // the budget.
    bool accepts(Key key, unsigned long long total) const
    {
        if (total == 0 || total > static_cast<unsigned long long>(limits::maxTransferBytes))
            return false;
        const auto transfer = transfers.constFind(key);
        if (transfer == transfers.constEnd())
            return budget->admits(total);
        return transfer->total == total;
    }

    // Writes one chunk. Returns the finished file, which the caller then owns
    // (its file on disk goes with it), or null while bytes are missing, when
    // no file could be opened or when the chunk is not accepted (logged).
    QTemporaryFile* put(Key key, char const* data, QString const& suffix, unsigned long long total,
                        unsigned long long pos, unsigned long long len);

    // Deletes every unfinished file.
    void clear();

private:
    // Covered byte ranges of one file, start -> end (exclusive), disjoint and
    // not touching. Returns how many bytes the new range added.
    static unsigned long long cover(QMap<unsigned long long, unsigned long long>& ranges,
                                    unsigned long long start, unsigned long long end);

    QString describe(Key key, unsigned long long total) const
    {
        return QString::asprintf("0x%.8x/%lld", static_cast<unsigned int>(key), static_cast<long long>(total));
    }

    // One unfinished file: the bytes of it received so far and the ranges
    // they cover.
    struct Transfer
    {
        QTemporaryFile* file = nullptr;
        unsigned long long total = 0;
        unsigned long long received = 0;
        QMap<unsigned long long, unsigned long long> covered;
    };

    void release(const Transfer& transfer)
    {
        --budget->files;
        budget->bytes -= static_cast<qint64>(transfer.total);
    }

    QMap<Key, Transfer> transfers;
    QString nameTemplate;
    FileBudget ownBudget;
    FileBudget* budget;
};

template <typename Key>
QTemporaryFile* AssFile<Key>::put(Key key, char const* data, QString const& suffix, unsigned long long total,
                                  unsigned long long pos, unsigned long long len)
{
    if (!accepts(key, total)) {
        log() << "[assfile]" << static_cast<void*>(this) << "error" << describe(key, total) << "chunk dropped:"
              << (transfers.contains(key) ? "another total"
                  : total > 0 && total <= static_cast<unsigned long long>(limits::maxTransferBytes)
                  ? "open files over budget"
                  : "bad total");
        return nullptr;
    }
    auto transfer = transfers.find(key);
    if (transfer == transfers.end()) {
        const QString name = suffix.isEmpty() ? nameTemplate : nameTemplate + QLatin1Char('.') + suffix;
        auto* file = new QTemporaryFile(name);
        file->setAutoRemove(true);
        if (!file->open()) {
            log() << "[assfile]" << static_cast<void*>(this) << "error"
                  << QString::asprintf("0x%.8x", static_cast<unsigned int>(key)) << "open failed" << name;
            delete file;
            return nullptr;
        }
        log() << "[assfile]" << static_cast<void*>(this) << "add" << describe(key, total) << file->fileName();
        file->resize(static_cast<qint64>(total));
        transfer = transfers.insert(key, Transfer{file, total, 0, {}});
        ++budget->files;
        budget->bytes += static_cast<qint64>(total);
    }
    QTemporaryFile* const file = transfer->file;

    const unsigned long long end = pos < total ? pos + std::min(len, total - pos) : pos;
    if (end > pos) {
        file->seek(static_cast<qint64>(pos));
        file->write(data, static_cast<qint64>(end - pos));
        file->flush();
    }
    log() << "[assfile]" << static_cast<void*>(this) << "write"
          << QString::asprintf("0x%.8x/%lld %lld+%lld (:%lld)", static_cast<unsigned int>(key),
                               static_cast<long long>(total), static_cast<long long>(transfer->received),
                               static_cast<long long>(len), static_cast<long long>(pos))
          << file->fileName();

    transfer->received += cover(transfer->covered, pos, end);
    if (transfer->received < total)
        return nullptr;
    log() << "[assfile]" << static_cast<void*>(this) << "rem" << describe(key, total) << file->fileName();
    release(*transfer);
    transfers.erase(transfer);
    return file;
}

template <typename Key>
void AssFile<Key>::clear()
{
    for (const Transfer& transfer : qAsConst(transfers)) {
        release(transfer);
        delete transfer.file;
    }
    transfers.clear();
}

template <typename Key>
unsigned long long AssFile<Key>::cover(QMap<unsigned long long, unsigned long long>& ranges,
                                       unsigned long long start, unsigned long long end)
{
    if (end <= start)
        return 0;
    const unsigned long long asked = end - start;
    unsigned long long overlap = 0;
    // Merge every range that overlaps or touches [start, end) into one.
    auto it = ranges.upperBound(start);
    if (it != ranges.begin() && std::prev(it).value() >= start)
        --it;
    while (it != ranges.end() && it.key() <= end) {
        const unsigned long long from = std::max(it.key(), start);
        const unsigned long long to = std::min(it.value(), end);
        if (to > from)
            overlap += to - from;
        start = std::min(start, it.key());
        end = std::max(end, it.value());
        it = ranges.erase(it);
    }
    ranges.insert(start, end);
    return asked - overlap;
}

} // namespace velmor::tvra
