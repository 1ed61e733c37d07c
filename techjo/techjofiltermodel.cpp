/*
 * Implements the journal proxy's filtering. Each setter stores one field and re-filters at once
 * unless instant apply is off; in that case applyFilter() re-filters later. filterAcceptsRow tests
 * leaf rows against every field and all rows against the organisation, and data() adds the
 * alternate-row shading.
 */
#include "techjo/techjofiltermodel.h"

#include <QColor>

TechjoFilterModel::TechjoFilterModel(QAbstractItemModel* source, int dateRole, int custnumRole, QObject* parent)
    : QSortFilterProxyModel(parent)
    , dateRole(dateRole)
    , custnumRole(custnumRole)
{
    setSourceModel(source);
}

void TechjoFilterModel::setFilterCustnum(const QString& value)
{
    custnum = value;
    fieldChanged();
}

void TechjoFilterModel::setFilterDateStart(const QDate& date)
{
    dateStart = date;
    fieldChanged();
}

void TechjoFilterModel::setFilterDateEnd(const QDate& date)
{
    dateEnd = date;
    fieldChanged();
}

void TechjoFilterModel::setFilterTechman(int idxo)
{
    techman = idxo;
    fieldChanged();
}

void TechjoFilterModel::setFilterOrgserv(int idorgserv)
{
    orgserv = idorgserv;
    fieldChanged();
}

void TechjoFilterModel::setInstantFilterApply(bool on)
{
    // Going from deferred back to instant re-filters once, so fields set in the meantime take
    // effect; calling it while already instant does not re-filter.
    if (on && !instant)
        applyFilter();
    instant = on;
}

void TechjoFilterModel::fieldChanged()
{
    if (instant)
        applyFilter();
}

void TechjoFilterModel::applyFilter()
{
    invalidateFilter();
    emit filterChanged();
}

bool TechjoFilterModel::filtered() const
{
    // -2 is the value meaning any technician or organisation, so -1 (none assigned) still counts
    // as filtering.
    return !custnum.isEmpty() || dateStart.isValid() || dateEnd.isValid() || techman >= -1 || orgserv >= -1;
}

bool TechjoFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex item = sourceModel()->index(sourceRow, 0, sourceParent);
    // Only leaf rows get the field tests; group rows and invalid items go straight to the
    // organisation test below.
    if (item.isValid() && (item.flags() & Qt::ItemNeverHasChildren)) {
        if (techman >= -1 && item.data(Qt::UserRole + 2).toInt() != techman)
            return false;
        if (dateStart.isValid() || dateEnd.isValid()) {
            const QDate date = item.data(dateRole).toDate();
            // A row with no valid date is refused as soon as either bound is set.
            if (!date.isValid() || (dateStart.isValid() && date < dateStart) || (dateEnd.isValid() && date > dateEnd))
                return false;
        }
        if (!custnum.isEmpty() && item.data(custnumRole).toString() != custnum)
            return false;
        if (!acceptsItem(item))
            return false;
    }
    // Group rows answer this role with their group id, so with orgserv 5 the group of organisation
    // 7 is refused and its rows go with it.
    return orgserv < -1 || item.data(Qt::UserRole + 3).toInt() == orgserv;
}

bool TechjoFilterModel::filterAcceptsColumn(int /*sourceColumn*/, const QModelIndex& /*sourceParent*/) const
{
    return true;
}

bool TechjoFilterModel::acceptsItem(const QModelIndex& /*sourceItem*/) const
{
    return true;
}

QVariant TechjoFilterModel::data(const QModelIndex& index, int role) const
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return QVariant();
    const QVariant value = source.data(role);
    // Rows 0, 2, 4 and so on within a parent get light grey when the source gives them no
    // background.
    if (role == Qt::BackgroundRole && !value.isValid() && index.row() % 2 == 0)
        return QColor(220, 220, 220);
    return value;
}
