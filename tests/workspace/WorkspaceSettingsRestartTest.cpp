// What a user sets in the real window survives a quit and the next start, run as main runs the
// program (the laser edition: no installer file, the engraver family), offscreen in a private home:
// the engraver model chosen in the cutter manager (through its drop lists and buttons), the mat,
// orientation and units, the rulers, grid and snap switches. Between the runs the cutter's
// own prefs file is removed, so that only the preferences can bring the model back; a new process
// starts with the settings record as constructed and the snap lines off.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "cutting/ui/CDW_KoltCutterManagerDialog.h"
#include "cutting/ui/CutterFamilies.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltSnapLines.h"
#include "engrave/ui/CDW_KoltEngraveUI.h"
#include "engrave/ui/EngraverFamilies.h"
#include "framework/ApplicationStartup.h"
#include "framework/CDW_Menu.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "workspace/window/CDW_KoltStatusBarUI.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/DataBrowser.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

constexpr UInt32 kRestartEscapeKey = 53;
constexpr SInt32 kManagerControlId = 2941;

CDW_KoltWorkspaceDialog* gRestartWindow = nullptr;
std::function<void(CDW_KoltWorkspaceDialog&)> gRestartSteps;
bool gRestartQuitChosen = false;

CDW_KoltMainWindow* NewRestartWorkspace() { return new CDW_KoltWorkspaceDialog(); }

void RestartStepsThenQuit(EventLoopTimerRef timer, void*) {
  RemoveEventLoopTimer(timer);
  if (gRestartWindow != nullptr && gRestartSteps) gRestartSteps(*gRestartWindow);
  gRestartQuitChosen = TestChooseMenuCommand(kHICommandQuit);
}

void OnRestartShown(CDW_KoltMainWindow* window) {
  gRestartWindow = dynamic_cast<CDW_KoltWorkspaceDialog*>(window);
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, RestartStepsThenQuit, nullptr, &timer);
}

// A process starts with the record as constructed and the snap lines as the document library
// leaves them.
void StartAsANewProcess() {
  kolt::test::StartupTestHome::Restart();
  ResetAppSettings();
  TDW_KoltSnapLines::SetSnapToGrid(false);
  TDW_KoltSnapLines::SetSnapToObjectCenters(false);
  TDW_KoltSnapLines::SetSnapToObjectLines(false);
  TDW_KoltSnapLines::SetSnapToGuides(false);
}

// One start of the program to its quit; the steps run once the event loop runs.
void RunTheProgram(std::function<void(CDW_KoltWorkspaceDialog&)> steps) {
  StartAsANewProcess();
  gRestartSteps = std::move(steps);
  gRestartQuitChosen = false;
  RegisterCutterFamilies();
  RegisterEngraverFamilies();
  SetMainWindowFactory(NewRestartWorkspace);
  SetMainWindowShownHook(OnRestartShown);
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv), 0);
  EXPECT_TRUE(gRestartQuitChosen);
  SetMainWindowShownHook(nullptr);
  SetMainWindowFactory(nullptr);
  SetEngraverFamilyFactory(nullptr);
  SetDefaultCuttersHook(nullptr);
  gRestartSteps = nullptr;
  gRestartWindow = nullptr;
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  TestClearModalAnswers();
  TestDisposeAllWindows();
}

