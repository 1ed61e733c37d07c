/*
 * Paints table and tree cells. A selected row that carries a background colour gets a highlight
 * derived from that colour instead of the style's. The focus frame can be suppressed, and dates
 * and times are shown through the vocabulary's toString. The group tree delegate also wraps leaf
 * cells: each paint records per column the text width the style leaves, and sizeHint measures the
 * text at that width, or before any paint at the column's width less the row's indentation.
 */
#include "uikit/itemdelegates.h"

#include "core/vocab/domaintexts.h"
#include "core/vocab/palette.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QStyle>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

#include <utility>

namespace velmor::tvra::mvc {

namespace {

namespace palette = color::palette;

// A status colour and the stronger shade a selected row of that colour gets.
// Tried in order: colours that share a value match the first name listed.
const std::pair<QColor, QColor> strongShades[] = {
    {palette::bg_green, palette::bg_acidgreen}, {palette::bg_blue, palette::bg_dblue},
    {palette::bg_dblue, palette::bg_acidblue},  {palette::bg_red, palette::bg_acidred},
    {palette::bg_gray2, palette::bg_white},     {palette::bg_black, palette::bg_black},
    {palette::bg_yellow, palette::bg_yellow2},  {palette::bg_yellow3, palette::bg_yellow4},
    {palette::bg_orange, palette::bg_orange2},
};

QColor strongShade(const QColor& color)
{
    for (const auto& [status, shade] : strongShades) {
        if (color.rgb() == status.rgb())
            return shade;
    }
    // Any other colour: the same hue and value, more saturated.
    return QColor::fromHsv(color.hsvHue(), qMin(255, int(color.hsvSaturation() * 1.5)), color.value(), 255);
}

QColor backgroundColor(const QModelIndex& index)
{
    const QVariant value = index.data(Qt::BackgroundRole);
    // Without background role data the colour is invalid, which the paint methods treat as an
    // uncoloured row.
    return value.canConvert<QColor>() ? value.value<QColor>() : QColor();
}

bool inActiveWindow(const QStyleOptionViewItem& option)
{
    // The widget's own active state decides; without a widget the option's State_Active flag
    // stands in.
    return option.widget ? option.widget->isActiveWindow() : bool(option.state & QStyle::State_Active);
}

void setBrushInAllGroups(QPalette& palette, QPalette::ColorRole role, const QBrush& brush)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, brush);
}

} // namespace

TableItemDelegate::TableItemDelegate(QWidget* parent, bool hideInactiveSelection, bool hideUnfocusedSelection)
    : QStyledItemDelegate(parent)
    , hideInactive(hideInactiveSelection)
    , hideUnfocused(hideUnfocusedSelection)
{
}

void TableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.state & QStyle::State_Selected) {
        const bool hidden = hideInactive && !inActiveWindow(opt);
        // Uncoloured selected rows get a translucent white. A coloured row shows its stronger
        // shade, or its own colour when the selection is hidden in an inactive window, and an
        // uncoloured row then turns transparent.
        QColor highlight(255, 255, 255, 191);
        const QColor background = backgroundColor(index);
        if (background.isValid())
            highlight = hidden ? background : strongShade(background);
        else if (hidden)
            highlight = Qt::transparent;
        setBrushInAllGroups(opt.palette, QPalette::Highlight, QBrush(highlight));
        // A coloured row whose selection looks unselected keeps the text
        // colour of an unselected row: the highlighted text colour (white)
        // would not read on the row's own light colour.
        if (hidden && background.isValid())
            setBrushInAllGroups(opt.palette, QPalette::HighlightedText, opt.palette.brush(QPalette::Text));
    }
    if (hideUnfocused)
        opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
}

QString TableItemDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    switch (value.userType()) {
    case QMetaType::QDateTime:
        // Dates, times and date-times go through toString; every other type keeps the locale-aware
        // default text.
        return toString(value.toDateTime(), DateTimeFmt::Default);
    case QMetaType::QDate:
        return toString(value.toDate(), true);
    case QMetaType::QTime:
        return toString(value.toTime());
    default:
        return QStyledItemDelegate::displayText(value, locale);
    }
}

