// The knockout against GEOS on generated shapes with holes: the lower objects lose the top one
// (grown by a positive gap), the front is the top object inside their union (shrunk by a negative
// gap), a top object off the others leaves the lower ones whole and no front, and fewer than two
// objects make no knockout.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "designtools/KnockoutUtility.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/designtools/InchRings.h"

namespace knockouttest {

using inchrings::Ring;

Ring Square(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

CDW_KoltObjectShape* Rings(const std::vector<Ring>& rings, std::int32_t order, const char* name) {
  CDW_KoltObjectShape* shape = inchrings::Shape(rings);
  shape->SetOrderNumber(order);
  shape->SetName(name);
  return shape;
}

class Geos {
 public:
  Geos() : h(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h); }
  // The even-odd region of an object's contours and of its children's, in inches.
  GEOSGeometry* Region(const CDW_KoltObject& object) const {
    GEOSGeometry* all = GEOSGeom_createEmptyPolygon_r(h);
    Collect(object, all);
    return all;
  }
  double Area(GEOSGeometry* g) const {
    double a = 0;
    GEOSArea_r(h, g, &a);
    GEOSGeom_destroy_r(h, g);
    return a;
  }
  GEOSContextHandle_t h;

 private:
  void Collect(const CDW_KoltObject& object, GEOSGeometry*& all) const {
    for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
      if (contour->nodes.size() < 3) continue;
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, unsigned(contour->nodes.size() + 1), 2);
      for (std::size_t i = 0; i <= contour->nodes.size(); ++i) {
        const CDW_KoltPathNode* n = contour->nodes[i % contour->nodes.size()];
        GEOSCoordSeq_setX_r(h, seq, unsigned(i), n->x / 96);
        GEOSCoordSeq_setY_r(h, seq, unsigned(i), n->y / 96);
      }
      GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
      GEOSGeometry* fixed = GEOSMakeValid_r(h, polygon);
      GEOSGeometry* next = GEOSSymDifference_r(h, all, fixed);
      GEOSGeom_destroy_r(h, polygon);
      GEOSGeom_destroy_r(h, fixed);
      GEOSGeom_destroy_r(h, all);
      all = next;
    }
    for (const CDW_KoltObject* child : object.GetChildren()) Collect(*child, all);
  }
};

std::vector<const CDW_KoltObject*> Named(const CDW_KoltObject& folder, const char* name) {
  std::vector<const CDW_KoltObject*> out;
  for (const CDW_KoltObject* child : folder.GetChildren())
    if (std::string(child->GetName().GetText()) == name) out.push_back(child);
  return out;
}

