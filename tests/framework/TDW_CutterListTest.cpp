#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_PreferencesStore.h"
#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "tests/framework/StartupTestHome.h"

namespace {

constexpr const char* kCutterListDomain = "com.tarnwelde.koltbeam";

// A family with a company key and a display name; counts its destruction.
class FakeFamily : public CDW_KoltCutter {
 public:
  FakeFamily(const char* company, const char* display, int* deaths = nullptr) : display_(display), deaths_(deaths) {
    companyName = company;
    prefsName = display;
  }
  ~FakeFamily() override {
    if (deaths_) ++*deaths_;
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return nullptr; }
  void GetCompanyName(CDW_String& out) override { out = display_.c_str(); }

 private:
  std::string display_;
  int* deaths_;
};

// Every test starts with the configured list and a defaults list holding families a, b and c.
class CutterLists : public ::testing::Test {
 protected:
  void SetUp() override {
    configured = CreateCutterList(kConfiguredCutterList);
    defaults = CreateCutterList(kDefaultCutterList);
    ASSERT_TRUE(configured && defaults);
    for (const char* name : {"a", "b", "c"}) defaults->InsertSorted(new FakeFamily(name, name, &deaths));
  }
  void TearDown() override {
    defaults->Clear(true);
    DeleteCutterLists();
    EXPECT_EQ(GetCurrentCutter(), nullptr);
  }
  CDW_KoltCutter* Family(const char* company) { return defaults->FindByCompany(company); }
  std::vector<std::string> Companies(const TDW_CutterList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i)->companyName.c_str());
    return names;
  }
  std::string CurrentCompany() {
    return configured->GetCurrent() ? configured->GetCurrent()->companyName.c_str() : "(none)";
  }

  int deaths = 0;
  TDW_CutterList* configured = nullptr;
  TDW_CutterList* defaults = nullptr;
};

TEST_F(CutterLists, ARegisteredIdIsNeverMadeTwiceAndDeletingEmptiesTheRegistry) {
  EXPECT_EQ(CreateCutterList(kConfiguredCutterList), nullptr);
  EXPECT_EQ(FindCutterList(kConfiguredCutterList), configured);
  EXPECT_EQ(FindCutterList(kDefaultCutterList), defaults);
  EXPECT_EQ(FindCutterList(7), nullptr);
  TDW_CutterList* other = CreateCutterList(7);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(FindCutterList(7), other);
}

TEST_F(CutterLists, InsertSortedOrdersByDisplayNameIgnoringCase) {
  struct Case {
    std::vector<const char*> inserted;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"b", "a", "C"}, {"a", "b", "C"}},
      {{"b", "a"}, {"a", "b"}},  // the comparison also runs against a single member
      {{"B", "a", "c", "A"}, {"a", "A", "B", "c"}},  // equal names keep their order of arrival
      {{"Zed", "zebra", "ZEBRA2"}, {"zebra", "ZEBRA2", "Zed"}},
  };
  for (const Case& c : cases) {
    int localDeaths = 0;
    TDW_CutterList list(42);
    for (const char* name : c.inserted) list.InsertSorted(new FakeFamily(name, name, &localDeaths));
    list.InsertSorted(nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < list.GetCount(); ++i) {
      CDW_String name;
      list.GetAt(i)->GetCompanyName(name);
      shown.push_back(name.GetText());
    }
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(list.GetCount()), nullptr);
    list.Clear(true);
    EXPECT_EQ(localDeaths, static_cast<int>(c.inserted.size()));
  }
}

