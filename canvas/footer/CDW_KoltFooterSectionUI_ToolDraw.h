// The Bezier pen's footer section: four buttons that convert nodes to corner, cusp, smooth or
// symmetric. They act on the current anchor of the path the pen is drawing, or, with the node
// tool on top of the pen, on the selected nodes of the path being edited (one undo step).
// Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlButton.h"

class CDW_KoltFooterSectionUI_ToolDraw : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kCornerButton = FourCC("bFDc");
  static constexpr std::uint32_t kCuspButton = FourCC("bFDu");
  static constexpr std::uint32_t kSmoothButton = FourCC("bFDs");
  static constexpr std::uint32_t kSymmetricButton = FourCC("bFDy");
  static constexpr int kConvertLabel = 4046;

  explicit CDW_KoltFooterSectionUI_ToolDraw(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  // Binds the buttons and gives them their icons.
  bool BindControls() override;
  // A button converts nodes to its kind; true for the four buttons, also when nothing changed.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The node kind of a button (CDW_KoltPathNode::kCusp .. kSymmetric); -1 for other ids.
  static int KindOf(std::uint32_t id);
  // Converts as a click of the kind's button does; answers how many nodes changed.
  int ConvertNodes(int kind);

  CDW_ControlButton& Button(int index) { return buttons_[index]; }

 private:
  CDW_ControlButton buttons_[4];
};
