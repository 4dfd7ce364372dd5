// The object clipboard: copy order, numbered and stepped pastes, copies out of transformed groups,
// the stored size, and filling an area with a grid of copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectClipboard.h"
#include "document/TDW_ObjectSelection.h"
#include "tests/document/ObjectTestSupport.h"

namespace {

// Positions in these tests are written in inches, while MakeRect takes document units. The
// clipboard's own left, width and offsets are in inches, so they compare directly with the test
// numbers.
constexpr double kClipboardIn = UnitsPerInch;

// Turns a position and size into the corners MakeRect expects: (3, 1, 1, 1) becomes left 3, top 1,
// right 4, bottom 2, each times the units per inch.
CDW_KoltObject* ClipboardRect(double x, double y, double w, double h, const char* name = "") {
  CDW_KoltObject* shape = kolt::test::MakeRect(x * kClipboardIn, y * kClipboardIn, (x + w) * kClipboardIn,
                                               (y + h) * kClipboardIn);
  shape->SetName(name);
  return shape;
}

std::vector<std::string> ClipboardNames(const std::vector<CDW_KoltObject*>& objects) {
  std::vector<std::string> names;
  for (const CDW_KoltObject* object : objects) names.emplace_back(object->GetName().c_str());
  return names;
}

// Gives each test a new document with one page and an empty clipboard, so paste numbers and
// offsets never carry over between tests. The page is handed to the document and not deleted here.
// The clipboard is declared last and is therefore destroyed before the document.
class ObjectClipboard : public ::testing::Test {
 protected:
  ObjectClipboard() {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
  }
  CDW_KoltObject* Add(CDW_KoltObject* object) {
    page->AddObject(object, 0, nullptr);
    return object;
  }
  TDW_ObjectSelection& Selection() { return page->GetSelection(); }
  // Returns a reference to the root's own child list, so a later call also shows what pastes and
  // fills have added.
  const std::vector<CDW_KoltObject*>& Top() { return page->GetRoot()->GetChildren(); }

  TDW_KoltDocument document;
  TDW_KoltPage* page;
  TDW_ObjectClipboard clipboard;
};

}  // namespace

TEST_F(ObjectClipboard, CopiesInReverseSelectionOrderAndNumbersEachPaste) {
  CDW_KoltObject* o1 = Add(ClipboardRect(1, 1, 1, 1, "O1"));
  CDW_KoltObject* o2 = Add(ClipboardRect(3, 1, 1, 1, "O2"));
  CDW_KoltObject* o3 = Add(ClipboardRect(5, 1, 1, 1, "O3"));
  for (CDW_KoltObject* object : {o1, o2, o3}) Selection().Add(object, false, false);
  ASSERT_TRUE(clipboard.Copy(&Selection()));
  EXPECT_EQ(ClipboardNames(clipboard.objects), (std::vector<std::string>{"O3", "O2", "O1"}));
  // The counter holds the number the next paste will use, so it is already 1 after the copy.
  EXPECT_EQ(clipboard.pasteCounter, 1);
  EXPECT_DOUBLE_EQ(clipboard.left, 1);
  // The three squares reach from x = 1 to x = 6.
  EXPECT_DOUBLE_EQ(clipboard.width, 5);

  ASSERT_TRUE(clipboard.Paste(page, false, nullptr));
  ASSERT_TRUE(clipboard.Paste(page, false, nullptr));
  EXPECT_EQ(ClipboardNames(Top()), (std::vector<std::string>{"O1", "O2", "O3", "O3 (1)", "O2 (1)", "O1 (1)",
                                                             "O3 (2)", "O2 (2)", "O1 (2)"}));
  // The last paste is what is selected; the stored copies keep their names.
  EXPECT_EQ(ClipboardNames(Selection().objects), (std::vector<std::string>{"O3 (2)", "O2 (2)", "O1 (2)"}));
  EXPECT_EQ(ClipboardNames(clipboard.objects), (std::vector<std::string>{"O3", "O2", "O1"}));

  // A new copy starts the numbers again.
  ASSERT_TRUE(clipboard.Copy(&Selection()));
  ASSERT_TRUE(clipboard.Paste(page, false, nullptr));
  // The selection was O3 (2), O2 (2), O1 (2), and copying reverses it, so O1 (2) comes first. The
  // new number is added to the whole name and does not replace the old suffix.
  EXPECT_EQ(Selection().At(0)->GetName().c_str(), std::string("O1 (2) (1)"));
}

