// The drag of the arrow tool as one step: a move of plain shapes keeps their matrices, anything
// else the page snapshot. Undo and redo give the saved project the text it had before and after
// the move, the text the page snapshot gives; a move step gives every coordinate back to the last
// bit (the page snapshot gives them back as its file holds them).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// Every number a move can touch, to the last bit: matrices, bounds and the points of each node.
// (The control bounds are left out: every step of a drag works them out afresh.)
void ExactGeometry(const CDW_KoltObject* object, std::string& out) {
  out += "m";
  for (const auto& row : object->GetObjectMatrix().m)
    for (double v : row) out += " " + Exact(v);
  const TDW_ObjectRect& rect = object->GetBounds();
  out += " b " + Exact(rect.left) + " " + Exact(rect.top) + " " + Exact(rect.right) + " " + Exact(rect.bottom);
  if (const CDW_KoltPathList* paths = object->GetPathList())
    for (const CDW_KoltPath* contour : paths->paths)
      for (const CDW_KoltPathNode* node : contour->nodes)
        out += " " + Exact(node->x) + "," + Exact(node->y) + "/" + Exact(node->localX) + "," + Exact(node->localY);
  out += "\n";
  for (const CDW_KoltObject* child : object->GetChildren()) ExactGeometry(child, out);
}

std::string ExactGeometry(TDW_KoltDocument& document) {
  std::string out;
  for (int i = 0; i < document.PageCount(); ++i) ExactGeometry(document.PageAt(i)->GetRoot(), out);
  return out;
}

