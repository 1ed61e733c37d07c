/*
 * ALinx works over the QLinx binding singleton: start() and stop() register and unregister a
 * client through an atomic handle, and send() passes frames to it. EventConnect and
 * EventDisconnect keep the online flag and the peer's address and port and emit the signals.
 * EventReceive drains every waiting frame, picking each into the shared 64000-byte buffer or into
 * an array of exactly its size, and hands it to the recv overloads.
 */
#include "kernel/transport/alinx.h"

#include "kernel/transport/qlinx.h"

#include <QByteArray>

#include <climits>
#include <cstring>
#include <new>

namespace velmor::io {

ALinx::ALinx(QObject* parent)
    : QObject(parent)
    , m_binding(QLinx::getInstance())
    , m_buffer(new QByteArray(receiveBufferSize, '\0'))
{
    reset();
}

ALinx::~ALinx()
{
    // stop() comes first so that no more notifications arrive; a link still online then emits
    // disconnected() once.
    stop();
    if (m_online)
        EventDisconnect();
    delete m_buffer;
}

void ALinx::start(QString host, int port)
{
    m_started = true;
    m_handle = m_binding->startClient(host, port, this);
}

void ALinx::stop()
{
    // The exchange makes a second or concurrent stop() find a null handle, so stopClient runs only
    // once per client.
    void* handle = m_handle.exchange(nullptr);
    if (m_started && handle != nullptr)
        m_binding->stopClient(handle);
}

bool ALinx::send(void* data, int len)
{
    if (len < 1)
        return false;
    // Only a positive result of sendMsg counts as accepted.
    return m_binding->sendMsg(m_handle, data, static_cast<unsigned int>(len)) > 0;
}

void ALinx::reset()
{
    m_online = false;
    m_address = 0;
    m_port = 0;
}

void ALinx::EventConnect()
{
    unsigned int address = 0;
    unsigned short port = 0;
    // The link turns online only when the binding reports the peer's address; connected() is
    // emitted either way.
    if (m_binding->getLinkInfo(m_handle, address, port)) {
        m_address = address;
        m_port = port;
        m_online = true;
    }
    emit connected();
}

void ALinx::EventDisconnect()
{
    reset();
    emit disconnected();
}

bool ALinx::recv(QByteArray* array, unsigned int size, bool own)
{
    if (own)
        return recv(array);
    recv(array->constData(), size);
    return true;
}

void ALinx::EventReceive()
{
    void* handle = m_handle;
    for (;;) {
        // Frames up to the shared buffer's size are picked into it; a larger one
        // gets an array of its own, which passes to the receiver uncopied.
        QByteArray* current = m_buffer;
        bool owned = false;
        unsigned int size = static_cast<unsigned int>(current->size());
        int result = 0;
        for (;;) {
            // A private array is zero-filled when made; the shared buffer only
            // where the previous frame lay.
            if (!owned && m_dirty > 0)
                std::memset(current->data(), 0, m_dirty);
            result = m_binding->pickMsg(handle, current->data(), &size);
            // A zero result with a size larger than the array means the frame did not fit and is
            // still waiting. For example, a 100000-byte frame overflows the 64000-byte buffer, so
            // a 100000-byte array is made and the pick is retried.
            if (result == 0 && size > static_cast<unsigned int>(current->size())) {
                if (owned)
                    delete current;
                owned = false;
                current = nullptr;
                // Sizes above INT_MAX cannot be held in a QByteArray; like a failed allocation,
                // they end the drain.
                if (size <= static_cast<unsigned int>(INT_MAX)) {
                    try {
                        current = new QByteArray(static_cast<int>(size), '\0');
                    } catch (std::bad_alloc const&) {
                        current = nullptr;
                    }
                }
                if (current == nullptr)
                    return; // the frame stays in the library until the next notification
                owned = true;
                continue;
            }
            break;
        }
        // The drain ends when no frame is left (result 0 or less) or the frame still does not fit.
        if (result <= 0 || size > static_cast<unsigned int>(current->size())) {
            if (owned)
                delete current;
            return;
        }
        // Only picks into the shared buffer mark bytes for zeroing before the next pick.
        if (!owned)
            m_dirty = qMin(size, static_cast<unsigned int>(current->size()));
        const bool taken = static_cast<int>(size) >= 0 && recv(current, size, owned);
        // An owned array that the receiver did not take is freed here; the shared buffer is kept
        // for the next frame.
        if (owned && !taken)
            delete current;
    }
}

} // namespace velmor::io
