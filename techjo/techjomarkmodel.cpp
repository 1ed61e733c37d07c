/*
 * Mark proxy: dates from UserRole+5, card numbers from UserRole+4.
 */
#include "techjo/techjomarkmodel.h"

#include "techjo/techmarkmodel.h"

TechjoMarkModel::TechjoMarkModel(TechmarkModel* model, QObject* parent)
    : TechjoFilterModel(model, Qt::UserRole + 5, Qt::UserRole + 4, parent)
{
}
