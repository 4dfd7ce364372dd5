// The Layers section: its pane and controls, the buttons below the list, the layers menu and its
// enabling, the whole-page switches and the folder commands with their undo steps, and resizing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/properties/LayersTestSupport.h"
#include "windowing/Menus.h"

namespace layers_panel_test {

using kolt::test::LayersTest;
using Strings = std::vector<std::string>;
using Section4Layers = CDW_KoltPropertiesSectionUI4Layers;

// Packs the first four characters into one number, the first in the highest byte, so "ok  " gives
// 0x6F6B2020. The cast to unsigned char keeps a byte above 127 from being sign-extended over the
// bytes already packed. The loop does not look for a terminator, so the text needs at least four
// characters.
std::uint32_t Code4(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}

class LayersPanelTest : public LayersTest {
 protected:
  // Reports the state the last UpdateMenu left in the menu, so a test calls that first.
  // IndexOfCommand counts from zero and the menu call from one, hence the + 1. A command that is
  // not in the menu fails the expectation, but the question is still asked.
  bool ItemEnabled(const char* code) {
    CDW_Menu& menu = Section()->GetLayersMenu();
    const int index = menu.IndexOfCommand(Code4(code));
    EXPECT_GE(index, 0) << code;
    return IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(index + 1));
  }
  bool Click(const char* code) { return TestHitControlByID(Host(), Code4(code)); }
};

TEST_F(LayersPanelTest, PaneBindsEveryControl) {
  Section4Layers* s = Section();
  EXPECT_NE(s->Header().GetControl(), nullptr);
  EXPECT_NE(s->ScrollView().GetControl(), nullptr);
  EXPECT_EQ(List()->GetScrollView(), &s->ScrollView());
  EXPECT_NE(s->DeleteButton().GetControl(), nullptr);
  EXPECT_NE(s->NewLayerButton().GetControl(), nullptr);
  EXPECT_NE(s->NewFolderButton().GetControl(), nullptr);
  EXPECT_NE(s->MenuButton().GetControl(), nullptr);
  // The button has to pop up the very menu that GetLayersMenu hands out. Otherwise the enabling
  // checked further down would concern a menu the user never sees.
  EXPECT_EQ(s->MenuButton().GetMenu(), s->GetLayersMenu().GetMenuRef());
  EXPECT_NE(s->GetLayersMenu().GetMenuRef(), nullptr);
  EXPECT_EQ(s->GetPaneHeight(), s->GetNibBounds().Height());
}

TEST_F(LayersPanelTest, ButtonsBelowTheList) {
  Add({Shape("a")});
  // New layer does nothing.
  ASSERT_TRUE(Click("bLnw"));
  EXPECT_EQ(Rows(), Strings{"a"});
  EXPECT_EQ(Steps(), 0);
  // New folder: one step, the folder is the first row and selected.
  ASSERT_TRUE(Click("bLfl"));
  EXPECT_EQ(Rows(), (Strings{"<Folder>", "a"}));
  EXPECT_EQ(SelectedNames(), Strings{"<Folder>"});
  // An ASSERT, so that a missing step ends the test before back() is called on what may be an
  // empty vector.
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(window.labels.back(), CDW_KoltLayersUI::kNewFolderText);
  EXPECT_TRUE(History()->Undo());
  EXPECT_EQ(Rows(), Strings{"a"});
  // Delete asks the window.
  ASSERT_TRUE(Click("bLtr"));
  EXPECT_EQ(window.deleteRequests, 1);
  Section()->DeleteByKey();
  // Deleting by key takes another way than the button: it arrives as a canvas key and leaves
  // deleteRequests at 1.
  EXPECT_EQ(window.canvasKeys, 1);

  // Without a page nothing happens.
  window.document.reset();
  Section()->NewFolder();
  // Still the one commit of the first new folder; the undo in between did not lower the count.
  EXPECT_EQ(window.commits, 1);
}

// The list hands keys to the main window for the canvas and answers what the canvas answered; a
// missing event is not handed on.
TEST_F(LayersPanelTest, TheListForwardsKeysToTheCanvas) {
  EXPECT_TRUE(List()->ForwardKeyChar(127));
  EXPECT_FALSE(List()->ForwardKeyChar('x'));
  EXPECT_EQ(window.keyCodes, (std::vector<int>{127, 'x'}));
  EXPECT_FALSE(List()->ForwardKeyEvent(nullptr));
  EXPECT_TRUE(window.keyEvents.empty());
  auto* event = reinterpret_cast<OpaqueEventRef*>(&window);  // only passed on, never read
  EXPECT_TRUE(List()->ForwardKeyEvent(event));
  EXPECT_EQ(window.keyEvents, (std::vector<OpaqueEventRef*>{event}));
}

