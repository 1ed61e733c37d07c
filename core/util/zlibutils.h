#pragma once

#include <QtGlobal>

class QByteArray;
class QFileDevice;

namespace velmor::utils {

// Thin wrappers that fix how zlib is called for Kernel bodies and files. They
// report failure only through their result.

// Compresses the whole source (zlib format, default level). On return
// sourceLen is the source's size, the target is sized to zlib's bound of it,
// and only its first targetLen bytes are the compressed data.
bool compress_buffer(QByteArray& source, QByteArray& target, unsigned long& sourceLen, unsigned long& targetLen);

// Inflates sourceLen bytes of the source starting at offset into the target,
// which the caller has sized to the expected uncompressed size; the target
// keeps that size.
bool decompress_buffer(QByteArray& source, QByteArray& target, unsigned long sourceLen, int offset);
// The same, giving the number of bytes the stream filled; the target's bytes
// beyond them are left as they were.
bool decompress_buffer(QByteArray& source, QByteArray& target, unsigned long sourceLen, int offset,
                       unsigned long& produced);
// The same on plain memory: inflates sourceLen bytes at source into the
// targetLen bytes at target; on return targetLen is the number of bytes filled.
bool decompress_buffer(const char* source, unsigned long sourceLen, char* target, unsigned long& targetLen);

// Inflates a zlib stream from one open file into another; true only when the
// end of the stream was reached (bytes after it are ignored). With a limit of
// 0 or more, a stream that would write more than that many bytes fails.
bool decompress_file(QFileDevice& source, QFileDevice& target, qint64 limit = -1);

} // namespace velmor::utils
