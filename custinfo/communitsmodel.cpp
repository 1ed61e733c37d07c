/*
 * Keeps, for each Kernel connection, a tree of its communication units that stores only ids, and
 * asks the Director for every label, colour, address and active flag when a view reads a cell.
 * Director signals arrive queued: setTvrkernel adds or drops a connection row through setRootItem,
 * and setCommunits replaces that row's subtree by grouping the records by parent id and placing
 * them recursively with putCommunitlist. updCommunits locates a unit with a depth-first search and
 * emits dataChanged, so views read the cell again. CommunitlistModel wraps the single shared
 * instance, hiding inactive rows and ordering units by local address.
 */
#include "custinfo/communitsmodel.h"

#include "core/util/utils.h"
#include "core/vocab/palette.h"
#include "director/director.h"

#include <QBrush>
#include <QSize>

namespace palette = velmor::tvra::color::palette;

namespace {

// The object controller: the one unit type ordered by its local address.
constexpr int objtypeController = 155;

// Hardware states 2, 101, 104, 106 and 108 give green and 109 gives grey. Any other value,
// including one the Director does not know, gives red.
QBrush communitBrush(int hwstate)
{
    switch (hwstate) {
    case 2:
    case 101:
    case 104:
    case 106:
    case 108:
        return QBrush(palette::bg_green);
    case 109:
        return QBrush(palette::bg_gray);
    default:
        return QBrush(palette::bg_red);
    }
}

} // namespace

// Each child's destructor deletes its own children, so deleting one item frees its whole subtree.
// removeRows and setCommunits rely on this.
CommunitsModel::CommunitItem::~CommunitItem()
{
    qDeleteAll(children);
}

// The model is created on the first call, has no parent and is never destroyed. Every
// CommunitlistModel shows this same instance.
CommunitsModel* CommunitsModel::getInstance()
{
    static auto* instance = new CommunitsModel(nullptr);
    return instance;
}

// The connections are queued, so the slots run in the model's own thread whichever thread emits
// the signal.
CommunitsModel::CommunitsModel(QObject* parent)
    : QAbstractItemModel(parent)
{
    Director* director = Director::getInstance();
    connect(director, &Director::setTvrkernel, this, &CommunitsModel::setTvrkernel, Qt::QueuedConnection);
    connect(director, &Director::setCommunits, this, &CommunitsModel::setCommunits, Qt::QueuedConnection);
    connect(director, &Director::updCommunits, this, &CommunitsModel::updCommunits, Qt::QueuedConnection);
}

CommunitsModel::~CommunitsModel() = default;

// The name is ignored; only whether the connection is online changes the tree.
void CommunitsModel::setTvrkernel(int idtvrkernel, QString, bool online)
{
    setRootItem(idtvrkernel, online);
}

// The search is linear over the connection rows. A new row is prepended, so earlier rows move
// down: with connections 5 and 7 at rows 0 and 1, adding 9 puts 9 at 0, 5 at 1 and 7 at 2.
int CommunitsModel::setRootItem(int idtvrkernel, bool online)
{
    for (int row = 0; row < root.children.size(); ++row) {
        if (root.children.at(row)->idtvrkernel == idtvrkernel) {
            // After the removal, the returned number is the position the row had before it was
            // removed.
            if (!online)
                removeRows(row, 1, QModelIndex());
            return row;
        }
    }
    if (!online)
        return -1;
    beginInsertRows(QModelIndex(), 0, 0);
    auto* item = new CommunitItem;
    item->idtvrkernel = idtvrkernel;
    item->parent = &root;
    root.children.prepend(item);
    endInsertRows();
    return 0;
}

