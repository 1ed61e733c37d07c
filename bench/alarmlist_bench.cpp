// The alarm list under load: 100,000 Kernel alarms of two connections over
// 14 pots, pot 3 shown through a pot view in a QTableGrid (offscreen, 1000 x
// 600). Four operations the operator's grid meets: one alarm added, a page
// scrolled, the sort order switched, and all alarms of one connection (40,000)
// removed when it disconnects. Each is timed to the grid's repaint, and the
// same operations on a QStandardItemModel of the same rows behind a plain
// QSortFilterProxyModel (filter on the pot role, sort on the time role) give
// the baseline. The goal is under 200 ms for each operation.
//
// The alarm list keeps an index from Kernel connection and alarm id to its
// row, so finding an alarm does not scan the list; a removal of one
// connection's alarms is one model reset.
//
// Figures of one run (mean ms; machine shared, load average about 50 on 8
// cores; filling the list with 100,000 alarms took 2.7 s, 7,143 rows in pot 3):
//
//   operation                        alarm list   baseline   ratio
//   add one alarm                          6.6        7.9     0.83
//   scroll a page                          7.8       10.6     0.73
//   switch the sort order                 28.5       49.7     0.57
//   remove one connection's alarms        30.1    40184       0.00
//
// Every operation of the alarm list stays under 200 ms. The baseline's
// removal is one removeRows of 40,000 rows, which the plain proxy takes apart
// row by row against its mapping.

#include "alarms/alarmpotmodel.h"
#include "alarms/alarmsmodel.h"
#include "director/director.h"
#include "uikit/qtablegrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <array>
#include <cstdio>
#include <map>
#include <functional>
#include <memory>

namespace {

constexpr int firstCount = 60000;  // connection 1
constexpr int secondCount = 40000; // connection 2, arriving after connection 1
constexpr int pots = 14;
constexpr int shownPot = 3;
const QDateTime start(QDate(2026, 3, 2), QTime(8, 0));

SharedAlarmrec alarmOf(int idtvrkernel, uint idalarm)
{
    auto rec = SharedAlarmrec::create();
    rec->idtvrkernel = idtvrkernel;
    rec->idalarm = idalarm;
    rec->idpot = int(idalarm % pots) + 1;
    rec->fact = 3;
    rec->idobj = int(idalarm);
    rec->idcust = int(idalarm);
    rec->custnum = int(idalarm);
    rec->dt = start.addSecs(idalarm);
    rec->objname = QStringLiteral("Объект %1").arg(idalarm);
    rec->loop = QStringLiteral("Шлейф %1").arg(idalarm % 8);
    rec->address = QStringLiteral("ул. Садовая, %1").arg(idalarm % 300);
    rec->codetext = QStringLiteral("Тревога");
    rec->tvrkernelName = QStringLiteral("Пульт %1").arg(idtvrkernel);
    return rec;
}

// Alarm ids: connection 1 has 1..60000, connection 2 60001..100000.
uint idOf(int idtvrkernel, int i)
{
    return idtvrkernel == 1 ? uint(i + 1) : uint(firstCount + i + 1);
}

// One grid with its model, the alarm list or the baseline.
struct Setup
{
    std::function<void()> addOne;
    std::function<void()> undoAdd;
    std::function<void()> removeSecond;
    std::function<void()> refillSecond;
    QAbstractItemModel* view = nullptr;
    std::unique_ptr<QTableGrid> grid;

    void show()
    {
        grid = std::make_unique<QTableGrid>();
        grid->setModel(view);
        grid->setSortingEnabled(true);
        grid->sortByColumn(0, Qt::DescendingOrder);
        grid->resize(1000, 600);
        grid->show();
        repaint();
    }
    void repaint()
    {
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
    }
};

struct AlarmList : Setup
{
    AlarmsModel* model = AlarmsModel::getInstance();
    std::unique_ptr<AlarmpotModel> pot;
    uint next = firstCount + secondCount + 1;

    AlarmList()
    {
        Director* director = Director::getInstance();
        fill(1, firstCount);
        fill(2, secondCount);
        pot = std::make_unique<AlarmpotModel>(nullptr, shownPot,
                                              std::initializer_list<AlarmsModel::Section>{
                                                  AlarmsModel::SectionCust, AlarmsModel::SectionTime,
                                                  AlarmsModel::SectionObj, AlarmsModel::SectionInfo,
                                                  AlarmsModel::SectionTvrkernel});
        view = pot.get();
        addOne = [this, director] {
            auto rec = alarmOf(1, next);
            rec->idpot = shownPot;
            emit director->addTvrkernelAlarm(1, rec);
        };
        undoAdd = [this, director] { emit director->delTvrkernelAlarm(1, next++); };
        removeSecond = [director] { emit director->delTvrkernelAlarm(2, 0); };
        refillSecond = [this] { fill(2, secondCount); };
    }
    void fill(int idtvrkernel, int count)
    {
        Director* director = Director::getInstance();
        for (int i = 0; i < count; ++i)
            emit director->addTvrkernelAlarm(idtvrkernel, alarmOf(idtvrkernel, idOf(idtvrkernel, i)));
    }
};

struct Baseline : Setup
{
    QStandardItemModel model{0, AlarmsModel::sectionCount};
    QSortFilterProxyModel proxy;
    uint next = firstCount + secondCount + 1;

