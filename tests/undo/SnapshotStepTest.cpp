// Snapshot and item steps of the document's history: files, folders, failures and replays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "document/undo/UndoFolders.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

// Fixture for tests that build their documents on the stack, so each test starts with a history of
// its own. MakePage fills a page outside the history and AddRect commits one step to it, so a test
// can tell from the calls how many steps the manager should hold.
class SnapshotStep : public UndoEnvironmentTest {
 protected:
  // A document with one page holding two rectangles.
  TDW_KoltPage* MakePage(TDW_KoltDocument& document) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    // The null step keeps both rectangles out of the history: after MakePage the step count is
    // still 0, and a test's first committed edit is step one.
    page->AddObject(MakeRectShape(0, 0, 96, 48), 1, nullptr);
    page->AddObject(MakeRectShape(100, 0, 196, 48), 1, nullptr);
    return page;
  }

  // The assertion inside returns from this helper alone, so after a failed commit the calling test
  // records the failure and still runs on.
  void AddRect(TDW_KoltDocument& document, TDW_KoltPage* page) {
    ASSERT_TRUE(RunSnapshotEdit(document, "Add", [&](CDW_UndoAction_Kolt* step) {
      page->AddObject(MakeRectShape(10, 10, 20, 30), 1, step);
    }));
  }

  static mode_t Mode(const std::string& path) {
    // Starting from a zeroed struct means a path that stat cannot read gives mode 0, which fails a
    // comparison with 0700 instead of comparing stray bytes.
    struct stat st {};
    stat(path.c_str(), &st);
    // The mask drops the file type bits: a directory with st_mode 040700 comes out as 0700.
    return st.st_mode & 0777;
  }
};

TEST_F(SnapshotStep, UndoAndRedoPutTheWholePageBackWithItsSelection) {
  TDW_KoltDocument document;
  TDW_KoltPage* page = MakePage(document);
  // Selected before the first dump, because DumpPage lists the selection too: the undo has to
  // bring back both the deleted rectangle and its selection to match.
  page->GetSelection().Add(page->GetRoot()->GetChildren()[1], false, false);
  const std::string before = DumpPage(page);
  ASSERT_TRUE(
      RunSnapshotEdit(document, "Delete", [&](CDW_UndoAction_Kolt* step) { page->DeleteSelection(step); }));
  const std::string after = DumpPage(page);
  // Without this check a delete that did nothing would let both comparisons below pass.
  ASSERT_NE(before, after);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(before, DumpPage(page));
  ASSERT_TRUE(manager->Redo());
  EXPECT_EQ(after, DumpPage(page));
}

TEST_F(SnapshotStep, EditThatChangesNothingLeavesNoStep) {
  TDW_KoltDocument document;
  MakePage(document);
  // The edit returns without touching the page, so false is the expected answer here, and the
  // count below shows that no empty step was kept.
  EXPECT_FALSE(RunSnapshotEdit(document, "Nothing", [](CDW_UndoAction_Kolt*) {}));
  EXPECT_EQ(0, document.GetUndoManager()->GetStepCount());
}

TEST_F(SnapshotStep, FoldersArePrivateAndEveryDocumentHasItsOwn) {
  // Both documents are alive at the same time, so their folders have to exist side by side and
  // cannot merely reuse one name in turn.
  TDW_KoltDocument first, second;
  CDW_UndoManager_Kolt* a = first.GetUndoManager();
  CDW_UndoManager_Kolt* b = second.GetUndoManager();
  ASSERT_NE(nullptr, a);
  ASSERT_TRUE(a->HasFolders());
  ASSERT_TRUE(b->HasFolders());
  const std::string root = RootPath();
  const std::string instance = root + "/" + kolt_undo_folders::InstanceFolderName();
  // 0700 gives access to the owner alone. It is checked on three levels: the root, the instance
  // folder in it and the document's own folder.
  EXPECT_EQ(0700u, Mode(root));
  EXPECT_EQ(0700u, Mode(instance));
  EXPECT_EQ(0700u, Mode(a->GetProcessFolder().GetPosixText()));
  // The manager's folder path ends in a slash, which the path put together above lacks. Other
  // tests here rely on such an ending when they append a bare file name to the process folder.
  EXPECT_EQ(instance + "/", a->GetInstanceFolder().GetPosixText());
  EXPECT_NE(a->GetProcessFolder().GetPosixText(), b->GetProcessFolder().GetPosixText());
  EXPECT_NE(a->GetAutosave().GetIndexFile().GetPosixText(), b->GetAutosave().GetIndexFile().GetPosixText());
  // The instance folder leads with this process's id.
  std::int32_t pid = 0;
  // Needed as an output of the parser; the test compares the process id alone.
  std::uint64_t start = 0;
  ASSERT_TRUE(
      kolt_undo_folders::ParseInstanceFolderName(kolt_undo_folders::InstanceFolderName(), pid, start));
  EXPECT_EQ(static_cast<std::int32_t>(getpid()), pid);
}

