// The polygon engine on a raw outline that repeats one contour thousands of times (traced and
// imported art): the rebuild, the union and the offset stay within a memory cap and a clock in a
// child process and agree with GEOS, whose faces are those of the contours that differ, each
// filled by its winding over every copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/livarot/LivarotGraph.h"
#include "tests/geometry/LivarotGraphTestSupport.h"
#include "tests/shapes/MemoryLimitedChild.h"

namespace livarotduplicatetest {

constexpr std::size_t kCap = std::size_t{1536} << 20;
// Far above the goal; a child still working then is killed by its alarm.
constexpr unsigned kChildSeconds = 90;

// The copies as traced art has them: most exact, some from another corner, some the other way
// round, some shifted by 1e-9.
LivarotTestRings Copies(const LivarotTestRing& ring, int count) {
  LivarotTestRings out;
  for (int i = 0; i < count; ++i) {
    LivarotTestRing copy = ring;
    if (i % 4 == 1) std::rotate(copy.begin(), copy.begin() + 2, copy.end());
    if (i % 4 == 2) std::reverse(copy.begin(), copy.end());
    if (i % 4 == 3)
      for (LivarotTestPoint& p : copy) p = {p.x + 1e-9, p.y - 1e-9};
    out.push_back(copy);
  }
  return out;
}

std::string SegmentBytes(const LivarotGraph& g) {
  std::string bytes;
  for (const LivarotTestSegment& s : LivarotTestSegments(g))
    bytes += std::to_string(s.x1) + " " + std::to_string(s.y1) + " " + std::to_string(s.x2) + " " +
             std::to_string(s.y2) + "\n";
  return bytes;
}

std::vector<LivarotTestSegment> ParseSegments(const std::string& bytes) {
  std::vector<LivarotTestSegment> out;
  const char* s = bytes.c_str();
  char* next = nullptr;
  for (;;) {
    LivarotTestSegment seg{};
    double* parts[4] = {&seg.x1, &seg.y1, &seg.x2, &seg.y2};
    for (double* part : parts) {
      *part = std::strtod(s, &next);
      if (next == s) return out;
      s = next;
    }
    out.push_back(seg);
  }
}

enum class Step { kRebuild, kUnion, kOffset };

struct Case {
  const char* what;
  LivarotTestRings distinct;  // each once; the first is the one repeated
  int copies;
};

}  // namespace livarotduplicatetest

