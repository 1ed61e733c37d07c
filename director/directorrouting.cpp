// The wiring of the connections' states, messages, alarms, changes, card
// answers and tape events to the Director, and the routing of alarms and
// changes to the windows: each tagged with its connection's id and checked
// against what the operator is looking at.

#include "director/director.h"

#include "core/profile/profilemanager.h"

using velmor::tvra::reactarm::ReactarmAlarmTrid;
using velmor::tvra::reactarm::ReactarmCustTwid;
using velmor::tvra::reactarm::ReactarmDeviceTwid;
using velmor::tvra::reactarm::SharedReactarmAlarm;
using velmor::tvra::reactarm::SharedReactarmAlarms;

// Connects the signals of each kernel and web-service connection to the Director's slots, and the
// slots pass what arrives on to the windows tagged with the connection's id. Each slot first asks
// senderTvrkernel or senderTvrgrdweb for the sender, which gives null unless it is still the
// current connection for its id, so signals from a replaced connection are dropped. Sets of
// changed ids are sent on one id at a time, card and object changes go through checkCustUpdates
// and checkObjUpdates, and web-service alarms that touch the operator's selection (cugrdweb)
// re-request card info or clear the selection. updateAlarmpots merges every connection's alarm
// pots into the one list the windows show.
void Director::connectRouting(Tvrkernel* k)
{
    // States, messages, profile and rights.
    routeSlot(k, &Tvrkernel::stateChanged, &Director::onTvrkernelStateChanged);
    routeSlot(k, &Tvrkernel::actChanged, &Director::onTvrkernelActChanged);
    routeSlot(k, qOverload<QString, QString, bool>(&Tvrkernel::message), &Director::onTvrkernelMessage);
    routeSlot(k, &Tvrkernel::messageFail, &Director::onTvrkernelMessageFail);
    routeSlot(k, &Tvrkernel::stopSound, &Director::onTvrkernelStopSound);
    routeSlot(k, &Tvrkernel::profile, &Director::onTvrkernelProfile);
    // These two signals are asked for Qt::DirectConnection, so their slots run in the emitting
    // thread as soon as the signal fires.
    routeSlot(k, &Tvrkernel::profileIntfChanged, &Director::onTvrkernelProfileIntfChanged, Qt::DirectConnection);
    routeSlot(k, &Tvrkernel::profileDiapsChanged, &Director::onTvrkernelProfileDiapsChanged, Qt::DirectConnection);
    routeSlot(k, &Tvrkernel::replstatus, &Director::onTvrkernelReplstatus);
    routeSlot(k, &Tvrkernel::errMsg, &Director::onTvrkernelErrMsg);
    routeSlot(k, &Tvrkernel::banMsg, &Director::onTvrkernelBanMsg);

    // Alarms and changes.
    routeSlot(k, &Tvrkernel::custdiapsChanged, &Director::onTvrkernelCustdiapsChanged);
    routeSlot(k, &Tvrkernel::alarmpotsChanged, &Director::onTvrkernelAlarmpotsChanged);
    routeSlot(k, &Tvrkernel::communitsChanged, &Director::onTvrkernelCommunitsChanged);
    routeSlot(k, &Tvrkernel::communitsUpdated, &Director::onTvrkernelCommunitsUpdated);
    routeSlot(k, &Tvrkernel::skdreadersChanged, &Director::onTvrkernelSkdreadersChanged);
    routeSlot(k, &Tvrkernel::skdreadersUpdated, &Director::onTvrkernelSkdreadersUpdated);
    routeSlot(k, &Tvrkernel::alarmAdded, &Director::onTvrkernelAlarmAdded);
    routeSlot(k, &Tvrkernel::alarmRemoved, &Director::onTvrkernelAlarmRemoved);
    routeSlot(k, &Tvrkernel::alarmChanged, &Director::onTvrkernelAlarmChanged);
    routeSlot(k, &Tvrkernel::custChanged, &Director::onTvrkernelCustChanged);
    // custChangedState shares the handler of custChanged: both carry a set of card ids and lead to
    // the same checkCustUpdates.
    routeSlot(k, &Tvrkernel::custChangedState, &Director::onTvrkernelCustChanged);
    routeSlot(k, &Tvrkernel::objChanged, &Director::onTvrkernelObjChanged);
    routeSlot(k, &Tvrkernel::objRemoved, &Director::onTvrkernelObjRemoved);
    routeSlot(k, &Tvrkernel::objChangedState, &Director::onTvrkernelObjChangedState);
    routeSlot(k, &Tvrkernel::objChangedInfstate, &Director::onTvrkernelObjChangedInfstate);
    routeSlot(k, &Tvrkernel::personChanged, &Director::onTvrkernelPersonChanged);

    // Card information.
    routeSlot(k, &Tvrkernel::custinfo, &Director::onTvrkernelCustinfo);
    routeSlot(k, &Tvrkernel::custxka, &Director::onTvrkernelCustxka);
    routeSlot(k, &Tvrkernel::custoths, &Director::onTvrkernelCustoths);
    routeSlot(k, &Tvrkernel::devinfo, &Director::onTvrkernelDevinfo);
    routeSlot(k, &Tvrkernel::planImage, &Director::onTvrkernelPlanImage);
    routeSlot(k, &Tvrkernel::placeImage, &Director::onTvrkernelPlaceImage);
    routeSlot(k, &Tvrkernel::carinfo, &Director::onTvrkernelCarinfo);
    routeSlot(k, &Tvrkernel::xophoto, &Director::onTvrkernelXophoto);
    routeSlot(k, &Tvrkernel::showVideocam, &Director::onTvrkernelShowVideocam);

    // The tape: only the current connection's events go on.
    const int id = k->idtvrkernel;
    // The id and the connection pointer are captured now, so an event from a connection later
    // replaced under the same id fails the check and is dropped; the queued connection runs the
    // lambda in the Director's thread.
    connect(k, &Tvrkernel::evtapeEvent, this,
            [this, id, k](const SharedEventrec& event, bool initial, bool isshortcode) {
                if (isCurrentConnection(id, k))
                    onTvrkernelEvtapeEvent(event, initial, isshortcode);
            },
            Qt::QueuedConnection);
}

