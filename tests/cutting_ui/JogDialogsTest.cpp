// The set-origin and replace-tool windows over Qel and Vantor drivers on a recording transport:
// what reaches the machine when the user confirms, cancels or presses the pad's centre, the
// machine missing, the hint pages and button titles of each step, and which holder moves a driver
// is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "cutting/ui/CDW_KoltHpglReplaceToolDialog.h"
#include "cutting/ui/CDW_KoltHpglSetOriginDialog.h"
#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"
#include "tests/devices/HpglParse.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/QtTestHooks.h"

namespace {

using namespace kolt::test;

using JogQel = RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder>;

// The pad spans 20 to 180 on both axes, so its middle is 20 + 160 / 2 = 100. Clicks use the
// window's coordinates, so these numbers must follow the pad if it moves in the window layout.
constexpr int kPadCentreX = 100, kPadCentreY = 100;  // the pad is 160 pixels at 20, 20
// The arrow point lies 20 pixels inside the pad's left edge, on the horizontal centre line. One
// click there is expected to send one step, PU0,-50, so the arrow changes the second coordinate.
constexpr int kPadLeftArrowX = 40, kPadLeftArrowY = 100;

// A Qel driver that notes the calls the windows make besides jogging; it can be unplugged and can
// claim a tool changer.
class NotingQel : public JogQel {
 public:
  // Combined with the base answer: false makes the machine missing whatever the recording
  // transport says, while true leaves the decision to the base driver.
  bool plugged = true;
  bool changesTools = false;
  // Counted before the call is passed on, so a reset is noted even when the base driver fails to
  // carry it out.
  int resets = 0;
  // One text for each call, with its arguments and in call order, so that a single vector
  // comparison checks which moves were asked for, their values and their sequence.
  std::vector<std::string> toolMoves;
  bool IsPresent() override { return plugged && JogQel::IsPresent(); }
  bool ResetOrigin() override {
    ++resets;
    return JogQel::ResetOrigin();
  }
  // Replaces the base answer instead of adding to it, so one driver class can stand for machines
  // with and without a changer. The noted moves below are still passed on to the base driver.
  bool SupportsToolChange() const override { return changesTools; }
  bool BringToolToChangePosition(int side) override {
    toolMoves.push_back("bring " + std::to_string(side));
    return JogQel::BringToolToChangePosition(side);
  }
  bool HoldForToolChange(int delay, int distance) override {
    toolMoves.push_back("hold " + std::to_string(delay) + " " + std::to_string(distance));
    return JogQel::HoldForToolChange(delay, distance);
  }
  bool PresentHolderForNewTool() override {
    toolMoves.push_back("present");
    return JogQel::PresentHolderForNewTool();
  }
};

// The cutter is declared before the driver and is therefore destroyed after it, so the driver's
// pointer to the cutter stays valid for the driver's whole life. Keep this order when adding
// members.
class JogDialogs : public InterfaceBundleFixture {
 protected:
  JobCutter cutter;
  NotingQel driver;

  // The cutter also becomes the program's current one, which is a pointer into this fixture.
  // TearDown has to take it back before the fixture object is destroyed.
  void SetUp() override {
    InterfaceBundleFixture::SetUp();
    SetCurrentCutter(&cutter);
    driver.cutter = &cutter;  // as the model makes its driver
  }
  void TearDown() override {
    SetCurrentCutter(nullptr);
    InterfaceBundleFixture::TearDown();
  }

