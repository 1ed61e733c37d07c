#include "core/records/coretypes.h"

#include "core/records/alarmreact.h"
#include "core/records/objrec.h"
#include "core/records/sinode.h"
#include "core/records/tzrec.h"
#include "core/records/xoinfo.h"
#include "core/util/sharedtmpfile.h"

#include <mutex>

void registerCoreRecordTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<SharedAlarmreact>("SharedAlarmreact");
        qRegisterMetaType<SharedXoinfo>("SharedXoinfo");
        qRegisterMetaType<SharedXoinfos>("SharedXoinfos");
        qRegisterMetaType<SharedTmpfile>("SharedTmpfile");
        qRegisterMetaType<SharedSinode>("SharedSinode");
        qRegisterMetaType<SharedSinodes>("SharedSinodes");
        qRegisterMetaType<SharedTzrec>("SharedTzrec");
        qRegisterMetaType<SharedObjrec>("SharedObjrec");
        qRegisterMetaType<SharedObjrecs>("SharedObjrecs");
        qRegisterMetaType<SharedDinode>("SharedDinode");
    });
}
