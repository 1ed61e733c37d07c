// Answers to the card requests of the selection: each is matched to the
// selection of the moment it arrives (a card by connection and card, a car by
// connection and object, images by the uid or command id stored when they
// were asked for) and dropped without a trace otherwise. The accepted ones
// complete the selection's record and reach the panels as one signal each.

#include "director/director.h"

#include "core/profile/profilemanager.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"

namespace obj = velmor::tvra::obj;
using velmor::tvra::Xoinfo;

namespace {

// The operator's choice to show the schedules' own names.
bool showTzname()
{
    // Starts false, so a call where the reader passes a null profile leaves the schedules' own
    // names hidden.
    bool show = false;
    ProfileManager::getInstance()->read([&show](Profile* profile) {
        if (profile)
            show = profile->intf.showTzname;
    });
    return show;
}

// The first responsible person of the list (status code 1), taken out of it.
SharedXoinfo takeResponsible(SharedXoinfos& list)
{
    // Scans in list order, so the earliest entry with status 1 wins and null entries are skipped.
    // For example, statuses [2, 1, 1] take the entry at index 1 and leave [2, 1] in the list for
    // the people panel.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) && list.at(i)->statusCode == 1)
            return list.takeAt(i);
    }
    // An empty pointer means no entry qualified, which includes an empty list. The list is then
    // left as it was.
    return {};
}

// Every web-service date is shown in the same default date-time format.
QString dateTimeText(const QDateTime& dt)
{
    return velmor::tvra::toString(dt, velmor::tvra::DateTimeFmt::Default);
}

} // namespace

