#pragma once

#include "director/currenttz.h"
#include "director/currentitem.h"
#include "director/directortypes.h"
#include "grdweb/tvrgrdweb.h"
#include "kernel/tvrkernel.h"

#include "core/records/objtree.h"
#include "core/records/videodata.h"
#include "core/util/qdatetimeperiod.h"
#include "core/util/sharedtmpfile.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QReadWriteLock>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QAction;
class QWidget;

namespace velmor::tvra {
class SearchFilter;
}

#include <atomic>

#include <functional>
#include <initializer_list>

// The single coordinator between the server connections and the interface.
// It owns every Kernel connection (ids 1..N) and every reaction web-service
// connection (ids 1001 and up), rebuilds them from the workstation
// configuration (reinit), takes their signals in its slots and passes on what
// the windows need as its own signals, tagged with the connection's id.
// Windows, models and QML panels reach the servers only through it.
//
// Everything here runs on the GUI thread; the connections' signals arrive
// queued. Each connection map has its own recursive read/write lock; only
// reinit takes a write lock, never both at once, and a map lock is always
// taken before a cache lock of a connection. A function that runs a caller's
// function under a map lock (useTvrkernel, foreachTvrkernel,
// forTvrkernelsOnline) must not be given one that calls reinit, opens a
// dialog or runs a local event loop: a reinit delivered there would wait for
// the write lock on the same thread.
//
// A signal of a connection that reinit has removed may still arrive queued
// after a new connection has taken its id; whatever the Director wires to a
// connection checks that the sender is still the map's connection under that
// id and drops the signal otherwise (route). reinit announces each discarded
// Kernel connection with delTvrkernel before any new one exists, and drops
// the selection first. The signals carry connection ids, never connection
// pointers, except login, loginHide, delTvrkernel and outTvrkernel, whose
// pointers are only compared. The operator's command log, above the Director,
// hands itself over with setOperlog; each Kernel connection then feeds its
// four slots queued (cmdPosted, cmdSent, cmdResult, cmdResultState).
//
// Rules of its parts:
// - Every command path checks the operator's right for that command on that
//   connection (a Kernel's Rights, a web service's
//   GrdwebCache::isKernelAllow) before anything is sent; a refusal
//   (refusalText, its title from the rights catalogue through
//   Tvrkernel::actionTitle) goes out as errormsg after the map lock is
//   released. The operator's commands (doActcmd, doActcmdTvrkernel) check the
//   command's right and the card's (or object's), read what they need under
//   the map lock, ask through operact, choosexo and question without it, and
//   send through sendIfSame, only while the map still holds the same
//   connection object under the id. Commutator actions learn through the
//   connection's direct cmtcmd signal whether their request was handed over.
// - setCurrent keeps one selection (a Kernel card, object and alarm, or a
//   web-service card) and emits what the panels follow under the Kernel map's
//   read lock; its errormsg and operact go out only after the lock is
//   released, because their receiver opens modal windows whose event loop may
//   run a queued reinit. A question's answer finds the connection again by id
//   and acts only when it is still the same object.
// - History answers carry no request number: they are matched to the
//   selection by their connection and by order. When a new history starts
//   while a request is outstanding, everything that connection sends up to
//   that request's end is dropped (historySuperseded, per connection object;
//   forgetHistoryRequests when a connection leaves Online). The history's
//   events reach the Director in batches of up to 256 per queued call,
//   posted ahead of the end's call.
// - Card answers, images and the key-holder photo (and the premises) are
//   matched to the selection of the moment they arrive (connection and card
//   or object, or the uid or command id stored with the request) and dropped
//   otherwise. Kernel tape events (onTvrkernelEvtapeEvent) and local notes
//   (tapeLocalEvent) both leave through evtapeEvent.
// - Camera views ask the video server synchronously, each call in a local
//   event loop of the GUI thread (Vidsrv2HttpAPI, at most 10 s without an
//   answer): what a view needs is copied under the read lock, which is
//   released before the server is asked, so a reinit run from that loop takes
//   its write lock at once. hasVideocam and hasVideoarch take no lock.
//
// Its files: director.cpp (connections, wiring, iteration),
// directorlookups.cpp (look-ups by connection id), directorcurrent.cpp (the
// selection, root card, multi-selection and planned selection; value types in
// currentitem.h), directorhistory.cpp (the selection's history paging),
// directorstates.cpp (connection states and messages), directorrouting.cpp
// (alarms and changes), directorcardinfo.cpp (card answers),
// directoractcmds.cpp (the commands they allow), directortape.cpp (the event
// tape), directordevices.cpp (device commands and their results, rights
// helpers, the set-up window's object sets), directorskd.cpp (access
// control), directorcmtcmd.cpp (commutator commands as menu actions, ACmtcmd
// in acmtcmd.h), directorgrdwebcmd.cpp (decisions on web-service alarms and
// their local events), directoractcmd.cpp (the operator's commands on one
// card or object, with their questions and getRandomPswrd),
// directorgroupcmd.cpp (group commands over a set), directorvideo.cpp (camera
// views), directorsearch.cpp (searches by phone and by SearchFilter, prepared
// and list reports with stamps unique per connection, complex-work data and
// express SMS, their answers passed on tagged by connection); the types its
// signals carry are in directortypes.h and currenttz.h.
class Director : public QObject
{
    Q_OBJECT

public:
    enum class CurrentResult { none = 0, success = 1, norights = 2, inactive = 3 };
    Q_ENUM(CurrentResult)
    enum class CurrentReq { none = 0, custinfo = 1, carinfoAuto = 2, carinfoSmp = 3, carinfoXo = 4 };
    Q_ENUM(CurrentReq)
    enum class Skdmode { none = 0, pas = 1, ukt = 2 };
    Q_ENUM(Skdmode)

    // The alert kinds: the alarm category an alert is about, or a lost
    // connection.
    enum Altact {
        none = 0,
        newAlarmpotTroubles = 1,
        newAlarmpotOper = 2,
        newAlarmpotDamages = 3,
        newAlarmpotLongalarms = 4,
        newAlarmpotPatrol = 5,
        newAlarmpotControl = 6,
        newAlarmpotAcfails = 7,
        newAlarmpotTested = 8,
        newAlarmpotUnexpact = 9,
        newAlarmpotTestmode = 10,
        newAlarmpotMPO = 11,
        newAlarmpotReactGrdweb = 12,
        newAlarmpotPultfails = 13,
        newAlarmpotHWfails = 14,
        lostConnection = 15,
    };
    Q_ENUM(Altact)

