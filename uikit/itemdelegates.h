#pragma once

#include <QMap>
#include <QStyledItemDelegate>

namespace velmor::tvra::mvc {

// The delegate of every table: dates and times in the program's forms, and a
// selected row keeps its status colour in a stronger shade instead of the
// style's highlight. hideInactiveSelection: in a window that is not active a
// selected row looks unselected. hideUnfocusedSelection: no focus frame.
class TableItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool hideInactiveSelection READ hideInactiveSelection WRITE setHideInactiveSelection)
    Q_PROPERTY(bool hideUnfocusedSelection READ hideUnfocusedSelection WRITE setHideUnfocusedSelection)

public:
    TableItemDelegate(QWidget* parent, bool hideInactiveSelection, bool hideUnfocusedSelection);

    bool hideInactiveSelection() const { return hideInactive; }
    void setHideInactiveSelection(bool hide) { hideInactive = hide; }
    bool hideUnfocusedSelection() const { return hideUnfocused; }
    void setHideUnfocusedSelection(bool hide) { hideUnfocused = hide; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    bool hideInactive;
    bool hideUnfocused;
};

// The delegate of trees. With styleSelection clear a selected row with a
// status colour is highlighted in that colour, darkened; hideFocus drops the
// focus frame.
class TreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TreeItemDelegate(QWidget* parent, bool styleSelection, bool hideFocus);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    bool styleSelection;
    bool hideFocus;
};

// The delegate of grouped trees, whose item rows carry Qt::ItemNeverHasChildren
// and whose group rows do not: an item row is as high as its text wrapped in
// the width its column had when it was last painted. The tree set-up re-lays
// the rows out on every header resize so that the heights follow the widths.
class TreeItemGroupDelegate : public TreeItemDelegate
{
    Q_OBJECT

public:
    explicit TreeItemGroupDelegate(QWidget* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Text width of each column at its last painting; only grows.
    mutable QMap<int, int> textWidths;
};

} // namespace velmor::tvra::mvc
