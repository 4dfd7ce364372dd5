/*
 * Edits one working gradient in place through the bar, its strip and the other controls of the
 * pane. OnCommand turns commands into changes of the stops or the kind and then redraws the bar
 * chain, while Refresh goes the other way and brings the controls in line with the gradient. The
 * bar holds the selected stop's index, so recolouring and reversing both ask it.
 */
#include "designtools/ui/CDW_KoltGradientSettingsPane.h"

#include "designtools/CDW_KoltGradientRecord.h"

CDW_KoltGradientSettingsPane::CDW_KoltGradientSettingsPane(CDW_KoltGradientRecord* gradient,
                                                           CDW_KoltControlFillGradient* previewBar)
    : bar_(gradient, &strip_, &colourButton_, &positionBox_, previewBar),
      strip_(&bar_),
      gradient_(gradient) {}

bool CDW_KoltGradientSettingsPane::OnInitDialog() {
  // The companions first: the bar disables them when it is attached.
  BindControl(FourCC("mTyp"), kindList_);
  BindControl(FourCC("ePos"), positionBox_);
  BindControl(FourCC("bCol"), colourButton_);
  BindControl(FourCC("uGrd"), bar_);
  BindControl(FourCC("uGds"), strip_);
  kindList_.RemoveAll();
  for (int text : kKindTexts) kindList_.AddItemById(text);
  kindList_.EndUpdate();
  positionBox_.Clear(true);
  return true;
}

void CDW_KoltGradientSettingsPane::Refresh() {
  TDW_KoltGradientStop stop;
  // GetStop doubles as the test that the selected index still exists.
  if (gradient_ == nullptr || !gradient_->GetStop(bar_.GetSelectedStop(), stop)) bar_.SelectStop(-1);
  bar_.RedrawChain();
  if (gradient_ != nullptr) kindList_.SetSelection(gradient_->GetKind());
}

void CDW_KoltGradientSettingsPane::ApplyColour() {
  TDW_KoltGradientStop stop;
  if (gradient_ == nullptr || !gradient_->GetStop(bar_.GetSelectedStop(), stop)) return;
  // Position and opacity go back as read; only the colour is new.
  gradient_->SetStop(stop.position, colourButton_.GetColor(), stop.opacity);
}

void CDW_KoltGradientSettingsPane::ReverseStops() {
  if (gradient_ == nullptr) return;
  gradient_->Reverse();
  // The selected stop stays selected at its new place.
  const int selected = bar_.GetSelectedStop();
  // With four stops, index 1 moves to 4 - 1 - 1 = 2.
  if (selected >= 0) bar_.SelectStop(gradient_->GetStopCount() - 1 - selected);
}

bool CDW_KoltGradientSettingsPane::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bCol"):
      ApplyColour();
      break;
    case FourCC("bRev"):
      ReverseStops();
      break;
    case FourCC("mTyp"):
      // A negative index means no item is selected; the kind then stays.
      if (gradient_ != nullptr && kindList_.GetSelection() >= 0) gradient_->SetKind(kindList_.GetSelection());
      break;
    default:
      return false;
  }
  bar_.RedrawChain();
  return true;
}
