// The ruler and crop tools on an offscreen canvas. The ruler's texts as a table over the units,
// Shift's 45-degree steps and the classic locale, and a drag that reports to its sink; the crop
// tool's rectangle (the 5-pixel start, handles, moving, swapping edges) and Enter as one undo step
// that undo takes back exactly.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI_Crop.h"
#include "canvas/tools/CDW_KoltToolUI_Ruler.h"
#include "document/TDW_KoltDocument.h"
#include "framework/TDW_AppSettings.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

struct RulerReadoutCase {
  double x1, y1, x2, y2;
  int unit;
  const char* position;
  const char* size;
  const char* distance;
  const char* angle;
};

TEST(RulerReadout, TextsByUnit) {
  const RulerReadoutCase cases[] = {
      {1, 1, 2, 1, 1, "25.40, 25.40 mm", "25.40 x 0.00 mm", "25.40 mm", "0.00"},
      {1, 1, 2, 1, 0, "1.00, 1.00 in.", "1.00 x 0.00 in.", "1.00 in.", "0.00"},
      {1, 1, 2, 1, 2, "2.54, 2.54 cm", "2.54 x 0.00 cm", "2.54 cm", "0.00"},
      // Straight up: y grows downwards, so the angle is negative.
      {2, 3, 2, 1, 0, "2.00, 3.00 in.", "0.00 x 2.00 in.", "2.00 in.", "-90.00"},
      {0, 0, 3, 4, 1, "0.00, 0.00 mm", "76.20 x 101.60 mm", "127.00 mm", "53.13"},
      {1, 1, 0, 1, 0, "1.00, 1.00 in.", "1.00 x 0.00 in.", "1.00 in.", "180.00"},
      {0.5, 0.25, 1.5, 1.25, 2, "1.27, 0.64 cm", "2.54 x 2.54 cm", "3.59 cm", "45.00"},
      // An unknown unit: factor 1 and no suffix after the space.
      {1, 2, 4, 6, 7, "1.00, 2.00 ", "3.00 x 4.00 ", "5.00 ", "53.13"},
      // No length.
      {1, 1, 1, 1, 0, "1.00, 1.00 in.", "0.00 x 0.00 in.", "0.00 in.", "0.00"},
  };
  for (const RulerReadoutCase& c : cases) {
    const TDW_RulerReadout r = FormatRulerReadout({c.x1, c.y1}, {c.x2, c.y2}, c.unit);
    SCOPED_TRACE(r.position);
    EXPECT_EQ(r.position, c.position);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.distance, c.distance);
    EXPECT_EQ(r.angle, c.angle);
  }
}

TEST(RulerReadout, ClassicLocaleAndTextLimit) {
  // A locale with a decimal comma must not reach the texts.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
  const TDW_RulerReadout r = FormatRulerReadout({1, 1}, {2, 1}, 1);
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(r.distance, "25.40 mm") << (comma ? "with a comma locale" : "no comma locale installed");
  // Huge values are cut to 31 characters.
  const TDW_RulerReadout big = FormatRulerReadout({1e20, 1e20}, {-1e20, -1e20}, 1);
  for (const std::string* text : {&big.position, &big.size, &big.distance, &big.angle}) EXPECT_LE(text->size(), 31u);
  EXPECT_EQ(big.position.substr(0, 5), "25400");
}

class RulerRecordingSink : public CDW_KoltRulerMeasurementSink {
 public:
  void ShowMeasurement(const TDW_RulerReadout& readout) override { shown.push_back(readout); }
  std::vector<TDW_RulerReadout> shown;
};

class RulerTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    tool = std::make_unique<CDW_KoltToolUI_Ruler>(mat.get());
    tool->SetMeasurementSink(&sink);
  }
  void TearDown() override {
    tool.reset();
    ToolTest::TearDown();
  }
  RulerRecordingSink sink;
  std::unique_ptr<CDW_KoltToolUI_Ruler> tool;
};

