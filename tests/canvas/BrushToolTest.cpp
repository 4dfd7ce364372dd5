// The brush and eraser tools driven by scripted drags on an offscreen canvas. A brush stroke must
// cover what GEOS's buffer of the dragged polyline by the tip's radius covers (round caps and joins
// for the circle, square caps and mitred joins for the square on axis-parallel drags), and an
// eraser stroke must leave what GEOS's difference leaves, both within one pixel at 96 dpi: the
// area of the symmetric difference is at most the outline's length times half a pixel, and no
// point of either outline is more than a pixel and a half from the other. Each stroke is
// one undo step that undoes exactly; hostile tip sizes are held to range; a still click stamps the
// tip once.
#include <geos_c.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "canvas/tools/CDW_KoltObjectShapeFreehandBrush.h"
#include "canvas/tools/CDW_KoltToolTable.h"
#include "canvas/tools/CDW_KoltToolUI_DrawBrush.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DrawStyle.h"
#include "draw/CDW_DrawContext.h"
#include "framework/TDW_AppSettings.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "tests/canvas/ToolTestSupport.h"
#include "tests/shapes/ClipperTestGeometry.h"

using cliptest::Geos;
using cliptest::Ring;
using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

// One pixel at 96 dpi is one internal unit. The traced outline strays on average well under a
// pixel; at a sharp corner the tracer's rounding may cut a little more than one.
constexpr double kBrushAverage = 0.5;
constexpr double kBrushFarthest = 1.5;

// GEOS geometry owned for one scope.
struct BrushGeom {
  BrushGeom(const Geos& g, GEOSGeometry* p) : geos(g), geometry(p) {}
  ~BrushGeom() {
    if (geometry != nullptr) GEOSGeom_destroy_r(geos.Handle(), geometry);
  }
  BrushGeom(const BrushGeom&) = delete;
  BrushGeom& operator=(const BrushGeom&) = delete;
  const Geos& geos;
  GEOSGeometry* geometry;
};

// The region the closed contours of the objects cover (each object even-odd, objects united).
GEOSGeometry* BrushRegionOf(const Geos& geos, const std::vector<CDW_KoltObject*>& objects) {
  GEOSGeometry* region = GEOSGeom_createEmptyPolygon_r(geos.Handle());
  for (const CDW_KoltObject* object : objects) {
    std::vector<Ring> rings;
    for (const CDW_KoltPath* contour : object->GetPathList()->paths)
      if (contour->closed != 0) rings.push_back(cliptest::SampledContour(*contour, 8));
    GEOSGeometry* own = geos.EvenOdd(rings);
    GEOSGeometry* united = GEOSUnion_r(geos.Handle(), region, own);
    GEOSGeom_destroy_r(geos.Handle(), region);
    GEOSGeom_destroy_r(geos.Handle(), own);
    region = united;
  }
  return region;
}

// The tip swept along the polyline (internal units).
GEOSGeometry* BrushSwept(const Geos& geos, const Ring& run, double radius, bool square) {
  GEOSGeometry* line = nullptr;
  if (run.size() == 1) {
    line = GEOSGeom_createPointFromXY_r(geos.Handle(), run[0].x, run[0].y);
  } else {
    line = geos.Line(run, false);
  }
  GEOSGeometry* swept =
      GEOSBufferWithStyle_r(geos.Handle(), line, radius, 64, square ? GEOSBUF_CAP_SQUARE : GEOSBUF_CAP_ROUND,
                            square ? GEOSBUF_JOIN_MITRE : GEOSBUF_JOIN_ROUND, 5.0);
  GEOSGeom_destroy_r(geos.Handle(), line);
  return swept;
}

// The symmetric difference's area per unit of the expected outline's length: how far, on average,
// the result strays from the expected region (internal units, one pixel each).
double BrushAverageStray(const Geos& geos, const GEOSGeometry* result, const GEOSGeometry* expected) {
  BrushGeom difference(geos, GEOSSymDifference_r(geos.Handle(), result, expected));
  BrushGeom boundary(geos, GEOSBoundary_r(geos.Handle(), expected));
  const double length = geos.Length(boundary.geometry);
  return length > 0 ? geos.Area(difference.geometry) / length : std::numeric_limits<double>::infinity();
}

