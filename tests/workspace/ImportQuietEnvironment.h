#pragma once

namespace kolt::test {

// The quiet time of imports in the main window's tests (seconds): no read there comes near it.
inline constexpr double kImportQuietSeconds = 600;

}  // namespace kolt::test
