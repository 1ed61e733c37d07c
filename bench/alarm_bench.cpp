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
//   the arrival of the first frame to the link thread's end of the last one;
// - a second baseline that leaves out nothing a reader can skip: the bare
//   client also inflates each body and checks its size and CRC, and its link
//   thread's processor time in doing so is taken per alarm;
// - a storm (BM_AlarmStorm): 1,000 alarms per second in messages of 10 for
//   10 s, each message written on its time by a 1 ms timer of the simulator's
//   thread; the 99th percentile from a message's arrival to the alarmAdded of
//   each of its alarms.
// Each is printed as min / median / max of three runs, with the load average.
// Goals: the road at least 0.7 x the receive with inflation and CRC; the link
// thread's processor time per alarm within 2 x that of inflating and checking
// alone; the storm's p99 under 2 ms.
//
// --load N: N busy processes on the same cores (bench/benchload.h).
//
// Latest, since the benchmark waits in a real event loop (before, its
// waiting loop polled without sleeping and kept a processor busy beside the
// threads it measured): taskset -c 0,1 on the shared 8-core machine while
// other developers built and tested, load average 56.0 to 60.4, quiet:
//   road / inflated receive        0.13 / 0.18 / 0.19          (goal >= 0.7: not met)
//   link thread per alarm          6.76 / 6.91 / 7.62 us
//   inflate and CRC alone          1.19 / 1.21 / 1.21 us
//   ratio                          5.58 / 5.82 / 6.28          (goal <= 2: not met)
//   road p99                       65.4 / 79.3 / 130.1 ms
//   storm p99                      1.63 / 2.11 / 17.4 ms       (goal < 2: met in one of three)
// The link thread's processor time per alarm is 4 x the figures below while
// inflating alone is not; why was not profiled. Not measured loaded.
//
// Before (taskset -c 2-7 on the shared 8-core machine, load average 7.7):
//   road / inflated receive        0.38 / 0.41 / 0.52          (goal >= 0.7: not met)
//   link thread per alarm          2.18 / 2.29 / 2.52 us
//   inflate and CRC alone          1.01 / 1.03 / 1.03 us
//   ratio                          2.11 / 2.21 / 2.49          (goal <= 2: not met)
//   road p99                       25.7 / 26.9 / 37.3 ms
//   storm p99                      2.63 / 3.05 / 4.10 ms       (goal < 2: not met)
// A profile of the road (perf, three runs): of the link thread's time in
// handleAlarms about half is the inflation and CRC; the rest is takeAlarm:
// the Alarmrec with its texts decoded from Windows-1251, the cache's map
// insert, the message's per-record log description, and one queued
// alarmAdded per alarm (each a heap-allocated call event). The storm's p99
// is mostly waiting for a processor: the link thread works about 0.1 ms of
// each 10 ms period. What remains beyond 2 x is the per-alarm signal and
// record, which the Director and the alarm list take one by one.
// Re-measured: three invocations (three runs each) on taskset -c 0,1, load
// average 2.2, the medians of the invocations (min / median / max):
//   road / inflated receive        0.52 / 0.56 / 0.58          (goal >= 0.7: not met)
//   link thread per alarm          1.65 / 1.66 / 1.73 us
//   inflate and CRC alone          0.82 / 0.84 / 0.86 us
//   ratio                          1.93 / 1.95 / 2.11          (goal <= 2: met at the median)
// and one full invocation at load 5.3: storm p99 0.219 / 0.225 / 0.501 ms
// (goal < 2 ms: met). A table decoder for the records' Windows-1251 texts
// in place of the codec's converter was tried: within the runs' spread here
// and in bench_snapshot, so not kept.
// The one queued signal per alarm or event does not show here: this
// benchmark's receiver is direct on the link thread. Where it showed is the
// program: a profile (perf) of a card history of 100,000 events in the
// whole program (bench_start's child) had the link thread busy 57 % of the
// fill against the GUI thread's 34 %; of the link thread's time inflation
// was half and the queued historyEvent about a quarter (QCoreApplication::
// postEvent: the call event's allocation, the post list's lock and the
// event loop's wake-up through eventfd, for every event). The Director now
// takes a history's events in batches of up to 256 per queued call (figures
// in bench/start_bench.cpp). The alarms still go one queued call each: an
// alarm message mixes alarmAdded and alarmRemoved, which reach the Director
// through connections of their own, so a batch would have to carry both, in
// order, and the Director's alarm slots learn their connection from the
// batch instead of sender(); with a real event loop in bench_alarmscreen the
// hop is a third of a millisecond at the median and the goals of the screen
// are met without it.
//
// The simulator runs on a thread of its own with its own event loop, so
// neither the benchmark's waiting loop nor the receivers share a thread with
// the writer; its frames are built before the clock starts. All 100 frames
// are handed to it at once and reach the workstation back to back, so an
// alarm's latency includes its frame's wait behind the frames before it.

