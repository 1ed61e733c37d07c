// The event history of the current card: operative pages of 50 events or the
// archive of a chosen period, asked for from the selection's connection.
//
// History answers carry no request number. A connection answers its
// requests in the order they came, each with exactly one end, so an answer is
// matched to the selection by its connection and by order: when a new
// history starts while a request is outstanding, everything its connection
// sends up to the end of that request is dropped.

#include "director/director.h"
#include "core/app/log.h"

#include <memory>
#include <vector>

namespace {

int periodDays(const QDateTimePeriod& period)
{
    return period.isValid() ? int(period.start.date().daysTo(period.end.date())) : 0;
}

bool bothEndsValid(const QDateTimePeriod& period)
{
    return period.start.isValid() && period.end.isValid();
}

QString idOrEmpty(const char* name, int id)
{
    return id >= 0 ? QStringLiteral("%1#%2").arg(QLatin1String(name)).arg(id) : QString();
}

// The history events of one connection between its historyBegin and its
// historyEnd (or historyError), gathered on the thread that emits them (the
// link thread) and handed to the GUI thread a batch at a time: one queued
// call per batch instead of one per event. Inside that stretch the link
// emits nothing but history events, so a batch posted at its end or when
// full takes the place the events' own calls had, ahead of the end's call;
// an event outside the stretch (an archive's end marker) goes alone, as
// before. Touched only on the emitting thread.
struct HistoryBatches
{
    // Events per queued call: the GUI thread still gets its turn between
    // batches of a long archive.
    static constexpr int capacity = 256;

    bool open = false;
    std::vector<velmor::tvra::Eventrec*> pending;

    ~HistoryBatches()
    {
        for (velmor::tvra::Eventrec* event : pending)
            delete event;
    }
};

} // namespace

void Director::getHistory(uint lastid)
{
    flushHistoryLog();
    velmor::tvra::log::traceLine().noquote() << "[D$history]" << "> getHistory" << QStringLiteral("lastid:%1").arg(lastid);
    if (cugrdweb.isActive())
        return;
    if (lastid == 0) {
        qDebug().noquote() << "[D$history]" << "emit" << "clrHistory";
        emit clrHistory();
        if (historyRequested && historyTvrkernel) {
            // The connection still owes the answer of that request.
            ++historySuperseded[historyTvrkernel];
            qDebug().noquote() << "[D$history]" << "supersede" << historyTvrkernel;
        }
        qDebug().noquote() << "[D$history]" << "set" << QStringLiteral("requested:%1").arg(0);
        historyRequested = false;
        historyTvrkernel = nullptr;
    }
    if (!historyUsage || historyRequested) {
        qDebug().noquote() << "[D$history]" << "skip" << "already requested";
        return;
    }
    qDebug().noquote() << "[D$history]" << "set" << QStringLiteral("requested:%1").arg(1);
    int total = 0;
    if (historyPeriod.isValid()) {
        historyDays.clear();
        total = periodDays(historyPeriod);
    }
    historyRequested = true;
    qDebug().noquote() << "[D$history]" << "emit" << "historyComplete";
    emit historyComplete(total, total);
    if (lastid == 0) {
        qDebug().noquote() << "[D$history]" << "emit"
                           << QStringLiteral("historyChanged(period:%1,full:%2,strict:%3)")
                                  .arg(historyPeriod.toString())
                                  .arg(historyFull ? 1 : 0)
                                  .arg(historyStrict ? 1 : 0);
        emit historyChanged(historyPeriod, historyFull, historyStrict);
    }

    QReadLocker locker(&tvrkernelsLock);
    Tvrkernel* tvrkernel = tvrkernels.value(current.idtvrkernel);
    const int idcust = current.idcust;
    const int idobj = current.idobj;
    const QString ids = QStringList{idOrEmpty("tvrkernel", current.idtvrkernel), idOrEmpty("cust", idcust),
                                    idOrEmpty("obj", idobj), historyFull ? QStringLiteral("F") : QString(),
                                    historyStrict ? QStringLiteral("S") : QString()}
                            .join(' ')
                            .simplified();
    if (!tvrkernel) {
        qDebug().noquote() << "[D$history]" << "skip" << "no tvrkernel";
        return;
    }
    if (idcust < 1) {
        qDebug().noquote() << "[D$history]" << "skip" << "no cust" << ids;
        return;
    }
    bool taken = false;
    if (!historyPeriod.isValid()) {
        qInfo().noquote() << "[D$history]" << "request" << "oper" << ids;
        taken = tvrkernel->sendGetHistoryOper(historyUid, idcust, idobj, historyFull, historyStrict, lastid);
    } else if (lastid == 0) {
        qInfo().noquote() << "[D$history]" << "request" << "arch" << ids << historyPeriod.toString();
        taken = tvrkernel->sendGetHistoryArch(idcust, idobj, historyFull, historyStrict, historyPeriod);
    }
    // Only a request the connection took will be answered.
    if (taken)
        historyTvrkernel = tvrkernel;
}

