#pragma once

#include "custinfo/eventsmodel.h"

#include <QSet>
#include <QSortFilterProxyModel>

// An event list as the grids show it: newest first (events of equal time by
// descending event id), without the connection-name column. Owns its
// EventsModel, which the feeders reach through eventsModel().
class ProxyEventsModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    ProxyEventsModel(QObject* parent, bool dayRows, int cacheSize);

    EventsModel* eventsModel() const { return events; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsColumn(int column, const QModelIndex& parent) const override;

private:
    QSet<int> hiddenColumns;
    EventsModel* events;
};
