#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/pens/TDW_PenSet.h"
#include "framework/ApplicationStartup.h"
#include "framework/CDW_Dialog.h"
#include "framework/TDW_CutterList.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/framework/StartupTestHome.h"
#include "windowing/CarbonEvents.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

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
WorkspaceStartSeen gWorkspaceStart;

CDW_KoltMainWindow* NewTestWorkspace() { return new CDW_KoltWorkspaceDialog(); }

// Once the event loop runs: 'Engrave' from the device menu without a configured cutter, then Quit.
void ChooseCutThenQuit(EventLoopTimerRef timer, void*) {
  RemoveEventLoopTimer(timer);
  TestQueueModalAnswer([](WindowRef w) {
    gWorkspaceStart.managerTexts = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  gWorkspaceStart.cutChosen = TestChooseMenuCommand(FourCC("mCut"));
  gWorkspaceStart.quitChosen = TestChooseMenuCommand(kHICommandQuit);
}

void OnWorkspaceShown(CDW_KoltMainWindow* window) {
  auto* workspace = dynamic_cast<CDW_KoltWorkspaceDialog*>(window);
  gWorkspaceStart.isWorkspace = workspace != nullptr;
  if (const TDW_PenLibrary* pens = FindPenLibrary(0)) {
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
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0, ChooseCutThenQuit, nullptr, &timer);
}

}  // namespace

TEST(WorkspaceStartup, TheProgramRunsTheWorkspaceWindowWhoseDeviceMenuReachesTheCutterManager) {
  kolt::test::StartupTestHome home;
  gWorkspaceStart = WorkspaceStartSeen();
  SetMainWindowFactory(NewTestWorkspace);
  SetMainWindowShownHook(OnWorkspaceShown);
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv), 0);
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
