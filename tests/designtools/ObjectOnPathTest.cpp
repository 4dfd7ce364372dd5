// Copies laid along a path: rigid copies along straight and curved paths (their places checked
// with GEOS's linear referencing), the turn that follows the path, warped copies, copies past the
// end of an open path, crops and the weld against GEOS areas, and hostile settings.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "designtools/CDW_KoltObjectOnPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace {

using cliptest::Ring;
using Owned = std::unique_ptr<CDW_KoltObject, void (*)(CDW_KoltObject*)>;

// Objects are released through DeleteSelf rather than delete. Null is accepted, so a refused build
// can be wrapped and compared with nullptr like any other result.
Owned Own(CDW_KoltObject* object) {
  return Owned(object, [](CDW_KoltObject* o) {
    if (o != nullptr) o->DeleteSelf();
  });
}

// The rigid or warped copies of a result (its leaves), in order.
void Leaves(const CDW_KoltObject& object, std::vector<const CDW_KoltObject*>& out) {
  // An object without children is its own leaf, so a welded result, which has none, yields exactly
  // one entry.
  if (object.GetChildCount() == 0) {
    out.push_back(&object);
    return;
  }
  for (const CDW_KoltObject* child : object.GetChildren()) Leaves(*child, out);
}

// Null gives an empty list, so tests can count the copies of a refused build without a separate
// check. The pointers belong to the object and are valid only while it lives.
std::vector<const CDW_KoltObject*> LeavesOf(const CDW_KoltObject* object) {
  std::vector<const CDW_KoltObject*> out;
  if (object != nullptr) Leaves(*object, out);
  return out;
}

