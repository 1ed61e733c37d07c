/*
 * Builds a Qt tree model that lays out the equipment under one card range's root object as an
 * eleven-column grid. set fetches the devices through the Director, and addObj walks each device's
 * object tree recursively. It files every object into per-owner lists of loops, relays and
 * modules, keyed by place number, and records an owners map from each object to its owner. index,
 * parent and rowCount then compute every cell on demand from those lists and the cell's internal
 * id, while data reads the stored records. updateObj and updateCust only swap records and signal
 * changes, so any change of structure needs set again.
 */
#include "custinfo/custdiapobjsmodel.h"

#include "core/profile/profilemanager.h"
#include "core/records/custrec.h"
#include "core/vocab/custstate.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"
#include "core/vocab/palette.h"
#include "director/director.h"

#include <QBrush>
#include <QPixmap>
#include <QSize>

#include <algorithm>

namespace obj = velmor::tvra::obj;
namespace palette = velmor::tvra::color::palette;

namespace {

// Column 0 holds the row's own object; columns 1 to 10 hold the cells, ten to a row as cellsPerRow
// says.
constexpr int gridColumns = 11;
constexpr int cellsPerRow = 10;
constexpr int iconSize = 32;
// Empty cells in an owner's child rows carry the owner above this base, so
// that they have a parent; object ids are 32-bit and never reach it.
constexpr qint64 emptyUnderOwner = qint64(1) << 32;
// Fillers store a negated owner id and empty cells store values of 2^32 and above in the quintptr,
// so the internal id must be at least 64 bits wide.
static_assert(sizeof(quintptr) >= sizeof(qint64), "cell ids need 64-bit internal ids");

// Puts id at place (counted from 1), padding with zeros; a later id for the
// same place replaces the earlier one.
void putAtPlace(QVector<int>& list, int place, int id)
{
    // Example: on [5] with place 3 and id 9, the list is padded to [5, 0] and 9 is appended,
    // giving [5, 0, 9]; zeros mark places with no object.
    while (list.size() < place - 1)
        list.append(0);
    if (list.size() >= place)
        list[place - 1] = id;
    else
        list.append(id);
}

// Out-of-range entries read as 0, the same as an unfilled place, so callers get an empty cell.
int entryOf(const QVector<int>& list, int entry)
{
    return entry >= 0 && entry < list.size() ? list.at(entry) : 0;
}

// Only UktA and GSM devices can count as troubled; the infstate bits tested here feed the last
// argument of toLoopColor in data.
bool isTroubled(const velmor::tvra::Objrec& o)
{
    if (!obj::isUktA(o.type, o.subtype) && !obj::isGSM(o.type, o.subtype))
        return false;
    const quint32 status = quint32(o.infstate);
    return ((status & 0x80u) && !(status & 0x40u)) || (status & 0x200u);
}

} // namespace

// Direct connections run updateObj and updateCust at emit time, in the emitting thread.
CustdiapobjsModel::CustdiapobjsModel(QObject* parent) : QAbstractItemModel(parent)
{
    Director* director = Director::getInstance();
    connect(director, &Director::hasObjUpdates, this, &CustdiapobjsModel::updateObj, Qt::DirectConnection);
    connect(director, &Director::hasCustUpdates, this, &CustdiapobjsModel::updateCust, Qt::DirectConnection);
}

CustdiapobjsModel::~CustdiapobjsModel() = default;

// Forces a full rebuild with the current connection, range and root object.
void CustdiapobjsModel::set()
{
    set(idtvrkernel, iddiap, idrootobj, true);
}