void Director::setHistoryPeriod(QDateTimePeriod period)
{
    if (period == historyPeriod)
        return;
    historyPeriod = period;
    getHistory(0);
}

void Director::setHistoryMode(bool full)
{
    if (full == historyFull)
        return;
    historyFull = full;
    getHistory(0);
}

void Director::setHistoryQuery(bool strict)
{
    if (strict == historyStrict)
        return;
    historyStrict = strict;
    getHistory(0);
}

void Director::setEventsUsage(bool usage)
{
    if (usage != historyUsage)
        historyUsage = usage;
    if (!(bothEndsValid(historyPeriod) && historyRequested))
        getHistory(0);
}

void Director::forgetHistoryRequests(const Tvrkernel* tvrkernel)
{
    historySuperseded.remove(tvrkernel);
    if (historyTvrkernel == tvrkernel)
        historyTvrkernel = nullptr;
}

void Director::connectHistory(Tvrkernel* tvrkernel)
{
    const int id = tvrkernel->idtvrkernel;
    const auto batches = std::make_shared<HistoryBatches>();
    // On the GUI thread, in order. Not through route: an event that reaches
    // nobody is still deleted. History answers all carry uid 0.
    const auto take = [this, id, tvrkernel](int uid, velmor::tvra::Eventrec* event) {
        if (isCurrentConnection(id, tvrkernel))
            onTvrkernelHistoryEvent(tvrkernel, uid, event);
        else
            delete event;
    };
    // On the emitting thread: posts what was gathered. Connected ahead of the
    // queued calls of historyBegin, historyEnd and historyError, so the batch
    // is posted before their calls.
    const auto post = [this, batches, take] {
        if (batches->pending.empty())
            return;
        QMetaObject::invokeMethod(
            this,
            [take, events = std::move(batches->pending)] {
                for (velmor::tvra::Eventrec* event : events)
                    take(0, event);
            },
            Qt::QueuedConnection);
        batches->pending.clear();
    };
    connect(tvrkernel, &Tvrkernel::historyBegin, this,
            [batches, post](int) {
                post();
                batches->open = true;
            },
            Qt::DirectConnection);
    connect(tvrkernel, &Tvrkernel::historyEnd, this,
            [batches, post](int, bool) {
                post();
                batches->open = false;
            },
            Qt::DirectConnection);
    connect(tvrkernel, &Tvrkernel::historyError, this,
            [batches, post](int, const QString&) {
                post();
                batches->open = false;
            },
            Qt::DirectConnection);
    route(tvrkernel, id, &Tvrkernel::historyBegin, this,
          [this, tvrkernel](int uid) { onTvrkernelHistoryBegin(tvrkernel, uid); }, Qt::QueuedConnection);
    connect(tvrkernel, &Tvrkernel::historyEvent, this,
            [this, batches, post, take](int uid, velmor::tvra::Eventrec* event) {
                if (!batches->open || uid != 0) {
                    QMetaObject::invokeMethod(this, [take, uid, event] { take(uid, event); }, Qt::QueuedConnection);
                    return;
                }
                batches->pending.push_back(event);
                if (int(batches->pending.size()) >= HistoryBatches::capacity)
                    post();
            },
            Qt::DirectConnection);
    route(tvrkernel, id, &Tvrkernel::historyEnd, this,
          [this, tvrkernel](int uid, bool fin) { onTvrkernelHistoryEnd(tvrkernel, uid, fin); }, Qt::QueuedConnection);
    route(tvrkernel, id, &Tvrkernel::historyError, this,
          [this, tvrkernel](int uid, QString errstr) { onTvrkernelHistoryError(tvrkernel, uid, errstr); },
          Qt::QueuedConnection);
}

bool Director::takeHistoryAnswer(const Tvrkernel* tvrkernel, bool isEnd)
{
    const auto superseded = historySuperseded.find(tvrkernel);
    if (superseded != historySuperseded.end()) {
        if (isEnd && --superseded.value() <= 0)
            historySuperseded.erase(superseded);
        return false;
    }
    return tvrkernel == tvrkernels.value(current.idtvrkernel);
}

