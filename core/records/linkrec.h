#pragma once

#include "core/util/unaligned.h"

#include <QSharedPointer>
#include <QtGlobal>

#include <cstddef>
#include <type_traits>

namespace velmor::tvra {

#pragma pack(push, 1)

// A link record of the Kernel (20 bytes): ties an object into a tree of links
// that the camera look-ups walk.
struct Linkrec
{
    Unaligned<qint32> idlink;
    Unaligned<qint32> idobj;       // the linked object
    Unaligned<qint32> idparent;    // parent link, -1 for none
    Unaligned<qint32> kind;
    Unaligned<qint32> role;
};

#pragma pack(pop)

static_assert(sizeof(Linkrec) == 20, "link record size");
static_assert(std::is_trivially_copyable_v<Linkrec>, "link records are copied whole");

} // namespace velmor::tvra

using SharedLinkrec = QSharedPointer<velmor::tvra::Linkrec>;
