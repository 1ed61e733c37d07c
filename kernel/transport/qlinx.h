#pragma once

#include <QHash>
#include <QLibrary>
#include <QRecursiveMutex>
#include <QString>

namespace velmor::io {

class ALinx;

// Binding of the transport library "netcore64.so", loaded once per process on
// first use. The library keeps the connections, reconnects them and frames
// the messages; it calls eventHandler on threads of its own.
//
// The registry from client handle to link is guarded by one recursive lock:
// startClient holds it across StartClient and the insertion, so a notification
// that races ahead of the insertion waits for it instead of being lost, while
// one that the library would deliver on the starting thread itself is dropped.
class QLinx
{
public:
    // Throws a QString when the library cannot be loaded or bound; a later
    // call tries again.
    static QLinx* getInstance();

    QLinx(QLinx const&) = delete;
    QLinx& operator=(QLinx const&) = delete;

    void* startClient(QString host, int port, ALinx* link);
    bool stopClient(void* handle);
    int pickMsg(void* handle, void* buffer, unsigned int* size);
    int sendMsg(void* handle, void* data, unsigned int len);
    bool getLinkInfo(void* handle, unsigned int& address, unsigned short& port);

    static unsigned int eventHandler(unsigned int code, void* handle);

    static const char* const libraryName;
    static const char* const librarySuffix;

private:
    QLinx();

    using Notification = unsigned int (*)(unsigned int code, void* handle);
    using StartClientFn = void* (*)(const char* host, int port, int bufferSize);
    using StopClientFn = int (*)(void* handle);
    using PickMsgFn = int (*)(void* handle, void* buffer, unsigned int* size);
    using SendMsgFn = int (*)(void* handle, void* data, unsigned int len);
    using GetLinkQueueSizeFn = int (*)(void* handle);
    using GetLinkInfoFn = int (*)(void* handle, void* record);
    using SetNotificationFunctionFn = int (*)(Notification callback);
    using PlainFn = int (*)();

    template<typename F>
    void resolve(F& function, const char* name);

    QLibrary m_library;
    StartClientFn m_startClient = nullptr;
    StopClientFn m_stopClient = nullptr;
    PickMsgFn m_pickMsg = nullptr;
    SendMsgFn m_sendMsg = nullptr;
    GetLinkQueueSizeFn m_getLinkQueueSize = nullptr;
    GetLinkInfoFn m_getLinkInfo = nullptr;
    SetNotificationFunctionFn m_setNotificationFunction = nullptr;
    PlainFn m_enableLog = nullptr;
    PlainFn m_disableLog = nullptr;
    PlainFn m_getDllVersion = nullptr;

    static QHash<void*, ALinx*> clients;
    static QRecursiveMutex clientsLock;
};

} // namespace velmor::io
