/*
 * Wraps the process-wide key-holder table in a proxy sorted by status, descending.
 */
#include "custinfo/xolistmodel.h"

#include "custinfo/xoinfosmodel.h"

XolistModel::XolistModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    sort(XoinfosModel::Status, Qt::DescendingOrder);
    setSourceModel(XoinfosModel::getInstance());
}
