#pragma once

#include <QString>

// The special-alarm type carried in bits 16-23 of a Kernel alarm code, and the
// event it stands for. Pure functions, callable from any thread.
namespace velmor::tvra::alarm::spec {

enum Type : int {
    None = 0,
    Fire = 1,
    Panic = 2,
    Medical = 3,
    Gas = 4,
    Water = 5,
    Technician = 6,
    PanicRadio = 16,
    Alarm = 32,
};

// Bits 16-23 of the alarm code: 0..255 for any code, negative ones included.
int typeOf(int code);

// The event code of a type; 0 for a type outside 1..32 or without an event.
int typeToEvcode(Type type);

// The event text of the type; an unknown-event text naming code 0 when the type has none.
QString typeToEvname(Type type);

} // namespace velmor::tvra::alarm::spec
