// The footer section of the text-on-path tool: the start offset of the selected text on a path,
// in the document's unit. Every change is one undo step. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlEditBoxMeasure.h"

class CDW_KoltFooterSectionUI_ToolTextPath : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kOffsetBox = FourCC("eOff");
  static constexpr int kOffsetLabel = 4073;
  static constexpr int kErrorTitle = 10001;
  static constexpr int kErrorText = 3032;

  explicit CDW_KoltFooterSectionUI_ToolTextPath(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t, EventRef*) override { return false; }
  // Applies the offset box when it lost the focus; a value that cannot be applied shows the alert
  // 10001/3032 and changes nothing.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  void SelectionChanged(TDW_ObjectSelection* selection) override { UpdateFromSelection(selection); }
  virtual void UpdateFromSelection(TDW_ObjectSelection* selection);
  virtual void OnBoxNotify(CDW_ControlEditBox* box);

  // The first selected text on a path's start offset (internal units); 0 when there is none.
  static double GetTextPathStart(const TDW_ObjectSelection* selection);
  // The first selected text on a path only; false when there is none or it refuses the offset.
  static bool SetTextPathStart(TDW_ObjectSelection* selection, double offset);

  double GetUnitFactor() const { return unitFactor_; }
  CDW_ControlEditBoxMeasure& OffsetBox() { return offset_; }

 private:
  CDW_ControlEditBoxMeasure offset_;
  double unitFactor_ = 1.0;
};
