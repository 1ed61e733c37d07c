#pragma once

#include <QComboBox>

class QTreeView;

// A combo box whose popup shows the whole tree of its model, first column
// only, fully expanded; an item at any depth can be made current.
class QTreeViewComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit QTreeViewComboBox(QWidget* parent);

    void showPopup() override;

    QTreeView* treeView() const { return m_view; }

public slots:
    void selectIndex(const QModelIndex& index);

private:
    QTreeView* m_view;
};
