#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints the channel table's cells without a focus frame, the selected row in
// a tint of its own background, and the current-channel mark alone and
// centred in column 1.
class CenterIconDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The fill of a selected cell over the base colour.
    static QColor selectedFill(const QColor& base);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
