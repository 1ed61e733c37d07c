// The operator's current selection: a Kernel card, object and alarm or a
// web-service card and alarm, its root card with the loops, the
// multi-selection and the planned selection.

#include "director/director.h"
#include "director/cmdtexts.h"

#include "core/profile/profilemanager.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"

#include <QMetaEnum>
#include <QPointer>

#include <algorithm>

namespace obj = velmor::tvra::obj;

namespace {

// The wait before a planned selection is applied. A new target restarts it, while planning the
// same target again does not.
constexpr int plannedDelayMs = 250;
// Selecting an object of this type without a card requests car information instead of card
// information.
constexpr int mobileType = 169;
// The drop right is both checked and used as the action's title when a card's alarms are dropped.
constexpr const char* cardDropRight = "action_Current_Droptk";

QString idsText(int idtvrkernel, int idcust, int idobj)
{
    return idText("tvrkernel", idtvrkernel) + ' ' + idText("cust", idcust) + ' ' + idText("obj", idobj);
}

// An alarm id of 0 is logged as an empty "alarm#".
QString idsText(int idtvrkernel, int idcust, int idobj, uint idalarm)
{
    return idsText(idtvrkernel, idcust, idobj) + ' '
           + QStringLiteral("alarm#%1").arg(idalarm == 0 ? QString() : QString::number(idalarm));
}

// The commands an alarm of the selection allows, each with the right it
// needs.
struct AlarmCommand
{
    // The command is added to or removed from the alarm commands depending on whether the
    // connection grants this right.
    Director::Actcmd cmd;
    const char* right;
};

// Walked in this order by applyAlarm for a mobile object whose alarm has idpot 11.
const AlarmCommand mobileAlarmCommands[] = {
    {Director::ReportOVDMpo, "action_Current_ReportOVD"},
    {Director::ReportPHMpo, "action_Current_ReportPH"},
    {Director::InspectResultMpo, "action_Current_InspectResult"},
    {Director::AlarmReasonMpo, "action_Current_AlarmReason"},
    {Director::GuardDecisionMpo, "action_Current_GuardDecision"},
    {Director::AutopsyMpo, "action_Current_Autopsy"},
    {Director::CallGZMpo, "action_Current_CallGZ"},
    {Director::ArriveGZMpo, "action_Current_ArriveGZ"},
    {Director::CancelGZMpo, "action_Current_CancelCallGZ"},
    {Director::CallReagMpo, "action_Current_CallReag"},
    {Director::CancelReagMpo, "action_Current_CancelReag"},
    {Director::DroptkMpo, "action_Current_Droptk"},
};

} // namespace

void Director::Current::put_alarm(Actcmd cmd, bool on)
{
    // The commands are a set, so putting one twice has no extra effect.
    if (on)
        actcmds.insert(cmd);
    else
        actcmds.remove(cmd);
}

void Director::Current::put(Skdcmd cmd, bool on)
{
    if (on)
        skdcmds.insert(cmd);
    else
        skdcmds.remove(cmd);
}

// Returns whether anything was selected before the reset. A partial reset keeps the ids, the
// request kind, the uids and the photo.
bool Director::Current::reset(bool full)
{
    const bool was = idtvrkernel != -1 || idcust != -1 || idobj != -1;
    pswrd.clear();
    suspended = isRT = isUktA = false;
    skdmode = Skdmode::none;
    for (QString& oth : oths)
        oth.clear();
    actcmds.clear();
    skdcmds.clear();
    if (full) {
        idtvrkernel = idcust = idobj = idxo = -1;
        // An all-ones alarm id cannot equal an id passed later, so the next applyAlarm always
        // recomputes, even for 0.
        idalarm = 0xFFFFFFFFu;
        req = CurrentReq::none;
        planUid = placeUid = idphoto = 0;
        xophoto.reset();
    }
    return was;
}

void Director::Cugrdweb::clear()
{
    idtvrgrdweb = idkernel = idcust = -1;
    // The web-side ids become -1 and the pending command ids become 0, so no late web answer
    // matches.
    twid = {};
    actcmds.clear();
    planCmdid = placeCmdid = tzCmdid = 0;
}

Director::CurrentResult Director::setCurrent(int idtvrkernel, int idcust, int idobj, uint idalarm)
{
    return setCurrent(idtvrkernel, idcust, idobj, idalarm, false, false, false);
}

Director::CurrentResult Director::setCurrent(int idtvrkernel, int idcust, int idobj)
{
    return setCurrent(idtvrkernel, idcust, idobj, 0, false, false, false);
}

