// Decisions on alarms handed over by a reaction web service: sent to the
// service, and kept as local events in the card history and on the event tape,
// as are the action lists the service reports.

#include "director/director.h"
#include "director/cmdtexts.h"

#include "core/vocab/eventcode.h"

#include <QDebug>
#include <QMetaEnum>

namespace reactarm = velmor::tvra::reactarm;
namespace alarmaction = velmor::tvra::reactarm::alarmaction;

namespace {

// The opening event of a full action list.
constexpr int alarmOpenedCode = 512;

// What a decision sends: its codes, whether the operator's text goes with
// them, the code of the local event it makes (0 for none), and the right the
// web service's Kernel must grant.
struct Decision
{
    // Comma-separated action codes; the first also names the decision when the right is refused.
    QString codes;
    bool withText = false;
    int localCode = 0;
    QString right;
    // False only in the default value, for commands that are not alarm reactions; the caller then
    // does nothing.
    bool valid = false;
};

// Maps an alarm-reaction command to what it sends. Decline and Complete also send Delete and make
// a local event of their own code; any other command gets the default value, which is not valid.
Decision decisionOf(Director::Actcmd actcmd)
{
    using namespace alarmaction;
    switch (actcmd) {
    case Director::AlarmreactAccept: return {codestr({Accept}), false, 0, reactarm::rights::ALARMREACT_ACCEPT, true};
    case Director::AlarmreactDecline:
        return {codestr({Decline, Delete}), false, Decline, reactarm::rights::ALARMREACT_DECLINE, true};
    case Director::AlarmreactComplete:
        return {codestr({Complete, Delete}), false, Complete, reactarm::rights::ALARMREACT_COMPLETE, true};
    case Director::AlarmreactDelete: return {codestr({Delete}), false, 0, reactarm::rights::ALARMREACT_DELETE, true};
    case Director::AlarmreactCallGZ: return {codestr({Callgz}), true, 0, reactarm::rights::ALARMREACT_CALLGZ, true};
    case Director::AlarmreactArriveGZ: return {codestr({Arrive}), true, 0, reactarm::rights::ALARMREACT_ARRIVE, true};
    case Director::AlarmreactInspect: return {codestr({Inspect}), true, 0, reactarm::rights::ALARMREACT_INSPECT, true};
    case Director::AlarmreactReason: return {codestr({Reason}), true, 0, reactarm::rights::ALARMREACT_REASON, true};
    case Director::AlarmreactTaskreq:
        return {codestr({Taskrequest}), false, 0, reactarm::rights::ALARMREACT_TASKREQUEST, true};
    case Director::AlarmreactComment:
        return {codestr({Comment}), true, 0, reactarm::rights::ALARMREACT_COMMENT, true};
    default: return {};
    }
}

// Flag word stored with a locally made event record, chosen by its code; any code not listed gets
// 0.
quint64 eventFlagsOf(int code)
{
    switch (code) {
    case alarmOpenedCode:
    case 1008:
    case 1010:
    case 1012:
    case 1014: return 0x4000;
    case 1003: return 0x1000;
    case 1004:
    case 1007:
    case 1016:
    case 1018: return 0x2000;
    default: return 0;
    }
}

} // namespace

// Checks the Kernel's right and sends under the services' read lock, only gathering the refusal or
// the local event there. Both are acted on after the lock is released.
void Director::doActcmdTvrgrdweb(int idtvrgrdweb, int idkernel, int idexec, int idalarm, Director::Actcmd actcmd,
                                 QString text, int value, unsigned int idalarmArg)
{
    // The alarm is shown as "idalarm/idalarmArg" only when idalarm is at least 1; otherwise the
    // "alarm#" tag stays empty.
    qInfo().noquote() << "[D$actcmd]" << QMetaEnum::fromType<Actcmd>().valueToKey(actcmd)
                      << idText("tvrgrdweb", idtvrgrdweb) << idText("kernel", idkernel) << idText("exec", idexec)
                      << QStringLiteral("alarm#%1")
                             .arg(idalarm < 1 ? QString() : QStringLiteral("%1/%2").arg(idalarm).arg(idalarmArg))
                      << QStringLiteral("arg(i:%1 s:\"%2\")").arg(value).arg(text);
    const Decision decision = decisionOf(actcmd);
    if (!decision.valid)
        return;

    QString refusedTitle;
    struct LocalEvent
    {
        reactarm::ReactarmAlarmAction action;
        QString owner, kernelName, deviceLabel;
        int custnum = -1, zonenum = -1;
    };
    QList<LocalEvent> local;
    {
        QReadLocker locker(&tvrgrdwebsLock);
        Tvrgrdweb* tvrgrdweb = tvrgrdwebs.value(idtvrgrdweb);
        // A missing or unready service ends the command quietly: nothing is sent and no refusal is
        // shown.
        if (!tvrgrdweb || !tvrgrdweb->isReady())
            return;
        if (!tvrgrdweb->cache.isKernelAllow(idkernel, decision.right)) {
            // The service's rights have no catalogue title: the decision is
            // named by the text of its first action code.
            refusedTitle = velmor::tvra::event::code::toString(decision.codes.section(QLatin1Char(','), 0, 0).toInt(),
                                                               false);
        } else {
            // The operator's text goes only with decisions that carry it; the others send an empty
            // string.
            tvrgrdweb->sendSetAlarmreact(idkernel, idexec, uint(idalarm), decision.codes,
                                         decision.withText ? text : QString());
            LocalEvent event;
            short state = 0;
            QDateTime dt;
            // A local event is made only when the decision has a local code and the service's
            // cache knows the alarm. A Decline on an alarm missing from the cache is still sent
            // but leaves no local trace.
            if (decision.localCode != 0
                && tvrgrdweb->cache.getAlarmInfo(idkernel, idexec, uint(idalarm), state, dt, event.kernelName,
                                                 event.deviceLabel, event.custnum, event.zonenum)) {
                // The event is stamped with the moment of the decision, not with the alarm's own
                // time.
                event.action.dt = QDateTime::currentDateTime();
                event.action.user = tvrgrdweb->server.user;
                event.action.code = qint16(decision.localCode);
                event.owner = tvrgrdweb->name;
                local.append(event);
            }
        }
    }
    // A non-null title marks the refused path; the allowed path never sets it.
    if (!refusedTitle.isNull()) {
        qInfo().noquote() << "[D$actcmd] refused" << refusedTitle << idText("tvrgrdweb", idtvrgrdweb);
        refuse(refusedTitle);
        return;
    }
    // Decisions go both to the event tape and to the card history.
    for (const LocalEvent& event : qAsConst(local))
        reactarmAction(event.action, event.owner, event.kernelName, event.deviceLabel, event.custnum, event.zonenum,
                       true, true);
}

