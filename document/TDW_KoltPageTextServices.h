// What pages, selections and group paths ask of text objects (kind 8) and glyphs (kind 5). The
// text library registers these functions at start-up. While a function is not registered the
// operation that needs it reports failure (false, 0 or null) and leaves the tree as it was; the
// selection's text queries then treat every text object as plain horizontal text.
//
// Main thread only. The table is a plain process-wide record; registering replaces it.
#pragma once

#include <cstdint>

class CDW_KoltFont;
class CDW_KoltObject;
class CDW_KoltObjectPath;
class CDW_UndoAction_Kolt;
class TDW_TextFont;

// Character and line settings the selection hands to its text objects.
enum TDW_TextSetting : int {
  kTextSettingSize = 0,    // inches, above 0
  kTextSettingTracking,    // advance factor
  kTextSettingVOffset,     // inches
  kTextSettingCharWidth,   // horizontal scale, above 0
  kTextSettingRotation,    // degrees
  kTextSettingSkew,        // degrees
  kTextSettingLineSpacing  // user units; the whole text
};

struct TDW_TextServices {
  // Layout of a text object or a glyph: 0 horizontal, 1 vertical, 2 along a path, 3 arched.
  int (*layoutOf)(const CDW_KoltObject* textOrGlyph) = nullptr;
  // A new empty text object of the layout (owned by the caller), set up with the application's
  // defaults (alignment for 0, arch radius and mode for 3); for 2 it is set up along pathSource.
  // Null when it cannot be made.
  CDW_KoltObject* (*newText)(int layout, CDW_KoltObject* pathSource) = nullptr;
  // Inserts the glyph at the caret (the text owns it afterwards), recording the text's own undo
  // items into the step when one is given.
  bool (*insertCharacter)(CDW_KoltObject* text, CDW_KoltObject* glyph, CDW_UndoAction_Kolt* step) = nullptr;
  // mode 1 the glyph before the caret (Backspace), 2 the glyph after it (Delete); a selection is
  // deleted whole either way. Answers above 0 when something was deleted.
  int (*deleteAtCaret)(CDW_KoltObject* text, int mode, CDW_UndoAction_Kolt* step) = nullptr;
  void (*rebuildGuide)(CDW_KoltObject* text) = nullptr;
  void (*setLineIndex)(CDW_KoltObject* text, std::uint8_t flag) = nullptr;
  // Makes the text use the guide and the guide's owner the text; false for a null guide.
  bool (*setEditor)(CDW_KoltObject* text, CDW_KoltObjectPath* guide) = nullptr;
  // Gives a text in path mode its start length along the guide; false when it refuses it.
  bool (*isPathReady)(CDW_KoltObject* text, double length) = nullptr;
  void (*restoreGlyphChildren)(CDW_KoltObject* text) = nullptr;
  // Ungrouping a text object: replaces it in its parent by its pieces (characters inside a
  // "<Text Folder>" folder, or paths for arched text and text on a path) and deletes it.
  bool (*breakApart)(CDW_KoltObject* text) = nullptr;
  // Puts a glyph that is in no tree into the text at the caret without undo, keeping the glyph's
  // own transform and line; the text owns it afterwards. False when refused (nothing changed).
  bool (*insertGlyph)(CDW_KoltObject* text, CDW_KoltObject* glyph) = nullptr;
  // The advance width of a glyph (user units); 0 for anything else.
  double (*glyphAdvance)(const CDW_KoltObject* glyph) = nullptr;
  // Gives a text object the guide point of another.
  void (*copyGuidePoint)(const CDW_KoltObject* from, CDW_KoltObject* to) = nullptr;
  // Applies a setting to every glyph (all) or the text's selected glyphs; false when refused.
  bool (*applyTextSetting)(CDW_KoltObject* text, int setting, double value, bool all) = nullptr;
  // Gives every glyph (all) or the selected glyphs the font; false when nothing was changed.
  bool (*applyTextFont)(CDW_KoltObject* text, const CDW_KoltFont* font, bool all) = nullptr;
  // Justification of a horizontal text (0 left, 1 centre, 2 right, 3 full).
  void (*setTextAlignment)(CDW_KoltObject* text, int mode) = nullptr;
  // Adds the text's glyphs (all) or its selected glyphs (the glyph before the caret when nothing
  // is selected) to the format's glyph list; the caller gathers.
  void (*collectTextGlyphs)(CDW_KoltObject* text, TDW_TextFont* format, bool all) = nullptr;
  // Summarises the glyphs listed in the format (mixed flags); false for an empty list. With
  // clearOnly the glyph list is emptied instead (false).
  bool (*gatherTextFormat)(TDW_TextFont* format, bool clearOnly) = nullptr;
  // Sets an arched text's arch type (0), angle in whole degrees (1) or radius in inches (2) and
  // lays it out again; false when the text refuses the value or is not arched.
  bool (*setArchSetting)(CDW_KoltObject* text, int setting, double value) = nullptr;
  // The start length of a text along its guide; 0 for any other text.
  double (*pathStartOf)(const CDW_KoltObject* text) = nullptr;
  // The radius the application gives new arched texts (inches).
  double (*defaultArchRadius)() = nullptr;
  // Puts the caret of a text before the glyph at index (clamped to the glyphs), no selection.
  void (*setCaretIndex)(CDW_KoltObject* text, int index) = nullptr;
  // Selects every glyph of a text.
  void (*selectAllGlyphs)(CDW_KoltObject* text) = nullptr;
};

void SetTextServices(const TDW_TextServices& services);
const TDW_TextServices& TextServices();

// The layout of a text object or glyph; 0 while no text library is registered.
int TextLayoutOf(const CDW_KoltObject* textOrGlyph);