// Answers the sendGetCustinfo that setCurrent sends when a card is selected. Its values reach the
// panels through setTvrkernelCustinfo, and the schedules, people and action commands follow in
// their own signals.
void Director::onTvrkernelCustinfo(int idcust, int state, QString num, QString name, QString address,
                                   QString tactic, QStringList phones, QString phone1, int phone1type,
                                   QString front, QString floor, QString rooms, QString wtotal, QString wfront,
                                   QString wside, QString wback, QString contract, QStringList contractinfo,
                                   QString specnaz, QString comment, QString penal, QString type, QString clas,
                                   QString pswrd, QString objopen, int timeout, int timeenter, QString objtype,
                                   QString serial, QString ident, QString xoname, QString techman, QString servorg,
                                   int smsinformstate, QString cardstate, QString cardstatedt,
                                   QString cardstateext, int cardstatus, QString cardstatusdt, int cardstatusext,
                                   QString operaction, QString operactiondt, QString operactionext,
                                   SharedXoinfos xoinfos, bool islongarm, SharedTzrec tzregime,
                                   SharedTzrec tztrouble, SharedTzrec tzdisarm)
{
    const Tvrkernel* k = senderTvrkernel();
    // current.idcust < 0 covers both an object selection and no selection, and no card answer
    // belongs to either.
    if (!k || current.idcust < 0 || current.idtvrkernel != k->idtvrkernel || idcust != current.idcust)
        return;
    const int id = k->idtvrkernel;
    qDebug().noquote() << "[D$current]" << "custinfo" << QStringLiteral("tvrkernel#%1").arg(id)
                       << QStringLiteral("cust#%1").arg(idcust) << QStringLiteral("obj#%1").arg(current.idobj);
    // Both values stay on the record until current.reset clears them. The suspension flag is true
    // only when the contract text contains the marker exactly, because QString::contains compares
    // case-sensitively by default.
    current.pswrd = pswrd;
    current.suspended = contract.contains(QStringLiteral("ПРИОСТАНОВ"));

    // A negative idorgreag means the card has no default react organisation, and reagorgDef is
    // then left empty.
    const int idorgreag = k->custcache.getIdOrgreag(idcust);
    const QSet<int> reactIds = k->alarmreacts.getReactIds(idcust);
    {
        // No cache lock is held across the signals: every look-up takes its
        // cache's lock for itself, so this thread never holds two cache locks
        // while a link thread writes them.
        const SharedObjrec object = k->objcache.get(current.idobj);

        // For objects of type 162 or 182, the server's type text is replaced by the subtype name
        // with the local address in parentheses. For example, a local address of 3 gives "<subtype
        // name>(3)".
        if (object && (object->type == 162 || object->type == 182))
            type = QStringLiteral("%1(%2)")
                       .arg(obj::subtype::toString(object->type, object->subtype, false, false))
                       .arg(object->localaddr);
        // An empty ident falls back to the luid of the root card's object. A negative luid leaves
        // ident empty.
        if (ident.isEmpty()) {
            const int luid = k->objcache.getLuid(curroot.idobj);
            if (luid >= 0)
                ident = QString::number(luid);
        }
        // A literal "0" counts as no value, whether it came from the server or from the luid
        // fallback. The serial is treated the same way.
        if (ident == QLatin1String("0"))
            ident.clear();
        if (serial == QLatin1String("0"))
            serial.clear();

        const QString reagorgDef = idorgreag >= 0 ? k->objcache.getLabel(idorgreag) : QString();
        QStringList reagorgsUse;
        // Only reactions for which getLabelIf with 360 succeeds are listed. The order follows QSet
        // iteration and is therefore unspecified.
        for (int idreact : reactIds) {
            QString label;
            if (k->objcache.getLabelIf(idreact, 360, label))
                reagorgsUse << label;
        }
        // The five extra fields come from the record, where onTvrkernelCustoths writes them. If
        // that answer has not arrived yet, they are the empty strings left by reset.
        const QStringList oths(std::begin(current.oths), std::end(current.oths));
        const bool showname = showTzname();

        // The raw schedules go out first. The wrapped copies built below are only for the card
        // panel.
        emit setTzinfo(tzregime, tztrouble, tzdisarm);
        // The three wrappers get the raw pointers. deleteLater instead of delete keeps them alive
        // past the emit, until the event loop next runs deferred deletions.
        CurrentTz* regime = CurrentTz::from(tzregime.data(), showname);
        CurrentTz* trouble = CurrentTz::from(tztrouble.data(), showname);
        CurrentTz* disarm = CurrentTz::from(tzdisarm.data(), showname);
        emit setTvrkernelCustinfo(id, idcust, state, num, name, address, tactic, phones, phone1, phone1type, front,
                                  floor, rooms, wtotal, wfront, wside, wback, contract, contractinfo, specnaz, oths,
                                  comment, penal, type, clas, pswrd, objopen, timeout, timeenter, objtype, serial,
                                  ident, xoname, techman, smsinformstate, cardstate, cardstatedt, cardstateext,
                                  cardstatus, cardstatusdt, cardstatusext, operaction, operactiondt, operactionext,
                                  islongarm, reagorgDef, reagorgsUse, servorg, regime, trouble, disarm);
        regime->deleteLater();
        trouble->deleteLater();
        disarm->deleteLater();
        // The people list is passed on exactly as received, without the responsible-person split
        // that car answers get.
        emit setTvrkernelXoinfos(id, xoinfos);

        // Action commands are built from the object record, so they are refreshed only when the
        // cache still holds that object.
        if (object)
            putActcmds(k, object.data(), islongarm);
    }
    // Every accepted answer ends with one refresh, emitted after all the card signals.
    emit refresh();
}

// Accepted only for the selected card on the selection's connection: a late
// answer for a card the operator has left would show that card's entrance
// and premises under the new selection.
void Director::onTvrkernelCustxka(int idcust, QString front, QString frontcode, QString floor, QString rooms,
                                  QString wtotal, QString wfront, QString wback, QString wside, QString balkon,
                                  QString building, QString objopen, QString descr, QString addinfo,
                                  QString lockinfo, SharedXoinfos xoinfolist, QString route)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k || current.idcust < 0 || current.idtvrkernel != k->idtvrkernel || idcust != current.idcust)
        return;
    // Nothing is stored on the record here: the premises panel gets these values only through this
    // signal.
    emit setCustxka(front, frontcode, floor, rooms, wtotal, wfront, wback, wside, balkon, building, objopen, descr,
                    addinfo, lockinfo, xoinfolist, route);
}

