// Bulk work's filter change: a card range of 50,000 objects (2,500 devices
// with 19 loops each, one card per device, card numbers in the reverse of the
// tree's order, every other loop armed) on a simulated Kernel through the
// real Director, shown in a table view. The state filter is set (27,500
// rows stay) and cleared (all 50,000) through ObjsModel, which reloads the
// rows from the object cache, filters them and sorts them by number and zone
// from the card cache, and the time runs until the view has laid out and
// painted its rows. The baseline refills a QStandardItemModel with the same
// rows (only the armed ones when filtered) and their number keys computed
// beforehand, sorts it through a plain QSortFilterProxyModel and paints the
// same view. Goal: filter change -> view settled under 200 ms.
//
// Latest (mean ms of five changes each; taskset -c 0,1 on the shared 8-core
// machine while other developers built and tested):
//
//   change            baseline   bulk work   ratio   load average
//   filter set        287.5      274.5       0.95    65.9 (quiet)
//   filter cleared    303.5      240.4       0.79
// Before the sort read each row's number once per sort (every comparison
// asked the card cache for both rows' numbers under the Director's and the
// cache's locks, some 780,000 comparisons for 50,000 rows):
//   filter set        169.1      681.4       4.03    73.8 (quiet)
//   filter cleared    284.1     1121.1       3.95
// The goal is not met at that load, but the plain model takes as long: what
// remains is the machine's load. With --load 2 the simulated Kernel's
// 50,000 objects did not reach the cache within the fixture's wait (exit
// 4, twice), so no loaded figure was taken.
//
// Options: --devices N (default 2500; 20 objects each); --load N (N busy
// processes on the same cores, bench/benchload.h); the test command runs
// --devices 50.

#include "bench/benchkernel.h"
#include "bench/benchload.h"
#include "bench/benchroot.h"
#include "bench/benchtiming.h"
#include "reports/objsmodel.h"
#include "tests/director/directorfixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace directorfixture;

namespace {

constexpr int rootId = 1;
constexpr int rangeId = 1;
constexpr int loopsPerDevice = 19;
constexpr int keyRole = Qt::UserRole + 4;

int deviceCount = 2500;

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
            // Every other loop armed: the state filter keeps about half.
            loop.state = n % 2 ? 2 : 1;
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
    bool armed;
};
QList<Row> rows;
ObjsModel* objs = nullptr;
QTableView* objsView = nullptr;
int rowsArmed = 0;

// The view's rows laid out and painted now, as after the event loop's round.
void settle(QTableView* view)
{
    QCoreApplication::processEvents();
    view->viewport()->repaint();
}

