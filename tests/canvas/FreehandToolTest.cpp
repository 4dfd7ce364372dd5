// The freehand tool driven by scripted drags on an offscreen canvas: the stroke's thinning keeps
// exactly the points GEOS's Douglas-Peucker keeps at 1 internal unit, a straight drag is one
// segment, the shape takes the draw style's stroke and no fill, one add-object step each, and
// Esc finishes the stroke like a release.
#include <geos_c.h>

#include <cmath>

#include "canvas/tools/CDW_KoltToolUI_Freehand.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DrawStyle.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

using Points = std::vector<CDW_PointD>;

// GEOS's Douglas-Peucker of an open run.
Points GeosThinned(const Points& run, double tolerance) {
  GEOSContextHandle_t geos = GEOS_init_r();
  GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(run.size()), 2);
  for (unsigned i = 0; i < run.size(); ++i) GEOSCoordSeq_setXY_r(geos, sequence, i, run[i].x, run[i].y);
  GEOSGeometry* line = GEOSGeom_createLineString_r(geos, sequence);
  GEOSGeometry* thinned = GEOSSimplify_r(geos, line, tolerance);
  Points out;
  const GEOSCoordSequence* kept = GEOSGeom_getCoordSeq_r(geos, thinned);
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(geos, kept, &size);
  for (unsigned i = 0; i < size; ++i) {
    double x = 0, y = 0;
    GEOSCoordSeq_getXY_r(geos, kept, i, &x, &y);
    out.emplace_back(x, y);
  }
  GEOSGeom_destroy_r(geos, thinned);
  GEOSGeom_destroy_r(geos, line);
  GEOS_finish_r(geos);
  return out;
}

class FreehandTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    smooth_ = GetAppSettings().freehandSmooth;
    style_ = CurrentDrawStyle();
    tool = std::make_unique<CDW_KoltToolUI_DrawFreehand>(mat.get());
  }
  void TearDown() override {
    GetAppSettings().freehandSmooth = smooth_;
    CurrentDrawStyle() = style_;
    tool.reset();
    ToolTest::TearDown();
  }
  // Presses at the first view point, drags through the others and releases (or cancels) at the
  // last; answers the stroke's points in internal units as the tool sees them.
  Points Draw(const std::vector<std::pair<int, int>>& view, bool cancel = false) {
    ScriptedTracking script(*mat);
    for (std::size_t i = 1; i < view.size(); ++i) {
      const bool last = i + 1 == view.size();
      const MouseTrackingResult result = !last ? kMouseTrackingMouseDragged
                                         : cancel ? kMouseTrackingUserCancelled
                                                  : kMouseTrackingMouseReleased;
      script.Add({view[i].first, view[i].second, result, {}});
    }
    mat->mouseX = view.front().first;
    mat->mouseY = view.front().second;
    EXPECT_TRUE(tool->MouseDown(mat->mouseX, mat->mouseY, 0));
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
    EXPECT_EQ(tool->GetStroke(), nullptr);
    Points run;
    for (const auto& [vx, vy] : view) {
      double x = 0, y = 0;
      mat->ViewToDocument(vx, vy, x, y);
      run.emplace_back(x * 96, y * 96);
    }
    if (view.size() == 1) run.push_back(run.front());  // the release repeats the press
    return run;
  }
  static Points Anchors(const CDW_KoltObject* object) {
    Points out;
    for (CDW_KoltPath* contour : object->GetPathList()->paths)
      for (CDW_KoltPathNode* node : contour->nodes)
        if (node->IsAnchor()) out.emplace_back(node->x, node->y);
    return out;
  }
  CDW_KoltObject* Last() { return Page().GetRoot()->GetChildren().back(); }

  double smooth_ = 20;
  TDW_DrawStyle style_;
  std::unique_ptr<CDW_KoltToolUI_DrawFreehand> tool;
};