// Fills the record's five extra fields for the next custinfo answer and emits nothing itself.
void Director::onTvrkernelCustoths(int idcust, QString oth1nam, QString oth2nam, QString oth3nam, QString oth4nam,
                                   QString oth5nam, QString oth1val, QString oth2val, QString oth3val,
                                   QString oth4val, QString oth5val)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k || current.idcust < 0 || current.idtvrkernel != k->idtvrkernel || idcust != current.idcust)
        return;
    const QString names[] = {oth1nam, oth2nam, oth3nam, oth4nam, oth5nam};
    const QString values[] = {oth1val, oth2val, oth3val, oth4val, oth5val};
    // Each entry is the name, four colons, a space and the value, for example "Key:::: 12". An
    // empty pair still becomes ":::: ".
    for (int i = 0; i < 5; ++i)
        current.oths[i] = QStringLiteral("%1:::: %2").arg(names[i], values[i]);
}

// Answers the sendGetCarinfo that setCurrent sends for a mobile object. current.req, chosen there
// from the subtype, decides which of the three car panels is filled.
void Director::onTvrkernelCarinfo(int idobj, SharedXoinfos xoinfolist, QString car_model, QString car_mark,
                                  QString car_vin, QString car_color, QString car_statenum, QString car_enginenum,
                                  QString car_bodynum, QString car_chassisnum, QString car_regcert,
                                  QString car_outyear, QString car_addinfo, QString car_dep, QString smp_id,
                                  QString smp_fio, QString smp_phone, QString smp_hospname, QString smp_hospaddr,
                                  QString smp_car, QString smp_callid, QString smp_calladdr, QString smp_status,
                                  QString smp_statusDt)
{
    Tvrkernel* k = senderTvrkernel();
    // Cars are selected as objects without a card, so the match is on current.idobj and not on the
    // card id.
    if (!k || current.idobj < 0 || current.idtvrkernel != k->idtvrkernel || idobj != current.idobj)
        return;
    const int id = k->idtvrkernel;
    qDebug().noquote() << "[D$current]" << "carinfo" << QStringLiteral("tvrkernel#%1").arg(id)
                       << QStringLiteral("obj#%1").arg(idobj) << int(current.req);
    // The position and phone shown for the car come from this cache record, not from the answer.
    const SharedObjrec object = k->objcache.get(idobj);
    const auto clearAll = [this] {
        emit clrCarinfoAuto();
        emit clrCarinfoSmp();
        emit clrCarinfoXo();
    };
    // If the object is gone from the cache, all three car panels are cleared so that none keeps
    // showing an earlier car.
    if (!object) {
        clearAll();
        return;
    }
    switch (current.req) {
    case CurrentReq::carinfoSmp:
        emit setCarinfoSmp(id, idobj, car_model, car_mark, car_statenum, smp_id, smp_fio, smp_phone, smp_hospname,
                           smp_hospaddr, smp_car, smp_callid, smp_calladdr, smp_status, smp_statusDt);
        emit setTvrkernelXoinfos(id, xoinfolist);
        break;
    case CurrentReq::carinfoXo: {
        // The person panel needs a responsible person. Without one, every car panel is cleared and
        // the people list is not sent.
        const SharedXoinfo xo = takeResponsible(xoinfolist);
        if (!xo) {
            clearAll();
            break;
        }
        // Storing idxo lets checkPersonUpdates re-select when that person changes.
        current.idxo = xo->id;
        emit setCarinfoXo(id, xo->id, xo->fio(), xo->birthdate, xo->address, xo->workplace, xo->phones,
                          xo->comment, xo->idphoto);
        // A photo is requested only for a positive id. Storing the id lets onTvrkernelXophoto
        // accept just that answer.
        if (xo->idphoto > 0) {
            current.idphoto = xo->idphoto;
            k->sendGetXoPhoto(xo->idphoto);
        }
        // The people panel gets the list after the responsible person has been taken out of it.
        emit setTvrkernelXoinfos(id, xoinfolist);
        break;
    }
    case CurrentReq::carinfoAuto: {
        QString ownerName;
        QStringList ownerPhones;
        // Here the owner is optional: without a responsible person, the name and phones stay empty
        // and idxo keeps its value.
        if (const SharedXoinfo xo = takeResponsible(xoinfolist)) {
            ownerName = xo->fio();
            ownerPhones = xo->phones;
            current.idxo = xo->id;
        }
        emit setCarinfoAuto(id, idobj, object->gpsinfo.text(), car_model, car_mark, car_vin, car_color,
                            car_statenum, object->phone1.text(), car_enginenum, car_bodynum, car_chassisnum,
                            car_regcert, car_outyear, car_addinfo, car_dep, ownerName, ownerPhones);
        emit setTvrkernelXoinfos(id, xoinfolist);
        break;
    }
    // Covers CurrentReq::none and custinfo, for which a car answer has no panel.
    default:
        clearAll();
        break;
    }
}

