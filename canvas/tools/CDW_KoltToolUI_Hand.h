// The hand tool, tool id 8 (also pushed while Space is held): scrolls the view by dragging. It
// changes the view only and records no undo step. Points are view pixels. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/tools/CDW_KoltToolUI.h"

class CDW_KoltToolUI_Hand : public CDW_KoltToolUI {
 public:
  static constexpr int kHandDrag = 11;

  explicit CDW_KoltToolUI_Hand(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  ~CDW_KoltToolUI_Hand() override;

  // Tracks until release, scrolling by every pointer movement; answers false.
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  // Command: a temporary hand over the arrow or node tool hands over to the zoom tool; a chosen
  // hand pushes the arrow tool.
  bool ModifiersChanged(std::uint32_t modifiers) override;

 private:
  void ScrollStep(int x, int y);

  int lastX_ = 0, lastY_ = 0;
};
