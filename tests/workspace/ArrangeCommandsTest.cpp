// The Object, Arrange and Path menu commands of the main window on a real page: what each does to
// the page, the one undo step it leaves with its label (or none), and undo putting the page back
// exactly. Boolean results are measured against GEOS.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/workspace/WorkspaceWindowSupport.h"

namespace {

// A four-character code from text held at run time.
std::uint32_t ArrangeCode(const std::string& text) {
  std::uint32_t code = 0;
  // Packs the first four characters with the first in the highest byte; shorter text is filled up
  // with spaces and longer text is cut off. The cast to unsigned char keeps a character above 127
  // from being sign-extended over the bytes already packed.
  for (std::size_t i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
  return code;
}

using cliptest::Geos;
using cliptest::Ring;

// Holds the four edges, not a corner and a size. All values are in inches.
struct ArrangeBox {
  double left, top, right, bottom;
};

// Shares one window and page among the commands of a test. A test builds its objects with AddRects
// or AddSelected, dumps the page and notes the step count, sends a command, checks the geometry
// and then hands both notes to ExpectOneExactStep.
class ArrangeCommands : public kolt::test::MainWindowPageTest {
 protected:
  void SetUp() override {
    MainWindowPageTest::SetUp();
    // Mode 1 spreads objects within the bounds of the selection, so the expected positions follow
    // from the boxes alone and not from the mat.
    window->SelectDistributeMode(1);
    GetAppSettings().autoSimplify = false;
  }
  void TearDown() override {
    // The distribute reference is read through a static call and so is not tied to one window. It
    // goes back to 0 here, before the base class tears down, because the call needs the window.
    window->SelectDistributeMode(0);
    MainWindowPageTest::TearDown();
  }

  // Rectangles in inches, added back to front and selected in that order.
  std::vector<CDW_KoltObject*> AddRects(const std::vector<ArrangeBox>& boxes, bool select = true) {
    std::vector<CDW_KoltObject*> added;
    for (const ArrangeBox& b : boxes) {
      // Shapes are made at 96 units to the inch: the box {2, 0, 3, 1} becomes 192, 0, 288, 96.
      CDW_KoltObject* shape = kolt::test::MakeRectShape(b.left * 96, b.top * 96, b.right * 96, b.bottom * 96);
      EXPECT_TRUE(page->AddObject(shape, 0, nullptr));
      if (select) page->GetSelection().Add(shape, false, false);
      added.push_back(shape);
    }
    return added;
  }
  CDW_KoltObject* AddSelected(CDW_KoltObject* object) {
    EXPECT_TRUE(page->AddObject(object, 0, nullptr));
    page->GetSelection().Add(object, false, false);
    return object;
  }
  // Position and size come back in inches, so unlike in AddRects there is no factor of 96, and the
  // result compares directly with the boxes a test wrote down.
  static ArrangeBox BoundsOf(const CDW_KoltObject* object) {
    double x = 0, y = 0, w = 0, h = 0;
    object->GetPosition(x, y);
    object->GetSize(w, h);
    return {x, y, x + w, y + h};
  }
  // OnCommand has to return true even when there is nothing to act on, since the tests for empty
  // cases send their codes through here too. A failed ASSERT leaves only this helper; the calling
  // test runs on.
  void Command(const char* code) { ASSERT_TRUE(window->OnCommand(ArrangeCode(code), nullptr)) << code; }
  // The command leaves exactly one more step with the label; undo gives back the page before it
  // and redo the page after it.
  void ExpectOneExactStep(const std::string& before, int stepsBefore, int label, const char* what) {
    // Call this after the command, with a dump and a step count taken just before it. The count is
    // relative, so steps left by earlier cases in the same test do no harm.
    EXPECT_EQ(StepCount(), stepsBefore + 1) << what;
    EXPECT_EQ(LastLabel(), CDW_String(label).GetText()) << what;
    const std::string after = kolt::test::DumpPage(page);
    // Without this check a command that records a step but changes nothing would pass, as undo and
    // redo would then trivially match.
    EXPECT_NE(before, after) << what;
    window->Undo();
    EXPECT_EQ(kolt::test::DumpPage(page), before) << what;
    // The page ends in its state after the command, so a test can go straight on to a second
    // command.
    window->Redo();
    EXPECT_EQ(kolt::test::DumpPage(page), after) << what;
  }

 public:
  // Public because the case lambdas receive an ArrangeCommands&: the test classes derive from the
  // fixture, and C++ does not let a derived class reach protected members through a reference to
  // its base.
  int TopCount() const { return int(page->GetRoot()->GetChildCount()); }
  // Index 0 is the backmost object. The index is not checked, so it must be below TopCount().
  CDW_KoltObject* Top(int i) const { return page->GetRoot()->GetChildren()[std::size_t(i)]; }
};

void ExpectArrangeBox(const ArrangeBox& expected, const ArrangeBox& actual, const std::string& what) {
  EXPECT_NEAR(expected.left, actual.left, 1e-6) << what;
  EXPECT_NEAR(expected.top, actual.top, 1e-6) << what;
  EXPECT_NEAR(expected.right, actual.right, 1e-6) << what;
  EXPECT_NEAR(expected.bottom, actual.bottom, 1e-6) << what;
}

TEST_F(ArrangeCommands, GroupingAndOrderAreOnePageStepEachThatUndoesExactly) {
  struct Case {
    const char* code;
    int label;
    std::function<void(ArrangeCommands&, const std::vector<CDW_KoltObject*>&)> check;
  };
  // The middle square, objects[1], is selected in each case, and grouping takes the front one as
  // well. Sending to the back with mOaB turns the order 0, 1, 2 into 1, 0, 2.
  const std::vector<Case> cases = {
      {"mObg", 4002,
       [](ArrangeCommands& t, const std::vector<CDW_KoltObject*>&) {
         ASSERT_EQ(t.TopCount(), 2);  // the group and the unselected square
         EXPECT_EQ(t.Top(1)->GetChildCount(), 2);
       }},
      {"mOaB", 4016,
       [](ArrangeCommands& t, const std::vector<CDW_KoltObject*>& objects) {
         EXPECT_EQ(t.Top(0), objects[1]);
         EXPECT_EQ(t.Top(1), objects[0]);
       }},
      {"mLy2", 4015, [](ArrangeCommands& t, const std::vector<CDW_KoltObject*>& objects) {
         EXPECT_EQ(t.Top(0), objects[1]);
       }},
  };
  for (const Case& c : cases) {
    // The cases share one page, so it is emptied before each one. Dump and step count are taken
    // only after the new objects are in place, which keeps this rebuilding out of the comparison.
    page->GetSelection().Clear();
    while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
    std::vector<CDW_KoltObject*> objects = AddRects({{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}}, false);
    page->GetSelection().Add(objects[1], false, false);
    if (std::string(c.code) == "mObg") page->GetSelection().Add(objects[2], false, false);
    const std::string before = kolt::test::DumpPage(page);
    const int steps = StepCount();
    Command(c.code);
    // The check compares object pointers and so looks at the direct result of the command, before
    // ExpectOneExactStep undoes and redoes it.
    c.check(*this, objects);
    ExpectOneExactStep(before, steps, c.label, c.code);
  }
}

TEST_F(ArrangeCommands, UngroupGivesBackTheMembersInOneStep) {
  AddRects({{0, 0, 1, 1}, {2, 0, 3, 1}});
  Command("mObg");
  ASSERT_EQ(TopCount(), 1);
  // Taken after grouping, so undoing the ungroup must bring back the group and not the two loose
  // squares that came before it.
  const std::string before = kolt::test::DumpPage(page);
  const int steps = StepCount();
  Command("mObu");
  EXPECT_EQ(TopCount(), 2);
  ExpectOneExactStep(before, steps, 4003, "ungroup");
}

TEST_F(ArrangeCommands, NothingToActOnLeavesNoStep) {
  // Group with one object, order and flips without a selection, visibility and locking.
  AddRects({{0, 0, 1, 1}});
  const std::string before = kolt::test::DumpPage(page);
  // With a single plain square selected there is nothing to group, nothing to ungroup, and
  // aligning or distributing it within its own bounds moves nothing.
  for (const char* code : {"mObg", "mObu", "mOlL", "mODl"}) {
    Command(code);
    EXPECT_EQ(StepCount(), 0) << code;
    EXPECT_EQ(kolt::test::DumpPage(page), before) << code;
  }
  page->GetSelection().Clear();
  // Dumped again because the selection has changed, so the comparison does not depend on whether a
  // dump shows it.
  const std::string unselected = kolt::test::DumpPage(page);
  for (const char* code : {"mOaF", "mOth", "mOtF", "mNun", "mObb", "mOmg", "mNtx"}) {
    Command(code);
    EXPECT_EQ(StepCount(), 0) << code;
    EXPECT_EQ(kolt::test::DumpPage(page), unselected) << code;
  }

  page->GetSelection().Add(Top(0), false, false);
  Command("mObh");
  EXPECT_FALSE(Top(0)->IsVisible());
  EXPECT_EQ(page->GetSelection().Count(), 0);
  // Hiding and locking both drop the object from the selection, so showing and unlocking must work
  // with nothing selected, and the square has to be selected again before it can be locked.
  Command("mObs");
  EXPECT_TRUE(Top(0)->IsVisible());
  page->GetSelection().Add(Top(0), false, false);
  Command("mObl");
  EXPECT_TRUE(Top(0)->IsLocked());
  EXPECT_EQ(page->GetSelection().Count(), 0);
  Command("mObk");
  EXPECT_FALSE(Top(0)->IsLocked());
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(ArrangeCommands, AlignMovesEachObjectWithinTheSelectionsBounds) {
  struct Case {
    const char* code;
    std::vector<ArrangeBox> expected;
  };
  // Three boxes of different sizes; the selection spans 0 ... 6 by 0 ... 4.
  const std::vector<ArrangeBox> start = {{0, 1, 1, 2}, {2, 0, 4, 4}, {5, 2, 6, 3}};
  // Each box keeps its size and moves only along the axis of the command. For mOlR the first box,
  // 1 wide, gets its left edge at 6 - 1 = 5; for mOlV the centre is at 2, so a box 1 high runs 1.5
  // ... 2.5. The middle box fills the full height and never moves vertically.
  const std::vector<Case> cases = {
      {"mOlL", {{0, 1, 1, 2}, {0, 0, 2, 4}, {0, 2, 1, 3}}},
      {"mOlR", {{5, 1, 6, 2}, {4, 0, 6, 4}, {5, 2, 6, 3}}},
      {"mOlT", {{0, 0, 1, 1}, {2, 0, 4, 4}, {5, 0, 6, 1}}},
      {"mOlB", {{0, 3, 1, 4}, {2, 0, 4, 4}, {5, 3, 6, 4}}},
      {"mOlH", {{2.5, 1, 3.5, 2}, {2, 0, 4, 4}, {2.5, 2, 3.5, 3}}},
      {"mOlV", {{0, 1.5, 1, 2.5}, {2, 0, 4, 4}, {5, 1.5, 6, 2.5}}},
      {"mOlC", {{2.5, 1.5, 3.5, 2.5}, {2, 0, 4, 4}, {2.5, 1.5, 3.5, 2.5}}},
  };
  for (const Case& c : cases) {
    page->GetSelection().Clear();
    while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
    const std::vector<CDW_KoltObject*> objects = AddRects(start);
    const std::string before = kolt::test::DumpPage(page);
    const int steps = StepCount();
    Command(c.code);
    for (std::size_t i = 0; i < objects.size(); ++i)
      ExpectArrangeBox(c.expected[i], BoundsOf(objects[i]), std::string(c.code) + " #" + std::to_string(i));
    ExpectOneExactStep(before, steps, 4057, c.code);
  }
}

TEST_F(ArrangeCommands, DistributeSharesOutTheReferenceRectangle) {
  struct Case {
    const char* code;
    // 0 spreads over the mat, 1 over the bounds of the selection, 2 over the backmost object.
    std::int32_t reference;
    std::vector<double> lefts;  // of the three boxes, in the order added
  };
  // Widths 1, 2, 1 at lefts 0, 1, 9: the bounds run 0 ... 10.
  const std::vector<ArrangeBox> start = {{0, 0, 1, 1}, {1, 0, 3, 1}, {9, 0, 10, 1}};
  // The outer boxes go to the ends and the middle one is worked out. Left edges 0 and 9 give 4.5;
  // right edges 1 and 10 give 5.5, so left 3.5; centres 0.5 and 9.5 give 5, so left 4. For mODx
  // the widths take 4 of 10, leaving two gaps of 3: 0, 1 + 3 = 4, 4 + 2 + 3 = 9.
  const std::vector<Case> cases = {
      {"mODl", 1, {0, 4.5, 9}},
      {"mODr", 1, {0, 3.5, 9}},
      {"mODh", 1, {0, 4, 9}},
      {"mODx", 1, {0, 4, 9}},
      // The mat (12 by 12 inches) is the rectangle.
      {"mODl", 0, {0, 5.5, 11}},
  };
  for (const Case& c : cases) {
    page->GetSelection().Clear();
    while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
    const std::vector<CDW_KoltObject*> objects = AddRects(start);
    window->SelectDistributeMode(c.reference);
    EXPECT_EQ(CDW_KoltWorkspaceUI::GetDistributeReference(), c.reference);
    Command(c.code);
    const std::string what = std::string(c.code) + " reference " + std::to_string(c.reference);
    for (std::size_t i = 0; i < objects.size(); ++i)
      EXPECT_NEAR(BoundsOf(objects[i]).left, c.lefts[i], 1e-6) << what << " #" << i;
  }
  // Vertically: three boxes at tops 0, 1, 9 spread over 0 ... 10.
  page->GetSelection().Clear();
  while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
  const std::vector<CDW_KoltObject*> objects = AddRects({{0, 0, 1, 1}, {0, 1, 1, 3}, {0, 9, 1, 10}});
  window->SelectDistributeMode(1);
  // The loop above checks positions only; this vertical case also covers the undo step of
  // distributing.
  const std::string before = kolt::test::DumpPage(page);
  const int steps = StepCount();
  Command("mODt");
  EXPECT_NEAR(BoundsOf(objects[1]).top, 4.5, 1e-6);
  ExpectOneExactStep(before, steps, 4057, "distribute top");
}

TEST_F(ArrangeCommands, DistributeFromTheBackmostObjectKeepsItInPlace) {
  // The backmost box is the wide one at 0 ... 10; the others are spread within it.
  std::vector<CDW_KoltObject*> objects = AddRects({{0, 5, 10, 6}, {7, 0, 8, 1}, {1, 0, 2, 1}, {3, 0, 4, 1}});
  window->SelectDistributeMode(2);
  Command("mODl");
  ExpectArrangeBox({0, 5, 10, 6}, BoundsOf(objects[0]), "backmost");
  // The boxes are spread in order of their position, not in the order they were added: lefts 1, 3
  // and 7 belong to objects 2, 3 and 1, which land on 0, 4.5 and 9.
  EXPECT_NEAR(BoundsOf(objects[2]).left, 0, 1e-6);
  EXPECT_NEAR(BoundsOf(objects[3]).left, 4.5, 1e-6);
  EXPECT_NEAR(BoundsOf(objects[1]).left, 9, 1e-6);
}

TEST_F(ArrangeCommands, FlipsTurnTheSelectionAboutItsCentre) {
  // An L of two boxes: flipping mirrors the small box to the other side.
  std::vector<CDW_KoltObject*> objects = AddRects({{0, 0, 4, 1}, {0, 1, 1, 3}});
  const std::string before = kolt::test::DumpPage(page);
  // The selection spans 0 ... 4, so the mirror line is x = 2: the wide box maps onto itself and
  // the tall one goes from 0 ... 1 to 3 ... 4.
  Command("mOth");
  ExpectArrangeBox({0, 0, 4, 1}, BoundsOf(objects[0]), "flip h wide");
  ExpectArrangeBox({3, 1, 4, 3}, BoundsOf(objects[1]), "flip h tall");
  ExpectOneExactStep(before, 0, 4004, "flip h");
  const std::string flipped = kolt::test::DumpPage(page);
  Command("mOtv");
  ExpectArrangeBox({0, 2, 4, 3}, BoundsOf(objects[0]), "flip v wide");
  ExpectArrangeBox({3, 0, 4, 2}, BoundsOf(objects[1]), "flip v tall");
  // The first flip was redone and still counts, hence one step before this one.
  ExpectOneExactStep(flipped, 1, 4005, "flip v");
}

TEST_F(ArrangeCommands, FitToMatFillsTheCuttingAreaInsideItsMarginOnEitherOrientation) {
  struct Case {
    std::int32_t orientation;
    std::int32_t matWidth, matHeight, materialWidth, materialHeight;
    ArrangeBox expected;
  };
  // The margin, in inches, left free on each side of the area.
  const double e = 1.0 / 16;
  const std::vector<Case> cases = {
      {1, 12000, 12000, 12000, 12000, {e, e, 12 - e, 12 - e}},
      // A material narrower than the mat: the right edge comes in by the difference.
      {0, 12000, 24000, 8000, 24000, {e, e, 8 - e, 24 - e}},
  };
  for (const Case& c : cases) {
    page->GetSelection().Clear();
    while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
    ASSERT_TRUE(document->SetMatSizeThousandths(c.matWidth, c.matHeight));
    document->orientation = c.orientation;
    document->cutAreaLeft = 0;
    document->cutAreaTop = 0;
    // Mat and material sizes are in thousandths of an inch, the cut area in inches: 24000 becomes
    // 24. Orientation 1 swaps width and height.
    document->cutAreaRight = c.orientation == 1 ? c.matHeight / 1000.0 : c.matWidth / 1000.0;
    document->cutAreaBottom = c.orientation == 1 ? c.matWidth / 1000.0 : c.matHeight / 1000.0;
    ASSERT_TRUE(document->SetMaterialSize(c.materialWidth, c.materialHeight));
    // The selection is 4 by 3 inches while the first target is square, so the fit stretches each
    // axis on its own and does not keep the proportions.
    std::vector<CDW_KoltObject*> objects = AddRects({{2, 2, 3, 4}, {5, 3, 6, 5}});
    const std::string before = kolt::test::DumpPage(page);
    const int steps = StepCount();
    Command("mOtF");
    double rect[4];
    page->GetSelection().GetBoundsInUnits(rect, 0);
    ExpectArrangeBox(c.expected, {rect[0], rect[1], rect[2], rect[3]}, "orientation " + std::to_string(c.orientation));
    ExpectOneExactStep(before, steps, 4006, "fit");
  }
}

// The area of a result, its children summed.
double ArrangeAreaOf(const Geos& geos, const CDW_KoltObject& object) {
  // Groups are walked down to their leaves. Children that overlap would be counted more than once,
  // so the sum is the true area only when they are disjoint.
  if (object.GetChildCount() == 0) return cliptest::ResultArea(geos, object);
  double total = 0;
  for (const CDW_KoltObject* child : object.GetChildren()) total += ArrangeAreaOf(geos, *child);
  return total;
}

TEST_F(ArrangeCommands, BooleansReplaceTheSelectionWithTheirResultWhoseAreaIsGeoss) {
  struct Case {
    const char* code;
    int label;
    // The order of the operands decides the result for code 3, which therefore appears twice with
    // a and b exchanged.
    int geosCode;        // of the Clipper layer's numbering, a first, b second
    bool frontFirst;     // a is the front square, b the back circle
  };
  const std::vector<Case> cases = {
      {"mNun", 4017, 0, false}, {"mNin", 4018, 1, false}, {"mNex", 4019, 4, false},
      {"mNab", 4020, 3, true},  {"mNba", 4021, 3, false},
  };
  for (const Case& c : cases) {
    page->GetSelection().Clear();
    while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
    CDW_KoltObject* back = AddSelected(cliptest::Circle(150, 150, 80));
    CDW_KoltObject* front = AddSelected(cliptest::Rect(150, 150, 300, 300));
    Geos geos;
    // The rings are read before the command runs, because it replaces both shapes with the result.
    const std::vector<Ring> backRings = cliptest::ClosedRingsOf(*back);
    const std::vector<Ring> frontRings = cliptest::ClosedRingsOf(*front);
    const double expected = c.geosCode == 0   ? geos.UnionArea({backRings, frontRings})
                            : c.frontFirst    ? geos.BooleanArea(frontRings, backRings, c.geosCode)
                                              : geos.BooleanArea(backRings, frontRings, c.geosCode);
    const std::string before = kolt::test::DumpPage(page);
    const int steps = StepCount();
    Command(c.code);
    ASSERT_EQ(page->GetSelection().Count(), 1) << c.code;
    EXPECT_EQ(TopCount(), 1) << c.code;
    cliptest::ExpectAreaNear(expected, ArrangeAreaOf(geos, *page->GetSelection().At(0)), c.code);
    ExpectOneExactStep(before, steps, c.label, c.code);
  }
}

TEST_F(ArrangeCommands, ABooleanThatYieldsNothingClearsTheSelectionAndLeavesNoStep) {
  AddRects({{0, 0, 1, 1}, {3, 3, 4, 4}});
  const std::string before = kolt::test::DumpPage(page);
  Command("mNin");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(page->GetSelection().Count(), 0);
  EXPECT_EQ(TopCount(), 2);
}

TEST_F(ArrangeCommands, MergeAndBreakApartAreOneStepEach) {
  AddRects({{0, 0, 1, 1}, {2, 0, 3, 1}});
  const std::string before = kolt::test::DumpPage(page);
  Command("mOmg");
  ASSERT_EQ(TopCount(), 1);
  EXPECT_EQ(Top(0)->GetPathList()->PathCount(), 2);
  ExpectOneExactStep(before, 0, 4008, "merge");
  // Undo and redo have just run, so the merged object is fetched from the page and selected afresh
  // instead of relying on what they left selected.
  page->GetSelection().Clear();
  page->GetSelection().Add(Top(0), false, false);
  const std::string merged = kolt::test::DumpPage(page);
  Command("mObb");
  // One step from the merge and one from breaking apart.
  EXPECT_EQ(StepCount(), 2);
  EXPECT_EQ(LastLabel(), CDW_String(4007).GetText());
  window->Undo();
  EXPECT_EQ(kolt::test::DumpPage(page), merged);
}

TEST_F(ArrangeCommands, AlignReferenceFollowsItsCommands) {
  Command("mOlP");
  EXPECT_EQ(CDW_KoltWorkspaceUI::GetAlignReference(), CDW_KoltWorkspaceUI::kAlignToPage);
  Command("mOlS");
  EXPECT_EQ(CDW_KoltWorkspaceUI::GetAlignReference(), CDW_KoltWorkspaceUI::kAlignToSelection);
  // An unknown mode must not be stored: the reference still reads 1, the value SetUp chose.
  window->SelectDistributeMode(7);
  EXPECT_EQ(CDW_KoltWorkspaceUI::GetDistributeReference(), 1);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(ArrangeCommands, PathCommandsReverseAndCloseTheSelectedContoursInOneStep) {
  struct Case {
    const char* code;
    int label;
    std::function<void(const CDW_KoltPath&)> check;
  };
  const std::vector<Case> cases = {
      {"mNrv", 4022,
       [](const CDW_KoltPath& contour) {
         EXPECT_DOUBLE_EQ(contour.nodes.front()->x, 200);
         EXPECT_DOUBLE_EQ(contour.nodes.back()->x, 0);
       }},
      {"mNcl", 4023, [](const CDW_KoltPath& contour) { EXPECT_TRUE(contour.closed); }},
  };
  for (const Case& c : cases) {
    page->GetSelection().Clear();
    while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
    // An open zigzag inside a group, so that the command reaches into the selected object.
    auto* group = new CDW_KoltObjectGroup;
    // The contour starts at x = 0 and ends at x = 200, so reversing it must put 200 at the front
    // and 0 at the back.
    group->AddChild(cliptest::PolygonShape({{{0, 0}, {100, 100}, {200, 0}}}, false));
    AddSelected(group);
    const std::string before = kolt::test::DumpPage(page);
    const int steps = StepCount();
    Command(c.code);
    c.check(*group->ChildAt(0)->GetPathList()->PathAt(0));
    ExpectOneExactStep(before, steps, c.label, c.code);
  }
  // Closed contours have nothing to close, and nothing without effects has effects to remove.
  page->GetSelection().Clear();
  while (TopCount() > 0) page->DeleteObject(Top(0), nullptr);
  AddRects({{0, 0, 1, 1}});
  const int steps = StepCount();
  Command("mNcl");
  Command("mOrx");
  EXPECT_EQ(StepCount(), steps);
}

TEST_F(ArrangeCommands, SeparatePathsSplitsAtTheSelectedNodesOrExplainsWhy) {
  CDW_KoltObject* square = AddRects({{0, 0, 2, 2}})[0];
  const std::string before = kolt::test::DumpPage(page);
  // Without selected nodes there is nothing to split at: an alert, and the page as it was.
  std::vector<std::string> alert;
  // Queued before the command because the alert runs inside OnCommand. The answer reads the texts
  // first, then presses OK to close it.
  TestQueueModalAnswer([&alert](WindowRef w) {
    alert = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  Command("mNsp");
  // No answer left over means that the alert really came up.
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_FALSE(alert.empty());
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(kolt::test::DumpPage(page), before);

  // Two opposite corners selected: two open pieces take the square's place in one step.
  CDW_KoltPath* contour = square->GetPathList()->PathAt(0);
  // The contour's list can hold nodes that are not anchors, so the corners are picked out first;
  // indices 0 and 2 are then opposite corners of the square.
  std::vector<CDW_KoltPathNode*> anchors;
  for (CDW_KoltPathNode* node : contour->nodes)
    if (node->IsAnchor()) anchors.push_back(node);
  ASSERT_GE(anchors.size(), 4u);
  page->GetSelection().nodes.Toggle(square, anchors[0], contour, 0);
  page->GetSelection().nodes.Toggle(square, anchors[2], contour, 0);
  Command("mNsp");
  // Cutting a closed contour at two nodes gives two pieces; a single cut would only open it.
  ASSERT_EQ(TopCount(), 2);
  EXPECT_EQ(LastLabel(), CDW_String(4024).GetText());
  EXPECT_EQ(StepCount(), 1);
  window->Undo();
  EXPECT_EQ(TopCount(), 1);
}

}  // namespace
