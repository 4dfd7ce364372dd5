// Escape ends a modal nib dialog even while a filtered number box has the keyboard: as its Cancel
// button where it has one, else as its close box; the window under it then takes clicks again.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <string>
#include <vector>

#include "framework/Alerts.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"

namespace dialogescape {
constexpr std::uint32_t kCount = FourCC("eCnt"), kText = FourCC("eTxt");

// Has a Cancel button (not!), so Escape is expected to arrive as its command.
const char* kWithCancelXml = R"(<window name="IDD_ESC_CANCEL" kind="modal" title="Count" width="360" height="140">
  <control kind="edittext" sig="eCnt" id="2700" title="3" frame="20 20 120 24"/>
  <control kind="edittext" sig="eTxt" id="2700" title="" frame="20 52 200 24"/>
  <control kind="push" sig="not!" id="2700" title="Cancel" frame="166 96 88 28"/>
  <control kind="push" sig="ok  " id="2700" title="OK" frame="262 96 88 28"/>
</window>)";

// The same boxes without a Cancel button, so Escape has to take the close path.
const char* kOkOnlyXml = R"(<window name="IDD_ESC_OK" kind="modal" title="Details" width="360" height="140">
  <control kind="edittext" sig="eCnt" id="2700" title="3" frame="20 20 120 24"/>
  <control kind="edittext" sig="eTxt" id="2700" title="" frame="20 52 200 24"/>
  <control kind="push" sig="ok  " id="2700" title="OK" frame="262 96 88 28"/>
</window>)";

// Notes the commands and closes it gets, so a test can tell the two ways out apart: through the
// Cancel command, which calls EndDialog, or through the close box, which leaves the result at -1.
class CountDialog : public CDW_Dialog {
 public:
  CDW_ControlEditBox count, text;
  std::vector<std::uint32_t> commands;
  int closes = 0;
  bool OnInitDialog() override {
    if (!BindControl(kCount, count) || !BindControl(kText, text)) return false;
    // Lets digits in; Escape is no digit, so this box shows that the filter does not swallow the
    // key.
    count.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
    count.InstallKeyFilter(this, 0xFFFF);
    text.InstallKeyFilter(this, 0xFFFF);
    return true;
  }
  bool OnCommand(std::uint32_t id, EventRef*) override {
    commands.push_back(id);
    if (id == kDialogResultOk) return EndDialog(kDialogResultOk);
    if (id == kDialogResultCancel) return EndDialog(kDialogResultCancel);
    return false;
  }
  bool OnClose() override {
    ++closes;
    return CDW_Dialog::OnClose();
  }
};

// data is the fixture's clicks_, so a click that gets through to the window under the dialog
// raises it by one.
OSStatus CountClicks(EventHandlerCallRef, EventRef, void* data) {
  ++*static_cast<int*>(data);
  return noErr;
}

// Answers null when no control has the code under id 2700, the id used in both nibs.
ControlRef Find(WindowRef window, std::uint32_t code) {
  const ControlID cid{code, 2700};
  ControlRef c = nullptr;
  GetControlByID(window, &cid, &c);
  return c;
}

class DialogEscapeTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_ESC_CANCEL", kWithCancelXml);
    WriteNib("English", "IDD_ESC_OK", kOkOnlyXml);
    ASSERT_TRUE(OpenInterfaceBundle());
    // Top, left, bottom, right: 600 wide and 400 high, so the clicks at 300, 200 land in the
    // middle.
    const Rect bounds{60, 60, 460, 660};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &under_), noErr);
    const EventTypeSpec types[] = {{kEventClassMouse, kEventMouseDown}};
    InstallWindowEventHandler(under_, CountClicks, 1, types, &clicks_, nullptr);
    ShowWindow(under_);
  }
  WindowRef under_ = nullptr;
  int clicks_ = 0;
};

struct EscapeCase {
  const char* nib;
  std::uint32_t focus;  // the box that has the keyboard when Escape comes
  std::int32_t result;  // what the dialog answers
  bool cancelCommand;   // whether the Cancel button's command was sent
};

TEST_F(DialogEscapeTest, EscapeEndsTheDialogFromAnyBoxAndClicksReachTheWindowUnderIt) {
  const std::vector<EscapeCase> cases = {
      {"IDD_ESC_CANCEL", kCount, kDialogResultCancel, true},
      {"IDD_ESC_CANCEL", kText, kDialogResultCancel, true},
      {"IDD_ESC_OK", kCount, -1, false},
      {"IDD_ESC_OK", kText, -1, false},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(std::string(c.nib) + (c.focus == kCount ? " digits box" : " text box"));
    CountDialog dialog;
    // Shows that the queued answer ran, as its own checks say nothing if it is never called.
    bool shown = false;
    // Queued before DoModal, which does not return until the dialog is over.
    TestQueueModalAnswer([&](WindowRef window) {
      shown = true;
      ASSERT_EQ(SetKeyboardFocus(window, Find(window, c.focus), 0), noErr);
      EXPECT_TRUE(TestSendSystemKey(window, 0, 53));
    });
    EXPECT_EQ(dialog.DoModal(nullptr, c.nib, under_, 2700), c.result);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_EQ(dialog.closes, 1);
    const bool cancelled = std::find(dialog.commands.begin(), dialog.commands.end(),
                                     std::uint32_t(kDialogResultCancel)) != dialog.commands.end();
    EXPECT_EQ(cancelled, c.cancelCommand);
    // A modal widget left active would keep the click below from reaching under_.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // clicks_ grows over all four cases, so each one compares with its own start.
    const int before = clicks_;
    EXPECT_TRUE(TestSendSystemMouseClick(under_, 300, 200));
    EXPECT_EQ(clicks_, before + 1);
    // An answer left over would otherwise be taken by the next case's dialog.
    TestClearModalAnswers();
  }
}

TEST_F(DialogEscapeTest, EscapeAnswersASheetWithOnlyOneButton) {
  bool shown = false;
  TestQueueModalAnswer([&](WindowRef sheet) {
    shown = true;
    EXPECT_TRUE(TestSendSystemKey(sheet, 0, 53));
  });
  // The alert belongs to under_, and with a single button Escape gives that button's answer, OK.
  EXPECT_EQ(StandardAlertFormat(under_, 0x401, "Sheet", "On the window"), kAlertResultOk);
  EXPECT_TRUE(shown);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(TestSendSystemMouseClick(under_, 300, 200));
  EXPECT_EQ(clicks_, 1);
}

TEST_F(DialogEscapeTest, EscapeInAWindowWithoutAModalLoopLeavesItOpen) {
  // No DoModal is running here, so Escape has nothing to end.
  EXPECT_TRUE(TestSendSystemKey(under_, 0, 53));
  EXPECT_TRUE(IsValidWindowPtr(under_));
  EXPECT_TRUE(TestSendSystemMouseClick(under_, 300, 200));
  EXPECT_EQ(clicks_, 1);
}
}  // namespace dialogescape
