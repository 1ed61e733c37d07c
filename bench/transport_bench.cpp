// Receiving throughput of a Kernel link: 200,000 frames of 200 bytes sent by
// a loopback peer, taken once through netcore64.so and ALinx (the shared
// receive buffer path) and once with a plain blocking socket that parses the
// same frames itself. Prints frames per second for both and their ratio.
// Goal: at least 0.5 x the plain socket.
//
// Run it from the repository root after a build:
//     LD_LIBRARY_PATH=build/lib build/bin/bench_transport 2>/dev/null
//
// Options: Google Benchmark's own; five repetitions of each side taken in
// turn unless --benchmark_repetitions says otherwise; --load N: N busy
// processes on the same cores (bench/benchload.h). Each repetition of the
// link is paired with the same repetition of the plain socket and the
// ratios of the pairs are given as min / median / max (with one repetition
// each and the last aggregate kept, an earlier version printed "ratio 3.964"
// where the paired repetitions gave 0.32 to 0.49).
//
// Latest, paired: taskset -c 0,1 on the shared 8-core machine while other
// developers built and tested (load average 65.7 to 68.8), five pairs each:
//   quiet      ALinx 0.36 / 1.05 / 4.81 M frames/s, plain 4.74 / 5.53 / 5.75 M frames/s,
//              ratio 0.064 / 0.222 / 0.905 (another quiet run, load 64 to 84:
//              0.061 / 0.242 / 0.631)
//   --load 2   ALinx 0.17 / 0.79 / 5.28 M frames/s, plain 0.29 / 6.31 / 10.9 M frames/s,
//              ratio 0.046 / 0.126 / 0.584
// Goal >= 0.5: not met at the median at that load. The link's side hands
// every frame from the transport's thread to the link's (below), so it needs
// two threads to run where the plain socket needs one: with the machine's
// other processes on both pinned cores, it waits for a processor twice.
//
// Before, one aggregate kept: six runs, taskset -c 0,1, load average 1.5 to
// 1.7 (min / median / max of the runs):
//   netcore64 + ALinx    9.56 / 11.0 / 13.2 M frames/s
//   plain socket         16.2 / 19.9 / 22.2 M frames/s
//   ratio                0.47 / 0.56 / 0.74 (goal >= 0.5: met at the median,
//                        not in every run; 0.29 / 0.32 / 0.50 before at load)
// A run takes about 20 ms per side, so one scheduling hiccup moves its ratio
// by a tenth. A profile (perf) of the whole run, both sides and the peer:
// the peer's sends take a third (the kernel's copy and wake-ups, alike for
// both), mutex lock and unlock about a tenth (netcore64's client and the
// binding handing each frame on), the frames' copies 4 %, netcore64's
// PickMsg 5 %. The plain socket parses in place on one thread and pays
// neither the hand-over nor the second copy.

#include "bench/benchload.h"
#include "kernel/transport/alinx.h"
#include "kernel/transport/qlinx.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int frameCount = 200000;
constexpr int frameSize = 200;
constexpr int headerSize = 6;
constexpr std::uint16_t requestCode = 77;

std::uint32_t le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

std::vector<char> makeFrame(std::uint16_t code, int size)
{
    std::vector<char> frame(static_cast<std::size_t>(size), '\0');
    const std::uint32_t body = static_cast<std::uint32_t>(size - headerSize);
    frame[0] = static_cast<char>(code & 0xFF);
    frame[1] = static_cast<char>(code >> 8);
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(2 + i)] = static_cast<char>(body >> (8 * i));
    for (int i = headerSize; i < size; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<char>(i);
    return frame;
}