TEST(Knockout, BacksLoseTheGrownTopAndTheFrontIsTheTopInsideThemShrunkWhenAsked) {
  Geos geos;
  // A back frame with a hole, a second back square, and a top bar over both and the hole.
  std::unique_ptr<CDW_KoltObjectShape> frame(
      Rings({Square(0, 0, 4, 3), Square(1, 1, 2, 2)}, 1, "frame"));
  std::unique_ptr<CDW_KoltObjectShape> side(Rings({Square(5, 0, 6, 3)}, 2, "side"));
  std::unique_ptr<CDW_KoltObjectShape> bar(Rings({Square(0.5, 1.25, 5.5, 1.75)}, 3, "bar"));
  bar->SetFillColor(0xFF123456u);
  for (double offset : {0.0, 0.1, -0.05}) {
    SCOPED_TRACE(offset);
    CDW_KoltObjectUtilsKnockout knockout;
    // Listed out of stacking order: the order numbers decide the top.
    knockout.AddObjects({bar.get(), frame.get(), side.get()}, 0);
    TDW_KnockoutOptions options;
    options.offset = offset;
    std::unique_ptr<CDW_KoltObject> result(knockout.Run(options));
    ASSERT_TRUE(result);
    EXPECT_EQ("<Knockout>", std::string(result->GetName().GetText()));
    const auto backs = Named(*result, "Back");
    const auto fronts = Named(*result, "Front");
    ASSERT_EQ(2u, backs.size());
    ASSERT_EQ(1u, fronts.size());
    EXPECT_EQ(3, result->GetChildCount());
    EXPECT_EQ(fronts[0], result->GetChildren().back());
    // The cutter: the bar grown by a positive gap (mitred corners), the bar itself otherwise.
    const double g = std::max(offset, 0.0);
    std::unique_ptr<CDW_KoltObjectShape> cutter(Rings({Square(0.5 - g, 1.25 - g, 5.5 + g, 1.75 + g)}, 0, ""));
    GEOSGeometry* cutterShape = geos.Region(*cutter);
    const CDW_KoltObject* sources[] = {frame.get(), side.get()};
    for (int i = 0; i < 2; ++i) {
      GEOSGeometry* source = geos.Region(*sources[i]);
      const double expected = geos.Area(GEOSDifference_r(geos.h, source, cutterShape));
      const double actual = geos.Area(geos.Region(*backs[std::size_t(i)]));
      EXPECT_NEAR(expected, actual, 0.01) << i;
      GEOSGeom_destroy_r(geos.h, source);
    }
    GEOSGeom_destroy_r(geos.h, cutterShape);
    // The front: the bar inside frame and side, inset by a negative gap.
    const double s = std::max(-offset, 0.0);
    GEOSGeometry* under = geos.Region(*frame);
    GEOSGeometry* sideRegion = geos.Region(*side);
    GEOSGeometry* both = GEOSUnion_r(geos.h, under, sideRegion);
    std::unique_ptr<CDW_KoltObjectShape> inset(Rings({Square(0.5 + s, 1.25 + s, 5.5 - s, 1.75 - s)}, 0, ""));
    GEOSGeometry* top = geos.Region(*inset);
    const double expectedFront = geos.Area(GEOSIntersection_r(geos.h, both, top));
    EXPECT_NEAR(expectedFront, geos.Area(geos.Region(*fronts[0])), 0.01);
    std::uint32_t colour = 0;
    fronts[0]->GetFillColor(colour);
    EXPECT_EQ(0xFF123456u, colour);
    for (GEOSGeometry* g2 : {under, sideRegion, both, top}) GEOSGeom_destroy_r(geos.h, g2);
  }
}

TEST(Knockout, ATopOffTheOthersLeavesThemWholeAndFewerThanTwoMakeNothing) {
  Geos geos;
  std::unique_ptr<CDW_KoltObjectShape> back(Rings({Square(0, 0, 2, 2), Square(0.5, 0.5, 1.5, 1.5)}, 1, "back"));
  std::unique_ptr<CDW_KoltObjectShape> away(Rings({Square(5, 5, 6, 6)}, 2, "away"));
  CDW_KoltObjectUtilsKnockout knockout;
  knockout.AddObjects({back.get(), away.get()}, 0);
  std::unique_ptr<CDW_KoltObject> result(knockout.Run(TDW_KnockoutOptions()));
  ASSERT_TRUE(result);
  EXPECT_TRUE(Named(*result, "Front").empty());
  const auto backs = Named(*result, "Back");
  ASSERT_EQ(1u, backs.size());
  EXPECT_NEAR(3.0, geos.Area(geos.Region(*backs[0])), 1e-6);

  CDW_KoltObjectUtilsKnockout single;
  single.AddObject(back.get(), 0);
  EXPECT_EQ(nullptr, single.Run(TDW_KnockoutOptions()));
  CDW_KoltObjectUtilsKnockout none;
  EXPECT_EQ(nullptr, none.Run(TDW_KnockoutOptions()));
  TDW_KnockoutOptions hostile;
  hostile.offset = NAN;
  CDW_KoltObjectUtilsKnockout again;
  again.AddObjects({back.get(), away.get()}, 0);
  EXPECT_EQ(nullptr, again.Run(hostile));
}

}  // namespace knockouttest
