/*
 * A sorting and filtering proxy over a ComplexObjsModel that it creates and owns for one report
 * kind. set() fills that table in one of two ways: for the local kind, synchronously from the
 * Director's object cache and card data; for every other kind, by asking the Director for a list
 * report, whose answer arrives later through contentUpdated or requestFailed. Each criterion
 * change goes through filterChange, which clears the checks and then reloads through filterChanged
 * and reset. The number column sorts by cached per-row key pairs. Two further proxies flatten the
 * process-wide card-range tree and drop its connection rows for the source list.
 */
#include "objsmodel.h"

#include "core/util/utils.h"
#include "core/vocab/custstate.h"
#include "custinfo/custdiapsmodel.h"

namespace custstate = velmor::tvra::cust::state;

namespace {

constexpr int objsLoopType = 162;

// The columns a kind shows besides the check column.
bool showsColumn(Director::ComplexReportType kind, int column)
{
    // The check column is shown for every kind.
    if (column == ComplexObjsModel::ColCheck)
        return true;
    // The remote test kind shows the number, the name and the run of columns from ColAddress to
    // ColComment in the table's column order. Every other kind shows the run from ColNumber to
    // ColPhone.
    if (kind == Director::remoteTestMode) {
        return column == ComplexObjsModel::ColNumber || column == ComplexObjsModel::ColName
            || (column >= ComplexObjsModel::ColAddress && column <= ComplexObjsModel::ColComment);
    }
    return column >= ComplexObjsModel::ColNumber && column <= ComplexObjsModel::ColPhone;
}

int stateOf(const QModelIndex& index)
{
    return index.data(ComplexObjsModel::StateRole).toInt();
}

} // namespace

ObjsModel::ObjsModel(Director::ComplexReportType kind, QObject* parent)
    : QSortFilterProxyModel(parent),
      objs(new ComplexObjsModel(this, kind >= Director::remoteTs && kind <= Director::remoteTsUntested)),
      type(kind),
      local(kind == Director::local)
{
    // Goes through the override, so the number keys are already marked unread before any rows
    // exist.
    sort(ComplexObjsModel::ColNumber, Qt::AscendingOrder);
    setFilterRole(Qt::UserRole);
    setDynamicSortFilter(false);
    setSourceModel(objs);
    connect(objs, &ComplexObjsModel::contentUpdated, this, &ObjsModel::generated);
    connect(objs, &ComplexObjsModel::requestFailed, this, &ObjsModel::failed);
    connect(objs, &ComplexObjsModel::dataChanged, this, &ObjsModel::objsChanged);
    // Every criterion change leads to a full reload with the current connection, ranges and paused
    // flag.
    connect(this, &ObjsModel::filterChanged, this, &ObjsModel::reset);
    // Every change of the source drops the number keys before the proxy
    // sorts again.
    const auto dropKeys = [this] { numberKeysRead = false; };
    connect(objs, &QAbstractItemModel::modelAboutToBeReset, this, dropKeys);
    connect(objs, &QAbstractItemModel::rowsInserted, this, dropKeys);
    connect(objs, &QAbstractItemModel::rowsRemoved, this, dropKeys);
    connect(objs, &QAbstractItemModel::rowsMoved, this, dropKeys);
    connect(objs, &QAbstractItemModel::layoutAboutToBeChanged, this, dropKeys);
    // dataChanged is included because a changed cell may carry a new number key.
    connect(objs, &QAbstractItemModel::dataChanged, this, dropKeys);
}

void ObjsModel::set(int id, QList<int>& rootList, bool paused)
{
    // The signal fires only when the connection actually changes, not on a reload of the same one.
    if (id != idtvrkernel) {
        idtvrkernel = id;
        emit tvrkernelChanged(id);
    }
    // The ranges are copied, so reset and set(bool) can replay them later.
    roots = rootList;
    withPaused = paused;
    Director* director = Director::getInstance();
    if (local) {
        // The request is recorded before the rows are set, with an empty stamp because nothing is
        // awaited from the Director.
        objs->setRequest(id, QString(), false);
        SharedObjrecs list;
        for (int root : qAsConst(roots))
            director->getObjsBy(id, root, list, [](int, int) { return true; }, true, true, false);
        objs->set(list);
        const QList<int> cards = objs->getCustIds();
        // Card data is asked for only when the loaded rows name at least one card.
        if (!cards.isEmpty())
            objs->setRequest(id, QString(), director->getComplexCustdata(id, cards));
        // The local path never emits dataRequested, because its rows are already in place.
        return;
    }
    objs->clear();
    // The stamp returned by the Director is handed to the table, which receives the answer later
    // and reports it through contentUpdated or requestFailed.
    const QString stamp = director->getComplexReport(id, type, roots, withPaused);
    objs->setRequest(id, stamp);
    emit dataRequested();
}

