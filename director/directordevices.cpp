// Thin entry points of the device windows: device commands and file transfers
// passed on to a connection's senders, the connections' command results
// passed on with the connection id in front, rights helpers, the response
// groups and the object sets of the device set-up window.

#include "director/director.h"

#include <QDebug>

namespace {

// Action names looked up in a connection's rights; devSetupRight also supplies the group title
// shown when any device set-up command below is refused.
constexpr const char* devSetupRight = "action_WndDevSetup_Commands";
constexpr const char* serialNumberRight = "action_Current_GetSerialNum";

// Type and subtype codes matched by the object-set queries at the end: direction tables and their
// directions share commutatorType and differ by subtype, while terminals match terminalType with
// terminalSubtype.
constexpr int commutatorType = 156;
constexpr int directionTableSubtype = 34;
constexpr int directionSubtype = 35;
constexpr int terminalType = 168;
constexpr int terminalSubtype = 2;

} // namespace

// tr keeps the message translatable; %1 receives the title of the missing right or right group, so
// the operator sees which command was refused.
QString Director::refusalText(const QString& title)
{
    return tr("Недостаточно прав для выполнения команды\n\"%1\"").arg(title);
}

// The refusal goes out through errormsg with -1 as its first argument instead of a connection id.
void Director::refuse(const QString& title)
{
    emit errormsg(-1, refusalText(title));
}

// Any one of the three set-up rights is enough, so an operator holding only the firmware or only
// the configuration update right still passes. Every device command and file transfer below is
// guarded by this group check rather than by a right of its own.
bool Director::allowDevSetup(const Tvrkernel* tvrkernel)
{
    return tvrkernel->rights.allowDevSetupCommands() || tvrkernel->rights.allowDevSetupFwupd()
           || tvrkernel->rights.allowDevSetupConfupd();
}

// Looks up the connection and calls send while the shared read lock is held, so the pointer read
// from tvrkernels is used only inside that scope. Returns true only when send ran and reported
// success; an unknown id, an offline link or a refusal all give false. A null allowed skips the
// rights check entirely.
bool Director::sendChecked(int idtvrkernel, const char* tag, const std::function<bool(const Tvrkernel*)>& allowed,
                           const QString& title, const std::function<bool(Tvrkernel*)>& send)
{
    bool refused = false;
    bool sent = false;
    {
        QReadLocker locker(&tvrkernelsLock);
        // value() yields nullptr for an unknown id, which ends the call with false and no message.
        Tvrkernel* tvrkernel = tvrkernels.value(idtvrkernel);
        if (!tvrkernel)
            return false;
        // Offline the connection's rights are not loaded: the send fails,
        // and no refusal claims the operator lacks a right.
        if (!tvrkernel->linkOnline())
            return false;
        // A refusal is only recorded here; it is logged and reported after the block, once the
        // locker has released the lock.
        if (allowed && !allowed(tvrkernel))
            refused = true;
        else
            sent = send(tvrkernel);
    }
    // The message window runs its own event loop: never under the map lock.
    if (refused) {
        // The log line names the tag and the connection, for example "refused objfw tvrkernel#3".
        qInfo().noquote() << "[D$actcmd] refused" << tag << QStringLiteral("tvrkernel#%1").arg(idtvrkernel);
        refuse(title);
    }
    return sent;
}

namespace {

// Every device set-up command refuses under the group title of devSetupRight, not under a title of
// its own.
QString devSetupTitle()
{
    return Tvrkernel::actionGroupTitle(QLatin1String(devSetupRight));
}

} // namespace

// Captures by value; the remaining sendCustcmd arguments are fixed at -1, an empty string and two
// zeros.
bool Director::doCustcmd(int idtvrkernel, int idcust, int cmdcode)
{
    return sendChecked(idtvrkernel, "custcmd", &Director::allowDevSetup, devSetupTitle(), [=](Tvrkernel* k) {
        return k->sendCustcmd(cmdcode, idcust, -1, QString(), 0, 0);
    });
}

bool Director::doObjcmd(int idtvrkernel, int idobj, int cmd, ObjcmdParams params)
{
    // Capturing by reference is sufficient because sendChecked calls send before it returns, while
    // params is still alive.
    return sendChecked(idtvrkernel, "objcmd", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendObjcmd(cmd, idobj, params); });
}

