/*
 * Keeps the alarm table the pot views read: the Director's signals feed two lists, Kernel rows and
 * web rows, each stored oldest first and shown newest first, with every Kernel row above every web
 * row. data() turns a view row into an element of one list and hands it to kernelData or webData,
 * which ask the Director for card, object and connection details each time a cell is painted. A
 * new Kernel alarm waits in heldAlarms and heldKeys until showHeldAlarms moves it into kernelRows
 * and kernelIndex; deletions, updates and look-ups of Kernel alarms flush that list first. Object
 * changes collect in objectsToRepaint for one queued repaintObjects, and volmeter counts go up on
 * each new alarm and down on each removal or change of pot.
 */
#include "alarms/alarmsmodel.h"

#include "alarms/alarmcolors.h"
#include "core/app/imageresources.h"
#include "core/vocab/alarmspec.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/eventcode.h"
#include "director/director.h"
#include "grdweb/hashcode.h"

#include <QBrush>
#include <QMap>
#include <QPixmap>
#include <QSize>

#include <algorithm>
#include <utility>

using velmor::tvra::Alarmrec;
using velmor::tvra::reactarm::ReactarmAlarm;
using velmor::tvra::reactarm::ReactarmAlarmTrid;
using velmor::tvra::reactarm::ReactarmCustTwid;
using velmor::tvra::reactarm::ReactarmDeviceTwid;
using velmor::tvra::reactarm::SharedReactarmAlarm;
using velmor::utils::hashcodeOf;

namespace {

// The cust id of a web alarm that has a device but no card.
constexpr int noCust = -12345;
// Bits of a Kernel alarm's attribute word.
constexpr int attrKindMask = 0xff;
// When set, the card cell is painted bg_alarmsuper, as it is for a card whose
// getCustClassLocaladdr is 1.
constexpr int attrCustMark = 0x1000;
// When set, the Additional column appends an out-of-regime note to evtext, or shows only that note
// when evtext is empty.
constexpr int attrOffRegime = 0x2000;
// Bit of a web alarm's state: not yet seen by an operator.
constexpr int stateUnconfirmed = 0x200;
// Device types whose label a web row shows as its loop.
constexpr int deviceTypeLoop = 162;
// With deviceTypeLoop: for these device types the Loop column shows the device label even when the
// alarm has a card.
constexpr int deviceTypeOutput = 182;

// title is the untranslated source text, translated in headerData; width is the column's size
// hint, with a fixed height of 24.
struct SectionHeader
{
    const char* title;
    int width;
};

// Indexed by Section, so the order must follow the enum values 0 to 7; the context "AlarmsModel"
// matches the one tr uses in headerData.
const SectionHeader sectionHeaders[AlarmsModel::sectionCount] = {
    {QT_TRANSLATE_NOOP("AlarmsModel", "Зафиксировано"), 130},
    {QT_TRANSLATE_NOOP("AlarmsModel", "Карточка"), 90},
    {QT_TRANSLATE_NOOP("AlarmsModel", "Наименование объекта"), 170},
    {QT_TRANSLATE_NOOP("AlarmsModel", "Шлейф"), 110},
    {QT_TRANSLATE_NOOP("AlarmsModel", "Адрес"), 150},
    {QT_TRANSLATE_NOOP("AlarmsModel", "Информация"), 150},
    {QT_TRANSLATE_NOOP("AlarmsModel", "Дополнительно"), 150},
    {QT_TRANSLATE_NOOP("AlarmsModel", "Пульт"), 150},
};

// Whether a new Kernel alarm raises the alert: in the operator's pot only
// the alarm kinds, elsewhere always.
int alertArgument(const Alarmrec& rec)
{
    // The result is the second argument of volmeter.inc.
    if (rec.idpot != Director::newAlarmpotOper)
        return 1;
    // The kind is the low byte: a fact of 0x1003 has kind 3 and alerts, whatever its other bits.
    switch (rec.fact & attrKindMask) {
    case 3:
    case 4:
    case 7:
    case 8:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Created on the first call and never deleted, so the Director connections made in the constructor
// hold for the whole run.
AlarmsModel* AlarmsModel::getInstance()
{
    static AlarmsModel* instance = new AlarmsModel();
    return instance;
}

AlarmsModel::AlarmsModel()
{
    // The camera mark of the card column.
    velmor::tvra::initImageResources();
    Director* director = Director::getInstance();
    connect(director, &Director::addTvrkernelAlarm, this, &AlarmsModel::addTvrkernelAlarm);
    connect(director, &Director::delTvrkernelAlarm, this, &AlarmsModel::delTvrkernelAlarm);
    connect(director, &Director::updTvrkernelAlarm, this, &AlarmsModel::updTvrkernelAlarm);
    connect(director, &Director::hasObjUpdates, this, &AlarmsModel::updTvrkernelObj);
    connect(director, &Director::addTvrgrdwebAlarm, this, &AlarmsModel::addTvrgrdwebAlarm);
    connect(director, &Director::delTvrgrdwebAlarm, this, &AlarmsModel::delTvrgrdwebAlarm);
    connect(director, &Director::updTvrgrdwebAlarm, this, &AlarmsModel::updTvrgrdwebAlarm);
    connect(director, &Director::updTvrgrdwebCust, this, &AlarmsModel::updTvrgrdwebCust);
    connect(director, &Director::updTvrgrdwebObj, this, &AlarmsModel::updTvrgrdwebObj);
    // Queued: the signal is emitted from data() while a view paints, so the Director's
    // confirmation runs only once control is back in the event loop.
    connect(this, &AlarmsModel::showUnconfirmedTvrgrdwebAlarm, director, &Director::confirmTvrgrdwebAlarm,
            Qt::QueuedConnection);
}

int AlarmsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows. Held Kernel alarms are not counted until
    // showHeldAlarms inserts them.
    return parent.isValid() ? 0 : kernelRows.size() + webRows.size();
}

int AlarmsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : sectionCount;
}

QVariant AlarmsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the table get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= sectionCount)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return tr(sectionHeaders[section].title);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return QSize(sectionHeaders[section].width, 24);
    default:
        return QVariant();
    }
}

