// The duplicate dialog on a real document, run modally offscreen with a canned user: the copies
// shown while the grid is edited (large grids only on 'bPrv'), OK as one undo step that undoes to
// the very page, Cancel leaving page and history alone, and refused or hostile values.
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltDuplicateDialog.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"

namespace {

using pathtoolstest::Box;

class DuplicateDialog : public pathtoolstest::Bench {
 protected:
  // Two squares side by side, selected (the union: 0 ... 2.5 in by 0 ... 1 in), and one that is not.
  void BuildPage() {
    // The grid steps by the union of the selection and not by each object; two squares with a gap
    // between them let the tests tell these apart.
    left = Box(0, 0, 1, 1, "Left");
    right = Box(1.5, 0, 2.5, 1, "Right");
    Place({left, right});
    Place({Box(5, 5, 6, 6, "Other")}, false);
  }
  // Puts the text in and then hands the dialog the focus change that leaving the box would cause,
  // on which it takes over the value.
  void Type(CDW_KoltDuplicateDialog& dialog, CDW_ControlEditBox& box, const char* text) {
    Put(box, text);
    dialog.OnFocusChange(nullptr, box.GetControl());
  }
  // Positions (inches) of the overlay list's copies.
  std::vector<std::array<double, 2>> PreviewPositions() {
    // Keeps the order of the list, so that the copies can be compared with the expected cells
    // index by index.
    std::vector<std::array<double, 2>> out;
    for (const CDW_KoltObject* copy : host.preview[0]) {
      double x, y;
      copy->GetPosition(x, y);
      out.push_back({x, y});
    }
    return out;
  }

  CDW_KoltObject* left = nullptr;
  CDW_KoltObject* right = nullptr;
};

TEST_F(DuplicateDialog, DefaultsReplaceEachObjectByOneCopyInOneUndoStep) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ("1", dialog.columnsBox.GetWholeText());
    EXPECT_EQ("1", dialog.rowsBox.GetWholeText());
    EXPECT_EQ("0.200 in", dialog.horizontalBox.GetWholeText());
    EXPECT_FALSE(dialog.groupBox.IsChecked());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(steps + 1, Steps());
  EXPECT_EQ("Duplicate", TopLabel());
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  // The page held Left, Right and Other. The originals go and the copies are added behind what
  // remains, so Other moves to the front.
  ASSERT_EQ(3u, layers.size());
  EXPECT_EQ("Other", std::string(layers[0]->GetName().GetText()));
  const char* names[] = {"Left <dup>", "Right <dup>"};
  // One column and one row give no offset, so the copies stand exactly where the originals stood.
  const double xs[] = {0, 1.5};
  for (int i = 0; i < 2; ++i) {
    const CDW_KoltObject* copy = layers[std::size_t(i + 1)];
    EXPECT_EQ(names[i], std::string(copy->GetName().GetText()));
    double x, y;
    copy->GetPosition(x, y);
    EXPECT_NEAR(xs[i], x, 1e-9);
    EXPECT_NEAR(0, y, 1e-9);
    EXPECT_TRUE(host.page->GetSelection().Contains(copy));
  }
  EXPECT_TRUE(host.preview[0].empty());
  const std::string after = Dump();
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
  ASSERT_TRUE(host.document->GetUndoManager()->Redo());
  EXPECT_EQ(after, Dump());
}

TEST_F(DuplicateDialog, EditsShowTheGridAndOkPlacesItAtThePreviewedCells) {
  BuildPage();
  const std::string before = Dump();
  std::vector<std::array<double, 2>> shown;
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    Type(dialog, dialog.columnsBox, "3");
    // Three columns, one row and two objects in a cell make 6 copies.
    EXPECT_EQ(6u, host.preview[0].size());
    Type(dialog, dialog.rowsBox, "2");
    Type(dialog, dialog.verticalBox, "0.5");
    EXPECT_EQ("0.500 in", dialog.verticalBox.GetWholeText());
    shown = PreviewPositions();
    // The page itself is untouched while the dialog is open.
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("ok  "));
  });
  // Columns move by the union width 2.5 + 0.2, rows by the height 1 + 0.5.
  std::vector<std::array<double, 2>> expected;
  // The order is checked along with the places: rows outermost, then columns, then the objects of
  // a cell. The last entry, r = 1, c = 2, x = 1.5, is (1.5 + 5.4, 1.5) = (6.9, 1.5).
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      for (double x : {0.0, 1.5}) expected.push_back({x + c * 2.7, r * 1.5});
  ASSERT_EQ(expected.size(), shown.size());
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  // Twelve copies and the unselected square, which comes first; hence the i + 1 below.
  ASSERT_EQ(1 + expected.size(), layers.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    double x, y;
    layers[i + 1]->GetPosition(x, y);
    EXPECT_NEAR(expected[i][0], shown[i][0], 1e-9) << i;
    EXPECT_NEAR(expected[i][1], shown[i][1], 1e-9) << i;
    EXPECT_NEAR(expected[i][0], x, 1e-9) << i;
    EXPECT_NEAR(expected[i][1], y, 1e-9) << i;
  }
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
}

