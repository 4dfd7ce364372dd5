// Styled shapes that are not welded go to the cutter as their style shows them: a shadowed square
// is cut along its shadow outline, not its own, a blackout shape with a hole only along its outer
// contour, a shadow blackout shape along the outer contour of its shadow. The page goes through the
// colour-job list (with the start-up's shape services) to the Qel driver and the stream is parsed
// back; GEOS gives the reference outlines.
#include <geos_c.h>
#include <gtest/gtest.h>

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
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/OutputPreparation.h"
#include "tests/devices/HpglParse.h"

namespace {

using kolt::test::Outline;
using kolt::test::PointD;

struct ScPoint {
  double x, y;  // inches
};

class ScQel : public kolt::test::RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder> {};

// The fixture's cutter: 1000 x 1500 units per inch, no turn.
constexpr double kScUnitsX = 1000;
constexpr double kScUnitsY = 1500;

std::vector<ScPoint> ScSquare(double left, double top, double right, double bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

std::vector<PointD> ScDevice(const std::vector<ScPoint>& points) {
  std::vector<PointD> line;
  for (const ScPoint& p : points) line.push_back({p.x * kScUnitsX, p.y * kScUnitsY});
  line.push_back(line.front());
  return line;
}

// The exterior ring of a polygon (with an optional hole) grown by a radius with round corners,
// in device units.
std::vector<PointD> ScGeosGrown(const std::vector<ScPoint>& outer, const std::vector<ScPoint>& hole, double radius) {
  GEOSContextHandle_t h = GEOS_init_r();
  auto ring = [h](const std::vector<ScPoint>& points) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(points.size() + 1), 2);
    for (std::size_t i = 0; i <= points.size(); ++i)
      GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), points[i % points.size()].x, points[i % points.size()].y);
    return GEOSGeom_createLinearRing_r(h, seq);
  };
  GEOSGeometry* holes[1] = {hole.empty() ? nullptr : ring(hole)};
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, ring(outer), hole.empty() ? nullptr : holes, hole.empty() ? 0 : 1);
  GEOSGeometry* grown = GEOSBuffer_r(h, polygon, radius, 64);
  std::vector<PointD> line;
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, grown));
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(h, seq, &size);
  for (unsigned i = 0; i < size; ++i) {
    double x = 0, y = 0;
    GEOSCoordSeq_getXY_r(h, seq, i, &x, &y);
    line.push_back({x * kScUnitsX, y * kScUnitsY});
  }
  GEOSGeom_destroy_r(h, polygon);
  GEOSGeom_destroy_r(h, grown);
  GEOS_finish_r(h);
  return line;
}

class ShadowCutOrder : public kolt::test::DriverJobTest {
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
  }
  void TearDown() override {
    ObjectServices() = saved;
    DriverJobTest::TearDown();
  }

  static CDW_KoltPath* Contour(const std::vector<ScPoint>& points) {
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(points[0].x * 96, points[0].y * 96);
    for (std::size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].x * 96, points[i].y * 96);
    contour->LineTo(points[0].x * 96, points[0].y * 96);
    contour->closed = 1;
    return contour;
  }
  CDW_KoltObject* Add(const std::vector<std::vector<ScPoint>>& contours) {
    auto* object = new CDW_KoltObjectShape();
    for (const auto& points : contours) object->GetPathList()->AppendPath(Contour(points));
    object->UpdateBoundsFromPaths();
    EXPECT_TRUE(page->AddObject(object, 0, nullptr));
    return object;
  }

  // Sends the page's objects as one colour job; the parsed cut strokes.
  std::vector<kolt::test::Polyline> Send(std::size_t objects) {
    TDW_KoltOutputArea area;
    area.left = 0, area.top = 0, area.right = 10, area.bottom = 10;
    TDW_CutJobList list;
    EXPECT_TRUE(list.BuildFromPage(&document, page, area)) << "missing steps " << list.GetMissingSteps();
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    list.colorGroups.CollectCheckedObjects(job->objects);
    EXPECT_EQ(job->objects.size(), objects);
    list.Add(job);
    cutter.settings.jobDocument = &document;
    cutter.settings.jobColorJob = job;
    cutter.settings.jobList = &list;
    ScQel driver;
    kolt::test::RecordingProgress progress;
    EXPECT_TRUE(driver.SendJob(&cutter.settings, &progress)) << driver.error;
    const kolt::test::PlotStream plot = kolt::test::ParseSemicolon(driver.record->bytes);
    EXPECT_TRUE(plot.unknown.empty());
    return kolt::test::CutStrokes(plot.strokes);
  }
};

