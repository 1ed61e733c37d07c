/*
 * Shows one Kernel dictionary through ItemListModel, choosing the sort order by dictionary number.
 * setSource() binds a source object by slot signature and init() asks it to fill the model through
 * assign(); nodes then arrive through the slots, and each node's flags are kept by id for the mark
 * drawn in data() and for select().
 */
#include "uikit/models/plaindictmodel.h"

#include "core/util/xml.h"

namespace {

ItemListModel::SortType sortTypeOf(int iddict)
{
    switch (iddict) {
    case 240:   // object types
    case 273:   // streets
    case 286:   // localities
        return ItemListModel::SortByLabel;
    default:
        return ItemListModel::SortByKey;
    }
}

} // namespace

PlainDictModel::PlainDictModel(QObject* parent, int iddict, bool noUpdates, bool checkable)
    : ItemListModel(parent, sortTypeOf(iddict), checkable)
    , noUpdates(noUpdates)
    , iddict(iddict)
{
}

void PlainDictModel::setSource(unsigned int sourceId, const QObject* source)
{
    // Nothing to do when the id is unchanged and either no source is bound, the bound object still
    // lives, or no new object is given; a destroyed object replaced under the same id gets
    // through.
    if (sourceId == this->sourceId && (sourceId == 0 || sourceObject || !source))
        return;
    if (this->sourceId != 0) {
        // Every receiver of assign() is dropped and the rows emptied before the new source is
        // connected.
        disconnect(this, &PlainDictModel::assign, nullptr, nullptr);
        clear();
    }
    this->sourceId = sourceId;
    sourceObject = source;
    if (source) {
        // The source is a Kernel connection, which this kit does not know by
        // type: the slot is found by its signature.
        connect(this, SIGNAL(assign(int,bool)), source, SLOT(assignDict(int,bool)),
                Qt::DirectConnection);
        init(iddict, true);
    }
}

void PlainDictModel::init(int iddict, bool force)
{
    if (iddict != this->iddict || force) {
        this->iddict = iddict;
        clear();
    }
    // Dictionary numbers below 1 are never requested, though a forced call still empties the rows.
    if (this->iddict >= 1)
        emit assign(this->iddict, !noUpdates);
}

void PlainDictModel::init()
{
    init(iddict, true);
}

void PlainDictModel::select(int mask, bool invert)
{
    checkIf([this, mask, invert](int id, bool) {
        const auto flags = nodeFlags.constFind(id);
        if (flags == nodeFlags.constEnd())
            return invert;
        return (int(flags.value() & mask) > 0) != invert;
    });
}

QVariant PlainDictModel::data(const QModelIndex& index, int role) const
{
    QVariant value = ItemListModel::data(index, role);
    if (role == Qt::DisplayRole && iddict == 240 && value.isValid()) {
        // The node id is read back through the model's UserRole.
        const int id = index.model()->data(index, Qt::UserRole).toInt();
        if (nodeFlags.value(id) & 2)
            value = value.toString() + tr("  |  МХИГ");
    }
    return value;
}

void PlainDictModel::addDinode(SharedDinode dn)
{
    changeDinode(dn);
}

void PlainDictModel::changeDinode(SharedDinode dn)
{
    if (!dn || dn->type != iddict)
        return;
    // The ISACTIVE check is passed true as its default; an inactive response group is taken out of
    // the rows and the flags.
    if (iddict == 280 && !velmor::tvra::xml::getBool(dn->strdata, QStringLiteral("ISACTIVE"), true)) {
        nodeFlags.remove(dn->id);
        remove(dn->id);
        return;
    }
    // The flags are stored before set() notifies views, so the first paint of an object type
    // already shows its mark.
    nodeFlags.insert(dn->id, dn->flags);
    set(dn->id, dn->label, dn->pos);
}

void PlainDictModel::removeDinode(int iddict, int iddn)
{
    if (iddict == this->iddict)
        remove(iddn);
}
