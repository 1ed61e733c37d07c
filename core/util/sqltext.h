#pragma once

#include <QString>

namespace velmor::tvra {

// The one way a text value enters an SQL condition: NUL characters removed,
// every apostrophe doubled, the whole wrapped in apostrophes. A value without
// an apostrophe or NUL reads as it was typed between the two apostrophes;
// whatever it holds, it stays one literal. Percent signs and underscores are
// left alone: inside a LIKE pattern they stay wildcards.
QString sqlQuoted(const QString& value);

} // namespace velmor::tvra
