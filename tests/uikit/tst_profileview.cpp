/*
 * Checks how saved profile settings and widgets are joined together. velmor::utils::ensureScreen
 * pulls a point back onto a screen. profileview::applyTo and profileview::set move window size,
 * position and grid column state between Profile records and widgets. TableForm wraps a QTableGrid
 * and adds a row counter, header setup, signal forwarding and selection helpers. Each _data table
 * feeds the test of the same name, row by row, through QFETCH. A grid reports isValid() false
 * before it is shown and true once exposed, so the cases that need real section sizes show the
 * window first.
 */
#include "core/gui/profileview.h"
#include "core/profile/profile.h"
#include "uikit/qtablegrid.h"
#include "uikit/eventfilters.h"
#include "uikit/tableform.h"
#include "uikit/widgethelpers.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

class TestProfileView : public QObject
{
    Q_OBJECT

private slots:
    void ensureScreen_data();
    void ensureScreen();
    void applyWindow_data();
    void applyWindow();
    void formRoundTrip();
    void gridNotLaidOutKeepsSavedState();
    void fixedColumnsKeepDesignedOrder();
    void tableFormCloseOnlyHides();
    void tableFormCounter();
    void tableFormHeader_data();
    void tableFormHeader();
    void tableFormListen();
    void tableFormSelection();
};

namespace {

// Makes a 3-row model with the given column count, owned by parent so it is destroyed with the
// form or grid that shows it.
QStandardItemModel* model(int columns, QObject* parent)
{
    return new QStandardItemModel(3, columns, parent);
}

} // namespace

// The offscreen platform has one screen at (0, 0).
void TestProfileView::ensureScreen_data()
{
    // The point is passed by reference, so each row gives the input, the expected return value and
    // the point the call should leave behind.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QPoint>("after");

    QTest::newRow("on screen") << QPoint(10, 20) << true << QPoint(10, 20);
    // Only the off-screen axis is clamped: x goes from -3000 to 0, y stays 200, and the call still
    // reports success.
    QTest::newRow("left of screens") << QPoint(-3000, 200) << true << QPoint(0, 200);
    QTest::newRow("above screens") << QPoint(100, -50) << true << QPoint(100, 0);
    // Off both axes the call fails and the test expects the point back unchanged.
    QTest::newRow("nowhere") << QPoint(-3000, -3000) << false << QPoint(-3000, -3000);
}

void TestProfileView::ensureScreen()
{
    QFETCH(QPoint, point);
    QFETCH(bool, result);
    QFETCH(QPoint, after);
    // The second compare reads the value ensureScreen wrote back through the reference.
    QCOMPARE(velmor::utils::ensureScreen(point, QSize(100, 100)), result);
    QCOMPARE(point, after);
}

void TestProfileView::applyWindow_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QPoint>("storedAfter");
    QTest::addColumn<QPoint>("widgetAt"); // (-1, -1): not moved

    // A point 5000 pixels past the primary screen's bottom-right corner, which lies on no screen
    // and so forces the off-screen rows.
    const QPoint far = QGuiApplication::primaryScreen()->geometry().bottomRight() + QPoint(5000, 5000);
    // A stored (0, 0) leaves the widget at its starting (7, 9), and only the size is applied.
    QTest::newRow("at (0, 0) only resizes") << QPoint(0, 0) << 30 << false << QPoint(0, 0) << QPoint(-1, -1);
    QTest::newRow("on screen") << QPoint(40, 50) << 30 << false << QPoint(40, 50) << QPoint(40, 50);
    // Like ensureScreen, only x is pulled in: (-3000, 60) becomes (0, 60) in both the record and
    // the widget, and the return stays false.
    QTest::newRow("brought onto screen") << QPoint(-3000, 60) << 30 << false << QPoint(0, 60) << QPoint(0, 60);
    // applyTo returns true only in the two off-screen rows. With fallback 30, both the stored
    // point and the widget become (30, 30).
    QTest::newRow("off screen, fallback") << far << 30 << true << QPoint(30, 30) << QPoint(30, 30);
    // With fallback -1 the record keeps the far point and the widget is not moved, yet the result
    // is still true.
    QTest::newRow("off screen, no fallback") << far << -1 << true << far << QPoint(-1, -1);
}

void TestProfileView::applyWindow()
{
    QFETCH(QPoint, stored);
    QFETCH(int, fallback);
    QFETCH(bool, result);
    QFETCH(QPoint, storedAfter);
    QFETCH(QPoint, widgetAt);

    QWidget widget;
    // A known start position lets an unmoved widget be told apart: widgetAt (-1, -1) maps back to
    // (7, 9) in the last compare.
    widget.move(7, 9);
    Profile::WidgetProperties properties(QSize(320, 240), stored);
    QCOMPARE(profileview::applyTo(properties, &widget, fallback), result);
    // The size is applied in every row, whatever happens to the position.
    QCOMPARE(widget.size(), QSize(320, 240));
    QCOMPARE(properties.position, storedAfter);
    QCOMPARE(widget.pos(), widgetAt == QPoint(-1, -1) ? QPoint(7, 9) : widgetAt);
}