void Director::onTvrkernelHistoryBegin(const Tvrkernel* tvrkernel, int uid)
{
    flushHistoryLog();
    velmor::tvra::log::traceLine().noquote() << "[D$history]" << "> onTvrkernelHistoryBegin" << QStringLiteral("uid:%1").arg(uid);
    if (!takeHistoryAnswer(tvrkernel, false) || uid != historyUid)
        return;
    qInfo().noquote() << "[D$history]" << "received" << QStringLiteral("uid#%1").arg(uid)
                      << QStringLiteral("tvrkernel#%1").arg(tvrkernel->idtvrkernel);
    emit blkHistory(true);
}

void Director::onTvrkernelHistoryEvent(const Tvrkernel* tvrkernel, int uid, velmor::tvra::Eventrec* event)
{
    if (!takeHistoryAnswer(tvrkernel, false) || uid != historyUid) {
        delete event;
        return;
    }
    logHistoryEvent(tvrkernel, uid, *event);
    const SharedEventrec shared(event);
    emit apdHistory(shared);
    // The countdown moves only with a day not seen before: a period's
    // events share few days, and a repeated count would tell nothing new.
    if (bothEndsValid(historyPeriod)) {
        const int days = historyDays.size();
        historyDays.insert(shared->date);
        if (historyDays.size() != days) {
            const int total = periodDays(historyPeriod);
            emit historyComplete(total, total - historyDays.size());
        }
    }
}

namespace {

// Events of one answer logged per line: a long history would otherwise
// write as many lines as events.
constexpr int historyLogRun = 100;

} // namespace

void Director::logHistoryEvent(const Tvrkernel* tvrkernel, int uid, const velmor::tvra::Eventrec& event)
{
    const QString prefix = QStringLiteral("uid#%1 tvrkernel#%2").arg(uid).arg(tvrkernel->idtvrkernel);
    if (prefix != historyLogPrefix)
        flushHistoryLog();
    historyLogPrefix = prefix;
    historyLogEvents.append(QStringLiteral("event#%1{code=%2;idcust=%3;idobj=%4}")
                                .arg(event.idevent)
                                .arg(event.code)
                                .arg(event.idcust)
                                .arg(event.idobj));
    if (historyLogEvents.size() >= historyLogRun)
        flushHistoryLog();
}

void Director::flushHistoryLog()
{
    if (!historyLogEvents.isEmpty())
        velmor::tvra::log::traceLine().noquote() << "[D$history]" << "append" << historyLogPrefix << historyLogEvents.join(QLatin1Char(' '));
    historyLogEvents.clear();
    historyLogPrefix.clear();
}

void Director::onTvrkernelHistoryEnd(const Tvrkernel* tvrkernel, int uid, bool fin)
{
    flushHistoryLog();
    velmor::tvra::log::traceLine().noquote() << "[D$history]" << "> onTvrkernelHistoryEnd"
                         << QStringLiteral("uid:%1,fin:%2").arg(uid).arg(fin ? 1 : 0);
    if (!takeHistoryAnswer(tvrkernel, true))
        return;
    if (!fin && uid == historyUid) {
        qDebug().noquote() << "[D$history]" << "complete" << QStringLiteral("uid#%1").arg(uid)
                           << QStringLiteral("tvrkernel#%1").arg(tvrkernel->idtvrkernel);
        emit blkHistory(false);
    }
    // The archive ended: the countdown ends with it, whether or not every
    // day of the period had events.
    if (uid == historyUid && bothEndsValid(historyPeriod)) {
        const int total = periodDays(historyPeriod);
        if (total - historyDays.size() > 0)
            emit historyComplete(total, 0);
    }
    qDebug().noquote() << "[D$history]" << "set" << QStringLiteral("requested:%1").arg(0);
    historyRequested = false;
    historyTvrkernel = nullptr;
}

void Director::onTvrkernelHistoryError(const Tvrkernel* tvrkernel, int uid, QString errstr)
{
    flushHistoryLog();
    velmor::tvra::log::traceLine().noquote() << "[D$history]" << "> onTvrkernelHistoryError"
                         << QStringLiteral("uid:%1,str:%2").arg(uid).arg(errstr);
    if (!takeHistoryAnswer(tvrkernel, false) || uid != historyUid)
        return;
    qDebug().noquote() << "[D$history]" << "error" << QStringLiteral("uid#%1").arg(uid)
                       << QStringLiteral("tvrkernel#%1").arg(tvrkernel->idtvrkernel) << errstr;
    emit historyError(errstr);
}
