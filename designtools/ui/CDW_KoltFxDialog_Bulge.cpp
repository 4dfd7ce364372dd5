/*
 * Edits a bulge effect that has an amount and an inset for each of four sides, where bottom can be
 * linked to top and right to left. The settings carry the links and the values, and the boxes are
 * refreshed from them after an edit. ApplyLink moves a list's choice into the settings, then locks
 * or frees the second side's boxes to match. Amounts are stored in inches and shown in the
 * document's unit, while insets are plain whole numbers. InitControls has to create the effect
 * before the rest can work.
 */
#include "designtools/ui/CDW_KoltFxDialog_Bulge.h"

#include <cmath>
#include <memory>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltFxDialog_Wrapper.h"
#include "document/TDW_KoltDocument.h"
#include "framework/ControlCreation.h"

namespace {

// Both id tables are indexed by side in the order top, bottom, left, right. The arrays in ShowSide
// rely on the same order.
constexpr std::uint32_t kBulgeAmountIds[4] = {FourCC("eTof"), FourCC("eBof"), FourCC("eLof"), FourCC("eRof")};
constexpr std::uint32_t kBulgeInsetIds[4] = {FourCC("eTan"), FourCC("eBan"), FourCC("eLan"), FourCC("eRan")};
constexpr int kBulgeLinkTexts[] = {1258, 1259, 1260};

}  // namespace

CDW_KoltFxDialog_Bulge::CDW_KoltFxDialog_Bulge(CDW_KoltDesignToolsUIHost* host,
                                               TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindBulge;
}

bool CDW_KoltFxDialog_Bulge::BindControls() {
  CDW_KoltFxDialog::BindControls();
  for (int side = kTop; side <= kRight; ++side) {
    BindControl(kBulgeAmountIds[side], amountBoxes_[side]);
    BindControl(kBulgeInsetIds[side], insetBoxes_[side]);
  }
  BindControl(FourCC("mTop"), topBottomList_);
  BindControl(FourCC("mLef"), leftRightList_);
  return true;
}

bool CDW_KoltFxDialog_Bulge::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxBulge>());
  for (int side = kTop; side <= kRight; ++side) {
    SetUpBox(amountBoxes_[side], CDW_ControlEditBox::kFilterDecimal, -100, 100, 0.1);
    SetUpBox(insetBoxes_[side], CDW_ControlEditBox::kFilterSignedInteger, 0, 100, 5);
  }
  // Both lists offer the same choices in the same order, and the index chosen is handed to the
  // settings as the link.
  for (CDW_ControlDropList* list : {&topBottomList_, &leftRightList_}) {
    list->RemoveAll();
    for (int id : kBulgeLinkTexts) list->AddItemById(id);
  }
  return true;
}

void CDW_KoltFxDialog_Bulge::ApplyUnitCode(std::int32_t unitCode) {
  // Only the amounts are lengths, so the insets get no unit.
  for (CDW_ControlEditBoxMeasure& box : amountBoxes_) box.SetUnit(unitCode, false);
}

// Tells whether a side takes its values from its partner. Only bottom and right can, so top and
// left always answer false and stay editable.
bool CDW_KoltFxDialog_Bulge::IsLinked(int side) const {
  const CDW_KoltFxBulgeSettings& s = Bulge()->settings;
  if (side == kBottom)
    return s.topBottomLink == CDW_KoltFxBulgeSettings::kLinkOpposite ||
           s.topBottomLink == CDW_KoltFxBulgeSettings::kLinkSame;
  if (side == kRight)
    return s.leftRightLink == CDW_KoltFxBulgeSettings::kLinkOpposite ||
           s.leftRightLink == CDW_KoltFxBulgeSettings::kLinkSame;
  return false;
}

void CDW_KoltFxDialog_Bulge::ShowSide(int side) {
  const CDW_KoltFxBulgeSettings& s = Bulge()->settings;
  const double amounts[4] = {s.topAmount, s.bottomAmount, s.leftAmount, s.rightAmount};
  const double insets[4] = {s.topInset, s.bottomInset, s.leftInset, s.rightInset};
  // With a factor of 2.54, an amount of 2 inches shows as 5.1, since the box gets one decimal. An
  // inset of 12.7 shows as 12.
  amountBoxes_[side].SetDouble(amounts[side] * unitFactor_, 0, 1, true);
  insetBoxes_[side].SetInt(static_cast<int>(std::trunc(insets[side])), true);
}

void CDW_KoltFxDialog_Bulge::WriteControls() {
  if (Bulge() == nullptr) return;
  TDW_KoltDocument* document = host_ != nullptr ? host_->GetDocument() : nullptr;
  // Comes before the sides are shown, because ShowSide scales the amounts by unitFactor_.
  SetUnits(document != nullptr ? document->units : 0);
  for (int side = kTop; side <= kRight; ++side) ShowSide(side);
  topBottomList_.SetSelection(Bulge()->settings.topBottomLink);
  leftRightList_.SetSelection(Bulge()->settings.leftRightLink);
  // ApplyLink reads the lists, so it must follow the two SetSelection calls. Run earlier, it would
  // store the lists' previous choice over the loaded link.
  ApplyLink(true);
  ApplyLink(false);
  if (IsLive()) UpdatePreview();
}

