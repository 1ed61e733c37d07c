#include "alarms/alarmpotmodel.h"

#include "core/util/utils.h"

#include <QDateTime>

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
