#pragma once

#include "core/util/shorttext.h"
#include "core/util/unaligned.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

#include <cstddef>
#include <type_traits>

namespace velmor::tvra {

#pragma pack(push, 1)

// A customer's card exactly as the Kernel sends it: 386 bytes, little-endian,
// no padding; copied whole out of a message, never re-encoded.
struct Custrec
{
    Unaligned<qint32> idcust;
    Unaligned<qint32> custnum;     // console number
    Unaligned<qint32> zonenum;     // negative: no zone
    Unaligned<qint32> idcategory;
    Unaligned<qint32> state;
    Unaligned<qint32> extstate;
    Unaligned<double> dtstate;     // TDateTime of the state
    ShortText<100> name;
    Unaligned<qint32> idclass;     // the card's class object in the Kernel's dictionary
    Unaligned<qint32> mode;        // bit 0 key-holder dialog, bit 5 static code word
    char reserved141[16];
    Unaligned<qint32> iddiap;      // card range
    Unaligned<quint32> flags;      // bit 12: long arming
    char reserved165[2];
    Unaligned<qint32> idorgserv;
    Unaligned<qint32> idxo;        // person id of the technical contact
    Unaligned<qint32> idorgreag;
    char reserved179[203];
    Unaligned<qint32> idscheme;
};

#pragma pack(pop)

static_assert(sizeof(Custrec) == 386, "customer record size");
static_assert(std::is_trivially_copyable_v<Custrec> && std::is_standard_layout_v<Custrec>,
              "customer records are copied whole");
static_assert(offsetof(Custrec, custnum) == 4 && offsetof(Custrec, zonenum) == 8
                  && offsetof(Custrec, idcategory) == 12 && offsetof(Custrec, state) == 16
                  && offsetof(Custrec, extstate) == 20 && offsetof(Custrec, dtstate) == 24
                  && offsetof(Custrec, name) == 32 && offsetof(Custrec, idclass) == 133
                  && offsetof(Custrec, mode) == 137 && offsetof(Custrec, iddiap) == 157
                  && offsetof(Custrec, flags) == 161 && offsetof(Custrec, idorgserv) == 167
                  && offsetof(Custrec, idxo) == 171 && offsetof(Custrec, idorgreag) == 175
                  && offsetof(Custrec, idscheme) == 382,
              "customer record offsets");

} // namespace velmor::tvra

using SharedCustrec = QSharedPointer<velmor::tvra::Custrec>;

Q_DECLARE_METATYPE(SharedCustrec)
