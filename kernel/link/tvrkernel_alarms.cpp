// The Kernel's messages about alarms, their reactions by response executors,
// the event tape, history pages and a few single-purpose notices.
//
// Everything here runs on the link thread inside the dispatcher's catch-all.
// Alarm signals are emitted while the alarm cache's write lock is held; the
// reaction and executor signals after their locks are released; the event and
// history signals without any cache lock.

#include "kernel/link/tvrkernellink.h"

#include "core/util/cachelock.h"
#include "core/util/tdatetime.h"
#include "kernel/records/alarmkrn.h"
#include "kernel/records/eventorec.h"
#include "kernel/transport/qlinxmsg.h"

#include <QCoreApplication>
#include <QMetaMethod>

#include <memory>

using velmor::tvra::Alarmkrn;
using velmor::tvra::Alarmreact;
using velmor::tvra::Eventorec;
using velmor::tvra::Eventrec;
using velmor::tvra::QLinxMsg;

namespace {

// A history page holds some fifty events (more than 48 says that the Kernel
// has more to send); its inflated body is bounded well above that
// (limits::maxHistoryPageBytes, 1024 events), so that no Kernel's page size
// is refused while a small frame still cannot make the link inflate more
// than a megabyte or so.
constexpr int historyPageSize = 48;
static_assert(sizeof(Eventorec) == velmor::tvra::limits::historyEventBytes, "history event size");

// Reaction change modes of 16721.
constexpr int reactRemove = 1;
constexpr int reactPut = 2;
constexpr int reactUpdate = 3;

// The log name of a field the Kernel's layout leaves unnamed: the value still
// shows in the message's description.
const QString unnamed = QStringLiteral("");

// The fewest bytes of the records of the reaction messages: a reaction of
// 16720 (alarm, customer, time, client count), one of its clients (owner,
// flags, action count) and actions (time, value, code, text count); a change
// of 16721 (mode, alarm, owner); an executor status of 16723 (length, id,
// text count).
constexpr int reactBytes = 20;
constexpr int reactClientBytes = 10;
constexpr int reactActionBytes = 15;
constexpr int reactChangeBytes = 9;
constexpr int execStatusBytes = 7;

QString translate(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// A one-byte counted Windows-1251 text.
QString getShortText(QLinxMsg* msg, const QString& name)
{
    const int length = static_cast<unsigned char>(msg->getByte(0, unnamed));
    return msg->getString(length, name);
}

double getTDateTime(QLinxMsg* msg, const QString& name)
{
    return msg->getDateTime(0, nullptr, name);
}

// The reactions of 16720 and 16721 carry the idobj of their alarm only from
// version 2 on.
bool isReactVersion(int ver)
{
    return ver == 1 || ver == 2;
}

} // namespace

bool Tvrkernel::Link::dispatchAlarms(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 385:
        handleHistoryPage(msg);
        return true;
    case 1362:
        handleAlarms(msg);
        return true;
    case 1372:
        handleEvtape(msg);
        return true;
    case 1616:
        emit kernel->stopSound();
        return true;
    case 8213:
        kernel->setState(DeniedByRepl);
        return true;
    case 12544:
        handleVideocam(msg);
        return true;
    case 16402:
        handleArchiveEnd(msg);
        return true;
    case 16720:
        handleAlarmreacts(msg);
        return true;
    case 16721:
        handleAlarmreactChanges(msg);
        return true;
    case 16722:
        handleActiveExecs(msg);
        return true;
    case 16723:
        handleStatusExecs(msg);
        return true;
    default:
        return false;
    }
}

bool Tvrkernel::Link::checkAlarm(QLinxMsg* msg, const Alarmkrn& rec, int flags,
                                 std::unique_ptr<velmor::tvra::Alarmrec>& alarm)
{
    alarm.reset();
    if (rec.idalarm == 0 || rec.idpot <= 0) {
        qCritical().noquote() << kernel << this << static_cast<void*>(msg)
                              << QStringLiteral("invalid alarm#%1 (pot#%2)").arg(rec.idalarm).arg(rec.idpot);
        return false;
    }
    if ((flags & AlarmWithdrawable) && rec.isWithdrawn())
        return true;
    if (rec.idcust != -1 && !kernel->allowCust(rec.idcust)) {
        qInfo().noquote() << kernel << this << static_cast<void*>(msg)
                          << QStringLiteral("reject alarm#%1 (pot#%2 obj#%3 cust#%4 custnum:%5 dt:%6)")
                                 .arg(rec.idalarm)
                                 .arg(rec.idpot)
                                 .arg(rec.idobj)
                                 .arg(rec.idcust)
                                 .arg(rec.custnum)
                                 .arg(rec.dt().toString(Qt::ISODate));
        return false;
    }
    alarm = std::make_unique<velmor::tvra::Alarmrec>(kernel->idtvrkernel, kernel->name, &rec);
    if ((flags & AlarmPotShift) && alarm->idpot == 1)
        alarm->idpot = 11;
    return true;
}

