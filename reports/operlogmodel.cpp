/*
 * Keeps a log of operator commands per connection and card as a four-column table model, newest
 * row first. Tvrkernel signals create rows through newItem and addItem; later result and state
 * signals complete the newest row for the same connection and card. A row is finished once its
 * outcome is known, and only then is its colour shown. A mutex guards the item list. The row count
 * is capped, and rows older than the configured number of minutes are dropped by a timer, both
 * under the current Settings.
 */
#include "reports/operlogmodel.h"

#include "core/app/settings.h"
#include "core/vocab/cmdcode.h"
#include "core/vocab/domaintexts.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"

#include <QBrush>
#include <QMutexLocker>
#include <QSize>

#include <limits>

namespace cmd = velmor::tvra::cmd;

namespace {

// The expiry check runs every five seconds; the age limit itself is in minutes.
constexpr int expiryInterval = 5000;

// The commands the log records.
const QSet<int> loggedCommands = {1, 2, 3, 9, 14, 15, 16, 45, 46, 58, 59, 67, 188, 195, 196, 200, 202, 204, 209};
// Polls: their result carries no colour of its own.
constexpr int cmdPoll = 204;
// Switching commands whose row stays open until the result names the new position.
constexpr int cmdSwitchOff = 58;
constexpr int cmdSwitchOn = 67;
// A state report for an object of this type finishes a poll's row as answered.
constexpr int objtypeReporting = 157;
// State requests that a report from a reporting-type object can complete with a generic success.
const QSet<int> stateRequests = {4, 5, 204, 283};

std::function<QDateTime()>& clockSource()
{
    // An empty clock makes now() fall back to the system time.
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

OperlogModel::OperlogItem::OperlogItem(int idtvrkernel, int idcust, QString cust, int custnum, int zonenum,
                                       QDateTime time)
    : velmor::tvra::cust::StateItem(idcust, std::move(cust), -1, -1, -1)
    , idtvrkernel(idtvrkernel)
    , idcust(idcust)
    , custnum(custnum)
    , zonenum(zonenum)
    , time(std::move(time))
{
}

OperlogModel* OperlogModel::getInstance()
{
    static OperlogModel* const model = new OperlogModel;
    return model;
}

void OperlogModel::setClock(std::function<QDateTime()> clock)
{
    clockSource() = std::move(clock);
}

QDateTime OperlogModel::now()
{
    return clockSource() ? clockSource()() : QDateTime::currentDateTime();
}

OperlogModel::OperlogModel()
{
    expiry.setInterval(expiryInterval);
    connect(&expiry, &QTimer::timeout, this, &OperlogModel::expireItems);
    int count = 0;
    int time = 0;
    // Count and time are read once here; later changes arrive through operlogChanged.
    Settings::getInstance()->getOperlog(count, time);
    applySettings(count, time);
    connect(Settings::getInstance(), &Settings::operlogChanged, this, &OperlogModel::applySettings,
            Qt::QueuedConnection);
    // Registers the model with the Director as the operator log.
    Director::getInstance()->setOperlog(this);
}

OperlogModel::~OperlogModel()
{
    qDeleteAll(items);
}

int OperlogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : items.size();
}

int OperlogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant OperlogModel::data(const QModelIndex& index, int role) const
{
    const OperlogItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return velmor::tvra::toCustzonenum(item->custnum, item->zonenum);
        case 1:
            return item->time;
        case 2:
            return item->cmdText;
        case 3:
            return item->resultText;
        default:
            return QVariant();
        }
    case Qt::BackgroundRole:
        // The colour appears only after a row is finished, so a pending switching command stays
        // uncoloured even if a colour is stored.
        return item->finished && item->resultColor.isValid() ? QVariant(QBrush(item->resultColor)) : QVariant();
    case TvrkernelRole:
        return item->idtvrkernel;
    case CustRole:
        return item->idcust;
    case CustnumRole:
        return item->custnum;
    case ZonenumRole:
        return item->zonenum;
    default:
        return QVariant();
    }
}

