/*
 * Turns each way a libcurl request can end into a Qt network error code and text, matching what
 * Qt's HTTP stack reports. ofResult covers libcurl codes, ofBreach covers broken answer limits,
 * ofStatus covers HTTP statuses, and timedOut, canceled and noClient cover ends found by the reply
 * itself. ofResult sends some libcurl codes to the breach and timeout failures, so one cause gives
 * one report whichever side detects it. An empty CurlFailure, returned for CURLE_OK and for
 * Within, stands for no failure.
 */
#include "grdweb/curlfailure.h"

#include <QMetaEnum>
#include <QUrl>

#include <curl/curl.h>

namespace {

// The error Qt's HTTP stack reports for an HTTP status of 400 or more.
QNetworkReply::NetworkError errorOfStatus(int status)
{
    // Example: 404 gives ContentNotFoundError, an unlisted 402 gives UnknownContentError, and an
    // unlisted 502 gives UnknownServerError.
    switch (status) {
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: return status < 500 ? QNetworkReply::UnknownContentError : QNetworkReply::UnknownServerError;
    }
}

// The error Qt's HTTP stack reports where libcurl gives `code`.
QNetworkReply::NetworkError errorOfCurl(CURLcode code, bool proxied)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        // Only a refused connection depends on whether a proxy was in use.
        return proxied ? QNetworkReply::ProxyConnectionRefusedError : QNetworkReply::ConnectionRefusedError;
    case CURLE_COULDNT_RESOLVE_HOST: return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY: return QNetworkReply::ProxyNotFoundError;
    case CURLE_OPERATION_TIMEDOUT: return QNetworkReply::TimeoutError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_PROXY: return QNetworkReply::ProxyConnectionClosedError;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return QNetworkReply::ProtocolFailure;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

const char* CurlFailure::name() const
{
    // Example: ContentNotFoundError gives "ContentNotFoundError"; a value outside the enum gives
    // an empty string instead of null.
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? key : "";
}

CurlFailure CurlFailure::ofResult(int result, bool proxied, const CurlAnswerLimits& limits)
{
    const auto code = CURLcode(result);
    switch (code) {
    case CURLE_OK:
        return {};
    case CURLE_FILESIZE_EXCEEDED:
        // The answer announced a longer body than it may have.
        return ofBreach(CurlAnswerLimits::LongBody);
    case CURLE_OPERATION_TIMEDOUT:
        // This gives the same failure as the reply's own deadline, so both timeouts read alike.
        return timedOut();
    case CURLE_OUT_OF_MEMORY:
        // libcurl's own answer to a head line longer than it keeps (one that
        // never ends): only its text would say "Out of memory".
        if (limits.inHead())
            return ofBreach(CurlAnswerLimits::LongHeaderLine);
        // Out of memory outside the head falls through to ProtocolFailure with libcurl's own text.
        break;
    default:
        break;
    }
    // Any other code pairs its mapped error with libcurl's message.
    return {errorOfCurl(code, proxied), QString::fromUtf8(curl_easy_strerror(code))};
}

CurlFailure CurlFailure::ofBreach(CurlAnswerLimits::Breach breach)
{
    switch (breach) {
    case CurlAnswerLimits::LongHeaderLine: return {QNetworkReply::ProtocolFailure, QStringLiteral("Header line over its limit")};
    case CurlAnswerLimits::LongHeaderBlock: return {QNetworkReply::ProtocolFailure, QStringLiteral("Headers over their limit")};
    case CurlAnswerLimits::LongBody: return {QNetworkReply::ProtocolFailure, QStringLiteral("Answer over its limit")};
    case CurlAnswerLimits::LongWire:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("Answer over its limit on the wire")};
    // Within, like any value not listed above, gives an empty failure.
    case CurlAnswerLimits::Within: break;
    }
    return {};
}

CurlFailure CurlFailure::ofStatus(int status, const QUrl& url, const QByteArray& reason)
{
    // Example: status 404 with reason "Not Found" for URL u gives "Error transferring u - server
    // replied: Not Found".
    return {errorOfStatus(status), QStringLiteral("Error transferring %1 - server replied: %2")
                                       .arg(url.toString(), QString::fromLatin1(reason))};
}

CurlFailure CurlFailure::timedOut()
{
    return {QNetworkReply::TimeoutError, QStringLiteral("No whole answer in time")};
}

CurlFailure CurlFailure::canceled()
{
    return {QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled")};
}

CurlFailure CurlFailure::noClient()
{
    // Used when the multi handle refuses a request's easy handle.
    return {QNetworkReply::UnknownNetworkError, QStringLiteral("No HTTP client")};
}
