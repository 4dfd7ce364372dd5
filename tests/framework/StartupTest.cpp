#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/ApplicationStartup.h"
#include "framework/CDW_KoltMainWindow.h"
#include "framework/TDW_AppSettings.h"
#include "document/ObjectDrawing.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "tests/framework/StartupTestHome.h"
#include "text/CDW_KoltFontManager.h"

namespace {

struct Seen {
  bool windowShown = false;
  int menuBarMenus = 0;
  std::vector<std::string> menuTitles;
  std::vector<MenuCommand> commandsFound;
  bool fillClosedOnly = false;
  bool quitChosen = false;
  bool settingsSaved = false;
};
Seen gSeen;
CDW_KoltMainWindow* gWindow = nullptr;
// Runs in the shown hook, before Quit is scheduled.
void (*gWhileShown)(CDW_KoltMainWindow* window) = nullptr;

std::string MenuTitle(MenuRef menu) {
  CFStringRef title = nullptr;
  if (!menu || CopyMenuTitleAsCFString(menu, &title) != noErr || !title) return "";
  char text[64] = "";
  CFStringGetCString(title, text, sizeof text, kCFStringEncodingUTF8);
  CFRelease(title);
  return text;
}

constexpr MenuCommand kBarCommands[] = {kHICommandQuit, kHICommandPreferences, kHICommandAbout};

void NoteMenuBar() {
  for (MenuID id : {MenuID(1000), MenuID(1001), MenuID(1002)}) gSeen.menuTitles.push_back(MenuTitle(GetMenuHandle(id)));
  for (MenuCommand command : kBarCommands) {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    if (GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &item) == noErr && menu)
      gSeen.commandsFound.push_back(command);
  }
}

// Chooses Quit from the menu bar once the event loop runs, as a user would.
void ChooseQuit(EventLoopTimerRef timer, void*) {
  RemoveEventLoopTimer(timer);
  gSeen.quitChosen = TestChooseMenuCommand(kHICommandQuit);
  if (gWindow) gSeen.settingsSaved = gWindow->WereSettingsSaved();
}

void OnShown(CDW_KoltMainWindow* window) {
  gWindow = window;
  gSeen.windowShown = window->GetWindow() && IsWindowVisible(window->GetWindow());
  gSeen.menuBarMenus = CountMenuBarMenus();
  gSeen.fillClosedOnly = GetFillClosedOnly();
  NoteMenuBar();
  if (gWhileShown) gWhileShown(window);
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0, ChooseQuit, nullptr, &timer);
}

int RunOnce() {
  gSeen = Seen();
  gWindow = nullptr;
  SetMainWindowShownHook(OnShown);
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  const int status = RunProgram(1, argv);
  SetMainWindowShownHook(nullptr);
  gWhileShown = nullptr;
  TestDisposeAllWindows();
  return status;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(Startup, ShowsTheMainWindowWithItsMenuBarAndQuitsWithStatusZero) {
  kolt::test::StartupTestHome home;
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_TRUE(gSeen.windowShown);
  EXPECT_GE(gSeen.menuBarMenus, 3);
  EXPECT_EQ(gSeen.menuTitles, (std::vector<std::string>{"File", "Edit", "Help"}));
  EXPECT_EQ(gSeen.commandsFound, (std::vector<MenuCommand>(std::begin(kBarCommands), std::end(kBarCommands))));
  EXPECT_TRUE(gSeen.fillClosedOnly);  // the preference's default reaches drawing
  EXPECT_TRUE(gSeen.quitChosen);
  EXPECT_TRUE(gSeen.settingsSaved);
  // The quit command saved the settings: the next start is not a first run's defaults file.
  EXPECT_TRUE(Exists(home.PreferencesFile()));
  EXPECT_FALSE(Exists(home.File("Desktop/KOLTLog.txt")));  // no marker, no log
}

TEST(Startup, TheStartupLogIsWrittenOnlyWithTheDesktopMarker) {
  kolt::test::StartupTestHome home;
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("Desktop/DoKoltLog.txt"), ""));
  // The font manager's lines go to the start-up log while it is open.
  gWhileShown = [](CDW_KoltMainWindow*) { CDW_KoltFontManager().SortAndRemoveDuplicates(); };
  EXPECT_EQ(RunOnce(), 0);
  const std::string log = kolt::test::ReadFileBytes(home.File("Desktop/KOLTLog.txt"));
  EXPECT_EQ(log.rfind("KOLT 1;11\n", 0), 0u);  // the first line
  EXPECT_NE(log.find("Main window done"), std::string::npos);
  EXPECT_NE(log.find("Shutdown done"), std::string::npos);
  EXPECT_NE(log.find("start sort"), std::string::npos);
}

TEST(Startup, SettingsChangedWhileRunningSurviveAQuitAndTheNextStart) {
  kolt::test::StartupTestHome home;
  gWhileShown = [](CDW_KoltMainWindow*) {
    GetAppSettings().fillClosedOnly = false;
    GetAppSettings().checkSoftwareUpdates = false;
  };
  ASSERT_EQ(RunOnce(), 0);
  ASSERT_TRUE(gSeen.settingsSaved);
  // Nothing of the first run stays in memory: the second must read its values from the file.
  GetAppSettings().fillClosedOnly = true;
  GetAppSettings().checkSoftwareUpdates = true;
  SetFillClosedOnly(true);
  home.Restart();
  ASSERT_EQ(RunOnce(), 0);
  EXPECT_FALSE(gSeen.fillClosedOnly);  // read back from the preferences and handed to drawing
  EXPECT_FALSE(GetAppSettings().checkSoftwareUpdates);
  SetFillClosedOnly(true);
}

TEST(Startup, LanguageFileAppliesOnceAndInstallerCuttersWaitForTheirReader) {
  kolt::test::StartupTestHome home;
  ASSERT_EQ(mkdir(home.File("data/Tarn Welde").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.File("data/Tarn Welde/Setup").c_str(), 0700), 0);
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("data/Tarn Welde/Setup/Setup_Lang.xml"), "de;"));
  ASSERT_EQ(mkdir(home.File("data/TarnWelde").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.File("data/TarnWelde/Setup").c_str(), 0700), 0);
  const std::string cutters = home.File("data/TarnWelde/Setup/Init_Cutter.xml");
  ASSERT_TRUE(kolt::test::WriteFileBytes(cutters, "<r><cutters/></r>"));
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_FALSE(Exists(home.File("data/Tarn Welde/Setup/Setup_Lang.xml")));
  // No cutter reader exists yet: the installer's cutters are kept for a later start.
  EXPECT_TRUE(Exists(cutters));
  EXPECT_NE(kolt::test::ReadFileBytes(home.PreferencesFile()).find("lang_code DE"), std::string::npos);
}
