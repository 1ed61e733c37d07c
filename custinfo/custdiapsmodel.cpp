/*
 * Keeps a singleton tree of card ranges for every connection, fed through direct connections to
 * the Director. A connection row is added on setTvrkernel when online and removed otherwise,
 * setCustdiaps rebuilds that connection's ranges nested by idparent, and hasObjUpdates repaints
 * the range whose root object changed. Items are heap nodes owned by their parent under the
 * invisible rootItem, and each index's internal pointer names its item. CustdiaplistModel shows
 * the same singleton through a proxy sorted by the range column.
 */
#include "custinfo/custdiapsmodel.h"

#include "core/vocab/palette.h"
#include "director/director.h"

#include <QBrush>
#include <QSize>

namespace palette = velmor::tvra::color::palette;

namespace {

// Two blanks per level below the first.
QString diapIndent(int level)
{
    // Level 1 gets no indent, and level 3 gets four blanks.
    return QString(2 * qMax(0, level - 1), QLatin1Char(' '));
}

int diapRoleValue(const CustdiapsModel::CustdiapItem* item, int role)
{
    // Connection rows have no range and read -1; DiapIdRole gives the range id, and any other role
    // gives its root object.
    if (!item->custdiap)
        return -1;
    return role == CustdiapsModel::DiapIdRole ? item->custdiap->id : item->custdiap->idroot;
}

} // namespace

CustdiapsModel::CustdiapItem::~CustdiapItem()
{
    // Deleting an item deletes its whole subtree.
    qDeleteAll(children);
}

int CustdiapsModel::CustdiapItem::row() const
{
    // Searches the parent's list linearly; the root item reports row 0.
    return parent ? parent->children.indexOf(const_cast<CustdiapItem*>(this)) : 0;
}

CustdiapsModel* CustdiapsModel::getInstance()
{
    // Built on first use and shared by every CustdiaplistModel.
    static CustdiapsModel instance;
    return &instance;
}

CustdiapsModel::CustdiapsModel() : rootItem(std::make_unique<CustdiapItem>())
{
    Director* director = Director::getInstance();
    connect(director, &Director::setTvrkernel, this, &CustdiapsModel::setTvrkernel, Qt::DirectConnection);
    connect(director, &Director::setCustdiaps, this, &CustdiapsModel::setCustdiaps, Qt::DirectConnection);
    connect(director, &Director::hasObjUpdates, this, &CustdiapsModel::hasObjUpdates, Qt::DirectConnection);
}

CustdiapsModel::~CustdiapsModel() = default;

CustdiapsModel::CustdiapItem* CustdiapsModel::getItem(const QModelIndex& index) const
{
    // Invalid indexes and null pointers both map to the invisible root, so queries with an invalid
    // parent list the connections.
    if (index.isValid()) {
        if (auto* item = static_cast<CustdiapItem*>(index.internalPointer()))
            return item;
    }
    return rootItem.get();
}

int CustdiapsModel::setRootItem(int idtvrkernel, bool add)
{
    // Finds the connection's row. With add false the row is removed and its old number is still
    // returned; with add true the existing row is reused.
    for (int row = 0; row < rootItem->children.size(); ++row) {
        if (rootItem->children.at(row)->idtvrkernel == idtvrkernel) {
            if (!add)
                removeRows(row, 1, QModelIndex());
            return row;
        }
    }
    // An unknown connection without add gives -1.
    if (!add)
        return -1;
    // New connections are prepended, so the latest one is row 0.
    beginInsertRows(QModelIndex(), 0, 0);
    auto* item = new CustdiapItem;
    item->idtvrkernel = idtvrkernel;
    item->parent = rootItem.get();
    rootItem->children.prepend(item);
    endInsertRows();
    return 0;
}

void CustdiapsModel::setTvrkernel(int idtvrkernel, QString /*name*/, bool online)
{
    setRootItem(idtvrkernel, online);
}

