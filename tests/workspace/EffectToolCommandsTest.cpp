// The lattice, shadow layer and extrude commands of the main window: which open their dialog when,
// and that each dialog works on the current page, its OK adding exactly one undo step and its
// Cancel none.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "designtools/ui/CDW_KoltShadowLayerDialog.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

constexpr std::uint32_t kEffectCmdLattice = FourCC("mOLt");
constexpr std::uint32_t kEffectCmdShadow = FourCC("mOsh");
constexpr std::uint32_t kEffectCmdExtrude = FourCC("mO3d");
// Padded with two spaces, since a code needs four characters.
constexpr std::uint32_t kEffectCmdOk = FourCC("ok  ");
constexpr std::uint32_t kEffectCmdCancel = FourCC("not!");

class EffectToolCommands : public kolt::test::MainWindowPageTest {
 protected:
  // Sends the command; a dialog that opens is answered with the button. Whether one opened.
  bool Command(std::uint32_t code, std::uint32_t button) {
    // Set only by the queued answer, so it stays false when the command returns without having run
    // a dialog.
    bool opened = false;
    // The answer must be waiting before OnCommand, which returns only when the dialog has ended.
    TestQueueModalAnswer([&opened, button](WindowRef w) {
      opened = true;
      EXPECT_TRUE(TestHitControlByID(w, button));
    });
    window->OnCommand(code, nullptr);
    // When no dialog opened, the answer is still queued with a reference to the local flag; left
    // there, it could press a button in a later dialog.
    TestClearModalAnswers();
    return opened;
  }
};

TEST_F(EffectToolCommands, TheMenuOffersAllThree) {
  for (std::uint32_t code : {kEffectCmdLattice, kEffectCmdShadow, kEffectCmdExtrude}) EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(code)) << code;
}

TEST_F(EffectToolCommands, LatticeNeedsASelectionAndShadowLayerDoesNot) {
  // Nothing has been selected at this point, so the lattice command must return without a dialog.
  EXPECT_FALSE(Command(kEffectCmdLattice, kEffectCmdCancel));
  EXPECT_TRUE(Command(kEffectCmdShadow, kEffectCmdCancel));
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(EffectToolCommands, EachOkIsOneStepAndEachCancelNone) {
  SelectSquare();
  // Taken with the square already on the page; the cancels and the final undo are both measured
  // against this state.
  const std::string before = kolt::test::DumpPage(page);
  // All cancels come before the first OK, so the step count has to stay at zero throughout and a
  // stray step cannot hide among real ones.
  for (std::uint32_t code : {kEffectCmdLattice, kEffectCmdShadow, kEffectCmdExtrude}) {
    EXPECT_TRUE(Command(code, kEffectCmdCancel)) << code;
    EXPECT_EQ(StepCount(), 0) << code;
    EXPECT_EQ(kolt::test::DumpPage(page), before) << code;
  }
  EXPECT_TRUE(Command(kEffectCmdLattice, kEffectCmdOk));
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), "Lattice");
  EXPECT_TRUE(Command(kEffectCmdShadow, kEffectCmdOk));
  EXPECT_EQ(StepCount(), 2);
  // The expected label is looked up by its string id, so it follows the loaded language text.
  EXPECT_EQ(LastLabel(), CDW_String(CDW_KoltShadowLayerDialog::kStepText).GetText());
  // The square and one object added by the shadow layer.
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 2);
  EXPECT_TRUE(Command(kEffectCmdExtrude, kEffectCmdOk));
  EXPECT_EQ(StepCount(), 3);
  // Fatal on a mismatch, because the next line indexes the children.
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 3);
  // The extrusion is expected at index 0, ahead of the objects that were there before.
  EXPECT_STREQ(page->GetRoot()->GetChildren()[0]->GetName().GetText(), "3D Extrude");
  // One undo for each of the three OKs; a missing step stops the test here.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(document->GetUndoManager()->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

}  // namespace