// The middle of the bounding box, which for the squares and bars used here is also their true
// centre, even after a quarter turn.
CDW_PointD Centre(const CDW_KoltObject& object) {
  const TDW_ObjectRect& b = object.GetBounds();
  return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

// Builds with the path and the copy; the result is owned by the caller.
Owned Build(CDW_KoltObject* path, CDW_KoltObject* copy, const TDW_ObjectOnPathSettings& settings) {
  // A fresh utility for each build keeps one case from influencing the next. The path and the copy
  // stay with the caller, and the tests use them again after the build.
  CDW_KoltObjectUtilsObjectOnPath utility;
  utility.AddObjects({path, copy}, 0);
  return Own(utility.Build(settings));
}

Owned Line(const Ring& points, bool closed = false) { return Own(cliptest::PolygonShape({points}, closed)); }

// One row of the straight path table. The path starts at x = 0, so a distance along it is also the
// x expected for the copy's centre.
struct StraightCase {
  const char* what;
  TDW_ObjectOnPathSettings settings;
  std::vector<double> centres;  // along the path, units
  double width, centreY;
};

// Spacing, start and offset are in inches, while the checks are in units of 1/96 inch. Mode 1
// fills the path and is given a count of 0 here; mode 0 lays the count plus one, so a count of 2
// makes three copies. Align 0 puts the top edge on the path, 1 the centre and 2 the bottom edge.
TDW_ObjectOnPathSettings With(std::int32_t mode, std::int32_t count, double spacing, double start = 0,
                              std::uint8_t stretch = 0, std::int32_t align = 1, double offset = 0) {
  TDW_ObjectOnPathSettings s;
  s.repeatMode = mode;
  s.repeatCount = count;
  s.spacing = spacing;
  s.start = start;
  s.stretch = stretch;
  s.align = align;
  s.offset = offset;
  return s;
}

// A 10-inch horizontal path and a 1-inch square.
TEST(ObjectOnPath, RigidCopiesAlongAStraightPath) {
  // The path is 960 units long. Without spacing ten squares of 96 fill it. With a gap of 48 the
  // pitch is 144 and 960 / 144 = 6.67, so six fit; the pitch then widens to 960 / 6 = 160, which
  // leaves gaps of 64 and puts the centres at 48, 208 and so on to 848.
  std::vector<double> ten, six, four;
  for (int i = 0; i < 10; ++i) ten.push_back(48 + 96 * i);
  for (int i = 0; i < 6; ++i) six.push_back(48 + 160 * i);
  // For the stretched strips each of the three gets 960 / 3 = 320 units, of which 48 are gap, so
  // the width is 272 and the first centre 136. For the edge cases the centre moves by half the
  // height from the path at 200, to 152 or 248. An offset of half an inch is 48 units and the
  // normal of a path running right points up, which gives 152 again.
  const std::vector<StraightCase> cases = {
      {"fill, no spacing", With(1, 0, 0), ten, 96, 200},
      {"fill, half-inch spacing widened to 64", With(1, 0, 0.5), six, 96, 200},
      {"three stretched strips", With(0, 2, 0.5, 0, 1), {136, 456, 776}, 272, 200},
      {"four from one inch on", With(0, 3, 0, 1), {144, 240, 336, 432}, 96, 200},
      {"bottom edge on the path", With(0, 0, 0, 0, 0, 2), {48}, 96, 152},
      {"top edge on the path", With(0, 0, 0, 0, 0, 0), {48}, 96, 248},
      {"half an inch towards the normal", With(0, 0, 0, 0, 0, 1, 0.5), {48}, 96, 152},
  };
  for (const StraightCase& c : cases) {
    SCOPED_TRACE(c.what);
    Owned path = Line({{0, 200}, {960, 200}});
    // The source lies far from the path, so a copy that kept any part of its old position would
    // miss the expected centre clearly.
    Owned square = Own(cliptest::Rect(2000, 2000, 2096, 2096));
    Owned result = Build(path.get(), square.get(), c.settings);
    ASSERT_NE(nullptr, result);
    const std::vector<const CDW_KoltObject*> copies = LeavesOf(result.get());
    ASSERT_EQ(c.centres.size(), copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const CDW_PointD centre = Centre(*copies[i]);
      EXPECT_NEAR(c.centres[i], centre.x, 0.01) << i;
      EXPECT_NEAR(c.centreY, centre.y, 0.01) << i;
      const TDW_ObjectRect& b = copies[i]->GetBounds();
      EXPECT_NEAR(c.width, b.right - b.left, 0.01) << i;
      // Stretching acts only along the path, so even the strips 272 wide keep the height of 96.
      EXPECT_NEAR(96, b.bottom - b.top, 0.01) << i;
    }
  }
  // The sources never change.
  Owned path = Line({{0, 200}, {960, 200}});
  Owned square = Own(cliptest::Rect(2000, 2000, 2096, 2096));
  // Stretching is the case that would show in the source if the build changed it in place, so it
  // is the one used for this check. The result itself is dropped at once.
  Build(path.get(), square.get(), With(0, 2, 0.5, 0, 1));
  EXPECT_EQ(2000, square->GetBounds().left);
  EXPECT_EQ(2096, square->GetBounds().right);
}

TEST(ObjectOnPath, TurnFollowsTheDirectionOfTravel) {
  struct Turn {
    CDW_PointD normal;
    double turn;
  };
  // TurnOf takes a point and the tip of its normal, not a bare direction. The normal lies 90
  // degrees to the side of travel: pointing up means running right, turn 0; pointing right means
  // running down the page, turn -90. The expected turns are zero or negative, so running up gives
  // -270 and not 90.
  for (const Turn& t : std::vector<Turn>{{{0, -10}, 0}, {{10, 0}, -90}, {{-10, 0}, -270}, {{0, 10}, -180}}) {
    SCOPED_TRACE(t.turn);
    EXPECT_NEAR(t.turn, CDW_KoltObjectUtilsObjectOnPath::TurnOf({5, 5}, {5 + t.normal.x, 5 + t.normal.y}),
                1e-9);
  }
  // A 2 x 1 inch bar laid along a path running down the page, and up it with reverse.
  for (std::uint8_t reverse : {0, 1}) {
    SCOPED_TRACE(int(reverse));
    Owned path = Line({{100, 0}, {100, 960}});
    Owned bar = Own(cliptest::Rect(2000, 2000, 2192, 2096));
    TDW_ObjectOnPathSettings s = With(0, 1, 0);
    s.reverse = reverse;
    Owned result = Build(path.get(), bar.get(), s);
    const std::vector<const CDW_KoltObject*> copies = LeavesOf(result.get());
    ASSERT_EQ(2u, copies.size());
    for (std::size_t i = 0; i < 2; ++i) {
      // After a quarter turn the bar of 192 x 96 measures 96 across and 192 down.
      const TDW_ObjectRect& b = copies[i]->GetBounds();
      EXPECT_NEAR(96, b.right - b.left, 0.01);
      EXPECT_NEAR(192, b.bottom - b.top, 0.01);
      EXPECT_NEAR(100, Centre(*copies[i]).x, 0.01);
      // The bars lie end to end, so the centres are 96 and 288 along the path. With reverse they
      // are measured from the other end: 960 - 96 = 864 and 960 - 288 = 672.
      const double along = 96 + 192 * double(i);
      EXPECT_NEAR(reverse != 0 ? 960 - along : along, Centre(*copies[i]).y, 0.01);
    }
  }
}

// Small squares round a circle: each copy's centre lies on the path where GEOS's linear
// referencing puts it, at the start plus whole steps of width and widened gap.
TEST(ObjectOnPath, CopiesSitOnACurvedPathWhereGeosMeasuresThem) {
  cliptest::Geos geos;
  GEOSContextHandle_t h = geos.Handle();
  Owned circle = Own(cliptest::Circle(500, 500, 288));
  Owned square = Own(cliptest::Rect(2000, 2000, 2024, 2024));
  // GEOS measures along straight pieces only, so the circle is turned into a fine polyline, and
  // its length, just under 2 x pi x 288 = 1810 units, stands in for the circumference.
  const Ring sampled = cliptest::SampledContour(*circle->GetPathList()->PathAt(0), 64);
  GEOSGeometry* line = geos.Line(sampled, false);
  double length = 0;
  GEOSLength_r(h, line, &length);
  for (double start : {0.0, 0.3, 9.0}) {
    SCOPED_TRACE(start);
    TDW_ObjectOnPathSettings s = With(1, 0, 0.25, start);
    Owned result = Build(circle.get(), square.get(), s);
    const std::vector<const CDW_KoltObject*> copies = LeavesOf(result.get());
    // A square of 24 and a gap of 24 make a pitch of 48, and about 1810 / 48 gives 37 copies. One
    // more or less is allowed, as the utility may measure the curve slightly differently.
    const int n = int(std::floor(length / (24 + 24)));
    ASSERT_NEAR(n, int(copies.size()), 1);
    // The step comes from the number of copies really made, so the positions are judged by the
    // widened gap: 1810 / 37 is about 48.9. The assertion above also rules out a division by zero.
    const double step = length / double(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const CDW_PointD c = Centre(*copies[i]);
      GEOSGeometry* point = GEOSGeom_createPointFromXY_r(h, c.x, c.y);
      double distance = 0;
      GEOSDistance_r(h, point, line, &distance);
      EXPECT_LT(distance, 0.3) << i;
      // The first centre lies half a width, 12 units, past the start. On a closed path later
      // copies run over the seam, so the distance wraps: from a start of 9 inches, copy 20 is at
      // 864 + 12 + 978 = 1854, which is about 44 after one full round.
      const double expected = std::fmod(start * 96 + 12 + double(i) * step, length);
      double along = GEOSProject_r(h, line, point);
      // The seam: a copy just past the start may be measured at the far end.
      if (along - expected > length / 2) along -= length;
      if (expected - along > length / 2) along += length;
      EXPECT_NEAR(expected, along, 1.0) << i;
      GEOSGeom_destroy_r(h, point);
    }
  }
  GEOSGeom_destroy_r(h, line);
}

TEST(ObjectOnPath, CopiesPastTheEndOfAnOpenPathAreLeftOut) {
  Owned path = Line({{0, 0}, {300, 0}});
  Owned square = Own(cliptest::Rect(2000, 2000, 2096, 2096));
  for (std::uint8_t warp : {0, 1}) {
    SCOPED_TRACE(int(warp));
    // Six copies are asked for on a path of 300 units. Rigid centres fall at 48, 144, 240 and 336,
    // so the fourth is off the path; warped ones end at 96, 192, 288 and 384, so the fourth fails
    // there too. Both ways leave three.
    TDW_ObjectOnPathSettings s = With(0, 5, 0);
    s.warp = warp;
    Owned result = Build(path.get(), square.get(), s);
    const std::vector<const CDW_KoltObject*> copies = LeavesOf(result.get());
    // Rigid copies need their centre on the path, warped ones every point.
    ASSERT_EQ(3u, copies.size());
    for (const CDW_KoltObject* copy : copies) {
      const TDW_ObjectRect& b = copy->GetBounds();
      EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) &&
                  std::isfinite(b.bottom));
      EXPECT_LE(b.right, 300.5);
    }
    // Starting past the end places nothing at all.
    s.start = 10;
    // A start of 10 inches is 960 units, beyond the 300 of the path. With nothing placed the build
    // returns null and not an empty folder.
    EXPECT_EQ(nullptr, Build(path.get(), square.get(), s));
  }
}