TEST_F(LayersPanelTest, DuplicateAppendsClonesFrontmostInTheirParent) {
  CDW_KoltObject* inner = Shape("inner");
  // Objects are added backmost first while rows run from the front, so the folder, added after
  // "a", is the first row, and "top" stands above "inner" inside it.
  Add({Shape("a"), Folder("folder", {inner, Shape("top")}, true)});
  Selection().Add(inner, false, false);
  Section()->DuplicateSelection();
  EXPECT_EQ(Rows(), (Strings{"folder", "  inner", "  top", "  inner", "a"}));
  // Both rows carry the same name, so only the pointer and the id tell them apart: row 1 is the
  // clone, and the original has moved down to row 3.
  EXPECT_NE(Row(1), inner);
  EXPECT_NE(Row(1)->GetId(), inner->GetId());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(window.labels.back(), CDW_KoltLayersUI::kDuplicateText);
  EXPECT_TRUE(History()->Undo());
  EXPECT_EQ(Rows(), (Strings{"folder", "  top", "  inner", "a"}));
  // Nothing selected: no step.
  Page()->GetSelection().Clear();
  Section()->DuplicateSelection();
  // The count stays at the one commit of the first duplication; undoing does not take it back.
  EXPECT_EQ(window.commits, 1);
}

TEST_F(LayersPanelTest, WholePageSwitchesAndTheSelection) {
  CDW_KoltObject* a = Shape("a");
  CDW_KoltObject* b = Shape("b");
  Add({a, b});
  // Hiding and locking drop the selection, while showing and unlocking keep it. The cases run in
  // this order on the same two objects, so the state left at the end is all visible and all
  // locked, which the checks after the loop rely on.
  struct Case {
    const char* what;
    void (CDW_KoltLayersUI::*run)(bool);
    bool flag;
    bool keepsSelection;
  } cases[] = {{"hide all", &CDW_KoltLayersUI::ShowAll, false, false},
               {"show all", &CDW_KoltLayersUI::ShowAll, true, true},
               {"unlock all", &CDW_KoltLayersUI::LockAll, false, true},
               {"lock all", &CDW_KoltLayersUI::LockAll, true, false}};
  for (const Case& c : cases) {
    Selection().Clear();
    // Selected afresh for each case, since the case before may have dropped it.
    Selection().Add(a, false, true);
    (Section()->*c.run)(c.flag);
    EXPECT_EQ(Selection().Count() == 1, c.keepsSelection) << c.what;
  }
  EXPECT_TRUE(a->IsVisible() && b->IsVisible());
  EXPECT_TRUE(a->IsLocked() && b->IsLocked());
  a->SetLocked(false);
  // With a unlocked and b locked, the toggle flips each object by itself: they swap states rather
  // than both ending up the same.
  Section()->ToggleAllLocked();
  EXPECT_TRUE(a->IsLocked());
  EXPECT_FALSE(b->IsLocked());
  Selection().Add(b, false, true);
  Section()->ToggleAllVisible();
  // Both were visible, so both are hidden now, and b, selected just before, leaves the selection.
  EXPECT_FALSE(a->IsVisible() || b->IsVisible());
  EXPECT_EQ(Selection().Count(), 0);
  EXPECT_EQ(Steps(), 0);
  // None of the switches records an undo step, yet the document still counts as changed.
  EXPECT_TRUE(History()->IsModified());
}

TEST_F(LayersPanelTest, DeleteEmptyFoldersIsOneStepAndReachesNestedFolders) {
  CDW_KoltObject* keep = Shape("keep");
  CDW_KoltObject* group = Group("group", {Folder("empty in group", {})}, true);
  Add({Folder("outer", {Folder("inner", {Folder("innermost", {})}), Folder("empty", {})}, true),
       Folder("full", {keep}, true), group, Folder("lone", {})});
  // The object added last is frontmost, so "lone" is row 0. It is selected to show that a removed
  // folder does not stay in the selection.
  CDW_KoltObject* lone = Row(0);
  Selection().Add(lone, false, false);
  Section()->DeleteEmptyFolders();
  // Folders holding only empty folders go in the same run; groups stay, even when emptied.
  EXPECT_EQ(Rows(), (Strings{"group", "full", "  keep"}));
  EXPECT_EQ(Selection().Count(), 0);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(window.labels.back(), CDW_KoltLayersUI::kDeleteEmptyFoldersText);
  EXPECT_TRUE(History()->Undo());
  // outer (open) with inner and empty, full (open) with keep, group with its folder, lone.
  EXPECT_EQ(Rows().size(), 8u);
  // Nothing to remove: no step.
  Selection().Clear();
  Page()->GetRoot()->RemoveAllChildren(true);
  Add({Shape("s")});
  Section()->DeleteEmptyFolders();
  EXPECT_EQ(window.commits, 1);
}

