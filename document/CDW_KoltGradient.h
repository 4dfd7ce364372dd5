// Interface of a gradient fill as the design object uses it. The gradient classes themselves
// (linear, radial, their colour stops) belong to the design-tools library, which registers a
// factory; without one no gradient can be created and SetGradient fails.
#pragma once

#include "base/TDW_Matrix3x3.h"

class CDW_KoltGradient {
 public:
  using Factory = CDW_KoltGradient* (*)(int kind);

  virtual ~CDW_KoltGradient() = default;

  // A new gradient of a kind (0 linear), owned by the caller; null without a registered factory.
  static CDW_KoltGradient* Create(int kind);
  static void RegisterFactory(Factory factory);
  // False when both have the same kind, geometry and stops (two nulls are equal).
  static bool IsDifferent(const CDW_KoltGradient* a, const CDW_KoltGradient* b);

  virtual void Assign(const CDW_KoltGradient& other) = 0;
  virtual bool DiffersFrom(const CDW_KoltGradient& other) const = 0;
  // rect: left, top, right, bottom in internal units.
  virtual void FitToRect(const double rect[4]) = 0;
  // End points in user units (inches).
  virtual void SetEndPoints(double x1, double y1, double x2, double y2) = 0;
  virtual void SaveGeometry() = 0;
  virtual void RestoreGeometry() = 0;
  // flags bit 4 also updates the stored matrix.
  virtual void ApplyGradientTransform(const TDW_Matrix3x3& matrix, int flags) = 0;
  // The current geometry becomes the saved one, its matrix the identity.
  virtual void CommitGeometry() = 0;
};
