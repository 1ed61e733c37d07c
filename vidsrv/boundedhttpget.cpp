#include "vidsrv/boundedhttpget.h"

#include "core/net/curlanswerlimits.h"
#include "core/net/curlmultidriver.h"
#include "grdweb/curlfailure.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

constexpr int challengesAnswered = 3;

} // namespace

BoundedHttpSession::~BoundedHttpSession()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
}

struct BoundedHttpGet::Transfer
{
    explicit Transfer(qint64 bodyLimit)
        : limits(bodyLimit)
    {
    }

    BoundedHttpSession* session = nullptr;
    bool ownHandle = false; // a nested call's handle, not the session's
    QByteArray url;
    QByteArray user;
    QByteArray password;
    CurlAnswerLimits limits;
    int deadlineMs = 0;

    std::unique_ptr<CurlMultiDriver> driver;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    QTimer deadline;
    QEventLoop loop;

    bool started = false;
    bool ended = false;
    CurlFailure failure;
    QByteArray body;
    int status = 0;
    QByteArray reason; // of the status line
    int challenges = 0;

    // Gives the handle back to the session, or frees a nested call's own.
    void release()
    {
        if (!easy)
            return;
        if (ownHandle)
            curl_easy_cleanup(easy);
        else
            session->m_busy = false;
        easy = nullptr;
    }

    // Ends the call, as failed when `why` says so.
    void end(const CurlFailure& why)
    {
        if (ended)
            return;
        ended = true;
        failure = why;
        if (driver)
            driver->halt();
        loop.quit();
    }

    // After libcurl ran: whether the call has ended, and how.
    void settle()
    {
        if (ended)
            return;
        if (const CurlAnswerLimits::Breach breach = limits.wire()) {
            end(CurlFailure::ofBreach(breach));
            return;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            if (failure.failed())
                end(failure);
            else if (message->data.result != CURLE_OK)
                end(CurlFailure::ofResult(message->data.result, false, limits));
            else if (status == 0 || status >= 400)
                end(CurlFailure::ofStatus(status, QUrl::fromEncoded(url), reason));
            else
                end({});
            return;
        }
    }

    size_t header(const char* data, size_t bytes)
    {
        if (const CurlAnswerLimits::Breach breach = limits.headerLine(data, bytes)) {
            failure = CurlFailure::ofBreach(breach);
            return 0;
        }
        if (CurlAnswerLimits::statusLine(data, bytes)) {
            // A new answer: the last one was a challenge or an interim answer.
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            status = int(code);
            reason = QByteArray(data, int(bytes)).trimmed().split(' ').mid(2).join(' ');
            if (status == 401 && ++challenges > challengesAnswered) {
                failure = {QNetworkReply::AuthenticationRequiredError,
                           QStringLiteral("Challenged again after %1 answers").arg(challengesAnswered)};
                return 0;
            }
        }
        return bytes;
    }

    size_t write(const char* data, size_t bytes)
    {
        // A challenge's own page is not the answer.
        if (status == 401)
            return bytes;
        if (const CurlAnswerLimits::Breach breach = limits.body(body.size(), bytes)) {
            failure = CurlFailure::ofBreach(breach);
            return 0;
        }
        body.append(data, int(bytes));
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->header(data, size * count);
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->write(data, size * count);
    }
};

BoundedHttpGet::BoundedHttpGet(BoundedHttpSession& session, QByteArray url, QString user, QString password,
                               qint64 bodyLimit, int deadlineMs)
    : d(std::make_unique<Transfer>(bodyLimit))
{
    d->session = &session;
    d->url = std::move(url);
    d->user = user.toUtf8();
    d->password = password.toUtf8();
    d->deadlineMs = qMax(deadlineMs, 1);
}

BoundedHttpGet::~BoundedHttpGet()
{
    if (d->multi && d->easy)
        curl_multi_remove_handle(d->multi, d->easy);
    // Closes every connection the call kept.
    d->driver.reset();
    if (d->easy)
        curl_easy_setopt(d->easy, CURLOPT_HTTPHEADER, nullptr);
    d->release();
    curl_slist_free_all(d->headers);
}

bool BoundedHttpGet::run()
{
    if (d->started)
        return false;
    d->started = true;
    Transfer& t = *d;
    t.driver = std::make_unique<CurlMultiDriver>([&t] { t.settle(); }, t.deadlineMs);
    t.multi = static_cast<CURLM*>(t.driver->handle());
    if (t.session->m_busy) {
        t.ownHandle = true;
        t.easy = curl_easy_init();
    } else {
        if (!t.session->m_handle)
            t.session->m_handle = curl_easy_init();
        t.easy = t.session->m_handle;
        t.session->m_busy = true;
    }
    if (!t.multi || !t.easy) {
        t.failure = CurlFailure::noClient();
        return false;
    }
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, t.url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // The workstation goes to the video server directly, whatever proxy the
    // environment names.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    curl_easy_setopt(easy, CURLOPT_USERNAME, t.user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, t.password.constData());
    // gzip and deflate are inflated as they arrive; the body's limit holds
    // for the inflated bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // The header lines Qt's HTTP stack sent before: the server hears the same
    // request.
    t.headers = curl_slist_append(t.headers, "Accept:");
    t.headers = curl_slist_append(t.headers, "Connection: Keep-Alive");
    t.headers = curl_slist_append(t.headers, "User-Agent: Mozilla/5.0");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(t.deadlineMs));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    t.limits.watch(easy);

    // One deadline for the whole call, never restarted: a server that drips
    // its answer holds the caller no longer than one that never answers.
    t.deadline.setSingleShot(true);
    t.deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&t.deadline, &QTimer::timeout, &t.loop, [&t] { t.end(CurlFailure::timedOut()); });
    t.deadline.start(t.deadlineMs);

    if (curl_multi_add_handle(t.multi, easy) != CURLM_OK)
        t.end(CurlFailure::noClient());
    if (!t.ended)
        t.loop.exec();
    t.deadline.stop();

    // Nothing of the call outlives it but what the session learned: the
    // handle leaves, the connections close, the notifiers go.
    curl_multi_remove_handle(t.multi, easy);
    t.driver.reset();
    t.multi = nullptr;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    t.release();

    if (t.failure.failed()) {
        t.body.clear();
        return false;
    }
    return true;
}

QByteArray BoundedHttpGet::body() const
{
    return d->body;
}

CurlFailure BoundedHttpGet::failure() const
{
    return d->failure;
}

int BoundedHttpGet::status() const
{
    return d->status;
}

void BoundedHttpGet::abort()
{
    if (d->started)
        d->end(CurlFailure::canceled());
}
