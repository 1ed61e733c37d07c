#include "uikit/gridcontroller.h"
#include "uikit/qtablegrid.h"
#include "uikit/qtreegrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>
#include <numeric>

class TestGrids : public QObject
{
    Q_OBJECT

private slots:
    void cascade_data();
    void cascade();
    void restoredBeforeModel_data();
    void restoredBeforeModel();
    void hiddenGridFittedOnShow();
    void smallDifferencesRotate();
    void dragIsDamped();
    void singleColumnDragUndone();
    void treeGridHeader();
    void contentsLeaveWidths_data();
    void contentsLeaveWidths();
    void arrivingRowsLeaveWidths_data();
    void arrivingRowsLeaveWidths();
    void blockArrivingAtTop();
};

namespace {

int headerSum(QHeaderView* header)
{
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        total += header->sectionSize(i);
    return total;
}

QStandardItemModel* model(int columns, QObject* parent)
{
    return new QStandardItemModel(3, columns, parent);
}

// A visible 300 x 200 grid that got a model of that many columns.
void showWithModel(QTableGrid& grid, int columns)
{
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setModel(model(columns, &grid));
}

} // namespace

void TestGrids::cascade_data()
{
    QTest::addColumn<QVector<int>>("sizes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("cascadeIndex");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<int>>("after");
    QTest::addColumn<int>("cascadeAfter");

    QTest::newRow("drag of first column damped")
        << QVector<int>{160, 100, 100} << 300 << 0 << 0 << 0 << QVector<int>{140, 80, 80} << 0;
    QTest::newRow("refit shares out, first takes remainder")
        << QVector<int>{100, 100, 100} << 400 << -1 << 2 << 0 << QVector<int>{134, 133, 133} << 2;
    QTest::newRow("small difference goes to the rotating column")
        << QVector<int>{100, 100, 100} << 302 << -1 << 1 << 1 << QVector<int>{100, 102, 100} << 2;
    QTest::newRow("rotation wraps") << QVector<int>{100, 100, 100} << 301 << -1 << 2 << 2
                                    << QVector<int>{100, 100, 101} << 0;
    QTest::newRow("exact fit does not rotate") << QVector<int>{100, 100, 100} << 300 << -1 << 1 << 1
                                               << QVector<int>{100, 100, 100} << 1;
    QTest::newRow("out-of-range rotating index wraps to 0")
        << QVector<int>{100, 100} << 201 << -1 << 5 << 0 << QVector<int>{101, 100} << 1;
    QTest::newRow("last column cannot be anchor") << QVector<int>{100, 100} << 300 << 1 << 0 << -1
                                                  << QVector<int>{100, 100} << 0;
    QTest::newRow("deficit taken from widest column")
        << QVector<int>{500, 30, 30} << 60 << 0 << 0 << 1 << QVector<int>{22, 24, 22} << 0;
    QTest::newRow("deficit too large fails") << QVector<int>{500, 25, 25} << 60 << 0 << 0 << -1
                                             << QVector<int>{} << 0;
}

void TestGrids::cascade()
{
    QFETCH(QVector<int>, sizes);
    QFETCH(int, width);
    QFETCH(int, index);
    QFETCH(int, cascadeIndex);
    QFETCH(int, result);
    QFETCH(QVector<int>, after);
    QFETCH(int, cascadeAfter);

    QCOMPARE(cascadeSections(sizes, width, index, cascadeIndex, 22, 1000), result);
    if (result >= 0)
        QCOMPARE(sizes, after);
    QCOMPARE(cascadeIndex, cascadeAfter);
}

void TestGrids::restoredBeforeModel_data()
{
    QTest::addColumn<bool>("visible");
    QTest::newRow("visible grid") << true;
    QTest::newRow("hidden grid, fitted when shown") << false;
}

// Widths and order given before the model: the order shows as soon as the
// model arrives, the widths fitted to the view from the first pass on (at
// once when the grid is visible, else when it is first shown).
void TestGrids::restoredBeforeModel()
{
    QFETCH(bool, visible);

    QTableGrid grid;
    grid.resize(400, 200);
    if (visible) {
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    grid.setSectionSizes({{0, 50}, {1, 100}, {2, 150}});
    grid.setSectionLogicalIndexes({2, 0, 1});
    QVERIFY(!grid.isValid());

    QSignalSpy moved(grid.horizontalHeader(), &QHeaderView::sectionMoved);
    grid.setModel(model(3, &grid));
    QCOMPARE(grid.sectionLogicalIndexes(), (QList<int>{2, 0, 1}));
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().at(0).toInt(), -1);
    QCOMPARE(grid.isValid(), visible);
    if (!visible) {
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.isValid());
    }

    QHeaderView* header = grid.horizontalHeader();
    QCOMPARE(headerSum(header), header->width());
    // Every column got the same share of the difference, the first visual
    // column (logical 2) also the remainder.
    const QMap<int, int> sizes = grid.sectionSizes();
    QCOMPARE(sizes.value(1) - sizes.value(0), 50);
    QVERIFY(sizes.value(2) - sizes.value(0) >= 100);
    QVERIFY(sizes.value(2) - sizes.value(0) < 103);

    // A new model clears the mark until the next pass, which follows at once
    // for a visible grid.
    grid.setModel(model(3, &grid));
    QVERIFY(grid.isValid());
}

