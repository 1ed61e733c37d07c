#pragma once

#include <QtGlobal>

#include <cstddef>

// What one libcurl transfer may take off the network, shared by the HTTP
// clients: each header line, the header block of one answer (an interim
// answer or a challenge starts a new block with its status line), the body
// as the caller keeps it (inflated), and everything read off the network
// before it is unchunked or inflated, which holds a chunk line's extension or
// a flood of framing to twice the body's limit and a MiB.
class CurlAnswerLimits
{
public:
    enum Breach { Within, LongHeaderLine, LongHeaderBlock, LongBody, LongWire };

    explicit CurlAnswerLimits(qint64 bodyLimit)
        : m_bodyLimit(bodyLimit)
        , m_wireLimit(2 * bodyLimit + (qint64(1) << 20))
    {
    }

    // Whether a header line as libcurl hands it begins an answer.
    static bool statusLine(const char* data, std::size_t bytes);

    // A header line as libcurl hands it to its header callback.
    Breach headerLine(const char* data, std::size_t bytes);

    // `bytes` more of the body, where `held` are kept already.
    Breach body(qint64 held, std::size_t bytes) const
    {
        return held + qint64(bytes) > m_bodyLimit ? LongBody : Within;
    }

    // Whether more was read off the network than the answer may take.
    Breach wire() const { return m_wire > m_wireLimit ? LongWire : Within; }

    // Whether an answer's header block is still being read: from the start
    // and from each status line until the blank line that ends the block.
    bool inHead() const { return m_inHead; }

    // Lets libcurl hold `easy` (a CURL*) to the body's limit and count what it
    // reads off the network.
    void watch(void* easy);

private:
    struct WireCounter;
    friend struct WireCounter;

    qint64 m_bodyLimit;
    qint64 m_wireLimit;
    qint64 m_wire = 0;
    std::size_t m_block = 0;
    bool m_inHead = true;
};