    Baseline()
    {
        // Rows newest first, as the alarm list holds them.
        for (int i = secondCount - 1; i >= 0; --i)
            model.appendRow(rowOf(*alarmOf(2, idOf(2, i))));
        for (int i = firstCount - 1; i >= 0; --i)
            model.appendRow(rowOf(*alarmOf(1, idOf(1, i))));
        proxy.setSourceModel(&model);
        proxy.setDynamicSortFilter(true);
        proxy.setFilterRole(AlarmsModel::PotRole);
        proxy.setFilterKeyColumn(0);
        proxy.setFilterRegularExpression(QStringLiteral("^%1$").arg(shownPot));
        proxy.setSortRole(AlarmsModel::TimeRole);
        view = &proxy;
        addOne = [this] {
            auto rec = alarmOf(1, next);
            rec->idpot = shownPot;
            model.insertRow(0, rowOf(*rec));
        };
        undoAdd = [this] {
            model.removeRow(0);
            ++next;
        };
        removeSecond = [this] { model.removeRows(0, secondCount); };
        // Untimed; the proxy is detached meanwhile, as one row at a time
        // behind a sorting proxy would take minutes.
        refillSecond = [this] {
            proxy.setSourceModel(nullptr);
            for (int i = 0; i < secondCount; ++i)
                model.insertRow(0, rowOf(*alarmOf(2, idOf(2, i))));
            proxy.setSourceModel(&model);
            grid->sortByColumn(0, grid->horizontalHeader()->sortIndicatorOrder());
        };
    }
    static QList<QStandardItem*> rowOf(const velmor::tvra::Alarmrec& rec)
    {
        QList<QStandardItem*> row;
        const QStringList texts{rec.dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                                QString::number(rec.custnum), rec.objname, rec.loop, rec.address, rec.codetext,
                                rec.evtext, rec.tvrkernelName};
        for (const QString& text : texts)
            row << new QStandardItem(text);
        row[0]->setData(rec.idpot, AlarmsModel::PotRole);
        row[0]->setData(rec.dt, AlarmsModel::TimeRole);
        return row;
    }
};

AlarmList* alarmList = nullptr;
Baseline* baseline = nullptr;
// Mean milliseconds per operation and kind: [operation][0 list, 1 baseline].
std::map<QString, std::array<double, 2>> means;

void record(benchmark::State& state, const QString& op, int kind, double totalMs)
{
    means[op][kind] = totalMs / double(state.iterations());
}

Setup* setupOf(int kind)
{
    return kind == 0 ? static_cast<Setup*>(alarmList) : static_cast<Setup*>(baseline);
}

// Times action to the grid's repaint on every iteration; untimed, when
// given, puts the list back afterwards.
void measure(benchmark::State& state, const QString& op, int kind, const std::function<void(Setup*)>& action,
             const std::function<void(Setup*)>& untimed = {})
{
    Setup* s = setupOf(kind);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        action(s);
        s->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        if (untimed) {
            untimed(s);
            s->repaint();
        }
    }
    record(state, op, kind, total);
}

void addOneAlarm(benchmark::State& state, int kind)
{
    measure(state, "add one alarm", kind, [](Setup* s) { s->addOne(); }, [](Setup* s) { s->undoAdd(); });
}

void scrollPage(benchmark::State& state, int kind)
{
    measure(state, "scroll a page", kind, [](Setup* s) {
        QScrollBar* bar = s->grid->verticalScrollBar();
        bar->triggerAction(bar->value() + bar->pageStep() > bar->maximum() ? QAbstractSlider::SliderToMinimum
                                                                           : QAbstractSlider::SliderPageStepAdd);
    });
}

void switchSort(benchmark::State& state, int kind)
{
    measure(state, "switch the sort order", kind, [](Setup* s) {
        const bool ascending = s->grid->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
        s->grid->sortByColumn(0, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

void removeConnection(benchmark::State& state, int kind)
{
    measure(state, "remove one connection's alarms", kind, [](Setup* s) { s->removeSecond(); },
            [](Setup* s) { s->refillSecond(); });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerDirectorTypes();
    QElapsedTimer fillClock;
    fillClock.start();
    AlarmList list;
    const qint64 fillMs = fillClock.elapsed();
    list.show();
    Baseline base;
    list.grid->hide();
    base.show();
    base.grid->hide();
    alarmList = &list;
    baseline = &base;
    std::printf("filling the alarm list with %d alarms: %lld ms; rows in pot %d: %d\n", firstCount + secondCount,
                fillMs, shownPot, list.view->rowCount());

    struct Op
    {
        const char* name;
        void (*fn)(benchmark::State&, int);
        int iterations;
    };
    const Op ops[] = {{"add_one_alarm", addOneAlarm, 20},
                      {"scroll_page", scrollPage, 50},
                      {"switch_sort_order", switchSort, 10},
                      {"remove_connection", removeConnection, 3}};
    for (const Op& op : ops)
        for (int kind : {0, 1}) {
            benchmark::RegisterBenchmark((std::string(op.name) + (kind ? "/baseline" : "/alarmlist")).c_str(),
                                         [op, kind](benchmark::State& state) {
                                             setupOf(kind)->grid->show();
                                             op.fn(state, kind);
                                             setupOf(kind)->grid->hide();
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(op.iterations);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-34s %12s %12s %8s\n", "operation (mean ms)", "alarm list", "baseline", "ratio");
    for (const auto& [op, mean] : means)
        std::printf("%-34s %12.2f %12.2f %8.2f%s\n", qPrintable(op), mean[0], mean[1],
                    mean[1] > 0 ? mean[0] / mean[1] : 0.0, mean[0] < 200 ? "" : "   over 200 ms");
    return 0;
}
