// The selection's text settings: character and line settings handed to the text objects it lists
// (and the texts of listed text-and-path pairs) through the text services.
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_TextElements.h"

namespace {

// One EditText (or, for arch settings, EditTextArchProperties) item per text, taken before the
// change reaches it.
void SelectionRecordTexts(TDW_KoltPage* page, const std::vector<CDW_KoltObject*>& texts, CDW_UndoAction_Kolt* step,
                          bool arch) {
  // The factory entry may be null and the step may not accept items. Either way nothing is
  // recorded, and the callers still go on to change the texts.
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  const auto make = arch ? undo.newEditTextArchProperties : undo.newEditText;
  if (!kolt_undo::CanRecord(step) || make == nullptr) return;
  for (CDW_KoltObject* text : texts) {
    // Arch items are made only for texts with layout 3, the same test SelectionArchSetting uses,
    // so a text it skips gets no item.
    if (arch && TextLayoutOf(text) != 3) continue;
    kolt_undo::Append(step, make(page, text));
  }
}

// Shared path of the character settings: collect the texts once, record them, then change them. It
// answers true even if the service is absent or no text is listed, so the result doesn't tell
// whether anything changed.
bool SelectionTextSetting(const TDW_ObjectSelection& selection, int setting, double value, bool all,
                          CDW_UndoAction_Kolt* step) {
  const auto apply = TextServices().applyTextSetting;
  if (apply == nullptr) return true;
  const std::vector<CDW_KoltObject*> texts = selection.SettingTexts(true);
  // Recording comes first because an item taken after apply would hold the new state, and undo
  // would have nothing to go back to.
  SelectionRecordTexts(selection.GetPage(), texts, step, false);
  for (CDW_KoltObject* text : texts) apply(text, setting, value, all);
  return true;
}

// The text of the first listed text-and-path pair, or null.
CDW_KoltObject* SelectionFirstPairText(const std::vector<CDW_KoltObject*>& objects) {
  for (CDW_KoltObject* object : objects) {
    // Plain texts are passed over here, as only a pair has a path on which a start can be
    // measured.
    if (object == nullptr || object->GetKind() == kKindText) continue;
    CDW_KoltObject* text = nullptr;
    CDW_KoltObject* path = nullptr;
    if (CDW_KoltObject::GetTextPathPair(object, text, path) && text != nullptr) return text;
  }
  return nullptr;
}

// Keeps the texts that have layout 3 and also pass the cast to the arch fields. The result holds
// borrowed pointers in selection order, valid only while the text objects live.
std::vector<const TDW_ArchedTextFields*> SelectionArchedFields(const std::vector<CDW_KoltObject*>& texts) {
  std::vector<const TDW_ArchedTextFields*> out;
  for (CDW_KoltObject* text : texts) {
    if (TextLayoutOf(text) != 3) continue;
    if (const auto* fields = dynamic_cast<const TDW_ArchedTextFields*>(text)) out.push_back(fields);
  }
  return out;
}

// Every arched text takes the setting; with stopAtRefusal the first refusal ends the walk.
bool SelectionArchSetting(const TDW_ObjectSelection& selection, int setting, double value, bool stopAtRefusal,
                          CDW_UndoAction_Kolt* step) {
  const auto apply = TextServices().setArchSetting;
  if (apply == nullptr) return true;  // no text library: no text is arched
  const std::vector<CDW_KoltObject*> texts = selection.SettingTexts(false);
  SelectionRecordTexts(selection.GetPage(), texts, step, true);
  // The service is called before stopAtRefusal is looked at, so each arched text reached gets its
  // try. If the second of three refuses with stopAtRefusal set, the first keeps its new value, the
  // third is not touched, and undo items for all three have already been offered to the step.
  for (CDW_KoltObject* text : texts) {
    if (TextLayoutOf(text) != 3) continue;
    if (!apply(text, setting, value) && stopAtRefusal) return false;
  }
  return true;
}

}  // namespace

// Gives the texts in selection order. For a list of text A, a pair with text B, and a rectangle,
// withPairs gives A and B, and without it only A. Null entries and pairs without a text are
// skipped.
std::vector<CDW_KoltObject*> TDW_ObjectSelection::SettingTexts(bool withPairs) const {
  std::vector<CDW_KoltObject*> texts;
  for (CDW_KoltObject* object : objects) {
    if (object == nullptr) continue;
    if (object->GetKind() == kKindText) {
      texts.push_back(object);
      continue;
    }
    CDW_KoltObject* text = nullptr;
    CDW_KoltObject* path = nullptr;
    if (withPairs && CDW_KoltObject::GetTextPathPair(object, text, path) && text != nullptr) texts.push_back(text);
  }
  return texts;
}

// Returns the number of texts for which the service answered true. A 0 can therefore mean no
// service, no font, no text, or refusal by all of them.
int TDW_ObjectSelection::SetFont(const CDW_KoltFont* font, int /*style*/, bool all, CDW_UndoAction_Kolt* undoStep) {
  const auto apply = TextServices().applyTextFont;
  if (apply == nullptr || font == nullptr) return 0;
  int changed = 0;
  const std::vector<CDW_KoltObject*> texts = SettingTexts(true);
  SelectionRecordTexts(page, texts, undoStep, false);
  for (CDW_KoltObject* text : texts) {
    if (apply(text, font, all)) ++changed;
  }
  return changed;
}

bool TDW_ObjectSelection::SetFontSize(double size, bool all, CDW_UndoAction_Kolt* undoStep) {
  return SelectionTextSetting(*this, kTextSettingSize, size, all, undoStep);
}

bool TDW_ObjectSelection::SetTracking(double value, bool all, CDW_UndoAction_Kolt* undoStep) {
  return SelectionTextSetting(*this, kTextSettingTracking, value, all, undoStep);
}

