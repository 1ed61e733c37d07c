#pragma once

#include <QByteArray>
#include <QDebug>
#include <QMap>

namespace velmor::tvra {

// Reassembles bulk streams: the Kernel sends one long answer as many messages
// with the same code, and the pieces are appended per code until the stream's
// end marker takes the whole body out. The buffer owns the arrays in its map
// until `get` hands one over. Used on one link thread only; takes no locks.
class AssBuffer
{
public:
    AssBuffer() = default;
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
    QMap<unsigned short, QByteArray*> buffers;
};

} // namespace velmor::tvra