TEST_F(DuplicateDialog, GroupedCopiesAreOneGroupThatUndoTakesAway) {
  BuildPage();
  const std::string before = Dump();
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    Type(dialog, dialog.rowsBox, "4");
    TestHitControl(dialog.groupBox.GetControl());
    EXPECT_TRUE(dialog.GetSettings().group);
    TestHitControlByID(window, FourCC("ok  "));
  });
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  // With grouping on, the page gains one object, and the 4 * 2 = 8 copies become its children.
  ASSERT_EQ(2u, layers.size());
  EXPECT_EQ("<duplicate>", std::string(layers[1]->GetName().GetText()));
  EXPECT_EQ(8, layers[1]->GetChildCount());
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
}

TEST_F(DuplicateDialog, CancelAfterPreviewsLeavesPageAndHistory) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    Type(dialog, dialog.columnsBox, "5");
    // The arrow takes the rows from 1 to 2, so the grid holds 5 * 2 * 2 = 20 copies. The column
    // edit, the arrow and the button account for the three previews asked for below.
    dialog.rowsBox.Step(1);
    TestHitControlByID(window, FourCC("bPrv"));
    EXPECT_EQ(20u, host.preview[0].size());
    EXPECT_GE(dialog.GetPreviewCount(), 3);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_EQ(steps, Steps());
  EXPECT_EQ(before, Dump());
  EXPECT_TRUE(host.preview[0].empty());
}

// Grids of more than 10,000 copies wait for 'bPrv': the shown copies go at once, and 'bPrv' shows
// them all; the arrows reach 1000 x 1000 and stop there.
TEST_F(DuplicateDialog, LargeGridsWaitForThePreviewButton) {
  Place({Box(0, 0, 0.1, 0.1, "Dot")});
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    Type(dialog, dialog.columnsBox, "100");
    Type(dialog, dialog.rowsBox, "100");
    // With one object in a cell, 100 * 100 is exactly the limit, and a grid at the limit still
    // appears without the button.
    EXPECT_EQ(10000u, host.preview[0].size());
    const int shown = dialog.GetPreviewCount();
    // 101 * 100 = 10,100 copies pass the limit. The old grid must vanish, since it no longer
    // matches the boxes, and the unchanged count shows that this clearing is not taken for a
    // preview.
    dialog.rowsBox.Step(1);
    EXPECT_EQ("101", dialog.rowsBox.GetWholeText());
    EXPECT_TRUE(host.preview[0].empty());
    EXPECT_EQ(shown, dialog.GetPreviewCount());
    TestHitControlByID(window, FourCC("bPrv"));
    EXPECT_EQ(10100u, host.preview[0].size());
    EXPECT_EQ(shown + 1, dialog.GetPreviewCount());
    // Back under the limit the copies follow the edits again.
    Type(dialog, dialog.rowsBox, "2");
    EXPECT_EQ(200u, host.preview[0].size());
    // No focus change follows here, so the arrows have to start from the text in the boxes. Three
    // steps from 999 would reach 1002 if the range did not stop them.
    Put(dialog.columnsBox, "999");
    Put(dialog.rowsBox, "999");
    for (int i = 0; i < 3; ++i) {
      dialog.columnsBox.Step(1);
      dialog.rowsBox.Step(1);
    }
    EXPECT_EQ("1000", dialog.columnsBox.GetWholeText());
    EXPECT_EQ("1000", dialog.rowsBox.GetWholeText());
    EXPECT_EQ(1000, dialog.GetSettings().columns);
    EXPECT_EQ(1000, dialog.GetSettings().rows);
    EXPECT_TRUE(host.preview[0].empty());
    TestHitControlByID(window, FourCC("not!"));
  });
}

// An emptied spacing box keeps the spacing it had; unreadable text does too, and a typed value
// is held to the arrows' range.
TEST_F(DuplicateDialog, SpacingBoxesKeepTheirValueAndStayInRange) {
  BuildPage();
  struct Case {
    const char* typed;
    double expected;  // inches
  };
  // The rows share one dialog and run in order: the empty, blank and unreadable texts expect the
  // 0.5 left by the first row. Values too large for a double end at 100 or -100 like others beyond
  // the range, and a unit in the text is converted, 12 mm being about 0.472 inch.
  const Case cases[] = {{"0.5", 0.5}, {"", 0.5},         {"   ", 0.5},   {"abc", 0.5},  {"nan", 0.5},
                        {"-2", -2},   {"1e999", 100},    {"-1e999", -100}, {"250", 100}, {"12 mm", 12 / 25.4}};
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      Put(dialog.horizontalBox, c.typed);
      dialog.OnFocusChange(nullptr, dialog.horizontalBox.GetControl());
      EXPECT_NEAR(c.expected, dialog.GetSettings().horizontalSpacing, 1e-9);
      EXPECT_NEAR(0.2, dialog.GetSettings().verticalSpacing, 1e-12);
      EXPECT_EQ(2u, host.preview[0].size());
    }
  });
}

