/*
 * Checks that each Escape closes just the innermost thing open over a modal window: a drop list, a
 * pop-up menu, a folder picker and finally the window itself. The fixture builds the window from a
 * layout written to a temporary directory and records the signature of each control hit. The test
 * runs inside the window's modal loop through a queued answer, stores what it sees in a local
 * struct and checks it after the loop has ended. Since every key is sent to the same window, the
 * recorded hits show which Escape got through to it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "windowing/CarbonEvents.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/InterfaceBuilder.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenReady.h"

namespace {

// A key code rather than a character; the key map test pairs the same 53 with Qt::Key_Escape.
constexpr UInt32 kEscape = 53;

// A CFString for one call.
struct Text {
  explicit Text(const char* text) : ref(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8)) {}
  // Used as a temporary, the string is released at the end of the full expression, after the call
  // that takes it has returned.
  ~Text() { CFRelease(ref); }
  CFStringRef ref;
};

// A modal window with a drop list and a Cancel button; it records every button hit and ends its
// loop on Cancel, as a dialog does.
class PopupKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    // All controls share id 1 and differ by signature, which is what Control() relies on. The
    // Cancel button's signature has to equal kHICommandCancel, or OnHit would never end the loop.
    ASSERT_TRUE(kolt::test::WriteFileBytes(dir_.File("IDD_KEYS.xml"), R"(<window name="IDD_KEYS" kind="modal" title="Keys" width="320" height="160">
      <control kind="popup" sig="pDrp" id="1" frame="20 20 160 26">
        <item title="One"/><item title="Two"/><item title="Three"/>
      </control>
      <control kind="push" sig="not!" id="1" title="Cancel" frame="120 110 88 28"/>
      <control kind="push" sig="ok  " id="1" title="OK" frame="220 110 88 28"/>
    </window>)"));
    // The reference names the directory and the next call names the window, so the file name and
    // the window's name have to agree.
    ASSERT_EQ(CreateNibReferenceWithPath(dir_.path().c_str(), &nib_), noErr);
    ASSERT_EQ(CreateWindowFromNib(nib_, Text("IDD_KEYS").ref, &window_), noErr);
    static const EventTypeSpec kHit{kEventClassControl, kEventControlHit};
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window_), OnHit, 1, &kHit, this, &handler_), noErr);
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it goes before the windows are torn down.
    if (handler_) RemoveEventHandler(handler_);
    TestClearNavAnswers();
    TestDisposeAllWindows();
    if (nib_) DisposeNibReference(nib_);
  }
  static OSStatus OnHit(EventHandlerCallRef, EventRef event, void* data) {
    auto* self = static_cast<PopupKeyTest*>(data);
    ControlRef control = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
    ControlID id;
    GetControlID(control, &id);
    // Recorded before the loop is told to quit, so RunModal's check for an earlier Cancel already
    // sees this hit.
    self->hits_.push_back(id.signature);
    if (id.signature == kHICommandCancel) QuitAppModalLoopForWindow(self->window_);
    return noErr;
  }
  // Runs the window's modal loop with the answer; a window the answer left open is cancelled.
  void RunModal(std::function<void(WindowRef)> answer) {
    // Queued before the loop starts, because RunAppModalLoopForWindow does not return until the
    // loop ends; the answer has to run from inside it.
    TestQueueModalAnswer([this, answer](WindowRef w) {
      answer(w);
      // Cancels only when no Cancel was recorded. A second one would add an entry to hits_ and
      // spoil the final comparison, while none at all would leave the loop running.
      if (IsValidWindowPtr(w) && std::find(hits_.begin(), hits_.end(), kHICommandCancel) == hits_.end())
        TestHitControlByID(w, kHICommandCancel);
    });
    ShowWindow(window_);
    RunAppModalLoopForWindow(window_);
  }
  ControlRef Control(OSType signature) {
    const ControlID id{signature, 1};
    // Starts as null, so a control that is not found does not come back as a stray pointer.
    ControlRef found = nullptr;
    GetControlByID(window_, &id, &found);
    return found;
  }

  kolt::test::TempDir dir_;
  IBNibRef nib_ = nullptr;
  WindowRef window_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  std::vector<OSType> hits_;
};

TEST_F(PopupKeyTest, EscapeClosesOnlyTheInnermostPopupOrPicker) {
  // Starting values are ones the final checks reject, so a step that was never reached counts as
  // failed. For instance, menuStatus starts as noErr while userCanceledErr is expected.
  struct Seen {
    bool listOpened = false, listClosedByKey = false, windowAfterList = false;
    OSStatus menuStatus = noErr;
    bool menuOpened = false, windowAfterMenu = false;
    bool pickerOpened = false, pickerClosedByKey = false, windowAfterPicker = false;
    OSStatus pickerReply = noErr;
    SInt32 choiceAfterList = 0;
  } seen;
  RunModal([&](WindowRef w) {
    // The drop list: a click opens its list, Escape closes the list and leaves the choice.
    ControlRef list = Control(FourCC("pDrp"));
    // Selects "Two" beforehand, so that a choice altered by the click or by Escape would show up
    // as a value other than 2.
    SetControl32BitValue(list, 2);
    const Point centre = TestViewCentre(list);
    TestSendMouseClick(w, centre.h, centre.v);
    seen.listOpened = QApplication::activePopupWidget() != nullptr;
    TestSendKey(w, 0, kEscape);
    seen.listClosedByKey = QApplication::activePopupWidget() == nullptr;
    // Fallback for a list that ignored Escape: left open, it would take the input meant for the
    // next steps. The result has already been stored, so this cannot hide the failure.
    if (QWidget* left = QApplication::activePopupWidget()) left->close();
    seen.windowAfterList = IsValidWindowPtr(w) && IsWindowVisible(w);
    // The remaining steps need the window. Returning here leaves their flags false, and RunModal
    // then does its own clean-up.
    if (!seen.windowAfterList) return;
    seen.choiceAfterList = GetControl32BitValue(list);

    // A pop-up menu: Escape dismisses it.
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(300, 0, &menu), noErr);
    AppendMenuItemTextWithCFString(menu, Text("Cut").ref, 0, FourCC("cut "), nullptr);
    AppendMenuItemTextWithCFString(menu, Text("Copy").ref, 0, FourCC("copy"), nullptr);
    // Set up before the menu opens, because PopUpMenuSelectCommand blocks until the menu is
    // dismissed; the callback runs while that call is waiting.
    kolt::test::WhenReady([] { return QApplication::activePopupWidget() != nullptr; },
              [&seen, w] {
                seen.menuOpened = true;
                TestSendKey(w, 0, kEscape);
                // Never leave the test in the menu's loop.
                if (QWidget* left = QApplication::activePopupWidget()) left->close();
              });
    MenuCommand chosen = 0;
    seen.menuStatus = PopUpMenuSelectCommand(menu, 40, 40, &chosen);
    DisposeMenu(menu);
    seen.windowAfterMenu = IsValidWindowPtr(w) && IsWindowVisible(w);
    if (!seen.windowAfterMenu) return;

    // A folder picker over the window: Escape cancels the picker.
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    options.parentWindow = w;
    NavDialogRef picker = nullptr;
    ASSERT_EQ(NavCreateChooseFolderDialog(&options, nullptr, nullptr, nullptr, &picker), noErr);
    // Queued ahead of NavDialogRun for the same reason as the menu's callback.
    TestQueueNavAnswer([&seen, w](NavDialogRef d) {
      const auto pickerUp = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; };
      seen.pickerOpened = pickerUp();
      // Sent to the window below, not to the picker, so the picker closes only if the key is
      // routed to the innermost dialog.
      TestSendKey(w, 0, kEscape);
      // Requires that the picker was seen open; otherwise one that never appeared would count as
      // closed by the key.
      seen.pickerClosedByKey = seen.pickerOpened && !pickerUp();
      // Keeps NavDialogRun from waiting on a picker that Escape did not close.
      if (pickerUp()) TestNavCancel(d);
    });
    NavDialogRun(picker);
    NavReplyRecord reply;
    seen.pickerReply = NavDialogGetReply(picker, &reply);
    NavDialogDispose(picker);
    seen.windowAfterPicker = IsValidWindowPtr(w) && IsWindowVisible(w);
    if (!seen.windowAfterPicker) return;

    // With nothing open over it, Escape is the window's own: its Cancel button.
    TestSendKey(w, 0, kEscape);
  });
  EXPECT_TRUE(seen.listOpened);
  EXPECT_TRUE(seen.listClosedByKey);
  EXPECT_TRUE(seen.windowAfterList);
  EXPECT_EQ(seen.choiceAfterList, 2);
  EXPECT_TRUE(seen.menuOpened);
  EXPECT_EQ(seen.menuStatus, userCanceledErr);
  EXPECT_TRUE(seen.windowAfterMenu);
  EXPECT_TRUE(seen.pickerOpened);
  EXPECT_TRUE(seen.pickerClosedByKey);
  EXPECT_EQ(seen.pickerReply, userCanceledErr);
  EXPECT_TRUE(seen.windowAfterPicker);
  // Only the last Escape reached the window, as its Cancel button.
  EXPECT_EQ(hits_, std::vector<OSType>{kHICommandCancel});
}

}  // namespace
