#pragma once

#include "kernel/cache/alarmcache.h"
#include "kernel/cache/alarmpots.h"
#include "kernel/cache/alarmreacts.h"
#include "kernel/cache/custcache.h"
#include "kernel/cache/custdiaps.h"
#include "kernel/cache/custimgcache.h"
#include "kernel/cache/historyconfig.h"
#include "kernel/cache/linkcache.h"
#include "kernel/cache/objcache.h"
#include "kernel/cache/othfields.h"
#include "kernel/cache/params.h"
#include "kernel/cache/personcache.h"
#include "kernel/cache/rights.h"
#include "kernel/cache/schemepackcache.h"
#include "kernel/cache/xophotocache.h"
#include "kernel/records/objcmdparams.h"
#include "kernel/records/qpairint.h"
#include "kernel/records/schemecommandsrec.h"
#include "kernel/records/schemestaterec.h"

#include "core/profile/profile.h"
#include "core/records/alarmreact.h"
#include "core/records/sinode.h"
#include "core/records/tzrec.h"
#include "core/records/xoinfo.h"
#include "core/util/qdatetimeperiod.h"
#include "core/util/sharedtmpfile.h"
#include "core/vocab/domaintexts.h"
#include "kernel/records/alarmrec.h"
#include "kernel/records/clientconn.h"
#include "kernel/records/custcomplexdata.h"
#include "kernel/records/eventrec.h"
#include "kernel/records/hwstatusrec.h"
#include "kernel/records/objcmd.h"
#include "kernel/records/pwdrule.h"
#include "kernel/records/replmsg.h"
#include "kernel/records/replrec.h"
#include "kernel/records/replstatus.h"
#include "kernel/records/reservecomdevlist.h"
#include "kernel/records/schemepackrec.h"
#include "kernel/records/searchrec.h"
#include "kernel/records/techman.h"
#include "kernel/records/techmark.h"
#include "kernel/records/techreq.h"
#include "kernel/records/testmodecomplexdata.h"
#include "kernel/records/uktkeys.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

// One connection to one Kernel server: its identity, its state, the sixteen
// caches that hold what the Kernel has sent, its link, and the signals that
// carry everything from that Kernel to the rest of the workstation.
//
// The object and its caches belong to the GUI thread, where start, stop, the
// senders and the destructor run. The link's handlers run on the link thread:
// they move the state (stateChanged is emitted on the thread that moved it)
// and write the caches under their write locks; a cache whose write was
// marked emits written() at the end of the write, on the writing thread, and
// the connection re-emits it as the cache's change signal from there.
//
// Shared between the two threads and guarded here: the state (stateLock), the
// operator's Kernel name and id (operatorLock), the daily password and the
// replication status (their own locks). The stored login lives in the link.
class Tvrkernel : public QObject
{
    Q_OBJECT

public:
    class Link;

    enum State {
        Offline = 0,
        Connecting = 1,
        Registering = 2,
        LoginFail = 3,
        InitFail = 4,
        BadServerVersion = 5,
        DeniedByRepl = 6,
        Login = 7,
        Loading = 8,
        Online = 9,
    };
    Q_ENUM(State)

    // The kind of a customer's image.
    enum CustimgType {
        CustimgPlan = 1,
        CustimgPlace = 2,
    };
    Q_ENUM(CustimgType)

    // Default of the check timer's interval.
    static constexpr int checkIntervalMs = 5000;

    Tvrkernel(QObject* parent, int idtvrkernel, QString name, QString host, int port);
    ~Tvrkernel() override;

    // Replaces the link by a new one, which starts connecting.
    void start();
    // Deletes the link; false when there was none.
    bool stop();
    bool isReady() const { return state() == Online; }
    State state() const;

    // Moves to a state: sets it and emits stateChanged when it differs. With
    // always, stateChanged is emitted even when the state stays the same (a
    // refused login is announced every time).
    void setState(State newval, bool always = false);

    // Counted request for terminal output (1114 on the first, 1115 when the
    // last one is released); sent only while the link is online.
    void setTerminal(bool on);
    int terminalCount() const { return terminals.load(); }
    void newSession();
    unsigned int session() const { return sessionId.load(); }

