// The workspace registry: entries by id, the current document, adding, removing and moving.
#include <gtest/gtest.h>

#include <vector>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltWorkspace.h"

namespace {

// Registry entries live for the whole run: every test takes ids of its own.
std::vector<int> DocumentIds(const TDW_KoltWorkspace& workspace) {
  // The ids are listed in the workspace's order, so comparing two lists checks order as well as
  // membership.
  std::vector<int> ids;
  for (const TDW_KoltDocument* document : workspace.documents) ids.push_back(document->GetDocumentId());
  return ids;
}

}  // namespace

TEST(WorkspaceTest, CreatingAnIdTwiceKeepsTheFirstEntry) {
  TDW_KoltWorkspace* first = CreateWorkspace(100);
  ASSERT_NE(first, nullptr);
  // A new workspace already holds one document, and that document is the current one.
  ASSERT_EQ(first->DocumentCount(), 1);
  TDW_KoltDocument* document = first->GetCurrentDocument();
  EXPECT_EQ(document, first->DocumentAt(0));
  // A taken id gives null, not the existing entry; FindWorkspace is the way to get that one.
  EXPECT_EQ(CreateWorkspace(100), nullptr);
  EXPECT_EQ(FindWorkspace(100), first);
  EXPECT_EQ(first->GetCurrentDocument(), document);
  EXPECT_EQ(FindWorkspace(101), nullptr);
}

TEST(WorkspaceTest, RemovingDocumentsPicksTheCurrentOne) {
  struct Case {
    int removeIndex;
    int currentIndexAfter;  // among the remaining documents; -1 for none
  };
  // Each case starts with three documents and the last one current. The document before the
  // removed one becomes current, or the new first one if the first was removed. Removing index 1
  // therefore selects index 0, although the document that was current is still there.
  const Case cases[] = {{1, 0}, {0, 0}, {2, 1}};
  int id = 200;
  for (const Case& c : cases) {
    // Each case needs a new id, since a repeated one would give null.
    TDW_KoltWorkspace* workspace = CreateWorkspace(id++);
    ASSERT_NE(workspace, nullptr);
    workspace->AddDocument(new TDW_KoltDocument());
    workspace->AddDocument(new TDW_KoltDocument());
    std::vector<int> ids = DocumentIds(*workspace);
    // Which document is current before does not matter.
    workspace->SelectDocumentAt(2);
    EXPECT_TRUE(workspace->RemoveDocument(ids[static_cast<std::size_t>(c.removeIndex)]));
    ids.erase(ids.begin() + c.removeIndex);
    EXPECT_EQ(DocumentIds(*workspace), ids);
    EXPECT_EQ(workspace->GetCurrentDocument(), workspace->DocumentAt(c.currentIndexAfter)) << c.removeIndex;
  }
  TDW_KoltWorkspace* single = CreateWorkspace(id++);
  // An id that no document has is refused.
  EXPECT_FALSE(single->RemoveDocument(-7));
  EXPECT_TRUE(single->RemoveDocument(single->DocumentAt(0)->GetDocumentId()));
  // Removing the last document leaves a workspace with no current document, which is a valid
  // state.
  EXPECT_EQ(single->GetCurrentDocument(), nullptr);
  EXPECT_EQ(single->DocumentCount(), 0);
}

TEST(WorkspaceTest, InsertPointGoesThroughTheCurrentDocument) {
  TDW_KoltWorkspace* workspace = CreateWorkspace(300);
  workspace->SetInsertPoint(1.5, 2.5);
  double x = 0, y = 0;
  workspace->GetCurrentDocument()->GetInsertPoint(x, y);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, 2.5);
  workspace->RemoveDocument(workspace->GetCurrentDocument()->GetDocumentId());
  workspace->SetInsertPoint(9, 9);  // no current document: nothing happens
  // The values -1 show whether GetInsertPoint writes anything; without a current document it
  // leaves its arguments alone.
  x = y = -1;
  workspace->GetInsertPoint(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST(WorkspaceTest, AddSelectAndMoveDocuments) {
  TDW_KoltWorkspace* workspace = CreateWorkspace(400);
  EXPECT_FALSE(workspace->AddDocument(nullptr));
  auto* second = new TDW_KoltDocument();
  auto* third = new TDW_KoltDocument();
  EXPECT_TRUE(workspace->AddDocument(second));
  EXPECT_TRUE(workspace->AddDocument(third));
  // Adding a document also makes it the current one.
  EXPECT_EQ(workspace->GetCurrentDocument(), third);
  EXPECT_EQ(workspace->SelectDocumentAt(1), second);
  EXPECT_EQ(workspace->GetCurrentDocument(), second);
  // With three documents, 3 is one past the end. A failed selection gives null and keeps the
  // current document.
  EXPECT_EQ(workspace->SelectDocumentAt(3), nullptr);
  EXPECT_EQ(workspace->SelectDocumentAt(-1), nullptr);
  EXPECT_EQ(workspace->GetCurrentDocument(), second);

  const std::vector<int> before = DocumentIds(*workspace);
  EXPECT_FALSE(workspace->MoveDocument(1, 1));
  // The target is a position in the list before the move, so 3 means after the last document: 0,
  // 1, 2 becomes 1, 2, 0. Moving index 2 to 0 undoes this.
  EXPECT_TRUE(workspace->MoveDocument(0, 3));
  EXPECT_EQ(DocumentIds(*workspace), (std::vector<int>{before[1], before[2], before[0]}));
  EXPECT_TRUE(workspace->MoveDocument(2, 0));
  EXPECT_EQ(DocumentIds(*workspace), before);
  // The current document is followed as an object, not as an index, so moving others around it
  // does not change it.
  EXPECT_EQ(workspace->GetCurrentDocument(), second);
}
