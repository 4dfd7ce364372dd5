// The knife driven by scripted drags on an offscreen canvas: a cut splits shapes (holes too) into
// pieces whose areas, measured by GEOS, add up to the original's; every cut is one step labelled
// 4092 that undo takes back exactly; Esc cuts like a release; Shift keeps the line at 45-degree
// steps; a click, a line outside every object and a line through bounds that misses the outline
// change nothing and record nothing; locked objects are never cut.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "canvas/tools/CDW_KoltToolUI_Cut.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ToolTest;

namespace {

using Ring = std::vector<CDW_PointD>;

// The drawn outline of a contour, cubics sampled, closed by its chord.
Ring Sampled(const CDW_KoltPath& contour) {
  Ring ring;
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i]->IsAnchor()) {
      ring.push_back(PointOf(nodes[i]));
      continue;
    }
    if (i + 2 >= nodes.size() || ring.empty()) break;
    const CDW_PointD p0 = ring.back(), p1 = PointOf(nodes[i]), p2 = PointOf(nodes[i + 1]), p3 = PointOf(nodes[i + 2]);
    for (int k = 1; k <= 64; ++k) ring.push_back(CDW_KoltPath::EvaluateCubic(p0, p1, p2, p3, k / 64.0f));
    i += 2;
  }
  return ring;
}

// GEOS's area of the even-odd region of an object's contours (each closed by its chord).
double EvenOddArea(const CDW_KoltObject& object) {
  GEOSContextHandle_t geos = GEOS_init_r();
  GEOSGeometry* region = nullptr;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    Ring ring = Sampled(*contour);
    if (ring.size() < 3) continue;
    ring.push_back(ring.front());
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(ring.size()), 2);
    for (unsigned i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(geos, sequence, i, ring[i].x, ring[i].y);
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos, sequence);
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos, shell, nullptr, 0);
    GEOSGeometry* valid = GEOSMakeValid_r(geos, polygon);
    GEOSGeom_destroy_r(geos, polygon);
    if (region == nullptr) {
      region = valid;
    } else {
      GEOSGeometry* next = GEOSSymDifference_r(geos, region, valid);
      GEOSGeom_destroy_r(geos, region);
      GEOSGeom_destroy_r(geos, valid);
      region = next;
    }
  }
  double area = 0;
  if (region != nullptr) {
    GEOSArea_r(geos, region, &area);
    GEOSGeom_destroy_r(geos, region);
  }
  GEOS_finish_r(geos);
  return area;
}

// Names equal and bounds within rounding (a page read back recomputes curve bounds).
void ExpectSamePage(const kolt::test::PageObjects& expected, const kolt::test::PageObjects& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::get<0>(expected[i]), std::get<0>(actual[i]));
    EXPECT_NEAR(std::get<1>(expected[i]), std::get<1>(actual[i]), 1e-6);
    EXPECT_NEAR(std::get<2>(expected[i]), std::get<2>(actual[i]), 1e-6);
    EXPECT_NEAR(std::get<3>(expected[i]), std::get<3>(actual[i]), 1e-6);
    EXPECT_NEAR(std::get<4>(expected[i]), std::get<4>(actual[i]), 1e-6);
  }
}

// The childless objects under an object, itself when it has none.
void Leaves(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  if (object->GetChildren().empty()) {
    out.push_back(object);
    return;
  }
  for (CDW_KoltObject* child : object->GetChildren()) Leaves(child, out);
}

class KnifeTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    tool = std::make_unique<CDW_KoltToolUI_Cut>(mat.get());
  }
  void TearDown() override {
    tool.reset();
    ToolTest::TearDown();
  }
  CDW_KoltObject* AddShape(const std::function<void(CDW_KoltPathList&)>& build, const char* name) {
    auto* shape = new CDW_KoltObjectShape();
    build(*shape->GetPathList());
    shape->UpdateBounds();
    shape->SetName(CDW_String(name));
    Page().AddObject(shape, 0, nullptr);
    return shape;
  }
  std::vector<CDW_KoltObject*> PageLeaves() {
    std::vector<CDW_KoltObject*> out;
    for (CDW_KoltObject* object : Page().GetRoot()->GetChildren()) Leaves(object, out);
    return out;
  }
  double TotalArea() {
    double sum = 0;
    for (CDW_KoltObject* leaf : PageLeaves()) sum += EvenOddArea(*leaf);
    return sum;
  }

  std::unique_ptr<CDW_KoltToolUI_Cut> tool;
};

