// Path > Weld in the shown main window: thousands of overlapping circles become their union, as
// GEOS unites them, in one step that Cmd+Z takes back; shapes the geometry layer refuses leave the
// page as it was, with an alert that says so, and the keys go to the window again afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/TDW_AppSettings.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/WeldGeosRegions.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"

namespace {

using cliptest::Ring;

class WeldMenu : public kolt::test::MainWindowPageTest {
 protected:
  WeldMenu() : MainWindowPageTest(true) {}
  void SetUp() override {
    MainWindowPageTest::SetUp();
    GetAppSettings().autoSimplify = false;
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }

  CDW_KoltObject* AddSelected(CDW_KoltObject* object) {
    EXPECT_TRUE(page->AddObject(object, 0, nullptr));
    page->GetSelection().Add(object, false, false);
    return object;
  }
  int TopCount() const { return page->GetRoot()->GetChildCount(); }
  // What the menus offer follows the selection, as after a click on the canvas.
  void SelectionChanged() {
    window->UpdatePathMenu(true, &page->GetSelection());
    window->UpdateObjectMenu(true, &page->GetSelection());
  }
};

TEST_F(WeldMenu, WeldOfSixteenThousandCirclesLeavesTheirUnionInOneStep) {
  // More circles than a whole-set check once allowed, spread so that each point lies in three.
  constexpr int kCount = 16000;
  constexpr double kRadius = 6;
  const double side = std::sqrt(kCount * M_PI * kRadius * kRadius / 3);
  std::mt19937 random(16);
  std::uniform_real_distribution<double> at(0, side);
  std::vector<Ring> rings;
  for (int i = 0; i < kCount; ++i) {
    const double x = at(random), y = at(random);
    CDW_KoltObject* circle = cliptest::Circle(x, y, kRadius);
    ASSERT_TRUE(page->AddObject(circle, 0, nullptr));
    for (Ring& ring : cliptest::ClosedRingsOf(*circle)) rings.push_back(std::move(ring));
  }
  // Cmd+A selects them all, as the user does.
  SelectionChanged();
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'a', 0, cmdKey));
  ASSERT_EQ(page->GetSelection().Count(), kCount);
  const int steps = StepCount();
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mNun")));
  ASSERT_EQ(TopCount(), 1);
  ASSERT_EQ(page->GetSelection().Count(), 1);
  const CDW_KoltObject* weld = page->GetSelection().At(0);
  EXPECT_EQ(weld->GetName().ToStdString(), "<Union>");
  EXPECT_EQ(StepCount(), steps + 1);
  EXPECT_EQ(LastLabel(), CDW_String(4017).GetText());
  cliptest::GeosRegions geos;
  cliptest::ExpectSameRegion(geos, geos.UnionOf(rings), geos.ResultRegion(cliptest::RingsOfResult(*weld)), "weld");
  // Cmd+Z on the window gives the circles back.
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'z', 0, cmdKey));
  EXPECT_EQ(TopCount(), kCount);
}

TEST_F(WeldMenu, AWeldOfRefusedShapesSaysSoAndChangesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  AddSelected(cliptest::Rect(0, 0, 100, 100));
  AddSelected(cliptest::PolygonShape({{{0, 0}, {nan, 50}, {100, 100}}}));
  SelectionChanged();
  std::vector<std::string> alerts;
  // Two answers, so that a second alert would be seen.
  for (int i = 0; i < 2; ++i)
    TestQueueModalAnswer([&alerts](WindowRef w) {
      std::string texts;
      for (const std::string& text : TestWindowTexts(w)) texts += text + "\n";
      alerts.push_back(texts);
      TestHitControlByID(w, FourCC("ok  "));
    });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mNun")));
  TestClearModalAnswers();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("too complex or too large to be combined"), std::string::npos) << alerts[0];
  EXPECT_NE(alerts[0].find("Weld"), std::string::npos) << alerts[0];
  EXPECT_EQ(TopCount(), 2);
  EXPECT_EQ(StepCount(), 0);
  // The window takes keys again once it is active again: Cmd+A selects both shapes.
  for (int i = 0; i < 400 && !IsWindowActive(window->GetWindow()); ++i) RunCurrentEventLoop(0.025);
  ASSERT_TRUE(IsWindowActive(window->GetWindow()));
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'a', 0, cmdKey));
  EXPECT_EQ(page->GetSelection().Count(), 2);
}

}  // namespace