class MoveStep : public UndoEnvironmentTest {
 protected:
  // The saved project's text with the outlines left out (each write masks them afresh, so that
  // two writes of one page differ there), and the document's own geometry to the bit.
  struct Saved {
    std::string text, geometry;
  };
  Saved ProjectBytes(TDW_KoltDocument& document) {
    const std::string path = temp_.File("project" + std::to_string(++written_) + ".vrun4");
    if (!CDW_KoltVrunV4().Write(CDW_FilePath(path.c_str()), &document, kVrunSaveNoPreview)) return {};
    static const std::regex masked(R"( (emx|s|pts)="[^"]*")");
    return {std::regex_replace(ReadFileBytes(path), masked, ""), ExactGeometry(document)};
  }

  int written_ = 0;
};

// Two documents made alike number their objects apart.
std::string WithoutIds(const std::string& bytes) {
  static const std::regex ids(R"(\bid="[0-9]+")");
  return std::regex_replace(bytes, ids, "id=\"\"");
}

// The arrow tool's protocol: the step opens at the press, takes its record at the first motion,
// the selection follows the pointer from where it was, and the release closes the step.
bool Drag(TDW_KoltDocument& document, TDW_KoltPage* page, bool recordMove, const std::vector<double>& offsets) {
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  TDW_ObjectSelection& selection = page->GetSelection();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = manager->NewStep(&document, "Move", 0);
  step->BeginPageSnapshot(0);
  double x = 0, y = 0;
  selection.GetPosition(x, y);
  selection.SaveTransformState();
  step->BeginSelectionDrag(selection, recordMove);
  for (double offset : offsets) selection.RestoreTransformStateAndMove(x + offset, y + offset / 3, true, true);
  if (GetChangeCounter(true) == 0) {
    delete step;
    return false;
  }
  for (CDW_KoltObject* object : selection.objects) object->RebuildEffects();
  selection.RecordTransformUndo(step);
  step->StoreItems();
  step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  manager->AddStep(step);
  return true;
}

CDW_KoltObjectShape* Ellipse(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddEllipse(rect);
  shape->SetFillColor(0xFF3366CCu);
  return shape;
}

// Pages the drag is tried on, and whether their selection moves as a move step.
struct PageCase {
  const char* name;
  bool moveStep;
  std::function<void(TDW_KoltPage&)> fill;
  bool selectAll;
};

const std::vector<PageCase>& PageCases() {
  static const std::vector<PageCase> cases = {
      {"plain shapes, all selected", true,
       [](TDW_KoltPage& page) {
         for (int i = 0; i < 60; ++i) {
           const double l = (i % 8) * 37.25, t = (i / 8) * 41.5;
           page.AddObject(i % 2 == 0 ? Ellipse(l, t, l + 30.1, t + 29.7) : MakeRectShape(l, t, l + 31.3, t + 17.9),
                          1, nullptr);
         }
       },
       true},
      {"plain shapes, one selected beside others", true,
       [](TDW_KoltPage& page) {
         page.AddObject(Ellipse(3.3, 4.4, 50.5, 60.6), 1, nullptr);
         page.AddObject(MakeRectShape(100.1, 7.7, 150.9, 70.3), 1, nullptr);
         page.AddObject(Ellipse(200.2, 9.9, 260.6, 90.1), 1, nullptr);
         page.GetSelection().Add(page.GetRoot()->GetChildren()[1], false, false);
       },
       false},
      {"plain shapes inside a layer folder", true,
       [](TDW_KoltPage& page) {
         auto* folder = new CDW_KoltObjectGroupFolder;
         page.AddObject(folder, 1, nullptr);
         for (int i = 0; i < 5; ++i) {
           const double l = i * 40.5;
           CDW_KoltObject* shape = i % 2 == 0 ? static_cast<CDW_KoltObject*>(Ellipse(l, 7.25, l + 33.3, 61.1))
                                              : MakeRectShape(l, 3.75, l + 21.9, 48.2);
           folder->AddChild(shape);
           if (i != 2) page.GetSelection().Add(shape, false, false);
         }
         page.GetRoot()->UpdateBounds();
       },
       false},
      {"a member of a group", false,
       [](TDW_KoltPage& page) {
         auto* group = new CDW_KoltObjectGroup;
         CDW_KoltObject* member = Ellipse(10.5, 10.5, 40.25, 33.75);
         group->AddChild(member);
         group->AddChild(MakeRectShape(50.1, 12.2, 70.7, 44.4));
         page.AddObject(group, 1, nullptr);
         page.GetSelection().Add(member, false, false);
       },
       false},
      {"nested groups", false,
       [](TDW_KoltPage& page) {
         auto* outer = new CDW_KoltObjectGroup;
         auto* inner = new CDW_KoltObjectGroup;
         inner->AddChild(Ellipse(10.5, 10.5, 40.25, 33.75));
         inner->AddChild(MakeRectShape(50.1, 12.2, 70.7, 44.4));
         outer->AddChild(inner);
         outer->AddChild(MakeRectShape(80.8, 5.5, 99.9, 25.25));
         page.AddObject(outer, 1, nullptr);
         page.AddObject(Ellipse(120.1, 3.3, 160.6, 43.3), 1, nullptr);
       },
       true},
  };
  return cases;
}

TEST_F(MoveStep, UndoAndRedoGiveTheProjectBeforeAndAfterTheMove) {
  for (const PageCase& page : PageCases()) {
    SCOPED_TRACE(page.name);
    // The same page twice: dragged as a move step where it can be, and as the page snapshot.
    Saved bytes[2][3];
    for (int recordMove = 0; recordMove < 2; ++recordMove) {
      SCOPED_TRACE(recordMove == 1 ? "recorded as a move" : "recorded as the page snapshot");
      TDW_KoltDocument document;
      auto* target = new TDW_KoltPage(&document);
      document.AddPage(target);
      document.SetCurrentPage(target);
      page.fill(*target);
      if (page.selectAll) target->SelectAll(true);
      bytes[recordMove][0] = ProjectBytes(document);
      const std::string dump = DumpPage(target);
      ASSERT_TRUE(Drag(document, target, recordMove == 1, {0.05, 0.4, 1.37}));
      auto* step = dynamic_cast<CDW_UndoAction_Kolt*>(document.GetUndoManager()->GetUndoStep());
      ASSERT_NE(nullptr, step);
      EXPECT_EQ(recordMove == 1 && page.moveStep, step->IsMoveStep());
      EXPECT_EQ(recordMove == 0 || !page.moveStep, step->IsSnapshot());
      EXPECT_STREQ("Move", step->GetLabel().GetText());
      bytes[recordMove][1] = ProjectBytes(document);
      ASSERT_NE(bytes[recordMove][0].text, bytes[recordMove][1].text);
      CDW_UndoManager_Kolt* manager = document.GetUndoManager();
      // Twice round: a step undone and redone once undoes and redoes again.
      for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(manager->Undo());
        const Saved undone = ProjectBytes(document);
        EXPECT_EQ(bytes[recordMove][0].text, undone.text) << "round " << round;
        EXPECT_EQ(dump, DumpPage(target)) << "round " << round;
        if (step->IsMoveStep()) EXPECT_EQ(bytes[recordMove][0].geometry, undone.geometry) << "round " << round;
        ASSERT_TRUE(manager->Redo());
        bytes[recordMove][2] = ProjectBytes(document);
        EXPECT_EQ(bytes[recordMove][1].text, bytes[recordMove][2].text) << "round " << round;
        if (step->IsMoveStep()) EXPECT_EQ(bytes[recordMove][1].geometry, bytes[recordMove][2].geometry);
      }
    }
    for (int state = 0; state < 3; ++state)
      EXPECT_EQ(WithoutIds(bytes[0][state].text), WithoutIds(bytes[1][state].text)) << "state " << state;
    // Before the move and after it both documents hold the same numbers.
    EXPECT_EQ(bytes[0][0].geometry, bytes[1][0].geometry);
    EXPECT_EQ(bytes[0][1].geometry, bytes[1][1].geometry);
  }
}