QVariant AlarmsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || column < 0 || column >= sectionCount)
        return QVariant();
    // With 3 Kernel and 2 web rows: row 0 is kernelRows[2], the newest; row 2 is kernelRows[0];
    // row 3 is webRows[1]; row 4 is webRows[0]; row 5 gets nothing.
    const int k = kernelCount();
    if (row < k)
        return kernelData(*kernelRows.at(k - 1 - row).rec, column, role);
    const int w = webRows.size();
    if (row - k >= w)
        return QVariant();
    return webData(webRows.at(w - 1 - (row - k)), column, role);
}

QVariant AlarmsModel::kernelData(const Alarmrec& rec, int column, int role) const
{
    Director* director = Director::getInstance();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case SectionTime:
            return rec.dt;
        case SectionCust:
            return velmor::tvra::toCustzonenum(rec.custnum, rec.zonenum);
        case SectionObj:
            // Only in the newAlarmpotMPO pot does the Director's GPS call name the object; if the
            // call is empty the object name is shown.
            if (rec.idpot == Director::newAlarmpotMPO) {
                const QString call = director->getObjGpscall(rec.idtvrkernel, rec.idobj);
                if (!call.isEmpty())
                    return call;
            }
            return rec.objname;
        case SectionLoop:
            return rec.loop;
        case SectionAddress:
            return rec.address;
        case SectionInfo:
            // Code text "A" with details "B" gives "A(B)"; without details just "A".
            return rec.details.isEmpty() ? rec.codetext : QStringLiteral("%1(%2)").arg(rec.codetext, rec.details);
        case SectionAddinfo:
            if (!(rec.fact & attrOffRegime))
                return rec.evtext;
            return rec.evtext.isEmpty() ? tr("Вне режимного времени")
                                        : QStringLiteral("%1 (%2)").arg(rec.evtext, tr("вне режимного времени"));
        case SectionTvrkernel:
            return rec.tvrkernelName;
        }
        return QVariant();
    case Qt::DecorationRole:
        // The picture is loaded from the resource path made available by initImageResources in the
        // constructor.
        if (column == SectionCust && director->hasVideocam(rec.idtvrkernel, rec.idobj))
            return QPixmap(QString::fromLatin1(videocamPicture));
        return QVariant();
    case Qt::BackgroundRole:
        return kernelBackground(rec, column);
    case PotRole:
        return rec.idpot;
    case TimeRole:
        return rec.dt;
    case AlarmHashRole:
        return hashTvrkernelAlarm(rec.idtvrkernel, rec.idalarm);
    case CustHashRole:
        return hashTvrkernelCust(rec.idtvrkernel, rec.idcust);
    case ObjHashRole:
        return hashTvrkernelObj(rec.idtvrkernel, rec.idobj);
    case CurrentItemRole: {
        // An idobj of -1 marks a card-level alarm; the object is then looked up through the card.
        // CurangeItemRole below passes the raw idobj on.
        const int idobj = rec.idobj == -1 ? director->getObjIdByCust(rec.idtvrkernel, rec.idcust) : rec.idobj;
        return QVariant::fromValue(CurrentItem::kernel(rec.idtvrkernel, rec.idcust, idobj, rec.idalarm));
    }
    case CurangeItemRole:
        return QVariant::fromValue(CurangeItem(rec.idtvrkernel, rec.idcust, rec.idobj, rec.idalarm));
    default:
        return QVariant();
    }
}

