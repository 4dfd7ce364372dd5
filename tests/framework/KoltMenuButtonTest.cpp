#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "framework/CDW_KoltMenuButton.h"
#include "framework/CDW_Menu.h"
#include "framework/ControlCreation.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/WindowPixels.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

using kolt::test::HostDialog;
using kolt::test::WindowPixels;

namespace {

// Menu IDs: the button's menu, its submenu "More" and that one's submenu "Even more".
constexpr MenuID kOwnMenuId = 200, kSubMenuId = 201, kSubSubMenuId = 202;
// The button's frame in the window.
constexpr int kLeft = 40, kTop = 30, kWidth = 30, kHeight = 24;

// A window with a bevel button 'bMnu' bound to a menu button, as an owner binds it from its
// interface file; the real resources give the images.
class MenuButtonTest : public ::testing::Test {
 public:
  void Click() {
    const Point p = TestViewCentre(button.GetControl());
    TestSendMouseClick(window, p.h, p.v);
  }
  void Choose(std::uint32_t command) {
    TestQueueMenuChoice(command);
    Click();
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(host.CreateWindow(100, 100, 320, 200, kDialogFlagShow, nullptr));
    window = host.GetWindow();
    ASSERT_TRUE(AddView(true, FourCC("bMnu")));
    ASSERT_TRUE(button.AttachByControlId(FourCC("bMnu"), &window, 0));
  }
  void TearDown() override {
    TestClearControlAnswers();
    TestDisposeAllWindows();
  }

  bool AddView(bool bevel, std::uint32_t code, int left = kLeft) {
    const TDW_Rect frame{left, kTop, left + kWidth, kTop + kHeight};
    ControlRef made = nullptr;
    if (bevel) {
      if (NewBevelButton(window, frame, nullptr, kControlBevelButtonNormalBevel, kControlBehaviorPushbutton,
                         &made) != noErr)
        return false;
    } else {
      const Rect bounds = ToQDRect(frame);
      if (CreateUserPaneControl(window, &bounds, 0, &made) != noErr) return false;
    }
    const ControlID id{code, 0};
    return made && SetControlID(made, &id) == noErr;
  }

  // Shapes: Square, More (Star, Heart, Even more (Moon)), Circle; More's own command is 'mMor'.
  MenuRef MakeMenu() {
    CDW_Menu menu, sub, subsub;
    menu.Create(kOwnMenuId, "Shapes");
    sub.Create(kSubMenuId, "More");
    subsub.Create(kSubSubMenuId, "Even more");
    menu.AppendItem(FourCC("mSqr"), "Square", 0, 0, false, false);
    menu.AppendItem(FourCC("mMor"), "More", 0, 0, false, false);
    menu.AppendItem(FourCC("mCir"), "Circle", 0, 0, false, false);
    sub.AppendItem(FourCC("mStr"), "Star", 0, 0, false, false);
    sub.AppendItem(FourCC("mHrt"), "Heart", 0, 0, false, false);
    sub.AppendItem(0, "Even more", 0, 0, false, false);
    subsub.AppendItem(FourCC("mMoo"), "Moon", 0, 0, false, false);
    SetMenuItemHierarchicalMenu(sub.GetMenuRef(), 3, subsub.GetMenuRef());
    SetMenuItemHierarchicalMenu(menu.GetMenuRef(), 2, sub.GetMenuRef());
    return menu.Detach();
  }

