// The alarm list under load: 100,000 Kernel alarms of two connections over
// 14 pots, pot 3 shown through a pot view in a QTableGrid (offscreen, 1000 x
// 600). The operations the operator's grid meets: one alarm added, a burst
// of 100 (one by one and held), a page scrolled, the sort order switched, and
// all alarms of one connection (40,000) removed when it disconnects. Each is timed to the grid's repaint, and the
// same operations on a plain table model of the same rows (one vector, a
// removed run of rows freed in one erase) behind a plain
// QSortFilterProxyModel (filter on the pot role, sort on the time role) give
// the baseline. Goal: under 200 ms for each operation, ahead of the baseline.
//
// The alarm list keeps an index from Kernel connection and alarm id to its
// row, so finding an alarm does not scan the list; a removal of one
// connection's alarms is one model reset.
//
// Latest (ms, min / median / max of the iterations; taskset -c 0,1 on the
// shared 8-core machine, three two-core benchmarks loaded with stress-ng on
// the other cores, load average about 10):
//
//   operation                        alarm list            baseline              ratio of medians
//   add one alarm                     1.83  1.92  4.38     23.19 23.53 54.45      0.08
//   100 alarms, one by one            7.61  8.06 23.62     47.15 68.32 74.08      0.12
//   100 alarms, held                  3.13  3.19  5.25     25.16 29.45 48.70      0.11
//   scroll a page                     3.04  3.12  3.90      4.09  4.15  5.23      0.75
//   switch the sort order             5.72  6.09 10.01      4.37  4.46  7.25      1.37
//   remove one connection's alarms   17.63 18.17 38.55      9.40  9.69 12.40      1.88
//
// "100 alarms": a burst into the shown pot, each alarm inserted alone (the
// baseline: 100 one-row insertions) or held and inserted together, as the
// list does when a burst queues up behind the GUI thread (the baseline: one
// insertion of 100 rows). Held, the burst costs 40 % of one by one.
// Every operation stays under 200 ms. Against the fair baseline the alarm
// list is behind it on the sort switch and the removal: the earlier baseline
// (a QStandardItemModel) spent 40 s freeing its 40,000 rows' items one by
// one, not in its proxy.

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
#include <QAbstractTableModel>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <functional>
#include <memory>
#include <vector>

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
    // A burst of alarms in the shown pot: one insertion each, or held and
    // inserted together (the list's way when the Kernel's alarms queue up
    // behind a busy GUI thread).
    std::function<void(int count, bool held)> addBurst;
    std::function<void(int count)> undoBurst;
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
        addBurst = [this, director](int count, bool held) {
            for (int i = 0; i < count; ++i) {
                auto rec = alarmOf(1, next + uint(i));
                rec->idpot = shownPot;
                emit director->addTvrkernelAlarm(1, rec, held && i < count - 1);
            }
        };
        undoBurst = [this, director](int count) {
            for (int i = 0; i < count; ++i)
                emit director->delTvrkernelAlarm(1, next++);
        };
    }
    void fill(int idtvrkernel, int count)
    {
        Director* director = Director::getInstance();
        for (int i = 0; i < count; ++i)
            emit director->addTvrkernelAlarm(idtvrkernel, alarmOf(idtvrkernel, idOf(idtvrkernel, i)));
    }
};

// The baseline's rows: a plain table over one vector, newest first, whose
// removal of a run of rows is one erase (the rows are freed in bulk).
class PlainRows : public QAbstractTableModel
{
public:
    struct Row
    {
        QStringList texts;
        int pot = 0;
        QDateTime dt;
    };

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : AlarmsModel::sectionCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = rows[size_t(index.row())];
        if (role == Qt::DisplayRole)
            return row.texts.value(index.column());
        if (role == AlarmsModel::PotRole)
            return row.pot;
        if (role == AlarmsModel::TimeRole)
            return row.dt;
        return {};
    }
    void insertAt(int at, std::vector<Row> added)
    {
        if (added.empty())
            return;
        beginInsertRows({}, at, at + int(added.size()) - 1);
        rows.insert(rows.begin() + at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        endInsertRows();
    }
    void removeRun(int first, int count)
    {
        beginRemoveRows({}, first, first + count - 1);
        rows.erase(rows.begin() + first, rows.begin() + first + count);
        endRemoveRows();
    }

    static Row rowOf(const velmor::tvra::Alarmrec& rec)
    {
        return {{rec.dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), QString::number(rec.custnum), rec.objname,
                 rec.loop, rec.address, rec.codetext, rec.evtext, rec.tvrkernelName},
                rec.idpot,
                rec.dt};
    }

