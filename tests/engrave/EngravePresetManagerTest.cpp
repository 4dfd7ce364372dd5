// The preset manager: the combined list (factory, working, user), selection by pointer, index and
// name, loading a model's folder tree, and removing user presets with their files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// A settings text the reader takes, with its MARK_MODE.
std::string ManagerPresetText(int markMode) {
  // The sections matter to the reader: in the folder test a file without [VERSION] and MARK_MODE
  // is not loaded.
  return "[VERSION]\n[OPTION]\nMARK_MODE=" + std::to_string(markMode) + "\n[PEN]\n[ADVANCE]\n[PAPER]\n";
}

// Relies on GetPresetByIndex returning null just past the last preset, which ends the loop. The
// working preset's name is part of the result.
std::vector<std::string> ManagerListNames(const CDW_KoltEngravePresetManager& manager) {
  std::vector<std::string> names;
  for (int i = 0; manager.GetPresetByIndex(i); ++i) names.emplace_back(manager.GetPresetByIndex(i)->name.c_str());
  return names;
}

// The preset names the manager as its owner but is in none of its lists until it is passed to
// AddFactoryPreset or InsertUserPreset. The tests do not delete it after that.
CDW_KoltEngravePreset* ManagerNewPreset(CDW_KoltEngravePresetManager& manager, const char* name) {
  return new CDW_KoltEngravePreset(name, &manager);
}

// Uses lstat so that a link counts as existing by itself, whatever its target.
bool ManagerFileExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Combined indexes run over the factory presets, then the one working preset, then the user
// presets. Users sort in descending order ignoring case: a plain byte comparison would put
// "Banana" after "apple", because capitals have lower codes.
TEST(EngravePresetManager, CombinedListIsFactoryWorkingThenUsersDescending) {
  CDW_KoltEngravePresetManager manager("", nullptr);
  // Despite its name, GetCurrentPresetIndex returns the preset itself and hands the index out
  // through an optional pointer. A new manager starts on its working preset.
  EXPECT_EQ(manager.GetCurrentPresetIndex(), manager.GetWorkingPreset());
  manager.GetWorkingPreset()->name = "working";
  ASSERT_TRUE(manager.AddFactoryPreset(ManagerNewPreset(manager, "< Original Settings >"), false));
  for (const char* name : {"apple", "cherry", "Banana"}) ASSERT_TRUE(manager.InsertUserPreset(ManagerNewPreset(manager, name)));
  EXPECT_EQ(ManagerListNames(manager),
            (std::vector<std::string>{"< Original Settings >", "working", "cherry", "Banana", "apple"}));
  EXPECT_TRUE(manager.GetPresetByIndex(0)->isFactory);
  EXPECT_FALSE(manager.GetPresetByIndex(2)->isFactory);
  EXPECT_EQ(manager.GetPresetByIndex(-1), nullptr);
  EXPECT_EQ(manager.GetPresetByIndex(5), nullptr);

  // Equal names ignoring case: the newcomer goes after them.
  CDW_KoltEngravePreset* upper = ManagerNewPreset(manager, "BANANA");
  manager.InsertUserPreset(upper);
  // The list is now the factory preset, working, cherry, Banana, BANANA, apple, so the newcomer is
  // at index 4.
  EXPECT_EQ(manager.GetPresetByIndex(4), upper);
  EXPECT_FALSE(manager.InsertUserPreset(nullptr));
  EXPECT_FALSE(manager.AddFactoryPreset(nullptr, true));
}

