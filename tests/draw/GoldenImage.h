// Comparison of a drawn surface with a reference PNG under tests/draw/data/.
#pragma once

#include <cairo.h>

#include <string>

namespace kolt::test {

struct GoldenTolerance {
  int channelFuzz = 2;   // largest difference per channel still counted as equal
  int maxDifferent = 0;  // pixels allowed beyond the fuzz
};

// Empty when the surface matches the reference "<name>.png" within the tolerance; otherwise a
// message, with "<name>-actual.png", "<name>-expected.png" and "<name>-diff.png" written into
// golden-failures/ of the build folder. With KOLT_UPDATE_GOLDEN=1 in the environment a missing
// reference is written from the surface instead (look at it before committing it).
std::string CompareWithGolden(cairo_surface_t* surface, const std::string& name, GoldenTolerance tolerance);

}  // namespace kolt::test
