/*
 * Puts a frameless, read-only tree view in the popup. Before each popup the root returns to the
 * top, every column but the first is hidden, and the tree is expanded and kept open.
 */
#include "uikit/widgets/qtreeviewcombobox.h"

#include <QHeaderView>
#include <QTreeView>

QTreeViewComboBox::QTreeViewComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_view(new QTreeView(this))
{
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setRootIsDecorated(false);
    m_view->setWordWrap(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->header()->setVisible(false);
    setView(m_view);
}

void QTreeViewComboBox::showPopup()
{
    setRootModelIndex(QModelIndex());
    for (int column = 1; column < model()->columnCount(); ++column)
        m_view->hideColumn(column);
    m_view->expandAll();
    m_view->setItemsExpandable(false);
    QComboBox::showPopup();
}

void QTreeViewComboBox::selectIndex(const QModelIndex& index)
{
    // The current index is a row under the box's root, so the root moves to the item's parent
    // first; showPopup resets it to the top.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
}
