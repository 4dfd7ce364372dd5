/*
 * Runs the whole program through RunProgram with the workspace window supplied by a factory, and
 * checks what was there while it ran. RunProgram returns only after Quit, so a hook called when
 * the window is shown records the state and installs a timer, which chooses the menu commands once
 * the event loop runs, Quit last. What they see is copied into globals, and the assertions read
 * those after the program has ended. Each test clears its record first and removes the factory and
 * the hook afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/pens/TDW_PenSet.h"
#include "framework/ApplicationStartup.h"
#include "framework/CDW_Dialog.h"
#include "framework/StartupLog.h"
#include "framework/TDW_CutterList.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/TempDir.h"
#include "windowing/CarbonEvents.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Everything starts as false or empty, so a step that was never reached fails its check.
struct WorkspaceStartSeen {
  bool isWorkspace = false;
  bool deviceMenuBound = false;
  bool cutChosen = false;
  std::vector<std::string> managerTexts;
  bool quitChosen = false;
  std::vector<std::string> penSets;
  bool pngImporter = false;
  bool machineArtwork = false;
};
// Global because the hook and the timer callback are given no pointer to the test.
WorkspaceStartSeen gWorkspaceStart;

CDW_KoltMainWindow* NewTestWorkspace() { return new CDW_KoltWorkspaceDialog(); }

// Once the event loop runs: 'Engrave' from the device menu without a configured cutter, then Quit.
void ChooseCutThenQuit(EventLoopTimerRef timer, void*) {
  // With an interval of 0 the timer fires once; it still has to be removed to be released.
  RemoveEventLoopTimer(timer);
  // The answer is queued before the command, because choosing 'mCut' opens the cutter manager as a
  // modal window and returns only when that is closed.
  TestQueueModalAnswer([](WindowRef w) {
    gWorkspaceStart.managerTexts = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  gWorkspaceStart.cutChosen = TestChooseMenuCommand(FourCC("mCut"));
  // Quit comes last, as it ends the event loop and lets RunProgram return.
  gWorkspaceStart.quitChosen = TestChooseMenuCommand(kHICommandQuit);
}

void OnWorkspaceShown(CDW_KoltMainWindow* window) {
  // Gives null for another kind of window. The menu check below tests for that, so the record
  // shows false instead of the hook crashing.
  auto* workspace = dynamic_cast<CDW_KoltWorkspaceDialog*>(window);
  gWorkspaceStart.isWorkspace = workspace != nullptr;
  if (const TDW_PenLibrary* pens = FindPenLibrary(0)) {
    // The names are copied as text, so the later check does not depend on the pen library still
    // existing.
    for (std::int32_t i = 0; i < pens->SetCount(); ++i) gWorkspaceStart.penSets.emplace_back(pens->GetSet(i)->name.GetText());
  }
  // Pictures import through the application's registry; the previews' machine pictures through the
  // SVG importer.
  if (const TDW_MediaImporterRegistry* media = FindMediaImporterRegistry(nullptr))
    gWorkspaceStart.pngImporter = media->FindByExtension(CDW_FilePath("/tmp/picture.png"), false, 0) != nullptr;
  gWorkspaceStart.machineArtwork = GetMachineArtworkImporter() != nullptr;
  gWorkspaceStart.deviceMenuBound =
      workspace != nullptr && workspace->DeviceMenu().IndexOfCommand(FourCC("mMgC")) >= 0 &&
      workspace->CutterMenu().GetMenuRef() != nullptr;
  // The commands wait for a timer because they need the running event loop, which this hook does
  // not provide.
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0, ChooseCutThenQuit, nullptr, &timer);
}

}  // namespace

TEST(WorkspaceStartup, TheProgramRunsTheWorkspaceWindowWhoseDeviceMenuReachesTheCutterManager) {
  kolt::test::StartupTestHome home;
  gWorkspaceStart = WorkspaceStartSeen();
  SetMainWindowFactory(NewTestWorkspace);
  SetMainWindowShownHook(OnWorkspaceShown);
  // A writable array, since argv holds non-const pointers; the list ends with a null pointer as it
  // does for main.
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv), 0);
  // Both are process-wide and would otherwise affect later tests in the same run.
  SetMainWindowShownHook(nullptr);
  SetMainWindowFactory(nullptr);
  TestClearModalAnswers();
  TestDisposeAllWindows();

  EXPECT_TRUE(gWorkspaceStart.isWorkspace);
  EXPECT_TRUE(gWorkspaceStart.deviceMenuBound);
  EXPECT_TRUE(gWorkspaceStart.cutChosen);
  // No cutter is configured on a first start, so the engrave command opened the manager.
  EXPECT_FALSE(gWorkspaceStart.managerTexts.empty());
  EXPECT_TRUE(gWorkspaceStart.quitChosen);
  // The window has loaded the pen sets that come with the program.
  EXPECT_NE(std::find(gWorkspaceStart.penSets.begin(), gWorkspaceStart.penSets.end(), "Standard"),
            gWorkspaceStart.penSets.end());
  EXPECT_TRUE(gWorkspaceStart.pngImporter);
  EXPECT_TRUE(gWorkspaceStart.machineArtwork);
}

namespace {

// What the hook, the timer and the alert answer saw during a start with the log marker present.
struct MarkedStartSeen {
  std::vector<std::string> alertTexts;
  bool markerGoneWhenShown = false;
  bool logOnWhenShown = false;
  bool quitChosen = false;
};
MarkedStartSeen gMarkedStart;
// Set by the test before the program runs, so the hook can look for the marker.
std::string gMarkerPath;

void QuitOnceRunning(EventLoopTimerRef timer, void*) {
  RemoveEventLoopTimer(timer);
  gMarkedStart.quitChosen = TestChooseMenuCommand(kHICommandQuit);
}

void OnMarkedStartShown(CDW_KoltMainWindow*) {
  struct stat st;
  // A failing stat is taken to mean that the marker has been removed.
  gMarkedStart.markerGoneWhenShown = stat(gMarkerPath.c_str(), &st) != 0;
  gMarkedStart.logOnWhenShown = IsStartupLogOn();
  EventLoopTimerRef timer = nullptr;
  // Quitting is left to the timer so that the event loop is entered first; the test expects its
  // line in the log.
  InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, QuitOnceRunning, nullptr, &timer);
}

}  // namespace

TEST(WorkspaceStartup, TheLogMarkerGivesOneLogFromTheApplicationsStartThroughTheWindowsToShutdown) {
  kolt::test::StartupTestHome home;
  gMarkedStart = MarkedStartSeen();
  gMarkerPath = home.File("Desktop/DoKoltLog.txt");
  ASSERT_TRUE(kolt::test::WriteFileBytes(gMarkerPath, ""));
  // Exactly one answer is queued for the log question. If the application and the window both
  // asked, the second alert would find none; if neither did, the pending count after the run would
  // not be 0.
  TestQueueModalAnswer([](WindowRef w) {
    gMarkedStart.alertTexts = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  SetMainWindowFactory(NewTestWorkspace);
  SetMainWindowShownHook(OnMarkedStartShown);
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv), 0);
  SetMainWindowShownHook(nullptr);
  SetMainWindowFactory(nullptr);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  TestClearModalAnswers();
  TestDisposeAllWindows();

  ASSERT_FALSE(gMarkedStart.alertTexts.empty());
  EXPECT_NE(std::find(gMarkedStart.alertTexts.begin(), gMarkedStart.alertTexts.end(), "Init Log"),
            gMarkedStart.alertTexts.end());
  EXPECT_TRUE(gMarkedStart.markerGoneWhenShown);
  EXPECT_TRUE(gMarkedStart.logOnWhenShown);  // the application's log stays on for its own lines
  EXPECT_TRUE(gMarkedStart.quitChosen);
  // One file: the application's lines, the window's steps, then the application's again.
  const std::string log = kolt::test::ReadFileBytes(home.File("Desktop/KOLTLog.txt"));
  // Each search begins at the previous hit, so the application's lines must enclose the window's
  // steps in this order within one file. A log restarted by the window would have lost "Splash
  // done".
  std::size_t at = 0;
  for (const char* line : {"KOLT 1;11\n", "Splash done", "Paths ok", "---------------------", "Show Workspace",
                           "Init Done", "Main window done", "Event loop", "Shutdown done"}) {
    const std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " in\n" << log;
    at = found;
  }
}
