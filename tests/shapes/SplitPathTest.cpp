// Splitting outlines at selected anchors: the pieces' contours for lines and cubics, the failure
// codes, the pieces' names, looks and tags, and the split command's page edit undone in one step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/SplitAtSelectedNodes.h"
#include "tests/undo/UndoTestSupport.h"

namespace split_path_test {

// One node of a fixture: 'a' anchor, 'A' selected anchor, 'h' handle, 'H' selected handle.
struct NodeSpec {
  // Document coordinates, which are what the split is expected to read and what DescribeOutline
  // prints.
  double x, y;
  char tag;
};
using ContourSpec = std::vector<NodeSpec>;

// A shape whose contours hold exactly these nodes. With offsetLocal the local points differ from
// the document points, so that a split that read the local points would show it.
CDW_KoltObjectShape* MakeSplitShape(const std::vector<ContourSpec>& contours, bool offsetLocal = true) {
  // The caller owns the returned shape: the tests hold it in a unique_ptr or hand it to a page.
  // The contours' closed flag is left as constructed, so a fixture expresses a closed contour by
  // ending on its first point again.
  auto* shape = new CDW_KoltObjectShape;
  for (const ContourSpec& contourNodes : contours) {
    auto* contour = new CDW_KoltPath;
    for (const NodeSpec& n : contourNodes) {
      // Any tag other than 'h' and 'H' makes an anchor.
      const bool handle = n.tag == 'h' || n.tag == 'H';
      auto* node = new CDW_KoltPathNode(
          n.x, n.y, handle ? CDW_KoltPathNode::kHandle : CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp);
      if (offsetLocal) {
        // A node at (10, 0) gets the local point (-990, 1000), so a piece built from local points
        // would print coordinates far from the expected ones.
        node->localX = n.x - 1000;
        node->localY = n.y + 1000;
      }
      node->selected = (n.tag == 'A' || n.tag == 'H') ? 1 : 0;
      contour->AppendNode(node);
    }
    // The contour is pushed straight into the paths vector, so its link back to the list is set by
    // hand right after.
    shape->GetPathList()->paths.push_back(contour);
    contour->ownerList = shape->GetPathList();
  }
  // Bounds are computed once, after the last contour is in, so that they cover the whole outline.
  shape->GetPathList()->UpdateBounds();
  return shape;
}

std::string SplitNum(double v) { return kolt::test::Num(v); }

// "o 0,0 10,0 | c 1,1 h2,2 h3,3 4,4": o/c open or closed, h before a handle.
std::string DescribeOutline(const CDW_KoltObject* object) {
  // Prints the document points, the handle marks and the closed flag, but not the selection. An
  // outline without contours gives an empty string, and a contour without nodes still gives its
  // letter.
  std::string out;
  for (const CDW_KoltPath* contour : object->GetPathList()->paths) {
    if (!out.empty()) out += " | ";
    out += contour->closed ? "c" : "o";
    for (const CDW_KoltPathNode* node : contour->nodes)
      out += std::string(" ") + (node->IsHandle() ? "h" : "") + SplitNum(node->x) + "," + SplitNum(node->y);
  }
  return out;
}

// One row of the table. The two piece texts are in DescribeOutline's format and are compared only
// when code is kSplitOk; failing rows leave them empty.
struct SplitCase {
  const char* name;
  std::vector<ContourSpec> contours;
  int code;
  std::string piece1;
  std::string piece2;
};

// Closed by its points: the fifth anchor repeats the first. None of its anchors is selected, so in
// the cases below it goes whole into piece 1.
const ContourSpec kSquare = {{0, 50, 'a'}, {10, 50, 'a'}, {10, 60, 'a'}, {0, 60, 'a'}, {0, 50, 'a'}};

// The stretch from a contour's first selected anchor to its second, or to the contour's end when
// there is no second, goes to piece 2; the rest goes to piece 1. A cut anchor ends up in both
// pieces: with 10,0 and 20,0 selected on a line from 0,0 to 30,0, piece 2 is 10,0 20,0 and piece 1
// is the two open contours 0,0 10,0 and 20,0 30,0. Selection is counted per contour, so two
// contours may have their own cuts.
TEST(SplitPath, PiecesFollowTheSelectedAnchors) {
  // The edge cases fix these rules. A third selected anchor is an error unless it directly follows
  // the second, by a line or a cubic, on exactly the same point; 0.001 away already counts as a
  // third. Handles without an ending anchor fail inside or after the stretch, but before any
  // selection they just end that contour's run. A piece without a usable contour gives
  // kSplitTooFewAnchors, as when the only contour has just its first anchor selected and piece 1
  // would be empty.
  const std::vector<SplitCase> cases = {
      {"two selected on a line",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {30, 0, 'a'}}},
       kSplitOk,
       "o 0,0 10,0 | o 20,0 30,0",
       "o 10,0 20,0"},
      {"one selected on a line",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'a'}, {30, 0, 'a'}}},
       kSplitOk,
       "o 0,0 10,0",
       "o 10,0 20,0 30,0"},
      {"the first anchor selected", {{{0, 0, 'A'}, {10, 0, 'a'}, {20, 0, 'a'}}}, kSplitTooFewAnchors, "", ""},
      {"the first anchor selected, a second contour whole",
       {{{0, 0, 'A'}, {10, 0, 'a'}, {20, 0, 'a'}}, kSquare},
       kSplitOk,
       "o 0,50 10,50 10,60 0,60 0,50",
       "o 0,0 10,0 20,0"},
      {"three selected",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {30, 0, 'A'}}},
       kSplitTooManySelected,
       "",
       ""},
      {"a third selected on the second's point",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {20, 0, 'A'}, {30, 0, 'a'}}},
       kSplitOk,
       "o 0,0 10,0 | o 20,0 30,0",
       "o 10,0 20,0"},
      {"a third selected near but not on the second's point",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {20, 0.001, 'A'}, {30, 0, 'a'}}},
       kSplitTooManySelected,
       "",
       ""},
      {"a third selected on the second's point after an unselected anchor",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {25, 0, 'a'}, {20, 0, 'A'}}},
       kSplitTooManySelected,
       "",
       ""},
      {"selected handles do not count",
       {{{0, 0, 'a'}, {5, 5, 'H'}, {8, 5, 'H'}, {10, 0, 'A'}, {20, 0, 'a'}}},
       kSplitOk,
       "o 0,0 h5,5 h8,5 10,0",
       "o 10,0 20,0"},
      {"cubics on both sides",
       {{{0, 0, 'a'},
         {1, 5, 'h'},
         {9, 5, 'h'},
         {10, 0, 'A'},
         {11, 5, 'h'},
         {19, 5, 'h'},
         {20, 0, 'A'},
         {21, 5, 'h'},
         {29, 5, 'h'},
         {30, 0, 'a'}}},
       kSplitOk,
       "o 0,0 h1,5 h9,5 10,0 | o 20,0 h21,5 h29,5 30,0",
       "o 10,0 h11,5 h19,5 20,0"},
      {"a cubic to a repeated selected anchor is skipped",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {21, 5, 'h'}, {22, 5, 'h'}, {20, 0, 'A'}, {30, 0, 'a'}}},
       kSplitOk,
       "o 0,0 10,0 | o 20,0 30,0",
       "o 10,0 20,0"},
      {"a cubic to a third selected anchor",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {21, 5, 'h'}, {22, 5, 'h'}, {30, 0, 'A'}}},
       kSplitTooManySelected,
       "",
       ""},
      {"an incomplete cubic inside the stretch",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {11, 5, 'h'}, {19, 5, 'h'}}},
       kSplitIncompleteCurve,
       "",
       ""},
      {"an incomplete cubic after the stretch",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {21, 5, 'h'}, {29, 5, 'h'}}},
       kSplitIncompleteCurve,
       "",
       ""},
      {"an incomplete cubic before any selection ends the run",
       {{{0, 0, 'a'}, {10, 0, 'a'}, {11, 5, 'h'}, {19, 5, 'h'}}, {{0, 20, 'A'}, {10, 20, 'a'}}},
       kSplitOk,
       "o 0,0 10,0",
       "o 0,20 10,20"},
      {"two contours with one selected anchor each",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'a'}}, {{0, 20, 'a'}, {10, 20, 'A'}, {20, 20, 'a'}}},
       kSplitOk,
       "o 0,0 10,0 | o 0,20 10,20",
       "o 10,0 20,0 | o 10,20 20,20"},
      {"a whole closed contour stays open when last",
       {{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'a'}}, kSquare},
       kSplitOk,
       "o 0,0 10,0 | o 0,50 10,50 10,60 0,60 0,50",
       "o 10,0 20,0"},
      {"a whole closed contour closes when another follows",
       {kSquare, {{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'a'}}},
       kSplitOk,
       "c 0,50 10,50 10,60 0,60 0,50 | o 0,0 10,0",
       "o 10,0 20,0"},
      {"a closed contour whose first anchor is the only selected one gives piece 1 nothing of it",
       {{{0, 50, 'A'}, {10, 50, 'a'}, {10, 60, 'a'}, {0, 60, 'a'}, {0, 50, 'a'}},
        {{0, 0, 'a'}, {10, 0, 'a'}}},
       kSplitOk,
       "o 0,0 10,0",
       "o 0,50 10,50 10,60 0,60 0,50"},
      {"a closed contour cut at its first anchor and another",
       {{{0, 50, 'A'}, {10, 50, 'a'}, {10, 60, 'A'}, {0, 60, 'a'}, {0, 50, 'a'}},
        {{0, 0, 'a'}, {10, 0, 'a'}}},
       kSplitOk,
       "o 10,60 0,60 0,50 | o 0,0 10,0",
       "o 0,50 10,50 10,60"},
      {"leading handles are dropped from piece 1",
       {{{5, 5, 'h'}, {0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'a'}}},
       kSplitOk,
       "o 0,0 10,0",
       "o 10,0 20,0"},
      {"no contour of two nodes", {{{0, 0, 'A'}}, {}}, kSplitTooFewAnchors, "", ""},
      {"no contours", {}, kSplitTooFewAnchors, "", ""},
  };
  for (const SplitCase& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> object(MakeSplitShape(c.contours));
    // Described before the split so that the source's contours can be compared afterwards: the
    // split builds new shapes and leaves its source as it was.
    const std::string before = DescribeOutline(object.get());
    TDW_SplitResult result;
    // A wrong code ends the whole test here, because the pieces' state cannot be judged without
    // it; the later EXPECT checks let the remaining cases run.
    ASSERT_EQ(SplitAtSelectedNodes(&result, object.get()), c.code) << c.name;
    // The caller owns both pieces, so they are taken over before any further check can leave the
    // loop.
    std::unique_ptr<CDW_KoltObjectShape> piece1(result.piece1), piece2(result.piece2);
    EXPECT_EQ(DescribeOutline(object.get()), before) << c.name;
    // On failure both pointers must be null, so a caller has nothing to free and cannot pick up
    // half a result.
    if (c.code != kSplitOk) {
      EXPECT_EQ(piece1, nullptr) << c.name;
      EXPECT_EQ(piece2, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(piece1, nullptr);
    ASSERT_NE(piece2, nullptr);
    // One string comparison covers the order of the contours, their open or closed state, the
    // handles and the points.
    EXPECT_EQ(DescribeOutline(piece1.get()), c.piece1) << c.name;
    EXPECT_EQ(DescribeOutline(piece2.get()), c.piece2) << c.name;
    // Two anchors are the least a successful piece may have; anything smaller has to be reported
    // as kSplitTooFewAnchors instead.
    EXPECT_GE(piece1->CountOutlineAnchors(), 2) << c.name;
    EXPECT_GE(piece2->CountOutlineAnchors(), 2) << c.name;
  }
}

TEST(SplitPath, NoObject) {
  TDW_SplitResult result;
  // The address only serves as a non-null value. It is compared and not dereferenced, and it would
  // still be there if the function returned before resetting the result.
  result.piece1 = reinterpret_cast<CDW_KoltObjectShape*>(&result);  // stale values are cleared
  EXPECT_EQ(SplitAtSelectedNodes(&result, nullptr), kSplitNoObject);
  EXPECT_EQ(result.piece1, nullptr);
  EXPECT_EQ(result.piece2, nullptr);
  std::unique_ptr<CDW_KoltObjectShape> object(MakeSplitShape({{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'a'}}}));
  // A missing result gives the same code as a missing object, even though this object could be
  // split.
  EXPECT_EQ(SplitAtSelectedNodes(nullptr, object.get()), kSplitNoObject);
}

