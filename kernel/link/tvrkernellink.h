#pragma once

#include "kernel/transport/assbuffer.h"
#include "kernel/transport/assfile.h"
#include "kernel/transport/qlinxclient.h"
#include "kernel/tvrkernel.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

class QXmlStreamReader;

namespace velmor::tvra {
struct Alarmkrn;
class Alarmrec;
}

// The link of one Kernel connection: the link client with the connection's
// dispatcher, its reassembly of bulk streams and files, and the login it keeps
// for logging in again after a reconnection.
//
// The handlers and the assemblers run on the link thread only. The stored
// login (key, user, password, authenticated) is written by login requests on
// the GUI thread and read by the dispatcher on the link thread: loginLock
// guards it, and is never held while a message is sent. The premises text is
// emptied on the sending thread and written on the link thread: premisesLock.
class Tvrkernel::Link : public velmor::tvra::QLinxClient
{
    Q_OBJECT

public:
    // The bulk buffer, with the link's log stream.
    class AssBufferWrapper : public velmor::tvra::AssBuffer
    {
    public:
        explicit AssBufferWrapper(Link* link) : link(link) {}
        QDebug log() override;
        QDebug refusalLog() override;
        QString streamName(unsigned short code) override;

    private:
        Link* link;
    };

    // Customer images (plan and place) in chunks, keyed by the request's uid.
    class AssCustimg : public velmor::tvra::AssFile<int>
    {
    public:
        AssCustimg(Link* link, velmor::tvra::FileBudget* budget);
        QDebug log() override;
        QTemporaryFile* put(int idcust, unsigned int uid, Tvrkernel::CustimgType type, QString& suffix,
                            char const* data, unsigned long long total, unsigned long long pos,
                            unsigned long long len);

    private:
        Link* link;
    };

    // Scheme packs in chunks, keyed by the request's uid.
    class AssSchemepack : public velmor::tvra::AssFile<int>
    {
    public:
        AssSchemepack(Link* link, velmor::tvra::FileBudget* budget);
        QDebug log() override;
        QTemporaryFile* put(int idscheme, unsigned int uid, char const* data, unsigned long long total,
                            unsigned long long pos, unsigned long long len);

    private:
        Link* link;
    };

    // The oldest Kernel version the workstation works with.
    static const char minKernelVersion[];
    // Database versions up to this one are reported in the log.
    static constexpr int oldDbVersion = 1077;

    explicit Link(Tvrkernel* owner);
    ~Link() override;

    // Message 20: the catalogue of actions an administrator can grant.
    bool init();
    // Message 23 (40 with relogin). A null newPassword keeps the password as
    // the one to log in with again; a given one replaces it.
    bool auth(QString key, QString user, QString password, bool relogin, QString newPassword);
    bool auth(QString key, QString user, QString password, QString newPassword);
    // Message 40 with the stored login; false and nothing sent while the link
    // is not authenticated.
    bool auth();
    // Message 54: which operator a touch-memory key belongs to.
    bool getOperatorNameByKey(QString key);
    // Message 56: the daily password.
    bool requireDailyPswrd();
    // Message 336: a key holder's photo, naming the checksum of the cached copy.
    bool getXoPhoto(int idphoto);
    // Message 4387: the replication status.
    bool getReplinfo();

    bool isAuthenticated() const;
    void setAuthenticated(bool on);
    QString premises() const;
    // Marks the next event-tape message as the initial one.
    bool isInitialEvtape() const { return initialEvtape.load(); }
    void setInitialEvtape(bool on) { initialEvtape.store(on); }
    // The request number of the latest password check sent (any thread),
    // until its answer comes: an answer that the transport passed over
    // carries none, and fails this one if it still waits (0: none waits).
    void awaitCheckpwd(uint uid) { awaitedCheckpwd.store(uid); }
    // The same for the latest password generation asked for.
    void awaitGenpwd(uint uid) { awaitedGenpwd.store(uid); }

    AssBufferWrapper* bulkBuffer() const { return bulk; }
    AssCustimg* imageAssembler() const { return images; }
    AssSchemepack* schemeAssembler() const { return schemes; }

