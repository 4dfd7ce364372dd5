// The arch dialog: the ellipse's width and height (refused at 0 or less), an offset and the
// position and alignment choices, which are kept with the settings. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFxArch.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"

class CDW_KoltFxDialog_Arch : public CDW_KoltFxDialog {
 public:
  CDW_KoltFxDialog_Arch(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  bool ValidateControls() override;
  void ApplyUnitCode(std::int32_t unitCode) override;

  CDW_KoltFxArch* Arch() const { return static_cast<CDW_KoltFxArch*>(effect_.get()); }
  CDW_ControlEditBoxMeasure& WidthBox() { return widthBox_; }
  CDW_ControlEditBoxMeasure& HeightBox() { return heightBox_; }
  CDW_ControlEditBoxMeasure& OffsetBox() { return offsetBox_; }
  CDW_ControlDropList& PositionList() { return positionList_; }
  CDW_ControlDropList& AlignmentList() { return alignmentList_; }

 private:
  // Reads one box into its setting: true for an empty box or an accepted value.
  bool TakeBox(CDW_ControlEditBoxMeasure& box);

  CDW_ControlEditBoxMeasure widthBox_;
  CDW_ControlEditBoxMeasure heightBox_;
  CDW_ControlDropList positionList_;
  CDW_ControlEditBoxMeasure offsetBox_;
  CDW_ControlDropList alignmentList_;
};
