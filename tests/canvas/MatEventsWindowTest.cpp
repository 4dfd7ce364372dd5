// The canvas in the main window, driven through the window as a user would: clicks with their
// modifiers reach the tool, a secondary click opens the context menu, the wheel zooms only with
// Option and otherwise scrolls.
#include <memory>
#include <string>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "tests/canvas/MatTestSupport.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"
#include "windowing/ScrollViewTestHooks.h"
#include "windowing/ScrollViews.h"

namespace kolt::test {
namespace {

// Input goes in at the window through the TestSend helpers, and its effect is read back from
// recorders: the tool in slot 0, the mat's list of shown menus and the owner's zoom counters. The
// fixture builds the dialog, binds the mat to a control in it, hands that control to the scroll
// view and only then shows the window. Tests offset their click points from the bounds read at the
// end of set-up, so the expected view coordinates are plain numbers.
class ClickTool : public CDW_KoltToolUI {
 public:
  using CDW_KoltToolUI::CDW_KoltToolUI;
  bool MouseDown(int, int, std::uint32_t modifiers) override {
    presses.push_back(modifiers);
    return true;
  }
  std::vector<std::uint32_t> presses;
};

// Tracks its drag as the tools do: the pointer in the view after each tracking result.
class DragTool : public CDW_KoltToolUI {
 public:
  using CDW_KoltToolUI::CDW_KoltToolUI;
  bool MouseDown(int x, int y, std::uint32_t) override {
    seen.push_back({x, y});
    // The count limits the loop if no release arrives; released then stays false and the test
    // fails instead of hanging.
    for (int guard = 0; guard < 100; ++guard) {
      Point where;
      MouseTrackingResult result = kMouseTrackingTimedOut;
      if (TrackMouseLocation(canvas_->GetWindow(), &where, &result) != noErr) return false;
      int vx = 0, vy = 0;
      canvas_->GetMouseInView(vx, vy);
      // Recorded before the release is checked, so the point of the release is in the list too.
      seen.push_back({vx, vy});
      if (result == kMouseTrackingMouseReleased) {
        released = true;
        break;
      }
    }
    return true;
  }
  std::vector<std::pair<int, int>> seen;
  bool released = false;
};

class WheelOwner : public MatOwner {
 public:
  void ZoomIn() override { ++zoomIns; }
  void ZoomOut() override { ++zoomOuts; }
  int zoomIns = 0, zoomOuts = 0;
};

class WindowMat : public CDW_KoltControlMat {
 public:
  explicit WindowMat(CDW_KoltMatOwner* owner) : CDW_KoltControlMat(owner) {
    auto made = std::make_unique<ClickTool>(this);
    // The mat takes ownership, so this plain pointer is good only while the tool stays installed.
    tool = made.get();
    InstallTool(0, std::move(made));
  }
  // Keeps the menu's address instead of opening it, so a test can tell which menu was chosen
  // without waiting for input.
  void PopUpContextMenu(CDW_Menu& menu, int, int) override { shown.push_back(&menu); }
  void UseDragTool() {
    auto made = std::make_unique<DragTool>(this);
    dragTool = made.get();
    InstallTool(0, std::move(made));
    // Slot 0 now holds the drag tool, so the earlier pointer must not be used again.
    tool = nullptr;
  }
  ClickTool* tool = nullptr;
  DragTool* dragTool = nullptr;
  std::vector<CDW_Menu*> shown;
};

class MatEventsWindow : public MatPreferences {
 protected:
  void SetUp() override {
    MatPreferences::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // Either a true result or a window that exists afterwards counts as success.
    ASSERT_TRUE(dialog.CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || dialog.GetWindow());
    ASSERT_TRUE(dialog.BindControl(FourCC("uPgv"), mat));
    // As in the main window, the scroll view "uPgs" around the canvas drives it.
    const ControlID id{FourCC("uPgs"), 0};
    ControlRef scrollView = nullptr;
    ASSERT_EQ(GetControlByID(dialog.GetWindow(), &id, &scrollView), noErr);
    // Needs the control that BindControl attached to the mat, so the binding comes first.
    ASSERT_EQ(HIScrollViewSetScrollable(scrollView, mat.GetControl()), noErr);
    ShowWindow(dialog.GetWindow());
    // Lets events pending from the showing run before the bounds are read.
    RunCurrentEventLoop(0);
    mat.GetBounds(&bounds);
  }
  void TearDown() override {
    // The mat gives up its control while the window that holds it still exists.
    mat.DestroyControl();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    MatPreferences::TearDown();
  }

