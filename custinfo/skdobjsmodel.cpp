/*
 * Builds a two-level tree of access-control devices and their readers for one column of views.
 * Records come in queued from the Director. setSkdreaders rebuilds one connection's subtree and
 * sorts it. updSkdreader and remSkdreader patch single rows, found by connection and object id.
 * setTvrkernel drops a connection's subtree when that connection goes offline. data derives the
 * label, icon and colour from the cached records. For a turnstile, the label also comes from its
 * card state.
 */
#include "custinfo/skdobjsmodel.h"

#include "core/vocab/custstate.h"
#include "core/vocab/objmodel.h"
#include "core/vocab/palette.h"
#include "director/director.h"

#include <QBrush>
#include <QPixmap>

#include <algorithm>
#include <tuple>

namespace palette = velmor::tvra::color::palette;

namespace {

// Type and state codes compared against record and card fields below.
constexpr int skdIconSize = 32;
constexpr int turnstileType = 150;
constexpr int unlockedState = 202;
constexpr int lockedState = 203;

// Foreground colour of a reader, chosen by the state of its parent device. Any state not listed
// here falls to blue.
QColor readerColor(int deviceState)
{
    switch (deviceState) {
    case 0:
    case 1:
        return palette::fg_gray3;
    case 2:
    case 4:
    case 101:
    case 104:
    case 106:
    case 108:
        return palette::fg_green3;
    case 6:
    case 7:
    case 102:
    case 103:
    case 105:
    case 107:
    case 109:
    case 110:
        return palette::fg_red3;
    default:
        return palette::fg_blue3;
    }
}

// The lock state of a turnstile (from its card) or a UKT-A device (from its
// record); 0 when the object has none.
int skdLockState(int idtvrkernel, const velmor::tvra::Objrec& o)
{
    if (o.type == turnstileType) {
        int state = 0;
        int extstate = 0;
        // If the card state cannot be read, the turnstile shows no lock state.
        if (!Director::getInstance()->getCustState(idtvrkernel, o.idcust, state, extstate))
            return 0;
        // Unlocked is tested first, so it wins when state and extstate disagree.
        if (state == unlockedState || extstate == unlockedState)
            return unlockedState;
        if (state == lockedState || extstate == lockedState)
            return lockedState;
        return 0;
    }
    if (velmor::tvra::obj::isUktA(o.type, o.subtype)) {
        if (o.lockstate == 1)
            return unlockedState;
        if (o.lockstate == 2)
            return lockedState;
    }
    return 0;
}

// Turns an empty role into -1 so that callers can tell "no number" apart from 0.
int roleNumber(const QModelIndex& index, int role)
{
    const QVariant value = index.data(role);
    return value.isValid() ? value.toInt() : -1;
}

} // namespace

SkdobjsModel::SkdItem::~SkdItem()
{
    // Deleting a node deletes its whole subtree, so removing a device also frees its readers.
    qDeleteAll(children);
}

int SkdobjsModel::SkdItem::row() const
{
    // The row is found by a linear search of the parent's list. The root has no parent and reports
    // row 0.
    return parent ? parent->children.indexOf(const_cast<SkdItem*>(this)) : 0;
}

// The slots are connected queued, so they run in this model's event loop and never inside the
// Director's emit.
SkdobjsModel::SkdobjsModel(QObject* parent) : QAbstractItemModel(parent), rootItem(std::make_unique<SkdItem>())
{
    // The pair type needs its own id for the list to be walked as a sequence
    // once it travels in a QVariant.
    qRegisterMetaType<SharedObjrecPair>("SharedObjrecPair");
    qRegisterMetaType<SharedObjrecPairs>("SharedObjrecPairs");
    Director* director = Director::getInstance();
    connect(director, &Director::setTvrkernel, this, &SkdobjsModel::setTvrkernel, Qt::QueuedConnection);
    connect(director, &Director::setSkdreaders, this, &SkdobjsModel::setSkdreaders, Qt::QueuedConnection);
    connect(director, &Director::hasObjUpdates, this, &SkdobjsModel::updSkdreader, Qt::QueuedConnection);
    connect(director, &Director::hasObjRemoves, this, &SkdobjsModel::remSkdreader, Qt::QueuedConnection);
}

SkdobjsModel::~SkdobjsModel() = default;

