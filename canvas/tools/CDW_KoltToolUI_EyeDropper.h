// The eyedropper, tool id 13: takes the fill and/or the stroke (by "dropper_sample") of the
// topmost visible, unlocked object under the pointer and gives them to the selection as one undo
// step labelled 4091, at release; while the button is held the object under the pointer is only
// remembered as the preview. A release over empty mat changes nothing. Points are view pixels.
// Main thread only.
#pragma once

#include <cstdint>

#include "canvas/tools/CDW_KoltToolUI.h"

class CDW_KoltObject;
class TDW_ObjectSelection;

class CDW_KoltToolUI_EyeDropper : public CDW_KoltToolUI {
 public:
  static constexpr int kDropperDrag = 18;
  static constexpr int kPickLabel = 4091;
  // The dropper cursor's tip lies this far below its origin.
  static constexpr int kTipOffset = 16;
  // Pick modes.
  static constexpr int kApply = 1;
  static constexpr int kPreview = 2;

  explicit CDW_KoltToolUI_EyeDropper(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  ~CDW_KoltToolUI_EyeDropper() override;

  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  bool DoubleClick(int x, int y, std::uint32_t modifiers) override;
  // A cancelled drag clears the preview and changes nothing.
  bool Cancel() override;

  // Samples at (x, y) inches: a preview remembers the object, apply gives its fill and/or stroke
  // to the selection as one step.
  void Sample(double x, double y, bool apply);
  // The fill (type, colour, alpha) or the stroke (type, colour, width, alpha, cap, join, miter) of
  // source on every selected object other than source; answers whether anything changed.
  static bool CopyFill(const CDW_KoltObject& source, TDW_ObjectSelection& selection);
  static bool CopyStroke(const CDW_KoltObject& source, TDW_ObjectSelection& selection);

  // The object the last sample found (the preview), or null.
  CDW_KoltObject* GetPreviewObject() const { return preview_; }

 private:
  void SampleAtPointer(bool apply);

  CDW_KoltObject* preview_ = nullptr;  // not owned; forgotten when the drag ends
};
