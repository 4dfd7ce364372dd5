// The undo items one by one: what each records, writes, reads back and puts back, through item
// steps on a real undo history, and the records a damaged or hostile item file may hold.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

// Opens in binary so the bytes come back unchanged. A file that cannot be opened gives an empty
// string rather than an error, so a missing item file shows up as a failed search in the record.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Gives each test a document with one page and two ways to put a step in its history: ItemEdit
// runs a real edit and keeps the record it wrote, CommitRecord commits a step without an edit and
// swaps in a record made by the test. Either way the test then drives manager_ through Undo and
// Redo.
class UndoItems : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    // Made after the history is registered, so that it gets its own.
    documentHolder_ = std::make_unique<TDW_KoltDocument>();
    page_ = new TDW_KoltPage(&document_());
    document_().AddPage(page_);
    manager_ = document_().GetUndoManager();
    ASSERT_NE(nullptr, manager_);
  }

  // Adds the rectangle with no undo step, so the set-up of a test is not part of the step it
  // examines.
  CDW_KoltObjectShape* AddRect(double l, double t, double r, double b) {
    CDW_KoltObjectShape* shape = MakeRectShape(l, t, r, b);
    page_->AddObject(shape, 1, nullptr);
    return shape;
  }

  // One item step as the main window records it; the step's item file is kept for inspection.
  bool ItemEdit(const std::function<void(CDW_UndoAction_Kolt*)>& edit) {
    // The counter starts from zero here so that the check after the edit counts this edit's
    // changes and not those of the set-up.
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager_->NewStep(&document_(), "Edit", 0);
    step->BeginPageSnapshot(0);
    edit(step);
    // An edit that counted no change is not committed: the step is deleted here, since it never
    // reaches the manager, and lastRecord_ keeps the text of the edit before. Tests that change
    // objects directly may therefore have to raise GlobalChangeCounter themselves.
    if (GetChangeCounter(true) == 0) {
      delete step;
      return false;
    }
    // The item file has to be written before it is read into lastRecord_, and both happen before
    // the step is handed to the manager.
    EXPECT_TRUE(step->StoreItems());
    lastRecord_ = ReadWholeFile(step->GetItemFile().GetPosixText());
    step->EndPageSnapshot(0);
    manager_->AddStep(step);
    return true;
  }

  TDW_KoltDocument& document_() { return *documentHolder_; }

  // A committed item step whose item file then holds content (a record written by hand).
  CDW_UndoAction_Kolt* CommitRecord(const std::string& content) {
    // No change counter is consulted here, so the step is committed although nothing was edited.
    CDW_UndoAction_Kolt* step = manager_->NewStep(&document_(), "Items", 0);
    step->BeginPageSnapshot(0);
    EXPECT_TRUE(step->StoreItems());
    step->EndPageSnapshot(0);
    manager_->AddStep(step);
    // The overwrite comes last, after StoreItems has written the step's own file, so the given
    // content is what a later Undo or Redo reads.
    EXPECT_TRUE(WriteFileBytes(step->GetItemFile().GetPosixText(), content));
    return step;
  }

  // Wraps item elements in the two outer elements of an item file. The items are joined as they
  // are, so each must bring its own line breaks.
  static std::string Record(const std::string& items) {
    return "<xml>\n<kolt_undo>\n" + items + "</kolt_undo>\n</xml>\n";
  }

  // Reads the id at the time of the call, so records built after page_ was pointed at another page
  // name that page.
  std::string Pg() const { return std::to_string(page_->GetId()); }

  std::unique_ptr<TDW_KoltDocument> documentHolder_;
  // A plain pointer that goes stale once a step removes or replaces the page. A test that goes on
  // using it after that must fetch the page from the document again.
  TDW_KoltPage* page_ = nullptr;
  CDW_UndoManager_Kolt* manager_ = nullptr;
  // Text of the item file of the last edit ItemEdit committed; CommitRecord does not touch it.
  std::string lastRecord_;
};