void Director::setCurrent(CurrentItem item)
{
    // An item that is neither a Kernel item nor a web item clears the selection.
    if (item.isKernel)
        setCurrent(item.idtvrkernel, item.idcust, item.idobj, item.idalarm);
    else if (item.isGrdweb)
        setCurrentGrdweb(item);
    else
        unCurrent();
}

Director::CurrentResult Director::setCurrent(int idtvrkernel, int idcust, int idobj, uint idalarm, bool onlyexists,
                                             bool force, bool repeat)
{
    CurrentResult result = CurrentResult::none;
    // Any plan still waiting is cancelled.
    plannedTimer.stop();
    // A direct selection overtakes the plan: the same target may be planned
    // again afterwards.
    planned = Planned();
    // Clearing the web selection makes a Kernel selection and a web selection exclusive.
    cugrdweb.clear();
    {
        // A repeat is logged at debug level, while other selections are logged at info level.
        auto line = repeat ? qDebug().noquote() : qInfo().noquote();
        line << "[D$current] set" << idsText(idtvrkernel, idcust, idobj, idalarm);
        if (onlyexists)
            line << "E";
        if (force)
            line << "F";
        if (repeat)
            line << "R";
    }

    // Messages and questions go out once the map lock is released: their
    // receiver opens modal windows, whose event loop may run a reinit.
    QList<std::function<void()>> afterwards;
    {
        QReadLocker locker(&tvrkernelsLock);
        const Tvrkernel* tvrkernel = tvrkernelAt(idtvrkernel);
        // With onlyexists, a failed target leaves the current selection as it was. applyCurrent
        // and reCurrent rely on this.
        const auto clearUnlessOnlyexists = [&] {
            if (!onlyexists)
                clrCurrent(true);
        };
        // Each failure breaks out to the shared tail, which emits refresh and runs the deferred
        // messages.
        do {
            if (!tvrkernel) {
                clearUnlessOnlyexists();
                break;
            }
            const QString name = tvrkernel->name;
            // A connection that is not ready clears the selection. The error is deferred and
            // skipped on repeats.
            if (!tvrkernel->isReady()) {
                clearUnlessOnlyexists();
                if (!repeat)
                    afterwards << [this, name] { emit errormsg(0, tr("Пульт \"%1\" не активен").arg(name)); };
                break;
            }
            bool showClosedBranches = false;
            bool showInactiveOtvs = false;
            const auto readDiaps = [&](const Profile* profile) {
                showClosedBranches = profile->diaps.showClosedBranches;
                showInactiveOtvs = profile->diaps.showInactiveOtvs;
            };
            ProfileManager* profiles = ProfileManager::getInstance();
            bool hasProfile = false;
            profiles->read([&](Profile* profile) {
                if (profile) {
                    hasProfile = true;
                    readDiaps(profile);
                }
            });
            // Without a user profile, the embedded profile provides both display choices.
            if (!hasProfile)
                readDiaps(profiles->embedded().get());

            const SharedObjrec object = tvrkernel->objcache.get(idobj);
            if (!object) {
                clearUnlessOnlyexists();
                break;
            }
            bool allowed = false;
            bool active = false;
            int rootId = -1, rootCust = -1, rootType = -1, rootSubtype = -1;
            if (idcust != -1) {
                // A card needs its root found. It is allowed if either the card or the root card
                // is permitted, and it is active only if both the object and the root are active.
                if (!tvrkernel->objcache.getRootInfo(idobj, &rootId, &rootCust, &rootType, &rootSubtype)) {
                    clearUnlessOnlyexists();
                    break;
                }
                allowed = tvrkernel->allowCust(idcust) || tvrkernel->allowCust(rootCust);
                active = obj::isActive(object->flags) && tvrkernel->objcache.isActive(rootId);
            } else {
                allowed = tvrkernel->allowObj(idobj);
                active = obj::isActive(object->flags);
            }
            const QString custzonenum = tvrkernel->custcache.getCustzonenum(idcust);
            if (!allowed) {
                result = CurrentResult::norights;
                if (!repeat) {
                    afterwards << [this, custzonenum, name] {
                        emit errormsg(-1, tr("У вас нет прав на просмотр карточки №%1 пульта \"%2\"")
                                              .arg(custzonenum, name));
                    };
                }
                clearUnlessOnlyexists();
                break;
            }
            // An inactive object is still shown if closed branches are shown, or if inactive Otvs
            // are shown and the object or its root is an Otv.
            const bool inactiveShown
                = !active
                  && (showClosedBranches
                      || (showInactiveOtvs
                          && (obj::isAnyOtv(object->type, object->subtype) || obj::isAnyOtv(rootType, rootSubtype))));
            if (!active && !inactiveShown) {
                // The drop question is offered only when the alarm cache still holds an alarm for
                // this card, and never on a repeat.
                if (!repeat && tvrkernel->alarmcache.containsCust(idcust)) {
                    // The answer comes after a reinit may have given the id
                    // to another server: the command goes only to this one.
                    QPointer<Tvrkernel> asked(const_cast<Tvrkernel*>(tvrkernel));
                    afterwards << [this, asked, idtvrkernel, idcust, custzonenum, name] {
                        const auto consumer = [this, asked, idtvrkernel, idcust](int choice) {
                            // Only choice 1 sends the drop. Any other answer does nothing.
                            if (choice != 1)
                                return;
                            // Dropping the card's alarms needs the drop right,
                            // as every other drop does.
                            sendChecked(
                                idtvrkernel, cardDropRight,
                                [asked](const Tvrkernel* now) {
                                    // The check passes when the right is held or when the
                                    // connection under this id is no longer the asked one. The
                                    // sender then refuses the command.
                                    return now != asked.data() || now->rights.hasAction(QLatin1String(cardDropRight));
                                },
                                Tvrkernel::actionTitle(QLatin1String(cardDropRight)),
                                [asked, idcust](Tvrkernel* now) {
                                    // The command is sent only to the connection that was asked.
                                    // Otherwise the send returns false.
                                    return now == asked.data() && now->sendCustcmd(206, idcust, -1, QString(), 0, 0);
                                });
                        };
                        emit operact(consumer, tr("Сбросить тревогу по текущей карточке"),
                                     {tr("Карточка: %1").arg(custzonenum), tr("Пульт: %1").arg(name),
                                      tr("Прибор не активен, но есть тревога")},
                                     QString(), QString(), QString());
                    };
                }
                result = CurrentResult::inactive;
                clearUnlessOnlyexists();
                break;
            }

            const bool same
                = idtvrkernel == current.idtvrkernel && idcust == current.idcust && idobj == current.idobj;
            // The same target without force only updates the alarm. No requests are sent and no
            // panel is cleared.
            if (same && !force) {
                result = CurrentResult::success;
                applyAlarm(tvrkernel, idalarm);
                break;
            }
            // sameCard lets a change of object within one card keep the card images.
            const bool sameCard = idtvrkernel == current.idtvrkernel && idcust == current.idcust && idcust >= 0;
            // A repeat keeps the record's request kind, extra fields and uids, and sends no
            // questions, messages or history request.
            if (!repeat)
                current.reset(true);
            current.idtvrkernel = idtvrkernel;
            current.idcust = idcust;
            current.idobj = idobj;
            // clrCurrent(false) clears the panels and does a partial reset that keeps the ids just
            // set.
            if (!repeat)
                clrCurrent(false);

            bool rootSet = false;
            if (idcust == -1) {
                qInfo().noquote() << "[D$current] allow" << idsText(idtvrkernel, idcust, idobj);
                rootSet = setCurroot(idtvrkernel, -1, idobj, force);
                if (!same)
                    emit currentChanged(idtvrkernel, -1, idobj, -1);
                // The subtype chooses the car panel: 20 gives the ambulance panel, a person-style
                // car gives the person panel, and any other car gives the vehicle panel.
                if (object->type == mobileType) {
                    if (!repeat) {
                        if (object->subtype == 20)
                            doCurrentReqinfo(CurrentReq::carinfoSmp);
                        else if (obj::canCarXo(mobileType, object->subtype) && obj::isCarXo(object.data()))
                            doCurrentReqinfo(CurrentReq::carinfoXo);
                        else
                            doCurrentReqinfo(CurrentReq::carinfoAuto);
                        getHistory(0);
                    }
                    // Car information is requested again even on a repeat, so that changes reach
                    // the panels.
                    const_cast<Tvrkernel*>(tvrkernel)->sendGetCarinfo(idobj);
                    result = CurrentResult::success;
                }
            } else {
                const int iddiap = tvrkernel->custcache.getIdDiap(idcust);
                qInfo().noquote() << "[D$current] allow" << idsText(idtvrkernel, idcust, idobj);
                // The root card's loops are rebuilt under the root card, which may differ from the
                // card selected.
                rootSet = setCurroot(idtvrkernel, rootCust, rootId, force);
                if (!same) {
                    emit currentChanged(idtvrkernel, idcust, idobj, iddiap);
                    if (!sameCard)
                        emit updCustimgs();
                }
                if (!repeat) {
                    doCurrentReqinfo(CurrentReq::custinfo);
                    getHistory(0);
                }
                auto* sender = const_cast<Tvrkernel*>(tvrkernel);
                // Card and premises information are requested on every pass, including repeats.
                sender->sendGetCustinfo(idcust);
                sender->sendGetCustxka(idcust);
                result = CurrentResult::success;
            }
            // The inactive notice is shown only when the root was newly set.
            if (rootSet && inactiveShown && !repeat)
                afterwards << [this] { emit errormsg(-1, tr("Прибор не активен")); };
            // Reached on every successful path, so the alarm and its commands always follow the
            // selection.
            applyAlarm(tvrkernel, idalarm);
        } while (false);
        // refresh is emitted for every outcome while the lock is still held. Only the deferred
        // emits wait until after it is released.
        emit refresh();
    }
    // The deferred emits run in the order they were queued.
    for (const auto& emitIt : qAsConst(afterwards))
        emitIt();
    qInfo().noquote() << "[D$current] result" << idsText(idtvrkernel, idcust, idobj, idalarm)
                      << QMetaEnum::fromType<CurrentResult>().valueToKey(int(result));
    return result;
}