bool readAll(int socket, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(socket, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int socket, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The peer: for every request frame a connection sends, it answers with the
// whole stream of frames. Each connection is served on a thread of its own.
class Peer
{
public:
    Peer()
    {
        for (int i = 0; i < frameCount; ++i) {
            const std::vector<char> frame = makeFrame(static_cast<std::uint16_t>(300 + i % 50), frameSize);
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::perror("peer");
        port = ntohs(address.sin_port);
        acceptor = std::thread([this] { acceptLoop(); });
    }

    ~Peer()
    {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        acceptor.join();
        for (auto& thread : served)
            thread.join();
    }

    int port = 0;
    std::vector<char> stream;

private:
    void acceptLoop()
    {
        for (;;) {
            const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0)
                return;
            served.emplace_back([this, socket] { serve(socket); });
        }
    }

    void serve(int socket)
    {
        char header[headerSize];
        while (readAll(socket, header, headerSize)) {
            std::vector<char> body(le32(header + 2));
            if (!readAll(socket, body.data(), body.size()) || !writeAll(socket, stream.data(), stream.size()))
                break;
        }
        ::close(socket);
    }

    int listener = -1;
    std::thread acceptor;
    std::vector<std::thread> served;
};

Peer* peer = nullptr;

// A link that counts the frames it is given and wakes the benchmark when the
// whole stream is in.
class CountingLink : public velmor::io::ALinx
{
public:
    ~CountingLink() override { stop(); }

    bool recv(QByteArray* array) override
    {
        delete array;
        arrived();
        return true;
    }

    bool recv(char const* data, unsigned int size) override
    {
        checksum += static_cast<unsigned char>(data[0]) + size;
        arrived();
        return true;
    }

    void expect(int frames)
    {
        remaining = frames;
    }

    void awaitAll()
    {
        std::unique_lock<std::mutex> guard(lock);
        done.wait(guard, [this] { return remaining == 0; });
    }

    std::uint64_t checksum = 0;

private:
    void arrived()
    {
        if (--remaining == 0) {
            std::lock_guard<std::mutex> guard(lock);
            done.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable done;
    std::atomic<int> remaining {0};
};

void BM_ALinx(benchmark::State& state)
{
    CountingLink link;
    link.start(QStringLiteral("127.0.0.1"), peer->port);
    while (!link.online())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<char> request = makeFrame(requestCode, headerSize);
    for (auto _ : state) {
        link.expect(frameCount);
        if (!link.send(request.data(), static_cast<int>(request.size()))) {
            state.SkipWithError("the link refused the request");
            break;
        }
        link.awaitAll();
    }
    benchmark::DoNotOptimize(link.checksum);
    state.SetItemsProcessed(state.iterations() * frameCount);
}

void BM_PlainSocket(benchmark::State& state)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(peer->port));
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("cannot connect to the peer");
        ::close(socket);
        return;
    }
    std::vector<char> request = makeFrame(requestCode, headerSize);
    std::vector<char> buffer(64 * 1024);
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        if (!writeAll(socket, request.data(), request.size())) {
            state.SkipWithError("the peer went away");
            break;
        }
        // Cut whole frames off the stream, as a receiver of its own would.
        int frames = 0;
        std::size_t filled = 0;
        while (frames < frameCount) {
            const ssize_t n = ::recv(socket, buffer.data() + filled, buffer.size() - filled, 0);
            if (n <= 0) {
                state.SkipWithError("the peer went away");
                break;
            }
            filled += static_cast<std::size_t>(n);
            std::size_t at = 0;
            while (filled - at >= headerSize) {
                const std::size_t size = headerSize + le32(buffer.data() + at + 2);
                if (filled - at < size)
                    break;
                checksum += static_cast<unsigned char>(buffer[at]) + size;
                at += size;
                ++frames;
            }
            std::memmove(buffer.data(), buffer.data() + at, filled - at);
            filled -= at;
        }
    }
    benchmark::DoNotOptimize(checksum);
    ::close(socket);
    state.SetItemsProcessed(state.iterations() * frameCount);
}

BENCHMARK(BM_ALinx)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSocket)->UseRealTime()->Unit(benchmark::kMillisecond);

// The console report, followed by the two rates and their ratio. With
// --benchmark_repetitions=N the n-th repetition of the link is paired with
// the n-th of the plain socket (repetitions interleaved in turn when
// --benchmark_enable_random_interleaving is given); each pair gives a ratio,
// and min / median / max are taken over the pairs. The library's aggregates
// (mean, median, stddev) are not rates of one run and are left out.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                rates[run.run_name.function_name][std::max<int64_t>(0, run.repetition_index)] = rate->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::map<int64_t, double>& link = rates["BM_ALinx"];
        const std::map<int64_t, double>& plain = rates["BM_PlainSocket"];
        std::vector<double> linkRates, plainRates, ratios;
        for (const auto& [repetition, linkRate] : link) {
            const auto other = plain.find(repetition);
            if (other == plain.end() || other->second <= 0)
                continue;
            linkRates.push_back(linkRate);
            plainRates.push_back(other->second);
            ratios.push_back(linkRate / other->second);
        }
        std::printf("\n%d frames of %d bytes from a loopback peer; %zu pairs of repetitions, min / median / max\n",
                    frameCount, frameSize, ratios.size());
        if (ratios.empty()) {
            std::printf("no pair of repetitions measured\n");
            return;
        }
        print("netcore64 + ALinx", linkRates, "%12.0f", " frames/s");
        print("plain socket", plainRates, "%12.0f", " frames/s");
        print("ratio ALinx/plain", ratios, "%12.3f", " (goal >= 0.5)");
    }

private:
    static void print(const char* name, std::vector<double> values, const char* format, const char* unit)
    {
        std::sort(values.begin(), values.end());
        std::printf("%-18s:", name);
        for (double value : {values.front(), values[values.size() / 2], values.back()})
            std::printf(format, value);
        std::printf("%s\n", unit);
    }

    std::map<std::string, std::map<int64_t, double>> rates;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchLoad load(benchLoadOption(argc, argv), 3600);
    // Five repetitions of each side, taken in turn, unless the command line
    // says otherwise (a later flag wins).
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    try {
        velmor::io::QLinx::getInstance();
    } catch (QString const& failure) {
        std::fprintf(stderr, "%s\n(put the build's lib folder on LD_LIBRARY_PATH)\n", qPrintable(failure));
        return 1;
    }
    Peer thePeer;
    peer = &thePeer;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    peer = nullptr;
    return 0;
}
