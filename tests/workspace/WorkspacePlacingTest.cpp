// Placing objects on the current page (one selected undo step each, rows side by side, copies),
// deleting at the text caret and reading the selected text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Counts the reports the placing operations make.
class PlacingWindow : public CDW_KoltWorkspaceDialog {
 public:
  // The count goes up before the base class runs, and the real handling still follows, so a test
  // can compare counts without changing what the dialog does.
  void SelectionChanged(TDW_ObjectSelection* selection, bool redraw) override {
    ++selectionReports;
    CDW_KoltWorkspaceDialog::SelectionChanged(selection, redraw);
  }
  void RefreshCanvas(std::uint32_t flags) override {
    ++canvasRefreshes;
    CDW_KoltWorkspaceDialog::RefreshCanvas(flags);
  }
  // Both counters start at zero with each new window. Tests that loop over cases set them back to
  // zero themselves before each placement.
  int selectionReports = 0;
  int canvasRefreshes = 0;
};

// Bounds of an object in inches: left, top, right, bottom.
struct PlacedBounds {
  double left, top, right, bottom;
};

// Right and bottom are derived from position plus size, so a 1 x 2 object at (5, 5) reads as 5, 5,
// 6, 7. A wrong size therefore shows up in the right and bottom values as well as a wrong
// position.
PlacedBounds PlacingBoundsOf(const CDW_KoltObject* object) {
  double x = 0, y = 0;
  object->GetPosition(x, y);
  return {x, y, x + object->GetWidth(), y + object->GetHeight()};
}

// Gives each test a fresh window whose document holds exactly one page, which is also the window's
// current page. The document and page are plain pointers that the fixture never deletes; only the
// window is owned here.
class WorkspacePlacing : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // The window is built only after the Qt application and the interface bundle are known to be
    // available.
    window = std::make_unique<PlacingWindow>();
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    page = new TDW_KoltPage(document);
    document->AddPage(page);
    // The placing tests count objects on this page while the window places on its current page, so
    // both must be the same one.
    ASSERT_EQ(window->GetCurrentPage(), page);
  }
  void TearDown() override {
    // The window goes first, while the interface bundle is still open; the rest is undone after
    // it, ending with the base class. The document and page pointers must not be used after this
    // line.
    window.reset();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }
  // A rectangle of the size in inches with its top-left corner at (left, top).
  static CDW_KoltObject* Rect(double left, double top, double width, double height) {
    // The helper takes edges rather than a size, in units of 1/96 inch. Rect(5, 5, 1, 2) passes
    // 480, 480, 576, 672.
    return kolt::test::MakeRectShape(left * 96, top * 96, (left + width) * 96, (top + height) * 96);
  }
  int StepCount() const { return document->GetUndoManager()->GetStepCount(); }
  std::string LastLabel() const {
    // Reads as an empty string when there is no step to undo or its label has no text, because a
    // std::string must not be built from a null pointer.
    const CDW_UndoAction* step = document->GetUndoManager()->GetUndoStep();
    return step != nullptr && step->GetLabel().GetText() != nullptr ? step->GetLabel().GetText() : "";
  }
  // Counts only the direct children of the page's root, so a group would count as one object.
  int ObjectCount() const { return int(page->GetRoot()->GetChildCount()); }
  bool SelectedAlone(const CDW_KoltObject* object) {
    // The count is tested first, so the first entry is only read when exactly one object is
    // selected.
    return page->GetSelection().Count() == 1 && page->GetSelection().At(0) == object;
  }

  std::unique_ptr<PlacingWindow> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
};

}  // namespace

