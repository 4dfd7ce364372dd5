/*
 * Checks the cut preview control and the data object that feeds it: the choice of machine picture,
 * mat size, zoom, panning, point picking, placement of the design and the rendered pixels. The
 * preview depends on the current cutter, a global pointer, so tests install a cutter before they
 * build the preview. Most of them then use PreviewHost, whose Run calls back with a window while
 * the control is live. Positions convert in the same way throughout: an inch is 96 content pixels,
 * multiplied by the zoom, and the content starts 20 view pixels in from the left and top. The data
 * object's filters and bounds are tested without a window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "framework/InterfaceBundle.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "tests/printcut_ui/PreviewTestSupport.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/QtApplication.h"

namespace {

using kolt::test::CurrentCutterScope;
using kolt::test::InchRect;
using kolt::test::MakerCutter;
using kolt::test::PreviewHost;
using kolt::test::SetMat;

// Opens the application and the interface bundle for each test and supplies an empty document;
// tests that need a mat set it themselves before building the preview.
class CutPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  void TearDown() override {
    // The cutters are locals of the tests, so the global pointer must not outlive them.
    SetCurrentCutter(nullptr);
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  TDW_KoltDocument document;
};

// The offscreen picture's colour at a view pixel as 0xRRGGBB.
std::uint32_t PixelAt(const CDW_DrawContext& context, int x, int y) {
  bool flipped = false;
  const unsigned char* pixels = context.GetPixels(flipped);
  // Turns a bad coordinate into a test failure and returns black instead of reading outside the
  // buffer.
  if (!pixels || x < 0 || y < 0 || x >= context.GetWidth() || y >= context.GetHeight()) {
    ADD_FAILURE() << "pixel " << x << ", " << y << " lies outside the view";
    return 0;
  }
  std::uint32_t word = 0;
  // Rows are a stride apart, which may be more than four bytes times the width. Copying the word
  // avoids alignment and aliasing trouble, and the mask then drops its top byte.
  std::memcpy(&word, pixels + std::size_t(y) * std::size_t(context.GetStride()) + std::size_t(x) * 4, 4);
  return word & 0xffffff;
}

// Lets a table row name the expected machine picture class as a plain value.
enum class Picture { kNone, kQel, kVantor, kEngraver };

// Null and a class not listed here both give kNone, so a new picture class needs its own cast
// before a table can tell it apart.
Picture KindOf(const CDW_KoltControlCutPreview_Cutter* picture) {
  if (picture == nullptr) return Picture::kNone;
  if (dynamic_cast<const CDW_KoltControlCutPreview_Qel*>(picture)) return Picture::kQel;
  if (dynamic_cast<const CDW_KoltControlCutPreview_Vantor*>(picture)) return Picture::kVantor;
  if (dynamic_cast<const CDW_KoltControlCutPreview_QelEngraver*>(picture)) return Picture::kEngraver;
  return Picture::kNone;
}

// Maker 10 shows that the model counts too: model 23 gets the Vantor picture, corner 0 and flags
// 2, while models 0 and 5 get Qel, corner 3 and flags 1. A negative maker stands for no current
// cutter and gives the same result as maker 99.
TEST_F(CutPreview, TheMachineChoosesOriginCornerFeedMarksAndPicture) {
  struct Case {
    std::int32_t maker, model;
    int corner;
    std::uint32_t flags;
    Picture picture;
  };
  const Case cases[] = {{6, 0, 0, 0, Picture::kNone},  {43, 0, 0, 0, Picture::kNone},      {51, 0, 0, 0, Picture::kNone},
                        {10, 23, 0, 2, Picture::kVantor}, {10, 0, 3, 1, Picture::kQel},     {10, 5, 3, 1, Picture::kQel},
                        {11, 0, 0, 0, Picture::kEngraver}, {14, 0, 3, 1, Picture::kNone},   {52, 0, 3, 1, Picture::kNone},
                        {53, 0, 3, 1, Picture::kNone},  {37, 0, 2, 0, Picture::kNone},      {99, 0, 3, 0, Picture::kNone},
                        {-1, 0, 3, 0, Picture::kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE("maker " + std::to_string(c.maker) + " model " + std::to_string(c.model));
    MakerCutter cutter(c.maker, c.model);
    // Has to precede the preview's construction, because the preview is not told about the machine
    // in any other way here.
    SetCurrentCutter(c.maker < 0 ? nullptr : &cutter);
    CDW_KoltControlCutPreview preview(&document);
    EXPECT_EQ(preview.GetOriginCorner(), c.corner);
    EXPECT_EQ(preview.GetFeatureFlags(), c.flags);
    EXPECT_EQ(KindOf(preview.GetMachinePicture()), c.picture);
  }
}

TEST_F(CutPreview, TheMatFollowsTheOrientationAfterRebuildAndAfterAResize) {
  MakerCutter cutter(99);
  CurrentCutterScope scope(&cutter);
  struct Case {
    std::int32_t orientation;
    double width, height;  // as shown, inches
  };
  // A mat stored 12 wide and 24 tall.
  for (const Case& c : {Case{0, 12, 24}, Case{1, 24, 12}}) {
    SCOPED_TRACE(c.orientation);
    // Orientation 0 shows the stored 12 x 24 as it is and 1 swaps the sides. The mat is set before
    // the host builds its preview from the document.
    SetMat(document, 12, 24, c.orientation);
    PreviewHost host(&document);
    host.Run([&](WindowRef) {
      CDW_KoltControlCutPreview& preview = host.preview;
      EXPECT_DOUBLE_EQ(preview.GetMatWidth(), c.width);
      EXPECT_DOUBLE_EQ(preview.GetMatHeight(), c.height);
      // The rectangle is in content pixels at zoom 1, so 12 x 24 inches become 1152 x 2304
      // whatever the current zoom is.
      EXPECT_EQ(preview.GetMatRect(), (TDW_Rect{0, 0, int(96 * c.width), int(96 * c.height)}));
      // Without a machine picture the mat starts at the content's corner.
      EXPECT_EQ(preview.GetOffsetX(), 0);
      EXPECT_EQ(preview.GetOffsetY(), 0);

      const int width = preview.GetWidth(), height = preview.GetHeight();
      ASSERT_GT(width, 40);
      // A resize refits the width unless the render keeps the zoom.
      preview.SetZoom(3.0);
      ASSERT_TRUE(preview.SetSize(width - 30, height));
      preview.Render(CDW_KoltControlCutPreview::kKeepZoom);
      EXPECT_DOUBLE_EQ(preview.GetZoom(), 3.0);
      // A second, different width makes this a new resize, this time followed by a render without
      // kKeepZoom, which must discard the 3.0.
      ASSERT_TRUE(preview.SetSize(width - 20, height));
      preview.Render(0);
      EXPECT_DOUBLE_EQ(preview.GetMatWidth(), c.width);
      EXPECT_DOUBLE_EQ(preview.GetMatHeight(), c.height);
      // Only the width is fitted, less 20 pixels on each side: a 12 inch mat in a view 616 wide
      // gets 576 / 1152 = 0.5, whatever the height.
      EXPECT_NEAR(preview.GetZoom(), (preview.GetOffscreen().GetWidth() - 40.0) / (96 * c.width), 1e-12);
      EXPECT_EQ(preview.GetOffscreen().GetWidth(), preview.GetWidth());
    });
  }
}

TEST_F(CutPreview, ZoomStepsAndFits) {
  MakerCutter cutter(14);
  CurrentCutterScope scope(&cutter);
  SetMat(document, 12, 12, 1);
  PreviewHost host(&document);
  auto design = InchRect(1, 1, 2, 1);
  host.data.AddObject(design.get());
  host.Run([&](WindowRef) {
    CDW_KoltControlCutPreview& preview = host.preview;
    struct Step {
      double start;
      int mode;
      double expected;
    };
    // Zooming out stops at 0.1: from 0.15 a full step would give 0.05, and from 0.1 it would give
    // zero.
    const Step steps[] = {{0.15, CDW_KoltControlCutPreview::kZoomOut, 0.1},
                          {0.1, CDW_KoltControlCutPreview::kZoomOut, 0.1},
                          {0.5, CDW_KoltControlCutPreview::kZoomOut, 0.4},
                          {1.0, CDW_KoltControlCutPreview::kZoomIn, 1.1}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.start);
      preview.SetZoom(s.start);
      preview.Zoom(s.mode, 0.1);
      EXPECT_NEAR(preview.GetZoom(), s.expected, 1e-12);
    }
    const double viewW = preview.GetOffscreen().GetWidth(), viewH = preview.GetOffscreen().GetHeight();
    preview.Zoom(CDW_KoltControlCutPreview::kZoomFitMat, 0.1);
    // Fitting the mat leaves 30 pixels in each direction and then takes off another 0.02. A 606 x
    // 606 view gives 576 / 1152 - 0.02 = 0.48.
    EXPECT_NEAR(preview.GetZoom(), std::min((viewW - 30) / 1152, (viewH - 30) / 1152) - 0.02, 1e-12);
    // Fitting the design: the 2 x 1 inch rectangle fills the view less the margins.
    preview.Zoom(CDW_KoltControlCutPreview::kZoomFitDesign, 0.1);
    // The design is 192 x 96 pixels at zoom 1 and the tighter direction decides: a 424 x 280 view
    // gives min(384 / 192, 240 / 96) = 2.
    const double designZoom = std::min((viewW - 40) / 192, (viewH - 40) / 96);
    EXPECT_NEAR(preview.GetZoom(), designZoom, 1e-12);
    int sx = -1, sy = -1;
    EXPECT_NEAR(preview.ComputeZoom(CDW_KoltControlCutPreview::kZoomFitDesign, sx, sy), designZoom, 1e-12);
    // The scroll target is the design's top left corner, one inch in both ways, scaled and cut to
    // whole pixels: at zoom 2 it is 192, 192.
    EXPECT_EQ(sx, int(96 * designZoom));
    EXPECT_EQ(sy, int(96 * designZoom));
    // Without a picture fitting the machine is fitting the mat.
    int mx = 0, my = 0;
    EXPECT_DOUBLE_EQ(preview.ComputeZoom(CDW_KoltControlCutPreview::kZoomFitMachine, mx, my),
                     preview.ComputeZoom(CDW_KoltControlCutPreview::kZoomFitMat, mx, my));
    // An empty design keeps zoom 1 and leaves the scroll target alone.
    host.data.Clear();
    // Sevens serve as markers: they must survive the call, which shows that nothing was written to
    // the outputs.
    sx = sy = 7;
    EXPECT_DOUBLE_EQ(preview.ComputeZoom(CDW_KoltControlCutPreview::kZoomFitDesign, sx, sy), 1.0);
    EXPECT_EQ(sx, 7);
    EXPECT_EQ(sy, 7);
  });
}

TEST_F(CutPreview, DraggingPansOnlyOutsideTheDeadZone) {
  MakerCutter cutter(99);
  CurrentCutterScope scope(&cutter);
  SetMat(document, 12, 12, 1);
  struct Case {
    int x, y;
    bool pans;
  };
  // The press is at 100, 100. Five pixels along both axes still count as a click, while six along
  // either one start a pan.
  const Case cases[] = {{95, 100, false}, {94, 100, true}, {100, 95, false}, {100, 94, true}, {95, 95, false},
                        {94, 94, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    PreviewHost host(&document);
    host.Run([&](WindowRef) {
      kolt::test::RecordingPreview& preview = host.preview;
      // At zoom 4 the 12 inch mat measures 4608 pixels a side, which gives the scroll view room to
      // move. It has to hear of the new content size before it is scrolled.
      preview.SetZoom(4.0);
      preview.OnContentChanged();
      host.scroll.ScrollToPosition(0, 0);
      preview.Press(100, 100);
      preview.OnMouseDragged(c.x, c.y, 0);
      int ox = -1, oy = -1;
      preview.GetScrollOrigin(ox, oy);
      EXPECT_EQ(preview.HasPanned(), c.pans);
      EXPECT_EQ(preview.GetPanState(), c.pans ? CDW_KoltControlCutPreview::kPanning : CDW_KoltControlCutPreview::kPanPressed);
      // Once the pan starts, the content moves by the whole distance from the press, with no
      // deduction for the dead zone: a drag to 94 scrolls by 6.
      EXPECT_EQ(ox, c.pans ? 100 - c.x : 0);
      EXPECT_EQ(oy, c.pans ? 100 - c.y : 0);
      // Releasing the button returns to idle from either state, whether or not the drag became a
      // pan.
      preview.OnMouseUp(0, 0, 0);
      EXPECT_EQ(preview.GetPanState(), CDW_KoltControlCutPreview::kPanIdle);
    });
  }
}

// RecordPick is a plain function with no object to store into, so the points are collected here
// and cleared before each click.
std::vector<CDW_Point<double>> gPickedPoints;
void RecordPick(CDW_Point<double> point) { gPickedPoints.push_back(point); }

// With orientation 1 the reported point is simply inches right and down. With orientation 0, x
// runs back from the stored height and y is the distance to the right: 2 right and 1 down give x =
// 20 - 1 = 19 and y = 2.
TEST_F(CutPreview, PickingReportsMatPointsInTheMachinesFrame) {
  MakerCutter cutter(99);
  CurrentCutterScope scope(&cutter);
  struct Case {
    std::int32_t orientation;
    double inchesRight, inchesDown;  // from the mat's shown top-left corner
    double x, y;                     // reported
  };
  // Stored mat 12 wide, 20 tall: lying (orientation 0) the machine's frame is turned.
  const Case cases[] = {{1, 0, 0, 0, 0}, {1, 2, 1, 2, 1}, {0, 0, 0, 20, 0}, {0, 2, 1, 19, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " " + std::to_string(c.inchesRight));
    SetMat(document, 12, 20, c.orientation);
    PreviewHost host(&document);
    host.Run([&](WindowRef window) {
      CDW_KoltControlCutPreview& preview = host.preview;
      host.scroll.ScrollToPosition(0, 0);
      const double zoom = preview.GetZoom();
      // Builds the view pixel for the wanted inches; this holds only while the scroll origin is 0,
      // 0.
      const CDW_Point<double> p = preview.MatPointAt(int(20 + c.inchesRight * 96 * zoom), int(20 + c.inchesDown * 96 * zoom));
      // Cutting to whole pixels may lose up to one pixel, which is 1 / (96 * zoom) inch; at zoom
      // 0.5 that is about 0.021.
      EXPECT_NEAR(p.x, c.x, 1.0 / (96 * zoom) + 1e-9);
      EXPECT_NEAR(p.y, c.y, 1.0 / (96 * zoom) + 1e-9);

      // A click in pick mode tells the listeners where it fell, and pans nothing.
      gPickedPoints.clear();
      preview.SetPickMode(1);
      preview.GetPointEvent().Add(RecordPick);
      // The click is located by the real pointer, not by the zeros passed to OnMouseDown, so the
      // pointer must first be over the control.
      ASSERT_TRUE(TestMoveGlobalMouse(window, TestViewCentre(preview.GetControl())));
      int mx = 0, my = 0;
      preview.GetMousePosition(mx, my);
      EXPECT_EQ(preview.OnMouseDown(0, 0, 0), 1);
      ASSERT_EQ(gPickedPoints.size(), 1u);
      const CDW_Point<double> expected = preview.MatPointAt(mx, my);
      EXPECT_DOUBLE_EQ(gPickedPoints[0].x, expected.x);
      EXPECT_DOUBLE_EQ(gPickedPoints[0].y, expected.y);
      EXPECT_EQ(preview.GetPanState(), CDW_KoltControlCutPreview::kPanIdle);
      // A disabled event stays quiet.
      preview.GetPointEvent().Enable(false);
      // The click still counts as handled, since disabling silences the listeners but does not end
      // pick mode.
      EXPECT_EQ(preview.OnMouseDown(0, 0, 0), 1);
      EXPECT_EQ(gPickedPoints.size(), 1u);
    });
  }
}

// The shift applies with cutMode 1 outside pick mode, and the origin corner decides where the
// design goes: 0 is top left, 2 bottom left and 3 bottom right. Maker 43 also has corner 0 but
// keeps the design where it was placed. A 13 inch design on the 12 inch mat would need -96
// sideways for corner 3, and that is held at 0.
TEST_F(CutPreview, CuttingFromTheOriginShiftsTheDesignToTheMachinesCorner) {
  struct Case {
    const char* name;
    std::int32_t maker;
    std::int32_t cutMode;
    int pickMode;
    double left, top, width, height;  // design, inches
    // The expected shift at zoom 1. For corner 2, a design from 2 to 3 inches down has its lower
    // edge at 288, so it moves by 1152 - 288 = 864 to reach the mat's lower edge.
    double dx, dy;                    // content pixels
  };
  // A 12 x 12 inch mat, upright.
  const Case cases[] = {
      {"roll cutter, corner 3", 14, 1, 0, 0, 0, 2, 1, 1152 - 192, 1152 - 96},
      {"wider than the mat", 14, 1, 0, 0, 0, 13, 1, 0, 1152 - 96},
      {"as placed", 14, 0, 0, 0, 0, 2, 1, 0, 0},
      {"picking", 14, 1, 1, 0, 0, 2, 1, 0, 0},
      {"corner 0 moves to the top left", 6, 1, 0, 1, 2, 2, 1, -96, -192},
      {"maker 43 never shifts", 43, 1, 0, 1, 2, 2, 1, 0, 0},
      {"corner 2", 37, 1, 0, 1, 2, 2, 1, -96, 1152 - 288},
  };
  SetMat(document, 12, 12, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakerCutter cutter(c.maker);
    cutter.settings.cutMode = c.cutMode;
    CurrentCutterScope scope(&cutter);
    PreviewHost host(&document);
    auto design = InchRect(c.left, c.top, c.width, c.height);
    host.data.AddObject(design.get());
    host.Run([&](WindowRef) {
      kolt::test::RecordingPreview& preview = host.preview;
      preview.SetPickMode(c.pickMode);
      host.scroll.ScrollToPosition(0, 0);
      // Draws again after the pick mode and scroll position were set, so that the recorded matrix
      // reflects both.
      preview.Render(CDW_KoltControlCutPreview::kKeepZoom);
      int ox = 0, oy = 0;
      preview.GetScrollOrigin(ox, oy);
      const double zoom = preview.GetZoom();
      // Margin, scroll origin and scaled shift add up: at zoom 0.5 and scroll 0, a shift of 960
      // puts the matrix origin at 20 + 480 = 500.
      EXPECT_NEAR(preview.designMatrix.x0, 20 - ox + zoom * c.dx, 1e-6);
      EXPECT_NEAR(preview.designMatrix.y0, 20 - oy + zoom * c.dy, 1e-6);
      EXPECT_NEAR(preview.designMatrix.xx, zoom, 1e-12);
    });
  }
}

TEST_F(CutPreview, RenderDrawsMatGridRulersAndFeedMarks) {
  struct Case {
    std::int32_t maker;
    std::int32_t orientation;
    bool marksBelow, marksRight, marksAbove;
  };
  // Feed marks need a cutter that has them, and the orientation picks the side: maker 14 shows
  // them below the mat with orientation 1 and to its right with 0. Maker 99 has none.
  const Case cases[] = {{14, 1, true, false, false}, {14, 0, false, true, false}, {99, 1, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maker) + " " + std::to_string(c.orientation));
    MakerCutter cutter(c.maker);
    CurrentCutterScope scope(&cutter);
    SetMat(document, 12, 12, c.orientation);
    PreviewHost host(&document);
    host.Run([&](WindowRef) {
      CDW_KoltControlCutPreview& preview = host.preview;
      // Brings the whole mat into view, so that the samples beyond its right and lower edges stay
      // inside the picture.
      preview.Zoom(CDW_KoltControlCutPreview::kZoomFitMat, 0.1);
      const CDW_DrawContext& picture = preview.GetOffscreen();
      const double zoom = preview.GetZoom();
      const TDW_Rect& mat = preview.GetMatRect();
      const int matLeft = 20 + int(mat.left * zoom), matTop = 20 + int(mat.top * zoom);
      const int matRight = 20 + int(mat.right * zoom), matBottom = 20 + int(mat.bottom * zoom);
      // The mat is white between grid lines, grey around it, under grey rulers.
      EXPECT_EQ(PixelAt(picture, matLeft + 5, matTop + 5), 0xffffffu);
      // Falls in the narrow strip between the rulers and the mat's edge at 20.
      EXPECT_EQ(PixelAt(picture, 18, 18), 0x777777u);
      EXPECT_EQ(PixelAt(picture, 60, 8), 0xddddddu);
      EXPECT_EQ(PixelAt(picture, 8, 60), 0xddddddu);
      // The grid line one inch in.
      EXPECT_NE(PixelAt(picture, 20 + int(96 * zoom + 0.5), matTop + 5), 0xffffffu);
      // Asks for blue to exceed red by more than 40. White, the grey surround and the ruler grey
      // have equal channels, so none of them passes.
      auto bluish = [](std::uint32_t rgb) { return (rgb & 0xff) > ((rgb >> 16) & 0xff) + 40; };
      // Looks 7 pixels past the mat's edge, where the grey surround shows if there are no marks.
      EXPECT_EQ(bluish(PixelAt(picture, matLeft + 5, matBottom + 4 + 3)), c.marksBelow);
      EXPECT_EQ(bluish(PixelAt(picture, matRight + 4 + 3, matTop + 5)), c.marksRight);
    });
  }
}

TEST_F(CutPreview, WithoutArtworkTheMachineIsLeftOutAndTheMatShowsAlone) {
  SetMachineArtworkImporter(nullptr);
  // These two models cover both picture classes of maker 10, Qel and Vantor.
  for (std::int32_t model : {0, 23}) {
    MakerCutter cutter(10, model);
    CurrentCutterScope scope(&cutter);
    SetMat(document, 12, 24, 1);
    PreviewHost host(&document);
    // The constructor still creates the picture; it is gone by the time Run calls back, and the
    // preview then behaves like one for a machine without a picture.
    ASSERT_NE(host.preview.GetMachinePicture(), nullptr);
    host.Run([&](WindowRef) {
      CDW_KoltControlCutPreview& preview = host.preview;
      EXPECT_EQ(preview.GetMachinePicture(), nullptr);
      EXPECT_EQ(preview.GetOffsetX(), 0);
      EXPECT_EQ(preview.GetOffsetY(), 0);
      int x = 0, y = 0;
      EXPECT_DOUBLE_EQ(preview.ComputeZoom(CDW_KoltControlCutPreview::kZoomFitMachine, x, y),
                       preview.ComputeZoom(CDW_KoltControlCutPreview::kZoomFitMat, x, y));
      // A full rebuild must also cope without the picture and leave a usable offscreen image.
      preview.Refresh(CDW_KoltControlCutPreview::kKeepZoom | CDW_KoltControlCutPreview::kRefreshRebuild);
      EXPECT_TRUE(preview.GetOffscreen().IsValid());
    });
  }
}

TEST_F(CutPreview, PreviewDataKeepsAndDropsObjectsByType) {
  CDW_KoltControlCutPreviewData data;
  // Owns the objects for the whole test; the data object and the expected lists work with bare
  // pointers to them.
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  // The position in this table is the index used in the kept lists. Dropping draw objects removes
  // just index 1, while dropping cut objects also takes score and the print-cut cut, leaving 1 and
  // 4.
  const std::int32_t types[] = {kCutDrawCut,           kCutDrawDraw,           kCutDrawScore, kCutDrawPrintCutCut,
                                kCutDrawPrintCutPrint, kCutDrawColorLayerKeyCut};
  std::vector<CDW_KoltObject*> all;
  for (int i = 0; i < 6; ++i) {
    owned.push_back(InchRect(i, 0, 1, 1));
    owned.back()->SetCutDrawType(types[i]);
    // Odd indices get tool 1 and even ones tool 0, which is why keeping tool 1 leaves 1, 3 and 5.
    owned.back()->SetTool(i % 2);
    all.push_back(owned.back().get());
  }
  EXPECT_FALSE(data.AddObject(nullptr));
  EXPECT_FALSE(data.AddObjects({}));
  struct Case {
    const char* name;
    void (*apply)(CDW_KoltControlCutPreviewData&);
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"draw dropped", [](CDW_KoltControlCutPreviewData& d) { d.RemoveDrawObjects(); }, {0, 2, 3, 4, 5}},
      {"cut dropped", [](CDW_KoltControlCutPreviewData& d) { d.RemoveCutObjects(); }, {1, 4}},
      {"tool 1 kept", [](CDW_KoltControlCutPreviewData& d) { d.KeepTool(1); }, {1, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.Clear();
    // Refilled for each case because the filters remove objects from the data itself. The
    // comparison below also requires the original order.
    ASSERT_TRUE(data.AddObjects(all));
    c.apply(data);
    std::vector<CDW_KoltObject*> expected;
    for (int i : c.kept) expected.push_back(all[i]);
    EXPECT_EQ(data.GetObjects(), expected);
  }
  // Bounds: the union in inches; selection only counts the selected objects; nothing gives false.
  data.Clear();
  double rect[4];
  EXPECT_FALSE(data.GetBounds(rect));
  // These one-inch squares span 1 to 2 and 3 to 4 across, so the union runs from 1 to 4; rect[2]
  // is the right edge, not a width, which would be 3.
  data.AddObjects({all[1], all[3]});
  ASSERT_TRUE(data.GetBounds(rect));
  EXPECT_DOUBLE_EQ(rect[0], 1);
  EXPECT_DOUBLE_EQ(rect[2], 4);
  TDW_CutJobList jobs;
  data.SetJobList(&jobs);
  // Set after a job list is attached, since without one the flag reads as false, as the end of
  // this test shows. Nothing is selected yet, so there are no bounds to report.
  data.SetSelectionOnly(true);
  EXPECT_TRUE(data.IsSelectionOnly());
  EXPECT_FALSE(data.GetBounds(rect));
  all[3]->SetSelected(true, false);
  ASSERT_TRUE(data.GetBounds(rect));
  // Just the square at 3 inches is selected, so the left edge moves from 1 to 3.
  EXPECT_DOUBLE_EQ(rect[0], 3);
  data.SetJobListFlag2(true);
  data.SetJobListFlag3(true);
  // The two flags are written through to the attached list, where they appear as its mirror
  // settings.
  EXPECT_TRUE(jobs.mirrorHorizontal && jobs.mirrorVertical);
  data.SetJobList(nullptr);
  EXPECT_FALSE(data.IsSelectionOnly());
  EXPECT_FALSE(data.GetJobListFlag2());
  data.SetJobListFlag3(true);  // no list: no effect, no crash
}

}  // namespace
