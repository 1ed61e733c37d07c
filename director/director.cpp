/*
 * Builds and tears down the Director's connections and runs callers' functions over them.
 * registerDirectorTypes makes the signal argument types known once. reinit runs on the Director's
 * thread and clears the selection and what the windows show. It then empties each map under its
 * write lock, stops the old connections and defers their deletion, and numbers, wires and starts
 * one new connection per active configuration entry. isCurrentConnection is what route asks before
 * passing a signal on, so a queued signal from a discarded connection is dropped, and the
 * iteration helpers call the given function over a map's values under its read lock.
 */
#include "director/director.h"
#include "core/app/log.h"

#include "core/app/networkaddr.h"
#include "core/app/settings.h"
#include "core/profile/profilemanager.h"
#include "kernel/records/recordtypes.h"

#include <QMetaMethod>
#include <QNetworkProxy>
#include <QThread>

#include <mutex>
#include <utility>

using velmor::utils::NetworkAddr;

void registerDirectorTypes()
{
    // call_once makes repeated calls, from any thread, register the types only once; the
    // constructor calls it, so they exist before reinit makes any connection.
    static std::once_flag once;
    std::call_once(once, [] {
        registerKernelRecordTypes();
        velmor::tvra::reactarm::registerMetaTypes();

        // A type crossing a queued connection must be registered under the name its signal
        // signatures spell, such as "Director::CurrentResult".
        qRegisterMetaType<Director::CurrentResult>("Director::CurrentResult");
        qRegisterMetaType<Director::CurrentReq>("Director::CurrentReq");
        qRegisterMetaType<Director::Skdmode>("Director::Skdmode");
        qRegisterMetaType<Director::Altact>("Director::Altact");
        qRegisterMetaType<Director::Actcmd>("Director::Actcmd");
        qRegisterMetaType<Director::Skdcmd>("Director::Skdcmd");
        qRegisterMetaType<Director::ComplexReportType>("Director::ComplexReportType");

        qRegisterMetaType<const Tvrkernel*>("const Tvrkernel*");
        qRegisterMetaType<SharedAlarmpot>("SharedAlarmpot");
        qRegisterMetaType<SharedAlarmpots>("SharedAlarmpots");
        qRegisterMetaType<SharedCustdiap>("SharedCustdiap");
        qRegisterMetaType<SharedCustdiaps>("SharedCustdiaps");
        qRegisterMetaType<SharedObjrecPairs>("SharedObjrecPairs");
        qRegisterMetaType<GrdwebStatus>("GrdwebStatus");
        qRegisterMetaType<QList<GrdwebStatus>>("QList<GrdwebStatus>");
        qRegisterMetaType<QList<QPair<int, int>>>("QList<QPair<int,int>>");
        qRegisterMetaType<CurrentTz*>("CurrentTz*");
        qRegisterMetaType<VideoData>("VideoData");
        qRegisterMetaType<CurrentItem>("CurrentItem");
        qRegisterMetaType<CurangeItem>("CurangeItem");
        qRegisterMetaType<CurangeSpecalarm>("CurangeSpecalarm");
        qRegisterMetaType<QDateTimePeriod>("QDateTimePeriod");
    });
}

Director* Director::getInstance()
{
    // Built on the first call; the language runs that construction once even with concurrent first
    // callers.
    static Director instance;
    return &instance;
}

Director::Director()
    : QObject(nullptr)
    , reactpot(new velmor::tvra::Alarmpot(reactpotId, 0, tr("Реагирование"), tr("Реагирование")))
{
    registerDirectorTypes();
    // The connections the Director owns take their profiles off the profile
    // manager when they go, also at process exit: made first, the manager is
    // destroyed after the Director.
    ProfileManager::getInstance();
    // Single shot, so each start of the timer applies the planned selection at most once.
    plannedTimer.setSingleShot(true);
    connect(&plannedTimer, &QTimer::timeout, this, &Director::applyCurrent);
    // The planned selection's delay is given to the millisecond.
    plannedTimer.setTimerType(Qt::PreciseTimer);
}

Director::~Director() = default;