// The farthest either outline strays from the other (internal units).
double BrushFarthestStray(const Geos& geos, const GEOSGeometry* result, const GEOSGeometry* expected) {
  BrushGeom a(geos, GEOSBoundary_r(geos.Handle(), result));
  BrushGeom b(geos, GEOSBoundary_r(geos.Handle(), expected));
  double distance = std::numeric_limits<double>::infinity();
  GEOSHausdorffDistanceDensify_r(geos.Handle(), a.geometry, b.geometry, 0.1, &distance);
  return distance;
}

// Every top-level object's contours, node by node: equal texts mean equal pages.
std::string BrushPageDump(TDW_KoltPage& page) {
  std::ostringstream out;
  out.precision(9);
  for (CDW_KoltObject* object : page.GetRoot()->GetChildren()) {
    out << "object " << object->GetName().GetText() << "\n";
    for (const CDW_KoltPath* contour : object->GetPathList()->paths) {
      out << " contour closed=" << int(contour->closed) << ":";
      for (const CDW_KoltPathNode* node : contour->nodes) out << " " << node->x << "," << node->y;
      out << "\n";
    }
  }
  return out.str();
}

class BrushTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    const TDW_AppSettings& settings = GetAppSettings();
    saved_ = {settings.brushShape, settings.brushThick, settings.eraseShape, settings.eraseThick,
              settings.eraseKeepClosed};
    style_ = CurrentDrawStyle();
    tracer_ = GetStampTracer();
    SetStampTracer(TraceInkMask);
    RegisterEraseOperation();
    brush = std::make_unique<CDW_KoltToolUI_DrawBrush>(mat.get());
    eraser = std::make_unique<CDW_KoltToolUI_Erase>(mat.get());
  }
  void TearDown() override {
    brush.reset();
    eraser.reset();
    SetStampTracer(tracer_);
    CurrentDrawStyle() = style_;
    TDW_AppSettings& settings = GetAppSettings();
    settings.brushShape = saved_.brushShape;
    settings.brushThick = saved_.brushThick;
    settings.eraseShape = saved_.eraseShape;
    settings.eraseThick = saved_.eraseThick;
    settings.eraseKeepClosed = saved_.eraseKeepClosed;
    ToolTest::TearDown();
  }

  // Presses at the first point (inches), drags through the others and releases (or cancels) at
  // the last; answers the stroke's polyline in internal units as the tool saw it.
  Ring Paint(CDW_KoltToolUI& tool, const Ring& inches, bool cancel = false) {
    std::vector<std::pair<int, int>> view;
    for (const CDW_PointD& p : inches) {
      int vx = 0, vy = 0;
      ToView(p.x, p.y, vx, vy);
      view.emplace_back(vx, vy);
    }
    ScriptedTracking script(*mat);
    for (std::size_t i = 1; i < view.size(); ++i) {
      const bool last = i + 1 == view.size();
      const MouseTrackingResult result = !last    ? kMouseTrackingMouseDragged
                                         : cancel ? kMouseTrackingUserCancelled
                                                  : kMouseTrackingMouseReleased;
      script.Add({view[i].first, view[i].second, result, {}});
    }
    mat->mouseX = view.front().first;
    mat->mouseY = view.front().second;
    EXPECT_TRUE(tool.MouseDown(mat->mouseX, mat->mouseY, 0));
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
    Ring run;
    for (const auto& [vx, vy] : view) {
      double x = 0, y = 0;
      mat->ViewToDocument(vx, vy, x, y);
      run.push_back({x * 96, y * 96});
    }
    return run;
  }
  std::vector<CDW_KoltObject*> Objects() { return Page().GetRoot()->GetChildren(); }

  struct Tips {
    std::int32_t brushShape;
    double brushThick;
    std::int32_t eraseShape;
    double eraseThick;
    bool eraseKeepClosed;
  } saved_{};
  TDW_DrawStyle style_;
  TDW_StampTracer tracer_ = nullptr;
  std::unique_ptr<CDW_KoltToolUI_DrawBrush> brush;
  std::unique_ptr<CDW_KoltToolUI_Erase> eraser;
};

