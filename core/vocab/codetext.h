#pragma once

#include <algorithm>
#include <iterator>

namespace velmor::tvra {

// One row of a fixed dictionary from an integer code to an untranslated text
// (marked for translation with QT_TRANSLATE_NOOP in the "QObject" context).
struct CodeText
{
    int code;
    const char* text;
};

// Whether the table's codes strictly increase: the look-up below relies on it,
// and every table checks it at compile time.
template <std::size_t N>
constexpr bool isSortedByCode(const CodeText (&table)[N])
{
    for (std::size_t i = 1; i < N; ++i) {
        if (table[i - 1].code >= table[i].code)
            return false;
    }
    return true;
}

// The text of code in a table sorted by code, or nullptr when it has none.
template <std::size_t N>
const char* findCodeText(const CodeText (&table)[N], int code)
{
    auto it = std::lower_bound(std::begin(table), std::end(table), code,
                               [](const CodeText& row, int c) { return row.code < c; });
    return it != std::end(table) && it->code == code ? it->text : nullptr;
}

} // namespace velmor::tvra