TEST_F(RulerTool, DragReportsEveryMoveAndLeavesTheDocumentAlone) {
  AddRect(1, 1, 2, 2, "r");
  const kolt::test::PageObjects before = PageState();
  owner->document->units = 1;
  const auto d = DragTool(*tool, 1, 1, 3, 2, {}, false);
  // The middle point and the release each report once.
  ASSERT_EQ(sink.shown.size(), 2u);
  double sx = 0, sy = 0, ex = 0, ey = 0;
  mat->ViewToDocument(d.x0, d.y0, sx, sy);
  mat->ViewToDocument(d.x1, d.y1, ex, ey);
  const TDW_RulerReadout expected = FormatRulerReadout({sx, sy}, {ex, ey}, 1);
  EXPECT_EQ(sink.shown.back().position, expected.position);
  EXPECT_EQ(sink.shown.back().distance, expected.distance);
  EXPECT_EQ(sink.shown.back().angle, expected.angle);
  EXPECT_TRUE(tool->HasReadout());
  EXPECT_EQ(tool->GetReadout().size, expected.size);
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(RulerTool, ShiftTurnsTheLineToWholeFortyFiveDegreeSteps) {
  struct Step {
    double degrees;
    const char* angle;
  };
  // The remainder is taken of the whole degrees: 22.9 goes down, 23 up; negatives mirror.
  const Step steps[] = {{22.9, "0.00"}, {23.0, "45.00"}, {-22.9, "0.00"}, {-23.0, "-45.00"},
                        {67.5, "45.00"}, {68.2, "90.00"}, {-100, "-90.00"}, {170, "180.00"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.degrees);
    sink.shown.clear();
    // A whole-pixel end about 400 pixels away whose angle has the asked whole degrees and lies
    // on the asked side of them.
    const double x0 = 6, y0 = 6;
    int vx0 = 0, vy0 = 0;
    ToView(x0, y0, vx0, vy0);
    int vx1 = 0, vy1 = 0;
    double best = 1e9;
    const double radians = s.degrees * M_PI / 180;
    const int cx = static_cast<int>(std::lround(400 * std::cos(radians)));
    const int cy = static_cast<int>(std::lround(400 * std::sin(radians)));
    for (int ex = cx - 4; ex <= cx + 4; ++ex)
      for (int ey = cy - 4; ey <= cy + 4; ++ey) {
        const double a = std::atan2(ey, ex) * 180 / M_PI;
        if (static_cast<int>(a) != static_cast<int>(s.degrees) || std::fabs(a - s.degrees) >= best) continue;
        best = std::fabs(a - s.degrees);
        vx1 = vx0 + ex;
        vy1 = vy0 + ey;
      }
    ASSERT_LT(best, 1.0);
    double ax = 0, ay = 0, bx = 0, by = 0;
    mat->ViewToDocument(vx0, vy0, ax, ay);
    mat->ViewToDocument(vx1, vy1, bx, by);
    ScriptedTracking script(*mat);
    script.Add({vx1, vy1, kMouseTrackingMouseReleased, {kKeyCodeShift}});
    mat->mouseX = vx0;
    mat->mouseY = vy0;
    tool->MouseDown(vx0, vy0, 0);
    ScriptedTracking::HoldKeys({});
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().angle, s.angle);
    // The length is kept.
    const TDW_RulerReadout plain = FormatRulerReadout({ax, ay}, {bx, by}, owner->document->units);
    EXPECT_EQ(sink.shown.back().distance, plain.distance);
  }
}

TEST_F(RulerTool, EscEndsTheMeasurementAsAReleaseAndWithoutSinkNothingBreaks) {
  DragTool(*tool, 1, 1, 2, 2, {}, true);
  EXPECT_EQ(mat->GetFeedbackKind(), 0);
  EXPECT_FALSE(sink.shown.empty());
  const std::string last = sink.shown.back().distance;
  tool->SetMeasurementSink(nullptr);
  DragTool(*tool, 1, 1, 4, 1, {}, false);
  EXPECT_EQ(sink.shown.back().distance, last);
  EXPECT_EQ(tool->GetReadout().distance, "3.00 in.");
}

// Same names in the same order, bounds equal to far below a device step (the undo file keeps
// doubles as text, so 2.2 x 96 may come back one bit off).
void ExpectSamePage(const kolt::test::PageObjects& got, const kolt::test::PageObjects& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i]));
    EXPECT_NEAR(std::get<1>(got[i]), std::get<1>(want[i]), 1e-9);
    EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(want[i]), 1e-9);
    EXPECT_NEAR(std::get<3>(got[i]), std::get<3>(want[i]), 1e-9);
    EXPECT_NEAR(std::get<4>(got[i]), std::get<4>(want[i]), 1e-9);
  }
}

class CropTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    cropSelection_ = GetAppSettings().cropSelection;
    GetAppSettings().cropSelection = false;
    tool = std::make_unique<CDW_KoltToolUI_Crop>(mat.get());
  }
  void TearDown() override {
    GetAppSettings().cropSelection = cropSelection_;
    tool.reset();
    ToolTest::TearDown();
  }
  // A press at a (view pixels) dragged to b and released there; the tool's answer.
  bool Press(int ax, int ay, int bx, int by) {
    ScriptedTracking script(*mat);
    script.Add({bx, by, kMouseTrackingMouseDragged, {}});
    script.Add({bx, by, kMouseTrackingMouseReleased, {}});
    mat->mouseX = ax;
    mat->mouseY = ay;
    const bool answer = tool->MouseDown(ax, ay, 0);
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
    return answer;
  }
  std::vector<double> Rect() const {
    double l, t, r, b;
    tool->GetRect(l, t, r, b);
    return {l, t, r, b};
  }
  void ExpectRect(double l, double t, double r, double b) {
    const std::vector<double> got = Rect();
    const double tolerance = 1.5 / 96 / mat->GetZoom();  // whole view pixels
    EXPECT_NEAR(got[0], l, tolerance);
    EXPECT_NEAR(got[1], t, tolerance);
    EXPECT_NEAR(got[2], r, tolerance);
    EXPECT_NEAR(got[3], b, tolerance);
  }
  bool cropSelection_ = false;
  std::unique_ptr<CDW_KoltToolUI_Crop> tool;
};

TEST_F(CropTool, TheRectangleStartsAfterFivePixelsAndStaysNormalised) {
  int x0, y0, x1, y1;
  ToView(3, 3, x0, y0);
  // Five pixels on both axes: no rectangle, and the next press starts a new one.
  EXPECT_TRUE(Press(x0, y0, x0 + 5, y0 - 5));
  EXPECT_FALSE(tool->IsDefined());
  ToView(1, 2, x1, y1);
  EXPECT_TRUE(Press(x0, y0, x1, y1));  // dragged up and left
  ASSERT_TRUE(tool->IsDefined());
  double l, t;
  mat->ViewToDocument(x1, y1, l, t);
  ExpectRect(l, t, 3, 3);
  // A press outside the defined rectangle does nothing.
  int ox, oy;
  ToView(8, 8, ox, oy);
  EXPECT_FALSE(Press(ox, oy, ox + 40, oy + 40));
  ExpectRect(l, t, 3, 3);
}

TEST_F(CropTool, HandlesMovingAndSwappedEdges) {
  int ax, ay, bx, by;
  ToView(2, 2, ax, ay);
  ToView(4, 5, bx, by);
  Press(ax, ay, bx, by);
  std::vector<double> r = Rect();
  // The top-left handle dragged past the bottom-right corner: the edges swap and stay normalised,
  // and the handle goes on as the bottom-right one (the release repeats the last point).
  double hx, hy;
  mat->DocumentToView(r[0], r[1], hx, hy);
  const int px = static_cast<int>(hx) + 2, py = static_cast<int>(hy) - 3;  // inside the 8-pixel box
  int tx, ty;
  ToView(6, 7, tx, ty);
  EXPECT_TRUE(Press(px, py, tx, ty));
  double pdx, pdy, tdx, tdy;
  mat->ViewToDocument(px, py, pdx, pdy);
  mat->ViewToDocument(tx, ty, tdx, tdy);
  const double nl = tdx - (pdx - r[0]), nt = tdy - (pdy - r[1]);
  ExpectRect(r[2], r[3], nl, nt);

  // Moving: a press inside drags the whole rectangle, its size kept.
  r = Rect();
  int cx, cy, mx, my;
  ToView((r[0] + r[2]) / 2, (r[1] + r[3]) / 2, cx, cy);
  mx = cx - 96;
  my = cy + 48;
  EXPECT_TRUE(Press(cx, cy, mx, my));
  const double dx = -96 / 96.0 / mat->GetZoom(), dy = 48 / 96.0 / mat->GetZoom();
  ExpectRect(r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy);
}

