// The design-tool dialogs the side bar's Appearance section opens through the main window: the
// gradient dialog puts its gradient on the selection in one undo step that undo takes back, Cancel
// changes nothing; the line style dialog opens on the style chosen in the list; the pen colour
// dialog needs a pen library.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "designtools/GradientFactory.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "framework/CDW_Dialog.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace appearancedialogstest {

class AppearanceDialogs : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // Objects make their gradients through the design tools' factory, as the program registers it.
    RegisterGradientFactory();
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    page = new TDW_KoltPage(document);
    ASSERT_TRUE(document->AddPage(page));
    ASSERT_EQ(window->GetCurrentPage(), page);
  }
  void TearDown() override {
    TestClearModalAnswers();
    window.reset();
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }
  int StepCount() const { return document->GetUndoManager()->GetStepCount(); }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
};

bool HasGradient(const CDW_KoltObject& object) { return object.GetGradientPtr() != nullptr; }

TEST_F(AppearanceDialogs, TheGradientDialogFillsTheSelectionInOneStepAndCancelChangesNothing) {
  // A gradient fill as the fill kind list leaves it: the kind chosen, no gradient made yet.
  CDW_KoltObject* square = kolt::test::MakeRectShape(96, 96, 192, 192);
  ASSERT_TRUE(page->AddObject(square, 0, nullptr));
  square->SetFillType(kFillGradient);
  ASSERT_FALSE(HasGradient(*square));
  page->GetSelection().Add(square, false, false);

  TestQueueModalHit(kDialogResultCancel);
  EXPECT_FALSE(window->RunGradientDialog());
  EXPECT_FALSE(HasGradient(*square));
  EXPECT_EQ(StepCount(), 0);

  TestQueueModalHit(kDialogResultOk);
  EXPECT_TRUE(window->RunGradientDialog());
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(HasGradient(*square));
  EXPECT_EQ(StepCount(), 1);
  window->Undo();
  ASSERT_EQ(page->GetSelection().Count(), 1);
  EXPECT_FALSE(HasGradient(*page->GetSelection().At(0)));
}

TEST_F(AppearanceDialogs, TheLineStyleDialogOpensOnTheChosenStyle) {
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  ASSERT_GT(list.GetCount(), 1);
  const int before = list.GetCount();
  const std::string firstDash = std::to_string(static_cast<int>(list.GetAt(1)->GetLength(0)));
  std::string shown;
  TestQueueModalAnswer([&shown](WindowRef w) {
    shown = kolt::test::ViewText(kolt::test::FindView(w, "eDs1", 2121));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  EXPECT_FALSE(window->RunLineStyleDialog(1));
  EXPECT_EQ(shown, firstDash);
  // An index outside the list opens the dialog on no style; Cancel keeps the list as it was.
  TestQueueModalHit(kDialogResultCancel);
  EXPECT_FALSE(window->RunLineStyleDialog(10000));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(list.GetCount(), before);
}

TEST_F(AppearanceDialogs, WithoutAPenLibraryThePenColourDialogDoesNothing) {
  // A main window made from its nib earlier in the process has imported the pens.
  DeletePenLibraries();
  ASSERT_EQ(FindPenLibrary(0), nullptr);
  CDW_KoltObject* square = kolt::test::MakeRectShape(96, 96, 192, 192);
  ASSERT_TRUE(page->AddObject(square, 0, nullptr));
  page->GetSelection().Add(square, false, false);
  EXPECT_FALSE(window->RunPenColorDialog());
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(StepCount(), 0);
}

}  // namespace appearancedialogstest
