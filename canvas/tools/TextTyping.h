// The part of typing that makes and places the glyph: shared by the window's TypeCharacter and
// anything else that types into a page. Main thread only.
#pragma once

class CDW_KoltControlMatUI;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

// The glyph layout a text tool types: 0 horizontal (text tool and others), 1 vertical, 2 on a
// path, 3 arched.
int TextLayoutForTool(int toolId);
// The text tool that edits a text of the layout.
int TextToolForLayout(int layout);

// Makes a glyph of the current text format for the character in the tool's layout and adds it to
// the page: at the caret of the selected text, else as a new text at the document's insert point
// (moved down by the font size when it is closer to the top than that; the canvas's placement
// point when it is outside the canvas's view). The glyph's undo items go into the step. Answers
// 1 when the glyph was added, 0 when it could not be loaded or added (nothing changed).
int AddTypedGlyph(TDW_KoltPage& page, char32_t character, int toolId, CDW_UndoAction_Kolt* step,
                  CDW_KoltControlMatUI* canvas);