void CustdiapobjsModel::set(int k, int d, int r, bool force)
{
    // For the same range without force, the layout is kept and listeners still get the row count.
    if (!force && k == idtvrkernel && d == iddiap && r == idrootobj) {
        emit rootChanged(rootCount());
        return;
    }
    beginResetModel();
    idtvrkernel = k;
    iddiap = d;
    idrootobj = r;
    clear();
    // Any negative id leaves the model empty after the reset.
    if (k >= 0 && d >= 0 && r >= 0) {
        Profile::DiapSettings diaps;
        ProfileManager* manager = ProfileManager::getInstance();
        // The current profile's range settings are copied between beginRead and endRead; with no
        // current profile, the embedded one is read the same way and destroyed at the end of this
        // block.
        if (SharedProfile profile = manager->current()) {
            profile->beginRead();
            diaps = profile->diaps;
            profile->endRead();
        } else {
            const std::unique_ptr<Profile> embedded = manager->embedded();
            embedded->beginRead();
            diaps = embedded->diaps;
            embedded->endRead();
        }
        showGlyph = diaps.showGlyph;
        SharedObjrecs devices;
        // getObjs takes non-const pointers, so the member sets are passed through local copies.
        QSet<int> types = deviceTypes;
        QSet<int> withoutCust = typesWithoutCust;
        Director::getInstance()->getObjs(k, r, devices, !diaps.showClosedBranches, &types, &withoutCust);
        // Devices become top-level rows in ascending localaddr order; std::sort is not stable, so
        // devices with equal addresses have no fixed order.
        std::sort(devices.begin(), devices.end(),
                  [](const SharedObjrec& a, const SharedObjrec& b) { return a->localaddr < b->localaddr; });
        for (const SharedObjrec& device : qAsConst(devices))
            addObj(Op, device, diaps.showInactiveOtvs, SharedObjrec(), SharedObjrec(), -1);
        // opRows maps each device id to its final row and is read by ownerRow, find and data.
        for (int row = 0; row < ops.size(); ++row)
            opRows.insert(ops.at(row), row);
    }
    endResetModel();
    emit rootChanged(rootCount());
}

void CustdiapobjsModel::reset()
{
    // Empties the model but keeps the connection, range and root ids and showGlyph, so a later
    // set() rebuilds the same range.
    beginResetModel();
    clear();
    endResetModel();
    emit rootChanged(0);
}

void CustdiapobjsModel::clear()
{
    objects.clear();
    custs.clear();
    ops.clear();
    opRows.clear();
    loops.clear();
    relays.clear();
    numberedModules.clear();
    modules.clear();
    owners.clear();
}

// Files object under owner at the given site and then recurses into its children. previous is the
// object one level up, and number, when not negative, replaces localaddr as the module place.
// Returns the object's id.
int CustdiapobjsModel::addObj(Site site, const SharedObjrec& object, bool showInactive, const SharedObjrec& previous,
                              const SharedObjrec& owner, int number)
{
    const int id = object->id;
    // A cyclic object tree would otherwise recurse without end.
    if (objects.contains(id))
        return id;
    objects.insert(id, object);
    // Hubs (transparent objects and type 158) take no cell of their own, and their children are
    // filed under the hub's own owner.
    const bool hub = obj::isTransparent(object->type, object->subtype) || object->type == 158;
    // A carrier (type 185, subtype 3) is filed even when it is also a hub.
    const bool carrier = object->type == 185 && object->subtype == 3;
    if (!hub || carrier) {
        // custs groups object ids by card so that updateCust can refresh every filed object of one
        // card.
        custs[object->idcust].insert(id);
        if (site == Op) {
            _addOp(id);
        } else if (site == Module && owner) {
            // A carrier takes its module place under the id of the object above it (previous), so
            // that object becomes the module row. place is number or localaddr plus one: localaddr
            // 0 gives place 1.
            const int key = carrier && previous ? previous->id : id;
            const int place = (number >= 0 ? number : object->localaddr) + 1;
            // A carrier right under a device would make that device its own
            // module: its outputs stay in the device's own cells instead.
            if (key != owner->id && !owners.contains(key) && place >= 1) {
                owners.insert(key, owner->id);
                _addModule(owner->id, key, place);
            }
        } else if (site == Cell && owner) {
            // Relays with a card zone of 1 or more go into the owner's relay list at that zone,
            // and other objects go into the loop list at their localaddr. Objects with neither
            // stay in objects and custs but get no cell.
            const int zone = obj::isRelay(object->type, object->subtype)
                                 ? Director::getInstance()->getCustZone(idtvrkernel, object->idcust)
                                 : -1;
            if (zone >= 1) {
                owners.insert(id, owner->id);
                _addRelay(owner->id, id, zone);
            } else if (object->localaddr >= 1) {
                owners.insert(id, owner->id);
                _addLoop(owner->id, id, object->localaddr);
            }
        }
    }

    SharedObjrecs children;
    QSet<int> withoutCust = typesWithoutCust;
    // Children are fetched without a type filter (nullptr), with the same typesWithoutCust set
    // that set passes.
    Director::getInstance()->getObjs(idtvrkernel, id, children, false, nullptr, &withoutCust);
    // A hub passes its own owner down, so its children sit under the nearest ancestor that is not
    // a hub.
    const SharedObjrec& ownerToBe = hub ? owner : object;
    for (const SharedObjrec& child : qAsConst(children)) {
        // Inactive children are skipped unless showInactive is on and the child is of an OTV type.
        if (!obj::isActive(child->flags) && !(showInactive && obj::isAnyOtv(child->type, child->subtype)))
            continue;
        // Only children of types 162, 182, 157, 158 and 185 are descended into; any other child
        // and its subtree are left out.
        switch (child->type) {
        case 162:
            if (child->subtype != 7)
                addObj(Cell, child, showInactive, object, ownerToBe, -1);
            break;
        case 182:
            if (child->subtype == 2)
                addObj(Cell, child, showInactive, object, carrier ? previous : ownerToBe, -1);
            break;
        case 157:
            // A 157 under a 158 keeps the 158's site, so devices under a top-level 158 become
            // top-level rows themselves; as modules, they take their place from the 158's
            // localaddr.
            if (object->type == 158)
                addObj(site, child, showInactive, owner, object, object->localaddr);
            else
                addObj(Module, child, showInactive, object, ownerToBe, -1);
            break;
        case 158:
            // Type 158 children get this object as their owner even when this object is itself a
            // hub.
            addObj(Module, child, showInactive, object, object, -1);
            break;
        case 185:
            addObj(Module, child, showInactive, object, ownerToBe, -1);
            break;
        default:
            break;
        }
    }
    return id;
}

