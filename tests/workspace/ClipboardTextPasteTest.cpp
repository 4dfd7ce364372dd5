// Plain text from the system clipboard pasted through the real window: Edit > Paste and its key,
// into the text being edited (the text comes to read the clipboard text) or as a new text, each
// paste one undo step that the Undo and Redo items restore exactly; and the Paste item and the
// object copies kept in step with the system clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <memory>
#include <string>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "canvas/tools/CDW_KoltToolUI_Text.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "tests/text/TypingSetup.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Puts text on Qt's clipboard, triggers Paste by menu command or key, then reads the outcome back
// from the page, the undo manager and the Edit menu. The fixture builds a new window for each test
// and empties the clipboard first, because the clipboard belongs to the application and outlives a
// test. Its small readers walk the page's top-level children on every call, so no text pointer has
// to survive an undo or redo. Tests note the undo position before acting and compare against it,
// since typing adds steps too.
bool PasteItemEnabled(CDW_KoltWorkspaceUI& window) {
  const int index = window.EditMenu().IndexOfCommand(FourCC("past"));
  return index >= 0 && IsMenuItemEnabled(window.EditMenu().GetMenuRef(), MenuItemIndex(index + 1));
}

std::string UndoItemText(CDW_KoltWorkspaceUI& window) {
  const int index = window.EditMenu().IndexOfCommand(FourCC("undV"));
  CFStringRef text = nullptr;
  // IndexOfCommand counts from 0 and menu items from 1, hence the + 1; a negative index means the
  // command is not in the menu and ends the check before the menu is read.
  if (index < 0 || CopyMenuItemTextAsCFString(window.EditMenu().GetMenuRef(), MenuItemIndex(index + 1), &text) != noErr ||
      text == nullptr)
    return "";
  char buffer[256] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  // The Copy call hands over a reference, so it is released here once the bytes are in the buffer.
  CFRelease(text);
  return buffer;
}

class ClipboardTextPaste : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    ASSERT_TRUE(typing_.Begin()) << "DejaVu Sans is not installed";
    QApplication::clipboard()->clear();
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    // A false return from CreateFromNib is accepted as long as the window exists.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    if (document->GetCurrentPage() == nullptr) {
      ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    }
    page = document->GetCurrentPage();
    window->GetCanvas()->SetMatSize(12, 12, 0);
    document->SetInsertPoint(2, 3);
    ShowWindow(window->GetWindow());
    SelectWindow(window->GetWindow());
    // Handles the events queued by showing and selecting the window, without waiting for more,
    // before a test sends keys or commands.
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    // The window goes before the typing setup and the bundles it was built with; document and page
    // were taken from it and must not be used after this line.
    window.reset();
    typing_.End();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // The texts of the page, top level.
  int TextCount() {
    int count = 0;
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren())
      if (CDW_KoltToolUI_Text::TextOf(child) != nullptr) ++count;
    return count;
  }
  // Returns the first text in child order, or null when there is none; with several texts the
  // others go unnoticed, so tests that care also check TextCount.
  CDW_KoltObjectGroupText* TheText() {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren())
      if (auto* text = CDW_KoltToolUI_Text::TextOf(child)) return text;
    return nullptr;
  }
  // Gives an empty string both for a page without a text and for a text without glyphs.
  std::u32string Characters() {
    std::u32string out;
    if (CDW_KoltObjectGroupText* text = TheText())
      for (const CDW_KoltObjectGlyph* glyph : text->Glyphs()) out += glyph->GetCharacter();
    return out;
  }
  // This is the position in the undo history, not its length: an undo lowers it and a redo raises
  // it again.
  int Steps() { return document->GetUndoManager()->GetPosition(); }
  // Keys typed on the canvas, as the user types them.
  void Type(const std::string& keys) {
    // Each char is sent as one UTF-16 unit, so only ASCII works here. A failed assertion leaves
    // this helper but not the calling test.
    for (char c : keys) ASSERT_TRUE(TestSendKey(window->GetWindow(), char16_t(c)));
  }
  static void PutText(const char* text) { QApplication::clipboard()->setText(QString::fromUtf8(text)); }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  kolt::test::TypingSetup typing_;
};

}  // namespace