TEST(ObjectOnPath, WarpedCopiesFollowThePath) {
  // Straight path, bottom edge on it: the square keeps its place and size.
  Owned path = Line({{0, 200}, {960, 200}});
  Owned square = Own(cliptest::Rect(2000, 2000, 2096, 2096));
  // Align 2 puts the bottom edge on the path at y = 200, so the top comes to 104, and the two
  // copies cover 0 to 96 and 96 to 192.
  TDW_ObjectOnPathSettings s = With(0, 1, 0, 0, 0, 2);
  s.warp = 1;
  Owned result = Build(path.get(), square.get(), s);
  std::vector<const CDW_KoltObject*> copies = LeavesOf(result.get());
  ASSERT_EQ(2u, copies.size());
  for (std::size_t i = 0; i < 2; ++i) {
    const TDW_ObjectRect& b = copies[i]->GetBounds();
    EXPECT_NEAR(96.0 * double(i), b.left, 0.3);
    EXPECT_NEAR(96.0 * double(i + 1), b.right, 0.3);
    EXPECT_NEAR(104, b.top, 0.3);
    EXPECT_NEAR(200, b.bottom, 0.3);
  }
  // Round a circle, centred on it: every point of the bent squares lies within half their height
  // of the circle, and both edges are reached.
  Owned circle = Own(cliptest::Circle(500, 500, 288));
  Owned small = Own(cliptest::Rect(2000, 2000, 2048, 2048));
  s = With(1, 0, 0.1);
  // The assignment before this replaced the whole record, including the warp flag set earlier, so
  // it has to be set again.
  s.warp = 1;
  result = Build(circle.get(), small.get(), s);
  // Assigning the new result destroyed the old one and with it the objects these pointers named,
  // so the list must be refilled before it is read.
  copies = LeavesOf(result.get());
  // The count is checked first because the loop below proves nothing without copies: nearest and
  // farthest would keep their starting values. With a pitch of 48 + 9.6 units about 31 squares fit
  // round the circle.
  ASSERT_GT(copies.size(), 10u);
  double nearest = 1e9, farthest = 0;
  for (const CDW_KoltObject* copy : copies)
    for (const CDW_KoltPath* contour : copy->GetPathList()->paths)
      for (const CDW_PointD& p : cliptest::SampledContour(*contour, 8)) {
        const double r = std::hypot(p.x - 500, p.y - 500);
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
      }
  // The squares are 48 high and centred on a radius of 288, so their bent edges must reach 264
  // inside and 312 outside.
  EXPECT_NEAR(288 - 24, nearest, 0.6);
  EXPECT_NEAR(288 + 24, farthest, 0.6);
}