TEST_F(DuplicateDialog, RefusedCountsAlertAndKeepTheDialogOpen) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  struct Case {
    const char* typed;
    bool columns;
    const char* alert;
  };
  // Besides zero, negative, empty and trailing letters there are numbers too large for 64 and for
  // 32 bits: a count that wrapped round could otherwise pass as a small valid one. 1001 is the
  // first value over the limit.
  const Case cases[] = {
      {"0", true, "columns"},   {"-3", true, "columns"},         {"", true, "columns"},
      {"1001", true, "columns"}, {"99999999999999999999", true, "columns"}, {"2x", true, "columns"},
      {"0", false, "rows"},     {"4000000000", false, "rows"},
  };
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    Type(dialog, dialog.columnsBox, "2");
    ASSERT_EQ(4u, host.preview[0].size());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      CDW_ControlEditBox& box = c.columns ? dialog.columnsBox : dialog.rowsBox;
      std::vector<std::string> texts;
      // The answer is queued before the typing, because the alert is modal and comes up inside
      // Type, where the test cannot act.
      AnswerAlert(&texts);
      Type(dialog, box, c.typed);
      EXPECT_TRUE(Shows(texts, std::string("number of ") + c.alert)) << testing::PrintToString(texts);
      EXPECT_TRUE(Shows(texts, "1000"));
      // The last good grid stays shown; OK is refused the same way and the dialog stays open.
      EXPECT_EQ(4u, host.preview[0].size());
      AnswerAlert(nullptr);
      TestHitControlByID(window, FourCC("ok  "));
      EXPECT_TRUE(dialog.IsInModalLoop());
      // An empty queue shows that OK raised an alert of its own and used up the second answer.
      EXPECT_EQ(0, TestPendingModalAnswers());
      // A good count goes back in, 2 for the columns, so that the next row starts again from 2 * 1
      // * 2 = 4 copies.
      Type(dialog, box, "1");
      if (c.columns) Type(dialog, box, "2");
    }
    EXPECT_EQ(2, dialog.GetSettings().columns);
    EXPECT_EQ(1, dialog.GetSettings().rows);
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
}

TEST_F(DuplicateDialog, MillimetreDocumentsShowAndReadMillimetres) {
  // The document is replaced before anything is placed, because the page and its objects go with
  // it.
  host.DropDocument();
  host.MakeDocument(1);
  BuildPage();
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    EXPECT_DOUBLE_EQ(25.4, dialog.GetUnitFactor());
    // The settings stay in inches and the boxes convert: 0.2 * 25.4 = 5.08 is shown, and a typed
    // 25.4 is stored as 1.
    EXPECT_EQ("5.080 mm", dialog.horizontalBox.GetWholeText());
    Type(dialog, dialog.horizontalBox, "25.4");
    EXPECT_NEAR(1.0, dialog.GetSettings().horizontalSpacing, 1e-12);
    Type(dialog, dialog.columnsBox, "2");
    TestHitControlByID(window, FourCC("ok  "));
  });
  double x, y;
  host.page->GetRoot()->GetChildren().back()->GetPosition(x, y);
  // The last copy is the right square in the second column: its own 1.5, the union width 2.5 and
  // the spacing 1.0 make 5 inches.
  EXPECT_NEAR(1.5 + 2.5 + 1.0, x, 1e-9);
}

// A step without items could not be undone and would hold up the history behind it: with nothing
// selected OK leaves no step, and the step before it still undoes.
TEST_F(DuplicateDialog, AnEmptySelectionLeavesNoStep) {
  CDW_UndoAction_Kolt* earlier = host.CreateUndoActionText("Earlier", 0);
  ASSERT_NE(nullptr, earlier);
  // The earlier step is built by hand: the square is placed between the two snapshots, so undoing
  // the step takes it away and leaves the page empty.
  earlier->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  Place({Box(0, 0, 1, 1, "Alone")}, false);
  earlier->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  host.CommitUndoAction(earlier);
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltDuplicateDialog dialog(&host, host.page);
  EXPECT_FALSE(dialog.CanDuplicate());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    TestHitControlByID(window, FourCC("bPrv"));
    EXPECT_TRUE(host.preview[0].empty());
    TestHitControlByID(window, FourCC("ok  "));
  });
  // OK still closes the dialog with its usual result although CanDuplicate is false; what must be
  // missing is the step.
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(steps, Steps());
  EXPECT_EQ(before, Dump());
  EXPECT_EQ("Earlier", TopLabel());
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_TRUE(host.page->GetRoot()->GetChildren().empty());
}

}  // namespace
