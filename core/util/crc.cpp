#include "core/util/crc.h"

#include <zlib.h>

namespace velmor::tvra {

namespace crc32 {

unsigned int calc(char* data, int len, unsigned int start)
{
    if (data == nullptr || len <= 0)
        return ~start;
    // zlib complements the value it is given before running the register, so
    // handing it ~start makes the register start at `start` itself.
    return static_cast<unsigned int>(
        ::crc32(~start & 0xFFFFFFFFu, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(len)));
}

unsigned int calc(void* data, int len)
{
    return calc(static_cast<char*>(data), len, 0xFFFFFFFFu);
}

} // namespace crc32

namespace crc8 {

unsigned char calc(char* data, int len, unsigned char start)
{
    unsigned char crc = start;
    for (int i = 0; data != nullptr && i < len; ++i) {
        unsigned char b = crc ^ static_cast<unsigned char>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            b = (b & 1) ? static_cast<unsigned char>((b >> 1) ^ 0x8C) : static_cast<unsigned char>(b >> 1);
        crc = b;
    }
    return crc;
}

unsigned char calc(void* data, int len)
{
    return calc(static_cast<char*>(data), len, 0);
}

} // namespace crc8

} // namespace velmor::tvra
