/*
 * Drives the workspace window's cutting commands and checks what reaches the dialogs, the front
 * end and the job builder without showing the dialogs or cutting anything. A window subclass
 * records modal runs, results and builds, and a stand-alone cutter class supplies the kind,
 * margins and prefs count that steer the choices. A test that needs a cutter adds it to the shared
 * configured list and makes it current before it issues commands, then reads the recordings.
 * Alerts are real windows, closed by an answer that has to be queued before the call that raises
 * them. The fixture sets up the bundle, menus and list for a test and tears them down afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/CDW_KoltObjectRoot.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/Alerts.h"
#include "framework/CDW_Menu.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// A cutter family that records its prefs loads and makes no driver.
class FakeCutter : public CDW_KoltCutter {
 public:
  // The name is stored twice: in the base field companyName and in company_, which GetCompanyName
  // copies out. Changing one leaves the other as it was.
  FakeCutter(const char* company, int companyId, std::int32_t maker) : company_(company), companyId_(companyId) {
    makerCode = maker;
    companyName.SetText(company);
  }
  // Reads the base field at call time, so a test changes the kind of a cutter already in the list
  // by assigning makerCode.
  int GetKind() const override { return makerCode; }
  int GetCompanyId() const override { return companyId_; }
  void GetCompanyName(CDW_String& out) override { out.SetText(company_.c_str()); }
  // A new device is allocated on each call once makesDriver is set, and this class keeps no
  // pointer to it, so its release falls to the caller. The default null stands for a family
  // without a driver.
  CDW_KoltDevice* CreateDevice() override { return makesDriver ? new CDW_KoltDevice() : nullptr; }
  // Points into this object: the settings live only as long as the cutter and must not be deleted.
  CDW_KoltCutterSettings* GetSettings() override { return &settings_; }
  // Ignores the path and reports success. The count shows whether making a cutter current loaded
  // its prefs, and whether it did so only once.
  bool LoadPrefs(const CDW_FilePath&) override {
    ++prefsLoads;
    return true;
  }
  int prefsLoads = 0;
  bool makesDriver = false;

 private:
  std::string company_;
  int companyId_;
  CDW_KoltCutterSettings settings_;
};

// The window with its modal runs, front-end results and colour-job builds recorded instead of done.
class RecordingWorkspace : public CDW_KoltWorkspaceUI {
 public:
  using Result = CutResult;
  // The nib name is copied into a string, so the record does not depend on how long the caller's
  // pointer stays valid.
  struct ModalRun {
    std::string nib;
    std::int32_t signature;
  };
  // Grows with each modal run. A test that reuses one window clears it first, so that a size of 1
  // means the latest call ran one dialog.
  std::vector<ModalRun> runs;
  std::vector<std::pair<Result, std::uint32_t>> results;
  // What a modal run returns, as if the user had closed the dialog with that button. Set it before
  // calling a runner.
  std::int32_t answer = kDialogResultOk;
  int builds = 0;
  // Holds the area of the latest build only; an earlier one is overwritten.
  TDW_KoltOutputArea builtArea;
  TDW_KoltPage* builtPage = nullptr;
  bool realBuild = false;  // builds the jobs for real, after recording the call

 protected:
  std::int32_t RunDialogModal(CDW_Dialog&, const char* nibName, std::int32_t signature, WindowRef) override {
    runs.push_back({nibName, signature});
    return answer;
  }
  // The base method is not called, so a result ends here and starts no follow-up work.
  void PassCutResult(CutResult which, std::uint32_t code) override { results.emplace_back(which, code); }
  // Records the call before any real build, so the area and page can be checked even when that
  // build fails. With realBuild off it returns true and leaves the job list untouched.
  bool BuildJobsFromPage(TDW_CutJobList& jobs, TDW_KoltDocument* document, TDW_KoltPage* page,
                         const TDW_KoltOutputArea& area) override {
    ++builds;
    builtArea = area;
    builtPage = page;
    return !realBuild || CDW_KoltWorkspaceUI::BuildJobsFromPage(jobs, document, page, area);
  }
};

// Takes a zero-based index, while menu items count from 1, hence the + 1. A null menu or a failed
// copy gives an empty string. The copied CFString belongs to this function and is released here;
// the text has to fit 128 bytes with its terminator.
std::string ItemText(MenuRef menu, int index) {
  CFStringRef text = nullptr;
  if (!menu || CopyMenuItemTextAsCFString(menu, MenuItemIndex(index + 1), &text) != noErr || !text) return "";
  char buffer[128] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// Returns the check marks in menu order. Comparing the whole vector checks the number of items and
// that no second item is still marked.
std::vector<bool> CutterChecks(RecordingWorkspace& window) {
  std::vector<bool> checks;
  MenuRef menu = window.CutterMenu().GetMenuRef();
  for (int i = 0; i < window.CutterMenu().CountItems(); ++i) checks.push_back(IsMenuItemChecked(menu, MenuItemIndex(i + 1)));
  return checks;
}

class WorkspaceCutCommands : public ::testing::Test {
 protected:
  // These are ASSERTs because a fatal failure in SetUp keeps GoogleTest from running the test
  // body, which relies on the menus and on a non-null list.
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    configured = CreateCutterList(kConfiguredCutterList);
    ASSERT_NE(configured, nullptr);
  }
  void TearDown() override {
    // The cutters are locals of the test body and are already destroyed when TearDown runs. The
    // list may only forget its pointers here; deleting or using them would be undefined behaviour.
    configured->Clear(false);
    DeleteCutterLists();
    // A queued answer captures the fixture, so one that was not used must not outlive it.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Texts of the next alert, which is closed with OK.
  void WatchNextAlert() {
    // Cleared first, so that texts of an earlier alert cannot satisfy a later AlertShowed.
    alertTexts.clear();
    // The answer runs when the next modal window opens and reads the texts before hitting OK,
    // which closes it. Afterwards TestPendingModalAnswers tells the outcome: 0 means an alert used
    // the answer, 1 means no alert came.
    TestQueueModalAnswer([this](WindowRef w) {
      alertTexts = TestWindowTexts(w);
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
  // Looks the id up in the string table and needs a control whose whole text equals it; a text
  // that merely contains it does not count.
  bool AlertShowed(int stringId) const {
    const std::string text(CDW_String(stringId).GetText());
    for (const std::string& seen : alertTexts)
      if (seen == text) return true;
    return false;
  }

  // Filled anew in SetUp and deleted through DeleteCutterLists, so a test must not delete it.
  TDW_CutterList* configured = nullptr;
  std::vector<std::string> alertTexts;
};

// --- Commands without a cutter ------------------------------------------------------------------

TEST_F(WorkspaceCutCommands, CommandsThatNeedACutterOpenTheManagerWhenThereIsNone) {
  // The name only labels a failure. Rows with opensManager false are commands that are still
  // answered with true but run no window.
  struct Case {
    const char* name;
    std::uint32_t code;
    bool opensManager;
  };
  const Case cases[] = {{"mClz", FourCC("mClz"), true},  {"mCtP", FourCC("mCtP"), true},
                        {"mP2c", FourCC("mP2c"), true},
                        {"mCtS", FourCC("mCtS"), true},  {"mMgC", FourCC("mMgC"), true},
                        {"mMTl", FourCC("mMTl"), true},  {"mMTu", FourCC("mMTu"), true},
                        {"mMTt", FourCC("mMTt"), true},  {"mClb", FourCC("mClb"), false},
                        {"mClo", FourCC("mClo"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window for each row keeps the recorded runs of one command out of the next check.
    RecordingWorkspace window;
    EXPECT_TRUE(window.OnCommand(c.code, nullptr));
    if (c.opensManager) {
      ASSERT_EQ(window.runs.size(), 1u);
      EXPECT_EQ(window.runs[0].nib, "IDD_CUTTER_MANAGER");
      EXPECT_EQ(window.runs[0].signature, 2941);
    } else {
      EXPECT_TRUE(window.runs.empty());
    }
    EXPECT_TRUE(window.results.empty());
  }
  RecordingWorkspace window;
  EXPECT_EQ(window.StartCutJob(CDW_KoltWorkspaceUI::kCutModeByColor), 0);
  EXPECT_EQ(window.CalibrateCutter(), 0);
  EXPECT_EQ(window.CalibrateOrigin(), 0);
}

TEST_F(WorkspaceCutCommands, CommandsWithACutterGoToTheFrontEndNotTheManager) {
  // Declared before the window, so it is destroyed after it. The list gets only its address, so
  // the cutter must stay alive while the window may look it up.
  FakeCutter cutter("Qel", 12, 10);
  ASSERT_TRUE(configured->Add(&cutter));
  ASSERT_TRUE(configured->SetCurrent(&cutter));
  RecordingWorkspace window;
  // Nothing is on the page, so the front end starts nothing; the answers follow the mode.
  EXPECT_EQ(window.StartCutJob(CDW_KoltWorkspaceUI::kCutModeByColor), 1);
  // A 1 does not mean that a job is running: the page is empty, yet this mode and the colour mode
  // answer 1, while the settings mode answers 0.
  EXPECT_EQ(window.StartCutJob(CDW_KoltWorkspaceUI::kCutModePrintAndCut), 1);
  EXPECT_EQ(window.StartCutJob(CDW_KoltWorkspaceUI::kCutModeSettings), 0);
  EXPECT_EQ(window.CalibrateCutter(), 1);
  EXPECT_TRUE(window.runs.empty());

  // Origin calibration serves only kind 44; another kind says why and starts nothing.
  WatchNextAlert();
  EXPECT_EQ(window.CalibrateOrigin(), 0);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_NE(std::find(alertTexts.begin(), alertTexts.end(), "Calibrate Origin"), alertTexts.end());
  // The list holds this same object, so the new kind counts at the next call without adding or
  // selecting the cutter again.
  cutter.makerCode = 44;
  EXPECT_EQ(window.CalibrateOrigin(), 1);
  EXPECT_TRUE(window.runs.empty());
}

// --- Errors of a run ----------------------------------------------------------------------------

TEST_F(WorkspaceCutCommands, JobErrorsShowTheTextOfTheirCode) {
  // Pairs of error code and string id. Several codes share a text: 1, 5 and 12 all give 3002.
  // Codes outside the known range, tried with -1 and 1000, fall back to 3083, which 4 and 21 also
  // use. Codes 0, 6, 18 and 19 are absent because they do not follow the common pattern and are
  // checked separately.
  const std::pair<std::int32_t, int> table[] = {
      {1, 3002},  {2, 3004},  {3, 3003},  {4, 3083},  {5, 3002},  {7, 3006},  {8, 3007},  {9, 3012},
      {10, 3013}, {11, 3011}, {12, 3002}, {13, 3069}, {14, 3070}, {15, 3071}, {16, 3072}, {17, 3073},
      {20, 3082}, {21, 3083}, {22, 3093}, {23, 3094}, {24, 3092}, {25, 3095}, {26, 3153}, {27, 3463},
      {-1, 3083}, {1000, 3083}};
  RecordingWorkspace window;
  for (const auto& [code, textId] : table) {
    SCOPED_TRACE("error " + std::to_string(code));
    EXPECT_EQ(CDW_KoltWorkspaceUI::JobErrorTextId(code), textId);
    // Every text is in the string table.
    ASSERT_FALSE(std::string(CDW_String(textId).GetText()).empty());
    WatchNextAlert();
    window.ReportJobError(12, code, nullptr);
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_TRUE(AlertShowed(10000));
    EXPECT_TRUE(AlertShowed(textId));
  }
  EXPECT_TRUE(window.runs.empty());

  // Cancelled: its own heading and text.
  WatchNextAlert();
  window.ReportJobError(12, 6, nullptr);
  EXPECT_TRUE(AlertShowed(3005));
  EXPECT_TRUE(AlertShowed(3000));

  // No error shows nothing.
  WatchNextAlert();
  window.ReportJobError(12, 0, nullptr);
  // The answer still waiting is the proof that no alert opened. It is then cleared so that it
  // cannot close some later window.
  EXPECT_EQ(TestPendingModalAnswers(), 1);
  TestClearModalAnswers();
  EXPECT_TRUE(window.runs.empty());
}

TEST_F(WorkspaceCutCommands, MachineNotFoundErrorsRunTheNotFoundWindowExceptForTwoKinds) {
  RecordingWorkspace window;
  window.ReportJobError(12, 19, nullptr);
  window.ReportJobError(22, 19, nullptr);
  window.ReportJobError(40, 19, nullptr);
  window.ReportJobError(40, 18, nullptr);  // the default kind 43, whatever the cutter
  // Four reports must leave exactly two runs, so two of them run no window.
  ASSERT_EQ(window.runs.size(), 2u);
  for (const auto& run : window.runs) {
    EXPECT_EQ(run.nib, "IDD_CUTTER_NOT_FOUND");
    EXPECT_EQ(run.signature, 2163);
  }
  EXPECT_EQ(TestPendingModalAnswers(), 0);
}

// --- Cutter submenu -----------------------------------------------------------------------------

TEST_F(WorkspaceCutCommands, TheCutterMenuListsTheConfiguredCuttersAndChoosingOneMakesItCurrent) {
  FakeCutter alpha("Alpha", 12, 10), bravo("Bravo", 14, 10);
  // The order is left, right, top, bottom, as the cut area checks below show for Bravo. The eight
  // values all differ, so a swapped edge or a margin taken from the other cutter is noticed.
  alpha.outputMargins[0] = 0.5, alpha.outputMargins[1] = 0.25, alpha.outputMargins[2] = 0.75;
  alpha.outputMargins[3] = 1.0;
  bravo.outputMargins[0] = 1.5, bravo.outputMargins[1] = 2.0, bravo.outputMargins[2] = 0.125;
  bravo.outputMargins[3] = 0.375;
  ASSERT_TRUE(configured->Add(&bravo));
  ASSERT_TRUE(configured->Add(&alpha));  // sorted in before Bravo
  ASSERT_TRUE(configured->SetCurrent(&alpha));

  RecordingWorkspace window;
  // Alpha was made current directly on the list, before this window existed, so the window is told
  // by hand: load the menus, list the cutters, then take over the current one. After that the
  // check marks and the document agree with the list.
  ASSERT_TRUE(window.LoadMenus());
  window.RebuildCutterMenu();
  window.CurrentCutterChanged();
  MenuRef menu = window.CutterMenu().GetMenuRef();
  ASSERT_EQ(window.GetCutterItemCount(), 2);
  EXPECT_EQ(ItemText(menu, 0), "Alpha");
  EXPECT_EQ(ItemText(menu, 1), "Bravo");
  EXPECT_EQ(CutterChecks(window), (std::vector<bool>{true, false}));
  EXPECT_EQ(window.GetDocument()->companyId, 12);
  // One load for the whole setup: rebuilding the menu and taking over the current cutter must not
  // both read the prefs.
  EXPECT_EQ(alpha.prefsLoads, 1);

  // A second rebuild replaces the items instead of adding to them.
  window.RebuildCutterMenu();
  EXPECT_EQ(window.CutterMenu().CountItems(), 2);

  // A menu code is the first cutter command plus the zero-based item, so + 1 is Bravo. Unlike the
  // setup above, no further call is needed: the command itself changes the current cutter, the
  // marks, the prefs and the document.
  EXPECT_TRUE(window.OnCommand(CDW_KoltWorkspaceUI::kFirstCutterCommand + 1, nullptr));
  EXPECT_EQ(configured->GetCurrent(), &bravo);
  EXPECT_EQ(CutterChecks(window), (std::vector<bool>{false, true}));
  EXPECT_EQ(bravo.prefsLoads, 1);
  const TDW_KoltDocument& document = *window.GetDocument();
  EXPECT_EQ(document.companyId, 14);
  double matWidth = 0, matHeight = 0;
  // Right and bottom are measured from the far edge, so the mat size is needed: on a mat 12 wide,
  // a right margin of 2.0 puts the edge at 10.
  document.GetMatSize(matWidth, matHeight);
  EXPECT_DOUBLE_EQ(document.GetCutAreaLeft(), 1.5);
  EXPECT_DOUBLE_EQ(document.GetCutAreaRight(), matWidth - 2.0);
  EXPECT_DOUBLE_EQ(document.GetCutAreaTop(), 0.125);
  EXPECT_DOUBLE_EQ(document.GetCutAreaBottom(), matHeight - 0.375);
  EXPECT_TRUE(window.runs.empty());

  // Past the listed items the code is not the menu's; a listed item whose cutter has gone is
  // answered and changes nothing.
  EXPECT_FALSE(window.HandleCutterCommand(CDW_KoltWorkspaceUI::kFirstCutterCommand + 2));
  EXPECT_FALSE(window.HandleCutterCommand(CDW_KoltWorkspaceUI::kFirstCutterCommand - 1));
  // Passes false because Bravo is a local variable that the list must not delete. The menu is
  // deliberately not rebuilt yet, so it still has two items while the list has one cutter.
  ASSERT_TRUE(configured->Remove(&bravo, false));
  ASSERT_TRUE(configured->SetCurrent(&alpha));
  EXPECT_TRUE(window.HandleCutterCommand(CDW_KoltWorkspaceUI::kFirstCutterCommand + 1));
  EXPECT_EQ(configured->GetCurrent(), &alpha);
  window.RebuildCutterMenu();
  EXPECT_EQ(window.GetCutterItemCount(), 1);
  EXPECT_EQ(CutterChecks(window), (std::vector<bool>{true}));

  // Without a current cutter the document carries no maker and no margins.
  ASSERT_TRUE(configured->SetCurrent(nullptr));
  // Called by hand because the selection was changed on the list and not through a menu command.
  window.CurrentCutterChanged();
  EXPECT_EQ(window.GetDocument()->companyId, 0);
  EXPECT_DOUBLE_EQ(window.GetDocument()->GetCutAreaLeft(), 0);
}

// --- Dialog runners -----------------------------------------------------------------------------

TEST_F(WorkspaceCutCommands, RunnersRunTheirWindowAndHandTheResultToTheFrontEnd) {
  using Result = RecordingWorkspace::Result;
  using Runner = bool (CDW_KoltWorkspaceUI::*)(CDW_Dialog*);
  // The runner is a member pointer of the base class but is called on the recording window, so the
  // virtual calls inside it land in the recorders.
  struct Case {
    Runner runner;
    const char* nib;
    std::int32_t signature;
    Result result;
  };
  // Nib, signature and result are checked together because none of them identifies a runner alone:
  // both print-cut runners share 2152, four calibration runners share 2175, and the last two of
  // those expect the same nib and result too.
  const Case cases[] = {
      {&CDW_KoltWorkspaceUI::RunCutDialog, "IDD_CUT_GENERIC_VINYL2", 2914, Result::kCutDialog},
      {&CDW_KoltWorkspaceUI::RunCutterSettingsDialog, "IDD_CUTTER_SETTINGS4_QEL", 2948, Result::kCutterSettings},
      {&CDW_KoltWorkspaceUI::RunTestCutDialog, "IDD_TEST_CUT4_QEL", 2971, Result::kTestCut},
      {&CDW_KoltWorkspaceUI::RunPrintCutDialogSp2, "IDD_PRINTCUT_HPGL_SP2", 2152, Result::kPrintCut},
      {&CDW_KoltWorkspaceUI::RunPrintCutDialogSp4, "IDD_PRINTCUT_HPGL_SP4", 2152, Result::kPrintCut},
      {&CDW_KoltWorkspaceUI::RunCalibrateDialog, "IDD_CALIBRATE_HPGL", 2155, Result::kCalibrate},
      {&CDW_KoltWorkspaceUI::RunCalibrateEditDialog, "IDD_CALIBRATE_EDIT_HPGL", 2175, Result::kCalibrateEdit},
      {&CDW_KoltWorkspaceUI::RunCalibrateEditKnkDialog, "IDD_CALIBRATE_EDIT_KNKORBIT", 2175, Result::kCalibrateEdit},
      {&CDW_KoltWorkspaceUI::RunCalibrateAutoDialog, "IDD_CALIBRATE_EDIT_MARVID", 2175, Result::kCalibrateAuto},
      {&CDW_KoltWorkspaceUI::RunCalibrateEditMarvidDialog, "IDD_CALIBRATE_EDIT_MARVID", 2175, Result::kCalibrateAuto},
      {&CDW_KoltWorkspaceUI::RunSetOriginDialog, "IDD_SET_ORIGIN", 2206, Result::kSetOrigin},
      {&CDW_KoltWorkspaceUI::RunReplaceToolDialog, "IDD_REPLACE_TOOL", 2217, Result::kReplaceTool},
  };
  // Kind 10 is what selects the _QEL nibs expected for the settings and test cut rows.
  FakeCutter qel("Qel", 12, 10);
  ASSERT_TRUE(configured->Add(&qel));
  ASSERT_TRUE(configured->SetCurrent(&qel));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    RecordingWorkspace window;
    // Differs from the default answer, so finding it in the results shows that the dialog's own
    // code was passed on.
    window.answer = FourCC("bSav");
    EXPECT_FALSE((window.*c.runner)(nullptr));  // no dialog: nothing runs
    EXPECT_TRUE(window.runs.empty());
    // The dialog is handed over: the test keeps no pointer to it and does not delete it.
    EXPECT_TRUE((window.*c.runner)(new CDW_Dialog()));
    ASSERT_EQ(window.runs.size(), 1u);
    EXPECT_EQ(window.runs[0].nib, c.nib);
    EXPECT_EQ(window.runs[0].signature, c.signature);
    ASSERT_EQ(window.results.size(), 1u);
    EXPECT_EQ(window.results[0].first, c.result);
    EXPECT_EQ(window.results[0].second, FourCC("bSav"));
  }
}

TEST_F(WorkspaceCutCommands, RunnersChooseTheWindowByTheCutter) {
  FakeCutter cutter("Mark", 20, 14);
  ASSERT_TRUE(configured->Add(&cutter));
  ASSERT_TRUE(configured->SetCurrent(&cutter));
  RecordingWorkspace window;

  // A cutter without a test cut window: the dialog is not run and the front end gets 0.
  EXPECT_TRUE(window.RunTestCutDialog(new CDW_Dialog()));
  EXPECT_TRUE(window.runs.empty());
  ASSERT_EQ(window.results.size(), 1u);
  EXPECT_EQ(window.results[0].first, RecordingWorkspace::Result::kTestCut);
  EXPECT_EQ(window.results[0].second, 0u);

  // Pairs of kind and expected nib. The window is chosen from makerCode at each call, so one
  // cutter and one window can go through the table.
  const std::pair<std::int32_t, const char*> settingsWindows[] = {{14, "IDD_CUTTER_SETTINGS_MARK"},
                                                                  {10, "IDD_CUTTER_SETTINGS4_QEL"},
                                                                  {44, "IDD_CUTTER_SETTINGS_ECLIPS2"},
                                                                  {43, "IDD_CUTTER_SETTINGS_ECLIPS"}};
  for (const auto& [maker, nib] : settingsWindows) {
    cutter.makerCode = maker;
    window.runs.clear();
    EXPECT_TRUE(window.RunCutterSettingsDialog(new CDW_Dialog()));
    ASSERT_EQ(window.runs.size(), 1u);
    EXPECT_EQ(window.runs[0].nib, nib) << maker;
  }

  // The loop leaves the cutter at kind 43. With flag 0x40 the cut dialog takes the _SP nib instead
  // of the plain IDD_CUT_GENERIC_VINYL2 expected in the runner table, where no flag is set.
  cutter.capabilityFlags = 0x40;
  window.runs.clear();
  EXPECT_TRUE(window.RunCutDialog(new CDW_Dialog()));
  ASSERT_EQ(window.runs.size(), 1u);
  EXPECT_EQ(window.runs[0].nib, "IDD_CUT_GENERIC_VINYL2_SP");
}

// --- Output area --------------------------------------------------------------------------------

TEST_F(WorkspaceCutCommands, ARunBuildsItsColourJobsOnTheCuttingAreaTurnedWithTheMat) {
  FakeCutter cutter("Qel", 12, 10);
  cutter.makesDriver = true;
  // Left 0.5, right 0.25, top 1.0, bottom 0.75. On the upright mat the far edges come to 12 - 0.25
  // = 11.75 and 24 - 0.75 = 23.25. On the turned mat x takes the y range, 1.0 to 23.25, and y
  // takes 0.5 to 11.75.
  cutter.outputMargins[0] = 0.5, cutter.outputMargins[1] = 0.25, cutter.outputMargins[2] = 1.0;
  cutter.outputMargins[3] = 0.75;
  ASSERT_TRUE(configured->Add(&cutter));
  ASSERT_TRUE(configured->SetCurrent(&cutter));
  RecordingWorkspace window;
  TDW_KoltDocument& document = *window.GetDocument();
  // Sizes are given in thousandths: 12000 by 24000 is the 12 x 24 mat. The sides differ so that a
  // missing exchange on turning shows up.
  ASSERT_TRUE(document.SetMatSizeThousandths(12000, 24000));
  ASSERT_TRUE(document.AddPage(new TDW_KoltPage(&document)));

  struct Case {
    std::int32_t orientation;
    double left, top, right, bottom;
  };
  // The cutting area is x 0.5..11.75 and y 1..23.25 on the 12 x 24 mat as it lies vertical; a
  // horizontal mat lies turned, the ranges exchanged.
  const Case cases[] = {{1, 0.5, 1.0, 11.75, 23.25}, {0, 1.0, 0.5, 23.25, 11.75}};
  TDW_AppSettings& settings = GetAppSettings();
  // GetAppSettings returns one shared object, so the values changed here are put back after the
  // loop.
  const bool savedSimplify = settings.autoSimplify;
  const std::int32_t savedThresh = settings.autoSimplifyThresh;
  settings.autoSimplify = true;
  // The setting counts hundredths: 35 must arrive in the area as 0.35.
  settings.autoSimplifyThresh = 35;
  for (const Case& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    document.SetMatOrientation(c.orientation, false);
    // Reset so that the check below counts the builds of this orientation alone.
    window.builds = 0;
    // The run stops at the cut dialog, which this family does not have yet.
    window.GetCutUI()->Start(&cutter, 0);
    ASSERT_EQ(window.builds, 1);
    const TDW_KoltOutputArea& area = window.builtArea;
    EXPECT_DOUBLE_EQ(area.left, c.left);
    EXPECT_DOUBLE_EQ(area.right, c.right);
    EXPECT_DOUBLE_EQ(area.top, c.top);
    EXPECT_DOUBLE_EQ(area.bottom, c.bottom);
    // Never inverted: an inverted area would crop every object away.
    EXPECT_LT(area.left, area.right);
    EXPECT_LT(area.top, area.bottom);
    EXPECT_TRUE(area.simplify);
    EXPECT_DOUBLE_EQ(area.simplifyThreshold, 0.35);
    EXPECT_TRUE(area.includeImages);
    EXPECT_EQ(window.builtPage, document.GetCurrentPage());
  }
  settings.autoSimplify = savedSimplify;
  settings.autoSimplifyThresh = savedThresh;

  // The edges given by the caller reach the area each in its own field.
  TDW_CutJobList jobs;
  // The edges go in as left, top, right, bottom, which is not the order of outputMargins (left,
  // right, top, bottom).
  EXPECT_TRUE(window.BuildColorJobs(&document, jobs, 1, 2, 3, 4));
  EXPECT_DOUBLE_EQ(window.builtArea.left, 1);
  EXPECT_DOUBLE_EQ(window.builtArea.top, 2);
  EXPECT_DOUBLE_EQ(window.builtArea.right, 3);
  EXPECT_DOUBLE_EQ(window.builtArea.bottom, 4);
}

// A page that needs an output step this program cannot do yet (here: cropping a shape that
// reaches past the cutting area) stops before a driver sends anything, and the user is told why.
TEST_F(WorkspaceCutCommands, APageThatNeedsAMissingOutputStepIsNotSentAndSaysWhy) {
  FakeCutter cutter("Qel", 12, 10);
  cutter.makesDriver = true;
  ASSERT_TRUE(configured->Add(&cutter));
  ASSERT_TRUE(configured->SetCurrent(&cutter));
  RecordingWorkspace window;
  // The real builder has to run here: the recording alone always returns true and could not report
  // a step that is not available.
  window.realBuild = true;
  TDW_KoltDocument& document = *window.GetDocument();
  ASSERT_TRUE(document.SetMatSizeThousandths(12000, 12000));
  auto* page = new TDW_KoltPage(&document);
  ASSERT_TRUE(document.AddPage(page));
  auto* shape = new CDW_KoltObjectShape();
  auto* contour = new CDW_KoltPath();
  // The triangle reaches from -96 to 192 on both axes, so it lies partly before the zero point and
  // partly past it. That calls for cropping; a shape wholly on one side would not.
  contour->MoveTo(-96, -96);
  contour->LineTo(2 * 96, -96);
  contour->LineTo(2 * 96, 2 * 96);
  contour->LineTo(-96, -96);
  contour->closed = 1;
  shape->GetPathList()->AppendPath(contour);
  // The bounds are derived from the paths, so this has to follow AppendPath and come before the
  // shape is used on the page.
  shape->UpdateBoundsFromPaths();
  document.GetCurrentPage()->GetRoot()->AddChild(shape);

  // Queued before Start because the alert is modal and opens inside that call; without an answer
  // the test would wait for a user.
  WatchNextAlert();
  EXPECT_FALSE(window.GetCutUI()->Start(&cutter, 2));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(AlertShowed(3197));
  // The cutter does make a device in this test, so a null driver means that the stopped run has
  // let go of it.
  EXPECT_EQ(window.GetCutUI()->GetDriver(), nullptr) << "no driver is left to send anything";
  EXPECT_FALSE(window.GetCutUI()->HasWorkerThread());
}

}  // namespace
