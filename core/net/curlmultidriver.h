#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

class QSocketNotifier;

// Drives one libcurl multi handle from the event loop of the thread that
// makes it: libcurl's sockets are watched by socket notifiers and its timer
// by a QTimer, so its transfers need no thread of their own. After every
// step libcurl takes, `settle` runs, to read what libcurl finished. The
// destructor closes every connection the handle kept.
class CurlMultiDriver
{
public:
    // `longestWaitMs` caps each wait libcurl asks for.
    CurlMultiDriver(std::function<void()> settle, int longestWaitMs);
    CurlMultiDriver(const CurlMultiDriver&) = delete;
    CurlMultiDriver& operator=(const CurlMultiDriver&) = delete;
    ~CurlMultiDriver();

    // The multi handle (a CURLM*), null when libcurl could not make one.
    void* handle() const { return m_multi; }

    // Stops every step: after it nothing of libcurl runs from the event
    // loop, until the driver is destroyed.
    void halt();

private:
    struct Watch
    {
        QPointer<QSocketNotifier> read;
        QPointer<QSocketNotifier> write;
    };

    static void retire(QPointer<QSocketNotifier>& notifier);
    void watch(int socket, int what);
    void act(int socket, int flags);
    static int onSocket(void*, int socket, int what, void* self, void*);
    static int onTimer(void*, long timeoutMs, void* self);

    void* m_multi = nullptr;
    std::function<void()> m_settle;
    int m_longestWaitMs;
    bool m_halted = false;
    std::map<int, Watch> m_watched;
    QTimer m_timer;
};
