// The random edge effect: roughens outlines by moving every point of the (flattened, halved)
// outline by a small random whole-unit offset, then cleans each committed shape into simple
// polygons. The jitter is centred on the point: for the amount's integer part N the offsets run
// from -floor(N/2) to N - 1 - floor(N/2) document units; an amount below 1 moves nothing.
// Draws from the process's generator (RandomInt). Main thread only.
#pragma once

#include "designtools/CDW_KoltFx.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFxRandomEdgeSettings : public CDW_KoltFxSettings {
 public:
  static constexpr double kDefaultAmount = 10.0;

  // Refuses a negative or non-number amount (false, old value kept).
  bool SetAmount(double value);
  // The dialog's setter: refuses a maximum below 1 as well (it would move nothing).
  bool SetMaximum(double value);
  double GetAmount() const { return amount_; }

 private:
  double amount_ = kDefaultAmount;
};

class CDW_KoltTranslateCurve_Random : public CDW_KoltTranslateCurve {
 public:
  void TranslatePoint(double x, double y, double& outX, double& outY) override;
  void SetAmount(double value) { amount = value; }

  double amount = CDW_KoltFxRandomEdgeSettings::kDefaultAmount;
};

class CDW_KoltFxRandomEdge : public CDW_KoltFx {
 public:
  CDW_KoltFxRandomEdge();
  ~CDW_KoltFxRandomEdge() override;

  bool Update() override;
  // Rebuilds the shape's outline through Clipper's simplification into strictly simple polygons
  // (removes the jitter's self-intersections), then checks it exactly on Clipper's grid and mends
  // what Clipper's rounding left crossing, so every ring is simple and no two rings cross.
  void OnCommitShape(CDW_KoltObjectShape* shape) override;

  CDW_KoltFxRandomEdgeSettings settings;
  CDW_KoltTranslateCurve_Random warp;
};