struct BrushStrokeCase {
  const char* name;
  int shape;
  double tip;  // inches
  Ring path;   // inches
};

const BrushStrokeCase kBrushStrokes[] = {
    {"circle zigzag", 0, 0.25, {{1, 1}, {2, 1.5}, {2.5, 3}, {4, 3.2}, {4.2, 1.2}}},
    {"small circle arc", 0, 0.1, {{1, 4}, {1.5, 4.6}, {2.2, 4.9}, {3, 4.9}, {3.7, 4.6}, {4.2, 4}}},
    {"big circle loop", 0, 0.6, {{5, 5}, {7, 5}, {7, 7}, {5.5, 7}, {5.5, 4.5}}},
    {"square L", 1, 0.25, {{1, 6}, {4, 6}, {4, 8}}},
    {"square staircase", 1, 0.5, {{6, 1}, {7, 1}, {7, 2}, {8, 2}, {8, 3.5}}},
};

TEST_F(BrushTool, AStrokeCoversTheTipSweptAlongThePathAsOneStep) {
  CurrentDrawStyle().fillType = kFillColor;
  CurrentDrawStyle().fillColor = 0x00335577;
  Geos geos;
  int steps = 0;
  for (const BrushStrokeCase& c : kBrushStrokes) {
    SCOPED_TRACE(c.name);
    Page().Reset();
    owner->History()->Clear();
    steps = 0;
    GetAppSettings().brushShape = c.shape;
    GetAppSettings().brushThick = c.tip;
    const std::string before = BrushPageDump(Page());
    const Ring run = Paint(*brush, c.path);
    ASSERT_EQ(Objects().size(), 1u);
    CDW_KoltObject* shape = Objects().front();
    EXPECT_TRUE(Selection().Contains(shape));
    std::int32_t fill = -1;
    std::uint32_t colour = 0;
    shape->GetFillType(fill);
    shape->GetFillColor(colour);
    EXPECT_EQ(fill, kFillColor);
    EXPECT_EQ(colour, 0x00335577u);

    BrushGeom result(geos, BrushRegionOf(geos, Objects()));
    BrushGeom expected(geos, BrushSwept(geos, run, c.tip * 48, c.shape == 1));
    const double stray = BrushAverageStray(geos, result.geometry, expected.geometry);
    EXPECT_LE(BrushFarthestStray(geos, result.geometry, expected.geometry), kBrushFarthest);
    EXPECT_LE(stray, kBrushAverage) << "result area " << geos.Area(result.geometry) << ", expected "
                                    << geos.Area(expected.geometry);

    EXPECT_EQ(StepCount(), ++steps);
    EXPECT_EQ(LastLabel(), Text(4009));
    const std::string after = BrushPageDump(Page());
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(BrushPageDump(Page()), before);
    ASSERT_TRUE(owner->History()->Redo());
    EXPECT_EQ(BrushPageDump(Page()), after);
  }
}

TEST_F(BrushTool, EscFinishesTheStrokeAsAReleaseDoes) {
  const Ring run = Paint(*brush, {{1, 1}, {2, 2}, {3, 1}}, true);
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(brush->GetStroke(), nullptr);
  Paint(*eraser, {{0.5, 1}, {3.5, 1.2}}, true);
  EXPECT_EQ(StepCount(), 2);
  EXPECT_EQ(LastLabel(), Text(4089));
}

