/*
 * Reads an object record's four address bytes as one host-order number or as dotted text, and
 * registers the shared record types with Qt's meta-type system when the application starts.
 */
#include "core/objrec.h"

#include <QCoreApplication>

namespace velmor::tvra {

quint32 Objrec::ipv4() const
{
    // Byte 0 becomes the top byte: bytes 10, 0, 0, 5 give 0x0A000005.
    return (quint32(ipaddr[0]) << 24) | (quint32(ipaddr[1]) << 16) | (quint32(ipaddr[2]) << 8)
        | quint32(ipaddr[3]);
}

QString Objrec::ipaddrText() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(ipaddr[0]).arg(ipaddr[1]).arg(ipaddr[2]).arg(ipaddr[3]);
}

} // namespace velmor::tvra

// Signals carry these records under their "Shared..." names across threads.
static void registerObjrecTypes()
{
    qRegisterMetaType<SharedObjrec>("SharedObjrec");
    qRegisterMetaType<SharedObjrecs>("SharedObjrecs");
    qRegisterMetaType<SharedDinode>("SharedDinode");
}

Q_COREAPP_STARTUP_FUNCTION(registerObjrecTypes)
