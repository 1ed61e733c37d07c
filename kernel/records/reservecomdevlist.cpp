/*
 * Builds one device's reserve communication channel list as a plain value, copying every field and
 * the channel items as given.
 */
#include "kernel/records/reservecomdevlist.h"

namespace velmor::tvra {

// No field is checked against another: comDevCount is not compared with items.size(), and
// curDevChn is not looked up in items.
ReserveComDevList::ReserveComDevList(int objId, int rdlState, int curDevChn,
                                     const QString& curDevChnChanged,
                                     const QString& lastDevActivity, int comDevCount,
                                     const QString& userModes, unsigned int devChnPriority,
                                     const QVector<ComDevItem>& items)
    : objId(objId)
    , rdlState(rdlState)
    , curDevChn(curDevChn)
    , curDevChnChanged(curDevChnChanged)
    , lastDevActivity(lastDevActivity)
    , comDevCount(comDevCount)
    , userModes(userModes)
    , devChnPriority(devChnPriority)
    , items(items)
{
}

} // namespace velmor::tvra
