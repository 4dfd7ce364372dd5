// After an alert or message box closes, the window under it takes clicks and keys again. Input
// goes in as the window system delivers it, so a window still blocked by a gone alert drops it.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "framework/Alerts.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"

namespace {
// Checks that a window gets its mouse and key input back after an alert over it has closed. One
// test raises alerts through the various calls over a plain window that counts its input; the
// other raises one from inside a running modal dialog and then types into that dialog. Answers
// queued beforehand run while an alert is up and close it by a click or a key. Input is sent
// through the system-level test calls, which lets a leftover block show up as lost clicks or keys.
constexpr std::uint32_t kName = FourCC("eNam"), kAsk = FourCC("bAsk");

// The controls share one id and differ by signature, so a lookup needs both parts. OK and Cancel
// use the signatures the dialog also returns as result codes.
const char* kDialogXml = R"(<window name="IDD_ASK" kind="modal" title="Ask" width="360" height="120">
  <control kind="edittext" sig="eNam" id="2600" title="" frame="20 20 200 24"/>
  <control kind="push" sig="bAsk" id="2600" title="Ask" frame="20 76 88 28"/>
  <control kind="push" sig="not!" id="2600" title="Cancel" frame="166 76 88 28"/>
  <control kind="push" sig="ok  " id="2600" title="OK" frame="262 76 88 28"/>
</window>)";

// The middle of the control {signature, id} in its window's content.
bool ControlMiddle(WindowRef window, OSType signature, SInt32 id, int& x, int& y) {
  const ControlID cid{signature, id};
  ControlRef control = nullptr;
  // False leaves x and y as they were, so callers assert on the result before they click.
  if (GetControlByID(window, &cid, &control) != noErr || !control) return false;
  Rect r;
  GetControlBounds(control, &r);
  x = (r.left + r.right) / 2;
  y = (r.top + r.bottom) / 2;
  return true;
}

// Closings of an alert, as a user does them.
void ClickButton(WindowRef alert, OSType signature) {
  int x = 0, y = 0;
  // The alert's buttons are looked up with id 0. A failed assertion leaves only this helper, so no
  // click is sent to a wrong place.
  ASSERT_TRUE(ControlMiddle(alert, signature, 0, x, y));
  EXPECT_TRUE(TestSendSystemMouseClick(alert, x, y));
}
// 36 is the key code of Return and 53, below, that of Escape. No character goes with either, hence
// the 0.
void PressReturn(WindowRef alert) { EXPECT_TRUE(TestSendSystemKey(alert, 0, 36)); }
void PressEscape(WindowRef alert) { EXPECT_TRUE(TestSendSystemKey(alert, 0, 53)); }

struct Counts {
  int clicks = 0;
  int keys = 0;
};

// Tells only mouse from everything else, which is enough because MakeWindow registers it for just
// mouse-down and raw key-down. Returning noErr marks the event as handled.
OSStatus CountInput(EventHandlerCallRef, EventRef event, void* data) {
  auto* counts = static_cast<Counts*>(data);
  if (GetEventClass(event) == kEventClassMouse)
    ++counts->clicks;
  else
    ++counts->keys;
  return noErr;
}

class AlertInputTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_ASK", kDialogXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  // A shown document window that counts the presses and keys its content gets.
  WindowRef MakeWindow(Counts& counts) {
    // The order is top, left, bottom, right, so the content is 600 wide and 400 high, and the
    // tests' click at 300, 200 lands in its middle.
    const Rect bounds{60, 60, 460, 660};
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &window), noErr);
    const EventTypeSpec types[] = {{kEventClassMouse, kEventMouseDown}, {kEventClassKeyboard, kEventRawKeyDown}};
    // The handler keeps the address of counts, so that object must outlive the window's input.
    InstallWindowEventHandler(window, CountInput, 2, types, &counts, nullptr);
    ShowWindow(window);
    return window;
  }
};

// One way to raise an alert paired with one way to close it. Most raise functions ignore the
// window they are given; some pass it on as the alert's parent.
struct AlertRoad {
  const char* name;
  std::function<void(WindowRef window)> raise;
  std::function<void(WindowRef alert)> close;
};

