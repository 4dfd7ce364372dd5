// The title crawl dialog: the tilt angle in degrees (folded below a full turn; angles without any
// perspective, 0 and 180, are refused) and the viewing height, a length in the document's unit.
#pragma once

#include "designtools/CDW_KoltFxTitleCrawl.h"
#include "designtools/ui/CDW_KoltFxDialog.h"

class CDW_KoltFxDialog_TitleCrawl : public CDW_KoltFxDialog {
 public:
  CDW_KoltFxDialog_TitleCrawl(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;
  void ApplyUnitCode(std::int32_t unitCode) override;

  CDW_KoltFxTitleCrawl* Effect() const { return static_cast<CDW_KoltFxTitleCrawl*>(effect_.get()); }
  CDW_ControlEditBox& AngleBox() { return angleBox_; }
  CDW_ControlEditBoxMeasure& HeightBox() { return heightBox_; }

 private:
  void PreviewUnlessPastHorizon();
  bool TakeAngle();
  bool TakeHeight();

  CDW_ControlEditBox angleBox_;
  CDW_ControlEditBoxMeasure heightBox_;
};