    // A touch-memory key text as the 64-bit number on the wire: hexadecimal,
    // unsigned (keys from 0x8000000000000000 up are valid); 0 when it does not
    // parse.
    static long long keyValue(const QString& key);
    // The body text of message 20.
    static QString catalogue();

    // What a bulk stream of the code holds, in words, for the log ("journal
    // requests"); null for a code that is no bulk stream. The one list of
    // the codes whose messages are pieces of a bulk stream.
    static const char* streamContents(unsigned short code);

    // The dispatcher: flag true for a received message, false for a bulk
    // body that the bulk buffer has reassembled, which is read at once and
    // whole, before the link takes its next message: the messages that
    // arrive meanwhile wait in the queue, in their order. A body that writes
    // a cache gathers its records first and publishes them in one step under
    // the cache's write lock (BulkStaging), so no reader sees part of it.
    // Owns and deletes the message.
    void handleRecv(velmor::tvra::QLinxMsg* msg, bool flag);

protected:
    void handleConnect() override;
    void handleDisconnect() override;
    void handleSend(velmor::tvra::QLinxMsg* msg) override;
    void handleRecv(velmor::tvra::QLinxMsg* msg) override;

private:
    struct StoredLogin
    {
        QString key;
        QString user;
        QString password;
        bool authenticated = false;
    };

    bool dispatch(velmor::tvra::QLinxMsg* msg);
    void handleRights(velmor::tvra::QLinxMsg* msg);
    // Whether the body was refused over its bound (the message is flagged
    // Oversized); logs that `what` was not read, and why. What waits for
    // the body then ends as failed, never as complete or empty.
    bool refusedOverBound(velmor::tvra::QLinxMsg* msg, const char* what);
    // Hands the code's assembled stream to its handler; a stream dropped on
    // its way goes to the handler as a body refused, when a window waits for
    // it, flagged PassedOver when its end marker was the frame passed over
    // (the stream itself may have been small).
    void endStream(unsigned short code, bool markerPassedOver = false);
    // An event passed over on its way may have been the end marker of any
    // stream open then, and names none: every stream that an event ends is
    // dropped, what waits for it fails as for any dropped stream, and a
    // later stream of the code starts from nothing.
    void endEventStreams();

    // Routing beyond login and XML events, the bulk bodies of objects,
    // customers, persons, searches and string data, the loading requests,
    // the snapshot and the state updates (each handler's code in brackets).
    bool dispatchBulk(velmor::tvra::QLinxMsg* msg);
    bool dispatchState(velmor::tvra::QLinxMsg* msg);
    void sendLoadingRequests();
    void bulkRemovedObjs(velmor::tvra::QLinxMsg* msg);     // 265
    void bulkCusts(velmor::tvra::QLinxMsg* msg);           // 342
    void bulkSearch(velmor::tvra::QLinxMsg* msg);          // 354
    void bulkPremises(velmor::tvra::QLinxMsg* msg);        // 357
    void bulkObjs(velmor::tvra::QLinxMsg* msg);            // 776
    void bulkPersons(velmor::tvra::QLinxMsg* msg);         // 1300
    void bulkStrdata(velmor::tvra::QLinxMsg* msg);         // 1622
    void handleSnapshot(velmor::tvra::QLinxMsg* msg);      // 1358
    void handleStates(velmor::tvra::QLinxMsg* msg);        // 1354
    void handleSocket(velmor::tvra::QLinxMsg* msg);        // 1343
    void handleInfstates(velmor::tvra::QLinxMsg* msg);     // 2378
    void handleTextdata(velmor::tvra::QLinxMsg* msg);      // 784

