/*
 * Equality, hashing and debug output for the Director's item keys. A CurrentItem comes from one of
 * two factories, which set either isKernel or isGrdweb, and equality and printing branch on that
 * flag. CurangeItem decides on a card before an object, and its equality and qHash take the same
 * branch, so equal members hash alike in a set. CurangeSpecalarm compares all three of its ids as
 * they are.
 */
#include "director/currentitem.h"

namespace {

// ",name#id" when the id is shown, else nothing.
QString idPart(const char* name, qint64 id, bool shown)
{
    // e.g. ("cust", 5, true) gives ",cust#5".
    return shown ? QStringLiteral(",%1#%2").arg(QLatin1String(name)).arg(id) : QString();
}

} // namespace

// Only the Kernel fields are set; the grdweb fields keep their defaults.
CurrentItem CurrentItem::kernel(int idtvrkernel, int idcust, int idobj, uint idalarm)
{
    CurrentItem item;
    item.idtvrkernel = idtvrkernel;
    item.idcust = idcust;
    item.idobj = idobj;
    item.idalarm = idalarm;
    item.isKernel = true;
    return item;
}

CurrentItem CurrentItem::grdweb(int idtvrgrdweb, int idkernel, int idcust, int idobj,
                                velmor::tvra::reactarm::ReactarmAlarmTwid twid)
{
    CurrentItem item;
    item.idtvrgrdweb = idtvrgrdweb;
    item.idkernel = idkernel;
    item.idcust = idcust;
    item.idobj = idobj;
    item.twid = twid;
    item.isGrdweb = true;
    return item;
}

// The alarm of a Kernel item and the twid of a grdweb item are not compared: two items for the
// same object with different alarms are equal.
bool operator==(const CurrentItem& a, const CurrentItem& b)
{
    if (a.isKernel)
        return b.isKernel && a.idtvrkernel == b.idtvrkernel && a.idcust == b.idcust && a.idobj == b.idobj;
    if (a.isGrdweb && b.isGrdweb)
        return a.idtvrgrdweb == b.idtvrgrdweb && a.idkernel == b.idkernel && a.idcust == b.idcust
               && a.idobj == b.idobj;
    return false;
}

QDebug operator<<(QDebug debug, const CurrentItem& item)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace();
    if (item.isKernel) {
        // Ids below 1 and a zero alarm are left out: kernel 3, card 12, object 0 and alarm 0 print
        // "(tvrkernel#3,cust#12)".
        debug << "(tvrkernel#" << item.idtvrkernel << idPart("cust", item.idcust, item.idcust >= 1)
              << idPart("obj", item.idobj, item.idobj >= 1) << idPart("alarm", item.idalarm, item.idalarm != 0)
              << ")";
    } else if (item.isGrdweb) {
        debug << "(tvrgrdweb#" << item.idtvrgrdweb << idPart("kernel", item.idkernel, item.idkernel >= 1)
              << idPart("cust", item.idcust, item.idcust >= 1) << idPart("obj", item.idobj, item.idobj >= 1);
        // The alarm pair is printed only when twid is valid.
        if (item.twid.valid)
            debug << ",alarm:" << item.twid.idExec << "/" << item.twid.idAlarm;
        debug << ")";
    } else {
        debug << "()";
    }
    return debug;
}

namespace {

// The alarm a member names; 0 for none (a member may carry 0 or -1 for that).
uint curangeAlarm(const CurangeItem& item)
{
    // uint(-1) is the largest uint; it and 0 both map to 0.
    return item.idalarm == uint(-1) ? 0 : item.idalarm;
}

} // namespace

// Symmetric: a member with a card is equal only to a member with the same
// card and the same alarm (or none), a member without one only to a member
// without one of the same object. The hash follows the same branch.
bool operator==(const CurangeItem& a, const CurangeItem& b)
{
    if (a.idtvrkernel != b.idtvrkernel)
        return false;
    // A card on either side decides: the objects are then not compared, and card 5 with alarm
    // uint(-1) equals card 5 with alarm 0.
    if (a.idcust >= 0 || b.idcust >= 0)
        return a.idcust == b.idcust && curangeAlarm(a) == curangeAlarm(b);
    // Neither side has a card: the object alone decides and the alarm is ignored.
    return a.idobj == b.idobj;
}

uint qHash(const CurangeItem& item, uint seed) noexcept
{
    // The hash keys on the card and its mapped alarm, or on the object with alarm 0, just as
    // equality does, so equal members always hash equal.
    const bool byCard = item.idcust >= 0;
    const int key = byCard ? item.idcust : item.idobj;
    const uint alarm = byCard ? curangeAlarm(item) : 0u;
    // The last term keeps a card and an object with the same number from hashing alike.
    return uint(item.idtvrkernel) ^ seed ^ (uint(key) ^ (seed + 1)) ^ (alarm * 0x85ebca6bu)
           ^ (byCard ? 0x9e3779b9u : 0u);
}

QDebug operator<<(QDebug debug, const CurangeItem& item)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "(tvrkernel#" << item.idtvrkernel << idPart("cust", item.idcust, item.idcust >= 1)
                              << idPart("obj", item.idobj, item.idobj >= 1)
                              << idPart("alarm", item.idalarm, item.idobj >= 1) << ")";
    return debug;
}

bool operator==(const CurangeSpecalarm& a, const CurangeSpecalarm& b)
{
    // Unlike CurangeItem, the alarm is compared as stored: 0 and uint(-1) differ here.
    return a.idtvrkernel == b.idtvrkernel && a.idcust == b.idcust && a.idalarm == b.idalarm;
}

QDebug operator<<(QDebug debug, const CurangeSpecalarm& item)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "(tvrkernel#" << item.idtvrkernel << idPart("cust", item.idcust, item.idcust >= 1)
                              << idPart("alarm", item.idalarm, item.idalarm != 0) << ")";
    return debug;
}