TEST_F(KnifeTool, CutsSplitShapesIntoPiecesWhoseAreasAddUp) {
  struct Case {
    const char* what;
    std::function<void(CDW_KoltPathList&)> build;  // internal units
    double ax, ay, bx, by;                          // the drag, inches
    bool cancel;                                    // Esc instead of a release
    int pieces;                                     // leaves afterwards
  };
  const std::vector<Case> cases = {
      {"rectangle, straight down the middle",
       [](CDW_KoltPathList& l) {
         const double r[4] = {96, 96, 288, 192};
         l.AddRect(r);
       },
       2, 0.5, 2, 2.5, false, 2},
      {"rectangle with a hole, slanted through the hole",
       [](CDW_KoltPathList& l) {
         const double outer[4] = {96, 96, 384, 384}, inner[4] = {192, 192, 288, 288};
         l.AddRect(outer);
         l.AddRect(inner);
       },
       1.5, 0.5, 3.0, 4.5, false, 2},
      {"circle, cut by Esc", [](CDW_KoltPathList& l) {
         const double r[4] = {96, 96, 288, 288};
         l.AddCircle(r);
       },
       0.5, 1.5, 3.5, 2.5, true, 2},
      {"ring of two circles, across both",
       [](CDW_KoltPathList& l) {
         const double outer[4] = {96, 96, 384, 384}, inner[4] = {168, 168, 312, 312};
         l.AddCircle(outer);
         l.AddCircle(inner);
       },
       0.5, 2.4, 4.5, 2.6, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner->History()->Clear();
    CDW_KoltObject* shape = AddShape(c.build, c.what);
    const double area = EvenOddArea(*shape);
    ASSERT_GT(area, 0);
    const auto before = PageState();
    DragTool(*tool, c.ax, c.ay, c.bx, c.by, {}, c.cancel);
    const std::vector<CDW_KoltObject*> leaves = PageLeaves();
    EXPECT_EQ(static_cast<int>(leaves.size()), c.pieces);
    for (CDW_KoltObject* leaf : leaves) EXPECT_GT(EvenOddArea(*leaf), 1.0) << "a piece without area";
    EXPECT_NEAR(TotalArea(), area, 1e-3 * area + 1.0);
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), "Cut Shapes");
    EXPECT_EQ(Selection().Count(), 0);
    ASSERT_TRUE(owner->History()->Undo());
    ExpectSamePage(before, PageState());
    EXPECT_NEAR(TotalArea(), area, 1e-9 * area);
    ASSERT_TRUE(owner->History()->Redo());
    EXPECT_EQ(static_cast<int>(PageLeaves().size()), c.pieces);
    for (CDW_KoltObject* o : std::vector<CDW_KoltObject*>(Page().GetRoot()->GetChildren())) Page().DeleteObject(o, nullptr);
  }
}

TEST_F(KnifeTool, OneLineCutsEveryObjectItCrossesAsOneStep) {
  AddRect(1, 1, 1, 1, "left");
  AddRect(3, 1, 1, 1, "right");
  AddRect(1, 4, 1, 1, "elsewhere");
  const double area = TotalArea();
  DragTool(*tool, 0.5, 1.5, 4.5, 1.5, {}, false);
  EXPECT_EQ(PageLeaves().size(), 5u);
  EXPECT_NEAR(TotalArea(), area, 1e-3 * area + 1.0);
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(KnifeTool, DegenerateDragsAndLockedObjectsChangeNothing) {
  CDW_KoltObject* rect = AddRect(1, 1, 2, 2, "rect");
  AddShape(
      [](CDW_KoltPathList& l) {
        const double r[4] = {480, 96, 672, 288};
        l.AddCircle(r);
      },
      "circle");
  Selection().Add(rect, false, false);
  const auto before = PageState();
  struct Case {
    const char* what;
    double ax, ay, bx, by;
  };
  const std::vector<Case> cases = {
      {"a click inside a shape", 2, 2, 2, 2},
      {"a line outside every object", 0.2, 6, 8, 6.5},
      {"a line across the circle's bounds that misses its outline", 5.05, 1.3, 5.3, 1.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragTool(*tool, c.ax, c.ay, c.bx, c.by, {}, false);
    EXPECT_EQ(PageState(), before);
    EXPECT_EQ(StepCount(), 0);
    // The selection was cleared before the test and stays empty.
    EXPECT_EQ(Selection().Count(), 0);
  }
  rect->SetLocked(true);
  DragTool(*tool, 2, 0.5, 2, 3.5, {}, false);
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
}

TEST(KnifeLine, ShiftTakesWholeDegreesToSteps45Apart) {
  struct Case {
    double degrees, expected;
  };
  // Just above the whole degree, so the sine and cosine do not land a hair below it.
  for (const Case& c : {Case{22.9, 0}, Case{23.000001, 45}, Case{-22.9, 0}, Case{-23.000001, -45}, Case{67.9, 45},
                        Case{68.000001, 90}, Case{179.0, 180}, Case{-100, -90}}) {
    SCOPED_TRACE(c.degrees);
    const double r = c.degrees * M_PI / 180;
    const CDW_PointD start(1, 2);
    const CDW_PointD end = CDW_KoltToolUI_Cut::ConstrainAngle(start, {1 + 2 * std::cos(r), 2 + 2 * std::sin(r)});
    EXPECT_NEAR(std::hypot(end.x - 1, end.y - 2), 2.0, 1e-12);
    EXPECT_NEAR(std::atan2(end.y - 2, end.x - 1) * 180 / M_PI, c.expected, 1e-9);
  }
  // No length: the end stays.
  const CDW_PointD same = CDW_KoltToolUI_Cut::ConstrainAngle({1, 1}, {1, 1});
  EXPECT_EQ(same.x, 1);
  EXPECT_EQ(same.y, 1);
}

TEST_F(KnifeTool, AShiftDragCutsAlongTheSnappedLine) {
  // From (0.5, 2) at about 10 degrees: the cut runs level through the square, two equal halves.
  AddRect(1, 1.5, 2, 1, "square");
  const auto d = DragTool(*tool, 0.5, 2.0, 4.0, 2.0 + 3.5 * std::tan(10 * M_PI / 180), {kKeyCodeShift}, false);
  double x = 0, y = 0;
  mat->ViewToDocument(d.x0, d.y0, x, y);
  std::vector<double> areas;
  for (CDW_KoltObject* leaf : PageLeaves()) areas.push_back(EvenOddArea(*leaf));
  ASSERT_EQ(areas.size(), 2u);
  std::sort(areas.begin(), areas.end());
  std::vector<double> expected{(y - 1.5) * 96 * 192, (2.5 - y) * 96 * 192};
  std::sort(expected.begin(), expected.end());
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(areas[i], expected[i], 1.0) << i;
}

}  // namespace