void CustdiapsModel::setCustdiaps(int idtvrkernel, SharedCustdiaps custdiaps)
{
    // The connection row is ensured first, then emptied before the new ranges go in.
    const int row = setRootItem(idtvrkernel, true);
    const QModelIndex rootIndex = index(row, 0);
    CustdiapItem* root = getItem(rootIndex);
    if (!root->children.isEmpty())
        removeRows(0, root->children.size(), rootIndex);
    // positions groups input indexes by idparent, in input order, and skips null entries, so the
    // order in custdiaps sets the row order among siblings.
    QHash<int, QList<int>> positions;
    for (int i = 0; i < custdiaps.size(); ++i) {
        if (custdiaps.at(i))
            positions[custdiaps.at(i)->idparent].append(i);
    }
    putCustdiaplist(rootIndex, root, custdiaps, positions);
}

// Each list is taken out of the map when used, so a cycle or a self-parent
// can never be reached and no range is placed twice.
void CustdiapsModel::putCustdiaplist(const QModelIndex& parentIndex, CustdiapItem* item,
                                     const SharedCustdiaps& custdiaps, QHash<int, QList<int>>& positions)
{
    // The children of item are the ranges whose idparent equals item's iddiap; for the connection
    // row, that is the connection item's own iddiap.
    const QList<int> list = positions.take(item->iddiap);
    for (int k = 0; k < list.size(); ++k) {
        const SharedCustdiap& diap = custdiaps.at(list.at(k));
        // Each child gets its own insert signal at row k, which is also its index in item's
        // children, because item starts with no children here.
        beginInsertRows(parentIndex, k, k);
        auto* child = new CustdiapItem;
        child->iddiap = diap->id;
        child->idtvrkernel = item->idtvrkernel;
        // The level grows by one per nesting step and sets the indent used by LabelRole.
        child->level = item->level + 1;
        child->indent = diapIndent(child->level);
        child->custdiap = diap;
        child->parent = item;
        item->children.append(child);
        endInsertRows();
        // The recursion uses the index of the child just inserted as the parent of that child's
        // own rows.
        if (positions.contains(child->iddiap))
            putCustdiaplist(index(k, 0, parentIndex), child, custdiaps, positions);
    }
}

void CustdiapsModel::hasObjUpdates(int idtvrkernel, int idobj)
{
    // Only the first range with that root object, in depth-first row order, is signalled, and only
    // its column 0.
    const QModelIndex found = findObj(idtvrkernel, idobj);
    if (found.isValid())
        emit dataChanged(found, found);
}

QModelIndex CustdiapsModel::findDiap(int idtvrkernel, int iddiap) const
{
    return findBy(idtvrkernel, DiapIdRole, iddiap);
}

QModelIndex CustdiapsModel::findObj(int idtvrkernel, int idobj) const
{
    return findBy(idtvrkernel, RootObjIdRole, idobj);
}

QModelIndex CustdiapsModel::findBy(int idtvrkernel, int role, int value) const
{
    // The search covers one connection's subtree and skips the connection row itself.
    const CustdiapItem* root = nullptr;
    for (const CustdiapItem* item : qAsConst(rootItem->children)) {
        if (item->idtvrkernel == idtvrkernel) {
            root = item;
            break;
        }
    }
    if (!root)
        return QModelIndex();
    // Depth first in row order, each item before its children.
    QList<const CustdiapItem*> pending;
    // Children are pushed in reverse so that takeLast pops them in row order.
    for (int i = root->children.size() - 1; i >= 0; --i)
        pending.append(root->children.at(i));
    while (!pending.isEmpty()) {
        const CustdiapItem* item = pending.takeLast();
        if (diapRoleValue(item, role) == value)
            return createIndex(item->row(), 0, const_cast<CustdiapItem*>(item));
        for (int i = item->children.size() - 1; i >= 0; --i)
            pending.append(item->children.at(i));
    }
    return QModelIndex();
}

QModelIndex CustdiapsModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, and only columns 0 and 1 exist.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    if (column < 0 || column >= 2)
        return QModelIndex();
    CustdiapItem* item = getItem(parent);
    if (row < 0 || row >= item->children.size())
        return QModelIndex();
    return createIndex(row, column, item->children.at(row));
}

