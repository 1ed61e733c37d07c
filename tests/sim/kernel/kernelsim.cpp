/*
 * Runs a loopback TCP server that keeps at most one workstation socket, cuts its byte stream into
 * frames and writes frames back. A frame on the wire is a header, whose first two bytes are a
 * little-endian code and next four a little-endian body length, followed by the body.
 * onReadyRead() cuts frames out of `inbox`, logs them, keeps them in `all` and `unread` and emits
 * frameReceived(). Outgoing frames go straight to the socket unless a long frame is in progress;
 * then they wait in `behind` until writeLong(), driven by bytesWritten, has written all the long
 * frame's zero bytes.
 */
#include "kernelsim.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>


KernelSim::KernelSim(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    qRegisterMetaType<KernelFrame>();
    connect(server, &QTcpServer::newConnection, this, &KernelSim::onNewConnection);
}

KernelSim::~KernelSim()
{
    // Signals are cut first, so abort() cannot run onSocketDisconnected() during destruction.
    if (socket) {
        socket->disconnect(this);
        socket->abort();
    }
}

bool KernelSim::listen(quint16 port)
{
    // Only the loopback address is bound; port 0 lets the system pick one, which port() then
    // reports.
    if (!server->listen(QHostAddress::LocalHost, port)) {
        qWarning().noquote() << "[kernelsim] listen failed:" << server->errorString();
        return false;
    }
    qInfo().noquote() << "[kernelsim] listening on 127.0.0.1:" + QString::number(server->serverPort());
    return true;
}

quint16 KernelSim::port() const
{
    return server->serverPort();
}

