// The road of an alarm: the Kernel simulator sends 10,000 alarms in messages
// of 100 (code 1362) through netcore64.so to a Kernel connection, whose link
// thread stores them in the alarm cache and emits alarmAdded.
//
// Run it from the repository root after a build (scripts/build.sh builds
// RelWithDebInfo, which is what should be measured):
//     LD_LIBRARY_PATH=build/lib build/bin/bench_alarms 2>/dev/null
// The workstation's log goes to standard error; sending it to a terminal
// measures the terminal. Each of the three iterations is a fresh run (printed
// as "run:"); the last line gives the medians over them. The benchmark
// library's warning "Library was built as DEBUG" is about Debian's build of
// that library; the figures come from this program's own clocks. On a busy
// machine the rates and the latency grow with the wait for a processor; the
// link thread's processor time per alarm, printed beside them, much less.
//
// Measured in one run:
// - the road: alarms per second from the arrival of the first frame to the
//   last alarmAdded, and the 99th percentile over all alarms of the time from
//   the arrival of an alarm's frame to its alarmAdded. A frame arrives when the
//   link client takes it from the transport (QLinxClient's arrival probe, on
//   the transport thread), before it is queued for the link thread;
// - the baseline: the same frames, sent the same way, taken by a bare link
//   client whose link thread only logs and deletes them; alarms per second from
//   the arrival of the first frame to the link thread's end of the last one.
// Goal: the road at least half the bare rate, its p99 under 5 ms.
// Not met: on an 8-core shared machine the road gives about 340-400k alarms/s
// against 3.1-3.4M bare (ratio 0.11-0.14) and a p99 of 22-27 ms, with 2.4-2.9 us
// of link-thread processor time per alarm. Each message of 100 is a 71 KB body
// that the link thread inflates (about 70 us), checks by CRC-32 (13 us), reads
// into the cache (45 us) and signals (30 us); the bare receive of the same
// frame costs about 30 us, so inflation alone exceeds what a ratio of 0.5
// allows, and frames sent back to back wait behind each other. One message
// with nothing ahead of it reaches its last alarmAdded in 0.1-0.3 ms.
//
// The simulator runs on a thread of its own with its own event loop, so
// neither the benchmark's waiting loop nor the receivers share a thread with
// the writer; its frames are built before the clock starts. All 100 frames
// are handed to it at once and reach the workstation back to back, so an
// alarm's latency includes its frame's wait behind the frames before it.

#include "kernel/transport/qlinxclient.h"
#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelsim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int alarmCount = 10000;
constexpr int perMessage = 100;
constexpr int messageCount = alarmCount / perMessage;
constexpr int waitMs = 60000;
constexpr quint16 alarmCode = 1362;

QElapsedTimer benchClock;

// Arrival times of the alarm frames of the current run, in arrival order.
// The transport delivers one client's frames one at a time, in order.
std::vector<qint64> arrivalNs(messageCount, 0);
std::atomic<int> arrived{0};

void stampArrival(const velmor::tvra::QLinxMsg& msg)
{
    if (msg.code() != alarmCode)
        return;
    const int index = arrived.load(std::memory_order_relaxed);
    if (index < messageCount)
        arrivalNs[size_t(index)] = benchClock.nsecsElapsed();
    arrived.store(index + 1, std::memory_order_release);
}

// Receives the frames and does nothing with them but the link's own last step.
class BareClient : public velmor::tvra::QLinxClient
{
public:
    BareClient(const QString& host, int port, QObject* owner) : QLinxClient(host, port, owner)
    {
        start(host, port);
    }
    ~BareClient() override { stopLink(); }

    std::atomic<int> frames{0};
    std::atomic<qint64> lastNs{0};

protected:
    void handleRecv(velmor::tvra::QLinxMsg* msg) override
    {
        const bool counted = msg->code() == alarmCode;
        QLinxClient::handleRecv(msg);
        if (counted) {
            lastNs.store(benchClock.nsecsElapsed());
            frames.fetch_add(1);
        }
    }
};

// The simulator on its own thread. It is created, used and destroyed there.
class SenderThread
{
public:
    SenderThread()
    {
        thread.start();
        anchor.moveToThread(&thread);
        onThread([this] {
            sim = new KernelSim;
            QObject::connect(sim, &KernelSim::connected, sim, [this] { connected.store(true); });
            if (sim->listen())
                port = sim->port();
        });
    }

    ~SenderThread()
    {
        // The anchor goes back to the destroying thread with the simulator gone.
        onThread([this, home = QThread::currentThread()] {
            delete sim;
            anchor.moveToThread(home);
        });
        thread.quit();
        thread.wait();
    }

    // Queues all frames for writing at once; the simulator's thread writes
    // them as its socket takes them.
    void sendAll(const QList<KernelFrame>& frames)
    {
        QMetaObject::invokeMethod(&anchor, [this, frames] {
            for (const KernelFrame& frame : frames)
                sim->send(frame);
        });
    }

    quint16 port = 0;
    std::atomic<bool> connected{false};

private:
    void onThread(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&anchor, work, Qt::BlockingQueuedConnection);
    }

    QThread thread;
    QObject anchor;
    KernelSim* sim = nullptr;
};

bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > waitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void resetArrivals()
{
    std::fill(arrivalNs.begin(), arrivalNs.end(), 0);
    arrived.store(0);
}

struct Figures
{
    double alarmsPerSecond = 0;
    double bareAlarmsPerSecond = 0;
    double p99Ms = 0;
    double linkCpuUsPerAlarm = 0;
};

bool runRoad(const QList<KernelFrame>& frames, Figures& figures)
{
    SenderThread sender;
    if (sender.port == 0)
        return false;
    Tvrkernel kernel(nullptr, 1, QStringLiteral("bench"), QStringLiteral("127.0.0.1"), sender.port);
    std::vector<qint64> signalNs(alarmCount, 0);
    std::atomic<int> added{0};
    qint64 firstCpuNs = 0;
    qint64 lastCpuNs = 0;
    // Direct on the link thread: the time of the signal itself. The link
    // thread's own processor time from the first alarm to the last shows the
    // work of the road apart from waiting for a processor on a busy machine.
    QObject::connect(&kernel, &Tvrkernel::alarmAdded, [&](SharedAlarmrec rec) {
        const quint32 index = rec->idalarm - 1;
        if (index < quint32(alarmCount))
            signalNs[index] = benchClock.nsecsElapsed();
        const int count = added.load(std::memory_order_relaxed) + 1;
        if (count == 1)
            firstCpuNs = threadCpuNs();
        else if (count == alarmCount)
            lastCpuNs = threadCpuNs();
        added.store(count);
    });
    kernel.start();
    if (!waitUntil([&] { return sender.connected.load() && kernel.linkOnline(); }))
        return false;
    resetArrivals();
    sender.sendAll(frames);
    if (!waitUntil([&] { return added.load() >= alarmCount; }))
        return false;
    const qint64 first = arrivalNs.front();
    const qint64 last = *std::max_element(signalNs.begin(), signalNs.end());
    figures.alarmsPerSecond = alarmCount / ((last - first) / 1e9);
    std::vector<qint64> latencies(alarmCount);
    for (int i = 0; i < alarmCount; ++i)
        latencies[size_t(i)] = signalNs[size_t(i)] - arrivalNs[size_t(i / perMessage)];
    std::sort(latencies.begin(), latencies.end());
    figures.p99Ms = latencies[size_t(alarmCount * 99 / 100)] / 1e6;
    figures.linkCpuUsPerAlarm = (lastCpuNs - firstCpuNs) / 1e3 / (alarmCount - 1);
    return true;
}

bool runBare(const QList<KernelFrame>& frames, Figures& figures)
{
    SenderThread sender;
    if (sender.port == 0)
        return false;
    QObject owner;
    BareClient bare(QStringLiteral("127.0.0.1"), sender.port, &owner);
    if (!waitUntil([&] { return sender.connected.load() && bare.online(); }))
        return false;
    resetArrivals();
    sender.sendAll(frames);
    if (!waitUntil([&] { return bare.frames.load() >= messageCount; }))
        return false;
    figures.bareAlarmsPerSecond = alarmCount / ((bare.lastNs.load() - arrivalNs.front()) / 1e9);
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_AlarmRoad(benchmark::State& state)
{
    const QList<KernelFrame> frames = KernelAlarms::generated(alarmCode, alarmCount, perMessage);
    std::vector<Figures> runs;
    velmor::tvra::QLinxClient::setArrivalProbe(&stampArrival);
    for (auto _ : state) {
        Figures figures;
        if (!runRoad(frames, figures) || !runBare(frames, figures)) {
            velmor::tvra::QLinxClient::setArrivalProbe(nullptr);
            state.SkipWithError("the alarms did not arrive in time");
            return;
        }
        runs.push_back(figures);
        std::printf("  run: %.0f alarms/s, bare %.0f alarms/s, ratio %.2f, p99 %.3f ms, link thread %.2f us/alarm\n",
                    figures.alarmsPerSecond, figures.bareAlarmsPerSecond,
                    figures.alarmsPerSecond / figures.bareAlarmsPerSecond, figures.p99Ms, figures.linkCpuUsPerAlarm);
    }
    velmor::tvra::QLinxClient::setArrivalProbe(nullptr);
    std::vector<double> rates, bareRates, ratios, p99s, cpus;
    for (const Figures& figures : runs) {
        rates.push_back(figures.alarmsPerSecond);
        bareRates.push_back(figures.bareAlarmsPerSecond);
        ratios.push_back(figures.alarmsPerSecond / figures.bareAlarmsPerSecond);
        p99s.push_back(figures.p99Ms);
        cpus.push_back(figures.linkCpuUsPerAlarm);
    }
    state.counters["alarms_per_s"] = median(rates);
    state.counters["bare_alarms_per_s"] = median(bareRates);
    state.counters["ratio"] = median(ratios);
    state.counters["p99_ms"] = median(p99s);
    state.counters["link_cpu_us_per_alarm"] = median(cpus);
    std::printf("alarm road (median of %zu): %.0f alarms/s, bare receive %.0f alarms/s (ratio %.2f, goal >= 0.5), "
                "p99 %.3f ms (goal < 5); link thread %.2f us of processor time per alarm\n",
                runs.size(), median(rates), median(bareRates), median(ratios), median(p99s), median(cpus));
}

BENCHMARK(BM_AlarmRoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchClock.start();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
