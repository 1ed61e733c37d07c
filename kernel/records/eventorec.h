#pragma once

#include "core/util/shorttext.h"
#include "core/util/unaligned.h"

#include <cstddef>
#include <type_traits>

namespace velmor::tvra {

#pragma pack(push, 1)

// An event exactly as the Kernel sends it: 1324 bytes, little-endian, no
// padding; copied whole out of a message.
struct Eventorec
{
    Unaligned<qint32> idevent;
    Unaligned<qint32> idcust;      // -1 for none
    Unaligned<qint32> custnum;
    Unaligned<qint32> zonenum;     // negative for none
    Unaligned<double> dt;          // TDateTime of the event
    Unaligned<quint64> flags;      // attribute bits, read by the event lists for colours
    Unaligned<qint32> code;        // event code
    ShortText<255> evtext;
    Unaligned<qint32> idobj;       // -1 for none
    ShortText<104> source;
    ShortText<104> user;
    ShortText<104> info;
    ShortText<200> xo;
    ShortText<511> details;
};

#pragma pack(pop)

static_assert(sizeof(Eventorec) == 1324, "event record size");
static_assert(std::is_trivially_copyable_v<Eventorec> && std::is_standard_layout_v<Eventorec>,
              "event records are copied whole");
static_assert(offsetof(Eventorec, idcust) == 4 && offsetof(Eventorec, custnum) == 8
                  && offsetof(Eventorec, zonenum) == 12 && offsetof(Eventorec, dt) == 16
                  && offsetof(Eventorec, flags) == 24 && offsetof(Eventorec, code) == 32
                  && offsetof(Eventorec, evtext) == 36 && offsetof(Eventorec, idobj) == 292
                  && offsetof(Eventorec, source) == 296 && offsetof(Eventorec, user) == 401
                  && offsetof(Eventorec, info) == 506 && offsetof(Eventorec, xo) == 611
                  && offsetof(Eventorec, details) == 812,
              "event record offsets");

} // namespace velmor::tvra
