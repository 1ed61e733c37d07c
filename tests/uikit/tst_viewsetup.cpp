/*
 * Exercises the mvc helpers for item views: the default delegates' selection colours and display
 * texts, row heights set from a font, the column-sizing helpers, grid setup, sorting, selecting by
 * index through a proxy, the group tree and the shared empty model. Most cases paint one selected
 * cell offscreen with a delegate onto a grey image and sample a pixel right of the text, compared
 * per channel within a tolerance. Whether the view's window is active decides the expected colour,
 * so the active cases show the view and wait for activation first. Models are parented to the view
 * that uses them so they die with it.
 */
#include "core/vocab/palette.h"
#include "uikit/qtablegrid.h"
#include "uikit/qtreegrid.h"
#include "uikit/tvrmvc.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

using namespace velmor::tvra;
namespace palette = color::palette;

class TestViewSetup : public QObject
{
    Q_OBJECT

private slots:
    void selectionColour_data();
    void selectionColour();
    void inactiveSelectionText();
    void cellTexts_data();
    void cellTexts();
    void rowHeightFollowsFont();
    void wordWrapSizesRowsToContents();
    void evenColumns_data();
    void evenColumns();
    void cascadeColumns();
    void tableSetup_data();
    void tableSetup();
    void sorting();
    void selectByIndex_data();
    void selectByIndex();
    void groupTree();
    void emptyModel();
};

namespace {

// A table of `rows` rows, the given backgrounds on the first rows.
QStandardItemModel* colouredModel(const QList<QColor>& backgrounds, int rows, QObject* parent)
{
    // The parent owns the model; callers pass the view, which deletes it along with itself.
    auto* model = new QStandardItemModel(rows, 2, parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 2; ++column) {
            auto* item = new QStandardItem(QString("%1.%2").arg(row).arg(column));
            // Rows past the end of the list, and invalid colours, get no background role at all.
            if (row < backgrounds.size() && backgrounds[row].isValid())
                item->setBackground(backgrounds[row]);
            model->setItem(row, column, item);
        }
    }
    return model;
}

// A selected cell painted by the delegate over a grey backdrop.
QImage selectedCell(QAbstractItemDelegate* delegate, QAbstractItemView* view, const QModelIndex& index)
{
    QImage image(60, 20, QImage::Format_ARGB32);
    // A known opaque backdrop makes a translucent or transparent fill show up as a blend or as the
    // backdrop itself.
    image.fill(palette::fg_gray3);
    QStyleOptionViewItem option;
    // initFrom copies the view's palette and sets State_Active only while the view's window is
    // active; that flag is how the delegate tells the two cases apart.
    option.initFrom(view);
    option.rect = image.rect();
    option.widget = view;
    option.state |= QStyle::State_Selected | QStyle::State_Enabled;
    // The selection fill then covers the whole rectangle, not just the text.
    option.showDecorationSelected = true;
    QPainter painter(&image);
    delegate->paint(&painter, option, index);
    painter.end();
    return image;
}

// The colour the delegate gives the middle of a selected cell, right of its
// text.
QColor selectedCellColour(QAbstractItemDelegate* delegate, QAbstractItemView* view, const QModelIndex& index)
{
    // Of the 60 by 20 image, x 50 lies past a short text such as "0.0", and y 10 is the vertical
    // middle.
    return selectedCell(delegate, view, index).pixelColor(50, 10);
}

