// The perspective effect: turns the selection about the x, y and z axes through the centre of its
// bounds (in that order, TDW_RotationMatrix) and lays it flat again by dropping the depth, a tilted
// plane seen straight on. The mapping is a pure rotation: every finite point has a finite image.
// Main thread only.
#pragma once

#include "designtools/CDW_KoltFx.h"
#include "designtools/TDW_RotationMatrix.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFxPerspectiveSettings : public CDW_KoltFxSettings {
 public:
  // Degrees, stored as given; always true.
  bool SetAngleX(double degrees);
  bool SetAngleY(double degrees);
  bool SetAngleZ(double degrees);

  double angleX = 0.0;
  double angleY = 0.0;
  double angleZ = 0.0;
};

class CDW_KoltTranslateCurve_Perspective : public CDW_KoltTranslateCurve {
 public:
  // Degrees, stored without checks.
  void SetAngleX(double degrees) { rotation_.SetAngleX(degrees); }
  void SetAngleY(double degrees) { rotation_.SetAngleY(degrees); }
  void SetAngleZ(double degrees) { rotation_.SetAngleZ(degrees); }

  void TranslatePoint(double x, double y, double& outX, double& outY) override;

 private:
  TDW_AxisRotation rotation_;
};

class CDW_KoltFxPerspective : public CDW_KoltFx {
 public:
  CDW_KoltFxPerspective();
  ~CDW_KoltFxPerspective() override;

  bool Update() override;

  CDW_KoltFxPerspectiveSettings settings;
  CDW_KoltTranslateCurve_Perspective warp;
};