// The alarm of the selection and the commands it allows. Commands put for an
// earlier alarm of the same selection stay until the record is reset.
void Director::applyAlarm(const Tvrkernel* tvrkernel, uint idalarm)
{
    // The same alarm is re-announced with idpot -1 and its commands are not recomputed.
    if (idalarm == current.idalarm) {
        emit currentAlarm(current.idtvrkernel, idalarm, -1);
        return;
    }
    current.idalarm = idalarm;
    // An alarm id of 0 has no pot, so none of the idpot conditions below match.
    const int idpot = idalarm == 0 ? -1 : tvrkernel->alarmcache.getIdPot(idalarm);
    const auto put = [&](Actcmd cmd, const char* right) {
        current.put_alarm(cmd, tvrkernel->rights.hasAction(QLatin1String(right)));
    };
    if (current.idcust == -1) {
        const SharedObjrec object = tvrkernel->objcache.get(current.idobj);
        // For an object selection, a mobile object with idpot 11 gets the whole mobile table. Any
        // object with idpot 13 gets only the drop command.
        if (idpot == 11 && object && object->type == mobileType) {
            for (const AlarmCommand& command : mobileAlarmCommands)
                put(command.cmd, command.right);
        } else if (idpot == 13) {
            put(Droptk, "action_Current_Droptk");
        }
    } else {
        // For a card, every known pot except 11 allows the patrol mark. Pots 1 and 2 also add
        // their move commands.
        if (idpot >= 0 && idpot != 11)
            put(PatrolMark, "action_Current_PatrolMark");
        if (idpot == 1)
            put(MovTrouble2Alarm, "action_Current_Trouble2Alarm");
        if (idpot == 2) {
            put(MovAlarm2Long, "action_Current_Alarm2Long");
            put(MovAlarm2LongTemp, "action_Current_Alarm2LongTemp");
        }
    }
    emit currentAlarm(current.idtvrkernel, idalarm, idpot);
}

