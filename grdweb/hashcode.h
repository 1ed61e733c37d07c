#pragma once

#include <cstdint>

namespace velmor::utils {

// Combines 32-bit values into one 32-bit hash: h = h ^ ((h << 6) + (h >> 2)
// + x + 0x9E3779B9) for every x in order, starting from 0.
inline uint32_t hashcodeCombine(uint32_t h, uint32_t x)
{
    return h ^ ((h << 6) + (h >> 2) + x + 0x9E3779B9u);
}

template<typename... Ts>
uint32_t hashcodeOf(Ts... values)
{
    uint32_t h = 0;
    ((h = hashcodeCombine(h, uint32_t(values))), ...);
    return h;
}

} // namespace velmor::utils