// Only reinit writes the maps, on the Director's own thread. There the check
// reads without the lock, which reinit itself may hold for writing while a
// connection it stops emits a direct signal.
bool Director::isCurrentConnection(int id, const Tvrkernel* tvrkernel) const
{
    if (QThread::currentThread() == thread())
        return tvrkernels.value(id) == tvrkernel;
    // Any other thread takes the read lock, so it waits while reinit holds the write lock and sees
    // either the old map or the new one.
    QReadLocker locker(&tvrkernelsLock);
    return tvrkernels.value(id) == tvrkernel;
}

bool Director::isCurrentConnection(int id, const Tvrgrdweb* tvrgrdweb) const
{
    if (QThread::currentThread() == thread())
        return tvrgrdwebs.value(id) == tvrgrdweb;
    QReadLocker locker(&tvrgrdwebsLock);
    return tvrgrdwebs.value(id) == tvrgrdweb;
}

void Director::reinit()
{
    // The sound and the selection go before any connection is touched, so nothing selected names a
    // connection about to be discarded.
    emit stopSound(true);
    unCurrent();

    // The old connections' last drop would reach nobody: once out of the
    // maps, their state changes are dropped as stale. What the windows show
    // of them goes now, before a new connection can take the same id.
    dropShownConnections();

    // The settings hand over heap entries; qDeleteAll below frees them once the map is rebuilt,
    // and the loop only reads them.
    QList<ConnectionTvrkernel*> kernelEntries;
    Settings::getInstance()->getConnectionsTvrkernel(kernelEntries);
    {
        QWriteLocker locker(&tvrkernelsLock);
        // Out of the map first: nothing a stopping connection emits reaches
        // what the Director wired to it.
        const QMap<int, Tvrkernel*> old = std::exchange(tvrkernels, {});
        // Per connection: its awaited history answers are forgotten first, delTvrkernel is emitted
        // while the object is still alive, then it is stopped and its deletion is left to the
        // event loop.
        for (Tvrkernel* tvrkernel : old) {
            forgetHistoryRequests(tvrkernel);
            emit delTvrkernel(tvrkernel);
            tvrkernel->stop();
            tvrkernel->deleteLater();
        }

        // Ids count only the active entries, from 1: entries active, inactive, active give
        // connections 1 and 2, so an id follows the order of active entries, not an entry's
        // position.
        int id = 0;
        for (const ConnectionTvrkernel* entry : qAsConst(kernelEntries)) {
            if (!entry->active)
                continue;
            ++id;
            bool isNumber = false;
            // A port text that does not parse as a decimal number becomes 0: "8080" gives 8080,
            // "80x" gives 0.
            int port = entry->port.toInt(&isNumber, 10);
            if (!isNumber)
                port = 0;
            auto* tvrkernel = new Tvrkernel(this, id, entry->name, entry->host, port);
            // Wired before it is inserted and started: route's lambdas compare against the map,
            // and the insertion below comes before start, so even the connection's first signal
            // passes that check.
            connectHistory(tvrkernel);
            connectRouting(tvrkernel);
            connectOperlog(tvrkernel);
            connectDeviceResults(tvrkernel);
            connectSearch(tvrkernel);
            tvrkernels.insert(tvrkernel->idtvrkernel, tvrkernel);
            qInfo().noquote() << "[D$reinit] tvrkernel#" + QString::number(id) << entry->name << entry->host
                              << port;
            tvrkernel->start();
        }
    }
    qDeleteAll(kernelEntries);

    ConnectionProxy proxy;
    Settings::getInstance()->getConnectionProxy(proxy);
    QList<ConnectionTvrgrdweb*> webEntries;
    Settings::getInstance()->getConnectionsTvrgrdweb(webEntries);
    {
        QWriteLocker locker(&tvrgrdwebsLock);
        const QMap<int, Tvrgrdweb*> old = std::exchange(tvrgrdwebs, {});
        for (Tvrgrdweb* tvrgrdweb : old) {
            tvrgrdweb->stop();
            tvrgrdweb->deleteLater();
        }

        // Web-service ids continue after tvrgrdwebIdBase: the first active entry gets 1001, the
        // second 1002, apart from Kernel ids as long as no more than 1000 Kernels are active.
        int id = tvrgrdwebIdBase;
        for (const ConnectionTvrgrdweb* entry : qAsConst(webEntries)) {
            if (!entry->active)
                continue;
            ++id;
            // The shared proxy settings apply only to entries with useProxy; any other entry gets
            // NoProxy and an empty address.
            const QNetworkProxy::ProxyType proxyType
                = entry->useProxy ? Tvrgrdweb::proxyTypeOf(proxy.type) : QNetworkProxy::NoProxy;
            const NetworkAddr proxyAddr = entry->useProxy ? proxy.proxy : NetworkAddr();
            auto* tvrgrdweb = new Tvrgrdweb(this, id, entry->name, entry->server, proxyType, proxyAddr);
            connectGrdwebDecisions(tvrgrdweb);
            connectRouting(tvrgrdweb);
            tvrgrdwebs.insert(tvrgrdweb->id, tvrgrdweb);
            qInfo().noquote() << "[D$reinit]" << tvrgrdweb << entry->server.toServerPort() << "proxy" << int(proxyType);
            tvrgrdweb->start();
        }
    }
    qDeleteAll(webEntries);
    // Only after both maps are rebuilt: the status rows and the alarm categories, whose reaction
    // category depends on web-service connections existing, follow the new set, and refresh comes
    // last.
    emitGrdwebStatus();

    updateAlarmpots();
    emit refresh();
}