// The three rectangles differ in size and start at unrelated positions, so neither their own
// position nor a fixed spacing could give the expected row.
TEST_F(WorkspacePlacing, ARowStartedAtAPointPlacesEachObjectRightOfTheLastWithTheFirstsTop) {
  CDW_KoltObject* first = Rect(5, 5, 1, 2);
  CDW_KoltObject* second = Rect(0, 0, 2, 0.5);
  CDW_KoltObject* third = Rect(7, 1, 0.5, 3);
  // The row starts at (1, 2), which replaces the object's own (5, 5). The widths 1, 2 and 0.5 then
  // give left edges of 1, 2 and 4, with the row ending at 4.5.
  ASSERT_EQ(window->AddObject(first, CDW_KoltWorkspaceUI::kPlaceStartRow, 1, 2), 1);
  ASSERT_EQ(window->AddObject(second, CDW_KoltWorkspaceUI::kPlaceNextInRow, 0, 0), 1);
  // The point (40, 40) is deliberately far away: for the next object in a row the coordinates must
  // have no effect.
  ASSERT_EQ(window->AddObject(third, CDW_KoltWorkspaceUI::kPlaceNextInRow, 40, 40), 1);

  const PlacedBounds a = PlacingBoundsOf(first), b = PlacingBoundsOf(second), c = PlacingBoundsOf(third);
  EXPECT_NEAR(a.left, 1, 1e-9);
  EXPECT_NEAR(a.top, 2, 1e-9);
  EXPECT_NEAR(b.left, a.right, 1e-9);
  EXPECT_NEAR(c.left, b.right, 1e-9);
  for (const PlacedBounds& bounds : {b, c}) EXPECT_NEAR(bounds.top, a.top, 1e-9);
  // The row covers all three: the tallest sets its bottom.
  double ox = 0, oy = 0, ex = 0, ey = 0;
  window->GetPlacementRow(ox, oy, ex, ey);
  EXPECT_NEAR(ox, 1, 1e-9);
  EXPECT_NEAR(oy, 2, 1e-9);
  EXPECT_NEAR(ex, c.right, 1e-9);
  // The bottoms are 2 + 2 = 4, 2 + 0.5 = 2.5 and 2 + 3 = 5, so the third object sets the lower
  // edge.
  EXPECT_NEAR(ey, 5, 1e-9);

  // One labelled step per object, the last one placed selected alone.
  EXPECT_EQ(StepCount(), 3);
  EXPECT_EQ(LastLabel(), CDW_String(CDW_KoltWorkspaceUI::kAddObjectStepText).GetText());
  EXPECT_TRUE(SelectedAlone(third));
  // One report per placed object, matching the three undo steps.
  EXPECT_EQ(window->selectionReports, 3);
}

TEST_F(WorkspacePlacing, OnlyTheFirstPositionFlagInItsOrderMovesTheObject) {
  double px = 0, py = 0;
  // The placement point is read from the canvas instead of being written down as numbers, so the
  // expected values follow whatever the canvas currently reports.
  window->GetCanvas()->GetPlacementPoint(px, py);
  struct PositionCase {
    const char* name;
    std::uint32_t flags;
    double left, top;  // expected top-left corner
  };
  // The cases that combine flags fix the order of precedence: origin, then placement point, then
  // row start, then next in row. Changing the order of the checks in AddObject would break the
  // combined cases, not the single ones.
  const PositionCase cases[] = {
      {"no position flag keeps the position", 0, 3, 4},
      {"0x10 changes nothing here", 0x10, 3, 4},
      {"unknown bits are ignored", 0x8000, 3, 4},
      {"origin", CDW_KoltWorkspaceUI::kPlaceAtOrigin, 0, 0},
      {"origin before the placement point", CDW_KoltWorkspaceUI::kPlaceAtOrigin | 0x40, 0, 0},
      {"placement point", CDW_KoltWorkspaceUI::kPlaceAtPlacementPoint, px, py},
      {"imported drawings (0x50)", 0x50, px, py},
      {"placement point before a row", 0x40 | CDW_KoltWorkspaceUI::kPlaceStartRow, px, py},
      {"row start", CDW_KoltWorkspaceUI::kPlaceStartRow, 1.5, 2.5},
      {"row start before the next in the row", 0x100 | 0x200, 1.5, 2.5},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects from earlier cases stay on the page, so steps are compared with the count taken just
    // before this placement.
    const int steps = StepCount();
    CDW_KoltObject* object = Rect(3, 4, 1, 1);
    // The same point (1.5, 2.5) is passed in every case, though only the row start cases may use
    // it. An object that lands there in another case shows that the coordinates were read without
    // their flag.
    ASSERT_EQ(window->AddObject(object, c.flags, 1.5, 2.5), 1);
    const PlacedBounds bounds = PlacingBoundsOf(object);
    EXPECT_NEAR(bounds.left, c.left, 1e-9);
    EXPECT_NEAR(bounds.top, c.top, 1e-9);
    // Placing may move the object but must not resize it.
    EXPECT_NEAR(bounds.right - bounds.left, 1, 1e-9);
    EXPECT_TRUE(SelectedAlone(object));
    EXPECT_EQ(StepCount(), steps + 1);
  }
}