TEST_F(BrushTool, AStillClickStampsTheTipOnceWithoutTracing) {
  SetStampTracer(nullptr);  // one stamp needs no tracer
  for (int shape : {0, 1}) {
    SCOPED_TRACE(shape);
    Page().Reset();
    GetAppSettings().brushShape = shape;
    GetAppSettings().brushThick = 0.5;
    const Ring run = Paint(*brush, {{2, 2}});
    ASSERT_EQ(Objects().size(), 1u);
    const CDW_KoltObject* dot = Objects().front();
    ASSERT_EQ(dot->GetPathList()->PathCount(), 1);
    const CDW_KoltPath* contour = dot->GetPathList()->PathAt(0);
    EXPECT_EQ(contour->closed, 1);
    CDW_KoltObjectShapeFreehandBrush reference;
    reference.SetTip(shape, 0.5);
    ASSERT_EQ(contour->NodeCount(), reference.GetTipContour()->NodeCount());
    for (int i = 0; i < contour->NodeCount(); ++i) {
      EXPECT_NEAR(contour->nodes[i]->x, reference.GetTipContour()->nodes[i]->x + run[0].x - 24, 1e-9) << i;
      EXPECT_NEAR(contour->nodes[i]->y, reference.GetTipContour()->nodes[i]->y + run[0].y - 24, 1e-9) << i;
    }
    const TDW_ObjectRect& b = dot->GetBounds();
    EXPECT_NEAR((b.left + b.right) / 2, run[0].x, 0.5);
    EXPECT_NEAR((b.top + b.bottom) / 2, run[0].y, 0.5);
  }
  // More than one stamp without a tracer gives nothing and records nothing.
  const int steps = StepCount();
  Paint(*brush, {{4, 4}, {5, 4}});
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(StepCount(), steps);
}

TEST_F(BrushTool, TheEraserLeavesTheDifferenceAsOneStepThatUndoesExactly) {
  struct Case {
    const char* name;
    int shape;
    double tip;
    Ring path;
  };
  const Case cases[] = {
      {"circle across", 0, 0.25, {{0.5, 2}, {2.5, 2.3}, {4.5, 2}}},
      {"square notch", 1, 0.5, {{2, 0.5}, {2, 1.6}, {3, 1.6}}},
      {"circle bite out of the corner", 0, 0.8, {{4.2, 0.8}, {3.8, 1.2}}},
  };
  Geos geos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page().Reset();
    owner->History()->Clear();
    AddRect(1, 1, 3, 2, "target");
    AddRect(8, 8, 1, 1, "far");
    GetAppSettings().eraseShape = c.shape;
    GetAppSettings().eraseThick = c.tip;
    GetAppSettings().eraseKeepClosed = true;
    const std::string before = BrushPageDump(Page());
    BrushGeom original(geos, BrushRegionOf(geos, {Objects().front()}));
    const Ring run = Paint(*eraser, c.path);
    ASSERT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), Text(4089));
    EXPECT_EQ(Selection().Count(), 0);
    // The far square is untouched and stays last.
    ASSERT_GE(Objects().size(), 2u);
    EXPECT_STREQ(Objects().back()->GetName().GetText(), "far");
    std::vector<CDW_KoltObject*> cut = Objects();
    cut.pop_back();
    BrushGeom result(geos, BrushRegionOf(geos, cut));
    BrushGeom swept(geos, BrushSwept(geos, run, c.tip * 48, c.shape == 1));
    BrushGeom expected(geos, GEOSDifference_r(geos.Handle(), original.geometry, swept.geometry));
    EXPECT_LE(BrushFarthestStray(geos, result.geometry, expected.geometry), kBrushFarthest);
    EXPECT_LE(BrushAverageStray(geos, result.geometry, expected.geometry), kBrushAverage)
        << "result area " << geos.Area(result.geometry) << ", expected " << geos.Area(expected.geometry);

    const std::string after = BrushPageDump(Page());
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(BrushPageDump(Page()), before);
    ASSERT_TRUE(owner->History()->Redo());
    EXPECT_EQ(BrushPageDump(Page()), after);
  }
}