void ObjsModel::set(bool paused)
{
    set(idtvrkernel, roots, paused);
}

void ObjsModel::reset()
{
    set(idtvrkernel, roots, withPaused);
}

void ObjsModel::objsChanged(const QModelIndex&, const QModelIndex&, const QVector<int>&)
{
    // An edit to the table's cells is announced the same way as a completed load.
    emit generated();
}

void ObjsModel::filterChange(const std::function<void(ComplexObjsModel*)>& change)
{
    change(objs);
    // Checks are cleared before filterChanged triggers the reload, so no check carries over to the
    // new rows.
    setChecked_None();
    emit filterChanged();
}

void ObjsModel::setFilterStateOM(int state)
{
    filterChange([state](ComplexObjsModel* m) { m->setFilterState(state); });
}

void ObjsModel::resetFilterStateOM()
{
    filterChange([](ComplexObjsModel* m) { m->resetFilterState(); });
}

void ObjsModel::setFilterExtstateOM(int extstate)
{
    filterChange([extstate](ComplexObjsModel* m) { m->setFilterExtstate(extstate); });
}

void ObjsModel::resetFilterExtstateOM()
{
    filterChange([](ComplexObjsModel* m) { m->resetFilterExtstate(); });
}

void ObjsModel::setFilterDistinctOM(bool on)
{
    filterChange([on](ComplexObjsModel* m) { m->setFilterDistinct(on); });
}

void ObjsModel::setFilterTypeOM(ComplexObjsModel::FilterType filter)
{
    filterChange([filter](ComplexObjsModel* m) { m->setFilterType(filter); });
}

void ObjsModel::resetFilterTypeOM()
{
    filterChange([](ComplexObjsModel* m) { m->resetFilterType(); });
}

void ObjsModel::setFilterModeOM(ComplexObjsModel::FilterMode filter)
{
    filterChange([filter](ComplexObjsModel* m) { m->setFilterMode(filter); });
}

void ObjsModel::resetFilterModeOM()
{
    filterChange([](ComplexObjsModel* m) { m->resetFilterMode(); });
}

void ObjsModel::setFilterChannelOM(ComplexObjsModel::FilterChannel filter)
{
    filterChange([filter](ComplexObjsModel* m) { m->setFilterChannel(filter); });
}

void ObjsModel::resetFilterChannelOM()
{
    filterChange([](ComplexObjsModel* m) { m->resetFilterChannel(); });
}

void ObjsModel::setFilterLongarmOM(bool wanted)
{
    filterChange([wanted](ComplexObjsModel* m) { m->setFilterLongarm(wanted); });
}

void ObjsModel::resetFilterLongarmOM()
{
    filterChange([](ComplexObjsModel* m) { m->resetFilterLongarm(); });
}

void ObjsModel::setFilterCategoriesOM(QSet<int>& categories)
{
    // The reference capture is sufficient because filterChange runs the lambda before returning.
    filterChange([&categories](ComplexObjsModel* m) { m->setFilterCategories(categories); });
}

void ObjsModel::resetFilterCategoriesOM()
{
    filterChange([](ComplexObjsModel* m) { m->resetFilterCategories(); });
}

void ObjsModel::setChecked(std::function<bool(QModelIndex&)> predicate)
{
    QSet<int> chosen;
    // Only visible proxy rows are offered to the predicate; each accepted row is stored by its
    // source row, which is the numbering the table uses for checks.
    for (int row = rowCount() - 1; row >= 0; --row) {
        QModelIndex cell = index(row, 0);
        if (predicate(cell))
            chosen.insert(mapToSource(cell).row());
    }
    objs->setChecked(chosen);
}

void ObjsModel::setChecked_All()
{
    setChecked([](QModelIndex&) { return true; });
}

void ObjsModel::setChecked_None()
{
    setChecked([](QModelIndex&) { return false; });
}

void ObjsModel::setChecked_Invert()
{
    // Visible rows that are unchecked become checked and checked ones become unchecked; hidden
    // rows all end up unchecked.
    setChecked([](QModelIndex& cell) { return !cell.data(ComplexObjsModel::CheckedRole).toBool(); });
}

void ObjsModel::setChecked_State_Arm()
{
    setChecked([](QModelIndex& cell) { return custstate::isArm(stateOf(cell)); });
}