bool near(const QColor& a, const QColor& b)
{
    // A tolerance of 2 per channel absorbs rounding in blending and in colour conversion.
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

void TestViewSetup::selectionColour_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QColor>("background"); // invalid: none
    QTest::addColumn<bool>("active");
    QTest::addColumn<QColor>("expected");

    // Each pair maps a background to the stronger shade expected while selected in an active
    // window; the last row checks that fg_green is handled as bg_green.
    const std::pair<const char*, std::pair<QColor, QColor>> strong[] = {
        {"bg_green", {palette::bg_green, palette::bg_acidgreen}},
        {"bg_blue", {palette::bg_blue, palette::bg_dblue}},
        {"bg_dblue", {palette::bg_dblue, palette::bg_acidblue}},
        {"bg_red", {palette::bg_red, palette::bg_acidred}},
        {"bg_gray2", {palette::bg_gray2, palette::bg_white}},
        {"bg_black", {palette::bg_black, palette::bg_black}},
        {"bg_yellow", {palette::bg_yellow, palette::bg_yellow2}},
        {"bg_yellow3", {palette::bg_yellow3, palette::bg_yellow4}},
        {"bg_orange", {palette::bg_orange, palette::bg_orange2}},
        {"fg_green is bg_green", {palette::fg_green, palette::bg_acidgreen}},
    };
    for (const auto& [name, colours] : strong)
        QTest::newRow(name) << false << colours.first << true << colours.second;
    QTest::newRow("other colour saturated") << false << QColor(200, 100, 100) << true << QColor(200, 49, 49);
    // The raised saturation is capped at full, so 100, 20, 20 becomes 100, 0, 0.
    QTest::newRow("saturation at most 255") << false << QColor(100, 20, 20) << true << QColor(100, 0, 0);
    QTest::newRow("inactive window: own colour") << false << palette::bg_red << false << palette::bg_red;
    // With no colour and an inactive window, nothing is painted and the grey backdrop shows
    // through.
    QTest::newRow("inactive window, no colour: transparent") << false << QColor() << false << palette::fg_gray3;
    // White at 75 % over the grey backdrop.
    QTest::newRow("no colour: pale white") << false << QColor() << true << QColor(223, 223, 223);
    // The tree delegate darkens the selected row by darker(125) even in an inactive window.
    QTest::newRow("tree: darker") << true << palette::bg_red << false << palette::bg_red.darker(125);
}

// The default table delegate hides the selection in inactive windows.
void TestViewSetup::selectionColour()
{
    QFETCH(bool, tree);
    QFETCH(QColor, background);
    QFETCH(bool, active);
    QFETCH(QColor, expected);

    QTableView table;
    QTreeView treeView;
    // Both views are built, but only the chosen one gets a model and is painted against.
    QAbstractItemView* view = tree ? static_cast<QAbstractItemView*>(&treeView) : &table;
    QAbstractItemDelegate* delegate =
        tree ? static_cast<QAbstractItemDelegate*>(mvc::defaultTreeItemDelegate) : mvc::defaultTableItemDelegate;
    view->setModel(colouredModel({background}, 1, view));
    // Only active cases show the view; inactive ones never show it, so initFrom leaves
    // State_Active unset.
    if (active) {
        view->show();
        QVERIFY(QTest::qWaitForWindowActive(view));
    }
    // The delegate is called directly, so the view itself never needs it set.
    const QColor painted = selectedCellColour(delegate, view, view->model()->index(0, 0));
    QVERIFY2(near(painted, expected), qPrintable(painted.name() + " instead of " + expected.name()));
}

// A selected coloured row in an inactive window looks unselected: its text
// keeps the list's own colour (dark) instead of the highlighted text colour
// (white), which would not read on the row's light colour.
void TestViewSetup::inactiveSelectionText()
{
    QTableView table;
    table.setModel(colouredModel({palette::bg_red}, 1, &table));
    // A table that was never shown is not active; the rest depends on this.
    QVERIFY(!table.isActiveWindow());
    const QImage cell = selectedCell(mvc::defaultTableItemDelegate, &table, table.model()->index(0, 0));
    // The darkest pixel anywhere in the cell comes from the text; below 100 lightness it is the
    // dark list colour, not white.
    int darkest = 255;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x)
            darkest = qMin(darkest, cell.pixelColor(x, y).lightness());
    }
    QVERIFY2(darkest < 100, qPrintable(QString::number(darkest)));
    // Away from the text, the background stays the row's own bg_red.
    QVERIFY(near(cell.pixelColor(50, 10), palette::bg_red));
}

