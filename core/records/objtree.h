#pragma once

#include "core/records/objrec.h"

#include <QString>

#include <functional>

// Decisions about one object that read more than its type and subtype: its
// record's fields and, for loops and modules, the records of its ancestors,
// reached through the look-up functions the caller passes (see objrec.h).
// Nothing here locks: the caller holds its cache's read lock or passes copies.
namespace velmor::tvra::obj {

// A test of an object's type and subtype, as the filtered walks down the
// object tree take it.
using typeSubtypePredicate = std::function<bool(int type, int subtype)>;

// Whether the object is in test mode; a loop answers through the device that
// carries it (past at most one transparent hub). With an empty lookup the
// record's own bit is read.
bool hasTestMode(const Objrec* o, const RecordLookup& lookup);

// Whether the object is active and, for a loop, the device that carries it
// too (past any number of transparent hubs). With an empty lookup the
// record's own bit is read.
bool isActive(const Objrec* o, const RecordLookup& lookup);

// Whether a 157/3 device hangs under a 157/4 device; lookup must be given.
bool isSlave03(const Objrec* o, const RecordLookup& lookup);

// Whether the object works over the radio path; find must be given.
bool isRT(const Objrec* o, const AncestorSearch& find);

namespace channel {

// The channel kinds an object can be tested for; the bulk-work filter n is
// the kind n + 1.
enum Instant : int {
    Any = 0,
    Unknown = 1,
    Ethernet = 2,
    Gprs = 3,
    Sim1 = 4,
    Sim2 = 5,
    Sms = 6,
    Main = 7,
    MainEthernet = 8,
    MainGprs = 9,
    MainSim1 = 10,
    MainSim2 = 11,
    Reserve = 12,
    ReserveEthernet = 13,
    ReserveGprs = 14,
    ReserveSim1 = 15,
    ReserveSim2 = 16,
};

// Whether a device with that identifier (luid), current medium, decoded
// channel order (Objrec::prevchannelprior) and GPRS mode matches the kind.
bool is(Instant kind, int type, int subtype, int luid, short medium, int order, bool gprs);

// The same for the device whose channels carry the object (a loop's device,
// a module's UKT device); with an empty lookup the object itself.
bool is(Instant kind, const Objrec* o, const RecordLookup& lookup);

} // namespace channel

// The resource name of an object's base icon at the given size
// (":/images/tvrobj/<base>_<size>.png"), or empty for an object without one.
QString iconbase(int type, short subtype, short medium, int order, bool gprs, int size);

} // namespace velmor::tvra::obj
