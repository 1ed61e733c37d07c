/*
 * Registers the Kernel's record types with Qt's meta-type system, once per process. The core's
 * types go first, then each record's shared pointer, its list, the pair and set types and one
 * value record. Each one is registered under the name the signal signatures use.
 */
#include "kernel/records/recordtypes.h"

#include "core/records/alarmreact.h"
#include "core/records/coretypes.h"
#include "kernel/records/alarmrec.h"
#include "kernel/records/clientconn.h"
#include "kernel/records/custcomplexdata.h"
#include "kernel/records/eventrec.h"
#include "kernel/records/hwstatusrec.h"
#include "kernel/records/objcmd.h"
#include "kernel/records/pwdrule.h"
#include "kernel/records/qpairint.h"
#include "kernel/records/replmsg.h"
#include "kernel/records/replrec.h"
#include "kernel/records/replstatus.h"
#include "kernel/records/reservecomdevlist.h"
#include "kernel/records/schemecommandsrec.h"
#include "kernel/records/schemepackrec.h"
#include "kernel/records/schemestaterec.h"
#include "kernel/records/searchrec.h"
#include "kernel/records/techman.h"
#include "kernel/records/techmark.h"
#include "kernel/records/techreq.h"
#include "kernel/records/testmodecomplexdata.h"
#include "kernel/records/uktkeys.h"

#include <mutex>

void registerKernelRecordTypes()
{
    // std::call_once makes every later or concurrent call wait until the first run ends and then
    // return, so each caller sees all types registered.
    static std::once_flag once;
    std::call_once(once, [] {
        // The core's types come first, so calling only this function registers them too.
        registerCoreRecordTypes();
        // Each name string must match how the type is spelled in signal and slot signatures, since
        // string-based connections look argument types up by that name.
        qRegisterMetaType<SharedAlarmrec>("SharedAlarmrec");
        // QPairUintInt comes from the core headers; its set is registered separately because a
        // QSet of a type is a distinct meta type.
        qRegisterMetaType<QPairUintInt>("QPairUintInt");
        qRegisterMetaType<QSet<QPairUintInt>>("QSet<QPairUintInt>");
        qRegisterMetaType<SharedEventrec>("SharedEventrec");
        // The single pointer and the list are registered separately, since QList<T> is its own
        // meta type.
        qRegisterMetaType<SharedEventrecs>("SharedEventrecs");
        qRegisterMetaType<SharedSearchrec>("SharedSearchrec");
        qRegisterMetaType<SharedSearchrecs>("SharedSearchrecs");
        qRegisterMetaType<SharedClientconns>("SharedClientconns");
        qRegisterMetaType<SharedReplrec>("SharedReplrec");
        qRegisterMetaType<SharedReplrecs>("SharedReplrecs");
        qRegisterMetaType<SharedReplmsg>("SharedReplmsg");
        qRegisterMetaType<SharedReplmsgs>("SharedReplmsgs");
        // ReplStatus is an enum and travels by value, not behind a shared pointer.
        qRegisterMetaType<ReplStatus>("ReplStatus");
        qRegisterMetaType<SharedUktKeys>("SharedUktKeys");
        qRegisterMetaType<SharedSchemepackrec>("SharedSchemepackrec");
        qRegisterMetaType<SharedSchemepackrecs>("SharedSchemepackrecs");
        qRegisterMetaType<SharedObjcmd>("SharedObjcmd");
        qRegisterMetaType<SharedObjcmds>("SharedObjcmds");
        qRegisterMetaType<SharedCustComplexdata>("SharedCustComplexdata");
        qRegisterMetaType<SharedCustComplexdatas>("SharedCustComplexdatas");
        qRegisterMetaType<SharedTestmodeComplexdata>("SharedTestmodeComplexdata");
        qRegisterMetaType<SharedTestmodeComplexdatas>("SharedTestmodeComplexdatas");
        qRegisterMetaType<SharedTechreq>("SharedTechreq");
        qRegisterMetaType<SharedTechreqs>("SharedTechreqs");
        qRegisterMetaType<SharedTechmark>("SharedTechmark");
        qRegisterMetaType<SharedTechmarks>("SharedTechmarks");
        qRegisterMetaType<SharedTechman>("SharedTechman");
        qRegisterMetaType<SharedTechmans>("SharedTechmans");
        qRegisterMetaType<SharedPwdRule>("SharedPwdRule");
        qRegisterMetaType<SharedPwdRules>("SharedPwdRules");
        qRegisterMetaType<SharedHwstatusrec>("SharedHwstatusrec");
        qRegisterMetaType<SharedHwstatusrecs>("SharedHwstatusrecs");
        // The scheme state and commands types are registered as lists; of their single pointers
        // only SharedSchemeStaterec is registered.
        qRegisterMetaType<SharedSchemeStaterecs>("SharedSchemeStaterecs");
        qRegisterMetaType<SharedSchemeCommandsrecs>("SharedSchemeCommandsrecs");
        qRegisterMetaType<SharedSchemeStaterec>("SharedSchemeStaterec");
        qRegisterMetaType<QPairInt>("QPairInt");
        // The set is registered under the alias spelling, matching signatures that use QPairInt.
        qRegisterMetaType<QSet<QPairInt>>("QSet<QPairInt>");
        // A value type, registered under its full namespace-qualified name, which signatures must
        // spell the same way.
        qRegisterMetaType<velmor::tvra::ReserveComDevList>("velmor::tvra::ReserveComDevList");
    });
}
