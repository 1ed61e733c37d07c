/*
 * Proxy over a DinodesModel that hides column 0 unless enabled and sorts rows by the UserRole + 2
 * order key. The getData overloads read through mapToSource, each calling the shorter one and
 * adding one more field and one more null check.
 */
#include "uikit/models/dictmodel.h"

DictModel::DictModel(QObject* parent, DinodesModel* source)
    : QSortFilterProxyModel(parent)
{
    // lessThan ignores the column and compares order keys, so only the ascending direction matters
    // here.
    sort(0, Qt::AscendingOrder);
    setSourceModel(source);
}

void DictModel::setSectionIsActiveEnabled(bool enabled)
{
    sectionIsActiveEnabled = enabled;
    // invalidateFilter re-runs filterAcceptsColumn, so column 0 appears or disappears at once.
    invalidateFilter();
}

bool DictModel::filterAcceptsColumn(int column, const QModelIndex&) const
{
    return column != 0 || sectionIsActiveEnabled;
}

bool DictModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Rows without a key sort last: a missing left key is never less, a missing right key always
    // is, and two missing keys compare equal.
    const QVariant leftKey = left.data(Qt::UserRole + 2);
    if (!leftKey.isValid())
        return false;
    const QVariant rightKey = right.data(Qt::UserRole + 2);
    if (!rightKey.isValid())
        return true;
    return leftKey.toInt() < rightKey.toInt();
}

QVariant DictModel::sourceData(const QModelIndex& index, int role) const
{
    return mapToSource(index).data(role);
}

bool DictModel::getData(const QModelIndex& index, int& id) const
{
    bool isNumber = false;
    // A value that is not a number becomes -1, so the result is false.
    id = sourceData(index, Qt::UserRole + 1).toInt(&isNumber);
    if (!isNumber)
        id = -1;
    return id >= 0;
}

bool DictModel::getData(const QModelIndex& index, int& id, QString& name) const
{
    const bool hasId = getData(index, id);
    name = sourceData(index, Qt::UserRole + 3).toString();
    // Null, not empty: an empty name still counts as present.
    return hasId && !name.isNull();
}

bool DictModel::getData(const QModelIndex& index, int& id, QString& name, QString& xml) const
{
    const bool hasName = getData(index, id, name);
    xml = sourceData(index, Qt::UserRole + 4).toString();
    return hasName && !xml.isNull();
}
