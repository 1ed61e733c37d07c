/*
 * Keeps event rows in a list with the latest inserted at index 0, optionally heading each day with
 * a made-up day row, and counts events per day in the meter. Every changing slot takes the mutex
 * and ends in addBlock, setCacheSize, removeUncountedDays or clear. Day rows are found again
 * through serial numbers rather than stored row indexes, because every insertion shifts the rows
 * below. data answers day rows and event rows with different sets of roles, and fetchMore asks for
 * older pages by the smallest id seen.
 */
#include "custinfo/eventsmodel.h"

#include <QSet>

#include "core/app/imageresources.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/palette.h"

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QMutexLocker>
#include <QSize>

// The colours of the event lists. A static row is one that carries no event
// (a day row, or a status row a Kernel put into a history answer).
namespace velmor::tvra::color {

inline const QColor& bg_static = palette::bg_lgray2;
inline const QColor& bg_success = palette::bg_green;
inline const QColor& bg_warning = palette::bg_blue;
inline const QColor& bg_trouble = palette::bg_red;
inline const QColor& fg_static_ok = palette::fg_dblue;
inline const QColor& fg_static_fail = palette::fg_dred;

} // namespace velmor::tvra::color

namespace {

using velmor::tvra::Eventrec;

// Bits of an event's flags that choose its row background.
constexpr quint64 flagSuccess = 0x1000;
constexpr quint64 flagWarning = 0x2000;
constexpr quint64 flagTrouble = 0x4000;

struct Column
{
    const char* title;
    int width;
};

// Indexed by column number; the order has to match the switch in eventDisplay and stay columnTotal
// entries long.
const Column columns[EventsModel::columnTotal] = {
    {QT_TRANSLATE_NOOP("EventsModel", "Время"), 110},
    {QT_TRANSLATE_NOOP("EventsModel", "Карточка"), 80},
    {QT_TRANSLATE_NOOP("EventsModel", "Источник"), 120},
    {QT_TRANSLATE_NOOP("EventsModel", "Пользователь"), 120},
    {QT_TRANSLATE_NOOP("EventsModel", "Событие"), 150},
    {QT_TRANSLATE_NOOP("EventsModel", "Хоз.Орган"), 100},
    {QT_TRANSLATE_NOOP("EventsModel", "Информация"), 120},
    {QT_TRANSLATE_NOOP("EventsModel", "Доп.Информация"), 130},
    {QT_TRANSLATE_NOOP("EventsModel", "Пульт"), 110},
};

// The header row of a day, made when the first event of that day arrives:
// the day's last moment, so that it sorts above the day's events.
SharedEventrec makeDayRow(const QDate& date)
{
    // The events of that day are timed earlier the same day, so a view sorted by time with the
    // newest first puts this row above all of them.
    const QDateTime last(date, QTime(23, 59, 59, 999), Qt::UTC);
    return SharedEventrec::create(0, 0, -1, -1, 0, last, last.date(), last.time(), -1, -1, QString(), QString(),
                                  0, QString(), QString(), QString(), QString(), QString(), 1);
}

QVariant eventDisplay(const Eventrec& event, int column, bool dayRows)
{
    switch (column) {
    case 0:
        // With day rows the date already stands on the day's header row, so column 0 shows only
        // the time; without them it shows the full date and time.
        return dayRows ? QVariant(event.time) : QVariant(event.dt);
    case 1:
        return velmor::tvra::toCustzonenum(event.custnum, event.zonenum);
    case 2:
        return event.source;
    case 3:
        return event.user;
    case 4:
        return event.evtext;
    case 5:
        return event.xo;
    case 6:
        return event.info;
    case 7:
        return event.details;
    case 8:
        return event.tvrkernelName;
    default:
        return QVariant();
    }
}

QVariant eventBackground(quint64 flags)
{
    using namespace velmor::tvra::color;
    if (flags & flagWarning)
        return QBrush(bg_warning);
    if (flags & flagSuccess)
        return QBrush(bg_success);
    if (flags & flagTrouble)
        return QBrush(bg_trouble);
    return QVariant();
}

} // namespace

EventsModel::EventsModel(bool dayRows, int cacheSize, QObject* parent)
    : QAbstractTableModel(parent)
    , cap(cacheSize)
    , dayRows(dayRows)
{
    velmor::tvra::initImageResources();
}

int EventsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int EventsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnTotal;
}

