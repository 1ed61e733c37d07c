/*
 * Drives a libcurl multi handle from the Qt event loop. libcurl's socket callback asks for read or
 * write watches, which become QSocketNotifiers, and its timer callback arms a single-shot QTimer.
 * Both routes end in act, which passes the event to curl_multi_socket_action and then calls the
 * settle function given at construction. halt stops all further actions without freeing anything.
 * The destructor also cleans up the multi handle and schedules the remaining notifiers for
 * deletion.
 */
#include "core/net/curlmultidriver.h"

#include <QSocketNotifier>

#include <curl/curl.h>

#include <mutex>
#include <type_traits>

namespace {

void initCurlOnce()
{
    // libcurl's global initialisation must come before any handle, so it runs once per process,
    // whichever driver is made first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlMultiDriver::CurlMultiDriver(std::function<void()> settle, int longestWaitMs)
    : m_settle(std::move(settle))
    , m_longestWaitMs(qMax(longestWaitMs, 1))
{
    initCurlOnce();
    m_multi = curl_multi_init();
    // Without a multi handle, no callbacks or timer are set up.
    if (!m_multi)
        return;
    // CURL and CURLM are void and a socket an int here: the callbacks have
    // libcurl's own types without the header naming them.
    static_assert(std::is_same_v<curl_socket_t, int>);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMultiDriver::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMultiDriver::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMultiDriver::~CurlMultiDriver()
{
    // Set first so that any notifier or timer event still queued does nothing.
    m_halted = true;
    m_timer.stop();
    if (m_multi)
        curl_multi_cleanup(m_multi);
    for (auto& [socket, entry] : m_watched) {
        retire(entry.read);
        retire(entry.write);
    }
}

void CurlMultiDriver::halt()
{
    m_halted = true;
    m_timer.stop();
}

void CurlMultiDriver::retire(QPointer<QSocketNotifier>& notifier)
{
    if (!notifier)
        return;
    // It may be the sender of the signal being handled.
    notifier->setEnabled(false);
    // deleteLater rather than delete, so a notifier whose activated signal is running is not
    // destroyed under it.
    notifier->deleteLater();
    notifier.clear();
}

void CurlMultiDriver::watch(int socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        const auto found = m_watched.find(socket);
        if (found != m_watched.end()) {
            retire(found->second.read);
            retire(found->second.write);
            m_watched.erase(found);
        }
        return;
    }
    // operator[] makes an empty entry for a socket seen for the first time.
    Watch& entry = m_watched[socket];
    const auto ensure = [&](QPointer<QSocketNotifier>& notifier, QSocketNotifier::Type type, int flag) {
        if (!notifier) {
            notifier = new QSocketNotifier(qintptr(socket), type);
            // The notifier is the connection's context object, so the connection ends with it.
            QObject::connect(notifier.data(), &QSocketNotifier::activated, notifier.data(),
                             [this, socket, flag] { act(socket, flag); });
        }
    };
    const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (reading)
        ensure(entry.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (writing)
        ensure(entry.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    // A notifier made earlier is turned off when libcurl stops asking for its direction: INOUT
    // then IN keeps the write notifier but disables it.
    if (entry.read)
        entry.read->setEnabled(reading && !m_halted);
    if (entry.write)
        entry.write->setEnabled(writing && !m_halted);
}

void CurlMultiDriver::act(int socket, int flags)
{
    if (m_halted)
        return;
    int running = 0;
    curl_multi_socket_action(m_multi, curl_socket_t(socket), flags, &running);
    // halt may have been called while libcurl ran its callbacks; settle is then skipped.
    if (!m_halted)
        m_settle();
}

int CurlMultiDriver::onSocket(void*, int socket, int what, void* self, void*)
{
    static_cast<CurlMultiDriver*>(self)->watch(socket, what);
    return 0;
}

int CurlMultiDriver::onTimer(void*, long timeoutMs, void* self)
{
    auto* driver = static_cast<CurlMultiDriver*>(self);
    // A negative timeout is libcurl's request to remove its timer.
    if (timeoutMs < 0 || driver->m_halted)
        driver->m_timer.stop();
    else
        driver->m_timer.start(int(qMin<long>(timeoutMs, driver->m_longestWaitMs)));
    return 0;
}