TEST_F(CropTool, OverlappingHandlesTheFirstInOrderWins) {
  int ax, ay;
  ToView(3, 3, ax, ay);
  Press(ax, ay, ax + 6, ay + 6);  // smaller than the handles
  ASSERT_TRUE(tool->IsDefined());
  const std::vector<double> r = Rect();
  // A press on the top-left corner hits top-left, top-middle, left-middle...: top-left wins,
  // so a drag up and left moves both the left and the top edge.
  double hx, hy;
  mat->DocumentToView(r[0], r[1], hx, hy);
  Press(static_cast<int>(hx), static_cast<int>(hy), static_cast<int>(hx) - 50, static_cast<int>(hy) - 40);
  const std::vector<double> after = Rect();
  EXPECT_LT(after[0], r[0] - 0.3);
  EXPECT_LT(after[1], r[1] - 0.3);
  EXPECT_NEAR(after[2], r[2], 1e-9);
  EXPECT_NEAR(after[3], r[3], 1e-9);
}

TEST_F(CropTool, EnterCropsAsOneStepThatUndoTakesBack) {
  AddRect(1, 1, 2, 2, "half");
  AddRect(6, 6, 1, 1, "outside");
  AddRect(2.2, 1.2, 0.5, 0.5, "inside");
  const kolt::test::PageObjects before = PageState();
  int ax, ay, bx, by;
  ToView(2, 0.5, ax, ay);
  ToView(4, 4, bx, by);
  Press(ax, ay, bx, by);
  ASSERT_TRUE(tool->IsDefined());
  EXPECT_TRUE(tool->ReturnKey());
  EXPECT_FALSE(tool->IsDefined());
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_Crop::kUndoLabel));
  const kolt::test::PageObjects after = PageState();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(std::get<0>(after[0]), "half");
  double l, t;
  mat->ViewToDocument(ax, ay, l, t);
  EXPECT_NEAR(std::get<1>(after[0]), l * 96, 0.01);  // the left part is gone
  EXPECT_NEAR(std::get<4>(after[0]), 3 * 96, 0.01);
  EXPECT_EQ(std::get<0>(after[1]), "inside");
  ASSERT_TRUE(owner->History()->Undo());
  ExpectSamePage(PageState(), before);
  // Enter again: the rectangle was used up, nothing happens.
  EXPECT_TRUE(tool->EnterKey());
  ExpectSamePage(PageState(), before);
}

TEST_F(CropTool, CropsThatChangeNothingRecordNoStep) {
  AddRect(1, 1, 1, 1, "a");
  const kolt::test::PageObjects before = PageState();
  int ax, ay, bx, by;
  ToView(0.5, 0.5, ax, ay);
  ToView(3, 3, bx, by);
  // crop_selection with nothing selected: nothing collected.
  GetAppSettings().cropSelection = true;
  Selection().Clear();
  Press(ax, ay, bx, by);
  EXPECT_TRUE(tool->EnterKey());
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(PageState(), before);
  // Esc drops the rectangle: Enter then does nothing.
  GetAppSettings().cropSelection = false;
  Press(ax, ay, bx, by);
  ASSERT_TRUE(tool->IsDefined());
  EXPECT_TRUE(tool->Cancel());
  EXPECT_FALSE(tool->IsDefined());
  EXPECT_TRUE(tool->EnterKey());
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(PageState(), before);
}

TEST_F(CropTool, ARectangleBesideEveryObjectRemovesThemAllInOneStep) {
  AddRect(1, 1, 1, 1, "a");
  AddRect(2, 3, 1, 1, "b");
  const kolt::test::PageObjects before = PageState();
  int ax, ay, bx, by;
  ToView(7, 7, ax, ay);
  ToView(9, 9, bx, by);
  Press(ax, ay, bx, by);
  tool->EnterKey();
  EXPECT_EQ(StepCount(), 1);
  EXPECT_TRUE(PageState().empty());
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(PageState(), before);
}

}  // namespace
