// The canvas of the shown main window keeps no copy of the mat while the page puts nothing on it
// (no object layer, and the display draws on the mat's pixels): a rectangle drawn through the tool
// palette and the canvas brings both layers, its undo takes them away again, and the window shows
// the same picture as before the rectangle.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolTable.h"
#include "tests/support/TempDir.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltToolsButton.h"
#include "workspace/window/CDW_KoltToolsUI.h"

namespace {

// The hold of a press never runs out: every press is a short one.
void NoHoldTimer(CDW_KoltToolsButton&) {}

// The canvas's part of a window grab, rulers left out (the pointer guides in them follow the
// pointer), one word per pixel.
struct CanvasPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  int Differing(const CanvasPicture& other) const {
    if (other.width != width || other.height != height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) n += (pixels[i] & 0xffffff) != (other.pixels[i] & 0xffffff);
    return n;
  }
};

class CanvasLayersWindow : public kolt::test::MainWindowPageTest {
 protected:
  CanvasLayersWindow() : MainWindowPageTest(true) {}
  void SetUp() override {
    MainWindowPageTest::SetUp();
    CDW_KoltToolsButton::SetHoldTimerStart(NoHoldTimer);
    canvas = window->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    CDW_KoltToolsButton::SetHoldTimerStart(nullptr);
    MainWindowPageTest::TearDown();
  }

  CanvasPicture Grab() {
    RunCurrentEventLoop(0);
    CanvasPicture picture;
    const std::string png = temp.File("window.png");
    if (!TestGrabWindowToPng(window->GetWindow(), png)) return picture;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    Rect bounds, content;
    canvas->GetBounds(&bounds);
    GetWindowBounds(window->GetWindow(), kWindowContentRgn, &content);
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(image);
      // The grab holds the menu bar above the content.
      const int menuBar = cairo_image_surface_get_height(image) - (content.bottom - content.top);
      const int ruler = 20;
      const int left = bounds.left + ruler, top = menuBar + bounds.top + ruler;
      const int right = std::min<int>(bounds.right, cairo_image_surface_get_width(image));
      const int bottom = std::min<int>(menuBar + bounds.bottom, cairo_image_surface_get_height(image));
      picture.width = std::max(0, right - left);
      picture.height = std::max(0, bottom - top);
      const unsigned char* data = cairo_image_surface_get_data(image);
      const int stride = cairo_image_surface_get_stride(image);
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          picture.pixels.push_back(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4));
    }
    cairo_surface_destroy(image);
    return picture;
  }
  // A window point of the canvas at a point in inches.
  Point At(double x, double y) {
    double vx = 0, vy = 0;
    canvas->DocumentToView(x, y, vx, vy);
    Rect bounds;
    canvas->GetBounds(&bounds);
    return Point{SInt16(bounds.top + int(vy)), SInt16(bounds.left + int(vx))};
  }

  kolt::test::TempDir temp;
  CDW_KoltControlMatUI* canvas = nullptr;
};

TEST_F(CanvasLayersWindow, ARectangleBringsTheCanvasLayersAndItsUndoTakesThemAway) {
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 0);
  EXPECT_FALSE(canvas->HasObjectLayer());
  EXPECT_FALSE(canvas->HasDisplayLayer());
  const CanvasPicture before = Grab();
  ASSERT_GT(before.width, 100);
  ASSERT_GT(before.height, 100);

  // The palette's shapes button, pressed briefly, picks the rectangle; a drag draws one.
  CDW_KoltToolsButton& shapes = window->GetToolsPanel()->GetShapesButton();
  Rect button{};
  shapes.GetBounds(&button);
  ASSERT_TRUE(TestSendMouseDrag(window->GetWindow(), {Point{SInt16((button.top + button.bottom) / 2),
                                                            SInt16((button.left + button.right) / 2)}}));
  ASSERT_EQ(canvas->GetCurrentToolId(), kToolShapeRect);
  ASSERT_TRUE(TestSendMouseDrag(window->GetWindow(), {At(1, 1), At(1.5, 1.4), At(2, 1.8), At(2.5, 2)}));
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
  EXPECT_TRUE(canvas->HasObjectLayer());
  EXPECT_TRUE(canvas->HasDisplayLayer());
  const CanvasPicture drawn = Grab();
  EXPECT_GT(drawn.Differing(before), 0);

  // Command-Z takes the rectangle back: the page is empty and the mat alone is shown again.
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'z', 0, cmdKey));
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 0);
  EXPECT_FALSE(canvas->HasObjectLayer());
  EXPECT_FALSE(canvas->HasDisplayLayer());
  EXPECT_EQ(Grab().Differing(before), 0);

  // The window still takes commands: Edit > Redo brings the rectangle and its layer back.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("redV")));
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 1);
  EXPECT_TRUE(canvas->HasObjectLayer());
  EXPECT_TRUE(canvas->HasDisplayLayer());
  EXPECT_EQ(Grab().Differing(drawn), 0);
}

}  // namespace
