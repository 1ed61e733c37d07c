#pragma once

namespace velmor::tvra {

// Standard reflected CRC-32 (polynomial 0xEDB88320), the checksum of guarded
// Kernel message bodies and of the operator's rights sets.
namespace crc32 {

// Runs the register from `start` over the bytes and returns it complemented.
// `start` is taken as the raw register value, not complemented first, so a
// previous result cannot be passed back in to continue: compute over the
// whole range.
unsigned int calc(char* data, int len, unsigned int start);
// The common CRC-32 (zlib, Ethernet): the form above with start 0xFFFFFFFF.
unsigned int calc(void* data, int len);

} // namespace crc32

// Dallas/Maxim 1-Wire CRC-8 (device set-up checks of firmware and keys).
namespace crc8 {

// The register after the bytes, not complemented.
unsigned char calc(char* data, int len, unsigned char start);
// The form above with start 0.
unsigned char calc(void* data, int len);

} // namespace crc8

} // namespace velmor::tvra
