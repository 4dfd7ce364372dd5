// Illustrator files of both generations, the PostScript one and the later PDF documents, dropped
// on the main window or opened by extension: the reader that File > Import uses places their
// shapes, no alert comes up, and the canvas takes the next click.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <string>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::opening::ShownWindowTest;

// Two filled shapes, a blue triangle and a red square, in the page's lower half.
constexpr const char* kTwoShapesPdf =
    "0 0 1 rg 10 10 m 110 10 l 110 60 l h f\n1 0 0 rg 130 10 m 180 10 l 180 60 l 130 60 l h f\n";
constexpr const char* kTwoShapesPostScript =
    "0 0 1 setrgbcolor 10 10 moveto 110 10 lineto 110 60 lineto closepath fill\n"
    "1 0 0 setrgbcolor 130 10 moveto 180 10 lineto 180 60 lineto 130 60 lineto closepath fill\n";

// What a later Illustrator writes: a PDF document (its private data left out) under .ai.
std::string PdfBasedAi() { return kolt::test::pdf::SinglePagePdf(kTwoShapesPdf); }

std::string PostScriptBasedAi() {
  return std::string(
             "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%BoundingBox: 0 0 200 "
             "200\n%%EndComments\n") +
         kTwoShapesPostScript + "%%EOF\n";
}

// Contours painted under the object (the object itself when it has no children).
int PaintedContours(const CDW_KoltObject* object) {
  if (object->GetChildCount() == 0)
    return object->GetPathList() != nullptr ? object->GetPathList()->PathCount() : 0;
  int contours = 0;
  for (int i = 0; i < object->GetChildCount(); ++i) contours += PaintedContours(object->ChildAt(i));
  return contours;
}

class IllustratorFileDrop : public ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    ASSERT_TRUE(window->EnableDrop(true));
  }

  // The placed drawing is selected; a click on the canvas clear of it takes the selection away,
  // which only a window whose input is its own again does.
  void ExpectTheCanvasTakesTheNextClick() {
    ASSERT_EQ(page->GetSelection().Count(), 1);
    const TDW_ObjectRect placed = page->GetSelection().At(0)->GetBounds();
    CDW_KoltControlMatUI* canvas = window->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    Rect bounds{};
    GetControlBounds(canvas->GetViewRef(), &bounds);
    const double candidates[][2] = {{5.5, 4.5}, {0.5, 0.5}, {8.0, 6.0}, {3.0, 7.0}};  // inches
    for (const auto& at : candidates) {
      const double x = at[0] * 96.0, y = at[1] * 96.0;
      // Well clear of the drawing and of the handles round its selection (an inch at the most).
      constexpr double kClear = 2 * 96;
      if (x >= placed.left - kClear && x <= placed.right + kClear && y >= placed.top - kClear &&
          y <= placed.bottom + kClear)
        continue;
      double vx = 0, vy = 0;
      canvas->DocumentToView(at[0], at[1], vx, vy);
      if (vx < 0 || vy < 0 || vx >= bounds.right - bounds.left || vy >= bounds.bottom - bounds.top) continue;
      const Point point{SInt16(std::lround(bounds.top + vy)), SInt16(std::lround(bounds.left + vx))};
      EXPECT_TRUE(TestSendMouseDrag(window->GetWindow(), {point}));
      EXPECT_EQ(page->GetSelection().Count(), 0) << "the click did not reach the canvas";
      return;
    }
    ADD_FAILURE() << "no clear point of the canvas to click";
  }
};

}  // namespace

TEST_F(IllustratorFileDrop, BothGenerationsArePlacedWholeWhenDroppedOrOpened) {
  enum class Route { kDrop, kOpen };
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    Route route;
  };
  const std::vector<Case> cases = {
      {"PDF-based, dropped", "later.ai", PdfBasedAi(), Route::kDrop},
      {"PDF-based, dropped, capital extension", "LATER.AI", PdfBasedAi(), Route::kDrop},
      {"PDF-based, opened by extension", "opened.ai", PdfBasedAi(), Route::kOpen},
      {"PostScript-based, dropped", "earlier.ai", PostScriptBasedAi(), Route::kDrop},
      {"PostScript-based, opened by extension", "earlier-opened.ai", PostScriptBasedAi(), Route::kOpen},
  };
  int placed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file, c.bytes);
    // Any alert ("could not be read") is recorded and ended with Return, so that it fails the case
    // rather than the run.
    std::vector<std::string> alerts;
    TestQueueModalAnswer([&alerts](WindowRef w) {
      std::string texts;
      for (const std::string& text : TestWindowTexts(w)) texts += text + "\n";
      alerts.push_back(texts);
      EXPECT_TRUE(TestSendKey(w, 0, 36));
    });
    if (c.route == Route::kDrop) {
      EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 30, 40, {"file://" + path}));
    } else {
      EXPECT_TRUE(window->OpenFileByExtension(CDW_FilePath(path.c_str())));
    }
    TestClearModalAnswers();
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(TopLevelCount(), ++placed) << "the drawing was not placed";
    const CDW_KoltObject* drawing = page->GetRoot()->ChildAt(placed - 1);
    EXPECT_EQ(PaintedContours(drawing), 2);
    // 170 x 50 points of drawing, at 96 units per inch.
    const TDW_ObjectRect box = drawing->GetBounds();
    EXPECT_NEAR(box.right - box.left, 170 * 96.0 / 72.0, 0.5);
    EXPECT_NEAR(box.bottom - box.top, 50 * 96.0 / 72.0, 0.5);
    ExpectTheCanvasTakesTheNextClick();
  }
}