TEST(EngravePresetManager, SelectionByPointerIndexAndName) {
  CDW_KoltEngravePresetManager manager("", nullptr);
  manager.AddFactoryPreset(ManagerNewPreset(manager, "f0"), false);
  manager.AddFactoryPreset(ManagerNewPreset(manager, "f1"), false);
  manager.InsertUserPreset(ManagerNewPreset(manager, "wood"));
  manager.InsertUserPreset(ManagerNewPreset(manager, "acrylic"));
  // F and U are the numbers of factory and user presets added above. The working preset is
  // therefore at index F = 2, "wood" at 3 and "acrylic" at 4.
  const int F = 2, U = 2;
  struct Row {
    int select;
    // The last three rows are out of range (-1, 5 and 1000); each falls back to the working preset
    // instead of keeping the earlier selection.
    int expected;  // combined index of the current preset afterwards
  } rows[] = {{0, 0}, {1, 1}, {F, F}, {F + 1, F + 1}, {F + U, F + U}, {-1, F}, {F + U + 1, F}, {1000, F}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.select);
    manager.SelectPresetByIndex(row.select);
    // -7 is no valid index, so a call that failed to write the index would show.
    int index = -7;
    EXPECT_EQ(manager.GetCurrentPresetIndex(&index), manager.GetPresetByIndex(row.expected));
    EXPECT_EQ(index, row.expected);
  }

  // Names this manager as owner but is never added, so selecting it must fall back to the working
  // preset: being in the lists counts, not the owner field.
  CDW_KoltEngravePreset stranger("stranger", &manager);
  manager.SelectPreset(manager.GetPresetByIndex(3));
  EXPECT_EQ(manager.GetCurrentPresetIndex(), manager.GetPresetByIndex(3));
  manager.SelectPreset(&stranger);
  EXPECT_EQ(manager.GetCurrentPresetIndex(), manager.GetWorkingPreset());
  // Moves the selection away from the working preset first; otherwise the fallback on null could
  // not be told from no change.
  manager.SelectPreset(manager.GetPresetByIndex(3));
  manager.SelectPreset(nullptr);
  EXPECT_EQ(manager.GetCurrentPresetIndex(), manager.GetWorkingPreset());

  int index = -7;
  // The search ignores case and reports the combined index, not the position among the users:
  // "wood" is the first user preset but has index 3.
  EXPECT_EQ(manager.FindUserPresetByName("WOOD", &index), manager.GetPresetByIndex(F + 1));
  EXPECT_EQ(index, F + 1);
  EXPECT_EQ(manager.FindUserPresetByName("Acrylic", &index), manager.GetPresetByIndex(F + 2));
  EXPECT_EQ(index, F + 2);
  EXPECT_EQ(manager.FindUserPresetByName("f0"), nullptr);  // factory presets are not searched
  EXPECT_EQ(manager.FindUserPresetByName(manager.GetWorkingPreset()->name.c_str()), nullptr);
  EXPECT_EQ(manager.FindUserPresetByName(nullptr), nullptr);
}

TEST(EngravePresetManager, DefaultFactoryPresetAndClear) {
  CDW_KoltEngravePresetManager manager("", nullptr);
  CDW_KoltEngravePreset* factory = ManagerNewPreset(manager, "< Original Settings >");
  // Cleared on purpose, to show that AddFactoryPreset sets the flag itself.
  factory->isFactory = false;
  factory->MARK_MODE = 2;
  factory->FIELD_X = 18.0;
  // Passing true makes the preset current and copies its values into the working preset. The
  // working preset keeps a name of its own.
  ASSERT_TRUE(manager.AddFactoryPreset(factory, true));
  EXPECT_TRUE(factory->isFactory);
  EXPECT_EQ(manager.GetCurrentPresetIndex(), factory);
  EXPECT_EQ(manager.GetWorkingPreset()->MARK_MODE, 2);
  EXPECT_EQ(manager.GetWorkingPreset()->FIELD_X, 18.0);
  EXPECT_STRNE(manager.GetWorkingPreset()->name.c_str(), "< Original Settings >");

  manager.InsertUserPreset(ManagerNewPreset(manager, "u"));
  // The current preset is the factory one, which goes away here, so the selection has to move to
  // the working preset.
  manager.Clear();
  EXPECT_EQ(manager.GetFactoryPresetCount(), 0);
  EXPECT_EQ(manager.GetUserPresetCount(), 0);
  EXPECT_EQ(manager.GetCurrentPresetIndex(), manager.GetWorkingPreset());
  EXPECT_EQ(manager.GetWorkingPreset()->MARK_MODE, 2);  // the working values stay
}