TEST(SplitPath, PiecesTakeNameLookAndTags) {
  std::unique_ptr<CDW_KoltObjectShape> object(MakeSplitShape({{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'a'}}}));
  // Each property gets a value of its own, so that a piece left with defaults or with two colours
  // swapped is noticed.
  object->SetName("Outline");
  object->SetFillColor(0xFF112233u);
  object->SetStrokeColor(0xFF445566u);
  object->SetStrokeType(kStrokeColor);
  object->SetCutDrawType(2);
  object->AddTag(7, true);
  object->AddTag(9, true);
  TDW_SplitResult result;
  ASSERT_EQ(SplitAtSelectedNodes(&result, object.get()), kSplitOk);
  std::unique_ptr<CDW_KoltObjectShape> piece1(result.piece1), piece2(result.piece2);
  // The suffix is added to the source's name, and its number tells which piece is which: 1 is the
  // part outside the selected stretch, 2 the stretch.
  EXPECT_STREQ(piece1->GetName().GetText(), "Outline (Split 1)");
  EXPECT_STREQ(piece2->GetName().GetText(), "Outline (Split 2)");
  for (const CDW_KoltObjectShape* piece : {piece1.get(), piece2.get()}) {
    // The variables start at values that differ from the expected ones, so a getter that writes
    // nothing fails the check.
    std::uint32_t colour = 0;
    std::int32_t type = 0;
    piece->GetFillColor(colour);
    EXPECT_EQ(colour, 0xFF112233u);
    // The variable still holds the fill colour here. As the stroke colour differs from it, a
    // stroke that was not copied cannot pass by accident.
    piece->GetStrokeColor(colour);
    EXPECT_EQ(colour, 0xFF445566u);
    piece->GetCutDrawType(type);
    EXPECT_EQ(type, 2);
    // Both tags are expected in the order in which they were added to the source.
    EXPECT_EQ(piece->GetTags(), (std::vector<std::int32_t>{7, 9}));
  }
  EXPECT_STREQ(object->GetName().GetText(), "Outline");
}

