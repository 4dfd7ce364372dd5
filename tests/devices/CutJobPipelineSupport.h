// A page sent to the machine the way the program does it, for the cut-job tests: shapes drawn in
// inches on a page, the colour-job list built with the start-up's shape services, the job sent
// through the Qel driver into a recorded stream, and GEOS reference outlines in device units.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cstddef>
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

namespace kolt::test::cutjob {

struct InchPoint {
  double x, y;  // inches
};

class Qel : public RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder> {};

// The fixture's cutter: 1000 x 1500 units per inch, no turn.
constexpr double kUnitsX = 1000;
constexpr double kUnitsY = 1500;

// A closed GEOS ring through the points (inches).
inline GEOSGeometry* GeosRing(GEOSContextHandle_t h, const std::vector<InchPoint>& points) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(points.size() + 1), 2);
  for (std::size_t i = 0; i <= points.size(); ++i)
    GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), points[i % points.size()].x, points[i % points.size()].y);
  return GEOSGeom_createLinearRing_r(h, seq);
}

// The exterior ring of a polygon in inches, in device units.
inline std::vector<PointD> GeosExteriorDevice(GEOSContextHandle_t h, const GEOSGeometry* polygon) {
  std::vector<PointD> line;
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, polygon));
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(h, seq, &size);
  for (unsigned i = 0; i < size; ++i) {
    double x = 0, y = 0;
    GEOSCoordSeq_getXY_r(h, seq, i, &x, &y);
    line.push_back({x * kUnitsX, y * kUnitsY});
  }
  return line;
}

// A page of the fixture's document with what the program's start-up registers for output; the
// object services are put back afterwards.
class PipelineTest : public DriverJobTest {
 protected:
  TDW_KoltDocument document;
  TDW_KoltPage* page = new TDW_KoltPage(&document);
  TDW_ObjectServices saved;
  RecordingProgress progress;  // outlives the drivers, which keep a pointer to it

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

  static std::vector<InchPoint> Square(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  }
  // Inches to the fixture cutter's units.
  static std::vector<PointD> Device(const std::vector<InchPoint>& points, bool closed) {
    std::vector<PointD> line;
    for (const InchPoint& p : points) line.push_back({p.x * kUnitsX, p.y * kUnitsY});
    if (closed) line.push_back(line.front());
    return line;
  }
  static CDW_KoltPath* Contour(const std::vector<InchPoint>& points) {
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(points[0].x * 96, points[0].y * 96);
    for (std::size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].x * 96, points[i].y * 96);
    contour->LineTo(points[0].x * 96, points[0].y * 96);
    contour->closed = 1;
    return contour;
  }
  CDW_KoltObject* Add(const std::vector<std::vector<InchPoint>>& contours) {
    auto* object = new CDW_KoltObjectShape();
    for (const auto& points : contours) object->GetPathList()->AppendPath(Contour(points));
    object->UpdateBoundsFromPaths();
    EXPECT_TRUE(page->AddObject(object, 0, nullptr));
    return object;
  }

  // The page inside a 10 x 10 inch area.
  bool BuildList(TDW_CutJobList& list) {
    TDW_KoltOutputArea area;
    area.left = 0, area.top = 0, area.right = 10, area.bottom = 10;
    return list.BuildFromPage(&document, page, area);
  }
  // The list's checked objects as one colour job, the one the cutter's settings send.
  TDW_CutColorJob* AddCheckedJob(TDW_CutJobList& list) {
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    list.colorGroups.CollectCheckedObjects(job->objects);
    list.Add(job);
    cutter.settings.jobDocument = &document;
    cutter.settings.jobColorJob = job;
    cutter.settings.jobList = &list;
    return job;
  }
  bool SendJob(Qel& driver) { return driver.SendJob(&cutter.settings, &progress); }
};

}  // namespace kolt::test::cutjob