// Three of the files written are expected to load. The extension matches in any case (.gl, .GL,
// .Gl), subfolders are searched, and files with another extension or unreadable content are passed
// over without failing the load.
TEST(EngravePresetManager, LoadFolderReadsTheTreeInNameOrder) {
  TempDir dir;
  const std::string model = dir.File("Model");
  ASSERT_EQ(::mkdir(model.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((model + "/sub").c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(model + "/a.gl", ManagerPresetText(1)));
  ASSERT_TRUE(WriteFileBytes(model + "/b.GL", ManagerPresetText(2)));
  ASSERT_TRUE(WriteFileBytes(model + "/c.txt", ManagerPresetText(3)));
  ASSERT_TRUE(WriteFileBytes(model + "/four.GL", "[OPTION]\n[PEN]\n[ADVANCE]\n[PAPER]\n"));
  // The length is given because the text starts with a zero byte, which would otherwise end the
  // string at once.
  ASSERT_TRUE(WriteFileBytes(model + "/junk.GL", std::string("\x00\xff[\n=\n", 6)));
  ASSERT_TRUE(WriteFileBytes(model + "/sub/d.Gl", ManagerPresetText(3)));
  // A link to a folder elsewhere is not followed.
  const std::string outside = dir.File("outside");
  ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(outside + "/e.GL", ManagerPresetText(0)));
  ASSERT_EQ(::symlink(outside.c_str(), (model + "/linked").c_str()), 0);
  // This link leads back to the model folder; following it would read the same files over and
  // over.
  ASSERT_EQ(::symlink(model.c_str(), (model + "/sub/loop").c_str()), 0);

  CDW_KoltEngravePresetManager manager("", nullptr);
  // These two presets are there to be dropped: loading with true must empty both the factory and
  // the user list.
  manager.AddFactoryPreset(ManagerNewPreset(manager, "factory"), false);
  manager.InsertUserPreset(ManagerNewPreset(manager, "earlier"));
  ASSERT_TRUE(manager.LoadFolder(CDW_FilePath(model.c_str()), true));
  EXPECT_EQ(manager.GetFactoryPresetCount(), 0);
  ASSERT_EQ(manager.GetUserPresetCount(), 3);
  const int F = 0;
  // Names come from the file name without folder or extension, so sub/d.Gl becomes "d" and sorts
  // first in the descending order.
  const char* const names[] = {"d", "b", "a"};
  const int modes[] = {3, 2, 1};
  for (int j = 0; j < 3; ++j) {
    CDW_KoltEngravePreset* preset = manager.GetPresetByIndex(F + 1 + j);
    EXPECT_STREQ(preset->name.c_str(), names[j]);
    EXPECT_EQ(preset->MARK_MODE, modes[j]);
    EXPECT_FALSE(preset->isFactory);
    EXPECT_EQ(preset->owner, &manager);
  }
  EXPECT_EQ(manager.GetPresetByIndex(F + 1)->filePath.GetPosixText(), model + "/sub/d.Gl");
  EXPECT_EQ(manager.GetFolder().GetPosixText(), model);

  // Without clearing, a second folder adds to the list.
  const std::string other = dir.File("Other");
  ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(other + "/z.GL", ManagerPresetText(0)));
  ASSERT_TRUE(manager.LoadFolder(CDW_FilePath(other.c_str()), false));
  EXPECT_EQ(manager.GetUserPresetCount(), 4);
  // Index 1 is the first user place, as no factory presets are left; "z" sorts ahead of the three
  // loaded before.
  EXPECT_STREQ(manager.GetPresetByIndex(1)->name.c_str(), "z");

  // A missing folder changes nothing, not even the folder.
  EXPECT_FALSE(manager.LoadFolder(CDW_FilePath(dir.File("missing").c_str()), true));
  EXPECT_EQ(manager.GetUserPresetCount(), 4);
  EXPECT_EQ(manager.GetFolder().GetPosixText(), other);
}

// Writes the same two names in opposite order, since the order in which a folder lists its files
// may depend on how they were created. It needs a file system that tells case apart, or the second
// write would replace the first file.
TEST(EngravePresetManager, NamesEqualIgnoringCaseLoadInTheSameOrderOnEveryMachine) {
  std::vector<std::vector<std::string>> outcomes;
  for (bool upperFirst : {true, false}) {
    TempDir dir;
    const char* first = upperFirst ? "WOOD.GL" : "wood.GL";
    const char* second = upperFirst ? "wood.GL" : "WOOD.GL";
    ASSERT_TRUE(WriteFileBytes(dir.File(first), ManagerPresetText(1)));
    ASSERT_TRUE(WriteFileBytes(dir.File(second), ManagerPresetText(2)));
    CDW_KoltEngravePresetManager manager("", nullptr);
    ASSERT_TRUE(manager.LoadFolder(CDW_FilePath(dir.path().c_str()), true));
    // Only names are compared between the two runs. The contents go with the order of writing, so
    // MARK_MODE differs for the same name.
    outcomes.push_back(ManagerListNames(manager));
  }
  ASSERT_EQ(outcomes[0].size(), 3u);
  EXPECT_EQ(outcomes[0], outcomes[1]);
  EXPECT_EQ(outcomes[0][1], "WOOD");  // byte order: upper case first, the later one after it
  EXPECT_EQ(outcomes[0][2], "wood");
}

