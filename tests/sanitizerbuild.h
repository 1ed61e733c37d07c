#pragma once

// Whether this test runs in the AddressSanitizer build. Tests whose time
// bounds are measured on the normal build widen them there by the slowdown
// the instrumentation brings to what they time.
namespace sanitizerbuild {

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

} // namespace sanitizerbuild
