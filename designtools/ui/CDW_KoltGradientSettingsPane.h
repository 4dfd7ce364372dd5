// The settings tab of the gradient dialog: the working gradient on its bar with the stop markers,
// the kind pop-up, the selected stop's position (shown only) and colour, and reversing the stops.
// Every change redraws the bar and, through its link, the dialog's preview bar. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/ui/CDW_KoltControlFillGradient.h"
#include "designtools/ui/CDW_KoltControlFillGradientSlider.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltGradientRecord;

class CDW_KoltGradientSettingsPane : public CDW_Dialog {
 public:
  // Kind pop-up texts: linear, radial.
  static constexpr int kKindTexts[2] = {1288, 1289};

  // The gradient and the preview bar belong to the dialog and outlive the pane.
  CDW_KoltGradientSettingsPane(CDW_KoltGradientRecord* gradient, CDW_KoltControlFillGradient* previewBar);

  // Binds and fills the controls (the kind list emptied and given its two items, the position box
  // cleared).
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Redraws the bar chain and selects the gradient's kind; a stop selection the gradient no longer
  // has is dropped.
  void Refresh();

  CDW_KoltControlFillGradient& Bar() { return bar_; }
  CDW_KoltControlFillGradientSlider& Strip() { return strip_; }
  CDW_ControlDropList& KindList() { return kindList_; }
  CDW_ControlEditBox& PositionBox() { return positionBox_; }
  CDW_ControlColorButton& ColourButton() { return colourButton_; }

 private:
  void ApplyColour();
  void ReverseStops();

  CDW_KoltControlFillGradient bar_;
  CDW_KoltControlFillGradientSlider strip_;
  CDW_ControlDropList kindList_;
  CDW_ControlEditBox positionBox_;
  CDW_ControlColorButton colourButton_;
  CDW_KoltGradientRecord* gradient_;
};
