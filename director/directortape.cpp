// The event tape: every tape event of the Kernels and every local event the
// workstation itself puts on the tape leaves through evtapeEvent. A Kernel's
// tape event that belongs to the selected card (or the root card) is also put
// at the top of the open history while it runs up to the present.

#include "director/director.h"
#include "core/app/log.h"

namespace {

QString eventText(const velmor::tvra::Eventrec& event)
{
    return QStringLiteral("event#%1{code=%2;idcust=%3;idobj=%4}")
        .arg(event.idevent)
        .arg(event.code)
        .arg(event.idcust)
        .arg(event.idobj);
}

} // namespace

void Director::tapeEvent(SharedEventrec event, bool initial)
{
    if (!event)
        return;
    velmor::tvra::log::traceLine().noquote() << "[D$evtape]" << eventText(*event);
    emit evtapeEvent(event, initial);
}

void Director::tapeLocalEvent(QString text, QString owner, QString info, QString user)
{
    // The local clock reading, labelled UTC like the Kernels' event times.
    const QDateTime now = QDateTime::currentDateTime();
    const SharedEventrec event = SharedEventrec::create();
    event->idtvrkernel = 0;
    event->idevent = 0;
    event->code = 0;
    event->idcust = -1;
    event->idobj = -1;
    event->dt = QDateTime(now.date(), now.time(), Qt::UTC);
    event->date = now.date();
    event->time = now.time();
    event->evtext = text;
    event->tvrkernelName = owner;
    event->info = info;
    event->user = user;
    tapeEvent(event, false);
}

void Director::onTvrkernelEvtapeEvent(const SharedEventrec& event, bool initial, bool isshortcode)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k || !event)
        return;
    tapeEvent(event, initial);
    if (!historyTakesTapeEvent(k, *event, isshortcode))
        return;
    velmor::tvra::log::traceLine().noquote() << "[D$history]" << "prepend" << "tape" << QStringLiteral("tvrkernel#%1").arg(k->idtvrkernel)
                         << eventText(*event);
    emit prdHistory(event);
}

bool Director::historyTakesTapeEvent(const Tvrkernel* k, const velmor::tvra::Eventrec& event, bool isshortcode) const
{
    if (current.idcust < 0 && current.idobj < 0)
        return false;
    if (!historyUsage)
        return false;
    // Only a history that runs up to the present takes new events.
    if (historyPeriod.start.isValid() && historyPeriod.end.isValid())
        return false;
    const int id = k->idtvrkernel;
    bool belongs = false;
    if (historyStrict) {
        belongs = current.idcust >= 0 && current.idtvrkernel == id && event.idcust == current.idcust;
    } else {
        belongs = curroot.idobj >= 0 && curroot.idtvrkernel == id
                  && (event.idobj == curroot.idobj || curroot.objs.contains(event.idobj));
    }
    return belongs && (historyFull || isshortcode);
}