void TestGrids::hiddenGridFittedOnShow()
{
    QTableGrid grid;
    grid.resize(300, 200);
    grid.setModel(model(3, &grid));
    QVERIFY(!grid.isValid());
    grid.setSectionSizes({{0, 40}});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.isValid());
    QCOMPARE(headerSum(grid.horizontalHeader()), grid.horizontalHeader()->width());
}

// Growing a window pixel by pixel widens successive columns.
void TestGrids::smallDifferencesRotate()
{
    QTableGrid grid;
    showWithModel(grid, 3);
    if (QTest::currentTestFailed())
        return;
    QHeaderView* header = grid.horizontalHeader();
    QList<int> widened;
    for (int step = 0; step < 3; ++step) {
        const QMap<int, int> before = grid.sectionSizes();
        grid.resize(grid.width() + 1, grid.height());
        QTRY_COMPARE_WITH_TIMEOUT(headerSum(header), header->width(), 5000);
        const QMap<int, int> after = grid.sectionSizes();
        int changed = 0;
        for (int i = 0; i < 3; ++i) {
            if (after.value(i) != before.value(i)) {
                ++changed;
                widened.append(i);
            }
        }
        QCOMPARE(changed, 1);
    }
    QCOMPARE(QSet<int>(widened.cbegin(), widened.cend()).size(), 3);
}

void TestGrids::dragIsDamped()
{
    QTableGrid grid;
    showWithModel(grid, 3);
    if (QTest::currentTestFailed())
        return;
    QHeaderView* header = grid.horizontalHeader();
    const int width = header->width();
    grid.setSectionSizes({{0, width / 3}, {1, width / 3}, {2, width - 2 * (width / 3)}});
    const QMap<int, int> before = grid.sectionSizes();

    header->resizeSection(0, before.value(0) + 60); // as an operator's drag
    QCOMPARE(headerSum(header), width);
    QVERIFY(header->sectionSize(0) > before.value(0));
    QVERIFY(header->sectionSize(0) < before.value(0) + 60);
    QCOMPARE(header->sectionSize(1), header->sectionSize(2));
}

void TestGrids::singleColumnDragUndone()
{
    QTableGrid grid;
    showWithModel(grid, 1);
    if (QTest::currentTestFailed())
        return;
    QHeaderView* header = grid.horizontalHeader();
    QCOMPARE(header->sectionSize(0), header->width());
    header->resizeSection(0, 100);
    QCOMPARE(header->sectionSize(0), header->width());
}

void TestGrids::treeGridHeader()
{
    QTreeGrid grid;
    grid.resize(300, 200);
    grid.setSectionLogicalIndexes({1, 0});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setModel(model(2, &grid));
    QVERIFY(grid.isValid());
    QVERIFY(!grid.header()->stretchLastSection());
    QCOMPARE(grid.sectionLogicalIndexes(), (QList<int>{1, 0}));
    QCOMPARE(headerSum(grid.header()), grid.header()->width());
    QVERIFY(grid.isSectionsMovable());
}

// The columns follow the view's width, the size hints, the restored widths
// and the operator's drags, never the titles or texts they show: a view too
// narrow for them cuts them and never scrolls sideways; widths restored from
// a profile and a drag stay narrower than the texts, and are read back so.
void TestGrids::contentsLeaveWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("then");
    QTest::newRow("narrow view") << 200 << QString();
    QTest::newRow("wide view") << 900 << QString();
    QTest::newRow("narrow widths restored") << 900 << QStringLiteral("restore");
    QTest::newRow("column dragged narrow") << 900 << QStringLiteral("drag");
}

