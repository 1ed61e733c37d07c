// The bulk bodies that fill and change the alarm cache (1330, 1338, 1340,
// 1341) and that deliver event lists (1327 events of one object, 1357 and
// 16387 histories).
//
// Each runs on the link thread when the end marker of its stream hands the
// assembled body back, and is read whole before the link takes its next
// message. An alarm list gathers its checked records first (BulkStaging) and
// then stores them under the alarm cache's write lock in one step, emitting
// alarmAdded and alarmRemoved as it goes; an exception inside it ends the
// step with the lock released and the signals already emitted standing. The
// other alarm bodies, bounded by their record count, are read under the lock.
//
// A history whose body is refused over its bound ends as failed, with the
// history's error and then its end, never as an empty history; the object's
// events refused end as objEventsFailed, which the object history window
// shows in place of its rows.

#include "kernel/link/tvrkernellink.h"

#include "core/util/cachelock.h"
#include "kernel/link/bulkstaging.h"
#include "kernel/records/alarmkrn.h"
#include "kernel/records/eventorec.h"
#include "kernel/transport/qlinxmsg.h"

#include <QCoreApplication>
#include <QMetaMethod>

#include <cstring>
#include <exception>
#include <memory>

using velmor::tvra::Alarmkrn;
using velmor::tvra::Eventorec;
using velmor::tvra::Eventrec;
using velmor::tvra::QLinxMsg;
using velmor::tvra::ShortText;

namespace {

#pragma pack(push, 1)

// One event of the operative history (16387) as the Kernel sends it.
struct Archevent
{
    qint32 idevent;
    qint32 custnum;
    double dt;
    qint32 code;
    qint32 idcust;
    qint32 flags;
    qint32 idobj;
    char reserved32[12];
    ShortText<200> evtext;
    ShortText<100> source;
    ShortText<100> user;
    ShortText<100> info;
    ShortText<200> xo;
    ShortText<200> details;
    qint32 zonenum;
};

// One attribute update of 1341.
struct Alarmupd
{
    qint32 fact;  // -1: unchanged
    qint32 code;  // -1: unchanged
    quint32 idalarm;
    qint32 reserved12;
};

#pragma pack(pop)

static_assert(sizeof(Archevent) == 954, "archive event record size");
static_assert(offsetof(Archevent, evtext) == 44 && offsetof(Archevent, source) == 245
                  && offsetof(Archevent, user) == 346 && offsetof(Archevent, info) == 447
                  && offsetof(Archevent, xo) == 548 && offsetof(Archevent, details) == 749
                  && offsetof(Archevent, zonenum) == 950,
              "archive event record offsets");
static_assert(sizeof(Alarmupd) == 16, "alarm update record size");
static_assert(sizeof(velmor::tvra::Alarmkrn) == velmor::tvra::limits::alarmRecordBytes, "alarm record size");

// The operative history begins with a header of this size.
constexpr int archiveHeaderSize = 48;

// The archive record's fields in the places of the Kernel's ordinary event
// record, so that both become events the same way.
template <int To, int From>
void copyText(ShortText<To>& to, const ShortText<From>& from)
{
    static_assert(To >= From, "the event record's texts hold the archive's");
    to.length = static_cast<unsigned char>(from.size());
    std::memcpy(to.bytes, from.bytes, size_t(from.size()));
}

void toEventorec(const Archevent& from, Eventorec& to)
{
    to = Eventorec{};
    to.idevent = from.idevent;
    to.custnum = from.custnum;
    to.dt = from.dt;
    to.code = from.code;
    to.idcust = from.idcust;
    to.flags = static_cast<quint32>(from.flags);
    to.idobj = from.idobj;
    copyText(to.evtext, from.evtext);
    copyText(to.source, from.source);
    copyText(to.user, from.user);
    copyText(to.info, from.info);
    copyText(to.xo, from.xo);
    copyText(to.details, from.details);
    to.zonenum = from.zonenum;
}

} // namespace

