// The jog pad in a live controller window over a Qel driver on a recording transport: clicks on
// each arrow with each modifier, arrow keys, the centre button in each mode, the transparent
// corners, a switched-off pad; the moves read back by hp2xx; the window's position text, Tab and
// timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/dialogs/CDW_KoltHpglControllerDialogBase.h"
#include "framework/CDW_Dialog.h"
#include "tests/devices_ui/JogPadTestSupport.h"
#include "tests/support/WhenReady.h"
#include "windowing/QtTestHooks.h"

namespace {

using namespace kolt::test;
using namespace kolt::test::jog;

// Content points of the pad's parts in the window (the pad is 160 pixels at 20, 20).
constexpr int kPadLeft = 20, kPadTop = 20;
// A Point takes the vertical value first: the left arrow is v = 20 + 80 = 100, h = 20 + 20 = 40.
// Swapping the two would turn left into up.
constexpr Point kLeftArrow{kPadTop + 80, kPadLeft + 20};
constexpr Point kUpArrow{kPadTop + 20, kPadLeft + 80};
constexpr Point kRightArrow{kPadTop + 80, kPadLeft + 140};
constexpr Point kDownArrow{kPadTop + 140, kPadLeft + 80};
constexpr Point kCentre{kPadTop + 80, kPadLeft + 80};
constexpr Point kCorner{kPadTop + 3, kPadLeft + 3};

// The click takes horizontal before vertical, the reverse of the order in Point, so the members
// are passed by name.
bool Click(WindowRef window, Point at, UInt32 modifiers = 0) {
  return TestSendMouseClick(window, at.h, at.v, 1, 1, modifiers);
}

// A controller window that opens the machine and starts jogging as the set-origin window does, and
// notes what its pad reports.
class PadWindow : public CDW_KoltHpglControllerDialogBase {
 public:
  using CDW_KoltHpglControllerDialogBase::CDW_KoltHpglControllerDialogBase;
  // Read once in InitAll, so a test must set it before the window is run.
  int mode = CDW_KoltControlBladeMoverHpgl::kModeOk;
  std::vector<std::pair<int, int>> centres;
  std::vector<int> arrows;
  int ticks = 0;

  // The machine is opened before jogging begins, and the pad is set up last. If the open fails,
  // the start is given up with false and neither the jog commands nor the handler follow.
  bool InitAll() override {
    if (!GetDriver()->OpenForControl(nullptr, 0)) return false;
    GetDriver()->BeginJog();
    GetJogPad()->SetPadMode(mode);
    // The handler is a plain function with a user pointer, so the lambda captures nothing and gets
    // the window through that pointer. The window must outlive its pad's use of it.
    GetJogPad()->SetArrowHandler(
        [](int direction, int value, void* user) {
          EXPECT_EQ(value, 1);
          static_cast<PadWindow*>(user)->arrows.push_back(direction);
        },
        this);
    return true;
  }
  void ShowPosition(int* x, int* y) override {
    // Noted before the base class runs, since it receives pointers and could change the values.
    centres.emplace_back(*x, *y);
    CDW_KoltHpglControllerDialogBase::ShowPosition(x, y);
  }
  void OnTimer() override { ++ticks; }
  std::string PositionText() {
    CDW_String text;
    positionText_.GetText(text);
    return text.GetText();
  }
};

class JogPad : public JogFixture {
 protected:
  JogQel driver;