TEST_F(WorkspacePlacing, WithoutUndoOrQuietTheObjectIsStillPlacedAndSelected) {
  struct QuietCase {
    const char* name;
    std::uint32_t flags;
    int newSteps;
    int reports;
  };
  // The last column serves for both selection reports and canvas refreshes, which must be made or
  // left out together. Leaving out the undo step does not silence them, and silencing them does
  // not leave out the step.
  const QuietCase cases[] = {
      {"no undo step (a split's pieces)", CDW_KoltWorkspaceUI::kPlaceNoUndo, 0, 1},
      {"no refresh and no report", CDW_KoltWorkspaceUI::kPlaceQuiet, 1, 0},
      {"library drop 0x501", 0x501, 1, 0},
      {"both", CDW_KoltWorkspaceUI::kPlaceNoUndo | CDW_KoltWorkspaceUI::kPlaceQuiet, 0, 0},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int steps = StepCount(), objects = ObjectCount();
    // Both counters are cleared here so that each case sees only its own placement.
    window->selectionReports = 0;
    window->canvasRefreshes = 0;
    CDW_KoltObject* object = Rect(1, 1, 1, 1);
    ASSERT_EQ(window->AddObject(object, c.flags, 2, 2), 1);
    EXPECT_EQ(ObjectCount(), objects + 1);
    EXPECT_EQ(StepCount(), steps + c.newSteps);
    EXPECT_EQ(window->selectionReports, c.reports);
    EXPECT_EQ(window->canvasRefreshes, c.reports);
    // Only the number of selected objects is checked, since with the copy flag the selected object
    // is not the one passed in.
    EXPECT_EQ(page->GetSelection().Count(), 1);
    // With the copy flag the page holds a copy and the original still belongs to the caller, so it
    // is freed here. Without it the page has taken the object and deleting it would free it twice.
    // Testing the bits also covers the case written as a plain number.
    if ((c.flags & CDW_KoltWorkspaceUI::kPlaceCopy) != 0) delete object;
  }
}

TEST_F(WorkspacePlacing, ACopyIsPlacedWhileTheCallerKeepsTheOriginal) {
  // The unique_ptr keeps ownership for the whole test, which is only correct because the copy flag
  // leaves the original out of the page.
  std::unique_ptr<CDW_KoltObject> original(Rect(2, 3, 1.25, 0.5));
  const PlacedBounds before = PlacingBoundsOf(original.get());
  ASSERT_EQ(window->AddObject(original.get(), CDW_KoltWorkspaceUI::kPlaceCopy, 0, 0), 1);
  ASSERT_EQ(ObjectCount(), 1);
  const CDW_KoltObject* placed = page->GetSelection().At(0);
  ASSERT_NE(placed, nullptr);
  EXPECT_NE(placed, original.get());
  // A parent here would mean that the original itself had been put into the page's tree.
  EXPECT_EQ(original->GetParent(), nullptr);
  const PlacedBounds copy = PlacingBoundsOf(placed);
  EXPECT_NEAR(copy.left, before.left, 1e-9);
  EXPECT_NEAR(copy.top, before.top, 1e-9);
  EXPECT_NEAR(copy.right, before.right, 1e-9);
  EXPECT_NEAR(copy.bottom, before.bottom, 1e-9);
  // A second copy of the same original: a row start moves only the copy.
  ASSERT_EQ(window->AddObject(original.get(), CDW_KoltWorkspaceUI::kPlaceCopy | CDW_KoltWorkspaceUI::kPlaceStartRow, 6, 1), 1);
  EXPECT_EQ(ObjectCount(), 2);
  // The original must still read 2 at its left edge while the new copy reads 6. The next line
  // relies on the second placement having replaced the selection, so that entry 0 is the latest
  // copy.
  EXPECT_NEAR(PlacingBoundsOf(original.get()).left, before.left, 1e-9);
  EXPECT_NEAR(PlacingBoundsOf(page->GetSelection().At(0)).left, 6, 1e-9);
}