    // The operator's commands; the enumerator names are written to the log.
    enum Actcmd {
        Testts = 0,
        Arm,
        Disarm,
        State,
        Armts,
        Armbye,
        Testarm,
        Droptk,
        DroptkMpo,
        ReportOVD,
        ReportPH,
        ReportOVDMpo,
        ReportPHMpo,
        InspectResult,
        AlarmReason,
        GuardDecision,
        Autopsy,
        InspectResultMpo,
        AlarmReasonMpo,
        GuardDecisionMpo,
        AutopsyMpo,
        CallGZ,
        ArriveGZ,
        CancelGZ,
        CallGZMpo,
        ArriveGZMpo,
        CancelGZMpo,
        CallReag,
        CancelReag,
        CallReagMpo,
        CancelReagMpo,
        PatrolMark,
        DropGzCust,
        MovAlarm2Long,
        MovAlarm2LongTemp,
        MovTrouble2Alarm,
        AddHistoryComment,
        UpdCustComment,
        ClrCustComment,
        LongarmOn,
        LongarmOff,
        ModeTestOn,
        ModeTestOff,
        ArmControl,
        ArmAll,
        ArmAlarmed,
        DisarmAll,
        DisarmAlarmed,
        SwitchOn,
        SwitchOnOff,
        SwitchOffOn,
        SwitchOff,
        SwitchState,
        GetSerialNum,
        DropSerialNum,
        RegPPKModule,
        GPRSOn,
        GPRSOff,
        GetLocation,
        ShowVideocam,
        AlarmreactAccept,
        AlarmreactDecline,
        AlarmreactComplete,
        AlarmreactDelete,
        AlarmreactCallGZ,
        AlarmreactArriveGZ,
        AlarmreactInspect,
        AlarmreactReason,
        AlarmreactTaskreq,
        AlarmreactComment,
        DevSetup,
        Techjoreqs,
        TechjoreqAdd,
        Techjomarks,
        TechjomarkAdd,
        ListChannels,
        ACTCMD_COUNT,
    };
    Q_ENUM(Actcmd)

    // The access-control commands.
    enum Skdcmd {
        SkdPassManual = 0,
        SkdPassOne,
        SkdPassHalt,
        SkdPassAll,
        SkdPassRight,
        SkdPassRightMulti,
        SkdPassLeft,
        SkdPassLeftMulti,
        SkdUnblock,
        SkdBlock,
        SkdRestore,
        SkdLockOpen,
        SkdLockClose,
        SKDCMD_COUNT,
    };
    Q_ENUM(Skdcmd)

    // The kinds of bulk-work and list-report windows: the local one and the
    // eight list reports a Kernel makes.
    enum ComplexReportType {
        local = 0,
        remoteTs,
        remoteTsArmed,
        remoteTsDisarmed,
        remoteTsUntested,
        remoteLongarm,
        remoteTestMode,
        remoteArmedNoTz,
        remoteDisarmedTz,
    };
    Q_ENUM(ComplexReportType)

    // Id of the reaction category added to the alarm categories when
    // web-service connections exist.
    static constexpr int reactpotId = 12;
    // Web-service connection ids start after this one.
    static constexpr int tvrgrdwebIdBase = 1000;
    // The card-mode picture of a card under long-term arming.
    static constexpr const char* longarmPicture = ":/images/tvrcust/longarm_11.png";

    static Director* getInstance();
    ~Director() override;

    // The operator's command log hands itself over when it is created: every
    // Kernel connection, the present ones and those reinit makes later, then
    // feeds its slots cmdPosted(int,QString), cmdSent(int,int),
    // cmdResult(int,bool,int,int,QString,QString,int) and
    // cmdResultState(int,int,int,int,int,int,int,int,int,int) through queued
    // connections; each slot finds its connection through sender(). A null
    // log, or a log that is destroyed, ends the feed.
    void setOperlog(QObject* operlog);

    // Customer search, reports and complex work (directorsearch.cpp). Each
    // runs under the Kernel map's read lock; an unknown id sends nothing and
    // gives false, or an empty stamp.
    // Cards whose phone digits are the phone (like: hold it).
    bool searchRequest_byPhone(int idtvrkernel, QString& phone, bool like);
    // Cards that meet the filter, and the filter's include-disabled flag.
    bool searchRequest_byFilter(int idtvrkernel, velmor::tvra::SearchFilter& filter);
    // Asks for a list report of one of the eight remote kinds and returns its
    // stamp, which the answer carries: "dd.MM.yyyy hh:mm:ss", later than every
    // stamp issued before on that connection. Empty for `local`.
    QString getComplexReport(int idtvrkernel, ComplexReportType type, QList<int>& idsrootobj, bool showPaused);
    bool getReportRaport(int idtvrkernel, QDateTimePeriod period);
    bool getReportAlarmsCalledGZ(int idtvrkernel, QDateTimePeriod period);
    bool getComplexCustdata(int idtvrkernel, int idrootobj);
    bool getComplexCustdata(int idtvrkernel, QList<int> idscust);
    bool smsByCust(int idtvrkernel, QString& text, QSet<int>& idscust);
    // The moment the report stamps start from; tests replace it.
    std::function<QDateTime()> reportClock = [] { return QDateTime::currentDateTime(); };

    // Under the read lock of the Kernel connections: calls fn with the
    // connection (ready or not) and returns true, or returns false without
    // calling it when the id is unknown.
    bool useTvrkernel(int idtvrkernel, const std::function<void(const Tvrkernel*)>& fn) const;
    // Calls fn for every ready connection, in ascending id order, under the
    // read lock.
    void foreachTvrkernel(const std::function<void(const Tvrkernel*)>& fn) const;
    // Calls fn for every connection, ready or not, in ascending id order,
    // under the read lock.
    void everyTvrkernel(const std::function<void(const Tvrkernel*)>& fn) const;
    // Calls fn with the id and name of every ready connection, in ascending id
    // order, under the read lock, until fn returns false.
    void forTvrkernelsOnline(const std::function<bool(int, QString)>& fn) const;
    // Asks every connection, ready or not, to stop its Kernel's sound.
    void broadcastStopSound();
    // The labels of dictionary iddict of every connection, ready or not.
    QSet<QString> getTvrkernelDictLabels(int iddict) const;