TEST_F(ClipboardTextPaste, TextCopiedElsewhereTurnsPasteOnAndBecomesANewTextAsOneStep) {
  EXPECT_FALSE(PasteItemEnabled(*window)) << "nothing to paste yet";
  PutText("Hi\r\nyo");
  EXPECT_TRUE(PasteItemEnabled(*window));
  const int before = Steps();
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("past")));
  EXPECT_EQ(TextCount(), 1);
  EXPECT_EQ(Characters(), U"Hi\nyo") << "a Windows line break is one line break";
  ASSERT_NE(TheText(), nullptr);
  // H, i, one line break, y and o make five characters, so 5 is the place after the last one.
  EXPECT_EQ(TheText()->GetCaretIndex(), 5);
  EXPECT_EQ(page->GetSelection().GetSingleText(), TheText());
  EXPECT_EQ(Steps() - before, 1);
  EXPECT_EQ(UndoItemText(*window), "Undo (Paste)");

  ASSERT_TRUE(TestChooseMenuCommand(FourCC("undV")));
  EXPECT_EQ(TextCount(), 0);
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("redV")));
  EXPECT_EQ(Characters(), U"Hi\nyo");
  // One step forward, one back and one forward again leaves the position at before + 1.
  EXPECT_EQ(Steps() - before, 1);
}

TEST_F(ClipboardTextPaste, ANewTextNearTheTopOfTheMatMovesDownByTheFontSize) {
  CurrentTextFormat().SetSize(2.0);
  document->SetInsertPoint(1, 0.5);
  PutText("A");
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("past")));
  EXPECT_EQ(Characters(), U"A");
  double x = 0, y = 0;
  document->GetInsertPoint(x, y);
  // The insert point's 0.5 plus the font size of 2.0 gives 2.5.
  EXPECT_DOUBLE_EQ(y, 2.5);
}

TEST_F(ClipboardTextPaste, ThePasteKeyMakesTheEditedTextReadTheClipboardTextKeepingWhatMatches) {
  struct Case {
    const char* name;
    const char* pasted;
    std::u32string result;
  };
  // The cases differ in what they share with "abc": "axbc" keeps both ends, "abd" only the start.
  // The last one ends in a character that takes two UTF-16 units but must count as one, giving a
  // caret index of 3.
  const Case cases[] = {
      {"last letter differs", "abd", U"abd"},
      {"longer text", "abxyz", U"abxyz"},
      {"letter put in", "axbc", U"axbc"},
      {"shorter text", "a", U"a"},
      {"two lines", "ab\ncd", U"ab\ncd"},
      {"old Mac line break", "a\rb", U"a\nb"},
      {"beyond the BMP", "ab\xF0\x90\x90\x80", U"ab\U00010400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh text "abc" typed with the text tool, the caret anywhere in it.
    window->SelectTool(kToolText);
    page->ClearSelection();
    // The loop runs over a copy of the child list because DeleteObject changes the list itself.
    for (CDW_KoltObject* child : std::vector<CDW_KoltObject*>(page->GetRoot()->GetChildren())) page->DeleteObject(child, nullptr);
    Type("abc");
    ASSERT_EQ(Characters(), U"abc");
    // A caret inside the text tells replacing from inserting: "abd" put in at index 1 would read
    // "aabdbc" instead of "abd".
    TheText()->SetCaretIndex(1);
    // Taken after the typing, so only the paste is counted.
    const int before = Steps();

    PutText(c.pasted);
    ASSERT_TRUE(TestSendKey(window->GetWindow(), u'v', 0, cmdKey));
    EXPECT_EQ(Characters(), c.result);
    EXPECT_EQ(TextCount(), 1) << "no second text";
    EXPECT_EQ(TheText()->GetCaretIndex(), int(c.result.size())) << "the caret ends after the text";
    EXPECT_EQ(Steps() - before, 1);
    EXPECT_EQ(UndoItemText(*window), "Undo (Paste)");

    ASSERT_TRUE(TestChooseMenuCommand(FourCC("undV")));
    EXPECT_EQ(Characters(), U"abc");
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("redV")));
    EXPECT_EQ(Characters(), c.result);
  }
}