TEST_F(BrushTool, TheEraserKeepsCutShapesOpenWhenAskedAndAMissRecordsNothing) {
  AddRect(1, 1, 3, 2, "target");
  GetAppSettings().eraseKeepClosed = false;
  GetAppSettings().eraseThick = 0.25;
  Paint(*eraser, {{0.5, 2}, {4.5, 2}});
  ASSERT_EQ(StepCount(), 1);
  ASSERT_FALSE(Objects().empty());
  for (CDW_KoltObject* object : Objects())
    for (const CDW_KoltPath* contour : object->GetPathList()->paths) EXPECT_EQ(contour->closed, 0);

  // A stroke far from everything: no step, nothing changes, the selection is cleared anyway.
  Selection().Add(Objects().front(), false, false);
  const std::string before = BrushPageDump(Page());
  Paint(*eraser, {{8, 8}, {9, 9}});
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(BrushPageDump(Page()), before);
  EXPECT_EQ(Selection().Count(), 0);
}

TEST_F(BrushTool, HostileTipSizesAreHeldToRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double size;
    double expectedUnits;  // the tip the stroke takes
  };
  const Case cases[] = {
      {0, 1}, {-3, 1}, {nan, 24}, {1e300, 24 * 96}, {inf, 24 * 96}, {-inf, 1}, {1e-9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Page().Reset();
    GetAppSettings().brushThick = c.size;
    GetAppSettings().brushShape = 7;  // not a shape: a circle
    Paint(*brush, {{1, 1}, {1.5, 1.2}});
    ASSERT_LE(Objects().size(), 1u);
    if (Objects().empty()) continue;
    const TDW_ObjectRect& b = Objects().front()->GetBounds();
    // No wider than the clamped tip plus the stroke's length and a pixel each side.
    EXPECT_LE(b.right - b.left, c.expectedUnits + 48 + 2);
    EXPECT_GE(b.right - b.left, std::min(c.expectedUnits, 48.0) - 2);
  }

  CDW_KoltObjectShapeFreehandBrush stroke;
  EXPECT_TRUE(stroke.SetTip(1, 0.25));
  EXPECT_FALSE(stroke.SetTip(0, nan));
  EXPECT_EQ(stroke.GetTipShape(), 1);
  EXPECT_EQ(stroke.GetTipSize(), 24);
  EXPECT_TRUE(stroke.SetTip(-5, -1));
  EXPECT_EQ(stroke.GetTipShape(), 0);
  EXPECT_EQ(stroke.GetTipSize(), 1);
  // Points that are not finite or absurdly far are dropped, not stamped towards.
  stroke.AddPoint(1, 1);
  for (double bad : {nan, inf, 1e12}) stroke.AddPoint(bad, 1);
  stroke.AddPoint(1, 1e12);
  EXPECT_EQ(stroke.GetPoints().size(), 1u);
  EXPECT_EQ(stroke.GetNewStamps().size(), 1u);
}

