// The shadow layer: every corner kind outward and inward against GEOS's buffer of the same
// outlines, graded layers at their cumulative distances with their colours and stacking order,
// the starting colours, blackout, and refused values.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "designtools/TDW_ShadowLayerBuilder.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/OffsetTestSupport.h"

namespace {

using cliptest::Ring;

// Releases a built layer through DeleteSelf. Held in a ShadowPtr, a result is also released when a
// failing ASSERT leaves the test early.
struct ShadowOwned {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using ShadowPtr = std::unique_ptr<CDW_KoltObject, ShadowOwned>;

// The finely flattened closed contours of a leaf.
std::vector<Ring> ShadowRingsOf(const CDW_KoltObject& object) {
  return offsettest::NodeRings(*object.GetPathList());
}

class ShadowLayerTest : public ::testing::Test {
 protected:
  // Geometries made through this handle belong to the context in geos_, so they have to be
  // destroyed with the same handle while the fixture is alive.
  GEOSContextHandle_t H() const { return geos_.Handle(); }

  // The union of the sources' even-odd regions.
  GEOSGeometry* SourceRegion(const std::vector<CDW_KoltObject*>& sources) const {
    // Even-odd is applied to each source alone and the results are then united. Taken over all
    // contours at once, the area shared by two overlapping rectangles would turn into a hole.
    std::vector<GEOSGeometry*> parts;
    for (const CDW_KoltObject* source : sources) parts.push_back(geos_.EvenOdd(ShadowRingsOf(*source)));
    GEOSGeometry* all = GEOSGeom_createCollection_r(H(), GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                    static_cast<unsigned>(parts.size()));
    // The collection took ownership of the parts, so destroying it frees them too; only the array
    // belongs to the vector. The union is a new geometry that the caller must destroy.
    GEOSGeometry* region = GEOSUnaryUnion_r(H(), all);
    GEOSGeom_destroy_r(H(), all);
    return region;
  }
  // GEOS's buffer of region as the offset utility's join kind makes it (Clipper never mitres
  // below a limit of 2).
  GEOSGeometry* Buffer(const GEOSGeometry* region, double distance, int joinKind, double mitreLimit) const {
    const offsettest::GeosJoin join = offsettest::GeosJoinOf(joinKind, std::max(2.0, mitreLimit));
    // A negative distance shrinks the region. With 64 segments to a quarter circle, an arc of
    // radius 24 strays from the true circle by about 0.002, far below the tolerances used here.
    return GEOSBufferWithStyle_r(H(), region, distance, 64, GEOSBUF_CAP_FLAT, join.style, join.mitreLimit);
  }
  // Area where a leaf and the reference differ, over the reference's outline length: the mean
  // distance between the two outlines. Takes ownership of reference.
  double MeanGap(GEOSGeometry* reference, const CDW_KoltObject& leaf) const {
    GEOSGeometry* actual = geos_.EvenOdd(ShadowRingsOf(leaf));
    GEOSGeometry* difference = GEOSSymDifference_r(H(), reference, actual);
    GEOSGeometry* outline = GEOSBoundary_r(H(), reference);
    // Example: an outline 720 long with 36 square units of difference gives 0.05. Being a mean, it
    // spreads a local deviation over the whole outline. The reference must not be empty, as its
    // length is the divisor.
    const double gap = geos_.Area(difference) / geos_.Length(outline);
    for (GEOSGeometry* g : {reference, actual, difference, outline}) GEOSGeom_destroy_r(H(), g);
    return gap;
  }

