// Long spiky outlines through the Clipper layer's offset, shadow, boolean and clean-up: each gives
// a sound result or a clear refusal, and finishes instead of spending minutes in Clipper.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/ClipperOperations.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/OffsetTestSupport.h"

namespace {

using cliptest::Geos;
using cliptest::Ring;

struct SpikyShapeDeleter {
  void operator()(CDW_KoltObjectShape* shape) const {
    if (shape != nullptr) shape->DeleteSelf();
  }
};
using SpikyOwned = std::unique_ptr<CDW_KoltObjectShape, SpikyShapeDeleter>;

// A star of n long thin spikes.
Ring SpikyStar(int n, double inner, double outer) {
  Ring ring;
  for (int i = 0; i < 2 * n; ++i) {
    const double a = M_PI * i / n;
    const double r = i % 2 == 0 ? outer : inner;
    ring.push_back({1500 + r * std::cos(a), 1500 + r * std::sin(a)});
  }
  return ring;
}

// Teeth each carrying a small loop that touches the outline only at the tooth's tip: the case
// the strictly simple pass splits.
Ring TouchingSpikes(int n) {
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double x = i * 4.0;
    ring.push_back({x, 0});
    ring.push_back({x + 2, -30});
    ring.push_back({x + 1, -40});
    ring.push_back({x + 3, -40});
    ring.push_back({x + 2, -30});
  }
  ring.push_back({n * 4.0, 0});
  ring.push_back({n * 4.0, 20});
  ring.push_back({0, 20});
  return ring;
}

// Spiky outlines leave a few tenths of a percent between the engines, and every spike may differ
// by the grid's rounding.
void ExpectSpikyAreaNear(double reference, double actual, double perimeter, const std::string& what) {
  EXPECT_NEAR(reference, actual, 5e-3 * reference + 0.02 * perimeter) << what;
}

// Signed area of a result's closed contours as they are stored (outer contours and holes wound
// against each other), without a GEOS overlay that would take longer than the operation itself.
double SpikyStoredArea(const CDW_KoltObject& shape) {
  double area = 0;
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths) {
    const std::vector<CDW_KoltPathNode*>& nodes = contour->nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const CDW_KoltPathNode* a = nodes[i];
      const CDW_KoltPathNode* b = nodes[(i + 1) % nodes.size()];
      area += a->x * b->y - b->x * a->y;
    }
  }
  return std::fabs(area / 2);
}

double SpikyPerimeter(const Ring& ring) {
  double length = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const CDW_PointD& a = ring[i];
    const CDW_PointD& b = ring[(i + 1) % ring.size()];
    length += std::hypot(b.x - a.x, b.y - a.y);
  }
  return length;
}

double SpikyRingArea(const Ring& ring) {
  double area = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const CDW_PointD& a = ring[i];
    const CDW_PointD& b = ring[(i + 1) % ring.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return std::fabs(area / 2);
}

// A long spiky outline: an outward offset and the shadow either are refused or cover the outline
// and stay within the band the distance allows around it.
TEST(ClipperSpikyOutline, LongSpikyOutlinesGiveABoundedResultOrARefusal) {
  const std::vector<std::pair<const char*, Ring>> cases = {
      {"star of 20000 spikes", SpikyStar(20000, 300, 1000)},
  };
  for (const auto& [name, ring] : cases) {
    SpikyOwned shape(cliptest::PolygonShape({ring}));
    const double area = SpikyRingArea(ring), perimeter = SpikyPerimeter(ring);
    for (int join : {TDW_ClipperOptions::kJoinRound}) {
      TDW_ClipperOptions options;
      options.joinKind = join;
      options.distance = 1.5;
      options.simplifyResult = false;
      SpikyOwned result(ClipperOffsetObject(shape.get(), options));
      if (result == nullptr) continue;  // refused: a clear failure
      const double got = SpikyStoredArea(*result);
      EXPECT_GE(got, area * (1 - 1e-3)) << name << " join " << join;
      EXPECT_LE(got, area + 2 * 1.5 * perimeter + M_PI * 1.5 * 1.5) << name << " join " << join;
    }
    shape->SetShadowType(kShadowRounded, false);
    ASSERT_TRUE(shape->SetShadowSize(1.0 / 64));  // 1.5 units
    SpikyOwned shadow(BuildShadowOutline(*shape));
    if (shadow != nullptr) {
      EXPECT_GE(SpikyStoredArea(*shadow), area * (1 - 1e-3)) << name;
    }
  }
}

// An outline touching itself at many tips, past the size at which Clipper's strictly simple pass
// is left out: split where it touches, its offsets, shadow, booleans and clean-up agree with GEOS.
TEST(ClipperSpikyOutline, TouchingSpikesAgreeWithGeos) {
  Geos geos;
  const Ring ring = TouchingSpikes(800);
  SpikyOwned shape(cliptest::PolygonShape({ring}));
  std::vector<Ring> closed, open;
  offsettest::FlattenedOf(*shape->GetPathList(), closed, open);
  const double perimeter = SpikyPerimeter(ring);
  int compared = 0;
  // Miters past their limit are cut differently by the two engines, and round insets of the thin
  // teeth leave a few percent between them: square joins both ways, round ones outwards.
  for (int join : {TDW_ClipperOptions::kJoinSquare, TDW_ClipperOptions::kJoinRound}) {
    for (double distance : {1.5, -0.4}) {
      if (join == TDW_ClipperOptions::kJoinRound && distance < 0) continue;
      TDW_ClipperOptions options;
      options.joinKind = join;
      options.distance = distance;
      options.miterLimit = 2;
      options.simplifyResult = false;
      SpikyOwned result(ClipperOffsetObject(shape.get(), options));
      const std::string what = "join " + std::to_string(join) + " distance " + std::to_string(distance);
      if (result == nullptr) continue;  // the round outward offset may pass the work budget
      ++compared;
      ExpectSpikyAreaNear(offsettest::BufferArea(geos, closed, distance, join, 2), offsettest::ResultArea(geos, *result),
                          perimeter, what);
    }
  }
  shape->SetShadowType(kShadowRounded, false);
  ASSERT_TRUE(shape->SetShadowSize(1.0 / 64));
  EXPECT_GE(compared, 2);
  SpikyOwned shadow(BuildShadowOutline(*shape));
  if (shadow != nullptr) {
    ExpectSpikyAreaNear(offsettest::BufferArea(geos, closed, 1.5, TDW_ClipperOptions::kJoinRound, 2),
                        offsettest::ResultArea(geos, *shadow), perimeter, "shadow");
  }
  SpikyOwned other(cliptest::Rect(-10, -40, 1500, -10));
  const std::vector<Ring> flat = cliptest::ClosedRingsOf(*shape), flatOther = cliptest::ClosedRingsOf(*other);
  for (int code : {kClipperUnion, kClipperIntersection, kClipperAMinusB, kClipperXor}) {
    TDW_ClipperOptions options;
    options.simplifyResult = false;
    SpikyOwned result(ClipperBooleanOfObjects(shape.get(), other.get(), code, options));
    ASSERT_NE(nullptr, result) << code;
    ExpectSpikyAreaNear(geos.BooleanArea(flat, flatOther, code), cliptest::ResultArea(geos, *result), perimeter,
                        "code " + std::to_string(code));
  }
  const double before = geos.RegionArea(flat);
  ASSERT_TRUE(ClipperCleanObject(shape.get(), TDW_ClipperOptions()));
  ExpectSpikyAreaNear(before, cliptest::ResultArea(geos, *shape), perimeter, "clean");
}

}  // namespace