void CustdiapobjsModel::_addOp(int id)
{
    // An id of 0 is never kept as a top-level row.
    ops.append(id);
    ops.removeAll(0);
}

void CustdiapobjsModel::_addLoop(int owner, int id, int place)
{
    putAtPlace(loops[owner], place, id);
}

void CustdiapobjsModel::_addRelay(int owner, int id, int place)
{
    putAtPlace(relays[owner], place, id);
}

void CustdiapobjsModel::_addModule(int owner, int id, int place)
{
    // numberedModules keeps modules by place, with zero gaps, and modules is its compacted copy,
    // rebuilt on every add, which sets the order of module rows. Example: places 1 and 3 filled
    // give numbered [a, 0, b] and modules [a, b].
    QVector<int>& numbered = numberedModules[owner];
    putAtPlace(numbered, place, id);
    QVector<int>& list = modules[owner];
    list.clear();
    std::copy_if(numbered.cbegin(), numbered.cend(), std::back_inserter(list), [](int x) { return x != 0; });
}

CustdiapobjsModel::ChildRows CustdiapobjsModel::childrenRows(int id) const
{
    ChildRows rows;
    const int loopCount = loops.value(id).size();
    // The first ten loops sit beside the owner in its own row, so only the rest need rows: 23
    // loops give (23+9)/10-1 = 2 extra rows, and 10 or fewer give none. The lists include zero
    // gaps, so the highest place counts here, not the number of loops.
    rows.loops = loopCount <= cellsPerRow ? 0 : (loopCount + cellsPerRow - 1) / cellsPerRow - 1;
    // Relay rows hold ten zones each, so 11 relay entries give (11+9)/10 = 2 rows.
    rows.relays = (relays.value(id).size() + cellsPerRow - 1) / cellsPerRow;
    rows.modules = modules.value(id).size();
    return rows;
}

int CustdiapobjsModel::rootCount() const
{
    return ops.size();
}

int CustdiapobjsModel::cellId(const QModelIndex& index)
{
    const qint64 raw = qint64(index.internalId());
    // Values at or above 2^32 are empty cells under an owner and read as 0; negative filler values
    // and object ids pass through unchanged.
    return raw >= emptyUnderOwner ? 0 : int(raw);
}

