// CDW_CricutObjectSelectionBox: the selection frame that every legacy glyph, group and shape owns
// as its attached object: a square outline with nine grip points that follows its owner's size,
// position and angle. It is never converted into the current model.
#pragma once

#include <vector>

#include "project/legacy/CDW_CricutObject.h"

class CDW_CricutObjectSelectionBox : public CDW_CricutObject {
 public:
  static constexpr int kGripCount = 9;

  CDW_CricutObjectSelectionBox();
  ~CDW_CricutObjectSelectionBox() override;

  void ClearOutlines() override;
  // The box around the grips plus 56 times the ancestors' positions (legacy units).
  void GetExtents(double& minX, double& minY, double& maxX, double& maxY) const override;
  CDW_CricutObject* HitTestAt(std::int32_t x, std::int32_t y) override;
  void Update() override;
  void ResetUnitFactor() override;

  // The outline of a 1024 x 1024 em box (times the scale factors) with the middles of its edges,
  // and a grip at each of its nine points.
  void BuildOutline(double scaleX, double scaleY);
  // Grips at the transformed positions of a box 0.2 inch larger on every side.
  void PlaceGrips(double pivotX, double pivotY);
  void RotateGripsWithParent();

  const std::vector<TDW_CricutPoint>& GetGrips() const { return grips_; }

 private:
  std::vector<TDW_CricutPoint> grips_;
};
