#include "kernel/transport/qlinx.h"

#include "kernel/transport/alinx.h"

#include <QMutexLocker>

#include <QtEndian>

namespace velmor::io {

namespace {

constexpr unsigned int linkRecordSize = 14;

enum Notification : unsigned int { Connected = 100, Disconnected = 101, Waiting = 102 };

} // namespace

const char* const QLinx::libraryName = "netcore64";
const char* const QLinx::librarySuffix = ".so";

QHash<void*, ALinx*> QLinx::clients;
QRecursiveMutex QLinx::clientsLock;

QLinx* QLinx::getInstance()
{
    // A constructor that throws leaves the static unconstructed, so the next
    // call loads again.
    static QLinx instance;
    return &instance;
}

template<typename F>
void QLinx::resolve(F& function, const char* name)
{
    function = reinterpret_cast<F>(m_library.resolve(name));
    if (function == nullptr) {
        const QString text = QStringLiteral("Failed to load ") + QLatin1String(libraryName)
                             + QLatin1String(librarySuffix) + QLatin1Char(':') + QLatin1String(name);
        m_library.unload();
        throw text;
    }
}

QLinx::QLinx()
    : m_library(QLatin1String(libraryName) + QLatin1String(librarySuffix))
{
    if (!m_library.load())
        throw m_library.errorString();

    resolve(m_startClient, "StartClient");
    resolve(m_stopClient, "StopClient");
    resolve(m_pickMsg, "PickMsg");
    resolve(m_sendMsg, "SendMsg");
    resolve(m_getLinkQueueSize, "GetLinkQueueSize");
    resolve(m_getLinkInfo, "GetLinkInfo");
    resolve(m_setNotificationFunction, "SetNotificationFunction");
    resolve(m_enableLog, "EnableLog");
    resolve(m_disableLog, "DisableLog");
    resolve(m_getDllVersion, "GetDLLVersion");

    const int result = m_setNotificationFunction(&QLinx::eventHandler);
    if (result != 1) {
        // The library stays unloaded, so that a retry finds the file anew.
        m_library.unload();
        throw QLatin1String(libraryName) + QStringLiteral(":SetNotification failed with code 0x")
            + QString::number(static_cast<unsigned int>(result), 16);
    }
}

void* QLinx::startClient(QString host, int port, ALinx* link)
{
    QMutexLocker locker(&clientsLock);
    void* handle = m_startClient(host.toUtf8().constData(), port, link->bufferSize());
    if (handle != nullptr) {
        link->m_handle = handle;
        clients.insert(handle, link);
    }
    return handle;
}

bool QLinx::stopClient(void* handle)
{
    {
        QMutexLocker locker(&clientsLock);
        clients.remove(handle);
    }
    // Outside the lock: StopClient waits for a notification in progress,
    // which may itself be waiting for the registry.
    return m_stopClient(handle) == 0;
}

int QLinx::pickMsg(void* handle, void* buffer, unsigned int* size)
{
    return m_pickMsg(handle, buffer, size);
}

int QLinx::sendMsg(void* handle, void* data, unsigned int len)
{
    return m_sendMsg(handle, data, len);
}

bool QLinx::getLinkInfo(void* handle, unsigned int& address, unsigned short& port)
{
    // 14 bytes, little-endian: record size, peer address (u32), peer port (u16), 4 spare.
    uchar record[linkRecordSize] = {};
    qToLittleEndian<quint32>(linkRecordSize, record);
    if (m_getLinkInfo(handle, record) < 0)
        return false;
    address = qFromLittleEndian<quint32>(record + 4);
    port = qFromLittleEndian<quint16>(record + 8);
    return true;
}

unsigned int QLinx::eventHandler(unsigned int code, void* handle)
{
    ALinx* link = nullptr;
    {
        QMutexLocker locker(&clientsLock);
        link = clients.value(handle, nullptr);
    }
    // The link stays alive while this runs: destroying it stops its client,
    // and the library returns from StopClient only after this notification.
    if (link == nullptr)
        return 1;
    switch (code) {
    case Connected:
        link->EventConnect();
        break;
    case Disconnected:
        link->EventDisconnect();
        break;
    case Waiting:
        link->EventReceive();
        break;
    default:
        break;
    }
    return 1;
}

} // namespace velmor::io