void TestGrids::contentsLeaveWidths()
{
    QFETCH(int, width);
    QFETCH(QString, then);
    const QString name = QStringLiteral("Модуль модуля и ещё, и ещё, и ещё один");
    const QStringList titles{QStringLiteral("Дата выполнения"), QStringLiteral("Наименование"),
                             QStringLiteral("Расширенное состояние")};
    QStandardItemModel rows(2, titles.size());
    rows.setHorizontalHeaderLabels(titles);
    rows.setItem(0, 1, new QStandardItem(name));
    for (int column = 0; column < titles.size(); ++column)
        rows.setHeaderData(column, Qt::Horizontal, QSize(60, 24), Qt::SizeHintRole);
    rows.setHeaderData(1, Qt::Horizontal, QSize(400, 24), Qt::SizeHintRole);
    QTableGrid grid;
    grid.resize(width, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setModel(&rows);
    QHeaderView* header = grid.horizontalHeader();
    QTRY_VERIFY(grid.isValid());
    const QFontMetrics metrics(header->font());
    const int nameWidth = QFontMetrics(grid.font()).horizontalAdvance(name);

    if (then == QLatin1String("restore")) {
        grid.setSectionSizes({{0, 30}, {1, 40}, {2, 800}});
    } else if (then == QLatin1String("drag")) {
        // An operator's drag, step by step, each step damped.
        for (int step = 0; step < 100 && header->sectionSize(1) >= nameWidth; ++step)
            header->resizeSection(1, header->sectionSize(1) - 20);
    }
    QCOMPARE(headerSum(header), header->width());
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
    if (width == 200) {
        // Each column took the same share of what the view lacks: the first
        // title is cut.
        QVERIFY(header->sectionSize(0) < metrics.horizontalAdvance(titles.at(0)));
        QVERIFY(header->sectionSize(1) > header->sectionSize(2));
    } else if (!then.isEmpty()) {
        QVERIFY(header->sectionSize(1) < nameWidth);
        if (then == QLatin1String("restore")) {
            // The restored widths keep their proportions, the first title cut.
            QVERIFY(header->sectionSize(0) < header->sectionSize(1));
            QVERIFY(header->sectionSize(1) < header->sectionSize(2));
            QVERIFY(header->sectionSize(0) < metrics.horizontalAdvance(titles.at(0)));
        }
    }
    // What the profile saves is what shows.
    const QMap<int, int> shown = grid.sectionSizes();
    for (int column = 0; column < titles.size(); ++column)
        QCOMPARE(shown.value(column), header->sectionSize(column));

    // A longer text arriving later leaves the widths as they are.
    rows.setItem(1, 1, new QStandardItem(name + name));
    QTest::qWait(600);
    QCOMPARE(grid.sectionSizes(), shown);
}

namespace {

// Shows a 300 x 300 grid whose view keeps its size: row numbers or scroll
// bars that came and went would resize the view and refit it anyway. The
// vertical scroll bar stays unless the test watches it come.
void showSteady(QTableGrid& grid, bool verticalBarStays)
{
    grid.verticalHeader()->hide();
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (verticalBarStays)
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.resize(300, 300);
    grid.show();
}

} // namespace

// Rows and texts that arrive leave the widths as they are, whether a long
// row arrives in view, is pushed into view while the grid is scrolled down,
// or a text in view grows (also in a hidden column); a vertical scroll bar
// coming with the rows leaves the columns filling the narrower view.
void TestGrids::arrivingRowsLeaveWidths_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::newRow("at the top") << QStringLiteral("top");
    QTest::newRow("pushed into view") << QStringLiteral("pushed");
    QTest::newRow("text grows") << QStringLiteral("text");
    QTest::newRow("text grows in a hidden column") << QStringLiteral("hidden");
    QTest::newRow("scroll bar appears") << QStringLiteral("bar");
}