QModelIndex CustdiapobjsModel::emptyCell(int row, int column, int owner) const
{
    // Empty cells in top-level rows get 0, and those under an owner get 2^32 plus the owner, so
    // parent can find that owner.
    return createIndex(row, column, owner > 0 ? quintptr(emptyUnderOwner + owner) : quintptr(0));
}

int CustdiapobjsModel::ownerRow(int id) const
{
    // Top-level devices answer from opRows. Any other owner must be a module, whose row comes
    // after its owner's loop and relay rows: with 2 extra loop rows, 1 relay row and the module at
    // position 0, the row is 3.
    const auto op = opRows.constFind(id);
    if (op != opRows.constEnd())
        return op.value();
    const int owner = owners.value(id, 0);
    const int position = owner > 0 ? modules.value(owner).indexOf(id) : -1;
    if (position < 0)
        return -1;
    const ChildRows rows = childrenRows(owner);
    return rows.loops + rows.relays + position;
}

QModelIndex CustdiapobjsModel::cellOf(int id) const
{
    const int row = ownerRow(id);
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(id));
}

bool CustdiapobjsModel::inChildRows(int owner, int id) const
{
    // Loops past the first ten, every relay and every module sit in the owner's child rows; the
    // first ten loops sit beside the owner.
    return loops.value(owner).indexOf(id) >= cellsPerRow || relays.value(owner).contains(id)
           || modules.value(owner).contains(id);
}

QModelIndex CustdiapobjsModel::find(int k, int idobj, bool topRow) const
{
    if (idobj < 0 || k != idtvrkernel || k < 0)
        return QModelIndex();
    QVector<int> chain;
    // Climbs the owners map from idobj, so chain holds every owner, nearest first and the top
    // device last.
    for (int id = idobj; owners.contains(id);) {
        id = owners.value(id);
        chain.append(id);
        // Taking more steps than owners has entries means the map holds a cycle, so nothing is
        // found.
        if (chain.size() > owners.size())
            return QModelIndex();
    }
    // An object without an owner is found only if it is a top-level device.
    if (chain.isEmpty()) {
        const int row = opRows.value(idobj, -1);
        return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(idobj));
    }
    const int top = chain.last();
    if (!opRows.contains(top))
        return QModelIndex();
    // With topRow, the device's column 0 cell is returned whatever the object's depth.
    if (topRow)
        return createIndex(opRows.value(top), 0, quintptr(top));
    // Every owner between the object and its device must be a module row.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        if (!modules.value(chain.at(i + 1)).contains(chain.at(i)))
            return QModelIndex();
    }
    // Places the object within its direct owner o1: as a module row, as one of the first ten loops
    // beside o1, as a later loop in o1's extra rows, or in a relay row.
    const int o1 = chain.first();
    const ChildRows rows = childrenRows(o1);
    const int module = modules.value(o1).indexOf(idobj);
    if (module >= 0)
        return createIndex(rows.loops + rows.relays + module, 0, quintptr(idobj));
    const int loop = loops.value(o1).indexOf(idobj);
    if (loop >= 0 && loop < cellsPerRow)
        return createIndex(ownerRow(o1), loop + 1, quintptr(idobj));
    if (loop >= cellsPerRow)
        return createIndex(loop / cellsPerRow - 1, loop % cellsPerRow + 1, quintptr(idobj));
    const int relay = relays.value(o1).indexOf(idobj);
    if (relay >= 0)
        return createIndex(rows.loops + relay / cellsPerRow, relay % cellsPerRow + 1, quintptr(idobj));
    return QModelIndex();
}

