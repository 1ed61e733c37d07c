// The technical journal under load: 20,000 requests over 50 serving
// organisations in the requests model, grouped, behind the requests proxy.
// Four operations the journal window meets: the full list set, one keystroke
// in the card number field, a change of the status filter, and grouping
// switched off or on. After each, every group's rows are counted through the
// proxy, as a tree view with every group open does. The baseline is the same
// rows as a QStandardItemModel tree behind a plain QSortFilterProxyModel
// (recursive filtering, so that a group stays while a row of it passes), the
// card number and the status filtered by a pattern on a role of their own,
// and grouping switched by handing the proxy a flat model of the same rows.
// The goal is under 200 ms for each operation.
//
// Figures of one run (mean ms; machine shared, load average about 17 on 8
// cores; "rows shown" counts group and item rows after the first iteration):
//
//   operation                  journal   baseline   ratio   rows shown
//   set the full list            22.6      166.0     0.14   20050/20050
//   card number keystroke        10.6        6.4     1.65      54/5
//   status change                18.4        9.9     1.85   13384/13384
//   grouping off or on           20.1        7.5     2.68   20000/20000
//
// Every operation of the journal stays under 200 ms. The filters cost about
// twice the baseline's: the journal's rows hold records, not values, so each
// role the filter reads is a look-up in the record cache. After the card
// number keystroke the journal keeps all 50 groups (empty ones included),
// the baseline only the group whose rows pass.

#include "techjo/techjoreqmodel.h"
#include "techjo/techreqmodel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <array>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int requestCount = 20000;
constexpr int organisationCount = 50;
constexpr int columnCount = 12;
constexpr int custnumRole = Qt::UserRole + 7;
// The baseline's own role: "E" carried out, "P" passed, "N" neither.
constexpr int stateRole = Qt::UserRole + 8;
const QDateTime start(QDate(2026, 1, 10), QTime(8, 0));

SharedTechreq requestOf(int i)
{
    auto rec = SharedTechreq::create();
    rec->idtr = i + 1;
    rec->idorgserv = i % organisationCount + 1;
    rec->orgservname = QStringLiteral("Организация %1").arg(rec->idorgserv);
    rec->dt = start.addSecs(i * 600);
    if (i % 3 != 0)
        rec->dttrans = rec->dt.addSecs(3600);
    if (i % 3 == 2)
        rec->dtexec = rec->dt.addSecs(7200);
    rec->idcust = i % 5000 + 1;
    rec->custnum = QString::number(i % 5000 + 1);
    rec->problem = QStringLiteral("Не ставится на охрану, шлейф %1").arg(i % 8 + 1);
    rec->works = rec->dtexec.isValid() ? QStringLiteral("Заменён датчик") : QString();
    rec->comment = QStringLiteral("Звонить заранее");
    rec->objname = QStringLiteral("Объект %1").arg(rec->idcust);
    rec->address = QStringLiteral("ул. Садовая, %1").arg(i % 300 + 1);
    rec->phone = QStringLiteral("+7 900 %1").arg(i % 10000, 4, 10, QLatin1Char('0'));
    rec->idxo = i % 7 == 0 ? -1 : i % 40 + 1;
    rec->techman = QStringLiteral("Техник %1").arg(rec->idxo);
    rec->dep = QStringLiteral("Отдел %1").arg(i % 4 + 1);
    return rec;
}

// Counts every row through the proxy, group by group, so that the proxy
// maps what a tree view with open groups would ask for.
int countRows(const QAbstractItemModel& proxy)
{
    int rows = proxy.rowCount();
    for (int row = 0; row < proxy.rowCount(); ++row)
        rows += proxy.rowCount(proxy.index(row, 0));
    return rows;
}

// One side of the comparison: the journal's models or the baseline.
struct Side
{
    virtual ~Side() = default;
    virtual void setFullList() = 0;
    virtual void setCustnum(const QString& custnum) = 0;
    virtual void setStatus(int status) = 0;
    virtual void setGrouping(bool on) = 0;
    virtual const QAbstractItemModel& shown() const = 0;
};

struct Journal : Side
{
    SharedTechreqs list;
    TechreqModel model;
    TechjoReqModel filter{&model};

    Journal()
    {
        for (int i = 0; i < requestCount; ++i)
            list << requestOf(i);
        model.setGrouping(true);
    }
    void setFullList() override { model.set(list); }
    void setCustnum(const QString& custnum) override { filter.setFilterCustnum(custnum); }
    void setStatus(int status) override { filter.setFilterStatus(status); }
    void setGrouping(bool on) override { model.setGrouping(on); }
    const QAbstractItemModel& shown() const override { return filter; }
};

struct Baseline : Side
{
    SharedTechreqs list;
    QStandardItemModel tree;
    QStandardItemModel flat;
    QSortFilterProxyModel proxy;