  WheelOwner owner;
  CDW_Dialog dialog;
  // Declared after the owner it points to, so it is destroyed before it.
  WindowMat mat{&owner};
  Rect bounds;
};

TEST_F(MatEventsWindow, ClicksCarryTheirModifiersToTheTool) {
  const int x = bounds.left + 300, y = bounds.top + 200;
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), x, y, 1, 1, 0x0200));
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), x, y, 1, 1, 0x0800 | 0x0100));
  // The second mask is 0x0800 | 0x0100 = 0x0900: the combined bits arrive unchanged, in click
  // order.
  EXPECT_EQ(mat.tool->presses, (std::vector<std::uint32_t>{0x0200, 0x0900}));
  EXPECT_TRUE(mat.shown.empty());
}

TEST_F(MatEventsWindow, ASecondaryClickShowsTheContextMenuOfTheSelection) {
  const int x = bounds.left + 300, y = bounds.top + 200;
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), x, y, 2));
  ASSERT_EQ(mat.shown.size(), 1u);
  EXPECT_EQ(mat.shown[0], &mat.GetDocumentMenu());
  TDW_KoltPage& page = *owner.GetCurrentPage();
  CDW_KoltObject* object = FilledRect(1, 1, 1, 1, 0x0000FF);
  page.AddObject(object, 0, nullptr);
  page.GetSelection().Add(object, false, false);
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), x, y, 2));
  ASSERT_EQ(mat.shown.size(), 2u);
  EXPECT_EQ(mat.shown[1], &mat.GetObjectMenu());
  // Neither secondary click was also passed on to the tool as a press.
  EXPECT_TRUE(mat.tool->presses.empty());
}

TEST_F(MatEventsWindow, TheWheelZoomsWithOptionAndScrollsWithout) {
  const int x = bounds.left + 300, y = bounds.top + 200;
  ASSERT_TRUE(TestSendMouseWheel(dialog.GetWindow(), x, y, 1, false, 0x0800));
  ASSERT_TRUE(TestSendMouseWheel(dialog.GetWindow(), x, y, -1, false, 0x0800));
  EXPECT_EQ(owner.zoomIns, 1);
  EXPECT_EQ(owner.zoomOuts, 1);
  EXPECT_EQ(mat.GetScrollY(), 0);
  ASSERT_TRUE(TestSendMouseWheel(dialog.GetWindow(), x, y, -1));
  // The total is still 2, so the plain wheel turn was not counted as a zoom.
  EXPECT_EQ(owner.zoomIns + owner.zoomOuts, 2);
  // Without Option the scroll view takes the wheel and scrolls the canvas down.
  EXPECT_GT(mat.GetScrollY(), 0);
}

TEST_F(MatEventsWindow, APressDragReleaseFeedsTheToolsTrackingLoop) {
  mat.UseDragTool();
  const int x = bounds.left + 200, y = bounds.top + 150;
  // A Point holds its vertical part first, hence y before x.
  ASSERT_TRUE(TestSendMouseDrag(
      dialog.GetWindow(),
      {{SInt16(y), SInt16(x)}, {SInt16(y + 5), SInt16(x + 10)}, {SInt16(y + 20), SInt16(x + 40)}}));
  EXPECT_TRUE(mat.dragTool->released);
  // The press gives (200, 150) and the two moves (210, 155) and (240, 170); the release repeats
  // the last point.
  EXPECT_EQ(mat.dragTool->seen,
            (std::vector<std::pair<int, int>>{{200, 150}, {210, 155}, {240, 170}, {240, 170}}));
  // A press that tracks nothing leaves no results behind for the next drag.
  mat.dragTool->seen.clear();
  ASSERT_TRUE(TestSendMouseDrag(dialog.GetWindow(), {{SInt16(y), SInt16(x)}}));
  // One entry comes from the press itself and one from the release.
  EXPECT_EQ(mat.dragTool->seen.size(), 2u);
}

}  // namespace
}  // namespace kolt::test