// Only reinit writes the maps, on this thread: they are read here without
// their locks, and nothing is emitted while one is held.
void Director::dropShownConnections()
{
    for (const Tvrkernel* tvrkernel : qAsConst(tvrkernels)) {
        const int id = tvrkernel->idtvrkernel;
        // Only an online Kernel has its alarms and online row withdrawn; every Kernel, online or
        // not, is announced with outTvrkernel.
        if (tvrkernel->state() == Tvrkernel::Online) {
            emit delTvrkernelAlarm(id, 0);
            emit setTvrkernel(id, tvrkernel->name, false);
        }
        emit outTvrkernel(tvrkernel);
    }
    for (const Tvrgrdweb* tvrgrdweb : qAsConst(tvrgrdwebs)) {
        if (tvrgrdweb->state == Tvrgrdweb::Online)
            emit delTvrgrdwebAlarm(tvrgrdweb->id, velmor::tvra::reactarm::ReactarmAlarmTrid());
    }
}

void Director::setOperlog(QObject* log)
{
    // Held as a QPointer: once the log is destroyed, connectOperlog sees null and wires nothing to
    // the connections reinit makes later.
    operlog = log;
    QReadLocker locker(&tvrkernelsLock);
    // The connections that exist now are wired here; reinit wires each new one through
    // connectOperlog.
    for (Tvrkernel* tvrkernel : qAsConst(tvrkernels))
        connectOperlog(tvrkernel);
}