TEST_F(BrushTool, TheTipOutlineFollowsThePointerAndLeavesNothingBehind) {
  GetAppSettings().brushShape = 1;
  GetAppSettings().brushThick = 0.5;
  mat->Refresh(0);
  CDW_DrawContext& display = mat->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  // The square's left edge at the first pointer position, a few pixels either side.
  int cx = 0, cy = 0, ex = 0, ey = 0;
  ToView(3, 3, cx, cy);
  ToView(3 - 0.25, 3, ex, ey);
  std::vector<kolt::test::Rgb> before;
  for (int dx = -2; dx <= 2; ++dx) before.push_back(kolt::test::PixelAt(display, ex + dx, cy));
  mat->mouseX = cx;
  mat->mouseY = cy;
  EXPECT_TRUE(brush->MouseMoved(cx, cy, 0));
  bool inked = false;
  std::ostringstream seen;
  for (int dx = -2; dx <= 2; ++dx) {
    const kolt::test::Rgb c = kolt::test::PixelAt(display, ex + dx, cy);
    seen << c << " ";
    // Drawn in black, antialiased: clearly darker than the mat was.
    inked = inked || c.r + c.g + c.b + 150 < before[dx + 2].r + before[dx + 2].g + before[dx + 2].b;
  }
  EXPECT_TRUE(inked) << seen.str();
  const double* saved = brush->GetSavedOutlineArea();
  EXPECT_NEAR(saved[0], 3 - 0.375, 0.02);
  EXPECT_NEAR(saved[2], 3 + 0.375, 0.02);
  // Elsewhere: the old outline is gone, the pixels are what they were.
  ToView(6, 6, mat->mouseX, mat->mouseY);
  EXPECT_TRUE(brush->MouseMoved(mat->mouseX, mat->mouseY, 0));
  for (int dx = -2; dx <= 2; ++dx) EXPECT_EQ(kolt::test::PixelAt(display, ex + dx, cy), before[dx + 2]) << dx;
  // A stroke clears the brush's saved area at release; the eraser keeps its own.
  Paint(*brush, {{1, 1}, {2, 1}});
  EXPECT_EQ(brush->GetSavedOutlineArea()[2], 0.0);
  Paint(*eraser, {{1, 5}, {2, 5}});
  EXPECT_GT(eraser->GetSavedOutlineArea()[2], 0.0);
}

TEST(BrushStroke, StampsLieAtATwentiethOfTheTipButAtLeastHalfAUnitApart) {
  struct Case {
    double tip;   // inches
    double step;  // internal units
  };
  for (const Case& c : {Case{0.25, 1.2}, Case{10.0 / 96, 0.5}, Case{4.0 / 96, 0.5}, Case{1.0, 4.8}}) {
    SCOPED_TRACE(c.tip);
    CDW_KoltObjectShapeFreehandBrush stroke;
    stroke.SetTip(0, c.tip);
    stroke.AddPoint(1, 1);
    stroke.AddPoint(2, 1);
    const std::vector<TDW_BrushStamp>& stamps = stroke.GetNewStamps();
    ASSERT_GE(stamps.size(), 3u);
    // The press stamp, then the way's first stamp on the same point, then one every step.
    for (std::size_t i = 2; i + 1 < stamps.size(); ++i)
      EXPECT_NEAR(stamps[i].left - stamps[i - 1].left, c.step, 1e-9);
    // The last stamp sits on the new point; the gap before it is at most two steps.
    EXPECT_NEAR(stamps.back().left + c.tip * 48, 192, 1e-9);
    EXPECT_LE(stamps.back().left - stamps[stamps.size() - 2].left, 2 * c.step + 1e-9);
    EXPECT_NEAR(stroke.GetStampBounds().right - stroke.GetStampBounds().left, 96 + c.tip * 96, 1e-9);
    // Painting them moves them to the drawn list.
    CDW_DrawContext layer;
    ASSERT_TRUE(layer.Create(10, 10, CDW_DrawContext::kKindImage));
    const std::size_t count = stamps.size();
    stroke.DrawNewStamps(layer);
    EXPECT_TRUE(stroke.GetNewStamps().empty());
    EXPECT_EQ(stroke.GetDrawnStamps().size(), count);
  }
}

TEST(BrushTools, TheToolTableMakesTheBrushAndTheEraser) {
  kolt::test::MatOwner owner;
  kolt::test::TestMat mat(&owner, 100, 100);
  std::unique_ptr<CDW_KoltToolUI> brush = CreateEditingTool(kToolDrawBrush, &mat);
  std::unique_ptr<CDW_KoltToolUI> eraser = CreateEditingTool(kToolErase, &mat);
  EXPECT_NE(dynamic_cast<CDW_KoltToolUI_DrawBrush*>(brush.get()), nullptr);
  EXPECT_NE(dynamic_cast<CDW_KoltToolUI_Erase*>(eraser.get()), nullptr);
  EXPECT_TRUE(IsEditingToolOffered(kToolDrawBrush));
  EXPECT_TRUE(IsEditingToolOffered(kToolErase));
}

}  // namespace