// Order of precedence: a marked card cell, then an inactive object in any column, then the alarm
// kind; a kind with no case returns no brush, so the view's default shows.
QVariant AlarmsModel::kernelBackground(const Alarmrec& rec, int column) const
{
    namespace color = velmor::tvra::color;
    Director* director = Director::getInstance();
    if (column == SectionCust
        && (director->getCustClassLocaladdr(rec.idtvrkernel, rec.idcust) == 1 || (rec.fact & attrCustMark)))
        return QBrush(color::bg_alarmsuper);
    // Resolved the same way as for CurrentItemRole, so a card-level alarm is coloured by its
    // card's object.
    const int idobj = rec.idobj == -1 ? director->getObjIdByCust(rec.idtvrkernel, rec.idcust) : rec.idobj;
    if (!director->isObjActive(rec.idtvrkernel, idobj))
        return QBrush(color::bg_inactive);
    switch (rec.fact & attrKindMask) {
    case 1:
        return QBrush(color::bg_arm);
    case 2:
        return QBrush(color::bg_disarm);
    case 3:
    case 4:
        return QBrush(color::bg_alarm);
    case 6:
        return QBrush(color::bg_alarmdel);
    case 8:
        // Kind 8 takes one of two colours, chosen by the spec type decoded from the whole fact
        // word.
        return QBrush(velmor::tvra::alarm::spec::typeOf(rec.fact) == velmor::tvra::alarm::spec::Alarm
                          ? color::bg_alarmspecemer
                          : color::bg_alarmspec);
    case 9:
        return QBrush(color::bg_fault);
    default:
        return QVariant();
    }
}