QVariant EventsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Eventrec& event = *rows.at(index.row());
    const int column = index.column();
    // The status of a row a Kernel delivered travels in its event id.
    const uint id = uint(event.idevent);
    // An id of 0 marks a counted day; any other id marks a Kernel's status row, which shows the
    // bare date, the not-found icon and the dark red text.
    if (event.kind == 1) {
        switch (role) {
        case Qt::DisplayRole:
            if (column != 0)
                return QVariant();
            if (id != 0)
                return velmor::tvra::toString(event.date, true);
            // For example, a day the meter counted 5 events for shows the date followed by a count
            // of 5.
            return tr("%1 (Событий: %2)").arg(velmor::tvra::toString(event.date, true)).arg(meter.count(event.date));
        case Qt::DecorationRole:
            if (column != 0)
                return QVariant();
            return QIcon(id == 0 ? QStringLiteral(":/images/_16.png") : QStringLiteral(":/images/notfound_16.png"));
        case Qt::ToolTipRole:
            return event.info.isEmpty() ? QVariant() : QVariant(event.info);
        case Qt::FontRole: {
            QFont font;
            font.setWeight(QFont::Bold);
            font.setItalic(true);
            return font;
        }
        case Qt::BackgroundRole:
            return QBrush(velmor::tvra::color::bg_static);
        case Qt::ForegroundRole:
            return QBrush(id == 0 ? velmor::tvra::color::fg_static_ok : velmor::tvra::color::fg_static_fail);
        case IdeventRole:
            return id;
        case TimeRole:
            return event.dt;
        case DayRole:
            return event.date;
        default:
            return QVariant();
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return eventDisplay(event, column, dayRows);
    case Qt::ToolTipRole:
        // Column 0 may show only the time, so its tooltip carries the full date and time.
        return column == 0 ? QVariant(event.dt) : QVariant();
    case Qt::BackgroundRole:
        return eventBackground(event.flags);
    case IdeventRole:
        return id;
    case IdtvrkernelRole:
        return event.idtvrkernel;
    case IdcustRole:
        return event.idcust;
    case IdobjRole:
        return event.idobj;
    case CustnumRole:
        return event.custnum;
    case ZonenumRole:
        return event.zonenum;
    case TimeRole:
    case EventTimeRole:
        return event.dt;
    case InfoRole:
        return event.info;
    case DetailsRole:
        return event.details;
    default:
        return QVariant();
    }
}

QVariant EventsModel::headerData(int section, Qt::Orientation, int role) const
{
    if (section < 0 || section >= columnTotal)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return tr(columns[section].title);
    case Qt::SizeHintRole:
        return QSize(columns[section].width, 24);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags EventsModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only day rows answer DayRole, so only they lose selectability; an invalid index gives
    // invalid data and keeps the base flags.
    if (index.data(DayRole).isValid())
        return flags & ~Qt::ItemIsSelectable;
    return flags;
}

bool EventsModel::canFetchMore(const QModelIndex&) const
{
    // Stays false until blockFetch(false) is called, because fetchable starts out false.
    return fetchable;
}

void EventsModel::fetchMore(const QModelIndex&)
{
    // Before any event with a nonzero id has been added there is no page boundary, so nothing is
    // asked.
    if (smallestId != 0)
        emit doFetchMore(int(smallestId));
}

void EventsModel::blockFetch(bool b)
{
    fetchable = !b;
}

void EventsModel::push(SharedEventrec event, bool initial)
{
    // initial is ignored: every pushed event goes in as a live event under the cap.
    Q_UNUSED(initial)
    prepend(event);
}

void EventsModel::prepend(SharedEventrec event)
{
    if (!event)
        return;
    QMutexLocker locker(&mutex);
    // A negative cap disables trimming. Day rows count toward the cap too. With cap 3 and 3 rows,
    // one row is dropped from the end, the earliest inserted. With cap 0 the loop empties the
    // list, so after the add only the new rows remain.
    if (cap >= 0) {
        while (!rows.isEmpty() && rows.size() >= cap) {
            const int last = rows.size() - 1;
            beginRemoveRows(QModelIndex(), last, last);
            rows.removeLast();
            endRemoveRows();
        }
    }
    add(event);
}

void EventsModel::append(SharedEventrec event)
{
    if (!event)
        return;
    QMutexLocker locker(&mutex);
    // Goes through the same top insertion as prepend, only without trimming.
    add(event);
}

void EventsModel::appendAll(const QList<SharedEventrec>& events)
{
    QMutexLocker locker(&mutex);
    addBlock(events);
}