    // Look-ups by connection id. Each reads one cache of the connection under
    // the map's read lock (map lock first, then the cache's own) and answers
    // its not-found value when the connection is unknown.
    Q_INVOKABLE QString getTvrkernelName(int idtvrkernel) const;
    Q_INVOKABLE QString getTvrkernelUser(int idtvrkernel) const;
    bool getTvrkernelParam(int idtvrkernel, Params::Key key) const;
    Q_INVOKABLE QString getCustzonenum(int idtvrkernel, int idcust, int* custnum = nullptr,
                                       int* zonenum = nullptr) const;
    Q_INVOKABLE QString getCustName(int idtvrkernel, int idcust) const;
    Q_INVOKABLE int getCustZone(int idtvrkernel, int idcust) const;
    bool getCustState(int idtvrkernel, int idcust, int& state, int& extstate) const;
    Q_INVOKABLE int getCustCategoryId(int idtvrkernel, int idcust) const;
    SharedCustrec getCust(int idtvrkernel, int idcust) const;
    // idobj, when given, is set to -1 first and then to the card's object.
    int getCustId(int idtvrkernel, int custnum, int zonenum, int* idobj = nullptr) const;
    bool getCustTechinfo(int idtvrkernel, int idcust, QString& orgservname, int& idxo) const;
    bool getCustStateinfo(int idtvrkernel, int idcust, QStringList& stateinfo) const;
    Q_INVOKABLE int getCustClassLocaladdr(int idtvrkernel, int idcust) const;
    Q_INVOKABLE bool isObjtypeK(int idtvrkernel, int idcust) const;
    // The card range the object belongs to: the first range found on the
    // object or above it; -1 when there is none or the connection is
    // unknown.
    Q_INVOKABLE int getDiapId(int idtvrkernel, int idobj) const;
    SharedObjrec getObj(int idtvrkernel, int idobj) const;
    QSharedPointer<velmor::tvra::Dinode> getDinode(int idtvrkernel, int idobj) const;
    bool getDict(int idtvrkernel, int iddict, QList<QSharedPointer<velmor::tvra::Dinode>>& list, bool sorted) const;
    Q_INVOKABLE QString getObjLabel(int idtvrkernel, int idobj) const;
    Q_INVOKABLE int getObjLocaladdr(int idtvrkernel, int idobj) const;
    int getObjLocaladdrIf(int idtvrkernel, int idobj, std::initializer_list<int> types) const;
    Q_INVOKABLE int getObjSubtype(int idtvrkernel, int idobj) const;
    QPairInt getObjTypeSubtype(int idtvrkernel, int idobj) const;
    Q_INVOKABLE QString getObjSubtypeString(int idtvrkernel, int idobj, bool ultrashort = false) const;
    Q_INVOKABLE int getObjState(int idtvrkernel, int idobj) const;
    Q_INVOKABLE int getObjHwstate(int idtvrkernel, int idobj) const;
    Q_INVOKABLE int getObjExtstate(int idtvrkernel, int idobj) const;
    Q_INVOKABLE uint getObjSerialnum(int idtvrkernel, int idobj) const;
    bool getObjStateinfo(int idtvrkernel, int idobj, QStringList& stateinfo) const;
    Q_INVOKABLE QString getObjGpscall(int idtvrkernel, int idobj) const;
    // The icon's resource name, only when that resource exists.
    Q_INVOKABLE QString getObjIcon(int idtvrkernel, int idobj, int size) const;
    bool getObjIconimg(int idtvrkernel, int idobj, QPixmap& pixmap) const;
    // The long-term arming picture of the card; false, pixmap untouched, for
    // any other card.
    bool getCustModeIconimg(int idtvrkernel, int idcust, QPixmap& pixmap) const;
    int hasObjHwstate(int idtvrkernel, int idobj, std::initializer_list<int> states, int ancestorTopType = -1) const;
    bool getCommunitLabels(int idtvrkernel, int idobj, QString& title, QString& info) const;
    // 0, not -1, when unknown.
    Q_INVOKABLE int getObjIdByCust(int idtvrkernel, int idcust) const;
    Q_INVOKABLE bool isObjActive(int idtvrkernel, int idobj) const;
    Q_INVOKABLE bool hasTestMode(int idtvrkernel, int idobj) const;
    bool isInstantChannel(int idtvrkernel, int idobj, velmor::tvra::obj::channel::Instant channel) const;
    Q_INVOKABLE bool checkLongarm(int idtvrkernel, int idobj) const;
    // Append to objs; objs stays as it is for an unknown connection.
    void getObjs(int idtvrkernel, int idrootobj, SharedObjrecs& objs, bool activeOnly = false,
                 QSet<int>* typeFilter = nullptr, QSet<int>* typeNoCust = nullptr) const;
    void getObjsBy(int idtvrkernel, int idrootobj, SharedObjrecs& objs,
                   velmor::tvra::obj::typeSubtypePredicate predicate, bool all, bool activeOnly = false,
                   bool allowNoCust = false) const;
    // The card's alarm: in any category with idpot -1, else in that one; 0
    // when none.
    Q_INVOKABLE uint getAlarmId(int idtvrkernel, int idcust, int idpot = -1) const;
    // The first alarm of the card in the categories, tried in order; 0 when none.
    uint getAlarmId(int idtvrkernel, int idcust, std::initializer_list<int> idspot) const;
    // The title of a reaction line: the card's number, or for an object
    // without card (idcust -12345) its GPS name in quotes or "#" and its GPS
    // number.
    Q_INVOKABLE QString getReactTitle(int idtvrkernel, int idcust, int idobj) const;

    // Without a map lock: whether the object has a camera the operator may
    // view, and whether it has a video-server camera with an archive (allowed
    // receives the operator's right to view video; untouched when the
    // connection is unknown).
    Q_INVOKABLE bool hasVideocam(int idtvrkernel, int idobj) const;
    bool hasVideoarch(int idtvrkernel, int idobj, bool& allowed) const;

    // Camera views, each emitted as showVideodata: every camera of an object
    // (alarm: shown because of an alarm), or one camera; a valid period asks
    // for the archive, an invalid one for live video. What the views need is
    // copied under the map's read lock; the video server is asked after it is
    // released, so that a reinit run from the wait is not held up.
    void showObjVideocam(int idtvrkernel, int idobj, bool alarm, QDateTimePeriod period);
    void showVideocam(int idtvrkernel, int idcam, QDateTimePeriod period);
    // One camera's view; true when it was emitted.
    bool doShowVideocam(int idtvrkernel, int idobj, int idcam, bool alarm, QDateTimePeriod period);

    // Look-ups of a web-service connection's cache, under that map's read
    // lock; idkernel names a Kernel as the web service knows it.
    Q_INVOKABLE QString getTvrgrdwebKernelName(int idtvrgrdweb, int idkernel) const;
    Q_INVOKABLE QString getTvrgrdwebCustName(int idtvrgrdweb, int idkernel, int idcust) const;
    Q_INVOKABLE QString getTvrgrdwebCustAddress(int idtvrgrdweb, int idkernel, int idcust) const;
    Q_INVOKABLE QString getTvrgrdwebCustPultnum(int idtvrgrdweb, int idkernel, int idcust) const;
    Q_INVOKABLE QString getTvrgrdwebObjLabel(int idtvrgrdweb, int idkernel, int iddevice) const;
    QSharedPointer<velmor::tvra::reactarm::ReactarmDevice> getTvrgrdwebObj(int idtvrgrdweb, int idkernel,
                                                                          int iddevice) const;
    Q_INVOKABLE QStringList getTvrgrdwebDictLabels(int idtvrgrdweb, int idkernel, int iddict) const;
    // The alarm of the key as the connection's cache holds it now, or null.
    velmor::tvra::reactarm::SharedReactarmAlarm getTvrgrdwebAlarm(
        int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmAlarmTrid& trid) const;

    // The reaction category (id 12, "Реагирование"); built once, never changed.
    const QSharedPointer<velmor::tvra::Alarmpot> reactpot;
    // Single shot; the planned selection is applied when it runs out.
    QTimer plannedTimer;

    // The current selection: the ids, and the longer forms add the alarm,
    // whether the connection is ready, the card's radio path and UKT-A line
    // and its access-control mode.
    void getCurrent(int& idtvrkernel, int& idcust, int& idobj) const;
    void getCurrent(int& idtvrkernel, int& idcust, int& idobj, uint& idalarm) const;
    void getCurrent(int& idtvrkernel, int& idcust, int& idobj, uint& idalarm, bool& online) const;
    void getCurrent(int& idtvrkernel, int& idcust, int& idobj, uint& idalarm, bool& online, bool& isRT,
                    bool& isUktA, Skdmode& skdmode) const;
    // The alarm of the current card and object for a reaction; 0 when none.
    uint getCurrentIdAlarm(int idreact) const;
    // True when no alarm is selected, or this one is.
    bool isCurrentAlarm(int idtvrkernel, uint idalarm) const;
    SharedObjrec getCurrentObj(int& idtvrkernel) const;
    SharedObjrec getCurrootObj(int& idtvrkernel) const;
    // The root card's number text and name; false when it has no number.
    bool getCurrootCust(QString& num, QString& name) const;
    bool getCurrentScheme(int& idtvrkernel, int& idscheme) const;
    bool getCurrootScheme(int& idtvrkernel, int& idscheme) const;
    bool getCurrentDict(int iddict, QList<QSharedPointer<velmor::tvra::Dinode>>& list) const;
    bool isExistCurrentCustidInReact(int idreact) const;
    // The card of a number on a connection, its first object and, when asked,
    // its first alarm and that alarm's category. Tells the operator when the
    // card is not found.
    bool findCust(int idtvrkernel, int custnum, int zonenum, int& idcust, int& idobj, int* idalarm = nullptr,
                  int* idpot = nullptr);
    // Whether the command is allowed on the selection.
    bool hasActcmd(Actcmd cmd) const;
    bool hasSkdcmd(Skdcmd cmd) const;
    // Stores the kind of card information the panels are to wait for and
    // announces it.
    void doCurrentReqinfo(CurrentReq req);
    // What the change routing calls when a Kernel reports changes.
    void checkObjUpdates(int idtvrkernel, int idobj, bool cardonly);
    void checkCustUpdates(int idtvrkernel, int idcust);
    void checkPersonUpdates(int idtvrkernel, int idxo);
    // Forgets the history answers still awaited from a connection that left
    // Online: it will send none of them.
    void forgetHistoryRequests(const Tvrkernel* tvrkernel);

