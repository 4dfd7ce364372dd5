// Styled shapes that are not welded go to the cutter as their style shows them: a shadowed square
// is cut along its shadow outline, not its own, a blackout shape with a hole only along its outer
// contour, a shadow blackout shape along the outer contour of its shadow. The page goes through the
// colour-job list (with the start-up's shape services) to the Qel driver and the stream is parsed
// back; GEOS gives the reference outlines.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <vector>

#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/devices/CutJobPipelineSupport.h"
#include "tests/devices/HpglParse.h"

namespace {

using kolt::test::Outline;
using kolt::test::PointD;
using kolt::test::cutjob::InchPoint;

// The exterior ring of a polygon (with an optional hole) grown by a radius with round corners,
// in device units.
std::vector<PointD> ScGeosGrown(const std::vector<InchPoint>& outer, const std::vector<InchPoint>& hole,
                                double radius) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* holes[1] = {hole.empty() ? nullptr : kolt::test::cutjob::GeosRing(h, hole)};
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, kolt::test::cutjob::GeosRing(h, outer),
                                                   hole.empty() ? nullptr : holes, hole.empty() ? 0 : 1);
  GEOSGeometry* grown = GEOSBuffer_r(h, polygon, radius, 64);
  std::vector<PointD> line = kolt::test::cutjob::GeosExteriorDevice(h, grown);
  GEOSGeom_destroy_r(h, polygon);
  GEOSGeom_destroy_r(h, grown);
  GEOS_finish_r(h);
  return line;
}

class ShadowCutOrder : public kolt::test::cutjob::PipelineTest {
 protected:
  // Sends the page's objects as one colour job; the parsed cut strokes.
  std::vector<kolt::test::Polyline> Send(std::size_t objects) {
    TDW_CutJobList list;
    EXPECT_TRUE(BuildList(list)) << "missing steps " << list.GetMissingSteps();
    TDW_CutColorJob* job = AddCheckedJob(list);
    EXPECT_EQ(job->objects.size(), objects);
    kolt::test::cutjob::Qel driver;
    EXPECT_TRUE(SendJob(driver)) << driver.error;
    const kolt::test::PlotStream plot = kolt::test::ParseSemicolon(driver.record->bytes);
    EXPECT_TRUE(plot.unknown.empty());
    return kolt::test::CutStrokes(plot.strokes);
  }
};

TEST_F(ShadowCutOrder, StyledShapesAreCutAlongWhatTheirStyleShows) {
  // A shadowed square, a rounded shadow a quarter inch wide.
  CDW_KoltObject* shadowed = Add({Square(1, 1, 3, 3)});
  shadowed->SetShadowSize(0.25);
  shadowed->SetShadowType(kShadowRounded, false);
  ASSERT_TRUE(shadowed->SetStyle(kStyleShadow, true));
  ASSERT_NE(shadowed->GetShadowObject(), nullptr);
  const std::vector<PointD> shadow = ScGeosGrown(Square(1, 1, 3, 3), {}, 0.25);

  // A blackout square with a hole: the hole is not cut.
  CDW_KoltObject* blackout = Add({Square(5, 1, 7, 3), Square(5.5, 1.5, 6.5, 2.5)});
  blackout->SetStyle(kStyleBlackout, true);

  // A shadow blackout square with a hole: the outer contour of its shadow alone.
  CDW_KoltObject* both = Add({Square(1, 5, 3, 7), Square(1.5, 5.5, 2.5, 6.5)});
  both->SetShadowSize(0.125);
  both->SetShadowType(kShadowRounded, false);
  ASSERT_TRUE(both->SetStyle(kStyleShadowBlackout, true));
  const std::vector<PointD> bothShadow = ScGeosGrown(Square(1, 5, 3, 7), Square(1.5, 5.5, 2.5, 6.5), 0.125);

  const std::vector<kolt::test::Polyline> cuts = Send(3);
  EXPECT_EQ(cuts.size(), 3u) << "one outline per shape, no holes";
  const Outline expected = {shadow, Device(Square(5, 1, 7, 3), true), bothShadow};
  // Three device units (a few thousandths of an inch) for the shadow's curves.
  const double tolerance = 3;
  EXPECT_LE(kolt::test::StrayDistance(kolt::test::CutSamples(cuts, 2), expected), tolerance)
      << "a cut strays from the styled outlines (an own outline or a hole is cut)";
  EXPECT_LE(kolt::test::UncutDistance(expected, cuts), tolerance) << "part of a styled outline is not cut";
}

TEST_F(ShadowCutOrder, AShadowOutlineSetOnTheObjectIsWhatIsCut) {
  // The shadow outline placed by hand: a square grown by half an inch with straight corners.
  CDW_KoltObject* shape = Add({Square(2, 2, 3, 3)});
  ASSERT_TRUE(shape->SetStyle(kStyleShadow, false));
  auto* outline = new CDW_KoltObjectShape();
  outline->GetPathList()->AppendPath(Contour(Square(1.5, 1.5, 3.5, 3.5)));
  outline->UpdateBoundsFromPaths();
  shape->SetShadowObject(outline);

  const std::vector<kolt::test::Polyline> cuts = Send(1);
  ASSERT_EQ(cuts.size(), 1u);
  const Outline expected = {Device(Square(1.5, 1.5, 3.5, 3.5), true)};
  EXPECT_LE(kolt::test::StrayDistance(kolt::test::CutSamples(cuts, 2), expected), 1.0);
  EXPECT_LE(kolt::test::UncutDistance(expected, cuts), 1.0);
}

}  // namespace