// An invalid index, or one without a pointer, stands for the root.
SkdobjsModel::SkdItem* SkdobjsModel::getItem(const QModelIndex& index) const
{
    if (index.isValid()) {
        if (auto* item = static_cast<SkdItem*>(index.internalPointer()))
            return item;
    }
    return rootItem.get();
}

// Depth-first search that returns the first node matching both connection and object id. The root
// itself has connection -1 and id -1, so it matches a search for (-1, -1).
SkdobjsModel::SkdItem* SkdobjsModel::findItem(SkdItem* item, int idtvrkernel, int idobj) const
{
    if (item->idtvrkernel == idtvrkernel && item->id() == idobj)
        return item;
    for (SkdItem* child : qAsConst(item->children)) {
        if (SkdItem* found = findItem(child, idtvrkernel, idobj))
            return found;
    }
    return nullptr;
}

void SkdobjsModel::removeTopLevel(int idtvrkernel)
{
    auto& top = rootItem->children;
    // Walks backwards so that takeAt never shifts an entry not yet visited. Callers wrap this in a
    // model reset.
    for (int i = top.size() - 1; i >= 0; --i) {
        if (top.at(i)->idtvrkernel == idtvrkernel)
            delete top.takeAt(i);
    }
}

void SkdobjsModel::sortItems(SkdItem* item)
{
    for (SkdItem* child : qAsConst(item->children))
        sortItems(child);
    // Children are sorted before their parent's list, so every level ends up ordered. Nodes
    // without a record use type -1 and sort first. Example: (1, 150, 7) comes before (1, 150, 9),
    // which comes before (2, 0, 3).
    std::stable_sort(item->children.begin(), item->children.end(), [](const SkdItem* a, const SkdItem* b) {
        const int typeA = a->objrec ? a->objrec->type : -1;
        const int typeB = b->objrec ? b->objrec->type : -1;
        return std::make_tuple(a->idtvrkernel, typeA, a->id()) < std::make_tuple(b->idtvrkernel, typeB, b->id());
    });
}

void SkdobjsModel::setTvrkernel(int idtvrkernel, QString /*name*/, bool online)
{
    // Coming online changes nothing. The new reader list arrives later through setSkdreaders.
    if (online)
        return;
    beginResetModel();
    removeTopLevel(idtvrkernel);
    endResetModel();
}

// Only this connection's nodes are replaced: the other connections' readers
// stay until their own Kernel reports.
void SkdobjsModel::setSkdreaders(int idtvrkernel, SharedObjrecPairs readers)
{
    beginResetModel();
    removeTopLevel(idtvrkernel);
    for (const SharedObjrecPair& pair : qAsConst(readers)) {
        // A pair missing its device or its reader is skipped whole.
        if (!pair.first || !pair.second)
            continue;
        // Pairs that share a device reuse one top-level node, so three pairs for device 12 give
        // one node with three readers.
        SkdItem* device = findItem(rootItem.get(), idtvrkernel, pair.first->id);
        if (!device) {
            device = new SkdItem;
            device->idtvrkernel = idtvrkernel;
            device->objrec = pair.first;
            device->parent = rootItem.get();
            rootItem->children.append(device);
        }
        auto* reader = new SkdItem;
        reader->idtvrkernel = idtvrkernel;
        reader->objrec = pair.second;
        reader->parent = device;
        device->children.append(reader);
    }
    // Sorting runs once after all pairs are inserted, still inside the reset.
    sortItems(rootItem.get());
    endResetModel();
}

void SkdobjsModel::updSkdreader(int idtvrkernel, int idobj)
{
    const QModelIndex found = find(idtvrkernel, idobj);
    if (!found.isValid())
        return;
    // The record is fetched again from the Director. If the connection no longer has it, the row
    // is removed instead of refreshed.
    const SharedObjrec objrec = Director::getInstance()->getObj(idtvrkernel, idobj);
    if (!objrec) {
        remSkdreader(idtvrkernel, idobj);
        return;
    }
    getItem(found)->objrec = objrec;
    // Only this row is signalled, even though its readers' colour is derived from this record's
    // state.
    emit dataChanged(found, found);
}