    // The current link, null while stopped; for the GUI thread.
    Link* getLink() const { return link; }
    // Whether a link exists and its transport is connected.
    bool linkOnline() const;

    // Login senders; false when there is no connected link. Slots, so that
    // the login dialog reaches them by their signatures.
public slots:
    bool sendAuth(QString username, QString password);
    bool sendAuthKey(QString key);
    bool sendChangepwd(QString username, QString password, QString key, QString new_password);
    bool sendIdentifyKey(QString key);

public:

    // The logged-in operator as the Kernel's rights name them: written on the
    // link thread, read by senders on the GUI thread.
    QString operatorName() const;
    int operatorId() const;
    void setOperator(const QString& username, int userid);

    bool evtapeOn() const { return evtape.load(); }
    void setEvtape(bool on) { evtape.store(on); }

    // The daily password last received and its expiry.
    QString dailyPassword() const;
    QDateTime dailyPasswordExpiry() const;
    // Stores the password and schedules its renewal (message 56) on the
    // link's thread 10 seconds after the expiry; an expiry already past
    // today means the same time tomorrow. One timer of the link does it: each
    // answer restarts it, and it stops when the connection goes offline.
    void setDailyPassword(Link* link, const QString& password, QDateTime expiry);
    // Milliseconds after the expiry at which the daily password is renewed.
    static constexpr int defaultDailyPasswordDelay = 10000;
    void setDailyPasswordDelay(int milliseconds) { dailyPasswordDelay = milliseconds; }
    // The clock the daily password's schedule reads (the local time); tests
    // set another one.
    QDateTime clockNow() const;
    void setClock(std::function<QDateTime()> clock);

    ReplStatus replStatus() const;
    QDateTime replStatusDt() const;
    void setReplStatus(ReplStatus status, const QDateTime& dt);

    // Whether the operator may see the customer (its card range is granted),
    // and the object (no customer, not cached, or a customer it may see).
    bool allowCust(int idcust) const;
    bool allowObj(int idobj) const;

    // The alarm categories the alarm list shows, as the operator's parameters
    // filter them, appended to `list`.
    void getAlarmpotsTo(QList<QSharedPointer<velmor::tvra::Alarmpot>>& list) const;
    // The card ranges the operator may see whose root object is active.
    QList<QSharedPointer<velmor::tvra::Custdiap>> getCustdiaps() const;
    // The card numbers of the customers the executor reacts to, joined by ","
    // (cards not cached are left out), and how many there are.
    QString getAssignedForAlarmAction(int idreact) const;
    int getAssignedCountForAlarmAction(int idreact) const;
    bool isExistCurrentCustidInReact(int idcust, int idreact) const;

    // Look-ups across the object tree and the other caches, GUI thread,
    // read locks only (tvrkernellookups.cpp).
    // The customers whose long-term arming is switched together with this
    // one's, in the order found; an id may come more than once.
    QList<int> getCustBranch(int idcust) const;
    bool checkLongarm(int idobj) const;
    // idobj, when given, receives the object actually tested.
    bool hasLongarm(int idcust, int* idobj = nullptr) const;
    // Cameras (subtypes 4 and 102) linked below the object's links.
    QList<int> getObjVideocams(int idobj) const;
    // With strict only subtype 4 counts.
    bool hasObjVideocam(int idobj, bool strict) const;
    SharedObjrec getObjVideocamMacros(int idobj, int idmacro) const;
    // The operator's active readers, each with its active device.
    QList<QPair<SharedObjrec, SharedObjrec>> getSkdreaders() const;
    // The communication units the operator may use.
    SharedObjrecs getCommunits() const;
    // The card range rooted at the nearest ancestor that roots one; -1.
    int getDiapId(int idobj) const;

    // Stops the check timer, starts a new session, drops the connection's
    // profile, empties every cache but the photos and forgets the operator,
    // the daily password and the replication status. Runs on the link thread
    // after a disconnect and on the GUI thread when the link goes; the timer
    // is always stopped on its own thread.
    void clear();
    // After the link thread had to be terminated: every cache whose lock the
    // dead thread may still hold gets a new one, so that clear() and the
    // readers never wait for it. On the GUI thread, once the link thread is gone.
    void replaceHeldCacheLocks();

