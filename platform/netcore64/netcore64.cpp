// netcore64: the transport library of the workstation's Kernel connections.
//
// Each client keeps one plain TCP connection to its Kernel. On the wire a
// message is the Kernel frame itself: u16 code, u32 body length (both
// little-endian), body. A client connects in the background and again one
// second after every loss or failed attempt, until StopClient; an attempt
// that gets no answer is given up after a few seconds.
//
// Every client has one worker thread that connects, reads, writes what could
// not be written at once, and delivers the client's notifications one at a
// time: 100 connected, 101 disconnected, 102 frames waiting. No notification
// is delivered before StartClient has returned or after StopClient has
// returned. SendMsg and PickMsg may be called from any thread.
//
// A frame's length is checked against what a message of its code can carry
// (framelimits.h) as soon as its header is there: a longer body is passed over
// as it arrives, never held, and the frames behind it go on. The client still
// learns of it, in order: the frame's header is delivered on its own, six
// bytes whose length field announces the body that was passed over, so that
// whoever waits for an answer of that code can end the wait. A large frame is
// read into one buffer of its own size, which goes with the frame once it
// has been picked; a connection whose frame stops arriving mid-way for longer
// than framelimits.h allows is dropped.

#include "framelimits.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#define NETCORE_API extern "C" __attribute__((visibility("default")))

namespace {

using Notification = unsigned int (*)(unsigned int code, void* handle);
using Clock = std::chrono::steady_clock;

enum : unsigned int { Connected = 100, Disconnected = 101, Waiting = 102 };

constexpr std::size_t headerSize = 6;
// Bytes read in one round before the client is notified.
constexpr std::size_t readRound = 4u << 20;
// Frames up to this size are read together into one buffer; a larger one is
// read into a buffer of its own, sized once from its header.
constexpr std::size_t smallFrame = 64u << 10;
constexpr std::size_t readChunk = 64u << 10;
// What a body passed over is read in at a time.
constexpr std::size_t skipChunk = 256u << 10;
// Bytes a client may have waiting for the socket before SendMsg refuses more.
constexpr std::size_t maxOutbox = 64u << 20;
constexpr int reconnectDelayMs = 1000;
// A connection attempt that is neither accepted nor refused within this time
// (a host that drops it) is given up, and the next one follows after the delay.
constexpr int connectTimeoutMs = 3000;
constexpr unsigned int linkRecordSize = 14;

std::atomic<Notification> callback {nullptr};
std::atomic<bool> logging {false};

void note(const char* format, const std::string& host, int port)
{
    if (logging)
        std::fprintf(stderr, format, host.c_str(), port);
}

std::uint32_t readLe32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

void writeLe(unsigned char* p, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Whole frames waiting to be picked, oldest first: small ones back to back
// in one buffer, a large one in a buffer of its own.
struct Inbox
{
    struct Frame
    {
        std::uint32_t size;
        std::unique_ptr<char[]> own; // null: the frame lies in `bytes`
    };
    std::vector<char> bytes;
    std::deque<Frame> frames;
    std::size_t head = 0; // offset of the oldest small frame in bytes

    bool empty() const { return frames.empty(); }

    // Empties the inbox and gives its memory back.
    void release()
    {
        std::vector<char>().swap(bytes);
        std::deque<Frame>().swap(frames);
        head = 0;
    }

    void append(const char* data, std::size_t length, const std::vector<std::uint32_t>& frameSizes)
    {
        // Picked frames are dropped from the front once they are the larger part.
        if (head > 0 && head >= bytes.size() / 2) {
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
        bytes.insert(bytes.end(), data, data + length);
        for (const std::uint32_t size : frameSizes)
            frames.push_back(Frame {size, nullptr});
    }

    void append(std::unique_ptr<char[]> frame, std::uint32_t size) { frames.push_back(Frame {size, std::move(frame)}); }

    const char* front() const { return frames.front().own ? frames.front().own.get() : bytes.data() + head; }

    void pop()
    {
        if (!frames.front().own)
            head += frames.front().size;
        frames.pop_front();
        if (frames.empty()) {
            // Kept for the next round unless a burst made it large.
            if (bytes.capacity() > readRound)
                std::vector<char>().swap(bytes);
            bytes.clear();
            head = 0;
        }
    }
};

// The frame being read from the socket.
struct Reading
{
    // Small frames and the start of the next one, read together.
    std::vector<char> pending;
    std::size_t consumed = 0;
    // A large frame, filled up to `filled` of `size` bytes.
    std::unique_ptr<char[]> large;
    std::size_t size = 0;
    std::size_t filled = 0;
    // Body bytes still to pass over of a frame too long for its code.
    std::uint64_t skipping = 0;
    std::vector<char> scratch;

    bool midFrame() const { return large != nullptr || skipping > 0 || pending.size() > consumed; }
};

struct Client
{
    void* handle = nullptr;
    std::string host;
    int port = 0;
    int wakeFd = -1;
    std::thread worker;
    std::atomic<bool> stopping {false};

    // Held while a notification runs; StopClient takes it to wait for one in
    // progress. `released` and `stopped` change only under it.
    std::mutex notifyLock;
    bool released = false;
    bool stopped = false;

    // Guards the connection state below, shared by the worker and callers.
    std::mutex lock;
    int fd = -1;
    bool live = false;
    Inbox inbox;
    std::vector<char> outbox;
    std::size_t outboxSent = 0;
    std::uint32_t peerAddress = 0;
    std::uint16_t peerPort = 0;

    ~Client()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
    }

    void notify(unsigned int code)
    {
        std::lock_guard<std::mutex> guard(notifyLock);
        const Notification function = callback;
        if (stopped || !released || function == nullptr)
            return;
        function(code, handle);
    }

    // Waits up to `ms` milliseconds (forever when negative) for the socket or
    // a wake-up; false when the client is stopping.
    bool wait(int socket, short events, int ms, short* revents)
    {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {socket, events, 0}};
        const int count = socket >= 0 ? 2 : 1;
        int ready;
        do
            ready = ::poll(fds, count, ms);
        while (ready < 0 && errno == EINTR);
        if (fds[0].revents & POLLIN) {
            std::uint64_t value;
            [[maybe_unused]] auto got = ::read(wakeFd, &value, sizeof value);
        }
        if (revents != nullptr)
            *revents = count == 2 ? fds[1].revents : 0;
        return !stopping;
    }

    void pause(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            wait(-1, 0, static_cast<int>(left.count()), nullptr);
        }
    }

