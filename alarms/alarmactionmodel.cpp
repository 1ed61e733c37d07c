/*
 * Keeps a table of the rapid-response groups of one Kernel connection, filled in full by assignGZ
 * and patched by four queued signals of that connection object. connectTvrkernel must run first:
 * it records the id and the object, and each slot's bound check compares against them. Row edits
 * go through clear, remove and addOrUpdate, each wrapped in the begin/end calls that views need.
 * Status texts and active crews are stored here, read by data and refreshed for every cell by
 * updateTable. The owned sorted proxy shows the rows ordered on column 0.
 */
#include "alarms/alarmactionmodel.h"

#include "core/util/xml.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"

#include <QSize>

namespace {

// The rapid-response groups' dictionary.
constexpr int crewDictionary = 280;

struct CrewSection
{
    const char* title;
    int width;
};

// Indexed by column number: the header text and header width of each column, in column order.
const CrewSection crewSections[AlarmActionModel::columns] = {
    {QT_TRANSLATE_NOOP("AlarmActionModel", "ГЗ"), 200},
    {QT_TRANSLATE_NOOP("AlarmActionModel", "Кол-во тревог"), 200},
    {QT_TRANSLATE_NOOP("AlarmActionModel", "Назначенные тревоги"), 150},
    {QT_TRANSLATE_NOOP("AlarmActionModel", "\"Экипаж\""), 150},
    {QT_TRANSLATE_NOOP("AlarmActionModel", "Статус ГЗ"), 100},
};

} // namespace

AlarmActionModel::AlarmActionModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // Sorts ascending on column 0 from the start, so rows show ordered by label whatever order
    // they were appended in.
    sorted.setSourceModel(this);
    sorted.sort(0, Qt::AscendingOrder);
}

AlarmActionModel::~AlarmActionModel()
{
    dropConnections();
    // The view must let go of this model before the model goes.
    sorted.setSourceModel(nullptr);
}