void Director::connectRouting(Tvrgrdweb* w)
{
    routeSlot(w, &Tvrgrdweb::stateChanged, &Director::onTvrgrdwebStateChanged);
    routeSlot(w, &Tvrgrdweb::newAlarms, &Director::onTvrgrdwebAlarmsAdded);
    routeSlot(w, &Tvrgrdweb::remAlarms, &Director::onTvrgrdwebAlarmsRemoved);
    routeSlot(w, &Tvrgrdweb::updAlarms, &Director::onTvrgrdwebAlarmsChanged);
    routeSlot(w, &Tvrgrdweb::updCusts, &Director::onTvrgrdwebCustChanged);
    routeSlot(w, &Tvrgrdweb::updDevices, &Director::onTvrgrdwebObjChanged);
    routeSlot(w, &Tvrgrdweb::custinfo, &Director::onTvrgrdwebCustinfo);
    routeSlot(w, &Tvrgrdweb::planImage, &Director::onTvrgrdwebPlanImage);
    routeSlot(w, &Tvrgrdweb::placeImage, &Director::onTvrgrdwebPlaceImage);
    routeSlot(w, &Tvrgrdweb::tzinfo, &Director::onTvrgrdwebTzinfo);
}

Tvrkernel* Director::senderTvrkernel() const
{
    auto* tvrkernel = qobject_cast<Tvrkernel*>(sender());
    // Both the id and the pointer must match the current connection for that id. Otherwise the
    // slot gets null and ignores the signal.
    return tvrkernel && isCurrentConnection(tvrkernel->idtvrkernel, tvrkernel) ? tvrkernel : nullptr;
}

Tvrgrdweb* Director::senderTvrgrdweb() const
{
    auto* tvrgrdweb = qobject_cast<Tvrgrdweb*>(sender());
    return tvrgrdweb && isCurrentConnection(tvrgrdweb->id, tvrgrdweb) ? tvrgrdweb : nullptr;
}

bool Director::cugrdwebSelects(int idtvrgrdweb, const ReactarmAlarmTrid& trid) const
{
    // True only when a selection is active on this web service and kernel and holds a valid alarm
    // twid whose exec and alarm ids equal the trid's.
    return cugrdweb.isActive() && cugrdweb.idtvrgrdweb == idtvrgrdweb && cugrdweb.idkernel == trid.idKernel
           && cugrdweb.twid.valid && trid.idExec == cugrdweb.twid.idExec && trid.idAlarm == cugrdweb.twid.idAlarm;
}