QVariant AlarmsModel::webData(const WebRow& row, int column, int role) const
{
    const ReactarmAlarm& rec = *row.rec;
    Director* director = Director::getInstance();
    const int idkernel = rec.trid.idKernel;
    // An alarm carrying noCust has a device but no card; the Object, Loop and Address columns then
    // read the device instead.
    const bool hasCust = rec.idCust != noCust;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case SectionTime:
            // Only painting the time column triggers this, at most once per held record: confirmed
            // is mutable so that const data() can set it, and the signal goes out the first time
            // the cell is painted.
            if ((rec.state & stateUnconfirmed) && !row.confirmed) {
                row.confirmed = true;
                emit showUnconfirmedTvrgrdwebAlarm(rec.idtvrgrdweb, rec.trid);
            }
            return rec.dtEvent;
        case SectionCust:
            return director->getTvrgrdwebCustPultnum(rec.idtvrgrdweb, idkernel, rec.idCust);
        case SectionObj: {
            // Name fallback: the card's name, else the device label; with no card, the device's
            // call, else its label; a device the Director does not know gives an empty cell.
            if (hasCust) {
                const QString name = director->getTvrgrdwebCustName(rec.idtvrgrdweb, idkernel, rec.idCust);
                return name.isEmpty() ? director->getTvrgrdwebObjLabel(rec.idtvrgrdweb, idkernel, rec.idDevice)
                                      : name;
            }
            const auto device = director->getTvrgrdwebObj(rec.idtvrgrdweb, idkernel, rec.idDevice);
            if (!device)
                return QVariant();
            return device->call.isEmpty() ? device->label : device->call;
        }
        case SectionLoop: {
            const auto device = director->getTvrgrdwebObj(rec.idtvrgrdweb, idkernel, rec.idDevice);
            if (!device)
                return QVariant();
            // With a card, a label shows only for loop and output devices; without one, any
            // device's label shows.
            if (!hasCust || device->type == deviceTypeLoop || device->type == deviceTypeOutput)
                return device->label;
            return QVariant();
        }
        case SectionAddress:
            if (!hasCust)
                return QVariant();
            return director->getTvrgrdwebCustAddress(rec.idtvrgrdweb, idkernel, rec.idCust);
        case SectionInfo:
            // The last action's code is shown; with no actions -1 is passed to toString.
            return velmor::tvra::event::code::toString(rec.actions.isEmpty() ? -1 : rec.actions.last().code, true);
        case SectionAddinfo: {
            const QString kernelName = director->getTvrgrdwebKernelName(rec.idtvrgrdweb, idkernel);
            const QString comment = rec.actions.isEmpty() ? QString() : rec.actions.last().comment;
            // Comment "C" on connection "K" gives "C (K)"; with no comment just "K".
            return comment.isEmpty() ? kernelName : QStringLiteral("%1 (%2)").arg(comment, kernelName);
        }
        case SectionTvrkernel:
            return rec.grdwebName;
        }
        return QVariant();
    case Qt::BackgroundRole:
        // Until the record is marked updated the row keeps the alarm colour; after that the view's
        // default background shows.
        return rec.updated ? QVariant() : QVariant(QBrush(velmor::tvra::color::bg_alarm));
    case PotRole:
        // Every web row reports the single webPot, whatever its kind.
        return webPot;
    case TimeRole:
        return rec.dtEvent;
    case AlarmHashRole:
        return hashTvrgrdwebAlarm(rec.idtvrgrdweb, rec.trid);
    case CustHashRole:
        return hashTvrgrdwebCust(rec.idtvrgrdweb, ReactarmCustTwid{idkernel, rec.idCust, true});
    case ObjHashRole:
        return hashTvrgrdwebObj(rec.idtvrgrdweb, ReactarmDeviceTwid{idkernel, rec.idDevice, true});
    case CurrentItemRole:
        return QVariant::fromValue(CurrentItem::grdweb(rec.idtvrgrdweb, idkernel, rec.idCust, rec.idDevice, rec.twid));
    default:
        return QVariant();
    }
}

// Each hash folds its ids into 32 bits through hashcodeOf; values are only handed out through the
// hash roles, never used to find rows here.
uint AlarmsModel::hashTvrkernelAlarm(int idtvrkernel, uint idalarm) const
{
    return hashcodeOf(idtvrkernel, idalarm);
}

uint AlarmsModel::hashTvrkernelCust(int idtvrkernel, int idcust) const
{
    return hashcodeOf(idtvrkernel, idcust);
}

uint AlarmsModel::hashTvrkernelObj(int idtvrkernel, int idobj) const
{
    return hashcodeOf(idtvrkernel, idobj);
}

