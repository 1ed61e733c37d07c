/*
 * Holds the shared styles, delegates and handler, and the set-up functions that put them on views.
 * setup installs the model, delegate and style, then the font through setupFont, and on request a
 * link to viewSignalHandler; for trees it also wires model signals that span and expand group
 * rows. setsort, selectByIndex, evenColumns and cascadeColumns work afterwards on a view that
 * already has its model.
 */
#include "uikit/tvrmvc.h"

#include "uikit/qtablegrid.h"
#include "uikit/qtreegrid.h"
#include "uikit/widgethelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardItem>

#include <cmath>

namespace velmor::tvra::mvc {

// Made during static initialisation, before main runs, and never deleted.
EmptyModel* const emptyModel = new EmptyModel;
TableViewStyle* const defaultTableViewStyle = new TableViewStyle(true);
TableItemDelegate* const defaultTableItemDelegate = new TableItemDelegate(nullptr, true, true);
TreeItemDelegate* const defaultTreeItemDelegate = new TreeItemDelegate(nullptr, false, true);
TreeItemGroupDelegate* const treeItemGroupDelegate = new TreeItemGroupDelegate(nullptr);
ViewSignalHandler* const viewSignalHandler = new ViewSignalHandler;

namespace {

// Each view's selection model is connected to the one shared handler; a view without a selection
// model is left out.
void followCurrent(QAbstractItemView* view)
{
    if (QItemSelectionModel* selection = view->selectionModel())
        QObject::connect(selection, &QItemSelectionModel::currentChanged, viewSignalHandler,
                         &ViewSignalHandler::onSelectionCurrentChanged);
}

// Group rows (those that may have children) of the top level span all columns.
void spanGroupRows(QTreeView* view, QAbstractItemModel* model, int first, int last, bool expand)
{
    for (int row = last; row >= first; --row) {
        const QModelIndex index = model->index(row, 0);
        if (!index.isValid() || (index.flags() & Qt::ItemNeverHasChildren))
            continue;
        view->setFirstColumnSpanned(row, QModelIndex(), true);
        // Only a reset asks for expanding here; groups inserted later open once children arrive
        // under them, through the handler that setup adds.
        if (expand)
            view->expand(index);
    }
}

void connectGroupRows(QTreeView* view, QAbstractItemModel* model)
{
    // The lambda holds a guarded pointer, so a header resize after the model is destroyed emits
    // nothing.
    const QPointer<QAbstractItemModel> guarded(model);
    // Item rows are measured again for the new widths.
    QObject::connect(
        view->header(), &QHeaderView::sectionResized, model,
        [guarded] {
            if (guarded)
                emit guarded->layoutChanged();
        },
        Qt::DirectConnection);
    QObject::connect(
        model, &QAbstractItemModel::rowsInserted, view,
        [view, model](const QModelIndex& parent, int first, int last) {
            // Only insertions at the top level can add group rows; rows inserted under a group are
            // left as they are.
            if (!parent.isValid())
                spanGroupRows(view, model, qMin(first, last), qMax(first, last), false);
        },
        Qt::DirectConnection);
    QObject::connect(
        model, &QAbstractItemModel::modelReset, view,
        [view, model] { spanGroupRows(view, model, 0, model->rowCount() - 1, true); }, Qt::DirectConnection);
}

void setsort(QHeaderView* header, QAbstractItemModel* model, bool sortable)
{
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(model);
    // Without a sort proxy nothing can sort, so the indicator is hidden and clicks are off
    // whatever sortable says.
    if (!proxy) {
        header->setSortIndicatorShown(false);
        header->setSectionsClickable(false);
        return;
    }
    if (sortable)
        QObject::connect(header, &QHeaderView::sortIndicatorChanged, proxy, &QSortFilterProxyModel::sort);
    // The indicator starts from the proxy's own sort; a sort column of -1 shows none.
    header->setSortIndicator(proxy->sortColumn(), proxy->sortOrder());
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(sortable);
}

} // namespace

void setup(QTableView* view, QAbstractItemModel* model, bool fixedColumns, QAbstractItemDelegate* delegate,
           bool followCurrent, bool fitContents)
{
    if (model)
        view->setModel(model);
    if (delegate)
        view->setItemDelegate(delegate);
    // The style is refreshed from the application style each time, before it is put on a view.
    defaultTableViewStyle->followApplicationStyle();
    view->setStyle(defaultTableViewStyle);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsMovable(!fixedColumns);
    if (fitContents) {
        // Columns fit their contents once, then stay where the user drags them.
        view->resizeColumnsToContents();
        header->setSectionResizeMode(QHeaderView::Interactive);
    }
    setupFont(view, QApplication::font());
    if (followCurrent)
        mvc::followCurrent(view);
}

void setup(QTableGrid* grid, QAbstractItemModel* model, bool fixedColumns, QAbstractItemDelegate* delegate,
           bool followCurrent)
{
    setup(grid->asView(), model, fixedColumns, delegate, followCurrent, false);
}

void setup(QTreeView* view, QAbstractItemModel* model, QStyle* style, bool fixedColumns,
           QAbstractItemDelegate* delegate, bool followCurrent, bool fitHints)
{
    if (model)
        view->setModel(model);
    // The group wiring comes only with a model and the group delegate; any other delegate gets no
    // spanning.
    if (model && qobject_cast<TreeItemGroupDelegate*>(delegate))
        connectGroupRows(view, model);
    if (delegate)
        view->setItemDelegate(delegate);
    if (style)
        view->setStyle(style);
    QHeaderView* header = view->header();
    header->setSectionsMovable(!fixedColumns);
    if (fitHints) {
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(i, header->sectionSizeHint(i));
        header->setSectionResizeMode(QHeaderView::Interactive);
    }
    if (model) {
        // After the group spanning above, by connection order.
        QObject::connect(
            model, &QAbstractItemModel::rowsInserted, view,
            [view](const QModelIndex& parent) {
                // A child inserted under a collapsed row opens that row, so the new rows show
                // under it.
                if (parent.isValid() && !view->isExpanded(parent))
                    view->expand(parent);
            },
            Qt::DirectConnection);
        QObject::connect(model, &QAbstractItemModel::modelReset, view, &QTreeView::expandAll, Qt::DirectConnection);
    }
    setupFont(view, QApplication::font());
    if (followCurrent)
        mvc::followCurrent(view);
}

void setup(QTreeGrid* grid, QAbstractItemModel* model, QStyle* style, bool fixedColumns,
           QAbstractItemDelegate* delegate, bool followCurrent)
{
    setup(grid->asView(), model, style, fixedColumns, delegate, followCurrent, false);
}

void setupFont(QTableView* view, const QFont& font)
{
    view->setFont(font);
    QHeaderView* rows = view->verticalHeader();
    rows->setFont(font);
    if (view->wordWrap()) {
        rows->setSectionResizeMode(QHeaderView::ResizeToContents);
    } else {
        // A font 16 pixels high gives rows of int(19.2) = 19 pixels.
        const int height = int(QFontMetrics(font).height() * 1.2);
        // The header raises a default size below its minimum to the minimum.
        if (rows->minimumSectionSize() > height)
            rows->setMinimumSectionSize(height);
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setDefaultSectionSize(height);
        utils::repolish(rows);
    }
    utils::repolish(view);
}

void setupFont(QTreeView* view, const QFont& font)
{
    view->setFont(font);
    view->viewport()->update();
    // Trees get no fixed row height; laying the items out again measures the rows with the new
    // font.
    view->doItemsLayout();
}

void setsort(QTableView* view, bool sortable)
{
    setsort(view->horizontalHeader(), view->model(), sortable);
}

void setsort(QTreeView* view, bool sortable)
{
    setsort(view->header(), view->model(), sortable);
}

bool selectByIndex(QTableView* view, const QModelIndex& index, bool fromSource)
{
    QModelIndex target = index;
    if (fromSource) {
        // When the view's model is not a proxy, a source index cannot be mapped, so the target is
        // invalid and the selection is cleared.
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(view->model());
        target = proxy ? proxy->mapFromSource(index) : QModelIndex();
    }
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection)
        return false;
    if (!target.isValid()) {
        selection->clearSelection();
        return false;
    }
    // An already selected row is neither selected again nor scrolled to.
    if (selection->isSelected(target))
        return false;
    selection->select(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(target, QAbstractItemView::PositionAtCenter);
    return true;
}

void evenColumns(QHeaderView* header, double reserve)
{
    const int count = header->count();
    if (count == 0)
        return;
    const int width = header->width();
    // Example: width 1000, reserve 0.1, four columns give space 900 and each 225; columns 1 to 3
    // get 225 and column 0 gets 1000 - 675 = 325.
    const int space = reserve > 0 ? width - int(std::ceil(reserve * width)) : width;
    const int each = int(std::ceil(double(space) / count));
    {
        // Signals are blocked for every column but the first, so sectionResized, which makes
        // grouped trees lay out again, fires once, for column 0.
        const QSignalBlocker blocker(header);
        for (int column = count - 1; column > 0; --column)
            header->resizeSection(column, each);
    }
    header->resizeSection(0, width - each * (count - 1));
}

void cascadeColumns(QHeaderView* header, int width)
{
    if (width < 0)
        width = header->width();
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        total += header->sectionSize(i);
    // An empty header or all-zero sections would divide by zero; nothing changes then.
    if (total <= 0)
        return;
    // Sections of 100 and 300 scaled to 600 give a scale of 1.5, so 150 and 450; rounding up can
    // add up to a pixel per column.
    const double scale = double(width) / total;
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, int(std::ceil(header->sectionSize(i) * scale)));
}

void cascadeColumns(QTableView* view)
{
    // Updates are off while the sections change, so the view repaints once at the end rather than
    // once per column.
    view->setUpdatesEnabled(false);
    cascadeColumns(view->horizontalHeader(), view->width());
    view->setUpdatesEnabled(true);
}

void cascadeColumns(QTreeView* view)
{
    view->setUpdatesEnabled(false);
    // A visible tree uses its header's width; a hidden tree is measured by its own width instead.
    cascadeColumns(view->header(), view->isVisible() ? view->header()->width() : view->width());
    view->setUpdatesEnabled(true);
}

QStandardItem* standardItem(const QString& text, const QVariant& value)
{
    auto* item = new QStandardItem(text);
    item->setData(value, Qt::UserRole);
    return item;
}

} // namespace velmor::tvra::mvc