void Director::setCurrentCust(int idtvrkernel, int idcust, bool force)
{
    // If the card has no object in the cache, nothing is selected.
    const int idobj = readTvrkernel(idtvrkernel, -1,
                                    [idcust](const Tvrkernel* k) { return k->objcache.getIdByCustId(idcust); });
    if (idobj >= 0)
        setCurrent(idtvrkernel, idcust, idobj, 0, false, force, false);
}

void Director::setCurrentObj(int idtvrkernel, int idobj, bool force)
{
    if (idobj < 0)
        return;
    // An object with no card gives -1, which makes this an object selection.
    const int idcust
        = readTvrkernel(idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->objcache.getCustId(idobj); });
    setCurrent(idtvrkernel, idcust, idobj, 0, false, force, false);
}

// The plan is compared with only while its timer runs: once applied,
// cancelled or overtaken by a selection the same target can be planned again.
void Director::planCurrent(int idtvrkernel, int idcust, int idobj, uint idalarm)
{
    // Planning the target that is already selected only cancels any pending plan.
    if (idtvrkernel == current.idtvrkernel && idcust == current.idcust && idobj == current.idobj) {
        plannedTimer.stop();
        planned = Planned();
        return;
    }
    // The same target already waiting keeps its timer, so repeated plans do not delay it.
    if (plannedTimer.isActive() && idtvrkernel == planned.idtvrkernel && idcust == planned.idcust
        && idobj == planned.idobj)
        return;
    plannedTimer.stop();
    // The alarm is not stored, so applyCurrent always selects with alarm 0.
    planned = {idtvrkernel, idcust, idobj};
    qDebug().noquote() << "[D$current] plan" << idsText(idtvrkernel, idcust, idobj, idalarm)
                       << QStringLiteral("delay:%1").arg(plannedDelayMs);
    plannedTimer.start(plannedDelayMs);
}

