// The footer sections of the selection tools: the arrow section base, the main window's arrow
// section with its choice of grip style, and the node tool's node-kind buttons. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"

// The arrow section base: its two buttons are neither bound nor used here.
class CDW_KoltFooterSectionUI_ToolArrow : public CDW_KoltFooterSectionUI {
 public:
  explicit CDW_KoltFooterSectionUI_ToolArrow(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

 protected:
  CDW_ControlButton buttonPrevious_;
  CDW_ControlButton buttonNext_;
};

// The main window's arrow section: basic or advanced selection grips ('mHnd', setting grip_mode).
class CDW_KoltFooterSectionUI4_ToolArrow : public CDW_KoltFooterSectionUI_ToolArrow {
 public:
  static constexpr std::uint32_t kGripList = FourCC("mHnd");
  static constexpr int kBasicGripsText = 1301;
  static constexpr int kAdvancedGripsText = 1302;

  explicit CDW_KoltFooterSectionUI4_ToolArrow(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI_ToolArrow(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // 'mHnd': the chosen style into grip_mode, the canvas's grips follow at once. True for it only.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void UpdateFromSettings() override;

  CDW_ControlDropList& GripList() { return grips_; }

 private:
  CDW_ControlDropList grips_;
};

// The node tool's section: four buttons that convert the selected nodes through the window's
// node-kind commands.
class CDW_KoltFooterSectionUI_ToolArrowNode : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kCornerButton = FourCC("bFEc");
  static constexpr std::uint32_t kCuspButton = FourCC("bFEu");
  static constexpr std::uint32_t kSmoothButton = FourCC("bFEs");
  static constexpr std::uint32_t kSymmetricButton = FourCC("bFEy");

  explicit CDW_KoltFooterSectionUI_ToolArrowNode(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  // Binds the buttons and gives them their icons.
  bool BindControls() override;
  // A button sends its node-kind command ('mN2C', 'mN2P', 'mN2S', 'mN2E') to the window; true for
  // the four buttons only.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The window command of a button; 0 for other ids.
  static std::uint32_t CommandOf(std::uint32_t id);

  CDW_ControlButton& Button(int index) { return buttons_[index]; }

 private:
  CDW_ControlButton buttons_[4];
};
