// The card search's answer on screen: a simulated Kernel of 24,000 cards,
// each on a device of its own, answers a search with all of them (one compressed text of rows, code 354, then the marker
// "CustsByFilter"), which reach the real Director and main window and fill
// the search tab's grid. Timed for each search: from the arrival of the
// answer's frame at the link client (the transport's thread) to the end of
// the first paint of the grid's viewport that shows the rows, with its parts
// beside it: the frame's arrival to the Director handing the cards on (the
// link thread's reading and the hop to the GUI thread), and the window's
// queued call (setSearchCusts) to the rows painted.
// The baseline: the same texts as rows of a QStandardItemModel filled before
// it is shown, then set on a plain QTableView of the same size and painted.
// Goal: frame arrival -> rows painted under 300 ms.
//
// Run it from the repository root after a build, on an X server:
//     LD_LIBRARY_PATH=build/lib QT_QPA_PLATFORM=xcb scripts/with-display.sh build/bin/bench_search 2>/dev/null
// Options: --cards N (24,000), --runs N (searches, 5; one more before them
// is not counted), --load N (N busy processes on the same cores,
// bench/benchload.h).
//
// Latest: three runs quiet and three with --load 2 (five searches each),
// taskset -c 6,7 (cores of their own; other developers built on cores 0-5),
// min / median / max over all the searches of the runs, before and after
// the window took the rows in one reset (BatchItemModel) instead of
// appending them one by one to the shown model:
//   quiet     before: 3 runs, load average 35 to 38; after: 3 runs, load average 43 to 52
//     frame -> rows painted            before 299 / 355 / 1323 ms   after 192 / 254 / 586 ms (goal < 300)
//     frame -> Director hands them on  before 158 / 189 / 1117 ms   after 98 / 157 / 461 ms
//     window's call -> rows painted    before 114 / 141 / 268 ms    after 61 / 99 / 130 ms
//     plain model filled and shown     before 22 / 41 / 61 ms       after 38 / 40 / 41 ms (the runs' medians)
//   --load 2  before: 3 runs, load average 32 to 34; after: 3 runs, load average 43 to 45
//     frame -> rows painted            before 328 / 461 / 1728 ms   after 307 / 570 / 2143 ms (goal for quiet only)
//     frame -> Director hands them on  before 198 / 217 / 1454 ms   after 197 / 396 / 1918 ms
//     window's call -> rows painted    before 130 / 172 / 274 ms    after 110 / 143 / 243 ms
//     plain model filled and shown     before 41 / 42 / 52 ms       after 58 / 59 / 61 ms (the runs' medians)
// The goal is met quiet at the median (254 ms), not in every search: the
// first searches of a process take longest, mostly before the GUI thread,
// in the link thread's reading of the 24,000 rows (inflating the text and
// its XML). The window's own part fell by a third quiet (median 141 -> 99
// ms) and is still about two and a half times the plain model's: it builds
// 72,000 items with two roles each, clears the previous answer's rows, and
// the grid's controller refits the columns to the rows in view after the
// reset. Loaded, the window's part fell too; the totals rose with the
// link thread's part, which did not change, on a busier machine.
// The session before measured the window's part at 51 / 70 / 112 ms quiet
// (load average 31 to 49) with the rows appended one by one.

#include "bench/benchapp.h"
#include "bench/benchload.h"
#include "bench/benchwait.h"
#include "core/search/searchfilter.h"
#include "kernel/transport/qlinxclient.h"
#include "kernel/transport/qlinxmsg.h"
#include "shell/mainwindow.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneladmin.h"
#include "uikit/qtablegrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace directorfixture;