// A table window's geometry and column state go through the profile's XML
// into a new window.
void TestProfileView::formRoundTrip()
{
    TableForm form(nullptr, 3, true);
    form.resize(600, 300);
    form.move(40, 60);
    form.grid()->setModel(model(3, &form));
    form.show();
    // Exposure lets the grid lay out, after which isValid() holds and sectionSizes() reports real
    // widths.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTableGrid* grid = form.grid();
    QVERIFY(grid->isValid());
    // Moves logical column 2 to visual slot 0, so the visual order becomes 2, 0, 1, which is the
    // list checked after reloading.
    grid->horizontalHeader()->moveSection(2, 0);
    const QMap<int, int> widths = grid->sectionSizes();
    const QPoint position = form.pos();

    Profile profile(1, "p", "");
    profile.beginWrite(true);
    // addAlarmpotForm(6) creates the record under key 6, read back below through
    // alarmpotForms.value(6). The write sits between beginWrite and endWrite.
    profileview::set(*profile.widgets.addAlarmpotForm(6), &form, form.grid());
    profile.endWrite(Profile::Widgets);
    const QString text = profile.saveToXml();

    // A second Profile is parsed from the XML text, so the checks cover serialization and not only
    // the in-memory record.
    Profile loaded(1, "p", text);
    Profile::AlarmpotProperties* saved = loaded.widgets.alarmpotForms.value(6);
    QVERIFY(saved);
    QCOMPARE(saved->grid.indexes, (QList<int>{2, 0, 1}));

    TableForm restored(nullptr, 3, true);
    restored.grid()->setModel(model(3, &restored));
    // Position (40, 60) is on screen, so applyTo returns false. Size, position and column order
    // are restored before the form is ever shown.
    QVERIFY(!profileview::applyTo(*saved, &restored, restored.grid(), 30));
    QCOMPARE(restored.size(), QSize(600, 300));
    QCOMPARE(restored.pos(), position);
    QCOMPARE(restored.grid()->sectionLogicalIndexes(), (QList<int>{2, 0, 1}));
    restored.show();
    QVERIFY(QTest::qWaitForWindowExposed(&restored));
    // Widths are compared only after showing, because the saved widths were read from a laid-out
    // grid too.
    QCOMPARE(restored.grid()->sectionSizes(), widths);
}

void TestProfileView::gridNotLaidOutKeepsSavedState()
{
    QTableGrid grid;
    grid.setModel(model(2, &grid));
    // Not shown, so not laid out. set() must then keep the sizes already in the record and store
    // no font or column order.
    QVERIFY(!grid.isValid());
    Profile::GridProperties properties;
    properties.setSizes({{0, 10}, {1, 20}});
    profileview::set(properties, &grid);
    QCOMPARE(properties.sizes, (QMap<int, int>{{0, 10}, {1, 20}}));
    QVERIFY(!properties.isValidFont());
    QVERIFY(!properties.isValidIndexes());
}

void TestProfileView::fixedColumnsKeepDesignedOrder()
{
    QTableGrid grid;
    grid.setModel(model(3, &grid));
    // With sections fixed, applyTo ignores the saved order 2, 1, 0, and the grid keeps the model's
    // 0, 1, 2.
    grid.horizontalHeader()->setSectionsMovable(false);
    Profile::GridProperties properties;
    properties.setIndexes({2, 1, 0});
    profileview::applyTo(properties, &grid);
    QCOMPARE(grid.sectionLogicalIndexes(), (QList<int>{0, 1, 2}));
}

void TestProfileView::tableFormCloseOnlyHides()
{
    // Runs once for each TableForm constructor, keep choosing the three-argument one.
    for (const bool keep : {false, true}) {
        auto* form = keep ? new TableForm(nullptr, QVariant(), true)
                          : new TableForm(nullptr, 768, 256, "Журнал", QVariant(), QIcon());
        // QPointer turns null if the form is deleted, so guard shows whether closing scheduled a
        // deletion.
        QPointer<TableForm> guard(form);
        QCOMPARE(form->findChild<QLabel*>("label_Total")->text(), QString("-"));
        QSignalSpy closed(form, &TableForm::closed);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!form->isVisible());
        // Flushes deferred deletes. Had closing called deleteLater, the form would be gone here
        // and guard would be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);
        // Escape only hides it as well.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        // Escape hides both variants, but closed fires a second time only for the form built with
        // the longer constructor.
        QCOMPARE(closed.count(), keep ? 1 : 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);
        // The form has no parent, so the test deletes it itself.
        delete form;
    }
}

