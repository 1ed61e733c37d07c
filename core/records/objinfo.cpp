#include "core/records/objinfo.h"

namespace velmor::tvra {

QString Objinfo::ipstr() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(ipaddr[0]).arg(ipaddr[1]).arg(ipaddr[2]).arg(ipaddr[3]);
}

} // namespace velmor::tvra
