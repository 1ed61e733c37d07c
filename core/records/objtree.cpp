/*
 * Answers questions about one object record that need more than its type and subtype, and builds
 * icon resource names for objects. The tree questions start at the record and, when a lookup is
 * given, step up through parent records: a loop is answered by the device that carries it, and
 * channel::is also climbs from modules and boards to the device above them. isRT instead asks an
 * ancestor search for the nearest ancestor that passes a type-subtype test. The channel tests
 * decode a device's current medium and its channel order into main and reserve positions, and the
 * icon helpers turn the same medium and order into a base name.
 */
#include "core/records/objtree.h"

#include "core/util/utils.h"
#include "core/vocab/objmodel.h"

namespace velmor::tvra::obj {

using velmor::utils::anyequal;

namespace {

// Security-device subtypes that isSlave03 and channel::is compare against; a UTK02M device of the
// board subtype is not climbed past by the UTK02M step of channel::is.
const int subtypeSlave = 3;
const int subtypeMaster = 4;
const int subtypeUtk02mBoard = 700;

// Kernel channel kinds that are radio channels themselves, and the one that is
// radio only through a radio translator (156/12).
bool isRadioChannelKind(int kind)
{
    return anyequal(kind, 5, 8, 14, 18);
}
const int channelKindTranslated = 24;

// A chain of transparent hubs is short; a longer one is a loop in the tree
// data and ends the climb.
const int maxHubChain = 64;

bool isOf(const Objrec* o, int type, int subtype)
{
    return o->type == type && o->subtype == subtype;
}

bool isTransparent(const Objrec* o)
{
    return obj::isTransparent(o->type, o->subtype);
}

// Only the security-device type qualifies, and only with one of the listed subtypes.
bool isRadioDevice(int type, int subtype)
{
    return type == type::securityDevice
        && anyequal(subtype, 117, subtype::op_Radio6, subtype::op_Radio3, subtype::op_RadioTR,
                    subtype::op_YO1P, subtype::op_YO2, subtype::op_OYYO2, subtype::op_OYRadioTP,
                    subtype::op_OYYO1, subtype::op_Radio6_2);
}

} // namespace

bool hasTestMode(const Objrec* o, const RecordLookup& lookup)
{
    if (!o)
        return false;
    const Objrec* d = o;
    // Only loops climb, and only past a single transparent hub: a loop under two hubs in a row
    // reads the upper hub's own flag. A missing parent answers false instead of falling back to
    // the loop's own bit.
    if (lookup && o->type == type::loop) {
        d = lookup(o->parent);
        if (!d)
            return false;
        if (isTransparent(d)) {
            d = lookup(d->parent);
            if (!d)
                return false;
        }
    }
    return hasTestMode(d->flags);
}

bool isActive(const Objrec* o, const RecordLookup& lookup)
{
    // The object's own bit is checked first, so an inactive loop stays inactive whatever its
    // device says.
    if (!o || !isActive(o->flags))
        return false;
    if (!lookup || o->type != type::loop)
        return true;
    const Objrec* a = lookup(o->parent);
    // Any number of transparent hubs is climbed: loop → hub → hub → device leaves `a` at the
    // device after two steps. A chain longer than 64 hubs answers false, and so does a missing
    // parent.
    for (int hubs = 0; a && isTransparent(a); ++hubs) {
        if (hubs == maxHubChain)
            return false;
        a = lookup(a->parent);
    }
    return a && isActive(a->flags);
}

bool isSlave03(const Objrec* o, const RecordLookup& lookup)
{
    if (!o || !isOf(o, type::securityDevice, subtypeSlave))
        return false;
    // lookup is called without a check, so it must not be empty. A missing parent answers false.
    const Objrec* parent = lookup(o->parent);
    return parent && isOf(parent, type::securityDevice, subtypeMaster);
}

bool isRT(const Objrec* o, const AncestorSearch& find)
{
    if (!o)
        return false;
    const auto radioDevice = [](int t, int s) { return isRadioDevice(t, s); };
    const auto radioTranslator = [](int t, int s) { return t == type::translator && s == 12; };
    const auto gateway = [](int t, int s) { return t == type::translator && s == 21; };

    // The carrier: the object program that serves the object, else its
    // communication unit.
    const Objrec* carrier = o->type == type::objectProgram
        ? o
        : find(o->id, [](int t, int) { return t == type::objectProgram; });
    // Without an object program, the carrier is the object itself or its nearest ancestor that is
    // a communication unit.
    if (!carrier) {
        carrier = isCommunit(o->type, o->subtype, true)
            ? o
            : find(o->id, [](int t, int s) { return isCommunit(t, s, true); });
    }

    bool byOwnModel = true;   // whether the object's own model still decides
    if (carrier) {
        // Carrier subtype 357 is radio outright. Subtype 356 skips the channel-kind tests and
        // leaves the answer to the models at the end.
        if (isOf(carrier, type::securityDevice, 357))
            return true;
        if (!isOf(carrier, type::securityDevice, 356)) {
            // Otherwise the carrier's channel kind decides: a radio kind answers true, and the
            // translated kind answers true only when the object is, or hangs under, a translator
            // of subtype 12.
            if (isRadioChannelKind(carrier->chankind))
                return true;
            if (carrier->chankind == channelKindTranslated
                && (radioTranslator(o->type, o->subtype) || find(o->id, radioTranslator)))
                return true;
        }
    } else if (gateway(o->type, o->subtype)) {
        byOwnModel = false;
    } else if (find(o->id, gateway)) {
        if (o->type == type::securityDevice && !anyequal(int(o->subtype), 120, 122, 140, 141))
            return true;
        byOwnModel = false;
    }
    // The object's own model is checked last, then any radio-device ancestor. The ancestor search
    // runs even when the own model was ruled out.
    if (byOwnModel && isRadioDevice(o->type, o->subtype))
        return true;
    return find(o->id, radioDevice) != nullptr;
}

namespace channel {

bool is(Instant kind, int type, int subtype, int luid, short medium, int order, bool gprs)
{
    // Any matches every object. Other kinds are tested only for UKT-A and PPK011 devices; every
    // other device answers false.
    if (kind == Any)
        return true;
    if (isUktA(type, subtype)) {
        // A UKT-A device with luid 0 matches only Unknown.
        if (kind != Unknown && luid == 0)
            return false;
        // The medium is read as an unsigned byte, so -1 becomes 255 and equals no medium number.
        // The order keeps one medium per nibble: bits 0–3 hold the main channel, bits 8–11 and
        // 16–19 the reserves. Example: order 0x030201 gives main 1 and reserves 2 and 3. Medium 2
        // then matches Gprs, Sim1, Reserve, ReserveGprs and ReserveSim1, but not Main or MainGprs,
        // because main is 1.
        const unsigned m = quint8(medium);
        const unsigned h = order & 0xF;            // the main channel
        const unsigned r2 = (order >> 8) & 0xF;    // the reserve channels
        const unsigned r3 = (order >> 16) & 0xF;
        const bool onReserve = m == r2 || m == r3;
        switch (kind) {
        case Unknown: return m == 0 || luid <= 0;
        case Ethernet: return m == 1;
        case Gprs: return m == 2 || m == 3;
        case Sim1: return m == 2;
        case Sim2: return m == 3;
        case Sms: return false;
        // Main needs a known medium, not 0, that sits in the main position.
        case Main: return m == h && m != 0;
        case MainEthernet: return m == 1 && h == 1;
        // MainGprs needs a main position of 2 or more and a current medium above 1; the two need
        // not be the same SIM.
        case MainGprs: return h >= 2 && m > 1;
        case MainSim1: return m == 2 && h == 2;
        case MainSim2: return m == 3 && h == 3;
        case Reserve: return m != h && onReserve;
        case ReserveGprs: return m > 1 && onReserve;
        // The single-medium reserve kinds follow the main ones: that medium,
        // current, on a reserve priority.
        case ReserveEthernet: return m == 1 && m != h && onReserve;
        case ReserveSim1: return m == 2 && m != h && onReserve;
        case ReserveSim2: return m == 3 && m != h && onReserve;
        default: return false;
        }
    }
    if (isPpk011(type, subtype)) {
        // These devices report only whether they work over GPRS or by SMS.
        if (kind == Gprs)
            return gprs && luid != 0 && subtype != subtype::op_GSM_TS;
        if (kind == Sms)
            return subtype == subtype::op_GSM_TS || luid <= 0 || !gprs;
        // Every other kind, Main and Reserve included, never matches these devices.
        return false;
    }
    return false;
}

bool is(Instant kind, const Objrec* o, const RecordLookup& lookup)
{
    if (!o)
        return false;
    const Objrec* d = o;
    if (lookup) {
        // d ends at the record whose channels count. A loop steps to its device, past at most one
        // transparent hub.
        if (d->type == type::loop) {
            d = lookup(d->parent);
            if (d && isTransparent(d))
                d = lookup(d->parent);
            if (!d)
                return false;
        }
        // A UTK02M device other than the board steps once to its parent.
        if (isUTK02M_Device(d->type, d->subtype) && d->subtype != subtypeUtk02mBoard) {
            d = lookup(d->parent);
            if (!d)
                return false;
        }
        // An OTV2 module on a board is answered by the board's parent. An OtvIntGSM module, an
        // OtvIntGSM2 module or a board itself is answered by its own parent. Any record missing on
        // the way answers false.
        const Objrec* board = isOtv2(d->type, d->subtype) ? lookup(d->parent) : nullptr;
        if (board && isOf(board, type::securityDevice, subtypeUtk02mBoard)) {
            d = lookup(board->parent);
            if (!d)
                return false;
        } else if (d->type == type::securityDevice
                   && anyequal(int(d->subtype), subtype::op_OtvIntGSM, subtype::op_OtvIntGSM2,
                               subtypeUtk02mBoard)) {
            d = lookup(d->parent);
            if (!d)
                return false;
        }
    }
    // The medium is the record's chanstate and the order its decoded prevchannelprior(). GPRS mode
    // means a nonzero dtsocket.
    return is(kind, d->type, d->subtype, d->luid, d->chanstate, int(d->prevchannelprior()),
              d->dtsocket != 0);
}

} // namespace channel

namespace {

QString channelSuffix(short medium)
{
    // Media 1 to 3 get suffixes. Any other value, negatives included, gives an empty suffix, which
    // deviceBase reads as an unknown channel.
    switch (medium) {
    case 1: return QStringLiteral("-eth");
    case 2: return QStringLiteral("-sim1");
    case 3: return QStringLiteral("-sim2");
    default: return QString();
    }
}

// Security devices without an icon of their own: a UKT icon by the channel in
// use, or the plain device icon when the channel is not known.
QString deviceBase(int subtype, short medium, int order)
{
    // For UKT-A devices, order 0 gives the plain icon and an unknown medium gives "-na". Other
    // devices need both a known medium and a nonzero order. Example: medium 2 with order 0x020301
    // (main 1, reserves 3 and 2) gives "ukt-sim1-rez". With order 0x0102 the same medium gives
    // "ukt-sim1-main".
    const QString suffix = channelSuffix(medium);
    QString base;
    if (isUktA(type::securityDevice, subtype)) {
        if (order == 0)
            return QStringLiteral("op");
        base = QStringLiteral("ukt") + (suffix.isEmpty() ? QStringLiteral("-na") : suffix);
    } else {
        if (suffix.isEmpty() || order == 0)
            return QStringLiteral("op");
        base = QStringLiteral("ukt") + suffix;
    }
    if (medium == (order & 0xF))
        base += QLatin1String("-main");
    else if (medium == ((order >> 8) & 0xF) || medium == ((order >> 16) & 0xF))
        base += QLatin1String("-rez");
    return base;
}

QString securityDeviceBase(int subtype, short medium, int order, bool gprs)
{
    const bool noMedium = medium < 0;
    // Fixed subtypes are matched first, then the GSM family, then the subtype ranges. deviceBase
    // handles only the rest.
    switch (subtype) {
    case subtype::op_GSM_TS:
    case subtype::op_GSM_TS_TR:
        return gprs ? QStringLiteral("gsmts-gprs") : QStringLiteral("gsmts");
    case subtype::op_GSM011_GPRS:
        return noMedium ? QStringLiteral("gsm-gprs") : QStringLiteral("gsm-gprs-na");
    // Example: GPRS mode on medium 3 gives "gsmts-gprs-sim2". A negative medium leaves plain
    // "gsmts", and medium 1 adds only "-gprs" or "-sms".
    case subtype::op_GSM011M2_TK: {
        QString base = QStringLiteral("gsmts");
        if (!noMedium) {
            base += gprs ? QLatin1String("-gprs") : QLatin1String("-sms");
            if (medium == 2)
                base += QLatin1String("-sim1");
            else if (medium == 3)
                base += QLatin1String("-sim2");
        }
        return base;
    }
    case 433: return QStringLiteral("appkts");
    case subtype::op_UTKGSM_KTS: return QStringLiteral("gsmkts");
    case 700:
    case 701:
    case subtype::op_ModuleRip:
    case subtype::op_ModuleST01: return QStringLiteral("mod");
    case subtype::op_HubRadioRK: return QStringLiteral("hubrk");
    case subtype::op_HubRadioRiM: return QStringLiteral("hubrim");
    case subtype::op_03Module_Dux:
    case 717: return QStringLiteral("otv");
    default: break;
    }
    // Other GSM devices always carry a SIM part, which is "-na" for any medium but 2 and 3.
    if (isGSM(type::securityDevice, subtype)) {
        QString base = gprs ? QStringLiteral("gsm-gprs") : QStringLiteral("gsm-sms");
        base += medium == 2 ? QLatin1String("-sim1")
            : medium == 3   ? QLatin1String("-sim2")
                            : QLatin1String("-na");
        return base;
    }
    if (subtype >= 702 && subtype <= 719)
        return QStringLiteral("mod");
    if (subtype >= 200 && subtype <= 216)
        return QStringLiteral("otv");
    return deviceBase(subtype, medium, order);
}

QString loopBase(int subtype)
{
    // Subtypes 2 and 18 share one icon, as do 22 and 23. An unlisted subtype gives an empty base
    // and so no icon.
    switch (subtype) {
    case 1: return QStringLiteral("ops");
    case 2: return QStringLiteral("os");
    case 3: return QStringLiteral("ps");
    case 4: return QStringLiteral("ts");
    case 7: return QStringLiteral("none");
    case 8: return QStringLiteral("ktsops");
    case 9: return QStringLiteral("opskts");
    case 11: return QStringLiteral("rele");
    case 14: return QStringLiteral("door");
    case 16: return QStringLiteral("term");
    case 17: return QStringLiteral("hygr");
    case 18: return QStringLiteral("os");
    case 20: return QStringLiteral("term+hygr");
    case 22:
    case 23: return QStringLiteral("tech");
    default: return QString();
    }
}

QString turnstileBase(int subtype)
{
    switch (subtype) {
    case 1:
    case 4: return QStringLiteral("turn");
    case 2: return QStringLiteral("gate");
    case 3:
    case 5: return QStringLiteral("barrier");
    case 8: return QStringLiteral("carder");
    default: return QString();
    }
}

QString baseName(int type, int subtype, short medium, int order, bool gprs)
{
    // A type without a case, and an unlisted subtype in the helpers, gives an empty base.
    switch (type) {
    case 150: return turnstileBase(subtype);
    case type::securityDevice: return securityDeviceBase(subtype, medium, order, gprs);
    case 159: return QStringLiteral("cm");
    case type::loop: return loopBase(subtype);
    case type::mobile:
        // Any mobile subtype other than 13 and 20 takes the "bk" icon.
        return subtype == 13 ? QStringLiteral("ut")
            : subtype == 20  ? QStringLiteral("smp")
                             : QStringLiteral("bk");
    case 173: return QStringLiteral("reader");
    case type::output:
        return subtype == 1             ? QStringLiteral("none")
            : subtype == 2 || subtype == 3 ? QStringLiteral("rele")
                                           : QString();
    case type::wireless: return QStringLiteral("mod");
    default: return QString();
    }
}

} // namespace

QString iconbase(int type, short subtype, short medium, int order, bool gprs, int size)
{
    // Example: a loop of subtype 4 at size 16 gives ":/images/tvrobj/ts_16.png". The short subtype
    // is widened to int before the tables compare it.
    const QString base = baseName(type, subtype, medium, order, gprs);
    if (base.isEmpty())
        return base;
    return QStringLiteral(":/images/tvrobj/%1_%2.png").arg(base).arg(size);
}

} // namespace velmor::tvra::obj