// Every case changes fill, stroke width and cut type together, and the edit code decides which of
// them undo puts back. With code 2 the width returns from 6 to 2 and the cut type from 2 to 0, but
// the fill stays 0xFF445566.
TEST_F(UndoItems, SimpleAppearanceRestoresOnlyWhatItsEditCodeCarries) {
  struct Case {
    const char* what;
    int code;
    // What undo is expected to restore for the code. The cut type is true in all four cases, also
    // for fill and stroke.
    bool fillBack, strokeBack, cutBack;
  };
  const Case cases[] = {
      {"fill", 1, true, false, true},
      {"stroke", 2, false, true, true},
      {"weld", 4, false, false, true},
      {"cut/draw type", 5, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltObjectShape* shape = AddRect(0, 0, 50, 50);
    shape->SetFillColor(0xFF112233u);
    shape->SetStrokeWidth(2.0);
    shape->SetCutDrawType(0);
    // Shapes of earlier rounds stay on the page, so the selection is emptied to make the record
    // cover the new shape alone.
    page_->GetSelection().Clear();
    page_->GetSelection().Add(shape, false, false);
    ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) {
      // Recorded before the setters run, while the shape still holds the old values that undo
      // needs.
      page_->GetSelection().RecordSimpleAppearanceUndo(step, c.code);
      shape->SetFillColor(0xFF445566u);
      shape->SetStrokeWidth(6.0);
      shape->SetCutDrawType(2);
    }));
    ASSERT_TRUE(manager_->Undo()) << lastRecord_;
    std::uint32_t fill = 0;
    double width = 0;
    std::int32_t cut = 0;
    shape->GetFillColor(fill);
    shape->GetStrokeWidth(width);
    shape->GetCutDrawType(cut);
    EXPECT_EQ(c.fillBack ? 0xFF112233u : 0xFF445566u, fill) << lastRecord_;
    EXPECT_EQ(c.strokeBack ? 2.0 : 6.0, width);
    EXPECT_EQ(c.cutBack ? 0 : 2, cut);
    ASSERT_TRUE(manager_->Redo());
    shape->GetFillColor(fill);
    shape->GetCutDrawType(cut);
    // Holds for each code: a fill that undo restored is set again by redo, and one that undo left
    // alone still has the edited value.
    EXPECT_EQ(0xFF445566u, fill);
    EXPECT_EQ(2, cut);
  }
}


// An object added to a group keeps its group and place: undo takes it out, redo puts it back at
// the same index; with the group gone, redo leaves it out and still restores the insert point.
TEST_F(UndoItems, AddedObjectReturnsToItsGroupAndIndex) {
  // Both rounds run the same edit; they differ in whether the group still exists when the step is
  // redone.
  for (const bool removeGroup : {false, true}) {
    SCOPED_TRACE(removeGroup ? "group gone before redo" : "group still there");
    // Empties the page left by the round before, so that the new group is the root's first child,
    // which is how it is found below.
    page_->GetRoot()->RemoveAllChildren(true);
    page_->GetSelection().Clear();
    AddRect(0, 0, 10, 10);
    AddRect(20, 0, 30, 10);
    AddRect(40, 0, 50, 10);
    page_->SelectAll(true);
    ASSERT_TRUE(page_->GroupSelection());
    page_->GetSelection().Clear();
    CDW_KoltObject* group = page_->GetRoot()->GetChildren().front();
    const std::int32_t groupId = group->GetId();
    // The insert point at the time of the edit is what the item must carry. It is moved to 9,9
    // before the undo and again before the redo, so finding 1.5,2.5 afterwards proves that each
    // direction restored it.
    document_().SetInsertPoint(1.5, 2.5);
    CDW_KoltObjectShape* added = MakeRectShape(60, 0, 70, 10);
    // Kept because undo takes the object out of the page; from then on the test looks it up by id
    // and does not use the pointer.
    const std::int32_t addedId = added->GetId();
    ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) {
      // The object goes straight into the group instead of through the page's AddObject, so its
      // page is set by hand and the undo item is appended by hand as well.
      added->SetPageRecursive(page_);
      ASSERT_TRUE(group->InsertChild(added, 1));
      kolt_undo::Append(step, GetUndoItemFactory().newAddLayer(page_, added));
      // Counts the change by hand, so that ItemEdit does not take the edit for an empty one and
      // drop the step.
      ++GlobalChangeCounter;
    }));
    // The record names the parent by id in its p attribute; redo needs this to find the group
    // again.
    EXPECT_NE(std::string::npos, lastRecord_.find(" p=\"" + std::to_string(groupId) + "\""));
    document_().SetInsertPoint(9, 9);
    ASSERT_TRUE(manager_->Undo());
    EXPECT_EQ(nullptr, page_->FindObjectById(addedId));
    EXPECT_EQ(3, group->GetChildCount());
    double x = 0, y = 0;
    document_().GetInsertPoint(x, y);
    EXPECT_EQ(1.5, x);
    EXPECT_EQ(2.5, y);
    // Deleted without a step, so the history does not change and the redo below still applies to
    // the added object.
    if (removeGroup) page_->DeleteObject(group, nullptr);
    document_().SetInsertPoint(9, 9);
    // Redo reports success in both rounds, even when the group is gone and the object has nowhere
    // to go.
    ASSERT_TRUE(manager_->Redo());
    document_().GetInsertPoint(x, y);
    EXPECT_EQ(1.5, x);
    EXPECT_EQ(2.5, y);
    CDW_KoltObject* back = page_->FindObjectById(addedId);
    if (removeGroup) {
      EXPECT_EQ(nullptr, back);
    } else {
      ASSERT_NE(nullptr, back);
      EXPECT_EQ(group, back->GetParent());
      EXPECT_EQ(1, group->IndexOfChild(back));
    }
    // The next round builds a new group, so the step that names this one is dropped.
    manager_->Clear();
  }
}

