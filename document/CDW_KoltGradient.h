// Interface of a gradient fill as the design object uses it. The gradient classes themselves
// (linear, radial, their colour stops) belong to the design-tools library, which registers a
// factory; without one no gradient can be created and SetGradient fails.
//
// Coordinates are internal units (1/96 inch). Colours are 0x00BBGGRR (the high byte is ignored
// when drawn; the program writes 0xFF there).
#pragma once

#include <cstdint>

#include "base/TDW_Matrix3x3.h"

// One colour stop: position 0..1 along the gradient, colour, opacity 0..1.
struct TDW_KoltGradientStop {
  float position = 0.0f;
  std::uint32_t colour = 0;
  float opacity = 1.0f;
};

// The whole stored geometry of a gradient, as the project files keep it: per copy (base as set or
// committed, current in document coordinates, drawn under a live transform) the start, end,
// start-circle and end-circle points (x, y); the matrix and the third matrix.
struct TDW_KoltGradientGeometry {
  enum : int { kBase = 0, kCurrent = 1, kDrawn = 2 };
  enum : int { kStart = 0, kEnd = 1, kStartCircle = 2, kEndCircle = 3 };
  double points[3][4][2] = {};
  TDW_Matrix3x3 matrix;
  TDW_Matrix3x3 thirdMatrix;
};

class CDW_KoltGradient {
 public:
  using Factory = CDW_KoltGradient* (*)(int kind);
  enum : int { kLinear = 0, kRadial = 1 };

  virtual ~CDW_KoltGradient() = default;

  // A new gradient of a kind (0 linear, 1 radial) with the default black-to-white stops, owned by
  // the caller; null without a registered factory.
  static CDW_KoltGradient* Create(int kind);
  static void RegisterFactory(Factory factory);
  // False when both have the same kind, geometry and stops (two nulls are equal).
  static bool IsDifferent(const CDW_KoltGradient* a, const CDW_KoltGradient* b);

  virtual void Assign(const CDW_KoltGradient& other) = 0;
  virtual bool DiffersFrom(const CDW_KoltGradient& other) const = 0;
  // rect: left, top, right, bottom in internal units (as FitToBounds).
  virtual void FitToRect(const double rect[4]) = 0;
  // End points in user units (inches).
  virtual void SetEndPoints(double x1, double y1, double x2, double y2) = 0;
  virtual void SaveGeometry() = 0;
  virtual void RestoreGeometry() = 0;
  // flags bit 4 also updates the stored matrix.
  virtual void ApplyGradientTransform(const TDW_Matrix3x3& matrix, int flags) = 0;
  // The current geometry becomes the saved one, its matrix the identity.
  virtual void CommitGeometry() = 0;

  // ---- Kind, geometry and stops as the importers build them ------------------------------
  virtual void SetKind(int kind) = 0;
  virtual int GetKind() const = 0;
  // Start and end of the colour axis, in all copies of the geometry; the matrix is reset.
  virtual void SetLinearPoints(double x0, double y0, double x1, double y1) = 0;
  // Start circle (x0, y0, r0) and end circle (x1, y1, r1); each radius is kept as a point at
  // (x + r, y). All copies of the geometry; the matrix is reset.
  virtual void SetRadialCircles(double x0, double y0, double r0, double x1, double y1, double r1) = 0;
  // The drawn geometry: linear start and end; radial centres (radii from GetRadii).
  virtual void GetLinearPoints(double& x0, double& y0, double& x1, double& y1) const = 0;
  virtual void GetRadii(double& r0, double& r1) const = 0;
  // Spreads the gradient over the rectangle: linear from the middle of the left edge to the
  // middle of the right edge; radial centred, reaching the right edge (halves rounded down).
  virtual void FitToBounds(double left, double top, double right, double bottom) = 0;

  // Removes every stop.
  virtual void ClearStops() = 0;
  // Replaces the colour and opacity of the stop at exactly that position, or inserts a new stop;
  // the stops stay sorted by position.
  virtual void SetStop(float position, std::uint32_t colour, float opacity) = 0;
  virtual int GetStopCount() const = 0;
  // False for an index outside 0..count-1.
  virtual bool GetStop(int index, TDW_KoltGradientStop& out) const = 0;

  // The transform applied to the base geometry.
  virtual void GetMatrix(TDW_Matrix3x3& out) const = 0;

  // The stored geometry. The defaults go through the drawn points and radii alone (every copy
  // alike, third matrix identity); a gradient that keeps its three copies overrides both.
  virtual void GetStoredGeometry(TDW_KoltGradientGeometry& out) const;
  virtual void SetStoredGeometry(const TDW_KoltGradientGeometry& geometry);
};
