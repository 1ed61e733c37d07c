/*
 * Shows the reaction tree of SourceAlarmreactsModel through a sorting proxy. Executor rows keep
 * their order-key order, and reaction rows sort by the chosen column with missing times first.
 * After inserts, removals, resets and column-0 text changes it recounts the visible executors and
 * reactions and emits countChanged. The source brackets a batch of updates with changesBegin and
 * changesEnd; in between, dynamic sorting is off and any invalidation is deferred to the end of
 * the batch.
 */
#include "alarms/alarmreactsmodel.h"

#include "director/director.h"
#include "kernel/tvrkernel.h"

#include <QDateTime>

#include <utility>

using TreeSource = SourceAlarmreactsModel;

AlarmreactsModel::AlarmreactsModel(QObject* parent, int dictId, SourceAlarmreactsModel::Options options)
    : QSortFilterProxyModel(parent)
    , source(dictId, options, this)
{
    // Latest status first until the operator picks another column.
    sort(TreeSource::SectionUpdated, Qt::DescendingOrder);
    setSourceModel(&source);
    connect(&source, &QAbstractItemModel::rowsInserted, this, &AlarmreactsModel::onSourceRowsChanged);
    connect(&source, &QAbstractItemModel::rowsRemoved, this, &AlarmreactsModel::onSourceRowsChanged);
    connect(&source, &QAbstractItemModel::modelReset, this, &AlarmreactsModel::onCountChanged);
    connect(&source, &QAbstractItemModel::dataChanged, this, &AlarmreactsModel::onSourceDataChanged);
    connect(&source, &TreeSource::changesBegin, this, &AlarmreactsModel::onChangesBegin);
    connect(&source, &TreeSource::changesEnd, this, &AlarmreactsModel::onChangesEnd);
}

void AlarmreactsModel::setTvrkernel(int id)
{
    const Tvrkernel* current = nullptr;
    // Looks up the object now held under the id; it stays null for an unknown id.
    Director::getInstance()->useTvrkernel(id, [&current](const Tvrkernel* k) { current = k; });
    // Skips only when both the id and the object are unchanged, so a rebuilt object under the same
    // id rebinds the source.
    if (id == idtvrkernel && current == source.boundTvrkernel())
        return;
    idtvrkernel = id;
    source.setTvrkernel(id);
}

void AlarmreactsModel::setColumnTitle(SourceAlarmreactsModel::Section section, const QString& title)
{
    // Overrides the source's header text for that section; an empty title falls back to the
    // source's text.
    titles.insert(section, title);
}

QVariant AlarmreactsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        const QString title = titles.value(TreeSource::Section(section));
        if (!title.isEmpty())
            return title;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void AlarmreactsModel::sort(int column, Qt::SortOrder order)
{
    // The icons column does not sort: -1 turns sorting off and shows the rows in source order.
    QSortFilterProxyModel::sort(column == TreeSource::SectionIcons ? -1 : column, order);
}

bool AlarmreactsModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Executor rows always show; a reaction row with an empty title is hidden.
    if (!sourceParent.isValid())
        return true;
    return !source.index(sourceRow, TreeSource::SectionTitle, sourceParent).data().toString().isEmpty();
}

bool AlarmreactsModel::filterAcceptsColumn(int, const QModelIndex&) const
{
    return true;
}

namespace {

// Reaction times: a row without one comes first, then the earlier one.
bool timeLess(const QVariant& left, const QVariant& right)
{
    const QDateTime l = left.toDateTime();
    const QDateTime r = right.toDateTime();
    // Two null times are never less than each other, and a single null is less: null against 10:00
    // gives true, and 10:00 against null gives false.
    if (!l.isValid() || !r.isValid())
        return !l.isValid() && r.isValid();
    return l < r;
}

} // namespace

bool AlarmreactsModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    if (!left.parent().isValid() && !right.parent().isValid()) {
        // Executor rows always by ascending order key: the base sort turns
        // the comparison round for a descending order.
        const int l = left.data(TreeSource::OrderKeyRole).toInt();
        const int r = right.data(TreeSource::OrderKeyRole).toInt();
        // For keys 1 and 2 in descending order, (2,1) counts as less, so the base class's reversal
        // still puts 1 first.
        return sortOrder() == Qt::AscendingOrder ? l < r : l > r;
    }
    switch (left.column()) {
    case TreeSource::SectionTransferred:
        return timeLess(left.data(TreeSource::CallTimeRole), right.data(TreeSource::CallTimeRole));
    case TreeSource::SectionUpdated:
        return timeLess(left.data(TreeSource::StatusTimeRole), right.data(TreeSource::StatusTimeRole));
    case TreeSource::SectionIcons:
        return false;
    default:
        // Other columns compare display text as plain strings, so "10" sorts before "9".
        return left.data().toString() < right.data().toString();
    }
}

void AlarmreactsModel::onCountChanged()
{
    // Counts rows through the proxy, so hidden reaction rows are left out.
    const int execs = rowCount();
    int reacts = 0;
    for (int row = 0; row < execs; ++row)
        reacts += rowCount(index(row, 0));
    emit countChanged(execs, reacts);
}

void AlarmreactsModel::onSourceRowsChanged(const QModelIndex&, int, int)
{
    onCountChanged();
}

void AlarmreactsModel::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                           const QVector<int>& roles)
{
    // Only a change of the column-0 display text can hide or show a reaction row (an empty title),
    // so only such a change triggers a recount.
    if (topLeft.column() <= 0 && bottomRight.column() >= 0
        && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
        onCountChanged();
    // A change of the order key or the status time moves rows and needs a full invalidate; inside
    // a batch it is only marked.
    if (roles.contains(TreeSource::OrderKeyRole) || roles.contains(TreeSource::StatusTimeRole)) {
        if (inChanges)
            invalidatePending = true;
        else
            invalidate();
        return;
    }
    // Other changes are re-emitted on the proxy indexes of both corners.
    const QModelIndex first = mapFromSource(topLeft);
    const QModelIndex last = mapFromSource(bottomRight);
    // A hidden row has no place in the proxy to announce.
    if (first.isValid() && last.isValid())
        emit dataChanged(first, last, roles);
}

void AlarmreactsModel::onChangesBegin()
{
    inChanges = true;
    // The rows of one signal are re-sorted together at its end, not one by
    // one as each announces its change.
    setDynamicSortFilter(false);
}

void AlarmreactsModel::onChangesEnd()
{
    inChanges = false;
    // exchange reads the flag and clears it at once, so a single invalidate covers every change in
    // the batch.
    if (std::exchange(invalidatePending, false))
        invalidate();
    // Turning the dynamic order back on sorts once more, over rows already
    // in order after an invalidation.
    setDynamicSortFilter(true);
}
