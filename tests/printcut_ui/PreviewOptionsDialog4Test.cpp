// The preview options window: its boxes follow and write the settings, the canvas gets the new
// flags at once, and closing it (button or close box) leaves preview mode only after its handler
// has returned, so that the owner may delete it then.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "printcut/ui/CDW_KoltPreviewOptionsDialog4.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The main window's part: flags from the settings, the canvas's flags, and the window deleted when
// preview mode ends.
class FakeOwner : public CDW_KoltPreviewOptionsOwner {
 public:
  // Worked out from the settings on each call and not stored, so a box that has just written its
  // setting is already reflected in the answer.
  std::uint32_t GetPreviewFlags() override { return PreviewFlagsFromSettings(GetAppSettings(), hasDevice); }
  // Appends instead of overwriting, so a test can tell one update per click from several.
  void ApplyPreviewFlags(std::uint32_t flags) override { canvasFlags.push_back(flags); }
  void OnDialogClosed(std::uint32_t code) override { closedCodes.push_back(code); }
  // Deletes the dialog, as the real owner may. The dialog must therefore make this call when none
  // of its own handlers is still running, or it would return into a deleted object.
  void LeavePreviewMode(bool destroyWindowFirst) override {
    leaves.push_back(destroyWindowFirst);
    dialog.reset();
  }

  std::unique_ptr<CDW_KoltPreviewOptionsDialog4> dialog;
  bool hasDevice = true;
  std::vector<std::uint32_t> canvasFlags;
  std::vector<std::uint32_t> closedCodes;
  // The argument of each request to leave preview mode. While it is empty, the dialog has not
  // asked yet.
  std::vector<bool> leaves;
};

// Runs the main loop until done() holds (bounded, so a broken case fails instead of hanging).
bool RunUntil(const std::function<bool()>& done) {
  // At most 400 turns of 0.025 seconds, about 10 seconds. The condition is tested before each
  // turn, so one that already holds runs no loop at all. It is called once more for the result and
  // must have no side effects.
  for (int i = 0; i < 400 && !done(); ++i) RunCurrentEventLoop(0.025);
  return done();
}

// Reads the first pixel of the sample's image. The mask drops the top byte, so 0xFFFF0000 and
// 0x00FF0000 both compare as red 0xFF0000.
std::uint32_t SampleRgb(CDW_ControlImage& sample) {
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, sample.GetOffscreen().GetPixels(), sizeof pixel);
  return pixel & 0x00FFFFFFu;
}

class PreviewOptionsDialog4 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    TDW_AppSettings& s = GetAppSettings();
    // Kept by position: the order here must match the pointer list in TearDown, or values would
    // return to the wrong settings.
    saved_ = {s.showPreviewCut,      s.showPreviewDraw,         s.showPreviewScore,     s.showPreviewPrint,
              s.showPreviewRegMarks, s.showPreviewPrintMargins, s.showPreviewPenColors, s.showPreviewNodes};
    savedX_ = s.previewWindowX;
    savedY_ = s.previewWindowY;
  }
  void TearDown() override {
    // The dialog goes first, while its window and the interface bundle still exist, and before the
    // settings are put back, so nothing it does on the way out can outlast the restore.
    owner_.dialog.reset();
    TDW_AppSettings& s = GetAppSettings();
    bool* fields[] = {&s.showPreviewCut,       &s.showPreviewDraw,     &s.showPreviewScore,
                      &s.showPreviewPrint,     &s.showPreviewRegMarks, &s.showPreviewPrintMargins,
                      &s.showPreviewPenColors, &s.showPreviewNodes};
    // Bounded by the saved list and not by the pointer list. When SetUp stopped before saving, the
    // list is empty and none of the eight options is overwritten.
    for (std::size_t i = 0; i < saved_.size(); ++i) *fields[i] = saved_[i];
    s.previewWindowX = savedX_;
    s.previewWindowY = savedY_;
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // The owner keeps the dialog and the caller gets a plain pointer, which is dead once the owner's
  // pointer is reset, including by LeavePreviewMode. Null means the window could not be opened.
  CDW_KoltPreviewOptionsDialog4* Open() {
    owner_.dialog = std::make_unique<CDW_KoltPreviewOptionsDialog4>(&owner_);
    if (!owner_.dialog->Open(nullptr)) return nullptr;
    return owner_.dialog.get();
  }

  FakeOwner owner_;
  std::vector<bool> saved_;
  std::int32_t savedX_ = -1, savedY_ = -1;
};

// Covers all eight options, also the score option, which no box in the window can switch.
void SetAllPreviewOptions(bool on) {
  TDW_AppSettings& s = GetAppSettings();
  s.showPreviewCut = s.showPreviewDraw = s.showPreviewScore = s.showPreviewPrint = on;
  s.showPreviewRegMarks = s.showPreviewPrintMargins = s.showPreviewPenColors = s.showPreviewNodes = on;
}

}  // namespace

