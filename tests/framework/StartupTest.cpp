/*
 * Runs the whole program in the test process, from RunProgram to its exit status, and checks what
 * a start and a quit leave behind. RunOnce installs a hook for the shown main window. The hook
 * records the window and the menus, runs the test's own step if there is one, and sets a timer
 * that chooses Quit. Results travel through globals, since the hooks are plain functions. Tests of
 * saved settings run the program twice and call Restart on the test home in between.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/ApplicationStartup.h"
#include "framework/CDW_KoltMainWindow.h"
#include "framework/CDW_XAppSplashScreen.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "platform/PreferencesFile.h"
#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "document/ObjectDrawing.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "tests/framework/StartupTestHome.h"
#include "text/CDW_KoltFontManager.h"

namespace {

// Filled while the program runs and read after it has ended, when the window and menus can no
// longer be asked.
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

// A missing menu or title gives an empty string, so the comparison of titles fails instead of
// crashing. The copied title belongs to the caller and is released here.
std::string MenuTitle(MenuRef menu) {
  CFStringRef title = nullptr;
  if (!menu || CopyMenuTitleAsCFString(menu, &title) != noErr || !title) return "";
  char text[64] = "";
  CFStringGetCString(title, text, sizeof text, kCFStringEncodingUTF8);
  CFRelease(title);
  return text;
}

constexpr MenuCommand kBarCommands[] = {kHICommandQuit, kHICommandPreferences, kHICommandAbout};

// A command that no menu holds is left out of the list. Comparing the list with kBarCommands
// therefore checks that all of them were found, in that order.
void NoteMenuBar() {
  for (MenuID id : {MenuID(1000), MenuID(1001), MenuID(9999)}) gSeen.menuTitles.push_back(MenuTitle(GetMenuHandle(id)));
  for (MenuCommand command : kBarCommands) {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    if (GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &item) == noErr && menu)
      gSeen.commandsFound.push_back(command);
  }
}

// Chooses Quit from the menu bar once the event loop runs, as a user would.
void ChooseQuit(EventLoopTimerRef timer, void*) {
  // The function removes its own timer, as nobody else keeps the reference.
  RemoveEventLoopTimer(timer);
  gSeen.quitChosen = TestChooseMenuCommand(kHICommandQuit);
  // Read right after the command, while the program is still on its way out and RunProgram has not
  // returned.
  if (gWindow) gSeen.settingsSaved = gWindow->WereSettingsSaved();
}

// The order counts: the state is noted first, then the test's step runs, and the quit is scheduled
// last. A step can thus change settings without affecting what was noted, and it finishes before
// Quit is chosen.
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

// Clears the results at the start, not at the end, so that a test can read them after the run.
// gWhileShown is reset when the run is over: a test that starts twice has to set it again before
// the second run.
int RunOnce() {
  gSeen = Seen();
  gWindow = nullptr;
  SetMainWindowShownHook(OnShown);
  // A writable array, because argv takes char pointers that are not const; the list ends with a
  // null as main's does.
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  const int status = RunProgram(1, argv);
  SetMainWindowShownHook(nullptr);
  gWhileShown = nullptr;
  // Windows left over from one run would still be there in the next, which shares the process.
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
  // With a start position of 0, rfind can match at the beginning alone, so this asks whether the
  // log starts with that line.
  EXPECT_EQ(log.rfind("KOLT 1;11\n", 0), 0u);  // the first line
  EXPECT_NE(log.find("Main window done"), std::string::npos);
  EXPECT_NE(log.find("Shutdown done"), std::string::npos);
  EXPECT_NE(log.find("start sort"), std::string::npos);
}

TEST(Startup, SettingsChangedWhileRunningSurviveAQuitAndTheNextStart) {
  kolt::test::StartupTestHome home;
  // Changes both settings from their defaults while the program is up, so the quit that follows
  // has something to save.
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
  // Called between the runs, after the values in memory have been set to the opposite of what was
  // saved.
  home.Restart();
  ASSERT_EQ(RunOnce(), 0);
  EXPECT_FALSE(gSeen.fillClosedOnly);  // read back from the preferences and handed to drawing
  EXPECT_FALSE(GetAppSettings().checkSoftwareUpdates);
  // The drawing flag is shared by the process, so it goes back to the default that other tests
  // expect.
  SetFillClosedOnly(true);
}

TEST(Startup, LanguageFileAndInstallerCutterFileApplyOnce) {
  kolt::test::StartupTestHome home;
  // Two different folders: the language file lies under "Tarn Welde" with a space, the cutter file
  // under "TarnWelde" without one. mkdir makes one level at a time, hence the pairs of calls.
  ASSERT_EQ(mkdir(home.File("data/Tarn Welde").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.File("data/Tarn Welde/Setup").c_str(), 0700), 0);
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("data/Tarn Welde/Setup/Setup_Lang.xml"), "de;"));
  ASSERT_EQ(mkdir(home.File("data/TarnWelde").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.File("data/TarnWelde/Setup").c_str(), 0700), 0);
  const std::string cutters = home.File("data/TarnWelde/Setup/Init_Cutter.xml");
  ASSERT_TRUE(kolt::test::WriteFileBytes(cutters, "<r><cutters/></r>"));
  EXPECT_EQ(RunOnce(), 0);
  // Both files are deleted once they have been applied, so a later start cannot apply them again.
  EXPECT_FALSE(Exists(home.File("data/Tarn Welde/Setup/Setup_Lang.xml")));
  EXPECT_FALSE(Exists(cutters));
  // The language outlives its file in the preferences, in capitals: "de;" is stored as DE.
  EXPECT_NE(kolt::test::ReadFileBytes(home.PreferencesFile()).find("lang_code DE"), std::string::npos);
}

namespace {

// A family whose presets are one file in the folder it is given.
class PresetFamily : public CDW_KoltCutter {
 public:
  // The lower-case name is the one matched by the company attribute in the installer file and
  // stored in the preferences; the prefs name shows up in the file name QEL.dat.
  PresetFamily() {
    companyName = "qel";
    prefsName = "QEL";
  }
  int GetKind() const override { return 0; }
  // The tests need the family's name and presets and no device, so there is nothing to hand out
  // here or from GetSettings.
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return nullptr; }
  void GetCompanyName(CDW_String& out) override { out = "QEL"; }
  bool LoadPresets(const CDW_FilePath& folder, bool allModels) override;
  bool SavePresets(const CDW_FilePath& folder, bool allModels) override;
};

struct CutterRunSeen {
  std::vector<std::string> presetsRead;  // what LoadPresets found, one entry per call
  std::string savedTo;
  std::vector<std::string> configured;
  std::string current;
};
// Lives across the two runs of one test, which is what lets presetsRead collect an entry from each
// start.
CutterRunSeen gCutterRun;

bool PresetFamily::LoadPresets(const CDW_FilePath& folder, bool allModels) {
  EXPECT_TRUE(allModels);
  // A missing file reads as an empty string and still adds an entry, so a call that found nothing
  // can be told from no call at all.
  gCutterRun.presetsRead.push_back(kolt::test::ReadFileBytes(folder.GetPosixText() + "/QEL_presets.txt"));
  return true;
}

// Notes the folder, so the test can check where a quit puts the presets, and writes the text that
// the next start must find.
bool PresetFamily::SavePresets(const CDW_FilePath& folder, bool allModels) {
  EXPECT_TRUE(allModels);
  gCutterRun.savedTo = folder.GetPosixText();
  return kolt::test::WriteFileBytes(gCutterRun.savedTo + "/QEL_presets.txt", "blade 45");
}

// Gives the list a new family. Nothing here deletes it, and the test expects it to be gone after
// shutdown.
void AddPresetFamily(TDW_CutterList& list, std::int32_t) { list.InsertSorted(new PresetFamily); }

// Copies the names out while the list exists. It clears the configured names first, so a second
// run does not add to those of the first, and a missing list leaves them empty.
void NoteConfiguredCutters(CDW_KoltMainWindow*) {
  TDW_CutterList* list = FindCutterList(kConfiguredCutterList);
  gCutterRun.configured.clear();
  for (int i = 0; list && i < list->GetCount(); ++i) gCutterRun.configured.push_back(list->GetAt(i)->companyName.c_str());
  gCutterRun.current = list && list->GetCurrent() ? list->GetCurrent()->companyName.c_str() : "(none)";
  // The list's current cutter and the process-wide one must agree. If not, the added words make
  // the comparison with "qel" fail and say why.
  if (GetCurrentCutter() != (list ? list->GetCurrent() : nullptr)) gCutterRun.current += " (not process-wide)";
}

}  // namespace

TEST(Startup, InstallerCuttersAndTheirPresetsSurviveAQuitAndTheNextStart) {
  kolt::test::StartupTestHome home;
  // Must be set before the start, as it supplies the family that the installer file names. It
  // stays set for both runs and is taken out at the end so that other tests do not get it.
  SetDefaultCuttersHook(AddPresetFamily);
  gCutterRun = CutterRunSeen();
  ASSERT_EQ(mkdir(home.File("data/TarnWelde").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.File("data/TarnWelde/Setup").c_str(), 0700), 0);
  const std::string cutters = home.File("data/TarnWelde/Setup/Init_Cutter.xml");
  ASSERT_TRUE(kolt::test::WriteFileBytes(cutters, "<r><cutters><cutter company=\"qel\"/></cutters></r>"));
  gWhileShown = NoteConfiguredCutters;
  ASSERT_EQ(RunOnce(), 0);
  EXPECT_FALSE(Exists(cutters));
  EXPECT_EQ(gCutterRun.configured, std::vector<std::string>{"qel"});
  EXPECT_EQ(gCutterRun.current, "qel");
  // One call on the first start, which found no presets, as none had been saved yet.
  EXPECT_EQ(gCutterRun.presetsRead, std::vector<std::string>{""});
  EXPECT_EQ(gCutterRun.savedTo, home.File("Documents/Tarn Welde/Presets"));
  EXPECT_EQ(GetCurrentCutter(), nullptr);  // the families are gone after shutdown
  const std::string prefs = kolt::test::ReadFileBytes(home.PreferencesFile());
  EXPECT_NE(prefs.find("total_cutters 1"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("cutter_current qel"), std::string::npos) << prefs;
  EXPECT_TRUE(Exists(home.File("Documents/Tarn Welde/Data/KOLTBEAM/Prefs/QEL.dat")));

  // The next start reads the list from the preferences and the presets from where quit put them.
  home.Restart();
  gWhileShown = NoteConfiguredCutters;
  ASSERT_EQ(RunOnce(), 0);
  EXPECT_EQ(gCutterRun.configured, std::vector<std::string>{"qel"});
  EXPECT_EQ(gCutterRun.current, "qel");
  // The first entry is still that of the first run; the second is what the first quit saved.
  EXPECT_EQ(gCutterRun.presetsRead, (std::vector<std::string>{"", "blade 45"}));
  SetDefaultCuttersHook(nullptr);
}

TEST(Startup, MakesOnlyTheProgramsOwnFoldersAndNeverTheDesktop) {
  kolt::test::StartupTestHome home;
  // The test home comes with both folders, so they are removed first: Documents has to be made
  // again, the Desktop must not be. rmdir also fails on a folder that is not empty.
  for (const char* folder : {"Desktop", "Documents"}) ASSERT_EQ(rmdir(home.File(folder).c_str()), 0);
  EXPECT_EQ(RunOnce(), 0);
  std::vector<std::string> made;
  // Cuts the home's path and the slash after it from each entry, so that the list holds relative
  // names. The iterator gives no fixed order, hence the sort below.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.dir().path()))
    if (entry.is_directory()) made.push_back(entry.path().string().substr(home.dir().path().size() + 1));
  std::sort(made.begin(), made.end());
  // The working folder, the support folder with its import folder, the shared folder and the user
  // folder (with the Documents folder that holds it); the folders the test home gave stay as given.
  EXPECT_EQ(made, (std::vector<std::string>{"Documents", "Documents/Tarn Welde", "config", "config/koltbeam", "data",
                                            "data/Tarn Welde", "data/Tarn Welde/Import", "data/TarnWelde", "run",
                                            "run/koltbeam", "run/koltbeam/_koltbeam", "tmp"}));
  EXPECT_FALSE(Exists(home.File("Desktop")));
}

TEST(Startup, TheFirstStartEndsTheFirstRunAndPointsTheImportFolderAtOneThatExists) {
  kolt::test::StartupTestHome home;
  EXPECT_EQ(RunOnce(), 0);
  const std::string import = home.File("data/Tarn Welde/Import");
  EXPECT_TRUE(Exists(import));
  EXPECT_EQ(GetAppSettings().importFolder.GetPosixText(), import);
  const std::string file = kolt::test::ReadFileBytes(home.PreferencesFile());
  // The path is escaped before the search, because the file stores it that way and the plain path
  // might not match.
  EXPECT_NE(file.find("s import_path " + kolt::platform::EscapePreferenceText(import) + "\n"), std::string::npos) << file;
  EXPECT_NE(file.find("b first_run false\n"), std::string::npos) << file;

  // A later start reads the first run as over.
  GetAppSettings().firstRun = true;
  home.Restart();
  ASSERT_TRUE(GetAppSettings().Load());
  EXPECT_FALSE(GetAppSettings().firstRun);
}

namespace {
// Global, as the factory, the shown step and the modal answer are functions without captures.
struct AboutSeen {
  WindowRef splash = nullptr;  // while the main window is made
  bool splashGoneWhenShown = false;
  bool chosen = false, closedByKey = false;
  std::size_t colours = 0, pixels = 0, mostCommon = 0;
  std::string title;
};
AboutSeen gAbout;

// Stands in for the usual factory because this is the moment when the splash is still up. It notes
// the splash window, then makes the same kind of main window.
CDW_KoltMainWindow* NoteSplashThenMakeWindow() {
  if (CDW_XAppSplashScreen* splash = CDW_XAppSplashScreen::GetCurrent()) gAbout.splash = splash->GetWindow();
  return new CDW_KoltMainWindow;
}
}  // namespace

// The splash, its window and its pictures are gone once the main window shows; the About box
// reads its own picture.
TEST(Startup, HelpAboutShowsThePictureAndEscapeClosesIt) {
  kolt::test::StartupTestHome home;
  gAbout = AboutSeen();
  SetMainWindowFactory(NoteSplashThenMakeWindow);
  gWhileShown = [](CDW_KoltMainWindow*) {
    // The first condition makes sure a splash was seen at all; without it, a start that never
    // showed one would pass as well.
    gAbout.splashGoneWhenShown = gAbout.splash != nullptr && !IsValidWindowPtr(gAbout.splash) &&
                                 CDW_XAppSplashScreen::GetCurrent() == nullptr;
    // Queued before the command is chosen, since the About box is modal and the code after the
    // command would come too late to answer it.
    TestQueueModalAnswer([](WindowRef about) {
      // In the test's own home, so that runs side by side never read each other's picture.
      const std::string png = std::string(std::getenv("HOME")) + "/IDD_ABOUT.png";
      // Lets the event loop handle what is pending before the window is grabbed.
      RunCurrentEventLoop(0);
      CDW_ImagePng image;
      if (TestGrabWindowToPng(about, png) && image.LoadPngFile(CDW_FilePath(png.c_str()))) {
        std::map<std::uint32_t, std::size_t> counts;
        for (int y = 0; y < image.GetHeight(); ++y)
          for (int x = 0; x < image.GetWidth(); ++x) {
            std::uint32_t colour = 0;
            image.GetPixel(x, y, colour);
            // The mask drops the top byte, so pixels are counted by their 24 bits of colour alone.
            ++counts[colour & 0xFFFFFF];
          }
        gAbout.colours = counts.size();
        gAbout.pixels = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
        for (const auto& entry : counts) gAbout.mostCommon = std::max(gAbout.mostCommon, entry.second);
      }
      gAbout.title = TestWindowTexts(about).front();
      // Key 53 is Escape.
      TestSendKey(about, 0, 53);
      gAbout.closedByKey = !IsValidWindowPtr(about);
      // A fallback: if Escape did not close the box, a click is tried so that the run is not left
      // waiting in the modal loop. closedByKey is already false then, so the test still fails.
      if (!gAbout.closedByKey) TestSendMouseClick(about, 5, 5);
    });
    gAbout.chosen = TestChooseMenuCommand(kHICommandAbout);
  };
  EXPECT_EQ(RunOnce(), 0);
  // Back to the usual factory, as the setting would otherwise reach later tests.
  SetMainWindowFactory(nullptr);
  EXPECT_TRUE(gAbout.splashGoneWhenShown);
  EXPECT_TRUE(gAbout.chosen);
  EXPECT_TRUE(gAbout.closedByKey);
  EXPECT_EQ(gAbout.title, "About koltbeam");
  // A picture, not an empty window: many colours, none of them covering most of it.
  EXPECT_GT(gAbout.colours, 100u);
  EXPECT_LT(gAbout.mostCommon, gAbout.pixels / 2);
}
