#include "uikit/gridcontroller.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>
#include <numeric>
#include <utility>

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
        if (i > anchor)
            sizes[i] = qMax(sizes[i] + delta, minimum);
        others += sizes[i];
    }
    const int rest = width - others;

    if (rotating && sizes[anchor] != rest)
        cascadeIndex = (cascadeIndex + 1) % n;

    if (rest >= minimum) {
        sizes[anchor] = rest;
        return anchor;
    }
    const int deficit = minimum - rest;
    if (widest < 0 || before[widest] - deficit <= minimum)
        return -1;
    sizes[widest] = before[widest] - deficit;
    sizes[anchor] = minimum;
    return widest;
}

void keepLeastWidths(QVector<int>& sizes, const QVector<int>& least)
{
    const int n = qMin(sizes.size(), least.size());
    int owed = 0;
    for (int i = 0; i < n; ++i) {
        if (sizes[i] < least[i]) {
            owed += least[i] - sizes[i];
            sizes[i] = least[i];
        }
    }
    while (owed > 0) {
        int spare = 0;
        for (int i = 0; i < n; ++i)
            spare += qMax(0, sizes[i] - least[i]);
        if (spare == 0)
            return;
        const int paying = qMin(owed, spare);
        int paid = 0;
        for (int i = 0; i < n && paid < paying; ++i) {
            const int own = qMax(0, sizes[i] - least[i]);
            // Rounded up, so that every turn pays at least a pixel.
            const int part = std::min({own, paying - paid, int((qint64(own) * paying + spare - 1) / spare)});
            sizes[i] -= part;
            paid += part;
        }
        owed -= paid;
    }
}

GridController::GridController(QAbstractItemView* view, QHeaderView* header)
    : QObject(view)
    , view(view)
    , header(header)
{
    // Rows that arrive refit the columns, at most five times a second: an
    // alarm burst brings rows and changes many times a second, and measuring
    // the texts in view for each of them kept the GUI thread busy.
    refitSoon.setSingleShot(true);
    refitSoon.setInterval(200);
    connect(&refitSoon, &QTimer::timeout, this, &GridController::onRefitSoon);
    connect(header, &QHeaderView::sectionResized, this, &GridController::onSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &GridController::onSectionMoved);
}

void GridController::onModel()
{
    if (watched)
        disconnect(watched, nullptr, this, nullptr);
    watched = view->model();
    arrived.clear();
    arrivedMany = false;
    refitWhole = false;
    if (watched) {
        const auto later = [this] {
            refitWhole = true;
            if (valid && !refitSoon.isActive())
                refitSoon.start();
        };
        connect(watched, &QAbstractItemModel::rowsInserted, this,
                [this, later](const QModelIndex& parent, int first, int last) {
                    // Rows inserted at the top of a table shown from its top are
                    // measured alone: the other rows in view were measured
                    // before. Elsewhere, in a tree, or while scrolled down (the
                    // rows above then move into view), every row in view is.
                    const auto* table = qobject_cast<const QTableView*>(view);
                    const QScrollBar* bar = view->verticalScrollBar();
                    if (table == nullptr || parent.isValid() || bar->value() != bar->minimum()) {
                        later();
                        return;
                    }
                    // Of a block of rows (a burst of alarms shown together)
                    // only those in view are measured: the rows below the
                    // view's last one stay out of sight, as a refit of the
                    // whole leaves them too.
                    const int bottom = table->rowAt(view->viewport()->height() - 1);
                    const int shownLast = bottom < 0 ? last : std::min(last, bottom);
                    if (arrivedMany || arrived.size() + std::max(0, shownLast - first + 1) > arrivedMost) {
                        // A flood: the rows in view when the refit comes are
                        // measured instead.
                        arrived.clear();
                        arrivedMany = true;
                    } else {
                        for (int row = first; row <= shownLast; ++row)
                            arrived.append(QPersistentModelIndex(watched->index(row, 0)));
                    }
                    if (valid && !refitSoon.isActive())
                        refitSoon.start();
                });
        connect(watched, &QAbstractItemModel::modelReset, this, later);
        connect(watched, &QAbstractItemModel::layoutChanged, this, later);
        connect(watched, &QAbstractItemModel::dataChanged, this,
                [later](const QModelIndex&, const QModelIndex&, const QVector<int>& roles) {
                    // A change of colours or marks leaves the texts' widths as they were.
                    if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::FontRole))
                        later();
                });
    }
    header->setCascadingSectionResizes(false);
    header->setStretchLastSection(false);
    for (int i = 0; i < header->count() - 1; ++i)
        header->setSectionResizeMode(i, QHeaderView::Interactive);
    if (!pendingIndexes.isEmpty()) {
        applyOrder(pendingIndexes);
        pendingIndexes.clear();
    }
    // Listeners learn that the order may have changed.
    emit header->sectionMoved(-1, -1, -1);
    valid = false;
    // A hidden view is fitted when it is first shown.
    if (view->isVisible())
        emit header->sectionResized(-1, -1, 0);
}

