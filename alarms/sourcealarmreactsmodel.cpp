/*
 * Keeps, as a Qt item model, a two-level tree of executors and the reactions passed to them for
 * one bound Kernel connection. setTvrkernel clears the tree and asks the Director for the Kernel.
 * load builds executor rows from the dictionary's nodes, reaction rows from the Kernel's reaction
 * store, and the active and status marks, then subscribes to the Kernel's change signals through
 * follow. The queued signals reach the upd, add and rem handlers. These find items by kernel and
 * executor id, plus alarm id for reactions, and emit the matching insertions, removals or
 * dataChanged. Items own their children, and most steps are traced through logOp.
 */
#include "alarms/sourcealarmreactsmodel.h"
#include "core/app/log.h"

#include "core/util/utils.h"
#include "core/util/xml.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"

#include <QDebug>
#include <QSize>

#include <algorithm>
#include <utility>

namespace {

// A column's untranslated title and its default width in pixels.
struct ReactSection
{
    const char* title;
    int width;
};

// Column order here defines the section numbers. The last, untitled entry is the one dropped when
// HideIconsColumn is set.
const ReactSection reactSections[] = {
    {QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "П.Н. / Позывной"), 250},
    {QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Передано"), 140},
    {QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Обновлено"), 150},
    {QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Состояние"), 215},
    {QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Информация"), 220},
    {QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Комментарий"), 160},
    {"", 115},
};
// Seven sections; columnCount reports six when the icons column is hidden.
constexpr int reactSectionCount = int(sizeof(reactSections) / sizeof(reactSections[0]));
// Column 0 is wider when the icons column is hidden.
constexpr int titleWidthWithoutIcons = 300;

// The rapid-response groups' dictionary, whose nodes may be switched off.
constexpr int gzDictionary = 280;

// Executor key for the log, for example (3, 12) gives "3/12".
QString execKey(int idtvrkernel, int idexec)
{
    return QStringLiteral("%1/%2").arg(idtvrkernel).arg(idexec);
}

// Reaction key for the log, for example (3, 12, 40) gives "3/12-40".
QString reactKey(int idtvrkernel, int idexec, uint idalarm)
{
    return QStringLiteral("%1/%2-%3").arg(idtvrkernel).arg(idexec).arg(idalarm);
}

QString tvrkernelKey(int idtvrkernel)
{
    return QStringLiteral("tvrkernel#%1").arg(idtvrkernel);
}

// The pair's first member is the alarm id and the second the executor id, so {5, 7} logs as
// "alarmreact#5;7".
QString alarmreactKey(const QPairUintInt& key)
{
    return QStringLiteral("alarmreact#%1;%2").arg(key.first).arg(key.second);
}

// Identifies an item in the log by its address in hexadecimal.
QString itemText(const SourceAlarmreactsModel::BaseItem* item)
{
    return QStringLiteral("item(0x%1)").arg(reinterpret_cast<quintptr>(item), 0, 16);
}

} // namespace

// ---------------------------------------------------------------- items

SourceAlarmreactsModel::BaseItem::BaseItem(SourceAlarmreactsModel* model, BaseItem* parent, int idtvrkernel)
    : model(model)
    , idtvrkernel(idtvrkernel)
    , parentItem(parent)
{
}

// Deleting an item deletes its whole subtree through clear.
SourceAlarmreactsModel::BaseItem::~BaseItem()
{
    clear();
}

SourceAlarmreactsModel::BaseItem* SourceAlarmreactsModel::BaseItem::child(int row) const
{
    // An out-of-range row gives null, which index() turns into an invalid index.
    return row >= 0 && row < childrenCount() ? children[size_t(row)] : nullptr;
}

void SourceAlarmreactsModel::BaseItem::appendChild(BaseItem* item)
{
    children.push_back(item);
}

// Removes and deletes the child at row; it returns false and changes nothing for a row outside the
// children.
bool SourceAlarmreactsModel::BaseItem::removeChild(int row)
{
    if (row < 0 || row >= childrenCount())
        return false;
    BaseItem* item = children[size_t(row)];
    children.erase(children.begin() + row);
    delete item;
    return true;
}

void SourceAlarmreactsModel::BaseItem::clear()
{
    std::vector<BaseItem*> gone;
    // The children are detached before any deletion, so a child's destructor never walks a
    // half-emptied list.
    gone.swap(children);
    for (BaseItem* item : gone)
        delete item;
}

// Finds the item's place by a linear search among its parent's children. The root, or an item no
// longer in its parent, gives -1.
int SourceAlarmreactsModel::BaseItem::row() const
{
    if (!parentItem)
        return -1;
    const auto& siblings = parentItem->children;
    const auto found = std::find(siblings.cbegin(), siblings.cend(), this);
    return found == siblings.cend() ? -1 : int(found - siblings.cbegin());
}

SourceAlarmreactsModel::RootItem::RootItem(SourceAlarmreactsModel* model)
    : BaseItem(model, nullptr, 0)
{
}

// The root is never shown, so it has no data in any role or column.
QVariant SourceAlarmreactsModel::RootItem::data(int, int) const
{
    return {};
}

SourceAlarmreactsModel::ExecItem::ExecItem(SourceAlarmreactsModel* model, BaseItem* parent, int idtvrkernel,
                                           int idexec, int orderKey, int type, const QString& name)
    : BaseItem(model, parent, idtvrkernel)
    , idexec(idexec)
    , orderKey(orderKey)
    , type(type)
    , name(name)
{
}

SourceAlarmreactsModel::ReactItem::ReactItem(SourceAlarmreactsModel* model, BaseItem* parent, int idtvrkernel,
                                             SharedAlarmreact alarmreact)
    : BaseItem(model, parent, idtvrkernel)
    , alarmreact(std::move(alarmreact))
{
}

// Takes the reaction's display title from the Director by card and object. setReactItem calls it
// only when the row is created.
void SourceAlarmreactsModel::ReactItem::update()
{
    title = Director::getInstance()->getReactTitle(idtvrkernel, alarmreact->idcust, alarmreact->idobj);
}

// ---------------------------------------------------------------- the model

SourceAlarmreactsModel::SourceAlarmreactsModel(int dictId, Options options, QObject* parent)
    : QAbstractItemModel(parent)
    , dictId(dictId)
    , options(options)
    , root(new RootItem(this))
{
    // The stage pictures live in this static library.
    Q_INIT_RESOURCE(reacts);
}

// The Kernel connections are dropped before the items are deleted, so no queued handler can reach
// a freed tree.
SourceAlarmreactsModel::~SourceAlarmreactsModel()
{
    for (const QMetaObject::Connection& connection : qAsConst(connections))
        disconnect(connection);
    delete root;
}

// Titles are translated at call time from the strings marked for translation in reactSections; an
// unknown section gives an empty title.
QString SourceAlarmreactsModel::sectionTitle(int section)
{
    if (section < 0 || section >= reactSectionCount)
        return {};
    return tr(reactSections[section].title);
}

// Gives -1 beyond the visible columns. For example, section 6 gives -1 when the icons column is
// hidden, and the title column then widens from 250 to 300.
int SourceAlarmreactsModel::sectionWidth(int section) const
{
    if (section < 0 || section >= columnCount())
        return -1;
    if (section == SectionTitle && options.testFlag(HideIconsColumn))
        return titleWidthWithoutIcons;
    return reactSections[section].width;
}

void SourceAlarmreactsModel::logOp(const QString& tag, const QStringList& keys) const
{
    // Each trace line starts with the model's address and dictionary id, so the two windows'
    // models can be told apart.
    velmor::tvra::log::traceLine().noquote() << velmor::utils::toString(this) << dictId << "|" << tag << keys.join(QLatin1Char(' '));
}

// Rebinds the model to connection id, or unbinds it for zero or a negative id. The tree is emptied
// and old subscriptions cut inside one reset. load fills items without row notifications, which
// endResetModel covers when the Director runs the callback before it returns.
void SourceAlarmreactsModel::setTvrkernel(int id)
{
    logOp(QStringLiteral("setTvrkernel"), {QString::number(id)});
    beginResetModel();
    root->clear();
    for (const QMetaObject::Connection& connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
    // Until load runs, the model is bound to nothing, so follow's filter rejects any signal still
    // queued from the previous Kernel.
    idtvrkernel = -1;
    tvrkernel.clear();
    if (id > 0)
        Director::getInstance()->useTvrkernel(id, [this](const Tvrkernel* k) { load(k); });
    endResetModel();
}

const Tvrkernel* SourceAlarmreactsModel::boundTvrkernel() const
{
    return tvrkernel.data();
}

bool SourceAlarmreactsModel::isBoundTo(int id, const QPointer<const Tvrkernel>& k) const
{
    // A handler runs only if the model is still bound to the same id and the very Kernel object it
    // subscribed to. A Kernel that has been destroyed makes the pointer null, which fails the
    // test.
    return id == idtvrkernel && k && k == tvrkernel;
}

// Connects one Kernel signal to a member handler through a queued lambda. The lambda forwards the
// signal's arguments unchanged and is recorded in connections so setTvrkernel and the destructor
// can cut it.
template <typename Signal, typename Slot>
void SourceAlarmreactsModel::follow(const Tvrkernel* k, Signal signal, Slot slot)
{
    const QPointer<const Tvrkernel> madeFor(k);
    const int id = k->idtvrkernel;
    connections << connect(
        k, signal, this,
        [this, madeFor, id, slot](auto... args) {
            if (isBoundTo(id, madeFor))
                (this->*slot)(args...);
        },
        Qt::QueuedConnection);
}

bool SourceAlarmreactsModel::isInactiveNode(const velmor::tvra::Dinode& dn) const
{
    // Only nodes of the rapid-response groups' dictionary can be inactive, and a node without the
    // ISACTIVE flag counts as active.
    return dn.type == gzDictionary
           && !velmor::tvra::xml::getBool(dn.strdata, QStringLiteral("ISACTIVE"), true);
}

// Called with the Kernel the Director hands over. The order matters: executors first, since a
// reaction is kept only under an executor row already present, then reactions, then marks on those
// executors.
void SourceAlarmreactsModel::load(const Tvrkernel* k)
{
    idtvrkernel = k->idtvrkernel;
    tvrkernel = k;

    QList<SharedDinode> nodes;
    k->objcache.getDinodes(dictId, nodes, true, false);
    QSet<int> loaded;
    for (const SharedDinode& dn : qAsConst(nodes)) {
        // Inactive nodes get no executor row, and their ids stay out of loaded, so their reactions
        // are not read either.
        if (isInactiveNode(*dn))
            continue;
        loaded.insert(dn->id);
        setExecItem(idtvrkernel, dn->id, dn->pos, dn->type, dn->label, false);
    }
    follow(k, &Tvrkernel::dinodeChanged, &SourceAlarmreactsModel::updTvrkernelExec);
    follow(k, &Tvrkernel::dinodeRemoved, &SourceAlarmreactsModel::remTvrkernelExec);

    // Reads reactions only for the executors just loaded. Any reaction whose executor row is
    // missing is dropped again in setReactItem.
    const QList<SharedAlarmreact> reacts = k->alarmreacts.readByExec(loaded);
    for (const SharedAlarmreact& react : reacts)
        setReactItem(idtvrkernel, react, false);
    follow(k, &Tvrkernel::alarmreactAdded, &SourceAlarmreactsModel::addTvrkernelReact);
    follow(k, &Tvrkernel::alarmreactChanged, &SourceAlarmreactsModel::updTvrkernelReact);
    follow(k, &Tvrkernel::alarmreactRemoved, &SourceAlarmreactsModel::remTvrkernelReact);

    // The marks are applied without notifications here, because the rows are new.
    setActiveExecs(idtvrkernel, k->alarmreacts.getActiveExecs(), false);
    follow(k, &Tvrkernel::updAlarmreactActiveExecs, &SourceAlarmreactsModel::updTvrkernelActiveExecs);
    setStatusExecs(idtvrkernel, k->alarmreacts.getStatusExecs(), false);
    follow(k, &Tvrkernel::updAlarmreactStatusExecs, &SourceAlarmreactsModel::updTvrkernelStatusExecs);
}

// Reads reactions for the given executors, but only if the Director's Kernel for the bound id is
// still the bound object.
void SourceAlarmreactsModel::readReacts(const QSet<int>& execs, bool notify)
{
    QList<SharedAlarmreact> reacts;
    Director::getInstance()->useTvrkernel(idtvrkernel, [&](const Tvrkernel* k) {
        if (k == tvrkernel)
            reacts = k->alarmreacts.readByExec(execs);
    });
    for (const SharedAlarmreact& react : qAsConst(reacts))
        setReactItem(idtvrkernel, react, notify);
}

// ---------------------------------------------------------------- executors

void SourceAlarmreactsModel::updTvrkernelExec(SharedDinode dn)
{
    if (!dn)
        return;
    // Changes arrive for nodes of every dictionary; only those of this model's dictionary are
    // used.
    const QStringList keys{tvrkernelKey(idtvrkernel), QStringLiteral("dn#%1").arg(dn->id)};
    if (dn->type != dictId) {
        qDebug().noquote() << velmor::utils::toString(this) << dictId << "|" << "updExec" << keys.join(' ')
                           << "type" << dn->type << "ignored";
        return;
    }
    logOp(QStringLiteral("updExec"), keys);
    // A node switched off removes its executor row and all its reactions with it.
    if (isInactiveNode(*dn)) {
        remExecItem(idtvrkernel, dn->id, true);
        return;
    }
    // Reactions are read only for a newly added executor, because an existing row already holds
    // its children.
    if (setExecItem(idtvrkernel, dn->id, dn->pos, dn->type, dn->label, true))
        readReacts({dn->id}, true);
}

void SourceAlarmreactsModel::remTvrkernelExec(int type, int idobj)
{
    // Removals for other dictionaries are ignored.
    if (type != dictId)
        return;
    logOp(QStringLiteral("remExec"), {tvrkernelKey(idtvrkernel), QStringLiteral("dn#%1").arg(idobj)});
    remExecItem(idtvrkernel, idobj, true);
}

// Linear search of the top level by kernel and executor id. On failure it sets row to -1 and item
// to null.
bool SourceAlarmreactsModel::getExecItem(int idtvrkernel, int idexec, int& row, ExecItem*& item) const
{
    const auto& execs = root->childrenItems();
    for (size_t i = 0; i < execs.size(); ++i) {
        auto* exec = static_cast<ExecItem*>(execs[i]);
        if (exec->idtvrkernel == idtvrkernel && exec->idexec == idexec) {
            row = int(i);
            item = exec;
            return true;
        }
    }
    row = -1;
    item = nullptr;
    return false;
}

// Updates an existing executor in place or appends a new one at the end. It returns true only when
// a row was added.
bool SourceAlarmreactsModel::setExecItem(int idtvrkernel, int idexec, int orderKey, int type, const QString& name,
                                         bool notify)
{
    int row = -1;
    ExecItem* exec = nullptr;
    if (getExecItem(idtvrkernel, idexec, row, exec)) {
        logOp(QStringLiteral("~ exec"), {execKey(idtvrkernel, idexec), QString::number(row), itemText(exec)});
        // Only the roles whose values changed are listed, for example a rename alone gives
        // {DisplayRole}; the change is still signalled across the whole row.
        QVector<int> roles;
        if (exec->name != name) {
            exec->name = name;
            roles << Qt::DisplayRole;
        }
        if (exec->type != type) {
            exec->type = type;
            roles << TypeRole;
        }
        if (exec->orderKey != orderKey) {
            exec->orderKey = orderKey;
            roles << OrderKeyRole;
        }
        if (notify)
            emit dataChanged(index(row, 0), index(row, lastColumn()), roles);
        return false;
    }
    exec = new ExecItem(this, root, idtvrkernel, idexec, orderKey, type, name);
    // The new row goes last, and its index is taken before the append so beginInsertRows gets the
    // right position.
    row = root->childrenCount();
    logOp(QStringLiteral("+ exec"), {execKey(idtvrkernel, idexec), QString::number(row), itemText(exec)});
    if (notify)
        beginInsertRows(QModelIndex(), row, row);
    root->appendChild(exec);
    if (notify)
        endInsertRows();
    return true;
}

// Removing an executor also deletes every reaction row under it; an unknown executor is ignored.
void SourceAlarmreactsModel::remExecItem(int idtvrkernel, int idexec, bool notify)
{
    int row = -1;
    ExecItem* exec = nullptr;
    if (!getExecItem(idtvrkernel, idexec, row, exec))
        return;
    logOp(QStringLiteral("- exec"), {execKey(idtvrkernel, idexec), QString::number(row), itemText(exec)});
    if (notify)
        beginRemoveRows(QModelIndex(), row, row);
    root->removeChild(row);
    if (notify)
        endRemoveRows();
}

// ---------------------------------------------------------------- reactions

void SourceAlarmreactsModel::addTvrkernelReact(SharedAlarmreact alarmreact)
{
    if (!alarmreact)
        return;
    logOp(QStringLiteral("addReact"), {tvrkernelKey(idtvrkernel), alarmreactKey(alarmreact->key())});
    setReactItem(idtvrkernel, alarmreact, true);
}

// A batch of updates is bracketed by changesBegin and changesEnd, so listeners can treat it as one
// change.
void SourceAlarmreactsModel::updTvrkernelReact(QSet<QPairUintInt> idsalarmreact)
{
    emit changesBegin();
    for (const QPairUintInt& key : qAsConst(idsalarmreact)) {
        logOp(QStringLiteral("updReact"), {tvrkernelKey(idtvrkernel), alarmreactKey(key)});
        updReactItem(idtvrkernel, key, true);
    }
    emit changesEnd();
}

void SourceAlarmreactsModel::remTvrkernelReact(QPairUintInt idalarmreact)
{
    logOp(QStringLiteral("remReact"), {tvrkernelKey(idtvrkernel), alarmreactKey(idalarmreact)});
    remReactItem(idtvrkernel, idalarmreact, true);
}

// A reaction stores its executor id in idreact, so a match needs kernel, idreact and alarm id.
// With a null executor it fails at once.
bool SourceAlarmreactsModel::getReactItem(int idtvrkernel, int idexec, uint idalarm, ExecItem* execItem, int& row,
                                          ReactItem*& item) const
{
    row = -1;
    item = nullptr;
    if (!execItem)
        return false;
    const auto& reacts = execItem->childrenItems();
    for (size_t i = 0; i < reacts.size(); ++i) {
        auto* react = static_cast<ReactItem*>(reacts[i]);
        if (react->idtvrkernel == idtvrkernel && react->alarmreact->idreact == idexec
            && react->alarmreact->idalarm == idalarm) {
            row = int(i);
            item = react;
            return true;
        }
    }
    return false;
}

namespace {

// Any reaction change is signalled in these roles across all the row's columns.
const QVector<int> reactChangeRoles{Qt::DisplayRole, Qt::ForegroundRole, SourceAlarmreactsModel::CallTimeRole,
                                    SourceAlarmreactsModel::StatusTimeRole};

} // namespace

void SourceAlarmreactsModel::setReactItem(int idtvrkernel, SharedAlarmreact alarmreact, bool notify)
{
    int execRow = -1;
    ExecItem* exec = nullptr;
    // A reaction without an executor row in this tree is not shown.
    if (!alarmreact || !getExecItem(idtvrkernel, alarmreact->idreact, execRow, exec))
        return;
    int row = -1;
    ReactItem* react = nullptr;
    if (getReactItem(idtvrkernel, alarmreact->idreact, alarmreact->idalarm, exec, row, react)) {
        logOp(QStringLiteral("~ item"),
              {reactKey(idtvrkernel, alarmreact->idreact, alarmreact->idalarm), QString::number(row),
               itemText(react)});
        // A reaction sent again replaces the cached one: the row shows the new
        // record under the title it already has.
        react->alarmreact = alarmreact;
        if (notify)
            emit dataChanged(indexOfItem(react, 0), indexOfItem(react, lastColumn()), reactChangeRoles);
        return;
    }
    // update() fills the title once, at creation.
    react = new ReactItem(this, exec, idtvrkernel, alarmreact);
    react->update();
    row = exec->childrenCount();
    logOp(QStringLiteral("+ item"),
          {reactKey(idtvrkernel, alarmreact->idreact, alarmreact->idalarm), QString::number(row), itemText(react)});
    // The parent index is the executor's row in column 0, the only column that has children.
    if (notify)
        beginInsertRows(index(execRow, 0), row, row);
    exec->appendChild(react);
    if (notify)
        endInsertRows();
}

// The key's second member is the executor id and its first the alarm id; it succeeds only if both
// rows exist.
bool SourceAlarmreactsModel::findReactRow(int idtvrkernel, const QPairUintInt& idalarmreact, int& execRow,
                                          ExecItem*& exec, int& row, ReactItem*& react) const
{
    row = -1;
    react = nullptr;
    return getExecItem(idtvrkernel, idalarmreact.second, execRow, exec)
           && getReactItem(idtvrkernel, idalarmreact.second, idalarmreact.first, exec, row, react);
}

// Replaces the row's record with the cached copy, then signals the row whether or not a copy was
// found.
void SourceAlarmreactsModel::updReactItem(int idtvrkernel, QPairUintInt idalarmreact, bool notify)
{
    int execRow = -1;
    ExecItem* exec = nullptr;
    int row = -1;
    ReactItem* react = nullptr;
    if (!findReactRow(idtvrkernel, idalarmreact, execRow, exec, row, react))
        return;
    logOp(QStringLiteral("^ item"),
          {reactKey(idtvrkernel, idalarmreact.second, idalarmreact.first), QString::number(row), itemText(react)});
    // The cache holds a changed copy; a key no longer cached keeps the row's
    // last record until its removal arrives.
    Director::getInstance()->useTvrkernel(idtvrkernel, [&](const Tvrkernel* k) {
        // The Director may hand over a different Kernel object under the same id, and then nothing
        // is copied from it.
        if (k != tvrkernel)
            return;
        if (SharedAlarmreact current = k->alarmreacts.get(idalarmreact.first, idalarmreact.second))
            react->alarmreact = current;
    });
    if (notify)
        emit dataChanged(indexOfItem(react, 0), indexOfItem(react, lastColumn()), reactChangeRoles);
}

// Deletes the reaction row under its executor; an unknown key is ignored.
void SourceAlarmreactsModel::remReactItem(int idtvrkernel, QPairUintInt idalarmreact, bool notify)
{
    int execRow = -1;
    ExecItem* exec = nullptr;
    int row = -1;
    ReactItem* react = nullptr;
    if (!findReactRow(idtvrkernel, idalarmreact, execRow, exec, row, react))
        return;
    logOp(QStringLiteral("- item"),
          {reactKey(idtvrkernel, idalarmreact.second, idalarmreact.first), QString::number(row), itemText(react)});
    if (notify)
        beginRemoveRows(index(execRow, 0), row, row);
    exec->removeChild(row);
    if (notify)
        endRemoveRows();
}

// ---------------------------------------------------------------- activity and status

void SourceAlarmreactsModel::updTvrkernelActiveExecs(QList<int> idsactive)
{
    logOp(QStringLiteral("updActiveExecs"), {tvrkernelKey(idtvrkernel)});
    setActiveExecs(idtvrkernel, idsactive, true);
}

void SourceAlarmreactsModel::updTvrkernelStatusExecs(QMap<int, QString> statuses)
{
    logOp(QStringLiteral("updStatusExecs"), {tvrkernelKey(idtvrkernel)});
    setStatusExecs(idtvrkernel, statuses, true);
}

// Runs change on each executor of the given kernel, whether or not notify is set, so the state is
// kept without notifications too. Only a true result, together with notify, emits dataChanged for
// the one cell in the given column.
void SourceAlarmreactsModel::updateExecs(int idtvrkernel, int column, bool notify,
                                         const std::function<bool(ExecItem&)>& change)
{
    const auto& execs = root->childrenItems();
    for (size_t i = 0; i < execs.size(); ++i) {
        auto* exec = static_cast<ExecItem*>(execs[i]);
        if (exec->idtvrkernel != idtvrkernel || !change(*exec) || !notify)
            continue;
        const QModelIndex cell = index(int(i), column);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ForegroundRole});
    }
}

void SourceAlarmreactsModel::setActiveExecs(int idtvrkernel, const QList<int>& ids, bool notify)
{
    updateExecs(idtvrkernel, SectionState, notify, [&ids](ExecItem& exec) {
        const bool active = ids.contains(exec.idexec);
        // std::exchange stores the new mark and returns the old one, so the result is true only on
        // a change. For example, executor 7 that was inactive, with 7 in ids, returns true.
        return active != std::exchange(exec.active, active);
    });
}

void SourceAlarmreactsModel::setStatusExecs(int idtvrkernel, const QMap<int, QString>& statuses, bool notify)
{
    updateExecs(idtvrkernel, SectionInfo, notify, [&statuses](ExecItem& exec) {
        // An executor missing from the map gets an empty status, and that clears a status it had
        // before.
        const QString status = statuses.value(exec.idexec);
        return status != std::exchange(exec.status, status);
    });
}

// ---------------------------------------------------------------- item model

QModelIndex SourceAlarmreactsModel::indexOfItem(BaseItem* item, int column) const
{
    const int row = item->row();
    // An item no longer in its parent gives an invalid index.
    return row < 0 ? QModelIndex() : createIndex(row, column, item);
}

QModelIndex SourceAlarmreactsModel::index(int row, int column, const QModelIndex& parent) const
{
    // Column bounds are checked against the visible columns, so the hidden icons column yields no
    // index.
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    BaseItem* parentItem = root;
    if (parent.isValid()) {
        // Only column-0 indexes have children; any other column gives no child index.
        if (parent.column() != 0)
            return {};
        parentItem = static_cast<BaseItem*>(parent.internalPointer());
    }
    BaseItem* item = parentItem->child(row);
    return item ? createIndex(row, column, item) : QModelIndex();
}

QModelIndex SourceAlarmreactsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    BaseItem* parentItem = static_cast<BaseItem*>(child.internalPointer())->parent();
    // Executor rows are top level, so their parent is the invalid index and not an index for the
    // root.
    if (!parentItem || parentItem == root)
        return {};
    return indexOfItem(parentItem, 0);
}

int SourceAlarmreactsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return root->childrenCount();
    // Cells outside column 0 report no children, which keeps the tree from expanding them.
    if (parent.column() != 0)
        return 0;
    return static_cast<BaseItem*>(parent.internalPointer())->childrenCount();
}

int SourceAlarmreactsModel::columnCount(const QModelIndex&) const
{
    // Hiding the icons column drops the last section, since it is always the final entry of
    // reactSections.
    return options.testFlag(HideIconsColumn) ? reactSectionCount - 1 : reactSectionCount;
}

QVariant SourceAlarmreactsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Each item answers for its own role and column; the root never appears here because index()
    // never creates an index for it.
    return static_cast<BaseItem*>(index.internalPointer())->data(role, index.column());
}

QVariant SourceAlarmreactsModel::headerData(int section, Qt::Orientation, int role) const
{
    if (section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return sectionTitle(section);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        // The size hint pairs the column's default width with the model's row height.
        return QSize(sectionWidth(section), rowHeight);
    default:
        return {};
    }
}