void CommunitsModel::setCommunits(int idtvrkernel, SharedObjrecs communits)
{
    // With online true, setRootItem always returns a valid row, so the at() below cannot go out of
    // range.
    const int row = setRootItem(idtvrkernel, true);
    const QModelIndex kernelIndex = index(row, 0);
    CommunitItem* kernelItem = root.children.at(row);
    // Any previous equipment is dropped first, so a second list replaces the first instead of
    // being added to it.
    if (!kernelItem->children.isEmpty())
        removeRows(0, kernelItem->children.size(), kernelIndex);

    // A parent id that is not among the received ids files its record under -1, the connection
    // row. For example, A (id 10, parent 3) and B (id 11, parent 10) give byParent[-1] = [A] and
    // byParent[10] = [B], so A goes under the connection row and B under A.
    QSet<int> ids;
    for (const SharedObjrec& obj : qAsConst(communits))
        ids.insert(obj->id);
    ParentMap byParent;
    for (int position = 0; position < communits.size(); ++position) {
        const int parentId = communits.at(position)->parent;
        byParent[ids.contains(parentId) ? parentId : -1].append(position);
    }
    // Records whose parent chain never reaches the connection's row (two
    // naming each other) stay in the map and are left out.
    putCommunitlist(kernelIndex, kernelItem, communits, byParent);
}

void CommunitsModel::putCommunitlist(const QModelIndex& parentIndex, CommunitItem* parentItem,
                                     const SharedObjrecs& objs, ParentMap& byParent)
{
    // The connection row's idobj is -1, so the first call picks up the -1 bucket. Erasing the key
    // after copying its positions means each bucket is placed only once. If two records share an
    // id, only the first of them receives the children.
    const auto entry = byParent.find(parentItem->idobj);
    if (entry == byParent.end())
        return;
    const QList<int> positions = entry.value();
    byParent.erase(entry);
    for (int i = 0; i < positions.size(); ++i) {
        // parentItem has no children on entry, so i is also the append position. Children keep the
        // order in which their records arrived.
        beginInsertRows(parentIndex, i, i);
        auto* item = new CommunitItem;
        item->idobj = objs.at(positions.at(i))->id;
        item->idtvrkernel = parentItem->idtvrkernel;
        item->parent = parentItem;
        parentItem->children.append(item);
        endInsertRows();
        // The row's insertion has finished before the recursive call, so index(i, 0, parentIndex)
        // already resolves to it.
        if (byParent.contains(item->idobj))
            putCommunitlist(index(i, 0, parentIndex), item, objs, byParent);
    }
}

void CommunitsModel::updCommunits(int idtvrkernel, int idobj)
{
    // An unknown connection or unit gives an invalid index, and then nothing is emitted.
    const QModelIndex found = find(idtvrkernel, idobj);
    if (found.isValid())
        emit dataChanged(found, found);
}

QModelIndex CommunitsModel::find(int idtvrkernel, int idobj) const
{
    for (CommunitItem* kernelItem : root.children) {
        if (kernelItem->idtvrkernel != idtvrkernel)
            continue;
        // Depth first, each row before its children.
        QList<CommunitItem*> pending(kernelItem->children.crbegin(), kernelItem->children.crend());
        while (!pending.isEmpty()) {
            CommunitItem* item = pending.takeLast();
            if (item->idobj == idobj)
                return indexOf(item);
            for (auto child = item->children.crbegin(); child != item->children.crend(); ++child)
                pending.append(*child);
        }
        return QModelIndex();
    }
    return QModelIndex();
}

QString CommunitsModel::getLabel() const
{
    return tr("Пультовое оборудование");
}

CommunitsModel::CommunitItem* CommunitsModel::getItem(const QModelIndex& index) const
{
    // Items are stored in the index's internal pointer. An invalid index, or one without a
    // pointer, stands for the invisible root.
    if (index.isValid() && index.internalPointer())
        return static_cast<CommunitItem*>(index.internalPointer());
    return const_cast<CommunitItem*>(&root);
}

QModelIndex CommunitsModel::indexOf(CommunitItem* item) const
{
    if (!item || item == &root || !item->parent)
        return QModelIndex();
    // The row is found by a linear search of the parent's children.
    return createIndex(item->parent->children.indexOf(item), 0, item);
}

QModelIndex CommunitsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    CommunitItem* parentItem = getItem(parent);
    if (row < 0 || row >= parentItem->children.size() || column != 0)
        return QModelIndex();
    return createIndex(row, column, parentItem->children.at(row));
}