private:
    std::vector<Row> rows;
};

struct Baseline : Setup
{
    PlainRows model;
    QSortFilterProxyModel proxy;
    uint next = firstCount + secondCount + 1;

    Baseline()
    {
        // Rows newest first, as the alarm list holds them.
        std::vector<PlainRows::Row> rows;
        for (int i = secondCount - 1; i >= 0; --i)
            rows.push_back(PlainRows::rowOf(*alarmOf(2, idOf(2, i))));
        for (int i = firstCount - 1; i >= 0; --i)
            rows.push_back(PlainRows::rowOf(*alarmOf(1, idOf(1, i))));
        model.insertAt(0, std::move(rows));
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
            model.insertAt(0, {PlainRows::rowOf(*rec)});
        };
        undoAdd = [this] {
            model.removeRun(0, 1);
            ++next;
        };
        addBurst = [this](int count, bool held) {
            std::vector<PlainRows::Row> rows;
            for (int i = count - 1; i >= 0; --i) {
                auto rec = alarmOf(1, next + uint(i));
                rec->idpot = shownPot;
                rows.push_back(PlainRows::rowOf(*rec));
            }
            if (held) {
                model.insertAt(0, std::move(rows));
                return;
            }
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                model.insertAt(0, {*row});
        };
        undoBurst = [this](int count) {
            model.removeRun(0, count);
            next += uint(count);
        };
        removeSecond = [this] { model.removeRun(0, secondCount); };
        // Untimed: the connection's rows back in one insertion.
        refillSecond = [this] {
            std::vector<PlainRows::Row> rows;
            for (int i = secondCount - 1; i >= 0; --i)
                rows.push_back(PlainRows::rowOf(*alarmOf(2, idOf(2, i))));
            model.insertAt(0, std::move(rows));
        };
    }
};

AlarmList* alarmList = nullptr;
Baseline* baseline = nullptr;
// Milliseconds of each iteration per operation and kind: [operation][0 list, 1 baseline].
std::map<QString, std::array<std::vector<double>, 2>> samples;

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
    std::vector<double>& times = samples[op][kind];
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        action(s);
        s->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        if (untimed) {
            untimed(s);
            s->repaint();
        }
    }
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

constexpr int burstCount = 100;

void burstOneByOne(benchmark::State& state, int kind)
{
    measure(state, "100 alarms, one by one", kind, [](Setup* s) { s->addBurst(burstCount, false); },
            [](Setup* s) { s->undoBurst(burstCount); });
}

void burstHeld(benchmark::State& state, int kind)
{
    measure(state, "100 alarms, held", kind, [](Setup* s) { s->addBurst(burstCount, true); },
            [](Setup* s) { s->undoBurst(burstCount); });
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
                      {"burst_one_by_one", burstOneByOne, 10},
                      {"burst_held", burstHeld, 10},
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

    // min / median / max of the iterations, and the ratio of the medians.
    const auto spread = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? std::array<double, 3>{0, 0, 0} : std::array<double, 3>{v.front(), v[v.size() / 2], v.back()};
    };
    std::printf("\n%-32s %26s %26s %7s\n", "operation (ms min/median/max)", "alarm list", "baseline", "ratio");
    for (const auto& [op, kinds] : samples) {
        const auto list = spread(kinds[0]);
        const auto base = spread(kinds[1]);
        std::printf("%-32s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %7.2f%s\n", qPrintable(op), list[0], list[1], list[2],
                    base[0], base[1], base[2], base[1] > 0 ? list[1] / base[1] : 0.0,
                    list[2] < 200 ? "" : "   over 200 ms");
    }
    return 0;
}
