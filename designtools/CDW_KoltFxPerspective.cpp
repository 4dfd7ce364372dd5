/*
 * Update copies three angles from the settings into the warp, whose rotation moves one point at a
 * time about the centre.
 */
#include "designtools/CDW_KoltFxPerspective.h"

bool CDW_KoltFxPerspectiveSettings::SetAngleX(double degrees) {
  angleX = degrees;
  return true;
}

bool CDW_KoltFxPerspectiveSettings::SetAngleY(double degrees) {
  angleY = degrees;
  return true;
}

bool CDW_KoltFxPerspectiveSettings::SetAngleZ(double degrees) {
  angleZ = degrees;
  return true;
}

void CDW_KoltTranslateCurve_Perspective::TranslatePoint(double x, double y, double& outX, double& outY) {
  // The sheet starts at depth 0 and its depth after the turn is dropped: with angle x at 60 and
  // the others 0, a point 10 units below the centre lands 5 below it.
  double dx = x - center[0], dy = y - center[1], dz = 0.0;
  rotation_.Apply(dx, dy, dz);
  // A damaged angle gives no image: the point keeps its place.
  KeepUsableWarpPoint(x, y, center[0] + dx, center[1] + dy, outX, outY);
}

CDW_KoltFxPerspective::CDW_KoltFxPerspective() = default;

CDW_KoltFxPerspective::~CDW_KoltFxPerspective() { ClearResults(); }

bool CDW_KoltFxPerspective::Update() {
  ClearResults();
  warp.SetAngleX(settings.angleX);
  warp.SetAngleY(settings.angleY);
  warp.SetAngleZ(settings.angleZ);
  return TranslateSources(warp);
}
