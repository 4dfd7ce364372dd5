/*
 * Checks the start-up data that lives outside any document: the registry of folder records, the
 * folders made from a record, and the small files an installer leaves behind. Each test creates a
 * temporary home first, so paths resolve inside it and files can be written, read and looked for
 * freely. A record is obtained, then its paths are filled, then its folders are created. The
 * installer file is read into global state, which is afterwards applied to a settings object; the
 * language file and hint pages work on the settings directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"
#include "tests/framework/StartupTestHome.h"

namespace {

// Follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
// Uses lstat so that the entry itself counts: a link whose target is gone still exists here, and a
// passed "does not exist" check means that nothing at all has that name.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(AppData, RegistryFindsCreatesAndTracksTheCurrentRecord) {
  kolt::test::StartupTestHome home;
  EXPECT_EQ(GetAppData(0), nullptr);
  EXPECT_EQ(GetCurrentAppData(), nullptr);
  TDW_AppData* first = GetOrCreateAppData(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetAppData(0), first);
  // The working folder's assets and test folders are set at creation; nothing else is.
  EXPECT_NE(first->paths[kAppFolderAssets].GetPosixText().find("_koltbeam/Assets"), std::string::npos);
  EXPECT_NE(first->paths[kAppFolderTest].GetPosixText().find("_koltbeam/dtest"), std::string::npos);
  EXPECT_TRUE(first->paths[kAppFolderUser].GetPosixText().empty());

  // A second id makes a second record and moves the current one to it.
  TDW_AppData* main = GetOrCreateAppData(1);
  EXPECT_NE(main, first);
  EXPECT_EQ(GetCurrentAppData(), main);
  // Looking a record up by its own id gives the same pointer that creation returned, so callers
  // may hold on to it while further records are added.
  EXPECT_EQ(GetAppData(1), main);
  EXPECT_EQ(GetAppData(0), first);  // id 0 is the first record
  EXPECT_EQ(GetAppData(7), nullptr);
  // For an id that is already there nothing new is made, but the record still becomes the current
  // one, as the next check shows.
  EXPECT_EQ(GetOrCreateAppData(0), first);
  EXPECT_EQ(GetCurrentAppData(), first);
}

TEST(AppData, CreatesTheFoldersOfTheRecord) {
  kolt::test::StartupTestHome home;
  TDW_AppData* record = GetOrCreateAppData(1);
  // Creation gives the record only its assets and test paths. The user folder path is still empty
  // until this call, so it has to come before the folders are created.
  FillAppDataPaths(*record);
  ASSERT_TRUE(CreateAppDataFolders(*record));
  const std::string user = home.File("Documents/Tarn Welde");
  // Searching backwards from position 0 can match only at the start, so this tests that the path
  // begins with the user folder and allows a trailing separator.
  EXPECT_EQ(record->paths[kAppFolderUser].GetPosixText().rfind(user, 0), 0u);
  for (const char* folder : {"Logs", "My Projects", "My Designs", "My Fonts", "My Patterns", "My Mats",
                             "Design Downloads", "Font Downloads", "Data/Favorites", "Data/KOLTBEAM/Prefs",
                             "Pens", "Gradients", "Line Styles", "Presets", "Presets_QEL_Engrave", "CutPlugins"})
    EXPECT_TRUE(IsFolder(user + "/" + folder)) << folder;
  // Palettes and Mats are never made here, nor the application and shared folders.
  EXPECT_FALSE(Exists(user + "/Palettes"));
  EXPECT_FALSE(Exists(user + "/Mats"));
  EXPECT_TRUE(IsFolder(record->paths[kAppFolderAssets].GetPosixText()));
  EXPECT_TRUE(IsFolder(record->paths[kAppFolderTest].GetPosixText()));
  EXPECT_FALSE(Exists(home.File("data/TarnWelde")));

  // The assets folder is emptied of files, its subfolders stay.
  const std::string assets = record->paths[kAppFolderAssets].GetPosixText();
  ASSERT_TRUE(kolt::test::WriteFileBytes(assets + "/a.png", "x"));
  // The folder is there to show that emptying does not descend or delete folders; the file beside
  // it shows that something was removed.
  ASSERT_EQ(mkdir((assets + "/keep").c_str(), 0700), 0);
  EXPECT_TRUE(EmptyFolder(record->paths[kAppFolderAssets]));
  EXPECT_FALSE(Exists(assets + "/a.png"));
  EXPECT_TRUE(IsFolder(assets + "/keep"));
}

// Failure is reported, but it is not rolled back: the assets folder is there afterwards although
// the call returned false, and the file in the way keeps its bytes.
TEST(AppData, AUserFolderThatCannotBeMadeStopsBeforeItsContents) {
  kolt::test::StartupTestHome home;
  TDW_AppData* record = GetOrCreateAppData(1);
  FillAppDataPaths(*record);
  // A file where the user folder belongs: no folder can be made there, whoever runs the test.
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("Documents/Tarn Welde"), "in the way"));
  EXPECT_FALSE(CreateAppDataFolders(*record));
  EXPECT_EQ(kolt::test::ReadFileBytes(home.File("Documents/Tarn Welde")), "in the way");
  EXPECT_TRUE(IsFolder(record->paths[kAppFolderAssets].GetPosixText()));
}

TEST(AppData, InstallerFileKindsAndUnits) {
  kolt::test::StartupTestHome home;
  struct Case {
    const char* name;
    const char* xml;  // null: no file
    // What ReadInstallerFile returns. It tells whether the file was there and well formed, not
    // whether a known kind was found, so a true result can go with kind 0.
    bool read;
    int kind, units;
  };
  // Kind and units are taken separately, and a value that is empty or unknown leaves its number as
  // it was. In the row with two elements the kind goes from 1 to 5, while the empty units stay 0.
  // An element counts below the root but not as the root itself. The row that is not well formed
  // keeps kind 0, although its "qel" element opens before the error.
  const Case cases[] = {
      {"missing", nullptr, false, 0, 0},
      {"qel in mm", R"(<x><kolt_install bundle="qel" units="mm" product="p" mat="m"/></x>)", true, 1, 1},
      {"capitals do not count", R"(<x><kolt_install bundle="QEL" units="CM"/></x>)", true, 0, 0},
      {"each kind", R"(<root><kolt_install bundle="marvid"/></root>)", true, 2, 0},
      {"tollent in cm", R"(<r><kolt_install bundle="tollent" units="cm"/></r>)", true, 3, 2},
      {"praskon", R"(<r><kolt_install bundle="praskon"/></r>)", true, 4, 0},
      {"the later element wins", R"(<r><kolt_install bundle="qel"/><kolt_install bundle="drefa" units=""/></r>)",
       true, 5, 0},
      {"other elements and empty values are ignored",
       R"(<r><install bundle="qel"/><kolt_install bundle="" units="mm"/></r>)", true, 0, 1},
      {"the root alone", R"(<kolt_install bundle="qel"/>)", true, 0, 0},
      {"not well formed", R"(<r><kolt_install bundle="qel"></r>)", false, 0, 0},
      {"empty file", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Kind and units are global, so without this the result of one row would show up in the next,
    // most of all in rows that expect 0.
    ResetInstallerState();
    const std::string path = home.File("Installer.xml");
    // Clears away the file of the row before, so that a row without text really has no file
    // wherever it stands in the table.
    std::remove(path.c_str());
    if (c.xml) {
      ASSERT_TRUE(kolt::test::WriteFileBytes(path, c.xml));
    }
    EXPECT_EQ(ReadInstallerFile(CDW_FilePath(path.c_str())), c.read) << c.name;
    EXPECT_EQ(GetInstallerKind(), c.kind) << c.name;
    EXPECT_EQ(GetInstallerUnits(), c.units) << c.name;
  }
}

TEST(AppData, InstallerKindAdjustsLimitsAndFirstRunDefaults) {
  kolt::test::StartupTestHome home;
  const std::string path = home.File("Installer.xml");
  // Resets, writes and reads anew so that each block below starts from its own kind. The ASSERT
  // macros return from this lambda alone, which is why it returns nothing; after a failure the
  // calling test goes on.
  auto read = [&](const char* bundle, const char* units) {
    ResetInstallerState();
    ASSERT_TRUE(kolt::test::WriteFileBytes(
        path, std::string("<r><kolt_install bundle=\"") + bundle + "\" units=\"" + units + "\"/></r>"));
    ASSERT_TRUE(ReadInstallerFile(CDW_FilePath(path.c_str())));
  };
  {
    read("tollent", "mm");
    TDW_AppSettings settings;  // first run
    // Needs the file to have been read already, since the kind comes from the global state. It
    // changes both the settings passed in and the mat limits, which are asked for separately.
    ApplyInstallerKind(settings);
    EXPECT_EQ(GetInstallerMatSizeLimits().maxWidth, 72000);
    EXPECT_EQ(GetInstallerMatSizeLimits().maxHeight, 196850);
    EXPECT_EQ(settings.lastMatXu, 1654);
    EXPECT_EQ(settings.lastMatYu, 1169);
    EXPECT_EQ(settings.lastMaterialWu, 1654);
    EXPECT_EQ(settings.lastMatUnits, 1);
    EXPECT_DOUBLE_EQ(settings.userGridHDistance, 3.937007874015748);
    EXPECT_EQ(settings.userGridHSubdivisions, 5);
  }
  {
    read("qel", "cm");
    TDW_AppSettings settings;
    // Default settings count as a first run. Clearing the flag stands for a user who already has
    // preferences, and those must survive: the threshold of 3 set next is still 3 afterwards.
    settings.firstRun = false;
    settings.simplifyThresh = 3;
    ApplyInstallerKind(settings);
    // The limits follow the kind even when it is not a first run; only the preferences are held
    // back.
    EXPECT_EQ(GetInstallerMatSizeLimits().maxWidth, 72050);
    EXPECT_EQ(GetInstallerMatSizeLimits().maxHeight, 590560);
    EXPECT_EQ(settings.lastMatUnits, 0);  // only on a first run
    EXPECT_EQ(settings.simplifyThresh, 3);
  }
  {
    read("drefa", "cm");
    TDW_AppSettings settings;
    settings.firstRun = false;
    ApplyInstallerKind(settings);
    EXPECT_EQ(settings.lastMatXu, 1654);  // always
    // For this kind the units from the file, cm, are written as 2 on a later run too, whereas
    // "qel" with the same units left them at 0 above.
    EXPECT_EQ(settings.lastMatUnits, 2);
    EXPECT_DOUBLE_EQ(settings.userGridHDistance, 6.0);  // grid only on a first run
    EXPECT_EQ(GetInstallerMatSizeLimits().maxWidth, 72000);
  }
}

TEST(AppData, LanguageFileSetsTheCodeAndIsDeleted) {
  kolt::test::StartupTestHome home;
  struct Case {
    const char* text;
    const char* code;
  };
  // The code is the text up to the first semicolon, in capitals and cut to four characters:
  // "spanish" becomes "SPAN" and "it;extra" becomes "IT". An empty file is still an answer and
  // clears the preference.
  const Case cases[] = {{"fr;", "FR"}, {"de", "DE"}, {"spanish", "SPAN"}, {"", ""}, {"it;extra", "IT"}};
  const std::string path = home.File("Setup_Lang.xml");
  for (const Case& c : cases) {
    TDW_AppSettings settings;
    // A value that none of the rows expects, so a file that was ignored could not pass.
    settings.langCode = "NL";
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, c.text));
    ReadLanguageFile(CDW_FilePath(path.c_str()), settings);
    EXPECT_STREQ(settings.langCode.GetText(), c.code) << c.text;
    EXPECT_FALSE(Exists(path)) << c.text;
  }
  TDW_AppSettings settings;
  settings.langCode = "NL";
  // The last round of the loop has deleted the file, so this call finds none. That differs from
  // the empty file, which replaces "NL" with nothing.
  ReadLanguageFile(CDW_FilePath(path.c_str()), settings);  // missing: the preference stays
  EXPECT_STREQ(settings.langCode.GetText(), "NL");
}

TEST(AppData, HintPagesUseOnlyKnownLanguageCodes) {
  kolt::test::StartupTestHome home;
  const CDW_FilePath folder(home.File("hints").c_str());
  ASSERT_EQ(mkdir(home.File("hints").c_str(), 0700), 0);
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("hints/general_DE.html"), "<p/>"));
  // Put beside the hints folder, not in it. Pasted into the file name, the code "/../../secret"
  // would give hints/general_/../../secret.html, which leads to this file.
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("secret.html"), "x"));
  struct Case {
    const char* code;
    const char* name;
  };
  // The page name gets a suffix when the code is known and such a page exists; otherwise it falls
  // back to general.html. Only the German page is written above, so DE alone gets its own name.
  const Case cases[] = {
      {"", "general.html"},   {"EN", "general.html"},     {"FR", "general.html"},  // no French page
      {"DE", "general_DE.html"}, {"/../../secret", "general.html"}, {"XX", "general.html"},
  };
  for (const Case& c : cases) {
    TDW_AppSettings settings;
    settings.langCode = c.code;
    CDW_FilePath out;
    GetHintPagePath("general", folder, settings, out);
    EXPECT_EQ(out.GetPosixText(), home.File("hints/") + c.name) << c.code;
  }
}