TEST_F(ObjectClipboard, OffsetPastesStepAwayAndPasteInPlaceStaysPut) {
  Selection().Add(Add(ClipboardRect(1, 2, 1, 1, "a")), false, false);
  clipboard.Copy(&Selection());
  struct Row {
    bool withOffset;
    double dx;
  };
  // The offset grows only with offset pastes; a paste in place uses none of it.
  for (const Row row : {Row{true, 0.25}, Row{true, 0.5}, Row{false, 0}, Row{true, 0.75}}) {
    // Each paste selects what it added, so the selection's position is that of the new copy.
    // Offset pastes land 0.25, 0.5 and 0.75 from the original in both directions, with the
    // in-place paste between them taking no step.
    clipboard.Paste(page, row.withOffset, nullptr);
    double x = 0, y = 0;
    Selection().GetPosition(x, y);
    EXPECT_NEAR(x, 1 + row.dx, 1e-9) << row.dx;
    EXPECT_NEAR(y, 2 + row.dx, 1e-9) << row.dx;
  }
  // A new copy starts the steps again, even a copy of nothing.
  EXPECT_FALSE(clipboard.Copy(nullptr));
  // A null selection makes Copy return false and resets the offset, but the stored object stays
  // and can be pasted again.
  EXPECT_EQ(clipboard.offsetX, 0);
  EXPECT_EQ(clipboard.Count(), 1);  // kept
  clipboard.Paste(page, true, nullptr);
  double x = 0, y = 0;
  Selection().GetPosition(x, y);
  EXPECT_NEAR(x, 1.25, 1e-9);
}

TEST_F(ObjectClipboard, PasteNeedsAPageAndLeavesThePageAloneWhenEmpty) {
  CDW_KoltObject* kept = Add(ClipboardRect(1, 1, 1, 1, "kept"));
  Selection().Add(kept, false, false);
  EXPECT_FALSE(clipboard.Paste(nullptr, true, nullptr));
  // The refused paste must not use up an offset step.
  EXPECT_EQ(clipboard.offsetX, 0);
  EXPECT_TRUE(clipboard.Paste(page, true, nullptr));
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 1);
  // Pasting from an empty clipboard succeeds without touching the selection, which still holds the
  // original object.
  EXPECT_EQ(Selection().Count(), 1);
  // An empty selection empties the clipboard.
  clipboard.Copy(&Selection());
  Selection().Clear();
  // Unlike a null selection, an empty one is a successful copy that replaces the stored objects
  // with nothing.
  EXPECT_TRUE(clipboard.Copy(&Selection()));
  EXPECT_EQ(clipboard.Count(), 0);
}