void Director::reactarmAction(reactarm::ReactarmAlarmAction action, QString owner, QString krnname,
                              QString devname, int custnum, int zonenum, bool evtape, bool history)
{
    const QString text = velmor::tvra::event::code::toString(action.code, false);
    // Each call takes the next number of the local event counter, whether or not the record is
    // then shown anywhere.
    const int number = ++localEvents;
    QDateTime dt = action.dt;
    // setTimeSpec keeps the clock time and only relabels it as UTC; it does not convert.
    dt.setTimeSpec(Qt::UTC);
    auto event = SharedEventrec::create(0, number, -1, -1, int(action.code), dt, dt.date(), dt.time(), custnum,
                                        zonenum, devname, action.user, eventFlagsOf(action.code), text, QString(),
                                        action.comment, krnname, owner, 0);
    if (history)
        emit apdHistory(event);
    if (evtape)
        tapeEvent(event, false);
}

// Returns -1 when the sender is not a Tvrgrdweb or its connection is no longer current. It is
// meaningful only inside a slot invoked by a signal.
int Director::senderTvrgrdwebId() const
{
    const auto* tvrgrdweb = qobject_cast<const Tvrgrdweb*>(sender());
    if (!tvrgrdweb || !isCurrentConnection(tvrgrdweb->id, tvrgrdweb))
        return -1;
    return tvrgrdweb->id;
}

void Director::onTvrgrdwebAlarmActions(int idkernel, int idexec, uint idalarm, reactarm::ReactarmAlarmActions actions,
                                       bool append)
{
    const int id = senderTvrgrdwebId();
    if (id < 0)
        return;
    // The list belongs to the card shown now only when service, Kernel, exec and alarm all match.
    const bool isCurrent = cugrdweb.isActive() && cugrdweb.idtvrgrdweb == id && cugrdweb.idkernel == idkernel
                           && cugrdweb.twid.valid && cugrdweb.twid.idExec == idexec
                           && cugrdweb.twid.idAlarm == idalarm;
    // A full list replaces the shown history, so the history is cleared before it is replayed.
    if (isCurrent && !append)
        emit clrHistory();

    QString owner, kernelName, deviceLabel;
    int custnum = -1, zonenum = -1;
    short state = 0;
    QDateTime dt;
    // When the cache does not know the alarm, no event of the list is recorded, but the card is
    // still refreshed.
    const bool found = readTvrgrdweb(id, false, [&](const Tvrgrdweb* tvrgrdweb) {
        owner = tvrgrdweb->name;
        return tvrgrdweb->cache.getAlarmInfo(idkernel, idexec, idalarm, state, dt, kernelName, deviceLabel, custnum,
                                             zonenum);
    });
    if (found) {
        // The opening event belongs to this alarm's history only: another
        // card's history shown at the moment must not get it.
        if (!append && isCurrent) {
            reactarm::ReactarmAlarmAction opened;
            opened.dt = dt;
            opened.code = alarmOpenedCode;
            reactarmAction(opened, owner, kernelName, deviceLabel, custnum, zonenum, false, true);
        }
        // Appended actions go to the tape, while a full list only rebuilds the history. History
        // gets them only for the current card.
        for (const reactarm::ReactarmAlarmAction& action : qAsConst(actions))
            reactarmAction(action, owner, kernelName, deviceLabel, custnum, zonenum, append, isCurrent);
    }
    if (isCurrent)
        updCugrdweb();
}

void Director::connectGrdwebDecisions(Tvrgrdweb* tvrgrdweb)
{
    // Queued, so the handler runs on the Director's thread after the service's signal has
    // returned.
    route(tvrgrdweb, tvrgrdweb->id, &Tvrgrdweb::alarmActions, this,
          [this](int idkernel, int idexec, uint idalarm, reactarm::ReactarmAlarmActions actions, bool append) {
              onTvrgrdwebAlarmActions(idkernel, idexec, idalarm, actions, append);
          },
          Qt::QueuedConnection);
}