TEST_F(ShadowCutOrder, StyledShapesAreCutAlongWhatTheirStyleShows) {
  // A shadowed square, a rounded shadow a quarter inch wide.
  CDW_KoltObject* shadowed = Add({ScSquare(1, 1, 3, 3)});
  shadowed->SetShadowSize(0.25);
  shadowed->SetShadowType(kShadowRounded, false);
  ASSERT_TRUE(shadowed->SetStyle(kStyleShadow, true));
  ASSERT_NE(shadowed->GetShadowObject(), nullptr);
  const std::vector<PointD> shadow = ScGeosGrown(ScSquare(1, 1, 3, 3), {}, 0.25);

  // A blackout square with a hole: the hole is not cut.
  CDW_KoltObject* blackout = Add({ScSquare(5, 1, 7, 3), ScSquare(5.5, 1.5, 6.5, 2.5)});
  blackout->SetStyle(kStyleBlackout, true);

  // A shadow blackout square with a hole: the outer contour of its shadow alone.
  CDW_KoltObject* both = Add({ScSquare(1, 5, 3, 7), ScSquare(1.5, 5.5, 2.5, 6.5)});
  both->SetShadowSize(0.125);
  both->SetShadowType(kShadowRounded, false);
  ASSERT_TRUE(both->SetStyle(kStyleShadowBlackout, true));
  const std::vector<PointD> bothShadow = ScGeosGrown(ScSquare(1, 5, 3, 7), ScSquare(1.5, 5.5, 2.5, 6.5), 0.125);

  const std::vector<kolt::test::Polyline> cuts = Send(3);
  EXPECT_EQ(cuts.size(), 3u) << "one outline per shape, no holes";
  const Outline expected = {shadow, ScDevice(ScSquare(5, 1, 7, 3)), bothShadow};
  // Three device units (a few thousandths of an inch) for the shadow's curves.
  const double tolerance = 3;
  EXPECT_LE(kolt::test::StrayDistance(kolt::test::CutSamples(cuts, 2), expected), tolerance)
      << "a cut strays from the styled outlines (an own outline or a hole is cut)";
  EXPECT_LE(kolt::test::UncutDistance(expected, cuts), tolerance) << "part of a styled outline is not cut";
}

TEST_F(ShadowCutOrder, AShadowOutlineSetOnTheObjectIsWhatIsCut) {
  // The shadow outline placed by hand: a square grown by half an inch with straight corners.
  CDW_KoltObject* shape = Add({ScSquare(2, 2, 3, 3)});
  ASSERT_TRUE(shape->SetStyle(kStyleShadow, false));
  auto* outline = new CDW_KoltObjectShape();
  outline->GetPathList()->AppendPath(Contour(ScSquare(1.5, 1.5, 3.5, 3.5)));
  outline->UpdateBoundsFromPaths();
  shape->SetShadowObject(outline);

  const std::vector<kolt::test::Polyline> cuts = Send(1);
  ASSERT_EQ(cuts.size(), 1u);
  const Outline expected = {ScDevice(ScSquare(1.5, 1.5, 3.5, 3.5))};
  EXPECT_LE(kolt::test::StrayDistance(kolt::test::CutSamples(cuts, 2), expected), 1.0);
  EXPECT_LE(kolt::test::UncutDistance(expected, cuts), 1.0);
}

}  // namespace
