// The canvas bound to its view "uPgv" of the main window, inside the scroll view "uPgs" that drives
// it as the main window has it: its start-up, what the window shows and the scrollable-view
// answers it gives through its view.
#include <cairo.h>

#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "tests/canvas/MatTestSupport.h"
#include "tests/support/TempDir.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"
#include "windowing/ScrollViewTestHooks.h"
#include "windowing/ScrollViews.h"

using kolt::test::MatOwner;
using kolt::test::MatPreferences;
using kolt::test::Rgb;

namespace {

class MatWindow : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || dialog.GetWindow());
  }
  void TearDown() override {
    mat.DestroyControl();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    MatPreferences::TearDown();
  }
  // The canvas in its place, as the main window puts it: the scroll view around it drives it and
  // sizes it to its visible area.
  void BindInScrollView() {
    ASSERT_TRUE(dialog.BindControl(FourCC("uPgv"), mat));
    const ControlID id{FourCC("uPgs"), 0};
    ASSERT_EQ(GetControlByID(dialog.GetWindow(), &id, &scrollView), noErr);
    ASSERT_EQ(HIScrollViewSetScrollable(scrollView, mat.GetControl()), noErr);
  }
  // The window's pixel at a point of the canvas view.
  Rgb Shown(int x, int y) {
    RunCurrentEventLoop(0);
    const std::string png = temp.File("window.png");
    if (!TestGrabWindowToPng(dialog.GetWindow(), png)) return {-1, -1, -1};
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    Rect bounds;
    mat.GetBounds(&bounds);
    Rgb c{-1, -1, -1};
    const int px = bounds.left + x, py = bounds.top + y;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && px < cairo_image_surface_get_width(image) &&
        py < cairo_image_surface_get_height(image)) {
      const auto word = *reinterpret_cast<const std::uint32_t*>(
          cairo_image_surface_get_data(image) + py * cairo_image_surface_get_stride(image) + px * 4);
      c = {int((word >> 16) & 0xff), int((word >> 8) & 0xff), int(word & 0xff)};
    }
    cairo_surface_destroy(image);
    return c;
  }

  kolt::test::TempDir temp;
  MatOwner owner;
  CDW_Dialog dialog;
  CDW_KoltControlMat mat{&owner};
  ControlRef scrollView = nullptr;
};

TEST_F(MatWindow, BindsToItsViewAndShowsTheDefaultMat) {
  GetAppSettings().showGrid = false;
  BindInScrollView();
  ShowWindow(dialog.GetWindow());
  RunCurrentEventLoop(0);
  EXPECT_EQ(mat.GetViewRef(), mat.GetControl());
  // The canvas fills what the scroll view shows of it: the view (beside the tool palette) less the
  // bars that the 12 x 6 inch mat, larger than the view at zoom 1, brings up.
  Rect view, outer;
  mat.GetBounds(&view);
  GetControlBounds(scrollView, &outer);
  const Rect right = TestScrollBarBounds(scrollView, true), bottom = TestScrollBarBounds(scrollView, false);
  ASSERT_GT(right.right - right.left, 0);
  ASSERT_GT(bottom.bottom - bottom.top, 0);
  EXPECT_LE(view.right, right.left);
  EXPECT_LE(view.bottom, bottom.top);
  EXPECT_GE(view.left, outer.left);
  EXPECT_GE(view.top, outer.top);
  EXPECT_GT(view.right - view.left, (outer.right - outer.left) - 2 * (right.right - right.left));
  EXPECT_GT(view.bottom - view.top, (outer.bottom - outer.top) - 2 * (bottom.bottom - bottom.top));
  EXPECT_EQ(mat.GetViewWidth(), view.right - view.left);
  EXPECT_EQ(mat.GetViewHeight(), view.bottom - view.top);
  EXPECT_EQ(mat.Layer(CDW_KoltControlMatUI::kDisplayLayer).GetWidth(), mat.GetViewWidth());
  EXPECT_EQ(mat.Layer(CDW_KoltControlMatUI::kRulerH).GetWidth(), mat.GetViewWidth());
  EXPECT_EQ(mat.Layer(CDW_KoltControlMatUI::kRulerV).GetHeight(), mat.GetViewHeight());
  EXPECT_TRUE(mat.AreRulersVisible());
  // The default mat of 12 x 6 inches.
  EXPECT_EQ(mat.GetWholeMatWidth(), 12);
  EXPECT_EQ(mat.GetWholeMatHeight(), 6);
  EXPECT_EQ(Shown(88 + 300, 88 + 100), (Rgb{255, 255, 255}));
  EXPECT_EQ(Shown(36 + 20, 300), (Rgb{195, 218, 234}));
  EXPECT_EQ(mat.GetDrawMode(), 0);
}

TEST_F(MatWindow, AnswersTheScrollableQueriesThroughItsView) {
  BindInScrollView();
  mat.SetMatSize(24, 24, 1 | 4);
  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &event), noErr);
  ASSERT_EQ(SendEventToEventTarget(event, GetControlEventTarget(mat.GetControl())), noErr);
  HISize image{};
  GetEventParameter(event, kEventParamImageSize, typeHISize, nullptr, sizeof image, nullptr, &image);
  ReleaseEvent(event);
  EXPECT_DOUBLE_EQ(image.width, 2408 + 72);

  ASSERT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, 0, &event), noErr);
  const HIPoint to{96, 48};
  SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof to, &to);
  ASSERT_EQ(SendEventToEventTarget(event, GetControlEventTarget(mat.GetControl())), noErr);
  ReleaseEvent(event);
  EXPECT_EQ(mat.GetScrollX(), 96);
  EXPECT_EQ(mat.GetScrollY(), 48);
  // The picture moved with the content: inch 1 of the mat now lies where inch 0 was.
  double vx, vy;
  mat.DocumentToView(1, 0.5, vx, vy);
  EXPECT_DOUBLE_EQ(vx, 88);
  EXPECT_DOUBLE_EQ(vy, 88);
}

}  // namespace