    // Device set-up, dictionary, journal, administration, report, search and
    // SMS requests. Each returns false and sends nothing while the link is
    // missing or offline, otherwise whether the transport took the message;
    // answers come back later as signals.
    enum ReportRequestCode {
        ReportCodeRaport = 3,
        ReportCodeAlarmsCalledGZ = 6,
    };
    Q_ENUM(ReportRequestCode)
    enum ReportRequestType {
        ReportTypeRaport = 1,
        ReportTypeAlarmsCalledGZ = 27,
    };
    Q_ENUM(ReportRequestType)

    // Firmware and configuration file names must be base names: these refuse
    // one holding "/", "\\" or ".." and send nothing.
    static bool isBaseFileName(const QString& filename);

    // The title the rights catalogue gives an action, and the title of the
    // catalogue group that holds it; the name itself, or an empty text for
    // the group, when the catalogue does not list it.
    static QString actionTitle(const QString& name);
    static QString actionGroupTitle(const QString& name);

    bool sendReportRequest(Tvrkernel::ReportRequestCode code, Tvrkernel::ReportRequestType type, QDateTime from,
                           QDateTime to, int arg5, int arg6, qint64 arg7, int arg8, int arg9);
    bool sendComplexReportRequest(QString& stamp, int code, int selectMode, QList<int>& idsrootobj,
                                  bool showPaused);

public slots:
    bool sendGetObjcmds(int idobj);
    bool sendGetXokeys(int idobj);
    bool sendGetObjfws(int idobj);
    bool sendSetObjfw(int idobj, QString& filename, QByteArray& data);
    bool sendPutObjfw011(int idobj, QString& fwver, QByteArray& data);
    bool sendSetObjfw011Start(int idobj, QString& fwver);
    bool sendSetObjfw011Stop(int idobj);
    bool sendGetObjcfg(int idobj, QString& filename);
    bool sendSetObjcfg(int idobj, QString& filename, QByteArray& data);
    bool sendGetDevinfo(int idobj);
    bool sendObjcmd011(int idobj, QString cmdstr, QString text, bool raw = false);
    bool sendGetUktKeys(int idobj);
    bool sendSetUktKeys(int idobj, SharedUktKeys keys);
    bool sendGetValidServerList(int idObject);
    bool sendSetSelectedComDev(int idObject, int comDevId, int cmdIndex = -1, int cmdParam = -1);
    bool sendCmtcmdLoad(int idobj);
    bool sendCmtcmdReset(int idobj);
    bool sendCmtcmdGetState(int idobj);
    bool sendCmtcmdRead(int idobj);
    bool sendCmtcmdGetVersion(int idobj);
    bool sendCmtcmdSetSpiTypes(int idobj);
    bool sendCmtcmdGetSpiTypes(int idobj);
    bool sendCmtcmdSetRetrs(int idobj);
    bool sendCmtcmdGetRetrs(int idobj);
    bool sendCmtcmdSetSpiState(int idobj);
    bool sendCmtcmdGetSpiState(int idobj);
    bool sendCmtcmdSkdLoad(int idobj);
    bool sendCmtcmdSkdInit(int idobj);

    bool sendAddDinode(int iddict, QString& value);
    bool sendUpdDinode(int iddict, int iddn, QString& value);
    bool sendDelDinode(int iddict, int iddn);
    bool sendDelDinodes(int iddict, QSet<int>& idsdn);
    bool sendSwapDinodes(int iddict, int iddn1, int iddn2);
    bool sendSetStrdata(int type, int idobj, QString& value);
    bool sendGetTechreqs();
    bool sendAddTechreq(int idcust, int idxo, QString custnum, QString needdt, QString problem, QString comment,
                        QString works);
    bool sendUpdTechreq(int idtr, int idcust, int idxo, QString custnum, QString needdt, QDateTime dtinit,
                        QDateTime dttrans, QDateTime dtexec, QString problem, QString comment, QString works);
    bool sendDelTechreq(int idtr, QString custnum, int idxo);
    bool sendGetTechmarks();
    bool sendAddTechmark(int idcust, int idxo, QDateTime dt, QString custnum, QString comment);
    bool sendUpdTechmark(int idtm, int idcust, int idxo, QDateTime dt, QString custnum, QString comment);
    bool sendDelTechmark(int idtm, QString custnum, int idxo);
    bool sendGetTechmans();
    bool sendSmsTechreq(QString phone, QString text, int idcust);
    bool sendGetClientconns();
    bool sendGetReplinfo();

