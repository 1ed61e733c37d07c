#pragma once

#include "core/util/shorttext.h"
#include "core/util/unaligned.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include <cstddef>
#include <type_traits>

#pragma pack(push, 1)

// One key entry of a UKT device's key table: 13 bytes.
struct UktKey
{
    quint8 code[6];                // most significant byte first
    quint8 reserved6[4];
    quint8 number;
    quint8 kind;                   // see UktKeys::kindText
    quint8 reserved12;

    // The code as 12 upper-case hexadecimal digits.
    QString codeText() const;
};

// The key table of a UKT device (message 369 both ways): 13704 bytes copied
// whole. Only `keys` is sent back to the Kernel.
struct UktKeys
{
    static constexpr int capacity = 64;

    velmor::tvra::Unaligned<qint32> count;   // keys in use, 0 to 64
    velmor::tvra::Unaligned<quint32> extra;  // carried unchanged
    UktKey keys[capacity];
    velmor::tvra::ShortText<200> names[capacity];

    // The Russian text of a key kind; empty for a kind outside 0..4.
    static QString kindText(int kind);
};

#pragma pack(pop)

static_assert(sizeof(UktKey) == 13, "key entry size");
static_assert(sizeof(UktKeys) == 13704, "key table size");
static_assert(std::is_trivially_copyable_v<UktKeys> && std::is_standard_layout_v<UktKeys>,
              "key tables are copied whole");
static_assert(offsetof(UktKeys, extra) == 4 && offsetof(UktKeys, keys) == 8
                  && offsetof(UktKeys, names) == 840 && offsetof(UktKey, number) == 10
                  && offsetof(UktKey, kind) == 11,
              "key table offsets");

using SharedUktKeys = QSharedPointer<UktKeys>;

Q_DECLARE_METATYPE(SharedUktKeys)