// The region of an object's leaves (each even-odd), united.
GEOSGeometry* RegionOf(const cliptest::Geos& geos, const CDW_KoltObject& object) {
  // Each leaf is made even-odd on its own and then united with the rest. Putting the contours of
  // all leaves into one even-odd region would turn the overlaps of neighbouring copies into holes.
  // The caller destroys the region.
  GEOSContextHandle_t h = geos.Handle();
  GEOSGeometry* region = nullptr;
  for (const CDW_KoltObject* leaf : LeavesOf(&object)) {
    std::vector<Ring> rings;
    for (const CDW_KoltPath* contour : leaf->GetPathList()->paths)
      rings.push_back(cliptest::SampledContour(*contour, 8));
    GEOSGeometry* part = geos.EvenOdd(rings);
    if (region == nullptr) {
      region = part;
    } else {
      GEOSGeometry* united = GEOSUnion_r(h, region, part);
      // GEOSUnion_r returns a new geometry and leaves its inputs alone, so both are freed here
      // before the union takes their place.
      GEOSGeom_destroy_r(h, region);
      GEOSGeom_destroy_r(h, part);
      region = united;
    }
  }
  return region;
}

// Squares straddling a closed path's outline: the crop keeps or removes what lies inside, the
// weld unites overlapping copies, each against GEOS on the uncropped copies.
TEST(ObjectOnPath, CropAndWeldAgainstGeos) {
  cliptest::Geos geos;
  GEOSContextHandle_t h = geos.Handle();
  Owned frame = Line({{0, 0}, {960, 0}, {960, 480}, {0, 480}}, true);
  Owned square = Own(cliptest::Rect(2000, 2000, 2096, 2096));
  // A spacing of -0.25 inch makes the pitch 96 - 24 = 72 units, so neighbours overlap by 24 and
  // the weld has something to unite. The frame's outline is 2880 long, room for 40 squares, each
  // centred on the outline and so partly inside and partly outside.
  TDW_ObjectOnPathSettings s = With(1, 0, -0.25);
  s.follow = 0;
  Owned plain = Build(frame.get(), square.get(), s);
  ASSERT_NE(nullptr, plain);
  // The uncropped copies are the reference: the expected regions are cut from them by GEOS, so
  // crop and weld are tested apart from the placing.
  GEOSGeometry* copies = RegionOf(geos, *plain);
  GEOSGeometry* inside = geos.EvenOdd({cliptest::NodePointsOf(*frame->GetPathList()->PathAt(0))});
  GEOSGeometry* kept = GEOSIntersection_r(h, copies, inside);
  GEOSGeometry* removed = GEOSDifference_r(h, copies, inside);
  struct Expect {
    std::int32_t crop;
    std::uint8_t weld;
    const GEOSGeometry* region;
  };
  // Crop 1 keeps what is inside the path and crop 2 removes it. The rows only borrow the regions,
  // which therefore must live until the loop is done.
  for (const Expect& e : std::vector<Expect>{{1, 0, kept}, {2, 0, removed}, {0, 1, copies}}) {
    SCOPED_TRACE(std::to_string(e.crop) + " weld " + std::to_string(e.weld));
    s.crop = e.crop;
    s.weld = e.weld;
    Owned result = Build(frame.get(), square.get(), s);
    ASSERT_NE(nullptr, result);
    if (e.weld != 0) {
      EXPECT_EQ("<Union>", result->GetName().ToStdString());
      EXPECT_EQ(0, result->GetChildCount());
    }
    GEOSGeometry* actual = RegionOf(geos, *result);
    // The symmetric difference holds whatever is in one region but not in the other, so it also
    // finds a result of the right area in the wrong place. Up to one percent of the expected area
    // is allowed for flattened curves and rounding.
    GEOSGeometry* difference = GEOSSymDifference_r(h, actual, e.region);
    EXPECT_LT(geos.Area(difference), 0.01 * geos.Area(e.region));
    GEOSGeom_destroy_r(h, actual);
    GEOSGeom_destroy_r(h, difference);
  }
  for (GEOSGeometry* g : {copies, inside, kept, removed}) GEOSGeom_destroy_r(h, g);
}