// The deleted page is the middle one of three, so a page that was merely appended on undo would
// fail the check at index 1.
TEST_F(UndoItems, DeletedPageComesBackAtItsPlaceAndBecomesCurrent) {
  auto* second = new TDW_KoltPage(&document_());
  document_().AddPage(second);
  auto* third = new TDW_KoltPage(&document_());
  document_().AddPage(third);
  second->AddObject(MakeRectShape(0, 0, 10, 10), 1, nullptr);
  // Id and dump are taken before the deletion, because the page pointer must not be used after it.
  const std::int32_t secondId = second->GetId();
  const std::string dump = DumpPage(second);
  ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) { document_().DeletePage(second, step); }));
  ASSERT_EQ(2u, document_().pages.size());
  ASSERT_TRUE(manager_->Undo());
  ASSERT_EQ(3u, document_().pages.size());
  // Fetched from the document again: the page is looked up by its place and then compared by id
  // and content, not by the old pointer.
  TDW_KoltPage* back = document_().pages[1];
  EXPECT_EQ(secondId, back->GetId());
  EXPECT_EQ(back, document_().GetCurrentPage());
  EXPECT_EQ(dump, DumpPage(back));
  ASSERT_TRUE(manager_->Redo());
  EXPECT_EQ(2u, document_().pages.size());
  EXPECT_EQ(nullptr, document_().FindPageById(secondId));
}

// The document keeps one page throughout. Deleting its only page leaves a page with another id in
// its place, and undo must replace that page rather than add the old one beside it, hence the
// count of one after every step.
TEST_F(UndoItems, DeletingTheOnlyPageUndoesToThatPage) {
  page_->AddObject(MakeRectShape(0, 0, 10, 10), 1, nullptr);
  const std::int32_t id = page_->GetId();
  const std::string dump = DumpPage(page_);
  ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) { document_().DeletePage(page_, step); }));
  ASSERT_EQ(1u, document_().pages.size());
  EXPECT_NE(id, document_().pages[0]->GetId());
  ASSERT_TRUE(manager_->Undo());
  ASSERT_EQ(1u, document_().pages.size());
  EXPECT_EQ(id, document_().pages[0]->GetId());
  EXPECT_EQ(dump, DumpPage(document_().pages[0]));
  ASSERT_TRUE(manager_->Redo());
  ASSERT_EQ(1u, document_().pages.size());
  EXPECT_NE(id, document_().pages[0]->GetId());
}

TEST_F(UndoItems, TransformUndoOfAGroupWithOtherMembersRestoresOnlyTheGroup) {
  AddRect(0, 0, 10, 10);
  AddRect(20, 0, 30, 10);
  page_->SelectAll(true);
  ASSERT_TRUE(page_->GroupSelection());
  CDW_KoltObject* group = page_->GetRoot()->GetChildren().front();
  TDW_ObjectSelection& selection = page_->GetSelection();
  const TDW_Matrix3x3 start = group->GetObjectMatrix();
  ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) {
    // Here the undo record is made after the move, unlike the appearance records, so the starting
    // state has to be saved before the nudge.
    selection.SaveTransformState();
    selection.NudgeRight(12);
    selection.EndTransform();
    selection.RecordTransformUndo(step);
  }));
  const TDW_Matrix3x3 moved = group->GetObjectMatrix();
  // Without this check a nudge that did nothing would let the comparison with the start matrix
  // pass after the undo.
  ASSERT_FALSE(moved == start);
  // A member more than the record knows of: only the group's own matrix goes back.
  CDW_KoltObjectShape* extra = MakeRectShape(40, 0, 50, 10);
  // Added outside any step, so the group no longer has the members it had when the record was
  // made.
  group->AddChild(extra);
  const TDW_Matrix3x3 extraMatrix = extra->GetObjectMatrix();
  ASSERT_TRUE(manager_->Undo());
  EXPECT_TRUE(group->GetObjectMatrix() == start);
  EXPECT_TRUE(extra->GetObjectMatrix() == extraMatrix);
}

