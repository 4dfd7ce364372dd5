// The distort tool on an offscreen canvas: its mapping agrees with OpenCV's perspective transform
// of the base rectangle onto the quadrilateral; corner drags map the converted outline onto the
// corners; quadrilaterals with three collinear corners or crossing edges leave the corners and the
// objects as they were; a distortion of several drags is one undo step that undo takes back exactly.
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI_Distort.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

using DistortQuad = std::array<CDW_PointD, 4>;

// OpenCV's image of (x, y) (internal units) under the transform taking the base rectangle's
// corners onto the quadrilateral's.
CDW_PointD OpenCvImage(const double base[4], const DistortQuad& quad, double x, double y) {
  const double bx = base[0] * 96, by = base[1] * 96, bw = base[2] * 96, bh = base[3] * 96;
  const cv::Point2f src[4] = {{float(bx), float(by)}, {float(bx + bw), float(by)}, {float(bx + bw), float(by + bh)},
                              {float(bx), float(by + bh)}};
  cv::Point2f dst[4];
  for (int i = 0; i < 4; ++i) dst[i] = {float(quad[i].x * 96), float(quad[i].y * 96)};
  const cv::Mat h = cv::getPerspectiveTransform(src, dst);
  const double w = h.at<double>(2, 0) * x + h.at<double>(2, 1) * y + h.at<double>(2, 2);
  return {(h.at<double>(0, 0) * x + h.at<double>(0, 1) * y + h.at<double>(0, 2)) / w,
          (h.at<double>(1, 0) * x + h.at<double>(1, 1) * y + h.at<double>(1, 2)) / w};
}

CDW_PointD DistortImage(const TDW_Matrix3x3& m, double x, double y) {
  CDW_PointD p;
  m.TransformPointProjective(x, y, p.x, p.y);
  return p;
}

TEST(DistortMapping, AgreesWithOpenCvPerspectiveTransform) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> jitter(-0.9, 0.9);
  const double base[4] = {1, 2, 3, 2};  // x, y, width, height (inches)
  std::vector<DistortQuad> quads = {
      {{{1, 2}, {4, 2}, {4, 4}, {1, 4}}},              // the base itself
      {{{1, 2}, {4, 2}, {6, 5.5}, {1, 4}}},            // P2 pulled out: a trapezoid-like quad
      {{{0.5, 1}, {5, 2.5}, {3.5, 4.5}, {1.5, 3.8}}},  // all four moved
  };
  while (quads.size() < 40) {
    DistortQuad q = {{{1 + jitter(random), 2 + jitter(random)}, {4 + jitter(random), 2 + jitter(random)},
               {4 + jitter(random), 4 + jitter(random)}, {1 + jitter(random), 4 + jitter(random)}}};
    if (CDW_KoltToolUI_Distort::IsStrictlyConvex(q)) quads.push_back(q);
  }
  for (const DistortQuad& quad : quads) {
    TDW_Matrix3x3 m;
    ASSERT_TRUE(CDW_KoltToolUI_Distort::ComputeMapping(base, quad, m));
    // The base corners land on the corners exactly; inner points where OpenCV puts them (it
    // takes float points, hence the tolerance).
    for (int i = 0; i < 4; ++i) {
      const double cx = (base[0] + (i == 1 || i == 2 ? base[2] : 0)) * 96;
      const double cy = (base[1] + (i >= 2 ? base[3] : 0)) * 96;
      const CDW_PointD p = DistortImage(m, cx, cy);
      EXPECT_NEAR(p.x, quad[i].x * 96, 1e-7);
      EXPECT_NEAR(p.y, quad[i].y * 96, 1e-7);
    }
    for (double fx : {0.1, 0.37, 0.5, 0.9})
      for (double fy : {0.05, 0.5, 0.72}) {
        const double x = (base[0] + fx * base[2]) * 96, y = (base[1] + fy * base[3]) * 96;
        const CDW_PointD ours = DistortImage(m, x, y), theirs = OpenCvImage(base, quad, x, y);
        EXPECT_NEAR(ours.x, theirs.x, 1e-3) << fx << ", " << fy;
        EXPECT_NEAR(ours.y, theirs.y, 1e-3) << fx << ", " << fy;
      }
  }
}