void Director::applyCurrent()
{
    // The plan is emptied before applying, and onlyexists keeps the selection if the target fails.
    const Planned target = std::exchange(planned, Planned());
    setCurrent(target.idtvrkernel, target.idcust, target.idobj, 0, true, false, false);
}

void Director::unCurrent()
{
    // force makes even an empty target pass the sameness check.
    setCurrent(-1, -1, -1, 0, false, true, false);
}

void Director::reCurrent(bool lite)
{
    // lite selects the repeat path: no reset, no questions and no history request, but the card or
    // car information is asked for again.
    setCurrent(current.idtvrkernel, current.idcust, current.idobj, current.idalarm, true, true, lite);
}

void Director::notyCurrent(bool diap)
{
    int iddiap = -1;
    if (diap) {
        const int idobj = current.idobj;
        // The range is looked up only when asked for. Otherwise -1 is sent.
        iddiap = readTvrkernel(current.idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->getDiapId(idobj); });
    }
    emit currentNoty(current.idtvrkernel, current.idcust, current.idobj, iddiap);
}

void Director::clrCurrent(bool reset)
{
    // A full clear also drops the multi-selection, the root card and the card images.
    // currentChanged fires only if something was selected.
    if (reset) {
        qInfo().noquote() << "[D$current] clear R";
        if (current.reset(true))
            emit currentChanged(-1, -1, -1, -1);
        clrCurange();
        clrCurroot(true);
        emit clrCustimgs();
    } else {
        qDebug().noquote() << "[D$current] clear";
        current.reset(false);
    }
    // Every panel is cleared in both modes.
    emit clrHistory();
    emit clrXoinfos();
    emit clrCustinfo();
    emit clrCarinfoAuto();
    emit clrCarinfoSmp();
    emit clrCarinfoXo();
    emit clrCustxka();
    emit clrTzinfo();
}

// Returns true only when a card root has been rebuilt. An object root, an unknown connection or an
// unchanged root gives false.
bool Director::setCurroot(int idtvrkernel, int idcust, int idobj, bool force)
{
    qInfo().noquote() << "[D$curroot] set" << idsText(idtvrkernel, idcust, idobj) << (force ? "F" : "");
    QReadLocker locker(&tvrkernelsLock);
    const Tvrkernel* tvrkernel = tvrkernelAt(idtvrkernel);
    if (!tvrkernel) {
        clrCurroot(true);
        return false;
    }
    // Without force, an unchanged root keeps its loops and sends no signal.
    if (!force && idtvrkernel == curroot.idtvrkernel && idcust == curroot.idcust && idobj == curroot.idobj)
        return false;
    curroot.objs.clear();
    curroot.custs.clear();
    curroot.rootobjs.clear();
    curroot.idtvrkernel = idtvrkernel;
    curroot.idcust = idcust;
    curroot.idobj = idobj;
    // The root object always counts as part of its own card.
    curroot.rootobjs.insert(idobj);

    if (idcust != -1) {
        emit currootChanged(idtvrkernel, idcust, idobj, tvrkernel->custcache.getCustzonenum(idcust), QString());
        const SharedObjrec root = tvrkernel->objcache.get(idobj);
        // For type 157 with subtype 605, only children of type 162 whose subtype is not 7, 11 or
        // 20 are listed as loops.
        const bool listAll = !(root && root->type == 157 && root->subtype == 605);
        QList<QPair<int, int>> pairs;
        tvrkernel->objcache.foreachChildren(
            idobj,
            [&](velmor::tvra::Objrec* child) {
                const int c = child->idcust;
                const int t = child->type;
                const int s = child->subtype;
                if (c >= 0) {
                    // A child with a card that is neither listed nor transparent returns false
                    // before being added to objs or custs.
                    const bool listed = (t == 162 && s != 7 && s != 11 && s != 20) || (t == 162 && s == 11 && listAll)
                                        || (t == 182 && s == 2 && listAll);
                    if (listed)
                        pairs.append({child->id, c});
                    else if (!obj::isTransparent(t, s))
                        return false;
                }
                // Children of the root's own card join rootobjs as well.
                if (c == idcust && idcust >= 0)
                    curroot.rootobjs.insert(child->id);
                curroot.objs.insert(child->id);
                // Children without a card also add their negative id to custs.
                curroot.custs.insert(c);
                return true;
            },
            true, true);
        emit setLoops(idtvrkernel, pairs);
        return true;
    }
    if (idobj != -1) {
        const SharedObjrec object = tvrkernel->objcache.get(idobj);
        QString title;
        QString descr;
        if (object) {
            title = object->label.text();
            // Objects that can be a person-style car are described as client or vehicle. Other
            // objects get their subtype name.
            if (obj::canCarXo(object->type, object->subtype))
                descr = obj::isCarXo(object.data()) ? tr("Клиент") : tr("Транспортное средство");
            else
                descr = obj::subtype::toString(object->type, object->subtype, false, true);
        }
        emit currootChanged(idtvrkernel, -1, idobj, title, descr);
        emit setLoops(idtvrkernel, {});
    }
    return false;
}