bool KernelSim::isConnected() const
{
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

bool KernelSim::send(const KernelFrame& frame)
{
    if (!isConnected()) {
        qInfo().noquote() << "[kernelsim] !send" << frame.describe();
        return false;
    }
    // While a long frame is still being written, later frames are held back so that their bytes
    // cannot land inside its body.
    if (longBytes > 0)
        behind.append(frame.toWire());
    else
        socket->write(frame.toWire());
    qInfo().noquote() << "[kernelsim] send" << frame.describe();
    return true;
}

bool KernelSim::sendLong(quint16 code, quint32 announced, qint64 sent)
{
    if (!isConnected() || longBytes > 0)
        return false; // one long frame at a time
    // The header announces `announced` body bytes even when fewer follow, which leaves the
    // receiver waiting mid-frame.
    QByteArray header(KernelFrame::headerSize, '\0');
    qToLittleEndian<quint16>(code, header.data());
    qToLittleEndian<quint32>(announced, header.data() + 2);
    socket->write(header);
    qInfo().noquote() << "[kernelsim] send long" << code << announced << sent;
    longBytes = sent;
    writeLong();
    return true;
}

void KernelSim::writeLong()
{
    static const QByteArray zeros(4 << 20, '\0');
    constexpr qint64 ahead = qint64(4) << 20;
    // Tops up only while less than 4 MiB waits in the socket, at most 4 MiB a piece; bytesWritten
    // calls this again as data leaves. E.g. with sent = 10 MiB it writes 4, then 4 once the buffer
    // drains below 4 MiB, then the last 2.
    while (socket && longBytes > 0 && socket->bytesToWrite() < ahead) {
        const qint64 piece = qMin<qint64>(longBytes, zeros.size());
        socket->write(zeros.constData(), piece);
        longBytes -= piece;
    }
    // Frames that were held back go out only after the last body byte, in the order they were
    // sent.
    if (socket && longBytes == 0 && !behind.isEmpty()) {
        socket->write(behind);
        behind.clear();
    }
}

bool KernelSim::send(quint16 code, const QByteArray& body)
{
    return send(KernelFrame(code, body));
}

bool KernelSim::flush(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Blocks on the socket without running the event loop, in waits bounded by the time that
    // remains.
    while (socket && socket->bytesToWrite() > 0 && !deadline.hasExpired())
        socket->waitForBytesWritten(int(deadline.remainingTime()));
    return socket && socket->bytesToWrite() == 0;
}

bool KernelSim::sendAll(const QList<KernelFrame>& frames)
{
    bool sentAll = true;
    // send() is called first, so every frame is tried even after one has failed.
    for (const KernelFrame& frame : frames)
        sentAll = send(frame) && sentAll;
    return sentAll;
}

void KernelSim::stopListening()
{
    qInfo().noquote() << "[kernelsim] stop listening";
    server->close();
    drop();
}

void KernelSim::drop()
{
    if (!socket)
        return;
    qInfo().noquote() << "[kernelsim] drop";
    // socket is cleared before anything else, so isConnected() and any slot already see no
    // connection.
    QTcpSocket* closing = socket;
    socket = nullptr;
    closing->disconnect(this);
    // What was sent before the drop still goes out; the socket goes away once closed.
    connect(closing, &QAbstractSocket::disconnected, closing, &QObject::deleteLater);
    closing->disconnectFromHost();
    // When the close was immediate, the socket is scheduled for deletion here; otherwise the
    // disconnected connection above deletes it once the pending bytes are out.
    if (closing->state() == QAbstractSocket::UnconnectedState)
        closing->deleteLater();
    inbox.clear();
    longBytes = 0;
    behind.clear();
    emit disconnected();
}

KernelFrame KernelSim::takeFrame()
{
    // An empty queue gives a default KernelFrame rather than failing.
    return unread.isEmpty() ? KernelFrame() : unread.takeFirst();
}

bool KernelSim::waitConnection(int count, int timeoutMs)
{
    // Because the test is accepted > count, passing the current connectionCount() waits for the
    // next connection; e.g. count 2 needs a third.
    return waitFor([this, count] { return accepted > count && isConnected(); }, timeoutMs);
}

bool KernelSim::waitFrame(int timeoutMs)
{
    return waitFor([this] { return !unread.isEmpty(); }, timeoutMs);
}

bool KernelSim::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Runs a nested event loop in 10 ms slices and checks the condition between them, so sockets
    // and timers keep working while a test waits.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void KernelSim::onNewConnection()
{
    while (QTcpSocket* next = server->nextPendingConnection()) {
        // Only one workstation is served: the older socket is dropped, which emits disconnected()
        // before this emits connected().
        if (socket) {
            qInfo().noquote() << "[kernelsim] replaced by a newer connection";
            drop();
        }
        socket = next;
        ++accepted;
        inbox.clear();
        longBytes = 0;
        behind.clear();
        connect(next, &QTcpSocket::readyRead, this, &KernelSim::onReadyRead);
        // bytesWritten drives the long-frame writer.
        connect(next, &QTcpSocket::bytesWritten, this, &KernelSim::writeLong);
        connect(next, &QTcpSocket::disconnected, this, &KernelSim::onSocketDisconnected);
        qInfo().noquote() << "[kernelsim] accept" << next->peerAddress().toString() + QLatin1Char(':')
                + QString::number(next->peerPort());
        emit connected();
    }
}

void KernelSim::onReadyRead()
{
    if (!socket)
        return;
    inbox.append(socket->readAll());
    while (inbox.size() >= KernelFrame::headerSize) {
        const auto code = qFromLittleEndian<quint16>(inbox.constData());
        const auto length = qFromLittleEndian<quint32>(inbox.constData() + 2);
        // The length is checked from the header alone, before any body bytes arrive, so a garbage
        // header drops the link at once instead of buffering a huge body.
        if (length > maxBody) {
            qWarning().noquote() << "[kernelsim] frame too long:" << length;
            drop();
            return;
        }
        // An incomplete body stays in inbox until the next readyRead.
        if (quint32(inbox.size() - KernelFrame::headerSize) < length)
            break;
        KernelFrame frame(code, inbox.mid(KernelFrame::headerSize, int(length)));
        inbox.remove(0, KernelFrame::headerSize + int(length));
        qInfo().noquote() << "[kernelsim] recv" << frame.describe();
        all.append(frame);
        unread.append(frame);
        emit frameReceived(frame);
        // A receiver of frameReceived() may have dropped the connection, which also cleared inbox.
        if (!socket)
            return; // a receiver dropped the connection
    }
}

void KernelSim::onSocketDisconnected()
{
    auto* closed = qobject_cast<QTcpSocket*>(sender());
    // A socket that was already dropped or replaced no longer matches `socket`, and it is ignored
    // here.
    if (!closed || closed != socket)
        return;
    qInfo().noquote() << "[kernelsim] peer closed";
    socket = nullptr;
    closed->deleteLater();
    inbox.clear();
    longBytes = 0;
    behind.clear();
    emit disconnected();
}