namespace {

QElapsedTimer benchClock;
constexpr qint64 none = -1;

// The arrival of the last answer frame (code 354) at the link client.
std::atomic<qint64> answerArrivedNs{none};

void stampArrival(const velmor::tvra::QLinxMsg& msg)
{
    if (msg.code() == 354)
        answerArrivedNs.store(benchClock.nsecsElapsed());
}

QList<KernelAdmin::Customer> manyCustomers(int count)
{
    QList<KernelAdmin::Customer> customers;
    customers.reserve(count);
    for (int i = 0; i < count; ++i) {
        customers.append({i + 1, QString::number(i + 1), QStringLiteral("ООО \"Объект №%1\"").arg(i),
                          QStringLiteral("г. Тверь, ул. Лесная, д. %1, кв. %2").arg(i / 100 + 1).arg(i % 100 + 1),
                          QString()});
    }
    return customers;
}

// The simulated Kernel with the cards: every card on a device of its own, as
// the connection keeps only the cards found that have an active device.
std::unique_ptr<SimKernel> cardsKernel(int cards)
{
    auto kernel = std::make_unique<SimKernel>(KernelData::generated(2 * cards, cards, 1));
    auto* admin = new KernelAdmin(kernel->sim.get(), kernel->sim.get());
    admin->customers = manyCustomers(cards);
    return kernel;
}

struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread spread(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

void print(const char* name, const Spread& s, double goalMs = 0)
{
    std::printf("  %-40s %8.1f / %8.1f / %8.1f ms", name, s.min, s.median, s.max);
    if (goalMs > 0)
        std::printf("  (goal < %.0f ms: %s)", goalMs, s.max > 0 && s.median < goalMs ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    MainWindowBench bench(argc, argv);
    if (!bench.ready())
        return 2;
    BenchApplication& app = bench.app;
    const int cards = bench.option("--cards", 24000);
    const int runs = bench.option("--runs", 5);
    BenchLoad load(benchLoadOption(argc, argv), 1800);
    benchClock.start();

    auto kernel = std::make_unique<KernelOnThread>([cards] { return cardsKernel(cards); });
    Director* director = Director::getInstance();
    std::unique_ptr<MainWindow> window = bench.logIn(kernel->port);
    if (!window)
        return 2;
    benchWait(1000);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    auto* grid = window->findChild<QTableGrid*>(QStringLiteral("tableView_Search"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSearch")));
    QAbstractItemModel* model = grid->model();

    std::printf("search answer on screen: %d cards, %d searches after one not counted\n%s\n", cards, runs,
                qPrintable(load.describe()));
    std::fflush(stdout);

    // The Director hands the cards on (on the GUI thread, after the hop from
    // the link thread); the window takes them in a queued call of its own.
    qint64 directorNs = none;
    qint64 windowNs = none;
    app.clock = &benchClock;
    app.callee = window.get();
    QObject::connect(director, &Director::setSearchCusts, &app, [&] {
        directorNs = benchClock.nsecsElapsed();
        app.calleeCallNs = none;
    }, Qt::DirectConnection);
    qint64 paintedNs = none;
    app.watched = grid->viewport();
    app.painted = [&] {
        if (paintedNs == none && model->rowCount() == cards && grid->isVisible()) {
            paintedNs = benchClock.nsecsElapsed();
            windowNs = app.calleeCallNs;
        }
    };
    velmor::tvra::QLinxClient::setArrivalProbe(&stampArrival);

    std::vector<double> total;
    std::vector<double> link;
    std::vector<double> gui;
    bool allShown = true;
    for (int run = 0; run <= runs; ++run) {
        tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSearch")));
        answerArrivedNs.store(none);
        directorNs = none;
        windowNs = none;
        paintedNs = none;
        velmor::tvra::SearchFilter filter;
        filter.templ.number = 1;
        if (!director->searchRequest_byFilter(1, filter)) {
            std::fprintf(stderr, "the search was not sent\n");
            return 2;
        }
        if (!benchWaitUntil([&] { return paintedNs != none; }, 30000)) {
            allShown = false;
            std::printf("  search %d: the rows were not painted (%d rows shown)\n", run, model->rowCount());
            continue;
        }
        const qint64 arrived = answerArrivedNs.load();
        const double ms = (paintedNs - arrived) / 1e6;
        const double linkMs = directorNs != none ? (directorNs - arrived) / 1e6 : 0;
        const double guiMs = windowNs != none ? (paintedNs - windowNs) / 1e6 : 0;
        std::printf("  search %d: frame -> rows painted %.1f ms (frame -> Director %.1f ms, window's call -> "
                    "painted %.1f ms)%s\n",
                    run, ms, linkMs, guiMs, run == 0 ? ", not counted" : "");
        std::fflush(stdout);
        if (run > 0) {
            total.push_back(ms);
            link.push_back(linkMs);
            gui.push_back(guiMs);
        }
        benchWait(300);
    }
    velmor::tvra::QLinxClient::setArrivalProbe(nullptr);

    // The baseline: the same texts as a plain model filled before it is
    // shown, set on a plain view of the same size and painted.
    std::vector<double> baseline;
    {
        const QList<KernelAdmin::Customer> customers = manyCustomers(cards);
        QTableView view;
        view.resize(grid->size());
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return 2;
        std::unique_ptr<QStandardItemModel> previous;
        app.watched = view.viewport();
        for (int run = 0; run <= runs; ++run) {
            qint64 shownNs = none;
            auto plain = std::make_unique<QStandardItemModel>();
            const qint64 start = benchClock.nsecsElapsed();
            plain->setColumnCount(3);
            for (const KernelAdmin::Customer& customer : customers) {
                plain->appendRow({new QStandardItem(customer.custnum), new QStandardItem(customer.name),
                                  new QStandardItem(customer.address)});
            }
            view.setModel(plain.get());
            previous = std::move(plain);
            app.painted = [&, shown = previous.get()] {
                if (shownNs == none && view.model() == shown)
                    shownNs = benchClock.nsecsElapsed();
            };
            if (!benchWaitUntil([&] { return shownNs != none; }, 120000))
                return 2;
            if (run > 0)
                baseline.push_back((shownNs - start) / 1e6);
            benchWait(300);
        }
        app.watched = nullptr;
        app.painted = nullptr;
    }

    std::printf("min / median / max over %d searches:\n", runs);
    print("frame -> rows painted", spread(total), 300);
    print("frame -> Director hands the cards on", spread(link));
    print("window's call -> rows painted", spread(gui));
    print("baseline: plain model filled, shown", spread(baseline));
    const Spread t = spread(total);
    const Spread b = spread(baseline);
    std::printf("  ratio of medians to the baseline %.2f\n", b.median > 0 ? t.median / b.median : 0.0);
    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    std::fflush(stdout);

    window.reset();
    closeAllConnections();
    kernel.reset();
    return allShown ? 0 : 1;
}
