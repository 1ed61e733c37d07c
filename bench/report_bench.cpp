// The table report on its way to paper: PreprepTable::show of 10,000 (and
// 1,000) rows x 7 columns through the real binding and our engine
// repcore64.so, headless (OPDESK_REPCORE_PDF_DIR: one PDF per call), beside a
// baseline that paints the same cell texts with QPainter onto a QPdfWriter of
// the same page set-up, without package, reader or header, with the engine's
// calls: each text drawn at a point on its baseline, a line under each row.
// The operator's screen waits on the call: the goal is a ratio at or below
// 1.3. --load N: N busy processes on the same cores (bench/benchload.h).
//
// Latest, against that baseline: three runs quiet and three with --load 2
// (mean ms of 5 calls each; taskset -c 0,1 on the shared 8-core machine
// while other developers built and tested, load average 38 to 77 quiet, 34
// to 39 loaded); min / median / max of the runs' ratios:
//
//   rows    mode       wall-clock ratio      processor-time ratio
//   10000   quiet      1.29 / 1.45 / 1.48    1.25 / 1.27 / 1.45
//   10000   --load 2   0.95 / 1.28 / 1.92    1.01 / 1.27 / 1.46
//    1000   quiet      0.89 / 0.93 / 1.37    0.92 / 1.01 / 1.14
//    1000   --load 2   0.81 / 0.94 / 0.98    0.85 / 1.02 / 1.07
//   (10,000 rows quiet: show 1104 to 2719 ms, baseline 757 to 1869 ms)
//
// The goal (at most 1.3) is met at 1,000 rows, not at 10,000 quiet. A
// profile of the engine's side at 10,000 rows (perf): 51 % is Qt's PDF
// engine writing each finished page's compressed stream
// (QPdfEnginePrivate::writeCompressed: deflate set up per page and the page
// buffer's copies), 29 % QPainter::drawText (HarfBuzz's shaping 14 %); the
// engine's own paint is 0.5 % and the reader and binding under 1 %. The
// baseline makes the same calls; what it leaves out is the header, the
// column lines and the cells' fitting, more drawing for Qt's engine to
// compress on every page, not measured apart.
//
// Before, against a baseline that laid out a rectangle for each text:
// figures of three runs in a row (mean ms of 5 calls, wall clock and
// processor time; machine shared with other builds, load average about 13,
// cores 2-7):
//
//   rows      show   baseline   ratio    show cpu   base cpu   ratio
//   10000    334.7      400.7    0.84       328.2      392.8    0.84
//    1000     46.1       41.7    1.10        44.5       40.0    1.11
//   10000    532.5      415.2    1.28       514.9      384.9    1.34
//    1000     40.3       40.9    0.98        35.7       38.5    0.93
//   10000    373.5      407.0    0.92       330.5      378.5    0.87
//    1000     39.7       42.8    0.93        36.5       39.3    0.93
//
// The goal is met in most runs; the load of the shared machine moves single
// runs by a third. Most of both sides is the PDF engine's own text and page
// output. The engine estimates a cell's width from cached character advances
// and shapes no cell twice (a text too long is cut by the same advances and
// ends in an ellipsis); it paints at a point where the baseline lays out a
// rectangle. The package's strings go through converters kept per thread,
// and its date-times are written from their wall-clock fields without asking
// the system's time zone. Before these the ratio was about 1.4-1.6.
//
// Run: LD_LIBRARY_PATH=build/lib QT_QPA_PLATFORM=offscreen build/bin/bench_report

#include "bench/benchload.h"
#include "reports/engine/prepreptable.h"
#include "reports/engine/qpreprep.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

namespace {

using Memtable = velmor::Preprep::Memtable;

constexpr int columns = 7;
const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));

QString folder;
// (rows, kind) -> mean wall-clock and processor ms of one call
std::map<std::pair<int, int>, std::pair<double, double>> meanMs;

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