#include "bench/benchload.h"
#include "bench/benchwait.h"
#include "bench/simthread.h"
#include "kernel/transport/qlinxclient.h"
#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelsim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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
// The transport delivers one client's frames one at a time, in order. Sized
// by resetArrivals before a run starts.
std::vector<qint64> arrivalNs;
std::atomic<int> arrived{0};

void stampArrival(const velmor::tvra::QLinxMsg& msg)
{
    if (msg.code() != alarmCode)
        return;
    const int index = arrived.load(std::memory_order_relaxed);
    if (index < int(arrivalNs.size()))
        arrivalNs[size_t(index)] = benchClock.nsecsElapsed();
    arrived.store(index + 1, std::memory_order_release);
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Receives the frames and does nothing with them but the link's own last
// step; with inflate, it first does what no reader of an alarm message can
// skip: inflates the body and checks its size and CRC.
class BareClient : public velmor::tvra::QLinxClient
{
public:
    BareClient(const QString& host, int port, QObject* owner, bool inflate = false)
        : QLinxClient(host, port, owner)
        , inflate(inflate)
    {
        start(host, port);
    }
    ~BareClient() override { stopLink(); }

    std::atomic<int> frames{0};
    std::atomic<int> guarded{0};
    std::atomic<qint64> lastNs{0};
    // The link thread's processor time in inflating and checking.
    std::atomic<qint64> inflateCpuNs{0};

protected:
    void handleRecv(velmor::tvra::QLinxMsg* msg) override
    {
        const bool counted = msg->code() == alarmCode;
        if (counted && inflate) {
            const qint64 cpuBefore = threadCpuNs();
            msg->decompressGuarded(velmor::tvra::limits::maxAlarmListBytes);
            if (msg->checkGuard())
                guarded.fetch_add(1);
            inflateCpuNs.fetch_add(threadCpuNs() - cpuBefore);
        }
        QLinxClient::handleRecv(msg);
        if (counted) {
            lastNs.store(benchClock.nsecsElapsed());
            frames.fetch_add(1);
        }
    }

private:
    const bool inflate;
};

// The simulator on its own thread. It is created, used and destroyed there.
class SenderThread
{
public:
    SenderThread()
    {
        thread.run([this] {
            sim = new KernelSim;
            QObject::connect(sim, &KernelSim::connected, sim, [this] { connected.store(true); });
            if (sim->listen())
                port = sim->port();
        });
    }

    ~SenderThread()
    {
        thread.run([this] { delete sim; });
    }

    // Queues all frames for writing at once; the simulator's thread writes
    // them as its socket takes them.
    void sendAll(const QList<KernelFrame>& frames)
    {
        thread.post([this, frames] {
            for (const KernelFrame& frame : frames)
                sim->send(frame);
        });
    }

    // Writes frame i at i / framesPerSecond seconds after the call.
    void sendPaced(const QList<KernelFrame>& frames, double framesPerSecond)
    {
        thread.pace(frames.size(), framesPerSecond, [this, frames](int i) { sim->send(frames.at(i)); });
    }

    quint16 port = 0;
    std::atomic<bool> connected{false};

private:
    SimThread thread;
    KernelSim* sim = nullptr;
};

// Waits in a real event loop, which sleeps until an event or its 5 ms check
// comes: the figures are stamped on the other threads, and a waiting loop
// that polled without sleeping took a processor from them.
bool waitUntil(const std::function<bool()>& done)
{
    return benchWaitUntil(done, waitMs);
}

void resetArrivals(int frames)
{
    arrivalNs.assign(size_t(frames), 0);
    arrived.store(0);
}

struct Figures
{
    double alarmsPerSecond = 0;
    double bareAlarmsPerSecond = 0;
    double inflatedAlarmsPerSecond = 0;
    double p99Ms = 0;
    double linkCpuUsPerAlarm = 0;
    double inflateCpuUsPerAlarm = 0;
};

// The alarms of `frames` (count of them, ids from 1, perFrame in each)
// through a Kernel connection: all at once, or at framesPerSecond when given.
bool runRoad(const QList<KernelFrame>& frames, Figures& figures, int count = alarmCount, int perFrame = perMessage,
             double framesPerSecond = 0)
{
    SenderThread sender;
    if (sender.port == 0)
        return false;
    Tvrkernel kernel(nullptr, 1, QStringLiteral("bench"), QStringLiteral("127.0.0.1"), sender.port);
    std::vector<qint64> signalNs(size_t(count), 0);
    std::atomic<int> added{0};
    qint64 firstCpuNs = 0;
    qint64 lastCpuNs = 0;
    // Direct on the link thread: the time of the signal itself. The link
    // thread's own processor time from the first alarm to the last shows the
    // work of the road apart from waiting for a processor on a busy machine.
    QObject::connect(&kernel, &Tvrkernel::alarmAdded, [&](SharedAlarmrec rec) {
        const quint32 index = rec->idalarm - 1;
        if (index < quint32(count))
            signalNs[index] = benchClock.nsecsElapsed();
        const int done = added.load(std::memory_order_relaxed) + 1;
        if (done == 1)
            firstCpuNs = threadCpuNs();
        else if (done == count)
            lastCpuNs = threadCpuNs();
        added.store(done);
    });
    kernel.start();
    if (!waitUntil([&] { return sender.connected.load() && kernel.linkOnline(); }))
        return false;
    resetArrivals(frames.size());
    if (framesPerSecond > 0)
        sender.sendPaced(frames, framesPerSecond);
    else
        sender.sendAll(frames);
    if (!waitUntil([&] { return added.load() >= count; }))
        return false;
    const qint64 first = arrivalNs.front();
    const qint64 last = *std::max_element(signalNs.begin(), signalNs.end());
    figures.alarmsPerSecond = count / ((last - first) / 1e9);
    std::vector<qint64> latencies(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        latencies[size_t(i)] = signalNs[size_t(i)] - arrivalNs[size_t(i / perFrame)];
    std::sort(latencies.begin(), latencies.end());
    figures.p99Ms = latencies[size_t(count) * 99 / 100] / 1e6;
    figures.linkCpuUsPerAlarm = (lastCpuNs - firstCpuNs) / 1e3 / (count - 1);
    return true;
}

// Alarms per second through a bare link client, with or without inflating
// and checking each body.
bool runBare(const QList<KernelFrame>& frames, bool inflate, double& alarmsPerSecond, double* inflateCpuUs = nullptr)
{
    SenderThread sender;
    if (sender.port == 0)
        return false;
    QObject owner;
    BareClient bare(QStringLiteral("127.0.0.1"), sender.port, &owner, inflate);
    if (!waitUntil([&] { return sender.connected.load() && bare.online(); }))
        return false;
    resetArrivals(frames.size());
    sender.sendAll(frames);
    if (!waitUntil([&] { return bare.frames.load() >= messageCount; }))
        return false;
    if (inflate && bare.guarded.load() != messageCount)
        return false;
    alarmsPerSecond = alarmCount / ((bare.lastNs.load() - arrivalNs.front()) / 1e9);
    if (inflateCpuUs)
        *inflateCpuUs = bare.inflateCpuNs.load() / 1e3 / alarmCount;
    return true;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "min / median / max" of the runs.
QByteArray spread(std::vector<double> values, const char* format = "%.2f")
{
    std::sort(values.begin(), values.end());
    const QString f = QString::fromLatin1(format);
    return (QString::asprintf(qPrintable(f), values.front()) + QStringLiteral(" / ")
            + QString::asprintf(qPrintable(f), values[values.size() / 2]) + QStringLiteral(" / ")
            + QString::asprintf(qPrintable(f), values.back()))
        .toLatin1();
}

void BM_AlarmRoad(benchmark::State& state)
{
    const QList<KernelFrame> frames = KernelAlarms::generated(alarmCode, alarmCount, perMessage);
    std::vector<Figures> runs;
    velmor::tvra::QLinxClient::setArrivalProbe(&stampArrival);
    for (auto _ : state) {
        Figures figures;
        if (!runRoad(frames, figures) || !runBare(frames, false, figures.bareAlarmsPerSecond)
            || !runBare(frames, true, figures.inflatedAlarmsPerSecond, &figures.inflateCpuUsPerAlarm)) {
            velmor::tvra::QLinxClient::setArrivalProbe(nullptr);
            state.SkipWithError("the alarms did not arrive in time");
            return;
        }
        runs.push_back(figures);
        std::printf("  run: %.0f alarms/s, bare %.0f alarms/s, ratio %.2f, inflated %.0f alarms/s, ratio %.2f, "
                    "p99 %.3f ms, link thread %.2f us/alarm, inflate and CRC alone %.2f us/alarm\n",
                    figures.alarmsPerSecond, figures.bareAlarmsPerSecond,
                    figures.alarmsPerSecond / figures.bareAlarmsPerSecond, figures.inflatedAlarmsPerSecond,
                    figures.alarmsPerSecond / figures.inflatedAlarmsPerSecond, figures.p99Ms,
                    figures.linkCpuUsPerAlarm, figures.inflateCpuUsPerAlarm);
    }
    velmor::tvra::QLinxClient::setArrivalProbe(nullptr);
    std::vector<double> rates, bareRates, ratios, inflatedRates, inflatedRatios, p99s, cpus, inflateCpus, cpuRatios;
    for (const Figures& figures : runs) {
        inflateCpus.push_back(figures.inflateCpuUsPerAlarm);
        cpuRatios.push_back(figures.linkCpuUsPerAlarm / figures.inflateCpuUsPerAlarm);
        rates.push_back(figures.alarmsPerSecond);
        bareRates.push_back(figures.bareAlarmsPerSecond);
        ratios.push_back(figures.alarmsPerSecond / figures.bareAlarmsPerSecond);
        inflatedRates.push_back(figures.inflatedAlarmsPerSecond);
        inflatedRatios.push_back(figures.alarmsPerSecond / figures.inflatedAlarmsPerSecond);
        p99s.push_back(figures.p99Ms);
        cpus.push_back(figures.linkCpuUsPerAlarm);
    }
    state.counters["alarms_per_s"] = median(rates);
    state.counters["bare_alarms_per_s"] = median(bareRates);
    state.counters["ratio"] = median(ratios);
    state.counters["inflated_alarms_per_s"] = median(inflatedRates);
    state.counters["inflated_ratio"] = median(inflatedRatios);
    state.counters["p99_ms"] = median(p99s);
    state.counters["link_cpu_us_per_alarm"] = median(cpus);
    std::printf("alarm road (median of %zu): %.0f alarms/s, bare receive %.0f alarms/s (ratio %.2f, goal >= 0.5), "
                "receive with inflation and CRC %.0f alarms/s (ratio %.2f, aim >= 0.7), "
                "p99 %.3f ms (goal < 5); link thread %.2f us of processor time per alarm\n",
                runs.size(), median(rates), median(bareRates), median(ratios), median(inflatedRates),
                median(inflatedRatios), median(p99s), median(cpus));
    std::printf("alarm road, min / median / max of %zu runs (load average %.1f on %d processors):\n"
                "  ratio to the receive with inflation and CRC %s (goal >= 0.7)\n"
                "  link thread per alarm %s us against inflate and CRC alone %s us, ratio %s (goal <= 2)\n"
                "  p99 arrival to alarmAdded %s ms\n",
                runs.size(), loadAverage(), QThread::idealThreadCount(), spread(inflatedRatios).constData(),
                spread(cpus).constData(), spread(inflateCpus).constData(), spread(cpuRatios).constData(),
                spread(p99s, "%.3f").constData());
}

// A storm: 1,000 alarms per second in messages of 10 for 10 s, each message
// written on its time; the 99th percentile from a message's arrival at the
// link client to the alarmAdded of each of its alarms.
void BM_AlarmStorm(benchmark::State& state)
{
    constexpr int stormAlarms = 10000;
    constexpr int stormPerMessage = 10;
    constexpr double messagesPerSecond = 100;
    const QList<KernelFrame> frames = KernelAlarms::generated(alarmCode, stormAlarms, stormPerMessage);
    velmor::tvra::QLinxClient::setArrivalProbe(&stampArrival);
    std::vector<double> p99s, cpus;
    for (auto _ : state) {
        Figures figures;
        if (!runRoad(frames, figures, stormAlarms, stormPerMessage, messagesPerSecond)) {
            velmor::tvra::QLinxClient::setArrivalProbe(nullptr);
            state.SkipWithError("the alarms did not arrive in time");
            return;
        }
        p99s.push_back(figures.p99Ms);
        cpus.push_back(figures.linkCpuUsPerAlarm);
    }
    velmor::tvra::QLinxClient::setArrivalProbe(nullptr);
    state.counters["p99_ms"] = median(p99s);
    state.counters["link_cpu_us_per_alarm"] = median(cpus);
    std::printf("alarm storm (1,000 alarms/s in messages of 10 for 10 s), min / median / max of %zu runs: p99 "
                "arrival to alarmAdded %s ms (goal < 2); link thread %s us of processor time per alarm\n",
                p99s.size(), spread(p99s, "%.3f").constData(), spread(cpus).constData());
}

BENCHMARK(BM_AlarmRoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AlarmStorm)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchLoad load(benchLoadOption(argc, argv), 3600);
    benchClock.start();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    return 0;
}