    // Device commands and file transfers passed on to the connection's
    // senders; false when the id is unknown or nothing was sent. The device
    // set-up requests need one of the operator's set-up rights on that
    // connection, the serial number and state ones the right of the command
    // that offers them; without it nothing is sent and the operator is told.
    bool doCustcmd(int idtvrkernel, int idcust, int cmdcode);
    bool doObjcmd(int idtvrkernel, int idobj, int cmd, ObjcmdParams params);
    bool requireDevinfo(int idtvrkernel, int idobj);
    bool doObjcmd011(int idtvrkernel, int idobj, QString cmd, QString addinfo, bool mode);
    bool doObjcmd011(int idtvrkernel, int idobj, Objcmd::Cmdnum cmdnum, QString addinfo);
    bool doObjfwSet(int idtvrkernel, int idobj, QString& name, QByteArray& data);
    bool doObjfwPut011(int idtvrkernel, int idobj, QString& version, QByteArray& data);
    bool doObjfwSet011Start(int idtvrkernel, int idobj, QString& version);
    bool doObjfwSet011Stop(int idtvrkernel, int idobj);
    bool doObjfileGet(int idtvrkernel, int idobj, QString& name);
    bool doObjcfgSet(int idtvrkernel, int idobj, QString& name, QByteArray& data);
    bool setSerialNumber(int idtvrkernel, int idcust, int serial);
    bool setObjState(int idtvrkernel, int idobj, int state, int extstate, int hwstate, bool news);
    bool setGzStatus(int idtvrkernel, int idgz, int iddn, QString& text);

    // Rights of the operator on one connection.
    bool allowCurrent_SetModeTestOn_Always() const;
    void allowTechjoEditor(int idtvrkernel, bool& reqs, bool& marks) const;
    QSet<int> allowDictEditor(int idtvrkernel, std::initializer_list<int> const& dicts) const;
    bool allowDictEditor(int idtvrkernel, int dict) const;

    // Response groups of a connection, read without the map lock.
    QMap<int, QString> getGzstatusMap(int idtvrkernel) const;
    QList<int> getActiveCrews(int idtvrkernel) const;
    QString getAssignedForAlarmAction(int idtvrkernel, int idexec) const;
    int getAssignedCountForAlarmAction(int idtvrkernel, int idexec) const;

    // Choices of the device set-up window: "address:port" of the direction
    // endpoints (always led by "0.0.0.0:0"), and the terminals' telephone
    // numbers, each once.
    QStringList getObjsetSplist(int idtvrkernel) const;
    QStringList getObjsetTermphones(int idtvrkernel) const;

    // The commutator commands of one device as menu actions; the caller owns
    // them.
    QList<QAction*> getCmtcmds(QWidget* parent, int idtvrkernel, int idobj);

    // Access-control commands: one device, the current selection, and
    // whether some connection lets the operator open or close every passage
    // point.
    bool doSkdcmdTvrkernel(Director::Skdcmd skdcmd, int idtvrkernel, int idobj, int idcust);
    void doSkdcmd(Director::Skdcmd skdcmd);
    void allowSkd(bool& openAll, bool& closeAll) const;

    // One card of a group command, collected before anything is sent.
    struct ActcmdRangeItem
    {
        int idtvrkernel = -1;
        int idcust = -1;
        uint idalarm = 0;
        int state = 0;
        int custnum = 0;
        int zonenum = -1;
        QString label;
        int cmdcode = 0;
    };
    // Called per item of a group command with (command code, connection id,
    // card id, state, card number, zone number, label); the item is sent only
    // when it answers true. An empty filter takes every item.
    using ActcmdFilter = std::function<bool(int, int, int, int, int, int, QString)>;

    // The operator's command on the current selection: a web-service alarm
    // goes to its decisions, a Kernel selection to doActcmdTvrkernel.
    void doActcmd(Director::Actcmd actcmd, QString text = QString(), int value = 0, unsigned int idalarm = 0);
    // The command on an explicit object and card of a Kernel connection.
    void doActcmdTvrkernel(int idtvrkernel, int idobj, int idcust, Director::Actcmd actcmd,
                           QString text = QString(), int value = 0, unsigned int idalarm = 0);
    // The full form. The operator's rights for the command and the card (or
    // object) are checked before anything is asked or sent; questions run
    // without any map lock, and a request goes out only while the map still
    // holds the same connection under the id.
    void doActcmdTvrkernel(int idtvrkernel, int idobj, int idcust, unsigned int idalarm, QString pswrd,
                           int idrootobj, int idrootcust, bool isRT, bool isUktA, bool suspended,
                           Director::Actcmd actcmd, QString text, int value, unsigned int idalarmArg);
    // Group commands: on a given set, and on the set the command implies
    // (the multi-selection, or the current object's descendants). True when
    // the per-item sending ran.
    bool doActcmd(Director::Actcmd actcmd, QSet<CurangeItem> set, ActcmdFilter filter);
    bool doActcmd(Director::Actcmd actcmd, ActcmdFilter filter);

    // A decision on a web-service alarm.
    void doActcmdTvrgrdweb(int idtvrgrdweb, int idkernel, int idexec, int idalarm, Director::Actcmd actcmd,
                           QString text, int value, unsigned int idalarmArg);

    // The operator's message when a right is missing: the title is the one
    // the rights catalogue gives the command.
    static QString refusalText(const QString& title);

    // The alarm categories of every Kernel connection, with the reaction
    // category before category 2 (or last) while web-service connections
    // exist, announced with setAlarmpots.
    void updateAlarmpots();

    // Card information asked for by the panels: the plan and place images of
    // the selected card, the web-service selection's state, its dictionary and
    // card, and its allowed decisions.
    bool reqCustPlanImage();
    bool reqCustPlaceImage();
    void getCugrdweb(bool& ready, bool& valid) const;
    bool getCugrdwebDict(int iddict, QStringList& list) const;
    bool getActiveCust(QString& num, QString& name) const;
    void updCugrdweb();

public slots:
    // Stops and discards every connection and builds them again from the
    // configuration: Kernel connections 1, 2, ... of the active entries,
    // web-service connections 1001, 1002, ...; each is wired and started.
    void reinit();