QModelIndex CustdiapsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    CustdiapItem* item = getItem(index);
    CustdiapItem* parentItem = item->parent;
    // Connection rows hang off the invisible root and so have no parent index.
    if (!parentItem || parentItem == rootItem.get())
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int CustdiapsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return getItem(parent)->children.size();
}

int CustdiapsModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 2;
}

QVariant CustdiapsModel::headerData(int section, Qt::Orientation /*orientation*/, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return section == 0 ? QStringLiteral("Владелец") : section == 1 ? QStringLiteral("Диапазон") : QString();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        if (section == 0)
            return QSize(150, 24);
        if (section == 1)
            return QSize(40, 24);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant CustdiapsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const CustdiapItem* item = getItem(index);
    const velmor::tvra::Custdiap* diap = item->custdiap.data();
    Director* director = Director::getInstance();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0) {
            if (diap)
                return diap->name;
            // Connection rows show the connection's name, or a dash when the Director has none.
            const QString name = director->getTvrkernelName(item->idtvrkernel);
            return QStringLiteral("Диапазоны (%1)").arg(name.isEmpty() ? QStringLiteral(" - ") : name);
        }
        if (index.column() == 1 && diap)
            return diap->range;
        return QVariant();
    case Qt::BackgroundRole: {
        if (!diap)
            return QBrush(palette::bg_green);
        // Driver objects (160) stand above the devices: the climb stops there.
        const int hwstate = director->hasObjHwstate(item->idtvrkernel, diap->idroot, {110, 102, 105, 107, 109}, 160);
        // A negative result gives no brush; 109 paints gray and any other state paints red.
        if (hwstate < 0)
            return QVariant();
        return QBrush(hwstate == 109 ? palette::bg_gray : palette::bg_red);
    }
    case TvrkernelIdRole:
        return item->idtvrkernel;
    case DiapIdRole:
        return diap ? QVariant(diap->id) : QVariant();
    case RootObjIdRole:
        return diap ? QVariant(diap->idroot) : QVariant();
    case LevelRole:
        return item->level;
    case LabelRole:
        if (!diap)
            return QVariant();
        // The label is the indent, the connection name, the range name, and the range in brackets.
        return QStringLiteral("%1%2 - %3 [%4]")
            .arg(item->indent, director->getTvrkernelName(item->idtvrkernel), diap->name, diap->range);
    default:
        return QVariant();
    }
}

bool CustdiapsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    CustdiapItem* item = getItem(parent);
    // Rejects empty or out-of-range spans without sending any signal.
    if (row < 0 || count < 1 || row + count > item->children.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        delete item->children.takeAt(row);
    endRemoveRows();
    return true;
}

CustdiaplistModel::CustdiaplistModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Every proxy shares the singleton source and starts sorted ascending by the range column.
    setSourceModel(CustdiapsModel::getInstance());
    sort(1, Qt::AscendingOrder);
}

void CustdiaplistModel::getData(const QModelIndex& index, int& idtvrkernel, int& iddiap, int& idrootobj) const
{
    // Missing roles, such as the range ids on connection rows, read -1.
    const auto roleInt = [&index](int role) {
        const QVariant value = index.data(role);
        return value.isValid() ? value.toInt() : -1;
    };
    idtvrkernel = roleInt(CustdiapsModel::TvrkernelIdRole);
    iddiap = roleInt(CustdiapsModel::DiapIdRole);
    idrootobj = roleInt(CustdiapsModel::RootObjIdRole);
}

QModelIndex CustdiaplistModel::find(int idtvrkernel, int iddiap) const
{
    // An unknown range gives an invalid source index, which maps to an invalid proxy index.
    return mapFromSource(CustdiapsModel::getInstance()->findDiap(idtvrkernel, iddiap));
}

bool CustdiaplistModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Ties under the default comparison fall back to the source row, so equal ranges keep their
    // source order.
    if (QSortFilterProxyModel::lessThan(left, right))
        return true;
    if (QSortFilterProxyModel::lessThan(right, left))
        return false;
    return left.row() < right.row();
}
