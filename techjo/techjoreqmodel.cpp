/*
 * Narrows the journal's request list by execution state on top of the common filters, which the
 * constructor points at TechreqModel's request-date and card-number roles.
 */
#include "techjo/techjoreqmodel.h"

#include "techjo/techreqmodel.h"

TechjoReqModel::TechjoReqModel(TechreqModel* model, QObject* parent)
    : TechjoFilterModel(model, Qt::UserRole + 4, Qt::UserRole + 7, parent)
{
}

void TechjoReqModel::setFilterStatus(int value)
{
    status = value;
    fieldChanged();
}

bool TechjoReqModel::filtered() const
{
    return TechjoFilterModel::filtered() || status >= -1;
}

bool TechjoReqModel::acceptsItem(const QModelIndex& sourceItem) const
{
    // An unset date-time converts to an invalid date, so a request counts as passed only when role
    // + 5 holds a date.
    const bool passed = sourceItem.data(Qt::UserRole + 5).toDate().isValid();
    const bool carriedOut = sourceItem.data(Qt::UserRole + 6).toDate().isValid();
    switch (status) {
    case 1: return carriedOut;
    case 2: return !carriedOut;
    case 3: return passed && !carriedOut;
    case 4: return !passed;
    default: return true;
    }
}
