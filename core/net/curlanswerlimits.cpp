#include "core/net/curlanswerlimits.h"

#include <QByteArray>

#include <curl/curl.h>

namespace {

constexpr std::size_t headerLineBytes = std::size_t(8) << 10;
constexpr std::size_t headerBlockBytes = std::size_t(64) << 10;

} // namespace

struct CurlAnswerLimits::WireCounter
{
    static int onDebug(CURL*, curl_infotype type, char*, std::size_t bytes, void* self)
    {
        if (type == CURLINFO_DATA_IN)
            static_cast<CurlAnswerLimits*>(self)->m_wire += qint64(bytes);
        return 0;
    }
};

bool CurlAnswerLimits::statusLine(const char* data, std::size_t bytes)
{
    return bytes >= 5 && qstrncmp(data, "HTTP/", 5) == 0;
}

CurlAnswerLimits::Breach CurlAnswerLimits::headerLine(const char* data, std::size_t bytes)
{
    m_wire += qint64(bytes);
    if (bytes > headerLineBytes)
        return LongHeaderLine;
    if (statusLine(data, bytes)) {
        m_block = 0;
        m_inHead = true;
    } else if ((bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n')) {
        m_inHead = false;
    }
    m_block += bytes;
    return m_block > headerBlockBytes ? LongHeaderBlock : Within;
}

void CurlAnswerLimits::watch(void* easy)
{
    // An answer announcing a longer body is refused at its headers.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_bodyLimit));
    // The debug callback is libcurl's only view of the bytes as read; it is
    // called only with the verbose option on.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &WireCounter::onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
}

