/*
 * Builds a sorted, filterable list of the event codes that have a text. The constructor fills a
 * standard item model with each code's text, keeping the code in UserRole. filterCodeAdd and
 * filterClear keep the excluded set and re-run the filter each time.
 */
#include "admin/evtmodel.h"

#include "core/vocab/eventcode.h"

#include <QStandardItemModel>

namespace {

constexpr int lastEventCode = 2026;

} // namespace

EvtModel::EvtModel(QObject* parent)
    : QSortFilterProxyModel(parent)
    , source(new QStandardItemModel(this))
{
    for (int code = 0; code <= lastEventCode; ++code) {
        const QString text = velmor::tvra::event::code::toString(code, true);
        if (text.isEmpty())
            continue;
        auto* item = new QStandardItem(text);
        item->setData(code, Qt::UserRole);
        source->appendRow(item);
    }
    sort(0, Qt::AscendingOrder);
    setSourceModel(source);
}

EvtModel::~EvtModel() = default;

void EvtModel::filterCodeAdd(int code)
{
    excluded.insert(code);
    invalidateFilter();
}

void EvtModel::filterClear()
{
    excluded.clear();
    invalidateFilter();
}

bool EvtModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QVariant code = sourceModel()->index(sourceRow, 0, sourceParent).data(Qt::UserRole);
    // Rows without a code are hidden as well.
    return code.isValid() && !excluded.contains(code.toInt());
}

bool EvtModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant leftText = left.data();
    const QVariant rightText = right.data();
    // Invalid texts sort last: an invalid left is never less, and an invalid right is greater than
    // any valid left.
    if (!leftText.isValid())
        return false;
    if (!rightText.isValid())
        return true;
    // Compares UTF-16 code units, so all capitals sort before all lower-case letters of the same
    // alphabet.
    return QString::compare(leftText.toString(), rightText.toString(), Qt::CaseSensitive) < 0;
}