bool Director::requireDevinfo(int idtvrkernel, int idobj)
{
    // No right names this request: the Kernel is its check.
    return sendChecked(idtvrkernel, "devinfo", nullptr, QString(),
                       [=](Tvrkernel* k) { return k->sendGetDevinfo(idobj); });
}

bool Director::doObjcmd011(int idtvrkernel, int idobj, QString cmd, QString addinfo, bool mode)
{
    return sendChecked(idtvrkernel, "objcmd011", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendObjcmd011(idobj, cmd, addinfo, mode); });
}

// Sends the enum as its decimal string, e.g. a cmdnum of 7 becomes "7", always with mode false.
bool Director::doObjcmd011(int idtvrkernel, int idobj, Objcmd::Cmdnum cmdnum, QString addinfo)
{
    return doObjcmd011(idtvrkernel, idobj, QString::number(int(cmdnum)), addinfo, false);
}

// The file transfers pass the caller's name, version and data by reference to the sender, under
// the same group check as the commands.
bool Director::doObjfwSet(int idtvrkernel, int idobj, QString& name, QByteArray& data)
{
    return sendChecked(idtvrkernel, "objfw", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendSetObjfw(idobj, name, data); });
}

bool Director::doObjfwPut011(int idtvrkernel, int idobj, QString& version, QByteArray& data)
{
    return sendChecked(idtvrkernel, "objfw011", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendPutObjfw011(idobj, version, data); });
}

// Start and stop are separate requests, each checked and sent on its own.
bool Director::doObjfwSet011Start(int idtvrkernel, int idobj, QString& version)
{
    return sendChecked(idtvrkernel, "objfw011start", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendSetObjfw011Start(idobj, version); });
}

bool Director::doObjfwSet011Stop(int idtvrkernel, int idobj)
{
    return sendChecked(idtvrkernel, "objfw011stop", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendSetObjfw011Stop(idobj); });
}

bool Director::doObjfileGet(int idtvrkernel, int idobj, QString& name)
{
    return sendChecked(idtvrkernel, "objfile", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendGetObjcfg(idobj, name); });
}

bool Director::doObjcfgSet(int idtvrkernel, int idobj, QString& name, QByteArray& data)
{
    return sendChecked(idtvrkernel, "objcfg", &Director::allowDevSetup, devSetupTitle(),
                       [&](Tvrkernel* k) { return k->sendSetObjcfg(idobj, name, data); });
}

// Needs both the named serial-number action and access to idcust. A refusal uses that action's own
// title, not the set-up group title.
bool Director::setSerialNumber(int idtvrkernel, int idcust, int serial)
{
    return sendChecked(
        idtvrkernel, "serialnum",
        [=](const Tvrkernel* k) {
            return k->rights.hasAction(QLatin1String(serialNumberRight)) && k->allowCust(idcust);
        },
        Tvrkernel::actionTitle(QLatin1String(serialNumberRight)),
        [=](Tvrkernel* k) { return k->sendApplySerialnum(idcust, serial); });
}

// Needs the state right and access to idobj; news is passed through unchanged to sendApplyState.
bool Director::setObjState(int idtvrkernel, int idobj, int state, int extstate, int hwstate, bool news)
{
    return sendChecked(
        idtvrkernel, "objstate", [=](const Tvrkernel* k) { return k->rights.allowState() && k->allowObj(idobj); },
        Tvrkernel::actionTitle(QStringLiteral("action_Current_State")),
        [=](Tvrkernel* k) { return k->sendApplyState(idobj, state, extstate, hwstate, news); });
}

bool Director::setGzStatus(int idtvrkernel, int idgz, int iddn, QString& text)
{
    // No right names this request: the Kernel is its check.
    return sendChecked(idtvrkernel, "gzstatus", nullptr, QString(),
                       [&](Tvrkernel* k) { return k->sendSetGzStatus(idgz, iddn, text); });
}

// ---------------------------------------------------------------- results

int Director::senderTvrkernelId() const
{
    // qobject_cast yields null when the sender is not a Tvrkernel. A Tvrkernel that
    // isCurrentConnection rejects for its own id also gives -1, so the slots below drop its
    // results.
    const auto* tvrkernel = qobject_cast<const Tvrkernel*>(sender());
    if (!tvrkernel || !isCurrentConnection(tvrkernel->idtvrkernel, tvrkernel))
        return -1;
    return tvrkernel->idtvrkernel;
}

