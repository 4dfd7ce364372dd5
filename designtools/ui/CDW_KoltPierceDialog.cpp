/*
 * Supplies the line fill step dialog with pierce settings to edit. OnInitDialog binds the spacing
 * box, loads settings_ from the selection's first pierce record and shows its size. Preview then
 * reads the box back into settings_ and hands the whole record to the selected objects.
 */
#include "designtools/ui/CDW_KoltPierceDialog.h"

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"

CDW_KoltPierceDialog::CDW_KoltPierceDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : CDW_KoltLineFillStepDialog(host, selection, kStepText, kNibName, kDialogId) {}

bool CDW_KoltPierceDialog::BindControls() {
  BindControl(FourCC("eSpc"), spacingBox);
  return true;
}

bool CDW_KoltPierceDialog::InitControls() {
  SetUpSpacingBox();
  if (const TDW_PierceSettings* own = AsPierceSettings(FirstRecord(&CDW_KoltObject::GetPierceSettings)))
    settings_.Assign(*own);
  return true;
}

bool CDW_KoltPierceDialog::OnInitDialog() {
  BindControls();
  InitControls();
  ShowSpacing(settings_.size);
  return true;
}

bool CDW_KoltPierceDialog::Preview() {
  double spacing = 0;
  const Reading reading = ReadSpacing(spacing);
  if (reading == Reading::kRefused) return false;
  // A reading that is neither refused nor taken leaves settings_.size alone, and the objects are
  // still set with the spacing already held.
  if (reading == Reading::kTaken) settings_.size = spacing;
  if (selection_ != nullptr)
    for (CDW_KoltObject* object : selection_->objects) object->SetPierceSettings(&settings_, true);
  if (host_ != nullptr) host_->RefreshCanvas(0);
  return true;
}

bool CDW_KoltPierceDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr || previousControl != spacingBox.GetControl()) return false;
  double spacing = 0;
  if (ReadSpacing(spacing) == Reading::kTaken) ShowSpacing(spacing);
  return true;
}
