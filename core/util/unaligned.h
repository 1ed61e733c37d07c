#pragma once

#include <cstring>
#include <type_traits>

namespace velmor::tvra {

// A number field of a packed Kernel record, which may lie at any address.
// It holds the number's bytes and reads and writes them by copying, so the
// record keeps its wire layout (same size, alignment 1) while no reference or
// pointer to a misaligned number is ever made: a function that takes a
// `const T&` (Qt containers, qMax, QString::arg) gets a copy of the value, and
// a template that deduces T from the field (std::min, qAbs) does not compile
// until the field is read with `value()` or into a local.
template <typename T>
class Unaligned
{
    static_assert(std::is_arithmetic_v<T>, "a packed record's number field");

public:
    Unaligned() = default;
    explicit Unaligned(T value) { *this = value; }

    operator T() const { return value(); }
    T value() const
    {
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    Unaligned& operator=(T value)
    {
        std::memcpy(bytes, &value, sizeof(T));
        return *this;
    }
    Unaligned& operator|=(T bits) { return *this = T(value() | bits); }
    Unaligned& operator&=(T bits) { return *this = T(value() & bits); }
    Unaligned& operator+=(T step) { return *this = T(value() + step); }
    Unaligned& operator-=(T step) { return *this = T(value() - step); }

private:
    unsigned char bytes[sizeof(T)];
};

static_assert(sizeof(Unaligned<double>) == 8 && alignof(Unaligned<double>) == 1,
              "a packed field keeps its size and needs no alignment");
static_assert(std::is_trivially_copyable_v<Unaligned<int>> && std::is_standard_layout_v<Unaligned<int>>,
              "records holding packed fields are copied whole");

} // namespace velmor::tvra
