// The add/rename folder and rename file dialogs of the library views, driven as a user would:
// typed names that are refused (each with its alert, the dialog staying open), names that clash,
// case-only renames, and names that would reach outside the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/entries/CDW_KoltSvgFolderDialogs.h"
#include "tests/support/TempDir.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// What one run of a name dialog showed and answered.
struct NameRun {
  std::int32_t result = 0;
  // Content of the edit field before anything is typed: empty when adding, the current name when
  // renaming.
  std::string shownName;
  std::vector<std::string> texts;  // what the dialog showed
  std::vector<std::string> alert;  // texts of the refusal alert, empty when none came
};

// Gives each test a fresh Library folder on disk holding Flowers (with rose.svg and tulip.svg) and
// Trees. Run drives one dialog from opening to closing and returns what it saw, so the tests
// themselves are tables of typed names and expected outcomes.
class FolderNameDialogs : public testing::Test {
 protected:
  void SetUp() override {
    // Both have to be in place before a test opens its first dialog.
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    library = temp.File("Library");
    ASSERT_EQ(mkdir(library.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((library + "/Flowers").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((library + "/Trees").c_str(), 0700), 0);
    ASSERT_TRUE(WriteFileBytes(library + "/Flowers/rose.svg", "<svg/>"));
    ASSERT_TRUE(WriteFileBytes(library + "/Flowers/tulip.svg", "<svg/>"));
  }
  void TearDown() override {
    // Queued answers go first so that none can fire during the teardown, and windows are disposed
    // of before the bundle closes.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Types the name and presses OK; a refusal alert is recorded and answered, and a dialog that
  // then stays open is cancelled.
  template <typename Dialog>
  NameRun Run(Dialog& dialog, const char* window, std::int32_t dialogId, const std::string& name) {
    NameRun run;
    // DoModal returns only when the dialog has ended, so the user's actions are queued beforehand
    // and run from inside it.
    TestQueueModalAnswer([&run, &name, dialogId](WindowRef w) {
      ControlRef control = nullptr;
      // The edit field carries the dialog's own id as the second half of its control id, which
      // lets one function serve both dialogs.
      const ControlID id{FourCC("eNam"), dialogId};
      ASSERT_EQ(GetControlByID(w, &id, &control), noErr);
      CDW_ControlEditBox box;
      ASSERT_TRUE(box.Attach(control));
      run.shownName = box.GetWholeText();
      run.texts = TestWindowTexts(w);
      box.SetText(name.c_str(), false);
      // Queued before OK is pressed, because a refusal alert opens and waits within that press. If
      // the name is accepted, this answer stays unused.
      TestQueueModalAnswer([&run](WindowRef alert) {
        run.alert = TestWindowTexts(alert);
        TestHitControlByID(alert, FourCC("ok  "));
      });
      TestHitControlByID(w, FourCC("ok  "));
      // An accepted name has closed the window by now. Pressing Cancel on one still open ends the
      // loop, so a refused name shows up as kDialogResultCancel.
      if (IsWindowVisible(w)) TestHitControlByID(w, FourCC("not!"));
    });
    run.result = dialog.DoModal(nullptr, window, nullptr, dialogId);
    // Removes an alert answer that was not needed. It refers to the local run and would otherwise
    // be called by a later dialog after this function has returned.
    TestClearModalAnswers();
    return run;
  }
  // Looks for the string anywhere inside a text, so an alert may put other words around it;
  // ShowsText wants the whole text to match.
  static bool Shows(const std::vector<std::string>& texts, int stringId) {
    const std::string wanted = CDW_String(stringId).GetText();
    for (const std::string& text : texts)
      if (text.find(wanted) != std::string::npos) return true;
    return false;
  }
  static bool ShowsText(const std::vector<std::string>& texts, const char* wanted) {
    for (const std::string& text : texts)
      if (text == wanted) return true;
    return false;
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(library + "/" + relative); }

  TempDir temp;
  std::string library;
};

TEST_F(FolderNameDialogs, AddingAFolder) {
  struct Case {
    const char* what;
    std::string name;
    int alert;  // 0: accepted
  };
  const Case cases[] = {
      {"new name", "Leaves", 0},      {"empty", "", 3035},
      {"existing", "Trees", 3036},    {"a path", "../Escaped", 3035},
      {"a nested path", "a/b", 3035}, {"dot", ".", 3035},
      {"dot dot", "..", 3035},        {"too long", std::string(256, 'n'), 3035},
  };
  // The parent entry is new for each row, but the folder on disk is shared, so "Leaves" from the
  // first row is still there for the later ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltFileEntryFolder parent;
    parent.SetFromPath(CDW_FilePath((library + "/").c_str()), 255);
    // False opens the dialog for adding inside the given folder; RenamingAFolder passes true to
    // rename the folder itself.
    CDW_KoltSvgAddFolderDialog dialog(&parent, false);
    const NameRun run = Run(dialog, kKoltSvgAddFolderWindow, kKoltSvgAddFolderDialogId, c.name);
    EXPECT_EQ(run.shownName, "");
    EXPECT_TRUE(ShowsText(run.texts, "Add Folder"));
    if (c.alert == 0) {
      EXPECT_EQ(run.result, kDialogResultOk);
      EXPECT_TRUE(run.alert.empty());
      EXPECT_TRUE(Exists(c.name));
      EXPECT_TRUE(dialog.GetNewPath().IsSame(CDW_FilePath((library + "/" + c.name).c_str())));
    } else {
      EXPECT_EQ(run.result, kDialogResultCancel);
      EXPECT_TRUE(Shows(run.alert, c.alert));
      EXPECT_TRUE(Shows(run.alert, 10000));
      // After a refusal the new path stays empty, so it cannot be mistaken for a folder that was
      // made.
      EXPECT_TRUE(dialog.GetNewPath().GetPosixText().empty());
    }
  }
  // "../Escaped" would land beside Library in the temp folder, and "a/b" would need a folder "a"
  // first. Neither may exist, whatever the alert said.
  EXPECT_FALSE(std::filesystem::exists(temp.File("Escaped")));
  EXPECT_FALSE(Exists("a"));
}

// The rows share one folder on disk and run in order: the first three must leave "Flowers" as it
// is, and the last one renames it.
TEST_F(FolderNameDialogs, RenamingAFolder) {
  struct Case {
    const char* what;
    std::string name;
    int alert;
    const char* folderAfter;  // the folder's name on disk and in the entry afterwards
  };
  const Case cases[] = {
      {"same name in another case: nothing is done", "FLOWERS", 0, "Flowers"},
      {"clash", "Trees", 3036, "Flowers"},
      {"outside", "../Outside", 3035, "Flowers"},
      {"renamed", "Blossoms", 0, "Blossoms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes the name the folder has on disk now, so a row placed after the successful rename would
    // start from "Blossoms".
    std::filesystem::path current = std::filesystem::exists(library + "/Flowers") ? "Flowers" : "Blossoms";
    CDW_KoltFileEntryFolder folder;
    folder.SetFromPath(CDW_FilePath((library + "/" + current.string() + "/").c_str()), 255);
    CDW_KoltSvgAddFolderDialog dialog(&folder, true);
    const NameRun run = Run(dialog, kKoltSvgAddFolderWindow, kKoltSvgAddFolderDialogId, c.name);
    EXPECT_EQ(run.shownName, current.string());
    EXPECT_TRUE(ShowsText(run.texts, "Rename Folder"));
    // Typing "FLOWERS" for "Flowers" counts as accepted: the dialog ends with OK although disk and
    // entry keep the old spelling.
    EXPECT_EQ(run.result, c.alert == 0 ? kDialogResultOk : kDialogResultCancel);
    if (c.alert != 0) {
      EXPECT_TRUE(Shows(run.alert, c.alert));
    }
    EXPECT_TRUE(Exists(c.folderAfter));
    EXPECT_STREQ(folder.GetName().GetText(), c.folderAfter);
  }
  // The rename carries the folder's content along.
  EXPECT_TRUE(Exists("Blossoms/rose.svg"));
  EXPECT_FALSE(std::filesystem::exists(temp.File("Outside")));
}

// Unlike the folder tests, one entry goes through all rows, so each refusal has to leave its name
// and path fit for the next dialog.
TEST_F(FolderNameDialogs, RenamingAFile) {
  struct Case {
    const char* what;
    std::string name;
    int alert;
    const char* fileAfter;
  };
  const Case cases[] = {
      {"same name in another case", "ROSE.SVG", 0, "rose.svg"},
      {"clash", "tulip.svg", 3045, "rose.svg"},
      {"empty names the folder itself", "", 3045, "rose.svg"},
      {"into another folder", "../../rose.svg", 3046, "rose.svg"},
      {"dot dot", "..", 3046, "rose.svg"},
      {"renamed", "red rose.svg", 0, "red rose.svg"},
  };
  CDW_KoltFileEntrySvg file;
  file.SetFromPath(CDW_FilePath((library + "/Flowers/rose.svg").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied before the dialog runs, since a successful rename changes the entry's name.
    const std::string before = file.GetName().GetText();
    CDW_KoltSvgRenameFileDialog dialog(&file);
    const NameRun run = Run(dialog, kKoltSvgRenameFileWindow, kKoltSvgRenameFileDialogId, c.name);
    EXPECT_EQ(run.shownName, before);
    EXPECT_EQ(run.result, c.alert == 0 ? kDialogResultOk : kDialogResultCancel);
    if (c.alert != 0) {
      EXPECT_TRUE(Shows(run.alert, c.alert));
    }
    // The file must be on disk under the expected name, and the two checks below hold the entry's
    // name and path to the same answer.
    EXPECT_TRUE(Exists(std::string("Flowers/") + c.fileAfter));
    EXPECT_STREQ(file.GetName().GetText(), c.fileAfter);
    EXPECT_TRUE(file.GetPath().IsSame(CDW_FilePath((library + "/Flowers/" + c.fileAfter).c_str())));
  }
  // From Library/Flowers, "../../rose.svg" climbs two levels and would end up here in the temp
  // folder.
  EXPECT_FALSE(std::filesystem::exists(temp.File("rose.svg")));
}

TEST(FolderNameComponent, OnlyOneNameInsideAFolderPasses) {
  // Only "." and ".." are reserved, so "..." passes. The limit is 255 bytes. The explicit length 3
  // keeps the zero byte in "a\0b"; without it the string would be just "a", a valid name.
  const std::pair<std::string, bool> cases[] = {
      {"Leaves", true},
      {"with space.svg", true},
      {".hidden", true},
      {"...", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/", false},
      {std::string("a\0b", 3), false},
      {std::string(255, 'x'), true},
      {std::string(256, 'x'), false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(IsKoltSingleNameComponent(name), ok) << name;
}

}  // namespace
