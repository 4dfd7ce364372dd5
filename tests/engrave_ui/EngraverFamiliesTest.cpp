// The engraver family in the defaults cutter list: which installer kinds get which families, and
// every engraver model's presets loaded at start-up from the program's engrave-presets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cutting/ui/CutterFamilies.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/EngraverFamilies.h"
#include "framework/ApplicationFiles.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_CutterList.h"
#include "tests/framework/StartupTestHome.h"

namespace {

// Families, cutter lists and the installer kind are state of the whole process, so each test
// registers what it needs and TearDown undoes it all.
class EngraverFamilies : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCutterFamilies();
    RegisterEngraverFamilies();
  }
  void TearDown() override {
    // The list is looked up again because a test may already have deleted it. Its cutters are
    // cleared before the lists themselves go.
    if (TDW_CutterList* defaults = FindCutterList(kDefaultCutterList)) defaults->Clear(true);
    DeleteCutterLists();
    // Without these resets, the factory, the hook and the installer kind would carry over into
    // later tests in the same process.
    SetEngraverFamilyFactory(nullptr);
    SetDefaultCuttersHook(nullptr);
    ResetInstallerState();
  }

  void ReadInstaller(const char* bundle) {
    const std::string installer = home_.File("Installer.xml");
    ASSERT_TRUE(kolt::test::WriteFileBytes(installer, std::string("<x><kolt_install bundle=\"") + bundle + "\"/></x>"));
    // The state is reset before reading because one test reads several installer files in turn,
    // and each must start without the previous kind.
    ResetInstallerState();
    ASSERT_TRUE(ReadInstallerFile(CDW_FilePath(installer.c_str())));
  }

  kolt::test::StartupTestHome home_;
};

TEST_F(EngraverFamilies, EachInstallerKindGetsItsFamilies) {
  struct KindCase {
    const char* bundle;
    std::int32_t kind;
    std::vector<std::string> companies;
  };
  // Three outcomes are covered: the engraver family alone, the two cutter families of kind 1
  // without the engraver, and no family at all for kind 3.
  const KindCase kinds[] = {
      {"none", 0, {"qelengraver"}},        {"qel", 1, {"qel", "qelvantor"}}, {"marvid", 2, {"qelengraver"}},
      {"tollent", 3, {}},                  {"praskon", 4, {"qelengraver"}}, {"drefa", 5, {"qelengraver"}},
  };
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.bundle);
    ReadInstaller(k.bundle);
    ASSERT_EQ(GetInstallerKind(), k.kind);
    TDW_CutterList* defaults = CreateCutterList(kDefaultCutterList);
    AddDefaultCutters(defaults);
    // The names are compared as a list, so the order of the families counts as well as their
    // presence.
    std::vector<std::string> companies;
    for (int i = 0; i < defaults->GetCount(); ++i) companies.push_back(defaults->GetAt(i)->companyName.c_str());
    EXPECT_EQ(companies, k.companies);
    // Kinds without an engraver give null here and skip the check. For the others, the cutter must
    // be of the engraver's own class and not merely carry its name.
    if (CDW_KoltCutter* engraver = defaults->FindByCompany("qelengraver")) {
      EXPECT_NE(dynamic_cast<CDW_KoltCutter_QelEngraver*>(engraver), nullptr);
    }
    // Both lines are needed in the loop, so that the next kind fills a new list and not one that
    // still holds these cutters.
    defaults->Clear(true);
    DeleteCutterLists();
  }
}

TEST_F(EngraverFamilies, WithoutTheEngraverLibraryTheEngraverKindsOfferNone) {
  // SetUp has registered the factory, so it is taken away again. Kind 2 offers the engraver family
  // alone, which must leave the list empty.
  SetEngraverFamilyFactory(nullptr);
  ReadInstaller("marvid");
  TDW_CutterList* defaults = CreateCutterList(kDefaultCutterList);
  AddDefaultCutters(defaults);
  EXPECT_TRUE(defaults->IsEmpty());
}

TEST_F(EngraverFamilies, StartUpLoadsEveryModelsPresetsFromTheEngravePresetsFolder) {
  ReadInstaller("drefa");
  CDW_FilePath engraveFolder, presetsFolder;
  ASSERT_TRUE(GetEngravePresetsFolder(engraveFolder));
  ASSERT_TRUE(GetCutterPresetsFolder(presetsFolder));
  const std::string engraveText = engraveFolder.GetPosixText();
  EXPECT_EQ(std::filesystem::path(engraveText).filename(), "Presets_QEL_Engrave");
  // Only this model's folder is made by hand. The check in the loop below expects a folder for
  // every model once the presets are loaded.
  std::filesystem::create_directories(engraveText + "/Lunett");
  CDW_KoltEngravePreset maple("maple", nullptr);
  maple.PITCH = 0.75;
  ASSERT_TRUE(WriteLaserSettings(maple, CDW_FilePath((engraveText + "/Lunett/maple.GL").c_str())));

  // Both lists exist before the start-up load runs; the configured one stays empty, and the
  // engraver is looked up in the default one.
  CreateCutterList(kConfiguredCutterList);
  AddDefaultCutters(CreateCutterList(kDefaultCutterList));
  ASSERT_TRUE(LoadCutterPresetsAtStart());
  auto* family = dynamic_cast<CDW_KoltCutter_QelEngraver*>(FindCutterList(kDefaultCutterList)->FindByCompany("qelengraver"));
  ASSERT_NE(family, nullptr);
  for (CDW_KoltCutterSettings* settings : family->models) {
    // The cast is unchecked and relies on every model of this family having the engraver's
    // settings type.
    auto* model = static_cast<CDW_KoltCutterSettings_QelEngraver*>(settings);
    SCOPED_TRACE(model->modelName.c_str());
    CDW_KoltEngravePresetManager* manager = model->GetEngravePresetManager();
    EXPECT_EQ(manager->GetFactoryPresetCount(), 1);
    // Models are told apart by address: the one user preset must show up under lunett and in no
    // other model, so presets do not leak between folders.
    EXPECT_EQ(manager->GetUserPresetCount(), model == &family->lunett ? 1 : 0);
    EXPECT_TRUE(std::filesystem::is_directory(engraveText + "/" + model->modelName.c_str()));
  }
  const CDW_KoltEngravePreset* loaded = family->lunett.GetEngravePresetManager()->FindUserPresetByName("maple");
  ASSERT_NE(loaded, nullptr);
  // The pitch has been written to a file and read back, so it is compared with a small tolerance.
  EXPECT_NEAR(loaded->PITCH, 0.75, 1e-9);
  // Nothing of the engraver lands in the cutters' presets folder.
  EXPECT_FALSE(std::filesystem::exists(presetsFolder.GetPosixText() + "/Lunett"));
}

}  // namespace
