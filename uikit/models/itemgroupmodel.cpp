/*
 * Keeps the two-level structure in four containers that must stay in step: the group records in
 * display order, each group's item records keyed by group id, an item-to-group map, and every item
 * id in order of arrival for flat mode. With grouping on, indexes point at the heap records; with
 * it off, they carry the item id. insert() and remove() update all four and announce rows in the
 * present mode only, while append() and clear() announce nothing and belong inside a model reset.
 * The model owns the records and deletes them in remove() and clear().
 */
#include "uikit/models/itemgroupmodel.h"

ItemGroupModel::ItemGroupModel(int columns, bool grouping, QObject* parent, QColor groupColour)
    : QAbstractItemModel(parent)
    , columns(columns)
    , groupColour(groupColour)
    , grouping(grouping)
{
}

ItemGroupModel::~ItemGroupModel()
{
    // clear() emits nothing, so it can run while the model is being destroyed; it deletes every
    // record.
    clear();
}

void ItemGroupModel::clear()
{
    // Item and group records are heap objects owned here; they are deleted before the containers
    // forget their pointers.
    for (const Items& items : qAsConst(groupItems))
        qDeleteAll(items);
    qDeleteAll(groups);
    groups.clear();
    groupItems.clear();
    itemGroups.clear();
    flatIds.clear();
}

const ItemGroupModel::Item* ItemGroupModel::recordOf(const QModelIndex& index) const
{
    // Only meaningful for indexes made with grouping on; in flat mode the same field holds an item
    // id, not a record.
    return static_cast<const Item*>(index.internalPointer());
}

int ItemGroupModel::groupRowOf(int groupId) const
{
    return indexOf(groupId, &groups);
}

int ItemGroupModel::indexOf(int id, const Items* list) const
{
    if (!list)
        return -1;
    for (int row = 0; row < list->size(); ++row) {
        if (list->at(row)->id == id)
            return row;
    }
    return -1;
}

QModelIndex ItemGroupModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columns)
        return QModelIndex();
    if (!grouping) {
        if (parent.isValid() || row >= flatIds.size())
            return QModelIndex();
        // Flat indexes carry the item id itself as internal id, so data() needs no look-up to find
        // it.
        return createIndex(row, column, quintptr(flatIds.at(row)));
    }
    const Items* list = &groups;
    if (parent.isValid()) {
        const Item* group = recordOf(parent);
        // Matches rowCount(): only column 0 of a group row has children.
        if (!group->isGroup || parent.column() != 0)
            return QModelIndex();
        const auto found = groupItems.constFind(group->id);
        if (found == groupItems.constEnd())
            return QModelIndex();
        list = &found.value();
    }
    if (row >= list->size())
        return QModelIndex();
    return createIndex(row, column, list->at(row));
}

QModelIndex ItemGroupModel::parent(const QModelIndex& index) const
{
    if (!grouping || !index.isValid())
        return QModelIndex();
    const Item* item = recordOf(index);
    if (item->isGroup)
        return QModelIndex();
    // The parent is found through the item-to-group map and then the group's row, and it is always
    // the group's column-0 cell.
    const int groupRow = groupRowOf(itemGroups.value(item->id));
    if (groupRow < 0)
        return QModelIndex();
    return createIndex(groupRow, 0, groups.at(groupRow));
}

int ItemGroupModel::rowCount(const QModelIndex& parent) const
{
    if (!grouping)
        return parent.isValid() ? 0 : flatIds.size();
    if (!parent.isValid())
        return groups.size();
    // Only the first cell of a group row has children, so that every child's
    // parent is the index it was reached from.
    const Item* item = recordOf(parent);
    if (!item->isGroup || parent.column() != 0)
        return 0;
    return groupItems.value(item->id).size();
}

int ItemGroupModel::columnCount(const QModelIndex& /*parent*/) const
{
    return columns;
}

QVariant ItemGroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Only read as a record in grouping mode, since flat indexes hold an id there.
    const bool isGroup = grouping && recordOf(index)->isGroup;
    const int id = grouping ? recordOf(index)->id : int(index.internalId());
    if (role == Qt::SizeHintRole)
        return sectionSize(index.column());
    // Qt::UserRole is 256, so every custom role goes to the subclass; the size hint above applies
    // to all cells, group or item.
    if (role > 255)
        return isGroup ? roleGroup(id, role) : roleValue(id, role);
    if (role == Qt::DisplayRole) {
        if (!isGroup)
            return sectionValue(id, index.column());
        // A group row shows its title only in its first column.
        return index.column() == 0 ? QVariant(groupTitle(id)) : QVariant();
    }
    if (role == Qt::BackgroundRole && isGroup)
        return groupColour;
    return QVariant();
}

