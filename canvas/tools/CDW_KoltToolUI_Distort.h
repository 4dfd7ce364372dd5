// The distort tool (id 10): a quadrilateral of four corners lies on the selection's bounds;
// dragging a corner moves it alone and maps the selected objects from their bounds onto the new
// quadrilateral with a perspective (projective) mapping; dragging inside the selection moves the
// whole quadrilateral. The objects are first turned into plain path objects. All drags of one open
// distortion form one undo step (label 4087), committed by Reset. Clicking, marquee selection,
// hovering, nudging and deleting work like the arrow tool.
//
// A corner that would make the quadrilateral concave, crossed or degenerate is clamped to the
// boundary it crosses; when the clamped quadrilateral has no mapping (a zero determinant or
// denominator) the corner stays where it was.
//
// Units: points handed in are view pixels; corners and the base rectangle are inches; the mapping
// works in internal units (1/96 inch). Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "base/CDW_Point.h"
#include "base/TDW_Matrix3x3.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "draw/TDW_Rect.h"

class CDW_KoltObject;
class TDW_ObjectSelection;

class CDW_KoltToolUI_Distort : public CDW_KoltToolUI {
 public:
  // Feedback kinds: marquee, corners P0..P3 (2, 4, 6, 8), moving the quadrilateral.
  static constexpr int kFeedbackMarquee = 1;
  static constexpr int kFeedbackMove = 24;
  static constexpr int kUndoLabel = 4087;
  enum ApplyMode : int { kApplyLive = 0, kApplyFinal = 1 };

  explicit CDW_KoltToolUI_Distort(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  // Deletes an undo step still held.
  ~CDW_KoltToolUI_Distort() override;

  // Commits an open distortion as one step and closes it.
  void Reset() override;
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  bool Cancel() override;
  bool DeleteKey() override;
  bool ArrowLeft() override;
  bool ArrowRight() override;
  bool ArrowUp() override;
  bool ArrowDown() override;

  // With no distortion open the corners are laid on the selection's bounds; otherwise nothing.
  void TakeCornersFromSelection(TDW_ObjectSelection& selection);

  // The mapping (internal units, row vectors) of the base rectangle onto the quadrilateral; false
  // when there is none (an empty base rectangle, a zero determinant or denominator).
  static bool ComputeMapping(const double base[4], const std::array<CDW_PointD, 4>& corners, TDW_Matrix3x3& out);
  // P0..P3 in this order form a strictly convex quadrilateral (either turning direction).
  static bool IsStrictlyConvex(const std::array<CDW_PointD, 4>& corners);

  const std::array<CDW_PointD, 4>& GetCorners() const { return corners_; }
  // x, y, width, height (inches).
  void GetBaseRect(double rect[4]) const {
    for (int i = 0; i < 4; ++i) rect[i] = base_[i];
  }
  bool IsActive() const { return active_; }
  int GetActiveCorner() const { return activeCorner_; }
  int GetHandleSize() const { return handleSize_; }

 private:
  bool BeginDistortion();
  // Maps the selection onto the corners; false (nothing changed) when there is no mapping.
  bool ApplyDistortion(TDW_ObjectSelection& selection, int mode);
  void FinishDistortion();
  // The corner (1 to 4) whose handle holds (x, y) inches; 0 for none.
  int CornerAt(double x, double y) const;
  void CornerDrag(int corner, double px, double py);
  void CornerUpdate(int corner, int x, int y);
  void MoveDrag(double px, double py);
  void MoveUpdate(int x, int y);
  void Marquee(double px, double py);
  void MarqueeUpdate(int x, int y);
  void MarqueeRelease();
  void RepaintDisplay();
  void DrawHandles();
  void ShowHover(CDW_KoltObject* object);
  bool Nudge(double dx, double dy);
  // Runs the tracking loop of the drag begun; false when the user cancelled it.
  bool TrackDrag();

  std::array<CDW_PointD, 4> corners_{};
  double base_[4] = {0, 0, 0, 0};
  bool active_ = false;
  std::int32_t activeCorner_ = 0;
  std::int32_t handleSize_ = 8;
  CDW_UndoAction_Kolt* undo_ = nullptr;  // owned until committed
  CDW_KoltObject* hover_ = nullptr;      // not owned
  int marqueeX0_ = 0, marqueeY0_ = 0, marqueeX1_ = 0, marqueeY1_ = 0;
  TDW_Rect marqueeDrawn_;
  bool marqueeShown_ = false;
};