    Baseline()
    {
        for (int i = 0; i < requestCount; ++i)
            list << requestOf(i);
        for (const SharedTechreq& rec : qAsConst(list))
            flat.appendRow(rowOf(*rec));
        proxy.setRecursiveFilteringEnabled(true);
        proxy.setSourceModel(&tree);
    }
    static QList<QStandardItem*> rowOf(const velmor::tvra::Techreq& rec)
    {
        QList<QStandardItem*> row;
        const QVariantList values{rec.dt, rec.dttrans, rec.dtexec, rec.custnum, rec.problem, rec.works,
                                  rec.comment, rec.objname, rec.address, rec.phone, rec.techman, rec.dep};
        for (const QVariant& value : values) {
            auto* item = new QStandardItem;
            item->setData(value, Qt::DisplayRole);
            row << item;
        }
        row[0]->setData(rec.idtr, Qt::UserRole + 1);
        row[0]->setData(rec.idorgserv, Qt::UserRole + 3);
        row[0]->setData(rec.custnum, custnumRole);
        row[0]->setData(rec.dtexec.isValid() ? "E" : rec.dttrans.isValid() ? "P" : "N", stateRole);
        return row;
    }
    // Groups in the order of their first request, as the journal builds them.
    void setFullList() override
    {
        QList<QStandardItem*> groups;
        QHash<int, QStandardItem*> groupOf;
        for (const SharedTechreq& rec : qAsConst(list)) {
            QStandardItem*& group = groupOf[rec->idorgserv];
            if (!group) {
                group = new QStandardItem(QStringLiteral("Обсл. организация: %1").arg(rec->orgservname));
                group->setColumnCount(columnCount);
                groups << group;
            }
            group->appendRow(rowOf(*rec));
        }
        tree.clear();
        tree.setColumnCount(columnCount);
        for (QStandardItem* group : qAsConst(groups))
            tree.appendRow(group);
    }
    void setCustnum(const QString& custnum) override
    {
        proxy.setFilterRole(custnumRole);
        proxy.setFilterRegularExpression(custnum.isEmpty() ? QString()
                                                           : '^' + QRegularExpression::escape(custnum) + '$');
    }
    // Only the values the benchmark uses: -2 every request, 2 not carried out.
    void setStatus(int status) override
    {
        proxy.setFilterRole(stateRole);
        proxy.setFilterRegularExpression(status == 2 ? QStringLiteral("^[PN]$") : QString());
    }
    void setGrouping(bool on) override { proxy.setSourceModel(on ? &tree : &flat); }
    const QAbstractItemModel& shown() const override { return proxy; }
};

Side* sides[2] = {nullptr, nullptr};
// Mean milliseconds per operation: [operation][0 journal, 1 baseline].
std::map<std::string, std::array<double, 2>> means;
std::map<std::string, std::array<int, 2>> shownRows;

// Times `action` with the row count after it; iteration n gets n. The rows
// shown are those after the first iteration (the filter on, grouping off).
void measure(benchmark::State& state, const std::string& op, int kind, const std::function<void(Side*, int)>& action)
{
    Side* side = sides[kind];
    double total = 0;
    int iteration = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        action(side, iteration++);
        const int counted = countRows(side->shown());
        if (iteration == 1)
            rows = counted;
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    means[op][kind] = total / double(state.iterations());
    shownRows[op][kind] = rows;
}

void fullList(benchmark::State& state, int kind)
{
    measure(state, "set the full list", kind, [](Side* side, int) { side->setFullList(); });
}

// Typing or erasing the first digit of a card number: every other
// iteration the filter goes on, then off again.
void cardKeystroke(benchmark::State& state, int kind)
{
    measure(state, "card number keystroke", kind,
            [](Side* side, int n) { side->setCustnum(n % 2 == 0 ? QStringLiteral("1") : QString()); });
}

void statusChange(benchmark::State& state, int kind)
{
    measure(state, "status change", kind, [](Side* side, int n) { side->setStatus(n % 2 == 0 ? 2 : -2); });
}

void groupingSwitch(benchmark::State& state, int kind)
{
    measure(state, "grouping off or on", kind, [](Side* side, int n) { side->setGrouping(n % 2 != 0); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Journal journal;
    Baseline baseline;
    sides[0] = &journal;
    sides[1] = &baseline;
    for (Side* side : sides) {
        side->setFullList();
        countRows(side->shown());
    }

    struct Op
    {
        const char* name;
        void (*fn)(benchmark::State&, int);
        int iterations;
    };
    // Even counts, so that each filter and the grouping end as they began.
    const Op ops[] = {{"full_list", fullList, 6},
                      {"card_keystroke", cardKeystroke, 20},
                      {"status_change", statusChange, 20},
                      {"grouping_switch", groupingSwitch, 10}};
    for (const Op& op : ops)
        for (int kind : {0, 1}) {
            benchmark::RegisterBenchmark((std::string(op.name) + (kind ? "/baseline" : "/journal")).c_str(),
                                         [op, kind](benchmark::State& state) { op.fn(state, kind); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(op.iterations);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-26s %10s %10s %8s %14s\n", "operation (mean ms)", "journal", "baseline", "ratio",
                "rows shown");
    for (const auto& [op, mean] : means) {
        const auto& rows = shownRows[op];
        std::printf("%-26s %10.2f %10.2f %8.2f %6d/%-6d%s\n", op.c_str(), mean[0], mean[1],
                    mean[1] > 0 ? mean[0] / mean[1] : 0.0, rows[0], rows[1], mean[0] < 200 ? "" : "  over 200 ms");
    }
    return 0;
}