TEST_F(AlertInputTest, EveryAlertFormGivesClicksAndKeysBackToTheWindowUnderIt) {
  Counts counts;
  WindowRef window = MakeWindow(counts);
  const std::vector<AlertRoad> roads = {
      {"ErrorAlertById, OK clicked", [](WindowRef) { ErrorAlertById(nullptr, 500, 501, 1, "a"); },
       [](WindowRef a) { ClickButton(a, FourCC("ok  ")); }},
      {"ErrorAlertById, Return", [](WindowRef) { ErrorAlertById(nullptr, 500, 501, 2, "b"); }, PressReturn},
      {"NoteAlertById, Return", [](WindowRef) { NoteAlertById(nullptr, 500, 501, 3, "c"); }, PressReturn},
      {"MessageBoxMain, OK clicked", [](WindowRef w) { MessageBoxMain(w, "Head", "Body %d", 4); },
       [](WindowRef a) { ClickButton(a, FourCC("ok  ")); }},
      {"MessageBoxByIdMain, Return", [](WindowRef w) { MessageBoxByIdMain(w, 500, 501, 5, "e"); }, PressReturn},
      {"MessageBoxById request, Escape",
       [](WindowRef w) { MessageBoxById(new CDW_AlertRequest(w, 0x2, nullptr, nullptr), 500, 501, 6, "f"); },
       PressEscape},
      {"StandardAlertFormat yes/no, No clicked",
       [](WindowRef) { StandardAlertFormat(nullptr, kAlertFlagsQuestion, "Go on?", "Really"); },
       [](WindowRef a) { ClickButton(a, FourCC("not!")); }},
      {"MessageAlertFormat, Return", [](WindowRef) { MessageAlertFormat(nullptr, "Head", "%s", "text"); },
       PressReturn},
      {"sheet, OK clicked", [](WindowRef w) { StandardAlertFormat(w, 0x401, "Sheet", "On the window"); },
       [](WindowRef a) { ClickButton(a, FourCC("ok  ")); }},
  };
  // All the roads use the same window, so a block left behind by one of them would also upset
  // those after it.
  for (const AlertRoad& road : roads) {
    SCOPED_TRACE(road.name);
    bool shown = false;
    TestQueueModalAnswer([&](WindowRef alert) {
      // Set inside the answer, so a call that returns without showing an alert fails the check
      // below.
      shown = true;
      // The alert blocks the window while it is up.
      const int before = counts.clicks;
      // Sent while the alert is still up and before it is closed; the count has to stay put, or
      // the later checks would prove nothing about input being given back.
      TestSendSystemMouseClick(window, 300, 200);
      EXPECT_EQ(counts.clicks, before);
      road.close(alert);
    });
    // Returns after the queued answer has closed the alert, so the checks that follow see the
    // state after it.
    road.raise(window);
    EXPECT_TRUE(shown);
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    // Qt must no longer hold a modal widget, as that would keep blocking the other windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A copy is taken so that each check looks for exactly one more click and one more key,
    // whatever the earlier roads added.
    const Counts before = counts;
    EXPECT_TRUE(TestSendSystemMouseClick(window, 300, 200));
    EXPECT_EQ(counts.clicks, before.clicks + 1);
    EXPECT_TRUE(TestSendSystemKey(window, u'k'));
    EXPECT_EQ(counts.keys, before.keys + 1);
    // Drops an answer that was not used, so it cannot run for the next road's alert.
    TestClearModalAnswers();
  }
}

// Raises an error alert from its Ask button and keeps the answer. On OK or Cancel it saves the
// typed text before ending, since the field belongs to the window that is about to close.
class AskDialog : public CDW_Dialog {
 public:
  CDW_Control name;
  CDW_String typed;
  std::int32_t alertAnswer = 0;
  bool BindControls() override { return BindControl(kName, name); }
  bool OnInitDialog() override { return BindControls(); }
  bool OnCommand(std::uint32_t id, EventRef*) override {
    if (id == kAsk) {
      // Blocks until the alert is closed, all within the dialog's own command handling, so two
      // modal windows are nested here.
      alertAnswer = ErrorAlertById(nullptr, 500, 501, 9, "z");
      return true;
    }
    if (id == kDialogResultCancel || id == kDialogResultOk) {
      name.GetTitle(typed);
      // The command id serves as the result code, which is why DoModal can be compared with
      // kDialogResultCancel.
      return EndDialog(std::int32_t(id));
    }
    return false;
  }
};

TEST_F(AlertInputTest, ADialogUnderAnAlertTakesTypingAndEscapeAfterIt) {
  for (bool byReturn : {true, false}) {
    SCOPED_TRACE(byReturn ? "alert closed by Return" : "alert closed by a click on OK");
    AskDialog dialog;
    // Answers are used in the order they are queued: this one goes to the dialog, and the one
    // queued after it to the alert that the dialog raises.
    TestQueueModalAnswer([](WindowRef window) {
      int x = 0, y = 0;
      ASSERT_TRUE(ControlMiddle(window, kAsk, 2600, x, y));
      // Returns only when the alert is gone, so the next lines already test the dialog after it.
      TestSendSystemMouseClick(window, x, y);  // the alert takes the next answer and closes
      ASSERT_TRUE(ControlMiddle(window, kName, 2600, x, y));
      // Clicks into the text field so that it has the focus for the keys that follow.
      TestSendSystemMouseClick(window, x, y);
      for (char16_t c : std::u16string(u"ok"))
        TestSendSystemKey(window, c);
      TestSendSystemKey(window, 0, 53);  // Escape: the dialog's Cancel
    });
    if (byReturn)
      TestQueueModalAnswer(PressReturn);
    else
      TestQueueModalAnswer([](WindowRef a) { ClickButton(a, FourCC("ok  ")); });
    // Cancel is the expected result because the answer ends with Escape; a dialog still blocked
    // would not have received it.
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_ASK", nullptr, 2600), kDialogResultCancel);
    EXPECT_EQ(dialog.alertAnswer, kAlertResultOk);
    // Both letters must have arrived, in order, which shows that the field took the focus and the
    // typing after the alert.
    EXPECT_STREQ(dialog.typed.GetText(), "ok");
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    TestClearModalAnswers();
  }
}
}  // namespace