// A nudge of two shapes recorded into each kind of step: an item step gets one transform item an
// object, which its undo reads; a page snapshot step, which drops its items when it stores them,
// gets none made. Either step undoes and redoes the nudge exactly.
TEST_F(UndoItems, TransformItemsAreMadeOnlyForStepsThatKeepThem) {
  struct Case {
    const char* name;
    std::int32_t mode;
    int items;
  };
  const Case cases[] = {{"item step", 0, 2}, {"page snapshot step", CDW_UndoAction_Kolt::kModeSnapshot, 0}};
  for (const Case& c : cases) {
    page_->GetSelection().Clear();
    while (!page_->GetRoot()->GetChildren().empty()) page_->DeleteObject(page_->GetRoot()->GetChildren().front(), nullptr);
    CDW_KoltObjectShape* a = AddRect(0, 0, 10, 10);
    CDW_KoltObjectShape* b = AddRect(20, 0, 30, 10);
    page_->SelectAll(true);
    TDW_ObjectSelection& selection = page_->GetSelection();
    const TDW_Matrix3x3 startA = a->GetObjectMatrix(), startB = b->GetObjectMatrix();
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager_->NewStep(&document_(), "Nudge", 0);
    step->BeginPageSnapshot(c.mode);
    selection.SaveTransformState();
    selection.NudgeRight(12);
    selection.EndTransform();
    selection.RecordTransformUndo(step);
    EXPECT_EQ(step->GetItemCount(), c.items) << c.name;
    ASSERT_NE(GetChangeCounter(true), 0) << c.name;
    EXPECT_TRUE(step->StoreItems()) << c.name;
    step->EndPageSnapshot(c.mode);
    manager_->AddStep(step);
    // The snapshot step puts back other objects than these (the page read again): matched by id.
    const std::int32_t idA = a->GetId(), idB = b->GetId();
    const TDW_Matrix3x3 movedA = a->GetObjectMatrix(), movedB = b->GetObjectMatrix();
    ASSERT_FALSE(movedA == startA) << c.name;
    ASSERT_TRUE(manager_->Undo()) << c.name;
    EXPECT_TRUE(page_->FindObjectById(idA) != nullptr && page_->FindObjectById(idA)->GetObjectMatrix() == startA)
        << c.name;
    EXPECT_TRUE(page_->FindObjectById(idB) != nullptr && page_->FindObjectById(idB)->GetObjectMatrix() == startB)
        << c.name;
    ASSERT_TRUE(manager_->Redo()) << c.name;
    EXPECT_TRUE(page_->FindObjectById(idA) != nullptr && page_->FindObjectById(idA)->GetObjectMatrix() == movedA)
        << c.name;
    EXPECT_TRUE(page_->FindObjectById(idB) != nullptr && page_->FindObjectById(idB)->GetObjectMatrix() == movedB)
        << c.name;
  }
}

// Transform elements written by hand: unset matrices (all nine values -1, or no gradient
// attributes) are the identity.
TEST_F(UndoItems, TransformRecordsWithUnsetMatricesGiveTheIdentity) {
  CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
  // Moves the shape off the identity first, so that the identity after the undo is a visible
  // result.
  shape->Translate(30, 0, kTransformStore);
  ASSERT_FALSE(shape->GetObjectMatrix().IsIdentity());
  std::string unset, moved;
  const char* letters = "abcdefghi";
  // Attributes a to i are the before matrix and a2 to i2 the after matrix, row by row. The after
  // side is 1 at places 0, 4 and 8 and 5 at place 6, which is row 2, column 0: a shift of 5 in x,
  // as checked after the redo.
  for (int k = 0; k < 9; ++k) {
    unset += std::string(" ") + letters[k] + "=\"-1\"";
    moved += std::string(" ") + letters[k] + "2=\"" + (k == 0 || k == 4 || k == 8 ? "1" : k == 6 ? "5" : "0") + "\"";
  }
  CommitRecord(Record("<item t=\"8\" pg=\"" + Pg() + "\" i=\"" + std::to_string(shape->GetId()) +
                      "\">\n<transform" + unset + moved + ">\n</transform>\n</item>\n"));
  ASSERT_TRUE(manager_->Undo());
  EXPECT_TRUE(shape->GetObjectMatrix().IsIdentity());
  ASSERT_TRUE(manager_->Redo());
  EXPECT_EQ(5.0, shape->GetObjectMatrix().m[2][0]);
}

// Name and lock are both changed, and the mask given to the item decides which of them undo
// restores. 0xFFFE lacks the lowest bit, the one for the name, so there the name stays "after"
// while the lock is still released.
TEST_F(UndoItems, LayerAttributesFollowTheEditMask) {
  struct Case {
    const char* what;
    int mask;
    bool nameBack, lockBack;
  };
  const Case cases[] = {{"all", 0xFFFF, true, true}, {"all but the names", 0xFFFE, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
    shape->SetName(CDW_String("before"));
    // Set before the item is made and not changed by the edit; it is read again after the undo to
    // show that the record leaves it alone.
    shape->SetCutDrawType(2);
    ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) {
      // Made while the shape still has its old name and is unlocked, since these are the values
      // undo goes back to.
      kolt_undo::Append(step, GetUndoItemFactory().newEditObjectLayerAttributes(page_, shape, c.mask));
      shape->SetName(CDW_String("after"));
      shape->SetLocked(true);
      ++GlobalChangeCounter;
    }));
    ASSERT_TRUE(manager_->Undo());
    EXPECT_STREQ(c.nameBack ? "before" : "after", shape->GetName().GetText());
    // The shape was unlocked before the edit, so a restored lock flag reads as false.
    EXPECT_EQ(!c.lockBack, shape->IsLocked());
    // Attributes no layer record holds stay as they are.
    std::int32_t cut = 0;
    shape->GetCutDrawType(cut);
    EXPECT_EQ(2, cut);
    ASSERT_TRUE(manager_->Redo());
    EXPECT_STREQ("after", shape->GetName().GetText());
    EXPECT_TRUE(shape->IsLocked());
  }
}