void Tvrkernel::Link::putAlarm(uint idalarm, std::unique_ptr<velmor::tvra::Alarmrec> alarm)
{
    if (!alarm) {
        kernel->alarmcache._unsafe_rem(idalarm);
        emit kernel->alarmRemoved(idalarm);
        return;
    }
    kernel->alarmsOnTheirWay.fetch_add(1, std::memory_order_relaxed);
    emit kernel->alarmAdded(kernel->alarmcache._unsafe_put(alarm.release()));
}

void Tvrkernel::Link::takeAlarm(QLinxMsg* msg, const Alarmkrn& rec, int flags)
{
    std::unique_ptr<velmor::tvra::Alarmrec> alarm;
    if (checkAlarm(msg, rec, flags, alarm))
        putAlarm(rec.idalarm, std::move(alarm));
}

void Tvrkernel::Link::handleAlarms(QLinxMsg* msg)
{
    msg->decompressGuarded(velmor::tvra::limits::maxAlarmListBytes);
    // A broken body is dropped without a word: the Kernel sends it again.
    if (!msg->checkGuard())
        return;
    auto work = std::make_unique<Alarmkrn>();
    CacheWriteLocker lock(&kernel->alarmcache);
    while (!interrupted() && msg->getUData(work.get(), sizeof(Alarmkrn), QStringLiteral("alarm"), 24))
        takeAlarm(msg, *work, AlarmWithdrawable);
}

void Tvrkernel::Link::handleAlarmreacts(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    QList<SharedAlarmreact> added;
    {
        CacheWriteLocker reactsLock(&kernel->alarmreacts);
        CacheReadLocker objLock(&kernel->objcache);
        const int ver = msg->getByte(0, QStringLiteral("ver"));
        if (isReactVersion(ver)) {
            const int count = msg->fitCount(msg->getInt(0, QStringLiteral("count")), reactBytes);
            for (int i = 0; i < count && msg->left() > 0 && !interrupted(); ++i) {
                const uint idalarm = msg->getUint(0, unnamed);
                const int idcust = msg->getInt(-1, unnamed);
                const int idobj = ver == 2 ? msg->getInt(-1, unnamed) : -1;
                const QDateTime dt = fromTDateTime(getTDateTime(msg, unnamed));
                const int clients = msg->fitCount(msg->getInt(0, QStringLiteral("client_count")), reactClientBytes);
                for (int c = 0; c < clients && msg->left() > 0; ++c) {
                    const int idreact = msg->getInt(-1, unnamed);
                    const short flags = msg->getShort(0, unnamed);
                    auto* react = new Alarmreact(idalarm, idreact, kernel->objcache._unsafe_getType(idreact),
                                                 idcust, idobj, dt, flags);
                    const int actions
                        = msg->fitCount(msg->getInt(0, QStringLiteral("action_count")), reactActionBytes);
                    for (int a = 0; a < actions && msg->left() > 0; ++a) {
                        const QDateTime time = fromTDateTime(getTDateTime(msg, unnamed));
                        const int value = msg->getInt(0, unnamed);
                        const short code = msg->getShort(0, unnamed);
                        react->addAction(time, value, code, getShortText(msg, unnamed));
                    }
                    const SharedAlarmreact stored = kernel->alarmreacts._unsafe_put(react);
                    if (stored)
                        added.append(stored);
                }
            }
        }
    }
    for (const SharedAlarmreact& react : qAsConst(added))
        emit kernel->alarmreactAdded(react);
}

