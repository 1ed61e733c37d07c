/*
 * Runs GET and POST requests over HTTP and HTTPS through libcurl easy handles, all attached to one
 * multi handle held by the manager's Driver. createRequest reads the whole outgoing body and
 * builds a BoundedReply, whose constructor sets up the easy handle, starts one single-shot
 * deadline and adds the handle to the multi. While libcurl runs, onHeader and onWrite check each
 * piece against CurlAnswerLimits and store the fields and body. settle, given to CurlMultiDriver
 * as its callback, ends replies that passed their wire limit and collects finished transfers
 * through done, which detaches and queues conclude to report the outcome with Qt's signals. The
 * Driver's running set is the shared state: only replies still in it are handed a result, and
 * detach takes them out.
 */
#include "grdweb/boundedaccessmanager.h"

#include "core/net/curlanswerlimits.h"
#include "core/net/curlmultidriver.h"
#include "grdweb/curlfailure.h"

#include <QLocale>
#include <QMetaObject>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <curl/curl.h>

#include <set>

class BoundedReply;

namespace {

// The certificates an "https" request trusts: the system's, and whatever the
// request's TLS configuration adds, in PEM for libcurl.
QByteArray trustedPem(const QNetworkRequest& request)
{
    // Built once, on the first https request, and reused by every later one; each request then
    // appends its own configuration's CA certificates to a copy.
    static const QByteArray system = [] {
        QByteArray pem;
        for (const QSslCertificate& certificate : QSslConfiguration::systemCaCertificates())
            pem += certificate.toPem();
        return pem;
    }();
    QByteArray pem = system;
    for (const QSslCertificate& certificate : request.sslConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

// The Accept-Language line Qt's HTTP stack sends.
QByteArray acceptLanguage()
{
    // For example "de_DE" becomes "de-DE" and gives "de-DE,en,*", "en_US" gives "en-US,*", and the
    // C locale gives "en,*".
    const QString locale = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (locale == QLatin1String("C"))
        return "en,*";
    if (locale.startsWith(QLatin1String("en-")))
        return (locale + QLatin1String(",*")).toLatin1();
    return (locale + QLatin1String(",en,*")).toLatin1();
}

} // namespace

// The manager's libcurl multi handle, whose connections outlive a request,
// and the requests it runs.
struct BoundedAccessManager::Driver
{
    std::unique_ptr<CurlMultiDriver> curl;
    CURLM* multi = nullptr;
    // Replies whose easy handle is in the multi handle; settle and the manager's destructor hand
    // results only to these.
    std::set<BoundedReply*> running;

    void settle();
};

// One request made by libcurl. Its outcome is handed to the caller's slots
// from the event loop, never from inside libcurl; abort() ends it at once, as
// Qt's replies do.
class BoundedReply : public QNetworkReply
{
public:
    BoundedReply(BoundedAccessManager* manager, QNetworkAccessManager::Operation operation,
                 const QNetworkRequest& request, QByteArray outgoing)
        : QNetworkReply(manager)
        , driver(manager->d.get())
        , limits(manager->bodyLimit)
        , outgoing(std::move(outgoing))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        // readData serves bytes from received, and bytesAvailable counts them there.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        // Firing tears the handle out of libcurl mid-transfer and reports the failure at once.
        QObject::connect(&deadline, &QTimer::timeout, this, [this] { fail(CurlFailure::timedOut()); });
        // At least 1 ms: libcurl reads a CURLOPT_TIMEOUT_MS of 0 as no timeout at all.
        start(manager, operation, request, qMax(manager->deadlineMs, 1));
    }

    // A reply deleted while running leaves the multi handle and the running set, so settle never
    // reaches a dangling pointer.
    ~BoundedReply() override { detach(); }

    // Unlike a failure found at start, an abort emits errorOccurred and finished synchronously;
    // after the reply has finished it does nothing.
    void abort() override
    {
        if (isFinished())
            return;
        fail(CurlFailure::canceled());
    }

    // The unread part of received plus whatever the base class still holds.
    qint64 bytesAvailable() const override { return received.size() - readPos + QNetworkReply::bytesAvailable(); }

    bool isSequential() const override { return true; }

    // libcurl ended the transfer: the outcome is told from the event loop.
    void done(CURLcode result)
    {
        // Detaching first takes the reply out of running, so it can't be handed a second result.
        // If the reply is deleted before the queued call runs, Qt drops the call because its
        // context object is gone.
        detach();
        QMetaObject::invokeMethod(this, [this, result] { conclude(result); }, Qt::QueuedConnection);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Example: received holds 10 bytes with readPos 4 and maxSize 100; count is 6, readPos
        // reaches 10, and the buffer is released.
        const qint64 count = qMin<qint64>(maxSize, received.size() - readPos);
        if (count <= 0)
            return isFinished() ? -1 : 0;
        memcpy(data, received.constData() + readPos, size_t(count));
        readPos += count;
        if (readPos == received.size()) {
            received.clear();
            readPos = 0;
        }
        return count;
    }

private:
    void start(BoundedAccessManager* manager, QNetworkAccessManager::Operation operation,
               const QNetworkRequest& request, int deadlineMs)
    {
        const QUrl target = request.url();
        const QString scheme = target.scheme().toLower();
        easy = curl_easy_init();
        // Schemes other than http and https, operations other than GET and POST, or a missing
        // handle are all reported as ProtocolUnknownError from the event loop.
        if (!easy || !driver->multi || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || (operation != QNetworkAccessManager::GetOperation && operation != QNetworkAccessManager::PostOperation)) {
            detach();
            pending({QNetworkReply::ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(scheme)});
            return;
        }
        urlText = target.toEncoded();
        curl_easy_setopt(easy, CURLOPT_URL, urlText.constData());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // settle reads this pointer back to find the reply a finished handle belongs to.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        if (operation == QNetworkAccessManager::PostOperation) {
            // libcurl does not copy CURLOPT_POSTFIELDS, so it points into outgoing, which lives as
            // long as the reply. The explicit size lets an empty body or one with zero bytes be
            // sent by length rather than by strlen.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(outgoing.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, outgoing.constData());
        }

        QNetworkProxy proxy = manager->proxy();
        // The application's proxy factory is asked for this URL. An empty list leaves a type that
        // is neither HTTP nor SOCKS5, so the request goes direct.
        if (proxy.type() == QNetworkProxy::DefaultProxy)
            proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(target)).value(0);
        const bool http = proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy;
        if (http || proxy.type() == QNetworkProxy::Socks5Proxy) {
            proxied = true;
            // A SOCKS proxy is given the host's name, as Qt's SOCKS client did.
            proxyText = QStringLiteral("%1://%2:%3")
                            .arg(http ? QStringLiteral("http") : QStringLiteral("socks5h"), proxy.hostName())
                            .arg(proxy.port())
                            .toUtf8();
            proxyUser = proxy.user().toUtf8();
            proxyPassword = proxy.password().toUtf8();
            curl_easy_setopt(easy, CURLOPT_PROXY, proxyText.constData());
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
            // The account is sent once the proxy asks for it.
            curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
            // The proxy's own CONNECT answer never reaches onHeader, so the fields and status
            // there are the server's alone.
            curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        } else {
            // The environment's proxy is not ours to take.
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
        }
        if (scheme == QLatin1String("https")) {
            trusted = trustedPem(request);
            // With CURL_BLOB_NOCOPY, libcurl keeps this pointer, so trusted must stay unchanged
            // for as long as easy exists.
            curl_blob blob{trusted.data(), size_t(trusted.size()), CURL_BLOB_NOCOPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }

        // The request's own lines, then those Qt's HTTP stack added; libcurl
        // adds Host, Content-Length and Accept-Encoding.
        bool hasLanguage = false;
        for (const QByteArray& name : request.rawHeaderList()) {
            hasLanguage = hasLanguage || name.compare("Accept-Language", Qt::CaseInsensitive) == 0;
            headers = curl_slist_append(headers, (name + ": " + request.rawHeader(name)).constData());
        }
        // An empty value removes libcurl's default Accept line, and "Expect:" stops a POST from
        // waiting for 100 Continue.
        headers = curl_slist_append(headers, "Accept:");
        headers = curl_slist_append(headers, "Expect:");
        headers = curl_slist_append(headers, "Connection: Keep-Alive");
        if (!hasLanguage)
            headers = curl_slist_append(headers, ("Accept-Language: " + acceptLanguage()).constData());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        // gzip and deflate are inflated as they arrive; the body's limit
        // holds for the inflated bytes.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        // libcurl's own timeout matches the QTimer; if it fires first, ofResult maps it to the
        // same timedOut failure.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(deadlineMs));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &BoundedReply::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &BoundedReply::onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        limits.watch(easy);

        // One deadline for the whole request, never restarted: a server that
        // drips its answer holds it no longer than one that never answers.
        deadline.start(deadlineMs);
        // Inserted before the add, so the set covers the handle as soon as libcurl may report it;
        // if the add fails, detach undoes the insert.
        driver->running.insert(this);
        if (curl_multi_add_handle(driver->multi, easy) != CURLM_OK) {
            detach();
            pending(CurlFailure::noClient());
        }
    }

