/*
 * Wraps zlib's one-shot compress and uncompress and its streaming inflate for buffers and open
 * files. The QByteArray overloads of decompress_buffer check offset and length against the source,
 * then pass plain pointers to the memory overload, which inflates into the target's existing
 * storage. decompress_file reads fixed blocks from the source, inflates each until an output block
 * is no longer filled, and writes every produced block straight to the target.
 */
#include "core/util/zlibutils.h"

#include <QByteArray>
#include <QFileDevice>

#include <zlib.h>

namespace velmor::utils {

bool compress_buffer(QByteArray& source, QByteArray& target, unsigned long& sourceLen, unsigned long& targetLen)
{
    sourceLen = static_cast<unsigned long>(source.size());
    // compressBound gives the worst-case output size for sourceLen bytes, so compress cannot run
    // out of room.
    targetLen = compressBound(sourceLen);
    // Resizes and zeroes the target, which discards whatever it held before.
    target.fill('\0', static_cast<int>(targetLen));
    uLongf written = targetLen;
    const int result = compress(reinterpret_cast<Bytef*>(target.data()), &written,
                                reinterpret_cast<const Bytef*>(source.constData()), sourceLen);
    if (result != Z_OK) {
        // On failure the target keeps the bound's size but is wiped, and targetLen is left at the
        // bound.
        target.fill('\0');
        return false;
    }
    targetLen = written;
    return true;
}

bool decompress_buffer(QByteArray& source, QByteArray& target, unsigned long sourceLen, int offset)
{
    unsigned long produced = 0;
    return decompress_buffer(source, target, sourceLen, offset, produced);
}

bool decompress_buffer(QByteArray& source, QByteArray& target, unsigned long sourceLen, int offset,
                       unsigned long& produced)
{
    produced = 0;
    // The length test subtracts only after offset is known to lie within the array, so offset plus
    // sourceLen is never formed and cannot overflow. Example: size 100 and offset 10 allow
    // sourceLen up to 90.
    if (offset < 0 || offset > source.size() || sourceLen > static_cast<unsigned long>(source.size() - offset))
        return false;
    // zlib's output capacity is the target's current size. The target is never grown, so one that
    // is too small makes uncompress fail with Z_BUF_ERROR.
    produced = static_cast<unsigned long>(target.size());
    return decompress_buffer(source.constData() + offset, sourceLen, target.data(), produced);
}

bool decompress_buffer(const char* source, unsigned long sourceLen, char* target, unsigned long& targetLen)
{
    uLongf filled = static_cast<uLongf>(targetLen);
    const int result = uncompress(reinterpret_cast<Bytef*>(target), &filled, reinterpret_cast<const Bytef*>(source),
                                  static_cast<uLong>(sourceLen));
    // targetLen is written even on failure, with whatever count zlib reports.
    targetLen = filled;
    return result == Z_OK;
}

bool decompress_file(QFileDevice& source, QFileDevice& target, qint64 limit)
{
    qint64 written = 0;
    constexpr int blockSize = 8192;
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;

    char in[blockSize];
    char out[blockSize];
    bool ended = false;
    bool failed = false;
    while (!ended && !failed) {
        const qint64 got = source.read(in, blockSize);
        // An empty or failed read ends the loop; if the stream end was not reached by then, ended
        // stays false and the call fails.
        if (got <= 0)
            break;
        stream.next_in = reinterpret_cast<Bytef*>(in);
        stream.avail_in = static_cast<uInt>(got);
        // Repeats while inflate fills the whole output block, because zlib may still hold output
        // for the same input.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = blockSize;
            const int result = inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR is not treated as fatal: it only means no progress was possible, and the
            // next block is read.
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
                failed = true;
                break;
            }
            const qint64 produced = blockSize - stream.avail_out;
            if (produced > 0) {
                written += produced;
                // The limit is checked before writing, so the block that crosses it is not
                // written; earlier blocks stay in the target.
                if (limit >= 0 && written > limit) {
                    failed = true;
                    break;
                }
                const qint64 put = target.write(out, produced);
                target.flush();
                if (put != produced) {
                    failed = true;
                    break;
                }
            }
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (stream.avail_out == 0);
    }
    // Runs on every path after a successful init, releasing zlib's stream state.
    inflateEnd(&stream);
    return ended && !failed;
}

} // namespace velmor::utils
