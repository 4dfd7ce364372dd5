// The selection's text settings: character and line settings handed to the text objects it lists
// (and the texts of listed text-and-path pairs) through the text services.
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_ObjectSelection.h"

namespace {

bool SelectionTextSetting(const TDW_ObjectSelection& selection, int setting, double value, bool all) {
  const auto apply = TextServices().applyTextSetting;
  if (apply == nullptr) return true;
  for (CDW_KoltObject* text : selection.SettingTexts(true)) apply(text, setting, value, all);
  return true;
}

}  // namespace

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

int TDW_ObjectSelection::SetFont(const CDW_KoltFont* font, int /*style*/, bool all, CDW_UndoAction_Kolt* /*undoStep*/) {
  const auto apply = TextServices().applyTextFont;
  if (apply == nullptr || font == nullptr) return 0;
  int changed = 0;
  for (CDW_KoltObject* text : SettingTexts(true)) {
    if (apply(text, font, all)) ++changed;
  }
  return changed;
}

bool TDW_ObjectSelection::SetFontSize(double size, bool all, CDW_UndoAction_Kolt* /*undoStep*/) {
  return SelectionTextSetting(*this, kTextSettingSize, size, all);
}

bool TDW_ObjectSelection::SetTracking(double value, bool all, CDW_UndoAction_Kolt* /*undoStep*/) {
  return SelectionTextSetting(*this, kTextSettingTracking, value, all);
}

bool TDW_ObjectSelection::SetVerticalOffset(double value, bool all, CDW_UndoAction_Kolt* /*undoStep*/) {
  return SelectionTextSetting(*this, kTextSettingVOffset, value, all);
}

bool TDW_ObjectSelection::SetCharWidth(double value, bool all, CDW_UndoAction_Kolt* /*undoStep*/) {
  return SelectionTextSetting(*this, kTextSettingCharWidth, value, all);
}

bool TDW_ObjectSelection::SetTextRotation(double value, bool all, CDW_UndoAction_Kolt* /*undoStep*/) {
  return SelectionTextSetting(*this, kTextSettingRotation, value, all);
}

bool TDW_ObjectSelection::SetTextSkew(double value, bool all, CDW_UndoAction_Kolt* /*undoStep*/) {
  return SelectionTextSetting(*this, kTextSettingSkew, value, all);
}

bool TDW_ObjectSelection::SetLineSpacing(double value, CDW_UndoAction_Kolt* /*undoStep*/) {
  const auto apply = TextServices().applyTextSetting;
  if (apply == nullptr) return true;
  for (CDW_KoltObject* text : SettingTexts(false)) apply(text, kTextSettingLineSpacing, value, true);
  return true;
}

bool TDW_ObjectSelection::SetAlignment(std::int32_t mode) {
  const auto align = TextServices().setTextAlignment;
  if (align == nullptr) return true;
  std::vector<CDW_KoltObject*> texts;
  for (CDW_KoltObject* object : objects) CollectTexts(object, texts, 1);
  for (CDW_KoltObject* text : texts) align(text, mode);
  return true;
}

bool TDW_ObjectSelection::GetTextFormat(TDW_TextFont& format, bool all) const {
  const TDW_TextServices& services = TextServices();
  if (services.collectTextGlyphs == nullptr || services.gatherTextFormat == nullptr) return false;
  const std::vector<CDW_KoltObject*> texts = SettingTexts(true);
  if (all) {
    services.gatherTextFormat(&format, true);  // empties the glyph list only
    for (CDW_KoltObject* text : texts) services.collectTextGlyphs(text, &format, true);
    return services.gatherTextFormat(&format, false);
  }
  if (texts.empty()) return false;
  services.collectTextGlyphs(texts.front(), &format, false);
  return services.gatherTextFormat(&format, false);
}
