// Views drawn straight into the window's backing store show the pixels the picture path (a
// transparent picture per paint, laid over the window) shows.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QImage>
#include <QRect>
#include <QString>

#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "tests/support/TempDir.h"

namespace {

struct Draws {
  int content = 0, opaque = 0, clear = 0;
};

// Antialiased edges, translucent colour and text over what is already there.
void DrawShapes(cairo_t* cr, double r, double g, double b) {
  cairo_set_source_rgba(cr, r, g, b, 0.6);
  cairo_arc(cr, 40.5, 30.25, 22.3, 0, 6.283);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.3);
  cairo_set_source_rgba(cr, b, r, g, 0.8);
  cairo_move_to(cr, 3.2, 55.7);
  cairo_curve_to(cr, 30, 2, 60, 80, 95.6, 8.1);
  cairo_stroke(cr);
  cairo_move_to(cr, 6, 70);
  cairo_set_font_size(cr, 11);
  cairo_show_text(cr, "Mat 12 x 12");
}

// Qt's thread pool names its threads so.
int PooledThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name == "Thread (pooled)";
  }
  return count;
}

QImage ShownPixels(WindowRef window, const std::string& path) {
  if (!TestBackingStoreToPng(window, path)) return {};
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

cairo_t* DrawingContext(EventRef event) {
  cairo_t* cr = nullptr;
  GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof cr, nullptr, &cr);
  return cr;
}

OSStatus DrawContent(EventHandlerCallRef, EventRef event, void* data) {
  cairo_t* cr = DrawingContext(event);
  ++static_cast<Draws*>(data)->content;
  DrawShapes(cr, 0.1, 0.5, 0.9);
  return noErr;
}

OSStatus DrawOpaque(EventHandlerCallRef, EventRef event, void* data) {
  cairo_t* cr = DrawingContext(event);
  ++static_cast<Draws*>(data)->opaque;
  cairo_set_source_rgb(cr, 0.98, 0.95, 0.85);
  cairo_paint(cr);
  DrawShapes(cr, 0.9, 0.2, 0.3);
  return noErr;
}

OSStatus DrawClear(EventHandlerCallRef, EventRef event, void* data) {
  cairo_t* cr = DrawingContext(event);
  ++static_cast<Draws*>(data)->clear;
  DrawShapes(cr, 0.3, 0.8, 0.2);
  return noErr;
}

TEST(BackingStorePaint, ViewsDrawnIntoTheBackingStoreMatchTheWindowsPicture) {
  ASSERT_TRUE(EnsureQtApplication());
  kolt::test::TempDir dir;
  Draws draws;
  const Rect bounds{100, 100, 260, 340};  // top, left, bottom, right: 240 x 160
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  static const EventTypeSpec kContent{kEventClassWindow, kEventWindowDrawContent};
  ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window), DrawContent, 1, &kContent, &draws, nullptr), noErr);
  static const EventTypeSpec kDraw{kEventClassControl, kEventControlDraw};
  // An opaque view, a view that leaves the window showing through, and one that overlaps both.
  const Rect panes[] = {{10, 20, 90, 120}, {10, 130, 90, 230}, {60, 70, 150, 180}};
  EventHandlerUPP handlers[] = {DrawOpaque, DrawClear, DrawOpaque};
  for (int i = 0; i < 3; ++i) {
    ControlRef pane = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &panes[i], 0, &pane), noErr);
    if (handlers[i] == DrawOpaque) HIViewChangeFeatures(pane, kHIViewFeatureIsOpaque, 0);
    ASSERT_EQ(InstallControlEventHandler(pane, handlers[i], 1, &kDraw, &draws, nullptr), noErr);
  }
  ShowWindow(window);
  for (int i = 0; i < 500 && (draws.content == 0 || draws.opaque < 2 || draws.clear == 0); ++i)
    RunCurrentEventLoop(0.01);
  ASSERT_GT(draws.content, 0);
  ASSERT_GE(draws.opaque, 2);
  ASSERT_GT(draws.clear, 0);

  const std::string shown = dir.File("shown.png"), picture = dir.File("picture.png");
  ASSERT_TRUE(TestBackingStoreToPng(window, shown));
  ASSERT_TRUE(TestGrabWindowToPng(window, picture));
  const QImage a = QImage(QString::fromStdString(shown)).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), QSize(240, 160));
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // The opaque view's own fill is there, so the comparison is of drawn pixels.
  const QRgb fill = a.pixel(118, 12);
  EXPECT_NEAR(qRed(fill), 250, 1);
  EXPECT_NEAR(qGreen(fill), 242, 1);
  EXPECT_NEAR(qBlue(fill), 217, 1);
  DisposeWindow(window);
  TestDisposeAllWindows();
}