bool TDW_ObjectSelection::SetVerticalOffset(double value, bool all, CDW_UndoAction_Kolt* undoStep) {
  return SelectionTextSetting(*this, kTextSettingVOffset, value, all, undoStep);
}

bool TDW_ObjectSelection::SetCharWidth(double value, bool all, CDW_UndoAction_Kolt* undoStep) {
  return SelectionTextSetting(*this, kTextSettingCharWidth, value, all, undoStep);
}

bool TDW_ObjectSelection::SetTextRotation(double value, bool all, CDW_UndoAction_Kolt* undoStep) {
  return SelectionTextSetting(*this, kTextSettingRotation, value, all, undoStep);
}

bool TDW_ObjectSelection::SetTextSkew(double value, bool all, CDW_UndoAction_Kolt* undoStep) {
  return SelectionTextSetting(*this, kTextSettingSkew, value, all, undoStep);
}

// Differs from the character settings in two ways: texts of text-and-path pairs are left out, and
// the service is told to treat the whole text, since there is no all parameter.
bool TDW_ObjectSelection::SetLineSpacing(double value, CDW_UndoAction_Kolt* undoStep) {
  const auto apply = TextServices().applyTextSetting;
  if (apply == nullptr) return true;
  const std::vector<CDW_KoltObject*> texts = SettingTexts(false);
  SelectionRecordTexts(page, texts, undoStep, false);
  for (CDW_KoltObject* text : texts) apply(text, kTextSettingLineSpacing, value, true);
  return true;
}

// Gathers its texts with CollectTexts rather than SettingTexts, so its reach is not that of the
// other setters. It takes no undo step and records nothing itself.
bool TDW_ObjectSelection::SetAlignment(std::int32_t mode) {
  const auto align = TextServices().setTextAlignment;
  if (align == nullptr) return true;
  std::vector<CDW_KoltObject*> texts;
  for (CDW_KoltObject* object : objects) CollectTexts(object, texts, 1);
  for (CDW_KoltObject* text : texts) align(text, mode);
  return true;
}

// Works in two stages: glyphs are collected into format, then gatherTextFormat sums them up and
// its answer becomes the result. Both services must be present, as neither stage is of use alone.
bool TDW_ObjectSelection::GetTextFormat(TDW_TextFont& format, bool all) const {
  const TDW_TextServices& services = TextServices();
  if (services.collectTextGlyphs == nullptr || services.gatherTextFormat == nullptr) return false;
  const std::vector<CDW_KoltObject*> texts = SettingTexts(true);
  if (all) {
    // The list is emptied once before the loop, not per text, so that the glyphs of all texts add
    // up and none from an earlier use of format remain.
    services.gatherTextFormat(&format, true);  // empties the glyph list only
    for (CDW_KoltObject* text : texts) services.collectTextGlyphs(text, &format, true);
    return services.gatherTextFormat(&format, false);
  }
  // Without all, just the first text counts. This test also keeps front() from being called on an
  // empty list.
  if (texts.empty()) return false;
  services.collectTextGlyphs(texts.front(), &format, false);
  return services.gatherTextFormat(&format, false);
}

// Answers 0.0 when there is no pair or no service, which can't be told apart from a text that
// starts at 0.
double TDW_ObjectSelection::GetPathTextStart() const {
  CDW_KoltObject* text = SelectionFirstPairText(objects);
  const auto startOf = TextServices().pathStartOf;
  return text != nullptr && startOf != nullptr ? startOf(text) : 0.0;
}

bool TDW_ObjectSelection::SetPathTextStart(double offset, CDW_UndoAction_Kolt* /*undoStep*/) {
  CDW_KoltObject* text = SelectionFirstPairText(objects);
  const auto setStart = TextServices().isPathReady;
  return text != nullptr && setStart != nullptr && setStart(text, offset);
}

// Reports the first arched text only, with no sign that others differ. 0 stands for no arched text
// in the selection.
std::int32_t TDW_ObjectSelection::GetArchType() const {
  const std::vector<const TDW_ArchedTextFields*> arched = SelectionArchedFields(SettingTexts(false));
  return arched.empty() ? 0 : arched.front()->GetArchType();
}

std::int32_t TDW_ObjectSelection::GetArchAngle() const {
  const std::vector<const TDW_ArchedTextFields*> arched = SelectionArchedFields(SettingTexts(false));
  return arched.empty() ? 0 : arched.front()->GetArchAngle();
}

// Unlike type and angle, the radius falls back to the service's default when no text is arched,
// and to 0.0 only if that service is absent too.
double TDW_ObjectSelection::GetArchRadius() const {
  const std::vector<const TDW_ArchedTextFields*> arched = SelectionArchedFields(SettingTexts(false));
  if (!arched.empty()) return arched.front()->GetArchRadius();
  const auto fallback = TextServices().defaultArchRadius;
  return fallback != nullptr ? fallback() : 0.0;
}

// Refusals are ignored on purpose of the false argument: the walk covers all arched texts and the
// answer is true in any case.
bool TDW_ObjectSelection::SetArchType(std::int32_t type, CDW_UndoAction_Kolt* undoStep) {
  SelectionArchSetting(*this, 0, type, false, undoStep);
  return true;
}

// The first refusal ends the walk and gives false, while texts before it keep the new angle.
bool TDW_ObjectSelection::SetArchAngle(std::int32_t angle, CDW_UndoAction_Kolt* undoStep) {
  return SelectionArchSetting(*this, 1, angle, true, undoStep);
}

bool TDW_ObjectSelection::SetArchRadius(double radius, CDW_UndoAction_Kolt* undoStep) {
  return SelectionArchSetting(*this, 2, radius, true, undoStep);
}
