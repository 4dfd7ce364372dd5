/*
 * Stores the chosen grip style in the settings and applies it to the canvas at once, and turns
 * clicks on the node-kind buttons into commands for the footer. Both sections claim just their own
 * control ids and answer false for the rest. No nodes are converted here: a button's id is looked
 * up in one table, and the command found there goes to the footer together with the event.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolArrow.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/footer/CDW_KoltFooterUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "framework/TDW_AppSettings.h"

namespace {

struct NodeButton {
  std::uint32_t id;
  const char* icon;
  std::uint32_t command;
};

// The row number is also the index into buttons_, and BindControls walks exactly four rows, so a
// further kind needs a larger array and loop bound too.
constexpr NodeButton kNodeButtons[] = {
    {CDW_KoltFooterSectionUI_ToolArrowNode::kCornerButton, "nodeconvert_corner.icns", FourCC("mN2C")},
    {CDW_KoltFooterSectionUI_ToolArrowNode::kCuspButton, "nodeconvert_cusp.icns", FourCC("mN2P")},
    {CDW_KoltFooterSectionUI_ToolArrowNode::kSmoothButton, "nodeconvert_smooth.icns", FourCC("mN2S")},
    {CDW_KoltFooterSectionUI_ToolArrowNode::kSymmetricButton, "nodeconvert_symmetric.icns", FourCC("mN2E")},
};

}  // namespace

bool CDW_KoltFooterSectionUI4_ToolArrow::BindControls() {
  BindControl(kGripList, grips_);
  return true;
}

bool CDW_KoltFooterSectionUI4_ToolArrow::InitControls() {
  // Emptying first keeps a repeated call from doubling the items. The order matters: index 0 is
  // basic and 1 advanced, the numbers gripMode holds.
  grips_.RemoveAll();
  grips_.AddItemById(kBasicGripsText);
  grips_.AddItemById(kAdvancedGripsText);
  return true;
}

void CDW_KoltFooterSectionUI4_ToolArrow::UpdateFromSettings() { grips_.SetSelection(GetAppSettings().gripMode); }

bool CDW_KoltFooterSectionUI4_ToolArrow::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kGripList) return false;
  const int index = grips_.GetSelection();
  if (index < 0) return true;
  GetAppSettings().gripMode = index;
  // Index 1 alone gives style 1; another index falls back to 0.
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->SetHandleStyle(index == 1 ? 1 : 0);
  if (CDW_KoltToolHost* host = GetHost()) host->RefreshCanvas(0);
  return true;
}

std::uint32_t CDW_KoltFooterSectionUI_ToolArrowNode::CommandOf(std::uint32_t id) {
  for (const NodeButton& button : kNodeButtons)
    if (button.id == id) return button.command;
  // 0 can mean "not ours" because no row has 0 as its command.
  return 0;
}

bool CDW_KoltFooterSectionUI_ToolArrowNode::BindControls() {
  for (int i = 0; i < 4; ++i) {
    BindControl(kNodeButtons[i].id, buttons_[i]);
    buttons_[i].SetIconFile(kNodeButtons[i].icon, kNodeButtons[i].id);
  }
  return true;
}

bool CDW_KoltFooterSectionUI_ToolArrowNode::OnCommand(std::uint32_t id, EventRef* event) {
  const std::uint32_t command = CommandOf(id);
  if (command == 0) return false;
  // Without a footer the click is still claimed, but nothing is sent.
  if (footer_ != nullptr) footer_->OnCommand(command, event);
  return true;
}