// A see-through view with an opaque child is painted under a clip with a hole: its picture lands
// around the child as it lands on the whole view once the child is gone, and Qt's pool starts no
// thread to blend it.
TEST(BackingStorePaint, AViewAroundAnOpaqueChildShowsThePixelsOfTheWholeView) {
  ASSERT_TRUE(EnsureQtApplication());
  kolt::test::TempDir dir;
  Draws draws;
  const Rect bounds{100, 100, 420, 400};  // 300 x 320
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  static const EventTypeSpec kDraw{kEventClassControl, kEventControlDraw};
  const Rect paneBounds{5, 10, 305, 290};
  ControlRef pane = nullptr;
  ASSERT_EQ(CreateUserPaneControl(window, &paneBounds, 0, &pane), noErr);
  ASSERT_EQ(InstallControlEventHandler(pane, DrawClear, 1, &kDraw, &draws, nullptr), noErr);
  // A scroll view fills its viewport, so Qt leaves its area out of the pane's paint.
  const Rect childBounds{100, 60, 180, 200};  // in the pane
  ControlRef child = nullptr;
  ASSERT_EQ(CreateControl(window, kControlKindScrollView, &childBounds, nullptr, 0, 0, 0, &child), noErr);
  ASSERT_EQ(EmbedControl(child, pane), noErr);
  const int threadsBefore = PooledThreads();
  ShowWindow(window);
  for (int i = 0; i < 500 && draws.clear == 0; ++i) RunCurrentEventLoop(0.01);
  ASSERT_GT(draws.clear, 0);
  const QImage around = ShownPixels(window, dir.File("around.png"));
  EXPECT_EQ(PooledThreads(), threadsBefore);

  HIViewSetVisible(child, false);
  HIViewSetNeedsDisplay(pane, true);
  const int clearBefore = draws.clear;
  for (int i = 0; i < 500 && draws.clear == clearBefore; ++i) RunCurrentEventLoop(0.01);
  ASSERT_GT(draws.clear, clearBefore);
  const QImage whole = ShownPixels(window, dir.File("whole.png"));
  ASSERT_FALSE(around.isNull());
  ASSERT_EQ(around.size(), whole.size());

  // The child in window pixels; the menu bar sits above the content.
  const int bar = around.height() - 320;
  const QRect childArea(10 + 60, bar + 5 + 100, 140, 80);
  int differing = 0, drawn = 0, childDiffers = 0;
  for (int y = 0; y < around.height(); ++y)
    for (int x = 0; x < around.width(); ++x) {
      if (childArea.contains(x, y)) {
        childDiffers += around.pixel(x, y) != whole.pixel(x, y);
        continue;
      }
      differing += around.pixel(x, y) != whole.pixel(x, y);
      drawn += qGreen(whole.pixel(x, y)) > qRed(whole.pixel(x, y)) + 40;  // the pane's green shapes
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 100);
  EXPECT_GT(childDiffers, 0);  // the child was there, so the first paint had a hole
  DisposeWindow(window);
  TestDisposeAllWindows();
}

}  // namespace