void TestViewSetup::cellTexts_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    const QDateTime when(QDate(2019, 3, 7), QTime(14, 5, 9));
    // The table delegate uses its own fixed formats, so these rows expect the same Russian text
    // whatever the default locale is.
    QTest::newRow("table: date and time") << false << QVariant(when) << "07-мар-19 14:05:09";
    QTest::newRow("table: date") << false << QVariant(QDate(2021, 1, 5)) << "5 января 2021";
    QTest::newRow("table: time") << false << QVariant(QTime(7, 8, 9)) << "07:08:09";
    QTest::newRow("table: number") << false << QVariant(42) << "42";
    QTest::newRow("tree: date and time") << true << QVariant(when) << "07-мар-19 14:05:09";
    // The group delegate formats dates with the locale's short format, but date-times with the
    // table's format.
    QTest::newRow("tree: date as usual") << true << QVariant(QDate(2021, 1, 5))
                                         << QLocale().toString(QDate(2021, 1, 5), QLocale::ShortFormat);
}

void TestViewSetup::cellTexts()
{
    QFETCH(bool, tree);
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    const QStyledItemDelegate* delegate = tree ? static_cast<QStyledItemDelegate*>(mvc::treeItemGroupDelegate)
                                               : mvc::defaultTableItemDelegate;
    QCOMPARE(delegate->displayText(value, QLocale()), text);
}

// A 10-pixel font with a line height of 13 gives rows 15 pixels high.
void TestViewSetup::rowHeightFollowsFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(10);
    // The expected 15 rests on a 13-pixel line, so other font metrics skip the test rather than
    // fail it.
    if (QFontMetrics(font).height() != 13)
        QSKIP("no font with a line height of 13 at 10 pixels here");
    QTableView view;
    view.setWordWrap(false);
    view.setModel(colouredModel({}, 3, &view));
    mvc::setupFont(&view, font);
    QCOMPARE(view.font().pixelSize(), 10);
    // Without word wrap, rows get a fixed height: the line height of 13 plus 2 gives 15.
    QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(view.rowHeight(1), 15);
}

void TestViewSetup::wordWrapSizesRowsToContents()
{
    QTableView view;
    view.setWordWrap(true);
    auto* model = colouredModel({}, 2, &view);
    model->setData(model->index(0, 0), "много слов в одной ячейке, которые не помещаются в одну строку");
    view.setModel(model);
    view.setColumnWidth(0, 60);
    mvc::setupFont(&view, QApplication::font());
    // With word wrap, rows are sized to their contents instead.
    QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    view.resize(200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The long text in a 60-pixel column wraps to several lines; heights follow only after layout,
    // so the check is polled.
    QTRY_VERIFY_WITH_TIMEOUT(view.rowHeight(0) > 2 * view.rowHeight(1), 2000);
}

void TestViewSetup::evenColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("reserve");
    QTest::addColumn<QList<int>>("sizes");

    // The expected sizes fit this rule: the reserve is rounded up, each other column gets the
    // ceiling of what remains divided by the column count, and the first takes the rest. For
    // example, 1000 at 0.2 gives 200 and then 800 / 4 = 200, so the first column gets 1000 - 600 =
    // 400.
    QTest::newRow("reserve to the first column") << 1000 << 0.2 << QList<int>{400, 200, 200, 200};
    QTest::newRow("no reserve") << 1000 << 0.0 << QList<int>{250, 250, 250, 250};
    // 1001 / 4 = 250.25 rounds up to 251 for three columns, leaving 1001 - 753 = 248 for the
    // first.
    QTest::newRow("rounding to the first column") << 1001 << 0.0 << QList<int>{248, 251, 251, 251};
    // A reserve of 99.9 becomes 100, 899 / 4 = 224.75 becomes 225, and the first column gets 999 -
    // 675 = 324.
    QTest::newRow("reserve rounded up") << 999 << 0.1 << QList<int>{324, 225, 225, 225};
}

void TestViewSetup::evenColumns()
{
    QFETCH(int, width);
    QFETCH(double, reserve);
    QFETCH(QList<int>, sizes);

    QHeaderView header(Qt::Horizontal);
    QStandardItemModel model(0, sizes.size());
    header.setModel(&model);
    header.setMinimumSectionSize(10);
    header.resize(width, 20);
    mvc::evenColumns(&header, reserve);
    QList<int> actual;
    for (int i = 0; i < header.count(); ++i)
        actual << header.sectionSize(i);
    QCOMPARE(actual, sizes);
}

