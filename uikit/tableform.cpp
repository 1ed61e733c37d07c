#include "uikit/tableform.h"

#include "uikit/qtablegrid.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

TableForm::TableForm(QWidget* parent, const QVariant& tag, bool keep)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint)
    , tagValue(tag)
{
    setObjectName("TableForm");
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
    labelTotal = new QLabel("-", this);
    labelTotal->setObjectName("label_Total");
    labelTotal->setMargin(2);
    horizontalLayout->addWidget(labelTotal);
    verticalLayout->addLayout(horizontalLayout);
}

TableForm::TableForm(QWidget* parent, int width, int height, const QString& title, const QVariant& tag,
                     const QIcon& icon)
    : TableForm(parent, tag, false)
{
    setWindowTitle(title);
    setWindowIcon(icon);
    resize(width, height);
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
    if (const auto* model = qobject_cast<const QAbstractItemModel*>(sender()))
        setTotal(model->rowCount());
}

void TableForm::closeEvent(QCloseEvent* event)
{
    emit closed();
    // A window marked delete-on-close survives: it only hides.
    if (testAttribute(Qt::WA_DeleteOnClose)) {
        event->ignore();
        hide();
        return;
    }
    QDialog::closeEvent(event);
}