// The split command as the main window runs it: one snapshot step, the sources replaced by their
// pieces, or on any failure nothing changed and no step left.
class SplitPathCommand : public kolt::test::UndoEnvironmentTest {
 protected:
  // Returns the first failing code (pieces and step discarded), or kSplitOk after replacing
  // every selected object by its pieces inside one committed step.
  static int SplitSelection(TDW_KoltDocument& document, TDW_KoltPage* page) {
    // Copied, because the selection is cleared below while the sources are still needed for
    // deleting.
    const std::vector<CDW_KoltObject*> sources = page->GetSelection().objects;
    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    CDW_UndoAction_Kolt* step = manager->NewStep(&document, "Split", 0);
    // The snapshot is opened before the first page edit, since it has to hold the state that undo
    // returns to.
    step->BeginPageSnapshot(1);
    // The pieces of all sources are collected before the page is touched. That makes the command
    // all or nothing: an early return frees the pieces made so far and leaves page and selection
    // alone.
    std::vector<std::unique_ptr<CDW_KoltObjectShape>> pieces;
    for (CDW_KoltObject* source : sources) {
      TDW_SplitResult result;
      const int code = SplitAtSelectedNodes(&result, source);
      if (code != kSplitOk) {
        // The manager gets the step only through AddStep, so until then it belongs to this
        // function and has to be deleted here.
        delete step;
        return code;
      }
      // Ownership is taken at once, so that a failure at a later source does not leak these
      // pieces.
      pieces.emplace_back(result.piece1);
      pieces.emplace_back(result.piece2);
    }
    // Cleared before the deletions, so that the selection does not refer to objects that have left
    // the page.
    page->ClearSelection();
    for (CDW_KoltObject* source : sources) page->DeleteObject(source, step);
    // release() hands the piece to the page. The order is piece 1 and piece 2 of the first source,
    // then those of the next.
    for (auto& piece : pieces) page->AddObject(piece.release(), 1, step);
    // Closed after the last edit and before the step is handed over, so that the step holds the
    // page's final state for redo.
    step->EndPageSnapshot(1);
    manager->AddStep(step);
    return kSplitOk;
  }

