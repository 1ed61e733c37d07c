/*
 * Fits grid columns to the header's width. Model changes, shows, view or header resizes and
 * restored widths all end in the header's sectionResized signal. Its slot gathers the widths in
 * visual order, runs cascadeSections until their sum fits, and writes them back with the header's
 * signals blocked. The valid flag marks whether the first pass after a model has run: that pass
 * starts from pending widths or size hints, later ones from the present widths; order and widths
 * set too early wait in the pending members.
 */
#include "uikit/gridcontroller.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>

#include <numeric>

namespace {

int sum(const QVector<int>& sizes)
{
    return std::accumulate(sizes.cbegin(), sizes.cend(), 0);
}

} // namespace

int cascadeSections(QVector<int>& sizes, int width, int index, int& cascadeIndex, int minimum, int /*maximum*/)
{
    const int n = sizes.size();
    // The last column cannot be resized on its own: it takes what is left.
    if (n == 0 || index >= n - 1)
        return -1;
    const QVector<int> before = sizes;
    const int k = index >= 0 ? index : 0;
    // The difference is split evenly over column k and those right of it, rounding toward zero;
    // example: sizes {100, 100, 100}, width 330, index -1 give delta 10, columns 1 and 2 grow to
    // 110 and column 0 takes the remaining 110.
    const int delta = (width - sum(sizes)) / (n - k);

    int anchor = index;
    bool rotating = false;
    if (anchor < 0) {
        if (delta != 0) {
            anchor = 0;
        } else {
            // After a model with fewer columns the index may be out of range.
            if (cascadeIndex < 0 || cascadeIndex >= n)
                cascadeIndex = 0;
            // A difference smaller than the number of columns gives delta 0 and all of it goes to
            // one column; example: width 302 over {100, 100, 100} sets the column at cascadeIndex
            // to 102.
            anchor = cascadeIndex;
            rotating = true;
        }
    }

    int widest = -1;
    int others = 0;
    for (int i = 0; i < n; ++i) {
        if (i == anchor)
            continue;
        if (widest < 0 || before[i] > before[widest])
            widest = i;
        // Only columns right of the anchor shift by delta; those left of it keep their width and
        // only count toward others.
        if (i > anchor)
            sizes[i] = qMax(sizes[i] + delta, minimum);
        others += sizes[i];
    }
    const int rest = width - others;

    // The rotation advances only when the anchor's width changes, so a pass that finds the widths
    // already fitted keeps the same column for the next remainder.
    if (rotating && sizes[anchor] != rest)
        cascadeIndex = (cascadeIndex + 1) % n;

    if (rest >= minimum) {
        sizes[anchor] = rest;
        return anchor;
    }
    const int deficit = minimum - rest;
    // Otherwise the widest other column, by its width before this call, gives up the deficit if it
    // stays above minimum; example: minimum 20 and rest 5 take 15 from it and set the anchor to
    // 20.
    if (widest < 0 || before[widest] - deficit <= minimum)
        return -1;
    sizes[widest] = before[widest] - deficit;
    sizes[anchor] = minimum;
    return widest;
}

GridController::GridController(QAbstractItemView* view, QHeaderView* header)
    : QObject(view)
    , view(view)
    , header(header)
{
    connect(header, &QHeaderView::sectionResized, this, &GridController::onSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &GridController::onSectionMoved);
    header->installEventFilter(this);
}

bool GridController::eventFilter(QObject* watched, QEvent* event)
{
    // The view lays its header out while it updates its geometry, where a
    // scroll bar coming or going resizes the viewport without the view's
    // resize reaching the grid with the header's new width.
    if (watched == header && event->type() == QEvent::Resize && valid && header->length() != header->width())
        onResize();
    return QObject::eventFilter(watched, event);
}

