/*
 * Asks the Kernel to set (364) or reset (365) the long-term guard flag on the cards of a
 * customer's branch. Under a read lock on the customer cache it keeps only the branch members
 * whose cached flag differs from the one asked for. It sends their count and ids, then emits
 * cmdPosted with the command's wording.
 */
#include "core/util/cachelock.h"
#include "core/vocab/custstate.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"

#include <QSet>

using velmor::tvra::QLinxMsg;

bool Tvrkernel::sendSetLongarm(int idcust, bool enable)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(enable ? 364 : 365);
    msg.putInt(idcust, QStringLiteral("idcust"));

    // Only the members of the card's branch whose flag differs, each once.
    const QList<int> branch = getCustBranch(idcust);
    QSet<int> ids;
    {
        // The lock is held for the whole loop, since _unsafe_get reads the cache under it; it is
        // released before the message is sent.
        CacheReadLocker locker(&custcache);
        try {
            for (int id : branch) {
                const SharedCustrec rec = custcache._unsafe_get(id);
                if (rec && velmor::tvra::cust::isLongarm(rec.data()) != enable)
                    ids.insert(id);
            }
        } catch (...) {
            // What was collected before the failure is still sent.
        }
    }
    // When nothing would change, no message is sent, false is returned and cmdPosted is not
    // emitted.
    if (ids.isEmpty())
        return false;

    msg.putInt(ids.size(), QStringLiteral("count"));
    // The ids follow the set's own iteration order, not a sorted one.
    for (int id : qAsConst(ids))
        msg.putInt(id, QStringLiteral(""));
    if (!link->send(&msg))
        return false;
    emit cmdPosted(idcust, enable ? tr("Установить признак долговременной охраны")
                                  : tr("Сбросить признак долговременной охраны"));
    return true;
}
