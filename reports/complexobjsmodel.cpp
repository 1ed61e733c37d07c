/*
 * Serves a flat table of copied object records from one Kernel connection to views through
 * display, alignment, colour, check and custom roles, with card data keyed by card id and
 * test-mode data keyed by object id beside the rows. Rows come from set or from the Director's
 * report answer, and each one passes filterWork, which reads the criteria set beforehand and the
 * rows already added. objIndex maps an object id to its row and custRows maps a card id to its set
 * of rows; both are rebuilt together with rows. Answers are accepted only after setRequest has
 * stored the matching connection id and stamp. Later object and card notices from the Director
 * only repaint the rows concerned.
 */
#include "complexobjsmodel.h"

#include "core/util/tdatetime.h"
#include "core/util/utils.h"
#include "core/vocab/custstate.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"

#include <QSize>

#include <algorithm>

namespace state = velmor::tvra::cust::state;
namespace tvrobj = velmor::tvra::obj;
namespace numop = velmor::utils::numop;

namespace {

// Object type that the TS and PS type criteria compare against, together with the subtype numbers
// listed in passesType.
constexpr int loopType = 162;
constexpr int alignCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int alignLeft = Qt::AlignLeft | Qt::AlignVCenter;

// One column's header text, its size-hint width in pixels and its cell alignment; a zero alignment
// makes data return no value, so the view's default alignment applies.
struct ComplexColumn
{
    const char* header;
    int width;
    int alignment;   // 0: none
};

// Indexed by Section, so the entries must follow the enum from ColCheck to ColComment.
// QT_TRANSLATE_NOOP only marks the headers for extraction, and headerData translates them with tr
// when they are read.
const ComplexColumn complexColumns[ComplexObjsModel::SECTION_COUNT] = {
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Выбрать"), 90, alignCentre},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Номер"), 90, alignLeft},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Наименование"), 170, alignLeft},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Состояние"), 150, alignLeft},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Время изм. состояния"), 130, alignCentre},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Расширенное состояние"), 150, alignLeft},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Адрес"), 170, alignLeft},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Телефон"), 100, alignLeft},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Время включения"), 130, alignCentre},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Время выключения"), 130, alignCentre},
    {QT_TRANSLATE_NOOP("ComplexObjsModel", "Комментарий"), 170, 0},
};
// Height that headerData reports in every column's size hint.
constexpr int complexRowHeight = 24;

// Applies the type criterion. A FilterType value outside the four names falls out of the switch
// and passes every object.
bool passesType(ComplexObjsModel::FilterType type, const velmor::tvra::Objrec& o)
{
    switch (type) {
    case ComplexObjsModel::DirectionsOnly:
        return tvrobj::isDirection(o.type, o.subtype);
    case ComplexObjsModel::TsOnly:
        return o.type == loopType && (o.subtype == 4 || o.subtype == 8 || o.subtype == 9);
    case ComplexObjsModel::PsOnly:
        return o.type == loopType && o.subtype == 3;
    case ComplexObjsModel::ExceptDirections:
        return !tvrobj::isDirection(o.type, o.subtype);
    }
    return true;
}

} // namespace

// Report answers and object or card notices are queued, so they run in this object's thread after
// the emitting call has returned. Card and test-mode data use AutoConnection, which is direct when
// the Director emits from the same thread.
ComplexObjsModel::ComplexObjsModel(QObject* parent, bool namesFromCardCache)
    : QAbstractTableModel(parent), namesFromCardCache(namesFromCardCache)
{
    Director* director = Director::getInstance();
    connect(director, &Director::hasObjUpdates, this, &ComplexObjsModel::updObj, Qt::QueuedConnection);
    connect(director, &Director::hasCustUpdates, this, &ComplexObjsModel::updCust, Qt::QueuedConnection);
    connect(director, &Director::setComplexReport, this, &ComplexObjsModel::setData_Objs, Qt::QueuedConnection);
    connect(director, &Director::complexReportFailed, this, &ComplexObjsModel::setData_Failed, Qt::QueuedConnection);
    connect(director, &Director::setCustComplexdata, this, &ComplexObjsModel::setData_Cust, Qt::AutoConnection);
    connect(director, &Director::setTestmodeComplexdata, this, &ComplexObjsModel::setData_Testmode,
            Qt::AutoConnection);
}

