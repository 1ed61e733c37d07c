/*
 * Formats the IPv4 address, stored in network byte order, as dotted-decimal text with the first
 * octet leftmost.
 */
#include "core/objinfo.h"

#include <QtEndian>

namespace velmor::tvra {

QString Objinfo::ipstr() const
{
    const quint32 address = qFromBigEndian<quint32>(ipaddr);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

} // namespace velmor::tvra
