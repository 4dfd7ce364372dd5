// A trace of a placed image keeps its placement wherever it goes: drawn over the image after
// Image > Trace Image > OK, after Undo and Redo, in the saved and reopened project, and in a PLT
// export of the reopened file, all through the main window's menus.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <regex>
#include <string>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::ShownWindowTest;

constexpr int kTracePltFilter = 6;
constexpr int kTracePicture = 128;  // pixels each way
// The black bar of the picture, in its pixels.
constexpr int kBarLeft = 32, kBarTop = 40, kBarRight = 96, kBarBottom = 88;

// A white picture with one black bar, written by cairo.
std::string TracePicturePng() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTracePicture, kTracePicture);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, kBarLeft, kBarTop, kBarRight - kBarLeft, kBarBottom - kBarTop);
  cairo_fill(cr);
  cairo_destroy(cr);
  return kolt::test::opening::PngBytesOf(surface);
}

class TracePlacement : public ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    mkdir(files.File("out").c_str(), 0700);
  }

  CDW_KoltObject* TopLevel(bool image) {
    TDW_KoltPage* current = window->GetCurrentPage();
    if (current == nullptr) return nullptr;
    for (CDW_KoltObject* object : current->GetRoot()->GetChildren())
      if ((object->GetKind() == kKindImage) == image) return object;
    return nullptr;
  }
  // Where the bar lies on the mat when the picture is placed at the image's bounds.
  static TDW_ObjectRect BarOn(const TDW_ObjectRect& image) {
    const double sx = (image.right - image.left) / kTracePicture,
                 sy = (image.bottom - image.top) / kTracePicture;
    TDW_ObjectRect bar;
    bar.left = image.left + kBarLeft * sx;
    bar.top = image.top + kBarTop * sy;
    bar.right = image.left + kBarRight * sx;
    bar.bottom = image.top + kBarBottom * sy;
    return bar;
  }
  static void ExpectOver(const CDW_KoltObject* trace, const TDW_ObjectRect& bar, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_NE(trace, nullptr);
    const TDW_ObjectRect& got = trace->GetBounds();
    EXPECT_NEAR(got.left, bar.left, 1.0);
    EXPECT_NEAR(got.top, bar.top, 1.0);
    EXPECT_NEAR(got.right, bar.right, 1.0);
    EXPECT_NEAR(got.bottom, bar.bottom, 1.0);
  }
};

TEST_F(TracePlacement, TheTraceStaysOverTheImageThroughUndoSaveReopenAndExport) {
  // File > Import Image.
  const std::string picture = Write("bar.png", TracePicturePng());
  TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {picture}); });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mImg")));
  ASSERT_EQ(TestPendingNavAnswers(), 0) << "the import dialog did not come up";
  CDW_KoltObject* image = TopLevel(true);
  ASSERT_NE(image, nullptr);
  const TDW_ObjectRect placed = image->GetBounds();
  // Away from the mat's corner, so that a trace left in the picture's own grid shows.
  ASSERT_GT(placed.left, 96.0);
  ASSERT_GT(placed.top, 96.0);
  const TDW_ObjectRect bar = BarOn(placed);

  // Image > Trace Image on the selected image, OK.
  ASSERT_EQ(page->GetSelection().Count(), 1);
  bool traced = false;
  TestQueueModalAnswer([&](WindowRef w) { traced = TestHitControlByID(w, FourCC("ok  ")); });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mTbm")));
  ASSERT_TRUE(traced);
  ExpectOver(TopLevel(false), bar, "after the trace");

  ASSERT_TRUE(TestChooseMenuCommand(FourCC("undV")));
  EXPECT_EQ(TopLevel(false), nullptr);
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("redV")));
  ExpectOver(TopLevel(false), bar, "after Undo and Redo");

  // File > Save As, then File > Open of the saved project.
  TestQueueNavAnswer([&](NavDialogRef d) {
    TestNavSetFileName(d, "traced.vrun4");
    TestNavConfirm(d, {files.File("out")});
  });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("svas")));
  ASSERT_EQ(TestPendingNavAnswers(), 0) << "the save dialog did not come up";
  const std::string project = files.File("out") + "/traced.vrun4";
  ASSERT_FALSE(kolt::test::ReadFileBytes(project).empty());
  TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {project}); });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("open")));
  ASSERT_EQ(TestPendingNavAnswers(), 0) << "the open dialog did not come up";
  TestClearModalAnswers();
  ASSERT_NE(TopLevel(true), nullptr);
  ExpectOver(TopLevel(true), placed, "the reopened image");
  ExpectOver(TopLevel(false), bar, "the reopened trace");

  // File > Export as PLT: the outline goes to the bar, in 1016 units per inch from the top left.
  TestQueueNavAnswer([&](NavDialogRef d) {
    TestNavSetFileName(d, "traced.plt");
    TestNavChooseFilter(d, kTracePltFilter);
    TestNavConfirm(d, {files.File("out")});
  });
  TestQueueModalHit(FourCC("ok  "));  // the PLT options
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mExp")));
  EXPECT_EQ(TestPendingNavAnswers(), 0) << "the export dialog did not come up";
  TestClearModalAnswers();
  const std::string plt = kolt::test::ReadFileBytes(files.File("out") + "/traced.plt");
  long left = LONG_MAX, top = LONG_MAX, right = LONG_MIN, bottom = LONG_MIN;
  const std::regex down("PD(-?[0-9]+),(-?[0-9]+);");
  int points = 0;
  for (auto it = std::sregex_iterator(plt.begin(), plt.end(), down); it != std::sregex_iterator();
       ++it, ++points) {
    const long x = std::stol((*it)[1].str()), y = std::stol((*it)[2].str());
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  ASSERT_GT(points, 3) << plt;
  const double perUnit = 1016.0 / 96.0;
  EXPECT_NEAR(left, bar.left * perUnit, 12);
  EXPECT_NEAR(top, bar.top * perUnit, 12);
  EXPECT_NEAR(right, bar.right * perUnit, 12);
  EXPECT_NEAR(bottom, bar.bottom * perUnit, 12);

  // Back in the window: the next command reaches it.
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  EXPECT_EQ(window->GetCurrentPage()->GetSelection().Count(), 2);
}

}  // namespace