ComplexObjsModel::~ComplexObjsModel()
{
    clrContent();
}

int ComplexObjsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and a valid parent has none.
    return parent.isValid() ? 0 : rows.size();
}

int ComplexObjsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SECTION_COUNT;
}

QVariant ComplexObjsModel::headerData(int section, Qt::Orientation, int role) const
{
    // Guards the complexColumns lookup; an unknown section gets an empty header and no size hint.
    const bool known = section >= 0 && section < SECTION_COUNT;
    switch (role) {
    case Qt::DisplayRole:
        return known ? tr(complexColumns[section].header) : QString();
    case Qt::SizeHintRole:
        return known ? QVariant(QSize(complexColumns[section].width, complexRowHeight)) : QVariant();
    case Qt::TextAlignmentRole:
        // Headers are always left-aligned, whatever alignment the column's cells use.
        return alignLeft;
    default:
        return QVariant();
    }
}

// With namesFromCardCache the Director's card cache is asked on every call; otherwise the name
// comes from the report's card data. An empty or missing name falls back to the record's label.
QString ComplexObjsModel::displayName(int row) const
{
    const velmor::tvra::Objrec& o = *rows.at(row);
    QString name;
    if (namesFromCardCache) {
        name = Director::getInstance()->getCustName(idtvrkernel, o.idcust);
    } else if (const CustData* data = custData.value(o.idcust)) {
        name = data->name;
    }
    return name.isEmpty() ? o.label.text() : name;
}

QVariant ComplexObjsModel::display(int row, int column) const
{
    const velmor::tvra::Objrec& o = *rows.at(row);
    // Either pointer is null when its answer has not arrived or has no entry for this card or
    // object. Each column that uses one checks it first.
    const CustData* card = custData.value(o.idcust);
    const TestmodeData* test = testmodeData.value(o.id);
    switch (column) {
    case ColNumber:
        return Director::getInstance()->getCustzonenum(idtvrkernel, o.idcust);
    case ColName:
        return displayName(row);
    case ColState:
        return state::toString(o.state, false);
    case ColStateTime:
        return fromTDateTime(o.dtstate);
    case ColExtstate:
        return state::toString(o.extstate, true);
    case ColAddress:
        return card ? card->address : QString();
    case ColPhone:
        return card ? card->phone : QString();
    case ColTestStart:
        if (!test)
            return QVariant();
        // No test record gives an empty cell; a record with an invalid start shows "-", and one
        // with an invalid end shows "<бессрочно>".
        return test->start.isValid() ? QVariant(test->start) : QVariant(tr("-"));
    case ColTestEnd:
        if (!test)
            return QVariant();
        return test->end.isValid() ? QVariant(test->end) : QVariant(tr("<бессрочно>"));
    case ColComment:
        return test ? test->comment : QString();
    default:
        return QString();
    }
}

QVariant ComplexObjsModel::data(const QModelIndex& index, int role) const
{
    // An index of this model that is valid has a non-negative row and column, so only the upper
    // bounds need checking here.
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= SECTION_COUNT)
        return QVariant();
    const int row = index.row();
    const velmor::tvra::Objrec& o = *rows.at(row);
    Director* director = Director::getInstance();
    switch (role) {
    case Qt::DisplayRole:
        return display(row, index.column());
    case Qt::TextAlignmentRole: {
        const int alignment = complexColumns[index.column()].alignment;
        return alignment ? QVariant(alignment) : QVariant();
    }
    case Qt::BackgroundRole: {
        // The background follows the object's state; a state with no colour of its own gets
        // defaultColor.
        const QColor color = state::toColor(o.state, false);
        return color.isValid() ? color : defaultColor;
    }
    case Qt::CheckStateRole:
        // Only the check column carries the row's flag; other columns return no check state, so
        // the view draws no box there.
        return index.column() == ColCheck ? QVariant(checks.at(row)) : QVariant();
    case TvrkernelIdRole:
        return idtvrkernel;
    case ObjIdRole:
        return o.id.value();
    case CustIdRole:
        return o.idcust.value();
    case CustzonenumRole: {
        // A card the card cache does not know sorts before every known one.
        int custnum = -1;
        int zonenum = -1;
        // getCustzonenum returns the shown number text and fills both ints. An empty text means
        // the card is unknown, so both are reset to -1 even if the call wrote to them.
        if (director->getCustzonenum(idtvrkernel, o.idcust, &custnum, &zonenum).isEmpty()) {
            custnum = -1;
            zonenum = -1;
        }
        return numop::concat(custnum, zonenum);
    }
    case StateRole:
        return o.state.value();
    case ExtstateRole:
        return o.extstate.value();
    case TestModeRole:
        // Parents are looked up only among this table's rows, so an object whose parent was not
        // loaded is judged without it.
        return tvrobj::hasTestMode(&o, tableLookup());
    case LongarmRole:
        return director->checkLongarm(idtvrkernel, o.id);
    case TypeRole:
        return o.type.value();
    case SubtypeRole:
        return int(o.subtype);
    case ActiveRole:
        return tvrobj::isActive(&o, tableLookup());
    case SameCustParentRole: {
        // No value when the parent is not a row of the table; otherwise true when the parent row
        // belongs to the same card.
        const auto parent = objIndex.constFind(o.parent);
        if (parent == objIndex.cend())
            return QVariant();
        return rows.at(parent.value())->idcust == o.idcust;
    }
    case CategoryRole:
        return director->getCustCategoryId(idtvrkernel, o.idcust);
    case CheckedRole:
        return checks.at(row);
    default:
        return QVariant();
    }
}

