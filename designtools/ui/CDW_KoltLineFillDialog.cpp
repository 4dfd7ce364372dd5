/*
 * Lets the user edit one set of hatch settings and writes it to every object of the selection.
 * Opening binds the controls, loads settings_ from the first record found in the selection and
 * shows it; after that the controls are read back into settings_, and Preview hands those to the
 * objects. The base class holds the undo step, the spacing box and the closing commands, so the
 * objects themselves carry a preview until that step is committed or undone.
 */
#include "designtools/ui/CDW_KoltLineFillDialog.h"

#include <cmath>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"

namespace {

// Extra directions beyond the arrows' reach are no hatch anyone can cut.
constexpr double kLineFillMaxDirections = 10;

}  // namespace

CDW_KoltLineFillDialog::CDW_KoltLineFillDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : CDW_KoltLineFillStepDialog(host, selection, kStepText, kNibName, kDialogId) {}

bool CDW_KoltLineFillDialog::BindControls() {
  BindControl(FourCC("eSpc"), spacingBox);
  BindControl(FourCC("eAng"), angleBox);
  BindControl(FourCC("eHat"), directionsBox);
  BindControl(FourCC("cAlt"), alternateBox);
  BindControl(FourCC("cKep"), keepOutlineBox);
  BindControl(FourCC("cPrv"), livePreviewBox);
  return true;
}

bool CDW_KoltLineFillDialog::InitControls() {
  SetUpSpacingBox();
  angleBox.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  angleBox.InstallKeyFilter(this, 0xFFFF);
  angleBox.AttachArrows(0, 360, 15);
  angleBox.Stepped.Add(this, &CDW_KoltLineFillDialog::OnBoxStepped);
  directionsBox.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  directionsBox.InstallKeyFilter(this, 0xFFFF);
  directionsBox.AttachArrows(0, kLineFillMaxDirections, 1);
  directionsBox.Stepped.Add(this, &CDW_KoltLineFillDialog::OnBoxStepped);
  // A selection without such a record leaves settings_ as constructed, so there are still values
  // to show.
  if (const TDW_LineFillSettings* own = AsLineFillSettings(FirstRecord(&CDW_KoltObject::GetLineFillSettings)))
    settings_.Assign(*own);
  return true;
}

// The setup acts on bound controls, and the settings must be loaded before WriteControls shows
// them.
bool CDW_KoltLineFillDialog::OnInitDialog() {
  BindControls();
  InitControls();
  WriteControls();
  return true;
}

void CDW_KoltLineFillDialog::WriteControls() {
  ShowSpacing(settings_.spacing);
  // A stored angle that is not finite shows as 0, since converting it to int would be undefined;
  // 405.7 shows as 45.
  angleBox.SetInt(std::isfinite(settings_.angle) ? static_cast<int>(std::fmod(settings_.angle, 360.0)) : 0, true);
  directionsBox.SetInt(settings_.extraDirections, true);
  alternateBox.SetChecked(settings_.alternate, true);
  keepOutlineBox.SetChecked(settings_.keepOutline, true);
  livePreviewBox.SetChecked(livePreview_, true);
}

bool CDW_KoltLineFillDialog::ReadControls() {
  double spacing = 0;
  if (ReadSpacing(spacing) == Reading::kRefused) return false;
  // Works on a copy, so that a value refused further down leaves settings_ wholly as it was.
  TDW_LineFillSettings read = settings_;
  if (spacing > 0) read.spacing = spacing;
  double number = 0;
  if (ToolDialogReadNumber(angleBox, number)) {
    if (number < 0) return false;
    read.angle = number >= 360 ? std::fmod(number, 360.0) : number;
  }
  if (ToolDialogReadNumber(directionsBox, number)) {
    // Whole numbers from 0 to 10 pass; 2.5 fails because its floor is 2, and 11 is out of range.
    if (number < 0 || number > kLineFillMaxDirections || number != std::floor(number)) return false;
    read.extraDirections = static_cast<std::int32_t>(number);
  }
  read.alternate = alternateBox.IsChecked();
  read.keepOutline = keepOutlineBox.IsChecked();
  settings_ = read;
  return true;
}

bool CDW_KoltLineFillDialog::Preview() {
  if (!ReadControls()) return false;
  if (selection_ != nullptr)
    for (CDW_KoltObject* object : selection_->objects) object->SetLineFillSettings(&settings_, true);
  if (host_ != nullptr) host_->RefreshCanvas(0);
  return true;
}

bool CDW_KoltLineFillDialog::OnCommand(std::uint32_t id, EventRef* event) {
  switch (id) {
    case FourCC("cKep"):
      if (livePreview_) Preview();
      return true;
    case FourCC("cPrv"):
      // Ticking the box previews at once; clearing it only stops later automatic previews and
      // leaves the objects as they are.
      livePreview_ = livePreviewBox.IsChecked();
      if (livePreview_) Preview();
      return true;
    default:
      return CDW_KoltLineFillStepDialog::OnCommand(id, event);
  }
}

bool CDW_KoltLineFillDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  if (previousControl == spacingBox.GetControl()) {
    double spacing = 0;
    // Rewrites an accepted value in the document's unit before Preview reads the box again; a
    // refused text stays for the user to correct.
    if (ReadSpacing(spacing) == Reading::kTaken) ShowSpacing(spacing);
  } else if (previousControl != angleBox.GetControl() && previousControl != directionsBox.GetControl()) {
    return false;
  }
  if (livePreview_) Preview();
  return true;
}

void CDW_KoltLineFillDialog::OnBoxStepped(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}