// The counter follows insertions and removals, not resets or layout changes.
void TestProfileView::tableFormCounter()
{
    TableForm form(nullptr, QVariant(), true);
    const QLabel* total = form.findChild<QLabel*>("label_Total");
    QCOMPARE(total->text(), QString("-"));
    QVERIFY(!form.hasModel());
    // Trace: 7 rows, plus 2 inserted is 9, a sort keeps 9, removing all 9 gives 0, and
    // setRowCount(4) inserts 4. clear() is a reset, so the label stays at 4 although the model is
    // now empty.
    QStandardItemModel rows(7, 2);
    form.setModel(&rows, false, true, nullptr);
    QVERIFY(form.hasModel());
    QCOMPARE(total->text(), QString("7"));
    rows.insertRows(3, 2);
    QCOMPARE(total->text(), QString("9"));
    rows.sort(0); // a layout change
    QCOMPARE(total->text(), QString("9"));
    rows.removeRows(0, 9);
    QCOMPARE(total->text(), QString("0"));
    rows.setRowCount(4);
    QCOMPARE(total->text(), QString("4"));
    rows.clear(); // a reset
    QCOMPARE(total->text(), QString("4"));
}

void TestProfileView::tableFormHeader_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<bool>("sortable");
    QTest::addColumn<bool>("movable");
    QTest::addColumn<bool>("staticSort");
    QTest::addColumn<bool>("clickable");

    // clickable is expected only when a sortable flag meets a QSortFilterProxyModel. A static sort
    // shows an indicator but leaves the header unclickable.
    QTest::newRow("plain model, movable") << false << true << true << false << false;
    QTest::newRow("fixed columns") << false << false << false << false << false;
    QTest::newRow("sortable proxy") << true << true << true << false << true;
    QTest::newRow("proxy, not sortable") << true << false << true << false << false;
    QTest::newRow("static sort") << false << false << true << true << false;
}

void TestProfileView::tableFormHeader()
{
    QFETCH(bool, proxy);
    QFETCH(bool, sortable);
    QFETCH(bool, movable);
    QFETCH(bool, staticSort);
    QFETCH(bool, clickable);

    TableForm form(nullptr, QVariant(), true);
    QStandardItemModel rows(3, 3);
    QSortFilterProxyModel sorter;
    sorter.setSourceModel(&rows);
    form.setModel(proxy ? static_cast<QAbstractItemModel*>(&sorter) : &rows, sortable, movable, nullptr);
    if (staticSort)
        form.setStaticSort(1, Qt::DescendingOrder);
    QHeaderView* header = form.grid()->horizontalHeader();
    QCOMPARE(header->sectionsMovable(), movable);
    QCOMPARE(header->sectionsClickable(), clickable);
    if (staticSort) {
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    }
}

namespace {

// Records each forwarded signal as text, so order and row can be compared as one joined string.
class Listener : public QObject
{
    Q_OBJECT

public:
    QStringList heard;

public slots:
    void onClicked(const QModelIndex& index) { heard << QString("clicked %1").arg(index.row()); }
    void onMenu(const QPoint&) { heard << "menu"; }
    void onCurrent(const QModelIndex& current, const QModelIndex&) { heard << QString("current %1").arg(current.row()); }
};

} // namespace

// A null slot is not connected; the others are. The key filter reaches the grid.
void TestProfileView::tableFormListen()
{
    TableForm form(nullptr, QVariant(), true);
    QStandardItemModel rows(3, 2);
    // The eater takes KeyPress events. Passing it to setModel is what puts it on the grid, as the
    // Down key below shows.
    velmor::utils::KeyEventEater eater(&form, {QEvent::KeyPress});
    form.setModel(&rows, false, true, &eater);
    Listener listener;
    // The menu slot is null, so the context-menu request emitted below is not recorded.
    form.listen(&listener, SLOT(onClicked(QModelIndex)), nullptr, SLOT(onCurrent(QModelIndex,QModelIndex)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTableGrid* grid = form.grid();
    listener.heard.clear(); // showing made row 0 current
    const QRect cell = grid->visualRect(rows.index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    emit grid->customContextMenuRequested(QPoint(1, 1));
    // The current-row change arrives before the click, and no menu entry appears.
    QCOMPARE(listener.heard.join(", "), QString("current 1, clicked 1"));
    // The click already made row 1 current. It stays 1 because the eater swallows the key press.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
}

void TestProfileView::tableFormSelection()
{
    TableForm form(nullptr, QVariant(), true);
    QStandardItemModel rows(5, 2);
    QSortFilterProxyModel sorter;
    sorter.setSourceModel(&rows);
    form.setModel(&sorter, true, true, nullptr);
    // An index from the source model, not the proxy. With the proxy unsorted, source row 3 is also
    // view row 3.
    QModelIndex source = rows.index(3, 0);
    QVERIFY(form.tableSelect(source, true));
    QCOMPARE(form.grid()->selectionModel()->selectedRows().value(0).row(), 3);
    form.clearTableSelection();
    QVERIFY(!form.grid()->selectionModel()->hasSelection());
    QFont font("PT Sans", 20);
    form.setTableFont(font);
    QCOMPARE(form.grid()->font().pointSize(), 20);
    // setTableFont also raises the default row height, which is checked here only as being above
    // 22.
    QVERIFY(form.grid()->verticalHeader()->defaultSectionSize() > 22);
}

QTEST_MAIN(TestProfileView)
#include "tst_profileview.moc"