  static std::string Text(int stringId) { return CDW_String(stringId).GetText(); }
  // Cuts the machine-dependent front off the path: "/x/Hints/hpgl/a.html" becomes
  // "Hints/hpgl/a.html". A path without a Hints folder comes back whole, so a failed comparison
  // shows what was really loaded.
  static std::string ShownPage(const CDW_KoltHpglControllerDialogBase& dialog) {
    const std::string path = dialog.GetHelpView().GetShownFile().GetPosixText();
    const size_t slash = path.find("/Hints/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  static std::string Title(CDW_ControlButton& button) {
    CDW_String title;
    button.GetTitle(title);
    return title.GetText();
  }
};

// ---- set origin ----

struct EndingCase {
  const char* name;
  OSType hit;  // 0: the pad's centre is clicked
  std::int32_t result;
  const char* ending;  // after the jog start and one step left
};

// In each case one arrow click follows the jog start, so the head stands at PU0,-50 when the
// window ends. OK and the centre then add just NR, which leaves the head there, while cancel first
// sends PU0,0.
TEST_F(JogDialogs, SetOriginEndingsLeaveTheHeadOrReturnIt) {
  const EndingCase cases[] = {
      {"OK keeps the head where it is", FourCC("ok  "), kDialogResultOk, "NR;"},
      {"the pad's centre confirms like OK", 0, kDialogResultOk, "NR;"},
      {"cancel returns to the origin first", FourCC("not!"), kDialogResultCancel, "PU0,0;NR;"},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record keeps collecting bytes, so each case needs a driver of its own for the exact
    // comparison below.
    NotingQel fresh;
    fresh.cutter = &cutter;  // as the model makes its driver
    CDW_KoltHpglSetOriginDialog dialog(nullptr, &fresh);
    std::string page, moveX;
    // The answer has to be queued before DoModal, which does not return until the window closes.
    // It runs while the window is up, which is why the hint page is read here.
    TestQueueModalAnswer([&](WindowRef w) {
      page = ShownPage(dialog);
      EXPECT_TRUE(TestSendMouseClick(w, kPadLeftArrowX, kPadLeftArrowY));
      if (c.hit != 0) {
        TestHitControlByID(w, c.hit);
      } else {
        TestSendMouseClick(w, kPadCentreX, kPadCentreY);
      }
    });
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_SET_ORIGIN", nullptr, CDW_KoltHpglSetOriginDialog::kDialogId),
              c.result);
    EXPECT_EQ(fresh.record->bytes, std::string("IN;PA;SP0;VS15;PU0,-50;") + c.ending);
    EXPECT_EQ(page, "Hints/hpgl/SetOrigin/intro_EN.html");
    EXPECT_FALSE(fresh.open) << "the machine is let go";
    // Equal counts mean that each opening of the connection was matched by a closing, which the
    // open flag alone would not show if the window had opened it more than once.
    EXPECT_EQ(fresh.record->closes, fresh.record->opens);
    // No reset option is set on this cutter, so neither starting to jog nor any of the endings may
    // touch the machine's origin.
    EXPECT_EQ(fresh.resets, 0);
  }
}

// The single queued answer is meant for the not-found window, and the pending count of 0 proves
// that it was used. The empty record and the disabled pad show that jogging never began.
TEST_F(JogDialogs, SetOriginWithTheMachineMissingShowsNotFoundAndCancels) {
  driver.plugged = false;
  CDW_KoltHpglSetOriginDialog dialog(nullptr, &driver);
  std::vector<std::string> notFoundTexts;
  TestQueueModalAnswer([&](WindowRef w) {
    notFoundTexts = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(dialog.DoModal(nullptr, "IDD_SET_ORIGIN", nullptr, CDW_KoltHpglSetOriginDialog::kDialogId),
            kDialogResultCancel);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  ASSERT_FALSE(notFoundTexts.empty());
  EXPECT_NE(std::find(notFoundTexts.begin(), notFoundTexts.end(), Text(3107)), notFoundTexts.end());
  EXPECT_FALSE(dialog.GetJogPad()->IsPadEnabled());
  EXPECT_FALSE(dialog.IsJogging());
  EXPECT_EQ(driver.record->bytes, "");
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorNoMachine);
}

// The model's reset option shows the reset button and resets the origin when jogging starts; the
// button resets it again. The two move texts show 0 with three decimals.
TEST_F(JogDialogs, SetOriginResetOption) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option ? "reset option on" : "reset option off");
    NotingQel fresh;
    fresh.cutter = &cutter;  // as the model makes its driver
    cutter.settings.dialogOptions = option ? CDW_KoltHpglSetOriginDialog::kOptionResetOrigin : 0;
    CDW_KoltHpglSetOriginDialog dialog(nullptr, &fresh);
    bool visible = false;
    // Starts at -1 so that an answer that never ran cannot be mistaken for one that saw no resets.
    int resetsAtStart = -1;
    std::vector<std::string> texts;
    TestQueueModalAnswer([&](WindowRef w) {
      visible = dialog.ResetButton().IsVisible();
      resetsAtStart = fresh.resets;
      texts = TestWindowTexts(w);
      // With the option on, the jog start accounts for the first reset and this button for the
      // second, giving 1 when the window appears and 2 at the end. With it off, both counts stay
      // 0.
      if (option) TestHitControlByID(w, FourCC("bRes"));
      TestHitControlByID(w, FourCC("ok  "));
    });
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_SET_ORIGIN", nullptr, CDW_KoltHpglSetOriginDialog::kDialogId),
              kDialogResultOk);
    EXPECT_EQ(visible, option);
    EXPECT_EQ(resetsAtStart, option ? 1 : 0);
    EXPECT_EQ(fresh.resets, option ? 2 : 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0.000"), 2) << "sMvx and sMvy";
  }
  cutter.settings.dialogOptions = 0;
}

