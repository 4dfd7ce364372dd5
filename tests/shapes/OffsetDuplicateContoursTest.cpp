// Offsetting an outline that repeats one contour thousands of times, as traced and imported art
// does: the copies count once, the work stays within a memory cap and a clock, and the result is
// GEOS's buffer of the contours that differ.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/MemoryLimitedChild.h"
#include "tests/shapes/OffsetTestSupport.h"

namespace offsetduplicatetest {

using cliptest::Geos;
using cliptest::Ring;

constexpr std::size_t kCap = std::size_t{1536} << 20;
// Far above the goal; a child still working then is killed by its alarm.
constexpr unsigned kChildSeconds = 90;

Ring Square(double x, double y, double side) { return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}; }

// The copies as traced art has them: most exact, some from another corner, some the other way
// round, some shifted by 1e-9.
std::vector<Ring> Copies(const Ring& ring, int count) {
  std::vector<Ring> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Ring copy = ring;
    switch (i % 4) {
      case 1:
        std::rotate(copy.begin(), copy.begin() + 2, copy.end());
        break;
      case 2:
        std::reverse(copy.begin(), copy.end());
        break;
      case 3:
        for (CDW_PointD& p : copy) p = {p.x + 1e-9, p.y - 1e-9};
        break;
      default:
        break;
    }
    out.push_back(std::move(copy));
  }
  return out;
}

struct Case {
  const char* what;
  std::vector<Ring> distinct;  // the contours that differ, each once
  int copies;                  // of the first of them
};

std::vector<Case> Cases() {
  return {
      {"5000 identical squares", {Square(0, 0, 40)}, 5000},
      {"5000 squares and two overlapping ones", {Square(0, 0, 40), Square(20, 10, 40), Square(-10, 25, 25)}, 5000},
  };
}

TEST(OffsetDuplicateContours, ManyCopiesOfASquareOffsetLikeOneWithinAMemoryCap) {
  Geos geos;
  for (const Case& c : Cases()) {
    for (int join : {0, 1}) {
      std::vector<Ring> rings = Copies(c.distinct.front(), c.copies);
      rings.insert(rings.end(), c.distinct.begin() + 1, c.distinct.end());
      TDW_OffsetOptions options;
      options.joinKind = join;
      options.distance = 4;
      options.simplify = false;
      const cliptest::ChildOutcome outcome = cliptest::RunWithMemoryCap(kCap, [&] {
        alarm(kChildSeconds);
        std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::PolygonShape(rings));
        CDW_KoltObjectUtilsOffset utility;
        utility.AddObject(shape.get(), 0);
        utility.ComputeEach(options);
        std::string bytes;
        const std::vector<const CDW_KoltObjectShape*> results = utility.GetResults();
        if (results.size() != 1 || results[0] == nullptr) return bytes;
        for (const Ring& ring : offsettest::NodeRings(*results[0]->GetPathList())) {
          bytes += "r";
          for (const CDW_PointD& p : ring) bytes += std::to_string(p.x) + " " + std::to_string(p.y) + " ";
          bytes += "\n";
        }
        return bytes;
      });
      const std::string what = std::string(c.what) + " join " + std::to_string(join);
      ASSERT_TRUE(outcome.finished) << what << ": over the cap " << outcome.overCap << ", status "
                                    << outcome.status;
      std::vector<Ring> outline;
      std::size_t at = 0;
      while (at < outcome.bytes.size()) {
        const std::size_t end = outcome.bytes.find('\n', at);
        Ring ring;
        const char* s = outcome.bytes.c_str() + at + 1;
        char* next = nullptr;
        for (;;) {
          const double x = std::strtod(s, &next);
          if (next == s) break;
          s = next;
          const double y = std::strtod(s, &next);
          s = next;
          ring.push_back({x, y});
        }
        outline.push_back(ring);
        at = end + 1;
      }
      ASSERT_FALSE(outline.empty()) << what;
      const double reference = offsettest::BufferArea(geos, c.distinct, options.distance, join, options.miterLimit);
      const double difference = offsettest::BufferDifferenceArea(geos, outline, c.distinct, options.distance, join,
                                                                 options.miterLimit);
      EXPECT_LT(difference, 1e-3 * reference + 2.0) << what;
    }
  }
}

}  // namespace offsetduplicatetest
