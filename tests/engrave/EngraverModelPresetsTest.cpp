// The engrave presets of the engraver models: the factory preset and working preset of each
// model, the preset list, and the family loading and saving every model's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

CDW_FilePath EngraverPath(const std::string& text) { return CDW_FilePath(text.c_str()); }

// A user preset file of the model's folder with a recognisable pitch.
void WriteEngraverPresetFile(const std::string& folder, const char* name, double pitch) {
  fs::create_directories(folder);
  CDW_KoltEngravePreset preset(name, nullptr);
  preset.PITCH = pitch;
  ASSERT_TRUE(WriteLaserSettings(preset, EngraverPath(folder + "/" + name + ".GL")));
}

std::vector<std::string> EngraverPresetNames(CDW_KoltCutterSettings_QelEngraver& s) {
  std::vector<std::string> list;
  s.FillPresetList(list);
  return list;
}

std::string EngraverWorkingName(CDW_KoltCutterSettings_QelEngraver& s) {
  return s.GetEngravePresetManager()->GetWorkingPreset()->name.ToStdString();
}

TEST(EngraverPresets, LoadingAMissingFolderGivesTheFactoryAndWorkingPresets) {
  kolt::test::TempDir dir;
  CDW_KoltCutterSettings_QelEngraverBrisa s(nullptr, "Brisa");
  s.SetWorkArea(458 / 25.4, 305 / 25.4);
  EXPECT_TRUE(s.LoadPresets(EngraverPath(dir.File("missing"))));
  CDW_KoltEngravePresetManager* manager = s.GetEngravePresetManager();
  ASSERT_EQ(manager->GetFactoryPresetCount(), 1);
  EXPECT_EQ(manager->GetUserPresetCount(), 0);
  EXPECT_EQ(EngraverPresetNames(s), (std::vector<std::string>{"< Original Settings >", EngraverWorkingName(s)}));
  const CDW_KoltEngravePreset* factory = manager->GetPresetByIndex(0);
  EXPECT_TRUE(factory->isFactory);
  EXPECT_NEAR(factory->FIELD_X, 458 / 25.4, 1e-9);
  EXPECT_NEAR(factory->FIELD_Y, 305 / 25.4, 1e-9);
  EXPECT_NEAR(manager->GetWorkingPreset()->FIELD_X, 458 / 25.4, 1e-9);
  // The engrave base adds no preset of its own and still answers true.
  CDW_KoltCutterSettings_Engrave base(nullptr, "base");
  EXPECT_TRUE(base.LoadPresets(EngraverPath(dir.File("missing"))));
  EXPECT_EQ(base.GetEngravePresetManager()->GetFactoryPresetCount(), 0);
}

TEST(EngraverPresets, ListOrderAndASecondLoad) {
  kolt::test::TempDir dir;
  for (const char* name : {"apple", "Banana", "cherry"}) WriteEngraverPresetFile(dir.path(), name, 1.5);
  CDW_KoltCutterSettings_QelEngraverCalvo s(nullptr, "Calvo");
  ASSERT_TRUE(s.LoadPresets(EngraverPath(dir.path())));
  const std::string working = EngraverWorkingName(s);
  EXPECT_EQ(EngraverPresetNames(s),
            (std::vector<std::string>{"< Original Settings >", working, "cherry", "Banana", "apple"}));
  // A second load appends one more factory preset: the working preset moves to index 2.
  CDW_KoltCutterSettings_QelEngraverCalvo again(nullptr, "Calvo");
  again.LoadPresets(EngraverPath(dir.File("none")));
  again.LoadPresets(EngraverPath(dir.File("none")));
  EXPECT_EQ(EngraverPresetNames(again),
            (std::vector<std::string>{"< Original Settings >", "< Original Settings >", EngraverWorkingName(again)}));
  int index = -1;
  EXPECT_EQ(again.GetEngravePresetManager()->GetCurrentPresetIndex(&index),
            again.GetEngravePresetManager()->GetWorkingPreset());
  EXPECT_EQ(index, 2);
}

