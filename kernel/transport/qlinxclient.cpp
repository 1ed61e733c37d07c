#include "qlinxclient.h"
#include "core/app/log.h"

#include "core/app/appenv.h"
#include "core/app/version.h"
#include "kernel/transport/linklimits.h"
#include "kernel/transport/qlinxmsg.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <exception>

namespace velmor::tvra {

const char QLinxClient::clientMarker[] = "OPDESKARM";

std::atomic<QLinxClient::ArrivalProbe> QLinxClient::arrivalProbe{nullptr};

QLinxClient::QLinxClient(QString host, int port, QObject* owner) : ownerObject(owner)
{
    qRegisterMetaType<velmor::tvra::QLinxMsg*>("velmor::tvra::QLinxMsg*");
    connectedConnection = connect(this, &ALinx::connected, this, &QLinxClient::onConnect, Qt::QueuedConnection);
    disconnectedConnection =
        connect(this, &ALinx::disconnected, this, &QLinxClient::onDisconnect, Qt::QueuedConnection);
    receivedConnection = connect(this, &QLinxClient::received, this, &QLinxClient::onReceive, Qt::QueuedConnection);
    // Counted on the transport's thread, in order with the frames: a frame
    // that follows the disconnection belongs to the next connection.
    droppedConnection = connect(this, &ALinx::disconnected, this, [this] {
        QMutexLocker locker(&queueLock);
        ++connections;
    }, Qt::DirectConnection);
    linkThread.setObjectName(QStringLiteral("linx"));
    moveToThread(&linkThread);
    linkThread.start(QThread::InheritPriority);
    log(false) << "start" << host + QLatin1Char(':') + QString::number(port);
}

QLinxClient::~QLinxClient()
{
    stopLink();
}

void QLinxClient::stopLink()
{
    if (stopped)
        return;
    stopped = true;
    // A transport thread waiting for room in the queue gives up, and a
    // handler in a long body ends at its next record.
    {
        QMutexLocker locker(&queueLock);
        stopping.store(true);
    }
    queueRoom.wakeAll();
    // No receive call may reach the client once its parts start to go.
    stop();
    disconnect(connectedConnection);
    disconnect(disconnectedConnection);
    disconnect(receivedConnection);
    disconnect(droppedConnection);
    clearQueue();
    linkThread.quit();
    if (linkThread.wait(stopTimeout)) {
        log(false) << "stop";
    } else {
        log(true) << "stop (terminate)";
        terminated = true;
        linkThread.terminate();
        linkThread.wait();
    }
}

QString QLinxClient::appinfo()
{
    return velmor::utils::verinfo(true, false) + QLatin1String(clientMarker) + velmor::tvra::guid();
}

bool QLinxClient::send(QLinxMsg* msg)
{
    const bool sent = msg->send(this);
    if (logs(false))
        log(false) << (sent ? "send" : "!send") << static_cast<void*>(msg) << msg->toString();
    if (sent)
        handleSend(msg);
    return sent;
}

bool QLinxClient::logs(bool warning)
{
    const QLoggingCategory* category = QLoggingCategory::defaultCategory();
    return warning ? category->isWarningEnabled() : category->isDebugEnabled();
}

QDebug QLinxClient::log(bool warning)
{
    QDebug stream = warning ? velmor::tvra::log::traceLine() : qDebug();
    stream.noquote() << ownerObject << static_cast<QObject*>(this);
    return stream;
}

QDebug QLinxClient::logError()
{
    QDebug stream = QMessageLogger().critical();
    stream.noquote() << ownerObject << static_cast<QObject*>(this);
    return stream;
}

bool QLinxClient::recv(QByteArray* frame)
{
    QLinxMsg* msg = nullptr;
    try {
        msg = new QLinxMsg(frame);
    } catch (...) {
        return false; // the array stays with the transport link, which deletes it
    }
    recd(msg);
    return true;
}

bool QLinxClient::recv(char const* data, unsigned int size)
{
    try {
        recd(new QLinxMsg(data, size));
    } catch (...) {
        if (terminating())
            throw;
        log(true) << "!recv" << size;
    }
    return true;
}

void QLinxClient::recd(QLinxMsg* msg)
{
    if (const ArrivalProbe probe = arrivalProbe.load(std::memory_order_relaxed))
        probe(*msg);
    if (!linkThread.isRunning()) {
        delete msg;
        return;
    }
    if (logs(false))
        log(false) << "recd" << static_cast<void*>(msg) << msg->toString();
    switch (msg->code()) {
    case 10:
        delete msg;
        sendAppinfo(11);
        return;
    case 1: {
        delete msg;
        QLinxMsg pong(2);
        send(&pong);
        return;
    }
    case 6:
        message6.store(msg->getShort(0, QString(QLatin1String(""))));
        break;
    default:
        break;
    }
    {
        QMutexLocker locker(&queueLock);
        // The link thread itself never waits for room only it can make.
        while (!stopping.load() && queueFull() && QThread::currentThread() != &linkThread)
            queueRoom.wait(&queueLock);
        if (stopping.load()) {
            delete msg;
            return;
        }
        queue.append(Queued{msg, connections});
        queuedBytes += msg->buffer().size();
    }
    emit received(nullptr);
}

void QLinxClient::sendAppinfo(unsigned short code)
{
    QLinxMsg msg(code);
    msg.putShort(appId, QStringLiteral("appid"));
    msg.putString(appinfo(), true, QStringLiteral("appinfo"));
    send(&msg);
}

void QLinxClient::onConnect()
{
    handleConnect();
    sendAppinfo(5);
}

void QLinxClient::onDisconnect()
{
    // The messages of the ended connection go unprocessed as their turns
    // come (onReceive); the queue may already hold the next connection's.
    handleDisconnect();
}

void QLinxClient::onReceive(QLinxMsg*)
{
    QLinxMsg* msg = nullptr;
    bool ended = false;
    {
        QMutexLocker locker(&queueLock);
        if (queue.isEmpty())
            return;
        const Queued first = queue.takeFirst();
        msg = first.msg;
        ended = first.connection != connections;
        queuedBytes -= msg->buffer().size();
    }
    queueRoom.wakeAll();
    if (ended || interrupted() || !linkThread.isRunning()) {
        delete msg;
        return;
    }
    try {
        handleRecv(msg);
    } catch (...) {
        if (terminating())
            throw; // the thread is being terminated: let it unwind
        // One faulty message must not end the link thread.
    }
}

bool QLinxClient::terminating()
{
    // A thread's forced unwinding is a foreign exception, for which the
    // runtime hands out no pointer.
    return !std::current_exception();
}

void QLinxClient::handleSend(QLinxMsg*) {}

void QLinxClient::handleRecv(QLinxMsg* msg)
{
    if (logs(true)) {
        const bool unhandled = msg->flags() & QLinxMsg::Unhandled;
        const char* kind = msg->state() == QLinxMsg::Wrapped ? "wsg" : "msg";
        log(true) << (unhandled ? "~" : " ") + QLatin1String(kind) << static_cast<void*>(msg) << msg->toString();
    }
    delete msg;
}

void QLinxClient::handleConnect()
{
    log(false) << "connect";
}

void QLinxClient::handleDisconnect()
{
    log(false) << "disconnect";
}

void QLinxClient::clearQueue()
{
    {
        QMutexLocker locker(&queueLock);
        for (const Queued& queued : qAsConst(queue))
            delete queued.msg;
        queue.clear();
        queuedBytes = 0;
    }
    queueRoom.wakeAll();
}

bool QLinxClient::queueFull() const
{
    return queue.size() >= limits::maxQueuedFrames || queuedBytes >= limits::maxQueuedBytes;
}

} // namespace velmor::tvra