QModelIndex CustdiapobjsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid()) {
        // In top-level rows, column 0 is the device and columns 1 to 10 are its loops at places 1
        // to 10.
        const int device = ops.at(row);
        if (column == 0)
            return createIndex(row, 0, quintptr(device));
        const int id = entryOf(loops.value(device), column - 1);
        return id > 0 ? createIndex(row, column, quintptr(id)) : emptyCell(row, column, 0);
    }
    // Below a parent, the rows run as extra loop rows, then relay rows, then one row per module,
    // and the parent's id is the owner for all of them.
    const int owner = cellId(parent);
    const ChildRows rows = childrenRows(owner);
    int id = 0;
    if (row < rows.loops + rows.relays) {
        // Column 0 of loop and relay rows is a filler that stores the negated owner.
        if (column == 0)
            return createIndex(row, 0, quintptr(qintptr(-owner)));
        // Extra loop row 0 starts at list entry 10 (place 11): row 0, column 1 reads entry 10*1+0
        // = 10.
        id = row < rows.loops ? entryOf(loops.value(owner), cellsPerRow * (row + 1) + column - 1)
                              : entryOf(relays.value(owner), cellsPerRow * (row - rows.loops) + column - 1);
    } else {
        // Module rows show the module in column 0 and the module's own first ten loops beside it.
        const int module = modules.value(owner).at(row - rows.loops - rows.relays);
        if (column == 0)
            return createIndex(row, 0, quintptr(module));
        id = entryOf(loops.value(module), column - 1);
    }
    return id > 0 ? createIndex(row, column, quintptr(id)) : emptyCell(row, column, owner);
}

QModelIndex CustdiapobjsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    // Works backward from the internal id. The parent of an empty cell or filler is its owner's
    // cell. For an object, it is the owner's cell when the object is in child rows; for one of the
    // first ten loops, it is the parent of the owner's cell, since those loops share the owner's
    // row.
    const qint64 raw = qint64(index.internalId());
    if (raw >= emptyUnderOwner)
        return cellOf(int(raw - emptyUnderOwner));
    const int id = int(raw);
    if (id < 0)
        return cellOf(-id);
    if (id == 0 || !owners.contains(id))
        return QModelIndex();
    const int owner = owners.value(id);
    if (inChildRows(owner, id))
        return cellOf(owner);
    if (loops.value(owner).contains(id)) {
        const QModelIndex ownerCell = cellOf(owner);
        return ownerCell.isValid() ? parent(ownerCell) : QModelIndex();
    }
    return QModelIndex();
}

int CustdiapobjsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return ops.size();
    // Only column 0 cells of objects have children; fillers, empty cells and other columns have
    // none.
    if (parent.column() != 0)
        return 0;
    const int id = cellId(parent);
    return id > 0 ? childrenRows(id).total() : 0;
}

int CustdiapobjsModel::columnCount(const QModelIndex& /*parent*/) const
{
    return gridColumns;
}

QVariant CustdiapobjsModel::headerData(int section, Qt::Orientation /*orientation*/, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return section == 0 ? QStringLiteral("ОП") : QString::number(section);
    case Qt::TextAlignmentRole:
        return section == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return section <= 0 ? QSize(90, 24) : QSize(190, 24);
    default:
        return QVariant();
    }
}