    bool sendGetReport_Raport(QDateTimePeriod period);
    bool sendGetReport_AlarmsCalledGZ(QDateTimePeriod period);
    bool sendGetComplexReport_Ts(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetComplexReport_TsArmed(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetComplexReport_TsDisarmed(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetComplexReport_TsUntested(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetComplexReport_Longarm(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetComplexReport_TestMode(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetComplexReport_ArmedNoTz(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetComplexReport_DisarmedTz(QString& stamp, QList<int>& idsrootobj, bool showPaused);
    bool sendGetCustComplexdata(QList<int>& idscust, int uid = 0);
    bool sendGetCustComplexdata(int idrootobj, int uid = 0);
    bool sendSearchRequest(QString& sqltext);
    bool sendSearchRequest(bool includeDisabledCusts, QString& sqltext);
    bool sendSmsExpress(QString& text, QSet<int>& idscust);

public:
    const int idtvrkernel;
    const QString name;
    const QString host;
    const int port;

    // Called by the receiver of alarmAdded for each alarm it takes: how many
    // more the link has already emitted behind it, on their way through the
    // receiver's event queue (more than none in a burst, when the receiver
    // may show them together).
    int takeQueuedAlarm();

    // Constructed in this order; all but schemepacks are children of this
    // object. Two cache locks are held together only in these orders (outer
    // first): on the link thread rights > historyConfig, alarmreacts >
    // objcache, objcache (read) > custcache; on the GUI thread, read locks
    // only, params > alarmpots, rights > objcache, custdiaps > objcache,
    // linkCache > objcache, objcache > custcache, and inside the plan
    // requests objcache > rights and objcache > linkCache. Every other
    // operation holds one cache lock at a time.
    HistoryConfig historyConfig;
    Schemepackcache schemepacks;
    Custimgcache planimgs;
    Custimgcache placeimgs;
    Xophotocache xophotos;
    Othfields othfields;
    Params params;
    Alarmpots alarmpots;
    Alarmcache alarmcache;
    Alarmreacts alarmreacts;
    Custdiaps custdiaps;
    Custcache custcache;
    Objcache objcache;
    Rights rights;
    Personcache personcache;
    Linkcache linkCache;

    // Every 5000 ms while online: checks the alarm reactions.
    QTimer checkTimer;

signals:
    void stateChanged(Tvrkernel::State oldval, Tvrkernel::State newval);
    void historyConfigChanged();
    void schemepacksChanged();
    void planimgsChanged();
    void placeimgsChanged();
    void xophotosChanged();
    void othfieldsChanged();
    void paramsChanged();
    void alarmpotsChanged();
    void alarmcacheChanged();
    void alarmreactsChanged();
    void custdiapsChanged();
    void custcacheChanged();
    void objcacheChanged();
    void rightsChanged();
    void personcacheChanged();
    void linkCacheChanged();
    void imOnline();
    void message(QString op, QString text, bool success);
    void message(QString op, QString text);
    void messageFail(QString text);
    void terminal(int idobj, velmor::tvra::linemark::Type lm, QString text);
    void objmsg(int idobj, QString text);
    void objmsg_simphone(int idobj, int sim, QString phone);
    // The GPRS profile of a device SIM: msgtype 1 a setting, 2 an error.
    void objgprs(int idobj, int sim, int msgtype, QString msgtext);
    void cmtcmd(int idobj);
    // One alarm record new or sent again, on the link's thread; every
    // emission is counted until the receiver takes it (takeQueuedAlarm).
    void alarmAdded(SharedAlarmrec alarm);
    void alarmRemoved(uint idalarm);
    void alarmChanged(QSet<uint> idsalarm);
    void alarmreactAdded(SharedAlarmreact alarmreact);
    void alarmreactRemoved(QPairUintInt idalarmreact);
    void alarmreactChanged(QSet<QPairUintInt> idsalarmreact);
    void historyBegin(int uid);
    // The receiver takes over the new record.
    void historyEvent(int uid, velmor::tvra::Eventrec* alarm);
    void historyEnd(int uid, bool fin);
    void historyError(int uid, QString errstr);
    // Shared, so that a queued call dropped with its receiver or connection
    // still frees the record.
    void evtapeEvent(SharedEventrec alarm, bool initial, bool fullShort);
    void objEvents(int uid, SharedEventrecs alarm);
    // An object's events that came but could not be read: errstr says why.
    void objEventsFailed(int uid, QString errstr);
    void cmdSent(int idcust, int cmdcode);
    void cmdPosted(int idcust, QString cmdstr);
    void cmdResult(int idcust, bool succ, int state, int extstate, QString param0, QString param1, int param2);
    void cmdResultDevice(int idobj, int idcust, QString param1, bool flag);
    void cmdResultState(int idobj, int idcust, int idrootcust, int custnum, int zonenum, int oldstate,
                        int oldextstate, int curstate, int curextstate, int curhwstate);
    void cmdResultHwstlist(int idobj, int idcust, SharedHwstatusrecs recs);
    void cmdProgress(int idobj, int total, QString msg, QString label);
    void custinfo(int idcust, int state, QString num, QString name, QString address, QString tactic,
                  QStringList phones, QString phone1, int phone1type, QString front, QString floor, QString rooms,
                  QString wtotal, QString wfront, QString wside, QString wback, QString contract,
                  QStringList contractinfo, QString specnaz, QString comment, QString penal, QString type,
                  QString clas, QString pswrd, QString objopen, int timeout, int timeenter, QString objtype,
                  QString serial, QString ident, QString xoname, QString techman, QString servorg,
                  int smsinformstate, QString cardstate, QString cardstatedt, QString cardstateext, int cardstatus,
                  QString cardstatusdt, int cardstatusext, QString operaction, QString operactiondt,
                  QString operactionext, SharedXoinfos xoinfos, bool islongarm, SharedTzrec tzregime,
                  SharedTzrec tztrouble, SharedTzrec tzdisarm);
    void custxka(int idcust, QString front, QString frontcode, QString floor, QString rooms, QString wtotal,
                 QString wfront, QString wback, QString wside, QString balkon, QString building, QString objopen,
                 QString descr, QString addinfo, QString lockinfo, SharedXoinfos xoinfolist, QString route);
    void custoths(int idcust, QString oth1nam, QString oth2nam, QString oth3nam, QString oth4nam, QString oth5nam,
                  QString oth1val, QString oth2val, QString oth3val, QString oth4val, QString oth5val);
    void custChanged(QSet<int> idscust);
    void custChangedState(QSet<int> idscust);
    void objRemoved(QSet<int> idsobj);
    void objChanged(QSet<int> idsobj);
    void objChangedState(QSet<int> idsobj);
    void personChanged(int idxo);
    void actChanged();
    void skdreadersChanged();
    void skdreadersUpdated(QSet<int> idsobj);
    void stopSound();
    void objcmds(int idobj, SharedObjcmds objcmds);
    void objfws(int idobj, QStringList fws);
    void objfile(int idobj, SharedTmpfile file);
    void communitsChanged();
    void communitsUpdated(QSet<int> idsobj);
    void dinodeChanged(SharedDinode dn);
    void dinodeRemoved(int type, int idobj);
    void schemeStates(SharedSchemeStaterecs devices);
    void schemeCommands(SharedSchemeCommandsrecs devices);
    void updAlarmreactActiveExecs(QList<int> activeExecs);
    void updAlarmreactStatusExecs(QMap<int, QString> statusMap);
    void profile(QString xml);
    // The search failed: the Kernel found the filter wrong, or (refused) its
    // answer was refused over its bound.
    void searchError(bool refused);
    void searchCustResult(SharedSearchrecs records);
    void techjoMans(SharedTechmans techmans);
    void techjoOrgs(SharedSinodes orgservs);
    void techjoReqChanged(SharedTechreqs techreqs, bool full);
    void techjoReqRemoved(int idtr);
    void techjoMarkChanged(SharedTechmarks techmarks, bool full);
    void techjoMarkRemoved(int idtm);
    // A full list of the journal (marks: the technicians' marks, otherwise
    // the requests) was refused over its bound: it does not come.
    void techjoListFailed(bool marks, QString errstr);
    void reportRequest();
    void reportResponce(SharedTmpfile file);
    void reportFailed(QString message);
    void complexReport(QString stamp, SharedObjrecs objs, SharedCustComplexdatas custComplexdata);
    void complexCustData(QString stamp, SharedCustComplexdatas custComplexdata);
    void complexTestmodeData(QString stamp, SharedTestmodeComplexdatas testmodeComplexdata);
    // A list report or the cards' data of a list that came but could not be
    // read (it carries no stamp): errstr says why.
    void complexReportFailed(QString errstr);
    void clientconns(SharedClientconns list);
    void banMsg(QString message);
    void errMsg(QString message);
    void changePwd(QString username, QString title, QString reason);
    void checkPwd(uint uid, bool verified, SharedPwdRule errmsg, SharedPwdRules rules);
    void genPwd(uint uid, QString value);
    // A generated password that came but could not be read: reason says why.
    void genPwdFailed(uint uid, QString reason);
    void profileIntfChanged();
    void profileDiapsChanged();
    void schemepack(int uid, int idscheme, SharedTmpfile file, QString text);
    void schemepackList(int uid, SharedSchemepackrecs items);
    void planImage(int uid, SharedTmpfile file, QString text);
    void placeImage(int uid, SharedTmpfile file, QString text);
    void replinfo(ReplStatus status, QString statusText, QDateTime statusDt, SharedReplrecs repls,
                  SharedReplmsgs msgs);
    void replstatus(ReplStatus status, QDateTime statusDt);
    void devinfo(int idobj, QString mac, QString imei, QString iccidSim1, QString iccidSim2, QString opsosSim1,
                 QString opsosSim2, QString address, QDateTime dtLatLon, double lat, double lon, QString hwinfo);
    void showVideocam(int idtvrkernel, int idobj, bool alarm);
    void carinfo(int idobj, SharedXoinfos xoinfolist, QString car_model, QString car_mark, QString car_vin,
                 QString car_color, QString car_statenum, QString car_enginenum, QString car_bodynum,
                 QString car_chassisnum, QString car_regcert, QString car_outyear, QString car_addinfo,
                 QString car_dep, QString smp_id, QString smp_fio, QString smp_phone, QString smp_hospname,
                 QString smp_hospaddr, QString smp_car, QString smp_callid, QString smp_calladdr, QString smp_status,
                 QString smp_statusDt);
    void xophoto(int uid, int idphoto, SharedTmpfile file);
    void uktkeys(int idobj, SharedUktKeys keys);
    void actGetValidServerList(velmor::tvra::ReserveComDevList reserveComDev);
    void actSetSelectedComDev();
    void setKeyMode(int mode);
    void operatorNameIdentified(QString username);

    // Snapshot and state updates.
    void objChangedInfstate(QSet<QPairInt> idsobj);

public slots:
    void checkCache();
    // The device states and the command lists of a plan, by signal.
    void requestStates(QList<int> objids);
    void requestCommands(QList<int> objids);
    // Reached from a dictionary model's assign() (a PlainDictModel or a
    // DinodesModel, found as the sender): binds and fills that model; false
    // for another sender or a dictionary the cache does not know.
    bool assignDict(int iddict, bool updates);
    void onStateChanged(Tvrkernel::State oldval, Tvrkernel::State newval);
    void onProfileChanged(Profile::Renews renews);

public:
    // The device a SIM phone number is written into; sent as it stands.
    enum SetPhoneMode {
        SetPhoneVsn = 1,
        SetPhoneGsm011 = 2,
        SetPhoneUktA = 3,
    };
    Q_ENUM(SetPhoneMode)

    // Event code of a patrol mark and command code of closing an alarm.
    static constexpr int tecPatrolMark = 563;
    static constexpr int pcOperatorDropAlarm = 206;

    // Requests and commands to the Kernel. Each returns false and sends
    // nothing while the link is missing or offline, otherwise the transport's
    // answer to the hand-over; an answer comes back later as a signal.
public slots:
    bool sendCheckpwd(uint uid, QString password);
    bool sendGenpwd(uint uid);

    bool sendGetCustinfo(int idcust);
    bool sendGetCustxka(int idcust);
    bool sendGetCarinfo(int idobj);
    bool sendGetXoPhoto(int idphoto);
    bool sendCustimgRequest(uint uid, Tvrkernel::CustimgType type, int idcust, int checksum);
    bool sendGetPlanImage(uint uid, int idcust);
    bool sendGetPlaceImage(uint uid, int idcust);
    bool sendGetSchemepackList(int idcust);
    bool sendGetSchemepack(int uid, int idscheme);
    bool sendGetHistoryObj(int idobj);
    bool sendGetHistoryOper(int uid, int idcust, int idobj, bool full, bool strict, uint idEventStart = -1);
    bool sendGetHistoryArch(int idcust, int idobj, bool full, bool strict, QDateTimePeriod date);
    bool sendEvtapeEnable(bool force = false);
    bool sendEvtapeDisable();
    bool sendHistoryComment(int idcust, QString& text);
    bool sendCustComment(int idcust, QString& text);

    bool sendCustcmd(int cmdcode, int idcust, int idxo = -1, QString pswrd = QString(), uint zonenum = 0,
                     int cmdFlag = 0);
    bool sendObjcmd(int cmd, int idobj, ObjcmdParams& params);
    bool sendSkdcmd(int cmd, int idobj, int code);
    bool sendApplyState(int idobj, int state, int extstate, int hwstate, bool news);
    bool sendApplySerialnum(int idcust, int serialnum);
    bool sendAlarmAction(int idcust, int code, QString comment = QString(), int idobj = -1, uint idalarm = -1,
                         int num = 0, int idgz = -1);
    bool sendAlarmDrop(uint idalarm, int idcust = -1);
    bool sendAlarmMove(int idcust, int idpotsrc, int idpotdst, int mode = 0, int idalarm = 0);
    bool sendAlarmMPODrop(int idobj, QString reason = QString());
    bool sendAlarmreactAction(short code, int idcust, int idobj, int idreact, uint idalarm, QString comment);
    bool sendDropGzCust(int idreact, int idcust);
    bool sendPatrolMark(int idcust, uint idalarm = -1, int mode = -1, QString info = QString());
    bool sendStopSound();
    bool sendSetModeTestOn(int idobj, QString& reason, int time = 0);
    bool sendSetModeTestOff(int idobj);
    bool sendSetLongarm(int idcust, bool enable);
    bool sendMaskcmd(int cmd, QList<int> idsobj);
    bool sendSetPhonenum(int idobj, int sim, Tvrkernel::SetPhoneMode mode, QString phone);
    bool sendSetGroupkey(int idobj, int idgk);
    bool sendSetGzStatus(int idgz, int iddn, QString& s);

private:
    // The nested record of the daily password.
    struct DailyPassword
    {
        // The renewal timer, a child of the link it requests through; it
        // lives on that link's thread.
        QPointer<QTimer> timer;
        mutable QReadWriteLock lock;
        QString password;
        QDateTime expiry;
        std::function<QDateTime()> clock;
    };
    // The Kernel's replication status as last received.
    struct Replication
    {
        mutable QReadWriteLock lock;
        ReplStatus status = ReplStatus(0);
        QDateTime dt;
    };

    void sendBare(unsigned short code);
    // On the link's thread, with the daily password's lock held.
    void restartDailyTimer(Link* target, int delay);

    Link* link = nullptr;
    mutable QMutex stateLock;
    State currentState = Offline;
    mutable QMutex operatorLock;
    QString operatorUsername;
    int operatorUserid = -1;
    std::atomic<bool> evtape{false};
    std::atomic<int> terminals{0};
    std::atomic<unsigned int> sessionId{0};
    std::atomic<int> alarmsOnTheirWay{0};
    DailyPassword daily;
    int dailyPasswordDelay = defaultDailyPasswordDelay;
    Replication replication;

private slots:
    void on_historyConfig_changed();
    void on_schemepacks_changed();
    void on_planimgs_changed();
    void on_placeimgs_changed();
    void on_xophotos_changed();
    void on_othfields_changed();
    void on_params_changed();
    void on_alarmpots_changed();
    void on_alarmcache_changed();
    void on_alarmreacts_changed();
    void on_custdiaps_changed();
    void on_custcache_changed();
    void on_objcache_changed();
    void on_rights_changed();
    void on_personcache_changed();
    void on_linkCache_changed();
};

