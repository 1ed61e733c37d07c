// Whether the test runs in the AddressSanitizer build (-DOPDESK_SANITIZE=ON),
// which runs the same code several times slower: a test whose bound is a
// time, not a count, widens it there by its own measured factor.
#pragma once

namespace sanitizer {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address = true;
#else
constexpr bool address = false;
#endif
#else
constexpr bool address = false;
#endif

} // namespace sanitizer