TEST_F(FreehandTool, ThinningKeepsWhatGeosDouglasPeuckerKeeps) {
  // With no smoothing the fit passes through every kept point, so the anchors are the kept points.
  GetAppSettings().freehandSmooth = 0;
  // At zoom 2 a view pixel is half a unit: one-pixel wiggles go, three-pixel ones stay.
  mat->SetZoomFactor(2.0);
  const std::vector<std::vector<std::pair<int, int>>> strokes = {
      {{200, 200}, {210, 201}, {220, 199}, {230, 200}, {240, 230}, {250, 260}, {262, 262}, {300, 240}},
      {{150, 300}, {160, 290}, {171, 300}, {180, 290}, {190, 300}, {200, 290}},
      {{300, 100}, {305, 103}, {310, 106}, {316, 109}, {400, 160}, {300, 200}, {200, 100}},
  };
  for (const auto& stroke : strokes) {
    SCOPED_TRACE(testing::Message() << "stroke from " << stroke.front().first);
    const Points run = Draw(stroke);
    const Points expected = GeosThinned(run, 1.0);
    const Points anchors = Anchors(Last());
    ASSERT_EQ(anchors.size(), expected.size());
    for (std::size_t i = 0; i < anchors.size(); ++i) {
      EXPECT_NEAR(anchors[i].x, expected[i].x, 1e-9) << "point " << i;
      EXPECT_NEAR(anchors[i].y, expected[i].y, 1e-9) << "point " << i;
    }
  }
  EXPECT_EQ(StepCount(), 3);
}

TEST_F(FreehandTool, AStraightDragIsOneSegmentWithTheStyleStrokeAndNoFill) {
  CurrentDrawStyle().fillType = kFillColor;
  CurrentDrawStyle().strokeType = kStrokeColor;
  CurrentDrawStyle().strokeColor = 0x00123456;
  Draw({{100, 100}, {150, 150}, {200, 200}, {250, 250}});
  ASSERT_EQ(Page().GetRoot()->GetChildren().size(), 1u);
  CDW_KoltObject* shape = Last();
  EXPECT_EQ(Anchors(shape).size(), 2u);
  std::int32_t fill = -1, strokeType = -1;
  std::uint32_t colour = 0;
  shape->GetFillType(fill);
  shape->GetStrokeType(strokeType);
  shape->GetStrokeColor(colour);
  EXPECT_EQ(fill, kFillNone);
  EXPECT_EQ(strokeType, kStrokeColor);
  EXPECT_EQ(colour, 0x00123456u);
  EXPECT_TRUE(Selection().Contains(shape));
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(4009));
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_TRUE(Page().GetRoot()->GetChildren().empty());
  ASSERT_TRUE(owner->History()->Redo());
  EXPECT_EQ(Page().GetRoot()->GetChildren().size(), 1u);
}

TEST_F(FreehandTool, EscAndAStillClickStillAddTheStroke) {
  Draw({{100, 100}, {140, 120}, {180, 100}}, true);
  EXPECT_EQ(Page().GetRoot()->GetChildren().size(), 1u);
  // A click: the press point twice, one degenerate shape at that point.
  Draw({{300, 300}});
  ASSERT_EQ(Page().GetRoot()->GetChildren().size(), 2u);
  const Points anchors = Anchors(Last());
  ASSERT_FALSE(anchors.empty());
  double x = 0, y = 0;
  mat->ViewToDocument(300, 300, x, y);
  for (const CDW_PointD& p : anchors) {
    EXPECT_NEAR(p.x, x * 96, 1e-9);
    EXPECT_NEAR(p.y, y * 96, 1e-9);
  }
  EXPECT_EQ(StepCount(), 2);
}

TEST(FreehandStroke, SmoothingIsNeverNegativeAndAnEmptyStrokeBuildsNothing) {
  CDW_KoltObjectShapeFreehand stroke;
  EXPECT_EQ(stroke.GetSmoothing(), 20.0);
  EXPECT_FALSE(stroke.LastPoint().has_value());
  EXPECT_EQ(stroke.BuildShape(), nullptr);
  for (double value : {-5.0, std::nan("")}) stroke.SetSmoothing(value);
  EXPECT_EQ(stroke.GetSmoothing(), 0.0);
  stroke.AddPoint(1, 2);
  ASSERT_TRUE(stroke.LastPoint().has_value());
  EXPECT_EQ(stroke.LastPoint()->x, 96.0);
  EXPECT_EQ(stroke.LastPoint()->y, 192.0);
}

}  // namespace
