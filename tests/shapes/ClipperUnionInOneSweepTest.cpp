// The union in one sweep against the step-by-step union on generated rows, columns and grids of
// overlapping outlines (with holes, crossing and touching rings, open lines): the same region
// within Clipper's rounding of crossing points, checked through GEOS. And the even-odd region of
// rings that keep apart taken as it stands, everything else left to the simplification.
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/ClipperOperations.h"
#include "shapes/ClipperOperationsSupport.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using cliptest::Geos;
using cliptest::Ring;
using cliptest::RingsOfResult;
using Owned = std::unique_ptr<CDW_KoltObject>;

// A closed ring of n points on an ellipse-like star around (cx, cy), never crossing itself.
Ring StarRing(std::mt19937& random, double cx, double cy, double radius, int n, bool clockwise) {
  std::uniform_real_distribution<double> r(0.75 * radius, radius);
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double angle = (clockwise ? -2.0 : 2.0) * M_PI * i / n;
    const double d = r(random);
    ring.push_back({cx + d * std::cos(angle), cy + 1.3 * d * std::sin(angle)});
  }
  return ring;
}

enum class Layout { kRow, kColumn, kGrid, kPage };

struct UnionCase {
  const char* name;
  Layout layout;
  int count;
  bool holes;     // a hole in every outline, an island in every third hole
  bool crossing;  // every fourth object's outline crosses itself
  bool touching;  // every fifth object is two squares sharing an edge
  bool lines;     // an open line through every sixth object
};

std::vector<Owned> Generate(const UnionCase& c, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Owned> objects;
  for (int i = 0; i < c.count; ++i) {
    double cx = 0, cy = 0;
    switch (c.layout) {
      case Layout::kRow: cx = 10 + 13.0 * i, cy = 30; break;
      case Layout::kColumn: cx = 30, cy = 10 + 13.0 * i; break;
      case Layout::kGrid: cx = 10 + 13.0 * (i % 7), cy = 10 + 15.0 * (i / 7); break;
      case Layout::kPage: cx = 10 + 13.0 * (i % 20), cy = 10 + 15.0 * (i / 20); break;
    }
    std::vector<Ring> rings;
    if (c.touching && i % 5 == 4) {
      rings.push_back({{cx - 9, cy - 9}, {cx, cy - 9}, {cx, cy + 9}, {cx - 9, cy + 9}});
      rings.push_back({{cx, cy - 9}, {cx + 9, cy - 9}, {cx + 9, cy + 9}, {cx, cy + 9}});
    } else if (c.crossing && i % 4 == 3) {
      rings.push_back(cliptest::RandomRing(random, cx, cy, 11, 24, true));
    } else {
      rings.push_back(StarRing(random, cx, cy, 11, 40, i % 2 == 0));
      if (c.holes) rings.push_back(StarRing(random, cx, cy, 5, 24, i % 3 == 0));
      if (c.holes && i % 3 == 2) rings.push_back(StarRing(random, cx, cy, 2, 12, false));
    }
    CDW_KoltObjectShape* shape = cliptest::PolygonShape(rings);
    if (c.lines && i % 6 == 1)
      shape->GetPathList()->AppendPath(cliptest::Polyline({{cx - 20, cy - 2}, {cx + 20, cy + 3}}, false));
    shape->GetPathList()->UpdateBounds();
    objects.emplace_back(shape);
  }
  return objects;
}

