/*
 * Checks where the program finds or creates its folders, and what its file operations do there,
 * without touching the real user's files. SetUp points the home and XDG variables into a fresh
 * folder and TearDown puts the old values back, so the code under test resolves its paths inside
 * root_. The tests then cover the user folders, the temporary folder with its fallback, the Trash,
 * alias files and the places around the application.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/CDW_FilePath.h"
#include "platform/SpecialFolders.h"
#include "tests/support/TempDir.h"

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// Points HOME and the XDG folders into a fresh folder so that nothing real is touched.
class SpecialFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // The flag tells an unset variable from an empty one, which need different treatment on the
      // way back.
      saved_.emplace_back(v ? v : "", v != nullptr);
    }
    setenv("HOME", root_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", root_.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", root_.File("config").c_str(), 1);
    runtime_ = root_.File("run");
    // Private from the start: the temporary folder test relies on it being accepted and later
    // loosens the mode.
    mkdir(runtime_.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    // Cleared so that the user-dirs file or the default decides, not a value from the tester's
    // session.
    unsetenv("XDG_DESKTOP_DIR");
    unsetenv("XDG_DOCUMENTS_DIR");
  }
  void TearDown() override {
    // Relies on saved_ having the same order as kNames.
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i].second) setenv(kNames[i], saved_[i].first.c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }

  // A variable changed by a test must be listed here to be restored. TMPDIR is included for the
  // temporary folder test; KOLT_RESOURCE_DIR is restored by the test that sets it.
  static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                           "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "TMPDIR"};
  TempDir root_;
  std::string runtime_;
  std::vector<std::pair<std::string, bool>> saved_;
};

bool IsDir(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link to a folder does not count as a folder.
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST_F(SpecialFolders, DesktopAndApplicationSupportAreMadeInTheUserFolders) {
  CDW_FilePath p;
  ASSERT_TRUE(p.SetToDesktop());
  // Folders are reported with a closing slash, items without one.
  EXPECT_EQ(p.GetPosixText(), root_.File("Desktop") + "/");
  EXPECT_TRUE(IsDir(root_.File("Desktop")));
  ASSERT_TRUE(p.SetToDesktopItem("x.svg"));
  EXPECT_EQ(p.GetPosixText(), root_.File("Desktop") + "/x.svg");

  // The user-dirs file names another Desktop.
  mkdir(root_.File("config").c_str(), 0700);
  // The comment line must be skipped and $HOME replaced by the test's home folder.
  WriteFileBytes(root_.File("config/user-dirs.dirs"), "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  ASSERT_TRUE(p.SetToDesktop());
  EXPECT_EQ(p.GetPosixText(), root_.File("Schreibtisch") + "/");

  ASSERT_TRUE(p.SetToApplicationSupportItem("koltbeam", 7));  // unknown domains mean the user's
  EXPECT_EQ(p.GetPosixText(), root_.File("data") + "/koltbeam");
  ASSERT_TRUE(p.SetToApplicationSupport(2));
  EXPECT_EQ(p.GetPosixText(), root_.File("data") + "/");
  // Domain 0 is the system-wide place, domain 2 above the user's own.
  EXPECT_TRUE(p.SetToApplicationSupport(0));
  EXPECT_EQ(p.GetPosixText(), "/usr/share/");
  EXPECT_FALSE(p.SetToSpecialFolderItem("x", FourCharCode("zzzz"), 2));
}

TEST_F(SpecialFolders, TemporaryFolderIsPrivate) {
  // Creates the folder as well as setting the name, as the next check shows.
  ASSERT_TRUE(SetProgramFolderName("work"));
  EXPECT_TRUE(IsDir(runtime_ + "/koltbeam/work"));
  struct stat st;
  ASSERT_EQ(stat((runtime_ + "/koltbeam").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  CDW_FilePath p;
  // With true the item goes into the program folder "work", with false directly into koltbeam.
  ASSERT_TRUE(p.SetToTemporaryItem("a.png", true));
  EXPECT_EQ(p.GetPosixText(), runtime_ + "/koltbeam/work/a.png");
  ASSERT_TRUE(p.SetToTemporaryItem("b", false));
  EXPECT_EQ(p.GetPosixText(), runtime_ + "/koltbeam/b");
  EXPECT_EQ(GetLastFileError(), 0);

  // A runtime folder open to others is not used; the fallback must be private too.
  chmod(runtime_.c_str(), 0755);
  setenv("TMPDIR", root_.File("tmp").c_str(), 1);
  mkdir(root_.File("tmp").c_str(), 01777);
  // The user id in the name keeps users apart in a shared temporary folder.
  const std::string fallback = root_.File("tmp") + "/koltbeam-" + std::to_string(getuid());
  // The link leads to a folder that does belong to the user, so checking just its target would
  // wrongly accept it.
  ASSERT_EQ(symlink(root_.path().c_str(), fallback.c_str()), 0);  // planted by someone else
  EXPECT_FALSE(p.SetToTemporaryItem("c", false));
  EXPECT_EQ(GetLastFileError(), permErr);
  unlink(fallback.c_str());
  // With the link gone, the same request succeeds and gives a path in the fallback folder.
  ASSERT_TRUE(p.SetToTemporaryItem("c", false));
  EXPECT_EQ(p.GetPosixText(), fallback + "/c");
  // The name is not part of the fixture, so it is cleared here for the tests that follow.
  SetProgramFolderName("");
}

TEST_F(SpecialFolders, MoveToTrashFollowsTheFreedesktopLayout) {
  // Spaces, quotes and percent signs stay as they are in the file name but must be escaped in the
  // info file.
  const std::string name = "odd \"name\" %.txt";
  WriteFileBytes(root_.File(name), "trash me");
  CDW_FilePath item(root_.File(name).c_str());
  ASSERT_TRUE(item.MoveToTrash());
  EXPECT_FALSE(item.Exists());
  const std::string trash = root_.File("data") + "/Trash";
  EXPECT_EQ(ReadFileBytes(trash + "/files/" + name), "trash me");
  const std::string info = ReadFileBytes(trash + "/info/" + name + ".trashinfo");
  // The group header has to open the file, with Path directly below it.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
  EXPECT_NE(info.find("odd%20%22name%22%20%25.txt\n"), std::string::npos);
  EXPECT_NE(info.find("DeletionDate="), std::string::npos);

  // A second item of the same name gets its own name in the Trash.
  WriteFileBytes(root_.File(name), "again");
  ASSERT_TRUE(CDW_FilePath(root_.File(name).c_str()).MoveToTrash());
  // The number goes in front of the extension, so the file keeps its type; the first item is left
  // as it was.
  EXPECT_EQ(ReadFileBytes(trash + "/files/odd \"name\" %.2.txt"), "again");
  EXPECT_EQ(ReadFileBytes(trash + "/files/" + name), "trash me");
  EXPECT_FALSE(CDW_FilePath(root_.File("missing").c_str()).MoveToTrash());
}

TEST_F(SpecialFolders, AliasFilesAreLinks) {
  WriteFileBytes(root_.File("target.txt"), "t");
  const CDW_FilePath target(root_.File("target.txt").c_str());
  const CDW_FilePath alias(root_.File("alias.txt").c_str());
  // The object is the target, the argument the place where the link is made.
  ASSERT_TRUE(target.MakeAliasFile(alias));
  EXPECT_TRUE(alias.IsAlias());
  CDW_FilePath resolved;
  ASSERT_TRUE(alias.ResolveAlias(resolved));
  EXPECT_EQ(resolved.GetPosixText(), root_.File("target.txt"));
  // An item at the alias path already: no new alias, and a failure.
  WriteFileBytes(root_.File("taken"), "x");
  // An existing file must keep its content instead of being replaced by the link.
  EXPECT_FALSE(target.MakeAliasFile(CDW_FilePath(root_.File("taken").c_str())));
  EXPECT_EQ(ReadFileBytes(root_.File("taken")), "x");
  // A target that does not exist is refused, so no dangling link is made.
  EXPECT_FALSE(CDW_FilePath(root_.File("none").c_str()).MakeAliasFile(CDW_FilePath(root_.File("a2").c_str())));
  EXPECT_FALSE(CDW_FilePath(root_.File("none").c_str()).OpenInFinder());
  EXPECT_FALSE(CDW_FilePath(root_.File("none").c_str()).LaunchApplication());
}

TEST_F(SpecialFolders, ApplicationPlaces) {
  CDW_FilePath bundle, folder, sibling;
  ASSERT_TRUE(bundle.SetToApplicationBundle());
  EXPECT_TRUE(bundle.Exists());
  ASSERT_TRUE(folder.SetToApplicationFolder());
  // The parent text is asked for without a closing slash, and the application folder is reported
  // the same way.
  EXPECT_EQ(folder.GetPosixText(), bundle.GetParentPathText(false));
  ASSERT_TRUE(sibling.SetToApplicationSiblingItem("x", true));
  EXPECT_EQ(sibling.GetPosixText(), folder.GetPosixText() + "/x");

  // Resources: the folder that holds English.lproj, else unchanged.
  const char* saved = std::getenv("KOLT_RESOURCE_DIR");
  // Copied at once, because the pointer from getenv may become invalid when setenv changes the
  // variable.
  const std::string keep = saved ? saved : "";
  mkdir(root_.File("res").c_str(), 0755);
  setenv("KOLT_RESOURCE_DIR", root_.File("res").c_str(), 1);
  CDW_FilePath res("/unchanged");
  // Returns true although nothing was found, so the path has to be compared to notice it;
  // SetToBundleResource below does report failure.
  EXPECT_TRUE(res.SetToResourcesFolder());
  EXPECT_EQ(res.GetPosixText(), "/unchanged");
  EXPECT_FALSE(res.SetToBundleResource("icon.png"));
  mkdir(root_.File("res/English.lproj").c_str(), 0755);
  // An empty file will do, as only its presence matters.
  WriteFileBytes(root_.File("res/icon.png"), "");
  EXPECT_TRUE(res.SetToResourcesFolder());
  EXPECT_EQ(res.GetPosixText(), root_.File("res") + "/");
  ASSERT_TRUE(res.SetToBundleResource("icon.png"));
  EXPECT_EQ(res.GetPosixText(), root_.File("res/icon.png"));
  // Put back by hand, since TearDown does not know this variable.
  if (saved) setenv("KOLT_RESOURCE_DIR", keep.c_str(), 1);
  else unsetenv("KOLT_RESOURCE_DIR");
}
