#pragma once

#include <QString>

// Texts of the Kernel's event codes: the one dictionary that alarm lists,
// reaction lists, sound choosers and the alarm cache take event names from.
// Pure functions, callable from any thread.
namespace velmor::tvra::event::code {

// The text of an event code. For an unknown code (0, negative, a gap, above the
// last code) quiet gives an empty string, otherwise a text naming the code.
QString toString(int code, bool quiet);

} // namespace velmor::tvra::event::code