TEST(EngraverPresets, FamilyLoadsEveryModelsOwnFolderWithItsOwnField) {
  kolt::test::TempDir dir;
  WriteEngraverPresetFile(dir.File("Calvo"), "birch", 2.5);
  WriteEngraverPresetFile(dir.File("Wyvell"), "slate", 3.5);
  CDW_KoltCutter_QelEngraver family;  // model 0 selected throughout
  ASSERT_TRUE(family.LoadPresets(EngraverPath(dir.path()), true));
  for (CDW_KoltCutterSettings* settings : family.models) {
    auto* s = static_cast<CDW_KoltCutterSettings_QelEngraver*>(settings);
    SCOPED_TRACE(s->modelName.c_str());
    EXPECT_TRUE(fs::is_directory(dir.File(s->modelName.c_str()))) << "made for presets added later";
    CDW_KoltEngravePresetManager* manager = s->GetEngravePresetManager();
    ASSERT_EQ(manager->GetFactoryPresetCount(), 1);
    EXPECT_EQ(manager->GetUserPresetCount(), s == &family.calvo ? 1 : 0);
    EXPECT_NEAR(manager->GetPresetByIndex(0)->FIELD_X, s->workAreaWidth, 1e-9);
    EXPECT_NEAR(manager->GetPresetByIndex(0)->FIELD_Y, s->workAreaHeight, 1e-9);
  }
  EXPECT_NEAR(family.mirrel.GetEngravePresetManager()->GetPresetByIndex(0)->FIELD_X, 1300 / 25.4, 1e-9);
  const CDW_KoltEngravePreset* birch = family.calvo.GetEngravePresetManager()->FindUserPresetByName("birch");
  ASSERT_NE(birch, nullptr);
  EXPECT_NEAR(birch->PITCH, 2.5, 1e-9);
  ASSERT_NE(family.wyvell.GetEngravePresetManager()->FindUserPresetByName("slate"), nullptr);
  // The generic settings are not a model of the list: their presets are not loaded.
  EXPECT_EQ(family.generic.GetEngravePresetManager()->GetFactoryPresetCount(), 0);
}

TEST(EngraverPresets, WithoutTheAllModelsFlagTheSelectedModelLoadsTheFolderItself) {
  kolt::test::TempDir dir;
  WriteEngraverPresetFile(dir.path(), "oak", 1.0);
  CDW_KoltCutter_QelEngraver family;
  family.SetModelIndex(2);
  ASSERT_TRUE(family.LoadPresets(EngraverPath(dir.path()), false));
  EXPECT_EQ(family.istren.GetEngravePresetManager()->GetUserPresetCount(), 1);
  EXPECT_EQ(family.brisa.GetEngravePresetManager()->GetFactoryPresetCount(), 0);
}

CDW_FilePath gEngraverFinderFolder;
bool EngraverTestFinder(CDW_FilePath& out) {
  out = gEngraverFinderFolder;
  return true;
}
bool EngraverNoFolder(CDW_FilePath& out) {
  (void)out;
  return false;
}

TEST(EngraverPresets, TheFoundEngravePresetsFolderTakesThePlaceOfTheListsFolder) {
  kolt::test::TempDir given, engrave;
  WriteEngraverPresetFile(engrave.File("Dunmar"), "cork", 1.0);
  WriteEngraverPresetFile(given.File("Dunmar"), "felt", 1.0);
  gEngraverFinderFolder = EngraverPath(engrave.path());
  CDW_KoltCutter_QelEngraver family;
  family.SetPresetsFolderFinder(EngraverTestFinder);
  ASSERT_TRUE(family.LoadPresets(EngraverPath(given.path()), true));
  CDW_KoltEngravePresetManager* manager = family.dunmar.GetEngravePresetManager();
  EXPECT_NE(manager->FindUserPresetByName("cork"), nullptr);
  EXPECT_EQ(manager->FindUserPresetByName("felt"), nullptr);
  // A finder that knows no folder leaves the list's folder.
  CDW_KoltCutter_QelEngraver other;
  other.SetPresetsFolderFinder(EngraverNoFolder);
  other.LoadPresets(EngraverPath(given.path()), true);
  EXPECT_NE(other.dunmar.GetEngravePresetManager()->FindUserPresetByName("felt"), nullptr);
}

TEST(EngraverPresets, SavingWritesUserPresetsThatHaveNoFileYet) {
  kolt::test::TempDir dir;
  {
    CDW_KoltCutter_QelEngraver family;
    family.LoadPresets(EngraverPath(dir.path()), true);
    CDW_KoltEngravePresetManager* manager = family.kelmar.GetEngravePresetManager();
    auto* kept = new CDW_KoltEngravePreset("walnut", manager);
    kept->PITCH = 4.25;
    ASSERT_TRUE(manager->InsertUserPreset(kept));
    // A name that is no plain file name is not written outside the model's folder.
    ASSERT_TRUE(manager->InsertUserPreset(new CDW_KoltEngravePreset("../escape", manager)));
    fs::remove_all(dir.File("Kelmar"));  // the folder went away while the program ran
    EXPECT_FALSE(family.SavePresets(EngraverPath(dir.path()), true));
    EXPECT_TRUE(fs::exists(dir.File("Kelmar/walnut.GL")));
    EXPECT_STREQ(kept->filePath.GetPosixText().c_str(), dir.File("Kelmar/walnut.GL").c_str());
    EXPECT_FALSE(fs::exists(dir.File("escape.GL")));
    // A preset with a file was written when it got it; saving again leaves the file alone.
    kept->PITCH = 9.0;
    family.SavePresets(EngraverPath(dir.path()), true);
  }
  CDW_KoltCutter_QelEngraver next;
  next.LoadPresets(EngraverPath(dir.path()), true);
  const CDW_KoltEngravePreset* walnut = next.kelmar.GetEngravePresetManager()->FindUserPresetByName("walnut");
  ASSERT_NE(walnut, nullptr);
  EXPECT_NEAR(walnut->PITCH, 4.25, 1e-9);
}

