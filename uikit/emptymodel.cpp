/*
 * Answers every query with nothing: no rows, no columns, invalid indexes and empty data, so a view
 * given this model shows no items.
 */
#include "uikit/emptymodel.h"

namespace velmor::tvra::mvc {

EmptyModel::EmptyModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

QModelIndex EmptyModel::index(int, int, const QModelIndex&) const
{
    return {};
}

QModelIndex EmptyModel::parent(const QModelIndex&) const
{
    return {};
}

int EmptyModel::rowCount(const QModelIndex&) const
{
    return 0;
}

int EmptyModel::columnCount(const QModelIndex&) const
{
    return 0;
}

QVariant EmptyModel::data(const QModelIndex&, int) const
{
    return {};
}

} // namespace velmor::tvra::mvc
