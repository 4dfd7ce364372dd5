// Every key the settings save writes into the preferences file is read back by the next start's
// load into the same state: the record's tables, its coded texts, secrets, lists and paths, the
// custom mat sizes and the configured cutters with their models (the laser edition's engraver
// family). Each key of the file must match a row of the table below, and each row's value must
// come back; a key the save writes that no row knows fails the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "cutting/ui/CutterFamilies.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "engrave/ui/EngraverFamilies.h"
#include "framework/AppSettingsKeys.h"
#include "framework/ApplicationFiles.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "platform/Preferences.h"
#include "platform/PreferencesFile.h"
#include "tests/framework/StartupTestHome.h"
#include "workspace/commands/TDW_CustomMatSizeList.h"

namespace {

// One row of the table below: a pattern that may cover a whole family of file keys, and the check
// that their common state came back. Walking the file only sets seen. The checks run afterwards,
// once for each seen row, however many keys matched it.
struct KeyRow {
  std::string pattern;  // the whole key, as a regular expression
  std::function<void()> compare;
  bool seen = false;
};

// Keeps the order of the list, so comparing two results also compares the order of the cutters. A
// null list gives an empty result.
std::vector<std::string> Names(TDW_CutterList* list) {
  std::vector<std::string> names;
  for (int i = 0; list != nullptr && i < list->GetCount(); ++i) names.push_back(list->GetAt(i)->companyName.c_str());
  return names;
}

// Holds copies of the texts, not cutter pointers, so that a state taken before Restart can still
// be compared after the lists have been made anew.
struct CutterState {
  std::vector<std::string> members;
  std::string current;
  std::string model;
};

// A missing list or no current cutter leaves the texts empty instead of failing. Two such states
// compare equal, so the test also has to check one of them against a known name.
CutterState ConfiguredCutters() {
  CutterState state;
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  state.members = Names(configured);
  if (CDW_KoltCutter* current = configured != nullptr ? configured->GetCurrent() : nullptr) {
    state.current = current->companyName.c_str();
    CDW_String model;
    current->GetModelName(model);
    state.model = model.GetText();
  }
  return state;
}

// Any key shaped like a layout key is accepted by a single row of the table, so a layout field
// that is not compared here could be lost without failing the test. The checks are EXPECTs, so one
// run reports every field that differs.
void ExpectSameLayout(const TDW_WorkspaceLayout& a, const TDW_WorkspaceLayout& b) {
  EXPECT_STREQ(a.name.GetText(), b.name.GetText());
  EXPECT_EQ(a.matUnits, b.matUnits);
  EXPECT_EQ(a.matOrientation, b.matOrientation);
  EXPECT_EQ(a.matWidth, b.matWidth);
  EXPECT_EQ(a.matHeight, b.matHeight);
  EXPECT_EQ(a.shapesX, b.shapesX);
  EXPECT_EQ(a.shapesY, b.shapesY);
  EXPECT_EQ(a.shapesWidth, b.shapesWidth);
  EXPECT_EQ(a.shapesHeight, b.shapesHeight);
  EXPECT_EQ(a.shapesVisible, b.shapesVisible);
  EXPECT_EQ(a.mainX, b.mainX);
  EXPECT_EQ(a.mainY, b.mainY);
  EXPECT_EQ(a.mainWidth, b.mainWidth);
  EXPECT_EQ(a.mainHeight, b.mainHeight);
  EXPECT_EQ(a.mainMaximised, b.mainMaximised);
  EXPECT_EQ(a.sectionIds, b.sectionIds);
  EXPECT_EQ(a.sectionHeights, b.sectionHeights);
}

class SettingsKeys : public ::testing::Test {
 protected:
  // The families are registered before the lists are made, and the test then looks for the
  // engraver in the default list.
  void SetUp() override {
    RegisterCutterFamilies();
    RegisterEngraverFamilies();
    CreateStartupCutterLists();
  }
  // The mat sizes, hooks and factory are shared by the whole process, so they are put back for
  // whatever test runs next.
  void TearDown() override {
    GetCustomMatSizes().Clear();
    ShutdownSettingsAndCutters();
    SetCutterSettingsHooks({});
    SetEngraverFamilyFactory(nullptr);
    SetDefaultCuttersHook(nullptr);
  }
  // A later start: the lists as start-up makes them, nothing of the preferences kept.
  void Restart() {
    // The mat sizes are emptied too, so a size found after the next load cannot be a leftover of
    // this run. The families stay registered, since only TearDown takes the hooks away.
    GetCustomMatSizes().Clear();
    ShutdownSettingsAndCutters();
    kolt::test::StartupTestHome::Restart();
    CreateStartupCutterLists();
  }

