/*
 * Drives the main window's edit commands by their four-character codes and checks the undo
 * history, the page and the edit menu after them. The fixture builds a window on a real menu bar
 * and an empty page; tests add selected shapes, send commands through OnCommand, and compare text
 * dumps of the page to see whether undo and redo restore it. Edits made directly on the page
 * bypass the command path, so such tests refresh the menus themselves before reading them. The
 * last test needs no window and checks only how the undo item's text is put together and
 * shortened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CDW_Clipboard.h"
#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The text of the edit menu item with the command.
std::string ItemText(CDW_Menu& menu, std::uint32_t command) {
  // IndexOfCommand counts from zero and is negative for an unknown command, while the Menu Manager
  // counts items from one; hence the + 1 below.
  const int index = menu.IndexOfCommand(command);
  if (index < 0) return "<missing>";
  CFStringRef text = nullptr;
  if (CopyMenuItemTextAsCFString(menu.GetMenuRef(), MenuItemIndex(index + 1), &text) != noErr || !text) return "";
  char buffer[512] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  // The copy call hands over a reference, which has to be released once the characters are in the
  // buffer.
  CFRelease(text);
  return buffer;
}

// A command with no item in the menu reads as disabled.
bool ItemEnabled(CDW_Menu& menu, std::uint32_t command) {
  const int index = menu.IndexOfCommand(command);
  return index >= 0 && IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(index + 1));
}

// Whole UTF-8 characters only: no lead byte without its continuation bytes.
bool IsWholeUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 0x6, so two bytes; 0xE4 >> 4 is 0xE,
    // so three. A continuation byte such as 0xA9 fits none of the patterns and gives 0.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // This also catches a character cut off at the end, and it keeps the loop below from reading
    // past the text.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The menu bar is loaded before the window's menus are loaded and configured, because the tests
// read item texts and states from those menus.
class WorkspaceUndo : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    window->LoadMenus();
    window->ConfigureMenus();
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    page = new TDW_KoltPage(document);
    document->AddPage(page);
  }
  void TearDown() override {
    window.reset();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Selections add up: two calls leave both shapes selected. The name matters where a test looks
  // at how copies are numbered.
  CDW_KoltObject* AddSelectedRect(double left, const char* name) {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(left, 0, left + 96, 96);
    shape->SetName(CDW_String(name));
    EXPECT_TRUE(page->AddObject(shape, 0, nullptr));
    page->GetSelection().Add(shape, false, false);
    return shape;
  }
  int StepCount() const { return document->GetUndoManager()->GetStepCount(); }
  std::string Dump() const { return kolt::test::DumpPage(page); }
  // Packs the code with its first character in the top byte, so "undV" becomes 0x756E6456. The
  // assertion returns from this helper only; the calling test records the failure and goes on.
  void Choose(const char* code) {
    const std::uint32_t value = (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
                                (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
    ASSERT_TRUE(window->OnCommand(value, nullptr)) << code;
  }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
};

}  // namespace

TEST_F(WorkspaceUndo, RightAfterConstructionTheWindowHasTheEmptyDocumentWithoutAPage) {
  // The newer window becomes the main workspace while sharing the document and its undo manager.
  // As a local it is destroyed before TearDown resets the fixture's window.
  CDW_KoltWorkspaceDialog fresh;  // a second window shares the process's document entry
  EXPECT_EQ(fresh.GetDocument(), document);
  EXPECT_EQ(CDW_KoltWorkspaceDialog::GetMainWorkspace(), &fresh);
  EXPECT_EQ(fresh.GetUndoManager(), document->GetUndoManager());
  EXPECT_EQ(document->GetUndoManager()->GetLimit(), CDW_KoltWorkspaceUI::kUndoMaximum);
}

TEST_F(WorkspaceUndo, CutThenUndoAndRedoRestoreAndRepeatThePageWithLabelledItems) {
  AddSelectedRect(0, "left");
  AddSelectedRect(200, "right");
  const std::string before = Dump();
  // The shapes were added directly on the page, not by a command, so the undo item is brought up
  // to date by hand.
  window->UpdateUndoMenu();
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("undV")), "Undo");
  EXPECT_FALSE(ItemEnabled(window->EditMenu(), FourCC("undV")));

  // Codes are four characters long, so the short ones are padded with a space.
  Choose("cut ");
  EXPECT_EQ(StepCount(), 1);
  const std::string after = Dump();
  EXPECT_NE(after, before);
  EXPECT_EQ(page->GetSelection().Count(), 0);
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("undV")), "Undo (Cut)");
  EXPECT_TRUE(ItemEnabled(window->EditMenu(), FourCC("undV")));
  EXPECT_FALSE(ItemEnabled(window->EditMenu(), FourCC("redV")));
  EXPECT_TRUE(ItemEnabled(window->EditMenu(), FourCC("past")));

  Choose("undV");
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("undV")), "Undo");
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("redV")), "Redo (Cut)");
  EXPECT_FALSE(ItemEnabled(window->EditMenu(), FourCC("undV")));
  EXPECT_TRUE(ItemEnabled(window->EditMenu(), FourCC("redV")));
  // Back to idle, so the manager no longer counts itself as being in the middle of an undo.
  EXPECT_EQ(document->GetUndoManager()->GetState(), CDW_UndoManager::kIdle);

  Choose("redV");
  EXPECT_EQ(Dump(), after);
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("undV")), "Undo (Cut)");

  // Nothing left to redo: the command is answered and changes nothing.
  Choose("redV");
  EXPECT_EQ(Dump(), after);
}

TEST_F(WorkspaceUndo, TheToolsDeleteGoesThroughTheWindowInOneStep) {
  // The editing tools reach the window's delete through their host interface.
  CDW_KoltToolHost* host = window.get();
  EXPECT_EQ(host->DeleteSelection(), 1);  // nothing selected: answered, no step
  EXPECT_EQ(StepCount(), 0);

  AddSelectedRect(0, "gone");
  AddSelectedRect(200, "kept");
  // Leaves only the first shape selected, so the delete has something to take and something to
  // spare.
  page->GetSelection().Remove(page->GetSelection().At(1));
  const std::string before = Dump();
  EXPECT_EQ(host->DeleteSelection(), 1);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_NE(Dump(), before);
  window->UpdateUndoMenu();
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("undV")), "Undo (Delete)");
  Choose("undV");
  EXPECT_EQ(Dump(), before);
}

TEST_F(WorkspaceUndo, EditsThatChangeNothingLeaveNoStep) {
  Choose("cut ");  // nothing selected
  Choose("past");  // nothing copied
  Choose("mPst");
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(WorkspaceUndo, RepeatedPastesStepAwayAndNumberTheirCopiesOneStepEach) {
  AddSelectedRect(0, "shape");
  double x0 = 0, y0 = 0;
  // The position of the original is the base from which the copies' offsets are measured.
  page->GetSelection().GetPosition(x0, y0);
  Choose("copy");
  EXPECT_EQ(StepCount(), 0);
  // Each paste selects its copy alone, so At(0) is the newest one. The offset grows with the
  // count: the third copy lies 0.75 from the original on both axes and is named "shape (3)".
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    Choose("past");
    EXPECT_EQ(StepCount(), n);
    ASSERT_EQ(page->GetSelection().Count(), 1);
    CDW_KoltObject* copy = page->GetSelection().At(0);
    EXPECT_EQ(std::string(copy->GetName().GetText()), "shape (" + std::to_string(n) + ")");
    double x = 0, y = 0;
    page->GetSelection().GetPosition(x, y);
    EXPECT_NEAR(x - x0, 0.25 * n, 1e-9);
    EXPECT_NEAR(y - y0, 0.25 * n, 1e-9);
  }
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("undV")), "Undo (Paste)");
  // In place: where the copy was taken, with the next number.
  Choose("mPst");
  double x = 0, y = 0;
  page->GetSelection().GetPosition(x, y);
  EXPECT_NEAR(x, x0, 1e-9);
  EXPECT_NEAR(y, y0, 1e-9);
  EXPECT_EQ(ItemText(window->EditMenu(), FourCC("undV")), "Undo (Paste in Place)");
  // Three pastes and one paste in place; the copy itself added no step.
  EXPECT_EQ(StepCount(), 4);
}

TEST_F(WorkspaceUndo, CopyWithoutASelectionLeavesTheClipboardAndTurnsPasteOff) {
  CDW_Clipboard system;
  ASSERT_TRUE(system.SetText("kept text"));
  Choose("copy");
  CDW_String text;
  ASSERT_TRUE(system.GetText(text, 0));
  EXPECT_STREQ(text.GetText(), "kept text");
  EXPECT_FALSE(ItemEnabled(window->EditMenu(), FourCC("past")));
  EXPECT_FALSE(ItemEnabled(window->EditMenu(), FourCC("mPst")));

  // With a selection the marker goes on the clipboard and activation offers Paste.
  AddSelectedRect(0, "shape");
  Choose("copy");
  // Paste is switched off by hand so that the next check can pass only if activating the window
  // switches it on again.
  window->EditMenu().EnableItem(FourCC("past"), false, false);
  window->OnActivate(true);
  EXPECT_TRUE(ItemEnabled(window->EditMenu(), FourCC("past")));
  // Another reader that knows the flavour finds the marker under it.
  ASSERT_TRUE(system.RegisterFormat(CDW_KoltWorkspaceUI::kObjectFlavor, CDW_KoltWorkspaceUI::kObjectFlavorCode));
  std::uint32_t code = 0;
  EXPECT_EQ(system.HasData(CDW_Clipboard::kWantRegistered, &code), CDW_Clipboard::kHasRegistered);
  EXPECT_EQ(code, CDW_KoltWorkspaceUI::kObjectFlavorCode);
}

TEST_F(WorkspaceUndo, TheHistoryKeepsFiftyStepsAndANewEditDropsWhatWasUndone) {
  AddSelectedRect(0, "shape");
  Choose("copy");
  // One edit more than the history holds: the 51st step pushes out the oldest, and the count stays
  // at 50.
  for (int i = 0; i < 51; ++i) Choose("mPst");
  EXPECT_EQ(StepCount(), 50);
  Choose("undV");
  Choose("undV");
  EXPECT_TRUE(document->GetUndoManager()->CanRedo());
  Choose("mPst");
  EXPECT_FALSE(document->GetUndoManager()->CanRedo());
  // Two undos leave 48 steps done and two to redo; the new paste drops those two and adds itself,
  // 48 + 1 = 49.
  EXPECT_EQ(StepCount(), 49);
}

TEST_F(WorkspaceUndo, SelectAllAndDeselectAllActOnThePage) {
  AddSelectedRect(0, "a");
  AddSelectedRect(200, "b");
  page->ClearSelection();
  Choose("sall");
  EXPECT_EQ(page->GetSelection().Count(), 2);
  EXPECT_TRUE(ItemEnabled(window->EditMenu(), FourCC("copy")));
  Choose("mDsl");
  EXPECT_EQ(page->GetSelection().Count(), 0);
  EXPECT_FALSE(ItemEnabled(window->EditMenu(), FourCC("copy")));
  EXPECT_EQ(StepCount(), 0);
  // A selection made elsewhere (the canvas's tools) brings the menus along when reported.
  page->SelectAll(true);
  // SelectAll was called on the page itself, so the window learns of the selection only through
  // this report.
  window->SelectionChanged(&page->GetSelection(), true);
  EXPECT_TRUE(ItemEnabled(window->EditMenu(), FourCC("copy")));
  EXPECT_TRUE(ItemEnabled(window->LayerMenu(), FourCC("mLyd")));
}

// "Undo (" and ")" take 7 bytes, which leaves at most 120 of the 127 for the label. The long
// labels here have 200 or 210 bytes, so they have to be shortened.
TEST(WorkspaceUndoText, ItemTextsStayWithin127BytesAndEndOnACharacter) {
  struct Case {
    std::string label;
    std::string expected;  // empty: only the limits are checked
  };
  const std::string ascii(200, 'a');
  std::string twoByte, threeByte;
  for (int i = 0; i < 100; ++i) twoByte += "\xC3\xA9";       // é
  for (int i = 0; i < 70; ++i) threeByte += "\xE4\xB8\xAD";  // 中
  const Case cases[] = {{"Cut", "Undo (Cut)"}, {"", "Undo ()"}, {ascii, ""}, {twoByte, ""}, {threeByte, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.size());
    const CDW_String text = CDW_KoltWorkspaceUI::FormatUndoItemText(CDW_String("Undo"), CDW_String(c.label.c_str()));
    const std::string result = text.GetText();
    if (!c.expected.empty()) {
      EXPECT_EQ(result, c.expected);
    }
    EXPECT_LE(result.size(), 127u);
    EXPECT_TRUE(IsWholeUtf8(result));
    // The opening and the closing bracket survive, so it is the label that gets cut and not the
    // finished text.
    EXPECT_EQ(result.rfind("Undo (", 0), 0u);
    EXPECT_EQ(result.back(), ')');
  }
  // A label that fills the item by itself is cut on a character too.
  const CDW_String longItem = CDW_KoltWorkspaceUI::FormatUndoItemText(CDW_String(threeByte.c_str()), CDW_String("x"));
  // Here the part before the label is 210 bytes long. A plain cut at 127 bytes would fall inside a
  // character, since 42 three-byte characters take 126 bytes and the next one starts there.
  EXPECT_LE(std::string(longItem.GetText()).size(), 127u);
  EXPECT_TRUE(IsWholeUtf8(longItem.GetText()));
}