  // Opens the window, runs the answer inside it and ends it with cancel.
  std::int32_t Run(PadWindow& window, std::function<void(WindowRef)> inside) {
    // Queued before DoModal, which blocks until the window ends. The closing cancel is always
    // sent, so the code inside must not end the window itself.
    TestQueueModalAnswer([inside](WindowRef w) {
      inside(w);
      TestHitControlByID(w, FourCC("not!"));
    });
    return window.DoModal(nullptr, "IDD_SET_ORIGIN", nullptr, 2206);
  }
  // Cuts off the commands that start a jog, leaving the moves. If the start is missing, the marked
  // text can't equal an expected move list, and the failure shows all bytes sent.
  std::string Moves() const {
    const std::string start = "IN;PA;SP0;VS15;";
    const std::string& bytes = driver.record->bytes;
    return bytes.compare(0, start.size(), start) == 0 ? bytes.substr(start.size())
                                                      : "<no jog start> " + bytes;
  }
};

// Each arrow moves along its device axis by the step of the modifiers' kind: Command with Shift 2,
// Command 10, none 50, Shift 300 units (left and right on the y axis, up and down on the x axis).
TEST_F(JogPad, ArrowClicksMoveByTheModifiersStep) {
  // Moves are absolute positions from the origin (0, 0), so the step can be read straight from the
  // coordinates. Option alone is not a step modifier and gives the plain 50.
  struct Case {
    const char* name;
    Point at;
    UInt32 modifiers;
    const char* move;
  } cases[] = {
      {"left", kLeftArrow, 0, "PU0,-50;"},
      {"right", kRightArrow, 0, "PU0,50;"},
      {"up", kUpArrow, 0, "PU-50,0;"},
      {"down", kDownArrow, 0, "PU50,0;"},
      {"left with Shift", kLeftArrow, shiftKey, "PU0,-300;"},
      {"down with Command", kDownArrow, cmdKey, "PU10,0;"},
      {"up with Command and Shift", kUpArrow, cmdKey | shiftKey, "PU-2,0;"},
      {"right with Option only", kRightArrow, optionKey, "PU0,50;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new driver per case puts the head back at the origin; with a shared one the absolute
    // positions would add up from case to case.
    JogQel fresh;
    PadWindow window(nullptr, &fresh);
    Run(window, [&](WindowRef w) { EXPECT_TRUE(Click(w, c.at, c.modifiers)); });
    const std::string want = std::string("IN;PA;SP0;VS15;") + c.move;
    EXPECT_EQ(fresh.record->bytes, want);
    // Arrow moves don't go through ShowPosition; that is left to the centre button.
    EXPECT_TRUE(window.centres.empty());
  }
}

TEST_F(JogPad, MovesAccumulateAndHp2xxReadsTheHeadWhereTheDriverSaysItIs) {
  // The steps are indexed by the kind that StepKindFromModifiers returns, and 3 is the one for
  // Shift. It is set here so the sums below don't depend on a default.
  cutter.settings.jogSteps[3] = 300;
  PadWindow window(nullptr, &driver);
  Run(window, [&](WindowRef w) {
    Click(w, kDownArrow);                      // x + 50
    Click(w, kDownArrow, shiftKey);            // x + 300
    Click(w, kLeftArrow, shiftKey);            // y - 300
    Click(w, kLeftArrow);                      // y - 50
    Click(w, kUpArrow, cmdKey);                // x - 10
    Click(w, kRightArrow, cmdKey | shiftKey);  // y + 2
  });
  // Each command carries the new total, not the step: x goes 50, 350, then 340 after the -10,
  // while y goes -300, -350, then -348 after the +2.
  EXPECT_EQ(Moves(), "PU50,0;PU350,0;PU350,-300;PU350,-350;PU340,-350;PU340,-348;");
  EXPECT_EQ(driver.requestedX, 340);
  EXPECT_EQ(driver.requestedY, -348);
  double x = 0, y = 0;
  std::string why;
  // The exact checks above have already run, so a machine without a usable hp2xx skips just this
  // second opinion on the position.
  if (!Hp2xxPenPosition(driver.record->bytes, 340, -348, x, y, why)) GTEST_SKIP() << why;
  EXPECT_NEAR(x, 340, 0.5);
  EXPECT_NEAR(y, -348, 0.5);
}

TEST_F(JogPad, CornersAndTheCentreOfAnArrowPadDoNothing) {
  PadWindow window(nullptr, &driver);
  window.mode = CDW_KoltControlBladeMoverHpgl::kModeArrows;
  Run(window, [&](WindowRef w) {
    // Three of the pad's corners: top left, top right and bottom right, each a few pixels inside
    // the 160 pixel square. They belong to the window but to no part of the pad.
    for (Point corner : {kCorner, Point{kPadTop + 3, kPadLeft + 156}, Point{kPadTop + 156, kPadLeft + 156}})
      Click(w, corner);
    Click(w, kCentre);
  });
  // An empty result also proves that jogging had started, because Moves returns its marker text
  // otherwise.
  EXPECT_EQ(Moves(), "");
  EXPECT_TRUE(window.centres.empty());
}

// In the cut and OK modes the centre reports the head position; the position text shows it in
// inches.
TEST_F(JogPad, CentreReportsTheHeadPositionInTheButtonModes) {
  for (int mode : {CDW_KoltControlBladeMoverHpgl::kModeCut, CDW_KoltControlBladeMoverHpgl::kModeOk}) {
    SCOPED_TRACE(mode);
    JogQel fresh;
    cutter.settings.jogSteps[4] = 1016;
    PadWindow window(nullptr, &fresh);
    window.mode = mode;
    std::string shown;
    Run(window, [&](WindowRef w) {
      // Moves the head away from the origin first, so that the report can't be mistaken for an
      // initial (0, 0).
      Click(w, kDownArrow);  // 50 units along x
      Click(w, kCentre);
      shown = window.PositionText();
    });
    // ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(window.centres.size(), 1u);
    EXPECT_EQ(window.centres[0], std::make_pair(50, 0));
    // 50 units at 1016 to the inch are 0.049, which is shown rounded to two decimals.
    EXPECT_EQ(shown, "(0.05, 0.00)");
    // The last pressed part is still known after the click has ended and the button is released.
    EXPECT_EQ(window.GetJogPad()->GetLastPressed(), CDW_KoltControlBladeMoverHpgl::kPartCentre);
  }
}

// In the reporting mode the arrows go to the owner and the head stays.
TEST_F(JogPad, ReportingModeHandsArrowsToTheOwner) {
  PadWindow window(nullptr, &driver);
  window.mode = CDW_KoltControlBladeMoverHpgl::kModeReportArrows;
  Run(window, [&](WindowRef w) {
    for (Point at : {kLeftArrow, kUpArrow, kRightArrow, kDownArrow}) Click(w, at);
    // A key is sent to the pad as well, to show that keys and clicks take the same way to the
    // owner: the left key reports 1, just as the left arrow does.
    window.GetJogPad()->OnKeyDown(CDW_KoltControlBladeMover::kKeyLeft, 0);
  });
  EXPECT_EQ(window.arrows, (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_EQ(Moves(), "");
}

TEST_F(JogPad, ArrowKeysJogUnlessThePadIsOffAndTabIsSwallowed) {
  PadWindow window(nullptr, &driver);
  std::vector<bool> handled;
  Run(window, [&](WindowRef w) {
    // The key codes 123 to 126 are left, right, down and up. The same modifiers choose the step as
    // for clicks.
    EXPECT_TRUE(TestSendKey(w, 0, 123));                     // left
    EXPECT_TRUE(TestSendKey(w, 0, 126, shiftKey));           // up, large
    EXPECT_TRUE(TestSendKey(w, 0, 124, cmdKey));             // right, small
    EXPECT_TRUE(TestSendKey(w, 0, 125, cmdKey | shiftKey));  // down, smallest
    EXPECT_TRUE(TestSendKey(w, u'\t', 48));
    EXPECT_TRUE(TestSendKey(w, u'a', 0));
    window.GetJogPad()->SetActive(false);
    // The window accepts the key even while the pad is off, so this result says nothing about a
    // move. The missing fifth move in the list below does.
    EXPECT_TRUE(TestSendKey(w, 0, 123));
    handled.push_back(window.GetJogPad()->OnKeyDown(CDW_KoltControlBladeMover::kKeyRight, 0));
    window.GetJogPad()->SetActive(true);
    // Code 0 is not an arrow, so an active pad returns false for it too and leaves the key to
    // others.
    handled.push_back(window.GetJogPad()->OnKeyDown(0, 0));
  });
  // The totals in order: y -50, then x -300 with Shift, y -50 + 10 = -40 with Command, and x -300
  // + 2 = -298 with both.
  EXPECT_EQ(Moves(), "PU0,-50;PU-300,-50;PU-300,-40;PU-298,-40;");
  EXPECT_EQ(handled, (std::vector<bool>{false, false}));
}

TEST_F(JogPad, PadPicturesFollowModeAndPress) {
  PadWindow window(nullptr, &driver);
  std::uint32_t plain = 0, pressed = 0;
  // The pad's rows are stored bottom up, so y = 80 from the top is row 159 - 80 = 79. Three of the
  // four bytes of a pixel are packed into one number for comparing.
  auto pixel = [&](int x, int y) {
    const CDW_DrawContext& surface = window.GetJogPad()->GetPadSurface();
    bool flipped = false;
    const unsigned char* p = surface.GetPixels(flipped) + (159 - y) * surface.GetStride() + x * 4;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
  };
  Run(window, [&](WindowRef) {
    CDW_KoltControlBladeMoverHpgl& pad = *window.GetJogPad();
    // HitPart takes x before y, counted from the pad's own corner, so the window offset of 20 is
    // not added here.
    EXPECT_EQ(pad.HitPart(3, 3), CDW_KoltControlBladeMoverHpgl::kPartNone);
    EXPECT_EQ(pad.HitPart(80, 80), CDW_KoltControlBladeMoverHpgl::kPartCentre);
    EXPECT_EQ(pad.HitPart(20, 80), CDW_KoltControlBladeMoverHpgl::kPartLeft);
    plain = pixel(20, 80);
    // Key down and key up are sent apart, so the picture can be read while the arrow is held. A
    // click would have released it again.
    pad.OnKeyDown(CDW_KoltControlBladeMover::kKeyLeft, 0);
    EXPECT_EQ(pad.GetPressedPart(), CDW_KoltControlBladeMoverHpgl::kPartLeft);
    pressed = pixel(20, 80);
    // Any key up releases the pressed part; the code passed here is not the one of the left key.
    pad.OnKeyUp(0, 0);
    EXPECT_EQ(pad.GetPressedPart(), CDW_KoltControlBladeMoverHpgl::kPartNone);
    EXPECT_EQ(pixel(20, 80), plain);
  });
  EXPECT_NE(plain, pressed) << "the pressed arrow shows";
}

TEST(JogPadSteps, ModifierKinds) {
  EXPECT_EQ(CDW_KoltControlBladeMoverHpgl::StepKindFromModifiers(cmdKey | shiftKey), 0);
  EXPECT_EQ(CDW_KoltControlBladeMoverHpgl::StepKindFromModifiers(cmdKey), 1);
  EXPECT_EQ(CDW_KoltControlBladeMoverHpgl::StepKindFromModifiers(0), 2);
  EXPECT_EQ(CDW_KoltControlBladeMoverHpgl::StepKindFromModifiers(shiftKey), 3);
  // Modifiers other than Command and Shift are ignored, so Option with Control is kind 2, the same
  // as none.
  EXPECT_EQ(CDW_KoltControlBladeMoverHpgl::StepKindFromModifiers(optionKey | controlKey), 2);
}

// ---- the controller window ----

TEST_F(JogPad, PositionIsShownInInchesOfTheDriver) {
  PadWindow window(nullptr, &driver);
  std::string initial, shown;
  Run(window, [&](WindowRef) {
    initial = window.PositionText();
    int x = 1016, y = 508;
    // The qualified name calls the base version past the override, so the text is tested without
    // an entry in centres. 1016 units give 1.00 and 508 give 0.50.
    window.CDW_KoltHpglControllerDialogBase::ShowPosition(&x, &y);
    shown = window.PositionText();
  });
  EXPECT_EQ(initial, "None");
  EXPECT_EQ(shown, "(1.00, 0.50)");
}

TEST_F(JogPad, OkAndCancelEndTheWindowWithTheirCodes) {
  for (std::int32_t code : {kDialogResultOk, kDialogResultCancel}) {
    PadWindow window(nullptr, &driver);
    // The result code itself is queued as the id of the control to hit, since the window must
    // return exactly that code.
    TestQueueModalHit(static_cast<OSType>(code));
    EXPECT_EQ(window.DoModal(nullptr, "IDD_SET_ORIGIN", nullptr, 2206), code);
  }
}

TEST_F(JogPad, TimerStartsOnceAndTicksOnTheMainLoop) {
  PadWindow window(nullptr, &driver);
  int ticksAtFirst = -1;
  // Run is not used here, because it cancels the window right after the inner code and no tick
  // could arrive.
  TestQueueModalAnswer([&](WindowRef w) {
    EXPECT_TRUE(window.StartTimer());
    // Starting again while the timer is installed also returns true, but must not add a second
    // timer.
    EXPECT_TRUE(window.StartTimer());
    EXPECT_TRUE(window.IsTimerInstalled());
    // The wait returns at once and the rest runs later from the main loop. By then this function
    // is over, so its parameter w is captured by value; the locals of the test still exist because
    // DoModal is running.
    WhenReady([&] { return window.ticks > 0; },
              [&, w] {
                // The count is taken before the timer is stopped and the window closed, at the
                // first moment it is not zero.
                ticksAtFirst = window.ticks;
                window.StopTimer();
                TestHitControlByID(w, FourCC("not!"));
              });
  });
  window.DoModal(nullptr, "IDD_SET_ORIGIN", nullptr, 2206);
  EXPECT_EQ(ticksAtFirst, 1) << "one timer";
  EXPECT_FALSE(window.IsTimerInstalled());
}

}  // namespace
