// The brush, tool id 16, and the eraser, tool id 17. Both paint a stroke of tip stamps (circle or
// square, sized by their preferences) while the button is held and show the outline of their tip
// at the pointer. At release (or Esc) the brush's painted area becomes a new filled shape in the
// current draw style, one add-object step; the eraser's area is cut out of the visible, unlocked
// objects it touches, one "erase" step when anything was cut.
//
// Points are view pixels. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/tools/CDW_KoltObjectShapeFreehandBrush.h"
#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

class CDW_KoltToolUI_DrawBrush : public CDW_KoltToolUI_Stroke {
 public:
  static constexpr int kBrushDrag = 19;

  explicit CDW_KoltToolUI_DrawBrush(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Stroke(canvas) {}
  ~CDW_KoltToolUI_DrawBrush() override;

  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  // Without a drag the tip's outline follows the pointer.
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;

  void UpdateDrag(int x, int y) override;
  void Commit() override;

  // The stroke being painted, or null.
  const CDW_KoltObjectShapeFreehandBrush* GetStroke() const { return stroke_.get(); }
  // The area (inches: left, top, right, bottom) whose display pixels are saved under the tip's
  // outline; all 0 when nothing is saved.
  const double* GetSavedOutlineArea() const { return savedArea_; }

 protected:
  int FeedbackKind() const override { return kBrushDrag; }
  void StartDrag(double x, double y) override;

  // The tool's tip from its preferences (shape 0 circle, 1 square; size in inches).
  virtual std::int32_t TipShape() const;
  virtual double TipSize() const;
  virtual std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> NewStroke() const;
  // Shows the stroke's new stamps on the display layer.
  virtual void ShowNewStamps();

  // The tip outline: puts back the display pixels saved under it, saves those under (x, y) inches
  // and draws it there.
  void RestoreOutline();
  void SaveOutline(double x, double y);
  void DrawOutlineAt(double x, double y);
  void ClearSavedOutline();

  std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> stroke_;

 private:
  double savedArea_[4] = {0, 0, 0, 0};
};

class CDW_KoltToolUI_Erase : public CDW_KoltToolUI_DrawBrush {
 public:
  static constexpr int kEraseLabel = 4089;

  explicit CDW_KoltToolUI_Erase(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_DrawBrush(canvas) {}
  ~CDW_KoltToolUI_Erase() override;

  // The saved outline area is kept, unlike the brush's.
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  void UpdateDrag(int x, int y) override;
  void Commit() override;

 protected:
  std::int32_t TipShape() const override;
  double TipSize() const override;
  std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> NewStroke() const override;
  // The mat picture shows through where the eraser passed.
  void ShowNewStamps() override;
};
