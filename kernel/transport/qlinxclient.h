#pragma once

#include "kernel/transport/alinx.h"

#include <QDebug>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace velmor::tvra {

class QLinxMsg;

// The link of one Kernel connection: a transport link with a thread of its
// own. Frames arrive on the transport's threads, where the link-level requests
// are answered at once (1 with 2, 10 with 11); every other message is queued
// and handed to handleRecv on the link thread, one at a time in arrival order.
// On every connection the client introduces the workstation with message 5.
//
// The receive queue is the only state shared between threads; the queue lock
// guards it and is held only to append, take or clear, never while a message
// is processed or a signal emitted. Each queued message names the connection
// it came on: a message of a connection that has ended is deleted unprocessed
// when its turn comes, while the messages of the next connection, which may
// arrive before the link thread has handled the disconnection, are kept.
// While the queue holds more than the limits in linklimits.h, the transport's
// thread waits before it adds a frame: the transport then stops reading the
// socket and TCP holds the Kernel back.
//
// Stopping never cuts a handler off: the link thread stops between messages,
// and a handler reading a long body checks interrupted() between its records
// and ends there, releasing the cache locks it holds. The value of message 6 has one writer, the
// transport thread. The constructor does not start the transport client: a
// subclass calls ALinx::start when it is ready.
class QLinxClient : public velmor::io::ALinx
{
    Q_OBJECT

public:
    // The application id the workstation announces itself with.
    static constexpr short appId = 24;
    // Identifies this kind of client to the Kernel, between version and GUID.
    static const char clientMarker[];
    static constexpr int defaultStopTimeout = 5000;

    QLinxClient(QString host, int port, QObject* owner);
    ~QLinxClient() override;

    // Completes the message's header and hands the frame to the transport on
    // the caller's thread. The message stays the caller's.
    bool send(QLinxMsg* msg);

    // The first field of the latest message 6.
    short msg6() const { return message6.load(); }
    // The body of messages 5 and 11 after the application id: version, client
    // marker and installation identifier, without separators.
    static QString appinfo();

    // A measuring hook, called on the transport thread with every frame as it
    // arrives, before it is queued for the link thread; null unless set.
    // Benchmarks time arrivals with it; the program never sets it.
    using ArrivalProbe = void (*)(const QLinxMsg& msg);
    static void setArrivalProbe(ArrivalProbe probe) { arrivalProbe.store(probe); }

    // How long the destructor waits for the link thread before it terminates it.
    void setStopTimeout(int milliseconds) { stopTimeout = milliseconds; }

    // Whether the link is stopping: a handler reading a long body stops at
    // its next record boundary.
    bool interrupted() const { return stopping.load(std::memory_order_relaxed); }

    bool recv(QByteArray* frame) override;
    bool recv(char const* data, unsigned int size) override;
    // The link's log stream on the warning or the debug channel, already
    // naming the owner and the client.
    virtual QDebug log(bool warning);
    // The link's error stream, naming the owner and the client: its lines go
    // to the "err" file at every level, none included (a body refused, a
    // frame passed over, a broken body).
    QDebug logError();
    // Whether a line on that channel reaches a sink at all: a message's
    // description is built for the log only then.
    static bool logs(bool warning);

signals:
    void received(velmor::tvra::QLinxMsg* msg);

public slots:
    void onConnect();
    void onDisconnect();
    void onReceive(velmor::tvra::QLinxMsg* msg);

protected:
    virtual void handleSend(QLinxMsg* msg);
    // Owns the message and disposes of it, also when it throws; overrides end
    // in this one, which logs the message and deletes it.
    virtual void handleRecv(QLinxMsg* msg);
    virtual void handleConnect();
    virtual void handleDisconnect();

    QObject* owner() const { return ownerObject; }

    // Inside a catch (...): whether what is caught is the unwinding of a
    // thread being terminated (not a C++ exception), which must be rethrown.
    // Asked this way rather than by catching abi::__forced_unwind, whose
    // reference the runtime binds to no object.
    static bool terminating();

    // Stops the transport client and the link thread (waiting for it as the
    // stop timeout allows, then terminating it). A subclass whose handlers use
    // its own members calls this first in its destructor, so that neither the
    // transport nor the link thread reaches it half destroyed. Runs once.
    void stopLink();
    // Whether stopLink had to terminate the link thread.
    bool linkTerminated() const { return terminated; }

private:
    void recd(QLinxMsg* msg);
    void sendAppinfo(unsigned short code);
    void clearQueue();
    // Whether the queue holds as much as it may; called under the queue lock.
    bool queueFull() const;

    // A received message and the connection it came on (see connections).
    struct Queued
    {
        QLinxMsg* msg;
        quint64 connection;
    };

    static std::atomic<ArrivalProbe> arrivalProbe;

    std::atomic<short> message6{0};
    QThread linkThread;
    QMetaObject::Connection connectedConnection;
    QMetaObject::Connection disconnectedConnection;
    QMetaObject::Connection receivedConnection;
    QMetaObject::Connection droppedConnection;
    QObject* ownerObject;
    QMutex queueLock;
    QWaitCondition queueRoom;
    QList<Queued> queue;
    // Disconnections so far, counted on the transport's thread as they
    // happen: the number of the connection that messages arrive on now.
    quint64 connections = 0;
    qint64 queuedBytes = 0;
    std::atomic<bool> stopping{false};
    int stopTimeout = defaultStopTimeout;
    bool stopped = false;
    bool terminated = false;
};

} // namespace velmor::tvra