void GridController::onRefitSoon()
{
    QList<QPersistentModelIndex> rows = std::exchange(arrived, {});
    const bool whole = std::exchange(refitWhole, false);
    if (std::exchange(arrivedMany, false) && !whole) {
        const auto* table = qobject_cast<const QTableView*>(view);
        const QAbstractItemModel* model = view->model();
        if (table != nullptr && model != nullptr && model->rowCount() > 0) {
            const int top = std::max(table->rowAt(0), 0);
            const int bottom = table->rowAt(view->viewport()->height() - 1);
            for (int row = top; row <= (bottom < 0 ? model->rowCount() - 1 : bottom); ++row)
                rows.append(QPersistentModelIndex(model->index(row, 0)));
        }
    }
    // A scroll bar that came with the rows narrows the view: refit then too.
    if (whole || header->length() != header->width() || !rowsFitColumns(view, header, rows))
        onResize();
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
        if (total <= width || total == previous)
            break;
        previous = total;
        fitted = false;
    }

    if (fitted) {
        QVector<int> least(n);
        for (int visual = 0; visual < n; ++visual)
            {
            const int logical = header->logicalIndex(visual);
            least[visual] = header->isSectionHidden(logical) ? 0 : leastSectionWidth(view, header, logical);
        }
        keepLeastWidths(widths, least);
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

int leastSectionWidth(const QAbstractItemView* view, const QHeaderView* header, int logical)
{
    const QAbstractItemModel* model = header->model();
    if (model == nullptr)
        return 0;
    // The title's section as the header sizes it from its contents.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = logical;
    option.orientation = header->orientation();
    option.text = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    const QVariant font = model->headerData(logical, Qt::Horizontal, Qt::FontRole);
    if (font.canConvert<QFont>())
        option.fontMetrics = QFontMetrics(qvariant_cast<QFont>(font));
    int title = 0;
    if (!option.text.isEmpty()) {
        if (header->isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
        title = size.width();
        if (header->isSortIndicatorShown())
            title += size.height() + header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    }
    // The rows in view, up to twice the designed width.
    const QVariant hint = model->headerData(logical, Qt::Horizontal, Qt::SizeHintRole);
    const int designed = hint.isValid() ? qvariant_cast<QSize>(hint).width() : header->width() / 2;
    const int rows = qMin(view->sizeHintForColumn(logical), 2 * designed);
    return qMin(qMax(title, rows), header->maximumSectionSize());
}

bool rowsFitColumns(const QAbstractItemView* view, const QHeaderView* header, const QList<QPersistentModelIndex>& rows)
{
    const QAbstractItemModel* model = header->model();
    if (model == nullptr)
        return true;
    for (const QPersistentModelIndex& row : rows) {
        if (!row.isValid())
            continue;
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            const QModelIndex cell = model->index(row.row(), logical, row.parent());
            // As leastSectionWidth counts a row: up to twice the designed
            // width; one pixel more for the table's grid line.
            const QVariant hint = model->headerData(logical, Qt::Horizontal, Qt::SizeHintRole);
            const int designed = hint.isValid() ? qvariant_cast<QSize>(hint).width() : header->width() / 2;
            const int needed = qMin(view->sizeHintForIndex(cell).width() + 1, 2 * designed);
            if (qMin(needed, header->maximumSectionSize()) > header->sectionSize(logical))
                return false;
        }
    }
    return true;
}

void widenToLeastWidths(const QAbstractItemView* view, QHeaderView* header)
{
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const int least = leastSectionWidth(view, header, logical);
        if (header->sectionSize(logical) < least)
            header->resizeSection(logical, least);
    }
}

void GridController::onSectionMoved(int, int, int)
{
}
