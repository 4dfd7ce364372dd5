// The union of the Weld command and the other booleans at scale, against GEOS: random circles
// from 1,000 to 20,000, copies of one square lying on each other and circles that nearly touch.
// Every operation runs in a child process with a memory cap, so a run that grows without bound
// ends there as a failure instead of taking the machine down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/MemoryLimitedChild.h"
#include "tests/shapes/WeldGeosRegions.h"

namespace {

using BoolOp = CDW_KoltObjectUtilsBoolOp;
using cliptest::GeosRegions;
using cliptest::Ring;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr double kCircleRadius = 6;

using Objects = std::vector<std::unique_ptr<CDW_KoltObject>>;

// Circles spread over a square so that each point of it lies in about `cover` circles: with three
// they unite into one sheet with holes; with one into clusters of every size, most of them apart.
Objects RandomCircles(int count, double radius = kCircleRadius, double cover = 3) {
  Objects circles;
  std::mt19937 random(static_cast<unsigned>(count));
  const double side = std::sqrt(count * M_PI * radius * radius / cover);
  std::uniform_real_distribution<double> at(0, side);
  for (int i = 0; i < count; ++i) {
    const double x = at(random), y = at(random);
    circles.emplace_back(cliptest::Circle(x, y, radius));
  }
  return circles;
}

std::vector<CDW_KoltObject*> Pointers(const Objects& objects) {
  std::vector<CDW_KoltObject*> out;
  for (const auto& object : objects) out.push_back(object.get());
  return out;
}

// A result's contours as bytes: the failure reason, then per contour its node count and points.
void AppendValue(std::string& bytes, double value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string ResultBytes(const CDW_KoltObject* result, std::int32_t reason) {
  std::string bytes;
  AppendValue(bytes, reason);
  if (result == nullptr) return bytes;
  std::vector<const CDW_KoltObject*> stack{result};
  while (!stack.empty()) {
    const CDW_KoltObject* object = stack.back();
    stack.pop_back();
    for (const CDW_KoltObject* child : object->GetChildren()) stack.push_back(child);
    for (const CDW_KoltPath* contour : object->GetPathList()->paths) {
      if (contour->closed == 0) continue;
      AppendValue(bytes, static_cast<double>(contour->nodes.size()));
      for (const CDW_KoltPathNode* node : contour->nodes) {
        AppendValue(bytes, node->x);
        AppendValue(bytes, node->y);
      }
    }
  }
  return bytes;
}

struct ChildResult {
  bool ran = false;  // a result or a failure reason came back
  std::int32_t reason = 0;
  std::vector<Ring> rings;
};

ChildResult ReadResult(const cliptest::ChildOutcome& outcome) {
  ChildResult result;
  if (!outcome.finished || outcome.bytes.size() < sizeof(double)) return result;
  const std::size_t count = outcome.bytes.size() / sizeof(double);
  std::vector<double> values(count);
  std::memcpy(values.data(), outcome.bytes.data(), count * sizeof(double));
  result.ran = true;
  result.reason = static_cast<std::int32_t>(values[0]);
  for (std::size_t i = 1; i < count;) {
    const std::size_t n = static_cast<std::size_t>(values[i++]);
    Ring ring;
    for (std::size_t k = 0; k < n && i + 1 < count; ++k, i += 2) ring.push_back({values[i], values[i + 1]});
    result.rings.push_back(std::move(ring));
  }
  return result;
}

// One boolean of the utility on the sources, in a child capped at cap bytes.
ChildResult RunCapped(std::size_t cap, const std::function<Objects()>& make,
                      const std::function<CDW_KoltObject*(BoolOp&)>& operation) {
  const cliptest::ChildOutcome outcome = cliptest::RunWithMemoryCap(cap, [&] {
    Objects sources = make();
    BoolOp utility;
    utility.AddObjects(Pointers(sources), 0);
    std::unique_ptr<CDW_KoltObject> result(operation(utility));
    return ResultBytes(result.get(), utility.GetFailureReason());
  });
  EXPECT_FALSE(outcome.overCap) << "the operation passed its memory cap of " << cap / kMiB << " MiB";
  EXPECT_TRUE(outcome.finished || outcome.overCap) << "the child ended with status " << outcome.status;
  return ReadResult(outcome);
}

std::vector<Ring> FlattenedRings(const Objects& objects) {
  std::vector<Ring> rings;
  for (const auto& object : objects)
    for (Ring& ring : cliptest::ClosedRingsOf(*object)) rings.push_back(std::move(ring));
  return rings;
}

using cliptest::ExpectSameRegion;

TEST(WeldAtScale, RandomCirclesUniteAsGeosUnitesThemWithinAMemoryCap) {
  struct Page {
    int count;
    double radius, cover;
  };
  // 20,000 lies past the size at which the union used to give nothing. The sparse page's clusters
  // (with their holes) lie on both sides of the seams where the divided union joins its halves;
  // its circles are larger so that the reference's flattening stays as close to ours.
  const Page pages[] = {{1000, kCircleRadius, 3}, {20000, kCircleRadius, 3}, {8000, 2 * kCircleRadius, 1}};
  for (const Page& page : pages) {
    const std::string what = std::to_string(page.count) + " circles, each point in about " +
                             std::to_string(static_cast<int>(page.cover));
    const auto make = [page] { return RandomCircles(page.count, page.radius, page.cover); };
    const ChildResult result = RunCapped(std::size_t{1536} * kMiB, make, [](BoolOp& u) { return u.Union(0); });
    ASSERT_TRUE(result.ran) << what;
    ASSERT_EQ(0, result.reason) << what;
    ASSERT_FALSE(result.rings.empty()) << what;
    GeosRegions geos;
    const GEOSGeometry* reference = geos.UnionOf(FlattenedRings(make()));
    ExpectSameRegion(geos, reference, geos.ResultRegion(result.rings), what);
  }
}

TEST(WeldAtScale, CirclesThatNearlyTouchUniteAsGeosUnitesThem) {
  // Gaps (negative: overlaps) well below a hundredth of a unit, at several angles.
  std::mt19937 random(47);
  std::uniform_real_distribution<double> turn(0, 2 * M_PI);
  for (double gap : {-0.02, -0.005, -0.001, 0.0, 0.001, 0.005, 0.02}) {
    for (int k = 0; k < 4; ++k) {
      const double angle = turn(random), r = 40;
      const double d = 2 * r + gap;
      auto make = [=] {
        Objects circles;
        circles.emplace_back(cliptest::Circle(0, 0, r));
        circles.emplace_back(cliptest::Circle(d * std::cos(angle), d * std::sin(angle), r));
        return circles;
      };
      const std::string what = "gap " + std::to_string(gap) + " angle " + std::to_string(angle);
      const ChildResult result = RunCapped(std::size_t{256} * kMiB, make, [](BoolOp& u) { return u.Union(0); });
      ASSERT_TRUE(result.ran) << what;
      ASSERT_EQ(0, result.reason) << what;
      GeosRegions geos;
      const GEOSGeometry* reference = geos.UnionOf(FlattenedRings(make()));
      ExpectSameRegion(geos, reference, geos.ResultRegion(result.rings), what);
    }
  }
}

// 5,001 copies of one 100 x 100 square: as many objects, or as the contours of one object (whose
// even-odd region is then the square once).
constexpr int kCopies = 5001;

Objects CopiesAsObjects() {
  Objects objects;
  for (int i = 0; i < kCopies; ++i) objects.emplace_back(cliptest::Rect(0, 0, 100, 100));
  return objects;
}

CDW_KoltObjectShape* CopiesInOneObject() {
  auto* shape = new CDW_KoltObjectShape;
  for (int i = 0; i < kCopies; ++i) {
    const double rect[4] = {0, 0, 100, 100};
    shape->GetPathList()->AddRect(rect);
  }
  shape->GetPathList()->UpdateBounds();
  return shape;
}

TEST(WeldAtScale, CopiesOfOneSquareUniteIntoTheSquareWithinAMemoryCap) {
  const ChildResult result =
      RunCapped(std::size_t{512} * kMiB, CopiesAsObjects, [](BoolOp& u) { return u.Union(0); });
  ASSERT_TRUE(result.ran);
  ASSERT_EQ(0, result.reason);
  GeosRegions geos;
  ExpectSameRegion(geos, geos.UnionOf({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}), geos.ResultRegion(result.rings),
                   "union of copies");
}

TEST(WeldAtScale, EveryBooleanWithAnObjectOfCopiesFinishesWithinAMemoryCap) {
  // The copies in one object in front of a square that covers its lower right quarter.
  auto make = [] {
    Objects objects;
    objects.emplace_back(CopiesInOneObject());
    objects.emplace_back(cliptest::Rect(50, 50, 150, 150));
    objects[0]->SetOrderNumber(2);
    objects[1]->SetOrderNumber(1);
    return objects;
  };
  struct Case {
    const char* name;
    std::function<CDW_KoltObject*(BoolOp&)> run;
    int geosOp;  // the reference: 0 union, 1 intersection, 3 front minus back, 2 back minus front, 4 xor
  };
  const Case cases[] = {
      {"union", [](BoolOp& u) { return u.Union(0); }, 0},
      {"intersection", [](BoolOp& u) { return u.Intersect(0); }, 1},
      {"exclude", [](BoolOp& u) { return u.Exclude(0); }, 4},
      {"front minus back", [](BoolOp& u) { return u.FrontMinusBack(0); }, 3},
      {"back minus front", [](BoolOp& u) { return u.BackMinusFront(0); }, 2},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunCapped(std::size_t{512} * kMiB, make, c.run);
    ASSERT_TRUE(result.ran) << c.name;
    ASSERT_EQ(0, result.reason) << c.name;
    GeosRegions geos;
    GEOSGeometry* front = geos.UnionOf({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    GEOSGeometry* back = geos.UnionOf({{{50, 50}, {150, 50}, {150, 150}, {50, 150}}});
    GEOSContextHandle_t h = geos.Handle();
    GEOSGeometry* reference = nullptr;
    switch (c.geosOp) {
      case 0: reference = geos.Keep(GEOSUnion_r(h, front, back)); break;
      case 1: reference = geos.Keep(GEOSIntersection_r(h, front, back)); break;
      case 2: reference = geos.Keep(GEOSDifference_r(h, back, front)); break;
      case 3: reference = geos.Keep(GEOSDifference_r(h, front, back)); break;
      default: reference = geos.Keep(GEOSSymDifference_r(h, front, back)); break;
    }
    // Results of these are unions of simple pieces: every ring an outline of its own.
    ExpectSameRegion(geos, reference, geos.UnionOf(result.rings), c.name);
  }
}

}  // namespace
