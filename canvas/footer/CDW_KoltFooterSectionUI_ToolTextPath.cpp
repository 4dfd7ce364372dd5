/*
 * Shows and edits where the first selected text on a path starts. Offsets are held in internal
 * units, 96 to the inch, and the box shows them in the document's unit, so each direction applies
 * both 96 and unitFactor_. OnFocusChange parses the box, opens an undo step and lets
 * SetTextPathStart decide whether the offset is taken; a refusal closes the step as failed and
 * raises an alert.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextPath.h"

#include <cstdlib>
#include <string>

#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/Alerts.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

CDW_KoltObjectGroupText* FooterFirstPathText(const TDW_ObjectSelection* selection) {
  if (selection == nullptr) return nullptr;
  for (int i = 0; i < selection->Count(); ++i) {
    CDW_KoltObject* text = nullptr;
    CDW_KoltObject* path = nullptr;
    // Finding a pair is not enough: its text must also be a CDW_KoltObjectGroupText, otherwise the
    // search goes on with the next object.
    if (CDW_KoltObject::GetTextPathPair(selection->At(i), text, path))
      if (auto* pathText = dynamic_cast<CDW_KoltObjectGroupText*>(text)) return pathText;
  }
  return nullptr;
}

}  // namespace

double CDW_KoltFooterSectionUI_ToolTextPath::GetTextPathStart(const TDW_ObjectSelection* selection) {
  CDW_KoltObjectGroupText* text = FooterFirstPathText(selection);
  return text != nullptr ? text->GetPathStart() : 0.0;
}

bool CDW_KoltFooterSectionUI_ToolTextPath::SetTextPathStart(TDW_ObjectSelection* selection, double offset) {
  CDW_KoltObjectGroupText* text = FooterFirstPathText(selection);
  // The negated comparison refuses NaN as well as negative offsets, before the text is touched.
  if (text == nullptr || !(offset >= 0)) return false;
  const double before = text->GetPathStart();
  if (!text->SetPathStart(offset)) return false;
  if (text->GetPathStart() != before) ++GlobalChangeCounter;
  return true;
}

bool CDW_KoltFooterSectionUI_ToolTextPath::BindControls() {
  BindControl(kOffsetBox, offset_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolTextPath::InitControls() {
  offset_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  offset_.InstallKeyFilter(this, 0xFFFF);
  offset_.AttachArrows(0, 99999, 0.25);
  offset_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolTextPath::OnBoxNotify);
  return true;
}

void CDW_KoltFooterSectionUI_ToolTextPath::UpdateFromSettings() {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  ReadDocumentUnit(unitFactor_, unit);
  offset_.SetUnit(unit, false);
  UpdateFromSelection(GetSelection());
}

void CDW_KoltFooterSectionUI_ToolTextPath::UpdateFromSelection(TDW_ObjectSelection* selection) {
  // A start of 144 units is 1.5 inches and shows as 38.1 with a factor of 25.4.
  const double value = selection != nullptr ? GetTextPathStart(selection) / 96.0 * unitFactor_ : 0.0;
  offset_.SetDouble(value, 0, 3, true);
}

void CDW_KoltFooterSectionUI_ToolTextPath::OnBoxNotify(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolTextPath::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || previous != offset_.GetControl()) return false;
  double value = 0;
  // Typed text is read as it stands: a negative offset must reach the check below, not be held
  // to the arrows' minimum.
  const std::string text = offset_.GetWholeText();
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // Text without a leading number is reported as not handled; no step is opened and no alert
  // appears.
  if (text.empty() || end == text.c_str()) return false;
  const double offset = value / unitFactor_;
  CDW_UndoAction_Kolt* step = BeginStep(kOffsetLabel);
  // The inverse of the display conversion. A typed -1 with a factor of 1 arrives as -96 and is
  // refused; having no text on a path selected leads to the same alert.
  if (!SetTextPathStart(GetSelection(), offset * 96.0)) {
    // The step is closed before the alert goes up, so none is open while the message is showing.
    FinishStep(step, false);
    ErrorAlertById(GetWindow(), kErrorTitle, kErrorText);
    return true;
  }
  FinishStep(step, true);
  return true;
}