void Tvrkernel::Link::handleAlarmreactChanges(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    QList<SharedAlarmreact> added;
    QList<QPairUintInt> removed;
    QSet<QPairUintInt> changed;
    {
        CacheWriteLocker reactsLock(&kernel->alarmreacts);
        CacheReadLocker objLock(&kernel->objcache);
        const int ver = msg->getByte(0, QStringLiteral("ver"));
        const int count = isReactVersion(ver) ? msg->fitCount(msg->getInt(0, QStringLiteral("count")), reactChangeBytes)
                                              : 0;
        for (int i = 0; i < count && msg->left() > 0 && !interrupted(); ++i) {
            const int mode = msg->getByte(0, QStringLiteral("mode"));
            const uint idalarm = msg->getUint(0, QStringLiteral("idalarm"));
            const int idowner = msg->getInt(-1, QStringLiteral("idowner"));
            if (mode != reactPut && mode != reactUpdate) {
                if (mode == reactRemove && kernel->alarmreacts._unsafe_rem(idalarm, idowner))
                    removed.append({idalarm, idowner});
                continue;
            }
            const int idcust = msg->getInt(-1, unnamed);
            const int idobj = ver == 2 ? msg->getInt(-1, unnamed) : -1;
            const short flags = msg->getShort(0, unnamed);
            QDateTime dt;
            if (mode == reactPut)
                dt = fromTDateTime(getTDateTime(msg, unnamed));
            msg->getShort(0, QStringLiteral("action_count"));
            const short code = msg->getShort(0, unnamed);
            QDateTime actionTime;
            int actionValue = 0;
            QString comment;
            if (code > 0) {
                actionTime = fromTDateTime(getTDateTime(msg, unnamed));
                actionValue = msg->getInt(0, unnamed);
                comment = getShortText(msg, unnamed);
            }
            const int type = kernel->objcache._unsafe_getType(idowner);
            if (mode == reactPut) {
                auto* react = new Alarmreact(idalarm, idowner, type, idcust, idobj, dt, flags);
                if (code > 0)
                    react->addAction(actionTime, actionValue, code, comment);
                added.append(kernel->alarmreacts._unsafe_put(react));
                continue;
            }
            // A cached reaction may be held by readers: the cache stores a
            // changed copy.
            const SharedAlarmreact updated
                = kernel->alarmreacts._unsafe_change(idalarm, idowner, [&](Alarmreact& react) {
                      if (idobj >= 0)
                          react.idobj = idobj;
                      if (idcust >= 0)
                          react.idcust = idcust;
                      react.flags = flags;
                      if (code > 0)
                          react.addAction(actionTime, actionValue, code, comment);
                  });
            if (updated)
                changed.insert(updated->key());
        }
    }
    for (const SharedAlarmreact& react : qAsConst(added))
        emit kernel->alarmreactAdded(react);
    for (const QPairUintInt& key : qAsConst(removed))
        emit kernel->alarmreactRemoved(key);
    emit kernel->alarmreactChanged(changed);
}

void Tvrkernel::Link::handleActiveExecs(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    if (msg->getByte(0, QStringLiteral("ver")) != 1)
        return;
    const int count = msg->fitCount(msg->getInt(0, QStringLiteral("count")), 4);
    QList<int> ids;
    for (int i = 0; i < count && msg->left() >= 4; ++i)
        ids.append(msg->getInt(-1, unnamed));
    {
        CacheWriteLocker lock(&kernel->alarmreacts);
        kernel->alarmreacts._unsafe_set_activeExecs(ids);
    }
    emit kernel->updAlarmreactActiveExecs(ids);
}

void Tvrkernel::Link::handleStatusExecs(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    if (msg->getByte(0, QStringLiteral("ver")) != 1)
        return;
    msg->getByte(0, unnamed);
    QMap<int, QString> statuses;
    {
        CacheWriteLocker lock(&kernel->alarmreacts);
        const int count = msg->fitCount(msg->getInt(0, QStringLiteral("count")), execStatusBytes);
        for (int i = 0; i < count && msg->left() >= execStatusBytes; ++i) {
            const int length = msg->getShort(0, unnamed);
            const int start = msg->cursor() - msg->bodyStart();
            const int idexec = msg->getInt(-1, unnamed);
            QString text = getShortText(msg, unnamed);
            kernel->alarmreacts._unsafe_set_statusExec(idexec, text);
            // An entry may carry more than this reader knows: go on after it,
            // never back; an entry that claims more than the body holds ends it.
            const int next = start + length;
            if (length < 0 || next >= msg->bodySize())
                break;
            if (next > msg->cursor() - msg->bodyStart())
                msg->seek(next);
        }
        statuses = kernel->alarmreacts._unsafe_getStatusExecs();
    }
    emit kernel->updAlarmreactStatusExecs(statuses);
}

