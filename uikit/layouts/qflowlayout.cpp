/*
 * Flow layout: layoutPass walks the items in order, placing each at the running x and wrapping
 * when it would pass the right edge; setGeometry runs it for real and heightForWidth only
 * measures, so both use the same wrapping rule. Spacing is fixed when 0 or more, otherwise taken
 * from the parent widget's style or parent layout, or per item from a style. The item list is
 * owned and emptied in the destructor.
 */
#include "uikit/layouts/qflowlayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

QFlowLayout::QFlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , hSpacing(hSpacing)
    , vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::QFlowLayout(int margin, int hSpacing, int vSpacing)
    : hSpacing(hSpacing)
    , vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::~QFlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop; the layout items are
    // deleted, not their widgets.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void QFlowLayout::addItem(QLayoutItem* item)
{
    items.append(item);
}

void QFlowLayout::insertWidget(int index, QWidget* widget)
{
    if (!widget)
        return;
    // addChildWidget reparents the widget to the layout's widget, as addWidget would.
    addChildWidget(widget);
    // qBound keeps a negative index at the front and a too-large one at the end, e.g. index 9 in a
    // list of 3 inserts at 3.
    items.insert(qBound(0, index, items.size()), new QWidgetItem(widget));
    invalidate();
}

void QFlowLayout::addWidgetWithMargins(QWidget* widget, int left, int top, int right, int bottom)
{
    // The container has no parent yet; addWidget reparents it into this layout's widget, and the
    // box layout makes the widget a child of the container.
    auto* container = new QWidget;
    auto* box = new QHBoxLayout(container);
    box->setContentsMargins(left, top, right, bottom);
    box->addWidget(widget);
    addWidget(container);
}

int QFlowLayout::horizontalSpacing() const
{
    return hSpacing >= 0 ? hSpacing : spacingFromParent(QStyle::PM_LayoutHorizontalSpacing);
}

int QFlowLayout::verticalSpacing() const
{
    return vSpacing >= 0 ? vSpacing : spacingFromParent(QStyle::PM_LayoutVerticalSpacing);
}

int QFlowLayout::spacingFromParent(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    // A parent that is not a widget is taken to be an enclosing layout.
    return static_cast<QLayout*>(owner)->spacing();
}

int QFlowLayout::gap(QLayoutItem* item, int spacing, Qt::Orientation orientation) const
{
    // Any value other than -1, including 0, is used directly; -1 means no spacing could be found.
    if (spacing != -1)
        return spacing;
    // An item without a widget (a spacer, a nested layout) borrows the style
    // of the widget the layout sits on, or the application's.
    QWidget* widget = item->widget() ? item->widget() : parentWidget();
    QStyle* style = widget ? widget->style() : QApplication::style();
    return style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
}

Qt::Orientations QFlowLayout::expandingDirections() const
{
    return {};
}

QSize QFlowLayout::minimumSize() const
{
    // Starts at (-1,-1) so expandedTo takes the first item's minimum; the result is the widest and
    // the tallest single item, and with no items it stays (-1,-1) before the margins are added.
    QSize size(-1, -1);
    for (QLayoutItem* item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize QFlowLayout::sizeHint() const
{
    // The preferred size is the minimum; the real height comes from heightForWidth.
    return minimumSize();
}

void QFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layoutPass(rect, false);
}

QLayoutItem* QFlowLayout::itemAt(int index) const
{
    // QList::value gives null for an index out of range, which ends the callers' item enumeration.
    return items.value(index);
}

QLayoutItem* QFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.takeAt(index);
}

int QFlowLayout::count() const
{
    return items.size();
}

bool QFlowLayout::hasHeightForWidth() const
{
    return true;
}

int QFlowLayout::heightForWidth(int width) const
{
    // A zero-height rect at the origin: only the width matters, and the trial pass moves nothing.
    return layoutPass(QRect(0, 0, width, 0), true);
}

int QFlowLayout::layoutPass(const QRect& rect, bool trial) const
{
    const QMargins margins = contentsMargins();
    const int left = rect.x() + margins.left();
    // QRect::right() is x + width - 1, so right is the last usable column; e.g. a 100-wide rect
    // with no margins gives right 99.
    const int right = rect.right() - margins.right();
    const int hSpace = horizontalSpacing();
    const int vSpace = verticalSpacing();
    int x = left;
    int y = rect.y() + margins.top();
    int lineHeight = 0;
    QList<QLayoutItem*> line;

    // Centres each item of the finished line vertically: an item 20 high in a 30 high line moves
    // down by 5. A trial pass places nothing, so it skips this.
    const auto closeLine = [&] {
        if (trial)
            return;
        for (QLayoutItem* placed : qAsConst(line)) {
            QRect geometry = placed->geometry();
            geometry.moveTop(y + (lineHeight - geometry.height()) / 2);
            placed->setGeometry(geometry);
        }
    };

    for (QLayoutItem* item : items) {
        const QSize hint = item->sizeHint();
        // An item that would reach the area's last column wraps too; one
        // wider than the whole area still gets a line of its own.
        if (x + hint.width() > right && lineHeight != 0) {
            closeLine();
            line.clear();
            // The vertical gap is computed from the item that starts the new line.
            y += lineHeight + gap(item, vSpace, Qt::Vertical);
            lineHeight = 0;
            x = left;
        }
        if (!trial)
            item->setGeometry(QRect(QPoint(x, y), hint));
        line.append(item);
        x += hint.width() + gap(item, hSpace, Qt::Horizontal);
        lineHeight = qMax(lineHeight, hint.height());
    }
    // The last line is not closed by a wrap, so it is closed here.
    closeLine();
    return y + lineHeight - rect.y() + margins.bottom();
}