// The appearance is recorded once for the selection after grouping, yet the changes are made to
// the members. The page dumps then show that the record reaches down into the group, for fill,
// stroke and name alike.
TEST_F(UndoItems, WholeAppearanceComesBackForAGroupAndItsMembers) {
  CDW_KoltObjectShape* a = AddRect(0, 0, 10, 10);
  CDW_KoltObjectShape* b = AddRect(20, 0, 30, 10);
  a->SetFillColor(0xFF0000FFu);
  b->SetFillColor(0xFF00FF00u);
  page_->SelectAll(true);
  ASSERT_TRUE(page_->GroupSelection());
  const std::string before = DumpPage(page_);
  ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) {
    page_->GetSelection().RecordAppearanceUndo(step);
    a->SetFillColor(0xFF123456u);
    b->SetStrokeWidth(7);
    b->SetName(CDW_String("renamed"));
  }));
  const std::string after = DumpPage(page_);
  ASSERT_TRUE(manager_->Undo());
  EXPECT_EQ(before, DumpPage(page_));
  ASSERT_TRUE(manager_->Redo());
  EXPECT_EQ(after, DumpPage(page_));
}

// In the hand-written record attr0 is the side undo applies and attr1 the side redo applies. The
// name has an escaped ampersand to check unescaping, and 4278190335 is 0xFF0000FF, past the signed
// 32-bit range, so the colour has to be read as unsigned.
TEST_F(UndoItems, PageNameAndColourComeFromAnEditPageRecord) {
  page_->SetName("now");
  CommitRecord(Record("<item t=\"3\" pg=\"" + Pg() + "\" i=\"0\">\n<attr0 name=\"first &amp; old\" color=\"4278190335\"/>\n"
                      "<attr1 name=\"second\" color=\"16711935\"/>\n</item>\n"));
  ASSERT_TRUE(manager_->Undo());
  EXPECT_STREQ("first & old", page_->GetName().GetText());
  EXPECT_EQ(4278190335u, page_->GetColor());
  ASSERT_TRUE(manager_->Redo());
  EXPECT_STREQ("second", page_->GetName().GetText());
  EXPECT_EQ(16711935u, page_->GetColor());
}