void Director::connectOperlog(Tvrkernel* tvrkernel)
{
    QObject* log = operlog.data();
    if (!log)
        return;
    const QMetaObject* meta = log->metaObject();
    // Slots are looked up by signature at run time, so the log only needs slots of these names; a
    // missing one is traced and its signal left unwired while the others are still wired.
    const auto slotOf = [meta](const char* signature) {
        const QMetaMethod method = meta->method(meta->indexOfSlot(signature));
        if (!method.isValid())
            velmor::tvra::log::traceLine().noquote() << "[D$operlog]" << meta->className() << "has no slot" << signature;
        return method;
    };
    const int id = tvrkernel->idtvrkernel;
    if (const QMetaMethod slot = slotOf("cmdPosted(int,QString)"); slot.isValid()) {
        // With log as the context object, the queued call runs in the log's thread and the wiring
        // ends when the log is destroyed; route drops the call once reinit has replaced this
        // connection.
        route(tvrkernel, id, &Tvrkernel::cmdPosted, log,
              [log, slot](int idcust, QString cmdstr) {
                  slot.invoke(log, Qt::DirectConnection, Q_ARG(int, idcust), Q_ARG(QString, cmdstr));
              },
              Qt::QueuedConnection);
    }
    if (const QMetaMethod slot = slotOf("cmdSent(int,int)"); slot.isValid()) {
        route(tvrkernel, id, &Tvrkernel::cmdSent, log,
              [log, slot](int idcust, int cmdcode) {
                  slot.invoke(log, Qt::DirectConnection, Q_ARG(int, idcust), Q_ARG(int, cmdcode));
              },
              Qt::QueuedConnection);
    }
    if (const QMetaMethod slot = slotOf("cmdResult(int,bool,int,int,QString,QString,int)"); slot.isValid()) {
        route(tvrkernel, id, &Tvrkernel::cmdResult, log,
              [log, slot](int idcust, bool succ, int state, int extstate, QString param0, QString param1,
                          int param2) {
                  slot.invoke(log, Qt::DirectConnection, Q_ARG(int, idcust), Q_ARG(bool, succ), Q_ARG(int, state),
                              Q_ARG(int, extstate), Q_ARG(QString, param0), Q_ARG(QString, param1),
                              Q_ARG(int, param2));
              },
              Qt::QueuedConnection);
    }
    if (const QMetaMethod slot = slotOf("cmdResultState(int,int,int,int,int,int,int,int,int,int)");
        slot.isValid()) {
        route(tvrkernel, id, &Tvrkernel::cmdResultState, log,
              [log, slot](int idobj, int idcust, int idrootcust, int custnum, int zonenum, int oldstate,
                          int oldextstate, int curstate, int curextstate, int curhwstate) {
                  slot.invoke(log, Qt::DirectConnection, Q_ARG(int, idobj), Q_ARG(int, idcust),
                              Q_ARG(int, idrootcust), Q_ARG(int, custnum), Q_ARG(int, zonenum),
                              Q_ARG(int, oldstate), Q_ARG(int, oldextstate), Q_ARG(int, curstate),
                              Q_ARG(int, curextstate), Q_ARG(int, curhwstate));
              },
              Qt::QueuedConnection);
    }
}

bool Director::useTvrkernel(int idtvrkernel, const std::function<void(const Tvrkernel*)>& fn) const
{
    QReadLocker locker(&tvrkernelsLock);
    const Tvrkernel* tvrkernel = tvrkernelAt(idtvrkernel);
    if (!tvrkernel)
        return false;
    // fn runs while the read lock is held, so reinit cannot replace the connection during the
    // call.
    fn(tvrkernel);
    return true;
}

void Director::foreachTvrkernel(const std::function<void(const Tvrkernel*)>& fn) const
{
    QReadLocker locker(&tvrkernelsLock);
    // QMap keeps its keys sorted, so values() yields the connections in ascending id order.
    const QList<Tvrkernel*> all = tvrkernels.values();
    for (const Tvrkernel* tvrkernel : all) {
        if (tvrkernel->isReady())
            fn(tvrkernel);
    }
}

void Director::everyTvrkernel(const std::function<void(const Tvrkernel*)>& fn) const
{
    QReadLocker locker(&tvrkernelsLock);
    const QList<Tvrkernel*> all = tvrkernels.values();
    for (const Tvrkernel* tvrkernel : all)
        fn(tvrkernel);
}

void Director::forTvrkernelsOnline(const std::function<bool(int, QString)>& fn) const
{
    QReadLocker locker(&tvrkernelsLock);
    const QList<Tvrkernel*> all = tvrkernels.values();
    for (const Tvrkernel* tvrkernel : all) {
        // The loop stops at the first ready connection for which fn returns false; fn is never
        // asked about connections that are not ready.
        if (tvrkernel->isReady() && !fn(tvrkernel->idtvrkernel, tvrkernel->name))
            break;
    }
}

void Director::broadcastStopSound()
{
    QReadLocker locker(&tvrkernelsLock);
    const QList<Tvrkernel*> all = tvrkernels.values();
    // Unlike foreachTvrkernel, connections that are not ready are asked too.
    for (Tvrkernel* tvrkernel : all)
        tvrkernel->sendStopSound();
}

QSet<QString> Director::getTvrkernelDictLabels(int iddict) const
{
    QSet<QString> labels;
    QReadLocker locker(&tvrkernelsLock);
    const QList<Tvrkernel*> all = tvrkernels.values();
    for (const Tvrkernel* tvrkernel : all)
        tvrkernel->objcache.readLabels(iddict, labels);
    return labels;
}