// What the settings dialog left in a model's working preset comes back at the next start: the
// laser settings text with what that text leaves out, in a file of the model's folder that is no
// user preset. Back at the defaults it needs no file; a damaged file gives the defaults.
TEST(EngraverPresets, TheWorkingPresetIsKeptFromOneRunToTheNext) {
  kolt::test::TempDir dir;
  const std::string file = CDW_KoltCutterSettings_QelEngraver::kWorkingPresetFileName;
  const std::string kept = dir.File("Istren/" + file);
  std::string written;
  {
    CDW_KoltCutter_QelEngraver family;
    family.LoadPresets(EngraverPath(dir.path()), true);
    CDW_KoltEngravePreset& working = *family.istren.GetEngravePresetManager()->GetWorkingPreset();
    working.MIRROR = true;
    working.FACTOR = 7;
    working.FIELD_X = working.FIELD_Y = 12.0;
    working.laserSource = 2;
    working.stampShoulderCurve = -4;
    working.stampShoulderWidth = 9;
    working.pens.GetPen(2)->power = 57;
    TDW_LaserPen& pen = *working.pens.GetPen(1);
    pen.frequency = 250;
    pen.pulseMode = 2;
    pen.wave = 17;
    pen.source = 1;
    EXPECT_TRUE(family.SavePresets(EngraverPath(dir.path()), true));
    written = ComposeWorkingPresetText(working);
  }
  ASSERT_TRUE(fs::exists(kept));
  // Only the edited model has a file.
  EXPECT_FALSE(fs::exists(dir.File("Dunmar/" + file)));
  // A reader of plain settings texts reads it as one.
  CDW_KoltEngravePreset plain("", nullptr);
  ASSERT_TRUE(ReadLaserSettings(plain, EngraverPath(kept)));
  EXPECT_EQ(plain.FACTOR, 7);
  EXPECT_EQ(plain.pens.GetPen(2)->power, 57);
  {
    CDW_KoltCutter_QelEngraver next;
    next.LoadPresets(EngraverPath(dir.path()), true);
    CDW_KoltEngravePresetManager* manager = next.istren.GetEngravePresetManager();
    EXPECT_EQ(manager->GetUserPresetCount(), 0);
    EXPECT_EQ(manager->GetCurrentPresetIndex(), manager->GetWorkingPreset());
    CDW_KoltEngravePreset& working = *manager->GetWorkingPreset();
    EXPECT_EQ(working.name.ToStdString(), CDW_String(1339).GetText());
    EXPECT_TRUE(working.filePath.GetPosixText().empty());
    EXPECT_TRUE(working.MIRROR);
    EXPECT_EQ(working.laserSource, 2);
    EXPECT_EQ(working.pens.GetPen(1)->frequency, 250);
    EXPECT_EQ(working.pens.GetPen(1)->wave, 17);
    EXPECT_EQ(ComposeWorkingPresetText(working), written);
    // Set back to the defaults: the file goes, and the next start has the defaults.
    working.Reset(false);
    working.FIELD_X = next.istren.workAreaWidth;
    working.FIELD_Y = next.istren.workAreaHeight;
    EXPECT_TRUE(next.SavePresets(EngraverPath(dir.path()), true));
    EXPECT_FALSE(fs::exists(kept));
  }
  ASSERT_TRUE(kolt::test::WriteFileBytes(kept, std::string(3000, '\x7f')));
  CDW_KoltCutter_QelEngraver damaged;
  damaged.LoadPresets(EngraverPath(dir.path()), true);
  const CDW_KoltEngravePreset& working = *damaged.istren.GetEngravePresetManager()->GetWorkingPreset();
  EXPECT_FALSE(working.MIRROR);
  EXPECT_EQ(working.pens.GetPen(1)->frequency, 30);
  EXPECT_NEAR(working.FIELD_X, damaged.istren.workAreaWidth, 1e-9);
}

}  // namespace
