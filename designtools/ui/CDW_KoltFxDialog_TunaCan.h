// The tuna can dialog: the tilt in degrees (folded below a full turn) and the can's diameter, a
// length in the document's unit. Opening sets the diameter to 1.1 times the selection's width, so
// the can starts a little wider than the artwork.
#pragma once

#include "designtools/CDW_KoltFxTunaCan.h"
#include "designtools/ui/CDW_KoltFxDialog.h"

class CDW_KoltFxDialog_TunaCan : public CDW_KoltFxDialog {
 public:
  static constexpr double kDiameterOverWidth = 1.1;

  CDW_KoltFxDialog_TunaCan(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;
  void ApplyUnitCode(std::int32_t unitCode) override;

  CDW_KoltFxTunaCan* Effect() const { return static_cast<CDW_KoltFxTunaCan*>(effect_.get()); }
  CDW_ControlEditBox& TiltBox() { return tiltBox_; }
  CDW_ControlEditBoxMeasure& DiameterBox() { return diameterBox_; }

 private:
  bool TakeTilt();
  bool TakeDiameter();

  CDW_ControlEditBox tiltBox_;
  CDW_ControlEditBoxMeasure diameterBox_;
};
