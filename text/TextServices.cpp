// Registers what the page and the selection ask of text objects and glyphs.
#include "document/TDW_KoltPageTextServices.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "text/TextServices.h"

namespace {

// Indexed directly by layout number, hence four slots for three makers; slot 0 stays null because
// SetTextLayoutMaker refuses it. The array is initialised statically, so makers can be registered
// before anything else here has run.
TDW_TextLayoutMaker gTextLayoutMakers[4] = {nullptr, nullptr, nullptr, nullptr};

// Null for a null pointer as well as for an object that is not a text, so one test in the callers
// covers both.
CDW_KoltObjectGroupText* AsText(CDW_KoltObject* object) { return dynamic_cast<CDW_KoltObjectGroupText*>(object); }

// Answers for a text or for a single glyph. Anything else gives 0, which is also the number of the
// horizontal layout, so 0 does not prove that the object is a text.
int LayoutOf(const CDW_KoltObject* object) {
  if (const auto* text = dynamic_cast<const CDW_KoltObjectGroupText*>(object)) return text->GetLayoutKind();
  if (const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(object)) return glyph->GetGlyphType();
  return 0;
}

// Layout 0 here; layouts 1-3 through the maker registered for them (SetTextLayoutMaker).
CDW_KoltObject* NewText(int layout, CDW_KoltObject* pathSource) {
  if (layout == CDW_KoltObjectGroupText::kLayoutHorizontal) return new CDW_KoltObjectGroupText;
  const TDW_TextLayoutMaker maker = GetTextLayoutMaker(layout);
  return maker != nullptr ? maker(pathSource) : nullptr;
}

bool InsertCharacter(CDW_KoltObject* text, CDW_KoltObject* glyph, CDW_UndoAction_Kolt* step) {
  CDW_KoltObjectGroupText* textObject = AsText(text);
  auto* glyphObject = dynamic_cast<CDW_KoltObjectGlyph*>(glyph);
  // Both casts must succeed before the text is touched. When one fails the glyph is not deleted,
  // in contrast to ProjectAddReadGlyph, and stays with the caller.
  return textObject != nullptr && glyphObject != nullptr && textObject->InsertCharacter(glyphObject, step);
}

// The page's modes are the text's flags: 1 the glyph before the caret (Backspace), 2 the glyph
// after it (Delete).
int DeleteAtCaret(CDW_KoltObject* text, int mode, CDW_UndoAction_Kolt* step) {
  CDW_KoltObjectGroupText* textObject = AsText(text);
  if (textObject == nullptr) return 0;
  return textObject->DeleteAtCaret(mode, step);
}

// The caret of a text (ending the editing puts it back to the start with 0).
void SetLineIndex(CDW_KoltObject* text, std::uint8_t index) {
  // Does the same as SetCaretIndex, but the parameter type limits it to positions 0 to 255.
  if (CDW_KoltObjectGroupText* textObject = AsText(text)) textObject->SetCaretIndex(index);
}

void SetCaretIndex(CDW_KoltObject* text, int index) {
  if (CDW_KoltObjectGroupText* textObject = AsText(text)) textObject->SetCaretIndex(index);
}

void SelectAllGlyphs(CDW_KoltObject* text) {
  if (CDW_KoltObjectGroupText* textObject = AsText(text)) textObject->SelectAll();
}

void RestoreGlyphChildren(CDW_KoltObject* text) {
  // Has the text take in the glyphs that were queued for it rather than inserted.
  if (CDW_KoltObjectGroupText* textObject = AsText(text)) textObject->AdoptPendingGlyphs();
}

bool InsertGlyph(CDW_KoltObject* text, CDW_KoltObject* glyph) {
  auto* textObject = dynamic_cast<CDW_KoltObjectGroupText*>(text);
  auto* glyphObject = dynamic_cast<CDW_KoltObjectGlyph*>(glyph);
  // Takes no undo step, unlike InsertCharacter.
  return textObject != nullptr && glyphObject != nullptr && textObject->InsertGlyph(glyphObject);
}

double GlyphAdvance(const CDW_KoltObject* object) {
  const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(object);
  return glyph != nullptr ? glyph->GetAdvanceWidth() : 0.0;
}

void CopyGuidePoint(const CDW_KoltObject* from, CDW_KoltObject* to) {
  const auto* source = dynamic_cast<const CDW_KoltObjectGroupText*>(from);
  auto* target = dynamic_cast<CDW_KoltObjectGroupText*>(to);
  // Both objects must be texts; otherwise the target keeps its guide point.
  if (source == nullptr || target == nullptr) return;
  double x = 0, y = 0;
  source->GetGuidePoint(x, y);
  target->SetGuidePoint(x, y);
}

// Routes a numeric setting to the matching setter and returns its answer; an unknown setting or an
// object that is not a text gives false.
bool ApplyTextSetting(CDW_KoltObject* text, int setting, double value, bool all) {
  CDW_KoltObjectGroupText* textObject = AsText(text);
  if (textObject == nullptr) return false;
  switch (setting) {
    case kTextSettingSize:
      // Size and character width must be above zero, a test that NaN fails too. The other settings
      // are passed on without a range check, so a negative tracking or offset gets through.
      return value > 0 && textObject->SetFontSize(value, 0, all);
    case kTextSettingTracking:
      return textObject->SetFontTracking(value, all);
    case kTextSettingVOffset:
      return textObject->SetFontVOffset(value, all);
    case kTextSettingCharWidth:
      return value > 0 && textObject->SetFontWidth(value, 0, all);
    case kTextSettingRotation:
      return textObject->SetRotation(value, all);
    case kTextSettingSkew:
      return textObject->SetSkew(value, all);
    case kTextSettingLineSpacing:
      // Line spacing takes no glyph range, so the all flag has no effect on it.
      return textObject->SetLineSpacing(value);
    default:
      return false;
  }
}

bool ApplyTextFont(CDW_KoltObject* text, const CDW_KoltFont* font, bool all) {
  CDW_KoltObjectGroupText* textObject = AsText(text);
  return textObject != nullptr && font != nullptr && textObject->SetFont(font, nullptr, all);
}

void SetTextAlignment(CDW_KoltObject* text, int mode) {
  if (CDW_KoltObjectGroupText* textObject = AsText(text)) textObject->SetAlignMode(mode);
}

// Feeds a format from one text, using either all of its glyphs or its selection. The branch for
// all glyphs adds to what the format already holds, so a fresh collection starts with
// GatherTextFormat in its clearing mode and ends with a second call that evaluates the glyphs.
void CollectTextGlyphs(CDW_KoltObject* text, TDW_TextFont* format, bool all) {
  CDW_KoltObjectGroupText* textObject = AsText(text);
  if (textObject == nullptr || format == nullptr) return;
  if (all) {
    for (CDW_KoltObjectGlyph* glyph : textObject->Glyphs()) format->AddGlyph(glyph);
    return;
  }
  textObject->GetSelectionFormat(*format);
}

bool GatherTextFormat(TDW_TextFont* format, bool clearOnly) {
  if (format == nullptr) return false;
  if (clearOnly) {
    format->ClearGlyphs();
    // False here means that no format was worked out, not that clearing failed.
    return false;
  }
  return format->GatherFromGlyphs();
}

}  // namespace