TEST_F(CutterLists, AddRemoveAndCurrentFollowTheListAndTheProcessWideCutter) {
  EXPECT_FALSE(configured->Add(nullptr));
  ASSERT_TRUE(configured->Add(Family("c")));
  ASSERT_TRUE(configured->Add(Family("a")));
  ASSERT_TRUE(configured->Add(Family("b")));
  EXPECT_FALSE(configured->Add(Family("b")));
  EXPECT_EQ(Companies(*configured), (std::vector<std::string>{"a", "b", "c"}));

  FakeFamily stranger("x", "x");
  EXPECT_FALSE(configured->SetCurrent(&stranger));
  EXPECT_EQ(configured->GetCurrent(), nullptr);
  ASSERT_TRUE(configured->SetCurrent(Family("b")));
  EXPECT_EQ(GetCurrentCutter(), Family("b"));
  // Only the configured list drives the process-wide current cutter.
  ASSERT_TRUE(defaults->SetCurrent(Family("c")));
  EXPECT_EQ(GetCurrentCutter(), Family("b"));

  EXPECT_FALSE(configured->Remove(&stranger, true));
  EXPECT_FALSE(configured->Remove(nullptr, false));
  // Removing the current cutter makes the first remaining one current.
  ASSERT_TRUE(configured->Remove(Family("b"), false));
  EXPECT_EQ(CurrentCompany(), "a");
  EXPECT_EQ(GetCurrentCutter(), Family("a"));
  // Removing another member also lands on the first one.
  ASSERT_TRUE(configured->SetCurrent(Family("c")));
  ASSERT_TRUE(configured->Remove(Family("a"), false));
  EXPECT_EQ(CurrentCompany(), "c");
  ASSERT_TRUE(configured->Remove(Family("c"), false));
  EXPECT_EQ(CurrentCompany(), "(none)");
  EXPECT_EQ(GetCurrentCutter(), nullptr);
  EXPECT_EQ(deaths, 0);  // the configured list never destroys a family
  ASSERT_TRUE(configured->SetCurrent(nullptr));
}

TEST_F(CutterLists, DestroyingTheFamiliesLeavesNoPointerInTheConfiguredList) {
  ASSERT_TRUE(configured->Add(Family("a")));
  ASSERT_TRUE(configured->Add(Family("c")));
  ASSERT_TRUE(configured->SetCurrent(Family("c")));
  ASSERT_TRUE(defaults->Remove(Family("c"), true));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(Companies(*configured), (std::vector<std::string>{"a"}));
  EXPECT_EQ(CurrentCompany(), "(none)");
  EXPECT_EQ(GetCurrentCutter(), nullptr);
  ASSERT_TRUE(configured->SetCurrent(Family("a")));
  ASSERT_TRUE(defaults->Clear(true));
  EXPECT_EQ(deaths, 3);
  EXPECT_TRUE(configured->IsEmpty());
  EXPECT_EQ(GetCurrentCutter(), nullptr);
}

// --- Preferences ----------------------------------------------------------------------------------

class CutterListPreferences : public CutterLists {
 protected:
  template <typename Fill>
  void WriteKeys(Fill fill) {
    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open(kCutterListDomain, CDW_PreferencesStore::kScopeCurrentUser));
    fill(store);
    ASSERT_TRUE(store.Close());
    kolt::test::StartupTestHome::Restart();
  }
  void Load() {
    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open(kCutterListDomain, CDW_PreferencesStore::kScopeCurrentUser));
    EXPECT_TRUE(configured->LoadFromPreferences(store));
  }
  kolt::test::StartupTestHome home;
};

struct StoredKey {
  const char* key;
  const char* text;  // null: an integer
  std::int32_t number = 0;
};

struct PreferenceCase {
  const char* name;
  std::vector<StoredKey> keys;
  const char* currentBefore;  // configured and current before the load, or null
  std::vector<std::string> members;
  std::string current;
};

