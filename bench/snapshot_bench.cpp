// Loading a Kernel snapshot of 50,000 objects, 50,000 customers and 1,000
// card ranges: the time from the snapshot frame's sending by the simulator on
// 127.0.0.1 (through netcore64.so) to the connection's move to Online, beside
// inflating the same sections with zlib alone. Prints both and their ratio.

#include "core/app/appenv.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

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
    }
    inflateSeconds = total / double(qMax<qint64>(1, state.iterations()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    std::printf("snapshot to Online: %.1f ms; zlib inflate alone: %.1f ms; ratio %.2f (goal: at most 3)\n",
                onlineSeconds * 1000, inflateSeconds * 1000,
                inflateSeconds > 0 ? onlineSeconds / inflateSeconds : 0.0);
    return 0;
}
