// Rebuilding the range objects grid: a range of 1,000 devices with 24 loops,
// 4 relays and 2 modules each (31,001 objects with the root) on a simulated
// Kernel through the real Director. Two operations of the grid: `set` (the
// wholesale rebuild the operator waits on when choosing a range) and
// `updateCust` of every card; the baseline walks the same objects with
// Director::getObjs alone, child list by child list. Prints the three times
// and the ratios; the goal is a rebuild within 10 x the bare walk.
//
// Figures of one run (mean ms over five iterations; shared machine, cores
// 2-7, load average about 14 on 8 cores):
//
//   operation                     time     ratio to the walk
//   bare walk (getObjs)           24.5 ms    1
//   rebuild (set)                 32.0 ms    1.31
//   updateCust of every card      15.3 ms    0.63
//
// The rebuild stays well within the goal: besides the walk it only fills
// hashes and short lists, and a device's row is found through a hash.
//
// Options: --devices N (default 1000); the test command runs --devices 50.

#include "bench/benchkernel.h"
#include "bench/benchroot.h"
#include "bench/benchtiming.h"
#include "custinfo/custdiapobjsmodel.h"
#include "tests/director/directorfixture.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace directorfixture;

namespace {

constexpr int rootId = 1;
constexpr int rangeId = 1;

int deviceCount = 1000;
double walkSeconds = 0;
double rebuildSeconds = 0;
double updateSeconds = 0;
int objectsSeen = 0;

// Device d (1-based) has id d * 100, its card d; its loops, relays and
// modules follow its id.
KernelData rangeBase(int devices)
{
    KernelData data;
    data.objects.reserve(1 + devices * 31);
    KernelData::Object root = KernelData::object(rootId, 0, 150, 0, QStringLiteral("Корень"), 1);
    data.objects << root;
    for (int d = 1; d <= devices; ++d) {
        data.customers << KernelData::Customer{d, d, -1, QStringLiteral("Карточка %1").arg(d)};
        const int device = d * 100;
        KernelData::Object op = KernelData::object(device, rootId, 157, 1, QStringLiteral("Прибор %1").arg(d), d);
        op.localaddr = d;
        data.objects << op;
        int next = device + 1;
        for (int n = 1; n <= 24; ++n) {
            KernelData::Object loop = KernelData::object(next++, device, 162, 1, QStringLiteral("Шлейф %1").arg(n), d);
            loop.localaddr = n;
            data.objects << loop;
        }
        for (int n = 1; n <= 4; ++n) {
            KernelData::Object relay = KernelData::object(next++, device, 182, 2, QStringLiteral("Реле %1").arg(n), d);
            relay.localaddr = 24 + n;
            data.objects << relay;
        }
        for (int n = 0; n < 2; ++n) {
            KernelData::Object module = KernelData::object(next++, device, 157, 1, QStringLiteral("Модуль %1").arg(n), d);
            module.localaddr = n;
            data.objects << module;
        }
    }
    data.rangeList = {KernelData::range(rangeId, rootId, -1, QStringLiteral("Диапазон"),
                                        QStringLiteral("1-%1").arg(devices))};
    data.ranges = {rangeId};
    return data;
}

int walk(int idobj)
{
    SharedObjrecs children;
    Director::getInstance()->getObjs(1, idobj, children);
    int count = 1;
    for (const SharedObjrec& child : qAsConst(children))
        count += walk(child->id);
    return count;
}

CustdiapobjsModel* grid = nullptr;

void bareWalk(benchmark::State& state)
{
    walkSeconds = timedIterations(state, [] { objectsSeen = walk(rootId); });
}

void rebuild(benchmark::State& state)
{
    rebuildSeconds = timedIterations(state, [] { grid->set(); });
    if (grid->rootCount() != deviceCount)
        state.SkipWithError("devices missing");
}

void updateEveryCard(benchmark::State& state)
{
    updateSeconds = timedIterations(state, [] {
        for (int d = 1; d <= deviceCount; ++d)
            grid->updateCust(1, d);
    });
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir root;
    if (!useFreshRoot(root))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    quietBenchMessages();
    deviceCount = qMax(1, benchOption(app.arguments(), QStringLiteral("--devices"), deviceCount));

    prepareRoot();
    SimKernel kernel(rangeBase(deviceCount));
    if (const int failed = bringKernelOnline(kernel, deviceCount * 100 + 30))
        return failed;
    CustdiapobjsModel model;
    grid = &model;
    model.set(1, rangeId, rootId, true);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("bare_walk_getObjs", bareWalk)->Iterations(5)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rebuild_set", rebuild)->Iterations(5)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("updateCust_every_card", updateEveryCard)->Iterations(5)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    const double walkMs = walkSeconds * 1000;
    std::printf("%d objects: bare walk %.1f ms; rebuild %.1f ms (ratio %.2f, goal: at most 10); "
                "updateCust of every card %.1f ms (ratio %.2f)\n",
                objectsSeen, walkMs, rebuildSeconds * 1000, walkSeconds > 0 ? rebuildSeconds / walkSeconds : 0.0,
                updateSeconds * 1000, walkSeconds > 0 ? updateSeconds / walkSeconds : 0.0);
    grid = nullptr;
    closeAllConnections();
    return model.rootCount() == deviceCount ? 0 : 5;
}
