/*
 * Drives the main window through new, open, merge, save, quit and close with real project files,
 * then checks the document, the disk and the menus. Question sheets, alerts and file dialogs are
 * answered from queues, so an answer has to be queued before the command that raises its window,
 * and leftovers are cleared before the next step. Saved projects are read back into a separate
 * document, so those checks do not lean on the window's own state. The settings record outlives
 * the windows, which is why its recent list is emptied before each test's window is made.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_Menu.h"
#include "framework/TDW_AppSettings.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

// The four-character code of a text.
std::uint32_t DocumentsCodeOf(const char* code) {
  // The first character goes into the highest byte: "ok  " gives 0x6F6B2020. Going through uint8_t
  // keeps a character above 127 from spreading its sign bit over the other bytes. The text must
  // hold four characters.
  return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
         (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// The main window with its quit recorded instead of ending the program.
class DocumentsRecordingWindow : public CDW_KoltWorkspaceDialog {
 public:
  int quits = 0;
  // Answers true as a quit that went through, so callers carry on while the test reads the count
  // to see whether the quit was reached.
  bool Quit(bool endLoop) override {
    (void)endLoop;
    ++quits;
    return true;
  }
};

// The number of objects a project file holds on its pages; -1 when it cannot be read.
int DocumentsObjectsInProject(const std::string& path) {
  // Reads into a document of its own, so the window's document is untouched. The -1 keeps an
  // unreadable or absent file apart from a readable one with 0 objects.
  TDW_KoltDocument copy;
  CDW_KoltVrunReader reader;
  if (!reader.Read(CDW_FilePath(path.c_str()), &copy, 0)) return -1;
  int count = 0;
  // Adds up the children of each page's root without descending into them.
  for (int i = 0; i < copy.PageCount(); ++i) count += copy.PageAt(i)->GetRoot()->GetChildCount();
  return count;
}

// Gives each test a recording window with the engrave menu bar loaded and an empty recent list,
// plus helpers to edit the page, write a project and catch an alert's text.
class WorkspaceDocuments : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    // The settings record lives as long as the process; the window takes its recent list.
    GetAppSettings().recentProjects.Clear();
    win = MakeWindow<DocumentsRecordingWindow>(true);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
  }

  // One snapshot step that adds a rectangle to the current page: the document is modified.
  void Edit(double left) {
    // Looked up on each call, because opening or making a document can change the current page. A
    // failed ASSERT here leaves this helper but not the calling test.
    TDW_KoltPage* current = window->GetCurrentPage();
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(kolt::test::RunSnapshotEdit(*window->GetDocument(), "Edit", [&](CDW_UndoAction_Kolt*) {
      // Makes a 48 by 48 square, so Edit(0) and Edit(100) cover 0 to 48 and 100 to 148 and do not
      // overlap.
      current->AddObject(kolt::test::MakeRectShape(left, 0, left + 48, 48), 0, nullptr);
    }));
  }
  int ObjectsOnPage() { return window->GetCurrentPage()->GetRoot()->GetChildCount(); }
  // A project of two rectangles written apart from the window's document.
  std::string FixtureProject(const std::string& name) {
    TDW_KoltDocument other;
    auto* sheet = new TDW_KoltPage(&other);
    other.AddPage(sheet);
    sheet->AddObject(kolt::test::MakeRectShape(0, 0, 30, 30), 0, nullptr);
    sheet->AddObject(kolt::test::MakeRectShape(60, 0, 90, 30), 0, nullptr);
    const std::string path = files.File(name);
    CDW_KoltVrunWriter writer;
    // EXPECT is used because ASSERT cannot return from a function with a result; after a failed
    // write the path is still handed back.
    EXPECT_TRUE(writer.Write(CDW_FilePath(path.c_str()), &other, 1));
    return path;
  }
  // Runs the action with an answer waiting that collects the alert's texts and presses its ok
  // control. The texts are joined with "|", so a phrase searched for must lie within one text
  // item. The result is empty when no window came up.
  std::string ErrorTextShownBy(const std::function<void()>& action) {
    std::string shown;
    TestQueueModalAnswer([&](WindowRef w) {
      for (const std::string& text : TestWindowTexts(w)) shown += text + "|";
      TestHitControlByID(w, FourCC("ok  "));
    });
    action();
    // An answer still queued means that no alert was shown. That fails the test, and the clearing
    // keeps the answer from being used by a later window.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    TestClearModalAnswers();
    return shown;
  }

  // The current window in its recording type, needed to read quits. It has to be assigned again
  // whenever MakeWindow makes another window.
  DocumentsRecordingWindow* win = nullptr;
};

enum class DocAction { kNew, kOpenDialog, kOpenPath, kQuitCommand, kCloseBox, kCloseDocument };
// Combines the state of the document, the reply to the question and what happens in the save
// dialog after it; kUnmodified is the case where no reply is needed.
enum class DocAnswer { kUnmodified, kDontSave, kCancel, kSaveToItsFile, kSaveUntitled, kSaveDialogCancelled };

struct DocActionCase {
  const char* name;
  DocAction action;
};
struct DocAnswerCase {
  const char* name;
  DocAnswer answer;
  bool sheet;   // the question is asked
  bool runs;    // the action is carried out
  // Negative when no file is expected, which skips the count.
  int inFile;   // objects in the document's saved file afterwards
};

}  // namespace

// Crosses six actions with six answers, 36 runs in total. Each run sets up a document, queues the
// answers, triggers the action and then checks whether it ran, what was saved and that nothing is
// left pending.
TEST_F(WorkspaceDocuments, EveryActionGoesThroughTheSaveChangesQuestionOneRowPerAnswer) {
  const DocActionCase actions[] = {
      {"new", DocAction::kNew},           {"open dialog", DocAction::kOpenDialog},
      {"open path", DocAction::kOpenPath}, {"quit", DocAction::kQuitCommand},
      {"close box", DocAction::kCloseBox}, {"close document", DocAction::kCloseDocument},
  };
  // The file counts follow from the two edits. A document with its own file is written after the
  // first, so 1 object stays there unless the second edit is saved, which gives 2. An untitled
  // document has both edits unsaved, so saving it writes 2 at once.
  const DocAnswerCase answers[] = {
      {"not modified", DocAnswer::kUnmodified, false, true, 1},
      {"don't save", DocAnswer::kDontSave, true, true, 1},
      {"cancel", DocAnswer::kCancel, true, false, 1},
      {"save to its file", DocAnswer::kSaveToItsFile, true, true, 2},
      {"save an untitled document", DocAnswer::kSaveUntitled, true, true, 2},
      {"save dialog cancelled", DocAnswer::kSaveDialogCancelled, true, false, -1},
  };
  for (const DocActionCase& a : actions) {
    for (const DocAnswerCase& c : answers) {
      SCOPED_TRACE(std::string(a.name) + " / " + c.name);
      // A new window per run keeps quits, the history and the pending action of the previous run
      // out of this one.
      win = MakeWindow<DocumentsRecordingWindow>(true);
      const std::string fixture = FixtureProject("fixture.vrun4");
      const std::string own = files.File("own.vrun4");
      const std::string untitledTarget = files.File("Saved.vrun4");
      // Removes the file an earlier run may have saved, or the cancelled save dialog could not be
      // shown to write nothing.
      std::remove(untitledTarget.c_str());
      const bool untitled = c.answer == DocAnswer::kSaveUntitled || c.answer == DocAnswer::kSaveDialogCancelled;
      Edit(0);
      if (!untitled) {
        // Writing gives the document its file and clears its modified mark, so only the next edit
        // can bring the question up.
        ASSERT_TRUE(window->WriteProject(CDW_FilePath(own.c_str()), 0));
      }
      if (c.answer != DocAnswer::kUnmodified) Edit(100);
      ASSERT_EQ(window->IsDocumentModified(), c.answer != DocAnswer::kUnmodified);
      // Kept as a number, so a replaced document can be recognised without touching the old one.
      const std::int32_t documentId = window->GetDocument()->GetDocumentId();

      bool sheetShown = false;
      std::vector<std::string> sheetTexts;
      // The save rows press "ok  ". The unmodified row gets the same code, but its answer should
      // stay in the queue unused.
      const char* hit = c.answer == DocAnswer::kCancel ? "not!" : c.answer == DocAnswer::kDontSave ? "othr" : "ok  ";
      TestQueueModalAnswer([&](WindowRef w) {
        sheetShown = true;
        sheetTexts = TestWindowTexts(w);
        TestHitControlByID(w, DocumentsCodeOf(hit));
      });
      if (c.answer == DocAnswer::kSaveUntitled)
        TestQueueNavAnswer([&](NavDialogRef d) {
          TestNavSetFileName(d, "Saved.vrun4");
          TestNavConfirm(d, {files.path()});
        });
      if (c.answer == DocAnswer::kSaveDialogCancelled) TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
      // Queued after the save dialog's answer because the document is saved before the open dialog
      // comes up. It is left out when the action must not run, since an unused answer would fail
      // the pending count below.
      if (a.action == DocAction::kOpenDialog && c.runs) TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {fixture}); });

      switch (a.action) {
        case DocAction::kNew: window->OnCommand(FourCC("new "), nullptr); break;
        case DocAction::kOpenDialog: window->OnCommand(FourCC("open"), nullptr); break;
        case DocAction::kOpenPath: window->OpenFile(CDW_FilePath(fixture.c_str()), CDW_KoltWorkspaceUI::kOpenAsk); break;
        case DocAction::kQuitCommand: window->OnCommand(FourCC("quit"), nullptr); break;
        case DocAction::kCloseBox: window->OnClose(); break;
        case DocAction::kCloseDocument:
          window->RequestDocumentAction(CDW_KoltWorkspaceUI::kActionCloseDocument, nullptr, 0);
          break;
      }

      EXPECT_EQ(sheetShown, c.sheet);
      if (sheetShown) {
        bool asks = false;
        for (const std::string& text : sheetTexts) asks = asks || text == "Save changes?";
        EXPECT_TRUE(asks);
      }
      // Fetched again, since the action may have put another document in place.
      TDW_KoltDocument* now = window->GetDocument();
      ASSERT_NE(now, nullptr);
      bool ran = false;
      switch (a.action) {
        case DocAction::kNew:
          // A new document has one empty page, no file and no undo steps; a document left alone
          // would still hold its edits.
          ran = now->PageCount() == 1 && ObjectsOnPage() == 0 && now->filePath.GetPosixText().empty() &&
                now->GetUndoManager()->GetStepCount() == 0;
          break;
        case DocAction::kOpenDialog:
        case DocAction::kOpenPath:
          // The path decides here, because the edited document can hold two objects just like the
          // fixture.
          ran = now->filePath.GetPosixText() == fixture;
          if (ran) {
            EXPECT_EQ(ObjectsOnPage(), 2);
            EXPECT_EQ(now->PageCount(), 1);
            EXPECT_FALSE(window->IsDocumentModified());
          }
          break;
        case DocAction::kQuitCommand:
        case DocAction::kCloseBox: ran = win->quits == 1; break;
        case DocAction::kCloseDocument: ran = now->GetDocumentId() != documentId; break;
      }
      EXPECT_EQ(ran, c.runs);
      if (c.runs) {
        EXPECT_EQ(window->GetSaveAnswer(), CDW_KoltWorkspaceUI::kAnswerGoOn);
      }
      // Nothing is left waiting: a later save never carries out a cancelled action.
      EXPECT_EQ(window->GetPendingAction(), CDW_KoltWorkspaceUI::kActionNone);
      // Cancelling the question and cancelling the save dialog must end alike: the same answer,
      // the same document and no quit.
      if (!c.runs) {
        EXPECT_EQ(window->GetSaveAnswer(), CDW_KoltWorkspaceUI::kAnswerCancelled);
        EXPECT_EQ(now->GetDocumentId(), documentId);
        EXPECT_EQ(win->quits, 0);
      }
      if (c.inFile >= 0) {
        EXPECT_EQ(DocumentsObjectsInProject(untitled ? untitledTarget : own), c.inFile);
      }
      // A cancelled save dialog must leave no readable project at the target, so the helper has to
      // return -1.
      if (c.answer == DocAnswer::kSaveDialogCancelled) {
        EXPECT_EQ(DocumentsObjectsInProject(untitledTarget), -1);
      }
      EXPECT_EQ(TestPendingNavAnswers(), 0);
      // The unmodified runs leave the question's answer queued; without this the next run's
      // question would take it.
      TestClearModalAnswers();
      TestClearNavAnswers();
    }
  }
}

// Cancels a quit at the question and then saves the normal way. The save must write the second
// object and clear the modified mark without reviving the quit.
TEST_F(WorkspaceDocuments, ACancelledQuitIsNotCarriedOutByALaterSave) {
  const std::string own = files.File("own.vrun4");
  Edit(0);
  ASSERT_TRUE(window->WriteProject(CDW_FilePath(own.c_str()), 0));
  Edit(100);
  TestQueueModalHit(FourCC("not!"));
  window->OnCommand(FourCC("quit"), nullptr);
  EXPECT_EQ(win->quits, 0);
  window->OnCommand(FourCC("save"), nullptr);
  EXPECT_EQ(win->quits, 0);
  EXPECT_FALSE(window->IsDocumentModified());
  EXPECT_EQ(DocumentsObjectsInProject(own), 2);
}

TEST_F(WorkspaceDocuments, AMergeIsOneUndoStepAndLeavesTheDocumentModified) {
  const std::string own = files.File("own.vrun4");
  const std::string fixture = FixtureProject("merged.vrun4");
  Edit(0);
  ASSERT_TRUE(window->WriteProject(CDW_FilePath(own.c_str()), 0));
  ASSERT_FALSE(window->IsDocumentModified());
  const int steps = Steps();
  // A dump of the page taken before the merge, so the undo can be compared with the whole page and
  // not just with an object count.
  const std::string before = kolt::test::DumpPage(window->GetCurrentPage());

  EXPECT_TRUE(window->OpenFile(CDW_FilePath(fixture.c_str()), CDW_KoltWorkspaceUI::kOpenMerge));
  // One object from the edit plus two from the fixture make 3, and they must arrive as a single
  // step.
  EXPECT_EQ(ObjectsOnPage(), 3);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_TRUE(window->IsDocumentModified());
  // The document keeps its own file and name.
  EXPECT_EQ(document->filePath.GetPosixText(), own);
  EXPECT_EQ(std::string(document->title.GetText()), "own");

  window->OnCommand(FourCC("undV"), nullptr);
  EXPECT_EQ(kolt::test::DumpPage(window->GetCurrentPage()), before);

  // A library project taking the place of a single empty page is a change too.
  win = MakeWindow<DocumentsRecordingWindow>(true);
  ASSERT_EQ(ObjectsOnPage(), 0);
  EXPECT_TRUE(window->OpenLibraryProject(CDW_FilePath(fixture.c_str()), true));
  EXPECT_EQ(window->GetDocument()->PageCount(), 1);
  EXPECT_EQ(ObjectsOnPage(), 2);
  EXPECT_TRUE(window->IsDocumentModified());
  EXPECT_TRUE(window->GetDocument()->filePath.GetPosixText().empty());
  // Undo followed by redo must bring the two library objects back, so the replacement has to be a
  // repeatable step.
  window->OnCommand(FourCC("undV"), nullptr);
  window->OnCommand(FourCC("redV"), nullptr);
  EXPECT_EQ(ObjectsOnPage(), 2);
}

TEST_F(WorkspaceDocuments, OpeningAProjectReplacesThePagesClearsTheHistoryAndListsItAsRecent) {
  const std::string fixture = FixtureProject("card.vrun4");
  Edit(0);
  Edit(100);
  // With flags of 0 the modified document is replaced although no answer is queued for a question;
  // compare kOpenAsk above.
  EXPECT_TRUE(window->OpenFile(CDW_FilePath(fixture.c_str()), 0));
  EXPECT_EQ(document->PageCount(), 1);
  EXPECT_EQ(ObjectsOnPage(), 2);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(std::string(document->title.GetText()), "card");
  // ASSERT, because the next line reads entry 0 and needs it to exist.
  ASSERT_EQ(window->GetRecentList().GetCount(), 1u);
  EXPECT_EQ(window->GetRecentList().GetAt(0)->GetPosixText(), fixture);
  EXPECT_EQ(GetAppSettings().recentProjects.GetCount(), 1u);
  // Its recent item opens it again, through the question once the document is modified.
  Edit(0);
  bool asked = false;
  // The page holds 3 objects after the edit above, so finding 2 again afterwards shows that the
  // file was really reopened and the edit dropped.
  TestQueueModalAnswer([&](WindowRef w) {
    asked = true;
    TestHitControlByID(w, FourCC("othr"));
  });
  EXPECT_TRUE(window->OnCommand(CDW_KoltWorkspaceUI::kFirstRecentCommand, nullptr));
  EXPECT_TRUE(asked);
  EXPECT_EQ(ObjectsOnPage(), 2);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(document->filePath.GetPosixText(), fixture);
}

TEST_F(WorkspaceDocuments, BadPathsAndDamagedProjectsShowAnErrorAndLeaveTheDocumentAsItWas) {
  struct BadOpen {
    const char* name;
    std::string path;
    const char* expected;  // a piece of the alert's text
  };
  const std::string folder = files.File("folder.vrun4");
  // A directory with a project's extension, so the name alone would pass for a project file.
  mkdir(folder.c_str(), 0700);
  const std::string valid = kolt::test::ReadFileBytes(FixtureProject("valid.vrun4"));
  // The paths fall into two groups: those with no file to open say "could not be found", and those
  // whose content or kind is refused say "could not be read". The "older generation" row holds the
  // bytes of a valid project, so its extension is what gets it refused.
  const BadOpen cases[] = {
      {"missing file", files.File("gone.vrun4"), "could not be found"},
      {"empty path", "", "could not be found"},
      {"a folder", folder, "could not be found"},
      {"empty file", Write("empty.vrun4", ""), "could not be read"},
      {"not XML", Write("text.vrun4", "hello, this is no project"), "could not be read"},
      {"cut short", Write("short.vrun4", valid.substr(0, valid.size() / 2)), "could not be read"},
      {"another root", Write("other.vrun4", "<?xml version=\"1.0\"?><svg/>"), "could not be read"},
      {"older generation", Write("old.vrun3", valid), "could not be read"},
  };
  Edit(0);
  const std::string before = kolt::test::DumpPage(window->GetCurrentPage());
  const int steps = Steps();
  for (const BadOpen& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as true, so the false expected below has to come from OpenFile.
    bool answer = true;
    const std::string shown =
        ErrorTextShownBy([&] { answer = window->OpenFile(CDW_FilePath(c.path.c_str()), 0); });
    EXPECT_FALSE(answer);
    EXPECT_NE(shown.find(c.expected), std::string::npos) << shown;
    // A failed read may get part of the way, as with the half-length file, so the page, the
    // history and the path are each compared with their state before the call.
    EXPECT_EQ(kolt::test::DumpPage(window->GetCurrentPage()), before);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(document->filePath.GetPosixText().empty());
  }
  // A merge of a damaged file is no step either.
  const std::string shown = ErrorTextShownBy(
      [&] { window->OpenFile(CDW_FilePath(files.File("short.vrun4").c_str()), CDW_KoltWorkspaceUI::kOpenMerge); });
  EXPECT_NE(shown.find("could not be read"), std::string::npos);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(WorkspaceDocuments, AFailedSaveKeepsWhatWasThereShowsTheErrorAndStaysModified) {
  const std::string blocked = files.File("blocked.vrun4");
  // A folder where the project should go, with a file inside. If the save replaced or emptied the
  // folder, kept.txt would be lost.
  mkdir(blocked.c_str(), 0700);
  const std::string inside = blocked + "/kept.txt";
  ASSERT_TRUE(kolt::test::WriteFileBytes(inside, "kept"));
  struct FailedSave {
    const char* name;
    std::string path;
    const char* said;
  };
  // Each row fails for a different reason, and the alert has to name that reason and not merely
  // say that the save failed.
  const FailedSave cases[] = {
      {"folder that does not exist", files.File("nowhere/card.vrun4"),
       "could not be saved: the folder \"nowhere\" does not exist."},
      {"a folder in the way", blocked, "could not be saved: the system reported \"Is a directory\"."},
      {"extension that is not written", files.File("card.vrun"),
       "could not be saved: files of this kind are opened but never saved."},
  };
  Edit(0);
  for (const FailedSave& c : cases) {
    SCOPED_TRACE(c.name);
    bool answer = true;
    const std::string shown = ErrorTextShownBy([&] { answer = window->WriteProject(CDW_FilePath(c.path.c_str()), 0); });
    EXPECT_FALSE(answer);
    EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
    // A failed save must not count as one: the document stays modified, takes no file path and is
    // not listed as recent.
    EXPECT_TRUE(window->IsDocumentModified());
    EXPECT_TRUE(document->filePath.GetPosixText().empty());
    EXPECT_EQ(window->GetRecentList().GetCount(), 0u);
  }
  EXPECT_EQ(kolt::test::ReadFileBytes(inside), "kept");
  // No temporary file is left beside the targets.
  FilePathList left;
  CDW_FilePath(files.path().c_str()).ListFolder(left);
  // The blocked folder is the one entry expected in the test folder, so a half-written file left
  // by a failed save would raise the count.
  EXPECT_EQ(left.GetCount(), 1);

  // A quit that waited for a save that failed does not go on, now or at the next save.
  TestQueueModalHit(FourCC("ok  "));
  TestQueueNavAnswer([&](NavDialogRef d) {
    TestNavSetFileName(d, "blocked.vrun4");
    TestNavConfirm(d, {files.path()});
  });
  // Two windows take their answers in turn: the question gets the "ok  " queued above, then the
  // alert gets the answer that ErrorTextShownBy adds behind it.
  const std::string shown = ErrorTextShownBy([&] { window->OnCommand(FourCC("quit"), nullptr); });
  EXPECT_NE(shown.find("could not be saved"), std::string::npos) << shown;
  EXPECT_EQ(win->quits, 0);
  // The question was answered with save, so this is not a cancel. The answer stays at not yet, and
  // the pending quit is dropped.
  EXPECT_EQ(window->GetSaveAnswer(), CDW_KoltWorkspaceUI::kAnswerNotYet);
  EXPECT_EQ(window->GetPendingAction(), CDW_KoltWorkspaceUI::kActionNone);
  EXPECT_EQ(kolt::test::ReadFileBytes(inside), "kept");
}

TEST_F(WorkspaceDocuments, ASavedProjectIsWellFormedXmlAndReopensWithItsObjects) {
  Edit(0);
  Edit(100);
  // The name contains &, < and >, which would spoil the XML if they were written into it
  // unescaped.
  const std::string path = files.File("Card & <Co>.vrun4");
  ASSERT_TRUE(window->WriteProject(CDW_FilePath(path.c_str()), 0));
  EXPECT_FALSE(window->IsDocumentModified());
  EXPECT_EQ(document->filePath.GetPosixText(), path);
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    // The single quotes keep the shell from treating the spaces, &, < and > in the path as its own
    // syntax.
    const std::string command = "xmllint --noout '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  } else {
    // A missing xmllint fails the test instead of letting the check pass unnoticed.
    ADD_FAILURE() << "xmllint is not installed";
  }
  EXPECT_EQ(DocumentsObjectsInProject(path), 2);
  // A copy (write-only flags) leaves the document's file, mark and recent list alone.
  Edit(200);
  const std::string copy = files.File("copy.vrun4");
  EXPECT_TRUE(window->WriteProject(CDW_FilePath(copy.c_str()), CDW_KoltWorkspaceUI::kWriteCopy));
  // The copy holds the third object while the document's own file keeps two, so the document must
  // still count as modified.
  EXPECT_EQ(DocumentsObjectsInProject(copy), 3);
  EXPECT_TRUE(window->IsDocumentModified());
  EXPECT_EQ(document->filePath.GetPosixText(), path);
  EXPECT_EQ(window->GetRecentList().GetCount(), 1u);
}

// Saves a 24000 by 30000 material on a 12000 by 12000 mat and expects each side to be at most
// 12000 after loading.
TEST_F(WorkspaceDocuments, AMaterialLargerThanItsMatIsReducedToTheMatOnLoad) {
  document->matWidth = 12000;
  document->matHeight = 12000;
  document->materialWidth = 24000;
  document->materialHeight = 30000;
  Edit(0);
  const std::string path = files.File("large.vrun4");
  ASSERT_TRUE(window->WriteProject(CDW_FilePath(path.c_str()), CDW_KoltWorkspaceUI::kWriteCopy));
  // Brings the material in memory below the mat first, so an oversized value after the load could
  // only have come from the file.
  document->materialWidth = document->materialHeight = 1000;
  ASSERT_TRUE(window->OpenFile(CDW_FilePath(path.c_str()), 0));
  EXPECT_LE(document->materialWidth, document->matWidth);
  EXPECT_LE(document->materialHeight, document->matHeight);
  EXPECT_GE(document->materialWidth, TDW_KoltDocument::kMinMatThousandths);
}

TEST_F(WorkspaceDocuments, QuittingStoresTheMatAndTheRecentListEachTime) {
  // The recording window's Quit stores nothing, so it is dropped here for a plain window whose
  // real Quit runs. `win` must not be used after this.
  window.reset();
  TestDisposeAllWindows();
  ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
  MakeWindow<CDW_KoltWorkspaceDialog>(true);
  TDW_AppSettings& settings = GetAppSettings();
  settings.recoverCrash = true;
  document->matWidth = 24000;
  document->matHeight = 12000;
  document->materialWidth = 20000;
  document->materialHeight = 11000;
  document->orientation = 0;
  document->units = 1;
  window->AddRecentProject(CDW_FilePath(files.File("a.vrun4").c_str()));
  // Passing false for endLoop lets the test go on after the quit.
  window->Quit(false);
  // The mat is stored at a tenth of its value, 24000 becoming 2400, while the material below is
  // stored unchanged as 20000.
  EXPECT_EQ(settings.lastMatXu, 2400);
  EXPECT_EQ(settings.lastMatYu, 1200);
  EXPECT_EQ(settings.lastMaterialWu, 20000);
  EXPECT_EQ(settings.lastMaterialHu, 11000);
  // The stored flag is the reverse of the document's number: orientation 0 gives true, and 1 gives
  // false further down.
  EXPECT_TRUE(settings.lastMatOrientation);
  EXPECT_EQ(settings.lastMatUnits, 1);
  EXPECT_FALSE(settings.recoverCrash);
  EXPECT_EQ(settings.recentProjects.GetCount(), 1u);

  document->matWidth = 12000;
  document->orientation = 1;
  window->AddRecentProject(CDW_FilePath(files.File("b.vrun4").c_str()));
  // A second quit of the same window must store again: 12000 now gives 1200, and the recent list
  // grows to two with b.vrun4 in front.
  window->Quit(false);
  EXPECT_EQ(settings.lastMatXu, 1200);
  EXPECT_FALSE(settings.lastMatOrientation);
  ASSERT_EQ(settings.recentProjects.GetCount(), 2u);
  EXPECT_EQ(settings.recentProjects.GetAt(0)->GetPosixText(), files.File("b.vrun4"));
}

TEST_F(WorkspaceDocuments, TheRecentSubmenuListsTheProjectsMostRecentFirstUpToItsMaximum) {
  window->GetRecentList().SetMaximum(3);
  // With a maximum of 3, adding 4 pushes 1 out and leaves 4, 3, 2. Adding 2 again moves it to the
  // front instead of listing it twice, which gives 2, 4, 3.
  for (const char* name : {"1.vrun4", "2.vrun4", "3.vrun4", "4.vrun4", "2.vrun4"})
    EXPECT_TRUE(window->AddRecentProject(CDW_FilePath(files.File(name).c_str())));
  // An empty path is refused, so it takes up no place in the list.
  EXPECT_FALSE(window->AddRecentProject(CDW_FilePath("")));
  MenuRef recent = GetMenuHandle(CDW_KoltWorkspaceUI::kRecentMenuId);
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(CountMenuItems(recent), 3);
  const char* expected[] = {"2.vrun4", "4.vrun4", "3.vrun4"};
  for (int i = 0; i < 3; ++i) {
    // Menu items count from 1 while the recent commands count from 0, hence the i + 1 beside a
    // command of first plus i.
    MenuCommand command = 0;
    GetMenuItemCommandID(recent, MenuItemIndex(i + 1), &command);
    EXPECT_EQ(command, CDW_KoltWorkspaceUI::kFirstRecentCommand + std::uint32_t(i));
    CFStringRef text = nullptr;
    ASSERT_EQ(CopyMenuItemTextAsCFString(recent, MenuItemIndex(i + 1), &text), noErr);
    char buffer[512] = "";
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    // The Copy call hands over ownership of the text, so it is released once its bytes are in the
    // buffer.
    CFRelease(text);
    EXPECT_EQ(std::string(buffer), files.File(expected[i]));
  }
  // The list comes back from the settings record.
  window->GetRecentList().Clear();
  // Fills the emptied list and the menu again from the settings, which must have kept the same
  // order.
  window->ReloadRecentMenu();
  EXPECT_EQ(window->GetRecentList().GetAt(0)->GetPosixText(), files.File("2.vrun4"));
  EXPECT_EQ(CountMenuItems(recent), 3);
}