    // Selecting. The full form returns what came of it; onlyexists keeps the
    // earlier selection when this one fails, force selects again what is
    // already selected, repeat re-reads it quietly.
    Director::CurrentResult setCurrent(int idtvrkernel, int idcust, int idobj, uint idalarm, bool onlyexists,
                                       bool force = false, bool repeat = false);
    Director::CurrentResult setCurrent(int idtvrkernel, int idcust, int idobj, uint idalarm);
    Director::CurrentResult setCurrent(int idtvrkernel, int idcust, int idobj);
    void setCurrent(CurrentItem item);
    void setCurrentCust(int idtvrkernel, int idcust, bool force = false);
    void setCurrentObj(int idtvrkernel, int idobj, bool force = false);
    // Selects the target after a short pause, unless another plan or a
    // selection comes first.
    void planCurrent(int idtvrkernel, int idcust, int idobj, uint idalarm = uint(-1));
    void applyCurrent();
    void unCurrent();
    void reCurrent(bool lite = true);
    void notyCurrent(bool diap = false);
    void clrCurrent(bool reset);
    bool setCurroot(int idtvrkernel, int idcust, int idobj, bool force);
    void clrCurroot(bool reset);
    void setCurange(QList<CurangeItem>& ids);
    void clrCurange();
    bool inCurange(int idtvrkernel, int idcust, int idobj) const;
    bool hasCurange() const { return !curange.isEmpty(); }
    // A card a connection reports as set: looked at as a changed card.
    void onTvrkernelSettedCust(int idcust);
    // An object a connection reports as set: nothing to look at.
    void onTvrkernelSettedObj(int idobj);
    QSet<CurangeItem> getCurange() const { return curange; }

    // History of the selection: lastid 0 starts a new history, another id
    // asks for the operative page after that event.
    void getHistory(uint lastid);
    void getHistory() { getHistory(0); }
    void setHistoryPeriod(QDateTimePeriod period);
    void setHistoryMode(bool full);
    void setHistoryQuery(bool strict);
    void setEventsUsage(bool usage);

    // Tells the web-service connection that the operator has seen the alarm;
    // nothing when there is no such connection.
    void confirmTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmAlarmTrid trid);

    // A web-service action as a local event in the history and on the tape.
    void reactarmAction(velmor::tvra::reactarm::ReactarmAlarmAction action, QString owner, QString krnname,
                        QString devname, int custnum, int zonenum, bool evtape, bool history);
    // Slots of the connections' signals; each finds its connection through
    // sender().
    void onTvrgrdwebAlarmActions(int idkernel, int idexec, uint idalarm,
                                 velmor::tvra::reactarm::ReactarmAlarmActions actions, bool append);
    void onTvrkernelCmdResult(int idcust, bool succ, int state, int extstate, QString param0, QString param1,
                              int param2);
    void onTvrkernelCmdResultDevice(int idobj, int idcust, QString param1, bool flag);
    void onTvrkernelCmdResultState(int idobj, int idcust, int idrootcust, int custnum, int zonenum, int oldstate,
                                   int oldextstate, int curstate, int curextstate, int curhwstate);
    void onTvrkernelCmdResultHwstlist(int idobj, int idcust, SharedHwstatusrecs recs);
    void onTvrkernelCmdProgress(int idobj, int total, QString msg, QString label);
    void onTvrkernelCmtcmd(int idobj);
    // Answers to searches and reports, passed on with the connection's id.
    void onTvrkernelSearchCustResult(SharedSearchrecs recs);
    void onTvrkernelSearchError(bool refused);
    void onTvrkernelReportRequest();
    void onTvrkernelReportResponce(SharedTmpfile file);
    void onTvrkernelReportFailed(QString message);
    void onTvrkernelComplexReport(QString stamp, SharedObjrecs objs, SharedCustComplexdatas custdata);
    void onTvrkernelComplexReportFailed(QString errstr);
    void onTvrkernelComplexCustData(QString stamp, SharedCustComplexdatas custComplexdata);
    void onTvrkernelComplexTestmodeData(QString stamp, SharedTestmodeComplexdatas testmodeComplexdata);

    // The event tape: every event leaves through evtapeEvent.
    void tapeEvent(SharedEventrec event, bool initial = false);
    void tapeLocalEvent(QString text, QString owner, QString info = QString(), QString user = QString());

    // Slots taking the connections' signals; each finds its connection
    // through sender() and drops a signal whose sender is no longer the
    // map's connection under its id.
    void onTvrkernelStateChanged(Tvrkernel::State oldval, Tvrkernel::State newval);
    void onTvrgrdwebStateChanged(Tvrgrdweb::State oldval, Tvrgrdweb::State newval);
    void onTvrkernelMessage(QString op, QString text, bool success);
    void onTvrkernelMessageFail(QString text);
    void onTvrkernelErrMsg(QString message);
    void onTvrkernelBanMsg(QString message);
    void onTvrkernelReplstatus(ReplStatus status, QDateTime statusDt);
    void onTvrkernelProfile(QString xml);
    void onTvrkernelProfileIntfChanged();
    void onTvrkernelProfileDiapsChanged();
    void onTvrkernelActChanged();
    void onTvrkernelStopSound();

    void onTvrkernelAlarmAdded(SharedAlarmrec alarm);
    void onTvrkernelAlarmRemoved(uint idalarm);
    void onTvrkernelAlarmChanged(QSet<uint> idsalarm);
    void onTvrkernelAlarmpotsChanged();
    void onTvrkernelCustdiapsChanged();
    void onTvrkernelCommunitsChanged();
    void onTvrkernelCommunitsUpdated(QSet<int> idsobj);
    void onTvrkernelSkdreadersChanged();
    void onTvrkernelSkdreadersUpdated(QSet<int> idsobj);
    void onTvrkernelObjChanged(QSet<int> idsobj);
    void onTvrkernelObjChangedState(QSet<int> idsobj);
    void onTvrkernelObjChangedInfstate(QSet<QPairInt> ids);
    void onTvrkernelObjRemoved(QSet<int> idsobj);
    void onTvrkernelCustChanged(QSet<int> idscust);
    void onTvrkernelPersonChanged(int idxo);
    void onTvrgrdwebAlarmsAdded(velmor::tvra::reactarm::SharedReactarmAlarms alarms);
    void onTvrgrdwebAlarmsRemoved(QSet<velmor::tvra::reactarm::ReactarmAlarmTrid> trids);
    void onTvrgrdwebAlarmsChanged(QSet<velmor::tvra::reactarm::ReactarmAlarmTrid> trids);
    void onTvrgrdwebCustChanged(QSet<velmor::tvra::reactarm::ReactarmCustTwid> twids);
    void onTvrgrdwebObjChanged(QSet<velmor::tvra::reactarm::ReactarmDeviceTwid> twids);

    void onTvrkernelCustinfo(int idcust, int state, QString num, QString name, QString address, QString tactic,
                             QStringList phones, QString phone1, int phone1type, QString front, QString floor,
                             QString rooms, QString wtotal, QString wfront, QString wside, QString wback,
                             QString contract, QStringList contractinfo, QString specnaz, QString comment,
                             QString penal, QString type, QString clas, QString pswrd, QString objopen, int timeout,
                             int timeenter, QString objtype, QString serial, QString ident, QString xoname,
                             QString techman, QString servorg, int smsinformstate, QString cardstate,
                             QString cardstatedt, QString cardstateext, int cardstatus, QString cardstatusdt,
                             int cardstatusext, QString operaction, QString operactiondt, QString operactionext,
                             SharedXoinfos xoinfos, bool islongarm, SharedTzrec tzregime, SharedTzrec tztrouble,
                             SharedTzrec tzdisarm);
    void onTvrkernelCustxka(int idcust, QString front, QString frontcode, QString floor, QString rooms,
                            QString wtotal, QString wfront, QString wback, QString wside, QString balkon,
                            QString building, QString objopen, QString descr, QString addinfo, QString lockinfo,
                            SharedXoinfos xoinfolist, QString route);
    void onTvrkernelCustoths(int idcust, QString oth1nam, QString oth2nam, QString oth3nam, QString oth4nam,
                             QString oth5nam, QString oth1val, QString oth2val, QString oth3val, QString oth4val,
                             QString oth5val);
    void onTvrkernelCarinfo(int idobj, SharedXoinfos xoinfolist, QString car_model, QString car_mark,
                            QString car_vin, QString car_color, QString car_statenum, QString car_enginenum,
                            QString car_bodynum, QString car_chassisnum, QString car_regcert, QString car_outyear,
                            QString car_addinfo, QString car_dep, QString smp_id, QString smp_fio, QString smp_phone,
                            QString smp_hospname, QString smp_hospaddr, QString smp_car, QString smp_callid,
                            QString smp_calladdr, QString smp_status, QString smp_statusDt);
    void onTvrkernelDevinfo(int idobj, QString mac, QString imei, QString iccidSim1, QString iccidSim2,
                            QString opsosSim1, QString opsosSim2, QString address, QDateTime dtLatLon, double lat,
                            double lon, QString hwinfo);
    void onTvrkernelXophoto(int uid, int idphoto, SharedTmpfile file);
    void onTvrkernelPlanImage(int uid, SharedTmpfile file, QString text);
    void onTvrkernelPlaceImage(int uid, SharedTmpfile file, QString text);
    void onTvrkernelShowVideocam(int idtvrkernel, int idobj, bool alarm);
    void onTvrgrdwebCustinfo(int idkernel, int idcust, int state, int extstate, QDateTime statedt, QString num,
                             QString name, QString address, QStringList phones, QString phone1, QString clas,
                             QString tactic, QString specnaz, QString comment, QString penal, QString pswrd,
                             QString type, QString objtype, int serial, QString ident, QString xoname,
                             QString servorg, QString techman, QString objopen, QString lockinfo, QString addinfo,
                             QString balkon, QString building, int timeenter, bool islongarm, QString front,
                             QString frontcode, QString floor, QString rooms, QString wtotal, QString wfront,
                             QString wside, QString wback, QString contract, QString contractinfo, QString letitle,
                             int lecode, int leclass, QDateTime ledt, QString leinfo, QString latitle, int lacode,
                             QDateTime ladt, QString lainfo, QString route, SharedXoinfos xoinfolist);
    void onTvrgrdwebTzinfo(uint cmdid, QDateTime dt, SharedTzrec tzregime, SharedTzrec tztrouble,
                           SharedTzrec tzdisarm);
    void onTvrgrdwebPlanImage(uint cmdid, SharedTmpfile file, QString text);
    void onTvrgrdwebPlaceImage(uint cmdid, SharedTmpfile file, QString text);

    // Takes over the event; passes it to the tape and offers it to the open
    // history.
    void onTvrkernelEvtapeEvent(const SharedEventrec& event, bool initial, bool isshortcode);

