// The footer section of the stencil bridge tool: the bridge width "stencil_width" in the
// document's unit ('eRad') and the bridge mode "stencil_neg" ('cNeg', bound but hidden, so that
// the mode is changed only through the stored preference). Changes go straight to the settings;
// the document is not touched. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlButton.h"

class CDW_KoltFooterSectionUI_ToolStencilBridge : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kWidthBox = FourCC("eRad");
  static constexpr std::uint32_t kModeBox = FourCC("cNeg");

  explicit CDW_KoltFooterSectionUI_ToolStencilBridge(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // 'cNeg' stores its state as the mode; true for it only.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The width box that lost the focus stores its value (typed units / the unit factor) when it
  // holds a positive finite number; false for other controls.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  // The width in the document's unit with three decimals, and the mode.
  void UpdateFromSettings() override;
  // The width box's arrows stepped: the value applies at once.
  virtual void OnBoxNotify(CDW_ControlEditBox* box);

  double GetUnitFactor() const { return unitFactor_; }
  CDW_ControlEditBoxMeasure& WidthBox() { return width_; }
  CDW_ControlCheckBox& ModeBox() { return mode_; }

 private:
  CDW_ControlEditBoxMeasure width_;
  CDW_ControlCheckBox mode_;
  double unitFactor_ = 1.0;
};