QVariant CustdiapobjsModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes of other models as well as negative positions.
    if (index.row() < 0 || index.column() < 0 || index.model() != this)
        return QVariant();
    const int id = cellId(index);
    // owned is looked up by the absolute id, so a filler also finds its owner's record, which
    // CustIdRole then reports.
    const SharedObjrec owned = id != 0 ? objects.value(qAbs(id)) : SharedObjrec();
    // Text, icon, tooltip and colours belong to a cell's own object only.
    const velmor::tvra::Objrec* o = id > 0 ? owned.data() : nullptr;
    Director* director = Director::getInstance();
    switch (role) {
    case Qt::DisplayRole: {
        if (id < 0) {
            // A filler shows a caption only in the first relay row, which is row rows.loops when
            // relay rows exist.
            const ChildRows rows = childrenRows(-id);
            return rows.relays > 0 && index.row() == rows.loops ? QVariant(QStringLiteral("Реле")) : QVariant();
        }
        if (!o)
            return QVariant();
        QString glyph;
        if (showGlyph) {
            if (index.column() == 0) {
                // The letter glyph in column 0 appears only for a top-level device in its own row
                // whose card passes isObjtypeK.
                if (!owners.contains(id) && opRows.value(id, -1) == index.row()
                    && director->isObjtypeK(idtvrkernel, o->idcust))
                    glyph = QStringLiteral("K");
            } else {
                glyph = obj::subtype::toString(o->type, o->subtype, true, true);
            }
        }
        QString text;
        if (index.column() == 0) {
            // Column 0 reads the zone number, then the label. Other cells read hwvalue, then the
            // label, with an empty first line when there is no value, so every text has two lines.
            // The glyph follows after a slash.
            text = QStringLiteral("%1\n%2").arg(director->getCustzonenum(idtvrkernel, o->idcust), o->label.text());
        } else {
            const QString value = o->hwvalue();
            text = value.isEmpty() ? QStringLiteral("%1\n").arg(o->label.text())
                                   : QStringLiteral("%1\n%2").arg(value, o->label.text());
        }
        return QStringLiteral("%1/%2").arg(text, glyph);
    }
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return QVariant();
        // Column 0 always gets a 32 by 32 pixmap, which is transparent when there is no object or
        // when iconimg reports failure.
        QPixmap pixmap(iconSize, iconSize);
        pixmap.fill(Qt::transparent);
        if (o && !o->iconimg(pixmap))
            pixmap.fill(Qt::transparent);
        return pixmap;
    }
    case Qt::ToolTipRole:
        return o ? QVariant(toolTipText(idtvrkernel, owned)) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignTop);
    case Qt::BackgroundRole: {
        // Cells without an own object, and inactive objects in column 0, keep the view's default
        // background; an invalid colour from toLoopColor does the same.
        if (!o || (index.column() == 0 && !obj::isActive(o->flags)))
            return QVariant();
        const int k = idtvrkernel;
        const int idcust = o->idcust;
        const QColor color = velmor::tvra::cust::state::toLoopColor(
            false, o->state, o->extstate, o->hwstate, o->type, o->subtype,
            [director, k, idcust](int idpot) { return director->getAlarmId(k, idcust, idpot) != 0; }, isTroubled(*o));
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::ForegroundRole:
        // Inactive objects are drawn dark gray; everything else, empty cells included, is drawn
        // black.
        return QBrush(o && !obj::isActive(o->flags) ? palette::fg_dkgray : palette::fg_black);
    case TvrkernelIdRole:
        return idtvrkernel;
    case CustIdRole:
        return owned ? QVariant(owned->idcust) : QVariant();
    case ObjIdRole:
        // Gives 0 for empty cells and the owner's id for fillers.
        return qAbs(id);
    default:
        return QVariant();
    }
}

Qt::ItemFlags CustdiapobjsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (!index.isValid())
        return result;
    // Only the index last given to setCurrentIndex gains ItemIsUserTristate, matched on row,
    // column, internal id and model.
    if (index.row() == currentRow && index.column() == currentColumn && index.internalId() == currentId
        && index.model() == currentModel)
        result |= Qt::ItemIsUserTristate;
    // Fillers and empty cells can be neither selected nor enabled.
    if (cellId(index) <= 0)
        result &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return result;
}

void CustdiapobjsModel::setCurrentIndex(QModelIndex current, QModelIndex /*previous*/)
{
    // Stores the parts of current that flags compares; previous is not used.
    currentRow = current.row();
    currentColumn = current.column();
    currentId = current.internalId();
    currentModel = current.model();
}

void CustdiapobjsModel::getData(const QModelIndex& index, int& k, int& idcust, int& idobj) const
{
    k = idtvrkernel;
    getData(index, idcust, idobj);
}

void CustdiapobjsModel::getData(const QModelIndex& index, int& idcust, int& idobj) const
{
    // CustIdRole is missing (-1) for empty cells, while ObjIdRole always has a value, which is 0
    // for empty cells.
    const QVariant cust = index.data(CustIdRole);
    const QVariant object = index.data(ObjIdRole);
    idcust = cust.isValid() ? cust.toInt() : -1;
    idobj = object.isValid() ? object.toInt() : -1;
}

int CustdiapobjsModel::getCustId(const QModelIndex& index) const
{
    const QVariant cust = index.data(CustIdRole);
    return cust.isValid() ? cust.toInt() : -1;
}

void CustdiapobjsModel::updateObj(int k, int idobj)
{
    // The top-level device row is located and signalled, not the object's own cell. Objects
    // outside the grid are ignored and their records are left alone.
    const QModelIndex found = find(k, idobj, true);
    if (!found.isValid())
        return;
    // The record is replaced with the Director's current copy before the change is signalled.
    objects.insert(idobj, Director::getInstance()->getObj(k, idobj));
    emit dataChanged(found, found);
}