std::uint32_t Code(const char* code) {
  return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
         (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

ControlRef ManagerControl(WindowRef w, const char* code) {
  const ControlID id{Code(code), kManagerControlId};
  ControlRef control = nullptr;
  return GetControlByID(w, &id, &control) == noErr ? control : nullptr;
}

// Picks the item of a drop list of the manager as a user does: the value, then the hit.
void ChooseItem(WindowRef w, const char* code, int index) {
  ControlRef popup = ManagerControl(w, code);
  ASSERT_NE(popup, nullptr) << code;
  SetControl32BitValue(popup, SInt32(index + 1));
  ASSERT_TRUE(TestHitControl(popup)) << code;
}

std::vector<std::string> ManagerRows(WindowRef w) {
  std::vector<std::string> rows;
  ControlRef list = ManagerControl(w, "lvCt");
  UInt32 count = 0;
  if (list == nullptr || GetDataBrowserItemCount(list, kDataBrowserNoItem, false, kDataBrowserItemAnyState, &count) != noErr)
    return rows;
  for (UInt32 i = 0; i < count; ++i) {
    std::string text;
    TestDataBrowserCellText(list, DataBrowserItemID(i + 1), 2001, text);
    rows.push_back(text);
  }
  return rows;
}

// True when the window is gone; a window still open is ended with OK, so that a key that does
// not close it fails the test instead of hanging it.
bool LeftOrEnded(WindowRef w) {
  if (!IsValidWindowPtr(w)) return true;
  TestHitControlByID(w, FourCC("ok  "));
  return false;
}

bool Checked(CDW_Menu& menu, const char* code) {
  const int index = menu.IndexOfCommand(Code(code));
  return index >= 0 && IsMenuItemChecked(menu.GetMenuRef(), MenuItemIndex(index + 1));
}

// Keys reach the main window again: its tool keys choose tools.
void ExpectKeysReachTheWindow(CDW_KoltWorkspaceDialog& window) {
  ASSERT_TRUE(TestSendKey(window.GetWindow(), u'z'));
  EXPECT_EQ(window.GetDocument()->toolData.currentTool, kToolZoom);
  ASSERT_TRUE(TestSendKey(window.GetWindow(), u'v'));
  EXPECT_EQ(window.GetDocument()->toolData.currentTool, kToolArrow);
}

int ModelIndexOf(const char* name) {
  const TDW_CutterList* defaults = FindCutterList(kDefaultCutterList);
  CDW_KoltCutter* family = defaults != nullptr ? defaults->FindByCompany("qelengraver") : nullptr;
  if (family == nullptr) return -1;
  std::vector<std::string> names;
  family->FillModelList(names);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

int MakerItemOf(const char* company) {
  const TDW_CutterList* defaults = FindCutterList(kDefaultCutterList);
  for (int i = 0; defaults != nullptr && i < defaults->GetCount(); ++i)
    if (defaults->GetAt(i)->companyName.EqualsText(company, true)) return i + 1;  // after the placeholder
  return -1;
}

}  // namespace

TEST(WorkspaceSettingsRestart, TheChosenModelTheMatAndTheViewSwitchesComeBackWithoutTheCuttersOwnFile) {
  kolt::test::StartupTestHome home;
  std::vector<std::string> rowsWhenAdded;
  bool managerLeftByEscape = false;
  RunTheProgram([&](CDW_KoltWorkspaceDialog& window) {
    // The laser edition offers the engraver family alone, and nothing is configured yet.
    ASSERT_EQ(GetCurrentCutter(), nullptr);
    const int maker = MakerItemOf("qelengraver");
    const int model = ModelIndexOf("Dunmar");
    ASSERT_GT(maker, 0);
    ASSERT_GT(model, 0);  // not the family's first model
    const int cutterItems = window.CutterMenu().CountItems();
    TestQueueModalAnswer([&](WindowRef w) {
      ChooseItem(w, "mCmp", maker);
      ChooseItem(w, "mMod", model);
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
      rowsWhenAdded = ManagerRows(w);
      EXPECT_TRUE(TestSendKey(w, 0, kRestartEscapeKey));
      managerLeftByEscape = LeftOrEnded(w);
    });
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("mMgC")));
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    ExpectKeysReachTheWindow(window);
    // The cutter menu names the configured cutter at once.
    EXPECT_EQ(window.CutterMenu().CountItems(), cutterItems + 1);

    // The mat, the orientation and the unit, through the Device and View menus (this edition has
    // no material menu: the material is the mat).
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("mMoH")));
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("mSz3")));
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("mRu3")));
    const TDW_KoltDocument& document = *window.GetDocument();
    EXPECT_EQ(document.matWidth, 12000);
    EXPECT_EQ(document.matHeight, 24000);
    EXPECT_EQ(document.units, 1);
    // Rulers and grid off, grid snapping on, centre snapping off.
    for (const char* code : {"mSrl", "mGrd", "mVSg", "mVSc"}) EXPECT_TRUE(TestChooseMenuCommand(Code(code))) << code;
    EXPECT_FALSE(window.GetCanvas()->AreRulersVisible());
  });
  EXPECT_TRUE(managerLeftByEscape);
  EXPECT_EQ(rowsWhenAdded, std::vector<std::string>{"QEL Dunmar"});

  // The cutter's own file is what used to bring the model back: without it only the preferences can.
  CDW_FilePath prefsFolder;
  ASSERT_TRUE(GetCutterPrefsFolder(prefsFolder));
  const std::string ownFile = prefsFolder.GetPosixText() + "/QEL.dat";
  struct stat st;
  ASSERT_EQ(stat(ownFile.c_str(), &st), 0) << ownFile;
  ASSERT_EQ(std::remove(ownFile.c_str()), 0);

  std::string model, jobModel;
  double workWidth = 0, workHeight = 0, jobWidth = 0, jobHeight = 0;
  std::vector<std::string> rowsAfterRestart;
  bool managerLeft = false;
  RunTheProgram([&](CDW_KoltWorkspaceDialog& window) {
    CDW_KoltCutter* cutter = GetCurrentCutter();
    ASSERT_NE(cutter, nullptr);
    EXPECT_STREQ(cutter->companyName.c_str(), "qelengraver");
    CDW_String name;
    cutter->GetModelName(name);
    model = name.GetText();
    cutter->GetWorkArea(&workWidth, &workHeight);

    // The engrave job takes that model and its work area.
    TestQueueModalAnswer([&](WindowRef w) {
      if (CDW_KoltCutter* engraving = window.GetEngraveUI()->GetCutter()) {
        if (engraving->GetSettings() != nullptr) jobModel = engraving->GetSettings()->modelName.GetText();
        engraving->GetWorkArea(&jobWidth, &jobHeight);
      }
      EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
    });
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("mCut")));
    EXPECT_EQ(TestPendingModalAnswers(), 0);

    // The manager's list names the model; Escape closes it and the keys go to the main window.
    TestQueueModalAnswer([&](WindowRef w) {
      rowsAfterRestart = ManagerRows(w);
      EXPECT_TRUE(TestSendKey(w, 0, kRestartEscapeKey));
      managerLeft = LeftOrEnded(w);
    });
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("mMgC")));
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    ExpectKeysReachTheWindow(window);

    const TDW_KoltDocument& document = *window.GetDocument();
    EXPECT_EQ(document.matWidth, 12000);
    EXPECT_EQ(document.matHeight, 24000);
    EXPECT_EQ(document.materialWidth, 12000);
    EXPECT_EQ(document.materialHeight, 24000);
    EXPECT_EQ(document.orientation, 0);
    EXPECT_EQ(document.units, 1);
    EXPECT_TRUE(Checked(window.MatSizeMenu(), "mSz3"));
    EXPECT_TRUE(Checked(window.OrientationMenu(), "mMoH"));
    EXPECT_TRUE(Checked(window.UnitsMenu(), "mRu3"));
    EXPECT_FALSE(Checked(window.UnitsMenu(), "mRu1"));

    EXPECT_FALSE(window.GetCanvas()->AreRulersVisible());
    EXPECT_FALSE(Checked(window.ViewMenu(), "mSrl"));
    EXPECT_FALSE(GetAppSettings().showGrid);
    EXPECT_FALSE(Checked(window.ViewMenu(), "mGrd"));
    EXPECT_TRUE(TDW_KoltSnapLines::IsSnapToGrid());
    EXPECT_FALSE(TDW_KoltSnapLines::IsSnapToObjectCenters());
    EXPECT_TRUE(Checked(window.SnapMenu(), "mVSg"));
    EXPECT_FALSE(Checked(window.SnapMenu(), "mVSc"));
  });
  EXPECT_EQ(model, "Dunmar");
  // Dunmar: 635 x 458 mm.
  EXPECT_DOUBLE_EQ(workWidth, 635 / 25.4);
  EXPECT_DOUBLE_EQ(workHeight, 458 / 25.4);
  EXPECT_EQ(jobModel, "Dunmar");
  EXPECT_DOUBLE_EQ(jobWidth, 635 / 25.4);
  EXPECT_DOUBLE_EQ(jobHeight, 458 / 25.4);
  EXPECT_EQ(rowsAfterRestart, std::vector<std::string>{"QEL Dunmar"});
  EXPECT_TRUE(managerLeft);
  StartAsANewProcess();
}