uint AlarmsModel::hashTvrgrdwebAlarm(int idtvrgrdweb, const ReactarmAlarmTrid& trid) const
{
    return hashcodeOf(idtvrgrdweb, trid.idKernel, trid.idAlarm, trid.idExec);
}

uint AlarmsModel::hashTvrgrdwebCust(int idtvrgrdweb, const ReactarmCustTwid& twid) const
{
    return hashcodeOf(idtvrgrdweb, twid.idKernel, twid.idCust);
}

uint AlarmsModel::hashTvrgrdwebObj(int idtvrgrdweb, const ReactarmDeviceTwid& twid) const
{
    return hashcodeOf(idtvrgrdweb, twid.idKernel, twid.idDevice);
}

// Compares the web connection and the three key fields; the trid's valid and hasKernel flags play
// no part.
bool AlarmsModel::sameAlarm(const ReactarmAlarm& rec, int idtvrgrdweb, const ReactarmAlarmTrid& trid)
{
    return rec.idtvrgrdweb == idtvrgrdweb && rec.trid.idKernel == trid.idKernel && rec.trid.idAlarm == trid.idAlarm
        && rec.trid.idExec == trid.idExec;
}

// Relies on kernelRows staying sorted by seq: showHeldAlarms appends with an ever-growing nextSeq,
// and remove and remove_if keep the order. For seqs [2, 5, 9] and seq 5 the search gives element
// 1. A held alarm is not in the index and gives -1.
int AlarmsModel::kernelElement(int idtvrkernel, uint idalarm) const
{
    const auto found = kernelIndex.constFind(kernelKey(idtvrkernel, idalarm));
    if (found == kernelIndex.constEnd())
        return -1;
    const quint64 seq = *found;
    const auto it = std::lower_bound(kernelRows.cbegin(), kernelRows.cend(), seq,
                                     [](const KernelRow& row, quint64 s) { return row.seq < s; });
    return it != kernelRows.cend() && it->seq == seq ? int(it - kernelRows.cbegin()) : -1;
}

// A linear scan from the newest end, so the newest matching record wins.
int AlarmsModel::webElement(int idtvrgrdweb, const ReactarmAlarmTrid& trid) const
{
    for (int i = webRows.size() - 1; i >= 0; --i)
        if (sameAlarm(*webRows.at(i).rec, idtvrgrdweb, trid))
            return i;
    return -1;
}

// Not const, since the held alarms are shown first so that a held alarm has a position.
int AlarmsModel::getTvrkernelAlarm(int idtvrkernel, uint idalarm)
{
    showHeldAlarms();
    const int element = kernelElement(idtvrkernel, idalarm);
    // Element e of n Kernel rows is position n - 1 - e, which is also its table row.
    return element < 0 ? -1 : kernelRows.size() - 1 - element;
}

int AlarmsModel::getTvrgrdwebAlarm(int idtvrgrdweb, const ReactarmAlarmTrid& trid) const
{
    const int element = webElement(idtvrgrdweb, trid);
    // A position within the web list only; the table row adds the Kernel count (webRowOf).
    return element < 0 ? -1 : webRows.size() - 1 - element;
}

QModelIndex AlarmsModel::findTvrkernelAlarm(int idtvrkernel, uint idalarm)
{
    showHeldAlarms();
    const int element = kernelElement(idtvrkernel, idalarm);
    return element < 0 ? QModelIndex() : index(kernelRowOf(element), 0);
}

QModelIndex AlarmsModel::findTvrgrdwebAlarm(int idtvrgrdweb, const ReactarmAlarmTrid& trid) const
{
    const int element = webElement(idtvrgrdweb, trid);
    // With 3 Kernel and 2 web rows, web element 0 is table row 3 + 2 - 1 - 0 = 4.
    return element < 0 ? QModelIndex() : index(webRowOf(element), 0);
}

void AlarmsModel::repaintRow(int row, const QVector<int>& roles)
{
    // Every column of the row; empty roles mean all roles changed.
    emit dataChanged(index(row, 0), index(row, sectionCount - 1), roles);
}