// Kernel alarms. A new alarm of the card on screen re-reads the card before
// the alarm list hears of it.
void Director::onTvrkernelAlarmAdded(SharedAlarmrec alarm)
{
    // Taken off the connection's count even when dropped here.
    auto* from = qobject_cast<Tvrkernel*>(sender());
    // A count above zero after this alarm is taken means more alarms are queued, and it is passed
    // on as moreFollow.
    const bool moreFollow = from && from->takeQueuedAlarm() > 0;
    const Tvrkernel* k = senderTvrkernel();
    if (!k || !alarm)
        return;
    // The card and its object are rechecked before addTvrkernelAlarm is emitted; false is the flag
    // objChanged uses, while true is kept for state changes.
    checkCustUpdates(k->idtvrkernel, alarm->idcust);
    checkObjUpdates(k->idtvrkernel, alarm->idobj, false);
    emit addTvrkernelAlarm(k->idtvrkernel, alarm, moreFollow);
}

void Director::onTvrkernelAlarmRemoved(uint idalarm)
{
    if (const Tvrkernel* k = senderTvrkernel())
        emit delTvrkernelAlarm(k->idtvrkernel, idalarm);
}

void Director::onTvrkernelAlarmChanged(QSet<uint> idsalarm)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    for (uint idalarm : qAsConst(idsalarm))
        emit updTvrkernelAlarm(k->idtvrkernel, idalarm);
}

void Director::onTvrkernelAlarmpotsChanged()
{
    if (senderTvrkernel())
        updateAlarmpots();
}

void Director::onTvrkernelCustdiapsChanged()
{
    if (const Tvrkernel* k = senderTvrkernel())
        emit setCustdiaps(k->idtvrkernel, k->getCustdiaps());
}

void Director::onTvrkernelCommunitsChanged()
{
    if (const Tvrkernel* k = senderTvrkernel())
        emit setCommunits(k->idtvrkernel, k->getCommunits());
}

void Director::onTvrkernelCommunitsUpdated(QSet<int> idsobj)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    for (int idobj : qAsConst(idsobj))
        emit updCommunits(k->idtvrkernel, idobj);
}

void Director::onTvrkernelSkdreadersChanged()
{
    if (const Tvrkernel* k = senderTvrkernel())
        emit setSkdreaders(k->idtvrkernel, k->getSkdreaders());
}

void Director::onTvrkernelSkdreadersUpdated(QSet<int> idsobj)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    for (int idobj : qAsConst(idsobj))
        emit updSkdreaders(k->idtvrkernel, idobj);
}

void Director::onTvrkernelObjChanged(QSet<int> idsobj)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    const int id = k->idtvrkernel;
    for (int idobj : qAsConst(idsobj))
        checkObjUpdates(id, idobj, false);
}

void Director::onTvrkernelObjChangedState(QSet<int> idsobj)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    const int id = k->idtvrkernel;
    for (int idobj : qAsConst(idsobj))
        checkObjUpdates(id, idobj, true);
}

void Director::onTvrkernelObjChangedInfstate(QSet<QPairInt> ids)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    const int id = k->idtvrkernel;
    for (const QPairInt& pair : qAsConst(ids)) {
        // In each pair, first is the object id, rechecked as a state change, and the pair is then
        // emitted whole as an infstate result.
        checkObjUpdates(id, pair.first, true);
        emit updresultInfstate(id, pair.first, pair.second);
    }
}

void Director::onTvrkernelObjRemoved(QSet<int> idsobj)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    for (int idobj : qAsConst(idsobj))
        emit hasObjRemoves(k->idtvrkernel, idobj);
}

void Director::onTvrkernelCustChanged(QSet<int> idscust)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    const int id = k->idtvrkernel;
    for (int idcust : qAsConst(idscust))
        checkCustUpdates(id, idcust);
}

void Director::onTvrkernelPersonChanged(int idxo)
{
    if (const Tvrkernel* k = senderTvrkernel())
        checkPersonUpdates(k->idtvrkernel, idxo);
}

// Web-service alarms.
void Director::onTvrgrdwebAlarmsAdded(SharedReactarmAlarms alarms)
{
    const Tvrgrdweb* w = senderTvrgrdweb();
    if (!w)
        return;
    for (const SharedReactarmAlarm& alarm : qAsConst(alarms))
        emit addTvrgrdwebAlarm(w->id, alarm);
}

