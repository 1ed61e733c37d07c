/*
 * Gives the TechjoModel base the mark list's item roles and cell values, each read from the record
 * the cache holds for an id, with an empty QVariant where that record is null. Titles and widths
 * come from the one column table through the shared helpers, and each add or remove is announced
 * through cacheUpdated().
 */
#include "techjo/techmarkmodel.h"

namespace {

// The entries' order is the column order: sectionValue's case numbers index it and its length sets
// the column count.
const TechjoColumn markColumns[] = {
    {QT_TRANSLATE_NOOP("TechmarkModel", "Дата"), 125},
    {QT_TRANSLATE_NOOP("TechmarkModel", "П/Н"), 75},
    {QT_TRANSLATE_NOOP("TechmarkModel", "Что сделано"), 200},
    {QT_TRANSLATE_NOOP("TechmarkModel", "Объект"), 150},
    {QT_TRANSLATE_NOOP("TechmarkModel", "Адрес"), 200},
    {QT_TRANSLATE_NOOP("TechmarkModel", "Телефон"), 100},
    {QT_TRANSLATE_NOOP("TechmarkModel", "Техник"), 150},
    {QT_TRANSLATE_NOOP("TechmarkModel", "Отдел"), 150},
};
constexpr int markColumnCount = int(sizeof(markColumns) / sizeof(markColumns[0]));

} // namespace

TechmarkModel::TechmarkModel(QObject* parent)
    : TechjoModel(markColumnCount, parent)
{
}

QVariant TechmarkModel::roleValue(int id, int role) const
{
    const SharedTechmark rec = cache.value(id);
    if (!rec)
        return QVariant();
    switch (role) {
    case Qt::UserRole + 1: return rec->idtm;
    case Qt::UserRole + 2: return rec->idxo;
    case Qt::UserRole + 3: return rec->idorgserv;
    case Qt::UserRole + 4: return rec->custnum;
    case Qt::UserRole + 5: return rec->dt;
    default: return QVariant();
    }
}

QVariant TechmarkModel::sectionValue(int id, int column) const
{
    const SharedTechmark rec = cache.value(id);
    if (!rec)
        return QVariant();
    switch (column) {
    case 0: return rec->dt;
    case 1: return rec->custnum;
    case 2: return rec->comment;
    case 3: return rec->objname;
    case 4: return rec->address;
    case 5: return rec->phone;
    case 6: return technicianText(*rec);
    case 7: return rec->dep;
    default: return QVariant();
    }
}

QString TechmarkModel::sectionTitle(int column) const
{
    // The context matches the one the titles were marked with, so they are translated.
    return columnTitle(markColumns, markColumnCount, column, "TechmarkModel");
}

QSize TechmarkModel::sectionSize(int column) const
{
    return columnSize(markColumns, markColumnCount, column);
}

void TechmarkModel::onAdd()
{
    emit cacheUpdated();
}

void TechmarkModel::onRem()
{
    emit cacheUpdated();
}
