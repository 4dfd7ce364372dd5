/*
 * Edits a dash pattern in a scratch copy and writes it to the style list only when a button asks
 * for it. ShowStyle fills working_ from current_ and the boxes from working_; after that, a box
 * that loses the focus flows back into working_ and the preview. Replace and Add first reread all
 * eight boxes, since the one being edited may not have lost the focus yet, then change the list
 * and save it.
 */
#include "designtools/ui/CDW_KoltEditLineStyleDialog.h"

#include <cmath>
#include <string>

#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"

CDW_KoltEditLineStyleDialog::CDW_KoltEditLineStyleDialog(TDW_DashStyleList* list, const TDW_DashStyle* style)
    : list_(list != nullptr ? list : &TDW_DashStyleList::Instance()), current_(style) {}

bool CDW_KoltEditLineStyleDialog::BindControls() {
  for (int i = 0; i < 8; ++i) {
    BindControl(kLengthIds[i], lengthBoxes[i]);
    lengthBoxes[i].SetInputFilter(CDW_ControlEditBox::kFilterDigits);
    lengthBoxes[i].InstallKeyFilter(this, 0xFFFF);
  }
  BindControl(FourCC("uPrv"), preview);
  BindControl(FourCC("bRep"), replaceButton);
  return true;
}

bool CDW_KoltEditLineStyleDialog::OnInitDialog() {
  BindControls();
  ShowStyle();
  return true;
}

void CDW_KoltEditLineStyleDialog::ShowStyle() {
  working_ = TDW_DashStyle();
  if (current_ != nullptr) working_.CopyFrom(*current_);
  for (int i = 0; i < 8; ++i) {
    // The boxes hold whole numbers only: a length of 12.7 shows as 12, and that 12 is what a later
    // ReadBoxes stores.
    const double length = working_.GetLength(i);
    // Whole numbers as the boxes take them; what no int holds shows as 0.
    const int shown = std::isfinite(length) && std::fabs(length) < 2e9 ? static_cast<int>(length) : 0;
    lengthBoxes[i].SetInt(shown, true);
  }
  replaceButton.Enable(current_ != nullptr && current_->custom);
  preview.SetStyle(&working_);
}

double CDW_KoltEditLineStyleDialog::ReadLength(CDW_ControlEditBox& box) {
  const std::string text = box.GetWholeText();
  if (text.empty()) return 0.0;
  const char* end = nullptr;
  const double value = ParseClassicDouble(text.c_str(), &end);
  // Negative and non-finite input counts as 0 and fractions are cut, so 4.9 gives 4.
  return std::isfinite(value) && value > 0 ? std::trunc(value) : 0.0;
}

void CDW_KoltEditLineStyleDialog::ReadBoxes() {
  for (int i = 0; i < 8; ++i) working_.SetLength(i, ReadLength(lengthBoxes[i]));
  working_.CountSegments();
}

bool CDW_KoltEditLineStyleDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  for (int i = 0; i < 8; ++i) {
    if (previousControl != lengthBoxes[i].GetControl()) continue;
    working_.SetLength(i, ReadLength(lengthBoxes[i]));
    working_.CountSegments();
    preview.SetStyle(&working_);
  }
  return false;
}

void CDW_KoltEditLineStyleDialog::SaveList() {
  // A failed save is counted and shown, but nothing here takes the change back out of the list,
  // and the dialog still closes afterwards.
  if (list_->Save()) return;
  ++failedSaves_;
  ErrorAlertById(GetWindow(), kSaveAlertTitle, kSaveFailedText);
}

void CDW_KoltEditLineStyleDialog::Replace() {
  ReadBoxes();
  if (current_ == nullptr || !current_->custom) return;
  TDW_DashStyle pattern;
  pattern.CopyFrom(working_);
  if (!list_->Replace(current_, pattern)) return;
  // The change is kept at once, not only at the next 'bAdd'.
  SaveList();
}

void CDW_KoltEditLineStyleDialog::Add() {
  ReadBoxes();
  TDW_DashStyle style;
  style.CopyFrom(working_);
  // This mark is what later lets Replace accept the style, even when its pattern was copied from
  // one that is not custom.
  style.custom = true;
  // When the list answers null, current_ stays on the style it had.
  if (const TDW_DashStyle* added = list_->Add(style)) current_ = added;
  SaveList();
}

bool CDW_KoltEditLineStyleDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      return true;
    case FourCC("bRep"):
      Replace();
      EndDialog(kDialogResultOk);
      return true;
    case FourCC("bAdd"):
      Add();
      EndDialog(kDialogResultOk);
      return true;
    default:
      return false;
  }
}

// The result points at a list entry or at the caller's own style, not into the dialog, so it stays
// valid after the local dialog is gone. After a cancel it is the style passed in.
const TDW_DashStyle* EditLineStyle(const TDW_DashStyle* style) {
  CDW_KoltEditLineStyleDialog dialog(nullptr, style);
  dialog.DoModal(GetMainNibRef(), CDW_KoltEditLineStyleDialog::kNibName, nullptr,
                 CDW_KoltEditLineStyleDialog::kDialogId);
  return dialog.GetCurrentStyle();
}