    int connectOnce();
    bool flushOutbox();
    bool cutFrames(Reading& reading);
    bool readSome(int socket, Reading& reading, bool& broken, Clock::time_point& lastByte);
    void serve(int socket);
    void run();
};

int Client::connectOnce()
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
        return -1;
    int result = -1;
    for (addrinfo* a = found; a != nullptr && result < 0 && !stopping; a = a->ai_next) {
        const int socket = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (socket < 0)
            continue;
        int rc = ::connect(socket, a->ai_addr, a->ai_addrlen);
        if (rc < 0 && errno == EINPROGRESS) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(connectTimeoutMs);
            short revents = 0;
            while (!stopping && revents == 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    break;
                wait(socket, POLLOUT, static_cast<int>(left.count()), &revents);
            }
            if (revents == 0 && !stopping)
                note("netcore64: connecting to %s:%d timed out\n", host, port);
            int error = 0;
            socklen_t length = sizeof error;
            rc = revents != 0 && !stopping && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                    && error == 0
                ? 0
                : -1;
        }
        if (rc == 0) {
            const int on = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            result = socket;
        } else {
            ::close(socket);
        }
    }
    ::freeaddrinfo(found);
    return result;
}

// Writes what waits in the outbox; false when the connection broke.
bool Client::flushOutbox()
{
    std::lock_guard<std::mutex> guard(lock);
    while (outboxSent < outbox.size()) {
        const ssize_t n = ::send(fd, outbox.data() + outboxSent, outbox.size() - outboxSent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        outboxSent += static_cast<std::size_t>(n);
    }
    outbox.clear();
    outboxSent = 0;
    return true;
}

// Cuts the frames that `reading.pending` holds whole into the inbox; starts
// a large frame or passes over a body too long for its code. Whether a frame
// was added.
bool Client::cutFrames(Reading& reading)
{
    std::vector<char>& pending = reading.pending;
    std::vector<std::uint32_t> sizes;
    std::size_t start = reading.consumed;
    std::size_t length = 0;
    bool added = false;
    const auto flush = [&] {
        if (sizes.empty())
            return;
        std::lock_guard<std::mutex> guard(lock);
        inbox.append(pending.data() + start, length, sizes);
        sizes.clear();
        length = 0;
        added = true;
    };
    while (pending.size() - reading.consumed >= headerSize) {
        const char* header = pending.data() + reading.consumed;
        const unsigned int code = static_cast<unsigned char>(header[0]) | static_cast<unsigned char>(header[1]) << 8;
        const std::uint64_t body = readLe32(header + 2);
        const std::size_t there = pending.size() - reading.consumed;
        if (static_cast<std::int64_t>(body) > netcore::framelimits::maxFrameBody(code)) {
            // Longer than any message of its code: its header alone goes to
            // the client at once, as a frame of six bytes announcing the
            // body it does not hold, and the body is passed over as it comes.
            note("netcore64: a frame from %s:%d is too long for its code, passed over\n", host, port);
            sizes.push_back(static_cast<std::uint32_t>(headerSize));
            length += headerSize;
            flush();
            const std::size_t here = static_cast<std::size_t>(std::min<std::uint64_t>(there - headerSize, body));
            reading.consumed += headerSize + here;
            start = reading.consumed;
            reading.skipping = body - here;
            if (reading.skipping > 0) {
                reading.scratch.resize(skipChunk);
                break;
            }
            continue;
        }
        const std::size_t size = static_cast<std::size_t>(headerSize + body);
        if (there < size && size > smallFrame) {
            // A large frame: one buffer of its size, filled from here on.
            flush();
            reading.large.reset(new (std::nothrow) char[size]);
            if (!reading.large)
                throw std::bad_alloc();
            std::memcpy(reading.large.get(), header, there);
            reading.size = size;
            reading.filled = there;
            reading.consumed = pending.size();
            start = reading.consumed;
            break;
        }
        if (there < size)
            break;
        sizes.push_back(static_cast<std::uint32_t>(size));
        length += size;
        reading.consumed += size;
    }
    flush();
    return added;
}

// Reads what the socket holds, at most a round, into the frame it belongs
// to. Whether a frame was added; `broken` when the connection ended.
bool Client::readSome(int socket, Reading& reading, bool& broken, Clock::time_point& lastByte)
{
    bool added = false;
    std::size_t round = 0;
    while (round < readRound) {
        ssize_t n;
        if (reading.skipping > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(reading.skipping, skipChunk));
            // MSG_TRUNC: the system drops the bytes without copying them.
            n = ::recv(socket, reading.scratch.data(), want, MSG_TRUNC);
            if (n > 0) {
                reading.skipping -= std::min<std::uint64_t>(reading.skipping, static_cast<std::uint64_t>(n));
                if (reading.skipping == 0)
                    std::vector<char>().swap(reading.scratch);
            }
        } else if (reading.large) {
            n = ::recv(socket, reading.large.get() + reading.filled, reading.size - reading.filled, 0);
            if (n > 0) {
                reading.filled += static_cast<std::size_t>(n);
                if (reading.filled == reading.size) {
                    std::lock_guard<std::mutex> guard(lock);
                    inbox.append(std::move(reading.large), static_cast<std::uint32_t>(reading.size));
                    added = true;
                }
            }
        } else {
            std::vector<char>& pending = reading.pending;
            if (reading.consumed > 0) {
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(reading.consumed));
                reading.consumed = 0;
            }
            const std::size_t before = pending.size();
            pending.resize(before + readChunk);
            n = ::recv(socket, pending.data() + before, readChunk, 0);
            pending.resize(before + (n > 0 ? static_cast<std::size_t>(n) : 0));
            if (n > 0)
                added = cutFrames(reading) || added;
        }
        if (n > 0) {
            round += static_cast<std::size_t>(n);
            lastByte = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            broken = true;
        break;
    }
    return added;
}