void Tvrkernel::Link::handleEvtape(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    const bool initial = initialEvtape.exchange(false);
    // With no receiver, records are read and dropped unmade.
    const bool received = kernel->isSignalConnected(QMetaMethod::fromSignal(&Tvrkernel::evtapeEvent));
    auto work = std::make_unique<Eventorec>();
    while (!interrupted() && msg->getUData(work.get(), sizeof(Eventorec), QStringLiteral("oevent"), 0)) {
        if (!received)
            continue;
        const bool fullShort = kernel->historyConfig.isShortHistoryEventCode(work->code);
        emit kernel->evtapeEvent(SharedEventrec::create(kernel->idtvrkernel, kernel->name, work.get()), initial,
                                 fullShort);
    }
}

void Tvrkernel::Link::emitHistoryEvent(Eventrec* rec)
{
    // The receiver owns the record; with nobody to own it, it is dropped here.
    if (kernel->isSignalConnected(QMetaMethod::fromSignal(&Tvrkernel::historyEvent)))
        emit kernel->historyEvent(0, rec);
    else
        delete rec;
}

void Tvrkernel::Link::handleHistoryPage(QLinxMsg* msg)
{
    msg->decompress(velmor::tvra::limits::maxHistoryPageBytes);
    if (refusedOverBound(msg, "history page")) {
        // A page of operative history has no period to choose.
        failHistory(false);
        return;
    }
    // History answers carry no request number: they go out with uid 0.
    if (msg->getByte(0, QStringLiteral("nopars")) == 1)
        emit kernel->historyError(0, translate("История доступна не полностью. Запустите сервер архивов и отчетов"));
    const int count = msg->getInt(0, QStringLiteral("count"));
    emit kernel->historyBegin(0);
    auto work = std::make_unique<Eventorec>();
    // A page that announces more events than it holds ends at the last whole
    // record instead of repeating it.
    for (int i = 0; i < count && !interrupted(); ++i) {
        if (!msg->getUData(work.get(), sizeof(Eventorec), QStringLiteral("oevent"), 0))
            break;
        emitHistoryEvent(new Eventrec(kernel->idtvrkernel, kernel->name, work.get()));
    }
    emit kernel->historyEnd(0, count <= historyPageSize);
}

void Tvrkernel::Link::handleArchiveEnd(QLinxMsg* msg)
{
    // The end of the archive lost on its way: the history does not come.
    // Its events may have been few, so no shorter period is advised.
    if (refusedOverBound(msg, "archive end")) {
        delete bulk->get(16387);
        failHistory(false);
        return;
    }
    if (msg->left() >= 8) {
        msg->skip(8);
        getTDateTime(msg, QStringLiteral("dt1"));
        const QDateTime dt2 = fromTDateTime(getTDateTime(msg, QStringLiteral("dt2")));
        const int param1 = msg->getInt(-1, QStringLiteral("param1"));
        const QDate date = dt2.date();
        const QTime time(23, 59, 59, 999);
        const QDateTime end(date, time, Qt::UTC);
        // The marker's one text is its information, which the history shows
        // as the tooltip of the marker's row.
        const QString text = param1 < 0 ? translate("Архивный файл не найден") : QString();
        emitHistoryEvent(new Eventrec(0, param1, -1, -1, 0, end, date, time, -1, -1, QString(), QString(), 0,
                                      QString(), QString(), text, QString(), kernel->name, 1));
    }
    endStream(16387);
}

void Tvrkernel::Link::handleVideocam(QLinxMsg* msg)
{
    msg->getInt(-1, QStringLiteral("idcust"));
    const int idobj = msg->getInt(-1, QStringLiteral("idobj"));
    const bool alarm = msg->left() > 0 && msg->getByte(0, QStringLiteral("alarm")) == 1;
    emit kernel->showVideocam(kernel->idtvrkernel, idobj, alarm);
}
