/*
 * These tests run the options dialog modally against a real settings record and act as the user
 * from inside it. Each test queues an answer, a callback that gets the dialog's window once it is
 * up, works its controls through the test hooks, and ends it with OK or Cancel. What the controls
 * showed is copied into locals, because the window and its controls are only used inside the
 * answer. The checks after the run then compare those locals, the dialog result and the settings
 * record.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <sys/stat.h>

#include <cmath>

#include "base/LanguageBundles.h"
#include "framework/CDW_KoltOptionsDialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/MacWindows.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/StartupTestHome.h"

using kolt::test::FindView;

namespace {
// These ids are the second half of a control's signature and id pair, so they say which pane a
// control belongs to. The tabs, OK, Cancel and Defaults use kOptionsDialogId instead.
constexpr int kGeneral = kOptionsGeneralPaneId, kEdit = kOptionsEditPaneId;

class OptionsDialogTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no dialog is run without the
  // application object or the interface bundle.
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  // Windows go first, while the bundles are still open. Clearing the answers keeps one that a
  // failed test never used from reaching the next test.
  void TearDown() override {
    TestDisposeAllWindows();
    TestClearControlAnswers();
    TestClearNavAnswers();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  // Runs the dialog; the answer runs once the window is up.
  std::int32_t Run(TDW_AppSettings& settings, std::int32_t unit, TestModalAnswer answer, int firstPane = 0) {
    // Unit 0 shows inches, 1 millimetres and 2 centimetres. The first pane counts from 0, so tests
    // pass 1 to start on the editing pane without clicking its tab.
    CDW_KoltOptionsDialog dialog(nullptr, settings, firstPane, unit);
    // The answer must be queued before DoModal, which does not return until the dialog has ended.
    TestQueueModalAnswer(std::move(answer));
    return dialog.DoModal(GetMainNibRef(), "IDD_PREFS4", nullptr, kOptionsDialogId);
  }

  // As a fixture member it is built before SetUp and destroyed after TearDown, so its paths hold
  // for the whole test.
  kolt::test::StartupTestHome home_;
};

// The array reference accepts only a literal of four characters plus the terminator, so a
// signature of the wrong length does not compile. Any value other than 1 counts as unchecked.
bool Checked(WindowRef w, const char (&sig)[5], int pane) { return GetControl32BitValue(FindView(w, sig, pane)) == 1; }

TEST_F(OptionsDialogTest, ShowsTheSettingsAndSavesChangedValuesIntoTheRecord) {
  TDW_AppSettings settings;
  settings.rememberLastMatSize = false;
  settings.keepProportionsFreeTransform = false;
  settings.svgDpi = 3;
  settings.nudgeIncrement = 0.01;
  settings.angleConstrain = 15;
  settings.autoSimplifyThresh = 7;
  struct Seen {
    // The starting values are the opposite of what is expected, or impossible, so an answer that
    // never runs fails the checks below.
    bool remember = true, freeShown = false;
    std::string dpi, nudge, angle, threshold;
    int pane = -1, paneAfterSwitch = -1;
  } seen;
  const std::int32_t result = Run(settings, 1, [&seen](WindowRef w) {
    seen.remember = Checked(w, "cMsz", kGeneral);
    seen.freeShown = Checked(w, "cFpr", kEdit);
    CFStringRef text = nullptr;
    ControlRef dpi = FindView(w, "mDpi", kGeneral);
    MenuRef menu = nullptr;
    GetControlData(dpi, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu, nullptr);
    (void)text;
    seen.pane = GetControl32BitValue(FindView(w, "tbPf", kOptionsDialogId));
    seen.nudge = kolt::test::ViewText(FindView(w, "eNud", kEdit));
    seen.angle = kolt::test::ViewText(FindView(w, "eAng", kEdit));
    seen.threshold = kolt::test::ViewText(FindView(w, "eSmp", kEdit));
    // The popup's value counts from 1 while the setting counts from 0, so svgDpi 3 reads as 4
    // here.
    seen.dpi = std::to_string(GetControl32BitValue(dpi));
    // The user: ticks "remember", chooses the last resolution, switches to the editing pane, turns
    // free proportions off, types 1 into the nudge box, and clicks OK.
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cMsz"), kGeneral));
    EXPECT_TRUE(Checked(w, "cMsz", kGeneral));
    SetKeyboardFocus(w, dpi, 0);
    // Key code 125 is the down arrow. It moves the focused popup one item on, from value 4 to 5,
    // which is saved as svgDpi 4.
    TestSendKey(w, 0, 125);
    // The editing pane's controls can be reached once its tab is clicked.
    EXPECT_FALSE(TestHitControlByID(w, FourCC("cFpr"), kEdit));
    // The tab index passed here counts from 0, but the tab control's value counts from 1, so
    // clicking tab 1 makes the value 2.
    const Point tab = TestTabPoint(FindView(w, "tbPf", kOptionsDialogId), 1);
    TestSendMouseClick(w, tab.h, tab.v);
    seen.paneAfterSwitch = GetControl32BitValue(FindView(w, "tbPf", kOptionsDialogId));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cFpr"), kEdit));
    ControlRef nudge = FindView(w, "eNud", kEdit);
    // Selecting everything first makes the typed 1 replace "0.254 mm" instead of being added to
    // it.
    kolt::test::FocusAndSelectAll(w, nudge);
    kolt::test::TypeText(w, u"1");
    kolt::test::PressReturn(w);
    TestHitControlByID(w, FourCC("ok  "), kOptionsDialogId);
  });
  EXPECT_EQ(result, kDialogResultOk);
  EXPECT_FALSE(seen.remember);
  EXPECT_TRUE(seen.freeShown);  // shown inverted
  EXPECT_EQ(seen.dpi, "4");     // "100"
  EXPECT_EQ(seen.pane, 1);
  EXPECT_EQ(seen.paneAfterSwitch, 2);
  // The record holds inches and the dialog shows the chosen unit: 0.01 in times 25.4 is 0.254 mm.
  EXPECT_EQ(seen.nudge, "0.254 mm");
  EXPECT_EQ(seen.angle, "15.000");
  EXPECT_EQ(seen.threshold, "7");

  EXPECT_TRUE(settings.rememberLastMatSize);
  EXPECT_EQ(settings.svgDpi, 4);
  // The box is the inverse of the setting: false showed it ticked, and the click that unticked it
  // stored true.
  EXPECT_TRUE(settings.keepProportionsFreeTransform);
  // The bare 1 was read in the dialog's unit, millimetres, and stored as 1 / 25.4, about 0.03937
  // in.
  EXPECT_DOUBLE_EQ(settings.nudgeIncrement, 1.0 / 25.4);
  EXPECT_DOUBLE_EQ(settings.angleConstrain, 15.0);
  EXPECT_EQ(settings.autoSimplifyThresh, 7);

  // The record the main window saves reads back the same at the next start.
  ASSERT_TRUE(settings.Save());
  kolt::test::StartupTestHome::Restart();
  TDW_AppSettings reloaded;
  ASSERT_TRUE(reloaded.Load());
  EXPECT_TRUE(reloaded.rememberLastMatSize);
  EXPECT_EQ(reloaded.svgDpi, 4);
  EXPECT_NEAR(reloaded.nudgeIncrement, 1.0 / 25.4, 1e-12);
}

TEST_F(OptionsDialogTest, MeasureArrowsStopAtTheUnitsMaximum) {
  struct Case {
    std::int32_t unit;
    const char* expected;
  };
  for (const Case& c : {Case{0, "20.000 in"}, Case{1, "200.000 mm"}, Case{2, "200.000 cm"}}) {
    TDW_AppSettings settings;
    // The factor is the number of shown units in an inch, used to turn a shown measure back into
    // the stored inches.
    const double maximum = c.unit == 0 ? 20.0 : 200.0, factor = c.unit == 0 ? 1.0 : c.unit == 1 ? 25.4 : 2.54;
    // Starts 0.05 of a shown unit below the maximum, so the clicks have to run into the limit. For
    // millimetres that is 199.95 / 25.4, about 7.872 in.
    settings.arrowKeyIncrement = (maximum - 0.05) / factor;
    std::string shown;
    Run(settings, c.unit, [&shown](WindowRef w) {
      ControlRef box = FindView(w, "eArr", kEdit);
      // The arrows sit right of the box: click the upper half a few times.
      HIViewRef parent = HIViewGetSuperview(box);
      ControlRef arrows = nullptr;
      // Subview indexes count from 1, so the loop includes the count itself.
      for (UInt32 i = 1; i <= HIViewCountSubviews(parent); ++i) {
        HIViewRef v = nullptr;
        HIViewGetIndexedSubview(parent, i, &v);
        Rect a, b;
        GetControlBounds(v, &a);
        GetControlBounds(box, &b);
        // The arrows are picked out by kind and position: their top edge lies two pixels above
        // that of their box, which tells them from the arrows of other boxes.
        if (GetControlKind(v) == kControlKindLittleArrows && a.top == b.top - 2) arrows = v;
      }
      ASSERT_NE(arrows, nullptr);
      for (int i = 0; i < 3; ++i) {
        const Point p = TestArrowPoint(arrows, true);
        TestSendMouseClick(w, p.h, p.v);
      }
      shown = kolt::test::ViewText(box);
      TestHitControlByID(w, FourCC("not!"), kOptionsDialogId);
    }, 1);
    EXPECT_EQ(shown, c.expected) << c.unit;
  }
}

TEST_F(OptionsDialogTest, DefaultsThenCancelLeavesEverySettingAsItWas) {
  TDW_AppSettings settings;
  // Flipping the default guarantees that the record differs from the defaults, whichever way the
  // default is set.
  settings.keepMatVisible = !settings.keepMatVisible;
  settings.svgDpi = 0;
  settings.nudgeIncrement = 0.5;
  const bool keepMatVisible = settings.keepMatVisible;
  bool shownAfterDefaults = keepMatVisible;
  std::string nudgeAfterDefaults;
  const std::int32_t result = Run(settings, 0, [&](WindowRef w) {
    // The confirmation opens while the Defaults button is being hit, so its answer has to be
    // queued beforehand.
    TestQueueModalHit(FourCC("ok  "));  // "Are you sure...": yes
    TestHitControlByID(w, FourCC("bDef"), kOptionsDialogId);
    shownAfterDefaults = Checked(w, "cMvs", kGeneral);
    nudgeAfterDefaults = kolt::test::ViewText(FindView(w, "eNud", kEdit));
    TestHitControlByID(w, FourCC("not!"), kOptionsDialogId);
  });
  EXPECT_EQ(result, kDialogResultCancel);
  EXPECT_NE(shownAfterDefaults, keepMatVisible);  // the panes showed the defaults
  // The expected text comes from a fresh record, so the test follows the default if it changes.
  // The unit is inches, so no conversion is needed.
  TDW_AppSettings defaults;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.3f in", defaults.nudgeIncrement);
  EXPECT_EQ(nudgeAfterDefaults, expected);
  EXPECT_EQ(settings.keepMatVisible, keepMatVisible);
  EXPECT_EQ(settings.svgDpi, 0);
  EXPECT_DOUBLE_EQ(settings.nudgeIncrement, 0.5);
}

// Validity is tested first, so a window that has already been disposed of is never asked whether
// it is visible.
bool IsUp(WindowRef w) { return IsValidWindowPtr(w) && IsWindowVisible(w); }

TEST_F(OptionsDialogTest, EscapeInTheDropListOrTheFolderPickerClosesOnlyThat) {
  TDW_AppSettings settings;
  settings.rememberLastMatSize = false;
  settings.svgDpi = 1;
  const std::string library = home_.File("data/TarnWelde/Library");
  settings.libraryFolder = CDW_FilePath(library.c_str());
  struct Seen {
    bool listOpened = false, listClosed = false, upAfterList = false;
    bool pickerOpened = false, pickerClosed = false, upAfterPicker = false;
  } seen;
  const std::int32_t result = Run(settings, 0, [&](WindowRef w) {
    // The user ticks "remember", opens the resolution list and thinks better of it.
    TestHitControlByID(w, FourCC("cMsz"), kGeneral);
    const Point list = TestViewCentre(FindView(w, "mDpi", kGeneral));
    TestSendMouseClick(w, list.h, list.v);
    seen.listOpened = QApplication::activePopupWidget() != nullptr;
    TestSendKey(w, 0, 53);
    seen.listClosed = QApplication::activePopupWidget() == nullptr;
    // If Escape left the list open, it is closed here so that the rest can still run; listClosed
    // has already recorded the failure.
    if (QWidget* left = QApplication::activePopupWidget()) left->close();
    seen.upAfterList = IsUp(w);
    // With the dialog gone there is nothing left to click. The picker flags stay false and fail
    // the checks below.
    if (!seen.upAfterList) return;
    // Then opens the library folder picker and leaves it with Escape too.
    TestQueueNavAnswer([&seen, w](NavDialogRef d) {
      const auto pickerUp = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; };
      seen.pickerOpened = pickerUp();
      TestSendKey(w, 0, 53);
      // Requires that the picker was seen open, since otherwise one that never appeared would
      // count as closed.
      seen.pickerClosed = seen.pickerOpened && !pickerUp();
      // Ends a picker that Escape did not close, so that the button hit that opened it can return.
      if (pickerUp()) TestNavCancel(d);
    });
    TestHitControlByID(w, FourCC("bLib"), kGeneral);
    seen.upAfterPicker = IsUp(w);
    if (seen.upAfterPicker) TestHitControlByID(w, FourCC("ok  "), kOptionsDialogId);
  });
  EXPECT_TRUE(seen.listOpened);
  EXPECT_TRUE(seen.listClosed);
  EXPECT_TRUE(seen.upAfterList);
  EXPECT_TRUE(seen.pickerOpened);
  EXPECT_TRUE(seen.pickerClosed);
  EXPECT_TRUE(seen.upAfterPicker);
  EXPECT_EQ(result, kDialogResultOk);
  EXPECT_TRUE(settings.rememberLastMatSize);  // the edit made before survived
  EXPECT_EQ(settings.svgDpi, 1);
  EXPECT_EQ(settings.libraryFolder.GetPosixText(), library);  // the cancelled picker changed nothing
}

TEST_F(OptionsDialogTest, FolderPickersStartAtTheirSettingAndOKKeepsTheChoice) {
  const std::string library = home_.File("data/TarnWelde/Library"), chosenLibrary = home_.File("Documents/Cuts"),
                    chosenArtwork = home_.File("Documents/Art");
  // mkdir makes one level at a time, so the parent must come before Library. The Artwork folder is
  // left out on purpose.
  for (const std::string& folder : {home_.File("data/TarnWelde"), library, chosenLibrary, chosenArtwork})
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
  TDW_AppSettings settings;
  settings.libraryFolder = CDW_FilePath(library.c_str());
  // A folder nobody has made yet: the picker starts at the nearest one that exists.
  settings.artworkFolder = CDW_FilePath(home_.File("data/TarnWelde/Artwork").c_str());
  struct Picker {
    std::string title, folder;
  };
  std::vector<Picker> pickers;
  // Queues the answer for one picker, where an empty choice means Cancel. The choice is captured
  // by value because the argument may be gone when the picker opens.
  const auto answer = [&pickers](const std::string& choice) {
    TestQueueNavAnswer([&pickers, choice](NavDialogRef d) {
      pickers.push_back({TestNavWindowTitle(d), TestNavCurrentFolder(d)});
      if (choice.empty()) TestNavCancel(d);
      else TestNavConfirm(d, {choice});
    });
  };
  const auto chooseAll = [&](WindowRef w) {
    answer(chosenLibrary);
    TestHitControlByID(w, FourCC("bLib"), kGeneral);
    answer(chosenArtwork);
    TestHitControlByID(w, FourCC("bArt"), kGeneral);
    answer("");  // opens at the folder chosen before, then cancelled
    TestHitControlByID(w, FourCC("bLib"), kGeneral);
  };
  // Cancel keeps the settings' folders; OK keeps the chosen ones.
  EXPECT_EQ(Run(settings, 0, [&](WindowRef w) {
    chooseAll(w);
    TestHitControlByID(w, FourCC("not!"), kOptionsDialogId);
  }), kDialogResultCancel);
  EXPECT_EQ(settings.libraryFolder.GetPosixText(), library);
  // Fatal, because the lines below index the first three entries.
  ASSERT_EQ(pickers.size(), 3u);
  EXPECT_EQ(pickers[0].title, "Choose the Library Folder");
  EXPECT_EQ(pickers[0].folder, library);
  EXPECT_EQ(pickers[1].title, "Choose the Artwork Folder");
  // Artwork does not exist, so the picker opened at its parent.
  EXPECT_EQ(pickers[1].folder, home_.File("data/TarnWelde"));
  // The third picker started at the choice pending in the dialog, although the record still held
  // the old folder.
  EXPECT_EQ(pickers[2].folder, chosenLibrary);

  EXPECT_EQ(Run(settings, 0, [&](WindowRef w) {
    chooseAll(w);
    TestHitControlByID(w, FourCC("ok  "), kOptionsDialogId);
  }), kDialogResultOk);
  EXPECT_EQ(settings.libraryFolder.GetPosixText(), chosenLibrary);
  EXPECT_EQ(settings.artworkFolder.GetPosixText(), chosenArtwork);
  ASSERT_TRUE(settings.Save());
  kolt::test::StartupTestHome::Restart();
  TDW_AppSettings reloaded;
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.libraryFolder.GetPosixText(), chosenLibrary);
  EXPECT_EQ(reloaded.artworkFolder.GetPosixText(), chosenArtwork);
}

TEST_F(OptionsDialogTest, TypedNumbersAreHeldToTheArrowsRange) {
  struct Case {
    std::int32_t unit;
    OSType box;
    std::u16string typed;
    // A pointer to member lets one loop check a different field for each case.
    double TDW_AppSettings::*member;
    // Lengths are in inches whatever the unit, and the angle is in degrees.
    double stored;
    // Null skips the check of the shown text.
    const char* shownAfterTab;
  };
  // A typed unit overrides the dialog's: "3 m" in a centimetre dialog is 300 cm, held to 200 and
  // stored as 200 / 2.54. A bare 250 in millimetres is held to 200 and stored as 200 / 25.4.
  const Case cases[] = {
      {0, FourCC("eArr"), u"-3", &TDW_AppSettings::arrowKeyIncrement, 0.0, "0.000 in"},
      {0, FourCC("eNud"), u"25", &TDW_AppSettings::nudgeIncrement, 20.0, "20.000 in"},
      {1, FourCC("eShz"), u"250", &TDW_AppSettings::defaultShadowSize, 200.0 / 25.4, "200.000 mm"},
      {1, FourCC("eArr"), u"-1 in", &TDW_AppSettings::arrowKeyIncrement, 0.0, "0.000 mm"},
      {2, FourCC("eNud"), u"3 m", &TDW_AppSettings::nudgeIncrement, 200.0 / 2.54, "200.000 cm"},
      {0, FourCC("eAng"), u"400", &TDW_AppSettings::angleConstrain, 360.0, nullptr},
      {0, FourCC("eArr"), u"2.5", &TDW_AppSettings::arrowKeyIncrement, 2.5, "2.500 in"},  // in range: as typed
  };
  for (const Case& c : cases) {
    // Both ways out of the box must give the same stored value, so the limit cannot depend on the
    // box losing focus to Tab.
    for (bool leaveWithTab : {false, true}) {
      TDW_AppSettings settings;
      std::string shown;
      Run(settings, c.unit, [&](WindowRef w) {
        ControlRef box = nullptr;
        const ControlID id{c.box, kEdit};
        GetControlByID(w, &id, &box);
        kolt::test::FocusAndSelectAll(w, box);
        kolt::test::TypeText(w, c.typed);
        // OK straight from the box, or after Tab moved on and tidied it.
        if (leaveWithTab) {
          kolt::test::PressTab(w);
          shown = kolt::test::ViewText(box);
        }
        TestHitControlByID(w, FourCC("ok  "), kOptionsDialogId);
      }, 1);
      std::string label;
      // Unpacks the signature from its highest byte down, so failures name the box, as in
      // "eArr-3".
      for (int shift = 24; shift >= 0; shift -= 8) label += char((c.box >> shift) & 0xFF);
      for (char16_t ch : c.typed) label += char(ch);
      EXPECT_NEAR(settings.*c.member, c.stored, 1e-9) << label << (leaveWithTab ? " (tab)" : "");
      if (leaveWithTab && c.shownAfterTab) {
        EXPECT_EQ(shown, c.shownAfterTab) << label;
      }
    }
  }
}

// Only the grabbing is checked; the two pictures, one for each pane, are left in the test binary
// directory to be looked at.
TEST_F(OptionsDialogTest, RendersAsATidyDialog) {
  TDW_AppSettings settings;
  const std::string png = std::string(KOLT_TEST_BINARY_DIR) + "/IDD_PREFS4.png";
  const std::string png2 = std::string(KOLT_TEST_BINARY_DIR) + "/IDD_PREFS4_edit.png";
  bool grabbed = false;
  Run(settings, 1, [&](WindowRef w) {
    grabbed = TestGrabWindowToPng(w, png);
    TestHitControlByID(w, FourCC("not!"), kOptionsDialogId);
  });
  Run(settings, 1, [&](WindowRef w) {
    // A failed first grab stays a failure, and the second is then not tried.
    grabbed = grabbed && TestGrabWindowToPng(w, png2);
    TestHitControlByID(w, FourCC("not!"), kOptionsDialogId);
  }, 1);
  EXPECT_TRUE(grabbed);
}
}  // namespace