// The jog sequence is the same as for the Qel driver, but preceded by an escape command. In the
// literal the hex escape ends at the dot, which is not a hex digit, so the first byte is 0x1B.
TEST_F(JogDialogs, SetOriginOnAVantorStartsWithItsResetSequence) {
  RecordingDriver<CDW_KoltDeviceQelVantor, &CDW_KoltDeviceQelVantor::vantorHolder> vantor;
  vantor.cutter = &cutter;
  CDW_KoltHpglSetOriginDialog dialog(nullptr, &vantor);
  TestQueueModalAnswer([&](WindowRef w) {
    TestSendMouseClick(w, kPadLeftArrowX, kPadLeftArrowY);
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_EQ(dialog.DoModal(nullptr, "IDD_SET_ORIGIN", nullptr, CDW_KoltHpglSetOriginDialog::kDialogId),
            kDialogResultCancel);
  EXPECT_EQ(vantor.record->bytes, "\x1B.R99:IN;PA;SP0;VS15;PU0,-50;PU0,0;NR;");
}

// ---- replace tool ----

TEST_F(JogDialogs, ReplaceToolWalksTwoStepsAndReturnsTheHead) {
  // Side 1 alone gets the right-hand page; 0 and 2 both get the left-hand one.
  for (int side : {0, 1, 2}) {
    SCOPED_TRACE("tool side " + std::to_string(side));
    NotingQel fresh;
    fresh.cutter = &cutter;  // as the model makes its driver
    cutter.settings.currentTool = side;
    CDW_KoltHpglReplaceToolDialog dialog(nullptr, &fresh);
    std::vector<std::string> pages, titles;
    std::vector<int> steps;
    // The first OK moves from step 0 to step 1 and keeps the window up, with a new page and a new
    // button title. The second OK closes it. Page, title and step are therefore read before each
    // hit.
    TestQueueModalAnswer([&](WindowRef w) {
      pages.push_back(ShownPage(dialog));
      titles.push_back(Title(dialog.OkButton()));
      steps.push_back(dialog.GetStep());
      TestHitControlByID(w, FourCC("ok  "));
      pages.push_back(ShownPage(dialog));
      titles.push_back(Title(dialog.OkButton()));
      steps.push_back(dialog.GetStep());
      TestHitControlByID(w, FourCC("ok  "));
    });
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_REPLACE_TOOL", nullptr, CDW_KoltHpglReplaceToolDialog::kDialogId),
              kDialogResultOk);
    const std::string intro = side == 1 ? "intro_right" : "intro_left";
    EXPECT_EQ(pages, (std::vector<std::string>{"Hints/hpgl/ReplaceTool/" + intro + "_EN.html",
                                               "Hints/hpgl/ReplaceTool/add_tool_EN.html"}));
    EXPECT_EQ(titles, (std::vector<std::string>{Text(1050), Text(10026)}));
    EXPECT_EQ(steps, (std::vector<int>{0, 1}));
    EXPECT_EQ(dialog.GetToolSide(), side);
    // No arrow was pressed, yet PU0,0 is still expected before NR: this window returns the head
    // whether or not it was moved.
    EXPECT_EQ(fresh.record->bytes, "IN;PA;SP0;VS15;PU0,0;NR;");
    EXPECT_TRUE(fresh.toolMoves.empty()) << "a machine without a tool changer is not asked to move it";
    EXPECT_FALSE(dialog.GetJogPad()->IsPadEnabled());
  }
  cutter.settings.currentTool = 0;
}

// The first centre click advances to the second step and the second click ends with OK, just as
// the button does. Cancel is tried with 0 and 1 clicks, which covers both steps.
TEST_F(JogDialogs, ReplaceToolCancelAndCentreButton) {
  struct Case {
    const char* name;
    int centreClicks;
    std::int32_t result;
  } cases[] = {{"cancel on the first step", 0, kDialogResultCancel},
               {"cancel on the second step", 1, kDialogResultCancel},
               {"the centre advances, then ends", 2, kDialogResultOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotingQel fresh;
    fresh.cutter = &cutter;  // as the model makes its driver
    CDW_KoltHpglReplaceToolDialog dialog(nullptr, &fresh);
    TestQueueModalAnswer([&](WindowRef w) {
      TestSendMouseClick(w, kPadLeftArrowX, kPadLeftArrowY);
      for (int i = 0; i < c.centreClicks; ++i) TestSendMouseClick(w, kPadCentreX, kPadCentreY);
      // After two centre clicks the window has already closed with OK, so there is nothing left to
      // cancel in that case.
      if (c.result == kDialogResultCancel) TestHitControlByID(w, FourCC("not!"));
    });
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_REPLACE_TOOL", nullptr, CDW_KoltHpglReplaceToolDialog::kDialogId),
              c.result);
    EXPECT_EQ(fresh.record->bytes, "IN;PA;SP0;VS15;PU0,-50;PU0,0;NR;") << "both endings return the head";
  }
}

TEST_F(JogDialogs, ReplaceToolStepsStayWithinTheTwo) {
  CDW_KoltHpglReplaceToolDialog dialog(nullptr, &driver);
  std::vector<int> steps;
  TestQueueModalAnswer([&](WindowRef w) {
    // Starting from 0, the changes clamp to the range 0 to 1: +5 gives 1, -3 gives 0, +1 gives 1,
    // +1 stays at 1, -1 gives 0, and 0 changes nothing.
    for (int delta : {+5, -3, +1, +1, -1, 0}) {
      dialog.ChangeStep(delta);
      steps.push_back(dialog.GetStep());
    }
    // SetStep stores its argument unclamped, so 7 is read back as 7. The limits belong to
    // ChangeStep alone.
    dialog.SetStep(7);
    steps.push_back(dialog.GetStep());
    TestHitControlByID(w, FourCC("not!"));
  });
  dialog.DoModal(nullptr, "IDD_REPLACE_TOOL", nullptr, CDW_KoltHpglReplaceToolDialog::kDialogId);
  EXPECT_EQ(steps, (std::vector<int>{1, 0, 1, 1, 0, 0, 7}));
}

TEST_F(JogDialogs, ReplaceToolAsksAToolChangerForItsMoves) {
  driver.changesTools = true;
  cutter.settings.currentTool = 1;
  CDW_KoltHpglReplaceToolDialog dialog(nullptr, &driver);
  std::vector<std::string> afterIntro;
  TestQueueModalAnswer([&](WindowRef w) {
    // Copied before the first OK, so these are the moves made by opening the window: bring the
    // tool on side 1, then hold. The "present" entry must come from the OK presses that follow.
    afterIntro = driver.toolMoves;
    TestHitControlByID(w, FourCC("ok  "));
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(dialog.DoModal(nullptr, "IDD_REPLACE_TOOL", nullptr, CDW_KoltHpglReplaceToolDialog::kDialogId),
            kDialogResultOk);
  EXPECT_EQ(afterIntro, (std::vector<std::string>{"bring 1", "hold 2000 0"}));
  EXPECT_EQ(driver.toolMoves, (std::vector<std::string>{"bring 1", "hold 2000 0", "present"}));
  cutter.settings.currentTool = 0;
}

TEST_F(JogDialogs, ReplaceToolWithTheMachineMissingShowsNotFoundAndCancels) {
  driver.plugged = false;
  // With a changer claimed, an empty list of moves can be put down to the missing machine and not
  // to a driver that has no changer to ask.
  driver.changesTools = true;
  CDW_KoltHpglReplaceToolDialog dialog(nullptr, &driver);
  TestQueueModalHit(FourCC("ok  "));  // the not-found window
  EXPECT_EQ(dialog.DoModal(nullptr, "IDD_REPLACE_TOOL", nullptr, CDW_KoltHpglReplaceToolDialog::kDialogId),
            kDialogResultCancel);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(driver.record->bytes, "");
  EXPECT_TRUE(driver.toolMoves.empty());
}

}  // namespace
