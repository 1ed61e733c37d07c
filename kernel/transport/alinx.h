#pragma once

#include <QObject>

#include <atomic>

class QByteArray;

namespace velmor::io {

class QLinx;

// One transport connection (a link): starts a client in the transport
// library, sends frames, and turns the library's notifications into the
// signals connected()/disconnected() and calls of the two virtual receive
// operations. Notifications, and with them the receive calls and the signal
// emissions, run on the library's threads; receivers connect queued.
//
// A subclass that overrides the receive operations calls stop() first in its
// own destructor, so that no notification reaches it while it is half
// destroyed; the destructor here stops the client too, for links that never
// received anything.
class ALinx : public QObject
{
    Q_OBJECT

public:
    static constexpr int receiveBufferSize = 64000;

    explicit ALinx(QObject* parent = nullptr);
    ~ALinx() override;

    // Starts the library's client; the connection comes up later (connected()).
    void start(QString host, int port);
    // Stops the library's client once; no notification reaches the link after
    // it returns. Safe to call more than once.
    void stop();
    // Hands a frame to the library; true when it was accepted for sending.
    // Safe from any thread. It does not look at online(): callers do.
    bool send(void* data, int len);

    bool online() const { return m_online; }
    void reset();
    unsigned int address() const { return m_address; }
    unsigned short port() const { return m_port; }
    int bufferSize() const { return receiveBufferSize; }

    void EventConnect();
    void EventDisconnect();
    void EventReceive();

    // Passes a picked frame on: an owned array to recv(QByteArray*), the shared
    // buffer to recv(char const*, unsigned int).
    bool recv(QByteArray* array, unsigned int size, bool own);

    // The frame arrived in an array of its own; true when the link took it over.
    virtual bool recv(QByteArray* array) = 0;
    // The frame lies in the shared receive buffer: copy what you keep.
    virtual bool recv(char const* data, unsigned int size) = 0;

signals:
    void connected();
    void disconnected();

private:
    // The binding records the handle while it registers the client, so that
    // a notification arriving before start() returns already finds it.
    friend class QLinx;

    QLinx* m_binding;
    std::atomic<void*> m_handle {nullptr};
    QByteArray* m_buffer;
    // Bytes of the receive buffer that the last pick may have written: only
    // they need zeroing before the next pick.
    unsigned int m_dirty = 0;
    std::atomic<unsigned int> m_address {0};
    std::atomic<unsigned short> m_port {0};
    std::atomic<bool> m_online {false};
    std::atomic<bool> m_started {false};
};

} // namespace velmor::io
