#pragma once

#include "kernelframe.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpServer;
class QTcpSocket;

// The Kernel side of the workstation's link, for tests and the demo: a TCP
// server on 127.0.0.1 that speaks plain Kernel frames with one workstation at a
// time. Every frame received is decoded into the log and kept in arrival order;
// a test sends frames, takes the received ones one by one, drops the
// connection and waits for the workstation to connect again. A newer
// connection replaces the current one. Lives on the thread that created it.
class KernelSim : public QObject
{
    Q_OBJECT

public:
    // Larger bodies are refused as a broken stream: the connection is dropped.
    static constexpr quint32 maxBody = 64u * 1024u * 1024u;

    explicit KernelSim(QObject* parent = nullptr);
    ~KernelSim() override;

    bool listen(quint16 port = 0);
    quint16 port() const;

    bool isConnected() const;
    // Connections accepted since the start.
    int connectionCount() const { return accepted; }

    bool send(const KernelFrame& frame);
    bool send(quint16 code, const QByteArray& body = QByteArray());
    // Frames in order (a bulk stream and its end marker); false when any failed.
    bool sendAll(const QList<KernelFrame>& frames);
    // A frame whose header announces `announced` body bytes, followed by
    // `sent` zero bytes: all of them, or fewer for a frame that stops
    // mid-way. Written as the connection takes it, 4 MiB at a time, so that
    // the simulator never holds more than 20 MiB of it; frames sent
    // meanwhile go out behind it. False without a connection or while
    // another long frame is being written.
    bool sendLong(quint16 code, quint32 announced, qint64 sent);
    // Body bytes of a long frame not yet handed to the connection.
    qint64 longLeft() const { return longBytes; }
    // Hands everything sent so far to the system without running the event
    // loop (a test that must not let the GUI thread take events meanwhile);
    // false when the time ran out or there is no connection.
    bool flush(int timeoutMs);
    void drop();
    // Drops the connection and takes no new one until listen() is called
    // again (with the old port, for the workstation to find it).
    void stopListening();

    // Every frame received so far, and the ones not yet taken.
    const QList<KernelFrame>& received() const { return all; }
    int pending() const { return unread.size(); }
    KernelFrame takeFrame();

    // Run the event loop until a connection newer than `count` exists, or a
    // frame is pending; false when the time ran out.
    bool waitConnection(int count, int timeoutMs);
    bool waitFrame(int timeoutMs);

signals:
    void connected();
    void disconnected();
    void frameReceived(const KernelFrame& frame);

private:
    void onNewConnection();
    void onReadyRead();
    void onSocketDisconnected();
    void writeLong();
    bool waitFor(const std::function<bool()>& done, int timeoutMs);

    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> socket;
    QByteArray inbox;
    QList<KernelFrame> all;
    QList<KernelFrame> unread;
    int accepted = 0;
    // The rest of a long frame, and the frames waiting behind it.
    qint64 longBytes = 0;
    QByteArray behind;
};
