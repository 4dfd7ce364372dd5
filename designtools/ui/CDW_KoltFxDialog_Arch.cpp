/*
 * Edits an arch effect whose settings hold lengths in inches while the boxes show them in the
 * document's unit. Numbers are multiplied by unitFactor_ on the way to the boxes and divided by it
 * on the way back. A length is stored when its box loses the focus and the live preview follows.
 * The two lists are read only by ValidateControls, which also takes all the lengths again.
 */
#include "designtools/ui/CDW_KoltFxDialog_Arch.h"

#include <cmath>
#include <memory>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxDialog_Wrapper.h"
#include "document/TDW_KoltDocument.h"
#include "framework/ControlCreation.h"

namespace {

// The lists are filled in this order and their selection index is stored directly as the setting,
// so reordering the texts would change what a stored number shows.
constexpr int kArchPositionTexts[] = {1280, 1281, 1282, 1283};
constexpr int kArchAlignmentTexts[] = {1284, 1285};
constexpr int kArchDecimals = 3;

}  // namespace

CDW_KoltFxDialog_Arch::CDW_KoltFxDialog_Arch(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindArch;
}

bool CDW_KoltFxDialog_Arch::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eXdi"), widthBox_);
  BindControl(FourCC("eYdi"), heightBox_);
  BindControl(FourCC("mPos"), positionList_);
  BindControl(FourCC("eOff"), offsetBox_);
  BindControl(FourCC("mAli"), alignmentList_);
  return true;
}

bool CDW_KoltFxDialog_Arch::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxArch>());
  SetUpBox(widthBox_, CDW_ControlEditBox::kFilterDecimal, 0.01, 100, 0.25);
  SetUpBox(heightBox_, CDW_ControlEditBox::kFilterDecimal, 0.01, 100, 0.25);
  SetUpBox(offsetBox_, CDW_ControlEditBox::kFilterSignedDecimal, -100, 100, 0.25);
  positionList_.RemoveAll();
  for (int id : kArchPositionTexts) positionList_.AddItemById(id);
  alignmentList_.RemoveAll();
  for (int id : kArchAlignmentTexts) alignmentList_.AddItemById(id);
  return true;
}

void CDW_KoltFxDialog_Arch::ApplyUnitCode(std::int32_t unitCode) {
  for (CDW_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_, &offsetBox_}) box->SetUnit(unitCode, false);
}

void CDW_KoltFxDialog_Arch::WriteControls() {
  if (Arch() == nullptr) return;
  TDW_KoltDocument* document = host_ != nullptr ? host_->GetDocument() : nullptr;
  // The unit has to be set before the lengths are written, because they are scaled by unitFactor_.
  // Without a host or a document, kind 0 (inches) applies.
  SetUnits(document != nullptr ? document->units : 0);
  const CDW_KoltFxArchSettings& s = Arch()->settings;
  positionList_.SetSelection(s.position);
  alignmentList_.SetSelection(s.alignment);
  // With a factor of 25.4, a stored width of 2 inches shows as 50.8.
  widthBox_.SetDouble(s.width * unitFactor_, 0, kArchDecimals, true);
  heightBox_.SetDouble(s.height * unitFactor_, 0, kArchDecimals, true);
  offsetBox_.SetDouble(s.offset * unitFactor_, 0, kArchDecimals, true);
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltFxDialog_Arch::TakeBox(CDW_ControlEditBoxMeasure& box) {
  double value = 0;
  bool valid = true;
  // No number read means the setting stays as it is, and valid tells whether that is acceptable,
  // as for an empty box.
  if (!FxDistortReadMeasure(box, value, valid)) return valid;
  // The reverse of WriteControls: 50.8 in the box at a factor of 25.4 becomes 2 inches.
  const double inches = value / unitFactor_;
  CDW_KoltFxArchSettings& s = Arch()->settings;
  // The box is recognised by its address, and one that is neither width nor height counts as the
  // offset.
  if (&box == &widthBox_) return s.SetWidth(inches);
  if (&box == &heightBox_) return s.SetHeight(inches);
  return s.SetOffset(inches);
}

bool CDW_KoltFxDialog_Arch::ValidateControls() {
  if (Arch() == nullptr) return true;
  // A refused length ends the check before the lists are read, so position and alignment then keep
  // their old settings.
  for (CDW_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_, &offsetBox_})
    if (!TakeBox(*box)) return false;
  Arch()->settings.SetPosition(positionList_.GetSelection());
  Arch()->settings.SetAlignment(alignmentList_.GetSelection());
  return true;
}

bool CDW_KoltFxDialog_Arch::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Arch() == nullptr || previousControl == nullptr) return false;
  CDW_ControlEditBoxMeasure* box = nullptr;
  for (CDW_ControlEditBoxMeasure* candidate : {&widthBox_, &heightBox_, &offsetBox_})
    if (previousControl == candidate->GetControl()) box = candidate;
  // Stays null when some other control lost the focus, and then nothing is read or previewed.
  if (box == nullptr || !TakeBox(*box)) return false;
  if (IsLive()) UpdatePreview();
  return true;
}

bool CDW_KoltFxDialog_Arch::OnCommand(std::uint32_t id, EventRef* event) {
  if (CDW_KoltFxDialog::OnCommand(id, event)) return true;
  // The choices are read when the values are checked; they change no preview.
  return id == FourCC("mAli") || id == FourCC("mPos");
}