TEST(WorkspaceSettingsRestart, AMatThatDoesNotFollowTheWindowComesBackAtTheZoomItWasLeftAt) {
  kolt::test::StartupTestHome home;
  double zoomAtQuit = 0;
  bool preferencesLeft = false;
  RunTheProgram([&](CDW_KoltWorkspaceDialog& window) {
    // Preferences: "Scale the mat to fit the window" off, then OK.
    ASSERT_TRUE(GetAppSettings().autoScaleMatToFitWindow);
    TestQueueModalAnswer([&](WindowRef w) {
      EXPECT_TRUE(TestHitControlByID(w, FourCC("cAft")));
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      preferencesLeft = !IsValidWindowPtr(w);
    });
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("pref")));
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_FALSE(GetAppSettings().autoScaleMatToFitWindow);
    // View > Zoom In, five times: a zoom no fit gives.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(TestChooseMenuCommand(FourCC("mZmi")));
    zoomAtQuit = window.GetDocument()->zoom;
  });
  EXPECT_TRUE(preferencesLeft);
  ASSERT_GT(zoomAtQuit, 0);

  double zoomAtStart = 0, canvasZoom = 0, fitAtRestart = 0;
  std::string zoomBox;
  RunTheProgram([&](CDW_KoltWorkspaceDialog& window) {
    EXPECT_FALSE(GetAppSettings().autoScaleMatToFitWindow);
    zoomAtStart = window.GetDocument()->zoom;
    canvasZoom = window.GetCanvas()->GetZoom();
    if (CDW_KoltStatusBarUI* status = window.GetStatusBar())
      zoomBox = kolt::test::ViewText(status->GetZoomBox().GetEditBox().GetControl());
    // Last: asking the canvas for its fit sets its zoom.
    fitAtRestart = window.GetCanvas()->GetFitZoom();
  });
  ASSERT_GT(std::abs(zoomAtQuit - fitAtRestart), 0.05) << "the zoom left at is the fit: the test shows nothing";
  EXPECT_NEAR(zoomAtStart, zoomAtQuit, 1e-6);
  EXPECT_NEAR(canvasZoom, zoomAtQuit, 1e-6);
  EXPECT_EQ(zoomBox, std::to_string(int(zoomAtQuit * 100.0 + 1e-7)) + "%");

  // Following the window again, the next start fits the mat instead.
  double zoomFollowing = 0;
  RunTheProgram([&](CDW_KoltWorkspaceDialog&) {
    TestQueueModalAnswer([&](WindowRef w) {
      EXPECT_TRUE(TestHitControlByID(w, FourCC("cAft")));
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    });
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("pref")));
    EXPECT_TRUE(GetAppSettings().autoScaleMatToFitWindow);
  });
  RunTheProgram([&](CDW_KoltWorkspaceDialog& window) { zoomFollowing = window.GetDocument()->zoom; });
  EXPECT_GT(std::abs(zoomFollowing - zoomAtQuit), 0.05) << "the mat that follows the window took the zoom it was left at";
  StartAsANewProcess();
}