void EventsModel::addBlock(const QList<SharedEventrec>& events)
{
    // The block each event prepended in turn would build at the top, made
    // aside and inserted at once: a sorting view above takes one insertion,
    // not one per event. Locally made events carry id 0; they never start
    // the paging anew.
    QList<SharedEventrec> block;
    QList<QDate> counted;
    // Numbering goes on from prepended: each row put in takes the next serial.
    qint64 serial = prepended;
    for (const SharedEventrec& event : events) {
        if (!event)
            continue;
        // A ready-made day row, such as a Kernel's status row, is kept only with day rows on, and
        // it takes over its day's serial, so the count refresh below targets it.
        if (event->kind == 1) {
            if (!dayRows)
                continue;
            block.prepend(event);
            daySerials.insert(event->date, ++serial);
            continue;
        }
        // Rows of any kind other than 0 or 1 are dropped.
        if (event->kind != 0)
            continue;
        const uint id = uint(event->idevent);
        // Keeps the smallest nonzero id: ids 40, 0 and 25 in turn leave 25.
        if (id != 0 && (smallestId == 0 || smallestId > id))
            smallestId = id;
        // Worked example: with prepended 0 and events A then B of one new day, A gets serial 1,
        // the day row 2 and B 3. The block is then [B, day row, A], and with prepended 3 the day
        // row sits at row 3 - 2 = 1.
        const bool newDay = dayRows && !daySerials.contains(event->date);
        block.prepend(event);
        ++serial;
        if (newDay) {
            block.prepend(makeDayRow(event->date));
            daySerials.insert(event->date, ++serial);
        }
        counted.append(event->date);
    }
    if (block.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, block.size() - 1);
    // Reverse iteration keeps the block's order at the top. When the block is not the smaller of
    // the two lists, the old rows are appended to it and the lists swapped instead, so the copying
    // runs over the smaller one.
    if (block.size() < rows.size()) {
        for (auto it = block.crbegin(); it != block.crend(); ++it)
            rows.prepend(*it);
    } else {
        block.append(rows);
        rows.swap(block);
    }
    prepended = serial;
    endInsertRows();

    // The meter gets one add per event, while days collapses repeats so each day row gets a single
    // dataChanged.
    QSet<QDate> days;
    for (const QDate& date : qAsConst(counted)) {
        meter.add(date);
        days.insert(date);
    }
    // Each day's row shows the new count. Rows are only ever prepended and
    // trimmed from the end, so the row prepended as number n is row
    // (prepended - n), and one trimmed away lies past the end.
    for (const QDate& date : qAsConst(days)) {
        const qint64 row = prepended - daySerials.value(date);
        // The kind and date check, besides the bound, keeps a stale serial from repainting some
        // other row.
        if (row < rows.size() && rows.at(int(row))->kind == 1 && rows.at(int(row))->date == date)
            emit dataChanged(index(int(row), 0), index(int(row), 0), {Qt::DisplayRole});
    }
}

void EventsModel::add(const SharedEventrec& event)
{
    addBlock({event});
}

void EventsModel::setCacheSize(int size)
{
    QMutexLocker locker(&mutex);
    // A cap of zero or below trims nothing here; cap 0 empties the list at the next prepend.
    cap = size;
    if (size > 0 && rows.size() > size) {
        beginRemoveRows(QModelIndex(), size, rows.size() - 1);
        // With cap 100 and 130 rows, rows 100 to 129, the earliest inserted, go. Their day serials
        // stay behind and map past the end.
        rows.erase(rows.begin() + size, rows.end());
        endRemoveRows();
    }
}

void EventsModel::removeUncountedDays()
{
    QMutexLocker locker(&mutex);
    // From the end up: a removal moves only the rows already passed.
    for (int row = rows.size() - 1; row >= 0; --row) {
        const Eventrec& event = *rows.at(row);
        // A day row with an id is an archive's status (a file not found),
        // not a count.
        if (event.kind != 1 || event.idevent != 0 || meter.count(event.date) != 0)
            continue;
        const qint64 serial = prepended - row;
        beginRemoveRows(QModelIndex(), row, row);
        rows.removeAt(row);
        // The rows below moved up by one: the day rows among them keep
        // row == prepended - serial with their serials one larger.
        for (auto it = daySerials.begin(); it != daySerials.end();) {
            if (it.value() == serial) {
                it = daySerials.erase(it);
                continue;
            }
            // Example: with prepended 10 and the removed row at row 2 (serial 8), a day row at row
            // 5 (serial 5) moves to row 4 and its serial becomes 6. Rows above have larger serials
            // and do not move.
            if (it.value() < serial)
                ++it.value();
            ++it;
        }
        endRemoveRows();
    }
}

void EventsModel::clear()
{
    QMutexLocker locker(&mutex);
    if (rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
    // Serials and prepended are reset together, so numbering restarts at 1 and stays consistent
    // with the now empty list.
    daySerials.clear();
    prepended = 0;
    rows.clear();
    meter.clear();
    smallestId = 0;
    endRemoveRows();
}