namespace livarotduplicatetest {

TEST(LivarotDuplicateContours, RebuildUnionAndOffsetOfManyCopiesAgreeWithGeosWithinAMemoryCap) {
  const Case cases[] = {
      {"5000 identical squares", {LivarotTestRect(0, 0, 40, 40)}, 5000},
      {"5001 identical squares", {LivarotTestRect(0, 0, 40, 40)}, 5001},
      {"5000 squares and two overlapping ones",
       {LivarotTestRect(0, 0, 40, 40), LivarotTestRect(20, 10, 60, 50), LivarotTestRect(-10, 25, 15, 50)},
       5000},
  };
  const LivarotTestRings other = {LivarotTestRect(30, -20, 70, 5)};
  constexpr double kDistance = 3;
  for (const Case& c : cases) {
    LivarotTestRings rings = Copies(c.distinct.front(), c.copies);
    rings.insert(rings.end(), c.distinct.begin() + 1, c.distinct.end());
    for (int rule : {LivarotGraph::kFillEvenOdd, LivarotGraph::kFillNonZero}) {
      for (Step step : {Step::kRebuild, Step::kUnion, Step::kOffset}) {
        const std::string what = std::string(c.what) + " rule " + std::to_string(rule) + " step " +
                                 std::to_string(static_cast<int>(step));
        const cliptest::ChildOutcome outcome = cliptest::RunWithMemoryCap(kCap, [&] {
          alarm(kChildSeconds);
          LivarotGraph raw, clean, result;
          LivarotTestAddRings(raw, rings);
          if (clean.BuildFromRaw(raw, rule, false) != LivarotGraph::kOk) return std::string("refused");
          if (step == Step::kRebuild) return SegmentBytes(clean);
          if (step == Step::kUnion) {
            LivarotGraph otherRaw, otherClean;
            LivarotTestAddRings(otherRaw, other);
            if (otherClean.BuildFromRaw(otherRaw, LivarotGraph::kFillEvenOdd, false) != LivarotGraph::kOk ||
                result.Combine(&clean, &otherClean, LivarotGraph::kUnion) != LivarotGraph::kOk)
              return std::string("refused");
            return SegmentBytes(result);
          }
          // Nothing to grow: an even count of copies under even-odd fills nothing.
          if (clean.EdgeCount() == 0) return std::string();
          LivarotGraph offset;
          if (offset.Offset(clean, kDistance, LivarotGraph::kJoinMiter, 160) != LivarotGraph::kOk ||
              result.BuildFromRaw(offset, LivarotGraph::kFillPositive, false) != LivarotGraph::kOk)
            return std::string("refused");
          return SegmentBytes(result);
        });
        ASSERT_TRUE(outcome.finished) << what << ": over the cap " << outcome.overCap << ", status "
                                      << outcome.status;
        ASSERT_NE("refused", outcome.bytes) << what;
        LivarotGeos geos;
        // The faces of the contours that differ, each filled by its winding over every copy.
        GEOSGeometry* ref = geos.Region(LivarotTestSegments(c.distinct), LivarotTestSegments(rings),
                                        [&](int w) { return LivarotTestFilled(rule, false, w); });
        if (step == Step::kUnion) ref = geos.Op(ref, geos.Reference(other, LivarotGraph::kFillEvenOdd, false), 0);
        if (step == Step::kOffset) {
          GEOSGeometry* grown = GEOSBufferWithStyle_r(geos.handle(), ref, kDistance, 16, GEOSBUF_CAP_FLAT,
                                                      GEOSBUF_JOIN_MITRE, 160);
          GEOSGeometry* u = GEOSUnion_r(geos.handle(), grown, grown);
          GEOSGeom_destroy_r(geos.handle(), grown);
          ref = geos.Op(u, u, 0);
          GEOSGeom_destroy_r(geos.handle(), u);
        }
        const std::vector<LivarotTestSegment> segs = ParseSegments(outcome.bytes);
        bool facesOk = true;
        GEOSGeometry* got = geos.Region(segs, segs, [](int w) { return w == -1; },
                                        [](int w) { return w == 0 || w == -1; }, &facesOk);
        EXPECT_TRUE(facesOk) << what;
        const double area = geos.Area(ref);
        EXPECT_LE(geos.SymDiffArea(ref, got), LivarotTestAreaTolerance(area, geos.Length(ref)))
            << what << ": reference area " << area << ", result area " << geos.Area(got);
      }
    }
  }
}
}  // namespace livarotduplicatetest

namespace livarotduplicatetest {

// A lattice of thin bars whose crossings pass the sweep's bound: the rebuild gives up with a
// result code inside the memory cap instead of taking gigabytes.
TEST(LivarotSweepBound, CrossingsPastTheBoundAreRefusedWithinAMemoryCap) {
  constexpr int kBars = 540;  // 4 crossings a pair: far past the bound
  static_assert(int64_t{4} * kBars * kBars > LivarotGraph::kMaxSweepCrossings);
  const cliptest::ChildOutcome outcome = cliptest::RunWithMemoryCap(kCap, [&] {
    alarm(kChildSeconds);
    LivarotTestRings rings;
    for (int i = 0; i < kBars; ++i) {
      const double at = 1.0 * i;
      rings.push_back(LivarotTestRect(0, at, 2000, at + 0.5));
      rings.push_back(LivarotTestRect(at, 0, at + 0.5, 2000));
    }
    LivarotGraph raw, clean;
    LivarotTestAddRings(raw, rings);
    return std::to_string(clean.BuildFromRaw(raw, LivarotGraph::kFillNonZero, false)) + " " +
           std::to_string(clean.EdgeCount());
  });
  ASSERT_TRUE(outcome.finished) << "over the cap " << outcome.overCap << ", status " << outcome.status;
  const int code = std::atoi(outcome.bytes.c_str());
  EXPECT_TRUE(code == LivarotGraph::kTooManyCrossings || code == LivarotGraph::kStorageFailed) << outcome.bytes;
}

}  // namespace livarotduplicatetest