TEST(DistortMapping, DegenerateQuadsHaveNoMapping) {
  const double base[4] = {1, 1, 2, 2};
  struct Case {
    const char* what;
    DistortQuad quad;
  };
  const Case cases[] = {
      {"P0 on the diagonal P1 - P3", {{{2, 2}, {3, 1}, {3, 3}, {1, 3}}}},
      {"P2 on the diagonal P1 - P3", {{{1, 1}, {3, 1}, {2, 2}, {1, 3}}}},
      {"P0, P1, P2 collinear", {{{3, 0.5}, {3, 1}, {3, 3}, {1, 3}}}},
      {"crossing edges", {{{1, 1}, {3, 1}, {1, 3}, {3, 3}}}},
      {"two corners on one point", {{{1, 1}, {1, 1}, {3, 3}, {1, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(CDW_KoltToolUI_Distort::IsStrictlyConvex(c.quad));
  }
  TDW_Matrix3x3 m;
  EXPECT_FALSE(CDW_KoltToolUI_Distort::ComputeMapping(base, cases[0].quad, m));
  EXPECT_FALSE(CDW_KoltToolUI_Distort::ComputeMapping(base, cases[1].quad, m));
  EXPECT_FALSE(CDW_KoltToolUI_Distort::ComputeMapping(base, cases[4].quad, m));
  // An empty base rectangle (a vertical line's bounds) has no mapping either.
  const double line[4] = {1, 1, 0, 2};
  EXPECT_FALSE(CDW_KoltToolUI_Distort::ComputeMapping(line, {{{1, 1}, {2, 1}, {2, 3}, {1, 3}}}, m));
}

class DistortTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // 96 view pixels to the inch: whole-pixel drags move corners by exact amounts.
    mat->SetZoomFactor(1.0);
    tool = std::make_unique<CDW_KoltToolUI_Distort>(mat.get());
  }
  void TearDown() override {
    tool.reset();
    ToolTest::TearDown();
  }
  // A filled outline through the points (inches), on the page.
  CDW_KoltObject* AddPolygon(const std::vector<CDW_PointD>& points, const char* name) {
    auto* shape = new CDW_KoltObjectShape();
    CDW_KoltPathList* list = shape->GetPathList();
    list->MoveTo(points[0].x * 96, points[0].y * 96, 0);
    for (std::size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].x * 96, points[i].y * 96);
    list->EndPath(CDW_KoltPathList::kEndClose);
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    shape->SetFillColor(0x00FF00);
    shape->SetName(CDW_String(name));
    Page().AddObject(shape, 0, nullptr);
    return shape;
  }
  // A click (no drag) at a point in inches.
  void Click(double x, double y) {
    ToView(x, y, mat->mouseX, mat->mouseY);
    tool->MouseDown(mat->mouseX, mat->mouseY, 0);
  }
  // Presses on corner k's handle and drags it by (dx, dy) view pixels; cancel answers Esc.
  // direct: one tracking step to the end, no stop halfway.
  void DragCorner(int k, int dx, int dy, bool cancel = false, bool direct = false) {
    int vx, vy;
    ToView(tool->GetCorners()[k].x, tool->GetCorners()[k].y, vx, vy);
    ScriptedTracking script(*mat);
    if (!direct) script.Add({vx + dx / 2, vy + dy / 2, kMouseTrackingMouseDragged, {}});
    script.Add({vx + dx, vy + dy, cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased, {}});
    mat->mouseX = vx;
    mat->mouseY = vy;
    tool->MouseDown(vx, vy, 0);
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
  }
  // The anchors of the selected outline (internal units).
  std::vector<CDW_PointD> Anchors() {
    std::vector<CDW_PointD> out;
    for (CDW_KoltObject* object : Selection().objects)
      for (CDW_KoltPath* contour : object->GetPathList()->paths)
        for (CDW_KoltPathNode* node : contour->nodes)
          if (node->IsAnchor()) out.emplace_back(node->x, node->y);
    return out;
  }
  std::unique_ptr<CDW_KoltToolUI_Distort> tool;
};

// Corners from (1,1) to (3,3); the arrow point (2,2) lies inside.
const std::vector<CDW_PointD> kDistortArrow = {{1, 1}, {3, 1}, {2, 2}, {3, 3}, {1, 3}};

TEST_F(DistortTool, ClickingLaysTheCornersOnTheBoundsAndACornerDragMapsTheOutline) {
  ASSERT_EQ(mat->GetZoom(), 1.0);
  AddPolygon(kDistortArrow, "arrow");
  Click(1.5, 2.5);
  ASSERT_EQ(Selection().Count(), 1);
  const DistortQuad start = {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(tool->GetCorners()[i].x, start[i].x);
    EXPECT_DOUBLE_EQ(tool->GetCorners()[i].y, start[i].y);
  }
  // P2 far right and down: P0, P1 and P3 stay.
  DragCorner(2, 96, 48);
  const DistortQuad quad = tool->GetCorners();
  EXPECT_TRUE(tool->IsActive());
  for (int i : {0, 1, 3}) EXPECT_DOUBLE_EQ(quad[i].x, start[i].x);
  EXPECT_NEAR(quad[2].x, 4, 1e-12);
  EXPECT_NEAR(quad[2].y, 3.5, 1e-12);
  double base[4];
  tool->GetBaseRect(base);
  // The converted outline may repeat its first point to close.
  const std::vector<CDW_PointD> anchors = Anchors();
  ASSERT_GE(anchors.size(), kDistortArrow.size());
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    const CDW_PointD& from = kDistortArrow[i % kDistortArrow.size()];
    const CDW_PointD expected = OpenCvImage(base, quad, from.x * 96, from.y * 96);
    EXPECT_NEAR(anchors[i].x, expected.x, 1e-3) << i;
    EXPECT_NEAR(anchors[i].y, expected.y, 1e-3) << i;
  }
  // Nothing is on the history until the distortion closes.
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(DistortTool, DegenerateDragsLeaveCornersAndObjectsUnchanged) {
  AddPolygon(kDistortArrow, "arrow");
  Click(1.5, 2.5);
  struct Case {
    const char* what;
    int corner, dx, dy;
  };
  const Case cases[] = {
      {"P0 onto the diagonal P1 - P3", 0, 96, 96},
      {"P0 across the diagonal", 0, 144, 144},
      {"P0 onto the line of P1 and P2 (three collinear)", 0, 192, -48},
      {"P0 beyond P2 (crossing edges)", 0, 300, 300},
      {"P2 onto the diagonal", 2, -96, -96},
      {"P1 beyond P3 (crossing edges)", 1, -288, 288},
  };
  // One valid drag first, so that the object has been converted.
  DragCorner(3, -24, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DistortQuad before = tool->GetCorners();
    const std::vector<CDW_PointD> anchors = Anchors();
    DragCorner(c.corner, c.dx, c.dy, false, true);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(tool->GetCorners()[i].x, before[i].x) << i;
      EXPECT_EQ(tool->GetCorners()[i].y, before[i].y) << i;
    }
    const std::vector<CDW_PointD> after = Anchors();
    ASSERT_EQ(after.size(), anchors.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_NEAR(after[i].x, anchors[i].x, 1e-9);
      EXPECT_NEAR(after[i].y, anchors[i].y, 1e-9);
    }
  }
}

