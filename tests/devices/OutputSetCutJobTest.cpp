// From a page to the machine: an erased page, a blackout shape and a shadowed shape welded to their
// neighbours, and a shape reaching past the cutting area go through the colour-job list (output set
// with the start-up's shape services) to the Qel driver; the stream is parsed back and every cut
// must lie on the expected outline, and the whole outline must be cut.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <memory>
#include <vector>

#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageGrouping.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "tests/devices/CutJobPipelineSupport.h"
#include "tests/devices/HpglParse.h"

namespace {

using kolt::test::Outline;
using kolt::test::PointD;
using kolt::test::cutjob::InchPoint;

// The outline of a square grown by a radius with round corners, united with another square, as
// GEOS gives it (the reference for a shadowed square welded to a neighbour).
std::vector<PointD> CjGeosShadowUnion(const std::vector<InchPoint>& square, double radius,
                                      const std::vector<InchPoint>& other) {
  GEOSContextHandle_t h = GEOS_init_r();
  auto polygon = [h](const std::vector<InchPoint>& points) {
    return GEOSGeom_createPolygon_r(h, kolt::test::cutjob::GeosRing(h, points), nullptr, 0);
  };
  GEOSGeometry* a = polygon(square);
  GEOSGeometry* grown = GEOSBuffer_r(h, a, radius, 64);
  GEOSGeometry* b = polygon(other);
  GEOSGeometry* united = GEOSUnion_r(h, grown, b);
  std::vector<PointD> line = kolt::test::cutjob::GeosExteriorDevice(h, united);
  for (GEOSGeometry* g : {a, grown, b, united}) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
  return line;
}

class OutputSetCutJob : public kolt::test::cutjob::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    RegisterEraseOperation();
  }
  void TearDown() override {
    SetEraseOperation(nullptr);
    PipelineTest::TearDown();
  }

  CDW_KoltObject* Add(const std::vector<std::vector<InchPoint>>& contours, bool weld = false) {
    CDW_KoltObject* object = PipelineTest::Add(contours);
    object->SetWeld(weld);
    return object;
  }
};

TEST_F(OutputSetCutJob, ErasedBlackoutShadowedAndCroppedShapesAreCutAsTheirGeometry) {
  // An erased page: a square with the corner a rectangle erased from it leaves an L.
  Add({Square(1, 1, 3, 3)});
  std::unique_ptr<CDW_KoltObjectShape> eraser(new CDW_KoltObjectShape());
  eraser->GetPathList()->AppendPath(Contour(Square(2, 2, 4, 4)));
  eraser->UpdateBoundsFromPaths();
  ASSERT_EQ(page->EraseWithShape(eraser.get(), true, nullptr), 1);
  const std::vector<InchPoint> erased = {{1, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}};

  // A blackout shape with a hole, welded to a bar over its hole and its right side: blackout
  // contributes only its outer contour, so the hole is not cut.
  CDW_KoltObject* blackout = Add({Square(5, 1, 7, 3), Square(5.5, 1.5, 6.5, 2.5)}, true);
  blackout->SetStyle(kStyleBlackout, true);
  Add({Square(6.5, 1.5, 8, 2.5)}, true);
  const std::vector<InchPoint> blackoutUnion = {{5, 1}, {7, 1}, {7, 1.5}, {8, 1.5}, {8, 2.5}, {7, 2.5}, {7, 3}, {5, 3}};

  // A shadowed square (rounded shadow a quarter inch wide) welded to a neighbour that only its
  // shadow reaches: the shadow outline is what is united and cut.
  CDW_KoltObject* shadowed = Add({Square(1, 5, 3, 7)}, true);
  shadowed->SetShadowSize(0.25);
  shadowed->SetShadowType(kShadowRounded, false);
  ASSERT_TRUE(shadowed->SetStyle(kStyleShadow, true));
  Add({Square(3.2, 5.5, 4, 6.5)}, true);
  const std::vector<PointD> shadowUnion = CjGeosShadowUnion(Square(1, 5, 3, 7), 0.25, Square(3.2, 5.5, 4, 6.5));

  // A square across the right edge of the area: only its part inside is cut.
  Add({Square(9, 4, 11, 5)});
  const std::vector<InchPoint> cropped = {{10, 4}, {9, 4}, {9, 5}, {10, 5}};

  TDW_CutJobList list;
  ASSERT_TRUE(BuildList(list)) << "missing steps " << list.GetMissingSteps();
  TDW_CutColorJob* job = AddCheckedJob(list);
  ASSERT_EQ(job->objects.size(), 4u) << "the L, two united outlines and one cropped part";

  kolt::test::cutjob::Qel driver;
  ASSERT_TRUE(SendJob(driver)) << driver.error;
  const kolt::test::PlotStream plot = kolt::test::ParseSemicolon(driver.record->bytes);
  EXPECT_TRUE(plot.unknown.empty());
  const std::vector<kolt::test::Polyline> cuts = kolt::test::CutStrokes(plot.strokes);
  // The L, the blackout union (no hole), the shadow union and the two pieces of the cropped square.
  EXPECT_EQ(cuts.size(), 5u);

  const Outline expected = {Device(erased, true), Device(blackoutUnion, true), shadowUnion,
                            Device(cropped, false)};
  // Three device units (a few thousandths of an inch): the shadow's curve is simplified at 0.1
  // design units before it is united.
  const double tolerance = 3;
  EXPECT_LE(kolt::test::StrayDistance(kolt::test::CutSamples(cuts, 2), expected), tolerance)
      << "a cut strays from the geometry";
  EXPECT_LE(kolt::test::UncutDistance(expected, cuts), tolerance) << "part of the geometry is not cut";
}

}  // namespace
