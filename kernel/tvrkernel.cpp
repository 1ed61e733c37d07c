/*
 * Implements the connection to one Kernel server. The constructor makes the caches children of the
 * connection and turns each cache's written() into that cache's change signal through a direct
 * connection. It also wires a repeating check timer, which imOnline starts. The state, the
 * operator, the daily password and the replication status each sit behind their own lock, so the
 * link thread can write them while the GUI thread reads them. start and stop replace and delete
 * the link, and clear resets the connection after a disconnect. The permission and look-up helpers
 * take one cache lock at a time or follow the lock orders stated in the header.
 */
#include "kernel/tvrkernel.h"
#include "core/app/log.h"

#include "core/profile/profilemanager.h"
#include "core/util/cachelock.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/records/recordtypes.h"
#include "kernel/transport/qlinxmsg.h"

#include <QMetaEnum>
#include <QMutexLocker>
#include <QReadLocker>
#include <QThread>
#include <QUuid>
#include <QWriteLocker>

#include <algorithm>

namespace {

// Queued signals find their argument types by these names; an unregistered
// name drops the signal. The records register themselves with the caches.
void registerSignalTypes()
{
    // A function-local static is initialised exactly once, even when connections are built on
    // several threads, so each later constructor skips the registrations.
    static const bool registered = [] {
        qRegisterMetaType<Tvrkernel::State>("Tvrkernel::State");
        qRegisterMetaType<QSet<int>>("QSet<int>");
        qRegisterMetaType<QSet<uint>>("QSet<uint>");
        qRegisterMetaType<QList<int>>("QList<int>");
        qRegisterMetaType<QMap<int, QString>>("QMap<int,QString>");
        qRegisterMetaType<Profile::Renews>("Profile::Renews");
        qRegisterMetaType<velmor::tvra::Eventrec*>("velmor::tvra::Eventrec*");
        qRegisterMetaType<velmor::tvra::linemark::Type>("velmor::tvra::linemark::Type");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

Tvrkernel::Tvrkernel(QObject* parent, int idtvrkernel, QString name, QString host, int port)
    : QObject(parent)
    , idtvrkernel(idtvrkernel)
    , name(std::move(name))
    , host(std::move(host))
    , port(port)
{
    registerKernelRecordTypes();
    registerSignalTypes();
    // The default clock is the local time; setClock replaces it under the same lock that its
    // readers take.
    daily.clock = [] { return QDateTime::currentDateTime(); };
    // schemepacks stays without a parent and without a change slot.
    Thrsafe* const children[] = {&historyConfig, &planimgs, &placeimgs, &xophotos, &othfields,
                                 &params, &alarmpots, &alarmcache, &alarmreacts, &custdiaps,
                                 &custcache, &objcache, &rights, &personcache, &linkCache};
    // As children, the caches follow this object through moveToThread. Being members, they are
    // destroyed before QObject's destructor runs, and each one removes itself from its parent, so
    // they are never deleted twice.
    for (Thrsafe* cache : children)
        cache->setParent(this);

    // A direct connection runs the slot on the thread that wrote the cache, at the end of the
    // write. The change signal therefore leaves from that thread, and each receiver's own
    // connection decides where its slot runs.
    connect(&historyConfig, &Thrsafe::written, this, &Tvrkernel::on_historyConfig_changed, Qt::DirectConnection);
    connect(&planimgs, &Thrsafe::written, this, &Tvrkernel::on_planimgs_changed, Qt::DirectConnection);
    connect(&placeimgs, &Thrsafe::written, this, &Tvrkernel::on_placeimgs_changed, Qt::DirectConnection);
    connect(&xophotos, &Thrsafe::written, this, &Tvrkernel::on_xophotos_changed, Qt::DirectConnection);
    connect(&othfields, &Thrsafe::written, this, &Tvrkernel::on_othfields_changed, Qt::DirectConnection);
    connect(&params, &Thrsafe::written, this, &Tvrkernel::on_params_changed, Qt::DirectConnection);
    connect(&alarmpots, &Thrsafe::written, this, &Tvrkernel::on_alarmpots_changed, Qt::DirectConnection);
    connect(&alarmcache, &Thrsafe::written, this, &Tvrkernel::on_alarmcache_changed, Qt::DirectConnection);
    connect(&alarmreacts, &Thrsafe::written, this, &Tvrkernel::on_alarmreacts_changed, Qt::DirectConnection);
    connect(&custdiaps, &Thrsafe::written, this, &Tvrkernel::on_custdiaps_changed, Qt::DirectConnection);
    connect(&custcache, &Thrsafe::written, this, &Tvrkernel::on_custcache_changed, Qt::DirectConnection);
    connect(&objcache, &Thrsafe::written, this, &Tvrkernel::on_objcache_changed, Qt::DirectConnection);
    connect(&rights, &Thrsafe::written, this, &Tvrkernel::on_rights_changed, Qt::DirectConnection);
    connect(&personcache, &Thrsafe::written, this, &Tvrkernel::on_personcache_changed, Qt::DirectConnection);
    connect(&linkCache, &Thrsafe::written, this, &Tvrkernel::on_linkCache_changed, Qt::DirectConnection);

    checkTimer.setParent(this);
    checkTimer.setInterval(checkIntervalMs);
    checkTimer.setTimerType(Qt::PreciseTimer);
    checkTimer.setSingleShot(false);
    connect(&checkTimer, &QTimer::timeout, this, &Tvrkernel::checkCache);
    // imOnline comes from the link thread: the timer starts on its own.
    connect(this, &Tvrkernel::imOnline, &checkTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    // Direct: the state is logged and imOnline is emitted on the thread that called setState.
    connect(this, &Tvrkernel::stateChanged, this, &Tvrkernel::onStateChanged, Qt::DirectConnection);
}

Tvrkernel::~Tvrkernel()
{
    // After this, nothing emitted while stop() deletes the link reaches a receiver, not even
    // onStateChanged.
    disconnect(this, nullptr, nullptr, nullptr);
    stop();
}

void Tvrkernel::start()
{
    // Stopping first keeps at most one link: the old one is deleted before the new one is built.
    stop();
    link = new Link(this);
}

bool Tvrkernel::stop()
{
    if (!link)
        return false;
    // The member is cleared before delete, so linkOnline() and the senders already see no link
    // while it is being destroyed.
    Link* old = link;
    link = nullptr;
    delete old;
    return true;
}

int Tvrkernel::takeQueuedAlarm()
{
    // Never below none: alarmAdded emitted by anyone but the link is not
    // counted.
    int left = alarmsOnTheirWay.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads left on failure, and the loop stops at zero. With 3 on their
    // way, the counter becomes 2 and the result is 2. With 0, nothing changes and max(-1, 0) gives
    // 0.
    while (left > 0 && !alarmsOnTheirWay.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    return std::max(left - 1, 0);
}

Tvrkernel::State Tvrkernel::state() const
{
    QMutexLocker locker(&stateLock);
    return currentState;
}

void Tvrkernel::setState(State newval, bool always)
{
    State oldval;
    {
        // stateChanged is emitted after the mutex is released, because QMutex is not recursive. A
        // directly connected slot may then call state() or setState without deadlocking.
        QMutexLocker locker(&stateLock);
        oldval = currentState;
        if (oldval == newval && !always)
            return;
        currentState = newval;
    }
    emit stateChanged(oldval, newval);
}

void Tvrkernel::onStateChanged(Tvrkernel::State oldval, Tvrkernel::State newval)
{
    // valueToKey gives the enumerator names, so a line reads, for example, "Loading -> Online".
    qInfo().noquote() << this << "[state]" << QMetaEnum::fromType<State>().valueToKey(oldval) << "->"
                      << QMetaEnum::fromType<State>().valueToKey(newval);
    // This fires on every move into Online, and also when setState(Online, true) repeats it; each
    // time the check timer is restarted.
    if (newval == Online)
        emit imOnline();
}

bool Tvrkernel::linkOnline() const
{
    return link && link->online();
}

void Tvrkernel::sendBare(unsigned short code)
{
    if (!linkOnline())
        return;
    // A bare message is a header with this code and an empty body. Nothing is sent while offline.
    velmor::tvra::QLinxMsg msg(code);
    link->send(&msg);
}

void Tvrkernel::setTerminal(bool on)
{
    if (on) {
        // fetch_add and fetch_sub return the old value. The change 0 to 1 sends 1114 and the
        // change 1 to 0 sends 1115, so nested requests send nothing more.
        if (terminals.fetch_add(1) == 0)
            sendBare(1114);
    } else {
        if (terminals.fetch_sub(1) == 1)
            sendBare(1115);
    }
}

void Tvrkernel::newSession()
{
    const QByteArray uuid = QUuid::createUuid().toRfc4122();
    // The 16 random UUID bytes are hashed with the Kernel id as the seed into one unsigned value,
    // so each session gets a new id.
    sessionId.store(qHash(uuid, static_cast<uint>(idtvrkernel)));
    velmor::tvra::log::traceLine().noquote() << this << "[session]" << sessionId.load();
}

QString Tvrkernel::operatorName() const
{
    QMutexLocker locker(&operatorLock);
    return operatorUsername;
}

int Tvrkernel::operatorId() const
{
    QMutexLocker locker(&operatorLock);
    return operatorUserid;
}

void Tvrkernel::setOperator(const QString& username, int userid)
{
    QMutexLocker locker(&operatorLock);
    operatorUsername = username;
    operatorUserid = userid;
}

QString Tvrkernel::dailyPassword() const
{
    QReadLocker locker(&daily.lock);
    return daily.password;
}

QDateTime Tvrkernel::dailyPasswordExpiry() const
{
    QReadLocker locker(&daily.lock);
    return daily.expiry;
}

void Tvrkernel::setDailyPassword(Link* target, const QString& password, QDateTime expiry)
{
    QWriteLocker locker(&daily.lock);
    const QDateTime now = daily.clock();
    // Only an expiry earlier than now moves by one day. With now at 23:59:50 and an expiry of
    // today at 00:00:00, the expiry becomes tomorrow at 00:00:00, and the delay is 10000 + 10000 =
    // 20000 ms.
    if (expiry < now)
        expiry = expiry.addDays(1);
    daily.password = password;
    daily.expiry = expiry;
    const qint64 delay = now.msecsTo(expiry) + dailyPasswordDelay;
    // The delay is clamped into the int range of QTimer. An expiry still in the past after the
    // shift gives 0, and the timer then fires at once.
    const int bounded = static_cast<int>(qBound<qint64>(0, delay, std::numeric_limits<int>::max()));
    // Without a link, the password is stored but no renewal is scheduled.
    if (!target)
        return;
    // The timer must be created and started on the link's thread. On that thread, the lock already
    // held covers it. Otherwise the call is queued to the link, where it takes the lock again, and
    // it is dropped if the link is deleted first.
    if (QThread::currentThread() == target->thread()) {
        restartDailyTimer(target, bounded);
    } else {
        QMetaObject::invokeMethod(target, [this, target, bounded] {
            QWriteLocker locker(&daily.lock);
            restartDailyTimer(target, bounded);
        }, Qt::QueuedConnection);
    }
}

void Tvrkernel::restartDailyTimer(Link* target, int delay)
{
    // A new timer is made when there is none, when the QPointer went null because its link was
    // deleted, or when the timer belongs to another link.
    if (!daily.timer || daily.timer->parent() != target) {
        auto* timer = new QTimer(target);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // On timeout the link asks for the password again.
        connect(timer, &QTimer::timeout, target, &Link::requireDailyPswrd);
        // A timer still running when its thread ends could not be stopped
        // when the link is deleted from the GUI thread.
        connect(target->thread(), &QThread::finished, timer, &QTimer::stop, Qt::DirectConnection);
        daily.timer = timer;
    }
    // start() on a running timer restarts it with the new delay, so only the latest answer counts.
    daily.timer->start(delay);
}

QDateTime Tvrkernel::clockNow() const
{
    QReadLocker locker(&daily.lock);
    return daily.clock();
}

void Tvrkernel::setClock(std::function<QDateTime()> clock)
{
    QWriteLocker locker(&daily.lock);
    daily.clock = std::move(clock);
}

ReplStatus Tvrkernel::replStatus() const
{
    QReadLocker locker(&replication.lock);
    return replication.status;
}

QDateTime Tvrkernel::replStatusDt() const
{
    QReadLocker locker(&replication.lock);
    return replication.dt;
}

void Tvrkernel::setReplStatus(ReplStatus status, const QDateTime& dt)
{
    QWriteLocker locker(&replication.lock);
    replication.status = status;
    replication.dt = dt;
}

void Tvrkernel::onProfileChanged(Profile::Renews renews)
{
    if (linkOnline()) {
        // The profile goes out only while online and only when a Profile sent the signal. It is
        // written raw, as bare bytes without a count. The renewal signals below are emitted either
        // way.
        if (auto* changed = qobject_cast<Profile*>(sender())) {
            velmor::tvra::QLinxMsg msg(24);
            msg.putString(QStringLiteral("<PROPERTIES>") + changed->saveToXml() + QStringLiteral("</PROPERTIES>"),
                          true, QStringLiteral("profile"));
            link->send(&msg);
        }
    }
    if (renews.testFlag(Profile::Alarmpots))
        emit alarmpotsChanged();
    if (renews.testFlag(Profile::Sounds))
        emit stopSound();
    if (renews.testFlag(Profile::Intf))
        emit profileIntfChanged();
    if (renews.testFlag(Profile::Diaps))
        emit profileDiapsChanged();
}

bool Tvrkernel::allowCust(int idcust) const
{
    // A negative customer id, or one whose card range is unknown (a negative range id), is
    // refused.
    if (idcust < 0)
        return false;
    // One lock at a time: the range is read, the customer lock released, then
    // the rights asked.
    const int iddiap = custcache.getIdDiap(idcust);
    if (iddiap < 0)
        return false;
    return rights.hasCustdiap(iddiap);
}

bool Tvrkernel::allowObj(int idobj) const
{
    // Objects are allowed by default: a negative id, or an object whose customer id is 0 or less,
    // is allowed. Only a real customer makes the rights decide.
    if (idobj < 0)
        return true;
    const int idcust = objcache.getCustId(idobj);
    if (idcust <= 0)
        return true;
    return allowCust(idcust);
}

namespace {

// The card number texts of the customers, in the set's order; customers
// without a cached card or without a number are left out.
QStringList cardTexts(const Custcache& custcache, const QSet<int>& idcusts)
{
    QStringList texts;
    // _unsafe_get relies on the read lock taken here, which is held for the whole loop. The order
    // follows the QSet's iteration order.
    CacheReadLocker lock(&custcache);
    for (int idcust : idcusts) {
        const SharedCustrec card = custcache._unsafe_get(idcust);
        if (!card)
            continue;
        const QString text = velmor::tvra::toCustzonenum(card->custnum, card->zonenum);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

} // namespace

void Tvrkernel::getAlarmpotsTo(QList<QSharedPointer<velmor::tvra::Alarmpot>>& list) const
{
    // Lock order: params before alarmpots.
    CacheReadLocker lock(&params);
    // Any exception from readTo is swallowed, and the params lock is released by its locker either
    // way.
    try {
        alarmpots.readTo(&list, params.is(Params::Key::ShowAlarmpotPatrol),
                         params.is(Params::Key::ShowAlarmpotUnexpact));
    } catch (...) {
        // The list keeps what was appended before the failure.
    }
}

QList<QSharedPointer<velmor::tvra::Custdiap>> Tvrkernel::getCustdiaps() const
{
    QList<QSharedPointer<velmor::tvra::Custdiap>> list;
    // custdiaps takes and releases its own lock here, so at most two locks (rights, then objcache)
    // are held below. A range is removed when its root is not cached, is inactive, or is not
    // granted.
    custdiaps.readTo(&list);
    // Lock order: rights before objcache.
    CacheReadLocker rightsLock(&rights);
    CacheReadLocker objLock(&objcache);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const QSharedPointer<velmor::tvra::Custdiap>& diap) {
                                  const SharedObjrec root = objcache._unsafe_get(diap->idroot);
                                  return !root || !velmor::tvra::obj::isActive(root->flags)
                                         || !rights.hasCustdiap(diap->id);
                              }),
               list.end());
    return list;
}

QString Tvrkernel::getAssignedForAlarmAction(int idreact) const
{
    return cardTexts(custcache, alarmreacts.getReactCustIds(idreact)).join(QLatin1Char(','));
}

int Tvrkernel::getAssignedCountForAlarmAction(int idreact) const
{
    // The count is that of the texts actually found, so it matches the number of entries
    // getAssignedForAlarmAction joins.
    return cardTexts(custcache, alarmreacts.getReactCustIds(idreact)).size();
}

bool Tvrkernel::isExistCurrentCustidInReact(int idcust, int idreact) const
{
    return alarmreacts.getReactCustIds(idreact).contains(idcust);
}

void Tvrkernel::clear()
{
    // A QTimer can only be stopped on its own thread; from elsewhere the stop is queued.
    if (QThread::currentThread() == checkTimer.thread())
        checkTimer.stop();
    else
        QMetaObject::invokeMethod(&checkTimer, &QTimer::stop, Qt::QueuedConnection);
    newSession();
    ProfileManager::getInstance()->remove(idtvrkernel);

    // Each cache is cleared under its own lock, one after another. xophotos is kept.
    historyConfig.clear();
    schemepacks.clear();
    placeimgs.clear();
    planimgs.clear();
    othfields.clear();
    params.clear();
    alarmpots.clear();
    alarmcache.clear();
    alarmreacts.clear();
    custdiaps.clear();
    custcache.clear();
    objcache.clear();
    rights.clear();
    personcache.clear();
    linkCache.clear();
    {
        QWriteLocker locker(&daily.lock);
        // The daily timer lives on the link's thread, so from another thread its stop is queued.
        // The password and expiry are cleared under the same write lock.
        if (daily.timer) {
            if (QThread::currentThread() == daily.timer->thread())
                daily.timer->stop();
            else
                QMetaObject::invokeMethod(daily.timer, &QTimer::stop, Qt::QueuedConnection);
        }
        daily.password.clear();
        daily.expiry = QDateTime();
    }
    setReplStatus(ReplStatus(0), QDateTime());
    setOperator(QString(), -1);
    evtape.store(false);
}

void Tvrkernel::replaceHeldCacheLocks()
{
    // Sixteen caches, schemepacks and xophotos included, unlike the children in the constructor.
    for (Thrsafe* cache : std::initializer_list<Thrsafe*>{
             &historyConfig, &schemepacks, &placeimgs, &planimgs, &xophotos, &othfields, &params, &alarmpots,
             &alarmcache, &alarmreacts, &custdiaps, &custcache, &objcache, &rights, &personcache, &linkCache})
        cache->replaceLockIfHeld();
}

void Tvrkernel::checkCache()
{
    // doCheck returns the reactions it flagged; the signal goes out only when there is at least
    // one.
    const QSet<QPairUintInt> flagged = alarmreacts.doCheck();
    if (!flagged.isEmpty())
        emit alarmreactChanged(flagged);
}

// Each slot runs on the thread that wrote its cache and re-emits that cache's change signal.
void Tvrkernel::on_historyConfig_changed() { emit historyConfigChanged(); }
void Tvrkernel::on_schemepacks_changed() { emit schemepacksChanged(); }
void Tvrkernel::on_planimgs_changed() { emit planimgsChanged(); }
void Tvrkernel::on_placeimgs_changed() { emit placeimgsChanged(); }
void Tvrkernel::on_xophotos_changed() { emit xophotosChanged(); }
void Tvrkernel::on_othfields_changed() { emit othfieldsChanged(); }
void Tvrkernel::on_params_changed() { emit paramsChanged(); }
void Tvrkernel::on_alarmpots_changed() { emit alarmpotsChanged(); }
void Tvrkernel::on_alarmcache_changed() { emit alarmcacheChanged(); }
void Tvrkernel::on_alarmreacts_changed() { emit alarmreactsChanged(); }
void Tvrkernel::on_custdiaps_changed() { emit custdiapsChanged(); }
void Tvrkernel::on_custcache_changed() { emit custcacheChanged(); }
void Tvrkernel::on_objcache_changed() { emit objcacheChanged(); }
void Tvrkernel::on_rights_changed() { emit rightsChanged(); }
void Tvrkernel::on_personcache_changed() { emit personcacheChanged(); }
void Tvrkernel::on_linkCache_changed() { emit linkCacheChanged(); }