TreeItemDelegate::TreeItemDelegate(QWidget* parent, bool styleSelection, bool hideFocus)
    : QStyledItemDelegate(parent)
    , styleSelection(styleSelection)
    , hideFocus(hideFocus)
{
}

void TreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // With styleSelection the style's selection colours stay. Otherwise a coloured selected row
    // gets its background darkened by darker(125) and keeps the normal text colour.
    if (!styleSelection && (opt.state & QStyle::State_Selected)) {
        const QColor background = backgroundColor(index);
        if (background.isValid()) {
            setBrushInAllGroups(opt.palette, QPalette::Highlight, background.darker(125));
            setBrushInAllGroups(opt.palette, QPalette::HighlightedText, opt.palette.text());
        }
    }
    if (hideFocus)
        opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
}

QString TreeItemDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.userType() == QMetaType::QDateTime)
        return toString(value.toDateTime(), DateTimeFmt::Default);
    return QStyledItemDelegate::displayText(value, locale);
}

TreeItemGroupDelegate::TreeItemGroupDelegate(QWidget* parent)
    : TreeItemDelegate(parent, true, true)
{
}

namespace {

// The width left to the text of a cell, as the style lays a wrapped cell out;
// unbounded when the cell does not wrap.
int textWidth(const QStyleOptionViewItem& option)
{
    constexpr int unbounded = 8388607;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The style's focus-frame margin plus one pixel comes off each side of a wrapping cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    const bool wrap = option.features & QStyleOptionViewItem::WrapText;
    int width = unbounded;
    switch (option.decorationPosition) {
    case QStyleOptionViewItem::Left:
    case QStyleOptionViewItem::Right:
        if (wrap && option.rect.isValid())
            width = option.rect.width() - 2 * margin;
        break;
    case QStyleOptionViewItem::Top:
    case QStyleOptionViewItem::Bottom:
        // With the decoration above or below the text, the width follows the decoration size
        // instead of the cell.
        if (wrap)
            width = option.decorationSize.width() - 2 * margin;
        break;
    }
    // Five more pixels come off every result, the unbounded case included.
    return width - 5;
}

} // namespace

void TreeItemGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    // Only leaves, whose index can never have children, are measured for wrapping; group rows keep
    // the base delegate's size.
    if (index.flags() & Qt::ItemNeverHasChildren) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // One width per column, from the last leaf painted in it, is read back by sizeHint.
        textWidths.insert(index.column(), textWidth(opt));
    }
    TreeItemDelegate::paint(painter, option, index);
}

QSize TreeItemGroupDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!(index.flags() & Qt::ItemNeverHasChildren))
        return TreeItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A width recorded by a paint wins, then the model's SizeHintRole width, and only then the
    // view's column width.
    int width = textWidths.value(index.column(), -1);
    if (width == -1) {
        const QVariant hint = index.data(Qt::SizeHintRole);
        width = hint.isValid() ? hint.toSize().width() : -1;
    }
    // Not painted yet: measured in the column's present width, so that the
    // rows wrap from the start.
    const auto* view = qobject_cast<const QTreeView*>(opt.widget);
    if (width == -1 && view) {
        int cell = view->header()->sectionSize(index.column());
        if (view->header()->visualIndex(index.column()) == 0) {
            // The first visual column loses one indentation per ancestor, plus one for the root
            // decoration; example: a child of a top-level item, root decorated, indentation 20
            // gives depth 2 and 40 pixels off.
            int depth = view->rootIsDecorated() ? 1 : 0;
            for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
                ++depth;
            cell -= depth * view->indentation();
        }
        // A height of 1 keeps the rect valid for a positive cell width, so textWidth takes its
        // wrapping branch for a left or right decoration.
        opt.rect = QRect(0, 0, cell, 1);
        width = textWidth(opt);
    }
    const QFontMetrics metrics(opt.font);
    // A width of 0 or less, including an unknown one, measures the text on one line; otherwise it
    // wraps at word boundaries within that width.
    if (width <= 0)
        return metrics.size(0, opt.text);
    return metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, opt.text).size();
}

} // namespace velmor::tvra::mvc
