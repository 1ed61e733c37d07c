/*
 * Holds three parallel lists, id with sort key, label and check flag, which every insertion,
 * removal and move changes together between the begin and end notices so a row number means the
 * same in each. positionOf() decides where a new row goes from the sort type, and set() reuses it
 * to move a row whose key changed. A single check flips through setData() with a narrow change
 * notice, while bulk check changes reset the model. The hooks onInserted() and onRemoved() run
 * after views have been told.
 */
#include "uikit/models/itemlistmodel.h"

// checkRoles is sent when setData() flips a check, changeRoles when set() renames a row.
const QVector<int> ItemListModel::checkRoles{Qt::CheckStateRole};
const QVector<int> ItemListModel::changeRoles{Qt::DisplayRole, Qt::UserRole};

ItemListModel::ItemListModel(QObject* parent, SortType sortType, bool checkable)
    : QAbstractListModel(parent)
    , checkable(checkable)
    , sortType(sortType)
{
}

int ItemListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : rows.size();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    // Guards against indexes that outlived removed rows.
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:      // an editable combo box shows its current item by this role
    // The label is given under this role as well.
    case Qt::UserRole + 1:
        return labels.at(row);
    case Qt::UserRole:
        return rows.at(row).first;
    case Qt::CheckStateRole:
        // A check state, not a boolean: a view would read true as partly checked.
        if (!checkable)
            return QVariant();
        return int(checks.at(row) ? Qt::Checked : Qt::Unchecked);
    default:
        return QVariant();
    }
}

bool ItemListModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.row() >= rows.size() || role != Qt::CheckStateRole || !checkable)
        return false;
    // The given value is ignored: the flag is always flipped.
    checks[index.row()] = !checks.at(index.row());
    emit dataChanged(index, index, checkRoles);
    return true;
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (checkable && index.isValid())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

int ItemListModel::indexOf(int id) const
{
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).first == id)
            return row;
    }
    return -1;
}

int ItemListModel::positionOf(const QString& label, int key) const
{
    // Binary search over the whole list, valid only while the rows are already in this order.
    int low = 0;
    int high = rows.size();
    switch (sortType) {
    case SortByKey:
        // A key of 0 or more goes ahead of its equals, a negative one behind
        // them, so rows appended with key -1 keep their order of arrival.
        while (low < high) {
            const int middle = (low + high) / 2;
            const int other = rows.at(middle).second;
            // Keys [-1,-1,5] with a new key -1: the first two satisfy other <= -1, so the row
            // lands at 2, after its equals; a new key 5 stops at 2 instead, ahead of the existing
            // 5.
            if (key >= 0 ? other < key : other <= key)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    case SortByLabel:
        // A lower bound: a new label goes ahead of labels equal to it when case is ignored.
        while (low < high) {
            const int middle = (low + high) / 2;
            if (QString::compare(labels.at(middle), label, Qt::CaseInsensitive) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    // SortNewestFirst and any other value put the row first.
    default:
        return 0;
    }
}

int ItemListModel::firstId() const
{
    return rows.first().first;
}

bool ItemListModel::isEmpty() const
{
    return rows.isEmpty();
}

bool ItemListModel::containsId(int id) const
{
    return indexOf(id) >= 0;
}

bool ItemListModel::isChecked(int id) const
{
    const int row = indexOf(id);
    // An absent id reads as unchecked.
    return row >= 0 && checks.at(row);
}

QString ItemListModel::getLabel(int id) const
{
    const int row = indexOf(id);
    return row >= 0 ? labels.at(row) : QString();
}

void ItemListModel::setModified()
{
    modifiedFlag = true;
    emit modified();
}

bool ItemListModel::isModified() const
{
    return modifiedFlag;
}

void ItemListModel::insert(int id, const QString& label, int key)
{
    const int row = positionOf(label, key);
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(row, qMakePair(id, key));
    labels.insert(row, label);
    checks.insert(row, false);
    endInsertRows();
    onInserted();
}

void ItemListModel::append(int id, const QString& label)
{
    // Key -1 sorts before keys of 0 or more and, by positionOf(), after other -1 keys.
    insert(id, label, -1);
}

void ItemListModel::set(int id, const QString& label, int key)
{
    const int row = indexOf(id);
    if (row < 0) {
        insert(id, label, key);
        return;
    }
    // Only a changed key can move the row, so under SortByLabel a rename alone leaves it where it
    // is.
    labels[row] = label;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, changeRoles);
    if (rows.at(row).second == key)
        return;

    // The place among the other rows: positionOf() still counts this row.
    int place = positionOf(label, key);
    // Row 1 with a computed place of 4 belongs at 3 once it is taken out of the list.
    if (place > row)
        --place;
    if (place == row) {
        rows[row].second = key;
        return;
    }
    // beginMoveRows wants the destination as a row of the list before the move, so moving down
    // adds one: row 1 to place 3 is announced with destination 4.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), place > row ? place + 1 : place);
    // The key is set before the move so it goes along with its row.
    rows[row].second = key;
    rows.move(row, place);
    labels.move(row, place);
    checks.move(row, place);
    endMoveRows();
}

void ItemListModel::remove(int id)
{
    const int row = indexOf(id);
    if (row >= 0)
        removeRow(row);
}

void ItemListModel::removeRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    rows.removeAt(row);
    labels.removeAt(row);
    checks.removeAt(row);
    endRemoveRows();
    onRemoved();
}

void ItemListModel::removeIfAbsent(const QList<int>& ids)
{
    // Ids are gathered first because each removal changes the list being walked.
    QList<int> absent;
    for (const auto& row : qAsConst(rows)) {
        if (!ids.contains(row.first))
            absent.append(row.first);
    }
    for (int id : qAsConst(absent))
        remove(id);
}

void ItemListModel::clear()
{
    // An empty model gets no reset and no onRemoved() call.
    if (rows.isEmpty())
        return;
    beginResetModel();
    rows.clear();
    labels.clear();
    checks.clear();
    endResetModel();
    onRemoved();
}

QList<QPair<int, QString>> ItemListModel::getChecks() const
{
    QList<QPair<int, QString>> result;
    for (int row = 0; row < rows.size(); ++row) {
        if (checks.at(row))
            result.append(qMakePair(rows.at(row).first, labels.at(row)));
    }
    return result;
}

QSet<int> ItemListModel::getCheckIds() const
{
    QSet<int> result;
    for (int row = 0; row < rows.size(); ++row) {
        if (checks.at(row))
            result.insert(rows.at(row).first);
    }
    return result;
}

void ItemListModel::setCheckIds(const QSet<int>& ids)
{
    // Views are told even when there is nothing to check.
    beginResetModel();
    for (int row = 0; row < rows.size(); ++row)
        checks[row] = ids.contains(rows.at(row).first);
    endResetModel();
}

void ItemListModel::checkIf(const std::function<bool(int, bool)>& fn)
{
    if (rows.isEmpty())
        return;
    beginResetModel();
    for (int row = 0; row < rows.size(); ++row)
        checks[row] = fn(rows.at(row).first, checks.at(row));
    endResetModel();
}

void ItemListModel::checkAll()
{
    checkIf([](int, bool) { return true; });
}

void ItemListModel::checkNone()
{
    checkIf([](int, bool) { return false; });
}

void ItemListModel::checkInvert()
{
    checkIf([](int, bool checked) { return !checked; });
}

void ItemListModel::onInserted()
{
}

void ItemListModel::onRemoved()
{
}