void Client::serve(int socket)
{
    Reading reading;
    reading.pending.reserve(smallFrame + readChunk);
    Clock::time_point lastByte = Clock::now();
    bool broken = false;
    while (!broken) {
        bool writing;
        {
            std::lock_guard<std::mutex> guard(lock);
            writing = outboxSent < outbox.size();
        }
        int timeout = -1;
        if (reading.midFrame()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                lastByte + std::chrono::milliseconds(netcore::framelimits::frameStallMs) - Clock::now());
            if (left.count() <= 0) {
                note("netcore64: a frame from %s:%d stopped arriving\n", host, port);
                return;
            }
            timeout = static_cast<int>(left.count());
        }
        short revents = 0;
        if (!wait(socket, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), timeout, &revents))
            return;
        if (revents & POLLOUT)
            broken = !flushOutbox();
        if (!(revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        bool added;
        try {
            added = readSome(socket, reading, broken, lastByte);
        } catch (const std::bad_alloc&) {
            note("netcore64: no memory for a frame from %s:%d\n", host, port);
            return;
        }
        if (added) {
            notify(Waiting);
            // A link that took its time with the frames held the socket unread.
            lastByte = Clock::now();
        }
    }
}

void Client::run()
{
    while (!stopping) {
        const int socket = connectOnce();
        if (socket < 0) {
            pause(reconnectDelayMs);
            continue;
        }
        sockaddr_in peer {};
        socklen_t length = sizeof peer;
        ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length);
        {
            std::lock_guard<std::mutex> guard(lock);
            fd = socket;
            live = true;
            peerAddress = ntohl(peer.sin_addr.s_addr);
            peerPort = ntohs(peer.sin_port);
            inbox.release();
            outbox.clear();
            outboxSent = 0;
        }
        note("netcore64: connected to %s:%d\n", host, port);
        notify(Connected);
        serve(socket);
        {
            std::lock_guard<std::mutex> guard(lock);
            live = false;
            fd = -1;
            inbox.release();
            outbox.clear();
            outboxSent = 0;
        }
        ::close(socket);
        if (stopping)
            break;
        note("netcore64: disconnected from %s:%d\n", host, port);
        notify(Disconnected);
        pause(reconnectDelayMs);
    }
}