TEST(ObjectOnPath, RefusalsAndHostileSettings) {
  Owned path = Line({{0, 200}, {960, 200}});
  Owned square = Own(cliptest::Rect(2000, 2000, 2096, 2096));
  Owned twoContours = Own(cliptest::PolygonShape({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, false));
  {
    CDW_KoltObjectUtilsObjectOnPath only;
    // A path with nothing to lay along it is refused.
    only.AddObjects({path.get()}, 0);
    EXPECT_EQ(nullptr, only.Build({}));
  }
  // The path object must have a single contour; with two the build gives null.
  EXPECT_EQ(nullptr, Build(twoContours.get(), square.get(), {}));
  // The same object serves as path and copy, and the start of 100 inches is 9600 units, far past
  // the end at 960.
  EXPECT_EQ(nullptr, Build(path.get(), path.get(), With(0, 0, 0, 100)));

  const double nan = std::nan("");
  // Values that could break the count or the arithmetic: huge and negative counts, NaN, and
  // spacings that leave no pitch. A spacing of -1 inch, for instance, cancels the 96 units of the
  // square exactly, so the steps along the path would be zero.
  const std::vector<TDW_ObjectOnPathSettings> hostile = {
      With(0, 2000000000, 0),  With(0, -5, 0),       With(1, 0, -1),        With(1, 0, -1e9),
      With(1, 0, 1e-300),      With(0, 0, nan, nan), With(0, 3, 0, -1e300), With(1, 0, 0, 0, 0, 7, nan),
      With(0, 1000, -1, 0, 1),
  };
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(i);
    for (std::uint8_t warp : {0, 1}) {
      TDW_ObjectOnPathSettings s = hostile[i];
      s.warp = warp;
      // Null is an acceptable answer here and gives an empty list. Whatever is built must stay
      // within kMaxStrips copies and have finite bounds.
      Owned result = Build(path.get(), square.get(), s);
      const std::vector<const CDW_KoltObject*> copies = LeavesOf(result.get());
      EXPECT_LE(copies.size(), std::size_t(CDW_KoltObjectUtilsObjectOnPath::kMaxStrips));
      for (const CDW_KoltObject* copy : copies) {
        const TDW_ObjectRect& b = copy->GetBounds();
        EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
                    std::isfinite(b.bottom));
      }
    }
  }
}