TEST(EngravePresetManager, RemoveUserPresetDeletesOnlyFilesOfTheModelFolder) {
  TempDir dir;
  const std::string model = dir.File("Model");
  ASSERT_EQ(::mkdir(model.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((model + "/sub").c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(model + "/mine.GL", ManagerPresetText(1)));
  ASSERT_TRUE(WriteFileBytes(model + "/sub/nested.GL", ManagerPresetText(1)));
  ASSERT_TRUE(WriteFileBytes(model + "/kept.GL", ManagerPresetText(1)));
  const std::string elsewhere = dir.File("elsewhere.GL");
  ASSERT_TRUE(WriteFileBytes(elsewhere, ManagerPresetText(1)));

  CDW_KoltEngravePresetManager manager("", nullptr);
  ASSERT_TRUE(manager.LoadFolder(CDW_FilePath(model.c_str()), true));
  ASSERT_EQ(ManagerListNames(manager), (std::vector<std::string>{manager.GetWorkingPreset()->name.c_str(), "nested",
                                                                   "mine", "kept"}));
  // A settings file loaded from elsewhere into a user preset gives it that path.
  CDW_KoltEngravePreset* kept = manager.GetPresetByIndex(3);
  // Reading the file also renames the preset: it is looked up as "elsewhere" below. No preset
  // refers to kept.GL any more, so that file must survive.
  ASSERT_TRUE(ReadLaserSettings(*kept, CDW_FilePath(elsewhere.c_str())));
  // So does a path that climbs out of the folder.
  CDW_KoltEngravePreset* climbing = ManagerNewPreset(manager, "climbing");
  // As text this path begins with the model folder, but it resolves to the file beside it.
  // Comparing prefixes without resolving the dots would delete a file outside the folder.
  climbing->filePath.SetPath((model + "/sub/../../elsewhere.GL").c_str());
  manager.InsertUserPreset(climbing);

  EXPECT_FALSE(manager.RemoveUserPreset(-1));
  EXPECT_FALSE(manager.RemoveUserPreset(manager.GetUserPresetCount()));

  struct Row {
    const char* name;
    std::string file;
    bool fileDeleted;
  } rows[] = {
      {"mine", model + "/mine.GL", true},
      {"nested", model + "/sub/nested.GL", true},
      {"elsewhere", elsewhere, false},
      {"climbing", elsewhere, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CDW_KoltEngravePreset* preset = manager.FindUserPresetByName(row.name);
    ASSERT_NE(preset, nullptr);
    manager.SelectPreset(preset);
    int index = -1;
    manager.GetCurrentPresetIndex(&index);
    const int count = manager.GetUserPresetCount();
    // RemoveUserPreset counts from the first user preset, so the factory presets and the one
    // working preset are taken off the combined index: with no factory presets, combined index 3
    // is user index 2.
    EXPECT_TRUE(manager.RemoveUserPreset(index - manager.GetFactoryPresetCount() - 1));
    EXPECT_EQ(manager.GetUserPresetCount(), count - 1);
    EXPECT_EQ(manager.FindUserPresetByName(row.name), nullptr);
    // Each row selects the preset before removing it, so the selection must not stay on a preset
    // that is gone.
    EXPECT_EQ(manager.GetCurrentPresetIndex(), manager.GetWorkingPreset());
    EXPECT_EQ(ManagerFileExists(row.file), !row.fileDeleted);
  }
  EXPECT_TRUE(ManagerFileExists(model + "/kept.GL"));
  // Three presets were loaded and one inserted; the four rows remove them all.
  EXPECT_EQ(manager.GetUserPresetCount(), 0);
}

TEST(EngravePresetManager, RemovingAPresetWhoseFileIsGoneStillRemovesIt) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("gone.GL"), ManagerPresetText(1)));
  ASSERT_TRUE(WriteFileBytes(dir.File("other.GL"), ManagerPresetText(1)));
  CDW_KoltEngravePresetManager manager("", nullptr);
  ASSERT_TRUE(manager.LoadFolder(CDW_FilePath(dir.path().c_str()), true));
  // The file disappears after loading, so there is nothing left to delete; the call must still
  // succeed and take the preset off the list.
  ASSERT_EQ(::unlink(dir.File("gone.GL").c_str()), 0);
  CDW_KoltEngravePreset* other = manager.FindUserPresetByName("other");
  manager.SelectPreset(other);
  ASSERT_TRUE(manager.RemoveUserPreset(1));  // "other" first, then "gone"
  EXPECT_EQ(manager.GetUserPresetCount(), 1);
  EXPECT_EQ(manager.GetCurrentPresetIndex(), other);  // removing another preset keeps the selection
  EXPECT_EQ(ReadFileBytes(dir.File("other.GL")), ManagerPresetText(1));
}

TEST(EngravePresetManager, ModelFolderInTheUserDataFolder) {
  EXPECT_EQ(CDW_KoltEngravePresetManager::ModelPresetFolder(CDW_FilePath("/home/u/.local/share"), "Brisa").GetPosixText(),
            "/home/u/.local/share/Presets_QEL_Engrave/Brisa");
  // The base folder ends in a slash here, yet the joined path must have just one separator.
  EXPECT_EQ(CDW_KoltEngravePresetManager::ModelPresetFolder(CDW_FilePath("/data/"), "Calvo").GetPosixText(),
            "/data/Presets_QEL_Engrave/Calvo");
}

}  // namespace