TEST(ClipperUnionInOneSweep, UnitesAsTheStepByStepUnionDoes) {
  const UnionCase cases[] = {
      {"row of outlines", Layout::kRow, 40, false, false, false, false},
      {"row with holes and islands", Layout::kRow, 40, true, false, false, false},
      {"column with holes", Layout::kColumn, 30, true, false, false, false},
      {"grid with crossing and touching rings", Layout::kGrid, 35, true, true, true, false},
      {"row with open lines", Layout::kRow, 24, true, true, false, true},
      {"two objects", Layout::kRow, 2, true, false, false, false},
      // Every sweep line meets twenty outlines: united step by step after all.
      {"page of rows", Layout::kPage, 400, true, false, false, false},
  };
  Geos geos;
  for (const UnionCase& c : cases) {
    for (unsigned seed = 1; seed <= (c.count > 100 ? 1u : 3u); ++seed) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      std::vector<Owned> owned = Generate(c, seed);
      std::vector<CDW_KoltObject*> objects;
      for (Owned& o : owned) objects.push_back(o.get());
      Owned before(UnionOfObjectList(objects, false));
      Owned after(UnionOfObjectListInOneSweep(objects, false));
      ASSERT_NE(before, nullptr);
      ASSERT_NE(after, nullptr);
      const std::vector<Ring> a = RingsOfResult(*before), b = RingsOfResult(*after);
      // Rings that touch at a point may come out as one ring or as two, on either sweep: the
      // regions are compared, not the rings.
      EXPECT_FALSE(a.empty());
      double perimeter = 0;
      for (const Ring& ring : a)
        for (std::size_t i = 0; i < ring.size(); ++i)
          perimeter += std::hypot(ring[(i + 1) % ring.size()].x - ring[i].x, ring[(i + 1) % ring.size()].y - ring[i].y);
      // Crossing points rounded to the Clipper grid (0.01 unit) on other sweeps may move an
      // outline by a grid step here and there, never more.
      const double area = geos.RegionArea(a);
      EXPECT_GT(area, 0);
      EXPECT_NEAR(geos.RegionArea(b), area, 0.01 * perimeter + 1e-6);
      EXPECT_LT(geos.BooleanArea(a, b, 4), 0.01 * perimeter + 1e-6);
      // Open lines keep the same parts outside the areas.
      EXPECT_NEAR(cliptest::OpenLength(*after), cliptest::OpenLength(*before), 0.05);
      std::uint32_t fillBefore = 1, fillAfter = 2;
      before->GetFillColor(fillBefore);
      after->GetFillColor(fillAfter);
      EXPECT_EQ(fillAfter, fillBefore);
    }
  }
}

TEST(ClipperUnionInOneSweep, FewerThanTwoObjectsGiveNoShape) {
  Owned a(cliptest::Rect(0, 0, 10, 10));
  EXPECT_EQ(UnionOfObjectListInOneSweep({a.get()}, false), nullptr);
  EXPECT_EQ(UnionOfObjectListInOneSweep({}, false), nullptr);
  EXPECT_EQ(UnionOfObjectListInOneSweep({a.get(), nullptr}, false), nullptr);
}

ClipperLib::Path Square(ClipperLib::cInt x0, ClipperLib::cInt y0, ClipperLib::cInt side, bool reversed) {
  ClipperLib::Path p{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  if (reversed) std::reverse(p.begin(), p.end());
  return p;
}

double TotalArea(const ClipperLib::Paths& paths) {
  double area = 0;
  for (const ClipperLib::Path& p : paths) area += ClipperLib::Area(p);
  return area;
}

TEST(ClipperUnionInOneSweep, RingsThatKeepApartStandAsTheyAreTurnedByNesting) {
  // An outline with a hole holding an island, and a separate square, all wound the wrong way.
  const ClipperLib::Paths in = {Square(0, 0, 100, true), Square(20, 20, 60, false), Square(40, 40, 20, false),
                                Square(200, 0, 10, true)};
  ClipperLib::Paths out;
  ASSERT_TRUE(kolt_clipper::EvenOddRegion(in, out));
  ASSERT_EQ(out.size(), in.size());
  const bool outer[] = {true, false, true, true};
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(ClipperLib::Orientation(out[i]), outer[i]) << i;
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(out[i])), std::fabs(ClipperLib::Area(in[i]))) << i;
  }
  ClipperLib::Paths simple;
  ASSERT_TRUE(kolt_clipper::SimplifyEvenOdd(in, simple));
  EXPECT_DOUBLE_EQ(TotalArea(out), TotalArea(simple));
}

TEST(ClipperUnionInOneSweep, RingsThatMeetAreSimplified) {
  struct MeetCase {
    const char* name;
    ClipperLib::Paths in;
  };
  const MeetCase cases[] = {
      {"crossing squares", {Square(0, 0, 10, false), Square(5, 5, 10, false)}},
      {"squares sharing an edge", {Square(0, 0, 10, false), Square(10, 0, 10, false)}},
      {"squares sharing a corner", {Square(0, 0, 10, false), Square(10, 10, 10, false)}},
      {"hole touching its outline", {Square(0, 0, 10, false), {{0, 5}, {5, 2}, {5, 8}}}},
      {"figure of eight", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}},
      {"spike", {{{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}}}},
      {"repeated point", {{{0, 0}, {10, 0}, {10, 0}, {10, 10}}}},
      {"flat ring", {{{0, 0}, {5, 0}, {10, 0}}}},
  };
  for (const MeetCase& c : cases) {
    ClipperLib::Paths out, simple;
    ASSERT_TRUE(kolt_clipper::EvenOddRegion(c.in, out)) << c.name;
    ASSERT_TRUE(kolt_clipper::SimplifyEvenOdd(c.in, simple)) << c.name;
    EXPECT_EQ(out, simple) << c.name;
  }
}

}  // namespace
