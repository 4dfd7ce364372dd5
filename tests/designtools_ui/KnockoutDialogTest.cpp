// The knockout dialog on a real document, run modally offscreen: previews shown on the canvas and
// replaced without the canvas ever holding a deleted one, OK replacing the selection by the
// knockout in one undo step, a single selected object leaving page, selection and history alone,
// and Cancel after previews changing nothing.
#include <string>

#include "designtools/ui/CDW_KoltKnockoutDialog.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"

namespace knockoutdialogtest {

using pathtoolstest::Box;

class KnockoutDialog : public pathtoolstest::Bench {
 protected:
  void BuildPage() {
    back = Box(0, 0, 4, 2, "Back");
    top = Box(1, 0.5, 3, 1.5, "Top");
    Place({back, top});
    host.page->RenumberObjects();
  }
  CDW_KoltObject* back = nullptr;
  CDW_KoltObject* top = nullptr;
};

TEST_F(KnockoutDialog, PreviewsThenOkReplaceTheSelectionInOneStep) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltKnockoutDialog dialog(&host, &host.page->GetSelection());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ("0.00 in", dialog.offsetBox.GetWholeText());
    TestHitControlByID(window, FourCC("bPrv"));
    ASSERT_EQ(1u, host.preview[2].size());
    EXPECT_EQ(dialog.GetPreviewResult(), host.preview[2][0]);
    // A second preview: the canvas lets go of the first before it is deleted.
    Put(dialog.offsetBox, "0.1");
    TestHitControlByID(window, FourCC("bPrv"));
    ASSERT_EQ(1u, host.preview[2].size());
    EXPECT_EQ(dialog.GetPreviewResult(), host.preview[2][0]);
    EXPECT_EQ(0.1, dialog.GetOffset());
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_TRUE(host.preview[2].empty());
  EXPECT_EQ(steps + 1, Steps());
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  ASSERT_EQ(1u, layers.size());
  EXPECT_EQ("<Knockout>", std::string(layers[0]->GetName().GetText()));
  ASSERT_EQ(2, layers[0]->GetChildCount());
  EXPECT_EQ("Back", std::string(layers[0]->ChildAt(0)->GetName().GetText()));
  EXPECT_EQ("Front", std::string(layers[0]->ChildAt(1)->GetName().GetText()));
  EXPECT_TRUE(host.page->GetSelection().Contains(layers[0]));
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
}

TEST_F(KnockoutDialog, OneObjectOkAndCancelChangeNothing) {
  BuildPage();
  host.page->GetSelection().Clear();
  host.page->GetSelection().Add(back, false, false);
  const std::string before = Dump();
  const int steps = Steps();
  {
    CDW_KoltKnockoutDialog dialog(&host, &host.page->GetSelection());
    Run(dialog, [&](WindowRef window) {
      TestHitControlByID(window, FourCC("bPrv"));
      EXPECT_TRUE(host.preview[2].empty());
      TestHitControlByID(window, FourCC("ok  "));
    });
  }
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
  EXPECT_TRUE(host.page->GetSelection().Contains(back));
  host.page->GetSelection().Add(top, false, false);
  const std::string both = Dump();
  CDW_KoltKnockoutDialog dialog(&host, &host.page->GetSelection());
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    TestHitControlByID(window, FourCC("bPrv"));
    EXPECT_EQ(1u, host.preview[2].size());
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_TRUE(host.preview[2].empty());
  EXPECT_EQ(both, Dump());
  EXPECT_EQ(steps, Steps());
}

}  // namespace knockoutdialogtest