void Director::clrCurroot(bool reset)
{
    if (reset) {
        qInfo().noquote() << "[D$curroot] clear R";
        // currootChanged fires only if a root was set, but the loops are cleared every time.
        const bool was = curroot.idtvrkernel != -1 || curroot.idcust != -1 || curroot.idobj != -1;
        curroot = Curroot();
        if (was)
            emit currootChanged(-1, -1, -1, QString(), QString());
    } else {
        qDebug().noquote() << "[D$curroot] clear";
    }
    emit clrLoops();
}

void Director::setCurange(QList<CurangeItem>& ids)
{
    // Both the old and the new members are refreshed, so unmarked and newly marked loops redraw. A
    // member in both sets gets two updates.
    const QSet<CurangeItem> old = std::exchange(curange, QSet<CurangeItem>(ids.cbegin(), ids.cend()));
    qInfo().noquote() << "[D$curange] set" << curange;
    emit curangeChanged();
    for (const CurangeItem& item : old)
        emit updLoopCust(item.idtvrkernel, item.idcust);
    for (const CurangeItem& item : qAsConst(curange))
        emit updLoopCust(item.idtvrkernel, item.idcust);
}

void Director::clrCurange()
{
    qInfo().noquote() << "[D$curange] clear";
    const QSet<CurangeItem> old = std::exchange(curange, {});
    emit curangeChanged();
    for (const CurangeItem& item : old)
        emit updLoopCust(item.idtvrkernel, item.idcust);
}

// An object without a card (idcust < 0) matches only the entry with the same three ids and alarm
// 0.
bool Director::inCurange(int idtvrkernel, int idcust, int idobj) const
{
    // A card is marked whichever of its alarms the selection names.
    if (idcust < 0)
        return curange.contains(CurangeItem(idtvrkernel, idcust, idobj, 0));
    // For a card, only the connection and card are compared, so any object or alarm entry of that
    // card counts.
    return std::any_of(curange.cbegin(), curange.cend(), [idtvrkernel, idcust](const CurangeItem& item) {
        return item.idtvrkernel == idtvrkernel && item.idcust == idcust;
    });
}

void Director::setCurrentGrdweb(const CurrentItem& item)
{
    {
        auto line = qDebug().noquote();
        line << "[D$cugrdweb] set" << QStringLiteral("tvrgrdweb#%1").arg(item.idtvrgrdweb)
             << QStringLiteral("kernel#%1").arg(item.idkernel) << QStringLiteral("cust#%1").arg(item.idcust)
             << QStringLiteral("obj#%1").arg(item.idcust);
        if (item.twid.valid)
            line << QStringLiteral("exec#%1/alarm#%2").arg(item.twid.idExec).arg(item.twid.idAlarm);
    }
    // This compares server, kernel and card only. A differing twid is handled below.
    const bool namesSelected = cugrdweb.isActive() && cugrdweb.idtvrgrdweb == item.idtvrgrdweb
                               && cugrdweb.idkernel == item.idkernel && cugrdweb.idcust == item.idcust;
    // For another card, unCurrent clears the Kernel selection and the web selection before the new
    // one is set.
    if (!namesSelected)
        unCurrent();
    bool unknown = false;
    {
        QReadLocker locker(&tvrgrdwebsLock);
        Tvrgrdweb* tvrgrdweb = tvrgrdwebs.value(item.idtvrgrdweb);
        if (!tvrgrdweb) {
            unknown = true;
        } else if (!(namesSelected && cugrdweb.twid == item.twid)) {
            cugrdweb.actcmds.clear();
            cugrdweb.planCmdid = cugrdweb.placeCmdid = cugrdweb.tzCmdid = 0;
            cugrdweb.idtvrgrdweb = item.idtvrgrdweb;
            cugrdweb.idkernel = item.idkernel;
            cugrdweb.idcust = item.idcust;
            cugrdweb.twid = item.twid;
            clrCurrent(false);
            // Card information is asked for only for a positive card id.
            if (item.idcust > 0) {
                emit reqCustinfo();
                tvrgrdweb->sendGetCustInfo(item.idkernel, item.idcust);
            }
            if (item.twid.valid)
                tvrgrdweb->sendGetAlarmreact(item.idkernel, item.twid.idExec, item.twid.idAlarm);
        }
    }
    // If the server vanished while its card was shown, the selection is cleared. For another card,
    // unCurrent has already run.
    if (unknown && namesSelected)
        unCurrent();
}

