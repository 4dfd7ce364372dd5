// Typing on the canvas: each typed character is one undo step; the default text font that new
// glyphs take.
#include "canvas/tools/TextTyping.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_TextFont.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The window's own default font (the library's font view shows it) keeps its size and follows
// the face the text tools chose.
void TypingKeepWindowFont(CDW_KoltWorkspaceUI& window, const TDW_TextFont& format) {
  CDW_KoltFont* font = window.GetDefaultTextFont();
  if (font != nullptr) font->AssignWithSize(format.GetFont(), font->GetSize());
}

}  // namespace

int CDW_KoltWorkspaceUI::TypeCharacter(char32_t character, int toolId) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return 0;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kTypingStepText, 0);
  // The character is an item (the glyph, or the new text it starts). The first character of a
  // text along a path also moves the selected path into a new group path, which no item records:
  // that step keeps a page snapshot.
  const bool startsPathText = page->GetSelection().GetSingleText() == nullptr && TextLayoutForTool(toolId) == 2;
  const std::int32_t mode = startsPathText ? CDW_UndoAction_Kolt::kModeSnapshot : 0;
  if (step != nullptr) step->BeginPageSnapshot(mode);
  if (AddTypedGlyph(*page, character, toolId, step, GetCanvas()) > 0) ++GlobalChangeCounter;
  if (step != nullptr && GetChangeCounter(false) != 0) {
    step->StoreItems();
    step->EndPageSnapshot(mode);
    CommitUndoAction(step);
  } else {
    delete step;
  }
  RefreshCanvas(0);
  RefreshLayersList(true);
  return 1;
}

void CDW_KoltWorkspaceUI::SetDefaultTextFont(const TDW_TextFont* font) {
  if (font == nullptr) return;
  TDW_TextFont& current = CurrentTextFormat();
  if (font != &current) current.SetFont(font->GetFont());
  current.SetTextToolFlag(false);
  TypingKeepWindowFont(*this, current);
  RefreshProperties();
}

void CDW_KoltWorkspaceUI::UseTextFontAsDefault(const TDW_TextFont& font) {
  TDW_TextFont& current = CurrentTextFormat();
  if (&font != &current) current.Assign(font);
  TypingKeepWindowFont(*this, current);
  RefreshProperties();
}