signals:
    void alert(int uid, Director::Altact altact, bool cancel = false);
    void errormsg(int uid, QString text);
    void linkmsg(uint uid, QString caption, QString title, QString text, bool error,
                 Director::Altact altact = Director::none);
    void closemsg(uint uid);
    void failmsg(QString text);
    void login(const Tvrkernel* tvrkernel);
    void loginHide(const Tvrkernel* tvrkernel);
    void operact(std::function<void(int)> consumer, QString choose1, QStringList appendix,
                 QString comment1 = QString(), QString choose2 = QString(), QString comment2 = QString());
    void choosexo(std::function<void(int, QString, QString)> consumer, QString pswrd);
    void question(QString title, QString text, std::function<void(bool)> consumer);
    void setTvrkernel(int idtvrkernel, QString name, bool online);
    void actTvrkernel(int idtvrkernel);
    // Emitted by reinit while it holds the Kernel map's write lock, before
    // the connection's deferred deletion: a receiver connects it queued and
    // only compares the pointer.
    void delTvrkernel(const Tvrkernel* tvrkernel);
    void outTvrkernel(const Tvrkernel* tvrkernel);
    void setCustdiaps(int idtvrkernel, SharedCustdiaps custdiaps);
    void setCommunits(int idtvrkernel, SharedObjrecs communits);
    void updCommunits(int idtvrkernel, int idobj);
    void setSkdreaders(int idtvrkernel, SharedObjrecPairs skdreaders);
    void updSkdreaders(int idtvrkernel, int idobj);
    void setAlarmpots(SharedAlarmpots& alarmpots);
    // moreFollow: the connection has already sent further alarms, queued
    // behind this one (a burst); a receiver may hold this one and show them
    // together, no later than the last of them or the next turn of the
    // event loop.
    void addTvrkernelAlarm(int idtvrkernel, SharedAlarmrec palarm, bool moreFollow = false);
    void delTvrkernelAlarm(int idtvrkernel, uint idalarm);
    void updTvrkernelAlarm(int idtvrkernel, uint idalarm);
    void clrCustinfo();
    void reqCustinfo();
    void setTvrkernelCustinfo(int idtvrkernel, int idcust, int state, QString num, QString name, QString address,
                              QString tactic, QStringList phones, QString phone1, int phone1type, QString front,
                              QString floor, QString rooms, QString wtotal, QString wfront, QString wside,
                              QString wback, QString contract, QStringList contractinfo, QString specnaz,
                              QStringList oths, QString comment, QString penal, QString type, QString clas,
                              QString pswrd, QString objopen, int timeout, int timeenter, QString objtype,
                              QString serial, QString ident, QString xoname, QString techman, int smsinformstate,
                              QString cardstate, QString cardstatedt, QString cardstateext, int cardstatus,
                              QString cardstatusdt, int cardstatusext, QString operaction, QString operactiondt,
                              QString operactionext, bool islongarm, QString reagorg_def, QStringList reagorgs_use,
                              QString servorg, CurrentTz* tzregime, CurrentTz* tztrouble, CurrentTz* tzdisarm);
    void clrTzinfo();
    void setTzinfo(SharedTzrec tzregime, SharedTzrec tztrouble, SharedTzrec tzdisarm);
    void clrCustxka();
    void setCustxka(QString front, QString frontcode, QString floor, QString rooms, QString wtotal, QString wfront,
                    QString wback, QString wside, QString balkon, QString building, QString objopen, QString descr,
                    QString addinfo, QString lockinfo, SharedXoinfos xoinfolist, QString route);
    void setLoops(int idtvrkernel, QList<QPair<int, int>> ids);
    void updLoops();
    void updLoopObj(int idtvrkernel, int idobj);
    void updLoopCust(int idtvrkernel, int idcust);
    void clrLoops();
    void hasObjRemoves(int idtvrkernel, int idobj);
    void hasObjUpdates(int idtvrkernel, int idobj);
    void hasCustUpdates(int idtvrkernel, int idcust);
    void historyChanged(QDateTimePeriod range, bool full, bool strict);
    void historyRequire();
    void historyComplete(int total, int remains);
    void historyError(QString errstr);
    void blkHistory(bool b);
    void apdHistory(SharedEventrec pevent);
    void prdHistory(SharedEventrec pevent);
    void clrHistory();
    void evtapeEvent(SharedEventrec pevent, bool initial);
    void clrXoinfos();
    void setTvrkernelXoinfos(int idtvrkernel, SharedXoinfos xoinfos);
    void cmdwait(int idtvrkernel, int idcust, QString cust, int cmdcode, int objtype, int objsubtype);
    void cmdresult(int idtvrkernel, int idcust, int state, bool succ, QString param0, QString param1, int param2);
    void cmdresultDevice(int idtvrkernel, int idobj, int idcust, QString param1, bool flag);
    void cmdresultState(int idtvrkernel, int idobj, int idcust, int idrootcust, int custnum, int zonenum,
                        int oldstate, int oldextstate, int curstate, int curextstate, int curhwstate);
    void cmdresultHwstatus(int idtvrkernel, int idobj, int idcust, SharedHwstatusrecs recs);
    void updresultInfstate(int idtvrkernel, int idobj, int idcust);
    void cmdprogress(int idtvrkernel, int idobj, int total, QString msg, QString label);
    void curangeChanged();
    void currootChanged(int idtvrkernel = -1, int idcust = -1, int idobj = -1, QString title = QString(),
                        QString descr = QString());
    void currootUpdated();
    void currentChanged(int idtvrkernel = -1, int idcust = -1, int idobj = -1, int iddiap = -1);
    void currentNoty(int idtvrkernel, int idcust, int idobj, int iddiap);
    void currentAlarm(int idtvrkernel, uint idalarm, int idpot = -1);
    void refresh();
    void stopSound(bool preventBroadcast);
    void cmtcmd(int idtvrkernel, int idobj);
    // The search of that connection failed; refused: its answer was refused
    // over its bound, not the filter found wrong.
    void setSearchError(int idtvrkernel, bool refused);
    void setSearchCusts(int idtvrkernel, SharedSearchrecs result);
    void showReport(uint msguid, SharedTmpfile file);
    void showFailReport(uint msguid, QString message);
    void setComplexReport(int idtvrkernel, QString stamp, SharedObjrecs objs, SharedCustComplexdatas custdata);
    // A list report or cards' data of that connection could not be read.
    void complexReportFailed(int idtvrkernel, QString errstr);
    void setCustComplexdata(int idtvrkernel, QString stamp, SharedCustComplexdatas custComplexdata);
    void setTestmodeComplexdata(int idtvrkernel, QString stamp, SharedTestmodeComplexdatas testmodeComplexdata);
    void updCustimgs();
    void clrCustimgs();
    void setPlanImage(SharedTmpfile file, QString text);
    void setPlaceImage(SharedTmpfile file, QString text);
    void updCustdiapobjs();
    void updReplstatus(int idtvrkernel, QString tvrkernelName, ReplStatus status, QDateTime statusDt);
    void setDevinfo(int idtvrkernel, int idobj, QString mac, QString imei, QString iccidSim1, QString iccidSim2,
                    QString opsosSim1, QString opsosSim2, QString address, QDateTime dtLatLon, double lat, double lon,
                    QString hwinfo);
    void showVideodata(VideoData videodata);
    void clrCarinfoXo();
    void clrCarinfoSmp();
    void clrCarinfoAuto();
    void reqCarinfoXo();
    void reqCarinfoSmp();
    void reqCarinfoAuto();
    void setCarinfoXo(int idtvrkernel, int idxo, QString fio, QDate birthdate, QString addr, QString work,
                      QStringList phones, QString descr, int idphoto);
    void setCarinfoSmp(int idtvrkernel, int idobj, QString car_model, QString car_mark, QString car_statenum,
                       QString smp_id, QString smp_fio, QString smp_phone, QString smp_hospname,
                       QString smp_hospaddr, QString smp_car, QString smp_callid, QString smp_calladdr,
                       QString smp_status, QString smp_statusDt);
    void setCarinfoAuto(int idtvrkernel, int idobj, QString ident, QString car_model, QString car_mark,
                        QString car_vin, QString car_color, QString car_statenum, QString car_phone,
                        QString car_enginenum, QString car_bodynum, QString car_chassisnum, QString car_regcert,
                        QString car_outyear, QString car_addinfo, QString car_dep, QString owner_name,
                        QStringList owner_phones);
    void setXophoto(int idphoto, QString file);
    void grdwebStatus(QList<GrdwebStatus> items);
    void addTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::SharedReactarmAlarm palarm);
    void delTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmAlarmTrid trid);
    void updTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmAlarmTrid trid);
    void updTvrgrdwebCust(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmCustTwid twid);
    void updTvrgrdwebObj(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmDeviceTwid twid);
    void setTvrgrdwebCustinfo(int idtvrgrdweb, int idKernel, int idCust, int state, int extstate, QString statedt,
                              QString num, QString name, QString address, QStringList phones, QString phone1,
                              QString clas, QString tactic, QString specnaz, QString comment, QString penal,
                              QString pswrd, QString type, QString objtype, QString serial, QString ident,
                              QString xoname, QString servorg, QString techman, QString objopen, QString timeenter,
                              bool islongarm, QString front, QString floor, QString rooms, QString wtotal,
                              QString wfront, QString wside, QString wback, QString contract, QString contractinfo,
                              QString letitle, int lecode, int leclass, QString ledt, QString leinfo,
                              QString latitle, int lacode, QString ladt, QString lainfo, uint tzcmdid);
    void setTvrgrdwebCustinfoTz(uint cmdid, CurrentTz* tzregime, CurrentTz* tztrouble, CurrentTz* tzdisarm);
    void setTvrgrdwebXoinfos(int idtvrgrdweb, SharedXoinfos xoinfos);

