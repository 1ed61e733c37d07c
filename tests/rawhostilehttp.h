#pragma once

// A hostile HTTP server below any HTTP library, for what a library's server
// cannot send: after a request's head it writes a head that never ends, or a
// chunk line that never ends, at full speed; or a header line of a length
// given; or it challenges every request anew with a realm and a nonce of its
// own. Plain sockets on 127.0.0.1: one
// thread accepts, each connection is served on a thread of its own until the
// client closes it or the server is destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RawHostileHttp
{
public:
    enum Mode {
        EndlessStatusLine,     // "HTTP/1.1 200 " and a reason without end
        EndlessHeader,         // one header line without end
        EndlessHeaderLines,    // short header lines without end
        LongHeaderLine,        // one header line of `lineBytes` with its CRLF, then a whole short answer "{}"
        EndlessChunkSize,      // a chunked body whose first size line is digits without end
        EndlessChunkExtension, // a chunk size followed by an extension without end
        ChangingRealm,         // 401 with a new Digest realm and nonce, marked stale, and a new Basic realm
        Dripping,              // a chunked body of one-byte chunks, one every 50 ms
    };

    RawHostileHttp()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 16);
        socklen_t size = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~RawHostileHttp()
    {
        stopping = true;
        acceptor.join();
        std::lock_guard<std::mutex> lock(mutex);
        for (std::thread& thread : served)
            thread.join();
        ::close(listener);
    }

    int port = 0;
    std::atomic<Mode> mode{EndlessHeader};
    std::atomic<int> lineBytes{8193}; // LongHeaderLine's line, "X-Long: ", its letters and CRLF
    std::atomic<int> requests{0};   // request heads read, all connections
    std::atomic<int> open{0};       // connections being served
    std::atomic<long long> sent{0}; // bytes written, all connections

private:
    void acceptLoop()
    {
        while (!stopping) {
            pollfd wait{listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++open;
            std::lock_guard<std::mutex> lock(mutex);
            served.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
                --open;
            });
        }
    }

    // Waits for the socket; false once the server stops or the peer is gone.
    bool ready(int connection, short events)
    {
        while (!stopping) {
            pollfd wait{connection, events, 0};
            const int got = ::poll(&wait, 1, 20);
            if (got < 0 || (got > 0 && (wait.revents & (POLLERR | POLLNVAL))))
                return false;
            if (got > 0)
                return true;
        }
        return false;
    }

    bool readHead(int connection)
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (!ready(connection, POLLIN))
                return false;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            head.append(buffer, size_t(got));
        }
        ++requests;
        return true;
    }

    bool writeAll(int connection, const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            if (!ready(connection, POLLOUT))
                return false;
            const ssize_t put = ::send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            done += size_t(put);
            sent += put;
        }
        return true;
    }

    void serve(int connection)
    {
        if (!readHead(connection))
            return;
        const Mode now = mode.load();
        if (now == ChangingRealm) {
            for (int round = 1;; ++round) {
                const std::string realm = "vidsrv" + std::to_string(round);
                const std::string answer = "HTTP/1.1 401 Unauthorized\r\n"
                                           "WWW-Authenticate: Digest realm=\"" + realm + "\", nonce=\"n" +
                                           std::to_string(round) + "\", qop=\"auth\", stale=true\r\n"
                                           "WWW-Authenticate: Basic realm=\"" + realm + "\"\r\n"
                                           "Content-Length: 0\r\n\r\n";
                if (!writeAll(connection, answer) || !readHead(connection))
                    return;
            }
        }
        if (now == LongHeaderLine) {
            const std::string line = "X-Long: " + std::string(size_t(lineBytes.load()) - 10, 'a') + "\r\n";
            const std::string answer = "HTTP/1.1 200 OK\r\n" + line +
                                       "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
            // Every request on the connection, until the client closes it.
            while (writeAll(connection, answer) && readHead(connection)) {
            }
            return;
        }
        if (now == Dripping) {
            if (!writeAll(connection, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
                return;
            do
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (writeAll(connection, "1\r\n{\r\n"));
            return;
        }
        std::string start;
        std::string filler;
        switch (now) {
        case EndlessStatusLine:
            start = "HTTP/1.1 200 ";
            filler = std::string(1 << 16, 'O');
            break;
        case EndlessHeader:
            start = "HTTP/1.1 200 OK\r\nX-Endless: ";
            filler = std::string(1 << 16, 'a');
            break;
        case EndlessHeaderLines:
            start = "HTTP/1.1 200 OK\r\n";
            for (int i = 0; i < 1024; ++i)
                filler += "X-Line: " + std::string(54, 'a') + "\r\n";
            break;
        case EndlessChunkSize:
            start = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            filler = std::string(1 << 16, '0');
            break;
        case EndlessChunkExtension:
            start = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;x=";
            filler = std::string(1 << 16, 'a');
            break;
        case LongHeaderLine:
        case ChangingRealm:
        case Dripping:
            return;
        }
        if (!writeAll(connection, start))
            return;
        while (writeAll(connection, filler)) {
        }
    }

    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> served;
};
