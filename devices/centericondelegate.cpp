/*
 * Draws the channel table's cells. selectedFill derives a selection tint from a cell's own
 * background. paint either draws the icon column by hand or passes other cells to the styled
 * delegate, with that tint as the highlight brush.
 */
#include "devices/centericondelegate.h"

#include "devices/listchannelstablemodel.h"

#include "core/vocab/palette.h"

#include <QPainter>

namespace palette = velmor::tvra::color::palette;

QColor CenterIconDelegate::selectedFill(const QColor& base)
{
    // An invalid base gets a fixed pale blue.
    if (!base.isValid())
        return QColor(220, 235, 255);
    // Perceived brightness uses Rec. 709 weights. A light base (above 160) is darkened by 35 and a
    // darker one lightened by 45. For example, white gives 255, so its lightness of 255 becomes
    // 220.
    const int luminance = int(0.2126 * base.red() + 0.7152 * base.green() + 0.0722 * base.blue());
    int hue = 0, saturation = 0, lightness = 0, alpha = 0;
    base.getHsl(&hue, &saturation, &lightness, &alpha);
    saturation = qMin(saturation + 25, 255);
    lightness = luminance > 160 ? qMax(lightness - 35, 0) : qMin(lightness + 45, 255);
    return QColor::fromHsl(hue, saturation, lightness, alpha);
}

void CenterIconDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;

    const QVariant background = index.data(Qt::BackgroundRole);
    const QColor base = background.isValid() ? background.value<QColor>() : palette::bg_white;
    const QColor fill = opt.state.testFlag(QStyle::State_Selected) ? selectedFill(base) : base;

    if (index.column() == ListChannelsTableModel::iconColumn) {
        const QRect& cell = opt.rect;
        painter->fillRect(cell, fill);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            // Centres a 16 x 16 square: for a cell running from x 0 to 99, the left edge is (99 -
            // 15) / 2 = 42.
            const QRect square(cell.left() + (cell.right() - cell.left() - 15) / 2,
                               cell.top() + (cell.bottom() - cell.top() - 15) / 2, 16, 16);
            icon.paint(painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        }
        return;
    }
    // Unselected cells keep the style's own highlight. A selected one sets its tint in every
    // palette group, so the colour does not change when the view loses focus.
    if (fill != base) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            opt.palette.setBrush(group, QPalette::Highlight, fill);
    }
    QStyledItemDelegate::paint(painter, opt, index);
}