QVariant OperlogModel::headerData(int section, Qt::Orientation, int role) const
{
    static const QStringList titles = {tr("Карточка"), tr("Дата"), tr("Команда"), tr("Решение")};
    static const int widths[] = {90, 130, 200, 200};
    if (section < 0 || section >= titles.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return titles.at(section);
    case Qt::SizeHintRole:
        // The size hint gives each column's default width and a common row height of 24.
        return QSize(widths[section], 24);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

void OperlogModel::clear()
{
    QMutexLocker locker(&mutex);
    beginResetModel();
    qDeleteAll(items);
    items.clear();
    endResetModel();
}

void OperlogModel::addItem(OperlogItem* item)
{
    QMutexLocker locker(&mutex);
    // Rows are prepended, so row 0 is always the newest and the tail holds the oldest.
    beginInsertRows(QModelIndex(), 0, 0);
    items.prepend(item);
    endInsertRows();
    // A cap of 0 or less means no limit. With a cap of 100, adding the 101st row removes row 100.
    if (cachesize > 0 && items.size() > cachesize)
        removeTail(cachesize);
}

void OperlogModel::removeTail(int from)
{
    // Nothing is removed when from is at or past the end, which also avoids an empty removal
    // range.
    if (from >= items.size())
        return;
    beginRemoveRows(QModelIndex(), from, items.size() - 1);
    // Removes rows from the end back to from, which is the same range announced to the views.
    while (items.size() > from)
        delete items.takeLast();
    endRemoveRows();
}

void OperlogModel::applySettings(int count, int time)
{
    QMutexLocker locker(&mutex);
    cachesize = count;
    // A lowered cap trims at once rather than waiting for the next addition.
    if (cachesize > 0)
        removeTail(cachesize);
    expiry.stop();
    expireTimeout = time;
    // An age limit below 1 minute leaves the timer stopped, which disables expiry.
    if (expireTimeout >= 1)
        expiry.start();
}

void OperlogModel::expireItems()
{
    QMutexLocker locker(&mutex);
    // With a limit of 10 minutes at 12:00, the threshold is 11:50, and every row stamped 11:50 or
    // earlier goes.
    const QDateTime threshold = now().addSecs(-qint64(expireTimeout) * 60);
    int first = items.size();
    // The walk starts from the oldest row and stops at the first newer one, relying on rows being
    // in time order.
    while (first > 0 && items.at(first - 1)->time <= threshold)
        --first;
    removeTail(first);
}

const Tvrkernel* OperlogModel::senderTvrkernel() const
{
    return qobject_cast<const Tvrkernel*>(sender());
}

OperlogModel::OperlogItem* OperlogModel::newItem(const Tvrkernel* tvrkernel, int idcust) const
{
    constexpr int unknown = std::numeric_limits<int>::min();
    int custnum = unknown;
    int zonenum = unknown;
    // The lookup is expected to fill both numbers when it knows the card.
    const QString cust = tvrkernel->custcache.getCustzonenum(idcust, &custnum, &zonenum);
    // If the card number is still the sentinel, the card is unknown and no row is logged.
    if (custnum == unknown)
        return nullptr;
    return new OperlogItem(tvrkernel->idtvrkernel, idcust, cust, custnum, zonenum, now());
}

int OperlogModel::findNewest(int idtvrkernel, int idcust) const
{
    // Searching from row 0 finds the most recent row for that connection and card.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->idtvrkernel == idtvrkernel && items.at(i)->idcust == idcust)
            return i;
    }
    return -1;
}

void OperlogModel::cmdPosted(int idcust, QString cmdstr)
{
    const Tvrkernel* tvrkernel = senderTvrkernel();
    if (!tvrkernel)
        return;
    OperlogItem* item = newItem(tvrkernel, idcust);
    if (!item)
        return;
    // A posted text is logged as already finished and answered, so result signals will skip it.
    if (!cmdstr.isEmpty()) {
        // A text stands for itself: no result follows.
        item->cmdText = cmdstr;
        item->finished = true;
        item->answered = true;
    } else {
        item->cmdText = cmd::toString(-1);
        item->resultText = tr("Отправлена");
    }
    addItem(item);
}

void OperlogModel::cmdSent(int idcust, int cmdcode)
{
    const Tvrkernel* tvrkernel = senderTvrkernel();
    // Only the codes in loggedCommands get a row; other commands leave the log unchanged.
    if (!tvrkernel || !loggedCommands.contains(cmdcode))
        return;
    OperlogItem* item = newItem(tvrkernel, idcust);
    if (!item)
        return;
    item->cmdcode = cmdcode;
    item->cmdText = cmdcode == cmdPoll ? tr("Опросить") : cmd::toString(cmdcode);
    item->resultText = tr("Отправлена");
    addItem(item);
}

void OperlogModel::cmdResult(int idcust, bool succ, int state, int extstate, QString param0, QString param1,
                             int param2)
{
    const Tvrkernel* tvrkernel = senderTvrkernel();
    if (!tvrkernel)
        return;
    QMutexLocker locker(&mutex);
    const int row = findNewest(tvrkernel->idtvrkernel, idcust);
    // A result reaches only the newest row for that card, and only while that row is still open;
    // an older open row is never updated.
    if (row < 0 || items.at(row)->finished)
        return;
    OperlogItem* item = items.at(row);
    item->setState(state, extstate, -1);
    item->resultText = cmd::toResultString(item->cmdcode, -1, -1, succ, param0, param1, param2, true);
    // A poll finishes without a colour of its own.
    if (item->cmdcode == cmdPoll) {
        item->finished = true;
    } else {
        item->resultColor = cmd::toResultColor(item->cmdcode, succ, false);
        // Switching on or off is done once the result names the new position.
        if (succ && item->cmdcode == cmdSwitchOff)
            item->finished = item->resultText.contains(QStringLiteral("выключено"), Qt::CaseInsensitive);
        else if (succ && item->cmdcode == cmdSwitchOn)
            item->finished = item->resultText.contains(QStringLiteral("включено"), Qt::CaseInsensitive);
        else
            item->finished = true;
    }
    item->answered = true;
    emit dataChanged(index(row, 0), index(row, 3));
}

void OperlogModel::cmdResultState(int idobj, int idcust, int, int, int, int, int, int curstate, int curextstate, int)
{
    const Tvrkernel* tvrkernel = senderTvrkernel();
    if (!tvrkernel)
        return;
    QMutexLocker locker(&mutex);
    const int row = findNewest(tvrkernel->idtvrkernel, idcust);
    // Rows that already have a result are skipped, so a state report is used only while a command
    // is still waiting.
    if (row < 0 || items.at(row)->answered || items.at(row)->finished)
        return;
    OperlogItem* item = items.at(row);
    // An answer from a reporting-type object to a state request is recorded as a plain success,
    // with the item's state cleared.
    if (tvrkernel->objcache.getTypeSubtype(idobj).first == objtypeReporting
        && stateRequests.contains(item->cmdcode)) {
        item->setState(-1, -1, -1);
        item->resultText = cmd::toResultString(item->cmdcode, -1, -1, true, QString(), QString(), -1, true);
        if (item->cmdcode != cmdPoll)
            item->resultColor = cmd::toResultColor(item->cmdcode, true, false);
        item->finished = true;
        item->answered = true;
    } else {
        // Otherwise the reported state becomes the result: its text and background come from the
        // state item after setState.
        item->setState(curstate, curextstate, -1);
        item->resultText = item->stateText;
        item->resultColor = item->background;
        item->finished = true;
    }
    emit dataChanged(index(row, 0), index(row, 3));
}
