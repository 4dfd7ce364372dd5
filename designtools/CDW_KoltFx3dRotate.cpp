/*
 * Rotates outlines in space about a centre and projects them back to the plane, with optional
 * perspective. The setters fold or reject values, Update hands them to the warp, and
 * TranslateSources then runs the sources through it.
 */
#include "designtools/CDW_KoltFx3dRotate.h"

#include <algorithm>
#include <cmath>

double CDW_KoltFx3dRotateSettings::FoldAngle(double degrees) {
  // Whole turns come off until the angle lies in -360 ... 360; fmod keeps huge values from looping.
  if (degrees > 360.0) {
    const double rest = std::fmod(degrees, 360.0);
    // An exact number of turns stays a full turn: 720 gives 360, not 0, while 725 gives 5.
    return rest == 0.0 ? 360.0 : rest;
  }
  if (degrees < -360.0) {
    const double rest = std::fmod(degrees, 360.0);
    return rest == 0.0 ? -360.0 : rest;
  }
  return degrees;
}

namespace {

bool StoreFoldedAngle(double degrees, double& angle) {
  if (!std::isfinite(degrees)) return false;
  angle = CDW_KoltFx3dRotateSettings::FoldAngle(degrees);
  return true;
}

}  // namespace

bool CDW_KoltFx3dRotateSettings::SetAngleX(double degrees) { return StoreFoldedAngle(degrees, angleX); }
bool CDW_KoltFx3dRotateSettings::SetAngleY(double degrees) { return StoreFoldedAngle(degrees, angleY); }
bool CDW_KoltFx3dRotateSettings::SetAngleZ(double degrees) { return StoreFoldedAngle(degrees, angleZ); }

bool CDW_KoltFx3dRotateSettings::SetPerspective(double percent) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(percent >= 0.0 && percent <= kMaxPerspective)) return false;
  perspective = percent;
  return true;
}

void CDW_KoltTranslateCurve_3dRotate::TranslatePoint(double x, double y, double& outX, double& outY) {
  double dx = x - center[0], dy = y - center[1], dz = 0.0;
  rotation_.Apply(dx, dy, dz);
  perspective_ = std::min(perspective_, CDW_KoltFx3dRotateSettings::kMaxPerspective);
  double mappedX = dx, mappedY = dy;
  if (perspective_ != 0.0) {
    const double side = std::max(sourceBounds[2] - sourceBounds[0], sourceBounds[3] - sourceBounds[1]) * 96.0;
    // The bounds are inches and the points 96 to the inch. With a side of 96 and perspective 50,
    // eye is 96; a point at dz 96 has depth 192 and is drawn at half its offset.
    const double eye = side * (0.5 + (100.0 - perspective_) / 100.0);
    const double depth = dz + eye;
    // At or behind the eye there is no image.
    if (!(depth > 0.0)) {
      outX = x;
      outY = y;
      return;
    }
    mappedX = dx * eye / depth;
    mappedY = dy * eye / depth;
  }
  KeepUsableWarpPoint(x, y, center[0] + mappedX, center[1] + mappedY, outX, outY);
}

CDW_KoltFx3dRotate::CDW_KoltFx3dRotate() = default;

CDW_KoltFx3dRotate::~CDW_KoltFx3dRotate() { ClearResults(); }

bool CDW_KoltFx3dRotate::Update() {
  // Must come first: TranslateSources overwrites the warped pointers without deleting the old
  // lists.
  ClearResults();
  warp.SetAngleX(settings.angleX);
  warp.SetAngleY(settings.angleY);
  warp.SetAngleZ(settings.angleZ);
  warp.SetPerspective(settings.perspective);
  return TranslateSources(warp);
}
