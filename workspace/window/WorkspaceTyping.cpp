// Typing on the canvas: each typed character is one undo step; the default text font that new
// glyphs take.
#include <string>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/TextTyping.h"
#include "document/TDW_KoltDocument.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The window's own default font (the library's font view shows it) keeps its size and follows
// the face the text tools chose.
void TypingKeepWindowFont(CDW_KoltWorkspaceUI& window, const TDW_TextFont& format) {
  CDW_KoltFont* font = window.GetDefaultTextFont();
  if (font != nullptr) font->AssignWithSize(format.GetFont(), font->GetSize());
}

// The characters of clipboard text: UTF-8 decoded (a broken sequence is dropped), CR LF and a lone
// CR read as the line break a text knows (10); other control characters are no glyphs.
std::u32string TypingPastedCharacters(const char* text) {
  std::u32string out;
  if (text == nullptr) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    char32_t c = *p;
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    ++p;
    if (extra < 0) continue;
    if (extra > 0) c &= 0x3F >> extra;
    bool broken = false;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) {
        broken = true;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
    }
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (broken || c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) continue;
    if (c == '\r') {
      if (*p == '\n') ++p;
      c = '\n';
    }
    if ((c < 32 && c != '\n' && c != '\t') || c == 127) continue;
    out += c;
  }
  return out;
}

std::u32string TypingCharactersOf(const CDW_KoltObjectGroupText& text) {
  std::u32string out;
  for (const CDW_KoltObjectGlyph* glyph : text.Glyphs()) out += glyph->GetCharacter();
  return out;
}

}  // namespace

int CDW_KoltWorkspaceUI::PasteText(const CDW_String& text) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return 0;
  const std::u32string pasted = TypingPastedCharacters(text.GetText());
  if (pasted.empty()) return 1;
  TDW_KoltDocument* document = GetDocument();
  CDW_KoltControlMatUI* canvas = GetCanvas();
  const int toolId = canvas != nullptr ? canvas->GetCurrentToolId() : document->toolData.currentTool;
  auto* edited = dynamic_cast<CDW_KoltObjectGroupText*>(page->GetSelection().GetSingleText());
  // Glyphs typed into a text are of its own layout, whichever tool is current.
  const int typingTool = edited != nullptr ? TextToolForLayout(edited->GetLayoutKind()) : toolId;

  // One step for the whole paste: the page as it was and as it became.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kPasteStepText, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  if (edited != nullptr) {
    // The glyphs that already read as the new text stay (with their own font and style); the
    // others are typed before the unread rest of the old text, which is deleted at the end.
    const std::u32string old = TypingCharactersOf(*edited);
    std::size_t unread = 0;
    edited->MoveCaretUp(true);
    for (const char32_t c : pasted) {
      if (unread < old.size() && old[unread] == c) {
        edited->MoveCaret(1);
        ++unread;
      } else if (AddTypedGlyph(*page, c, typingTool, nullptr, canvas) > 0) {
        ++GlobalChangeCounter;
      }
    }
    edited->MoveCaretDown(true);
    for (std::size_t left = old.size() - unread; left > 0; --left) page->DeleteTextAtCaret(true, nullptr);
  } else {
    for (const char32_t c : pasted)
      if (AddTypedGlyph(*page, c, toolId, nullptr, canvas) > 0) ++GlobalChangeCounter;
  }
  // The text's effects (lattice, line fill) follow its new characters.
  page->GetSelection().QueryEffects();
  if (step != nullptr && GetChangeCounter(false) != 0) {
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(step);
  } else {
    delete step;
  }
  if (canvas != nullptr) canvas->UpdateCaret();
  RefreshCanvas(0);
  RefreshLayersList(true);
  if (edited == nullptr) SelectionChanged(&page->GetSelection(), true);
  return 1;
}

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
