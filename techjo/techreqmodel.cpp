/*
 * Gives the TechjoModel base the request list's item roles and twelve cell values, each read from
 * the record the cache holds for an id, with an empty QVariant where that record is null. Titles
 * and widths come from the column table through the shared helpers, and each add or remove is
 * announced through cacheUpdated().
 */
#include "techjo/techreqmodel.h"

namespace {

// The entries' order is the column order that sectionValue's cases follow; the count below comes
// from its length.
const TechjoColumn requestColumns[] = {
    {QT_TRANSLATE_NOOP("TechreqModel", "Дата заявки"), 125},
    {QT_TRANSLATE_NOOP("TechreqModel", "Дата передачи"), 125},
    {QT_TRANSLATE_NOOP("TechreqModel", "Дата выполнения"), 125},
    {QT_TRANSLATE_NOOP("TechreqModel", "П/Н"), 75},
    {QT_TRANSLATE_NOOP("TechreqModel", "Причина"), 200},
    {QT_TRANSLATE_NOOP("TechreqModel", "Что сделано"), 200},
    {QT_TRANSLATE_NOOP("TechreqModel", "Комментарий"), 200},
    {QT_TRANSLATE_NOOP("TechreqModel", "Объект"), 150},
    {QT_TRANSLATE_NOOP("TechreqModel", "Адрес"), 200},
    {QT_TRANSLATE_NOOP("TechreqModel", "Телефон"), 100},
    {QT_TRANSLATE_NOOP("TechreqModel", "Техник"), 150},
    {QT_TRANSLATE_NOOP("TechreqModel", "Отдел"), 150},
};
constexpr int requestColumnCount = int(sizeof(requestColumns) / sizeof(requestColumns[0]));

} // namespace

TechreqModel::TechreqModel(QObject* parent)
    : TechjoModel(requestColumnCount, parent)
{
}

QVariant TechreqModel::roleValue(int id, int role) const
{
    const SharedTechreq rec = cache.value(id);
    if (!rec)
        return QVariant();
    switch (role) {
    case Qt::UserRole + 1: return rec->idtr;
    case Qt::UserRole + 2: return rec->idxo;
    case Qt::UserRole + 3: return rec->idorgserv;
    // TechjoReqModel filters by this date and the card number at + 7, and tells a request's state
    // from whether + 5 and + 6 hold valid date-times.
    case Qt::UserRole + 4: return rec->dt;
    case Qt::UserRole + 5: return rec->dttrans;
    case Qt::UserRole + 6: return rec->dtexec;
    case Qt::UserRole + 7: return rec->custnum;
    default: return QVariant();
    }
}

QVariant TechreqModel::sectionValue(int id, int column) const
{
    const SharedTechreq rec = cache.value(id);
    if (!rec)
        return QVariant();
    switch (column) {
    case 0: return rec->dt;
    case 1: return rec->dttrans;
    case 2: return rec->dtexec;
    case 3: return rec->custnum;
    case 4: return rec->problem;
    case 5: return rec->works;
    case 6: return rec->comment;
    case 7: return rec->objname;
    case 8: return rec->address;
    case 9: return rec->phone;
    case 10: return technicianText(*rec);
    case 11: return rec->dep;
    default: return QVariant();
    }
}

QString TechreqModel::sectionTitle(int column) const
{
    // The context matches the titles' QT_TRANSLATE_NOOP marks, so they are translated.
    return columnTitle(requestColumns, requestColumnCount, column, "TechreqModel");
}

QSize TechreqModel::sectionSize(int column) const
{
    return columnSize(requestColumns, requestColumnCount, column);
}

void TechreqModel::onAdd()
{
    emit cacheUpdated();
}

void TechreqModel::onRem()
{
    emit cacheUpdated();
}
