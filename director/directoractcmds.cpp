// The commands the selection allows: for a Kernel card, set from its object,
// its card and the operator's rights when the card arrives; for a web-service
// alarm, the decisions its state and the web Kernel's rights allow.

#include "director/director.h"

#include "core/vocab/objmodel.h"

#include <functional>

namespace obj = velmor::tvra::obj;
using velmor::tvra::Objrec;

namespace {

// Pairs an alarm-side command with the name of the right that enables it; each table of these is
// walked in order, and each entry is put on or off by whether the operator's rights hold that
// name.
struct RightCommand
{
    Director::Actcmd cmd;
    const char* right;
};

// Relay objects get only these switch commands, because putActcmds returns right after putting
// them.
const RightCommand switchCommands[] = {
    {Director::SwitchOn, "action_Current_SwitchOn"},       {Director::SwitchOnOff, "action_Current_SwitchOnOff"},
    {Director::SwitchOffOn, "action_Current_SwitchOffOn"}, {Director::SwitchOff, "action_Current_SwitchOff"},
    {Director::SwitchState, "action_Current_SwitchState"},
};

// Each of these is gated by its right alone, with no check of the object's state.
const RightCommand alarmCommands[] = {
    {Director::ReportOVD, "action_Current_ReportOVD"},
    {Director::ReportPH, "action_Current_ReportPH"},
    {Director::InspectResult, "action_Current_InspectResult"},
    {Director::AlarmReason, "action_Current_AlarmReason"},
    {Director::GuardDecision, "action_Current_GuardDecision"},
    {Director::Autopsy, "action_Current_Autopsy"},
    {Director::CallGZ, "action_Current_CallGZ"},
    {Director::ArriveGZ, "action_Current_ArriveGZ"},
    {Director::CancelGZ, "action_Current_CancelCallGZ"},
    {Director::CallReag, "action_Current_CallReag"},
    {Director::CancelReag, "action_Current_CancelReag"},
};

struct SkdCommand
{
    Director::Skdcmd cmd;
    const char* right;
};

// Order matters: the type 157, subtype 603 case below takes only the first three entries (PassOne,
// PassAll, PassHalt).
const SkdCommand passCommands[] = {
    {Director::SkdPassOne, "action_Skd_PassOne"},
    {Director::SkdPassAll, "action_Skd_PassAll"},
    {Director::SkdPassHalt, "action_Skd_PassHalt"},
    {Director::SkdPassLeft, "action_Skd_PassLeft"},
    {Director::SkdPassLeftMulti, "action_Skd_PassLeftMulti"},
    {Director::SkdPassRight, "action_Skd_PassRight"},
    {Director::SkdPassRightMulti, "action_Skd_PassRightMulti"},
    {Director::SkdUnblock, "action_Skd_Unblock"},
    {Director::SkdBlock, "action_Skd_Block"},
    {Director::SkdRestore, "action_Skd_Restore"},
};

// Unblock, Block and Restore also appear in the pass table, so they are offered in both
// access-control modes.
const SkdCommand uktCommands[] = {
    {Director::SkdLockOpen, "action_Skd_LockOpen"}, {Director::SkdLockClose, "action_Skd_LockClose"},
    {Director::SkdUnblock, "action_Skd_Unblock"},   {Director::SkdBlock, "action_Skd_Block"},
    {Director::SkdRestore, "action_Skd_Restore"},
};

// The ancestor that serial-number commands go through. The first ancestor
// looked at decides whether to look at all (never under a 157 device); then a
// line (170) or a communication unit (159) is taken, and a 159 of subtype 5
// that is no such unit leaves only a commutator (156) to take.
std::function<bool(int, int)> serialParentTest()
{
    // The step lives in a shared_ptr so that every copy of the returned lambda moves through the
    // same state; a search therefore needs a fresh test each time, and step 0 makes every later
    // call return false.
    auto step = std::make_shared<int>(1);
    return [step](int type, int subtype) {
        if (*step == 1) {
            if (type == 157) {
                *step = 0;
                return false;
            }
            *step = 2;
        }
        // Example: a 159 of subtype 5 that is no communication unit is met, so step becomes 3; any
        // 170 or other 159 after it is then ignored, and the next 156 is returned as the match.
        if (*step == 2) {
            if (type == 170 || (type == 159 && obj::isCommunit(159, subtype, true)))
                return true;
            if (type == 159 && subtype == 5)
                *step = 3;
            return false;
        }
        return *step == 3 && type == 156;
    };
}

} // namespace