// Passed on as it is: the window that asked checks the object.
void Director::onTvrkernelDevinfo(int idobj, QString mac, QString imei, QString iccidSim1, QString iccidSim2,
                                  QString opsosSim1, QString opsosSim2, QString address, QDateTime dtLatLon,
                                  double lat, double lon, QString hwinfo)
{
    // The only check is that the sender is a Kernel connection. Neither the selection nor the
    // object is compared.
    if (const Tvrkernel* k = senderTvrkernel())
        emit setDevinfo(k->idtvrkernel, idobj, mac, imei, iccidSim1, iccidSim2, opsosSim1, opsosSim2, address,
                        dtLatLon, lat, lon, hwinfo);
}

void Director::onTvrkernelXophoto(int uid, int idphoto, SharedTmpfile file)
{
    // Matching uses the connection and the photo id. The uid is ignored.
    Q_UNUSED(uid)
    const Tvrkernel* k = senderTvrkernel();
    if (!k || current.idtvrkernel != k->idtvrkernel || idphoto != current.idphoto)
        return;
    // The file stays on the record until a full reset, which calls xophoto.reset().
    current.xophoto = file;
    // A null file reaches the panel as an empty file name.
    emit setXophoto(idphoto, file ? file->fileName() : QString());
}

void Director::onTvrkernelPlanImage(int uid, SharedTmpfile file, QString text)
{
    // A planUid of 0 means nothing was asked. reqCustImage leaves 0 when it gives up, so a zero
    // uid in an answer never matches.
    if (senderTvrkernel() && current.planUid != 0 && uid == current.planUid)
        emit setPlanImage(file, text);
}

void Director::onTvrkernelPlaceImage(int uid, SharedTmpfile file, QString text)
{
    if (senderTvrkernel() && current.placeUid != 0 && uid == current.placeUid)
        emit setPlaceImage(file, text);
}