void GridController::onModel()
{
    header->setCascadingSectionResizes(false);
    header->setStretchLastSection(false);
    // The controller does all stretching and cascading itself; the header only holds the widths it
    // is given.
    for (int i = 0; i < header->count() - 1; ++i)
        header->setSectionResizeMode(i, QHeaderView::Interactive);
    if (!pendingIndexes.isEmpty()) {
        applyOrder(pendingIndexes);
        pendingIndexes.clear();
    }
    // Listeners learn that the order may have changed.
    emit header->sectionMoved(-1, -1, -1);
    // With valid false the next pass starts from the pending widths or size hints, even when
    // emitted below with oldSize 0.
    valid = false;
    // A hidden view is fitted when it is first shown.
    if (view->isVisible())
        emit header->sectionResized(-1, -1, 0);
}

void GridController::onShow()
{
    onResize();
}

void GridController::onResize()
{
    if (view->model())
        emit header->sectionResized(-1, 0, 0);
}

bool GridController::isSectionsMovable() const
{
    return header->sectionsMovable();
}

QList<int> GridController::sectionLogicalIndexes() const
{
    QList<int> order;
    for (int visual = 0; visual < header->count(); ++visual)
        order.append(header->logicalIndex(visual));
    return order;
}

void GridController::setSectionLogicalIndexes(const QList<int>& order)
{
    if (view->model())
        applyOrder(order);
    else
        pendingIndexes = order;
}

void GridController::applyOrder(const QList<int>& order)
{
    for (int i = 0; i < order.size(); ++i) {
        const int from = header->visualIndex(order[i]);
        if (from < 0)
            continue;
        header->moveSection(from, i);
    }
}

QMap<int, int> GridController::sectionSizes() const
{
    QMap<int, int> widths;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0)
            widths.insert(logical, header->sectionSize(logical));
    }
    return widths;
}

void GridController::setSectionSizes(const QMap<int, int>& widths)
{
    if (!valid) {
        pendingSizes = widths;
        return;
    }
    {
        // Blocked so that each resize does not start a pass of its own; the single emit after the
        // block refits them all at once.
        const QSignalBlocker blocker(header);
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            const int width = widths.value(logical, -1);
            if (width >= 0)
                header->resizeSection(logical, width);
        }
    }
    emit header->sectionResized(-1, 0, 0);
}

void GridController::onSectionResized(int logicalIndex, int oldSize, int /*newSize*/)
{
    const int n = header->count();
    if (sender() != header || n == 0)
        return;
    const bool wasValid = valid;
    valid = true;

    QVector<int> widths(n);
    int anchor = -1;
    // The dragged column becomes the anchor; the controller's own requests carry index -1, which
    // shares the difference over all columns.
    if (wasValid && oldSize >= 0) {
        for (int visual = 0; visual < n; ++visual)
            widths[visual] = header->sectionSize(header->logicalIndex(visual));
        anchor = logicalIndex < 0 ? -1 : header->visualIndex(logicalIndex);
    } else {
        for (int visual = 0; visual < n; ++visual) {
            const int logical = header->logicalIndex(visual);
            const int pending = pendingSizes.value(logical, -1);
            widths[visual] = pending != -1 ? pending : header->sectionSizeHint(logical);
        }
        pendingSizes.clear();
    }

    const int width = header->width();
    int previous = -1;
    bool fitted = false;
    // The sum falls with every turn that changes it; the bound only guards
    // against a loop that a future change of the distribution might make.
    for (int turn = 0; turn < 1000; ++turn) {
        if (cascadeSections(widths, width, anchor, cascadeIndex, header->minimumSectionSize(),
                            header->maximumSectionSize())
            < 0)
            break;
        const int total = sum(widths);
        fitted = true;
        // Ends when the sum fits or a turn leaves it unchanged; fitted stays false if
        // cascadeSections gave up or the turns ran out.
        if (total <= width || total == previous)
            break;
        previous = total;
        fitted = false;
    }

    const QSignalBlocker blocker(header);
    if (fitted) {
        for (int visual = 0; visual < n; ++visual)
            header->resizeSection(header->logicalIndex(visual), widths[visual]);
    } else if (anchor >= 0) {
        // Undo the operator's drag that could not be fitted.
        header->resizeSection(logicalIndex, oldSize);
    }
}

void GridController::onSectionMoved(int, int, int)
{
}
