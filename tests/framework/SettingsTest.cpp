/*
 * Checks that application settings survive a quit and a start, and what loading makes of older,
 * odd, damaged or extreme stored values. Each test first creates a temporary home. In the usual
 * pattern one settings object saves and goes out of scope, the home is restarted, and a new object
 * loads and is compared. Key tables pair a member pointer with its default, so the helpers can
 * change and check every table value without naming it. Stored data from outside comes in through
 * the preferences store or as text written straight into the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_PreferencesStore.h"
#include "framework/AppSettingsKeys.h"
#include "framework/TDW_AppSettings.h"
#include "tests/framework/StartupTestHome.h"

namespace {

// Has to be the domain the settings load from, or what WritePreferences stores would go unnoticed.
constexpr const char* kDomain = "com.tarnwelde.koltbeam";

// Writes keys straight into the domain, as an earlier version of the program would have.
template <typename Fill>
void WritePreferences(Fill fill) {
  CDW_PreferencesStore store;
  // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own checks.
  ASSERT_TRUE(store.Open(kDomain, CDW_PreferencesStore::kScopeCurrentUser));
  fill(store);
  ASSERT_TRUE(store.Close());
  // Comes after Close, so the next Load starts afresh from what was written.
  kolt::test::StartupTestHome::Restart();
}

// Every stored value of the tables moved away from its default.
void ChangeEveryTableValue(TDW_AppSettings& s) {
  for (const TDW_BoolKey& row : GetBoolKeys()) s.*row.member = !row.value;
  for (const TDW_BoolKey& row : GetSnapKeys()) s.*row.member = !row.value;
  for (const TDW_IntKey& row : GetIntKeys()) s.*row.member = row.value + 7;
  // XOR with a non-zero constant alters every possible default; 0 would become 0x12345678.
  for (const TDW_UIntKey& row : GetUIntKeys()) s.*row.member = row.value ^ 0x12345678u;
  // 0.1 has no exact binary form, and the check compares doubles exactly, so a stored form that
  // loses digits would show up here.
  for (const TDW_DoubleKey& row : GetDoubleKeys()) s.*row.member = row.value + 0.1;
}

void ExpectTableValuesChanged(const TDW_AppSettings& s) {
  // The key is added to the message because a failure in a loop would not otherwise say which
  // setting it was.
  for (const TDW_BoolKey& row : GetBoolKeys()) EXPECT_EQ(s.*row.member, !row.value) << row.key;
  for (const TDW_BoolKey& row : GetSnapKeys()) EXPECT_EQ(s.*row.member, !row.value) << row.key;
  for (const TDW_IntKey& row : GetIntKeys()) EXPECT_EQ(s.*row.member, row.value + 7) << row.key;
  for (const TDW_UIntKey& row : GetUIntKeys()) EXPECT_EQ(s.*row.member, row.value ^ 0x12345678u) << row.key;
  for (const TDW_DoubleKey& row : GetDoubleKeys()) EXPECT_EQ(s.*row.member, row.value + 0.1) << row.key;
}

void ExpectTableDefaults(const TDW_AppSettings& s) {
  for (const TDW_BoolKey& row : GetBoolKeys()) EXPECT_EQ(s.*row.member, row.value) << row.key;
  for (const TDW_BoolKey& row : GetSnapKeys()) EXPECT_EQ(s.*row.member, row.value) << row.key;
  for (const TDW_IntKey& row : GetIntKeys()) EXPECT_EQ(s.*row.member, row.value) << row.key;
  for (const TDW_UIntKey& row : GetUIntKeys()) EXPECT_EQ(s.*row.member, row.value) << row.key;
  for (const TDW_DoubleKey& row : GetDoubleKeys()) EXPECT_EQ(s.*row.member, row.value) << row.key;
}

// Who owns the result depends on the name. For a new name the settings take the pointer over, so
// callers pass release(); for a name already present they only copy it, so callers pass get() and
// keep the object.
std::unique_ptr<TDW_WorkspaceLayout> Layout(const char* name, int mainX) {
  auto layout = std::make_unique<TDW_WorkspaceLayout>();
  layout->name = name;
  layout->mainX = mainX;
  return layout;
}

}  // namespace

TEST(Settings, AFirstStartHasTheDefaults) {
  kolt::test::StartupTestHome home;
  TDW_AppSettings settings;
  // Having nothing stored is not an error: Load succeeds, reports a first run and leaves the
  // defaults.
  ASSERT_TRUE(settings.Load());
  EXPECT_TRUE(settings.firstRun);
  ExpectTableDefaults(settings);
  EXPECT_EQ(settings.gripMode, TDW_AppSettings::kGripBasic);
  EXPECT_EQ(settings.dropperSample, TDW_AppSettings::kDropperStrokeFill);
  EXPECT_EQ(settings.traceMode, TDW_AppSettings::kTraceM);
  EXPECT_EQ(settings.lastMatUnits, 0);
  EXPECT_TRUE(settings.langCode.IsEmpty());
  EXPECT_EQ(settings.currentWorkspace, 1);
  EXPECT_EQ(settings.recentProjects.GetMaximum(), 10u);
  EXPECT_EQ(settings.GetSvgDpi(), 72);
  EXPECT_DOUBLE_EQ(settings.GetGridStep(), 1.0);
  EXPECT_TRUE(settings.IsSnapToObjectsOn());
}

TEST(Settings, EveryKindOfValueSurvivesAQuitAndAStart) {
  kolt::test::StartupTestHome home;
  const std::string project = home.File("a.vrun4");
  ASSERT_TRUE(kolt::test::WriteFileBytes(project, "x"));
  {
    TDW_AppSettings settings;
    settings.ResetToDefaults();
    ChangeEveryTableValue(settings);
    settings.firstRun = false;
    settings.langCode = "DE";
    settings.gripMode = TDW_AppSettings::kGripAdvanced;
    settings.dropperSample = TDW_AppSettings::kDropperStroke;
    settings.traceMode = TDW_AppSettings::kTraceCS;
    settings.lastMatUnits = 2;
    // The escapes are the UTF-8 bytes of two accented letters, so text outside ASCII makes the
    // round trip too.
    settings.lastMatCustom = "Poster \xC3\xA9t\xC3\xA9";
    settings.updateServer = "https://updates.example.org";
    settings.linkPassword = "link secret 1";
    settings.shareUserName = "maker";
    settings.loginToken = "token-abc";
    settings.AddFavouriteFont("Serif One");
    settings.AddFavouriteFont("Sans Two");
    settings.recentProjects.Add(CDW_FilePath(project.c_str()));
    auto layout = Layout("Wide", 77);
    layout->matUnits = 1;
    layout->matOrientation = 0;
    layout->sectionIds = {3, 4};
    // The two lists run in parallel and must be equally long, or the section keys are not saved.
    layout->sectionHeights = {100, 200};
    ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(layout.release()));
    settings.libraryFolder = CDW_FilePath("/srv/library");
    ASSERT_TRUE(settings.Save());
  }
  const std::string file = kolt::test::ReadFileBytes(home.PreferencesFile());
  // Both secrets must come back after the restart, yet neither may stand in the file as plain
  // text.
  EXPECT_EQ(file.find("link secret 1"), std::string::npos);
  EXPECT_EQ(file.find("token-abc"), std::string::npos);

  home.Restart();
  TDW_AppSettings settings;
  // Sets every table value to its default first, so the changed values found below can only come
  // from the file.
  settings.ResetToDefaults();
  ASSERT_TRUE(settings.Load());
  ExpectTableValuesChanged(settings);
  // A start with nothing stored gives true, so false has to come from the saved value.
  EXPECT_FALSE(settings.firstRun);
  EXPECT_STREQ(settings.langCode.GetText(), "DE");
  EXPECT_EQ(settings.gripMode, TDW_AppSettings::kGripAdvanced);
  EXPECT_EQ(settings.dropperSample, TDW_AppSettings::kDropperStroke);
  EXPECT_EQ(settings.traceMode, TDW_AppSettings::kTraceCS);
  EXPECT_EQ(settings.lastMatUnits, 2);
  EXPECT_STREQ(settings.lastMatCustom.GetText(), "Poster \xC3\xA9t\xC3\xA9");
  EXPECT_STREQ(settings.updateServer.GetText(), "https://updates.example.org");
  EXPECT_STREQ(settings.linkPassword.GetText(), "link secret 1");
  EXPECT_STREQ(settings.shareUserName.GetText(), "maker");
  EXPECT_STREQ(settings.loginToken.GetText(), "token-abc");
  ASSERT_EQ(settings.favouriteFonts.size(), 2u);
  EXPECT_STREQ(settings.favouriteFonts[1].GetText(), "Sans Two");
  ASSERT_EQ(settings.recentProjects.GetCount(), 1u);
  EXPECT_EQ(settings.recentProjects.GetAt(0)->GetPosixText(), project);
  ASSERT_EQ(settings.GetWorkspaceLayoutCount(), 1);
  const TDW_WorkspaceLayout* layout = settings.GetWorkspaceLayout(0);
  EXPECT_STREQ(layout->name.GetText(), "Wide");
  EXPECT_EQ(layout->mainX, 77);
  EXPECT_EQ(layout->matUnits, 1);
  EXPECT_EQ(layout->matOrientation, 0);
  EXPECT_EQ(layout->sectionHeights, (std::vector<std::int32_t>{100, 200}));
  // Stored layouts are numbered from 100. Adding one also makes it current, so index 0 gives 100.
  EXPECT_EQ(settings.currentWorkspace, 100);
  EXPECT_EQ(settings.libraryFolder.GetPosixText(), "/srv/library");
}

TEST(Settings, OlderAndOddValuesAreReadAsTheProgramAlwaysDid) {
  kolt::test::StartupTestHome home;
  WritePreferences([](CDW_PreferencesStore& s) {
    // The older keys hold whole units and the members hold hundredths, so 20 becomes 2000 and 10
    // becomes 1000.
    s.SetInt("last_mat_x", 20);
    s.SetInt("last_mat_y", 10);
    s.SetString("grip_mode", "fancy");
    s.SetString("trace_m", "zz");
    s.SetInt("svg_dpi", 7);
    s.SetString("lang_code", "fr");
    s.SetString("show_rulers", "yes");  // wrong type: ignored
    s.SetBool("fx_auto_update_preview", true);
    s.SetBool("fx_auto_update", false);  // the later key wins
  });
  TDW_AppSettings settings;
  // Set away from what Load might choose by itself, to tell the two cases apart: an unknown
  // grip_mode leaves the member alone, while an unknown trace_m sets kTraceM.
  settings.gripMode = TDW_AppSettings::kGripAdvanced;
  settings.traceMode = TDW_AppSettings::kTraceC;
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(settings.lastMatXu, 2000);
  EXPECT_EQ(settings.lastMatYu, 1000);
  EXPECT_EQ(settings.gripMode, TDW_AppSettings::kGripAdvanced);
  EXPECT_EQ(settings.traceMode, TDW_AppSettings::kTraceM);
  // The stored 7 is not accepted, and 72 is used in its place.
  EXPECT_EQ(settings.GetSvgDpi(), 72);
  EXPECT_STREQ(settings.langCode.GetText(), "FR");
  EXPECT_TRUE(settings.showRulers);
  EXPECT_FALSE(settings.fxAutoUpdate);

  // Adds one newer key to the values already stored. It wins for x, giving 1500 instead of 2000,
  // while y has no newer key and still comes from the older one.
  WritePreferences([](CDW_PreferencesStore& s) { s.SetInt("last_mat_xu", 1500); });
  TDW_AppSettings newer;
  ASSERT_TRUE(newer.Load());
  EXPECT_EQ(newer.lastMatXu, 1500);
  EXPECT_EQ(newer.lastMatYu, 1000);
}

TEST(Settings, RecentProjectsKeepTheTenMostRecentInOrder) {
  kolt::test::StartupTestHome home;
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    paths.push_back(home.File(std::string("p").append(std::to_string(i)) + ".vrun4"));
    ASSERT_TRUE(kolt::test::WriteFileBytes(paths.back(), "x"));
  }
  {
    TDW_AppSettings settings;
    // Add puts each path at the front, so p11 ends up first and p0 last.
    for (const std::string& path : paths) settings.recentProjects.Add(CDW_FilePath(path.c_str()));
    // A path differing only in letter case moves the entry instead of adding one.
    std::string upper = paths[5];
    // The name "p5.vrun4" has 8 characters, so this position is its "p" and only that letter
    // changes case.
    upper.replace(upper.size() - 8, 2, "P5");
    settings.recentProjects.Add(CDW_FilePath(upper.c_str()));
    // The maximum of 10 does not trim the list in memory; the two extra entries are gone only
    // after the save and load.
    EXPECT_EQ(settings.recentProjects.GetCount(), 12u);
    EXPECT_EQ(settings.recentProjects.GetAt(0)->GetPosixText(), upper);
    // Goes back to the spelling the file really has, which the list after the restart must show.
    settings.recentProjects.Add(CDW_FilePath(paths[5].c_str()));
    ASSERT_TRUE(settings.Save());
  }
  home.Restart();
  {
    TDW_AppSettings settings;
    ASSERT_TRUE(settings.Load());
    ASSERT_EQ(settings.recentProjects.GetCount(), 10u);
    // p5 was added last and leads; the others follow from newest to oldest. With ten places, p1
    // and p0 drop out.
    const int expected[] = {5, 11, 10, 9, 8, 7, 6, 4, 3, 2};
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(settings.recentProjects.GetAt(i)->GetPosixText(), paths[expected[i]]) << i;
    // A shorter list later must not bring back the older entries.
    settings.recentProjects.Clear();
    settings.recentProjects.Add(CDW_FilePath(paths[0].c_str()));
    ASSERT_TRUE(settings.Save());
  }
  home.Restart();
  std::remove(paths[1].c_str());
  TDW_AppSettings settings;
  ASSERT_TRUE(settings.Load());
  ASSERT_EQ(settings.recentProjects.GetCount(), 1u);
  EXPECT_EQ(settings.recentProjects.GetAt(0)->GetPosixText(), paths[0]);
}

TEST(Settings, WorkspaceLayoutsAreReplacedByNameAndRemovedInOrder) {
  kolt::test::StartupTestHome home;
  {
    TDW_AppSettings settings;
    for (const char* name : {"One", "Two", "Three"})
      ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(Layout(name, 1).release()));
    // Each added layout becomes the current one, so the third, at index 2, gives 102.
    EXPECT_EQ(settings.currentWorkspace, 102);
    // Names match regardless of case, so this replaces "Two". The entry keeps its place but takes
    // the new spelling, as the check after the restart shows.
    auto same = Layout("tWO", 55);
    // Moved off the stored layouts to show that replacing one, unlike adding one, does not change
    // the current workspace.
    settings.currentWorkspace = 1;
    ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(same.get()));  // copied; the caller keeps it
    EXPECT_EQ(settings.currentWorkspace, 1);
    EXPECT_EQ(settings.GetWorkspaceLayoutCount(), 3);
    EXPECT_EQ(settings.FindWorkspaceLayout("two")->mainX, 55);
    settings.GetWorkspaceLayout(2)->sectionIds = {1, 2, 3};  // unequal lists: no section keys
    settings.GetWorkspaceLayout(2)->sectionHeights = {9};
    EXPECT_FALSE(settings.AddOrReplaceWorkspaceLayout(nullptr));
    // Indexes run from 0 to 2 here, and one outside them gives null instead of failing.
    EXPECT_EQ(settings.GetWorkspaceLayout(3), nullptr);
    EXPECT_EQ(settings.GetWorkspaceLayout(-1), nullptr);
    ASSERT_TRUE(settings.Save());
    // Removed after a save that held three layouts, so the next save must also get rid of what the
    // shorter list no longer covers.
    ASSERT_TRUE(settings.RemoveWorkspaceLayout(settings.GetWorkspaceLayout(0)));
    // Removal goes by pointer, not by name. The list holds a copy of this layout, so the object
    // itself is not found.
    EXPECT_FALSE(settings.RemoveWorkspaceLayout(same.get()));
    ASSERT_TRUE(settings.Save());
  }
  home.Restart();
  TDW_AppSettings settings;
  ASSERT_TRUE(settings.Load());
  ASSERT_EQ(settings.GetWorkspaceLayoutCount(), 2);
  EXPECT_STREQ(settings.GetWorkspaceLayout(0)->name.GetText(), "tWO");
  EXPECT_EQ(settings.GetWorkspaceLayout(0)->mainX, 55);
  EXPECT_STREQ(settings.GetWorkspaceLayout(1)->name.GetText(), "Three");
  // The lists had 3 and 1 entries, so no section keys were written and none are read.
  EXPECT_TRUE(settings.GetWorkspaceLayout(1)->sectionIds.empty());
}

// A layout an earlier version stored in whole inches, saved again with a new mat, starts with that
// mat: the older keys go with the save.
TEST(Settings, ALayoutSavedOverAnOlderOneKeepsItsNewMat) {
  kolt::test::StartupTestHome home;
  WritePreferences([](CDW_PreferencesStore& s) {
    s.SetInt("total_workspaces", 1);
    s.SetInt("w0_id", 0);
    s.SetString("w0_name", "Old");
    // Whole inches as a double; loading turns 12.0 into 1200 hundredths.
    s.SetDouble("w0_matW", 12.0);
    s.SetDouble("w0_matH", 12.0);
  });
  {
    TDW_AppSettings settings;
    ASSERT_TRUE(settings.Load());
    ASSERT_EQ(settings.GetWorkspaceLayoutCount(), 1);
    EXPECT_EQ(settings.GetWorkspaceLayout(0)->matWidth, 1200);
    auto replaced = Layout("Old", 3);
    replaced->matWidth = 2400;
    replaced->matHeight = 1800;
    // "Old" is already stored, so the layout is copied and replaced still owns its object.
    ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(replaced.get()));
    ASSERT_TRUE(settings.Save());
  }
  home.Restart();
  TDW_AppSettings settings;
  ASSERT_TRUE(settings.Load());
  ASSERT_EQ(settings.GetWorkspaceLayoutCount(), 1);
  // Had w0_matW stayed in the file, the older 12.0 could win over the new width and give 1200
  // again.
  EXPECT_EQ(settings.GetWorkspaceLayout(0)->matWidth, 2400);
  EXPECT_EQ(settings.GetWorkspaceLayout(0)->matHeight, 1800);
}

TEST(Settings, ADamagedPreferencesFileIsKeptAsideAndTheDefaultsApply) {
  kolt::test::StartupTestHome home;
  {
    TDW_AppSettings settings;
    // Differs from the default, so finding true after the damage proves that the saved value was
    // not used.
    settings.showRulers = false;
    ASSERT_TRUE(settings.Save());
  }
  const std::string damaged = "\x01\x02 not a preferences file\n";
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.PreferencesFile(), damaged));
  home.Restart();
  TDW_AppSettings settings;
  // Damage does not make Load fail. The bytes are kept in another file, whose path the settings
  // report.
  ASSERT_TRUE(settings.Load());
  EXPECT_TRUE(settings.showRulers);
  ASSERT_FALSE(settings.GetSetAsidePreferencesPath().empty());
  EXPECT_EQ(kolt::test::ReadFileBytes(settings.GetSetAsidePreferencesPath()), damaged);
  // The next quit writes a fresh file that the start after it reads.
  settings.showGrid = false;
  ASSERT_TRUE(settings.Save());
  home.Restart();
  TDW_AppSettings later;
  ASSERT_TRUE(later.Load());
  EXPECT_FALSE(later.showGrid);
  // The path is reported only by the start that found the damage; this one read a good file.
  EXPECT_TRUE(later.GetSetAsidePreferencesPath().empty());
}

TEST(Settings, AccountCredentialsAndClearedSecrets) {
  kolt::test::StartupTestHome home;
  {
    TDW_AppSettings settings;
    // The third argument decides the outcome: with "ok" the name and token are kept, while the
    // null passed further down logs the account out.
    ASSERT_TRUE(settings.StoreAccountCredentials("maker", "tok", "ok"));
    settings.linkPassword = "pw";
    ASSERT_TRUE(settings.Save());
  }
  home.Restart();
  {
    TDW_AppSettings settings;
    ASSERT_TRUE(settings.Load());
    EXPECT_STREQ(settings.loginToken.GetText(), "tok");
    EXPECT_STREQ(settings.linkPassword.GetText(), "pw");
    // A logout and a cleared password must not come back at the next start.
    ASSERT_TRUE(settings.StoreAccountCredentials("maker", "tok", nullptr));
    // The call was given a name and a token, but with a null third argument both are cleared.
    EXPECT_TRUE(settings.shareUserName.IsEmpty());
    settings.linkPassword.Clear();
    // The earlier secrets are still in the file at this point, so this save has to remove them and
    // not just skip the empty values.
    ASSERT_TRUE(settings.Save());
  }
  home.Restart();
  {
    TDW_AppSettings settings;
    ASSERT_TRUE(settings.Load());
    EXPECT_TRUE(settings.loginToken.IsEmpty());
    EXPECT_TRUE(settings.linkPassword.IsEmpty());
    // Stores a secret again, so there is something to fail on once the key file is gone.
    settings.linkPassword = "again";
    ASSERT_TRUE(settings.Save());
  }
  // Without the key file the stored secret cannot be read back: it reads as empty.
  ASSERT_EQ(std::remove(home.File("config/koltbeam/stored-values.key").c_str()), 0);
  home.Restart();
  TDW_AppSettings settings;
  // Losing the key costs the secret alone; loading as a whole still succeeds.
  ASSERT_TRUE(settings.Load());
  EXPECT_TRUE(settings.linkPassword.IsEmpty());
}

TEST(Settings, ResetToDefaultsKeepsFirstRunLanguageAndLists) {
  kolt::test::StartupTestHome home;
  TDW_AppSettings settings;
  // Moves all table values first, so that ExpectTableDefaults cannot pass on values that were
  // never touched.
  ChangeEveryTableValue(settings);
  settings.firstRun = false;
  settings.langCode = "IT";
  settings.linkPassword = "x";
  settings.AddFavouriteFont("F");
  settings.recentProjects.Add(CDW_FilePath("/a"));
  settings.ResetToDefaults();
  ExpectTableDefaults(settings);
  EXPECT_FALSE(settings.firstRun);
  EXPECT_STREQ(settings.langCode.GetText(), "IT");
  EXPECT_TRUE(settings.linkPassword.IsEmpty());
  // The two lists are treated differently: favourite fonts are emptied, recent projects stay.
  EXPECT_TRUE(settings.favouriteFonts.empty());
  EXPECT_EQ(settings.recentProjects.GetCount(), 1u);
  EXPECT_EQ(settings.myDesignsFolder.GetPosixText(), home.File("Documents/Tarn Welde/My Designs"));
  EXPECT_EQ(settings.libraryFolder.GetPosixText(), home.File("data/TarnWelde/Library"));
  struct stat st;
  // The path alone is not enough: stat returns 0 only if the folder exists on disk.
  EXPECT_EQ(stat(home.File("Documents/Tarn Welde").c_str(), &st), 0);
  EXPECT_EQ(stat(home.File("data/TarnWelde").c_str(), &st), 0);
}

TEST(Settings, HostileNumbersAndCountsNeitherOverflowNorHang) {
  kolt::test::StartupTestHome home;
  // No settings are saved in this test, so the folder has to be made by hand before the file can
  // be written into it.
  ASSERT_EQ(mkdir(home.File("config/koltbeam").c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::string lines;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*check)(const TDW_AppSettings& s);
  };
  // A line in the file is a type letter, a key and a value, with i for int, d for double and s for
  // string.
  const Case cases[] = {
      {"whole-unit mat too large", "i last_mat_x 30000000\ni last_mat_y 10\n",
       [](const TDW_AppSettings& s) {
         // 30000000 times 100 is 3000000000, above the int limit of 2147483647, so the default of
         // 1200 stays.
         EXPECT_EQ(s.lastMatXu, 1200);
         // The 10 would fit, giving 1000, but width and height are accepted or refused as a pair.
         EXPECT_EQ(s.lastMatYu, 1200);
       }},
      {"whole-unit mat too small", "i last_mat_x -2147483648\ni last_mat_y -30000000\n",
       [](const TDW_AppSettings& s) { EXPECT_EQ(s.lastMatXu, 1200); }},
      {"whole-unit mat at the edge", "i last_mat_x 21474836\ni last_mat_y 1\n",
       [](const TDW_AppSettings& s) {
         // The largest whole unit that still fits: 21474836 times 100 is 2147483600, only 47 below
         // the limit.
         EXPECT_EQ(s.lastMatXu, 2147483600);
         EXPECT_EQ(s.lastMatYu, 100);
       }},
      {"layout sizes beyond any int", "i total_workspaces 3\ni w0_id 0\nd w0_matW 1e300\nd w0_matH 5\n"
                                      "i w1_id 1\nd w1_matW -1e300\nd w1_matH 5\ni w2_id 2\nd w2_matW nan\nd w2_matH inf\n",
       [](const TDW_AppSettings& s) {
         // A bad size does not cost the layout itself; all three are loaded.
         ASSERT_EQ(s.GetWorkspaceLayoutCount(), 3);
         for (int i = 0; i < 3; ++i) {
           // A huge value, a huge negative one, not-a-number and infinity are all refused before
           // becoming an int. The valid height of 5 falls with its width, as above.
           EXPECT_EQ(s.GetWorkspaceLayout(i)->matWidth, 1200) << i;
           EXPECT_EQ(s.GetWorkspaceLayout(i)->matHeight, 1200) << i;
         }
       }},
      {"a layout size in range", "i total_workspaces 1\ni w0_id 0\nd w0_matW 12.5\nd w0_matH 21474836\n",
       [](const TDW_AppSettings& s) {
         ASSERT_EQ(s.GetWorkspaceLayoutCount(), 1);
         // Fractions survive because the factor of 100 is applied before the value becomes an int:
         // 12.5 gives 1250.
         EXPECT_EQ(s.GetWorkspaceLayout(0)->matWidth, 1250);
         EXPECT_EQ(s.GetWorkspaceLayout(0)->matHeight, 2147483600);
       }},
      {"counts far beyond the keys",
       "i favorite_fonts 2147483647\ns favfont0 Arial\ns favfont1 Serif\ns favfont7 Mono\ns favfont2000000000 Far\n"
       "s favfont-1 Minus\ns favfont01 Zero\ni total_workspaces 2147483647\ni w0_id 0\n"
       "i w0_propsplits 2147483647\ni w0_propi0 4\ni w0_proph0 90\ni recent_projects_max -1\n",
       [](const TDW_AppSettings& s) {
         std::vector<std::string> fonts;
         for (const CDW_String& f : s.favouriteFonts) fonts.emplace_back(f.GetText());
         // Loading goes by the keys that exist, in order of index, so gaps cost nothing and a
         // count of two billion does not mean as many steps. "-1" and "01" do not count as
         // indexes.
         EXPECT_EQ(fonts, (std::vector<std::string>{"Arial", "Serif", "Mono", "Far"}));
         // Only w0 has an id, so one layout is loaded despite the huge total.
         ASSERT_EQ(s.GetWorkspaceLayoutCount(), 1);
         // One section pair is present, so the split count of 2147483647 yields a single entry.
         EXPECT_EQ(s.GetWorkspaceLayout(0)->sectionIds, std::vector<std::int32_t>{4});
         // A negative maximum leaves the list empty.
         EXPECT_EQ(s.recentProjects.GetCount(), 0u);
       }},
      {"a count below the names", "i favorite_fonts 2\ns favfont0 Arial\ns favfont1 Serif\ns favfont2 Mono\n",
       [](const TDW_AppSettings& s) { EXPECT_EQ(s.favouriteFonts.size(), 2u); }},
      {"a negative count", "i favorite_fonts -5\ns favfont0 Arial\n",
       [](const TDW_AppSettings& s) { EXPECT_TRUE(s.favouriteFonts.empty()); }},
  };
  for (const Case& c : cases) {
    // The cases share the same final steps, so the trace names the one that failed.
    SCOPED_TRACE(c.name);
    // Replaces the whole file, header line included, so nothing from the case before can leak in.
    ASSERT_TRUE(kolt::test::WriteFileBytes(home.PreferencesFile(), "koltbeam-preferences 1\n" + c.lines));
    home.Restart();
    TDW_AppSettings settings;
    ASSERT_TRUE(settings.Load());
    c.check(settings);
  }
}
