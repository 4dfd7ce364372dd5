/*
 * Runs a dialog with a single number box over a random edge effect created in InitControls.
 * WriteControls shows the effect's amount, and TakeMaximum passes the typed number to the effect's
 * setter, both when focus leaves the box and at validation. TakeMaximum uses the effect unchecked,
 * so its callers test for null first.
 */
#include "designtools/ui/CDW_KoltFxDialog_RandomEdge.h"

#include <memory>

#include "framework/InterfaceBundle.h"

CDW_KoltFxDialog_RandomEdge::CDW_KoltFxDialog_RandomEdge(CDW_KoltDesignToolsUIHost* host,
                                                         TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindRandomEdge;
}

bool CDW_KoltFxDialog_RandomEdge::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eMax"), maximumBox_);
  return true;
}

bool CDW_KoltFxDialog_RandomEdge::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxRandomEdge>());
  SetUpBox(maximumBox_, CDW_ControlEditBox::kFilterDecimal, 0.01, 100, 0.1);
  return true;
}

void CDW_KoltFxDialog_RandomEdge::WriteControls() {
  if (Effect() == nullptr) return;
  maximumBox_.SetDouble(Effect()->settings.GetAmount(), 0, 1, true);
  PreviewIfLive();
}

bool CDW_KoltFxDialog_RandomEdge::TakeMaximum() {
  return TakeNumber(maximumBox_, [this](double value) { return Effect()->settings.SetMaximum(value); });
}

bool CDW_KoltFxDialog_RandomEdge::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Effect() == nullptr || previousControl == nullptr || previousControl != maximumBox_.GetControl())
    return false;
  // The setter has the last word on the number; if it is refused, no preview is made.
  if (!TakeMaximum()) return false;
  PreviewIfLive();
  return true;
}

// The null test must come first: without an effect there is nothing to refuse, and TakeMaximum is
// not reached.
bool CDW_KoltFxDialog_RandomEdge::ValidateControls() { return Effect() == nullptr || TakeMaximum(); }
