#include "alarms/alarmpotmodel.h"

#include "core/util/utils.h"

#include <QDateTime>

#include <algorithm>

AlarmpotModel::AlarmpotModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    hiddenColumns.insert(AlarmsModel::SectionTvrkernel);
    init();
}

AlarmpotModel::AlarmpotModel(QObject* parent, int idpot, std::initializer_list<AlarmsModel::Section> sections)
    : QSortFilterProxyModel(parent), idpot(idpot)
{
    QSet<int> shown;
    for (AlarmsModel::Section section : sections)
        shown.insert(section);
    shownSections = shown;
    init();
}

void AlarmpotModel::init()
{
    setSourceModel(AlarmsModel::getInstance());
    setDynamicSortFilter(true);
    sort(AlarmsModel::SectionTime, Qt::DescendingOrder);
    // A change of the source's rows reaches the proxy through this model
    // first: the base class re-filters every changed row and, whenever the
    // time column lies in the changed range, sorts each of them in again.
    // A new alarm repaints all alarms of its object (their colours), which
    // on a long list of one object made each alarm cost a sort of the whole
    // pot. The base class connects by name; without that connection (another
    // Qt) it keeps its own handling.
    const bool own = disconnect(sourceModel(), SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)), this,
                                SLOT(_q_sourceDataChanged(QModelIndex, QModelIndex, QVector<int>)));
    if (own)
        connect(sourceModel(), &QAbstractItemModel::dataChanged, this, &AlarmpotModel::onSourceDataChanged);
}

// Colours alone change neither the pot nor the time: such a change is passed
// on as the same change of the rows shown, without filtering or sorting
// again. Any other change takes the base class's way.
void AlarmpotModel::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QVector<int>& roles)
{
    const bool coloursOnly = !roles.isEmpty() && std::all_of(roles.cbegin(), roles.cend(), [](int role) {
        return role == Qt::BackgroundRole || role == Qt::ForegroundRole;
    });
    if (!coloursOnly) {
        QMetaObject::invokeMethod(this, "_q_sourceDataChanged", Qt::DirectConnection, Q_ARG(QModelIndex, topLeft),
                                  Q_ARG(QModelIndex, bottomRight), Q_ARG(QVector<int>, roles));
        return;
    }
    if (!topLeft.isValid() || !bottomRight.isValid() || columnCount() == 0)
        return;
    // Rows are looked up through a column the proxy shows.
    const QModelIndex parent = topLeft.parent();
    int column = 0;
    while (column < sourceModel()->columnCount(parent) && !filterAcceptsColumn(column, parent))
        ++column;
    int first = -1;
    int last = -1;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex shown = mapFromSource(sourceModel()->index(row, column, parent));
        if (!shown.isValid())
            continue;
        first = first < 0 ? shown.row() : std::min(first, shown.row());
        last = std::max(last, shown.row());
    }
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1), roles);
}

void AlarmpotModel::setPot(int pot)
{
    if (pot == idpot)
        return;
    idpot = pot;
    emit filterChanged(pot);
    invalidateFilter();
}

bool AlarmpotModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const
{
    const QModelIndex index = sourceModel()->index(source_row, 0, source_parent);
    return velmor::utils::var2int(index.data(AlarmsModel::PotRole), 0) == idpot;
}

bool AlarmpotModel::filterAcceptsColumn(int source_column, const QModelIndex&) const
{
    if (shownSections && !shownSections->contains(source_column))
        return false;
    return !hiddenColumns.contains(source_column);
}

bool AlarmpotModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // By time alone, turned with the direction, so that the newest alarm is
    // on top either way.
    const QDateTime l = left.data(AlarmsModel::TimeRole).toDateTime();
    const QDateTime r = right.data(AlarmsModel::TimeRole).toDateTime();
    return sortOrder() == Qt::DescendingOrder ? l < r : r < l;
}