  // The objects are added with a null step, so the undo history is still empty when a test begins.
  // The line and the curve are selected in that order; the rectangle stays unselected and must
  // survive the split unchanged.
  TDW_KoltPage* MakePage(TDW_KoltDocument& document) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    CDW_KoltObjectShape* line =
        MakeSplitShape({{{0, 0, 'a'}, {10, 0, 'A'}, {20, 0, 'A'}, {30, 0, 'a'}}}, false);
    line->SetName("Line");
    CDW_KoltObjectShape* curve = MakeSplitShape({{{0, 40, 'a'},
                                                  {1, 45, 'h'},
                                                  {9, 45, 'h'},
                                                  {10, 40, 'A'},
                                                  {11, 45, 'h'},
                                                  {19, 45, 'h'},
                                                  {20, 40, 'a'}}},
                                                false);
    curve->SetName("Curve");
    page->AddObject(line, 1, nullptr);
    page->AddObject(curve, 1, nullptr);
    page->AddObject(kolt::test::MakeRectShape(50, 50, 90, 90), 1, nullptr);
    page->GetSelection().Add(line, false, false);
    page->GetSelection().Add(curve, false, false);
    return page;
  }
};

TEST_F(SplitPathCommand, UndoneExactlyInOneStep) {
  TDW_KoltDocument document;
  TDW_KoltPage* page = MakePage(document);
  // The dump is the yardstick for undo: the texts before and after must match exactly.
  const std::string before = kolt::test::DumpPage(page);
  ASSERT_EQ(SplitSelection(document, page), kSplitOk);
  const std::string after = kolt::test::DumpPage(page);
  EXPECT_NE(after.find("Line (Split 1)"), std::string::npos);
  EXPECT_NE(after.find("Curve (Split 2)"), std::string::npos);
  // The closing quote matters: name="Line" matches the source alone, not "Line (Split 1)", so this
  // shows that the source is gone.
  EXPECT_EQ(after.find("name=\"Line\""), std::string::npos);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  // Two objects were split and four pieces added, yet the user gets a single step.
  EXPECT_EQ(manager->GetStepCount(), 1);
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
  // Redo and a second undo show that the step can be replayed in both directions and not just
  // once.
  ASSERT_TRUE(manager->Redo());
  EXPECT_EQ(kolt::test::DumpPage(page), after);
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

TEST_F(SplitPathCommand, AnyFailureLeavesThePageAndNoStep) {
  TDW_KoltDocument document;
  TDW_KoltPage* page = MakePage(document);
  // The second object fails: three selected anchors.
  page->GetSelection().objects.back()->GetPathList()->paths[0]->nodes[6]->selected = 1;
  // The curve was selected last, so back() is the curve. Its anchors are nodes 0, 3 and 6 at x 0,
  // 10 and 20; node 3 was selected already, and as the points differ the third one is an error.
  // The line before it splits without trouble, so its finished pieces have to be discarded.
  page->GetSelection().objects.back()->GetPathList()->paths[0]->nodes[0]->selected = 1;
  // Taken after the extra anchors are selected, so that the comparison covers just what the
  // command does.
  const std::string before = kolt::test::DumpPage(page);
  EXPECT_EQ(SplitSelection(document, page), kSplitTooManySelected);
  EXPECT_EQ(kolt::test::DumpPage(page), before);
  // The step opened for the failed command must not reach the history.
  EXPECT_EQ(document.GetUndoManager()->GetStepCount(), 0);
}

}  // namespace split_path_test
