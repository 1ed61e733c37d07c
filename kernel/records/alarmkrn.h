#pragma once

#include "core/util/shorttext.h"
#include "core/util/unaligned.h"

#include <QDateTime>

#include <cstddef>
#include <type_traits>

namespace velmor::tvra {

#pragma pack(push, 1)

// An alarm exactly as the Kernel sends it: 711 bytes, little-endian, no
// padding; copied whole out of a message. Reserved bytes are carried, never
// read.
struct Alarmkrn
{
    Unaligned<qint32> idobj;       // object on which the alarm arose
    Unaligned<qint32> idcust;      // customer of the object, -1 for none
    Unaligned<double> dtvalue;     // TDateTime of the alarm, read through dt()
    Unaligned<qint32> fact;        // attribute bits; 0x2000 raised outside the scheduled time
    Unaligned<qint32> code;        // event code that raised the alarm
    Unaligned<quint32> idalarm;    // 0 is never a valid id
    char reserved28[4];
    Unaligned<qint32> idpot;       // alarm category
    char reserved36[8];
    Unaligned<qint32> aux;         // carried into the alarm record unchanged
    char reserved48[8];
    Unaligned<qint32> custnum;
    Unaligned<qint32> zonenum;     // negative for none
    ShortText<160> loop;
    ShortText<160> objname;
    ShortText<128> codetext;
    ShortText<64> address;
    ShortText<64> evtext;
    // The last byte of the record is the withdrawn flag, so the details text
    // holds its count byte and at most 64 bytes.
    ShortText<64> details;
    quint8 withdrawn;              // not 0: the Kernel has withdrawn the alarm

    QDateTime dt() const;
    bool isWithdrawn() const { return withdrawn != 0; }
};

#pragma pack(pop)

static_assert(sizeof(Alarmkrn) == 711, "alarm record size");
static_assert(std::is_trivially_copyable_v<Alarmkrn> && std::is_standard_layout_v<Alarmkrn>,
              "alarm records are copied whole");
static_assert(offsetof(Alarmkrn, idcust) == 4 && offsetof(Alarmkrn, dtvalue) == 8
                  && offsetof(Alarmkrn, fact) == 16 && offsetof(Alarmkrn, code) == 20
                  && offsetof(Alarmkrn, idalarm) == 24 && offsetof(Alarmkrn, idpot) == 32
                  && offsetof(Alarmkrn, aux) == 44 && offsetof(Alarmkrn, custnum) == 56
                  && offsetof(Alarmkrn, zonenum) == 60 && offsetof(Alarmkrn, loop) == 64
                  && offsetof(Alarmkrn, objname) == 225 && offsetof(Alarmkrn, codetext) == 386
                  && offsetof(Alarmkrn, address) == 515 && offsetof(Alarmkrn, evtext) == 580
                  && offsetof(Alarmkrn, details) == 645 && offsetof(Alarmkrn, withdrawn) == 710,
              "alarm record offsets");

} // namespace velmor::tvra
