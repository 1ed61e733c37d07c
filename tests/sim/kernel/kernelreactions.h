#pragma once

#include "kernelalarms.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

class KernelSim;

// The alarm reactions of a Kernel, as a Kernel keeps them: an executor
// called to an alarm holds a reaction whose first action is the call; an
// operator's reaction action (16641) is added to it and reported back as a
// change of the reaction (16721: an update, a new reaction for a call of
// another executor, a removal for a cancelled call); a status the operator
// sets on a group (16514) is reported as that executor's status text
// (16723). Lives on the simulator's thread.
class KernelReactions : public QObject
{
    Q_OBJECT

public:
    // An executor and the action that calls it: 780 for a rapid-response
    // group, 1000 for a reacting organisation.
    struct Call
    {
        qint32 idexec = -1;
        qint16 code = 0;
    };

    static constexpr qint16 callGroup = 780;
    static constexpr qint16 callOrganisation = 1000;

    KernelReactions(KernelSim* sim, QObject* parent = nullptr);

    // Calls the executors to the alarm now and sends their reactions.
    void call(const KernelAlarms::Alarm& alarm, const QList<Call>& calls);
    // Sends the reactions held for the alarm again, with their actions.
    void resend(quint32 idalarm);

    // The reactions held, by (alarm, executor).
    const QMap<QPair<quint32, qint32>, KernelAlarms::Reaction>& held() const { return reactions; }
    // The status texts of the executors set so far.
    const QMap<qint32, QString>& statuses() const { return statusTexts; }

private:
    void onFrame(const KernelFrame& frame);
    void answerAction(const QByteArray& body);
    void answerGroupStatus(const QByteArray& body);

    KernelSim* sim;
    QMap<QPair<quint32, qint32>, KernelAlarms::Reaction> reactions;
    QMap<qint32, QString> statusTexts;
};