TEST_F(ClipboardTextPaste, PastingTheTextItAlreadyReadsLeavesNoStep) {
  window->SelectTool(kToolText);
  Type("abc");
  const int before = Steps();
  PutText("abc");
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("past")));
  EXPECT_EQ(Characters(), U"abc");
  // A step that changes nothing would give the user an Undo with no visible effect.
  EXPECT_EQ(Steps(), before);
}

TEST_F(ClipboardTextPaste, CopiedObjectsAndTextTakeTurnsOnTheSystemClipboard) {
  CDW_KoltObject* square = kolt::test::MakeRectShape(96, 96, 192, 192);
  ASSERT_TRUE(page->AddObject(square, 0, nullptr));
  // Copy works on the selection, so the square has to be selected first.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  // Placed before the copy so that the copy has something to displace.
  PutText("older text");
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("copy")));
  // The copy owns the system clipboard now: the older text is gone from it.
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
  const std::size_t objects = page->GetRoot()->GetChildren().size();
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("past")));
  EXPECT_EQ(page->GetRoot()->GetChildren().size(), objects + 1);
  EXPECT_EQ(TextCount(), 0);

  // Text copied afterwards is what the next paste takes.
  page->ClearSelection();
  PutText("Z");
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("past")));
  // The count from before both pastes, plus the pasted square and the new text.
  EXPECT_EQ(page->GetRoot()->GetChildren().size(), objects + 2);
  EXPECT_EQ(Characters(), U"Z");
}

TEST_F(ClipboardTextPaste, KeysTypeDeleteAtTheCaretAndDeleteTheSelectionOneStepEach) {
  window->SelectTool(kToolText);
  Type("ab");
  ASSERT_EQ(Characters(), U"ab");
  const int typed = Steps();
  ASSERT_TRUE(TestSendKey(window->GetWindow(), 0, 51));  // Backspace: the glyph before the caret
  EXPECT_EQ(Characters(), U"a");
  EXPECT_EQ(Steps(), typed + 1);
  EXPECT_EQ(UndoItemText(*window), "Undo (Edit Text)");

  // With the arrow tool the Delete key takes the selected text away.
  window->SelectTool(kToolArrow);
  // Changing tools must leave the text selected, or the Delete key below would have nothing to act
  // on.
  ASSERT_EQ(page->GetSelection().Count(), 1);
  ASSERT_TRUE(TestSendKey(window->GetWindow(), 0, 117));
  EXPECT_EQ(TextCount(), 0);
  EXPECT_EQ(UndoItemText(*window), "Undo (Delete)");
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("undV")));
  EXPECT_EQ(Characters(), U"a");
  // The first undo brought back the deleted text as "a"; this one takes back the Backspace and
  // restores the "b".
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("undV")));
  EXPECT_EQ(Characters(), U"ab");
}

TEST_F(ClipboardTextPaste, TextPastedIntoAVerticalTextUnderTheArrowToolStaysVertical) {
  window->SelectTool(kToolTextVert);
  Type("ab");
  ASSERT_EQ(Characters(), U"ab");
  window->SelectTool(kToolArrow);
  // The selected text is the paste's target here, as the arrow tool is not editing one.
  ASSERT_NE(page->GetSelection().GetSingleText(), nullptr);
  PutText("axy");
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("past")));
  EXPECT_EQ(Characters(), U"axy");
  // Checks the "a" both texts share as well as the new "x" and "y", so a paste that made only its
  // added glyphs horizontal would fail.
  for (const CDW_KoltObjectGlyph* glyph : TheText()->Glyphs()) EXPECT_EQ(glyph->GetGlyphType(), 1);
}