TEST_F(WorkspacePlacing, NothingIsPlacedForANullObjectOrWithoutAPage) {
  EXPECT_EQ(window->AddObject(nullptr, 0, 0, 0), 0);
  EXPECT_EQ(window->AddObject(nullptr, CDW_KoltWorkspaceUI::kPlaceCopy, 0, 0), 0);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(window->selectionReports, 0);

  // A document without pages: the object stays the caller's, no copy is left behind.
  document->DeletePage(page, nullptr);
  ASSERT_EQ(window->GetCurrentPage(), nullptr);
  std::unique_ptr<CDW_KoltObject> object(Rect(1, 1, 1, 1));
  for (std::uint32_t flags : {0u, CDW_KoltWorkspaceUI::kPlaceCopy, CDW_KoltWorkspaceUI::kPlaceStartRow}) {
    // The unique_ptr remains the owner because a placement that returns 0 must not take the
    // object. With the row start flag the left edge must also stay at 1 although 4 was asked for.
    EXPECT_EQ(window->AddObject(object.get(), flags, 4, 4), 0);
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_NEAR(PlacingBoundsOf(object.get()).left, 1, 1e-9);
  }
  EXPECT_EQ(window->selectionReports, 0);
}

TEST_F(WorkspacePlacing, UndoTakesAPlacedObjectAwayAndRedoPutsItBack) {
  window->AddObject(Rect(1, 1, 1, 1), 0, 0, 0);
  window->AddObject(Rect(3, 1, 1, 1), CDW_KoltWorkspaceUI::kPlaceStartRow, 4, 2);
  // The dump is taken with both objects in place, so the comparison at the end covers their
  // content and not just how many there are.
  const std::string both = kolt::test::DumpPage(page);
  ASSERT_EQ(StepCount(), 2);
  // Steps come back in reverse order, one object each: the count goes from 2 to 1 to 0, and two
  // redos restore both.
  window->Undo();
  EXPECT_EQ(ObjectCount(), 1);
  window->Undo();
  EXPECT_EQ(ObjectCount(), 0);
  window->Redo();
  window->Redo();
  EXPECT_EQ(kolt::test::DumpPage(page), both);
}

// ---- text ----

namespace {

// The text service is a plain function pointer and cannot carry state, so the modes it received
// and the answer it should give are kept at file level.
std::vector<int> gPlacingDeleteModes;
int gPlacingDeleteAnswer = 1;

// Stands in for the text engine: it notes the requested mode and returns the prepared answer. It
// raises the change counter only when it claims to have deleted something, so an answer of 0 looks
// like an edit that changed nothing.
int PlacingRecordDelete(CDW_KoltObject*, int mode, CDW_UndoAction_Kolt*) {
  gPlacingDeleteModes.push_back(mode);
  if (gPlacingDeleteAnswer > 0) AddToChangeCounter(1);
  return gPlacingDeleteAnswer;
}

}  // namespace