TEST_F(SnapshotStep, ClosingTheDocumentRemovesItsFolder) {
  // Kept outside the block because the path is needed after the document and its manager are gone.
  std::string folder;
  {
    TDW_KoltDocument document;
    TDW_KoltPage* page = MakePage(document);
    AddRect(document, page);
    folder = document.GetUndoManager()->GetProcessFolder().GetPosixText();
    // Shows that the folder was there while the document lived; otherwise the check after the
    // block would also pass for a folder that was never made.
    EXPECT_TRUE(CDW_FilePath(folder.c_str()).Exists());
  }
  EXPECT_FALSE(CDW_FilePath(folder.c_str()).Exists());
}

TEST_F(SnapshotStep, StepsInOneTickGetFilesOfTheirOwn) {
  TDW_KoltDocument document;
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  // These steps are not handed to the manager with AddStep, so the test owns them and must delete
  // them.
  std::unique_ptr<CDW_UndoAction_Kolt> first(manager->NewStep(&document, "a", 0));
  std::unique_ptr<CDW_UndoAction_Kolt> second(manager->NewStep(&document, "b", 0));
  const std::string names[] = {first->GetUndoFile().GetPosixText(), first->GetRedoFile().GetPosixText(),
                               second->GetUndoFile().GetPosixText(), second->GetRedoFile().GetPosixText()};
  // Compares each of the six pairs of the four names, so an undo file may not share its name with
  // a redo file of either step.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(names[i], names[j]);
  // The number in the item file's name goes up when a step is made, not when it is committed:
  // neither of these two is ever added to the history.
  EXPECT_EQ("cp_1", first->GetItemFile().GetFileNameText());
  EXPECT_EQ("cp_2", second->GetItemFile().GetFileNameText());
  // rfind with position 0 can match at the very start only, so a result of 0 means the name begins
  // with the prefix.
  EXPECT_EQ(0u, first->GetUndoFile().GetFileNameText().rfind("_undo", 0));
  EXPECT_EQ(0u, first->GetRedoFile().GetFileNameText().rfind("_redo", 0));
}

TEST_F(SnapshotStep, TrimmedStepsTakeTheirFilesAlong) {
  TDW_KoltDocument document;
  TDW_KoltPage* page = MakePage(document);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  // The counts below depend on this limit; with a larger one the first step would survive the loop
  // and its files would rightly remain.
  ASSERT_EQ(5, manager->GetLimit());
  AddRect(document, page);
  auto* oldest = static_cast<CDW_UndoAction_Kolt*>(manager->GetUndoStep());
  // Both paths are copied now because the step is dropped from the history in the loop below,
  // after which the pointer must not be used.
  const CDW_FilePath undoFile = oldest->GetUndoFile();
  const CDW_FilePath redoFile = oldest->GetRedoFile();
  EXPECT_TRUE(undoFile.Exists());
  // The page after the change is the next step's page before it: no second file at the commit.
  EXPECT_FALSE(redoFile.Exists());
  // Five more commits make six steps in all, one over the limit of 5, so exactly the oldest one is
  // trimmed.
  for (int i = 0; i < 5; ++i) AddRect(document, page);
  EXPECT_EQ(5, manager->GetStepCount());
  EXPECT_FALSE(undoFile.Exists());
  EXPECT_FALSE(redoFile.Exists());
}