void CDW_KoltFxDialog_Bulge::ApplyLink(bool topBottom) {
  CDW_ControlDropList& list = topBottom ? topBottomList_ : leftRightList_;
  const int selected = list.GetSelection();
  // With nothing selected, the stored link and the state of the boxes stay as they are.
  if (selected < 0) return;
  CDW_KoltFxBulgeSettings& s = Bulge()->settings;
  if (topBottom)
    s.SetTopBottomLink(selected);
  else
    s.SetLeftRightLink(selected);
  const int second = topBottom ? kBottom : kRight;
  // Asked only after the new link is stored, since IsLinked looks at the settings and not at the
  // list.
  const bool linked = IsLinked(second);
  amountBoxes_[second].Enable(!linked);
  insetBoxes_[second].Enable(!linked);
  // The locked boxes cannot be edited, so they are refilled from the settings here. When a link is
  // released, the boxes keep their numbers and become editable from there.
  if (linked) ShowSide(second);
}

void CDW_KoltFxDialog_Bulge::OnTopBottomLinkChanged() {
  // The link goes into the settings before the preview, which would otherwise show the effect
  // under the old link.
  ApplyLink(true);
  if (IsLive()) UpdatePreview();
}

void CDW_KoltFxDialog_Bulge::OnLeftRightLinkChanged() {
  ApplyLink(false);
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltFxDialog_Bulge::TakeAmount(int side) {
  double value = 0;
  bool valid = true;
  // Without a number the setter is skipped and the stored amount remains.
  if (!FxDistortReadMeasure(amountBoxes_[side], value, valid)) return valid;
  // Undoes the scaling of ShowSide: 5.08 in the box at a factor of 2.54 is stored as 2 inches.
  const double inches = value / unitFactor_;
  CDW_KoltFxBulgeSettings& s = Bulge()->settings;
  switch (side) {
    case kTop:
      return s.SetTopAmount(inches);
    case kBottom:
      return s.SetBottomAmount(inches);
    case kLeft:
      return s.SetLeftAmount(inches);
    default:
      return s.SetRightAmount(inches);
  }
}

bool CDW_KoltFxDialog_Bulge::TakeInset(int side) {
  int value = 0;
  bool valid = true;
  // Insets are read as whole numbers and passed on without the unit factor.
  if (!FxDistortReadWhole(insetBoxes_[side], value, valid)) return valid;
  CDW_KoltFxBulgeSettings& s = Bulge()->settings;
  switch (side) {
    case kTop:
      return s.SetTopInset(value);
    case kBottom:
      return s.SetBottomInset(value);
    case kLeft:
      return s.SetLeftInset(value);
    default:
      return s.SetRightInset(value);
  }
}

bool CDW_KoltFxDialog_Bulge::ValidateControls() {
  if (Bulge() == nullptr) return true;
  // A linked side's boxes still show the values of before the first side's latest edit: reading
  // them would undo the link.
  for (int side = kTop; side <= kRight; ++side) {
    if (IsLinked(side)) continue;
    TakeAmount(side);
    TakeInset(side);
  }
  return true;
}

bool CDW_KoltFxDialog_Bulge::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Bulge() == nullptr || previousControl == nullptr) return false;
  for (int side = kTop; side <= kRight; ++side) {
    const bool amount = previousControl == amountBoxes_[side].GetControl();
    // Neither box of this side lost the focus, so the next side is tried. A control that belongs
    // to no side falls out of the loop and is reported as not handled.
    if (!amount && previousControl != insetBoxes_[side].GetControl()) continue;
    if (amount)
      TakeAmount(side);
    else
      TakeInset(side);
    // The first side's value may have moved its linked side.
    if (side == kTop) ShowSide(kBottom);
    // Refreshing the partner is harmless without a link, as it then shows its own stored values
    // again.
    if (side == kLeft) ShowSide(kRight);
    if (IsLive()) UpdatePreview();
    return true;
  }
  return false;
}

bool CDW_KoltFxDialog_Bulge::OnCommand(std::uint32_t id, EventRef* event) {
  // The base class goes first, and the link lists are looked at only for commands it leaves.
  if (CDW_KoltFxDialog::OnCommand(id, event)) return true;
  if (Bulge() == nullptr) return false;
  // A link choice takes effect at once, because it changes which boxes may be edited as well as
  // the shape in the preview.
  if (id == FourCC("mTop")) {
    OnTopBottomLinkChanged();
    return true;
  }
  if (id == FourCC("mLef")) {
    OnLeftRightLinkChanged();
    return true;
  }
  return false;
}