void AlarmsModel::addTvrkernelAlarm(int idtvrkernel, SharedAlarmrec alarm, bool moreFollow)
{
    // A null record only closes a burst: held rows are shown if no more follow, and nothing is
    // counted.
    if (!alarm) {
        if (!moreFollow)
            showHeldAlarms();
        return;
    }
    // The record's own connection id keys it, as every later look-up does.
    idtvrkernel = alarm->idtvrkernel;
    const quint64 key = kernelKey(idtvrkernel, alarm->idalarm);
    // A re-sent alarm still held is shown first, so kernelElement finds it and replaces it in
    // place; otherwise it would be held and counted twice.
    if (heldKeys.contains(key))
        showHeldAlarms();
    const int element = kernelElement(idtvrkernel, alarm->idalarm);
    if (element >= 0) {
        // Re-sent: the new record takes the row in place. When its pot
        // changed, its count moves to the new pot without a new alert.
        const int oldPot = kernelRows.at(element).rec->idpot;
        kernelRows[element].rec = alarm;
        repaintRow(kernelRowOf(element), {});
        if (oldPot != alarm->idpot) {
            // The old pot loses one and the new pot gains one with an alert argument of 0.
            volmeter.dec(oldPot, 1, QVariant());
            volmeter.inc(alarm->idpot, 0);
        }
        return;
    }
    // The first held alarm of a burst queues a flush, so its rows show when the event loop turns
    // even if no alarm without moreFollow closes the burst; later ones find the list non-empty and
    // queue nothing.
    if (heldAlarms.isEmpty() && moreFollow)
        QMetaObject::invokeMethod(this, &AlarmsModel::showHeldAlarms, Qt::QueuedConnection);
    heldAlarms.append(alarm);
    heldKeys.insert(key);
    // Counted now, while the row may still be held.
    volmeter.inc(alarm->idpot, alertArgument(*alarm));
    if (!moreFollow)
        showHeldAlarms();
}

void AlarmsModel::showHeldAlarms()
{
    if (heldAlarms.isEmpty())
        return;
    // Takes the held list and leaves it empty, so a queued call arriving after an earlier flush
    // returns at once.
    const QVector<SharedAlarmrec> held = std::exchange(heldAlarms, {});
    heldKeys.clear();
    // One insertion at rows 0 to n - 1: held A, B, C are appended in that order, so C becomes row
    // 0 and A row 2.
    beginInsertRows(QModelIndex(), 0, held.size() - 1);
    for (const SharedAlarmrec& alarm : held) {
        const quint64 seq = nextSeq++;
        kernelRows.append(KernelRow{seq, alarm});
        kernelIndex.insert(kernelKey(alarm->idtvrkernel, alarm->idalarm), seq);
    }
    endInsertRows();
}

void AlarmsModel::delTvrkernelAlarm(int idtvrkernel, uint idalarm)
{
    showHeldAlarms();
    // An idalarm of 0 removes every alarm of the connection.
    if (idalarm == 0) {
        QMap<int, uint> removed;
        bool any = false;
        // Checks first so that a connection with no rows causes no model reset.
        for (const KernelRow& row : qAsConst(kernelRows))
            if (row.rec->idtvrkernel == idtvrkernel) {
                any = true;
                break;
            }
        if (!any)
            return;
        // One reset instead of a removal per row; removed counts the dropped rows per pot while
        // the index entries go with them.
        beginResetModel();
        const auto end = std::remove_if(kernelRows.begin(), kernelRows.end(), [&](const KernelRow& row) {
            if (row.rec->idtvrkernel != idtvrkernel)
                return false;
            ++removed[row.rec->idpot];
            kernelIndex.remove(kernelKey(idtvrkernel, row.rec->idalarm));
            return true;
        });
        kernelRows.erase(end, kernelRows.end());
        endResetModel();
        // Counts are lowered after the reset, one call per pot.
        for (auto it = removed.cbegin(); it != removed.cend(); ++it)
            volmeter.dec(it.key(), it.value(), QVariant());
        return;
    }
    const int element = kernelElement(idtvrkernel, idalarm);
    if (element < 0)
        return;
    const int row = kernelRowOf(element);
    beginRemoveRows(QModelIndex(), row, row);
    // The pot is read before the row goes, to lower its count.
    const int pot = kernelRows.at(element).rec->idpot;
    kernelRows.remove(element);
    kernelIndex.remove(kernelKey(idtvrkernel, idalarm));
    endRemoveRows();
    volmeter.dec(pot, 1, QVariant());
}