void TestGrids::arrivingRowsLeaveWidths()
{
    QFETCH(QString, arrival);
    const QString wide = QStringLiteral("Модуль модуля и ещё, и ещё, и ещё один");
    QStandardItemModel rows(0, 3);
    const auto row = [](const QString& text) {
        return QList<QStandardItem*>{new QStandardItem(QStringLiteral("1")), new QStandardItem(text),
                                     new QStandardItem(QStringLiteral("2"))};
    };
    for (int i = 0; i < (arrival == QLatin1String("bar") ? 2 : 100); ++i)
        rows.appendRow(row(QStringLiteral("Зона")));
    for (int column = 0; column < 3; ++column)
        rows.setHeaderData(column, Qt::Horizontal, QSize(60, 24), Qt::SizeHintRole);
    rows.setHeaderData(1, Qt::Horizontal, QSize(200, 24), Qt::SizeHintRole);
    QTableGrid grid;
    showSteady(grid, arrival != QLatin1String("bar"));
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setModel(&rows);
    QTRY_VERIFY(grid.isValid());
    QHeaderView* header = grid.horizontalHeader();
    if (arrival == QLatin1String("hidden"))
        header->setSectionHidden(1, true);
    const QMap<int, int> before = grid.sectionSizes();
    QVERIFY(before.value(1) < QFontMetrics(grid.font()).horizontalAdvance(wide));
    QSignalSpy resized(header, &QHeaderView::sectionResized);
    if (arrival == QLatin1String("top")) {
        rows.insertRow(0, row(wide));
    } else if (arrival == QLatin1String("pushed")) {
        // A long row just above the rows in view, put there unannounced: only
        // the rows pushed into view show it.
        grid.scrollTo(rows.index(50, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(grid.rowAt(0), 50);
        {
            const QSignalBlocker quiet(rows);
            rows.item(49, 1)->setText(wide);
        }
        rows.insertRow(0, row(QStringLiteral("Зона")));
        QCOMPARE(rows.item(50, 1)->text(), wide);
        QTRY_COMPARE(grid.rowAt(0), 50);
    } else if (arrival == QLatin1String("bar")) {
        for (int i = 0; i < 30; ++i)
            rows.insertRow(0, row(QStringLiteral("Зона")));
        QTRY_VERIFY(grid.verticalScrollBar()->isVisible());
        QTRY_COMPARE(header->length(), header->width());
        return;
    } else {
        rows.item(0, 1)->setText(wide);
    }
    // Any refit would come within a fifth of a second; give it time to come.
    QTest::qWait(600);
    QVERIFY(resized.isEmpty());
    QCOMPARE(grid.sectionSizes(), before);
}

namespace {

// Rows of two columns, a block of them inserted at the top in one insertion
// (as the alarm list shows a burst).
class BlockRows : public QAbstractTableModel
{
public:
    QStringList texts;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : texts.size(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? QVariant(index.row()) : QVariant(texts.at(index.row()));
    }
    QVariant headerData(int, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::SizeHintRole)
            return QSize(120, 24);
        return QAbstractTableModel::headerData(0, orientation, role);
    }
    void insertBlock(const QStringList& block)
    {
        beginInsertRows({}, 0, block.size() - 1);
        texts = block + texts;
        endInsertRows();
    }
};

} // namespace

// Blocks of rows arriving at the top of a grid shown from its top (as a
// burst of alarms comes) cost no refit, however many of their rows lie below
// the view or in it, and a wide row among them leaves its column as it is.
void TestGrids::blockArrivingAtTop()
{
    const QString wide = QStringLiteral("Модуль модуля и ещё, и ещё, и ещё один");
    BlockRows rows;
    rows.texts = QVector<QString>(100, QStringLiteral("Зона")).toList();
    QTableGrid grid;
    showSteady(grid, true);
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setModel(&rows);
    QTRY_VERIFY(grid.isValid());
    QHeaderView* header = grid.horizontalHeader();
    const int before = header->sectionSize(1);
    QVERIFY(before < QFontMetrics(grid.font()).horizontalAdvance(wide));

    QSignalSpy resized(header, &QHeaderView::sectionResized);
    const auto wholeRefits = [&resized] {
        return std::count_if(resized.cbegin(), resized.cend(),
                             [](const QList<QVariant>& args) { return args.at(0).toInt() == -1; });
    };
    // 200 short rows, a wide one far below the view among them.
    QStringList block = QVector<QString>(200, QStringLiteral("Зона")).toList();
    block[150] = wide;
    rows.insertBlock(block);
    // Any refit would come within a fifth of a second; give it time to come.
    QTest::qWait(600);
    QCOMPARE(wholeRefits(), 0);
    QCOMPARE(header->sectionSize(1), before);

    // A flood of blocks, more rows than the view shows.
    const QStringList small = QVector<QString>(30, QStringLiteral("Зона")).toList();
    for (int i = 0; i < 10; ++i)
        rows.insertBlock(small);
    QTest::qWait(600);
    QCOMPARE(wholeRefits(), 0);
    QCOMPARE(header->sectionSize(1), before);
    // A wide row among them in view.
    for (int i = 0; i < 9; ++i)
        rows.insertBlock(small);
    rows.insertBlock(QStringList{wide} + small);
    QTest::qWait(600);
    QCOMPARE(wholeRefits(), 0);
    QCOMPARE(header->sectionSize(1), before);
}

QTEST_MAIN(TestGrids)
#include "tst_grids.moc"
