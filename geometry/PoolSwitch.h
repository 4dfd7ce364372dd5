// Whether path nodes and contours come from the per-thread pools: not under AddressSanitizer,
// which has to see every block on its own to find overruns and uses after free.
#pragma once

namespace kolt_pool {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kEnabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kEnabled = false;
#else
inline constexpr bool kEnabled = true;
#endif
#else
inline constexpr bool kEnabled = true;
#endif

}  // namespace kolt_pool