void ObjsModel::setChecked_State_Disarm()
{
    setChecked([](QModelIndex& cell) { return custstate::isDisarm(stateOf(cell)); });
}

void ObjsModel::setChecked_State_Alarm()
{
    setChecked([](QModelIndex& cell) { return custstate::isAlarm(stateOf(cell)); });
}

void ObjsModel::setChecked_State_Unknown()
{
    setChecked([](QModelIndex& cell) {
        const int state = stateOf(cell);
        // Any state that is neither arm, disarm nor alarm counts as unknown, including a missing
        // state, which reads as 0.
        return !custstate::isArm(state) && !custstate::isDisarm(state) && !custstate::isAlarm(state);
    });
}

bool ObjsModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex cell = sourceModel()->index(sourceRow, 0, sourceParent);
    // A row whose index is invalid is always hidden.
    if (!cell.isValid())
        return false;
    const int objtype = cell.data(ComplexObjsModel::TypeRole).toInt();
    const int subtype = cell.data(ComplexObjsModel::SubtypeRole).toInt();
    // Only loops of subtype 7 or 11 are hidden; every other type and subtype passes.
    return !(objtype == objsLoopType && (subtype == 7 || subtype == 11));
}

bool ObjsModel::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    return showsColumn(type, sourceColumn);
}

void ObjsModel::sort(int column, Qt::SortOrder order)
{
    // The card cache may have learnt numbers since the last sort.
    numberKeysRead = false;
    QSortFilterProxyModel::sort(column, order);
}

void ObjsModel::readNumberKeys() const
{
    const int rows = objs->rowCount();
    // The vectors are sized to the table's current row count and indexed by source row.
    numberKeys.resize(rows);
    numberKnown.resize(rows);
    for (int row = 0; row < rows; ++row) {
        const QVariant key = objs->index(row, ComplexObjsModel::ColNumber).data(ComplexObjsModel::CustzonenumRole);
        // A missing key marks the row as unknown, and lessThan then falls back to the default
        // comparison for it.
        numberKnown[row] = key.isValid();
        numberKeys[row] = key.toLongLong();
    }
    numberKeysRead = true;
}

bool ObjsModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == ComplexObjsModel::ColNumber && right.column() == ComplexObjsModel::ColNumber) {
        // A change in the row count also forces a re-read, covering a change that did not go
        // through the dropping signals.
        if (!numberKeysRead || numberKeys.size() != objs->rowCount())
            readNumberKeys();
        const int l = left.row();
        const int r = right.row();
        // The indexes passed here are source indexes, so their rows address the vectors directly.
        if (l >= 0 && r >= 0 && l < numberKeys.size() && r < numberKeys.size() && numberKnown[l] && numberKnown[r]) {
            const QPair<int, int> a = velmor::utils::numop::divide(numberKeys[l]);
            const QPair<int, int> b = velmor::utils::numop::divide(numberKeys[r]);
            // The pairs are compared first element first: for example (12, 3) sorts before (12,
            // 10), which sorts before (13, 1).
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        }
    }
    // Other columns, and rows whose key is unknown, use the base comparison of the sort role's
    // data.
    return QSortFilterProxyModel::lessThan(left, right);
}

ComplexCustdiapsModel::ComplexCustdiapsModel(QObject* parent) : KDescendantsProxyModel(parent)
{
    setSourceModel(CustdiapsModel::getInstance());
}

QVariant ComplexCustdiapsModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // The display text is taken from the range label role, so a row without a label has no
        // display text.
        return KDescendantsProxyModel::data(index, CustdiapsModel::LabelRole);
    case Qt::BackgroundRole:
        // Backgrounds from the source are suppressed for every row.
        return QVariant();
    default:
        return KDescendantsProxyModel::data(index, role);
    }
}

SourcesModel::SourcesModel(QObject* parent) : QSortFilterProxyModel(parent), custdiaps(new ComplexCustdiapsModel(this))
{
    setSourceModel(custdiaps);
}

bool SourcesModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Rows whose display text is invalid, meaning the connection rows without a label, are
    // dropped.
    return sourceModel()->index(sourceRow, 0, sourceParent).data(Qt::DisplayRole).isValid();
}

int SourcesModel::indexOf(int idtvrkernel, int idrootobj) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex cell = index(row, 0);
        // A linear scan of the proxy rows; both role values must match, and the first match wins.
        if (cell.data(CustdiapsModel::RootObjIdRole) == idrootobj
            && cell.data(CustdiapsModel::TvrkernelIdRole) == idtvrkernel)
            return row;
    }
    return -1;
}
