/*
 * Runs dialogs made from a nib through binding, first values, commands, answers and failures. A
 * modal test queues its answers first and then calls DoModal, which hands the window to the next
 * queued answer while its loop runs; TestDialog stores what it reads on OK, because the window is
 * gone when DoModal returns. EventDialog logs input, move and size events in the order they arrive
 * and keeps the context it draws with. The tests with borrowed windows and embedded panes check
 * which dialog gets an event when two share a window.
 */
#include "framework/CDW_Dialog.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "framework/Alerts.h"
#include "framework/CDW_Control.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"

namespace {
constexpr std::uint32_t kCheck = FourCC("cOpt"), kSlider = FourCC("sLvl"), kPopup = FourCC("pKnd"),
                        kName = FourCC("eNam"), kAsk = FourCC("bAsk");

// cOpt appears twice, under 2500 and 2501, so a lookup by code alone would be ambiguous. The
// slider's 10 and the name "start" differ from what InitControls sets, so the values read on OK
// show that the setters worked.
const char* kDialogXml = R"(<window name="IDD_TEST" kind="modal" title="Test" width="360" height="220">
  <control kind="checkbox" sig="cOpt" id="2500" title="Option" frame="20 20 200 20" value="1"/>
  <control kind="checkbox" sig="cOpt" id="2501" title="Other pane's option" frame="20 44 200 20"/>
  <control kind="slider" sig="sLvl" id="2500" frame="20 70 200 24" min="0" max="100" value="10"/>
  <control kind="popup" sig="pKnd" id="2500" frame="20 100 200 24"><item title="One"/><item title="Two"/><item title="Three"/></control>
  <control kind="edittext" sig="eNam" id="2500" title="start" frame="20 130 200 24"/>
  <control kind="push" sig="bAsk" id="2500" title="Ask" frame="20 176 88 28"/>
  <control kind="push" sig="not!" id="2500" title="Cancel" frame="166 176 88 28"/>
  <control kind="push" sig="ok  " id="2500" title="OK" frame="262 176 88 28"/>
</window>)";

class TestDialog : public CDW_Dialog {
 public:
  CDW_Control check, slider, popup, name;
  std::int32_t alertAnswer = 0, checkOnOk = -1, sliderOnOk = -1, popupOnOk = -1;
  CDW_String nameOnOk;
  int focusChanges = 0;
  std::vector<std::uint32_t> commands;
  bool initResult = true;

  bool BindControls() override {
    return BindControl(kCheck, check) && BindControl(kSlider, slider) && BindControl(kPopup, popup) &&
           BindControl(kName, name);
  }
  bool InitControls() override {
    slider.SetValue(40);
    popup.SetValue(2);
    return name.SetTitle("Ada");
  }
  // && stops at the first step that fails: with initResult false nothing is even bound, and no
  // value is set on a wrapper that has no control.
  bool OnInitDialog() override { return initResult && BindControls() && InitControls(); }
  bool OnCommand(std::uint32_t id, EventRef*) override {
    commands.push_back(id);
    if (id == kAsk) {
      // Runs a second modal loop inside this command; the dialog stays open beneath and goes on
      // when the alert is answered.
      alertAnswer = StandardAlertFormat(nullptr, kAlertFlagsQuestion, "Continue?", "Step %d of %d", 1, 2);
      return true;
    }
    if (id == kDialogResultOk) {
      // Read before EndDialog, while the controls still exist.
      checkOnOk = check.GetValue();
      sliderOnOk = slider.GetValue();
      popupOnOk = popup.GetValue();
      name.GetTitle(nameOnOk);
      return EndDialog(kDialogResultOk);
    }
    if (id == kDialogResultCancel) return EndDialog(kDialogResultCancel);
    return false;
  }
  bool OnFocusChange(ControlRef, ControlRef) override {
    ++focusChanges;
    return true;
  }
};

class DialogTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_TEST", kDialogXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

ControlRef Find(WindowRef window, std::uint32_t code, int id = 2500) {
  const ControlID cid{code, id};
  ControlRef c = nullptr;
  GetControlByID(window, &cid, &c);
  return c;
}

TEST_F(DialogTest, ModalDialogBindsChangesValuesAndAnswersWithANestedAlert) {
  TestDialog dialog;
  // Answers are taken in the order they were queued: this one goes to the dialog, and the one
  // queued after it to the alert that kAsk opens.
  TestQueueModalAnswer([](WindowRef window) {
    TestHitControlByID(window, kCheck, 2500);  // 1 -> 0, first focus change
    TestHitControlByID(window, kCheck, 2500);  // 0 -> 1 -> clicked again below
    TestHitControlByID(window, kCheck, 2500);
    // Set directly on the control, over the 40 from InitControls; OK must read this 75.
    SetControl32BitValue(Find(window, kSlider), 75);
    TestHitControlByID(window, kAsk);  // nested alert takes the next answer
    TestHitControlByID(window, FourCC("ok  "));
  });
  TestQueueModalHit(FourCC("not!"));  // the alert's No button
  EXPECT_EQ(dialog.DoModal(nullptr, "IDD_TEST", nullptr, 2500), kDialogResultOk);
  EXPECT_EQ(dialog.alertAnswer, kAlertResultNo);
  // Three hits, starting from the nib's 1, give 0, 1, 0.
  EXPECT_EQ(dialog.checkOnOk, 0);
  EXPECT_EQ(dialog.sliderOnOk, 75);
  EXPECT_EQ(dialog.popupOnOk, 2);
  EXPECT_STREQ(dialog.nameOnOk.GetText(), "Ada");
  // cOpt (new), cOpt, cOpt (same), bAsk (new); OK ends the dialog: no change for it.
  EXPECT_EQ(dialog.focusChanges, 2);
  EXPECT_EQ(dialog.commands.back(), kDialogResultOk);
  EXPECT_EQ(dialog.GetWindow(), nullptr);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
}