bool ComplexObjsModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.row() >= rows.size() || role != Qt::CheckStateRole)
        return false;
    checks[index.row()] = !checks.at(index.row());
    // Only the check cell is announced, whichever column the index came from.
    const QModelIndex cell = this->index(index.row(), ColCheck);
    emit dataChanged(cell, cell);
    return true;
}

void ComplexObjsModel::setChecked(QSet<int>& set)
{
    // Numbers in the set outside 0..rowCount-1 are ignored. The range signal is sent only when
    // there are rows, because index(-1, ColCheck) would be invalid.
    for (int row = 0; row < checks.size(); ++row)
        checks[row] = set.contains(row);
    if (!rows.isEmpty())
        emit dataChanged(index(0, ColCheck), index(rows.size() - 1, ColCheck));
}

QList<int> ComplexObjsModel::getCustIds() const
{
    // Cards get an entry only in setContent_Objs, so a card known only from card data is not
    // listed.
    return custRows.keys();
}

void ComplexObjsModel::setRequest(int id, QString requestStamp, bool answerAwaited)
{
    // Only stores the request; clearing or reloading the rows is left to the caller.
    idtvrkernel = id;
    stamp = requestStamp;
    awaited = answerAwaited;
}

void ComplexObjsModel::set(QList<SharedObjrec>& objs)
{
    // Loads the caller's list synchronously under the criteria currently set, and drops the card
    // and test-mode data of any earlier load.
    beginResetModel();
    clrContent();
    setContent_Objs(objs);
    endResetModel();
    emit contentUpdated();
}

void ComplexObjsModel::clear()
{
    beginResetModel();
    clrContent();
    endResetModel();
}

void ComplexObjsModel::clrContent()
{
    // rows holds shared pointers that clear releases. The three maps own raw pointers, so
    // qDeleteAll must run before each clear, or the objects leak.
    rows.clear();
    objIndex.clear();
    qDeleteAll(custData);
    custData.clear();
    qDeleteAll(custRows);
    custRows.clear();
    qDeleteAll(testmodeData);
    testmodeData.clear();
    checks.clear();
}

// Appends, so row numbers continue from the current size. filterWork runs before each append,
// which lets the distinct and test-mode rules see only earlier rows: a child whose same-card
// parent is at row 0 is dropped, but a parent listed after its child is not found.
void ComplexObjsModel::setContent_Objs(QList<SharedObjrec>& objs)
{
    for (SharedObjrec& obj : objs) {
        if (!obj || !filterWork(obj))
            continue;
        const int row = rows.size();
        // The table keeps its own copy, so later changes to the caller's record do not reach the
        // row.
        rows.append(SharedObjrec::create(*obj));
        // For a duplicate object id both rows are kept, and objIndex points to the later one.
        objIndex.insert(obj->id, row);
        // The reference creates a null entry on the first access for a card, which the next line
        // fills with a new set.
        QSet<int>*& cardRows = custRows[obj->idcust];
        if (!cardRows)
            cardRows = new QSet<int>;
        cardRows->insert(row);
        checks.append(false);
    }
}

