#pragma once

#include "uikit/emptymodel.h"
#include "uikit/itemdelegates.h"
#include "uikit/viewsignalhandler.h"
#include "uikit/viewstyles.h"

class QAbstractItemDelegate;
class QAbstractItemModel;
class QFont;
class QHeaderView;
class QModelIndex;
class QStandardItem;
class QStyle;
class QTableGrid;
class QTableView;
class QTreeGrid;
class QTreeView;

// One family of set-up functions prepares every table and tree of the
// workstation, so that all lists look and behave alike. A null model, delegate
// or style leaves that part of the view as it is. GUI thread only.
namespace velmor::tvra::mvc {

// Shared instances without parent, made when the program starts and kept for
// its whole run; windows pass them to the set-up functions.
extern EmptyModel* const emptyModel;
// Hides focus frames; put on every table by setup.
extern TableViewStyle* const defaultTableViewStyle;
// Hides the selection in inactive windows and the focus frame.
extern TableItemDelegate* const defaultTableItemDelegate;
// Status colours in the selection, no focus frame.
extern TreeItemDelegate* const defaultTreeItemDelegate;
extern TreeItemGroupDelegate* const treeItemGroupDelegate;
// The handler setup connects views to that follow their current row.
extern ViewSignalHandler* const viewSignalHandler;

// A table: model (a grid's own setModel, so that it fits its columns),
// delegate, the default table style, movable columns unless fixedColumns,
// columns sized to their contents once with fitContents, the application's
// font, and with followCurrent the view scrolls to each new current row.
void setup(QTableView* view, QAbstractItemModel* model, bool fixedColumns, QAbstractItemDelegate* delegate,
           bool followCurrent, bool fitContents);
void setup(QTableGrid* grid, QAbstractItemModel* model, bool fixedColumns, QAbstractItemDelegate* delegate,
           bool followCurrent);
// A tree: as a table, and it expands itself as rows arrive. With the group
// delegate, group rows span all columns and item rows are measured again
// whenever a column is resized.
void setup(QTreeView* view, QAbstractItemModel* model, QStyle* style, bool fixedColumns,
           QAbstractItemDelegate* delegate, bool followCurrent, bool fitHints);
void setup(QTreeGrid* grid, QAbstractItemModel* model, QStyle* style, bool fixedColumns,
           QAbstractItemDelegate* delegate, bool followCurrent);

// The font of a table and its row height: the font's line height times 1.2,
// fixed, unless the table wraps words (rows then fit their contents).
void setupFont(QTableView* view, const QFont& font);
void setupFont(QTreeView* view, const QFont& font);

// Click-to-sort on the header; only a view whose model is a sort proxy can sort.
void setsort(QTableView* view, bool sortable);
void setsort(QTreeView* view, bool sortable);

// Selects the index's row alone and scrolls it to the middle. With fromSource
// the index belongs to the source of the view's proxy model. False for an
// invalid index (the selection is cleared) and for one already selected.
bool selectByIndex(QTableView* view, const QModelIndex& index, bool fromSource);

// Shares the header's width evenly: a reserve (a fraction of the width) and
// all rounding go to the first column.
void evenColumns(QHeaderView* header, double reserve);

// Scales all columns so that they add up to width (the header's own width when
// width is below 0), rounding up.
void cascadeColumns(QHeaderView* header, int width);
void cascadeColumns(QTableView* view);
void cascadeColumns(QTreeView* view);

// A new item with the text shown and the value under Qt::UserRole; the caller owns it.
QStandardItem* standardItem(const QString& text, const QVariant& value);

} // namespace velmor::tvra::mvc