bool Tvrkernel::Link::dispatchAlarmBulk(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 1327:
        bulkObjEvents(msg);
        return true;
    case 1330:
    case 1340:
        bulkAlarms(msg);
        return true;
    case 1338:
        bulkAlarmChanges(msg);
        return true;
    case 1341:
        bulkAlarmUpdates(msg);
        return true;
    case 1357:
        bulkHistory(msg);
        return true;
    case 16387:
        bulkArchiveHistory(msg);
        return true;
    default:
        return false;
    }
}

bool Tvrkernel::Link::checkBodyGuard(QLinxMsg* msg)
{
    if (msg->getInt(-1, QStringLiteral("size")) != msg->bodySize()) {
        qCritical().noquote() << kernel << this << static_cast<void*>(msg) << "wrong len";
        return false;
    }
    const unsigned int crc = msg->getUint(0, QStringLiteral("crc"));
    msg->back(4);
    const unsigned int actual = msg->CRC32(true);
    if (actual != crc) {
        qCritical().noquote() << kernel << this << static_cast<void*>(msg) << "wrong crc";
        return false;
    }
    msg->skip(4);
    return true;
}

void Tvrkernel::Link::bulkAlarms(QLinxMsg* msg)
{
    // The guarded list is checked whole; the other is read in pieces.
    const bool guarded = msg->code() == 1340;
    if (guarded) {
        msg->decompressGuarded(velmor::tvra::limits::maxAlarmListBytes);
        if (!checkBodyGuard(msg))
            return;
    } else {
        msg->inflateInPieces(velmor::tvra::limits::maxRecordBodyBytes);
    }
    const int flags = AlarmWithdrawable | (guarded ? AlarmPotShift : 0);
    BulkStaging<uint, velmor::tvra::Alarmrec> staged;
    {
        auto work = std::make_unique<Alarmkrn>();
        std::unique_ptr<velmor::tvra::Alarmrec> alarm;
        while (!interrupted() && msg->getUData(work.get(), sizeof(Alarmkrn), QStringLiteral("alarm"), 24)) {
            if (checkAlarm(msg, *work, flags, alarm))
                staged.add(work->idalarm, std::move(alarm));
        }
    }
    if (interrupted())
        return;
    CacheWriteLocker lock(&kernel->alarmcache);
    try {
        staged.publish([this](uint idalarm, std::unique_ptr<velmor::tvra::Alarmrec>& alarm, bool) {
            putAlarm(idalarm, std::move(alarm));
        });
    } catch (const std::exception&) {
    }
}

void Tvrkernel::Link::bulkAlarmChanges(QLinxMsg* msg)
{
    msg->decompressGuarded(velmor::tvra::limits::maxAlarmChangesBytes);
    if (!checkBodyGuard(msg))
        return;
    const int removals = msg->getShort(0, QStringLiteral("count_rem"));
    const int additions = msg->getShort(0, QStringLiteral("count_add"));
    auto work = std::make_unique<Alarmkrn>();
    CacheWriteLocker lock(&kernel->alarmcache);
    try {
        for (int i = 0; i < removals && msg->left() >= 4 && !interrupted(); ++i) {
            const uint idalarm = msg->getUint(0, QStringLiteral(""));
            kernel->alarmcache._unsafe_rem(idalarm);
            emit kernel->alarmRemoved(idalarm);
        }
        for (int i = 0; i < additions && !interrupted(); ++i) {
            if (!msg->getUData(work.get(), sizeof(Alarmkrn), QStringLiteral("alarm"), 24))
                break;
            takeAlarm(msg, *work, 0);
        }
    } catch (const std::exception&) {
    }
}

