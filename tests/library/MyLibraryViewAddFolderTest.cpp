// The design tree's add-folder sheet, run as a user would: a typed name must be one name inside
// the parent folder (anything else is refused with the dialog's alert and makes nothing), an
// existing name is never taken over, and the link option hands back a chosen folder instead.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/views/CDW_KoltMyLibraryAddFolderDialog.h"
#include "tests/framework/StartupTestHome.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Gives a test its own library folder on disk and a parent entry pointing at it. Sheets, alerts
// and folder choosers are answered by callbacks queued beforehand, so a test queues its answer
// first and then makes the call or press that brings the dialog up.
class MyLibraryAddFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    library = home.File("library");
    mkdir(library.c_str(), 0700);
    parent.SetFromPath(CDW_FilePath(library.c_str()), 0);
  }
  // The queued answers live outside the fixture, so leftovers are cleared here or they would
  // answer a dialog of the next test. Windows go before the interface bundle they were built from
  // is closed.
  void TearDown() override {
    TestClearModalAnswers();
    TestClearNavAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Runs the sheet; drive acts in it and leaves it with a button, else it is cancelled.
  std::int32_t Run(CDW_KoltMyLibraryAddFolderDialog& dialog,
                   const std::function<void(WindowRef, CDW_KoltMyLibraryAddFolderDialog&)>& drive) {
    // Queued before DoModal, which does not return until the sheet is left. The callback holds
    // drive and dialog by reference, which works because it runs inside this call.
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w, dialog);
      // Without this press a drive that leaves the sheet open would keep DoModal from returning.
      // The refused-name test relies on it: its drive ends with the sheet still up, and the answer
      // is then a cancel.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltMyLibraryAddFolderDialog::kWindowName, nullptr,
                          CDW_KoltMyLibraryAddFolderDialog::kDialogId);
  }
  // The next alert is read and closed.
  static void ReadNextAlert(std::vector<std::string>* texts) {
    // Must be queued before the press that raises the alert. The callback keeps the bare pointer,
    // so the vector has to outlive the alert.
    TestQueueModalAnswer([texts](WindowRef w) {
      *texts = TestWindowTexts(w);
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
  // Looks the wanted text up by its string id instead of spelling it out, and accepts it anywhere
  // inside one of the window's texts.
  static bool Shows(const std::vector<std::string>& texts, int stringId) {
    const std::string wanted = CDW_String(stringId).GetText();
    for (const std::string& text : texts)
      if (text.find(wanted) != std::string::npos) return true;
    return false;
  }
  // A path's text without the trailing '/' of a folder.
  static std::string Plain(const CDW_FilePath& path) {
    // "/a/b//" becomes "/a/b", while "/" alone stays as it is because the loop stops at one
    // character.
    std::string text = path.GetPosixText();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }
  // Reads the folder from disk, not from the parent entry, so the tests see what was really made.
  // The names are copied out before the list's paths are freed. The order is whatever ListFolder
  // gives; the tests expect at most one item.
  std::vector<std::string> FolderItems() const {
    std::vector<std::string> items;
    CDW_FilePath folder(library.c_str());
    FilePathList list;
    folder.ListFolder(list);
    for (CDW_FilePath* item : list.items) items.push_back(item->GetFileNameText(false));
    FreeFilePathList(list);
    return items;
  }

  kolt::test::StartupTestHome home;
  std::string library;
  CDW_KoltFileEntryFolder parent{"library"};
};

// A fresh dialog is made for each row, so no state carries over from one refused name to the next.
TEST_F(MyLibraryAddFolder, NamesThatAreNotOneFolderNameAreRefusedAndMakeNothing) {
  // Serves twice: the last row collides with it, and it is the one item the library must still
  // hold after a refusal.
  mkdir((library + "/taken").c_str(), 0700);
  const struct {
    const char* typed;
    int alert;
  } cases[] = {
      {"", CDW_KoltMyLibraryAddFolderDialog::kAlertBadName},
      {"a/b", CDW_KoltMyLibraryAddFolderDialog::kAlertBadName},
      {"../escape", CDW_KoltMyLibraryAddFolderDialog::kAlertBadName},
      {".", CDW_KoltMyLibraryAddFolderDialog::kAlertBadName},
      {"..", CDW_KoltMyLibraryAddFolderDialog::kAlertBadName},
      {"/", CDW_KoltMyLibraryAddFolderDialog::kAlertBadName},
      {"taken", CDW_KoltMyLibraryAddFolderDialog::kAlertNameTaken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CDW_KoltMyLibraryAddFolderDialog dialog(&parent, CDW_KoltMyLibraryAddFolderDialog::kModeAdd);
    std::vector<std::string> alert;
    const std::int32_t answer = Run(dialog, [&](WindowRef w, CDW_KoltMyLibraryAddFolderDialog& d) {
      d.NameField().SetText(c.typed, false);
      // The alert comes up during the OK press below, so its answer has to be waiting by then.
      ReadNextAlert(&alert);
      TestHitControlByID(w, FourCC("ok  "));
      // The refused sheet stays open.
      EXPECT_TRUE(d.IsInModalLoop());
    });
    // The drive never leaves the sheet, so this cancel comes from the fallback in Run.
    EXPECT_EQ(answer, kDialogResultCancel);
    EXPECT_TRUE(Shows(alert, c.alert));
    EXPECT_TRUE(dialog.GetNewPath().GetPosixText().empty());
    EXPECT_EQ(FolderItems(), std::vector<std::string>{"taken"});
  }
}

// A space inside a name is allowed, and leaving through OK means Run has nothing left to cancel.
TEST_F(MyLibraryAddFolder, AGoodNameMakesTheFolderInsideTheParent) {
  CDW_KoltMyLibraryAddFolderDialog dialog(&parent, CDW_KoltMyLibraryAddFolderDialog::kModeAdd);
  std::vector<std::string> shown;
  const std::int32_t answer = Run(dialog, [&](WindowRef w, CDW_KoltMyLibraryAddFolderDialog& d) {
    shown = TestWindowTexts(w);
    // Choosing a folder belongs to the link option, whose box is not ticked yet.
    EXPECT_FALSE(d.ChooseButton().IsEnabled());
    d.NameField().SetText("Spring cards", false);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_TRUE(Shows(shown, CDW_KoltMyLibraryAddFolderDialog::kTitleAdd));
  EXPECT_FALSE(dialog.IsLinkChosen());
  EXPECT_EQ(Plain(dialog.GetNewPath()), library + "/Spring cards");
  EXPECT_TRUE(CDW_FilePath((library + "/Spring cards").c_str()).IsFolder());
}

TEST_F(MyLibraryAddFolder, TheLinkOptionHandsBackAChosenFolderAndMakesNothing) {
  const std::string elsewhere = home.File("elsewhere");
  mkdir(elsewhere.c_str(), 0700);
  CDW_KoltMyLibraryAddFolderDialog dialog(&parent, CDW_KoltMyLibraryAddFolderDialog::kModeAdd);
  std::vector<std::string> noFolder;
  const std::int32_t answer = Run(dialog, [&](WindowRef w, CDW_KoltMyLibraryAddFolderDialog& d) {
    // A click ticks the box and enables the choose button.
    TestHitControlByID(w, FourCC("cLnk"));
    // A failing ASSERT returns from this lambda alone. Run then cancels the sheet, so the test
    // ends with a failure instead of waiting in the modal loop.
    ASSERT_TRUE(d.LinkBox().IsChecked());
    ASSERT_TRUE(d.ChooseButton().IsEnabled());
    // Without a chosen folder the sheet stays.
    ReadNextAlert(&noFolder);
    TestHitControlByID(w, FourCC("ok  "));
    ASSERT_TRUE(d.IsInModalLoop());
    // The folder chooser opens during the press of "bLnk", so its answer is queued first. The OK
    // after it is the same press that was refused a moment ago; the chosen folder is what makes it
    // pass.
    TestQueueNavAnswer([&](NavDialogRef nav) { TestNavConfirm(nav, {elsewhere}); });
    TestHitControlByID(w, FourCC("bLnk"));
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_TRUE(Shows(noFolder, CDW_KoltMyLibraryAddFolderDialog::kAlertNoFolder));
  EXPECT_TRUE(dialog.IsLinkChosen());
  EXPECT_EQ(Plain(dialog.GetLinkedPath()), elsewhere);
  // The chosen folder lies beside the library, not in it, so an empty library shows that neither a
  // folder nor a link was put there.
  EXPECT_TRUE(FolderItems().empty());
}

// The typed name would be accepted by OK, so it is the cancel that keeps the folder from being
// made.
TEST_F(MyLibraryAddFolder, CancellingChangesNothing) {
  CDW_KoltMyLibraryAddFolderDialog dialog(&parent, CDW_KoltMyLibraryAddFolderDialog::kModeAdd);
  const std::int32_t answer = Run(dialog, [&](WindowRef w, CDW_KoltMyLibraryAddFolderDialog& d) {
    d.NameField().SetText("never", false);
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_TRUE(dialog.GetNewPath().GetPosixText().empty());
  EXPECT_TRUE(FolderItems().empty());
}

// Here the dialog is given the folder to rename, not its parent, and the new path lies beside the
// old one: library/old becomes library/new. The first OK is refused and leaves the sheet up, so a
// second name can be tried in the same run.
TEST_F(MyLibraryAddFolder, TheRenameFormRenamesTheFolderItselfWithTheSameNameChecks) {
  const std::string old = library + "/old";
  mkdir(old.c_str(), 0700);
  CDW_KoltFileEntryFolder folder("old");
  folder.SetFromPath(CDW_FilePath(old.c_str()), 0);
  CDW_KoltMyLibraryAddFolderDialog dialog(&folder, CDW_KoltMyLibraryAddFolderDialog::kModeRename);
  std::vector<std::string> shown, refused;
  std::string startName;
  const std::int32_t answer = Run(dialog, [&](WindowRef w, CDW_KoltMyLibraryAddFolderDialog& d) {
    shown = TestWindowTexts(w);
    CDW_String text;
    // The starting text is read before it is overwritten; it must be the folder's present name.
    d.NameField().GetText(text);
    startName = text.GetText();
    d.NameField().SetText("../new", false);
    ReadNextAlert(&refused);
    TestHitControlByID(w, FourCC("ok  "));
    d.NameField().SetText("new", false);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(startName, "old");
  EXPECT_TRUE(Shows(shown, CDW_KoltMyLibraryAddFolderDialog::kTitleRename));
  EXPECT_TRUE(Shows(refused, CDW_KoltMyLibraryAddFolderDialog::kAlertBadName));
  EXPECT_EQ(Plain(dialog.GetNewPath()), library + "/new");
  // One item, not two: the folder was moved to its new name and no second one was made next to it.
  EXPECT_EQ(FolderItems(), std::vector<std::string>{"new"});
}

}  // namespace
