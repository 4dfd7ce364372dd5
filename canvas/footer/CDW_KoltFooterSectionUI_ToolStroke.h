// The footer sections of the stroke tools: freehand smoothing, brush width, and the eraser's
// width, shape and keep-closed switch. The values live in the settings record, which the tools
// read when they draw; widths are kept in inches and shown in the document's unit. Main thread
// only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"

class CDW_KoltFooterSectionUI_ToolFreehand : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kSmoothBox = FourCC("eSmt");

  explicit CDW_KoltFooterSectionUI_ToolFreehand(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // A whole number held to 0..100 is stored; an empty box is not handled.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  virtual void OnValueCommitted(CDW_ControlEditBox* box);

  CDW_ControlEditBox& SmoothBox() { return smooth_; }

 private:
  CDW_ControlEditBox smooth_;
};

// The width box shared by the brush and the eraser: a width above 0 is stored, anything else
// puts the stored width back into the box.
class CDW_KoltFooterSectionUI_ToolBrush : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kWidthBox = FourCC("eRad");

  explicit CDW_KoltFooterSectionUI_ToolBrush(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  virtual void OnValueCommitted(CDW_ControlEditBox* box);

  CDW_ControlEditBoxMeasure& WidthBox() { return width_; }
  double GetUnitFactor() const { return unitFactor_; }

 protected:
  // The setting the width box edits.
  virtual double& WidthSetting();
  void ShowWidth();

  CDW_ControlEditBoxMeasure width_;
  double unitFactor_ = 1.0;
};

class CDW_KoltFooterSectionUI_ToolErase : public CDW_KoltFooterSectionUI_ToolBrush {
 public:
  static constexpr std::uint32_t kShapeList = FourCC("mShp");
  static constexpr std::uint32_t kKeepClosedBox = FourCC("cCls");
  static constexpr int kRoundShapeText = 1299;
  static constexpr int kSquareShapeText = 1300;

  explicit CDW_KoltFooterSectionUI_ToolErase(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI_ToolBrush(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // 'mShp' and 'cCls' store the shape and the keep-closed switch.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void UpdateFromSettings() override;

  CDW_ControlDropList& ShapeList() { return shape_; }
  CDW_ControlCheckBox& KeepClosedBox() { return keepClosed_; }

 protected:
  double& WidthSetting() override;

 private:
  CDW_ControlDropList shape_;
  CDW_ControlCheckBox keepClosed_;
};
