/*
 * Shows a shared UKT key table as a five-column model. A table comes only through setKeys(), which
 * resets the model; until then there are no rows, and afterwards every slot up to the table's
 * capacity is a row. Rows past the table's count still show their number and key type but no code
 * or name, and are drawn grey.
 */
#include "uktkeysmodel.h"

#include <QColor>
#include <QSize>

int UktKeysModel::rowCount(const QModelIndex& parent) const
{
    // No table, no rows; otherwise the row count is the full capacity, not the count of keys in
    // use.
    return parent.isValid() || !keys ? 0 : UktKeys::capacity;
}

int UktKeysModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant UktKeysModel::data(const QModelIndex& index, int role) const
{
    if (!keys || !index.isValid() || index.row() >= UktKeys::capacity)
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    // Slots at or past count are unused; their code and name are left blank.
    const bool inUse = row < keys->count;
    const UktKey& key = keys->keys[row];
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0: return row + 1;
        case 1: return int(key.number);
        case 2: return UktKeys::kindText(key.kind);
        case 3: return inUse ? QVariant(key.codeText()) : QVariant();
        case 4: return inUse ? QVariant(keys->names[row].text()) : QVariant();
        default: return QVariant();
        }
    case Qt::BackgroundRole:
        // Only the key holder number, key type and code cells get a white background; the row
        // number and name columns stay transparent.
        return column >= 1 && column <= 3 ? QColor(Qt::white) : QColor(Qt::transparent);
    case Qt::ForegroundRole:
        // The row number stays black even in unused slots.
        return inUse || column == 0 ? QColor(Qt::black) : QColor(Qt::gray);
    default:
        return QVariant();
    }
}

QVariant UktKeysModel::headerData(int section, Qt::Orientation, int role) const
{
    // Column widths for the size hint, each 24 px high.
    static const int widths[] = {15, 25, 150, 100, 200};
    if (section < 0 || section >= 5)
        return QVariant();
    switch (role) {
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole: return QSize(widths[section], 24);
    case Qt::DisplayRole: {
        static const char* const titles[] = {"", "№ ХО", "Тип ключа", "Код + Ключ", "ФИО"};
        return tr(titles[section]);
    }
    default: return QVariant();
    }
}

void UktKeysModel::setKeys(SharedUktKeys list)
{
    beginResetModel();
    keys = std::move(list);
    endResetModel();
}