    // The code-36 XML events.
    void handleXml(velmor::tvra::QLinxMsg* msg);
    void xmlAutorization(QXmlStreamReader& reader);
    void xmlBanConn(QXmlStreamReader& reader);
    void xmlDbversion(QXmlStreamReader& reader);
    void xmlInfoByOperator(QXmlStreamReader& reader);
    void xmlReportError(QXmlStreamReader& reader);
    bool xmlUpdateObjects(QXmlStreamReader& reader);
    // Answers about cards, commands, parameters, dictionaries and devices.
    void xmlCustInfo(QXmlStreamReader& reader);
    void xmlPremises(QXmlStreamReader& reader);
    void xmlCustOthers(QXmlStreamReader& reader);
    void xmlUpdateCards(QXmlStreamReader& reader);
    // The end of a key holder's photo stream (bulk 338).
    void xmlPhotoEnd(QXmlStreamReader& reader);
    // Inflates a photo stream into a temporary file and caches it; null when
    // the stream is too short or broken or the file cannot be written.
    SharedTmpfile storePhoto(int id, QByteArray& stream, const QString& sha1);
    void xmlActionResult(QXmlStreamReader& reader);
    void xmlParams(QXmlStreamReader& reader);
    void xmlLabels(QXmlStreamReader& reader, const QString& element);
    void xmlDeviceParamStuff(QXmlStreamReader& reader);
    void xmlDeviceReport(QXmlStreamReader& reader, const QString& element);
    // Administration lists: technicians and service organisations, connected
    // clients (read only when someone receives them) and the replication
    // status (stored always, the full report only when someone receives it).
    void xmlTechmans(QXmlStreamReader& reader);
    void xmlListConnect(QXmlStreamReader& reader);
    void xmlStatusRepl(QXmlStreamReader& reader);
    StoredLogin storedLogin() const;

    // Files and file-like answers: images, scheme packs, configuration
    // files and prepared reports.
    bool dispatchFiles(velmor::tvra::QLinxMsg* msg);
    void handleFileChunk(velmor::tvra::QLinxMsg* msg, bool scheme);
    void handleSchemepackList(velmor::tvra::QLinxMsg* msg);
    void handleObjfile(velmor::tvra::QLinxMsg* msg);
    void handleReport(velmor::tvra::QLinxMsg* msg);
    Custimgcache& imageCache(int type);
    Schemepackcache& schemepacksCache();

    // The operator: profile text, daily password, password checks and
    // generated passwords.
    bool dispatchOperator(velmor::tvra::QLinxMsg* msg);
    void handleProfile(velmor::tvra::QLinxMsg* msg);
    void handleDailyPassword(velmor::tvra::QLinxMsg* msg);
    void handleCheckPwd(velmor::tvra::QLinxMsg* msg);
    void handleGenPwd(velmor::tvra::QLinxMsg* msg);

    // Answers about devices, device information and cars (each handler's
    // code in brackets).
    bool dispatchDevices(velmor::tvra::QLinxMsg* msg);
    void handleUktKeys(velmor::tvra::QLinxMsg* msg);             // 369
    void handleTerminalProgress(velmor::tvra::QLinxMsg* msg);    // 1116
    void handleReserveChannels(velmor::tvra::QLinxMsg* msg);     // 1136
    void handleFirmwares(velmor::tvra::QLinxMsg* msg);           // 1140
    void handleFirmwareProgress(velmor::tvra::QLinxMsg* msg);    // 1143
    void handleDevinfo(velmor::tvra::QLinxMsg* msg);             // 1184
    void handleHwstatus(velmor::tvra::QLinxMsg* msg);            // 1185
    void handleCarinfo(velmor::tvra::QLinxMsg* msg);             // 1302
    void handleObjcmds(velmor::tvra::QLinxMsg* msg);             // 1359
    // Stores the key-reader mode and announces it (1639, "DBVERSION").
    void setKeyMode(int mode);