TEST_F(CutterListPreferences, ReadingTakesTheNamedFamiliesOnceAndSkipsWhatIsNotThere) {
  const PreferenceCase cases[] = {
      {"two of the same company", {{"total_cutters", nullptr, 2}, {"cutter0_company", "b"}, {"cutter1_company", "b"}},
       nullptr, {"b"}, "(none)"},
      {"current names the second", {{"total_cutters", nullptr, 2}, {"cutter0_company", "c"}, {"cutter1_company", "a"},
                                    {"cutter_current", "c"}}, nullptr, {"a", "c"}, "c"},
      {"current not configured", {{"total_cutters", nullptr, 1}, {"cutter0_company", "a"}, {"cutter_current", "b"}},
       nullptr, {"a"}, "(none)"},
      {"no current key keeps the current", {{"total_cutters", nullptr, 1}, {"cutter0_company", "a"}}, "b",
       {"a", "b"}, "b"},
      {"an unknown company is skipped", {{"total_cutters", nullptr, 2}, {"cutter0_company", "zz"},
                                         {"cutter1_company", "c"}, {"cutter_current", "zz"}}, nullptr, {"c"}, "(none)"},
      {"the count bounds the entries", {{"total_cutters", nullptr, 1}, {"cutter0_company", "a"},
                                        {"cutter1_company", "b"}}, nullptr, {"a"}, "(none)"},
      {"no count reads nothing", {{"cutter0_company", "a"}, {"cutter_current", "a"}}, nullptr, {}, "(none)"},
      {"a negative count reads nothing", {{"total_cutters", nullptr, -5}, {"cutter0_company", "a"}}, nullptr, {},
       "(none)"},
      // A damaged count reads the entries that are there and stops at the first missing one.
      {"hostile count", {{"total_cutters", nullptr, 2147483647}, {"cutter0_company", "c"}, {"cutter1_company", "a"},
                         {"cutter_current", "a"}}, nullptr, {"a", "c"}, "a"},
      {"count as text", {{"total_cutters", "lots", 0}, {"cutter0_company", "a"}}, nullptr, {}, "(none)"},
  };
  for (const PreferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteKeys([&](CDW_PreferencesStore& store) {
      for (const char* key : {"total_cutters", "cutter0_company", "cutter1_company", "cutter_current"})
        store.Remove(key);
      store.SetBool("marker", true);  // something set, so that Close writes
      for (const StoredKey& k : c.keys) {
        if (k.text) store.SetString(k.key, k.text);
        else store.SetInt(k.key, k.number);
      }
    });
    configured->Clear(false);
    if (c.currentBefore) {
      configured->Add(Family(c.currentBefore));
      configured->SetCurrent(Family(c.currentBefore));
    }
    Load();
    EXPECT_EQ(Companies(*configured), c.members);
    EXPECT_EQ(CurrentCompany(), c.current);
    EXPECT_EQ(GetCurrentCutter(), configured->GetCurrent());
  }
}

TEST_F(CutterListPreferences, WrittenListsReadBackAfterARestart) {
  // Maker 10 model 4 has a registry name: the model key carries it.
  Family("c")->makerCode = 10;
  Family("c")->modelIndex = 4;
  ASSERT_TRUE(configured->Add(Family("c")));
  ASSERT_TRUE(configured->Add(Family("a")));
  ASSERT_TRUE(configured->SetCurrent(Family("c")));
  WriteKeys([&](CDW_PreferencesStore& store) { EXPECT_TRUE(configured->SaveToPreferences(store)); });
  {
    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open(kCutterListDomain, CDW_PreferencesStore::kScopeCurrentUser));
    std::int32_t total = 0;
    CDW_String first, model, current;
    EXPECT_TRUE(store.GetInt("total_cutters", &total));
    EXPECT_EQ(total, 2);
    EXPECT_TRUE(store.GetString("cutter0_company", first));
    EXPECT_STREQ(first.c_str(), "a");
    EXPECT_TRUE(store.GetString("cutter1_model", model));
    EXPECT_STREQ(model.c_str(), "Felmor");
    EXPECT_TRUE(store.GetString("cutter_current", current));
    EXPECT_STREQ(current.c_str(), "c");
  }
  configured->Clear(false);
  Load();
  EXPECT_EQ(Companies(*configured), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(CurrentCompany(), "c");

  // A shorter list without a current cutter leaves the old current key; it names a family that is
  // no longer configured, so the next start has no current cutter.
  ASSERT_TRUE(configured->Remove(Family("c"), false));
  ASSERT_TRUE(configured->SetCurrent(nullptr));
  WriteKeys([&](CDW_PreferencesStore& store) { EXPECT_TRUE(configured->SaveToPreferences(store)); });
  configured->Clear(false);
  Load();
  EXPECT_EQ(Companies(*configured), (std::vector<std::string>{"a"}));
  EXPECT_EQ(CurrentCompany(), "(none)");
}