TEST_F(MoveStep, MovesBetweenSnapshotStepsUndoInOrder) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  document.SetCurrentPage(page);
  PageCases()[0].fill(*page);
  page->SelectAll(true);
  // The page snapshot in between gives its coordinates back as its file holds them: the text of
  // the project and the page's dump are compared here.
  std::vector<std::string> states{ProjectBytes(document).text + DumpPage(page)};
  ASSERT_TRUE(Drag(document, page, true, {0.25}));
  states.push_back(ProjectBytes(document).text + DumpPage(page));
  // A snapshot edit between two moves: the object it adds is not among the moved ones.
  ASSERT_TRUE(RunSnapshotEdit(document, "Add", [&](CDW_UndoAction_Kolt* step) {
    page->AddObject(Ellipse(500.5, 500.5, 530.5, 540.5), 1, step);
  }));
  states.push_back(ProjectBytes(document).text + DumpPage(page));
  ASSERT_TRUE(Drag(document, page, true, {-0.5, -0.75}));
  states.push_back(ProjectBytes(document).text + DumpPage(page));
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(states[static_cast<std::size_t>(i)], ProjectBytes(document).text + DumpPage(page))
        << "after undo to state " << i;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(states[i], ProjectBytes(document).text + DumpPage(page)) << "after redo to state " << i;
  }
}

TEST_F(MoveStep, UndoOfAMoveWhoseShapeIsGoneFailsAndChangesNothing) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  document.SetCurrentPage(page);
  PageCases()[1].fill(*page);
  ASSERT_TRUE(Drag(document, page, true, {0.5}));
  CDW_UndoAction* step = document.GetUndoManager()->GetUndoStep();
  ASSERT_NE(nullptr, step);
  // Taken out of the page behind the history's back.
  CDW_KoltObject* moved = page->GetSelection().objects.front();
  page->GetSelection().Clear();
  page->DeleteObject(moved, nullptr);
  const std::string dump = DumpPage(page);
  EXPECT_FALSE(step->Undo());
  EXPECT_EQ(dump, DumpPage(page));
}

}  // namespace
}  // namespace kolt::test