    // Alarms, reactions, the event tape and histories: the normal-path
    // messages and the bulk bodies (each handler's code in brackets).
    bool dispatchAlarms(velmor::tvra::QLinxMsg* msg);
    bool dispatchAlarmBulk(velmor::tvra::QLinxMsg* msg);
    void handleAlarms(velmor::tvra::QLinxMsg* msg);              // 1362
    void handleAlarmreacts(velmor::tvra::QLinxMsg* msg);         // 16720
    void handleAlarmreactChanges(velmor::tvra::QLinxMsg* msg);   // 16721
    void handleActiveExecs(velmor::tvra::QLinxMsg* msg);         // 16722
    void handleStatusExecs(velmor::tvra::QLinxMsg* msg);         // 16723
    void handleEvtape(velmor::tvra::QLinxMsg* msg);              // 1372
    void handleHistoryPage(velmor::tvra::QLinxMsg* msg);         // 385
    void handleArchiveEnd(velmor::tvra::QLinxMsg* msg);          // 16402
    void handleVideocam(velmor::tvra::QLinxMsg* msg);            // 12544
    void bulkAlarms(velmor::tvra::QLinxMsg* msg);                // 1330, 1340
    void bulkAlarmChanges(velmor::tvra::QLinxMsg* msg);          // 1338
    void bulkAlarmUpdates(velmor::tvra::QLinxMsg* msg);          // 1341
    void bulkObjEvents(velmor::tvra::QLinxMsg* msg);             // 1327
    void bulkHistory(velmor::tvra::QLinxMsg* msg);               // 1357
    void bulkArchiveHistory(velmor::tvra::QLinxMsg* msg);        // 16387
    // The size and CRC guard of 1338, 1340 and 1354, logging what fails.
    bool checkBodyGuard(velmor::tvra::QLinxMsg* msg);
    // What an alarm record may ask beyond validity and the operator's ranges.
    enum AlarmCheck {
        AlarmWithdrawable = 0x1, // the withdrawn flag removes the alarm
        AlarmPotShift = 0x2,     // pot 1 of the alarm list is pot 11
    };
    // Checks one alarm record, logging what it skips: false to skip it;
    // else `alarm` is what to store, null when the record withdraws its alarm.
    bool checkAlarm(velmor::tvra::QLinxMsg* msg, const velmor::tvra::Alarmkrn& rec, int flags,
                    std::unique_ptr<velmor::tvra::Alarmrec>& alarm);
    // Stores a checked alarm, or removes the alarm when it is null, and says
    // so; called under the alarm cache's write lock.
    void putAlarm(uint idalarm, std::unique_ptr<velmor::tvra::Alarmrec> alarm);
    // Both of the above; called under the alarm cache's write lock.
    void takeAlarm(velmor::tvra::QLinxMsg* msg, const velmor::tvra::Alarmkrn& rec, int flags);
    // Emits a new history record when someone receives it, else drops it.
    void emitHistoryEvent(velmor::tvra::Eventrec* rec);
    // Ends a history whose body was refused over its bound as failed: the
    // error the history window shows (with period, the advice to choose a
    // shorter one), then the request's end.
    void failHistory(bool period = true);

    // Reports and the technicians' journal: the bulk bodies (each handler's
    // code in brackets).
    bool dispatchReportBulk(velmor::tvra::QLinxMsg* msg);
    void bulkReportFile(velmor::tvra::QLinxMsg* msg);            // 1301
    void bulkComplexReport(velmor::tvra::QLinxMsg* msg);         // 1371
    void bulkComplexCustData(velmor::tvra::QLinxMsg* msg);       // 1637
    void bulkTechjo(velmor::tvra::QLinxMsg* msg);                // 1792, 1793, 1801, 1808 to 1812

    Tvrkernel* kernel;
    AssBufferWrapper* bulk = nullptr;
    // The open chunked files of both assemblers, counted together.
    velmor::tvra::FileBudget fileBudget;
    AssCustimg* images = nullptr;
    AssSchemepack* schemes = nullptr;
    mutable QMutex loginLock;
    StoredLogin login;
    std::atomic<bool> initialEvtape{false};
    // Whether a login (23 or 40) went out on this connection: set by auth()
    // on any thread, cleared on the link thread as the connection comes up.
    std::atomic<bool> loginSent{false};
    std::atomic<uint> awaitedCheckpwd{0};
    std::atomic<uint> awaitedGenpwd{0};
    mutable QMutex premisesLock;
    QString premisesText;
};

// A text of the link's handlers, translated in the link client's context.
inline QString translated(const char* source)
{
    return velmor::tvra::QLinxClient::tr(source);
}
