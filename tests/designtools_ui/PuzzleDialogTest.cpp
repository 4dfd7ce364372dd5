// The puzzle dialog on a real document, run modally offscreen: it opens with the mat's size and
// one-inch pieces (columns from the width, rows from the height), 'bUpd' draws new patterns, OK
// places the shown pattern (or, when the boxes changed since, one of what they hold) as one undo
// step, Cancel places nothing, refused values leave the pattern.
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltPuzzleGeneratorDialog.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/DrawHelpers.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"

namespace puzzledialogtest {

class PuzzleDialog : public pathtoolstest::Bench {
 protected:
  void Type(CDW_KoltPuzzleGeneratorDialog& dialog, CDW_ControlEditBox& box, const char* text) {
    Put(box, text);
    dialog.OnFocusChange(nullptr, box.GetControl());
  }
  // Cut lines of a pattern: every contour after the frame.
  static int CutLines(const CDW_KoltObject* shape) { return shape->GetPathList()->PathCount() - 1; }
};

TEST_F(PuzzleDialog, OpensWithTheMatAndOkPlacesTheShownPatternInOneStep) {
  // 24 wide and 12 tall as the mat is shown: 24 columns and 12 rows.
  host.document->orientation = 0;
  ASSERT_TRUE(host.document->SetMatSize(24, 12));
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltPuzzleGeneratorDialog dialog(&host);
  const CDW_KoltObjectShape* shown = nullptr;
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ(24, dialog.GetSettings().columns);
    EXPECT_EQ(12, dialog.GetSettings().rows);
    EXPECT_EQ("24", dialog.columnsBox.GetWholeText());
    EXPECT_EQ("12", dialog.rowsBox.GetWholeText());
    shown = dialog.GetPreviewShape();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(23 + 11, CutLines(shown));
    EXPECT_EQ(1u, dialog.preview.GetObjects().size());
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(steps + 1, Steps());
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  ASSERT_EQ(1u, layers.size());
  EXPECT_EQ(shown, layers[0]);
  EXPECT_TRUE(host.page->GetSelection().Contains(layers[0]));
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
}

TEST_F(PuzzleDialog, NewPatternsOnUpdateAndOkPlacesTheShownOne) {
  host.document->units = 1;
  ASSERT_TRUE(host.document->SetMatSize(12, 12));
  CDW_KoltPuzzleGeneratorDialog dialog(&host);
  Run(dialog, [&](WindowRef window) {
    EXPECT_EQ(12, dialog.GetSettings().columns);
    EXPECT_EQ(12, dialog.GetSettings().rows);
    EXPECT_EQ("304.80 mm", dialog.widthBox.GetWholeText());
    // Leaving the width box reformats it only.
    Type(dialog, dialog.widthBox, "200");
    EXPECT_EQ("200.000 mm", dialog.widthBox.GetWholeText());
    EXPECT_NEAR(12.0, dialog.GetSettings().width, 1e-9);
    Type(dialog, dialog.widthBox, "304.8");
    SeedRandomInt(9);
    TestHitControlByID(window, FourCC("bUpd"));
    const CDW_KoltObjectShape* first = dialog.GetPreviewShape();
    const int nodes = first->GetPathList()->CountNodes();
    std::vector<double> xs;
    for (const CDW_KoltPath* p : first->GetPathList()->paths) xs.push_back(p->nodes.back()->x);
    TestHitControlByID(window, FourCC("bUpd"));
    std::vector<double> ys;
    for (const CDW_KoltPath* p : dialog.GetPreviewShape()->GetPathList()->paths) ys.push_back(p->nodes.back()->x);
    EXPECT_EQ(nodes, dialog.GetPreviewShape()->GetPathList()->CountNodes());
    EXPECT_NE(xs, ys);
    // Refused values keep the shown pattern.
    const CDW_KoltObjectShape* kept = dialog.GetPreviewShape();
    for (const char* typed : {"0", "-2"}) {
      Put(dialog.columnsBox, typed);
      TestHitControlByID(window, FourCC("bUpd"));
      EXPECT_EQ(kept, dialog.GetPreviewShape()) << typed;
    }
    // Columns typed and OK pressed without a new pattern: the placed one is the shown one.
    Put(dialog.columnsBox, "3");
    TestHitControlByID(window, FourCC("ok  "));
  });
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  ASSERT_EQ(1u, layers.size());
  EXPECT_EQ(11 + 11, CutLines(layers[0]));
}

TEST_F(PuzzleDialog, CancelPlacesNothing) {
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltPuzzleGeneratorDialog dialog(&host);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    TestHitControlByID(window, FourCC("bUpd"));
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
}

}  // namespace puzzledialogtest
