/*
 * Proxy styles that change how item views draw, each over a base style. TableViewStyle can swap
 * its base for the application's own style, found by name, and can skip focus frames.
 * TreeViewSolidStyle paints its own branch indicators and focus frame. TreeViewGridStyle draws
 * grid lines after the base has drawn each item panel. Every override handles only its own
 * elements or hints and passes all the others to QProxyStyle.
 */
#include "uikit/viewstyles.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace velmor::tvra::mvc {

TableViewStyle::TableViewStyle(bool hideFocusFrame)
    : hideFocusFrame(hideFocusFrame)
{
}

namespace {

// The name of the style the application chose. An application style sheet
// wraps that style in one of its own, which keeps it as its child.
QString applicationStyleKey()
{
    const QStyle* style = QApplication::style();
    // Walks down through unnamed wrapper styles, taking the first direct child style each time,
    // until it reaches a named one. When none has a name, the key is empty.
    while (style && style->objectName().isEmpty())
        style = style->findChild<QStyle*>(QString(), Qt::FindDirectChildrenOnly);
    return style ? style->objectName() : QString();
}

} // namespace

void TableViewStyle::followApplicationStyle()
{
    const QString key = applicationStyleKey();
    // An empty key, or the key whose style is already the base, leaves the base in place, so
    // repeated calls create no new style; names are compared without regard to case.
    if (key.isEmpty() || key.compare(baseKey, Qt::CaseInsensitive) == 0)
        return;
    // create answers null for an unknown key; baseKey then stays as it was, so a later call tries
    // again. On success the proxy takes ownership of the new base style.
    if (QStyle* base = QStyleFactory::create(key)) {
        baseKey = key;
        setBaseStyle(base);
    }
}

void TableViewStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // With hideFocusFrame the focus rectangle is simply not drawn; every other element goes to the
    // base style.
    if (element == PE_FrameFocusRect && hideFocusFrame)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {

void drawSolidBranch(const QStyleOption* option, QPainter* painter)
{
    const QRect& rect = option->rect;
    // The centre of the branch cell: a 20 by 20 rect at (0,0) gives cx = cy = 10.
    const int cx = rect.left() + rect.width() / 2;
    const int cy = rect.top() + rect.height() / 2;
    const bool children = option->state & QStyle::State_Children;

    // save and restore keep this pen and brush from leaking into whatever the base style draws
    // next.
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    // The box the connecting lines run to: a single point without children.
    QRect box(cx, cy, 1, 1);
    if (children) {
        // The horizontal bar of the sign is drawn always, the vertical bar only while the node is
        // closed, so an open node shows a minus.
        painter->drawRect(cx - 4, cy - 4, 7, 7);
        painter->drawLine(cx - 2, cy, cx + 2, cy);
        if (!(option->state & QStyle::State_Open))
            painter->drawLine(cx, cy - 2, cx, cy + 2);
        // The bounds the connecting lines stop at: with cx = cy = 10 they run from 6 to 14 on both
        // axes.
        box = QRect(QPoint(cx - 4, cy - 4), QPoint(cx + 4, cy + 4));
    }
    // For an item, a horizontal line joins the box to the item's side of the cell, running left
    // instead in right-to-left layouts.
    if (option->state & QStyle::State_Item) {
        if (option->direction == Qt::RightToLeft)
            painter->drawLine(rect.left(), cy, box.left() - 1, cy);
        else
            painter->drawLine(box.right(), cy, rect.right(), cy);
    }
    // A later sibling follows, so the vertical line goes on below the box down to the cell's
    // bottom.
    if (option->state & QStyle::State_Sibling)
        painter->drawLine(cx, box.bottom(), cx, rect.bottom());
    // Any of these flags draws the upper half of the vertical line, from the cell's top to one
    // pixel above the box. An indentation cell with none of them stays blank.
    if (option->state & (QStyle::State_Item | QStyle::State_Sibling | QStyle::State_Open | QStyle::State_Children))
        painter->drawLine(cx, rect.top(), cx, box.top() - 1);
    painter->restore();
}

} // namespace

void TreeViewSolidStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    switch (element) {
    case PE_FrameFocusRect: {
        painter->save();
        painter->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        const QRect& rect = option->rect;
        // The outline is inset one pixel on each side: a 2-pixel pen straddles the line, so its
        // outer edge then lies on the item rectangle's edge.
        painter->drawRect(QRect(QPoint(rect.left() + 1, rect.top() + 1), QPoint(rect.right() - 1, rect.bottom() - 1)));
        painter->restore();
        return;
    }
    case PE_IndicatorBranch:
        drawSolidBranch(option, painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

int TreeViewSolidStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const
{
    // Every hint other than this one is answered by the base style.
    if (hint == SH_ItemView_ShowDecorationSelected)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

TreeViewGridStyle::TreeViewGridStyle(bool hideFocusFrame)
    : hideFocusFrame(hideFocusFrame)
{
}

void TreeViewGridStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    if (element == PE_FrameFocusRect && hideFocusFrame)
        return;
    // The base style fills the panel first, and the lines are drawn on top, so a selection fill
    // cannot cover them.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_PanelItemViewItem) {
        const QRect& rect = option->rect;
        painter->save();
        painter->setPen(QPen(Qt::darkGray, 1));
        // Only the left and bottom edges are drawn: the next item's left line and the bottom line
        // of the item above close each cell.
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }
}

void TreeViewGroupStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    // Forwards every element unchanged.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace velmor::tvra::mvc
