// PostScript drawings whose text is shown with show and its relatives, which the importer does not
// set: File > Import, opening and dropping place the rest and say once that the text was not
// imported; the alert ends on Return and the canvas takes the next click.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

constexpr UInt32 kReturnKey = 36;

// A filled triangle and, with `text`, two lines of text drawn the way word processors and
// plotting programs write them.
std::string EpsWithText(bool text) {
  std::string eps =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
      "/Helvetica findfont 12 scalefont setfont\n"
      "0 0 1 setrgbcolor 10 10 moveto 110 10 lineto 110 60 lineto closepath fill\n";
  if (text) eps += "20 100 moveto (Hello) show\n20 140 moveto 1 0 (World) ashow\n";
  return eps + "showpage\n%%EOF\n";
}

// An Illustrator file of the PostScript generation: its procedure set shows the text.
std::string PostScriptAiWithText() {
  return "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
         "/Tx { show } def\n"
         "0 0 1 setrgbcolor 10 10 moveto 110 10 lineto 110 60 lineto closepath fill\n"
         "20 100 moveto (Label) Tx\n%%EOF\n";
}

std::string PdfWithText() {
  return kolt::test::pdf::SinglePagePdf(
      "0 0 1 rg 10 10 m 110 10 l 110 60 l h f\nBT /F1 12 Tf 20 100 Td (Hello) Tj ET\n",
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
}

class ShownTextNotice : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    MakeWindow(true);
    ASSERT_TRUE(window->EnableDrop(true));
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    TestClearNavAnswers();
    TestClearModalAnswers();
    OpeningWindowTest::TearDown();
  }

  // Runs `act` with every alert that comes up recorded and ended with Return, as a user ends it
  // (two are answered, so that a second alert would be seen).
  void AnsweringAlerts(const std::function<void()>& act) {
    alerts.clear();
    std::vector<WindowRef> shown;
    for (int i = 0; i < 2; ++i)
      TestQueueModalAnswer([this, &shown](WindowRef w) {
        std::string texts;
        for (const std::string& text : TestWindowTexts(w)) texts += text + "\n";
        alerts.push_back(texts);
        shown.push_back(w);
        EXPECT_TRUE(TestSendKey(w, 0, kReturnKey));
      });
    act();
    TestClearModalAnswers();
    for (WindowRef w : shown) EXPECT_FALSE(IsValidWindowPtr(w)) << "Return left the alert open";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  void ImportThroughTheMenu(const std::string& path) {
    AnsweringAlerts([&] {
      TestQueueNavAnswer([path](NavDialogRef d) { TestNavConfirm(d, {path}); });
      ASSERT_TRUE(TestChooseMenuCommand(FourCC("mImp")));
      EXPECT_EQ(TestPendingNavAnswers(), 0) << "the import dialog did not come up";
    });
  }
  void Drop(const std::string& path) {
    AnsweringAlerts([&] { EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 30, 40, {"file://" + path})); });
  }

  // The drawing just placed is selected; a click on the canvas clear of it takes the selection
  // away, which only a window whose input came back after the alert does.
  void ExpectTheCanvasTakesTheNextClick() {
    ASSERT_GT(page->GetSelection().Count(), 0) << "the placed drawing is not selected";
    const TDW_ObjectRect placed = page->GetSelection().At(0)->GetBounds();
    CDW_KoltControlMatUI* canvas = window->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    Rect bounds{};
    GetControlBounds(canvas->GetViewRef(), &bounds);
    // Points of the mat in inches; the first clear of the drawing and inside the view is clicked.
    const double candidates[][2] = {{5.5, 4.5}, {0.5, 0.5}, {8.0, 6.0}, {3.0, 7.0}};
    for (const auto& at : candidates) {
      const double x = at[0] * 96.0, y = at[1] * 96.0;
      if (x >= placed.left - 10 && x <= placed.right + 10 && y >= placed.top - 10 && y <= placed.bottom + 10)
        continue;
      double vx = 0, vy = 0;
      canvas->DocumentToView(at[0], at[1], vx, vy);
      if (vx < 0 || vy < 0 || vx >= bounds.right - bounds.left || vy >= bounds.bottom - bounds.top) continue;
      const Point point{SInt16(std::lround(bounds.top + vy)), SInt16(std::lround(bounds.left + vx))};
      EXPECT_TRUE(TestSendMouseDrag(window->GetWindow(), {point}));
      EXPECT_EQ(page->GetSelection().Count(), 0) << "the click after the alert did not reach the canvas";
      return;
    }
    ADD_FAILURE() << "no clear point of the canvas to click";
  }

  bool ToldTextLeftOut() const {
    return alerts.size() == 1 && alerts[0].find("The text in this file was not imported.") != std::string::npos;
  }

  std::vector<std::string> alerts;
};

}  // namespace

TEST_F(ShownTextNotice, ImportOfPostScriptWithShownTextTellsOnce) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    bool text;
  };
  const std::vector<Case> cases = {
      {"EPS with shown text", "text.eps", EpsWithText(true), true},
      {"PostScript-based AI file with shown text", "text.ai", PostScriptAiWithText(), true},
      {"EPS without text", "plain.eps", EpsWithText(false), false},
  };
  int placed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportThroughTheMenu(Write(c.file, c.bytes));
    ASSERT_EQ(TopLevelCount(), ++placed) << "the triangle was not placed";
    if (c.text) {
      EXPECT_TRUE(ToldTextLeftOut()) << (alerts.empty() ? "no alert" : alerts[0]);
    } else {
      EXPECT_TRUE(alerts.empty()) << alerts[0];
    }
    ExpectTheCanvasTakesTheNextClick();
  }
}

TEST_F(ShownTextNotice, ADropOfAFileWithTextTellsOnce) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    bool text;
  };
  const std::vector<Case> cases = {
      {"EPS with shown text", "dropped.eps", EpsWithText(true), true},
      {"PostScript-based AI file with shown text", "dropped.ai", PostScriptAiWithText(), true},
      {"PDF with text", "dropped.pdf", PdfWithText(), true},
      {"EPS without text", "quiet.eps", EpsWithText(false), false},
  };
  int placed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drop(Write(c.file, c.bytes));
    ASSERT_EQ(TopLevelCount(), ++placed) << "the triangle was not placed";
    if (c.text) {
      EXPECT_TRUE(ToldTextLeftOut()) << (alerts.empty() ? "no alert" : alerts[0]);
    } else {
      EXPECT_TRUE(alerts.empty()) << alerts[0];
    }
    ExpectTheCanvasTakesTheNextClick();
  }
}

// Opening by extension, the route of files the program is asked to open that are not projects.
TEST_F(ShownTextNotice, OpeningAFileWithTextTellsOnce) {
  struct Case {
    const char* file;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"opened.eps", EpsWithText(true)},
      {"opened.ai", PostScriptAiWithText()},
      {"opened.pdf", PdfWithText()},
  };
  int placed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Write(c.file, c.bytes);
    AnsweringAlerts([&] { EXPECT_TRUE(window->OpenFileByExtension(CDW_FilePath(path.c_str()))); });
    ASSERT_EQ(TopLevelCount(), ++placed) << "the triangle was not placed";
    EXPECT_TRUE(ToldTextLeftOut()) << (alerts.empty() ? "no alert" : alerts[0]);
    ExpectTheCanvasTakesTheNextClick();
  }
}
