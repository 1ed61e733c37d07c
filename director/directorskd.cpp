// Access-control commands: the operator's command on a passage point mapped
// to the Kernel's requests by the kind of device.

#include "director/director.h"
#include "director/cmdtexts.h"

#include "core/vocab/objmodel.h"

#include <QDebug>
#include <QMetaEnum>

namespace obj = velmor::tvra::obj;

namespace {

// Compared with the device record's type and subtype in doSkdcmdTvrkernel. The single controller
// must match both values, while the turnstile is chosen by type alone.
constexpr int controllerType = 157;
constexpr int singleControllerSubtype = 603;
constexpr int turnstileType = 150;

// One request: the reader it goes to (1 or 2, 0 for the device itself), the
// command and its code.
struct SkdRequest
{
    // Target 0 resolves to the device's own id, and 1 and 2 resolve to the turnstile's first and
    // second child readers. Only the turnstile table uses 1 and 2, so the reader records are never
    // read for the other kinds.
    int target;
    int cmd;
    int code;
};

// The requests of a command on one kind of device; `known` false when the
// device does not take the command.
struct SkdRequests
{
    // A default-constructed value, as the default branches return, means the command is unknown. A
    // known value with an empty list, as for lock commands on a turnstile, is also possible. Both
    // end the command with false and no refusal.
    bool known = false;
    QList<SkdRequest> requests;
    // A turnstile command that goes to the second reader.
    bool needsReader2 = false;
};

// Each known command here becomes one request on the controller itself. Left and right passes,
// block and lock commands are unknown.
SkdRequests singleControllerRequests(Director::Skdcmd skdcmd)
{
    switch (skdcmd) {
    case Director::SkdPassOne: return {true, {{0, 111, 30}}};
    case Director::SkdPassHalt: return {true, {{0, 120, 56}}};
    case Director::SkdPassAll: return {true, {{0, 121, 57}}};
    default: return {};
    }
}

SkdRequests turnstileRequests(Director::Skdcmd skdcmd)
{
    // Sent first by every pass command before its own request. SkdPassHalt sends it alone.
    // Example: SkdPassRight sends {1,117,31} to reader 1, then {2,111,30} to reader 2, and sets
    // needsReader2.
    const SkdRequest halt{1, 117, 31};
    switch (skdcmd) {
    case Director::SkdPassOne: return {true, {halt, {1, 108, 46}}};
    case Director::SkdPassHalt: return {true, {halt}};
    case Director::SkdPassAll: return {true, {halt, {1, 109, 43}}};
    case Director::SkdPassRight: return {true, {halt, {2, 111, 30}}, true};
    case Director::SkdPassRightMulti: return {true, {halt, {2, 116, 42}}, true};
    case Director::SkdPassLeft: return {true, {halt, {1, 111, 30}}};
    case Director::SkdPassLeftMulti: return {true, {halt, {1, 115, 41}}};
    case Director::SkdUnblock: return {true, {{1, 128, 105}}};
    case Director::SkdBlock: return {true, {{1, 129, 104}}};
    case Director::SkdRestore: return {true, {{1, 130, 185}}};
    // Known but with no requests, so the caller returns false before any rights check.
    case Director::SkdLockOpen:
    case Director::SkdLockClose: return {true, {}};
    default: return {};
    }
}

SkdRequests uktaRequests(Director::Skdcmd skdcmd)
{
    switch (skdcmd) {
    case Director::SkdPassAll: return {true, {{0, 109, 43}}};
    case Director::SkdUnblock: return {true, {{0, 128, 105}}};
    case Director::SkdBlock: return {true, {{0, 129, 104}}};
    case Director::SkdRestore: return {true, {{0, 130, 185}}};
    case Director::SkdLockOpen: return {true, {{0, 110, 63}}};
    case Director::SkdLockClose: return {true, {{0, 132, 64}}};
    default: return {};
    }
}

// The right each command needs on the device's connection.
const char* skdRight(Director::Skdcmd skdcmd)
{
    // Each command a table above knows has a right name. Anything else gets nullptr, which the
    // caller treats as a refusal.
    switch (skdcmd) {
    case Director::SkdPassOne: return "action_Skd_PassOne";
    case Director::SkdPassHalt: return "action_Skd_PassHalt";
    case Director::SkdPassAll: return "action_Skd_PassAll";
    case Director::SkdPassRight: return "action_Skd_PassRight";
    case Director::SkdPassRightMulti: return "action_Skd_PassRightMulti";
    case Director::SkdPassLeft: return "action_Skd_PassLeft";
    case Director::SkdPassLeftMulti: return "action_Skd_PassLeftMulti";
    case Director::SkdUnblock: return "action_Skd_Unblock";
    case Director::SkdBlock: return "action_Skd_Block";
    case Director::SkdRestore: return "action_Skd_Restore";
    case Director::SkdLockOpen: return "action_Skd_LockOpen";
    case Director::SkdLockClose: return "action_Skd_LockClose";
    default: return nullptr;
    }
}

bool isActiveObj(const SharedObjrec& rec)
{
    // A null record counts as inactive, so a missing object and an inactive one are rejected
    // alike.
    return rec && obj::isActive(rec->flags);
}

} // namespace