    // Takes the request out of libcurl: its connection goes back to the
    // manager's pool when libcurl ended it, else it is closed.
    void detach()
    {
        deadline.stop();
        // Safe to call repeatedly: after the first call, easy and driver are null, so later calls
        // only stop the timer and free an empty list.
        if (easy) {
            if (driver) {
                driver->running.erase(this);
                curl_multi_remove_handle(driver->multi, easy);
            }
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        driver = nullptr;
        curl_slist_free_all(headers);
        headers = nullptr;
    }

    // A failure found before the request went out, told from the event loop
    // as Qt's replies tell theirs.
    void pending(const CurlFailure& why)
    {
        // Queued, so the caller can connect its slots after get() or post() returns, before
        // errorOccurred and finished are emitted.
        QMetaObject::invokeMethod(this, [this, why] { fail(why); }, Qt::QueuedConnection);
    }

    void fail(const CurlFailure& why)
    {
        // The guard makes fail run at most once, even if a timeout, an abort and a queued failure
        // all arrive.
        if (isFinished())
            return;
        detach();
        // A failed reply yields no body bytes.
        received.clear();
        readPos = 0;
        setError(why.error, why.text);
        setFinished(true);
        emit errorOccurred(why.error);
        emit finished();
    }

    void conclude(CURLcode result)
    {
        if (isFinished())
            return;
        // Breaches recorded by the callbacks come first, because returning 0 from a callback makes
        // libcurl end the transfer with a generic write error. A wire breach comes next, because
        // settle ends those transfers with CURLE_OK.
        if (failure.failed()) {
            fail(failure);
            return;
        }
        if (const CurlAnswerLimits::Breach breach = limits.wire()) {
            fail(CurlFailure::ofBreach(breach));
            return;
        }
        if (result != CURLE_OK) {
            fail(CurlFailure::ofResult(result, proxied, limits));
            return;
        }
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reason);
        // Lines of one name join as Qt's HTTP stack joins them.
        for (const auto& [name, value] : qAsConst(fields)) {
            QByteArray joined = rawHeader(name);
            if (!joined.isEmpty())
                joined += name.compare("set-cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ";
            joined += value;
            setRawHeader(name, joined);
        }
        emit metaDataChanged();
        // A slot may delete the reply during any emit; each check stops further emits and member
        // access once it is gone.
        QPointer<BoundedReply> alive(this);
        // A status of 400 or more still finishes normally and keeps its body, with the error set
        // and announced before finished.
        if (status >= 400) {
            const CurlFailure refused = CurlFailure::ofStatus(status, url(), reason);
            setError(refused.error, refused.text);
            emit errorOccurred(error());
            if (!alive)
                return;
        }
        // Set before readyRead, so slots see isFinished and readData returns -1 once the buffer is
        // drained.
        setFinished(true);
        if (!received.isEmpty()) {
            emit readyRead();
            if (!alive)
                return;
        }
        emit readChannelFinished();
        if (!alive)
            return;
        emit finished();
    }

    size_t header(const char* data, size_t bytes)
    {
        if (const CurlAnswerLimits::Breach breach = limits.headerLine(data, bytes)) {
            failure = CurlFailure::ofBreach(breach);
            // Taking fewer bytes than offered makes libcurl abort the transfer; conclude reports
            // the stored failure.
            return 0;
        }
        const QByteArray line(data, int(bytes));
        if (CurlAnswerLimits::statusLine(data, bytes)) {
            // A new answer: the last one was an interim one.
            fields.clear();
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            status = int(code);
            const QList<QByteArray> parts = line.trimmed().split(' ');
            // "HTTP/1.1 404 Not Found" splits into four parts, and mid(2) joins "Not Found"; a
            // status line with no phrase gives an empty reason.
            reason = parts.mid(2).join(' ');
        } else if (!line.trimmed().isEmpty()) {
            // A folded line starting with a space or tab continues the previous field, joined with
            // one space.
            if ((line.startsWith(' ') || line.startsWith('\t')) && !fields.isEmpty()) {
                fields.last().second += ' ' + line.trimmed();
            } else {
                const int colon = line.indexOf(':');
                // Lines without a colon, or with an empty name, are dropped.
                if (colon > 0)
                    fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
        }
        return bytes;
    }

    size_t write(const char* data, size_t bytes)
    {
        // The bytes checked here are already inflated, since CURLOPT_ACCEPT_ENCODING decodes
        // before this callback.
        if (const CurlAnswerLimits::Breach breach = limits.body(received.size(), bytes)) {
            failure = CurlFailure::ofBreach(breach);
            return 0;
        }
        received.append(data, int(bytes));
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        // libcurl passes size times count bytes and the HEADERDATA pointer, which is this reply.
        return static_cast<BoundedReply*>(self)->header(data, size * count);
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<BoundedReply*>(self)->write(data, size * count);
    }

public:
    // Polled by settle on each pass.
    bool overWire() const { return limits.wire() != CurlAnswerLimits::Within; }

private:
    // Null once detached, so no later call touches the manager's Driver.
    BoundedAccessManager::Driver* driver;
    CurlAnswerLimits limits;
    const QByteArray outgoing;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    QByteArray urlText;
    QByteArray proxyText;
    QByteArray proxyUser;
    QByteArray proxyPassword;
    QByteArray trusted;
    // Chooses the proxy variants of connection errors in ofResult.
    bool proxied = false;
    QTimer deadline;

    QByteArray received;
    // Offset of the first unread byte in received.
    qint64 readPos = 0;
    // Name and value pairs of the latest answer, in arrival order.
    QList<QPair<QByteArray, QByteArray>> fields;
    int status = 0;
    QByteArray reason;
    // Set by the callbacks when a limit is broken; it outranks libcurl's result in conclude.
    CurlFailure failure;
};

void BoundedAccessManager::Driver::settle()
{
    // A flood stops at its limit even while libcurl would read on.
    for (BoundedReply* reply : std::set<BoundedReply*>(running)) {
        if (reply->overWire())
            reply->done(CURLE_OK);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        void* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        const CURLcode result = message->data.result;
        // Messages for handles whose reply has already left running are skipped.
        if (auto* reply = static_cast<BoundedReply*>(owner); reply && running.count(reply))
            reply->done(result);
    }
}

BoundedAccessManager::BoundedAccessManager(qint64 bodyLimit, QObject* parent)
    : QNetworkAccessManager(parent)
    , bodyLimit(bodyLimit)
    , d(std::make_unique<Driver>())
{
    Driver* driver = d.get();
    // The callback holds the Driver, not the manager, and deadlineMs is still its default here.
    d->curl = std::make_unique<CurlMultiDriver>([driver] { driver->settle(); }, deadlineMs);
    d->multi = static_cast<CURLM*>(d->curl->handle());
}

BoundedAccessManager::~BoundedAccessManager()
{
    // Requests still running end here; their reply objects go with the
    // manager's children. Then every connection closes.
    for (BoundedReply* reply : std::set<BoundedReply*>(d->running))
        reply->done(CURLE_ABORTED_BY_CALLBACK);
    d->curl.reset();
    d->multi = nullptr;
}

QNetworkReply* BoundedAccessManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                   QIODevice* outgoingData)
{
    QByteArray outgoing;
    // The whole outgoing device is read into memory before the request starts; with no device, the
    // body is empty.
    if (outgoingData)
        outgoing = outgoingData->readAll();
    return new BoundedReply(this, operation, request, outgoing);
}
