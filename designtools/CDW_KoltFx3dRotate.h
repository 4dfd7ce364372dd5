// The 3D rotate effect: turns the selection about the x, y and z axes through the centre of its
// bounds (TDW_RotationMatrix) and projects it back onto the page, straight (perspective 0) or seen
// from an eye on the z axis at D = s * (0.5 + (100 - p) / 100) in front of the page, s the larger
// side of the bounds in document units: a turned point (dx, dy, dz) lands at the centre plus
// (dx, dy) * D / (dz + D).
//
// A point at or behind the eye (dz + D <= 0) has no image and keeps its place, as does any point
// whose image is not a usable coordinate; the subdivision of the base warp stays bounded. Main
// thread only.
#pragma once

#include "designtools/CDW_KoltFx.h"
#include "designtools/TDW_RotationMatrix.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFx3dRotateSettings : public CDW_KoltFxSettings {
 public:
  static constexpr double kMaxPerspective = 100.0;

  // Degrees folded into -360 ... 360 (725 gives 5, 360 stays 360); a value that is not finite is
  // refused and the old one kept.
  bool SetAngleX(double degrees);
  bool SetAngleY(double degrees);
  bool SetAngleZ(double degrees);
  // Percent: refuses (old value kept) anything outside 0 ... 100.
  bool SetPerspective(double percent);

  // An angle folded as the setters fold it.
  static double FoldAngle(double degrees);

  double angleX = 0.0;
  double angleY = 0.0;
  double angleZ = 0.0;
  double perspective = 0.0;
};

class CDW_KoltTranslateCurve_3dRotate : public CDW_KoltTranslateCurve {
 public:
  // Stored without checks; a perspective above 100 acts as 100.
  void SetAngleX(double degrees) { rotation_.SetAngleX(degrees); }
  void SetAngleY(double degrees) { rotation_.SetAngleY(degrees); }
  void SetAngleZ(double degrees) { rotation_.SetAngleZ(degrees); }
  void SetPerspective(double percent) { perspective_ = percent; }
  double GetPerspective() const { return perspective_; }

  void TranslatePoint(double x, double y, double& outX, double& outY) override;

 private:
  double perspective_ = 0.0;
  TDW_AxisRotation rotation_;
};

class CDW_KoltFx3dRotate : public CDW_KoltFx {
 public:
  CDW_KoltFx3dRotate();
  ~CDW_KoltFx3dRotate() override;

  bool Update() override;

  CDW_KoltFx3dRotateSettings settings;
  CDW_KoltTranslateCurve_3dRotate warp;
};