TEST(ObjectOnPath, PositionOnPathWalksRoundClosedPathsAndStopsAtOpenEnds) {
  // The first point is repeated at the end, so the closing side is part of the list and the way
  // round is 400 units.
  const std::vector<CDW_PointD> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  CDW_PointD p, n;
  // On the closed path 450 wraps to 50, the middle of the first side. The last argument receives
  // the tip of the normal, ten units from the point, so it is (50, -10) and not a direction.
  ASSERT_TRUE(CDW_KoltObjectUtilsObjectOnPath::PositionOnPath(square, true, 450, p, n));
  EXPECT_NEAR(50, p.x, 1e-9);
  EXPECT_NEAR(0, p.y, 1e-9);
  EXPECT_NEAR(50, n.x, 1e-9);
  EXPECT_NEAR(-10, n.y, 1e-9);
  // Taken as open, the same points end at 400, so 450 has no position.
  EXPECT_FALSE(CDW_KoltObjectUtilsObjectOnPath::PositionOnPath(square, false, 450, p, n));
  ASSERT_TRUE(CDW_KoltObjectUtilsObjectOnPath::PositionOnPath(square, false, 150, p, n));
  EXPECT_NEAR(100, p.x, 1e-9);
  EXPECT_NEAR(50, p.y, 1e-9);
  EXPECT_NEAR(110, n.x, 1e-9);  // right of travel downwards
  // A distance before the start is not refused on an open path: the first side is prolonged
  // backwards, so -20 gives x = -20.
  ASSERT_TRUE(CDW_KoltObjectUtilsObjectOnPath::PositionOnPath(square, false, -20, p, n));
  EXPECT_NEAR(-20, p.x, 1e-9);
  // Two equal points have no length and so no direction for a normal; this and a distance of NaN
  // must return false.
  EXPECT_FALSE(CDW_KoltObjectUtilsObjectOnPath::PositionOnPath({{1, 1}, {1, 1}}, false, 0, p, n));
  EXPECT_FALSE(CDW_KoltObjectUtilsObjectOnPath::PositionOnPath(square, true, std::nan(""), p, n));
}

// The glyph record that lays a text's glyphs along a path names the path object; by default it
// names none, with size and scales 1 and everything else 0.
TEST(ObjectOnPath, GlyphFormatRecordDefaults) {
  const TDW_GlyphFormat format;
  // Both pointers have to be null in a record built without arguments, because an uninitialised
  // one could not be told from a real object or font.
  EXPECT_EQ(nullptr, format.object);
  EXPECT_EQ(nullptr, format.font);
  EXPECT_EQ(0u, static_cast<unsigned>(format.character));
  EXPECT_DOUBLE_EQ(1.0, format.size);
  EXPECT_DOUBLE_EQ(1.0, format.width);
  EXPECT_DOUBLE_EQ(1.0, format.tracking);
  EXPECT_EQ(0, format.glyphType);
  EXPECT_DOUBLE_EQ(0, format.vOffset + format.rotation + format.skew);
  EXPECT_EQ(0, format.rotateType);
}

}  // namespace
