// The tuna can effect: wraps a design around the front of a tilted cylinder. With D = diameter *
// 96, R = D / 2, s = sin(-tilt) and t = (x - cx) * 1.999990243152822 / D, a point maps to
// x' = cx + R * sin(t), y' = y + s * R * cos(t); straight horizontal lines become arcs of an
// ellipse. A point whose image is not a usable coordinate (a can of diameter 0) keeps its place;
// the dialogs refuse such a diameter (IsValidDiameter). Main thread only.
#pragma once

#include <memory>

#include "designtools/CDW_KoltFx.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFxTunaCan;

class CDW_KoltFxTunaCanSettings : public CDW_KoltFxSettings {
 public:
  static constexpr double kDefaultTilt = -10.0;
  static constexpr double kDefaultDiameter = 3.0;

  // What a dialog accepts: a finite tilt (degrees) and a finite diameter (inches) above 0.
  static bool IsValidTilt(double degrees);
  static bool IsValidDiameter(double inches);

  // Stores the tilt folded below a full turn (725 gives 5); refuses only what is not finite.
  bool SetTilt(double degrees);
  // Refuses (old value kept) what IsValidDiameter refuses.
  bool SetDiameter(double inches);

  double tilt = kDefaultTilt;
  double diameter = kDefaultDiameter;
};

class CDW_KoltTranslateCurve_TunaCan : public CDW_KoltTranslateCurve {
 public:
  // The factor that turns a distance into an angle around the can (just below 2).
  static constexpr double kWrapFactor = 1.999990243152822;

  // Reads the effect's settings at every point; without an effect the defaults apply.
  explicit CDW_KoltTranslateCurve_TunaCan(CDW_KoltFxTunaCan* effect);

  void TranslatePoint(double x, double y, double& outX, double& outY) override;

 private:
  CDW_KoltFxTunaCan* effect_ = nullptr;  // not owned
};

// Besides the warped sources, Update draws the can (both rims and the two sides, 20 units beyond
// the bounds' top and bottom) through the same warp; BuildResult adds it to the preview as an
// unfilled shape and drops it, so a commit never puts it into the document.
class CDW_KoltFxTunaCan : public CDW_KoltFx {
 public:
  CDW_KoltFxTunaCan();
  ~CDW_KoltFxTunaCan() override;

  bool Update() override;
  CDW_KoltObjectGroup* BuildResult() override;

  // The warped can of the last Update, or null (owned by the effect).
  const CDW_KoltPathList* GetCanOutline() const { return outline_.get(); }

  CDW_KoltFxTunaCanSettings settings;
  CDW_KoltTranslateCurve_TunaCan warp;

 private:
  // The can's outline before the warp, flattened (document units).
  std::unique_ptr<CDW_KoltPathList> BuildCanOutline() const;

  std::unique_ptr<CDW_KoltPathList> outline_;
};