// Accepted only while the web selection is active and the answer names the selected server, kernel
// and card. It fills the card, people and premises panels in one pass.
void Director::onTvrgrdwebCustinfo(int idkernel, int idcust, int state, int extstate, QDateTime statedt,
                                   QString num, QString name, QString address, QStringList phones, QString phone1,
                                   QString clas, QString tactic, QString specnaz, QString comment, QString penal,
                                   QString pswrd, QString type, QString objtype, int serial, QString ident,
                                   QString xoname, QString servorg, QString techman, QString objopen,
                                   QString lockinfo, QString addinfo, QString balkon, QString building,
                                   int timeenter, bool islongarm, QString front, QString frontcode, QString floor,
                                   QString rooms, QString wtotal, QString wfront, QString wside, QString wback,
                                   QString contract, QString contractinfo, QString letitle, int lecode,
                                   int leclass, QDateTime ledt, QString leinfo, QString latitle, int lacode,
                                   QDateTime ladt, QString lainfo, QString route, SharedXoinfos xoinfolist)
{
    Tvrgrdweb* w = senderTvrgrdweb();
    if (!w || !cugrdweb.isActive() || cugrdweb.idtvrgrdweb != w->id || cugrdweb.idkernel != idkernel
        || cugrdweb.idcust != idcust)
        return;
    const int id = w->id;
    // The schedules are requested as soon as the card is accepted. tzCmdid is stored before the
    // emit, so onTvrgrdwebTzinfo can match the answer, and it also goes to the panel with the
    // card.
    cugrdweb.tzCmdid = w->sendGetTzInfo(idkernel, idcust, true);
    // A serial of 0 becomes empty text. The entry delay is shown as the number followed by a
    // seconds suffix.
    emit setTvrgrdwebCustinfo(id, idkernel, idcust, state, extstate, dateTimeText(statedt), num, name, address,
                              phones, phone1, clas, tactic, specnaz, comment, penal, pswrd, type, objtype,
                              serial == 0 ? QString() : QString::number(serial), ident, xoname, servorg, techman,
                              objopen, tr("%1 сек").arg(timeenter), islongarm, front, floor, rooms, wtotal, wfront,
                              wside, wback, contract, contractinfo, letitle, lecode, leclass, dateTimeText(ledt),
                              leinfo, latitle, lacode, dateTimeText(ladt), lainfo, cugrdweb.tzCmdid);
    emit setTvrgrdwebXoinfos(id, xoinfolist);
    // The premises panel is reused with an empty description, because this answer carries none.
    emit setCustxka(front, frontcode, floor, rooms, wtotal, wfront, wback, wside, balkon, building, objopen,
                    QString(), addinfo, lockinfo, xoinfolist, route);
    // updCugrdweb runs last, after every panel has its data.
    updCugrdweb();
}

void Director::onTvrgrdwebTzinfo(uint cmdid, QDateTime dt, SharedTzrec tzregime, SharedTzrec tztrouble,
                                 SharedTzrec tzdisarm)
{
    // Matching uses only the command id stored by onTvrgrdwebCustinfo. A tzCmdid of 0 means none
    // is pending, so no answer matches.
    Q_UNUSED(dt)
    if (!senderTvrgrdweb() || cugrdweb.tzCmdid == 0 || cmdid != cugrdweb.tzCmdid)
        return;
    emit setTzinfo(tzregime, tztrouble, tzdisarm);
    const bool showname = showTzname();
    // These wrappers have the same lifetime as in onTvrkernelCustinfo: they are released with
    // deleteLater after the signal.
    CurrentTz* regime = CurrentTz::from(tzregime.data(), showname);
    CurrentTz* trouble = CurrentTz::from(tztrouble.data(), showname);
    CurrentTz* disarm = CurrentTz::from(tzdisarm.data(), showname);
    emit setTvrgrdwebCustinfoTz(cmdid, regime, trouble, disarm);
    regime->deleteLater();
    trouble->deleteLater();
    disarm->deleteLater();
}

void Director::onTvrgrdwebPlanImage(uint cmdid, SharedTmpfile file, QString text)
{
    // Accepted only for the command id that reqCustImage stored for the plan. A stored 0 means no
    // request is pending.
    if (senderTvrgrdweb() && cugrdweb.planCmdid != 0 && cmdid == cugrdweb.planCmdid)
        emit setPlanImage(file, text);
}

void Director::onTvrgrdwebPlaceImage(uint cmdid, SharedTmpfile file, QString text)
{
    // The same rule applies to the place image, using placeCmdid.
    if (senderTvrgrdweb() && cugrdweb.placeCmdid != 0 && cmdid == cugrdweb.placeCmdid)
        emit setPlaceImage(file, text);
}

bool Director::reqCustPlanImage()
{
    // Reports whether the request went out. See reqCustImage.
    return reqCustImage(true);
}

bool Director::reqCustPlaceImage()
{
    return reqCustImage(false);
}