std::unique_ptr<velmor::PreprepTable> reportOf(int rows)
{
    auto report = std::make_unique<velmor::PreprepTable>();
    report->setTitle(QStringLiteral("Пост оператора"));
    report->setFont(QFont(QStringLiteral("Times New Roman"), 10));
    report->setCaption(QStringLiteral("История объекта"));
    report->addColumn(QStringLiteral("Время"), 130, 2);
    report->memtable()->addField(QStringLiteral("time"), Memtable::DateTime, 8);
    for (int c = 1; c < columns; ++c) {
        report->addColumn(QStringLiteral("Поле %1").arg(c), 90, 0);
        report->memtable()->addField(QStringLiteral("f%1").arg(c), Memtable::String, 50);
    }
    for (int row = 0; row < rows; ++row) {
        report->memtable()->addRow({start.addSecs(row * 37), QStringLiteral("Карта %1").arg(row),
                                    QStringLiteral("Шлейф %1").arg(row % 16), QStringLiteral("Тревога"),
                                    QStringLiteral("ул. Лесная, %1").arg(row % 90), QStringLiteral("Иванов"),
                                    QStringLiteral("%1").arg(row * 7)});
    }
    return report;
}

// The cell texts as the report prints them.
QVector<QStringList> textsOf(int rows)
{
    QVector<QStringList> texts;
    texts.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        texts.append({start.addSecs(row * 37).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                      QStringLiteral("Карта %1").arg(row), QStringLiteral("Шлейф %1").arg(row % 16),
                      QStringLiteral("Тревога"), QStringLiteral("ул. Лесная, %1").arg(row % 90),
                      QStringLiteral("Иванов"), QStringLiteral("%1").arg(row * 7)});
    }
    return texts;
}

void paintBaseline(const QVector<QStringList>& texts, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter);
    writer.setResolution(600);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font, &writer);
    const int rowHeight = metrics.lineSpacing() * 4 / 3;
    const int width = writer.width();
    const int cell = width / columns;
    // The engine's calls: each text drawn at a point on its baseline (no
    // rectangle laid out), a line under each row.
    const qreal baseline = (rowHeight - metrics.height()) / 2.0 + metrics.ascent();
    int y = 0;
    for (const QStringList& row : texts) {
        if (y + rowHeight > writer.height()) {
            writer.newPage();
            y = 0;
        }
        for (int c = 0; c < columns; ++c)
            painter.drawText(QPointF(c * cell, y + baseline), row.at(c));
        y += rowHeight;
        painter.drawLine(0, y, width, y);
    }
}

void clearFolder()
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
}

// Times each call of `call`, emptying the output folder between calls, and
// keeps the means under (rows, kind).
void timeCalls(benchmark::State& state, int rows, int kind, const std::function<void()>& call)
{
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        call();
        total += double(timer.nsecsElapsed()) / 1e6;
        cpu += cpuMs() - cpuStart;
        state.PauseTiming();
        clearFolder();
        state.ResumeTiming();
    }
    meanMs[{rows, kind}] = {total / double(state.iterations()), cpu / double(state.iterations())};
}

void showReport(benchmark::State& state, int rows)
{
    const auto report = reportOf(rows);
    timeCalls(state, rows, 0, [&report] { report->show(); });
}

void baseline(benchmark::State& state, int rows)
{
    const QVector<QStringList> texts = textsOf(rows);
    timeCalls(state, rows, 1, [&texts] { paintBaseline(texts, folder + QStringLiteral("/baseline.pdf")); });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    BenchLoad load(benchLoadOption(argc, argv), 3600);
    QTemporaryDir temporary;
    folder = temporary.path();
    qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(folder));
    // The engine's log lines would fill the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (velmor::QPreprep::tryInstance() == nullptr) {
        std::fprintf(stderr, "repcore64.so not found: run with build/lib on LD_LIBRARY_PATH\n");
        return 1;
    }

    for (int rows : {10000, 1000}) {
        benchmark::RegisterBenchmark(("show/" + std::to_string(rows)).c_str(),
                                     [rows](benchmark::State& state) { showReport(state, rows); })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("baseline/" + std::to_string(rows)).c_str(),
                                     [rows](benchmark::State& state) { baseline(state, rows); })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-8s %10s %10s %8s   %10s %10s %8s\n", "rows", "show", "baseline", "ratio", "show cpu",
                "base cpu", "ratio");
    for (int rows : {10000, 1000}) {
        const auto show = meanMs[{rows, 0}];
        const auto base = meanMs[{rows, 1}];
        std::printf("%-8d %10.1f %10.1f %8.2f   %10.1f %10.1f %8.2f\n", rows, show.first, base.first,
                    base.first > 0 ? show.first / base.first : 0.0, show.second, base.second,
                    base.second > 0 ? show.second / base.second : 0.0);
    }
    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    return 0;
}