TEST_F(ObjectClipboard, CopiesOutOfTransformedGroupsKeepTheirPlaceAndShape) {
  struct Row {
    const char* name;
    int depth;  // groups around the copied object
    double angles[2];
    double scale;  // of the inner group, horizontally only
  };
  const Row rows[] = {
      {"plain group", 1, {0, 0}, 1},
      {"rotated group", 1, {30, 0}, 1},
      {"two rotated groups", 2, {30, 45}, 1},
      {"rotated around scaled", 2, {25, 0}, 3},
  };
  for (const Row& row : rows) {
    // The selection is cleared before the objects are deleted, so it never points at objects that
    // are gone.
    Selection().Clear();
    page->GetRoot()->RemoveAllChildren(true);
    CDW_KoltObject* leaf = ClipboardRect(1, 1, 2, 1, "leaf");
    CDW_KoltObject* inner = new CDW_KoltObjectGroup();
    inner->AddChild(leaf);
    inner->AddChild(ClipboardRect(4, 3, 1, 1));
    CDW_KoltObject* outer = inner;
    if (row.depth == 2) {
      outer = new CDW_KoltObjectGroup();
      outer->AddChild(inner);
      outer->AddChild(ClipboardRect(0, 5, 1, 1));
    }
    Add(outer);
    // The inner group's own transform first, then the outer one's on top.
    if (row.scale != 1) {
      inner->Scale(row.scale, 1, kTransformStore);
      inner->UpdateBounds();
    }
    inner->SetReferencePoint(2, 2);
    // With two groups, angles[0] belongs to the outer group and angles[1] to the inner; with one
    // group, the inner takes angles[0]. The last row thus scales the inner group by 3, turns it by
    // 0, and turns the outer by 25.
    inner->Rotate(row.angles[row.depth == 2 ? 1 : 0], row.angles[row.depth == 2 ? 1 : 0], 0, 0,
                  kTransformStore);
    inner->UpdateBounds();
    if (row.depth == 2) {
      outer->SetReferencePoint(3, 1);
      outer->Rotate(row.angles[0], row.angles[0], 0, 0, kTransformStore);
      outer->UpdateBounds();
    }
    // Taken by value before the copy. The bounds on the page include the transforms of the groups
    // around the leaf, but the stored copy has no such groups, so it must carry their combined
    // effect itself to match.
    const TDW_ObjectRect onPage = leaf->GetBounds();
    Selection().Add(leaf, false, false);
    ASSERT_EQ(Selection().Count(), 1) << row.name;
    ASSERT_TRUE(clipboard.Copy(&Selection()));
    ASSERT_EQ(clipboard.Count(), 1);
    const TDW_ObjectRect copied = clipboard.objects.front()->GetBounds();
    EXPECT_NEAR(copied.left, onPage.left, 1e-6) << row.name;
    EXPECT_NEAR(copied.top, onPage.top, 1e-6) << row.name;
    EXPECT_NEAR(copied.right, onPage.right, 1e-6) << row.name;
    EXPECT_NEAR(copied.bottom, onPage.bottom, 1e-6) << row.name;
    // Pasted at the top level it lies where the original lies.
    clipboard.Paste(page, false, nullptr);
    const TDW_ObjectRect pasted = Selection().At(0)->GetBounds();
    EXPECT_NEAR(pasted.left, onPage.left, 1e-6) << row.name;
    EXPECT_NEAR(pasted.bottom, onPage.bottom, 1e-6) << row.name;
  }
}

TEST_F(ObjectClipboard, StoredSizeIsTheUnionWhereverTheCopiesLie) {
  struct Row {
    const char* name;
    std::vector<std::vector<double>> rects;  // x, y, w, h in inches
    double width, height;
  };
  // Two copies span x from 1 to 5 and y from 1 to 4, giving 4 by 3. The negative row spans x from
  // -5 to -1 and y from -4 to -2; a union that started at the origin would give 5 by 4 instead of
  // 4 by 2.
  const Row rows[] = {
      {"nothing stored", {}, 0, 0},
      {"one copy", {{2, 3, 1.5, 0.5}}, 1.5, 0.5},
      {"two copies", {{1, 1, 1, 1}, {4, 2, 1, 2}}, 4, 3},
      {"left of and above the mat", {{-5, -4, 1, 1}, {-2, -3, 1, 1}}, 4, 2},
  };
  for (const Row& row : rows) {
    Selection().Clear();
    page->GetRoot()->RemoveAllChildren(true);
    for (const auto& r : row.rects) Selection().Add(Add(ClipboardRect(r[0], r[1], r[2], r[3])), false, false);
    clipboard.Copy(&Selection());
    // Starting at -1 shows that GetSize writes zeros when nothing is stored, rather than leaving
    // its arguments alone.
    double w = -1, h = -1;
    clipboard.GetSize(w, h);
    EXPECT_NEAR(w, row.width, 1e-9) << row.name;
    EXPECT_NEAR(h, row.height, 1e-9) << row.name;
  }
}

