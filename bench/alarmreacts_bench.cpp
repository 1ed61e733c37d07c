// The reaction tree under a change of many reactions at once: one
// alarmreactChanged carrying 1,000 keys (the cache's periodic check flags
// every overdue reaction in one signal) on a tree of 2,000 reactions under 50
// executors, bound through AlarmreactsModel to a Kernel connection of the
// real Director (fed by the Kernel simulator) and shown in a QTreeView
// (offscreen, 1200 x 700, sorted on the status time). Each iteration changes
// the 1,000 cached records (a new status and time, as the Kernel client does:
// a changed copy stored), then times the signal's queued delivery, the tree's
// handling and the view's repaint. The baseline: the same number of row data
// changes (1,000 rows, each one dataChanged over its row) on a
// QStandardItemModel tree of the same shape behind a plain
// QSortFilterProxyModel sorted on the same column, in the same view.
// Aim: under 100 ms and no worse than the baseline.
//
// Run it from the repository root after a build, with standard error (the
// log: two lines per key) sent to /dev/null, or the terminal is measured too:
//     LD_LIBRARY_PATH=build/lib build/bin/bench_alarmreacts 2>/dev/null
//
// Figures of three runs (mean ms over 10 iterations each; machine shared
// with other builds and tests, load average 7 to 10 on 8 cores, the program
// on 6 of them):
//
//   operation                              tree   baseline   ratio
//   1,000 changed reactions           17.5-20.0  86.9-88.4  0.20-0.23
//
// The aim is met. Before the proxy postponed its re-sorting to the end of a
// signal's keys, the tree took 114 ms against a baseline of 95 (ratio 1.19):
// each row's change re-sorted that row behind the proxy (its own layout
// change and persistent-index update, 1,000 times) and the status time asked
// for a full re-sort after every row. Now the proxy keeps its order still
// while the keys of one signal are applied and re-sorts once at their end;
// rows, counts and notifications stay as they were. The tree still finds
// its rows by linear scans (50 executors, 40 reactions each), re-reads each
// record from the cache under its read lock and writes two log lines per
// key (about 12 ms of the old figure).

#include "alarms/alarmreactsmodel.h"
#include "bench/benchroot.h"
#include "core/util/cachelock.h"
#include "core/util/tdatetime.h"
#include "kernel/tvrkernel.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelalarms.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

using namespace directorfixture;

namespace {

constexpr int execCount = 50;
constexpr int reactsPerExec = 40;
constexpr int reactCount = execCount * reactsPerExec;
constexpr int changedCount = 1000;
constexpr int firstExec = 1001;
constexpr int firstCust = 1;
constexpr double day = 46000.0;

int execOf(int i)
{
    return firstExec + i % execCount;
}

KernelData treeData()
{
    KernelData data;
    data.ranges = {1};
    for (int i = 0; i < reactCount; ++i)
        data.customers << KernelData::Customer{firstCust + i, 1000 + i, -1, QStringLiteral("Карточка %1").arg(i), 0, 0, 1};
    for (int e = 0; e < execCount; ++e) {
        KernelData::Object node = KernelData::object(firstExec + e, 0, 360, 0, QStringLiteral("Организация %1").arg(e));
        node.localaddr = e;
        data.objects << node;
    }
    return data;
}

QList<KernelFrame> reactionFrames()
{
    QList<KernelFrame> frames;
    QList<KernelAlarms::Reaction> batch;
    for (int i = 0; i < reactCount; ++i) {
        KernelAlarms::Reaction r;
        r.idalarm = quint32(i + 1);
        r.idcust = firstCust + i;
        r.idobj = -1;
        r.dt = day;
        r.idreact = execOf(i);
        r.flags = 0x0001;
        r.actions << KernelAlarms::Action{day + i / 86400.0, 0, 750, QString()}
                  << KernelAlarms::Action{day + (i + 30) / 86400.0, 0, 921, QStringLiteral("Принята")};
        batch << r;
        if (batch.size() == 200) {
            frames << KernelAlarms::reactionsFrame(2, batch);
            batch.clear();
        }
    }
    return frames;
}

struct Shown
{
    std::unique_ptr<QTreeView> view;

    void show(QAbstractItemModel* model)
    {
        view = std::make_unique<QTreeView>();
        view->setModel(model);
        view->setSortingEnabled(true);
        view->sortByColumn(2, Qt::DescendingOrder);
        view->expandAll();
        view->resize(1200, 700);
        view->show();
        repaint();
    }
    void repaint()
    {
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
};

struct Tree : Shown
{
    Tvrkernel* kernel = nullptr;
    AlarmreactsModel model{nullptr, 360, SourceAlarmreactsModel::None};
    int round = 0;

