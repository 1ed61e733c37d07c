/*
 * Builds a stay-on-top dialog holding one QTableGrid with a row counter beneath it. The owner
 * calls setModel first and then listen, because the selection model that listen connects to exists
 * only once a model is set. The counter follows the model's row insertions and removals through
 * onRowsChanged. A close always emits closed(); on a window marked delete-on-close, a close or
 * Escape only hides it.
 */
#include "uikit/tableform.h"

#include "uikit/eventfilters.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgethelpers.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

// The tag is stored untouched and only given back by tag(), so the owner can tell its windows
// apart.
TableForm::TableForm(QWidget* parent, const QVariant& tag, bool keep)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint)
    , tagValue(tag)
{
    setObjectName("TableForm");
    // A starting size of 512 x 256; the second constructor resizes it again.
    resize(512, 256);
    setWindowTitle(QString());
    if (!keep)
        setAttribute(Qt::WA_DeleteOnClose);

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    tableView = new QTableGrid(this);
    tableView->setObjectName("tableView");
    tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setAutoScroll(false);
    // Read-only rows, one whole row selected at a time; Tab leaves the grid instead of moving
    // between cells.
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setTabKeyNavigation(false);
    tableView->setDropIndicatorShown(false);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView->setWordWrap(false);
    tableView->setCornerButtonEnabled(false);
    QHeaderView* horizontal = tableView->horizontalHeader();
    horizontal->setCascadingSectionResizes(true);
    // 22 pixels is both the narrowest column and the row height until setModel, through setupFont,
    // sets rows from the font.
    horizontal->setMinimumSectionSize(22);
    horizontal->setHighlightSections(false);
    horizontal->setSectionsMovable(true);
    QHeaderView* vertical = tableView->verticalHeader();
    vertical->setVisible(false);
    vertical->setMinimumSectionSize(22);
    vertical->setDefaultSectionSize(22);
    verticalLayout->addWidget(tableView);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    auto* label = new QLabel(QCoreApplication::translate("TableForm", "Всего:"), this);
    label->setObjectName("label");
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setMargin(2);
    horizontalLayout->addWidget(label);
    // The counter reads "-" until setModel gives it a count.
    labelTotal = new QLabel("-", this);
    labelTotal->setObjectName("label_Total");
    labelTotal->setMargin(2);
    horizontalLayout->addWidget(labelTotal);
    verticalLayout->addLayout(horizontalLayout);

    if (parent)
        velmor::utils::redirectShortcuts(this, parent);
}

TableForm::TableForm(QWidget* parent, int width, int height, const QString& title, const QVariant& tag,
                     const QIcon& icon)
    : TableForm(parent, tag, false)
{
    setWindowTitle(title);
    setWindowIcon(icon);
    resize(width, height);
}

void TableForm::setModel(QAbstractItemModel* model, bool sortable, bool movableColumns,
                         velmor::utils::KeyEventEater* eater)
{
    // Direct: the counter shows the count at the moment of the change.
    connect(model, &QAbstractItemModel::rowsInserted, this, &TableForm::onRowsChanged, Qt::DirectConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TableForm::onRowsChanged, Qt::DirectConnection);
    // The count is set once here, since the connections above fire only on later changes.
    setTotal(model->rowCount());
    // Movable columns are passed inverted, as fixedColumns; the grid always follows its current
    // row.
    velmor::tvra::mvc::setup(tableView, model, !movableColumns, velmor::tvra::mvc::defaultTableItemDelegate, true);
    velmor::tvra::mvc::setsort(tableView, sortable);
    if (eater)
        tableView->installEventFilter(eater);
}

void TableForm::listen(QObject* receiver, const char* clicked, const char* contextMenu, const char* currentChanged)
{
    if (clicked)
        connect(tableView, SIGNAL(clicked(QModelIndex)), receiver, clicked);
    if (contextMenu)
        connect(tableView, SIGNAL(customContextMenuRequested(QPoint)), receiver, contextMenu);
    // Skipped while there is no selection model, which a view has only once a model is set.
    if (currentChanged && tableView->selectionModel())
        connect(tableView->selectionModel(), SIGNAL(currentChanged(QModelIndex,QModelIndex)), receiver,
                currentChanged);
}

void TableForm::setStaticSort(int column, Qt::SortOrder order)
{
    QHeaderView* header = tableView->horizontalHeader();
    header->setSortIndicator(column, order);
    header->setSortIndicatorShown(true);
    // Clicks are turned off so the user cannot change an order that the model fixes.
    header->setSectionsClickable(false);
}

bool TableForm::tableSelect(const QModelIndex& index, bool fromSource)
{
    return velmor::tvra::mvc::selectByIndex(tableView, index, fromSource);
}

void TableForm::clearTableSelection()
{
    tableView->clearSelection();
}

void TableForm::setTableFont(const QFont& font)
{
    velmor::tvra::mvc::setupFont(tableView, font);
}

bool TableForm::hasModel() const
{
    return tableView->model() != nullptr;
}

void TableForm::setTotal(int count)
{
    labelTotal->setText(QString::number(count));
}

void TableForm::onRowsChanged(const QModelIndex&, int, int)
{
    // The sender is the model that changed; on a direct call without a sender nothing is updated.
    if (const auto* model = qobject_cast<const QAbstractItemModel*>(sender()))
        setTotal(model->rowCount());
}

void TableForm::closeEvent(QCloseEvent* event)
{
    // Emitted before the branch, so both a hiding and a real close tell the owner.
    emit closed();
    // A window marked delete-on-close survives: it only hides.
    if (testAttribute(Qt::WA_DeleteOnClose)) {
        // Ignoring the event keeps Qt from closing, and so from deleting, the window.
        event->ignore();
        hide();
        return;
    }
    QDialog::closeEvent(event);
}

void TableForm::reject()
{
    if (testAttribute(Qt::WA_DeleteOnClose)) {
        emit closed();
        hide();
        return;
    }
    // An unmarked window ends as a dialog does, without closed().
    QDialog::reject();
}