void Tvrkernel::Link::bulkAlarmUpdates(QLinxMsg* msg)
{
    // No guard to check first: the updates inflate as they are read, and a
    // body whose count says none inflates no further.
    msg->inflateInPieces(velmor::tvra::limits::maxAlarmUpdatesBytes);
    const int count = msg->getInt(0, QStringLiteral("count"));
    if (count <= 0)
        return;
    QSet<uint> changed;
    {
        Alarmupd upd{};
        CacheWriteLocker lock(&kernel->alarmcache);
        try {
            for (int i = 0; i < count && !interrupted(); ++i) {
                if (!msg->getData(&upd, sizeof upd, QStringLiteral("alarmupd"), 8))
                    break;
                Invariant<int> fact;
                Invariant<int> code;
                if (upd.fact != -1)
                    fact.set(upd.fact);
                if (upd.code != -1)
                    code.set(upd.code);
                if (kernel->alarmcache._unsafe_upd(upd.idalarm, fact, code))
                    changed.insert(upd.idalarm);
            }
        } catch (const std::exception&) {
        }
    }
    emit kernel->alarmChanged(changed);
}

void Tvrkernel::Link::bulkObjEvents(QLinxMsg* msg)
{
    if (!kernel->isSignalConnected(QMetaMethod::fromSignal(&Tvrkernel::objEvents)))
        return;
    msg->inflateInPieces(velmor::tvra::limits::maxRecordBodyBytes);
    // Not an empty list, which would read as an object without events: the
    // object's window is told the history did not come.
    if (refusedOverBound(msg, "object events")) {
        emit kernel->objEventsFailed(0, QCoreApplication::translate(
                                            "QObject", "История не получена: событий больше, чем может принять "
                                                       "рабочее место"));
        return;
    }
    auto work = std::make_unique<Eventorec>();
    SharedEventrecs events;
    while (!interrupted() && msg->getUData(work.get(), sizeof(Eventorec), QStringLiteral("oevent"), 0))
        events.append(SharedEventrec::create(kernel->idtvrkernel, kernel->name, work.get()));
    emit kernel->objEvents(0, events);
}

void Tvrkernel::Link::failHistory(bool period)
{
    emit kernel->historyError(
        0, period ? QCoreApplication::translate("QObject", "История не получена: событий больше, чем может принять "
                                                           "рабочее место. Выберите период короче")
                  : QCoreApplication::translate(
                      "QObject", "История не получена: событий больше, чем может принять рабочее место"));
    // The request still ends, with no events: the Director pairs every
    // request with one end.
    emit kernel->historyEnd(0, true);
}

void Tvrkernel::Link::bulkHistory(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxRecordBodyBytes);
    if (refusedOverBound(msg, "history")) {
        failHistory(!(msg->flags() & QLinxMsg::PassedOver));
        return;
    }
    emit kernel->historyBegin(0);
    auto work = std::make_unique<Eventorec>();
    while (!interrupted() && msg->getUData(work.get(), sizeof(Eventorec), QStringLiteral("oevent"), 0))
        emitHistoryEvent(new Eventrec(kernel->idtvrkernel, kernel->name, work.get()));
    emit kernel->historyEnd(0, true);
}

void Tvrkernel::Link::bulkArchiveHistory(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxRecordBodyBytes);
    if (refusedOverBound(msg, "history")) {
        failHistory(!(msg->flags() & QLinxMsg::PassedOver));
        return;
    }
    emit kernel->historyBegin(0);
    const int before = msg->left();
    msg->skip(archiveHeaderSize);
    if (before <= archiveHeaderSize || before - msg->left() != archiveHeaderSize) {
        emit kernel->historyEnd(0, true);
        return;
    }
    {
        auto work = std::make_unique<Archevent>();
        Eventorec event{};
        while (!interrupted() && msg->getUData(work.get(), sizeof(Archevent), QStringLiteral("aevent"), 0)) {
            toEventorec(*work, event);
            emitHistoryEvent(new Eventrec(kernel->idtvrkernel, kernel->name, &event));
        }
    }
    emit kernel->historyEnd(0, true);
}
