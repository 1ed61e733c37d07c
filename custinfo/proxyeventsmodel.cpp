/*
 * Puts an owned EventsModel in the order the grids use and drops the connection-name column. The
 * source model is created as this proxy's child, so both live and die together.
 */
#include "custinfo/proxyeventsmodel.h"

#include <QDateTime>

ProxyEventsModel::ProxyEventsModel(QObject* parent, bool dayRows, int cacheSize)
    : QSortFilterProxyModel(parent)
    , hiddenColumns{EventsModel::kernelNameColumn}
    , events(new EventsModel(dayRows, cacheSize, this))
{
    setSourceModel(events);
    setDynamicSortFilter(true);
    // Ascending order under the reversed lessThan puts the newest rows on top. Dynamic sorting
    // keeps new rows in place as they arrive.
    sort(0, Qt::AscendingOrder);
}

// "Less" puts a row higher: the later time first, then the larger id.
bool ProxyEventsModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QDateTime l = left.data(EventsModel::TimeRole).toDateTime();
    const QDateTime r = right.data(EventsModel::TimeRole).toDateTime();
    // Times are compared unless both are null. When both are null, or the times are equal, the ids
    // decide: id 7 goes above id 5.
    if (!(l.time().isNull() && r.time().isNull())) {
        if (r < l)
            return true;
        if (l < r)
            return false;
    }
    return left.data(EventsModel::IdeventRole).toInt() > right.data(EventsModel::IdeventRole).toInt();
}

bool ProxyEventsModel::filterAcceptsColumn(int column, const QModelIndex&) const
{
    return !hiddenColumns.contains(column);
}
