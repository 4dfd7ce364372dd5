// Typing through the main window: the text tools hand keys to the window's TypeCharacter and
// DeleteTextAtCaret, each typed character one undo step that undo and redo restore exactly; the
// default text font follows the text being edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "canvas/tools/CDW_KoltToolUI_Text.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "tests/text/TextTestSupport.h"
#include "tests/text/TypingSetup.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The window supplies the document and the fixture adds the page. The raw pointers serve only as
// shortcuts for the tests, while the window itself is held by the unique_ptr.
class WorkspaceTyping : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(typing_.Begin()) << "DejaVu Sans is not installed";
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    page = new TDW_KoltPage(document);
    document->AddPage(page);
    document->GetUndoManager()->SetLimit(50);
    document->SetInsertPoint(2, 3);
  }
  // The window goes first, while the font setup and the interface bundle it was built on are still
  // open; the rest is then closed, with the base fixture last as it was set up first.
  void TearDown() override {
    window.reset();
    typing_.End();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Answers the first child of the page's root that holds a text, or null when there is none, as
  // on a page nobody has typed on.
  CDW_KoltObjectGroupText* TheText() {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren())
      if (auto* text = CDW_KoltToolUI_Text::TextOf(child)) return text;
    return nullptr;
  }
  // A page without a text object gives an empty string, so a check against U"" holds whether the
  // text is empty or gone.
  std::u32string Characters() {
    std::u32string out;
    if (CDW_KoltObjectGroupText* text = TheText())
      for (const CDW_KoltObjectGlyph* glyph : text->Glyphs()) out += glyph->GetCharacter();
    return out;
  }
  // The label of the step the undo manager offers to undo; no step, or a label without text, gives
  // an empty string.
  std::string Label() {
    CDW_UndoAction* step = document->GetUndoManager()->GetUndoStep();
    return step != nullptr && step->GetLabel().GetText() != nullptr ? step->GetLabel().GetText() : "";
  }
  // Reads the wording from the string table by its id, so the checks on labels do not depend on
  // the language's exact words.
  static std::string Text(int id) {
    CDW_String text(id);
    return text.GetText() != nullptr ? text.GetText() : "";
  }
  int Steps() { return document->GetUndoManager()->GetPosition(); }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  kolt::test::TypingSetup typing_;
};

TEST_F(WorkspaceTyping, TheTextToolTypesThroughTheWindowOneStepPerCharacter) {
  window->SelectTool(kToolText);
  CDW_KoltToolUI* tool = window->GetCanvas()->GetCurrentTool();
  ASSERT_NE(dynamic_cast<CDW_KoltToolUI_Text*>(tool), nullptr);
  // Steps are counted from here, so whatever the undo manager already held does not matter.
  const int before = Steps();
  EXPECT_EQ(window->TypeCharacter(U'a', kToolText), 1);
  EXPECT_TRUE(tool->ReturnKey());
  // U+10400 needs two UTF-16 units, yet it has to arrive as one character, one glyph and one undo
  // step.
  EXPECT_EQ(window->TypeCharacter(U'\U00010400', kToolText), 1);
  EXPECT_EQ(Characters(), U"a\n\U00010400");
  EXPECT_EQ(Steps() - before, 3);
  EXPECT_EQ(Label(), Text(CDW_KoltWorkspaceUI::kTypingStepText));

  EXPECT_TRUE(tool->BackspaceKey());
  EXPECT_EQ(Characters(), U"a\n");
  EXPECT_EQ(Label(), Text(CDW_KoltWorkspaceUI::kTextEditStepText));
  // After the backspace the caret stands behind "a\n"; two moves left put it before the 'a', so
  // the delete key takes the 'a' and leaves the line break.
  EXPECT_TRUE(tool->ArrowLeft());
  EXPECT_TRUE(tool->ArrowLeft());
  EXPECT_TRUE(tool->DeleteKey());  // the glyph after the caret
  EXPECT_EQ(Characters(), U"\n");

  // Five edits were made: three typed, one backspace, one delete. The arrow keys left no step, so
  // five undos lead from "\n" back to the empty page, starting with the deleted 'a'.
  const std::vector<std::u32string> back = {U"a\n", U"a\n\U00010400", U"a\n", U"a", U""};
  for (const std::u32string& expected : back) {
    ASSERT_TRUE(document->GetUndoManager()->Undo());
    EXPECT_EQ(Characters(), expected);
  }
  ASSERT_TRUE(document->GetUndoManager()->Redo());
  EXPECT_EQ(Characters(), U"a");
}

TEST_F(WorkspaceTyping, TheDefaultTextFontTakesTheRecord) {
  TDW_TextFont record;
  record.SetFont(typing_.Font());
  record.SetSize(2.25);
  record.SetTracking(1.5);
  window->UseTextFontAsDefault(record);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 2.25);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetTracking(), 1.5);
  TDW_TextFont other;
  // The size differs from the current 2.25 on purpose: taking over this font must leave the size
  // alone, yet clear the text tool flag set next.
  other.SetSize(0.75);
  CurrentTextFormat().SetTextToolFlag(true);
  window->SetDefaultTextFont(&other);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 2.25) << "only the font description";
  EXPECT_FALSE(CurrentTextFormat().GetTextToolFlag());
  window->SetDefaultTextFont(nullptr);
  EXPECT_DOUBLE_EQ(CurrentTextFormat().GetSize(), 2.25);
}

}  // namespace
