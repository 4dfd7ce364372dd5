// From a page to the machine: an erased page, a blackout shape and a shadowed shape welded to their
// neighbours, and a shape reaching past the cutting area go through the colour-job list (output set
// with the start-up's shape services) to the Qel driver; the stream is parsed back and every cut
// must lie on the expected outline, and the whole outline must be cut.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageGrouping.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/OutputPreparation.h"
#include "tests/devices/HpglParse.h"

namespace {

using kolt::test::Outline;
using kolt::test::PointD;

struct CjPoint {
  double x, y;  // inches
};

class CjQel : public kolt::test::RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder> {};

// The fixture's cutter: 1000 x 1500 units per inch, no turn.
constexpr double kCjUnitsX = 1000;
constexpr double kCjUnitsY = 1500;

std::vector<PointD> CjDevice(const std::vector<CjPoint>& points, bool closed) {
  std::vector<PointD> line;
  for (const CjPoint& p : points) line.push_back({p.x * kCjUnitsX, p.y * kCjUnitsY});
  if (closed) line.push_back(line.front());
  return line;
}

// The outline of a square grown by a radius with round corners, united with another square, as
// GEOS gives it (the reference for a shadowed square welded to a neighbour).
std::vector<PointD> CjGeosShadowUnion(const std::vector<CjPoint>& square, double radius,
                                      const std::vector<CjPoint>& other) {
  GEOSContextHandle_t h = GEOS_init_r();
  auto polygon = [h](const std::vector<CjPoint>& points) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(points.size() + 1), 2);
    for (std::size_t i = 0; i <= points.size(); ++i)
      GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), points[i % points.size()].x, points[i % points.size()].y);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  };
  GEOSGeometry* a = polygon(square);
  GEOSGeometry* grown = GEOSBuffer_r(h, a, radius, 64);
  GEOSGeometry* b = polygon(other);
  GEOSGeometry* united = GEOSUnion_r(h, grown, b);
  std::vector<PointD> line;
  const GEOSGeometry* ring = GEOSGetExteriorRing_r(h, united);
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, ring);
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(h, seq, &size);
  for (unsigned i = 0; i < size; ++i) {
    double x = 0, y = 0;
    GEOSCoordSeq_getXY_r(h, seq, i, &x, &y);
    line.push_back({x * kCjUnitsX, y * kCjUnitsY});
  }
  for (GEOSGeometry* g : {a, grown, b, united}) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
  return line;
}

class OutputSetCutJob : public kolt::test::DriverJobTest {
 protected:
  TDW_KoltDocument document;
  TDW_KoltPage* page = new TDW_KoltPage(&document);
  TDW_ObjectServices saved;

  void SetUp() override {
    DriverJobTest::SetUp();
    cutter.settings.useSoftwareSpeedForce = true;
    document.AddPage(page);
    saved = ObjectServices();
    // What the program's start-up registers.
    RegisterOutputPreparationServices();
    RegisterShadowOutlineBuilder();
    RegisterEraseOperation();
  }
  void TearDown() override {
    SetEraseOperation(nullptr);
    ObjectServices() = saved;
    DriverJobTest::TearDown();
  }

  static CDW_KoltPath* Contour(const std::vector<CjPoint>& points) {
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(points[0].x * 96, points[0].y * 96);
    for (std::size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].x * 96, points[i].y * 96);
    contour->LineTo(points[0].x * 96, points[0].y * 96);
    contour->closed = 1;
    return contour;
  }
  static std::vector<CjPoint> Square(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  }
  CDW_KoltObject* Add(const std::vector<std::vector<CjPoint>>& contours, bool weld = false) {
    auto* object = new CDW_KoltObjectShape();
    for (const auto& points : contours) object->GetPathList()->AppendPath(Contour(points));
    object->UpdateBoundsFromPaths();
    EXPECT_TRUE(page->AddObject(object, 0, nullptr));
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
  const std::vector<CjPoint> erased = {{1, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}};

  // A blackout shape with a hole, welded to a bar over its hole and its right side: blackout
  // contributes only its outer contour, so the hole is not cut.
  CDW_KoltObject* blackout = Add({Square(5, 1, 7, 3), Square(5.5, 1.5, 6.5, 2.5)}, true);
  blackout->SetStyle(kStyleBlackout, true);
  Add({Square(6.5, 1.5, 8, 2.5)}, true);
  const std::vector<CjPoint> blackoutUnion = {{5, 1}, {7, 1}, {7, 1.5}, {8, 1.5}, {8, 2.5}, {7, 2.5}, {7, 3}, {5, 3}};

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
  const std::vector<CjPoint> cropped = {{10, 4}, {9, 4}, {9, 5}, {10, 5}};

  TDW_KoltOutputArea area;
  area.left = 0, area.top = 0, area.right = 10, area.bottom = 10;
  TDW_CutJobList list;
  ASSERT_TRUE(list.BuildFromPage(&document, page, area)) << "missing steps " << list.GetMissingSteps();
  auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
  list.colorGroups.CollectCheckedObjects(job->objects);
  ASSERT_EQ(job->objects.size(), 4u) << "the L, two united outlines and one cropped part";
  list.Add(job);
  cutter.settings.jobDocument = &document;
  cutter.settings.jobColorJob = job;
  cutter.settings.jobList = &list;

  CjQel driver;
  kolt::test::RecordingProgress progress;
  ASSERT_TRUE(driver.SendJob(&cutter.settings, &progress)) << driver.error;
  const kolt::test::PlotStream plot = kolt::test::ParseSemicolon(driver.record->bytes);
  EXPECT_TRUE(plot.unknown.empty());
  const std::vector<kolt::test::Polyline> cuts = kolt::test::CutStrokes(plot.strokes);
  // The L, the blackout union (no hole), the shadow union and the two pieces of the cropped square.
  EXPECT_EQ(cuts.size(), 5u);

  const Outline expected = {CjDevice(erased, true), CjDevice(blackoutUnion, true), shadowUnion,
                            CjDevice(cropped, false)};
  // Three device units (a few thousandths of an inch): the shadow's curve is simplified at 0.1
  // design units before it is united.
  const double tolerance = 3;
  EXPECT_LE(kolt::test::StrayDistance(kolt::test::CutSamples(cuts, 2), expected), tolerance)
      << "a cut strays from the geometry";
  EXPECT_LE(kolt::test::UncutDistance(expected, cuts), tolerance) << "part of the geometry is not cut";
}

}  // namespace