// Writes the card's command set into current: first the general commands, then (unless the object
// is a relay) arming, alarm, access-control, serial-number and module-registration commands, each
// on or off.
void Director::putActcmds(const Tvrkernel* k, const Objrec* object, bool islongarm)
{
    const Objcache& objcache = k->objcache;
    const Rights& rights = k->rights;
    const int type = object->type;
    const int subtype = object->subtype;
    // Looks a right up by its name, so every table entry and literal below is checked against the
    // same Rights object.
    const auto right = [&rights](const char* name) { return rights.hasAction(QLatin1String(name)); };
    const auto put = [this](Actcmd cmd, bool on) { current.put_alarm(cmd, on); };
    // Each look-up takes the cache's lock for itself, so that no other cache
    // lock is ever taken inside it; the records found are kept alive here.
    QList<SharedObjrec> held;
    // Each record found is appended to held, so the raw pointer handed back stays valid until
    // putActcmds returns.
    const obj::RecordLookup lookup = [&objcache, &held](int id) {
        held.append(objcache.get(id));
        return held.last().data();
    };
    const obj::AncestorSearch ancestor = [&objcache, &held](int id, std::function<bool(int, int)> pred) {
        held.append(objcache.getParentByTypeSubtype(id, pred));
        return held.last().data();
    };
    // A negative wantedSubtype, the default, accepts any subtype of the wanted type.
    const auto ancestorOf = [&ancestor](int id, int wanted, int wantedSubtype = -1) {
        return ancestor(id, [=](int t, int s) { return t == wanted && (wantedSubtype < 0 || s == wantedSubtype); });
    };

    // Only one of the two longarm commands can be on, chosen by the current longarm flag.
    put(LongarmOn, !islongarm && right("action_Current_SetLongarmOn"));
    put(LongarmOff, islongarm && right("action_Current_SetLongarmOff"));
    const bool testMode = obj::hasTestMode(object, lookup);
    put(ModeTestOn, !testMode && right("action_Current_SetModeTestOn"));
    put(ModeTestOff, testMode && right("action_Current_SetModeTestOff"));
    put(AddHistoryComment, right("action_Current_AddHistoryComment"));
    put(UpdCustComment, right("action_Current_SetCustComment"));
    put(ClrCustComment, right("action_Current_SetCustComment"));
    // Offered for any of the three device-setup rights, except for two kinds of object.
    put(DevSetup, (rights.allowDevSetupCommands() || rights.allowDevSetupFwupd() || rights.allowDevSetupConfupd())
                      && !obj::isMobKTS(type, subtype) && !obj::isModuleUktA(type, subtype));
    put(Techjoreqs, rights.allowTechjoReqs());
    put(TechjoreqAdd, rights.allowTechjoReqAdd());
    put(Techjomarks, rights.allowTechjoMarks());
    put(TechjomarkAdd, rights.allowTechjoMarkAdd());
    // ListChannels is set only for an object with a positive luid.
    if (object->luid > 0)
        put(ListChannels, right("action_Current_ListChannels"));
    // Relays stop here, so none of the arming, alarm, access-control or serial-number commands
    // below are put for them.
    if (obj::isRelay(type, subtype)) {
        for (const RightCommand& command : switchCommands)
            put(command.cmd, right(command.right));
        return;
    }

    // True only when the card's object is the current root's own object, on the same kernel and
    // customer; the All and Alarmed variants of arm and disarm need this.
    const bool sameRoot
        = curroot.idtvrkernel == k->idtvrkernel && curroot.idcust == object->idcust && curroot.idobj == object->id;
    put(Arm, rights.allowArm());
    put(ArmControl, rights.allowArm());
    put(ArmAll, rights.allowArm() && sameRoot);
    put(ArmAlarmed, rights.allowArm() && sameRoot);
    put(Disarm, rights.allowDisarm());
    put(DisarmAll, rights.allowDisarm() && sameRoot);
    put(DisarmAlarmed, rights.allowDisarm() && sameRoot);
    put(State, rights.allowState());
    for (const RightCommand& command : alarmCommands)
        put(command.cmd, right(command.right));
    const int idcust = current.idcust;
    // Takes the customer from current rather than from the object; besides the right, it needs
    // customer state 7, object extstate 98 or 68, or an alarm held for that customer.
    put(Droptk, right("action_Current_Droptk")
                    && (k->custcache.getState(idcust) == 7 || object->extstate == 98 || object->extstate == 68
                        || k->alarmcache.containsCust(idcust)));
    put(GetLocation, obj::canLocated(type, subtype) && right("action_Current_GetLocation"));
    put(ShowVideocam, right("action_Current_ShowVideocam") && k->hasObjVideocam(object->id, false));

    // Starts from the object itself and, when the root has more than one object, widens over them;
    // returning false from the callback stops the walk once both flags are set.
    bool ts = obj::isTS(type, subtype);
    bool ps = obj::isPS(type, subtype);
    if (curroot.rootobjs.size() > 1) {
        objcache.foreachId(curroot.rootobjs, [&](Objrec* each) {
            ts = ts || obj::isTS(each->type, each->subtype);
            ps = ps || obj::isPS(each->type, each->subtype);
            return !(ts && ps);
        });
    }
    put(Testts, ts && right("action_Current_Testts"));
    put(Armts, (ts || ps) && right("action_Current_Armts"));
    // Subtype 424 is excluded; On is offered with no socket time and Off with one, so at most one
    // of the two is on.
    const bool gprs = obj::isGPRS(type, subtype) && subtype != 424;
    put(GPRSOn, gprs && object->dtsocket == 0 && right("action_Current_GPRSOn"));
    put(GPRSOff, gprs && object->dtsocket != 0 && right("action_Current_GPRSOff"));
    // Kept in current because the access-control section below and later readers of current use
    // isUktA and isRT.
    current.isUktA = obj::isUktA(type, subtype);
    current.isRT = obj::isRT(object, ancestor);
    put(Testarm, (current.isUktA || current.isRT) && right("action_Current_Testarm"));
    // Armbye needs an RT object that is not a UktA one.
    put(Armbye, current.isRT && !current.isUktA && right("action_Current_Armbye"));

    // Access control: only the device's own commands, with their rights.
    current.skdcmds.clear();
    // Reset first, so an object matching no branch below ends with mode none and no access-control
    // commands.
    current.skdmode = Skdmode::none;
    const auto putSkd = [&](const SkdCommand* begin, const SkdCommand* end) {
        for (const SkdCommand* command = begin; command != end; ++command)
            current.put(command->cmd, right(command->right));
    };
    // Branches are tried in order: type 150 gets the whole pass table, 157/603 the first three
    // pass commands, and otherwise only a UktA object gets the lock table.
    if (type == 150) {
        current.skdmode = Skdmode::pas;
        putSkd(std::begin(passCommands), std::end(passCommands));
    } else if (type == 157 && subtype == 603) {
        current.skdmode = Skdmode::pas;
        putSkd(std::begin(passCommands), std::begin(passCommands) + 3);
    } else if (current.isUktA) {
        current.skdmode = Skdmode::ukt;
        putSkd(std::begin(uktCommands), std::end(uktCommands));
    }

    // serialParentTest() is called here to get a fresh step for this one search.
    const Objrec* serialParent = ancestor(object->id, serialParentTest());
    // Allowed when the ancestor found is a 157 of subtype 356, or is of another type with channel
    // kind 19, 20 or 22; no ancestor found means not allowed.
    const bool serialAllowed
        = serialParent
          && ((serialParent->type == 157 && serialParent->subtype == 356)
              || (serialParent->type != 157
                  && (serialParent->chankind == 19 || serialParent->chankind == 20 || serialParent->chankind == 22)));
    put(GetSerialNum, serialAllowed && right("action_Current_GetSerialNum"));
    put(DropSerialNum, serialAllowed && right("action_Current_DropSerialNum"));

    // Registration is looked for along one path only: a line ancestor first, then a 155 unit, then
    // any 159 ancestor.
    if (type == 157 && !obj::isModuleUktA(type, subtype) && !obj::isOtv2(type, subtype)) {
        bool registrable = false;
        if (const Objrec* line = ancestorOf(object->id, 170)) {
            const Objrec* commutator = ancestorOf(line->id, 156, 34);
            // Example: a line of channel kind 20 under a 156 of subtype 34 with a nonzero regflag
            // is registrable; kind 19, or no such commutator, is not.
            registrable = (line->chankind == 20 || line->chankind == 22) && commutator && commutator->regflag != 0;
        } else if (const Objrec* unit = ancestorOf(object->id, 155)) {
            registrable = obj::isCommunit(unit->type, unit->subtype, true);
        } else {
            registrable = ancestorOf(object->id, 159) != nullptr;
        }
        put(RegPPKModule, registrable && right("action_Current_RegPPCModule"));
    }
}

