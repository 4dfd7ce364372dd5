/*
 * Shows and edits the radius, angle and position of the arched texts in the selection. The
 * controls are filled from the first arched text found, while an edit goes to all of them in
 * selection order. Both edit paths, OnFocusChange for the boxes and OnCommand for the list, check
 * their input, open an undo step, call the static setters and close the step with the result. The
 * radius crosses between inches and the document's unit through unitFactor_, which
 * UpdateFromSettings must refresh before the boxes are filled.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextArch.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "document/ChangeCounter.h"
#include "framework/ControlCreation.h"
#include "document/TDW_ObjectSelection.h"
#include "text/CDW_KoltObjectGroupTextArch.h"

namespace {

CDW_KoltObjectGroupTextArch* FooterArchOf(CDW_KoltObject* object) {
  // Gives null for a null object and for other kinds of object, which lets callers skip those in a
  // mixed selection.
  return dynamic_cast<CDW_KoltObjectGroupTextArch*>(object);
}

CDW_KoltObjectGroupTextArch* FooterFirstArch(const TDW_ObjectSelection* selection) {
  if (selection == nullptr) return nullptr;
  for (int i = 0; i < selection->Count(); ++i)
    if (CDW_KoltObjectGroupTextArch* text = FooterArchOf(selection->At(i))) return text;
  return nullptr;
}

// A whole number typed into a box; false for an empty box or text that is no number. Values past
// the box's arrows are kept: the text takes the angle modulo 360.
bool FooterReadTypedInt(CDW_ControlEditBox& box, int& value) {
  const std::string text = box.GetWholeText();
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // The explicit bounds keep the cast to int in range where long is wider. Parsing stops at the
  // first character that is no digit, so "45x" gives 45 and "12.5" gives 12.
  if (end == text.c_str() || errno == ERANGE || parsed > 1000000000L || parsed < -1000000000L) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

double CDW_KoltFooterSectionUI_ToolTextArch::GetArchRadius(const TDW_ObjectSelection* selection) {
  if (CDW_KoltObjectGroupTextArch* text = FooterFirstArch(selection)) return text->GetArchRadius();
  return CDW_KoltObjectGroupTextArch::GetDefaultRadius();
}

std::int32_t CDW_KoltFooterSectionUI_ToolTextArch::GetArchAngle(const TDW_ObjectSelection* selection) {
  CDW_KoltObjectGroupTextArch* text = FooterFirstArch(selection);
  return text != nullptr ? text->GetArchAngle() : 0;
}

std::int32_t CDW_KoltFooterSectionUI_ToolTextArch::GetArchType(const TDW_ObjectSelection* selection) {
  CDW_KoltObjectGroupTextArch* text = FooterFirstArch(selection);
  return text != nullptr ? text->GetArchType() : 0;
}

bool CDW_KoltFooterSectionUI_ToolTextArch::SetArchRadius(TDW_ObjectSelection* selection, double radius) {
  if (selection == nullptr) return true;
  for (int i = 0; i < selection->Count(); ++i) {
    CDW_KoltObjectGroupTextArch* text = FooterArchOf(selection->At(i));
    if (text == nullptr) continue;
    const double before = text->GetArchRadius();
    // The first refusal ends the loop, so texts further along are not touched, while earlier ones
    // have already been given the new radius.
    if (!text->SetArchRadius(radius, true)) return false;
    // Counts one change per text whose radius really differs afterwards. Setting 3 on texts that
    // hold 2 and 3 raises the counter once.
    if (text->GetArchRadius() != before) ++GlobalChangeCounter;
  }
  return true;
}

bool CDW_KoltFooterSectionUI_ToolTextArch::SetArchAngle(TDW_ObjectSelection* selection, std::int32_t angle) {
  if (selection == nullptr) return true;
  for (int i = 0; i < selection->Count(); ++i) {
    CDW_KoltObjectGroupTextArch* text = FooterArchOf(selection->At(i));
    if (text == nullptr) continue;
    const std::int32_t before = text->GetArchAngle();
    if (!text->SetArchAngle(angle, true)) return false;
    if (text->GetArchAngle() != before) ++GlobalChangeCounter;
  }
  return true;
}

bool CDW_KoltFooterSectionUI_ToolTextArch::SetArchType(TDW_ObjectSelection* selection, std::int32_t type) {
  if (selection == nullptr) return true;
  for (int i = 0; i < selection->Count(); ++i) {
    CDW_KoltObjectGroupTextArch* text = FooterArchOf(selection->At(i));
    if (text == nullptr) continue;
    const std::int32_t before = text->GetArchType();
    // Unlike the radius and angle setters, this loop does not stop for a refusal, so the method
    // returns true in every case.
    text->SetArchType(type, true);
    if (text->GetArchType() != before) ++GlobalChangeCounter;
  }
  return true;
}

bool CDW_KoltFooterSectionUI_ToolTextArch::BindControls() {
  BindControl(kRadiusBox, radius_);
  BindControl(kAngleBox, angle_);
  BindControl(kPositionList, position_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolTextArch::InitControls() {
  radius_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  radius_.InstallKeyFilter(this, 0xFFFF);
  radius_.AttachArrows(0.1, 99999, 0.25);
  radius_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolTextArch::OnBoxNotify);
  angle_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  angle_.InstallKeyFilter(this, 0xFFFF);
  angle_.AttachArrows(-360, 360, 15);
  angle_.Stepped.Add(this, &CDW_KoltFooterSectionUI_ToolTextArch::OnBoxNotify);
  // The list position doubles as the arch type: top is 0 and bottom is 1. Reordering the items
  // would swap the meaning of the types that OnCommand sets.
  position_.RemoveAll();
  position_.AddItemById(kTopItemText);
  position_.AddItemById(kBottomItemText);
  return true;
}

void CDW_KoltFooterSectionUI_ToolTextArch::UpdateFromSettings() {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  ReadDocumentUnit(unitFactor_, unit);
  radius_.SetUnit(unit, false);
  // Comes last because it multiplies the radius by the factor read above.
  UpdateFromSelection(GetSelection());
}

void CDW_KoltFooterSectionUI_ToolTextArch::UpdateFromSelection(TDW_ObjectSelection* selection) {
  // A selection without any arched text ends up with the same values as no selection, since the
  // getters fall back to the default radius, angle 0 and type 0.
  if (selection != nullptr) {
    radius_.SetDouble(GetArchRadius(selection) * unitFactor_, 0, 3, true);
    angle_.SetInt(GetArchAngle(selection), true);
    position_.SetSelection(GetArchType(selection));
  } else {
    radius_.SetDouble(CDW_KoltObjectGroupTextArch::GetDefaultRadius() * unitFactor_, 0, 3, true);
    angle_.SetInt(0, true);
    position_.SetSelection(0);
  }
}

void CDW_KoltFooterSectionUI_ToolTextArch::OnBoxNotify(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltFooterSectionUI_ToolTextArch::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr) return false;
  const bool isRadius = previous == radius_.GetControl();
  const bool isAngle = previous == angle_.GetControl();
  if (!isRadius && !isAngle) return false;
  double radius = 0;
  int angle = 0;
  if (isRadius) {
    double value = 0;
    // An empty or unreadable radius is dropped before any undo step is opened, and the box is left
    // as it is.
    if (radius_.GetTextLength() == 0 || !radius_.GetDoubleChecked(value)) return true;
    // The box holds typed values to its arrows' range (0.1 upwards): a typed zero or negative
    // radius would arrive as 0.1 and pile the glyphs on a tiny circle. The texts refuse it.
    const std::string typed = radius_.GetWholeText();
    const char* end = nullptr;
    const double typedValue = ParseClassicDouble(typed.c_str(), &end);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // A typed -2 therefore puts the selection's own values back into the controls and changes no
    // text.
    if (end != typed.c_str() && !(typedValue > 0)) {
      UpdateFromSelection(GetSelection());
      return true;
    }
    radius = value / unitFactor_;
  } else if (!FooterReadTypedInt(angle_, angle)) {
    return true;
  }
  // Opened only once the input has passed its checks, so rejected text leaves no step behind. From
  // here on there is no early return, which keeps BeginStep and FinishStep paired.
  CDW_UndoAction_Kolt* step = BeginStep(isRadius ? kRadiusLabel : kAngleLabel);
  TDW_ObjectSelection* selection = GetSelection();
  bool applied = false;
  if (isRadius) {
    applied = SetArchRadius(selection, radius);
    // New texts take this radius only if no selected text refused it. With no arched text selected
    // the setter returns true, so typing a radius then changes just the default.
    if (applied) CDW_KoltObjectGroupTextArch::SetDefaultRadius(radius);
  } else {
    applied = SetArchAngle(selection, angle);
  }
  FinishStep(step, applied);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolTextArch::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kPositionList) return false;
  int type = position_.GetSelection();
  // No selection in the list, a negative index, is taken as type 0, the top position.
  if (type < 0) type = 0;
  if (type > 1) type = 1;
  CDW_UndoAction_Kolt* step = BeginStep(kPositionLabel);
  // The default type is set whatever the selection holds, so a choice made with nothing selected
  // still applies to new texts.
  CDW_KoltObjectGroupTextArch::SetDefaultArchType(type);
  const bool applied = SetArchType(GetSelection(), type);
  FinishStep(step, applied);
  return true;
}
