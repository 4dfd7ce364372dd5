// The crop tool (id 20): the user drags out a rectangle, may then move it or pull any of its eight
// handles, and applies it with Enter or Return (Esc drops it). Applying crops the page's top-level
// objects, or with "crop_selection" only the selected ones, to the rectangle as one undo step with
// a whole-page snapshot (CDW_KoltObjectUtilsChop).
//
// Units: points handed in are view pixels; the rectangle is inches, kept normalised; the handle
// size is view pixels. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/tools/CDW_KoltToolUI.h"

class CDW_KoltToolUI_Crop : public CDW_KoltToolUI {
 public:
  // Feedback kinds: a handle (2 top-left .. 9 left-middle), a new rectangle, moving it.
  static constexpr int kFeedbackHandleFirst = 2;
  static constexpr int kFeedbackHandleLast = 9;
  static constexpr int kFeedbackNewRect = 23;
  static constexpr int kFeedbackMove = 24;
  // Hovered handles: 0 none, 1 top-left, 2 top-middle, 3 top-right, 4 right-middle, 5 bottom-right,
  // 6 bottom-middle, 7 bottom-left, 8 left-middle.
  enum Handle : int { kHandleNone = 0, kHandleTL, kHandleTM, kHandleTR, kHandleRM, kHandleBR, kHandleBM, kHandleBL, kHandleLM };
  static constexpr int kUndoLabel = 4092;
  // A new rectangle starts once the pointer is further than this (view pixels, either axis).
  static constexpr int kStartDistance = 5;

  explicit CDW_KoltToolUI_Crop(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  ~CDW_KoltToolUI_Crop() override;

  // Starts a handle drag, a move or a new rectangle and tracks it to the release; false for a press
  // outside a defined rectangle (nothing happens).
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  // Runs the drag in progress, or highlights the handle under the pointer.
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  // Applies the rectangle; true.
  bool EnterKey() override;
  bool ReturnKey() override;
  // Drops the rectangle and ends a running drag; true.
  bool Cancel() override;

  // The drag steps (view pixels).
  virtual void MoveUpdate(int x, int y);
  virtual void NewRectUpdate(int x, int y);
  // A new rectangle's drag was released.
  virtual void NewRectEnded() {}

  bool IsDefined() const { return defined_; }
  // Inches: left, top, right, bottom.
  void GetRect(double& left, double& top, double& right, double& bottom) const {
    left = left_;
    top = top_;
    right = right_;
    bottom = bottom_;
  }
  int GetHoveredHandle() const { return hovered_; }
  int GetHandleSize() const { return handleSize_; }

 private:
  bool Dragging() const;
  // The handle under (x, y) inches, in the hit order top-left .. left-middle; kHandleNone if none.
  int HandleAt(double x, double y) const;
  // The hover test: true when the highlight must be redrawn.
  bool UpdateHover(int x, int y);
  void HandleUpdate(int handle, int x, int y);
  // The handle's point (inches).
  void HandlePoint(int handle, double& x, double& y) const;
  void Normalise();
  void ShowRect();
  void TrackDrag();
  void EndDrag();

  std::int32_t handleSize_ = 8;
  std::int32_t hovered_ = kHandleNone;
  bool defined_ = false;
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