TEST_F(DialogTest, FailuresAnswerMinusOne) {
  {
    TestDialog dialog;
    // No answer is queued in this block or the next, as neither dialog gets as far as its modal
    // loop.
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_MISSING", nullptr, 2500), -1);
    EXPECT_EQ(dialog.DoModal(nullptr, "../IDD_TEST", nullptr, 2500), -1);
  }
  {
    TestDialog dialog;
    dialog.initResult = false;
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_TEST", nullptr, 2500), -1);
  }
  {
    // Closed by its close box: no EndDialog, so -1.
    TestDialog dialog;
    TestQueueModalAnswer([](WindowRef window) {
      EventRef e = nullptr;
      // CreateEvent leaves the caller with a reference, so the event is released after it has been
      // sent.
      CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &e);
      SendEventToEventTarget(e, GetWindowEventTarget(window));
      ReleaseEvent(e);
    });
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_TEST", nullptr, 2500), -1);
  }
  {
    // One object runs twice, so DoModal must leave the dialog fit for another run.
    TestDialog dialog;
    TestQueueModalAnswer([](WindowRef window) { TestSendKey(window, 0, 53); });  // Escape: Cancel
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_TEST", nullptr, 2500), kDialogResultCancel);
    TestQueueModalAnswer([](WindowRef window) { TestSendKey(window, u'\r', 36); });  // Return: OK
    EXPECT_EQ(dialog.DoModal(nullptr, "IDD_TEST", nullptr, 2500), kDialogResultOk);
  }
}

TEST_F(DialogTest, BindingFindsTheCodeUnderItsOwnDialogId) {
  class Pane : public CDW_Dialog {
   public:
    CDW_Control check;
  };
  Pane other;
  // Created with id 2501, so the code cOpt means the second checkbox here.
  ASSERT_TRUE(other.CreateFromNib(nullptr, "IDD_TEST", nullptr, 2501));
  ASSERT_TRUE(other.BindControl(kCheck, other.check));
  CDW_String title;
  ASSERT_TRUE(other.check.GetTitle(title));
  EXPECT_STREQ(title.GetText(), "Other pane's option");
  // sLvl exists only under 2500. Either the binding fails, or the control that check holds is not
  // the slider.
  EXPECT_FALSE(other.BindControl(kSlider, other.check) && other.check.GetControlId() == kSlider);
  EXPECT_FALSE(other.check.IsOwning());
}

class EventDialog : public CDW_Dialog {
 public:
  std::vector<std::string> log;
  bool doubleClickTaken = false;
  cairo_t* drawnWith = nullptr;
  // The answer decides whether the second press also goes on to OnMouseDown: false lets it
  // through, true ends it here.
  bool OnDoubleClick(int, int, std::uint32_t) override {
    log.push_back("double");
    return doubleClickTaken;
  }
  bool OnMouseDown(int, int, std::uint32_t) override {
    log.push_back("down");
    return true;
  }
  bool OnRightMouseDown(int, int, std::uint32_t) override {
    log.push_back("right");
    return true;
  }
  bool OnMove(int, int) override {
    log.push_back("move");
    return true;
  }
  bool OnSize(int w, int h) override {
    log.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
    return true;
  }
  bool OnKeyDown(EventRef* event) override {
    char c = 0;
    GetEventParameter(*event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &c);
    log.push_back(std::string("key ") + c);
    return true;
  }
  bool OnDrawInContext(CGContextRef* context) override {
    // Kept only to be compared with null later; the context is not used once drawing is over.
    drawnWith = *context;
    cairo_set_source_rgb(*context, 1, 0, 0);
    cairo_rectangle(*context, 0, 0, 10, 10);
    cairo_fill(*context);
    return true;
  }
};