void TestViewSetup::cascadeColumns()
{
    QHeaderView header(Qt::Horizontal);
    QStandardItemModel model(0, 3);
    header.setModel(&model);
    header.setMinimumSectionSize(10);
    header.resize(600, 20);
    header.resizeSection(0, 100);
    header.resizeSection(1, 100);
    header.resizeSection(2, 50);
    // The sizes 100, 100 and 50 total 250 and are scaled by 600 / 250 = 2.4 to fill the header,
    // giving 240, 240 and 120.
    mvc::cascadeColumns(&header, -1);
    QCOMPARE(header.sectionSize(0), 240);
    QCOMPARE(header.sectionSize(1), 240);
    QCOMPARE(header.sectionSize(2), 120);
}

void TestViewSetup::tableSetup_data()
{
    QTest::addColumn<bool>("followCurrent");
    QTest::newRow("follows the current row") << true;
    QTest::newRow("stays") << false;
}

void TestViewSetup::tableSetup()
{
    QFETCH(bool, followCurrent);

    QTableGrid grid;
    // Auto-scroll would move to the current index by itself, so with it off only the followCurrent
    // setting can scroll.
    grid.setAutoScroll(false);
    grid.resize(300, 200);
    grid.show();
    // The grid is exposed before setup so that the viewport has its real 200-pixel height.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto* model = colouredModel({}, 100, &grid);
    mvc::setup(&grid, model, true, mvc::defaultTableItemDelegate, followCurrent);

    QCOMPARE(grid.model(), model);
    QVERIFY(grid.isValid()); // the grid's own model step ran
    QCOMPARE(grid.itemDelegate(), mvc::defaultTableItemDelegate);
    QCOMPARE(grid.style(), mvc::defaultTableViewStyle);
    QVERIFY(!grid.isSectionsMovable());

    // Row 90 of 100 lies far below the visible part of a 200-pixel view.
    grid.setCurrentIndex(model->index(90, 0));
    const bool shown = grid.viewport()->rect().contains(grid.visualRect(model->index(90, 0)));
    QCOMPARE(shown, followCurrent);
}

void TestViewSetup::sorting()
{
    QTableView view;
    auto* model = colouredModel({}, 3, &view);
    model->setData(model->index(0, 1), "b");
    model->setData(model->index(1, 1), "c");
    model->setData(model->index(2, 1), "a");

    view.setModel(model);
    // On a model with no sort proxy, setsort leaves the headers unclickable and hides the
    // indicator.
    mvc::setsort(&view, true);
    QVERIFY(!view.horizontalHeader()->sectionsClickable());
    QVERIFY(!view.horizontalHeader()->isSortIndicatorShown());

    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model);
    view.setModel(&proxy);
    mvc::setsort(&view, true);
    QVERIFY(view.horizontalHeader()->sectionsClickable());
    QVERIFY(view.horizontalHeader()->isSortIndicatorShown());
    // Descending order on column 1 turns b, c, a into c, b, a.
    view.horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder); // as a click on the header
    QCOMPARE(proxy.index(0, 1).data().toString(), QString("c"));

    mvc::setsort(&view, false);
    QVERIFY(!view.horizontalHeader()->sectionsClickable());
}

void TestViewSetup::selectByIndex_data()
{
    QTest::addColumn<int>("row"); // -1: an invalid index
    QTest::addColumn<bool>("fromSource");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("selected"); // -1: none

    // The proxy reverses the rows, so source row i appears at proxy row 99 - i; source row 60 is
    // expected as proxy row 39.
    QTest::newRow("a new row") << 60 << false << true << 60;
    // Re-selecting the selected row returns false and leaves the scroll position as it was.
    QTest::newRow("the row already selected") << 10 << false << false << 10;
    // An invalid index clears the selection and returns false.
    QTest::newRow("invalid index clears") << -1 << false << false << -1;
    QTest::newRow("from the proxy's source") << 60 << true << true << 39;
}