void ComplexObjsModel::setContent_CustData(QList<SharedCustComplexdata>& list)
{
    for (const SharedCustComplexdata& record : qAsConst(list)) {
        if (!record)
            continue;
        // Same pattern as for rows: a later record for the same card overwrites the fields of the
        // earlier one.
        CustData*& data = custData[record->idcust];
        if (!data)
            data = new CustData;
        data->name = record->name;
        data->address = record->address;
        data->phone = record->phone;
    }
}

void ComplexObjsModel::setContent_TestmodeData(QList<SharedTestmodeComplexdata>& list)
{
    for (const SharedTestmodeComplexdata& record : qAsConst(list)) {
        if (!record)
            continue;
        // Keyed by object id, unlike card data; a repeated id overwrites the earlier period and
        // comment.
        TestmodeData*& data = testmodeData[record->idobj];
        if (!data)
            data = new TestmodeData;
        data->start = record->dton;
        data->end = record->dtoff;
        data->comment = record->comment;
    }
}

void ComplexObjsModel::setFilterState(int value)
{
    // The setters only store the criterion. Rows already present are not filtered again; the
    // criterion applies from the next load.
    filterState = {true, value};
}

void ComplexObjsModel::setFilterExtstate(int value)
{
    filterExtstate = {true, value};
}

void ComplexObjsModel::setFilterDistinct(bool on)
{
    filterDistinct = on;
}

void ComplexObjsModel::setFilterType(FilterType value)
{
    filterType = {true, value};
}

void ComplexObjsModel::setFilterMode(FilterMode value)
{
    filterMode = {true, value};
}

void ComplexObjsModel::setFilterChannel(FilterChannel value)
{
    filterChannel = {true, value};
}

void ComplexObjsModel::setFilterLongarm(bool wanted)
{
    filterLongarm = {true, wanted};
}

void ComplexObjsModel::setFilterCategories(QSet<int>& categories)
{
    filterCategories = {true, categories};
}

void ComplexObjsModel::resetFilterState()
{
    // Resetting only clears the on flag; the next set call overwrites the stored value.
    filterState.on = false;
}

void ComplexObjsModel::resetFilterExtstate()
{
    filterExtstate.on = false;
}

void ComplexObjsModel::resetFilterType()
{
    filterType.on = false;
}

void ComplexObjsModel::resetFilterMode()
{
    filterMode.on = false;
}

void ComplexObjsModel::resetFilterChannel()
{
    filterChannel.on = false;
}

void ComplexObjsModel::resetFilterLongarm()
{
    filterLongarm.on = false;
}

void ComplexObjsModel::resetFilterCategories()
{
    filterCategories.on = false;
}

// The lambda captures this and hands out pointers into the rows' copies, so it is usable only
// while the model lives and its rows are unchanged.
tvrobj::RecordLookup ComplexObjsModel::tableLookup() const
{
    return [this](int id) -> velmor::tvra::Objrec* {
        const auto found = objIndex.constFind(id);
        return found == objIndex.cend() ? nullptr : rows.at(found.value()).data();
    };
}

// Cheap field checks run first. Criteria that ask the Director or the record tree run later, and
// the first failing criterion stops the test.
bool ComplexObjsModel::filterWork(SharedObjrec& obj)
{
    if (!obj)
        return false;
    const velmor::tvra::Objrec& o = *obj;
    if (filterState.on && o.state != filterState.value)
        return false;
    if (filterExtstate.on && o.extstate != filterExtstate.value)
        return false;
    if (filterType.on && !passesType(filterType.value, o))
        return false;
    // Drops an object whose parent is already a row of the same card. An object whose parent has
    // not been added passes.
    if (filterDistinct) {
        const auto parent = objIndex.constFind(o.parent);
        if (parent != objIndex.cend() && rows.at(parent.value())->idcust == o.idcust)
            return false;
    }
    if (filterMode.on) {
        const bool testing = tvrobj::hasTestMode(&o, tableLookup());
        // ModeNormal drops objects in test mode, ModeTesting drops the others, and any other value
        // passes everything.
        if ((filterMode.value == ModeNormal && testing) || (filterMode.value == ModeTesting && !testing))
            return false;
    }
    Director* director = Director::getInstance();
    if (filterChannel.on) {
        const int value = filterChannel.value;
        // Values outside ChannelUnknown..ChannelReserveSim2 reject every object.
        if (value < ChannelUnknown || value > ChannelReserveSim2)
            return false;
        // The records the look-up hands out stay alive until the test is done.
        QList<SharedObjrec> held;
        // Unlike tableLookup, this looks records up in the Director's cache, so parents that were
        // never loaded as rows are still found.
        const tvrobj::RecordLookup cacheLookup = [&held, director, this](int id) -> velmor::tvra::Objrec* {
            SharedObjrec found = director->getObj(idtvrkernel, id);
            if (!found)
                return nullptr;
            held.append(found);
            return found.data();
        };
        if (!tvrobj::channel::is(tvrobj::channel::Instant(value + 1), &o, cacheLookup))
            return false;
    }
    if (filterLongarm.on && director->checkLongarm(idtvrkernel, o.id) != filterLongarm.value)
        return false;
    // With the criterion on and an empty set, every object is rejected.
    if (filterCategories.on && !filterCategories.value.contains(director->getCustCategoryId(idtvrkernel, o.idcust)))
        return false;
    return true;
}

