// Loading a Kernel snapshot of 50,000 objects, 50,000 customers and 1,000
// card ranges: the time from the snapshot frame's sending by the simulator on
// 127.0.0.1 (through netcore64.so) to the connection's move to Online, beside
// inflating the same sections with zlib alone. Prints both, min / median /
// max over three runs, and the ratio of the medians. Goal: at most 3 x the
// bare inflation.
//
// This is a bare connection (Tvrkernel alone). The same snapshot through the
// whole program (start-up, login dialog, Director, models and windows) beside
// a bare connection in a process of its own is measured by bench_start
// (bench/start_bench.cpp; goal: the program within 1.5 x the bare
// connection).
//
// --load N: N busy processes on the same cores (bench/benchload.h). Latest
// (min / median / max of three runs; taskset -c 0,1 on the shared 8-core
// machine while other developers built and tested):
//   quiet (load average 66.1 -> 59.7)   snapshot to Online 908 / 3475 / 3647 ms,
//                                       zlib alone 589 / 629 / 2515 ms, ratio of medians 5.53
//   --load 2 (load average 58.9 -> 56.1) snapshot to Online 2069 / 2087 / 13586 ms,
//                                       zlib alone 1677 / 1732 / 4890 ms, ratio of medians 1.20
// Goal at most 3: met loaded, not quiet: at that load one run's wait for a
// processor moves a median of three by seconds, either way; the spread of
// each side is wider than the goal. The same snapshot in bench_start, each
// process in turn: the program 0.91 to 0.92 x the bare connection.

#include "bench/benchload.h"
#include "core/app/appenv.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int objectCount = 50000;
constexpr int customerCount = 50000;
constexpr int rangeCount = 1000;
constexpr int waitMs = 120000;

using Clock = std::chrono::steady_clock;

const KernelData& base()
{
    static const KernelData data = KernelData::generated(objectCount, customerCount, rangeCount);
    return data;
}

double onlineSeconds = 0;
double inflateSeconds = 0;
std::vector<double> onlineRuns;
std::vector<double> inflateRuns;

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // Sleeps between turns so that the waiting thread does not compete with
    // the link thread it measures.
    while (!done() && timer.elapsed() < waitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return done();
}

void snapshotToOnline(benchmark::State& state)
{
    KernelSim sim;
    sim.listen();
    KernelLogin login(&sim);
    login.addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
    login.rightsXml = base().rightsXml();
    KernelLoading loading(&sim, base());
    loading.setAnswerSnapshot(false);
    const KernelFrame snapshot = base().snapshotFrame();

    Tvrkernel kernel(nullptr, 1, QStringLiteral("bench"), QStringLiteral("127.0.0.1"), sim.port());
    std::atomic<Clock::rep> onlineAt{0};
    QObject::connect(&kernel, &Tvrkernel::stateChanged, &kernel,
                     [&onlineAt](Tvrkernel::State, Tvrkernel::State now) {
                         if (now == Tvrkernel::Online)
                             onlineAt.store(Clock::now().time_since_epoch().count());
                     },
                     Qt::DirectConnection);
    double total = 0;
    for (auto _ : state) {
        onlineAt.store(0);
        kernel.start();
        if (!waitFor([&] { return kernel.state() == Tvrkernel::Login; })
            || !kernel.sendAuth(QStringLiteral("operator"), QStringLiteral("secret"))
            || !waitFor([&] { return kernel.state() == Tvrkernel::Loading; })) {
            state.SkipWithError("no login");
            break;
        }
        const Clock::time_point sent = Clock::now();
        sim.send(snapshot);
        if (!waitFor([&] { return onlineAt.load() != 0; })) {
            state.SkipWithError("not online");
            break;
        }
        const double seconds =
            std::chrono::duration<double>(Clock::duration(onlineAt.load()) - sent.time_since_epoch()).count();
        state.SetIterationTime(seconds);
        total += seconds;
        onlineRuns.push_back(seconds * 1000);
        if (kernel.objcache.getLabel(objectCount).isEmpty())
            state.SkipWithError("objects missing");
    }
    onlineSeconds = total / double(qMax<qint64>(1, state.iterations()));
}

// The sections' zlib streams as the snapshot carries them.
QList<QByteArray> sections()
{
    QList<QByteArray> list;
    list << KernelData::compressed(KernelFrame::toCp1251(base().potsXml()))
         << KernelData::compressed(base().customersSection()) << KernelData::compressed(base().objectsSection())
         << KernelData::compressed(KernelFrame::toCp1251(base().rangesXml()));
    return list;
}

void inflateAlone(benchmark::State& state)
{
    const QList<QByteArray> packed = sections();
    QByteArray out;
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const QByteArray& section : packed) {
            const int plain = qFromLittleEndian<qint32>(section.constData());
            out.resize(plain);
            uLongf length = uLongf(plain);
            uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(section.constData() + 4), uLong(section.size() - 4));
            benchmark::DoNotOptimize(out.data());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        inflateRuns.push_back(seconds * 1000);
    }
    inflateSeconds = total / double(qMax<qint64>(1, state.iterations()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchLoad load(benchLoadOption(argc, argv), 3600);
    velmor::tvra::initguid();
    // The link logs every message; only critical lines are of interest here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("snapshot_to_online", snapshotToOnline)->Iterations(3)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("inflate_sections_alone", inflateAlone)->Iterations(3)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    const auto spread = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? std::array<double, 3>{0, 0, 0} : std::array<double, 3>{v.front(), v[v.size() / 2], v.back()};
    };
    const auto online = spread(onlineRuns);
    const auto inflate = spread(inflateRuns);
    load.stop();
    std::printf("snapshot to Online: %.1f / %.1f / %.1f ms; zlib inflate alone: %.1f / %.1f / %.1f ms "
                "(min / median / max); ratio of medians %.2f (goal: at most 3)\n%s\n",
                online[0], online[1], online[2], inflate[0], inflate[1], inflate[2],
                inflate[1] > 0 ? online[1] / inflate[1] : 0.0, qPrintable(load.describe()));
    return 0;
}