void Director::onTvrgrdwebAlarmsRemoved(QSet<ReactarmAlarmTrid> trids)
{
    const Tvrgrdweb* w = senderTvrgrdweb();
    if (!w)
        return;
    const int id = w->id;
    for (const ReactarmAlarmTrid& trid : qAsConst(trids)) {
        // The removal is announced before the selection is cleared, so removing the selected alarm
        // leaves nothing current.
        emit delTvrgrdwebAlarm(id, trid);
        if (cugrdwebSelects(id, trid))
            unCurrent();
    }
}

void Director::onTvrgrdwebAlarmsChanged(QSet<ReactarmAlarmTrid> trids)
{
    Tvrgrdweb* w = senderTvrgrdweb();
    if (!w)
        return;
    const int id = w->id;
    for (const ReactarmAlarmTrid& trid : qAsConst(trids)) {
        // Card info is asked for again only for the selected alarm, and only when both its kernel
        // and the selected card are known; the update is emitted for every trid either way.
        if (cugrdwebSelects(id, trid) && trid.idKernel != -1 && cugrdweb.idcust != -1)
            w->sendGetCustInfo(trid.idKernel, cugrdweb.idcust);
        emit updTvrgrdwebAlarm(id, trid);
    }
}

void Director::onTvrgrdwebCustChanged(QSet<ReactarmCustTwid> twids)
{
    Tvrgrdweb* w = senderTvrgrdweb();
    if (!w)
        return;
    const int id = w->id;
    for (const ReactarmCustTwid& twid : qAsConst(twids)) {
        emit updTvrgrdwebCust(id, twid);
        // A change to the card selected on this service and kernel asks the service for fresh card
        // info after the windows have been told.
        if (cugrdweb.isActive() && cugrdweb.idtvrgrdweb == id && cugrdweb.idkernel == twid.idKernel
            && cugrdweb.idcust == twid.idCust)
            w->sendGetCustInfo(twid.idKernel, twid.idCust);
    }
}

void Director::onTvrgrdwebObjChanged(QSet<ReactarmDeviceTwid> twids)
{
    const Tvrgrdweb* w = senderTvrgrdweb();
    if (!w)
        return;
    for (const ReactarmDeviceTwid& twid : qAsConst(twids))
        emit updTvrgrdwebObj(w->id, twid);
}

void Director::confirmTvrgrdwebAlarm(int idtvrgrdweb, ReactarmAlarmTrid trid)
{
    // The web-service map is read under its read lock while the decision is sent; an unknown id
    // sends nothing.
    QReadLocker locker(&tvrgrdwebsLock);
    if (Tvrgrdweb* w = tvrgrdwebs.value(idtvrgrdweb))
        w->sendSetAlarmreactViewDecision(trid.idKernel, trid.idExec, trid.idAlarm);
}

void Director::updateAlarmpots()
{
    SharedAlarmpots pots;
    {
        // Every kernel connection adds its pots to one list, in the map's order, under the kernel
        // map's read lock.
        QReadLocker locker(&tvrkernelsLock);
        const QList<Tvrkernel*> all = tvrkernels.values();
        for (const Tvrkernel* k : all)
            k->getAlarmpotsTo(pots);
    }
    bool hasWeb = false;
    {
        QReadLocker locker(&tvrgrdwebsLock);
        hasWeb = !tvrgrdwebs.isEmpty();
    }
    // Category 11 is shown unless the operator's profile hides it.
    bool showMobile = true;
    if (const SharedProfile profile = ProfileManager::getInstance()->current()) {
        // The profile is read between beginRead and endRead; without a current profile, category
        // 11 stays shown.
        profile->beginRead();
        showMobile = profile->intf.showAlarmPot;
        profile->endRead();
    }
    bool inserted = false;
    // i moves by hand. Inserting reactpot before the first pot with id 2 skips both it and that
    // pot, removing a pot 11 leaves i in place, and anything else moves on by one. Example: ids
    // 1,2,11,2 with a web service and showMobile false become 1,react,2,2.
    for (int i = 0; i < pots.size();) {
        const int idpot = pots.at(i)->id;
        if (idpot == 2 && hasWeb && !inserted) {
            pots.insert(i, reactpot);
            inserted = true;
            i += 2;
        } else if (idpot == 11 && !showMobile) {
            pots.removeAt(i);
        } else {
            ++i;
        }
    }
    // When a web service exists but no pot has id 2, the web-service pot goes at the end.
    if (hasWeb && !inserted)
        pots.append(reactpot);
    emit setAlarmpots(pots);
}
