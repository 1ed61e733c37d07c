/*
 * Table model of the nodes of one dictionary, iddict: column 0 holds a check value, column 1 the
 * label, and each added section is a column read from the node's XML by its key. Rows are shared
 * nodes kept in arrival order; changeDinode and removeDinode filter by dictionary, then add,
 * replace or drop one row, and cacheUpdated reports the new count after each add or remove. init
 * only emits assign, and the rows arrive later through addOrUpdate or changeDinode. addSection
 * sends no column signals, so sections are to be added before a view is attached.
 */
#include "uikit/models/dinodesmodel.h"

#include "core/util/xml.h"

#include <QSize>

namespace {

// Height shared by every header section's size hint.
constexpr int headerHeight = 24;

QVariant alignmentOf(int column)
{
    return column == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

DinodesModel::DinodesModel(QObject* parent, int iddict)
    : QAbstractTableModel(parent)
    , iddict(iddict)
{
}

void DinodesModel::addSection(const QString& title, const QString& key)
{
    // After the append the new column's index is sections.size() + 1, e.g. the first section
    // becomes column 2.
    sections.append(Section{title, key});
}

void DinodesModel::init(bool updates)
{
    emit assign(iddict, updates);
}

void DinodesModel::clear()
{
    // beginRemoveRows with a last row of -1 would be invalid, so an empty model returns early.
    if (rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
    rows.clear();
    endRemoveRows();
}

int DinodesModel::rowOf(int id) const
{
    // Linear search from the end; -1 when no row has the id.
    for (int row = rows.size() - 1; row >= 0; --row) {
        if (rows.at(row)->id == id)
            return row;
    }
    return -1;
}

void DinodesModel::addOrUpdate(SharedDinode dn)
{
    if (!dn)
        return;
    // An unknown id appends at the end; a known one replaces the node in place and repaints the
    // whole row, with no count change and no cacheUpdated.
    const int row = rowOf(dn->id);
    if (row < 0) {
        beginInsertRows(QModelIndex(), rows.size(), rows.size());
        rows.append(dn);
        endInsertRows();
        emit cacheUpdated(rows.size());
        return;
    }
    rows[row] = dn;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DinodesModel::changeDinode(SharedDinode dn)
{
    // Nodes whose type is not this dictionary are ignored.
    if (dn && dn->type == iddict)
        addOrUpdate(dn);
}

void DinodesModel::remove(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows.removeAt(row);
    endRemoveRows();
    emit cacheUpdated(rows.size());
}

void DinodesModel::removeDinode(int iddict, int iddn)
{
    if (iddict == this->iddict)
        remove(iddn);
}

QModelIndex DinodesModel::indexOf(const QString& name) const
{
    for (int row = rows.size() - 1; row >= 0; --row) {
        if (rows.at(row)->label == name)
            return index(row, 0);
    }
    return QModelIndex();
}

QModelIndex DinodesModel::find(int id) const
{
    if (rows.isEmpty())
        return QModelIndex();
    // match scans column 0 from row 0 for the first row whose UserRole + 1 id equals id; unlike
    // rowOf it yields the first match.
    const QModelIndexList found = match(index(0, 0), Qt::UserRole + 1, id, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
}

int DinodesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int DinodesModel::columnCount(const QModelIndex& parent) const
{
    // Two fixed columns plus one per section, e.g. three sections give five columns.
    return parent.isValid() ? 0 : sections.size() + 2;
}

QVariant DinodesModel::data(const QModelIndex& index, int role) const
{
    // Rows or columns past the end, as a stale index could name, give an empty value.
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= columnCount())
        return QVariant();
    const velmor::tvra::Dinode& node = *rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return QVariant();
        if (column == 1)
            return node.label;
        {
            // Section columns start at 2, so column c reads sections[c - 2]; a null result leaves
            // the cell empty.
            const QString text = velmor::tvra::xml::getNode(node.xmlinfo(false), sections.at(column - 2).key);
            // Shown as an XML reader reads it: the editor writes values escaped.
            return text.isNull() ? QVariant() : QVariant(velmor::tvra::xml::unescape(text));
        }
    case Qt::TextAlignmentRole:
        return alignmentOf(column);
    case Qt::CheckStateRole:
        if (column != 0)
            return QVariant();
        // The value is a bool: true for every dictionary other than 280, else the node's ISACTIVE
        // flag, which counts as true when absent.
        return iddict != 280 || velmor::tvra::xml::getBool(node.xmlinfo(false), QStringLiteral("ISACTIVE"), true);
    case Qt::UserRole + 1:
        return node.id;
    case Qt::UserRole + 2:
        // The order key that DictModel's lessThan compares.
        return node.pos;
    case Qt::UserRole + 3:
        return node.label;
    case Qt::UserRole + 4:
        return node.xmlinfo(true);
    default:
        return QVariant();
    }
}

QVariant DinodesModel::headerData(int section, Qt::Orientation, int role) const
{
    // The orientation is ignored, so a vertical header gets the same titles and sizes by row
    // number.
    if (section < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        if (section == 0)
            return QVariant();
        if (section == 1)
            return tr("Наименование");
        // A section past the last one, e.g. 5 with three sections, gives nothing.
        return section - 2 < sections.size() ? QVariant(sections.at(section - 2).title) : QVariant();
    case Qt::TextAlignmentRole:
        return alignmentOf(section);
    case Qt::SizeHintRole:
        // Fixed widths of 25 for the check column and 150 for the name; section columns take their
        // Section width.
        if (section == 0)
            return QSize(25, headerHeight);
        if (section == 1)
            return QSize(150, headerHeight);
        return section - 2 < sections.size() ? QVariant(QSize(sections.at(section - 2).width, headerHeight))
                                             : QVariant();
    default:
        return QVariant();
    }
}
