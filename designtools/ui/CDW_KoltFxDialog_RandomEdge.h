// The random edge dialog: one box for the largest displacement, a plain number of document units
// (no unit factor) that must be 1 or more.
#pragma once

#include "designtools/CDW_KoltFxRandomEdge.h"
#include "designtools/ui/CDW_KoltFxDialog.h"

class CDW_KoltFxDialog_RandomEdge : public CDW_KoltFxDialog {
 public:
  CDW_KoltFxDialog_RandomEdge(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;

  CDW_KoltFxRandomEdge* Effect() const { return static_cast<CDW_KoltFxRandomEdge*>(effect_.get()); }
  CDW_ControlEditBox& MaximumBox() { return maximumBox_; }

 private:
  bool TakeMaximum();

  CDW_ControlEditBox maximumBox_;
};
