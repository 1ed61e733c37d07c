#pragma once

#include <QtGlobal>

#include <cstddef>

// What one libcurl transfer may take off the network besides its body, shared
// by the HTTP clients: each header line, the header block of one answer (an
// interim answer or a challenge starts a new block with its status line), and
// everything read off the network before it is unchunked or inflated, which
// holds a chunk line's extension or a flood of framing to twice the body's
// limit and a MiB. The body's own limit stays the caller's.
class CurlAnswerLimits
{
public:
    enum Breach { Within, LongHeaderLine, LongHeaderBlock };

    explicit CurlAnswerLimits(qint64 bodyLimit)
        : m_wireLimit(2 * bodyLimit + (qint64(1) << 20))
    {
    }

    // A header line as libcurl hands it to its header callback; `statusLine`
    // when it begins an answer.
    Breach headerLine(std::size_t bytes, bool statusLine);

    // Whether more was read off the network than the answer may take.
    bool overWire() const { return m_wire > m_wireLimit; }

    // Lets libcurl count on `easy` (a CURL*) what it reads off the network.
    void watch(void* easy);

private:
    struct WireCounter;
    friend struct WireCounter;

    qint64 m_wireLimit;
    qint64 m_wire = 0;
    std::size_t m_block = 0;
};