// Live clients by handle. Handles are numbers that are never reused, so a
// stale handle finds nothing.
struct Registry
{
    std::mutex lock;
    std::unordered_map<void*, std::shared_ptr<Client>> clients;
    std::uintptr_t last = 0;

    std::shared_ptr<Client> find(void* handle)
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = clients.find(handle);
        return it == clients.end() ? nullptr : it->second;
    }

    // At process exit no client may call into a program that is being torn down.
    ~Registry()
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& entry : clients) {
            Client& client = *entry.second;
            client.stopping = true;
            if (client.worker.get_id() != std::this_thread::get_id()) {
                std::lock_guard<std::mutex> notifying(client.notifyLock);
                client.stopped = true;
            }
            client.wake();
            if (client.worker.joinable())
                client.worker.detach();
        }
    }
};

Registry registry;

} // namespace

NETCORE_API void* StartClient(const char* host, int port, int bufferSize)
{
    (void)bufferSize; // frames of any size are kept until picked
    if (host == nullptr || port <= 0 || port > 65535)
        return nullptr;
    auto client = std::make_shared<Client>();
    client->host = host;
    client->port = port;
    client->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (client->wakeFd < 0)
        return nullptr;

    // Notifications wait for notifyLock, so none can start before this returns.
    std::lock_guard<std::mutex> notifying(client->notifyLock);
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        client->handle = reinterpret_cast<void*>(++registry.last);
        registry.clients.emplace(client->handle, client);
    }
    // The worker holds its own reference: a stopped client's thread may end
    // after StopClient has returned.
    client->worker = std::thread([client] { client->run(); });
    client->released = true;
    return client->handle;
}

