/*
 * Keeps the reactions of alarms in a map keyed by (alarm, executor) and answers the workstation's
 * reaction frames on the simulator it is attached to. call() creates reactions and sends them all
 * in one reactions frame (mode 2). Frames arriving through KernelSim::frameReceived go to onFrame,
 * which routes reaction actions to answerAction and group statuses to answerGroupStatus.
 * answerAction adds to, creates or removes a held reaction and reports each result as a
 * reaction-change frame. Both call() and the incoming actions change the same map, and resend()
 * reads it.
 */
#include "kernelreactions.h"

#include "kernelevent.h"
#include "kernelsim.h"

#include <QDateTime>

namespace {

// The flag words of a reaction as the workstation reads them.
constexpr qint16 flagAccepted = 0x0001;
// Arrival sets this flag together with flagAccepted; no other code in this file sets flags.
constexpr qint16 flagArrived = 0x0400;

constexpr qint16 codeArrive = 783;
constexpr qint16 codeCancelGroup = 2016;
constexpr qint16 codeCancelOrganisation = 1009;

// Only actions whose code passes this test may create a reaction for an (alarm, executor) pair
// that is not yet held.
bool isCall(qint16 code)
{
    return code == KernelReactions::callGroup || code == KernelReactions::callOrganisation || code == 750;
}

// The action is stamped with the current local time, converted to a TDateTime by
// kernelevent::tdatetime.
KernelAlarms::Action actionNow(qint16 code, const QString& comment)
{
    return KernelAlarms::Action{kernelevent::tdatetime(QDateTime::currentDateTime()), 0, code, comment};
}

// Copies the reaction's identity, flags and time into a change, with the executor as idowner;
// removals leave the action default-constructed.
KernelAlarms::ReactChange changeOf(quint8 mode, const KernelAlarms::Reaction& reaction,
                                   const KernelAlarms::Action& action = {})
{
    KernelAlarms::ReactChange change;
    change.mode = mode;
    change.idalarm = reaction.idalarm;
    change.idowner = reaction.idreact;
    change.idcust = reaction.idcust;
    change.idobj = reaction.idobj;
    change.flags = reaction.flags;
    change.dt = reaction.dt;
    change.action = action;
    return change;
}

} // namespace

KernelReactions::KernelReactions(KernelSim* sim, QObject* parent)
    : QObject(parent)
    , sim(sim)
{
    connect(sim, &KernelSim::frameReceived, this, &KernelReactions::onFrame);
}

// Each call's executor becomes a reaction whose first action is the call itself. An empty list of
// calls sends nothing.
void KernelReactions::call(const KernelAlarms::Alarm& alarm, const QList<Call>& calls)
{
    QList<KernelAlarms::Reaction> called;
    for (const Call& c : calls) {
        KernelAlarms::Reaction reaction;
        reaction.idalarm = alarm.idalarm;
        reaction.idcust = alarm.idcust;
        reaction.idobj = alarm.idobj;
        reaction.dt = alarm.dt;
        reaction.idreact = c.idexec;
        reaction.actions << actionNow(c.code, QString());
        // QMap::insert replaces, so a second call of the same executor to the same alarm drops the
        // earlier reaction and its actions.
        reactions.insert({reaction.idalarm, reaction.idreact}, reaction);
        called << reaction;
    }
    if (!called.isEmpty())
        sim->send(KernelAlarms::reactionsFrame(2, called));
}

// The QPair keys sort by alarm and then by executor, so the found reactions go out in executor
// order; an alarm with no reactions sends nothing.
void KernelReactions::resend(quint32 idalarm)
{
    QList<KernelAlarms::Reaction> found;
    for (const KernelAlarms::Reaction& reaction : qAsConst(reactions)) {
        if (reaction.idalarm == idalarm)
            found << reaction;
    }
    if (!found.isEmpty())
        sim->send(KernelAlarms::reactionsFrame(2, found));
}

void KernelReactions::onFrame(const KernelFrame& frame)
{
    if (frame.code() == 16641)
        answerAction(frame.body());
    else if (frame.code() == 16514)
        answerGroupStatus(frame.body());
}

// An action on a reaction: its version byte, code, executor, alarm, card,
// object and comment.
void KernelReactions::answerAction(const QByteArray& body)
{
    KernelBodyReader reader(body);
    quint8 version = 0;
    qint16 code = 0;
    qint32 idreact = -1, idcust = -1, idobj = -1;
    quint32 idalarm = 0;
    QString comment;
    // A body cut short in any field, or one naming alarm 0, is dropped without an answer.
    if (!reader.readByte(version) || !reader.readShort(code) || !reader.readInt(idreact) || !reader.readUint(idalarm)
        || !reader.readInt(idcust) || !reader.readInt(idobj) || !reader.readShortText(comment) || idalarm == 0)
        return;
    const QPair<quint32, qint32> key{idalarm, idreact};
    const KernelAlarms::Action action = actionNow(code, comment);
    auto found = reactions.find(key);
    if (found == reactions.end()) {
        // Another executor called to the alarm.
        if (!isCall(code))
            return;
        KernelAlarms::Reaction reaction;
        reaction.idalarm = idalarm;
        reaction.idcust = idcust;
        reaction.idobj = idobj;
        reaction.dt = action.dt;
        reaction.idreact = idreact;
        reaction.actions << action;
        reactions.insert(key, reaction);
        sim->send(KernelAlarms::reactionChangesFrame(2, {changeOf(2, reaction, action)}));
        return;
    }
    // A cancelled call removes the reaction and is reported as mode 1; the cancel action itself is
    // not stored.
    if (code == codeCancelGroup || code == codeCancelOrganisation) {
        const KernelAlarms::Reaction gone = reactions.take(key);
        sim->send(KernelAlarms::reactionChangesFrame(2, {changeOf(1, gone)}));
        return;
    }
    // Other codes only append their action, and the change (mode 3) carries the reaction's current
    // flags.
    if (code == codeArrive)
        found->flags |= flagAccepted | flagArrived;
    found->actions << action;
    sim->send(KernelAlarms::reactionChangesFrame(2, {changeOf(3, *found, action)}));
}

// A group's status: the status text, the group and the status's node.
void KernelReactions::answerGroupStatus(const QByteArray& body)
{
    KernelBodyReader reader(body);
    QString text;
    qint32 idgz = -1, iddn = -1;
    // iddn is read but not kept, so a body too short to hold it is ignored.
    if (!reader.readText(text) || !reader.readInt(idgz) || !reader.readInt(iddn))
        return;
    // A later status for the same group overwrites the earlier text.
    statusTexts.insert(idgz, text);
    sim->send(KernelAlarms::statusExecsFrame({{idgz, text}}));
}