// Returns true only when every request of the plan was sent. It returns false on an unready
// Kernel, an inactive device or first reader, an unknown or empty plan, a missing right (after
// refuse is called) or a failed send.
bool Director::doSkdcmdTvrkernel(Director::Skdcmd skdcmd, int idtvrkernel, int idobj, int idcust)
{
    qInfo().noquote() << "[D$skdcmd]" << QMetaEnum::fromType<Skdcmd>().valueToKey(skdcmd)
                      << idText("tvrkernel", idtvrkernel) << idText("cust", idcust) << idText("obj", idobj);
    QString refusedTitle;
    bool result = false;
    {
        // The raw Tvrkernel pointer is used only while this read lock is held, across the lookups,
        // the rights check and all sends.
        QReadLocker locker(&tvrkernelsLock);
        Tvrkernel* tvrkernel = tvrkernels.value(idtvrkernel);
        if (!tvrkernel || !tvrkernel->isReady())
            return false;
        const SharedObjrec device = tvrkernel->objcache.get(idobj);
        if (!isActiveObj(device))
            return false;
        const int type = device->type;
        const int subtype = device->subtype;

        SharedObjrec reader1;
        SharedObjrec reader2;
        SkdRequests plan;
        if (type == controllerType && subtype == singleControllerSubtype) {
            plan = singleControllerRequests(skdcmd);
        } else if (type == turnstileType) {
            // Every turnstile command needs an active first reader. The second reader is looked up
            // here but checked only for commands flagged needsReader2.
            reader1 = tvrkernel->objcache.getChildAt(idobj, 0);
            if (!isActiveObj(reader1))
                return false;
            reader2 = tvrkernel->objcache.getChildAt(idobj, 1);
            plan = turnstileRequests(skdcmd);
            // Without an active second reader there is nowhere to let the
            // person through to the right.
            if (plan.needsReader2 && !isActiveObj(reader2))
                plan.requests.clear();
        } else if (obj::isUktA(type, subtype)) {
            plan = uktaRequests(skdcmd);
        }
        if (!plan.known)
            return false;
        if (plan.requests.isEmpty())
            return false;

        // A right granted by one Kernel opens no passage point of another.
        const char* right = skdRight(skdcmd);
        if (!right || !tvrkernel->rights.hasAction(QLatin1String(right))) {
            refusedTitle = Tvrkernel::actionTitle(QLatin1String(right ? right : ""));
        } else {
            result = true;
            for (const SkdRequest& request : qAsConst(plan.requests)) {
                // Targets 1 and 2 appear only in turnstile plans, where reader1 was checked
                // active. reader2 was checked whenever a plan uses it, because otherwise the list
                // was cleared and the method returned above.
                const int target = request.target == 1 ? reader1->id : request.target == 2 ? reader2->id : idobj;
                if (!tvrkernel->sendSkdcmd(request.cmd, target, request.code)) {
                    // The rest would act on a passage point left half set.
                    result = false;
                    break;
                }
            }
        }
    }
    // refusedTitle stays null unless the right check failed. The refusal is logged and shown only
    // after the read lock is released.
    if (!refusedTitle.isNull()) {
        qInfo().noquote() << "[D$skdcmd] refused" << QMetaEnum::fromType<Skdcmd>().valueToKey(skdcmd)
                          << idText("tvrkernel", idtvrkernel);
        refuse(refusedTitle);
    }
    return result;
}

void Director::doSkdcmd(Director::Skdcmd skdcmd)
{
    // While a web-service selection is active, the command is ignored. Otherwise it goes to the
    // Kernel, object and customer of the current selection.
    if (cugrdweb.isActive())
        return;
    doSkdcmdTvrkernel(skdcmd, current.idtvrkernel, current.idobj, current.idcust);
}

void Director::allowSkd(bool& openAll, bool& closeAll) const
{
    // Each flag is true when at least one Kernel's rights allow it. With no Kernels both stay
    // false.
    openAll = closeAll = false;
    QReadLocker locker(&tvrkernelsLock);
    for (const Tvrkernel* tvrkernel : tvrkernels) {
        openAll = openAll || tvrkernel->rights.allowSkdOpenAll();
        closeAll = closeAll || tvrkernel->rights.allowSkdCloseAll();
    }
}