  HostDialog host;
  WindowRef window = nullptr;
  CDW_KoltMenuButton button;
};

std::vector<unsigned long> gChosen;
int gPressed = 0;
void RecordChoice(unsigned long command) { gChosen.push_back(command); }
void RecordPress(CDW_KoltMenuButton*) { ++gPressed; }

TEST_F(MenuButtonTest, AChoiceReportsTheCommandOfTheItemChosenEvenInASubmenu) {
  ASSERT_EQ(button.SetMenu(MakeMenu(), 0), nullptr);
  gChosen.clear();
  button.CommandChosen.Add(RecordChoice);
  struct Case {
    const char* what;
    std::uint32_t choice;
    std::vector<unsigned long> reported;
  };
  const Case cases[] = {
      // Heart is item 2 of "More"; item 2 of the button's own menu is "More" itself ('mMor').
      {"submenu item", FourCC("mHrt"), {FourCC("mHrt")}},
      {"own item", FourCC("mSqr"), {FourCC("mSqr")}},
      {"own item past the submenu", FourCC("mCir"), {FourCC("mCir")}},
      // Moon is item 1 of the third level; item 1 above it is Star, and Square above that.
      {"submenu of a submenu", FourCC("mMoo"), {FourCC("mMoo")}},
      {"dismissed", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gChosen.clear();
    host.commands.clear();
    Choose(c.choice);
    EXPECT_EQ(gChosen, c.reported);
    // The plain command still reaches the window, as menu commands do.
    if (c.choice) {
      EXPECT_NE(std::find(host.commands.begin(), host.commands.end(), c.choice), host.commands.end());
    }
  }
}

TEST_F(MenuButtonTest, TheCommandOfAChoiceComesFromTheMenuItWasChosenFrom) {
  MenuRef menu = MakeMenu();
  struct Case {
    MenuID chosenMenu;
    MenuItemIndex item;
    std::uint32_t command;
  };
  const Case cases[] = {
      {kSubMenuId, 2, FourCC("mHrt")},
      {kOwnMenuId, 2, FourCC("mMor")},
      {kSubSubMenuId, 1, FourCC("mMoo")},
      // "Even more" (item 3 of More) has no command: 0, never that of the button's own item 3.
      {kSubMenuId, 3, 0},
      {kOwnMenuId, 3, FourCC("mCir")},
      {kSubMenuId, 9, 0},
      {999, 1, FourCC("mSqr")},  // an unknown menu: the button's own items
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.chosenMenu << " item " << c.item);
    EXPECT_EQ(CDW_KoltMenuButton::CommandOfChoice(menu, c.chosenMenu, c.item), c.command);
  }
  EXPECT_EQ(CDW_KoltMenuButton::CommandOfChoice(nullptr, kOwnMenuId, 1), 0u);
  DisposeMenu(menu);
}

int gHandlerCalls = 0;
bool gHandlerAnswer = false;
bool AnswerClick(CDW_KoltMenuButton*, void* user) {
  ++*static_cast<int*>(user);
  return gHandlerAnswer;
}

TEST_F(MenuButtonTest, AHandlerThatTakesTheClickKeepsThePressedDelegateQuiet) {
  button.Pressed.Add(RecordPress);
  struct Case {
    const char* what;
    bool handlerSet, handlerAnswer;
    int pressedFired;
  };
  const Case cases[] = {
      {"takes it", true, true, 0}, {"leaves it", true, false, 1}, {"none", false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gPressed = 0;
    gHandlerCalls = 0;
    gHandlerAnswer = c.handlerAnswer;
    button.SetClickHandler(c.handlerSet ? AnswerClick : nullptr, &gHandlerCalls);
    host.commands.clear();
    Click();
    EXPECT_EQ(gHandlerCalls, c.handlerSet ? 1 : 0);
    EXPECT_EQ(gPressed, c.pressedFired);
    // Whatever the press did, the hit goes on to the owner as the button's command.
    EXPECT_EQ(host.commands, std::vector<std::uint32_t>{FourCC("bMnu")});
  }
  // A disabled delegate stays quiet.
  button.SetClickHandler(nullptr, nullptr);
  button.Pressed.Enable(false);
  gPressed = 0;
  Click();
  EXPECT_EQ(gPressed, 0);
}

// Listeners that press the button again (or choose again) while they run.
struct Reentry {
  static inline MenuButtonTest* test = nullptr;
  static inline int presses = 0, choices = 0;
  static void Press(CDW_KoltMenuButton*) {
    if (++presses == 1) test->Click();
  }
  static void Choice(unsigned long) {
    if (++choices == 1) test->Choose(FourCC("mSqr"));
  }
};

TEST_F(MenuButtonTest, ADelegateDoesNotFireAgainWhileItsListenersRun) {
  Reentry::test = this;
  Reentry::presses = Reentry::choices = 0;
  button.Pressed.Add(Reentry::Press);
  Click();
  EXPECT_EQ(Reentry::presses, 1);
  Click();  // the guard is down again afterwards
  EXPECT_EQ(Reentry::presses, 2);

  ASSERT_EQ(button.SetMenu(MakeMenu(), 0), nullptr);
  button.CommandChosen.Add(Reentry::Choice);
  Choose(FourCC("mHrt"));
  EXPECT_EQ(Reentry::choices, 1);
  EXPECT_EQ(TestPendingControlAnswers(), 0);  // the nested choice was made, and not reported
  Choose(FourCC("mHrt"));
  EXPECT_EQ(Reentry::choices, 2);

  // A disabled delegate stays quiet.
  button.CommandChosen.Enable(false);
  Choose(FourCC("mHrt"));
  EXPECT_EQ(Reentry::choices, 2);
}

TEST_F(MenuButtonTest, SetMenuAnswersTheMenuItReplacedAndAFailureChangesNothing) {
  MenuRef first = MakeMenu();
  MenuRef second = MakeMenu();
  EXPECT_EQ(button.SetMenu(first, 7), nullptr);
  EXPECT_EQ(button.GetMenu(), first);
  EXPECT_EQ(button.GetMenuValue(), 7);
  EXPECT_EQ(button.SetMenu(second, 8), first);  // first is the caller's again
  EXPECT_EQ(button.GetMenu(), second);
  EXPECT_EQ(button.GetMenuValue(), 8);
  // Set again, the button's own menu is never handed back.
  EXPECT_EQ(button.SetMenu(second, 9), nullptr);
  EXPECT_EQ(button.GetMenu(), second);
  EXPECT_EQ(button.GetMenuValue(), 9);
  DisposeMenu(first);
  // The new menu is the one that pops up.
  gChosen.clear();
  button.CommandChosen.Add(RecordChoice);
  Choose(FourCC("mStr"));
  EXPECT_EQ(gChosen, std::vector<unsigned long>{FourCC("mStr")});

  // A view that is no bevel button cannot own a menu: nothing changes.
  ASSERT_TRUE(AddView(false, FourCC("uPan"), 120));
  CDW_KoltMenuButton plain;
  ASSERT_TRUE(plain.AttachByControlId(FourCC("uPan"), &window, 0));
  MenuRef third = MakeMenu();
  EXPECT_EQ(plain.SetMenu(third, 3), nullptr);
  EXPECT_EQ(plain.GetMenu(), nullptr);
  EXPECT_EQ(plain.GetMenuValue(), 0);
  // Nor can a button whose window is gone.
  TestDisposeAllWindows();
  EXPECT_EQ(button.SetMenu(third, 4), nullptr);
  EXPECT_EQ(button.GetMenu(), second);
  EXPECT_EQ(button.GetMenuValue(), 9);
  DisposeMenu(third);
}

TEST_F(MenuButtonTest, TheButtonDrawsItsGreysFrameFaceAndHover) {
  WindowPixels pixels;
  ASSERT_TRUE(pixels.Grab(window));
  const auto at = [&pixels](int x, int y) { return pixels.At(kLeft + x, kTop + y); };
  const WindowPixels::GreySpot spots[] = {
      {"top half", 2, 5, 150},
      {"bottom half", 2, kHeight - 5, 135},
      {"top edge", 12, 0, 100},
      {"right edge", kWidth - 1, 5, 100},
      {"bottom edge", 12, kHeight - 1, 100},
      // The frame's left edge lies outside the button.
      {"left column", 0, 5, 150},
  };
  pixels.ExpectGreys(kLeft, kTop, spots);
  // The face's middle bar crosses the centre, dark.
  EXPECT_LT(WindowPixels::Red(at(kWidth / 2, kHeight / 2)), 100);
  EXPECT_FALSE(button.IsHovering());

  // The pointer over the button: the hover image lightens it; away again: as before.
  const Point centre = TestViewCentre(button.GetControl());
  TestSendMouseMove(window, centre.h, centre.v);
  EXPECT_TRUE(button.IsHovering());
  ASSERT_TRUE(pixels.Grab(window));
  EXPECT_GT(WindowPixels::Red(at(8, 6)), 170);
  EXPECT_EQ(at(kWidth - 1, 5), WindowPixels::Grey(100));  // the hover image stays inside the frame
  TestSendMouseMove(window, 5, 150);
  EXPECT_FALSE(button.IsHovering());
  ASSERT_TRUE(pixels.Grab(window));
  EXPECT_EQ(at(8, 6), WindowPixels::Grey(150));
}

}  // namespace