TEST_F(WorkspacePlacing, DeletingAtTheCaretAsksForTheGlyphBeforeItWithBackwardAndRecordsOneStep) {
  // The text services are shared by the whole program. A copy is changed so that all entries but
  // the caret deletion stay as they were, and the saved set is put back at the end.
  const TDW_TextServices saved = TextServices();
  TDW_TextServices services = saved;
  services.deleteAtCaret = &PlacingRecordDelete;
  SetTextServices(services);
  auto* text = new CDW_KoltObjectGroupText;
  ASSERT_TRUE(page->AddObject(text, 0, nullptr));
  page->GetSelection().Add(text, false, false);

  struct CaretCase {
    const char* name;
    bool backward;
    int answer;  // what the text engine reports deleted
    int mode;
    int newSteps;
  };
  // Backward maps to mode 1 and forward to mode 2. The last two cases show that an answer of 0
  // must leave no undo step behind.
  const CaretCase cases[] = {
      {"Backspace", true, 1, 1, 1},
      {"Delete", false, 1, 2, 1},
      {"nothing before the caret", true, 0, 1, 0},
      {"nothing after the caret", false, 0, 2, 0},
  };
  for (const CaretCase& c : cases) {
    SCOPED_TRACE(c.name);
    gPlacingDeleteModes.clear();
    gPlacingDeleteAnswer = c.answer;
    const int steps = StepCount();
    // The result is 1 even when nothing was deleted; it does not tell whether the text changed.
    EXPECT_EQ(window->DeleteTextAtCaret(c.backward), 1);
    // Comparing the whole list also proves that the service was called exactly once.
    EXPECT_EQ(gPlacingDeleteModes, std::vector<int>{c.mode});
    EXPECT_EQ(StepCount(), steps + c.newSteps);
    if (c.newSteps > 0) {
      EXPECT_EQ(LastLabel(), CDW_String(CDW_KoltWorkspaceUI::kTextEditStepText).GetText());
    }
  }
  document->DeletePage(page, nullptr);
  // Without a current page the call reports 0.
  EXPECT_EQ(window->DeleteTextAtCaret(true), 0);
  SetTextServices(saved);
}

TEST_F(WorkspacePlacing, TheSelectedTextReadsWithBlanksAndCharactersOutsideThePrintableRangeAsUnderscores) {
  const std::string fontFile = kolt::test::DejaVuSansFile();
  // The typed text needs a real font file, so the test is skipped, not failed, where the font is
  // missing.
  if (fontFile.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(fontFile.c_str())));
  CDW_String out;
  EXPECT_EQ(window->GetSelectedText(out), 0);  // nothing selected

  struct TextCase {
    const char* name;
    std::u32string typed;
    const char* read;
  };
  // The second case marks both ends of the range: '!' (0x21) and '}' (0x7D) are kept, while '~'
  // (0x7E) already becomes an underscore, as the blank (0x20) does. Each é turns into a single
  // underscore, so replacement goes by character and not by UTF-8 byte.
  const TextCase cases[] = {
      {"spaces", U"a b c", "a_b_c"},
      {"edges of the range", U"!}~", "!}_"},
      {"beyond ASCII", U"\u00e9t\u00e9", "_t_"},
      {"empty", U"", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(font, c.typed, 0.5);
    ASSERT_TRUE(page->AddObject(text, 0, nullptr));
    // The previous case left its text and rectangle selected; without clearing, that older text
    // would be the first one read.
    page->ClearSelection();
    page->GetSelection().Add(text, false, false);
    // Another object selected after the text does not count.
    CDW_KoltObject* other = Rect(4, 4, 1, 1);
    ASSERT_TRUE(page->AddObject(other, 0, nullptr));
    page->GetSelection().Add(other, false, false);
    EXPECT_EQ(window->GetSelectedText(out), 1);
    // A null text pointer is accepted as empty text, because EXPECT_STREQ treats null and "" as
    // different.
    EXPECT_STREQ(out.GetText() != nullptr ? out.GetText() : "", c.read);
  }
  // An object that is no text reads as empty text.
  page->ClearSelection();
  CDW_KoltObject* shape = Rect(1, 1, 1, 1);
  ASSERT_TRUE(page->AddObject(shape, 0, nullptr));
  page->GetSelection().Add(shape, false, false);
  // A selected object that is no text still gives 1 with empty text, unlike the empty selection at
  // the start, which gives 0.
  EXPECT_EQ(window->GetSelectedText(out), 1);
  EXPECT_STREQ(out.GetText() != nullptr ? out.GetText() : "", "");
}