// The unnamed fourth parameter, extstate in connectDeviceResults, is dropped. Note that cmdresult
// takes state before succ, the reverse of this slot's order.
void Director::onTvrkernelCmdResult(int idcust, bool succ, int state, int, QString param0, QString param1,
                                    int param2)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit cmdresult(id, idcust, state, succ, param0, param1, param2);
}

void Director::onTvrkernelCmdResultDevice(int idobj, int idcust, QString param1, bool flag)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit cmdresultDevice(id, idobj, idcust, param1, flag);
}

void Director::onTvrkernelCmdResultState(int idobj, int idcust, int idrootcust, int custnum, int zonenum,
                                         int oldstate, int oldextstate, int curstate, int curextstate,
                                         int curhwstate)
{
    const int id = senderTvrkernelId();
    if (id < 0)
        return;
    // Both checks run before the emit, so they are done for this object and customer before
    // listeners receive the state result.
    checkObjUpdates(id, idobj, false);
    checkCustUpdates(id, idcust);
    emit cmdresultState(id, idobj, idcust, idrootcust, custnum, zonenum, oldstate, oldextstate, curstate,
                        curextstate, curhwstate);
}

void Director::onTvrkernelCmdResultHwstlist(int idobj, int idcust, SharedHwstatusrecs recs)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit cmdresultHwstatus(id, idobj, idcust, recs);
}

void Director::onTvrkernelCmdProgress(int idobj, int total, QString msg, QString label)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit cmdprogress(id, idobj, total, msg, label);
}

void Director::onTvrkernelCmtcmd(int idobj)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit cmtcmd(id, idobj);
}

void Director::connectDeviceResults(Tvrkernel* tvrkernel)
{
    const int id = tvrkernel->idtvrkernel;
    // Queued delivery runs the handlers through the event loop of this object's thread, not inside
    // the sender's emit.
    const auto queued = Qt::QueuedConnection;
    // Each route gets the connection id alongside the signal, and each handler re-checks the
    // sender through senderTvrkernelId.
    route(tvrkernel, id, &Tvrkernel::cmdResult, this,
          [this](int idcust, bool succ, int state, int extstate, QString param0, QString param1, int param2) {
              onTvrkernelCmdResult(idcust, succ, state, extstate, param0, param1, param2);
          },
          queued);
    route(tvrkernel, id, &Tvrkernel::cmdResultDevice, this,
          [this](int idobj, int idcust, QString param1, bool flag) {
              onTvrkernelCmdResultDevice(idobj, idcust, param1, flag);
          },
          queued);
    route(tvrkernel, id, &Tvrkernel::cmdResultState, this,
          [this](int idobj, int idcust, int idrootcust, int custnum, int zonenum, int oldstate, int oldextstate,
                 int curstate, int curextstate, int curhwstate) {
              onTvrkernelCmdResultState(idobj, idcust, idrootcust, custnum, zonenum, oldstate, oldextstate,
                                        curstate, curextstate, curhwstate);
          },
          queued);
    route(tvrkernel, id, &Tvrkernel::cmdResultHwstlist, this,
          [this](int idobj, int idcust, SharedHwstatusrecs recs) { onTvrkernelCmdResultHwstlist(idobj, idcust, recs); },
          queued);
    route(tvrkernel, id, &Tvrkernel::cmdProgress, this,
          [this](int idobj, int total, QString msg, QString label) {
              onTvrkernelCmdProgress(idobj, total, msg, label);
          },
          queued);
    // Emitted by the senders on this thread, while the command is being sent.
    route(tvrkernel, id, &Tvrkernel::cmtcmd, this, [this](int idobj) { onTvrkernelCmtcmd(idobj); },
          Qt::DirectConnection);
}

// ---------------------------------------------------------------- rights

bool Director::allowCurrent_SetModeTestOn_Always() const
{
    // Without a connection for current.idtvrkernel the default false is returned.
    return readTvrkernel(current.idtvrkernel, false,
                         [](const Tvrkernel* k) { return k->rights.allowSetModeTestOn_Always(); });
}

void Director::allowTechjoEditor(int idtvrkernel, bool& reqs, bool& marks) const
{
    // Both flags are cleared first, so a missing connection leaves them false. Each flag is set
    // when either its view right or its add right is held.
    reqs = marks = false;
    readTvrkernel(idtvrkernel, false, [&](const Tvrkernel* k) {
        reqs = k->rights.allowTechjoReqs() || k->rights.allowTechjoReqAdd();
        marks = k->rights.allowTechjoMarks() || k->rights.allowTechjoMarkAdd();
        return true;
    });
}