void AlarmsModel::updTvrkernelAlarm(int idtvrkernel, uint idalarm)
{
    showHeldAlarms();
    const int element = kernelElement(idtvrkernel, idalarm);
    if (element < 0)
        return;
    // The cache replaces a changed record; take its current one.
    SharedAlarmrec current;
    // If the lambda does not run or the cache has no record, current stays null: the row keeps its
    // record but is still repainted.
    Director::getInstance()->useTvrkernel(
        idtvrkernel, [&](const Tvrkernel* tvrkernel) { current = tvrkernel->alarmcache.get(idalarm); });
    if (current)
        kernelRows[element].rec = current;
    repaintRow(kernelRowOf(element), {Qt::BackgroundRole, Qt::DisplayRole});
}

// Every new alarm reports its object as changed. Repainting that object's
// rows at once for each alarm made a flood of alarms from one device cost
// the whole list per alarm; the objects noted in one turn of the event loop
// are repainted together in the next.
void AlarmsModel::updTvrkernelObj(int idtvrkernel, int idobj)
{
    // Only the first note of a turn queues repaintObjects; later ones just join the set, and
    // repeats of an object merge there.
    if (objectsToRepaint.isEmpty())
        QMetaObject::invokeMethod(this, &AlarmsModel::repaintObjects, Qt::QueuedConnection);
    // kernelKey is reused with the object id in place of an alarm id.
    objectsToRepaint.insert(kernelKey(idtvrkernel, uint(idobj)));
}

void AlarmsModel::repaintObjects()
{
    // The set is emptied first, so an object noted during the repaint queues a new call.
    const QSet<quint64> objects = std::exchange(objectsToRepaint, {});
    if (objects.isEmpty())
        return;
    Director* director = Director::getInstance();
    // Caches each card's object, so the Director is asked once per card per pass.
    QHash<quint64, int> cardObjects;
    const auto repainted = [&](const Alarmrec& rec) {
        if (objects.contains(kernelKey(rec.idtvrkernel, uint(rec.idobj))))
            return true;
        if (rec.idobj != -1)
            return false;
        // A card-level alarm takes its colours from the card's object.
        const quint64 card = kernelKey(rec.idtvrkernel, uint(rec.idcust));
        auto found = cardObjects.find(card);
        if (found == cardObjects.end())
            found = cardObjects.insert(card, director->getObjIdByCust(rec.idtvrkernel, rec.idcust));
        return found.value() != -1 && objects.contains(kernelKey(rec.idtvrkernel, uint(found.value())));
    };
    int first = -1;
    // Walks display rows and runs one past the last, so a run reaching the bottom is closed: with
    // 5 rows and hits at 1, 2 and 4 it sends rows 1 to 2 and row 4. Web rows are not visited.
    for (int row = 0; row <= kernelRows.size(); ++row) {
        const bool hit = row < kernelRows.size() && repainted(*kernelRows.at(kernelRows.size() - 1 - row).rec);
        if (hit && first < 0)
            first = row;
        if (!hit && first >= 0) {
            emit dataChanged(index(first, 0), index(row - 1, sectionCount - 1), {Qt::BackgroundRole});
            first = -1;
        }
    }
}

