// Reloading bulk work's object list after a filter change: a card range of
// 20,000 objects (1,000 devices with 19 loops each, one card per device,
// card numbers in the reverse of the tree's order) on a simulated Kernel
// through the real Director, loaded locally by ObjsModel::reset() and
// sorted on the number column, which asks the card cache for both rows'
// number and zone in every comparison (nothing cached). The baseline fills
// a QStandardItemModel with the same rows and their number keys computed
// beforehand and sorts it through a plain QSortFilterProxyModel on the key.
// Prints both times and their ratio; the goal is a reload within 10 x the
// baseline, since the operator waits on it after every filter change.
//
// Figures of three runs (mean ms over five iterations each; shared machine,
// cores 2-7, load average about 7.7 on 8 cores):
//
//   operation                                   time           ratio
//   baseline (standard model, precomputed keys) 27.9-48.0 ms   1
//   reload and sort (ObjsModel::reset)          142-269 ms     4.6-5.6
//
// The reload stays within the goal, though every comparison of the sort
// (some 280,000 for 20,000 rows) asks the card cache twice, each time under
// the Director's and the cache's read locks.
//
// Options: --devices N (default 1000; 20 objects each); the test command
// runs --devices 50.

#include "bench/benchkernel.h"
#include "bench/benchroot.h"
#include "bench/benchtiming.h"
#include "reports/objsmodel.h"
#include "tests/director/directorfixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cstdio>

using namespace directorfixture;

namespace {

constexpr int rootId = 1;
constexpr int rangeId = 1;
constexpr int loopsPerDevice = 19;
constexpr int keyRole = Qt::UserRole + 4;

int deviceCount = 1000;
double baselineSeconds = 0;
double reloadSeconds = 0;

// Device d (1-based) has id d * 100 and card d, whose number is
// devices + 1 - d; its loops follow its id.
KernelData rangeBase(int devices)
{
    KernelData data;
    data.objects.reserve(1 + devices * (1 + loopsPerDevice));
    data.objects << KernelData::object(rootId, 0, 150, 0, QStringLiteral("Корень"), 1);
    for (int d = 1; d <= devices; ++d) {
        data.customers << KernelData::Customer{d, devices + 1 - d, -1, QStringLiteral("Карточка %1").arg(d)};
        const int device = d * 100;
        KernelData::Object op = KernelData::object(device, rootId, 157, 1, QStringLiteral("Прибор %1").arg(d), d);
        op.state = 2;
        data.objects << op;
        for (int n = 1; n <= loopsPerDevice; ++n) {
            KernelData::Object loop =
                KernelData::object(device + n, device, 162, 4, QStringLiteral("Шлейф %1").arg(n), d);
            loop.localaddr = n;
            data.objects << loop;
        }
    }
    data.rangeList = {KernelData::range(rangeId, rootId, -1, QStringLiteral("Диапазон"),
                                        QStringLiteral("1-%1").arg(devices))};
    data.ranges = {rangeId};
    return data;
}

struct Row
{
    int idobj;
    QString number;
    QString name;
    qint64 key;
};
QList<Row> rows;
ObjsModel* objs = nullptr;

void baseline(benchmark::State& state)
{
    QStandardItemModel items(0, 3);
    QSortFilterProxyModel proxy;
    proxy.setDynamicSortFilter(false);
    proxy.setSortRole(keyRole);
    proxy.setSourceModel(&items);
    proxy.sort(1);
    baselineSeconds = timedIterations(state, [&items, &proxy] {
        // Filled while detached, as a reset of the source would be seen.
        proxy.setSourceModel(nullptr);
        items.clear();
        items.setColumnCount(3);
        items.setRowCount(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            const Row& row = rows.at(r);
            auto* number = new QStandardItem(row.number);
            number->setData(row.key, keyRole);
            items.setItem(r, 0, new QStandardItem(QString::number(row.idobj)));
            items.setItem(r, 1, number);
            items.setItem(r, 2, new QStandardItem(row.name));
        }
        proxy.setSourceModel(&items);
        proxy.sort(1);
    });
    if (proxy.rowCount() != rows.size() || !proxy.index(0, 1).data().isValid())
        state.SkipWithError("rows missing");
}

void reload(benchmark::State& state)
{
    reloadSeconds = timedIterations(state, [] { objs->reset(); });
    if (objs->rowCount() != rows.size())
        state.SkipWithError("rows missing");
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir root;
    if (!useFreshRoot(root))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quietBenchMessages();
    deviceCount = qMax(1, benchOption(app.arguments(), QStringLiteral("--devices"), deviceCount));

    prepareRoot();
    SimKernel kernel(rangeBase(deviceCount));
    if (const int failed = bringKernelOnline(kernel, deviceCount * 100 + loopsPerDevice))
        return failed;

    ObjsModel model(Director::local);
    objs = &model;
    QList<int> roots = {rootId};
    model.set(1, roots, true);
    // The baseline's rows: the same objects, their keys computed once.
    ComplexObjsModel* table = model.table();
    for (int row = 0; row < table->rowCount(); ++row) {
        rows.append({table->index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt(),
                     table->index(row, ComplexObjsModel::ColNumber).data().toString(),
                     table->index(row, ComplexObjsModel::ColName).data().toString(),
                     table->index(row, 0).data(ComplexObjsModel::CustzonenumRole).toLongLong()});
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("baseline_standard_model_precomputed_keys", baseline)->Iterations(5)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("reload_and_sort_ObjsModel", reload)->Iterations(5)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    const bool sorted = model.rowCount() == rows.size()
        && model.index(0, ComplexObjsModel::ColNumber).data().toString() == QStringLiteral("1");
    std::printf("%lld objects: baseline %.1f ms; reload and sort %.1f ms (ratio %.2f, goal: at most 10)%s\n",
                static_cast<long long>(rows.size()), baselineSeconds * 1000, reloadSeconds * 1000,
                baselineSeconds > 0 ? reloadSeconds / baselineSeconds : 0.0, sorted ? "" : "; NOT SORTED");
    objs = nullptr;
    closeAllConnections();
    return sorted ? 0 : 5;
}
