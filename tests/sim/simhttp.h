#pragma once

// Stopping an httplib server without waiting for its clients. After the
// server's stop() a worker answering a request writes its answer and ends; a
// worker waiting for a kept-alive client's next request sees the stop only
// when that request has come, or the library's keep-alive timeout (five
// seconds) has run out. A simulator stopped while the workstation still holds
// such a connection (a test stopping it first, a client left connected) then
// took those five seconds to end. ServerConnections knows which clients are
// being answered (from the routing to the log, which the library calls after
// the answer is written) and, after the stop, shuts the reading side of every
// other connection the server accepted: its worker reads that as the client's
// end and ends at once. Linux only, as the simulators are.

#include <httplib.h>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace simhttp {

class ServerConnections
{
public:
    // Takes the server's pre-routing handler and logger.
    explicit ServerConnections(httplib::Server& server)
    {
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            answered.insert(req.remote_port);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            const auto found = answered.find(req.remote_port);
            if (found != answered.end())
                answered.erase(found);
        });
    }

    // After the server's stop(): ends the connections accepted on the port
    // whose client is not being answered.
    void endWaiting(int port)
    {
        DIR* folder = ::opendir("/proc/self/fd");
        if (!folder)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        while (const dirent* entry = ::readdir(folder)) {
            const int fd = std::atoi(entry->d_name);
            if (fd <= 0 || fd == ::dirfd(folder))
                continue;
            struct stat status {};
            if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
                continue;
            sockaddr_storage address {};
            socklen_t size = sizeof address;
            // Our side on the server's port and a peer: a connection the
            // server accepted (a client of ours has the port as its peer's).
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || portOf(address) != port)
                continue;
            size = sizeof address;
            if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
                continue;
            if (answered.count(portOf(address)) == 0)
                ::shutdown(fd, SHUT_RD);
        }
        ::closedir(folder);
    }

private:
    static int portOf(const sockaddr_storage& address)
    {
        if (address.ss_family == AF_INET)
            return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        if (address.ss_family == AF_INET6)
            return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        return -1;
    }

    std::mutex mutex;
    // The client ports whose request is being answered.
    std::multiset<int> answered;
};

} // namespace simhttp
