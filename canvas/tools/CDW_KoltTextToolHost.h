// What the text tools ask of the window beyond CDW_KoltToolHost: typing a character, deleting at
// the caret and the default text font. The window logic implements it; the tools find it on the
// canvas's owner. Without it typing and deleting do nothing. Main thread only.
#pragma once

class TDW_TextFont;

class CDW_KoltTextToolHost {
 public:
  virtual ~CDW_KoltTextToolHost() = default;

  // One glyph of the default text font for the character, in the layout of the tool id, at the
  // caret of the edited text or as a new text at the insert point; one undo step. 1 when typed.
  virtual int TypeCharacter(char32_t character, int toolId) = 0;
  // Backward: the glyph before the caret (Backspace); else the one after it. 0 without a page.
  virtual int DeleteTextAtCaret(bool backward) = 0;
  // The record's font description becomes the default font for new text (null: nothing).
  virtual void SetDefaultTextFont(const TDW_TextFont* font) = 0;
  // The default text font becomes a full copy of the record.
  virtual void UseTextFontAsDefault(const TDW_TextFont& font) = 0;
};
