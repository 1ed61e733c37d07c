/*
 * Extracts a Kernel alarm code's special-alarm type by bit masking and maps a type to an event
 * code through a 32-entry table. The event's text comes from the event-code vocabulary.
 */
#include "core/vocab/alarmspec.h"

#include "core/vocab/eventcode.h"

#include <QtGlobal>

namespace velmor::tvra::alarm::spec {

namespace {

// Event code of each type, indexed by type minus 1.
const qint16 typeEvents[32] = {
    127, 126, 125, 124, 123, 121, 0, 0,   // 1..8
    0, 0, 0, 0, 0, 0, 0, 122,             // 9..16
    0, 0, 0, 0, 0, 0, 0, 0,               // 17..24
    0, 0, 0, 0, 0, 0, 0, 512,             // 25..32
};

} // namespace

int typeOf(int code)
{
    // Example: 0x00200005 gives 0x20, that is 32.
    return (code >> 16) & 0xFF;
}

int typeToEvcode(Type type)
{
    const int index = static_cast<int>(type) - 1;
    if (index < 0 || index >= 32)
        return 0;
    return typeEvents[index];
}

QString typeToEvname(Type type)
{
    return event::code::toString(typeToEvcode(type), false);
}

} // namespace velmor::tvra::alarm::spec