void AlarmActionModel::dropConnections()
{
    for (const QMetaObject::Connection& connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
}

void AlarmActionModel::connectTvrkernel(const Tvrkernel* k)
{
    // A null object maps to id -1, the same value a new model starts with.
    const int id = k ? k->idtvrkernel : -1;
    // Rebinds when either the id or the object differs, so a new object under the same id still
    // counts as a change.
    if (id != idtvrkernel || k != tvrkernel) {
        idtvrkernel = id;
        tvrkernel = k;
        dropConnections();
        // Any rebind empties the table, and it stays empty until assignGZ reloads it.
        clear();
        if (k) {
            // madeFor becomes null when the object is destroyed; with the id check, a queued
            // signal from an object since replaced or deleted fails bound() and is dropped.
            const QPointer<const Tvrkernel> madeFor(k);
            const auto bound = [this, madeFor, id] { return madeFor && madeFor == tvrkernel && id == idtvrkernel; };
            // Queued, so each slot runs later through this model's event loop rather than inside
            // the emitter's call.
            connections << connect(
                k, &Tvrkernel::dinodeChanged, this,
                [this, bound](SharedDinode dn) {
                    if (bound())
                        changeDinode(dn);
                },
                Qt::QueuedConnection);
            connections << connect(
                k, &Tvrkernel::dinodeRemoved, this,
                [this, bound](int type, int iddn) {
                    if (bound())
                        removeDinode(type, iddn);
                },
                Qt::QueuedConnection);
            connections << connect(
                k, &Tvrkernel::updAlarmreactActiveExecs, this,
                [this, bound](QList<int> ids) {
                    if (bound())
                        updateActiveExecs(ids);
                },
                Qt::QueuedConnection);
            connections << connect(
                k, &Tvrkernel::updAlarmreactStatusExecs, this,
                [this, bound](QMap<int, QString> statuses) {
                    if (bound())
                        updateStatusExecs(statuses);
                },
                Qt::QueuedConnection);
        }
    }
    // Runs on every call, rebinding or not, so binding the same object again refreshes the
    // statuses and active crews from the Director.
    statusMap = Director::getInstance()->getGzstatusMap(idtvrkernel);
    activeCrews = Director::getInstance()->getActiveCrews(idtvrkernel);
}

void AlarmActionModel::assignGZ()
{
    // Full reload: empties the table, then adds each current node of the dictionary; addOrUpdate
    // folds repeated ids into one row.
    clear();
    QList<SharedDinode> nodes;
    Director::getInstance()->getCurrentDict(crewDictionary, nodes);
    for (const SharedDinode& dn : qAsConst(nodes))
        addOrUpdate(dn);
}

void AlarmActionModel::changeDinode(SharedDinode dn)
{
    if (!dn || dn->type != crewDictionary)
        return;
    // A node with flags 0 is taken out, and after that every further change to this dictionary
    // reloads the whole table instead of patching one row; nothing in this class sets the flag
    // back.
    if (dn->flags == 0) {
        remove(dn->id);
        reloadOnChange = true;
    } else if (reloadOnChange) {
        assignGZ();
    } else {
        addOrUpdate(dn);
    }
}

void AlarmActionModel::removeDinode(int type, int iddn)
{
    if (type == crewDictionary)
        remove(iddn);
}

void AlarmActionModel::updateActiveExecs(QList<int> activeCrews)
{
    // Replaces the whole list; column 3 reads it.
    this->activeCrews = activeCrews;
    updateTable();
}

void AlarmActionModel::updateStatusExecs(QMap<int, QString> statusMap)
{
    // Merges rather than replaces: incoming ids overwrite their text, and ids absent from the
    // incoming map keep their old status.
    for (auto it = statusMap.cbegin(); it != statusMap.cend(); ++it)
        this->statusMap.insert(it.key(), it.value());
    updateTable();
}

int AlarmActionModel::rowOf(int iddn) const
{
    // Linear search from the last row down; -1 when the id is absent, which callers treat as no
    // row.
    for (int row = rows.size() - 1; row >= 0; --row) {
        if (rows.at(row)->id == iddn)
            return row;
    }
    return -1;
}

void AlarmActionModel::clear()
{
    if (rows.isEmpty())
        return;
    // The empty case returns earlier, because a range of 0 to -1 would not be a valid removal.
    beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
    rows.clear();
    endRemoveRows();
}

void AlarmActionModel::remove(int iddn)
{
    const int row = rowOf(iddn);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows.removeAt(row);
    endRemoveRows();
}

void AlarmActionModel::addOrUpdate(SharedDinode dn)
{
    if (!dn)
        return;
    const int row = rowOf(dn->id);
    if (row >= 0) {
        // For an id already present, the shared node is swapped in place and every column of that
        // row is announced, so the row count stays the same.
        rows[row] = dn;
        emit dataChanged(index(row, 0), index(row, columns - 1));
        return;
    }
    // For a new id, the row is appended at the end; the order on screen comes from the sorted
    // proxy, not from this position.
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    rows.append(dn);
    endInsertRows();
}

void AlarmActionModel::updateTable()
{
    if (rows.isEmpty())
        return;
    // One signal over the whole grid, because counts, statuses and crew state are all looked up
    // when the cells are drawn.
    emit dataChanged(index(0, 0), index(rows.size() - 1, columns - 1));
}

int AlarmActionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int AlarmActionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant AlarmActionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const velmor::tvra::Dinode& dn = *rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return dn.label;
        case 1: {
            // Asks the Director on each request; a count of 0 shows an empty cell and 3 shows "3".
            const int count = Director::getInstance()->getAssignedCountForAlarmAction(idtvrkernel, dn.id);
            return count == 0 ? QString() : QString::number(count);
        }
        case 2:
            return Director::getInstance()->getAssignedForAlarmAction(idtvrkernel, dn.id);
        case 3:
            // The crew cell stays blank when the group's xmlinfo has no ID_GPRS node; otherwise
            // activeCrews decides which text is shown.
            if (velmor::tvra::xml::getNode(dn.xmlinfo(false), QStringLiteral("ID_GPRS")).isNull())
                return {};
            return activeCrews.contains(dn.id) ? tr("ПОДКЛЮЧЕН") : tr("отключен");
        case 4:
            // An id missing from the map gives an empty string.
            return statusMap.value(dn.id);
        default:
            return {};
        }
    case IdRole:
        return dn.id;
    case NameRole:
        return dn.label;
    default:
        return {};
    }
}

QVariant AlarmActionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || section >= columns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return orientation == Qt::Horizontal ? tr(crewSections[section].title) : QVariant();
    case Qt::SizeHintRole:
        // Width from the column table; height is the fixed rowHeight.
        return QSize(crewSections[section].width, rowHeight);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}
