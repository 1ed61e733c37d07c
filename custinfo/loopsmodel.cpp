/*
 * List model of loop tiles. It keeps only (object id, card id) pairs and one connection id; data()
 * looks up every shown value from the Director at read time. setLoops and clrLoops replace or
 * empty the pairs inside the Director's emitting call. updLoops, updLoopObj and updLoopCust arrive
 * queued and only emit dataChanged for the rows they concern. After each slot, count equals the
 * size of loops, and it bounds every row access.
 */
#include "custinfo/loopsmodel.h"

#include "director/director.h"

namespace {

constexpr int loopType = 162;
constexpr int outputType = 182;
constexpr int relaySubtype = 11;

} // namespace

LoopsModel::LoopsModel(QObject* parent)
    : QAbstractListModel(parent)
{
    Director* director = Director::getInstance();
    // Direct connections make the rows change before the Director's emitting call returns.
    connect(director, &Director::setLoops, this, &LoopsModel::set, Qt::DirectConnection);
    connect(director, &Director::clrLoops, this, &LoopsModel::clear, Qt::DirectConnection);
    // Queued repaints run later, when data() reads whatever the Director holds by then.
    connect(director, &Director::updLoops, this, &LoopsModel::refresh, Qt::QueuedConnection);
    connect(director, &Director::updLoopObj, this, &LoopsModel::refreshObj, Qt::QueuedConnection);
    connect(director, &Director::updLoopCust, this, &LoopsModel::refreshCust, Qt::QueuedConnection);
}

int LoopsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count;
}

// Traced: loopType with relaySubtype gives 1, loopType with subtype 16 or 17 gives 2, any other
// loopType gives 0, outputType with any subtype gives 1, and every other type gives 3.
int LoopsModel::tileKind(int type, int subtype)
{
    if (type == loopType) {
        if (subtype == relaySubtype)
            return 1;
        if (subtype == 16 || subtype == 17)
            return 2;
        return 0;
    }
    if (type == outputType)
        return 1;
    return 3;
}

QVariant LoopsModel::data(const QModelIndex& index, int role) const
{
    // Guards against row numbers at or past count.
    if (!index.isValid() || index.row() >= count)
        return {};
    const int idobj = loops.at(index.row()).first;
    const Director* director = Director::getInstance();
    switch (role) {
    // The tooltip shows the same text as the label.
    case Qt::ToolTipRole:
    case ObjLabelRole:
        return director->getObjLabel(idtvrkernel, idobj);
    case TvrkernelIdRole:
        return idtvrkernel;
    case ObjIdRole:
        return idobj;
    case CustIdRole:
        return loops.at(index.row()).second;
    case NumRole:
        return director->getObjLocaladdr(idtvrkernel, idobj);
    case CaptionRole:
        return director->getObjSubtypeString(idtvrkernel, idobj, true);
    case SubtypeRole:
        return director->getObjSubtype(idtvrkernel, idobj);
    case ObjStateRole:
        return director->getObjState(idtvrkernel, idobj);
    // Absent from roleNames, like SubtypeRole, so only reachable by role number.
    case TileKindRole: {
        const QPair<int, int> typeSubtype = director->getObjTypeSubtype(idtvrkernel, idobj);
        return tileKind(typeSubtype.first, typeSubtype.second);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> LoopsModel::roleNames() const
{
    return {{TvrkernelIdRole, "tvrkernelid"}, {ObjIdRole, "objid"},       {CustIdRole, "custid"},
            {NumRole, "num"},                 {CaptionRole, "caption"},   {ObjLabelRole, "objlabel"},
            {ObjStateRole, "objstate"}};
}

int LoopsModel::loopTvrkernelId(int row) const
{
    // Every row belongs to the one connection, so the row does not matter.
    Q_UNUSED(row)
    return idtvrkernel;
}

int LoopsModel::loopObjId(int row) const
{
    return row >= 0 && row < count ? loops.at(row).first : -1;
}

int LoopsModel::loopCustId(int row) const
{
    return row >= 0 && row < count ? loops.at(row).second : -1;
}

QModelIndex LoopsModel::indexOf(int idtvrkernel, int idcust, int idobj) const
{
    if (idtvrkernel != this->idtvrkernel)
        return {};
    // Scans backwards, so the last matching row wins when pairs repeat.
    for (int row = count - 1; row >= 0; --row) {
        if (loops.at(row) == qMakePair(idobj, idcust))
            return index(row);
    }
    return {};
}

void LoopsModel::changedRows(int first, int last)
{
    // An empty model gives changedRows(0, -1), which emits nothing.
    if (first <= last)
        emit dataChanged(index(first), index(last));
}

void LoopsModel::set(int idtvrkernel, QList<QPair<int, int>> newLoops)
{
    const int n = newLoops.size();
    const int o = count;
    // Example: going from 3 to 5 rows inserts rows 3 and 4, then changes rows 0 to 2. Going from 5
    // to 3 removes rows 3 and 4, then changes rows 0 to 2.
    if (n > o) {
        beginInsertRows(QModelIndex(), o, n - 1);
        // The state changes between begin and end, so the view sees n rows when the insertion
        // ends.
        this->idtvrkernel = idtvrkernel;
        loops = newLoops.toVector();
        count = n;
        endInsertRows();
        changedRows(0, o - 1);
    } else if (n == o) {
        this->idtvrkernel = idtvrkernel;
        loops = newLoops.toVector();
        changedRows(0, o - 1);
    } else {
        // loops is cut to n before endRemoveRows, so data() during the removal stays in range; the
        // new pairs follow.
        beginRemoveRows(QModelIndex(), n, o - 1);
        count = n;
        this->idtvrkernel = idtvrkernel;
        loops.resize(n);
        endRemoveRows();
        loops = newLoops.toVector();
        changedRows(0, n - 1);
    }
}

void LoopsModel::clear()
{
    // Already empty: no reset, and idtvrkernel keeps its value.
    if (count == 0)
        return;
    beginResetModel();
    idtvrkernel = -1;
    count = 0;
    loops.clear();
    endResetModel();
}

void LoopsModel::refresh()
{
    changedRows(0, count - 1);
}

void LoopsModel::refreshObj(int idtvrkernel, int idobj)
{
    if (idtvrkernel != this->idtvrkernel)
        return;
    for (int row = 0; row < count; ++row) {
        // Every row of that object changes, not just the first.
        if (loops.at(row).first == idobj)
            changedRows(row, row);
    }
}

void LoopsModel::refreshCust(int idtvrkernel, int idcust)
{
    if (idtvrkernel != this->idtvrkernel)
        return;
    for (int row = 0; row < count; ++row) {
        if (loops.at(row).second == idcust)
            changedRows(row, row);
    }
}