// Runs change(on) for each iteration, with on = filtered, timed to the view
// settled; change(!on) before it untimed, so every timed change starts from
// the other state. Returns the mean seconds.
template <typename Change>
double filterIterations(benchmark::State& state, bool filtered, QTableView* view, Change change)
{
    double total = 0;
    for (auto _ : state) {
        change(!filtered);
        settle(view);
        const auto start = std::chrono::steady_clock::now();
        change(filtered);
        settle(view);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total / double(qMax<qint64>(1, state.iterations()));
}

// A filter change in the plain model: the rows put again from precomputed
// keys (the reload), only the armed ones when filtered, sorted by key
// through a plain proxy, the view settled.
struct Baseline
{
    QStandardItemModel items{0, 3};
    QSortFilterProxyModel proxy;
    QTableView view;

    Baseline()
    {
        proxy.setDynamicSortFilter(false);
        proxy.setSortRole(keyRole);
        proxy.setSourceModel(&items);
        view.setModel(&proxy);
        view.resize(1200, 800);
        view.show();
    }

    void change(bool filtered)
    {
        proxy.setSourceModel(nullptr);
        items.clear();
        items.setColumnCount(3);
        int r = 0;
        items.setRowCount(filtered ? rowsArmed : rows.size());
        for (const Row& row : rows) {
            if (filtered && !row.armed)
                continue;
            auto* number = new QStandardItem(row.number);
            number->setData(row.key, keyRole);
            items.setItem(r, 0, new QStandardItem(QString::number(row.idobj)));
            items.setItem(r, 1, number);
            items.setItem(r, 2, new QStandardItem(row.name));
            ++r;
        }
        proxy.setSourceModel(&items);
        proxy.sort(1);
    }
};
Baseline* plain = nullptr;
double seconds[2][2] = {}; // [baseline, objs][cleared, set]

void baselineFilter(benchmark::State& state)
{
    const bool filtered = state.range(0) != 0;
    seconds[0][filtered] = filterIterations(state, filtered, &plain->view, [](bool on) { plain->change(on); });
    if (plain->proxy.rowCount() != (filtered ? rowsArmed : rows.size()))
        state.SkipWithError("rows missing");
}

void objsFilter(benchmark::State& state)
{
    const bool filtered = state.range(0) != 0;
    seconds[1][filtered] = filterIterations(state, filtered, objsView, [](bool on) {
        if (on)
            objs->setFilterStateOM(2);
        else
            objs->resetFilterStateOM();
    });
    if (objs->rowCount() != (filtered ? rowsArmed : rows.size()))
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
    BenchLoad load(benchLoadOption(argc, argv), 3600);

    prepareRoot();
    SimKernel kernel(rangeBase(deviceCount));
    if (const int failed = bringKernelOnline(kernel, deviceCount * 100 + loopsPerDevice))
        return failed;

    ObjsModel model(Director::local);
    objs = &model;
    QList<int> roots = {rootId};
    model.set(1, roots, true);
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 800);
    view.show();
    objsView = &view;
    // The baseline's rows: the same objects, their keys computed once.
    ComplexObjsModel* table = model.table();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QModelIndex first = table->index(row, 0);
        rows.append({first.data(ComplexObjsModel::ObjIdRole).toInt(),
                     table->index(row, ComplexObjsModel::ColNumber).data().toString(),
                     table->index(row, ComplexObjsModel::ColName).data().toString(),
                     first.data(ComplexObjsModel::CustzonenumRole).toLongLong(), false});
    }
    model.setFilterStateOM(2);
    QSet<int> armed;
    for (int row = 0; row < table->rowCount(); ++row)
        armed.insert(table->index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt());
    model.resetFilterStateOM();
    for (Row& row : rows)
        row.armed = armed.contains(row.idobj);
    rowsArmed = armed.size();
    Baseline baseline;
    plain = &baseline;

    benchmark::Initialize(&argc, argv);
    for (const int filtered : {1, 0}) {
        const char* what = filtered ? "set" : "cleared";
        benchmark::RegisterBenchmark(QByteArray("baseline_standard_model_filter_").append(what).constData(),
                                     baselineFilter)
            ->Arg(filtered)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(QByteArray("ObjsModel_filter_").append(what).constData(), objsFilter)
            ->Arg(filtered)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    const bool sorted = model.rowCount() == rows.size()
        && model.index(0, ComplexObjsModel::ColNumber).data().toString() == QStringLiteral("1");
    std::printf("%lld objects, %d armed; %s\n", static_cast<long long>(rows.size()), rowsArmed,
                qPrintable(load.describe()));
    for (const int filtered : {1, 0}) {
        const double base = seconds[0][filtered] * 1000;
        const double ours = seconds[1][filtered] * 1000;
        std::printf("filter %-7s -> view settled: baseline %.1f ms; bulk work %.1f ms (ratio %.2f; goal under 200 ms)\n",
                    filtered ? "set" : "cleared", base, ours, base > 0 ? ours / base : 0.0);
    }
    if (!sorted)
        std::printf("NOT SORTED\n");
    plain = nullptr;
    objsView = nullptr;
    load.stop();
    objs = nullptr;
    closeAllConnections();
    return sorted ? 0 : 5;
}