TEST_F(ObjectClipboard, FillLaysAGridOfCopiesIntoAFolder) {
  // A 2 x 1 design of two parts: each part fills the whole grid at its place within the design.
  Selection().Add(Add(ClipboardRect(3, 4, 1, 1, "a")), false, false);
  Selection().Add(Add(ClipboardRect(4, 4, 1, 1, "b")), false, false);
  clipboard.Copy(&Selection());
  struct Row {
    const char* name;
    TDW_FillArea area;
    int copies;
  };
  // The design is 2 wide, so columns repeat every 2.5 and rows every 1.5. A fourth column would
  // run from 8 to 10 with no spacing left at the edge, so three fit. A width of 2.2 holds the
  // design alone, but not with 0.5 in front of it.
  const Row rows[] = {
      {"10 x 10, spacing 0.5: 6 rows, 3 columns", {0, 10, 0, 10, 0.5}, 2 * 6 * 3},
      {"smaller than one cell", {0, 2.2, 0, 10, 0.5}, 0},
      {"spacing eats the area", {0, 10, 0, 10, 20}, 0},
  };
  for (const Row& row : rows) {
    // Each fill adds exactly one object at the top level, the folder, even when no copy fits.
    const int before = page->GetRoot()->GetChildCount();
    ASSERT_TRUE(clipboard.Fill(page, row.area)) << row.name;
    ASSERT_EQ(page->GetRoot()->GetChildCount(), before + 1) << row.name;
    const CDW_KoltObject* folder = Top().back();
    EXPECT_EQ(folder->GetKind(), kKindFolder) << row.name;
    EXPECT_STREQ(folder->GetName().c_str(), "<Fill>") << row.name;
    EXPECT_EQ(folder->GetChildCount(), row.copies) << row.name;
  }
  // The first grid: rows 0.5 + 1.5 r, columns 0.5 + 2.5 c; b sits 1 right of a in every cell.
  const CDW_KoltObject* folder = Top()[2];
  // Index 2 is the first fill's folder, after the two original parts a and b.
  const CDW_KoltObject* firstB = folder->ChildAt(0);  // stored order: b first
  // The last of the 36 copies, expected in the last cell: column 2 and row 5, at x = 5.5 and y =
  // 8. The design's original place at (3, 4) plays no part.
  const CDW_KoltObject* lastA = folder->ChildAt(35);
  double x = 0, y = 0;
  firstB->GetPosition(x, y);
  EXPECT_NEAR(x, 1.5, 1e-9);
  EXPECT_NEAR(y, 0.5, 1e-9);
  lastA->GetPosition(x, y);
  EXPECT_NEAR(x, 0.5 + 2 * 2.5, 1e-9);
  EXPECT_NEAR(y, 0.5 + 5 * 1.5, 1e-9);
  EXPECT_FALSE(clipboard.Fill(nullptr, TDW_FillArea{0, 10, 0, 10, 0.5}));
}

TEST_F(ObjectClipboard, FillWithoutAPositivePitchAddsAnEmptyFolderAndEnds) {
  // A point-sized design with no spacing would need infinitely many copies.
  Selection().Add(Add(kolt::test::MakeRect(kClipboardIn, kClipboardIn, kClipboardIn, kClipboardIn)), false,
                  false);
  clipboard.Copy(&Selection());
  struct Row {
    const char* name;
    TDW_FillArea area;
  };
  // The design has no size, so the pitch equals the spacing: 0 never advances and -1 moves
  // backwards. The last row has a usable pitch, but its area ends before it starts.
  const Row rows[] = {
      {"zero pitch", {0, 10, 0, 10, 0}},
      {"negative spacing", {0, 10, 0, 10, -1}},
      {"area upside down", {10, 0, 10, 0, 0.5}},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(clipboard.Fill(page, row.area)) << row.name;
    EXPECT_EQ(Top().back()->GetChildCount(), 0) << row.name;
  }
}