void SkdobjsModel::remSkdreader(int idtvrkernel, int idobj)
{
    const QModelIndex found = find(idtvrkernel, idobj);
    if (!found.isValid())
        return;
    const QModelIndex parentIndex = found.parent();
    SkdItem* parentItem = getItem(parentIndex);
    // The found row itself: with several connections in the tree another
    // connection's node may carry the same object id.
    beginRemoveRows(parentIndex, found.row(), found.row());
    delete parentItem->children.takeAt(found.row());
    endRemoveRows();
    // A device left without readers is removed in turn. The root has no record, so the recursion
    // stops there.
    if (parentItem->children.isEmpty() && parentItem->objrec)
        remSkdreader(parentItem->idtvrkernel, parentItem->id());
}

QModelIndex SkdobjsModel::find(int idtvrkernel, int idobj) const
{
    if (rowCount() == 0)
        return QModelIndex();
    // Searches every row at any depth for the object id, then keeps the first hit whose connection
    // matches. An empty tree returns invalid before the search.
    const QModelIndexList hits =
        match(index(0, 0), ObjIdRole, idobj, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& hit : hits) {
        if (hit.data(TvrkernelIdRole).toInt() == idtvrkernel)
            return hit;
    }
    return QModelIndex();
}

QModelIndex SkdobjsModel::findRoot(int idtvrkernel, int idobj) const
{
    QModelIndex found = find(idtvrkernel, idobj);
    // An invalid result stays invalid, because its parent is invalid too.
    while (found.parent().isValid())
        found = found.parent();
    return found;
}

void SkdobjsModel::foreachRoot(const std::function<void(int, int, int)>& fn) const
{
    for (const SkdItem* item : qAsConst(rootItem->children))
        fn(item->idtvrkernel, item->objrec ? int(item->objrec->idcust) : -1, item->id());
}

void SkdobjsModel::getData(const QModelIndex& index, int& idtvrkernel, int& idcust, int& idobj) const
{
    idtvrkernel = roleNumber(index, TvrkernelIdRole);
    idcust = roleNumber(index, CustIdRole);
    idobj = roleNumber(index, ObjIdRole);
}

void SkdobjsModel::getDataRoot(const QModelIndex& index, int& idtvrkernel, int& idcust, int& idobj) const
{
    QModelIndex top = index;
    // Climbs to the top-level device, so a reader's index yields its device's numbers.
    while (top.parent().isValid())
        top = top.parent();
    getData(top, idtvrkernel, idcust, idobj);
}

QModelIndex SkdobjsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, getItem(parent)->children.at(row));
}

QModelIndex SkdobjsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    SkdItem* parentItem = getItem(index)->parent;
    // Top-level nodes hang under the hidden root and have an invalid parent index.
    if (!parentItem || parentItem == rootItem.get())
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int SkdobjsModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, which matches the single column.
    if (parent.isValid() && parent.column() > 0)
        return 0;
    return getItem(parent)->children.size();
}

int SkdobjsModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

QVariant SkdobjsModel::headerData(int /*section*/, Qt::Orientation /*orientation*/, int /*role*/) const
{
    return QVariant();
}

Qt::ItemFlags SkdobjsModel::flags(const QModelIndex& index) const
{
    return QAbstractItemModel::flags(index);
}

QVariant SkdobjsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return QVariant();
    const SkdItem* item = getItem(index);
    if (!item->objrec)
        return QVariant();
    const velmor::tvra::Objrec& o = *item->objrec;
    switch (role) {
    case Qt::DisplayRole: {
        // A nonzero lock state is appended in lower case, giving "label (state text)".
        const int lock = skdLockState(item->idtvrkernel, o);
        if (!lock)
            return o.label.text();
        return QStringLiteral("%1 (%2)").arg(o.label.text(), velmor::tvra::cust::state::toString(lock).toLower());
    }
    case Qt::DecorationRole: {
        // The icon is always 32×32. If iconimg fails, the pixmap is filled again, so a partly
        // drawn image is not shown.
        QPixmap pixmap(skdIconSize, skdIconSize);
        pixmap.fill(Qt::transparent);
        if (!o.iconimg(pixmap))
            pixmap.fill(Qt::transparent);
        return pixmap;
    }
    case Qt::ForegroundRole:
        // Only readers get a colour. Top-level devices have the root as parent, and the root has
        // no record.
        if (item->parent && item->parent->objrec)
            return QBrush(readerColor(item->parent->objrec->state));
        return QVariant();
    case TvrkernelIdRole:
        return item->idtvrkernel;
    case CustIdRole:
        return int(o.idcust);
    case ObjIdRole:
        return int(o.id);
    default:
        return QVariant();
    }
}