TEST_F(DialogTest, MouseKeyboardBoundsAndDrawEventsReachTheHandlers) {
  EventDialog dialog;
  ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_TEST", nullptr, 2500));
  dialog.Show(true);
  WindowRef w = dialog.GetWindow();
  TestSendMouseClick(w, 300, 100, 1, 2);  // press, release, double press: down, double then down
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"down", "double", "down"}));
  dialog.log.clear();
  dialog.doubleClickTaken = true;
  // The double click is taken now, so the last "down" of the first run is missing.
  TestSendMouseClick(w, 300, 100, 1, 2);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"down", "double"}));
  dialog.log.clear();
  TestSendMouseClick(w, 300, 100, 2);
  TestSendMouseClick(w, 300, 100, 1, 1, controlKey);  // control-click is a right click
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"right", "right"}));
  dialog.log.clear();
  int x = 0, y = 0;
  dialog.GetPosition(x, y);
  dialog.Move(x + 30, y + 10);
  // Only the width is given; the height stays the nib's 220.
  dialog.SetWidth(400);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"move", "size 400x220"}));
  dialog.log.clear();
  TestSendKey(w, u'a');
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"key a"}));

  kolt::test::TempDir out;
  ASSERT_TRUE(TestGrabWindowToPng(w, out.File("dialog.png")));
  EXPECT_NE(dialog.drawnWith, nullptr);
  cairo_surface_t* png = cairo_image_surface_create_from_png(out.File("dialog.png").c_str());
  // cairo returns a surface even when reading fails, so the status must be asked before the data
  // is used.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  const auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png));
  // The stride is in bytes and the pointer steps by four: with a stride of 1600, row 2, column 2
  // is 2 * 1600 / 4 + 2 = 802. That pixel lies well inside the red square, and the mask drops the
  // top byte, which is not part of the colour.
  EXPECT_EQ(pixel[2 * cairo_image_surface_get_stride(png) / 4 + 2] & 0xFFFFFF, 0xFF0000u);
  cairo_surface_destroy(png);
}

// A dialog that listens on a window it borrowed from another.
class Listener : public EventDialog {
 public:
  bool Listen(WindowRef window) {
    AttachWindow(window, true);
    return InstallWindowHandler(GetWindowEventTarget(window));
  }
};

TEST_F(DialogTest, ADialogOnABorrowedWindowTakesItsHandlerWithIt) {
  EventDialog owner;
  ASSERT_TRUE(owner.CreateFromNib(nullptr, "IDD_TEST", nullptr, 2500));
  owner.Show(true);
  WindowRef w = owner.GetWindow();
  auto* listener = new Listener;
  ASSERT_TRUE(listener->Listen(w));
  TestSendKey(w, u'a');
  EXPECT_EQ(listener->log, (std::vector<std::string>{"key a"}));
  delete listener;
  ASSERT_TRUE(IsValidWindowPtr(w));  // the window stays with its owner
  TestSendKey(w, u'b');                // reaches only the owner, never the deleted listener
  // "key a" is missing here: the listener answered true, so that key went no further.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"key b"}));
}

TEST_F(DialogTest, EmbeddedPaneTakesItsViewAndSeesCommandsTheWindowAlsoSees) {
  WriteNib("English", "IDD_PANES", R"(<window name="IDD_PANES" kind="pane" width="300" height="200">
    <control kind="userpane" sig="pGen" id="2600" frame="0 0 300 120">
      <control kind="checkbox" sig="cOpt" id="2600" title="In pane" frame="10 10 200 20"/>
    </control>
  </window>)");
  // Host and pane both answer true, so the lists compared below show that a true from the pane
  // does not keep the command from the window.
  struct Host : CDW_Dialog {
    std::vector<std::uint32_t> commands;
    bool OnCommand(std::uint32_t id, EventRef*) override {
      commands.push_back(id);
      return true;
    }
  } host;
  struct PaneDialog : CDW_Dialog {
    CDW_Control check;
    std::vector<std::uint32_t> commands;
    // Runs within CreateEmbedded, so check is already bound when that returns.
    bool OnInitDialog() override { return BindControl(kCheck, check); }
    bool OnCommand(std::uint32_t id, EventRef*) override {
      commands.push_back(id);
      return true;
    }
  } pane;
  ASSERT_TRUE(host.CreateFromNib(nullptr, "IDD_TEST", nullptr, 2500));
  const TDW_Rect rect{10, 10, 310, 130};
  ASSERT_TRUE(pane.CreateEmbedded(nullptr, "IDD_PANES", FourCC("pGen"), &rect, &host,
                                  HIViewGetRoot(host.GetWindow()), 2600));
  ASSERT_NE(pane.check.GetControl(), nullptr);
  EXPECT_EQ(pane.GetWindow(), host.GetWindow());
  // No control in the nib has the code pXXX, so the embedding fails.
  EXPECT_FALSE(pane.CreateEmbedded(nullptr, "IDD_PANES", FourCC("pXXX"), &rect, &host,
                                   HIViewGetRoot(host.GetWindow()), 2600));
  HICommand command;
  command.commandID = FourCC("mCmd");
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  // Sent to the pane's view and not to the window, so the host sees it only because it is passed
  // on from there.
  SendEventToEventTarget(e, GetControlEventTarget(pane.GetRootView()));
  ReleaseEvent(e);
  EXPECT_EQ(pane.commands, std::vector<std::uint32_t>{FourCC("mCmd")});
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{FourCC("mCmd")});
}
}  // namespace