TEST(PreviewFlags, EachOptionHasItsBitAndMarksNeedADevice) {
  struct Case {
    const char* what;
    bool TDW_AppSettings::*field;
    bool hasDevice;
    std::uint32_t flags;
  };
  // One option is on per row, so a result shows that option's bit alone. The cut row has no device
  // and still gives 0x04: the device matters for the registration marks. Pen colours are a setting
  // without a bit and give 0.
  const Case cases[] = {
      {"nodes", &TDW_AppSettings::showPreviewNodes, true, 0x01},
      {"registration marks", &TDW_AppSettings::showPreviewRegMarks, true, 0x02},
      {"registration marks without a device", &TDW_AppSettings::showPreviewRegMarks, false, 0x00},
      {"cut", &TDW_AppSettings::showPreviewCut, false, 0x04},
      {"draw", &TDW_AppSettings::showPreviewDraw, true, 0x08},
      {"score", &TDW_AppSettings::showPreviewScore, true, 0x10},
      {"print", &TDW_AppSettings::showPreviewPrint, true, 0x20},
      {"print margins", &TDW_AppSettings::showPreviewPrintMargins, true, 0x40},
      {"pen colours", &TDW_AppSettings::showPreviewPenColors, true, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_AppSettings settings;
    // Cleared one by one so that the defaults of a new settings object cannot add bits to the
    // result.
    settings.showPreviewCut = settings.showPreviewDraw = settings.showPreviewScore = false;
    settings.showPreviewPrint = settings.showPreviewRegMarks = settings.showPreviewPrintMargins = false;
    settings.showPreviewPenColors = settings.showPreviewNodes = false;
    settings.*c.field = true;
    EXPECT_EQ(PreviewFlagsFromSettings(settings, c.hasDevice), c.flags);
  }
}

TEST_F(PreviewOptionsDialog4, BoxesShowTheSettingsAndSamplesTheirColours) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    SetAllPreviewOptions(on);
    CDW_KoltPreviewOptionsDialog4* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsVisible());
    // Starts as a class the window must not have, so a query that fails to write its answer cannot
    // pass the comparison.
    WindowClass windowClass = kDocumentWindowClass;
    GetWindowClass(dialog->GetWindow(), &windowClass);
    EXPECT_EQ(windowClass, kFloatingWindowClass);
    EXPECT_EQ(dialog->CutBox().IsChecked(), on);
    EXPECT_EQ(dialog->NodesBox().IsChecked(), on);
    // The score line has no box or sample to show.
    EXPECT_FALSE(dialog->Sample(2).IsVisible());
    EXPECT_TRUE(dialog->Sample(0).IsVisible());
    EXPECT_EQ(SampleRgb(dialog->Sample(0)), 0xFF0000u);
    EXPECT_EQ(SampleRgb(dialog->Sample(1)), 0x0000FFu);
    // The score sample is painted although it is hidden, so the indexes of the other samples stay
    // in line with the list of line kinds.
    EXPECT_EQ(SampleRgb(dialog->Sample(2)), 0x00FF00u);
    EXPECT_EQ(SampleRgb(dialog->Sample(3)), 0x000000u);
    // The next round needs a new dialog, because the check is that boxes take their state from the
    // settings on opening.
    owner_.dialog.reset();
  }
}

TEST_F(PreviewOptionsDialog4, EachBoxWritesItsSettingAndTheCanvasTakesTheFlags) {
  struct Case {
    std::uint32_t box;
    bool TDW_AppSettings::*field;
    bool hasDevice;
    std::uint32_t flagsAfter;  // all options off before the click
  };
  // The registration marks appear twice: without a device the box still writes its setting, but
  // the canvas gets 0. There is no score row, as that option has no box.
  const Case cases[] = {
      {FourCC("cNod"), &TDW_AppSettings::showPreviewNodes, true, 0x01},
      {FourCC("cRgm"), &TDW_AppSettings::showPreviewRegMarks, true, 0x02},
      {FourCC("cRgm"), &TDW_AppSettings::showPreviewRegMarks, false, 0x00},
      {FourCC("cShc"), &TDW_AppSettings::showPreviewCut, true, 0x04},
      {FourCC("cShd"), &TDW_AppSettings::showPreviewDraw, true, 0x08},
      {FourCC("cShp"), &TDW_AppSettings::showPreviewPrint, true, 0x20},
      {FourCC("cPma"), &TDW_AppSettings::showPreviewPrintMargins, true, 0x40},
      {FourCC("cPco"), &TDW_AppSettings::showPreviewPenColors, true, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + (c.hasDevice ? " with device" : " without device"));
    SetAllPreviewOptions(false);
    owner_.hasDevice = c.hasDevice;
    owner_.canvasFlags.clear();
    CDW_KoltPreviewOptionsDialog4* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestHitControlByID(dialog->GetWindow(), c.box, CDW_KoltPreviewOptionsDialog4::kDialogId));
    EXPECT_TRUE(GetAppSettings().*c.field);
    // Compares the whole list, so one click must bring exactly one update with the right flags.
    EXPECT_EQ(owner_.canvasFlags, std::vector<std::uint32_t>{c.flagsAfter});
    // A second click on the same box must undo the first, in the setting and in the flags.
    ASSERT_TRUE(TestHitControlByID(dialog->GetWindow(), c.box, CDW_KoltPreviewOptionsDialog4::kDialogId));
    EXPECT_FALSE(GetAppSettings().*c.field);
    EXPECT_EQ(owner_.canvasFlags.back(), 0u);
    EXPECT_TRUE(owner_.closedCodes.empty());
    owner_.dialog.reset();
  }
}

