// Line fill and its hatches on shapes with holes, against GEOS: every line piece lies inside the
// shape and runs at the hatch's angle, the pieces of one direction add up to the shape's area over
// the spacing, cross hatching gives one such set per direction, the outline is kept when asked,
// and spacings or counts no hatch can have are refused.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "designtools/CDW_KoltObjectPierce.h"
#include "designtools/LineFill.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_LineFillSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/designtools/InchRings.h"

namespace linefilltest {

using inchrings::Ring;

// A 3 x 2 inch frame with a 1 x 1 inch hole: 5 square inches.
CDW_KoltObjectShape* Frame() {
  // The rings are in inches and Shape multiplies them by 96, so the outer contour spans 96 to 384
  // across and 96 to 288 down. The caller owns the new shape.
  return inchrings::Shape({{{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {{2, 1.5}, {3, 1.5}, {3, 2.5}, {2, 2.5}}});
}

// Owns one GEOS context. Every geometry made through it has to be destroyed before the object
// goes, because the destructor finishes the context those calls need.
class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h_); }
  GEOSContextHandle_t h_;

  // The first ring becomes the shell and the later ones its holes. Corners are scaled by 96 so
  // that the region lies in the same units as the path nodes. The caller destroys the result.
  GEOSGeometry* Polygon(const std::vector<Ring>& rings) const {
    std::vector<GEOSGeometry*> holes;
    GEOSGeometry* shell = nullptr;
    for (const Ring& ring : rings) {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, unsigned(ring.size() + 1), 2);
      // GEOS wants a linear ring to end on its first point. The loop therefore runs one step past
      // the last corner and the modulo brings it back: with four corners, i = 4 writes corner 0
      // again.
      for (std::size_t i = 0; i <= ring.size(); ++i) {
        GEOSCoordSeq_setX_r(h_, seq, unsigned(i), ring[i % ring.size()][0] * 96);
        GEOSCoordSeq_setY_r(h_, seq, unsigned(i), ring[i % ring.size()][1] * 96);
      }
      GEOSGeometry* r = GEOSGeom_createLinearRing_r(h_, seq);
      if (shell == nullptr) shell = r;
      else holes.push_back(r);
    }
    // The polygon takes over the shell and the holes, so only the polygon is destroyed later. The
    // vector merely held the pointers for the call.
    return GEOSGeom_createPolygon_r(h_, shell, holes.data(), unsigned(holes.size()));
  }
  GEOSGeometry* Segment(const CDW_KoltPathNode& a, const CDW_KoltPathNode& b) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, 2, 2);
    GEOSCoordSeq_setX_r(h_, seq, 0, a.x);
    GEOSCoordSeq_setY_r(h_, seq, 0, a.y);
    GEOSCoordSeq_setX_r(h_, seq, 1, b.x);
    GEOSCoordSeq_setY_r(h_, seq, 1, b.y);
    return GEOSGeom_createLineString_r(h_, seq);
  }
};

// Sums over the open contours of a list: length is in units, while outside and offAngle count
// single pieces rather than whole contours, so one contour can add several to each.
struct HatchCheck {
  double length = 0;
  int outside = 0;
  int offAngle = 0;
  int contours = 0;
};

// Every straight piece of the open contours: its length, whether GEOS finds it inside the region
// (grown by half a unit for Clipper's rounding) and whether it runs at the angle.
HatchCheck CheckLines(const CDW_KoltPathList& list, const GEOSGeometry* region, const Geos& geos, double angle) {
  HatchCheck out;
  GEOSGeometry* grown = GEOSBuffer_r(geos.h_, region, 0.5, 8);
  const double radians = angle * M_PI / 180;
  for (const CDW_KoltPath* contour : list.paths) {
    // Closed contours are a kept outline, not hatch lines. Counting them would add the outline's
    // perimeter to the length.
    if (contour->closed) continue;
    ++out.contours;
    for (std::size_t i = 1; i < contour->nodes.size(); ++i) {
      const CDW_KoltPathNode& a = *contour->nodes[i - 1];
      const CDW_KoltPathNode& b = *contour->nodes[i];
      const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
      out.length += length;
      GEOSGeometry* segment = geos.Segment(a, b);
      // GEOSCovers_r answers 1 for yes, 0 for no and 2 for an error, so comparing with 1 makes a
      // failed call count as outside.
      if (GEOSCovers_r(geos.h_, grown, segment) != 1) ++out.outside;
      // The expression is the cross product of the piece with the hatch direction, which equals
      // the length times the sine of the angle between them. The limit of 0.02 allows about 1.1
      // degrees, and the absolute value accepts lines drawn either way. Pieces of 2 units or less
      // are skipped, since a small shift of an end turns them too far.
      GEOSGeom_destroy_r(geos.h_, segment);
      // The rotation of CDW_KoltObject::Rotate: (1, 0) turns to (cos, -sin).
      if (length > 2 && std::fabs(dx * -std::sin(radians) - dy * std::cos(radians)) > 0.02 * length) ++out.offAngle;
    }
  }
  GEOSGeom_destroy_r(geos.h_, grown);
  return out;
}

