// The road of an alarm: the Kernel simulator sends 10,000 alarms in messages
// of 100 (code 1362) through netcore64.so to a Kernel connection, whose link
// thread stores them in the alarm cache and emits alarmAdded. Measured: alarms
// per second from the first frame sent to the last alarmAdded, and the 99th
// percentile of the time from a frame leaving the simulator (loopback: its
// arrival) to the signal of each of its alarms. Baseline in the same run: the
// same frames taken by a bare link client that only receives them.

#include "kernel/kernelalarms.h"
#include "kernel/kernelsim.h"
#include "kernel/qlinxclient.h"
#include "kernel/qlinxmsg.h"
#include "kernel/tvrkernel.h"
#include "kernel/tvrkernellink.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int alarmCount = 10000;
constexpr int perMessage = 100;
constexpr int messageCount = alarmCount / perMessage;
constexpr int waitMs = 60000;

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
    const QElapsedTimer* clock = nullptr;

protected:
    void handleRecv(velmor::tvra::QLinxMsg* msg) override
    {
        if (msg->code() == 1362) {
            lastNs.store(clock->nsecsElapsed());
            frames.fetch_add(1);
        }
        QLinxClient::handleRecv(msg);
    }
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

struct Figures
{
    double alarmsPerSecond = 0;
    double bareAlarmsPerSecond = 0;
    double p99Ms = 0;
};

bool runOnce(Figures& figures)
{
    const QList<KernelFrame> frames = KernelAlarms::generated(1362, alarmCount, perMessage);
    QElapsedTimer clock;
    clock.start();

    // The connection.
    {
        KernelSim sim;
        if (!sim.listen())
            return false;
        Tvrkernel kernel(nullptr, 1, QStringLiteral("bench"), QStringLiteral("127.0.0.1"), sim.port());
        std::vector<qint64> sentNs(messageCount, 0);
        std::vector<qint64> signalNs(alarmCount, 0);
        std::atomic<int> added{0};
        // Direct on the link thread: the time of the signal itself.
        QObject::connect(&kernel, &Tvrkernel::alarmAdded, [&](SharedAlarmrec rec) {
            const quint32 index = rec->idalarm - 1;
            if (index < quint32(alarmCount))
                signalNs[index] = clock.nsecsElapsed();
            added.fetch_add(1);
        });
        kernel.start();
        if (!sim.waitConnection(0, waitMs) || !waitUntil([&] { return kernel.linkOnline(); }))
            return false;
        const qint64 first = clock.nsecsElapsed();
        for (int i = 0; i < messageCount; ++i) {
            sentNs[size_t(i)] = clock.nsecsElapsed();
            sim.send(frames.at(i));
        }
        if (!waitUntil([&] { return added.load() >= alarmCount; }))
            return false;
        const qint64 last = *std::max_element(signalNs.begin(), signalNs.end());
        figures.alarmsPerSecond = alarmCount / ((last - first) / 1e9);
        std::vector<qint64> latencies(alarmCount);
        for (int i = 0; i < alarmCount; ++i)
            latencies[size_t(i)] = signalNs[size_t(i)] - sentNs[size_t(i / perMessage)];
        std::sort(latencies.begin(), latencies.end());
        figures.p99Ms = latencies[size_t(alarmCount * 99 / 100)] / 1e6;
    }

    // The same frames merely received.
    {
        KernelSim sim;
        if (!sim.listen())
            return false;
        QObject owner;
        BareClient bare(QStringLiteral("127.0.0.1"), sim.port(), &owner);
        bare.clock = &clock;
        if (!sim.waitConnection(0, waitMs) || !waitUntil([&] { return bare.online(); }))
            return false;
        const qint64 first = clock.nsecsElapsed();
        for (const KernelFrame& frame : frames)
            sim.send(frame);
        if (!waitUntil([&] { return bare.frames.load() >= messageCount; }))
            return false;
        figures.bareAlarmsPerSecond = alarmCount / ((bare.lastNs.load() - first) / 1e9);
    }
    return true;
}

void BM_AlarmRoad(benchmark::State& state)
{
    Figures figures;
    for (auto _ : state) {
        if (!runOnce(figures)) {
            state.SkipWithError("the alarms did not arrive in time");
            return;
        }
    }
    state.counters["alarms_per_s"] = figures.alarmsPerSecond;
    state.counters["bare_alarms_per_s"] = figures.bareAlarmsPerSecond;
    state.counters["p99_ms"] = figures.p99Ms;
    std::printf("alarm road: %.0f alarms/s, bare receive %.0f alarms/s (ratio %.2f, goal >= 0.5), "
                "p99 %.3f ms (goal < 5)\n",
                figures.alarmsPerSecond, figures.bareAlarmsPerSecond,
                figures.alarmsPerSecond / figures.bareAlarmsPerSecond, figures.p99Ms);
}

BENCHMARK(BM_AlarmRoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