// The contour text of an open contour with a line and a cubic, and the pen's reading of it,
// which drops the rubber-band segment at the end.
TEST_F(UndoItems, ContourTextOfALineAndACubic) {
  CDW_KoltPath contour;
  contour.StartAtNode(new CDW_KoltPathNode(0, 0, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCorner));
  contour.LineToNode(new CDW_KoltPathNode(10.5, 0, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  contour.CurveToNodes(new CDW_KoltPathNode(15, -5, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp),
                       new CDW_KoltPathNode(20, -5, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp),
                       new CDW_KoltPathNode(25, 0.25, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kSymmetric));
  const std::string text = CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(&contour);
  // Each segment is a command letter, a smoothness letter and its coordinates. The second letter
  // belongs to the anchor that ends the segment: c for corner, p for cusp, y for symmetric. A
  // cubic lists both handles before its anchor, and a semicolon ends the contour.
  EXPECT_EQ("Mc:0,0 Lp:10.5,0 Cy:15,-5,20,-5,25,0.25 ;", text);
  CDW_UndoActionItem_Kolt_DrawBezierPath item;
  // The caller owns the contour that is read, so it goes into a unique_ptr.
  std::unique_ptr<CDW_KoltPath> parsed(item.ReadPathText(text.c_str()));
  ASSERT_NE(nullptr, parsed);
  // One start node, one for the line and three for the cubic.
  ASSERT_EQ(5, parsed->NodeCount());
  EXPECT_EQ(CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(&contour), CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(parsed.get()));
  // Removing the cubic takes its two handles and its anchor, which leaves nodes 0 and 1 of the
  // five.
  ASSERT_TRUE(parsed->RemoveLastSegment());
  ASSERT_EQ(2, parsed->NodeCount());
  EXPECT_EQ(10.5, parsed->nodes[1]->x);
  EXPECT_EQ(CDW_KoltPathNode::kCorner, parsed->nodes[0]->type);
}

// Each text breaks one rule, and a fault at any point gives a null result, not the part read up to
// there.
TEST_F(UndoItems, MalformedContourTextsGiveNoContour) {
  const char* cases[] = {
      "Mq:0,0 ;",            // no such smoothness letter
      "Mp:0,x ;",            // not a number
      "Lp:1,1 ;",            // a line before the start
      "Mp:0,0 Mp:1,1 ;",     // a second start
      "Mp:0,0 Cp:1,1,2,2 ;", // a curve short of its anchor
      "Mp:1e999,0 ;",        // not finite
  };
  CDW_UndoActionItem_Kolt_DrawBezierPath item;
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::unique_ptr<CDW_KoltPath> parsed(item.ReadPathText(text));
    EXPECT_EQ(nullptr, parsed);
  }
  // The counterpart that must be read: the last line returns to the start point, and Z then marks
  // the contour as closed.
  std::unique_ptr<CDW_KoltPath> closed(item.ReadPathText("Mp:0,0 Lp:10,0 Lp:10,10 Lp:0,0 Z;"));
  ASSERT_NE(nullptr, closed);
  EXPECT_EQ(1, closed->closed);
}

TEST_F(UndoItems, PenStepPutsTheContourBackAndResumesDrawing) {
  CDW_KoltObjectShape* path = new CDW_KoltObjectShape;
  auto* contour = new CDW_KoltPath;
  contour->StartAtNode(new CDW_KoltPathNode(0, 0, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  contour->LineToNode(new CDW_KoltPathNode(10, 0, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  path->GetPathList()->AppendPath(contour);
  page_->AddObject(path, 1, nullptr);
  ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) {
    // The item is made while the contour is still 0,0 to 10,0, before the edit extends it.
    kolt_undo::Append(step, GetUndoItemFactory().newDrawBezierPath(page_, path, false));
    path->GetPathList()->paths.front()->LineToNode(
        new CDW_KoltPathNode(10, 10, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
    // The rubber-band segment that follows the pointer.
    path->GetPathList()->paths.front()->LineToNode(
        new CDW_KoltPathNode(12, 14, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
    ++GlobalChangeCounter;
  }));
  EXPECT_NE(std::string::npos, lastRecord_.find("<item t=\"16\""));
  // Cleared so that the check after the undo proves that the replay itself made the shape the
  // pen's object again.
  document_().toolData.penObject = nullptr;
  // The before copy is 0,0 then 10,0; without its last segment just the start at 0,0 remains,
  // which is why 10,0 must be missing from the text below.
  ASSERT_TRUE(manager_->Undo());
  // Each copy lost its last segment (the pointer's segment when it was taken); drawing resumes at
  // the contour's end with a new rubber-band segment.
  const auto text = [&] { return CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(path->GetPathList()->paths.front()); };
  // rfind from position 0 tests how the text begins. The whole text is not compared, because a new
  // rubber-band segment follows the restored part.
  EXPECT_EQ(0u, text().rfind("Mp:0,0 ", 0)) << text();
  EXPECT_EQ(std::string::npos, text().find("10,0 ")) << text();
  EXPECT_EQ(path, document_().toolData.penObject);
  EXPECT_EQ(1, document_().toolData.penState);
  ASSERT_TRUE(manager_->Redo());
  // The after copy ran on to 10,10 and 12,14; dropping the last segment leaves the line to 10,10
  // as the end of what was drawn.
  EXPECT_EQ(0u, text().rfind("Mp:0,0 Lp:10,0 Lp:10,10", 0)) << text();
  EXPECT_EQ(std::string::npos, text().find("12,14")) << text();
}

// The editing code records a change with a step, but no item constructor is registered for it:
// the object is gone and the step cannot bring it back. Its undo must say so.
TEST_F(UndoItems, AStepThatRecordedNothingDoesNotPassForUndone) {
  const TDW_UndoItemFactory saved = GetUndoItemFactory();
  TDW_UndoItemFactory crippled = saved;
  // With no constructor for this item the deletion still counts as a change, so the step is
  // committed, but with nothing in it that could bring the object back.
  crippled.newDeleteLayer = nullptr;
  SetUndoItemFactory(crippled);
  CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
  const bool committed = ItemEdit([&](CDW_UndoAction_Kolt* step) { page_->DeleteObject(shape, step); });
  // Put back before the first assertion, so that a failing test cannot leave the altered factory
  // to the tests after it.
  SetUndoItemFactory(saved);
  ASSERT_TRUE(committed);
  EXPECT_FALSE(manager_->Undo());
  // The failed undo leaves the step in place: the position is still 1, not 0.
  EXPECT_EQ(1, manager_->GetPosition());
}

// Records that cannot be read stop the replay where they stand; the history keeps its position.
TEST_F(UndoItems, UnreadableItemsStopTheReplay) {
  CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
  const std::string id = std::to_string(shape->GetId());
  // A valid page record used as a marker: if the replay went on past the bad item, the page would
  // be named "undone".
  const std::string good = "<item t=\"3\" pg=\"" + Pg() + "\" i=\"0\">\n<attr0 name=\"undone\"/>\n</item>\n";
  struct Case {
    const char* what;
    std::string item;
  };
  const Case cases[] = {
      {"unknown type", "<item t=\"99\" pg=\"1\"/>\n"},
      {"type 0", "<item t=\"0\" pg=\"1\"/>\n"},
      {"page id not a number", "<item t=\"8\" pg=\"one\" i=\"" + id + "\"/>\n"},
      {"page id past 32 bits", "<item t=\"8\" pg=\"99999999999\" i=\"" + id + "\"/>\n"},
      {"insert point not finite", "<item t=\"4\" pg=\"" + Pg() + "\" p=\"0\" cx=\"nan\" cy=\"0\" i=\"0\"/>\n"},
      {"object that cannot be read", "<item t=\"4\" pg=\"" + Pg() + "\" p=\"0\" i=\"0\">\n<no_such_object/>\n</item>\n"},
      {"matrix value not a number", "<item t=\"8\" pg=\"" + Pg() + "\" i=\"" + id + "\">\n<transform a=\"x\"/>\n</item>\n"},
      {"arch radius not finite", "<item t=\"15\" pg=\"" + Pg() + "\" i=\"" + id + "\">\n<attr0 r=\"inf\"/>\n</item>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, so a name changed in one round cannot affect the next.
    page_->SetName("kept");
    // Newest first: the bad item stands before the good one, which is never reached.
    CommitRecord(Record(c.item + good));
    const std::int32_t position = manager_->GetPosition();
    EXPECT_FALSE(manager_->Undo());
    EXPECT_EQ(position, manager_->GetPosition());
    EXPECT_STREQ("kept", page_->GetName().GetText());
    manager_->Clear();
  }
}

// Records that read but name places that do not exist: nothing changes and nothing breaks.
TEST_F(UndoItems, ItemsNamingMissingOrOddPlacesChangeNothing) {
  CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
  const std::string id = std::to_string(shape->GetId());
  // 80 levels of nesting, the one case in the table that is refused outright and not replayed
  // without effect.
  std::string deep;
  for (int i = 0; i < 80; ++i) deep += "<transform>";
  for (int i = 0; i < 80; ++i) deep += "</transform>";
  struct Case {
    const char* what;
    std::string item;
    // The result expected from Undo. A place that does not exist is passed over and the undo still
    // succeeds; the page must be unchanged in either case.
    bool replays;
  };
  const Case cases[] = {
      {"missing page", "<item t=\"8\" pg=\"777\" i=\"" + id + "\"/>\n", true},
      {"missing object", "<item t=\"10\" e=\"1\" pg=\"" + Pg() + "\" i=\"424242\">\n<attr0 fill_color=\"1\"/>\n</item>\n", true},
      {"added object without element", "<item t=\"4\" pg=\"" + Pg() + "\" p=\"0\" i=\"0\"/>\n", true},
      {"glyph into a shape", "<item t=\"12\" pg=\"" + Pg() + "\" p=\"" + id + "\" i=\"0\"/>\n", true},
      {"arch of a shape", "<item t=\"15\" pg=\"" + Pg() + "\" i=\"" + id + "\">\n<attr0 r=\"2\" a=\"90\" p=\"1\"/>\n</item>\n", true},
      {"added page that is not there", "<item t=\"1\" pg=\"555\" i=\"100000\"/>\n", true},
      {"deleted page without element", "<item t=\"2\" pg=\"555\" i=\"-4\"/>\n", true},
      {"transforms nested too deep", "<item t=\"8\" pg=\"" + Pg() + "\" i=\"" + id + "\">\n" + deep + "\n</item>\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = DumpPage(page_);
    CommitRecord(Record(c.item));
    EXPECT_EQ(c.replays, manager_->Undo());
    EXPECT_EQ(before, DumpPage(page_));
    // The dump covers page_ alone, so a page wrongly added or removed by the page records has to
    // be caught by the count.
    EXPECT_EQ(1u, document_().pages.size());
    manager_->Clear();
  }
}

// A damaged record that takes out the only page, undone or redone, leaves the document a page.
TEST_F(UndoItems, ARecordTakingOutTheLastPageLeavesAnEmptyCurrentPage) {
  // Type 1 records an added page, which undo takes out; type 2 records a deleted page, which redo
  // takes out. The second case therefore has to be undone first to reach the step that removes the
  // page.
  for (const char* type : {"1", "2"}) {
    SCOPED_TRACE(type);
    AddRect(0, 0, 10, 10);
    CommitRecord(Record(std::string("<item t=\"") + type + "\" pg=\"" + Pg() + "\" i=\"0\"/>\n"));
    if (type[0] == '1') {
      manager_->Undo();
    } else {
      ASSERT_TRUE(manager_->Undo());
      manager_->Redo();
    }
    ASSERT_EQ(1u, document_().pages.size());
    // The page that was there may be gone, so the next round's rectangle and record must use the
    // one the document has now.
    page_ = document_().pages[0];
    EXPECT_EQ(page_, document_().GetCurrentPage());
    manager_->Clear();
  }
}

// An object read back for a parent that is not in the page stays out of it.
TEST_F(UndoItems, DeletedObjectNamingItselfAsItsParentStaysOut) {
  CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
  const std::int32_t shapeId = shape->GetId();
  ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) { page_->DeleteObject(shape, step); }));
  const std::string record = lastRecord_;
  // The object's own id as its parent: it is not in the page, so there is no such parent.
  std::string selfParent = record;
  const std::size_t at = selfParent.find(" p=\"");
  ASSERT_NE(std::string::npos, at);
  // The value starts four characters after the match, past the space, p, equals sign and opening
  // quote. For a one-digit parent the replaced stretch is six characters long, both quotes
  // included.
  const std::size_t end = selfParent.find('"', at + 4);
  selfParent.replace(at, end - at + 1, " p=\"" + std::to_string(shapeId) + "\"");
  manager_->Clear();
  const std::string before = DumpPage(page_);
  CommitRecord(selfParent);
  // The undo counts as done although the object is left out, the same result as for other places
  // that do not exist.
  EXPECT_TRUE(manager_->Undo());
  EXPECT_EQ(before, DumpPage(page_));
  EXPECT_EQ(nullptr, page_->FindObjectById(shapeId));
}

// Hand-written layer records: the names-and-flags record (t 5) knows its sides only by their
// exact names, the layers panel's record (t 14) in any case.
TEST_F(UndoItems, LayerRecordsFindTheirSidesByName) {
  // The shape is named "now" before each replay, so three outcomes can be told apart: "old" or
  // "new" when a side was found, "now" when it was passed over.
  struct Case {
    const char* what;
    const char* head;
    const char* before;
    const char* after;
    const char* undone;
    const char* redone;
  };
  const Case cases[] = {
      {"names and flags", "t=\"5\" p=\"0\"", "attr0", "attr1", "old", "new"},
      {"names and flags, sides in capitals", "t=\"5\" p=\"0\"", "ATTR0", "Attr1", "now", "now"},
      {"layers panel, sides in capitals", "t=\"14\" e=\"65535\"", "ATTR0", "Attr1", "old", "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
    shape->SetName(CDW_String("now"));
    const std::string id = std::to_string(shape->GetId());
    CommitRecord(Record(std::string("<item ") + c.head + " pg=\"" + Pg() + "\" i=\"" + id + "\">\n<" +
                        c.before + " name=\"old\"/>\n<" + c.after + " name=\"new\"/>\n</item>\n"));
    // The steps of earlier rounds stay in the history, but each round ends with its own step
    // redone, so the next one is committed on top and this undo meets the newest record.
    ASSERT_TRUE(manager_->Undo());
    EXPECT_STREQ(c.undone, shape->GetName().GetText());
    ASSERT_TRUE(manager_->Redo());
    EXPECT_STREQ(c.redone, shape->GetName().GetText());
  }
}

// The shapes-and-groups record (t 7) reads the sides of a whole-appearance record, which has no
// edit code.
TEST_F(UndoItems, ShapeRecordPutsBackTheObjectOfEachSide) {
  CDW_KoltObjectShape* shape = AddRect(0, 0, 10, 10);
  shape->SetFillColor(0xFF0000FFu);
  page_->GetSelection().Add(shape, false, false);
  const std::string before = DumpPage(page_);
  // A real edit supplies a well-formed record with both sides; only its head is then rewritten.
  ASSERT_TRUE(ItemEdit([&](CDW_UndoAction_Kolt* step) {
    page_->GetSelection().RecordAppearanceUndo(step);
    shape->SetFillColor(0xFF123456u);
    shape->SetStrokeWidth(3);
  }));
  const std::string after = DumpPage(page_);
  std::string record = lastRecord_;
  const std::string head = "t=\"9\" e=\"0\"";
  const std::size_t at = record.find(head);
  ASSERT_NE(std::string::npos, at) << record;
  // Turns the type 9 record into a type 7 one and drops the edit code with it; the sides inside
  // stay as they were written.
  record.replace(at, head.size(), "t=\"7\"");
  // Drops the original step, so that the undo and redo below can replay nothing but the rewritten
  // record. The shape still has its edited look at this point, as it would after a normal edit.
  manager_->Clear();
  CommitRecord(record);
  ASSERT_TRUE(manager_->Undo());
  EXPECT_EQ(before, DumpPage(page_));
  ASSERT_TRUE(manager_->Redo());
  EXPECT_EQ(after, DumpPage(page_));
}

}  // namespace
}  // namespace kolt::test
