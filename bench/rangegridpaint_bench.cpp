// Repainting the card-range objects grid: one full view of 1600 x 900 pixels
// (offscreen, painted into an image) of range-grid cells, eleven columns of
// 145 pixels, rows of two or three lines with a badge after the last "/", a
// tenth of the cells selected, the first column's cells with a 16 x 16 icon,
// through CustdiapobjsDelegate (icon strip on) in a tree view with the grid's
// solid tree style. The baseline: the same view and cells painted by a plain
// QItemDelegate in the same run. Aim: under 20 ms a repaint (the grid is
// repainted on every scroll step and every state change of a shown card).
//
// Run it from the repository root after a build:
//     QT_QPA_PLATFORM=offscreen build/bin/bench_rangegridpaint
// The test command runs it with --short (three repaints each).
//
// Figures of two runs (mean ms over 50 repaints each; machine shared with
// other builds and tests, load average 11 to 17 on 8 cores, the program on
// cores 2-7):
//
//   repaint of 1600 x 900 (mean ms)     painter   baseline   ratio
//   range grid                        14.2-14.5  11.2-13.5  1.05-1.29
//
// The aim is met. The painter's extra work per cell is the badge (a second
// font's metrics and one more text) and, where the last line must be
// shortened, a measurement per dropped character; the baseline draws the
// whole text once.

#include "custinfo/custdiapobjsdelegate.h"
#include "core/vocab/palette.h"
#include "uikit/viewstyles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

namespace palette = velmor::tvra::color::palette;

constexpr int columns = 11;
constexpr int rows = 40;
int repaints = 50;
double means[2] = {0, 0};

struct Grid
{
    QStandardItemModel model{rows, columns};
    velmor::tvra::mvc::TreeViewSolidStyle style;
    QTreeView view;
    QImage image{1600, 900, QImage::Format_ARGB32_Premultiplied};

    explicit Grid(QAbstractItemDelegate* delegate)
    {
        const QColor colours[] = {palette::bg_green, palette::bg_red, palette::bg_blue, palette::bg_gray2,
                                  palette::bg_yellow, palette::bg_black, QColor(200, 100, 100)};
        QPixmap icon(16, 16);
        icon.fill(palette::bd_blue);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const int n = row * columns + column;
                QString text = QStringLiteral("Шлейф %1\nЗона охраны %2").arg(n).arg(n % 17);
                if (n % 3 == 0)
                    text += QStringLiteral("\nДатчик движения коридора");
                text += QStringLiteral("/%1").arg(n % 9);
                auto* item = new QStandardItem(text);
                item->setData(QBrush(colours[n % 7]), Qt::BackgroundRole);
                if (column == 0)
                    item->setData(icon, Qt::DecorationRole);
                model.setItem(row, column, item);
            }
        }
        view.setStyle(&style);
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.setRootIsDecorated(false);
        view.setSelectionMode(QAbstractItemView::MultiSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectItems);
        view.header()->setDefaultSectionSize(145);
        view.resize(1600, 900);
        for (int n = 0; n < rows * columns; n += 10)
            view.selectionModel()->select(model.index(n / columns, n % columns), QItemSelectionModel::Select);
        view.show();
    }

    void repaint()
    {
        QPainter painter(&image);
        view.viewport()->render(&painter);
    }
};

void measure(benchmark::State& state, int kind, Grid* grid)
{
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        grid->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    means[kind] = total / double(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) {
            repaints = 3;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font(QStringLiteral("PT Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    CustdiapobjsDelegate painter(nullptr, true);
    QItemDelegate plain;
    Grid custdiapobjs(&painter);
    Grid baseline(&plain);
    // The first repaint lays out and caches glyphs; it is not measured.
    custdiapobjs.repaint();
    baseline.repaint();

    benchmark::RegisterBenchmark("rangegrid_repaint/painter",
                                 [&](benchmark::State& state) { measure(state, 0, &custdiapobjs); })
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(repaints);
    benchmark::RegisterBenchmark("rangegrid_repaint/baseline",
                                 [&](benchmark::State& state) { measure(state, 1, &baseline); })
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(repaints);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-36s %10s %10s %8s\n", "repaint of 1600 x 900 (mean ms)", "painter", "baseline", "ratio");
    std::printf("%-36s %10.2f %10.2f %8.2f%s\n", "range grid", means[0], means[1],
                means[1] > 0 ? means[0] / means[1] : 0.0, means[0] < 20 ? "" : "   over 20 ms");
    return 0;
}