void AlarmsModel::addTvrgrdwebAlarm(int idtvrgrdweb, SharedReactarmAlarm alarm)
{
    if (!alarm)
        return;
    // An alarm already listed is replaced in place; its count and sequence stay.
    const int element = webElement(idtvrgrdweb, alarm->trid);
    if (element >= 0) {
        // A record taken in place of another starts unconfirmed; the same
        // record sent again keeps its mark.
        if (webRows.at(element).rec != alarm)
            webRows[element] = WebRow{webRows.at(element).seq, alarm};
        repaintRow(webRowOf(element), {});
        return;
    }
    // A new web alarm takes row k, the top of the web group, below every Kernel row.
    const int k = kernelCount();
    beginInsertRows(QModelIndex(), k, k);
    webRows.append(WebRow{nextSeq++, alarm});
    volmeter.inc(webPot, true);
    endInsertRows();
}

void AlarmsModel::delTvrgrdwebAlarm(int idtvrgrdweb, ReactarmAlarmTrid trid)
{
    // A valid trid removes one alarm; otherwise every alarm of the web connection goes, or only
    // those of the trid's kernel when hasKernel is set.
    if (trid.valid) {
        const int element = webElement(idtvrgrdweb, trid);
        if (element < 0)
            return;
        const int row = webRowOf(element);
        beginRemoveRows(QModelIndex(), row, row);
        webRows.remove(element);
        endRemoveRows();
        volmeter.dec(webPot, 1, QVariant());
        return;
    }
    const auto matches = [&](const WebRow& row) {
        return row.rec->idtvrgrdweb == idtvrgrdweb && (!trid.hasKernel || row.rec->trid.idKernel == trid.idKernel);
    };
    if (std::none_of(webRows.cbegin(), webRows.cend(), matches))
        return;
    beginResetModel();
    const auto end = std::remove_if(webRows.begin(), webRows.end(), matches);
    // Counted before erase, for lowering the pot count.
    const uint removed = uint(webRows.end() - end);
    webRows.erase(end, webRows.end());
    endResetModel();
    volmeter.dec(webPot, removed, QVariant());
}

void AlarmsModel::updTvrgrdwebAlarm(int idtvrgrdweb, ReactarmAlarmTrid trid)
{
    const int element = webElement(idtvrgrdweb, trid);
    if (element < 0)
        return;
    // The web cache replaces a changed alarm by a copy, the unconfirmed bit
    // included. The row stays confirmed while the service still marks the
    // alarm unconfirmed: the update may have left it before the service took
    // the confirmation. Once the service marks it seen, a later mark is
    // confirmed again.
    const SharedReactarmAlarm current = Director::getInstance()->getTvrgrdwebAlarm(idtvrgrdweb, trid);
    if (current && current != webRows.at(element).rec) {
        // A confirmed row whose new copy still has the unconfirmed bit stays confirmed; once a
        // copy arrives without the bit the row becomes unconfirmed, so a later marked copy is
        // announced again.
        const bool confirmed = webRows.at(element).confirmed && (current->state & stateUnconfirmed);
        webRows[element] = WebRow{webRows.at(element).seq, current, confirmed};
    }
    repaintRow(webRowOf(element), {Qt::BackgroundRole, Qt::DisplayRole});
}

void AlarmsModel::updTvrgrdwebCust(int idtvrgrdweb, ReactarmCustTwid twid)
{
    // Each matching row gets its own repaint signal, not one per run.
    for (int element = webRows.size() - 1; element >= 0; --element) {
        const ReactarmAlarm& rec = *webRows.at(element).rec;
        if (rec.idtvrgrdweb == idtvrgrdweb && rec.trid.idKernel == twid.idKernel && rec.idCust == twid.idCust)
            repaintRow(webRowOf(element), {Qt::BackgroundRole, Qt::DisplayRole});
    }
}

void AlarmsModel::updTvrgrdwebObj(int idtvrgrdweb, ReactarmDeviceTwid twid)
{
    for (int element = webRows.size() - 1; element >= 0; --element) {
        const ReactarmAlarm& rec = *webRows.at(element).rec;
        if (rec.idtvrgrdweb == idtvrgrdweb && rec.trid.idKernel == twid.idKernel && rec.idDevice == twid.idDevice)
            repaintRow(webRowOf(element), {Qt::BackgroundRole, Qt::DisplayRole});
    }
}