void CustdiapobjsModel::updateCust(int k, int idcust)
{
    // Refreshes only those objects of the card that addObj filed in custs.
    const QSet<int> ids = custs.value(idcust);
    for (int id : ids)
        updateObj(k, id);
}

void CustdiapobjsModel::update()
{
    // Signals a change with two invalid indexes instead of a range of cells.
    emit dataChanged(QModelIndex(), QModelIndex());
}

QString CustdiapobjsModel::toolTipText(int k, const SharedObjrec& object)
{
    // The lines are the label, then the card name and number when the Director knows the card,
    // then the type. Security devices then add a blank line, warnings, channels and the test mode.
    if (!object)
        return QString();
    Director* director = Director::getInstance();
    QStringList lines;
    const QString label = object->label.text();
    lines << (label.isEmpty() ? QStringLiteral("<наименование устройства не заполнено>") : label);
    if (const SharedCustrec cust = director->getCust(k, object->idcust)) {
        const QString name = cust->name.text();
        lines << (name.isEmpty() ? QStringLiteral("<наименование карточки не заполнено>") : name);
        lines << QStringLiteral("Карточка: %1").arg(velmor::tvra::toCustzonenum(cust->custnum, cust->zonenum));
    }
    QString typeText;
    // Loops and outputs show their subtype name, security devices get no type line, and other
    // objects show their type name.
    if (object->type == obj::type::loop || object->type == obj::type::output)
        typeText = obj::subtype::toString(object->type, object->subtype, false, false);
    else if (object->type != obj::type::securityDevice)
        typeText = obj::type::toString(object->type);
    if (!typeText.isEmpty())
        lines << QStringLiteral("Тип: %1").arg(typeText);
    if (object->type != obj::type::securityDevice)
        return lines.join(QLatin1Char('\n'));

    lines << QString();
    // In test mode the set-up warnings are left out; otherwise a UktA device warns only about the
    // first missing setting, checking channels before the identifier.
    if (object->hasTestMode(obj::RecordLookup())) {
        // The test-mode line closes the list; the set-up warnings wait.
    } else if (obj::isUktA(object->type, object->subtype)) {
        if (object->chancount < 1)
            lines << QStringLiteral("Внимание! Не указаны: \"Каналы связи\"");
        else if (object->luid < 1)
            lines << QStringLiteral("Внимание! Не указан: \"Идентификатор\"");
    }
    // When chanstate has no text, GSM devices report GPRS if dtsocket is non-zero and SMS
    // otherwise, and other devices report an unknown state.
    QString active = obj::channel::sim::state::toString(object->chanstate);
    if (active.isEmpty()) {
        if (obj::isGSM(object->type, object->subtype))
            active = object->dtsocket != 0 ? QStringLiteral("GPRS") : QStringLiteral("SMS");
        else
            active = QStringLiteral("Неизвестен");
    }
    lines << QStringLiteral("Активный канал связи: %1").arg(active);
    const quint32 priorities = object->prevchannelprior();
    // Each of the low three bytes of prevchannelprior is a slot, the first being the main one and
    // the others reserves. The high nibble is the channel and the low nibble the SIM state: byte
    // 0x21 gives channel 2 with state 1. Slots with a zero byte, a zero channel or no channel text
    // are skipped.
    for (int slot = 0; slot < 3; ++slot) {
        const int byte = int(priorities >> (8 * slot)) & 0xFF;
        const int state = byte >> 4;
        const QString channel = obj::channel::toString(state);
        if (byte != 0 && state != 0 && !channel.isEmpty())
            lines << QStringLiteral("%1 %2 - %3")
                         .arg(slot == 0 ? QStringLiteral("Основной") : QStringLiteral("Резервный"),
                              obj::channel::sim::state::toString(byte & 0x0F), channel);
    }
    // The test-mode line comes last.
    if (object->hasTestMode(obj::RecordLookup()))
        lines << QStringLiteral("Устройство находится в режиме \"ПРОВЕРКА\"");
    return lines.join(QLatin1Char('\n'));
}