TEST_F(DistortTool, ADistortionOfSeveralDragsIsOneStepAndUndoIsExact) {
  AddPolygon(kDistortArrow, "arrow");
  AddRect(6, 6, 1, 1, "other");
  const kolt::test::PageObjects before = PageState();
  std::vector<CDW_PointD> original;
  Click(1.5, 2.5);
  original = Anchors();
  DragCorner(2, 96, 48);
  DragCorner(0, -30, -20);
  // Dragging inside the selection moves all four corners together.
  const DistortQuad moved = tool->GetCorners();
  {
    int vx, vy;
    ToView(1.5, 2.0, vx, vy);
    ScriptedTracking script(*mat);
    script.Add({vx + 48, vy + 96, kMouseTrackingMouseReleased, {}});
    mat->mouseX = vx;
    mat->mouseY = vy;
    tool->MouseDown(vx, vy, 0);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(tool->GetCorners()[i].x, moved[i].x + 0.5, 1e-12);
    EXPECT_NEAR(tool->GetCorners()[i].y, moved[i].y + 1.0, 1e-12);
  }
  EXPECT_EQ(StepCount(), 0);
  tool->Reset();  // another tool chosen
  EXPECT_FALSE(tool->IsActive());
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_Distort::kUndoLabel));
  EXPECT_NE(PageState(), before);
  ASSERT_TRUE(owner->History()->Undo());
  const kolt::test::PageObjects undone = PageState();
  ASSERT_EQ(undone.size(), before.size());
  for (std::size_t i = 0; i < undone.size(); ++i) {
    EXPECT_EQ(std::get<0>(undone[i]), std::get<0>(before[i]));
    EXPECT_NEAR(std::get<1>(undone[i]), std::get<1>(before[i]), 1e-9);
    EXPECT_NEAR(std::get<4>(undone[i]), std::get<4>(before[i]), 1e-9);
  }
  // The outline is back node for node.
  Selection().Clear();
  Selection().Add(Page().GetRoot()->GetChildren().front(), false, false);
  const std::vector<CDW_PointD> restored = Anchors();
  ASSERT_EQ(restored.size(), original.size());
  for (std::size_t i = 0; i < restored.size(); ++i) {
    EXPECT_DOUBLE_EQ(restored[i].x, original[i].x);
    EXPECT_DOUBLE_EQ(restored[i].y, original[i].y);
  }
}