QModelIndex CommunitsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    CommunitItem* item = getItem(index);
    // Connection rows are top level, so their parent is the invalid index.
    if (item == &root || item->parent == &root)
        return QModelIndex();
    return indexOf(item->parent);
}

int CommunitsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return getItem(parent)->children.size();
}

int CommunitsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CommunitsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const CommunitItem* item = getItem(index);
    if (item == &root)
        return QVariant();
    const Director* director = Director::getInstance();
    // Connection rows return invalid ids, which CommunitlistModel::lessThan uses to recognise
    // them. They are always active, so the filter never hides them.
    const bool kernelRow = item->idobj == -1;
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() != 0)
            return QVariant();
        if (kernelRow) {
            QString name = director->getTvrkernelName(item->idtvrkernel);
            if (name.isEmpty())
                name = QStringLiteral(" - ");
            return tr("Оборудование (%1)").arg(name);
        }
        return director->getObjLabel(item->idtvrkernel, item->idobj);
    case Qt::BackgroundRole:
        if (kernelRow)
            return QBrush(palette::bg_green);
        return communitBrush(director->getObjHwstate(item->idtvrkernel, item->idobj));
    case TvrkernelIdRole:
        return kernelRow ? QVariant() : QVariant(item->idtvrkernel);
    case ObjIdRole:
        return kernelRow ? QVariant() : QVariant(item->idobj);
    case LocaladdrRole:
        if (kernelRow)
            return QVariant();
        return director->getObjLocaladdrIf(item->idtvrkernel, item->idobj, {objtypeController});
    case ActiveRole:
        return kernelRow ? true : director->isObjActive(item->idtvrkernel, item->idobj);
    default:
        return QVariant();
    }
}

QVariant CommunitsModel::headerData(int section, Qt::Orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // The model has one section, 100 by 24 pixels.
        return section == 0 ? getLabel() : QString();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return section == 0 ? QVariant(QSize(100, 24)) : QVariant();
    default:
        return QVariant();
    }
}

bool CommunitsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    CommunitItem* parentItem = getItem(parent);
    // An out-of-range request is refused without notifying views. For example, row 2 with count 3
    // fails on 4 children.
    if (row < 0 || count <= 0 || row + count > parentItem->children.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // Removing at the same row each time works because each removal shifts the next row up into
    // that position.
    for (int i = 0; i < count; ++i)
        delete parentItem->children.takeAt(row);
    endRemoveRows();
    return true;
}

CommunitlistModel::CommunitlistModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The sort column and order are set before the source, so rows are sorted as soon as the
    // source is attached and stay sorted as it changes.
    sort(0, Qt::DescendingOrder);
    setSourceModel(CommunitsModel::getInstance());
}

void CommunitlistModel::getData(const QModelIndex& index, int& idtvrkernel, int& idobj) const
{
    // The index belongs to this proxy and is mapped to the source before its ids are read.
    const QModelIndex source = mapToSource(index);
    idtvrkernel = velmor::utils::var2int(source.data(CommunitsModel::TvrkernelIdRole), -1);
    idobj = velmor::utils::var2int(source.data(CommunitsModel::ObjIdRole), -1);
}

bool CommunitlistModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QVariant active = sourceModel()->index(sourceRow, 0, sourceParent).data(CommunitsModel::ActiveRole);
    // An invalid variant counts as inactive.
    return active.isValid() && active.toBool();
}

bool CommunitlistModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Connection rows keep the source's order, the newest on top, in both
    // directions and also for a row inserted while sorted.
    if (!left.data(CommunitsModel::ObjIdRole).isValid() && !right.data(CommunitsModel::ObjIdRole).isValid())
        return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
    const int l = left.data(CommunitsModel::LocaladdrRole).toInt();
    const int r = right.data(CommunitsModel::LocaladdrRole).toInt();
    // When either unit has no address, the default comparison of display labels is used, and under
    // the initial descending order these run from the greatest label down.
    if (l < 0 || r < 0)
        return QSortFilterProxyModel::lessThan(left, right);
    // The test is reversed so that descending order puts lower addresses first. For example, with
    // addresses 3 and 7, 7 compares as less, so 3 is shown first.
    return l > r;
}