// Each test registers builders in the global ObjectServices() table and must leave it as it was
// found. The fixture keeps a copy for that and gives every test its own GEOS context.
class LineFill : public testing::Test {
 protected:
  void SetUp() override {
    // The copy has to be taken before the builder is registered, or TearDown would put back a
    // table that already contains it.
    saved_ = ObjectServices();
    RegisterLineFillBuilder();
  }
  void TearDown() override { ObjectServices() = saved_; }
  TDW_ObjectServices saved_;
  Geos geos;
};

// Eighteen pairs of spacing and angle on the same frame. The region repeats the rings of Frame(),
// so a change to one needs the same change in the other.
TEST_F(LineFill, HatchLinesLieInsideAtTheAngleAndFillTheAreaAtTheSpacing) {
  std::unique_ptr<CDW_KoltObjectShape> frame(Frame());
  GEOSGeometry* region = geos.Polygon({{{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {{2, 1.5}, {3, 1.5}, {3, 2.5}, {2, 2.5}}});
  double area = 0;
  GEOSArea_r(geos.h_, region, &area);
  for (double spacing : {0.05, 0.1, 0.37})
    for (double angle : {0.0, 30.0, 45.0, 90.0, 135.0, 200.0}) {
      TDW_LineFillSettings settings;
      settings.spacing = spacing;
      std::unique_ptr<CDW_KoltObjectShape> hatch(BuildHatch(settings, frame.get(), angle));
      ASSERT_TRUE(hatch) << spacing << " " << angle;
      const HatchCheck check = CheckLines(*hatch->GetPathList(), region, geos, angle);
      SCOPED_TRACE(testing::Message() << "spacing " << spacing << " angle " << angle);
      EXPECT_EQ(0, check.outside);
      EXPECT_EQ(0, check.offAngle);
      // Lines every e units cover the area: total length ~ area / e, within one line per side.
      const double e = spacing * 96;
      // The area is 5 x 96 x 96 = 46080 square units. At a spacing of 0.1 inch e is 9.6, so about
      // 4800 units of line are expected. The tolerance is four lines of 3.7 inches, just over the
      // frame's diagonal of about 3.61 inches.
      EXPECT_NEAR(area / e, check.length, 4 * 3.7 * 96);
    }
  GEOSGeom_destroy_r(geos.h_, region);
}

TEST_F(LineFill, DirectionsAlternationAndKeptOutlineMakeTheFill) {
  // The angles are the ones expected from the number of extra directions: n extra ones split 180
  // degrees into n + 1 equal steps, so 2 gives 0, 60 and 120.
  struct Case {
    int extra;
    bool keep;
    std::vector<double> angles;
  } cases[] = {{0, false, {0}}, {1, false, {0, 90}}, {2, true, {0, 60, 120}}};
  GEOSGeometry* region = geos.Polygon({{{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {{2, 1.5}, {3, 1.5}, {3, 2.5}, {2, 2.5}}});
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> frame(Frame());
    // The source starts with a colour fill so that the later check for kFillNone proves that
    // BuildLineFill switched it off on the source itself.
    frame->SetFillType(kFillColor);
    TDW_LineFillSettings settings;
    settings.extraDirections = c.extra;
    settings.keepOutline = c.keep;
    settings.spacing = 0.1;
    std::unique_ptr<CDW_KoltObjectShape> fill(BuildLineFill(settings, *frame));
    ASSERT_TRUE(fill);
    std::int32_t type = -1;
    frame->GetFillType(type);
    EXPECT_EQ(kFillNone, type);
    EXPECT_EQ(frame.get(), fill->GetSource());
    // Each direction alone, then the whole: open lines first, the kept contours closed at the end.
    double total = 0;
    // The hatches are built one by one from the same settings, so their summed length is what the
    // combined fill must reach, direction for direction.
    for (double angle : c.angles) {
      std::unique_ptr<CDW_KoltObjectShape> one(BuildHatch(settings, frame.get(), angle));
      total += CheckLines(*one->GetPathList(), region, geos, angle).length;
    }
    // A fill with several directions has no single angle, so offAngle is meaningless here and is
    // not checked; only the length and the outside count are used.
    const HatchCheck all = CheckLines(*fill->GetPathList(), region, geos, c.angles[0] + 1000 /* any */);
    EXPECT_NEAR(total, all.length, 1e-6);
    EXPECT_EQ(0, all.outside);
    const auto& paths = fill->GetPathList()->paths;
    const int closed = int(std::count_if(paths.begin(), paths.end(), [](const CDW_KoltPath* p) { return p->closed != 0; }));
    // The frame has two contours, its outline and its hole, and keeping the outline must bring
    // back both.
    EXPECT_EQ(c.keep ? 2 : 0, closed);
    if (c.keep) {
      EXPECT_TRUE(paths[paths.size() - 1]->closed);
      EXPECT_TRUE(paths[paths.size() - 2]->closed);
    }
  }
  GEOSGeom_destroy_r(geos.h_, region);
}

// At angle 0 the lines are horizontal, so the direction shows in x and the spacing in y. A line
// has one y along its whole length, which is why the step between first nodes holds for both
// settings.
TEST_F(LineFill, AlternateLinesRunBackAndForth) {
  std::unique_ptr<CDW_KoltObjectShape> square(inchrings::Shape({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}));
  TDW_LineFillSettings settings;
  for (bool alternate : {true, false}) {
    settings.alternate = alternate;
    std::unique_ptr<CDW_KoltObjectShape> lines(settings.BuildHatchLines(square.get(), 0));
    ASSERT_TRUE(lines);
    const auto& paths = lines->GetPathList()->paths;
    ASSERT_GT(paths.size(), 3u);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const bool rightward = paths[i]->nodes.back()->x > paths[i]->nodes.front()->x;
      EXPECT_EQ(!alternate || i % 2 == 0, rightward) << i;
      if (i > 0) {
        // The settings keep their default spacing, which has to be 0.05 inch: 4.8 units from one
        // line down to the next.
        EXPECT_NEAR(0.05 * 96, paths[i]->nodes[0]->y - paths[i - 1]->nodes[0]->y, 1e-9);
      }
    }
  }
}

TEST_F(LineFill, SpacingsAndCountsNoHatchCanHaveAreRefused) {
  std::unique_ptr<CDW_KoltObjectShape> square(inchrings::Shape({{{0, 0}, {50, 0}, {50, 50}, {0, 50}}}));
  // The square's diagonal is about 70.7 inches, so a spacing of 0.001 asks for some 70 700 lines
  // and is refused, while 0.05 asks for about 1400 and is built. A negative number of extra
  // directions still gives a fill, but a million of them is refused.
  struct Case {
    double spacing;
    int extra;
    bool built;
  } cases[] = {{0.05, 0, true},     {0, 0, false},     {-1, 0, false},   {0.0009, 0, false},
               {NAN, 0, false},     {INFINITY, 0, false}, {0.001, 0, false} /* 70 000 lines */,
               {0.05, 1000000, false}, {0.05, -1, true}};
  for (const Case& c : cases) {
    TDW_LineFillSettings settings;
    settings.spacing = c.spacing;
    settings.extraDirections = c.extra;
    std::unique_ptr<CDW_KoltObjectShape> fill(BuildLineFill(settings, *square));
    EXPECT_EQ(c.built, fill != nullptr) << c.spacing << " " << c.extra;
  }
  // Through the object: a refused spacing leaves the settings without a fill object.
  TDW_LineFillSettings refused;
  refused.spacing = 1e-6;
  square->SetLineFillSettings(&refused, true);
  EXPECT_EQ(nullptr, square->GetLineFillObject());
  TDW_LineFillSettings usable;
  // A refusal must not block the object: usable settings given afterwards build the fill.
  square->SetLineFillSettings(&usable, true);
  EXPECT_NE(nullptr, square->GetLineFillObject());
}

TEST_F(LineFill, LineFillAndPierceReplaceEachOther) {
  // SetUp registers only the line fill builder, so this test adds the one for pierce. TearDown
  // removes both by restoring the saved table.
  RegisterPierceBuilder();
  std::unique_ptr<CDW_KoltObjectShape> square(inchrings::Shape({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}));
  TDW_LineFillSettings fill;
  TDW_PierceSettings pierce;
  square->SetLineFillSettings(&fill, true);
  ASSERT_NE(nullptr, square->GetLineFillObject());
  // Setting one effect must clear both the settings and the built object of the other. The second
  // half goes back the other way to show that the rule holds in both directions.
  square->SetPierceSettings(&pierce, true);
  EXPECT_EQ(nullptr, square->GetLineFillObject());
  EXPECT_EQ(nullptr, square->GetLineFillSettings());
  ASSERT_NE(nullptr, square->GetPierceObject());
  EXPECT_EQ(kKindPierce, square->GetPierceObject()->GetKind());
  square->SetLineFillSettings(&fill, true);
  EXPECT_EQ(nullptr, square->GetPierceObject());
  EXPECT_NE(nullptr, square->GetLineFillObject());
}

}  // namespace linefilltest
