// The layer properties and send-to-page dialogs, run modally over the main window and driven
// through their controls: one object, several, none; nothing changed; copies and moves between
// pages; cancelling; a document of one page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/QtTestHooks.h"
#include "workspace/commands/LayerDialogs.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace layer_dialogs_test {

using Props = CDW_KoltLayerPropertiesDialog;
using Send = CDW_KoltSendLayerDialog;

// Fixture for both dialogs. A test queues its script first and then starts the modal loop, so the
// script runs from inside DoModal while the dialog is up, and the test goes on to check the
// document once the loop has ended.
class LayerDialogsTest : public kolt::test::MainWindowPageTest {
 protected:
  // Calls with select true add to the selection, so two of them give the several-objects case.
  CDW_KoltObject* AddNamed(const char* name, bool select) {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(96, 96, 192, 192);
    shape->SetName(CDW_String(name));
    EXPECT_TRUE(page->AddObject(shape, 0, nullptr));
    if (select) page->GetSelection().Add(shape, false, false);
    return shape;
  }
  // The answer has to be queued before DoModal, which does not return until something ends the
  // dialog. Dialog must supply kWindowName and kDialogId.
  template <class Dialog>
  std::int32_t Run(Dialog& dialog, const std::function<void(Dialog&, WindowRef)>& script) {
    TestQueueModalAnswer([&dialog, script](WindowRef w) {
      script(dialog, w);
      // A script that only reads controls leaves the dialog open; cancelling it here lets DoModal
      // return.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    const std::int32_t code =
        dialog.DoModal(GetMainNibRef(), Dialog::kWindowName, window->GetWindow(), Dialog::kDialogId);
    // Zero means the dialog really came up and took the script; otherwise the script's
    // expectations would be skipped unnoticed.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    return code;
  }
  // Packs four characters into a control id, the first in the highest byte: "ok  " gives
  // 0x6F6B2020. The code needs all four characters, so the trailing spaces count.
  static void Hit(WindowRef w, const char* code) {
    OSType id = 0;
    for (int i = 0; i < 4; ++i) id = (id << 8) | static_cast<unsigned char>(code[i]);
    EXPECT_TRUE(TestHitControlByID(w, id)) << code;
  }
  std::string Label(int id) { return CDW_String(id).GetText(); }
};

TEST_F(LayerDialogsTest, SeveralSelectedEditColourAndFlagsAsOneStep) {
  CDW_KoltObject* a = AddNamed("a", true);
  CDW_KoltObject* b = AddNamed("b", true);
  const std::uint32_t before = a->GetLayerColor();
  Props dialog(window.get(), nullptr);
  const std::int32_t code = Run<Props>(dialog, [](Props& d, WindowRef w) {
    EXPECT_EQ(d.NameBox().GetWholeText(), Props::kMixedName);
    EXPECT_FALSE(d.NameBox().IsEnabled());
    // Queued before the colour button is hit, because the picker asks for its answer during that
    // click.
    TestQueueColorPickerAnswer(true, RGBColor{0, 0xFFFF, 0});
    Hit(w, "bLpc");
    Hit(w, "cLps");  // visible off
    Hit(w, "cLpl");  // locked on
    Hit(w, "ok  ");
  });
  EXPECT_EQ(code, kDialogResultOk);
  for (CDW_KoltObject* o : {a, b}) {
    // The mask leaves the top byte out of the comparison; the picker's 16-bit green 0xFFFF becomes
    // 0xFF in the middle byte.
    EXPECT_EQ(o->GetLayerColor() & 0xFFFFFF, 0x00FF00u);
    EXPECT_FALSE(o->IsVisible());
    EXPECT_TRUE(o->IsLocked());
  }
  // The mixed-name placeholder in the disabled box must not be written to the objects on OK.
  EXPECT_EQ(std::string(a->GetName().GetText()), "a");
  EXPECT_EQ(std::string(b->GetName().GetText()), "b");
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Label(Props::kStepText));
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  // Found again by id, so the checks read the object the page holds after the undo.
  CDW_KoltObject* restored = page->FindObjectById(a->GetId());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsVisible());
  EXPECT_FALSE(restored->IsLocked());
  EXPECT_EQ(restored->GetLayerColor(), before);
}

TEST_F(LayerDialogsTest, OneObjectRenamesAndNothingChangedRecordsNothing) {
  CDW_KoltObject* a = AddNamed("a", false);
  {
    // The object is handed over directly; it is not selected at this point.
    Props dialog(window.get(), a);
    Run<Props>(dialog, [](Props& d, WindowRef w) {
      EXPECT_EQ(d.NameBox().GetWholeText(), "a");
      EXPECT_TRUE(d.VisibleBox().IsChecked());
      Hit(w, "ok  ");
    });
  }
  // OK with untouched controls must not leave an empty undo step.
  EXPECT_EQ(StepCount(), 0);
  {
    Props dialog(window.get(), a);
    Run<Props>(dialog, [](Props& d, WindowRef w) {
      d.NameBox().SetText("renamed", false);
      Hit(w, "ok  ");
    });
  }
  EXPECT_EQ(std::string(a->GetName().GetText()), "renamed");
  EXPECT_EQ(StepCount(), 1);
  // Cancel changes nothing.
  {
    Props dialog(window.get(), a);
    Run<Props>(dialog, [](Props& d, WindowRef w) {
      d.NameBox().SetText("other", false);
      Hit(w, "not!");
    });
  }
  EXPECT_EQ(std::string(a->GetName().GetText()), "renamed");
  // Still the one step from the rename.
  EXPECT_EQ(StepCount(), 1);
  // The single selected object is the edited one.
  page->GetSelection().Add(a, false, false);
  // With a null object the dialog takes its subject from the selection.
  Props single(window.get(), nullptr);
  Run<Props>(single, [](Props& d, WindowRef) { EXPECT_EQ(d.NameBox().GetWholeText(), "renamed"); });
  EXPECT_EQ(single.GetObject(), a);
}