QSet<int> Director::allowDictEditor(int idtvrkernel, std::initializer_list<int> const& dicts) const
{
    // Returns the subset of dicts that may be edited; for example {1, 2, 5} with only 2 editable
    // gives {2}. A missing connection gives an empty set.
    return readTvrkernel(idtvrkernel, QSet<int>(), [&](const Tvrkernel* k) {
        QSet<int> allowed;
        for (int dict : dicts) {
            if (k->rights.allowDictEdit(dict))
                allowed.insert(dict);
        }
        return allowed;
    });
}

bool Director::allowDictEditor(int idtvrkernel, int dict) const
{
    // The single-dictionary form reuses the set form and tests membership of dict.
    return allowDictEditor(idtvrkernel, {dict}).contains(dict);
}

// ---------------------------------------------------------------- response groups

QMap<int, QString> Director::getGzstatusMap(int idtvrkernel) const
{
    // An unknown id gives an empty map, and likewise an empty list or string in the accessors that
    // follow.
    const Tvrkernel* tvrkernel = tvrkernels.value(idtvrkernel);
    return tvrkernel ? tvrkernel->alarmreacts.getStatusExecs() : QMap<int, QString>();
}

QList<int> Director::getActiveCrews(int idtvrkernel) const
{
    const Tvrkernel* tvrkernel = tvrkernels.value(idtvrkernel);
    return tvrkernel ? tvrkernel->alarmreacts.getActiveExecs() : QList<int>();
}

QString Director::getAssignedForAlarmAction(int idtvrkernel, int idexec) const
{
    const Tvrkernel* tvrkernel = tvrkernels.value(idtvrkernel);
    return tvrkernel ? tvrkernel->getAssignedForAlarmAction(idexec) : QString();
}

int Director::getAssignedCountForAlarmAction(int idtvrkernel, int idexec) const
{
    const Tvrkernel* tvrkernel = tvrkernels.value(idtvrkernel);
    // A missing connection gives -1, which callers can tell apart from a real count of 0.
    return tvrkernel ? tvrkernel->getAssignedCountForAlarmAction(idexec) : -1;
}

// ---------------------------------------------------------------- object sets

QStringList Director::getObjsetSplist(int idtvrkernel) const
{
    QStringList list{QStringLiteral("0.0.0.0:0")};
    SharedObjrecs tables;
    // This is a two-level search: first the direction tables, then for each table the directions
    // found by passing table->id in place of -1.
    getObjsBy(
        idtvrkernel, -1, tables,
        [](int type, int subtype) { return type == commutatorType && subtype == directionTableSubtype; }, false,
        true, true);
    for (const SharedObjrec& table : qAsConst(tables)) {
        SharedObjrecs directions;
        getObjsBy(
            idtvrkernel, table->id, directions,
            [](int type, int subtype) { return type == commutatorType && subtype == directionSubtype; }, false,
            false, true);
        for (const SharedObjrec& direction : qAsConst(directions)) {
            int port = direction->directionPort();
            // A port below 1 falls back to localaddr. Entries with an empty address, or a port
            // still not above 0, are skipped; for example, address "host" with directionPort 0 and
            // localaddr 5060 gives "host:5060".
            if (port < 1)
                port = direction->localaddr; // where an endpoint keeps it otherwise
            const QString address = direction->directionAddress();
            if (!address.isEmpty() && port > 0)
                list.append(QStringLiteral("%1:%2").arg(address).arg(port));
        }
    }
    return list;
}

QStringList Director::getObjsetTermphones(int idtvrkernel) const
{
    return readTvrkernel(idtvrkernel, QStringList(), [](const Tvrkernel* k) {
        QStringList phones;
        // Terminals are taken from the object cache inside readTvrkernel, so a missing connection
        // gives an empty list.
        const SharedObjrecs terminals = k->objcache.getObjs(
            [](velmor::tvra::Objrec* o) { return o->type == terminalType && o->subtype == terminalSubtype; });
        for (const SharedObjrec& terminal : terminals) {
            const QString phone = terminal->phone1.text();
            // Empty phones are skipped and duplicates are kept only once, in the order they are
            // first seen; contains scans the list, so each check is linear in the phones collected
            // so far.
            if (!phone.isEmpty() && !phones.contains(phone))
                phones.append(phone);
        }
        return phones;
    });
}
