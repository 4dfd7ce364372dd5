// Two footer sections that each choose a mode of their tool: the crop tool's crop-to-selection
// switch and the eye dropper's choice of what it samples. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"

class CDW_KoltFooterSectionUI_ToolCrop : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kSelectionBox = FourCC("cSel");

  explicit CDW_KoltFooterSectionUI_ToolCrop(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  // 'cSel' into crop_selection.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void UpdateFromSettings() override;

  CDW_ControlCheckBox& SelectionBox() { return selection_; }

 private:
  CDW_ControlCheckBox selection_;
};

class CDW_KoltFooterSectionUI_ToolEyeDropper : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kSampleList = FourCC("mSmp");

  explicit CDW_KoltFooterSectionUI_ToolEyeDropper(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  // "Fill and Stroke", "Fill", "Stroke".
  bool InitControls() override;
  // 'mSmp' into dropper_sample.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void UpdateFromSettings() override;

  CDW_ControlDropList& SampleList() { return sample_; }

 private:
  CDW_ControlDropList sample_;
};