TEST_F(SnapshotStep, UndoOfAPageThatIsGoneFailsAndChangesNothing) {
  TDW_KoltDocument document;
  TDW_KoltPage* first = MakePage(document);
  AddRect(document, first);
  auto* other = new TDW_KoltPage(&document);
  document.AddPage(other);
  const std::string otherBefore = DumpPage(other);
  // The null step leaves the deletion out of the history, so the one recorded step now names a
  // page the document no longer has.
  ASSERT_TRUE(document.DeletePage(first, nullptr));
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  EXPECT_FALSE(manager->Undo());
  // A failed undo must not move the position: it stays at 1, behind the step, instead of dropping
  // to 0 as if the step had been undone.
  EXPECT_EQ(1, manager->GetPosition());
  EXPECT_EQ(1, document.PageCount());
  EXPECT_EQ(otherBefore, DumpPage(other));
}

TEST_F(SnapshotStep, DamagedSnapshotFilesLeaveThePageAsItIs) {
  // A page element nested deeper than the reader accepts: the read is refused part way.
  std::string deep = "<xml>\n<kolt_undo_page pg=\"1\">\n<page id=\"1\" name=\"Page 1\"><objects>";
  // 80 levels are opened and the same number closed, so the text is well-formed XML and the
  // refusal comes from the depth, not from a syntax error.
  for (int i = 0; i < 80; ++i) deep += "<group><objects>";
  for (int i = 0; i < 80; ++i) deep += "</objects></group>";
  deep += "</objects></page>\n</kolt_undo_page>\n</xml>\n";
  struct Case {
    const char* name;
    std::string content;  // empty: the file is removed
  };
  const Case cases[] = {
      {"missing file", ""},
      {"truncated XML", "<xml>\n<kolt_undo_page pg=\"1\">\n<page id=\"1\""},
      {"no record", "<xml>\n<something/>\n</xml>\n"},
      {"record without page id", "<xml>\n<kolt_undo_page>\n<page/>\n</kolt_undo_page>\n</xml>\n"},
      {"record without page", "<xml>\n<kolt_undo_page pg=\"1\">\n</kolt_undo_page>\n</xml>\n"},
      {"page refused while reading", deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    TDW_KoltPage* page = MakePage(document);
    // The hand-written records say pg="1". With another id they would be refused for naming the
    // wrong page, and the damage meant by each case would go untested.
    ASSERT_EQ(1, page->GetId());
    AddRect(document, page);
    // Selected after the commit, so the state to be kept differs from the recorded one in its
    // selection as well as in the added rectangle. An undo that cleared the selection before
    // finding the damage would show up.
    page->GetSelection().Add(page->GetRoot()->GetChildren()[0], false, false);
    const std::string state = DumpPage(page);
    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    auto* step = static_cast<CDW_UndoAction_Kolt*>(manager->GetUndoStep());
    // The file is replaced after the commit, so the step itself is sound and the fault appears
    // when the undo reads the file.
    const std::string path = step->GetUndoFile().GetPosixText();
    if (c.content.empty()) {
      std::remove(path.c_str());
    } else {
      ASSERT_TRUE(WriteFileBytes(path, c.content));
    }
    EXPECT_FALSE(manager->Undo());
    EXPECT_EQ(1, manager->GetPosition());
    EXPECT_EQ(state, DumpPage(page));
  }
}

TEST_F(SnapshotStep, ClearRestartsItemFilesAndDeleteStepFilesKeepsOthers) {
  TDW_KoltDocument document;
  TDW_KoltPage* page = MakePage(document);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  AddRect(document, page);
  AddRect(document, page);
  const std::string folder = manager->GetProcessFolder().GetPosixText();
  // The first five names follow the patterns that Clear removes. The last three only come close:
  // "tmp_cp" has the prefix letters in the wrong place, "Cp_1" differs in case and "notes" has
  // nothing in common.
  for (const char* name : {"cp_12", "_sa_3_77", "_koltauto_9", "_undo5", "_redo6", "tmp_cp", "Cp_1", "notes"})
    ASSERT_TRUE(WriteFileBytes(folder + name, "x"));
  manager->Clear();
  EXPECT_EQ(0, manager->GetStepCount());
  for (const char* gone : {"cp_12", "_sa_3_77", "_koltauto_9", "_undo5", "_redo6"})
    EXPECT_FALSE(CDW_FilePath((folder + gone).c_str()).Exists()) << gone;
  for (const char* kept : {"tmp_cp", "Cp_1", "notes"})
    EXPECT_TRUE(CDW_FilePath((folder + kept).c_str()).Exists()) << kept;
  // Numbering starts over after Clear, so the next item file is cp_1 again; a cp_ file left behind
  // in the folder could clash with a later step.
  std::unique_ptr<CDW_UndoAction_Kolt> step(manager->NewStep(&document, "next", 0));
  EXPECT_EQ("cp_1", step->GetItemFile().GetFileNameText());
}

TEST_F(SnapshotStep, AnotherDocumentsClearTouchesNothingOfThisOne) {
  TDW_KoltDocument first, second;
  TDW_KoltPage* page = MakePage(first);
  MakePage(second);
  AddRect(first, page);
  // Taken between the two commits, with three rectangles on the page. Two undos lead back to two
  // rectangles, which differs from this dump, and one redo leads to three, which matches it.
  const std::string before = DumpPage(page);
  AddRect(first, page);
  second.GetUndoManager()->Clear();
  // The other document clears its history and opens a new step while this one's files are waiting
  // to be read, so shared folders or file names would spoil the undos below.
  std::unique_ptr<CDW_UndoAction_Kolt> stranger(second.GetUndoManager()->NewStep(&second, "x", 0));
  stranger->BeginPageSnapshot(1);
  ASSERT_TRUE(first.GetUndoManager()->Undo());
  ASSERT_TRUE(first.GetUndoManager()->Undo());
  EXPECT_NE(before, DumpPage(page));
  ASSERT_TRUE(first.GetUndoManager()->Redo());
  EXPECT_EQ(before, DumpPage(page));
}

// Item records written by hand: the selection records and the refusals of the replay.
class ItemStep : public SnapshotStep {
 protected:
  // A committed item step on document whose item file then holds content.
  CDW_UndoAction_Kolt* CommitItemStep(TDW_KoltDocument& document, const std::string& content) {
    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    CDW_UndoAction_Kolt* step = manager->NewStep(&document, "Items", 0);
    step->BeginPageSnapshot(0);
    // With no items added this writes the step's own record first, so that the step can be
    // committed in the usual order: begin, store, end, add.
    EXPECT_TRUE(step->StoreItems());
    step->EndPageSnapshot(0);
    manager->AddStep(step);
    // Overwriting comes last, as StoreItems would otherwise replace the given content. The tests
    // use the returned step but do not delete it, since it now belongs to the history.
    EXPECT_TRUE(WriteFileBytes(step->GetItemFile().GetPosixText(), content));
    return step;
  }
};

// A record that holds nothing restores nothing: its undo must not pass for done.
TEST_F(ItemStep, EmptyRecordFailsWithoutTouchingTheSelection) {
  TDW_KoltDocument document;
  TDW_KoltPage* page = MakePage(document);
  page->GetSelection().Add(page->GetRoot()->GetChildren()[0], false, false);
  CDW_UndoAction_Kolt* step = CommitItemStep(document, "<xml>\n<kolt_undo>\n</kolt_undo>\n</xml>\n");
  // Called on the step and not through the manager: after a failed undo the position would still
  // be behind the step, and the manager would have nothing to redo.
  EXPECT_FALSE(step->Undo());
  EXPECT_FALSE(step->Redo());
  EXPECT_EQ(1, page->GetSelection().Count());
}

TEST_F(ItemStep, RefusedRecords) {
  // Each pair holds a label for the trace and the content of the item file. Both directions must
  // refuse it, since undo and redo replay the same file.
  const char* cases[][2] = {
      {"no kolt_undo element", "<xml>\n<kolt_undo_page pg=\"1\"/>\n</xml>\n"},
      {"unknown item type 18", "<xml>\n<kolt_undo>\n<item t=\"18\" pg=\"1\"/>\n</kolt_undo>\n</xml>\n"},
      {"item type 0", "<xml>\n<kolt_undo>\n<item t=\"0\"/>\n</kolt_undo>\n</xml>\n"},
      {"not XML", "kolt_undo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    TDW_KoltDocument document;
    MakePage(document);
    CDW_UndoAction_Kolt* step = CommitItemStep(document, c[1]);
    EXPECT_FALSE(step->Undo());
    EXPECT_FALSE(step->Redo());
  }
}

TEST_F(ItemStep, SelectionRecordsRestoreTheirDirectionOnTheirPage) {
  TDW_KoltDocument document;
  TDW_KoltPage* first = MakePage(document);
  TDW_KoltPage* second = MakePage(document);
  // The page added last is the current one, which is why the test switches to the first page
  // before the undo: the change back can then be seen.
  ASSERT_EQ(second, document.GetCurrentPage());
  const std::int32_t a = second->GetRoot()->GetChildren()[0]->GetId();
  const std::int32_t b = second->GetRoot()->GetChildren()[1]->GetId();
  // Gives page 1 a selection that the undo has to clear; with none to begin with, the count of 0
  // below would prove nothing.
  first->GetSelection().Add(first->GetRoot()->GetChildren()[0], false, false);
  // select0 entries are replayed by undo and select1 entries by redo. Undo gets id a for page 1,
  // then b and a for page 2, then a page 99 that does not exist; redo gets only id b for page 1.
  // Both ids belong to rectangles on page 2.
  const std::string record =
      "<xml>\n<kolt_undo>\n<select0 pg=\"" + std::to_string(first->GetId()) +
      "\" txt_cursor=\"false\">\n<select id=\"" + std::to_string(a) + "\"/>\n</select0>\n<select1 pg=\"" +
      std::to_string(first->GetId()) + "\" txt_cursor=\"false\">\n<select id=\"" + std::to_string(b) +
      "\"/>\n</select1>\n<select0 pg=\"" + std::to_string(second->GetId()) +
      "\" txt_cursor=\"false\">\n<select id=\"" + std::to_string(b) + "\"/>\n<select id=\"" +
      std::to_string(a) + "\"/>\n</select0>\n" + "<select0 pg=\"99\"/>\n</kolt_undo>\n</xml>\n";
  CDW_UndoAction_Kolt* step = CommitItemStep(document, record);
  document.SetCurrentPage(first);
  // Must succeed although page 99 is unknown: that entry is skipped and does not count as the last
  // page named.
  ASSERT_TRUE(step->Undo());
  // The last page named becomes current; each page takes the ids that exist on it, in order.
  EXPECT_EQ(second, document.GetCurrentPage());
  ASSERT_EQ(2, second->GetSelection().Count());
  // The record lists b before a, the reverse of the order on the page, so this tells the record's
  // order from the page's own.
  EXPECT_EQ(b, second->GetSelection().At(0)->GetId());
  EXPECT_EQ(a, second->GetSelection().At(1)->GetId());
  EXPECT_EQ(0, first->GetSelection().Count());  // ids of page 2 name nothing on page 1

  ASSERT_TRUE(step->Redo());
  EXPECT_EQ(first, document.GetCurrentPage());
  EXPECT_EQ(0, first->GetSelection().Count());
  EXPECT_EQ(2, second->GetSelection().Count());  // redo has no record for page 2
}

TEST_F(ItemStep, TypedCharacterMakesATypingStep) {
  TDW_KoltDocument document;
  std::unique_ptr<CDW_UndoAction_Kolt> step(document.GetUndoManager()->NewStep(&document, "Type", 0));
  // An item of another type comes first to show that having items does not in itself make a typing
  // step.
  step->AddItem(new CDW_UndoActionItem_Kolt(4));
  EXPECT_FALSE(step->IsTypingStep());
  step->AddItem(new CDW_UndoActionItem_Kolt(CDW_UndoActionItem_Kolt::kTypeAddGlyph));
  EXPECT_TRUE(step->IsTypingStep());
  EXPECT_EQ(2, step->GetItemCount());
  // Compact drops the items held in memory, so the count goes from 2 to 0; anything still needed
  // from them has to be read before this call.
  step->Compact();
  EXPECT_EQ(0, step->GetItemCount());
}

}  // namespace
}  // namespace kolt::test