// Recomputes the web-alarm decisions for cugrdweb; when cugrdweb is inactive it returns without
// emitting refresh.
void Director::updCugrdweb()
{
    if (!cugrdweb.isActive())
        return;
    {
        // The read lock is held only for this block, so refresh below is emitted after it is
        // released.
        QReadLocker locker(&tvrgrdwebsLock);
        // An unknown web Kernel leaves actcmds as they were, but refresh is still emitted.
        if (const Tvrgrdweb* w = tvrgrdwebs.value(cugrdweb.idtvrgrdweb)) {
            namespace rights = velmor::tvra::reactarm::rights;
            const int idkernel = cugrdweb.idkernel;
            // An invalid alarm id gives state 0, which falls through to the Accept and Decline
            // candidates.
            const short state
                = cugrdweb.twid.valid
                      ? w->cache.getAlarmState(idkernel, cugrdweb.twid.idExec, cugrdweb.twid.idAlarm)
                      : short(0);
            // The state's bits, first match wins.
            QSet<Actcmd> candidates;
            // Examples: 0x05 gives Delete plus the five reaction commands, 0x06 gives Delete
            // alone, 0x11 takes the 0x01 branch before 0x10 is checked, and 0x10 alone gives
            // nothing.
            if (state & 0x04) {
                candidates = {AlarmreactDelete};
                if (state & 0x01)
                    candidates += {AlarmreactCallGZ, AlarmreactArriveGZ, AlarmreactInspect, AlarmreactReason,
                                   AlarmreactComment};
            } else if (state & (0x02 | 0x08)) {
                candidates = {AlarmreactDelete};
            } else if (state & 0x01) {
                candidates = {AlarmreactComplete, AlarmreactCallGZ, AlarmreactArriveGZ, AlarmreactInspect,
                              AlarmreactReason,   AlarmreactTaskreq, AlarmreactComment};
            } else if (state & 0x10) {
                candidates = {};
            } else {
                candidates = {AlarmreactAccept, AlarmreactDecline};
            }
            // Each command listed here is rewritten on every call: inserted when it is a candidate
            // and the web Kernel allows its right, removed otherwise; commands not listed keep
            // whatever state they had.
            const std::pair<Actcmd, const QString*> decisions[] = {
                {AlarmreactAccept, &rights::ALARMREACT_ACCEPT},     {AlarmreactDecline, &rights::ALARMREACT_DECLINE},
                {AlarmreactComplete, &rights::ALARMREACT_COMPLETE}, {AlarmreactDelete, &rights::ALARMREACT_DELETE},
                {AlarmreactCallGZ, &rights::ALARMREACT_CALLGZ},     {AlarmreactArriveGZ, &rights::ALARMREACT_ARRIVE},
                {AlarmreactInspect, &rights::ALARMREACT_INSPECT},   {AlarmreactReason, &rights::ALARMREACT_REASON},
                {AlarmreactTaskreq, &rights::ALARMREACT_TASKREQUEST},
                {AlarmreactComment, &rights::ALARMREACT_COMMENT},
            };
            for (const auto& [cmd, right] : decisions) {
                if (candidates.contains(cmd) && w->cache.isKernelAllow(idkernel, *right))
                    cugrdweb.actcmds.insert(cmd);
                else
                    cugrdweb.actcmds.remove(cmd);
            }
        }
    }
    // Emitted whether or not the web Kernel was found, so listeners redraw from cugrdweb.actcmds
    // as it now stands.
    emit refresh();
}