NETCORE_API int StopClient(void* handle)
{
    std::shared_ptr<Client> client;
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        const auto it = registry.clients.find(handle);
        if (it == registry.clients.end())
            return -1;
        client = it->second;
        registry.clients.erase(it);
    }
    client->stopping = true;
    client->wake();
    if (client->worker.get_id() == std::this_thread::get_id()) {
        // Called from one of this client's own notifications: that one is the
        // last, it already holds notifyLock.
        client->stopped = true;
    } else {
        std::lock_guard<std::mutex> notifying(client->notifyLock);
        client->stopped = true;
    }
    // The thread ends by itself (closing the socket) once it sees `stopping`;
    // it is not awaited, so a slow name look-up never holds the caller.
    client->worker.detach();
    return 0;
}

NETCORE_API int PickMsg(void* handle, void* buffer, unsigned int* size)
{
    const auto client = registry.find(handle);
    if (client == nullptr || size == nullptr)
        return -1;
    std::lock_guard<std::mutex> guard(client->lock);
    if (client->inbox.empty()) {
        *size = 0;
        return 0;
    }
    const unsigned int frameSize = client->inbox.frames.front().size;
    if (frameSize > *size || buffer == nullptr) {
        *size = frameSize;
        return 0;
    }
    std::memcpy(buffer, client->inbox.front(), frameSize);
    *size = frameSize;
    client->inbox.pop();
    return static_cast<int>(frameSize);
}

NETCORE_API int SendMsg(void* handle, const void* data, unsigned int len)
{
    const auto client = registry.find(handle);
    if (client == nullptr || data == nullptr || len == 0)
        return 0;
    std::lock_guard<std::mutex> guard(client->lock);
    if (!client->live || client->outbox.size() - client->outboxSent + len > maxOutbox)
        return 0;
    const char* bytes = static_cast<const char*>(data);
    std::size_t sent = 0;
    if (client->outboxSent == client->outbox.size()) {
        // Nothing queued before: try the socket at once (it never blocks).
        while (sent < len) {
            const ssize_t n = ::send(client->fd, bytes + sent, len - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }
    if (sent < len) {
        const bool idle = client->outboxSent == client->outbox.size();
        client->outbox.insert(client->outbox.end(), bytes + sent, bytes + len);
        if (idle)
            client->wake(); // the worker now waits for the socket to take more
    }
    return static_cast<int>(len > 0x7FFFFFFFu ? 0x7FFFFFFFu : len);
}

NETCORE_API int GetLinkQueueSize(void* handle)
{
    const auto client = registry.find(handle);
    if (client == nullptr)
        return -1;
    std::lock_guard<std::mutex> guard(client->lock);
    return static_cast<int>(client->outbox.size() - client->outboxSent);
}

// Link record, little-endian: u32 record size (at least 14), u32 peer IPv4
// address in host order (127.0.0.1 is 0x7F000001), u16 peer port, 4 spare.
NETCORE_API int GetLinkInfo(void* handle, void* record)
{
    const auto client = registry.find(handle);
    if (client == nullptr || record == nullptr)
        return -1;
    auto* bytes = static_cast<unsigned char*>(record);
    if (readLe32(reinterpret_cast<const char*>(bytes)) < linkRecordSize)
        return -1;
    std::lock_guard<std::mutex> guard(client->lock);
    if (!client->live)
        return -1;
    writeLe(bytes + 4, client->peerAddress, 4);
    writeLe(bytes + 8, client->peerPort, 2);
    return 0;
}

NETCORE_API int SetNotificationFunction(Notification function)
{
    callback = function;
    return 1;
}

NETCORE_API int EnableLog()
{
    logging = true;
    return 1;
}

NETCORE_API int DisableLog()
{
    logging = false;
    return 1;
}

NETCORE_API int GetDLLVersion()
{
    return 0x00010000;
}