void RegisterTextServices() {
  // Copying the current table first keeps the guide and arch entries that RegisterTextLayouts may
  // have set already.
  TDW_TextServices services = TextServices();
  services.layoutOf = &LayoutOf;
  services.newText = &NewText;
  services.insertCharacter = &InsertCharacter;
  services.deleteAtCaret = &DeleteAtCaret;
  services.setLineIndex = &SetLineIndex;
  services.setCaretIndex = &SetCaretIndex;
  services.selectAllGlyphs = &SelectAllGlyphs;
  services.restoreGlyphChildren = &RestoreGlyphChildren;
  services.applyTextSetting = &ApplyTextSetting;
  services.applyTextFont = &ApplyTextFont;
  services.setTextAlignment = &SetTextAlignment;
  services.collectTextGlyphs = &CollectTextGlyphs;
  services.gatherTextFormat = &GatherTextFormat;
  services.insertGlyph = &InsertGlyph;
  services.glyphAdvance = &GlyphAdvance;
  services.copyGuidePoint = &CopyGuidePoint;
  SetTextServices(services);
}

void SetTextLayoutMaker(int layout, TDW_TextLayoutMaker maker) {
  // The range test protects the array; any other layout number is ignored without notice.
  if (layout >= 1 && layout <= 3) gTextLayoutMakers[layout] = maker;
}

TDW_TextLayoutMaker GetTextLayoutMaker(int layout) {
  // Null stands both for a number out of range and for a layout without a maker, and callers treat
  // the two alike.
  return layout >= 1 && layout <= 3 ? gTextLayoutMakers[layout] : nullptr;
}