QVariant ItemGroupModel::headerData(int section, Qt::Orientation /*orientation*/, int role) const
{
    if (role == Qt::DisplayRole)
        return sectionTitle(section);
    if (role == Qt::SizeHintRole)
        return sectionSize(section);
    return QVariant();
}

Qt::ItemFlags ItemGroupModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // Every flat row and every item row is a leaf, so views need not ask for their children.
    if (index.isValid() && !(grouping && recordOf(index)->isGroup))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

bool ItemGroupModel::isGroupingEnabled() const
{
    return grouping;
}

void ItemGroupModel::setGrouping(bool on)
{
    if (on == grouping)
        return;
    // The whole index tree differs between modes and old indexes hold the other mode's internal
    // data, so only a reset is fit.
    beginResetModel();
    grouping = on;
    endResetModel();
}

void ItemGroupModel::update(int groupId)
{
    if (!grouping)
        return;
    const int row = groupRowOf(groupId);
    if (row < 0)
        return;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell);
}

QModelIndex ItemGroupModel::itemIndex(int groupId, int id) const
{
    // An absent id gives -1 here, and index() turns it into an invalid index.
    if (!grouping)
        return index(flatIds.indexOf(id), 0);
    const auto found = groupItems.constFind(groupId);
    const Items* items = found == groupItems.constEnd() ? nullptr : &found.value();
    // A missing group gives a null list, -1, and so an invalid index.
    return index(indexOf(id, items), 0, index(groupRowOf(groupId), 0));
}

void ItemGroupModel::placeItem(int groupId, int id)
{
    // The flat list gets the id at its end whatever the group, so flat order is order of arrival
    // across all groups.
    groupItems[groupId].append(new Item{id, false});
    itemGroups.insert(id, groupId);
    flatIds.append(id);
}

int ItemGroupModel::insert(int groupId, int id)
{
    const auto present = itemGroups.constFind(id);
    // Same group: only a refresh. Another group: the item is first removed with notices, which may
    // drop its old group, then added at the end of the new one.
    if (present != itemGroups.constEnd()) {
        if (present.value() == groupId) {
            const QModelIndex cell = itemIndex(groupId, id);
            emit dataChanged(cell, cell);
            return 1;
        }
        remove(id);
    }
    // A new group is a row only in grouping mode, so its insertion is announced only then.
    if (groupRowOf(groupId) < 0) {
        if (grouping)
            beginInsertRows(QModelIndex(), groups.size(), groups.size());
        groups.append(new Item{groupId, true});
        groupItems.insert(groupId, Items());
        if (grouping)
            endInsertRows();
    }
    // The item goes last; e.g. a group holding 3 items gets the new one as row 3 under the group's
    // cell.
    if (grouping) {
        const int count = groupItems.value(groupId).size();
        beginInsertRows(index(groupRowOf(groupId), 0), count, count);
    } else {
        beginInsertRows(QModelIndex(), flatIds.size(), flatIds.size());
    }
    placeItem(groupId, id);
    endInsertRows();
    return 0;
}

void ItemGroupModel::append(int groupId, int id)
{
    // No notices, as the caller is inside a model reset.
    if (groupRowOf(groupId) < 0) {
        groups.append(new Item{groupId, true});
        groupItems.insert(groupId, Items());
    }
    placeItem(groupId, id);
}

int ItemGroupModel::remove(int id)
{
    const auto present = itemGroups.constFind(id);
    if (present == itemGroups.constEnd())
        return 0;
    const int groupId = present.value();
    Items& items = groupItems[groupId];
    const int itemRow = indexOf(id, &items);
    const int flatRow = flatIds.indexOf(id);
    const int groupRow = groupRowOf(groupId);

    // Both structures change, but only the mode being shown has its row removal announced.
    if (grouping)
        beginRemoveRows(index(groupRow, 0), itemRow, itemRow);
    else
        beginRemoveRows(QModelIndex(), flatRow, flatRow);
    itemGroups.remove(id);
    delete items.takeAt(itemRow);
    flatIds.removeAt(flatRow);
    endRemoveRows();

    // The group goes with its last item, in a second removal announced separately.
    if (!items.isEmpty())
        return 0;
    if (grouping)
        beginRemoveRows(QModelIndex(), groupRow, groupRow);
    delete groups.takeAt(groupRow);
    groupItems.remove(groupId);
    if (grouping)
        endRemoveRows();
    return groupId;
}