  cliptest::Geos geos_;
};

// The point (170, 160) is the one concave corner, which joins behave differently at. The arms are
// 60 and 70 thick, so an inward offset of 24 from both sides still leaves 12 and 22.
CDW_KoltObjectShape* ShadowLShape() {
  return cliptest::PolygonShape({{{100, 100}, {300, 100}, {300, 160}, {170, 160}, {170, 300}, {100, 300}}});
}

// The square is added straight to the path list, so the bounds are updated by hand. It lies within
// the circle and becomes a hole under the even-odd rule.
CDW_KoltObjectShape* ShadowRing() {
  CDW_KoltObjectShape* shape = cliptest::Circle(400, 400, 90);
  const double hole[4] = {360, 360, 440, 440};
  shape->GetPathList()->AddRect(hole);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

TEST_F(ShadowLayerTest, EveryCornerKindInAndOutAgreesWithGeosBuffers) {
  struct Source {
    const char* name;
    // A maker instead of ready objects: each combination gets fresh sources and deletes them at
    // its end.
    std::vector<CDW_KoltObject*> (*make)();
  };
  const Source sources[] = {
      {"rectangle", [] { return std::vector<CDW_KoltObject*>{cliptest::Rect(100, 100, 340, 220)}; }},
      {"L shape", [] { return std::vector<CDW_KoltObject*>{ShadowLShape()}; }},
      {"circle", [] { return std::vector<CDW_KoltObject*>{cliptest::Circle(300, 300, 120)}; }},
      {"overlapping rectangles",
       [] {
         return std::vector<CDW_KoltObject*>{cliptest::Rect(100, 100, 300, 200), cliptest::Rect(250, 150, 400, 380)};
       }},
  };
  const int corners[] = {TDW_ShadowLayerSettings::kCornerMitre, TDW_ShadowLayerSettings::kCornerRound,
                         TDW_ShadowLayerSettings::kCornerSquare};
  for (const Source& source : sources)
    for (int corner : corners)
      for (bool inside : {false, true})
        for (bool final : {false, true}) {
          SCOPED_TRACE(std::string(source.name) + " corner " + std::to_string(corner) + (inside ? " in" : " out") +
                       (final ? " final" : " preview"));
          std::vector<CDW_KoltObject*> objects = source.make();
          CDW_KoltObjectUtilsOffset utility;
          utility.AddObjects(objects, 3);
          TDW_ShadowLayerSettings settings;
          settings.cornerType = corner;
          // One unit of size is 96 drawing units, so 0.25 is the 24 used for the reference. The
          // count stays at its default, and the result is then a single leaf without children.
          settings.size = 0.25;
          settings.inside = inside;
          ShadowPtr result(BuildShadowLayer(utility, settings, final));
          ASSERT_NE(result, nullptr);
          EXPECT_EQ(result->GetChildCount(), 0);
          GEOSGeometry* region = SourceRegion(objects);
          GEOSGeometry* reference = Buffer(region, inside ? -24.0 : 24.0, ShadowLayerJoinKind(corner), 1.0);
          GEOSGeom_destroy_r(H(), region);
          // Straight outlines agree to a small fraction of a unit (curves are flattened by each
          // side at its own step); arcs and simplified results to their tolerances.
          EXPECT_LT(MeanGap(reference, *result), corner == TDW_ShadowLayerSettings::kCornerRound || final ? 0.3 : 0.05);
          std::uint32_t fill = 0, stroke = 0;
          result->GetFillColor(fill);
          result->GetStrokeColor(stroke);
          // No colour was set, so this pins the default: the same opaque grey for fill and stroke.
          EXPECT_EQ(fill, 0xFF888888u);
          EXPECT_EQ(stroke, 0xFF888888u);
          for (CDW_KoltObject* object : objects) object->DeleteSelf();
        }
}

TEST_F(ShadowLayerTest, LayersGrowByTheGapWithGradedColoursAndTheFirstOnTop) {
  std::unique_ptr<CDW_KoltObject> rect(cliptest::Rect(200, 200, 400, 320));
  for (bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "inside" : "outside");
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(rect.get(), 3);
    TDW_ShadowLayerSettings settings;
    // Round corners let successive offsets add up: growing by 9.6 and then by 4.8 gives the same
    // outline as growing by 14.4 at once, so one buffer of the source can check each layer.
    settings.cornerType = TDW_ShadowLayerSettings::kCornerRound;
    // Inward the three layers reach 19.2 x 1.75 = 33.6, less than half the rectangle's height of
    // 120, so the innermost one does not vanish.
    settings.size = inside ? 0.2 : 0.1;
    settings.count = 3;
    settings.gap = 0.5;
    settings.inside = inside;
    settings.firstColor = 0xFF888888u;
    settings.secondColor = 0xFF000000u;
    ShadowPtr result(BuildShadowLayer(utility, settings, false));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetChildCount(), 3);
    // Offsets of size, size x gap and size x gap^2, each from the layer before: cumulative.
    const double step = settings.size * 96.0;
    // Outside the distances are 9.6, 14.4 and 16.8, inside 19.2, 28.8 and 33.6.
    const double cumulative[3] = {step, step * 1.5, step * 1.75};
    // Each channel falls by a third of 136 per layer: 136, 90.67 and 45.33, cut to 136, 90 (5A)
    // and 45 (2D).
    const std::uint32_t colours[3] = {0xFF888888u, 0xFF5A5A5Au, 0xFF2D2D2Du};
    for (int layer = 0; layer < 3; ++layer) {
      // Outward the first layer is the last child (drawn on top); inward in making order.
      const CDW_KoltObject* child = result->GetChildren()[static_cast<size_t>(inside ? layer : 2 - layer)];
      GEOSGeometry* region = SourceRegion({rect.get()});
      GEOSGeometry* reference = Buffer(region, inside ? -cumulative[layer] : cumulative[layer], 1, 1.0);
      GEOSGeom_destroy_r(H(), region);
      EXPECT_LT(MeanGap(reference, *child), 0.3) << "layer " << layer;
      std::uint32_t fill = 0;
      child->GetFillColor(fill);
      EXPECT_EQ(fill, colours[layer]) << "layer " << layer;
    }
  }
}

TEST_F(ShadowLayerTest, OutlineOnlyLayersHaveNoFill) {
  std::unique_ptr<CDW_KoltObject> rect(cliptest::Rect(200, 200, 400, 320));
  CDW_KoltObjectUtilsOffset utility;
  utility.AddObject(rect.get(), 3);
  TDW_ShadowLayerSettings settings;
  settings.outlineOnly = true;
  settings.count = 2;
  ShadowPtr result(BuildShadowLayer(utility, settings, false));
  ASSERT_NE(result, nullptr);
  // Has to stop the test on a wrong count, since the loop below would pass without checking
  // anything if there were no children.
  ASSERT_EQ(result->GetChildCount(), 2);
  for (const CDW_KoltObject* child : result->GetChildren()) {
    std::int32_t type = -1;
    child->GetFillType(type);
    EXPECT_EQ(type, kFillNone);
  }
}

TEST_F(ShadowLayerTest, BlackoutDropsHolesThatAPlainOffsetKeeps) {
  std::unique_ptr<CDW_KoltObject> ring(ShadowRing());
  for (bool blackout : {false, true}) {
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(ring.get(), 3);
    TDW_ShadowLayerSettings settings;
    settings.size = 0.1;
    settings.blackout = blackout;
    ShadowPtr result(BuildShadowLayer(utility, settings, false));
    ASSERT_NE(result, nullptr);
    // Size 0.1 moves each outline by 9.6, so the hole, 80 wide, narrows to about 60.8 and stays
    // open. The plain offset therefore has two paths, and blackout leaves the outer one.
    EXPECT_EQ(result->GetPathList()->paths.size(), blackout ? 1u : 2u) << blackout;
  }
}

TEST(ShadowLayerColours, StartColoursAndLayerColoursFollowTheChannels) {
  struct Case {
    int answer;
    std::uint32_t common;
    std::uint32_t first, second;
  };
  // The first colour takes three quarters of each channel and the second a tenth, both cut to
  // whole numbers: 128 gives 96 (60) and 12 (0C). A zero channel stays zero unless the whole
  // colour is black. The results are opaque even where the common colour has no alpha.
  const Case cases[] = {
      {0, 0xFFFF0000u, 0xFFBF0000u, 0xFF190000u},  // red: 191 and 25
      {0, 0x00000000u, 0xFF606060u, 0xFF0C0C0Cu},  // black counts as 128: 96 and 12
      {1, 0x00123456u, 0xFF606060u, 0xFF0C0C0Cu},  // nothing selected: black
      {0, 0xFF00FF80u, 0xFF00BF60u, 0xFF00190Cu},
      {2, 0xFFFF0000u, 0xFF111111u, 0xFF222222u},  // mixed: kept
  };
  for (const Case& c : cases) {
    // These start values reappear as the expected colours of the mixed row, which shows that
    // answer 2 leaves both arguments untouched.
    std::uint32_t first = 0xFF111111u, second = 0xFF222222u;
    ShadowLayerStartColors(c.answer, c.common, first, second);
    EXPECT_EQ(first, c.first) << std::hex << c.common;
    EXPECT_EQ(second, c.second) << std::hex << c.common;
  }
  // Three layers from 136 to 0 never reach the second colour.
  EXPECT_EQ(ShadowLayerColor(0xFF888888u, 0xFF000000u, 0, 3), 0xFF888888u);
  EXPECT_EQ(ShadowLayerColor(0xFF888888u, 0xFF000000u, 1, 3), 0xFF5A5A5Au);
  EXPECT_EQ(ShadowLayerColor(0xFF888888u, 0xFF000000u, 2, 3), 0xFF2D2D2Du);
  // Channels may also rise: half way from 0 to 255 is 127.5, cut to 127 (7F).
  EXPECT_EQ(ShadowLayerColor(0xFF000000u, 0xFFFFFFFFu, 1, 2), 0xFF7F7F7Fu);
}

TEST(ShadowLayerHostile, RefusedValuesBuildNothingAndEndlessLayeringStops) {
  std::unique_ptr<CDW_KoltObject> rect(cliptest::Rect(200, 200, 400, 320));
  // Each row spoils one field of otherwise default settings, so a refusal can be traced to that
  // field.
  struct Case {
    const char* what;
    void (*change)(TDW_ShadowLayerSettings&);
  };
  const Case refused[] = {
      {"nan size", [](TDW_ShadowLayerSettings& s) { s.size = std::numeric_limits<double>::quiet_NaN(); }},
      {"infinite size", [](TDW_ShadowLayerSettings& s) { s.size = std::numeric_limits<double>::infinity(); }},
      {"huge size", [](TDW_ShadowLayerSettings& s) { s.size = 1e12; }},
      {"count 0", [](TDW_ShadowLayerSettings& s) { s.count = 0; }},
      {"count a million", [](TDW_ShadowLayerSettings& s) { s.count = 1000000; }},
      {"nan gap", [](TDW_ShadowLayerSettings& s) { s.gap = std::numeric_limits<double>::quiet_NaN(); }},
      {"gap 50", [](TDW_ShadowLayerSettings& s) { s.gap = 50; }},
      {"nan mitre", [](TDW_ShadowLayerSettings& s) { s.mitreLimit = std::numeric_limits<double>::quiet_NaN(); }},
      {"corner 7", [](TDW_ShadowLayerSettings& s) { s.cornerType = 7; }},
  };
  for (const Case& c : refused) {
    TDW_ShadowLayerSettings settings;
    c.change(settings);
    EXPECT_FALSE(settings.IsUsable()) << c.what;
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(rect.get(), 3);
    // The builder has to refuse by itself, even when the caller did not ask IsUsable first. The
    // ShadowPtr frees a result that should not have been built.
    EXPECT_EQ(ShadowPtr(BuildShadowLayer(utility, settings, false)), nullptr) << c.what;
  }
  // The most layers with the largest gap stop where they would leave the reachable plane.
  TDW_ShadowLayerSettings settings;
  settings.cornerType = TDW_ShadowLayerSettings::kCornerSquare;
  settings.size = 1.0;
  settings.count = TDW_ShadowLayerSettings::kMaxCount;
  // Each step is the one before times the gap, so with a gap above 1 the distances grow
  // geometrically and soon become too large.
  settings.gap = TDW_ShadowLayerSettings::kMaxGap;
  CDW_KoltObjectUtilsOffset utility;
  utility.AddObject(rect.get(), 3);
  ShadowPtr result(BuildShadowLayer(utility, settings, false));
  ASSERT_NE(result, nullptr);
  // Running out of room is not a refusal: the layers made up to that point are returned, more than
  // one but fewer than were asked for.
  EXPECT_GT(result->GetChildCount(), 1);
  EXPECT_LT(result->GetChildCount(), TDW_ShadowLayerSettings::kMaxCount);
  // Nothing to offset: no result.
  CDW_KoltObjectUtilsOffset empty;
  EXPECT_EQ(ShadowPtr(BuildShadowLayer(empty, TDW_ShadowLayerSettings(), true)), nullptr);
}

}  // namespace