    explicit Tree(Tvrkernel* kernel)
        : kernel(kernel)
    {
        model.setTvrkernel(kernel->idtvrkernel);
    }
    // Untimed: the Kernel client stores changed copies of the records.
    QSet<QPairUintInt> change()
    {
        ++round;
        QSet<QPairUintInt> keys;
        CacheWriteLocker lock(&kernel->alarmreacts);
        for (int i = 0; i < changedCount; ++i) {
            const int index = (i * 2 + round) % reactCount;
            const QPairUintInt key(uint(index + 1), execOf(index));
            kernel->alarmreacts._unsafe_change(key.first, key.second, [this, index](velmor::tvra::Alarmreact& r) {
                r.addAction(fromTDateTime(day + (index * 7 + round * 13) % 86400 / 86400.0), 0, 1004,
                            QStringLiteral("Шаг %1").arg(round));
            });
            keys.insert(key);
        }
        return keys;
    }
    void handle(const QSet<QPairUintInt>& keys)
    {
        emit kernel->alarmreactChanged(keys);
        QCoreApplication::sendPostedEvents();
    }
};

struct Baseline : Shown
{
    QStandardItemModel model{0, 7};
    QSortFilterProxyModel proxy;
    QList<QStandardItem*> rows;
    int round = 0;

    Baseline()
    {
        for (int e = 0; e < execCount; ++e) {
            auto* exec = new QStandardItem(QStringLiteral("Организация %1").arg(e));
            model.appendRow(exec);
        }
        for (int i = 0; i < reactCount; ++i) {
            QList<QStandardItem*> row;
            for (int c = 0; c < 7; ++c)
                row << new QStandardItem(QStringLiteral("%1/%2").arg(i).arg(c));
            model.item(i % execCount)->appendRow(row);
            rows << row.first();
        }
        proxy.setSourceModel(&model);
    }
    // Untimed: new texts for the changed rows, stored without notice.
    QList<QStandardItem*> change()
    {
        ++round;
        QList<QStandardItem*> changed;
        const QSignalBlocker blocker(&model);
        for (int i = 0; i < changedCount; ++i) {
            QStandardItem* first = rows.at((i * 2 + round) % reactCount);
            QStandardItem* parent = first->parent();
            parent->child(first->row(), 2)->setText(QString::number((i * 7 + round * 13) % 86400));
            changed << first;
        }
        return changed;
    }
    void handle(const QList<QStandardItem*>& changed)
    {
        for (QStandardItem* first : changed) {
            const QModelIndex left = first->index();
            emit model.dataChanged(left, left.siblingAtColumn(6));
        }
    }
};

Tree* tree = nullptr;
Baseline* baseline = nullptr;
std::array<double, 2> means{};

template <typename Setup, typename Keys>
void measure(benchmark::State& state, int kind, Setup* s, const std::function<Keys()>& change)
{
    double total = 0;
    for (auto _ : state) {
        const Keys keys = change();
        QElapsedTimer clock;
        clock.start();
        s->handle(keys);
        s->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    means[size_t(kind)] = total / double(state.iterations());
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
    prepareRoot();

    SimKernel kernel(treeData());
    if (!kernel.listen() || !configure({kernelEntry(QStringLiteral("Ядро"), kernel.port())}))
        return 2;
    Director::getInstance()->reinit();
    if (!goOnline(1) || !kernel.sim->sendAll(reactionFrames()))
        return 2;
    Tvrkernel* k = tvrkernel(1);
    if (!QTest::qWaitFor([k] { return k->alarmreacts.readByExec({firstExec}).size() == reactsPerExec
                                      && k->alarmreacts.getReactCustIds(execOf(reactCount - 1)).size()
                                             == reactsPerExec; },
                         waitMs)) {
        std::fprintf(stderr, "the reactions did not arrive\n");
        return 2;
    }

    Tree reacts(k);
    reacts.show(&reacts.model);
    reacts.view->hide();
    Baseline base;
    base.show(&base.proxy);
    base.view->hide();
    tree = &reacts;
    baseline = &base;
    std::printf("tree: %d executors, %d visible reactions\n", reacts.model.rowCount(), reactCount);

    benchmark::RegisterBenchmark("changed_reactions/tree", [](benchmark::State& state) {
        tree->view->show();
        measure<Tree, QSet<QPairUintInt>>(state, 0, tree, [] { return tree->change(); });
        tree->view->hide();
    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark("changed_reactions/baseline", [](benchmark::State& state) {
        baseline->view->show();
        measure<Baseline, QList<QStandardItem*>>(state, 1, baseline, [] { return baseline->change(); });
        baseline->view->hide();
    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-38s %10s %10s %8s\n", "operation (mean ms)", "tree", "baseline", "ratio");
    std::printf("%-38s %10.2f %10.2f %8.2f%s\n", "1,000 changed reactions", means[0], means[1],
                means[1] > 0 ? means[0] / means[1] : 0.0, means[0] < 100 ? "" : "   over 100 ms");
    Director::getInstance()->unCurrent();
    closeAllConnections();
    return 0;
}