TEST_F(LayersPanelTest, MenuEnablingFollowsPageAndSelection) {
  CDW_KoltObject* a = Shape("a");
  Add({a});
  Section()->UpdateMenu();
  EXPECT_TRUE(ItemEnabled("mLyf"));
  EXPECT_TRUE(ItemEnabled("mLsw"));
  EXPECT_FALSE(ItemEnabled("mLyd"));
  EXPECT_FALSE(ItemEnabled("mLyp"));
  Selection().Add(a, false, false);
  Section()->UpdateMenu();
  EXPECT_TRUE(ItemEnabled("mLyd"));
  EXPECT_TRUE(ItemEnabled("mLy3"));
  // One page: never send to page.
  EXPECT_FALSE(ItemEnabled("mLyv"));
  // The selection belongs to its page. The first page is made current again after the second is
  // added, so that the menu is still judged with "a" selected.
  TDW_KoltPage* first = Page();
  window.document->AddPage(new TDW_KoltPage(window.document.get()));
  window.document->SetCurrentPage(first);
  Section()->UpdateMenu();
  EXPECT_TRUE(ItemEnabled("mLyv"));
  window.document.reset();
  Section()->UpdateMenu();
  EXPECT_FALSE(ItemEnabled("mLyf"));
  EXPECT_FALSE(ItemEnabled("mLyv"));
}

TEST_F(LayersPanelTest, MenuChoicesGoToTheWindow) {
  // The choice is queued before the click, because the click opens the menu and the answer must
  // already be waiting by then.
  TestQueueMenuChoice(Code4("mLxE"));
  const Point p = TestViewCentre(Section()->MenuButton().GetControl());
  ASSERT_TRUE(TestSendMouseClick(Host(), p.h, p.v));
  EXPECT_EQ(window.commands, std::vector<std::uint32_t>{Code4("mLxE")});
}

TEST_F(LayersPanelTest, ResizingNeverShrinksBelowTheNibLayout) {
  Section4Layers* s = Section();
  const TDW_Rect nib = s->GetNibBounds();
  // The side bar sized the pane to its group; the nib layout first.
  s->OnSize(nib.Width(), nib.Height());
  const TDW_Rect scroll = Frame(s->ScrollView()), button = Frame(s->DeleteButton()),
                 menu = Frame(s->MenuButton());

  // Fifty pixels less than the nib in both directions must leave the frames exactly as they were
  // measured above.
  s->OnSize(nib.Width() - 50, nib.Height() - 50);
  TDW_Rect now = Frame(s->ScrollView());
  EXPECT_EQ(now, scroll);
  now = Frame(s->DeleteButton());
  EXPECT_EQ(now, button);

  s->OnSize(nib.Width() + 30, nib.Height() + 40);
  now = Frame(s->ScrollView());
  // The scroll view takes up the growth both ways, the delete button only follows the bottom edge
  // and the menu button only the right edge.
  EXPECT_EQ(now.Width(), scroll.Width() + 30);
  EXPECT_EQ(now.Height(), scroll.Height() + 40);
  now = Frame(s->DeleteButton());
  EXPECT_EQ(now.top, button.top + 40);
  EXPECT_EQ(now.left, button.left);
  now = Frame(s->MenuButton());
  EXPECT_EQ(now.left, menu.left + 30);
  EXPECT_EQ(now.top, menu.top);
}

TEST_F(LayersPanelTest, ConfirmedLayerChangeRecordsNothing) {
  Add({Shape("a")});
  Section()->OnClearAnswer(Code4("not!"));
  Section()->OnClearAnswer(Code4("ok  "));
  EXPECT_EQ(Steps(), 0);
  // One entry after two answers: the first answer records nothing, and the second leaves a label
  // without an undo step.
  EXPECT_EQ(window.labels, std::vector<int>{CDW_KoltLayersUI::kConfirmedChangeText});
}

}  // namespace layers_panel_test