bool Director::hasActcmd(Actcmd cmd) const
{
    // While the web selection is active, only its own commands count.
    return cugrdweb.isActive() ? cugrdweb.actcmds.contains(cmd) : current.actcmds.contains(cmd);
}

bool Director::hasSkdcmd(Skdcmd cmd) const
{
    // Skd commands never apply to the web selection.
    return !cugrdweb.isActive() && current.skdcmds.contains(cmd);
}

void Director::doCurrentReqinfo(CurrentReq req)
{
    current.req = req;
    qDebug().noquote() << "[D$current] req" << QMetaEnum::fromType<CurrentReq>().valueToKey(int(req));
    // CurrentReq::none records the kind and emits nothing.
    switch (req) {
    case CurrentReq::custinfo: emit reqCustinfo(); break;
    case CurrentReq::carinfoAuto: emit reqCarinfoAuto(); break;
    case CurrentReq::carinfoSmp: emit reqCarinfoSmp(); break;
    case CurrentReq::carinfoXo: emit reqCarinfoXo(); break;
    case CurrentReq::none: break;
    }
}

void Director::checkObjUpdates(int idtvrkernel, int idobj, bool cardonly)
{
    // With cardonly, a change re-selects only when the selection is a card.
    if (current.idobj >= 0 && current.idtvrkernel == idtvrkernel && current.idobj == idobj
        && (!cardonly || current.idcust >= 0))
        reCurrent(true);
    if (curroot.idobj >= 0 && curroot.idtvrkernel == idtvrkernel) {
        // The root itself gets a full update, while any other object of the root's tree gets a
        // loop update.
        if (curroot.idobj == idobj)
            emit currootUpdated();
        else if (curroot.objs.contains(idobj))
            emit updLoopObj(idtvrkernel, idobj);
    }
    emit hasObjUpdates(idtvrkernel, idobj);
}

void Director::checkCustUpdates(int idtvrkernel, int idcust)
{
    if (current.idcust >= 0 && current.idtvrkernel == idtvrkernel && current.idcust == idcust)
        reCurrent(true);
    if (curroot.idcust >= 0 && curroot.idtvrkernel == idtvrkernel) {
        if (curroot.idcust == idcust)
            emit currootUpdated();
        else if (curroot.custs.contains(idcust))
            emit updLoopCust(idtvrkernel, idcust);
    }
    emit hasCustUpdates(idtvrkernel, idcust);
}

void Director::onTvrkernelSettedCust(int idcust)
{
    // Changes from senders that are not Kernel connections (a negative id) are ignored.
    const int id = senderTvrkernelId();
    if (id >= 0)
        checkCustUpdates(id, idcust);
}

void Director::onTvrkernelSettedObj(int idobj)
{
    // Object changes reported this way are not acted on here.
    Q_UNUSED(idobj)
}

void Director::checkPersonUpdates(int idtvrkernel, int idxo)
{
    // Only the person stored by a car answer triggers a re-select.
    if (current.idxo >= 0 && current.idtvrkernel == idtvrkernel && current.idxo == idxo)
        reCurrent(true);
}

