#pragma once

#include "core/util/shorttext.h"
#include "core/util/unaligned.h"

#include <QSharedPointer>
#include <QString>

#include <cstddef>
#include <type_traits>

namespace velmor::tvra {

#pragma pack(push, 1)

// A person card (staff, key holder, technician) as the Kernel sends it: 792
// bytes, little-endian, no padding. Only the id, the three name parts and the
// organisation are read.
struct Personrec
{
    Unaligned<qint32> idperson;
    char reserved4[415];
    ShortText<50> firstname;
    ShortText<50> patronymic;
    ShortText<50> surname;
    char reserved572[52];
    Unaligned<qint32> idorg;       // object id of the person's organisation
    char reserved628[164];
};

#pragma pack(pop)

static_assert(sizeof(Personrec) == 792, "person record size");
static_assert(std::is_trivially_copyable_v<Personrec> && std::is_standard_layout_v<Personrec>,
              "person records are copied whole");
static_assert(offsetof(Personrec, firstname) == 419 && offsetof(Personrec, patronymic) == 470
                  && offsetof(Personrec, surname) == 521 && offsetof(Personrec, idorg) == 624,
              "person record offsets");

// What the program keeps of a person record, with its texts decoded.
class Personcard
{
public:
    // Copies what it needs; the record stays the caller's.
    explicit Personcard(const Personrec* rec);

    int idperson = -1;
    int idorg = -1;
    QString firstname;
    QString patronymic;
    QString surname;
};

} // namespace velmor::tvra

using SharedPersoncard = QSharedPointer<velmor::tvra::Personcard>;