  // As a fixture member it is constructed before SetUp and destroyed after TearDown, so the lists
  // are made and shut down while the home exists.
  kolt::test::StartupTestHome home;
};

TEST_F(SettingsKeys, EveryKeyThatIsWrittenIsReadBackIntoTheSameState) {
  const std::string project = home.File("a.vrun4");
  ASSERT_TRUE(kolt::test::WriteFileBytes(project, "x"));

  // Every value away from its default.
  TDW_AppSettings written;
  written.ResetToDefaults();
  // row.value is the default. The record that is read later also starts from defaults, so a key
  // that is saved but not loaded leaves the opposite value and its comparison fails.
  for (const TDW_BoolKey& row : GetBoolKeys()) written.*row.member = !row.value;
  for (const TDW_BoolKey& row : GetSnapKeys()) written.*row.member = !row.value;
  for (const TDW_IntKey& row : GetIntKeys()) written.*row.member = row.value + 3;
  // An exclusive or with a nonzero constant changes any default: 0 becomes 0x00A5A5A5, and
  // 0xFF000000 becomes 0xFFA5A5A5.
  for (const TDW_UIntKey& row : GetUIntKeys()) written.*row.member = row.value ^ 0x00A5A5A5u;
  // 0.25 is exact in binary, so a default of 1.0 becomes exactly 1.25. The comparison is
  // EXPECT_EQ, without tolerance, so the file has to give back the identical double.
  for (const TDW_DoubleKey& row : GetDoubleKeys()) written.*row.member = row.value + 0.25;
  written.firstRun = false;
  written.langCode = "EN";
  written.updateServer = "https://updates.example.org/check";
  written.pingHost = "ping.example.org";
  written.gripMode = TDW_AppSettings::kGripAdvanced;
  written.dropperSample = TDW_AppSettings::kDropperFill;
  written.traceMode = TDW_AppSettings::kTraceC;
  written.lastMatUnits = 1;
  written.lastMatCustom = "Bed";
  written.linkPassword = "link pass";
  written.shareUserName = "maker";
  written.loginToken = "token";
  written.AddFavouriteFont("Serif One");
  written.AddFavouriteFont("Sans Two");
  written.recentProjects.SetMaximum(7);
  written.recentProjects.Add(CDW_FilePath(project.c_str()));
  // The two layouts differ in name, mat width (1803 and 1804) and shapesX (10 and 11), so swapped
  // or repeated entries show up in the comparison.
  for (int i = 0; i < 2; ++i) {
    auto layout = std::make_unique<TDW_WorkspaceLayout>();
    layout->name = i == 0 ? "Wide" : "Tall";
    layout->matUnits = 2;
    layout->matOrientation = 0;
    layout->matWidth = 1803 + i;
    layout->matHeight = 1201;
    layout->shapesX = 10 + i;
    layout->shapesY = 20;
    layout->shapesWidth = 300;
    layout->shapesHeight = 400;
    // Flipped from its constructed value, whichever that is, so that a lost key shows.
    layout->shapesVisible = !layout->shapesVisible;
    layout->mainX = 5;
    layout->mainY = 6;
    layout->mainWidth = 900;
    layout->mainHeight = 700;
    layout->mainMaximised = true;
    layout->sectionIds = {3, 4};
    layout->sectionHeights = {100, 200};
    // release() ends the unique_ptr's ownership, so this loop no longer frees the layout.
    ASSERT_TRUE(written.AddOrReplaceWorkspaceLayout(layout.release()));
  }
  written.currentWorkspace = 101;
  written.libraryFolder = CDW_FilePath(home.File("library").c_str());
  written.artworkFolder = CDW_FilePath(home.File("artwork").c_str());

  // A custom mat size, and the engraver configured with a model the maker registry does not name.
  auto* bed = new TDW_CustomMatSize;
  bed->name = "Bed";
  bed->unit = TDW_CustomMatSize::kUnitMm;
  bed->width = 18032;
  bed->height = 12008;
  ASSERT_TRUE(GetCustomMatSizes().Append(bed));
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  TDW_CutterList* defaults = FindCutterList(kDefaultCutterList);
  ASSERT_TRUE(configured != nullptr && defaults != nullptr);
  CDW_KoltCutter* engraver = defaults->FindByCompany("qelengraver");
  ASSERT_NE(engraver, nullptr);
  ASSERT_TRUE(configured->Add(engraver));
  ASSERT_TRUE(configured->SetCurrent(engraver));
  ASSERT_TRUE(engraver->SelectModelByName("Pelloc"));
  // Not the first model, so a start that merely came up with the first one would not pass.
  ASSERT_EQ(engraver->GetModelIndex(), 5);
  // Taken while this run's lists still stand. Restart shuts them down, so engraver, configured and
  // defaults must not be used after it.
  const CutterState cutters = ConfiguredCutters();

  ASSERT_TRUE(written.Save());
  kolt::platform::PrefValues file;
  // Read before Restart, so the keys checked are those this save left and not anything a later
  // start might add.
  ASSERT_TRUE(kolt::platform::ReadPreferencesFile(home.PreferencesFile(), file));

  Restart();
  TDW_AppSettings read;
  // Defaults first, then Load: whatever the file does not supply keeps its default and so differs
  // from the written record.
  read.ResetToDefaults();
  ASSERT_TRUE(read.Load());

  std::vector<KeyRow> rows;
  auto add = [&rows](std::string pattern, std::function<void()> compare) {
    rows.push_back(KeyRow{std::move(pattern), std::move(compare)});
  };
  // The checks run after this loop has ended, so row is captured by copy, while read and written
  // are locals that outlive the table. The key itself serves as the pattern, so it must not
  // contain characters special to regular expressions.
  for (const TDW_BoolKey& row : GetBoolKeys())
    add(row.key, [&, row] { EXPECT_EQ(read.*row.member, written.*row.member) << row.key; });
  for (const TDW_BoolKey& row : GetSnapKeys())
    add(row.key, [&, row] { EXPECT_EQ(read.*row.member, written.*row.member) << row.key; });
  for (const TDW_IntKey& row : GetIntKeys())
    add(row.key, [&, row] { EXPECT_EQ(read.*row.member, written.*row.member) << row.key; });
  for (const TDW_UIntKey& row : GetUIntKeys())
    add(row.key, [&, row] { EXPECT_EQ(read.*row.member, written.*row.member) << row.key; });
  for (const TDW_DoubleKey& row : GetDoubleKeys())
    add(row.key, [&, row] { EXPECT_EQ(read.*row.member, written.*row.member) << row.key; });
  // From here on come the keys outside the five key tables. A new key that is saved on its own
  // needs a row here.
  add("first_run", [&] { EXPECT_EQ(read.firstRun, written.firstRun); });
  add("lang_code", [&] { EXPECT_STREQ(read.langCode.GetText(), written.langCode.GetText()); });
  add("update_server", [&] { EXPECT_STREQ(read.updateServer.GetText(), written.updateServer.GetText()); });
  add("ping_host", [&] { EXPECT_STREQ(read.pingHost.GetText(), written.pingHost.GetText()); });
  add("grip_mode", [&] { EXPECT_EQ(read.gripMode, written.gripMode); });
  add("dropper_sample", [&] { EXPECT_EQ(read.dropperSample, written.dropperSample); });
  add("trace_m", [&] { EXPECT_EQ(read.traceMode, written.traceMode); });
  add("last_mat_units", [&] { EXPECT_EQ(read.lastMatUnits, written.lastMatUnits); });
  add("last_mat_custom", [&] { EXPECT_STREQ(read.lastMatCustom.GetText(), written.lastMatCustom.GetText()); });
  add("wi_val", [&] { EXPECT_STREQ(read.linkPassword.GetText(), written.linkPassword.GetText()); });
  add("share_username", [&] { EXPECT_STREQ(read.shareUserName.GetText(), written.shareUserName.GetText()); });
  add("stoken", [&] { EXPECT_STREQ(read.loginToken.GetText(), written.loginToken.GetText()); });
  // Matches recent_projects_max as well as recent_projects_0 or recent_projects_12. The ASSERT on
  // the count guards the indexing below, and on failure it leaves only this lambda, so the other
  // rows are still checked.
  add("recent_projects_(max|[0-9]+)", [&] {
    EXPECT_EQ(read.recentProjects.GetMaximum(), written.recentProjects.GetMaximum());
    ASSERT_EQ(read.recentProjects.GetCount(), written.recentProjects.GetCount());
    for (std::size_t i = 0; i < read.recentProjects.GetCount(); ++i)
      EXPECT_EQ(read.recentProjects.GetAt(i)->GetPosixText(), written.recentProjects.GetAt(i)->GetPosixText());
  });
  add("favorite_fonts|favfont[0-9]+", [&] {
    ASSERT_EQ(read.favouriteFonts.size(), written.favouriteFonts.size());
    for (std::size_t i = 0; i < read.favouriteFonts.size(); ++i)
      EXPECT_STREQ(read.favouriteFonts[i].GetText(), written.favouriteFonts[i].GetText());
  });
  add("total_workspaces|w[0-9]+_[A-Za-z]+[0-9]*", [&] {
    ASSERT_EQ(read.GetWorkspaceLayoutCount(), written.GetWorkspaceLayoutCount());
    for (int i = 0; i < read.GetWorkspaceLayoutCount(); ++i)
      ExpectSameLayout(*read.GetWorkspaceLayout(i), *written.GetWorkspaceLayout(i));
  });
  add("current_workspace", [&] { EXPECT_EQ(read.currentWorkspace, written.currentWorkspace); });
  // The program's own folders: the next start finds them where they are, and keeps them.
  add("app_path", [&] { EXPECT_EQ(read.applicationFolder.GetPosixText(), written.applicationFolder.GetPosixText()); });
  add("import_path", [&] { EXPECT_EQ(read.importFolder.GetPosixText(), written.importFolder.GetPosixText()); });
  add("user_library_path", [&] { EXPECT_EQ(read.libraryFolder.GetPosixText(), written.libraryFolder.GetPosixText()); });
  add("user_art_path", [&] { EXPECT_EQ(read.artworkFolder.GetPosixText(), written.artworkFolder.GetPosixText()); });
  // Compared with literals, because the list is global and Restart has emptied the one that was
  // saved. These values must follow any change to the bed set up above.
  add("custom_mat_sz|custom_mat_(name|u|w|h)_[0-9]+", [&] {
    const TDW_CustomMatSizeList& mats = GetCustomMatSizes();
    ASSERT_EQ(mats.Count(), 1);
    EXPECT_STREQ(mats.At(0)->name.GetText(), "Bed");
    EXPECT_EQ(mats.At(0)->unit, TDW_CustomMatSize::kUnitMm);
    EXPECT_EQ(mats.At(0)->width, 18032);
    EXPECT_EQ(mats.At(0)->height, 12008);
  });
  // The state is read when the check runs, after Load, and held against the copy taken before the
  // save.
  add("total_cutters|cutter[0-9]+_(company|model)|cutter_current", [&] {
    const CutterState back = ConfiguredCutters();
    EXPECT_EQ(back.members, cutters.members);
    EXPECT_EQ(back.current, cutters.current);
    EXPECT_EQ(back.model, cutters.model);
  });

  for (const auto& entry : file) {
    const std::string& key = entry.first;
    bool known = false;
    for (KeyRow& row : rows) {
      // The pattern must match the whole key, and the first matching row takes it. Where two
      // patterns overlap, the later row may never be seen and then fails as not written.
      if (!std::regex_match(key, std::regex(row.pattern))) continue;
      row.seen = known = true;
      break;
    }
    EXPECT_TRUE(known) << "written but not read back: " << key;
  }
  // The opposite direction: a row that no key of the file matched fails too, so the table cannot
  // keep keys that are no longer saved.
  for (const KeyRow& row : rows) {
    // Adds the pattern to each failure inside compare, as many of those checks do not name their
    // key.
    SCOPED_TRACE(row.pattern);
    EXPECT_TRUE(row.seen) << "not written";
    if (row.seen) row.compare();
  }
  // Rules out that the cutter row passed only because both states were empty.
  EXPECT_EQ(cutters.model, "Pelloc");
}

}  // namespace