// Returns true once the card is found, even without an alarm. idalarm and idpot are written only
// when the card has an alarm.
bool Director::findCust(int idtvrkernel, int custnum, int zonenum, int& idcust, int& idobj, int* idalarm, int* idpot)
{
    QString name;
    {
        QReadLocker locker(&tvrkernelsLock);
        const Tvrkernel* tvrkernel = tvrkernelAt(idtvrkernel);
        if (tvrkernel) {
            name = tvrkernel->name;
            idcust = tvrkernel->custcache.getIdCust(custnum, zonenum);
            if (idcust >= 0) {
                idobj = tvrkernel->objcache.getIdByCustId(idcust);
                if (idalarm) {
                    // The alarm used is the first one the alarm cache returns for the card.
                    if (const SharedAlarmrec alarm = tvrkernel->alarmcache.getByIdCust(idcust)) {
                        *idalarm = int(alarm->idalarm);
                        if (idpot)
                            *idpot = alarm->idpot;
                    }
                }
                return true;
            }
        }
    }
    // The error goes out after the lock is released. The connection name stays empty if the
    // connection is unknown.
    emit errormsg(-1, tr("Карточка №%1 пульта \"%2\" не найдена").arg(velmor::tvra::toCustzonenum(custnum, zonenum), name));
    return false;
}

void Director::getCurrent(int& idtvrkernel, int& idcust, int& idobj) const
{
    idtvrkernel = current.idtvrkernel;
    idcust = current.idcust;
    idobj = current.idobj;
}

void Director::getCurrent(int& idtvrkernel, int& idcust, int& idobj, uint& idalarm) const
{
    getCurrent(idtvrkernel, idcust, idobj);
    idalarm = current.idalarm;
}

void Director::getCurrent(int& idtvrkernel, int& idcust, int& idobj, uint& idalarm, bool& online) const
{
    getCurrent(idtvrkernel, idcust, idobj, idalarm);
    // online is false when the connection is not ready.
    online = readTvrkernel(current.idtvrkernel, false, [](const Tvrkernel* k) { return k->isReady(); });
}

void Director::getCurrent(int& idtvrkernel, int& idcust, int& idobj, uint& idalarm, bool& online, bool& isRT,
                          bool& isUktA, Skdmode& skdmode) const
{
    getCurrent(idtvrkernel, idcust, idobj, idalarm, online);
    isRT = current.isRT;
    isUktA = current.isUktA;
    skdmode = current.skdmode;
}

uint Director::getCurrentIdAlarm(int idreact) const
{
    const int idcust = current.idcust;
    const int idobj = current.idobj;
    // 0 is returned when the connection is not found.
    return readTvrkernel(current.idtvrkernel, 0u, [=](const Tvrkernel* k) {
        return k->alarmreacts.getIdAlarm(idreact, idcust, idobj);
    });
}

bool Director::isCurrentAlarm(int idtvrkernel, uint idalarm) const
{
    // A current alarm id of 0 matches any alarm on any connection.
    return current.idalarm == 0 || (current.idtvrkernel == idtvrkernel && current.idalarm == idalarm);
}

SharedObjrec Director::getCurrentObj(int& idtvrkernel) const
{
    idtvrkernel = current.idtvrkernel;
    return getObj(idtvrkernel, current.idobj);
}

SharedObjrec Director::getCurrootObj(int& idtvrkernel) const
{
    idtvrkernel = curroot.idtvrkernel;
    return getObj(idtvrkernel, curroot.idobj);
}

bool Director::getCurrootCust(QString& num, QString& name) const
{
    const int idcust = curroot.idcust;
    return readTvrkernel(curroot.idtvrkernel, false, [&](const Tvrkernel* k) {
        int custnum = 0;
        num = k->custcache.getCustzonenum(idcust, &custnum);
        name = k->custcache.getName(idcust);
        return custnum > 0;
    });
}

bool Director::getCurrentScheme(int& idtvrkernel, int& idscheme) const
{
    idtvrkernel = current.idtvrkernel;
    const int idcust = current.idcust;
    // Only a positive scheme id counts as found.
    idscheme = readTvrkernel(idtvrkernel, 0, [idcust](const Tvrkernel* k) { return k->custcache.getIdScheme(idcust); });
    return idscheme > 0;
}

bool Director::getCurrootScheme(int& idtvrkernel, int& idscheme) const
{
    idtvrkernel = curroot.idtvrkernel;
    const int idcust = curroot.idcust;
    idscheme = readTvrkernel(idtvrkernel, 0, [idcust](const Tvrkernel* k) { return k->custcache.getIdScheme(idcust); });
    return idscheme > 0;
}

bool Director::getCurrentDict(int iddict, QList<QSharedPointer<velmor::tvra::Dinode>>& list) const
{
    return getDict(current.idtvrkernel, iddict, list, true);
}

bool Director::isExistCurrentCustidInReact(int idreact) const
{
    const Tvrkernel* tvrkernel = tvrkernels.value(current.idtvrkernel);
    // The check is made against the selected card on the selected connection.
    return tvrkernel && tvrkernel->isExistCurrentCustidInReact(current.idcust, idreact);
}