// Uses tableLookup, so the result can differ from the channel criterion, which also finds parents
// outside the table.
bool ComplexObjsModel::isInstantChannel(const QModelIndex& index, tvrobj::channel::Instant& kind) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return false;
    return tvrobj::channel::is(kind, rows.at(index.row()).data(), tableLookup());
}

bool ComplexObjsModel::isRequest(int id, const QString& answerStamp) const
{
    // Both the connection and the stamp must match; an answer to an earlier request of the same
    // connection is ignored.
    return id == idtvrkernel && answerStamp == stamp;
}

void ComplexObjsModel::setData_Objs(int id, QString answerStamp, SharedObjrecs objs, SharedCustComplexdatas custdata)
{
    if (!isRequest(id, answerStamp))
        return;
    awaited = false;
    // The whole replacement runs between the reset calls, so views never read half-cleared maps.
    beginResetModel();
    // Test-mode data of this request came before its objects: it stays.
    rows.clear();
    objIndex.clear();
    qDeleteAll(custData);
    custData.clear();
    qDeleteAll(custRows);
    custRows.clear();
    checks.clear();
    setContent_CustData(custdata);
    setContent_Objs(objs);
    endResetModel();
    emit contentUpdated();
}

void ComplexObjsModel::setData_Cust(int id, QString answerStamp, SharedCustComplexdatas custdata)
{
    // Merges into the card data that is already there, without clearing it. The reset repaints
    // every row because any row's name, address or phone may change.
    if (!isRequest(id, answerStamp))
        return;
    awaited = false;
    beginResetModel();
    setContent_CustData(custdata);
    endResetModel();
}

void ComplexObjsModel::setData_Testmode(int id, QString answerStamp, SharedTestmodeComplexdatas testmodedata)
{
    // Leaves awaited untouched, so a later failure of the same request can still be reported.
    if (!isRequest(id, answerStamp))
        return;
    beginResetModel();
    setContent_TestmodeData(testmodedata);
    endResetModel();
}

void ComplexObjsModel::setData_Failed(int id, QString errstr)
{
    // A body that could not be read carries no stamp: it is taken as the
    // answer of a request of that connection still waited for, and only
    // once. The rows stay as they are.
    if (id != idtvrkernel || !awaited)
        return;
    awaited = false;
    emit requestFailed(errstr);
}

void ComplexObjsModel::notifyRow(int row)
{
    // An empty role list tells the views that every role of the row may have changed.
    emit dataChanged(index(row, 0), index(row, SECTION_COUNT - 1), {});
}

void ComplexObjsModel::updObj(int id, int idobj)
{
    // Only repaints. The row's record copy stays as loaded, so what can change on screen is what
    // data asks of the Director on each read.
    if (id != idtvrkernel)
        return;
    const auto found = objIndex.constFind(idobj);
    if (found != objIndex.cend())
        notifyRow(found.value());
}

void ComplexObjsModel::updCust(int id, int idcust)
{
    if (id != idtvrkernel)
        return;
    const QSet<int>* cardRows = custRows.value(idcust);
    if (!cardRows)
        return;
    // QSet order is arbitrary; sorting repaints the card's rows from top to bottom.
    QList<int> ordered = cardRows->values();
    std::sort(ordered.begin(), ordered.end());
    for (int row : qAsConst(ordered))
        notifyRow(row);
}
