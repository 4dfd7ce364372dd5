// The bulge dialog: an amount (length) and an inset (whole percent) per side and the two link
// lists. A linked second side's boxes are disabled and show what the link gives them. Main thread
// only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFxBulge.h"
#include "designtools/ui/CDW_KoltFxDialog.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"

class CDW_KoltFxDialog_Bulge : public CDW_KoltFxDialog {
 public:
  // The sides, in the order their boxes are read.
  enum : int { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

  CDW_KoltFxDialog_Bulge(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection);

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void WriteControls() override;
  // Reads every filled box of an unlinked side into the settings; always true.
  bool ValidateControls() override;
  void ApplyUnitCode(std::int32_t unitCode) override;

  // A link list changed: the link takes its choice and the second side's boxes follow.
  void OnTopBottomLinkChanged();
  void OnLeftRightLinkChanged();

  CDW_KoltFxBulge* Bulge() const { return static_cast<CDW_KoltFxBulge*>(effect_.get()); }
  CDW_ControlEditBoxMeasure& AmountBox(int side) { return amountBoxes_[side]; }
  CDW_ControlEditBox& InsetBox(int side) { return insetBoxes_[side]; }
  CDW_ControlDropList& TopBottomList() { return topBottomList_; }
  CDW_ControlDropList& LeftRightList() { return leftRightList_; }

 private:
  bool TakeAmount(int side);
  bool TakeInset(int side);
  void ShowSide(int side);
  void ApplyLink(bool topBottom);
  // Whether the side follows its first side through a link.
  bool IsLinked(int side) const;

  CDW_ControlEditBoxMeasure amountBoxes_[4];
  CDW_ControlEditBox insetBoxes_[4];
  CDW_ControlDropList topBottomList_;
  CDW_ControlDropList leftRightList_;
};