TEST_F(PreviewOptionsDialog4, ClosingLeavesPreviewModeAfterTheHandlerAndKeepsThePlace) {
  struct Case {
    const char* what;
    std::function<void(WindowRef)> close;
  };
  const Case cases[] = {
      {"close button", [](WindowRef window) { TestHitControlByID(window, FourCC("ok  "), -1); }},
      {"close box",
       [](WindowRef window) {
         EventRef e = nullptr;
         // The title bar's close box is imitated by sending its window event straight to the
         // window's target. The reference made here is released once the event has been handled.
         CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &e);
         SendEventToEventTarget(e, GetWindowEventTarget(window));
         ReleaseEvent(e);
       }},
  };
  int place = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner_.closedCodes.clear();
    owner_.leaves.clear();
    CDW_KoltPreviewOptionsDialog4* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Each round uses another place, (140, 120) and then (170, 140), so the second cannot pass on
    // a position left over from the first.
    const int x = 140 + 30 * place, y = 120 + 20 * place;
    ++place;
    dialog->Move(x, y);

    // The owner deletes the dialog when preview mode ends: that must not happen inside the
    // window's own handler.
    c.close(dialog->GetWindow());
    // The window is gone but the dialog object must still be alive. The checks on it below depend
    // on that, hence the assertion.
    ASSERT_NE(owner_.dialog, nullptr);
    EXPECT_TRUE(owner_.leaves.empty());
    EXPECT_TRUE(dialog->IsLeavePending());
    EXPECT_EQ(dialog->GetWindow(), nullptr);
    EXPECT_EQ(owner_.closedCodes, std::vector<std::uint32_t>{std::uint32_t(kDialogResultOk)});
    EXPECT_EQ(GetAppSettings().previewWindowX, x);
    EXPECT_EQ(GetAppSettings().previewWindowY, y);
    // The leave arrives from the main loop. From here on the old dialog pointer is dead, and it is
    // assigned anew before its next use.
    ASSERT_TRUE(RunUntil([&] { return !owner_.leaves.empty(); }));
    // One request, with false: the dialog does not ask for its window to be destroyed first,
    // having closed it already.
    EXPECT_EQ(owner_.leaves, std::vector<bool>{false});
    EXPECT_EQ(owner_.dialog, nullptr);

    // Opened again, the window comes up where it was closed.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    int nowX = 0, nowY = 0;
    ASSERT_TRUE(dialog->GetPosition(nowX, nowY));
    EXPECT_EQ(nowX, x);
    EXPECT_EQ(nowY, y);
    owner_.dialog.reset();
  }
}

TEST_F(PreviewOptionsDialog4, ADialogDeletedBeforeTheLeaveAsksNothing) {
  CDW_KoltPreviewOptionsDialog4* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(TestHitControlByID(dialog->GetWindow(), FourCC("ok  "), -1));
  ASSERT_TRUE(dialog->IsLeavePending());
  // Preview mode ended some other way first.
  owner_.dialog.reset();
  bool ticked = false;
  EventLoopTimerRef timer = nullptr;
  // This timer is set after the leave was queued and has no delay. Waiting for it gives a leftover
  // leave the chance to run, so the empty list below means more than that the loop had not turned
  // yet.
  InstallEventLoopTimer(
      GetMainEventLoop(), 0, 0,
      [](EventLoopTimerRef t, void* flag) {
        // Removes itself on its first run, because it writes to a local variable of this test.
        RemoveEventLoopTimer(t);
        *static_cast<bool*>(flag) = true;
      },
      &ticked, &timer);
  ASSERT_TRUE(RunUntil([&] { return ticked; }));
  EXPECT_TRUE(owner_.leaves.empty());
}
