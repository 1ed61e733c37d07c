#pragma once

#include <QString>

#include <cstddef>
#include <type_traits>

namespace velmor::tvra {

#pragma pack(push, 1)

// The leading bytes of a Kernel's object information record; the program
// reads only the device's address from it.
struct Objinfo
{
    char reserved0[8];
    quint8 ipaddr[4];     // IPv4 in network byte order, first octet first

    // The address as dotted text ("10.0.0.5").
    QString ipstr() const;
};

#pragma pack(pop)

static_assert(offsetof(Objinfo, ipaddr) == 8, "object information record offsets");
static_assert(std::is_trivially_copyable_v<Objinfo>, "object information records are copied whole");

} // namespace velmor::tvra