TEST_F(DistortTool, EscKeepsTheCornersWhereTheyAreAndAnEmptySelectionHasNoHandles) {
  AddPolygon(kDistortArrow, "arrow");
  // Nothing selected: a press where a corner would be starts a marquee, not a corner drag.
  int vx, vy;
  ToView(0.5, 0.5, vx, vy);
  mat->mouseX = vx;
  mat->mouseY = vy;
  tool->MouseDown(vx, vy, 0);
  EXPECT_FALSE(tool->IsActive());
  Click(1.5, 2.5);
  DragCorner(1, 48, -24, true);
  EXPECT_EQ(mat->GetFeedbackKind(), 0);
  // The halfway point was the last one tracked before Esc.
  EXPECT_NEAR(tool->GetCorners()[1].x, 3.25, 1e-12);
  EXPECT_NEAR(tool->GetCorners()[1].y, 0.875, 1e-12);
  tool->Reset();
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(DistortTool, ChoosingTheToolLaysTheFrameOnTheSelectionAndTheCanvasReadsIt) {
  CDW_KoltObject* arrow = AddPolygon(kDistortArrow, "arrow");
  double corners[8];
  int active = -1, size = 0;
  // The distort tool not chosen yet: no frame to draw.
  EXPECT_FALSE(mat->GetDistortHandles(corners, active, size));
  Selection().Add(arrow, false, true);
  mat->SelectToolById(kToolDistort, true);
  ASSERT_TRUE(mat->GetDistortHandles(corners, active, size));
  const double expected[8] = {1, 1, 3, 1, 3, 3, 1, 3};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(corners[i], expected[i]) << i;
  EXPECT_EQ(active, 0);
  EXPECT_GT(size, 0);
}

}  // namespace