// The plan or the place image of the selected card, asked for under the
// map's read lock; the answer is taken only for the uid or command id stored
// here.
bool Director::reqCustImage(bool plan)
{
    // The web selection takes precedence: while it is active, the Kernel selection is not asked.
    if (cugrdweb.isActive()) {
        QReadLocker locker(&tvrgrdwebsLock);
        // The server pointer is used only while the map's read lock is held.
        Tvrgrdweb* w = tvrgrdwebs.value(cugrdweb.idtvrgrdweb);
        if (!w)
            return false;
        const uint cmdid = plan ? w->sendGetCustimgPlan(cugrdweb.idkernel, cugrdweb.idcust)
                                : w->sendGetCustimgPlace(cugrdweb.idkernel, cugrdweb.idcust);
        // A zero command id means nothing was sent. The earlier stored id is then kept, so an
        // answer to the earlier request is still accepted.
        if (cmdid == 0)
            return false;
        (plan ? cugrdweb.planCmdid : cugrdweb.placeCmdid) = cmdid;
        return true;
    }
    QReadLocker locker(&tvrkernelsLock);
    Tvrkernel* k = tvrkernels.value(current.idtvrkernel);
    if (!k)
        return false;
    // A reference to either planUid or placeUid, so the steps below update the one being asked
    // for.
    int& uid = plan ? current.planUid : current.placeUid;
    // With no card selected, the uid is cleared so that late answers to an earlier request are
    // dropped.
    if (current.idcust < 0) {
        uid = 0;
        return false;
    }
    // uidgen is shared by the plan and place requests, so every request gets a fresh id and
    // earlier answers stop matching. For example, with uidgen at 4, a plan request takes 5 and a
    // following place request takes 6.
    uid = ++current.uidgen;
    // If the counter wraps to zero, the uid stays 0, which means nothing asked, and no request is
    // sent.
    if (uid == 0)
        return false;
    // The uid is kept even when the send fails. The result only reports the send.
    return plan ? k->sendGetPlanImage(uint(uid), current.idcust) : k->sendGetPlaceImage(uint(uid), current.idcust);
}

void Director::getCugrdweb(bool& ready, bool& valid) const
{
    // Both are false unless the web selection is active.
    ready = valid = false;
    if (!cugrdweb.isActive())
        return;
    // valid requires all three ids to be set. ready reflects the server's own state.
    valid = cugrdweb.idtvrgrdweb != -1 && cugrdweb.idkernel != -1 && cugrdweb.idcust != -1;
    ready = readTvrgrdweb(cugrdweb.idtvrgrdweb, false, [](const Tvrgrdweb* w) { return w->isReady(); });
}

bool Director::getCugrdwebDict(int iddict, QStringList& list) const
{
    // The return value reports only that the web selection is active. The list is filled through
    // readTvrgrdweb.
    if (!cugrdweb.isActive())
        return false;
    const int idkernel = cugrdweb.idkernel;
    readTvrgrdweb(cugrdweb.idtvrgrdweb, false, [&](const Tvrgrdweb* w) {
        list = w->cache.getDictLabels(idkernel, iddict);
        return true;
    });
    return true;
}

bool Director::getActiveCust(QString& num, QString& name) const
{
    // The web selection is tried first. The Kernel branch returns true only when the card number
    // is positive.
    if (cugrdweb.isActive()) {
        const int idkernel = cugrdweb.idkernel;
        const int idcust = cugrdweb.idcust;
        return readTvrgrdweb(cugrdweb.idtvrgrdweb, false, [&](const Tvrgrdweb* w) {
            name = w->cache.getCustName(idkernel, idcust);
            num = w->cache.getCustPultnum(idkernel, idcust);
            return true;
        });
    }
    const int idcust = current.idcust;
    return readTvrkernel(current.idtvrkernel, false, [&](const Tvrkernel* k) {
        int custnum = 0;
        num = k->custcache.getCustzonenum(idcust, &custnum);
        name = k->custcache.getName(idcust);
        return custnum > 0;
    });
}