// The view shows its rows reversed through a proxy; row 10 is selected and in view at the start.
void TestViewSetup::selectByIndex()
{
    QFETCH(int, row);
    QFETCH(bool, fromSource);
    QFETCH(bool, result);
    QFETCH(int, selected);

    QTableView view;
    auto* model = new QStandardItemModel(100, 1, &view);
    for (int i = 0; i < 100; ++i)
        model->setData(model->index(i, 0), i);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model);
    proxy.sort(0, Qt::DescendingOrder);
    view.setModel(&proxy);
    view.resize(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Proxy row 10 is selected and row 5 is put at the top; the scroll value is kept to check that
    // nothing moved.
    view.selectionModel()->select(proxy.index(10, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.scrollTo(proxy.index(5, 0), QAbstractItemView::PositionAtTop);
    const int scrolled = view.verticalScrollBar()->value();

    const QModelIndex index = row < 0 ? QModelIndex() : fromSource ? model->index(row, 0) : proxy.index(row, 0);
    QCOMPARE(mvc::selectByIndex(&view, index, fromSource), result);
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    QCOMPARE(rows.size(), selected < 0 ? 0 : 1);
    if (selected < 0)
        return;
    QCOMPARE(rows.first().row(), selected);
    const int middle = view.viewport()->height() / 2;
    const QRect rect = view.visualRect(rows.first());
    // A newly selected row is brought to the middle: its rectangle covers the middle line or ends
    // within one row height of it.
    if (result)
        QVERIFY(rect.top() <= middle && rect.bottom() >= middle - rect.height());
    else
        QCOMPARE(view.verticalScrollBar()->value(), scrolled);
}

// After a reset every group row spans all columns and is open; rows inserted
// inside a group are not spanned, a new group row is.
void TestViewSetup::groupTree()
{
    QStandardItemModel source;
    // A group is a row of the name and an empty cell, with each child cell flagged
    // ItemNeverHasChildren.
    auto group = [](const QString& name, int items) {
        QList<QStandardItem*> row{new QStandardItem(name), new QStandardItem};
        for (int i = 0; i < items; ++i) {
            QList<QStandardItem*> item{new QStandardItem(QString("%1.%2").arg(name).arg(i)),
                                       new QStandardItem("текст")};
            for (QStandardItem* cell : item)
                cell->setFlags(cell->flags() | Qt::ItemNeverHasChildren);
            row.first()->appendRow(item);
        }
        return row;
    };
    source.appendRow(group("a", 2));
    source.appendRow(group("b", 1));

    QSortFilterProxyModel proxy;
    // A view does not own its style: this one outlives the tree.
    mvc::TreeViewGridStyle style(true);
    QTreeGrid tree;
    // Setup comes before the proxy has a source, so the spans and expansion checked below come
    // from the reset at the next line.
    mvc::setup(&tree, &proxy, &style, false, mvc::treeItemGroupDelegate, false);
    proxy.setSourceModel(&source); // a model reset
    for (int row = 0; row < 2; ++row) {
        QVERIFY(tree.isFirstColumnSpanned(row, QModelIndex()));
        QVERIFY(tree.isExpanded(proxy.index(row, 0)));
    }
    // Child rows inside a group are not spanned.
    QVERIFY(!tree.isFirstColumnSpanned(0, proxy.index(0, 0)));

    // Group "c" lands as row 2 under "a": the same shape as a group, but not spanned because it is
    // not at the top level.
    source.item(0)->appendRow(group("c", 0)); // inside a group
    QVERIFY(!tree.isFirstColumnSpanned(2, proxy.index(0, 0)));
    tree.collapse(proxy.index(1, 0));
    source.item(1)->appendRow(new QStandardItem("d"));
    // A row inserted into a collapsed group opens it again.
    QVERIFY(tree.isExpanded(proxy.index(1, 0))); // opened by the new row
    source.appendRow(group("e", 0));
    // A new top-level group, row 2 at the root, is spanned as it arrives.
    QVERIFY(tree.isFirstColumnSpanned(2, QModelIndex()));
}

void TestViewSetup::emptyModel()
{
    // The tester checks the model's structural rules and reports any breach as a QtTest failure.
    QAbstractItemModelTester tester(mvc::emptyModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(mvc::emptyModel->rowCount(), 0);
    QCOMPARE(mvc::emptyModel->columnCount(), 0);
    QVERIFY(!mvc::emptyModel->index(0, 0).isValid());
}

QTEST_MAIN(TestViewSetup)
#include "tst_viewsetup.moc"