TEST_F(LayerDialogsTest, NothingSelectedShowsAnEmptyDisabledName) {
  AddNamed("a", false);
  Props dialog(window.get(), nullptr);
  Run<Props>(dialog, [](Props& d, WindowRef w) {
    EXPECT_EQ(d.NameBox().GetWholeText(), "");
    EXPECT_FALSE(d.NameBox().IsEnabled());
    EXPECT_TRUE(d.VisibleBox().IsChecked());
    Hit(w, "ok  ");
  });
  EXPECT_EQ(StepCount(), 0);
}

// Adds two more pages, so that sending from the first has two targets: index 0 is Second, index 1
// is Third.
class SendLayerTest : public LayerDialogsTest {
 protected:
  void SetUp() override {
    LayerDialogsTest::SetUp();
    second = new TDW_KoltPage(document);
    second->SetName("Second");
    third = new TDW_KoltPage(document);
    third->SetName("Third");
    ASSERT_TRUE(document->AddPage(second));
    ASSERT_TRUE(document->AddPage(third));
    // The list holds the pages other than the current one, so the first page has to be current for
    // those indexes to hold.
    document->SetCurrentPage(page);
  }
  // Counts the root's direct children only.
  static int Objects(TDW_KoltPage* p) { return p->GetRoot()->GetChildCount(); }
  // Sends with the page at index chosen in the list and the copy box as given.
  std::int32_t SendTo(int index, bool copy) {
    Send dialog(window.get());
    return Run<Send>(dialog, [index, copy](Send& d, WindowRef w) {
      // Two targets out of three pages: the page being sent from is left out.
      EXPECT_EQ(d.GetTargets().size(), 2u);
      d.PageList().SetSelection(index);
      if (copy) Hit(w, "cSlc");
      Hit(w, "ok  ");
    });
  }

  TDW_KoltPage* second = nullptr;
  TDW_KoltPage* third = nullptr;
};

TEST_F(SendLayerTest, CopyKeepsTheObjectsAndMoveTakesThemAway) {
  AddNamed("a", true);
  AddNamed("b", true);
  AddNamed("stays", false);
  EXPECT_EQ(SendTo(1, true), kDialogResultOk);
  EXPECT_EQ(Objects(page), 3);
  EXPECT_EQ(Objects(third), 2);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Label(Send::kStepText));

  // Sends the same two objects again without reselecting, so the copy must have left the originals
  // selected. The move then leaves 3 - 2 = 1 object here.
  EXPECT_EQ(SendTo(0, false), kDialogResultOk);
  EXPECT_EQ(Objects(page), 1);
  EXPECT_EQ(Objects(second), 2);
  EXPECT_EQ(page->GetSelection().Count(), 0);
  EXPECT_EQ(StepCount(), 2);
  // One undo takes back the whole move, both the removal here and the arrival on the second page.
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  EXPECT_EQ(Objects(page), 3);
  EXPECT_EQ(Objects(second), 0);
}

TEST_F(SendLayerTest, ListsTheOtherPagesAndRecordsNothingWithoutASelection) {
  AddNamed("a", false);
  Send dialog(window.get());
  Run<Send>(dialog, [](Send& d, WindowRef w) {
    EXPECT_EQ(d.PageList().GetCount(), 2);
    CDW_String name;
    // Returns the chosen index and fills in the name; the first target is chosen from the start.
    EXPECT_EQ(d.PageList().GetSelection(&name), 0);
    EXPECT_EQ(std::string(name.GetText()), "Second");
    const auto texts = TestWindowTexts(w);
    // The wording for several objects is also the one shown when nothing is selected.
    EXPECT_NE(std::find(texts.begin(), texts.end(), Send::kSeveralText), texts.end());
    Hit(w, "ok  ");
  });
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(Objects(page), 1);
  // Cancelled with a selection: nothing either.
  page->GetSelection().Add(page->GetRoot()->GetChildren().front(), false, false);
  Send cancelled(window.get());
  Run<Send>(cancelled, [](Send&, WindowRef w) { Hit(w, "not!"); });
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(Objects(second) + Objects(third), 0);
}

// No answer is queued, so the call has to return without any dialog waiting for input.
TEST_F(LayerDialogsTest, OnePageNeverShowsTheSendDialog) {
  AddNamed("a", true);
  window->RunSendToPageDialog();
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(document->PageCount(), 1);
}

}  // namespace layer_dialogs_test