// The model key brings each family's model back by the family's own name of it (maker 0 has no
// registry names); a name the family does not list, or an empty one, keeps the model it has.
TEST_F(CutterListPreferences, EachFamilyComesBackWithItsStoredModel) {
  for (const char* company : {"a", "b", "c"})
    for (const char* model : {"Tovel", "Quenra", "Harnel", "Dabrin", "Felmor"}) Family(company)->modelNames.emplace_back(model);
  Family("c")->makerCode = 10;
  Family("c")->modelIndex = 4;
  Family("a")->modelIndex = 3;  // maker 0: the registry names no model
  ASSERT_TRUE(configured->Add(Family("c")));
  ASSERT_TRUE(configured->Add(Family("a")));
  ASSERT_TRUE(configured->SetCurrent(Family("c")));
  WriteKeys([&](CDW_PreferencesStore& store) { EXPECT_TRUE(configured->SaveToPreferences(store)); });
  const std::string file = kolt::test::ReadFileBytes(home.PreferencesFile());
  EXPECT_NE(file.find("cutter0_model Dabrin"), std::string::npos) << file;
  EXPECT_NE(file.find("cutter1_model Felmor"), std::string::npos) << file;
  configured->Clear(false);
  Family("a")->modelIndex = 0;
  Family("c")->modelIndex = 0;
  Load();
  EXPECT_EQ(Family("a")->GetModelIndex(), 3);
  EXPECT_EQ(Family("c")->GetModelIndex(), 4);

  struct Case {
    const char* name;
    const char* model;  // null: no model key
  };
  for (const Case& c : {Case{"an unknown model", "Nothing"}, Case{"an empty model", ""}, Case{"no model key", nullptr}}) {
    SCOPED_TRACE(c.name);
    WriteKeys([&](CDW_PreferencesStore& store) {
      store.SetInt("total_cutters", 1);
      store.SetString("cutter0_company", "b");
      if (store.Has("cutter0_model")) store.Remove("cutter0_model");
      if (c.model) store.SetString("cutter0_model", c.model);
    });
    configured->Clear(false);
    Family("b")->modelIndex = 2;
    Load();
    EXPECT_EQ(Companies(*configured), std::vector<std::string>{"b"});
    EXPECT_EQ(Family("b")->GetModelIndex(), 2);
  }
}

TEST_F(CutterListPreferences, TheSettingsLoadAndSaveCarryTheConfiguredListAndThePrefsFiles) {
  RegisterCutterListSettings();
  ASSERT_TRUE(configured->Add(Family("b")));
  ASSERT_TRUE(configured->SetCurrent(Family("b")));
  ASSERT_TRUE(GetAppSettings().Save());
  CDW_FilePath prefsFolder;
  ASSERT_TRUE(GetCutterPrefsFolder(prefsFolder));
  const std::string prefsFile = prefsFolder.GetPosixText() + "/b.dat";
  EXPECT_NE(kolt::test::ReadFileBytes(prefsFile).find("<cutter_prefs c=\"b\""), std::string::npos);
  configured->Clear(false);
  home.Restart();
  ASSERT_TRUE(GetAppSettings().Load());
  EXPECT_EQ(Companies(*configured), (std::vector<std::string>{"b"}));
  EXPECT_EQ(CurrentCompany(), "b");
  SetCutterSettingsHooks({});
}

// --- Cutter list file -----------------------------------------------------------------------------

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

struct FileCase {
  const char* name;
  const char* bytes;  // null: no file
  bool result;
  std::vector<std::string> members;
  std::string current;
};

TEST_F(CutterLists, AListFileIsAppliedOnceAndNeverKept) {
  const FileCase cases[] = {
      {"two companies", "<r><cutters><cutter company=\"c\" model=\"x\"/><cutter company=\"a\"/></cutters></r>", true,
       {"a", "c"}, "a"},
      {"the same company twice", "<r><cutters><cutter company=\"b\"/><cutter company=\"b\"/></cutters></r>", true,
       {"b"}, "b"},
      {"unknown and missing companies are skipped",
       "<r><cutters><cutter company=\"zz\"/><cutter model=\"m\"/><other company=\"a\"/><cutter company=\"c\"/>"
       "</cutters></r>", true, {"c"}, "c"},
      {"only the first cutters element", "<r><cutters><cutter company=\"a\"/></cutters>"
       "<cutters><cutter company=\"b\"/></cutters></r>", true, {"a"}, "a"},
      {"no cutters element", "<r><other/></r>", true, {}, "(none)"},
      {"an empty root", "<r/>", true, {}, "(none)"},
      {"damaged", "<r><cutters><cutter company=\"a\"", false, {}, "(none)"},
      {"not xml", "\x01\x02 binary", false, {}, "(none)"},
      {"empty file", "", false, {}, "(none)"},
      {"no file", nullptr, false, {}, "(none)"},
  };
  kolt::test::TempDir dir;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    configured->Clear(false);
    const std::string path = dir.File("Init_Cutter.xml");
    if (c.bytes) {
      ASSERT_TRUE(kolt::test::WriteFileBytes(path, c.bytes));
    }
    EXPECT_EQ(configured->LoadFile(CDW_FilePath(path.c_str())), c.result);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(Companies(*configured), c.members);
    EXPECT_EQ(CurrentCompany(), c.current);
    EXPECT_EQ(GetCurrentCutter(), configured->GetCurrent());
  }
}

}  // namespace
