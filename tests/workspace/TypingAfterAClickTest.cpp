// The shown main window handed the text tool's key, a click on the mat and the typing after it all
// at once, as the window system of a busy machine hands them over: the click is taken first and the
// whole text goes to the clicked point, one text; a click into that text and typing right after it
// insert there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_Text.h"
#include "tests/text/TypingSetup.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"

namespace {

class TypingAfterAClick : public kolt::test::MainWindowPageTest {
 protected:
  TypingAfterAClick() : MainWindowPageTest(true) {}
  void SetUp() override {
    MainWindowPageTest::SetUp();
    ASSERT_TRUE(typing_.Begin()) << "DejaVu Sans is not installed";
    canvas = window->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    MainWindowPageTest::TearDown();
    typing_.End();
  }

  // A window point of the canvas at a point in inches.
  Point At(double x, double y) {
    double vx = 0, vy = 0;
    canvas->DocumentToView(x, y, vx, vy);
    Rect bounds;
    canvas->GetBounds(&bounds);
    return Point{SInt16(bounds.top + int(vy)), SInt16(bounds.left + int(vx))};
  }
  void Click(Point at) {
    ASSERT_TRUE(TestPostSystemMouse(window->GetWindow(), at.h, at.v, true));
    ASSERT_TRUE(TestPostSystemMouse(window->GetWindow(), at.h, at.v, false));
  }
  void Type(const std::string& text) {
    for (char c : text) ASSERT_TRUE(TestPostSystemKey(window->GetWindow(), char16_t(c)));
  }
  // Runs the event loop until ready holds; a tick keeps the loop turning, and a generous bound
  // ends a wait for a state that never comes.
  static bool RunUntil(const std::function<bool()>& ready) {
    QTimer tick;
    tick.start(10);
    for (int turn = 0; turn < 3000 && !ready(); ++turn) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ready();
  }

  std::vector<CDW_KoltObjectGroupText*> Texts() {
    std::vector<CDW_KoltObjectGroupText*> out;
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren())
      if (auto* text = CDW_KoltToolUI_Text::TextOf(child)) out.push_back(text);
    return out;
  }
  std::u32string Characters() {
    std::u32string out;
    for (CDW_KoltObjectGroupText* text : Texts())
      for (const CDW_KoltObjectGlyph* glyph : text->Glyphs()) out += glyph->GetCharacter();
    return out;
  }

  CDW_KoltControlMatUI* canvas = nullptr;
  kolt::test::TypingSetup typing_;
};

TEST_F(TypingAfterAClick, TheWholeTextGoesToTheClickedPointAndTypingAfterAClickInItInsertsThere) {
  Type("t");
  Click(At(4, 5));
  Type("Kolt");
  ASSERT_TRUE(RunUntil([this] { return Characters().size() >= 4; })) << "typed: " << Characters().size();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Characters(), U"Kolt");
  // Internal units are 1/96 inch: the text starts at the click, not at the mat's corner.
  const std::vector<CDW_KoltObjectGlyph*> glyphs = Texts().front()->Glyphs();
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_NEAR(glyphs.front()->GetBounds().left, 4 * 96.0, 24);
  EXPECT_NEAR(glyphs.front()->GetBounds().bottom, 5 * 96.0, 48);

  // Between "Ko" and "lt", halfway up the letters.
  const TDW_ObjectRect& o = glyphs[1]->GetBounds();
  const TDW_ObjectRect& l = glyphs[2]->GetBounds();
  Click(At((o.right + l.left) / 2 / 96.0, (o.top + o.bottom) / 2 / 96.0));
  Type("ab");
  ASSERT_TRUE(RunUntil([this] { return Characters().size() >= 6; })) << "typed: " << Characters().size();
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Characters(), U"Koablt");
}

}  // namespace
