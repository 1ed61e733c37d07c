/*
 * Registers the kernel's shared record pointers, their list forms and a few pair, set and list
 * types with Qt's meta-type system. Each type is registered under the exact name used in signal
 * and slot signatures. Registration by name is what lets these values travel through queued
 * connections between threads, where Qt must copy arguments it knows only by that name. A queued
 * signal that carries an unregistered name is not delivered. The one function is guarded so that
 * the whole list is registered once per process, however many callers run it.
 */
#include "kernel/recordtypes.h"

#include "core/alarmreact.h"
#include "core/objrec.h"
#include "core/sharedtmpfile.h"
#include "core/sinode.h"
#include "kernel/alarmrec.h"
#include "kernel/clientconn.h"
#include "kernel/custcomplexdata.h"
#include "kernel/eventrec.h"
#include "kernel/hwstatusrec.h"
#include "kernel/objcmd.h"
#include "kernel/pwdrule.h"
#include "kernel/qpairint.h"
#include "kernel/replmsg.h"
#include "kernel/replrec.h"
#include "kernel/replstatus.h"
#include "kernel/reservecomdevlist.h"
#include "kernel/schemecommandsrec.h"
#include "kernel/schemepackrec.h"
#include "kernel/schemestaterec.h"
#include "kernel/searchrec.h"
#include "kernel/techman.h"
#include "kernel/techmark.h"
#include "kernel/techreq.h"
#include "kernel/testmodecomplexdata.h"
#include "kernel/tzrec.h"
#include "kernel/uktkeys.h"
#include "kernel/xoinfo.h"

#include <mutex>

// Can be called any number of times and from any thread. Only the first call does the work; a
// caller that arrives while it is running waits until it finishes, so no one returns before every
// name is known.
void registerKernelRecordTypes()
{
    // The flag is a function-local static, so every call shares the same one.
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<SharedAlarmrec>("SharedAlarmrec");
        qRegisterMetaType<SharedAlarmreact>("SharedAlarmreact");
        qRegisterMetaType<QPairUintInt>("QPairUintInt");
        // Containers are registered under their spelled-out template text, because a signal
        // parameter declared as QSet<QPairUintInt> is looked up by exactly that text.
        qRegisterMetaType<QSet<QPairUintInt>>("QSet<QPairUintInt>");
        qRegisterMetaType<SharedEventrec>("SharedEventrec");
        qRegisterMetaType<SharedEventrecs>("SharedEventrecs");
        qRegisterMetaType<SharedXoinfo>("SharedXoinfo");
        qRegisterMetaType<SharedXoinfos>("SharedXoinfos");
        qRegisterMetaType<SharedTmpfile>("SharedTmpfile");
        qRegisterMetaType<SharedSearchrec>("SharedSearchrec");
        qRegisterMetaType<SharedSearchrecs>("SharedSearchrecs");
        qRegisterMetaType<SharedClientconns>("SharedClientconns");
        qRegisterMetaType<SharedReplrec>("SharedReplrec");
        qRegisterMetaType<SharedReplrecs>("SharedReplrecs");
        qRegisterMetaType<SharedReplmsg>("SharedReplmsg");
        qRegisterMetaType<SharedReplmsgs>("SharedReplmsgs");
        qRegisterMetaType<ReplStatus>("ReplStatus");
        // The name matches the Q_DECLARE_METATYPE in uktkeys.h, so the compile-time id and the
        // runtime name refer to the same shared pointer type.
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
        qRegisterMetaType<SharedSinode>("SharedSinode");
        qRegisterMetaType<SharedSinodes>("SharedSinodes");
        qRegisterMetaType<SharedTzrec>("SharedTzrec");
        qRegisterMetaType<SharedPwdRule>("SharedPwdRule");
        qRegisterMetaType<SharedPwdRules>("SharedPwdRules");
        qRegisterMetaType<SharedHwstatusrec>("SharedHwstatusrec");
        qRegisterMetaType<SharedHwstatusrecs>("SharedHwstatusrecs");
        qRegisterMetaType<SharedObjrec>("SharedObjrec");
        qRegisterMetaType<SharedObjrecs>("SharedObjrecs");
        qRegisterMetaType<SharedDinode>("SharedDinode");
        qRegisterMetaType<SharedSchemeStaterecs>("SharedSchemeStaterecs");
        qRegisterMetaType<SharedSchemeCommandsrecs>("SharedSchemeCommandsrecs");
        qRegisterMetaType<SharedSchemeStaterec>("SharedSchemeStaterec");
        qRegisterMetaType<QPairInt>("QPairInt");
        qRegisterMetaType<QSet<QPairInt>>("QSet<QPairInt>");
        // The namespaced type is registered with its full qualification. A signature that spelled
        // it without the namespace would be a different name, and that name is not registered.
        qRegisterMetaType<velmor::tvra::ReserveComDevList>("velmor::tvra::ReserveComDevList");
    });
}