private:
    Director();

    // The current selection of a Kernel card, object and alarm.
    struct Current
    {
        int idtvrkernel = -1;
        int idcust = -1;
        int idobj = -1;
        uint idalarm = 0;
        int idxo = -1;
        CurrentReq req = CurrentReq::none;
        QString pswrd;
        bool suspended = false;
        bool isRT = false;
        bool isUktA = false;
        Skdmode skdmode = Skdmode::none;
        QString oths[5];
        QSet<Actcmd> actcmds;
        QSet<Skdcmd> skdcmds;
        std::atomic<int> uidgen{0};
        int planUid = 0;
        int placeUid = 0;
        int idphoto = 0;
        SharedTmpfile xophoto;

        void put_alarm(Actcmd cmd, bool on);
        void put(Skdcmd cmd, bool on);
        // Whether something was selected before.
        bool reset(bool full);
    };
    // The root card whose device tree is shown as loops.
    struct Curroot
    {
        int idtvrkernel = -1;
        int idcust = -1;
        int idobj = -1;
        QSet<int> objs;
        QSet<int> custs;
        QSet<int> rootobjs;
    };
    // The selected card or alarm of a reaction web service.
    struct Cugrdweb
    {
        int idtvrgrdweb = -1;
        int idkernel = -1;
        int idcust = -1;
        velmor::tvra::reactarm::ReactarmAlarmTwid twid;
        QSet<Actcmd> actcmds;
        uint planCmdid = 0;
        uint placeCmdid = 0;
        uint tzCmdid = 0;

        bool isActive() const { return idtvrgrdweb != -1 || idkernel != -1 || idcust != -1 || twid.valid; }
        void clear();
    };
    struct Planned
    {
        int idtvrkernel = -1;
        int idcust = -1;
        int idobj = -1;
    };

    void setCurrentGrdweb(const CurrentItem& item);
    void applyAlarm(const Tvrkernel* tvrkernel, uint idalarm);
    void connectHistory(Tvrkernel* tvrkernel);
    // Whether an answer of this connection belongs to the outstanding
    // request; an end of a superseded request is counted off.
    bool takeHistoryAnswer(const Tvrkernel* tvrkernel, bool isEnd);
    void onTvrkernelHistoryBegin(const Tvrkernel* tvrkernel, int uid);
    void onTvrkernelHistoryEvent(const Tvrkernel* tvrkernel, int uid, velmor::tvra::Eventrec* event);
    void logHistoryEvent(const Tvrkernel* tvrkernel, int uid, const velmor::tvra::Eventrec& event);
    void flushHistoryLog();
    void onTvrkernelHistoryEnd(const Tvrkernel* tvrkernel, int uid, bool fin);
    void onTvrkernelHistoryError(const Tvrkernel* tvrkernel, int uid, QString errstr);

    // Whether the connection is still the one the map holds under its id.
    bool isCurrentConnection(int id, const Tvrkernel* tvrkernel) const;
    bool isCurrentConnection(int id, const Tvrgrdweb* tvrgrdweb) const;

    // Connects a signal of a connection to a receiver's function; the call
    // goes through only while the connection is still the map's connection
    // under its id, so a signal of a removed connection that arrives after a
    // reinit reaches nobody. sender() stays the connection inside the call.
    template <typename Connection, typename Signal, typename Call>
    void route(Connection* connection, int id, Signal signal, const QObject* receiver, Call call,
               Qt::ConnectionType type)
    {
        connect(connection, signal, receiver,
                [this, id, connection, call](auto... args) {
                    if (isCurrentConnection(id, connection))
                        call(args...);
                },
                type);
    }

    void connectOperlog(Tvrkernel* tvrkernel);
    // What reinit emits for each connection it is about to replace: the
    // alarms, the connection-list row and the login of every Kernel, the
    // alarms of every web-service connection that was online.
    void dropShownConnections();
    // The status rows of the web-service connections.
    void emitGrdwebStatus();
    // The rows of the device results and the web-service decisions that
    // reinit makes for each connection.
    void connectDeviceResults(Tvrkernel* tvrkernel);
    // The rows of the search and report answers.
    void connectSearch(Tvrkernel* tvrkernel);
    // Runs send with the connection under the map's read lock; false when
    // the id is unknown.
    bool sendTo(int idtvrkernel, const std::function<bool(Tvrkernel*)>& send);
    void connectGrdwebDecisions(Tvrgrdweb* tvrgrdweb);
    // The id of the Kernel or web-service connection that sent the signal
    // being handled, while it is still the map's connection; -1 otherwise.
    int senderTvrkernelId() const;
    int senderTvrgrdwebId() const;
    // A device command's set-up right on the connection, held under its
    // read lock.
    static bool allowDevSetup(const Tvrkernel* tvrkernel);
    // Tells the operator that the right of the titled command is missing.
    void refuse(const QString& title);
    // Runs a device sender under the map's read lock when the operator holds
    // the right `allowed` checks; refuses with `title` otherwise.
    bool sendChecked(int idtvrkernel, const char* tag, const std::function<bool(const Tvrkernel*)>& allowed,
                     const QString& title, const std::function<bool(Tvrkernel*)>& send);

    // The wiring of the states, messages, alarm and change routing, card
    // information and event tape of one connection.
    void connectRouting(Tvrkernel* tvrkernel);
    void connectRouting(Tvrgrdweb* tvrgrdweb);
    // Routes a signal of a connection to one of the Director's slots.
    template <typename Connection, typename Signal, typename Slot>
    void routeSlot(Connection* connection, Signal signal, Slot slot, Qt::ConnectionType type = Qt::QueuedConnection)
    {
        route(connection, idOf(connection), signal, this,
              [this, slot](auto... args) { (this->*slot)(args...); }, type);
    }
    static int idOf(const Tvrkernel* tvrkernel) { return tvrkernel->idtvrkernel; }
    static int idOf(const Tvrgrdweb* tvrgrdweb) { return tvrgrdweb->id; }
    // The connection that sent the signal being handled, when it is still
    // the map's connection under its id; null otherwise.
    Tvrkernel* senderTvrkernel() const;
    Tvrgrdweb* senderTvrgrdweb() const;
    // Whether the web-service selection selects that alarm of the connection.
    bool cugrdwebSelects(int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmAlarmTrid& trid) const;
    bool reqCustImage(bool plan);
    // Sets the allowed commands of the Kernel selection for its object.
    void putActcmds(const Tvrkernel* tvrkernel, const velmor::tvra::Objrec* object, bool islongarm);
    // Whether the history open for the selection takes a tape event.
    bool historyTakesTapeEvent(const Tvrkernel* tvrkernel, const velmor::tvra::Eventrec& event,
                               bool isshortcode) const;

    // Under the map's read lock: runs send with the connection when the map
    // still holds that very object under the id; false otherwise.
    bool sendIfSame(int idtvrkernel, const QPointer<Tvrkernel>& tvrkernel,
                    const std::function<bool(Tvrkernel*)>& send);
    // The state group of a group command: processes kind-8 alarms after one
    // question; false when there were none.
    bool doStateGroup(const QSet<CurangeItem>& set, bool& asked);
    bool sendGroup(Actcmd actcmd, const QSet<CurangeItem>& set, int cmdcode, int target, const QString& first,
                   const QString& second, const ActcmdFilter& filter);

    // The connection of a Kernel id under the held read lock, null if none.
    const Tvrkernel* tvrkernelAt(int idtvrkernel) const { return tvrkernels.value(idtvrkernel); }

    // Runs fn on the connection under the map's read lock; notFound when the
    // id is unknown.
    template <typename Result, typename Fn>
    Result readTvrkernel(int idtvrkernel, Result notFound, Fn fn) const
    {
        QReadLocker locker(&tvrkernelsLock);
        const Tvrkernel* tvrkernel = tvrkernelAt(idtvrkernel);
        return tvrkernel ? fn(tvrkernel) : notFound;
    }
    template <typename Result, typename Fn>
    Result readTvrgrdweb(int idtvrgrdweb, Result notFound, Fn fn) const
    {
        QReadLocker locker(&tvrgrdwebsLock);
        const Tvrgrdweb* tvrgrdweb = tvrgrdwebs.value(idtvrgrdweb);
        return tvrgrdweb ? fn(tvrgrdweb) : notFound;
    }

    QPointer<QObject> operlog;

    Current current;
    Curroot curroot;
    Cugrdweb cugrdweb;
    Planned planned;
    QSet<CurangeItem> curange;

    QDateTimePeriod historyPeriod;
    bool historyUsage = false;
    bool historyFull = false;
    bool historyStrict = false;
    bool historyRequested = false;
    // Answers carry no request number: every one comes with this uid.
    int historyUid = 0;
    QSet<QDate> historyDays;
    // The log's record of the history events passed on, written as one line
    // per run of up to historyLogRun events of one answer (see
    // logHistoryEvent).
    QString historyLogPrefix;
    QStringList historyLogEvents;
    // Numbers the local events made of web-service actions.
    std::atomic<int> localEvents{0};
    // The connection that took the outstanding request, while it is
    // outstanding; and per connection the requests it took that a new
    // history superseded, whose answers are still to come and be dropped.
    const Tvrkernel* historyTvrkernel = nullptr;
    QMap<const Tvrkernel*, int> historySuperseded;
    // The last report stamp issued per connection id.
    QMap<int, QDateTime> reportStamps;

    mutable QReadWriteLock tvrkernelsLock{QReadWriteLock::Recursive};
    QMap<int, Tvrkernel*> tvrkernels;
    mutable QReadWriteLock tvrgrdwebsLock{QReadWriteLock::Recursive};
    QMap<int, Tvrgrdweb*> tvrgrdwebs;
};

// A proposed code word: a line of the data folder's "password.txt", or of the
// built-in list, which is then written to that file.
QString getRandomPswrd();

// The uid of the replaceable message window of one connection for a key
// ("link" names its state message).
uint linkmsguid(int id, const QString& key);
