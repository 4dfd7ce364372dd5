// The spherical map effect: bulges a design in or out as if mapped onto a sphere. With W and H
// the bounds' width and height in document units, u and v a point's offsets from their left and
// top edges, a = strength / 100 held to -1 ... 1 and k = a * R (R from H, see TranslatePoint):
// fx = (W/2 - u) / (W/2) * k, fy = (H/2 - v) / (H/2) * k, and the point moves to
// left + trunc(fx * sin(pi * v / H) + u + ox), top + trunc(fy * sin(pi * u / W) + v + oy), where
// the offsets (ox, oy) are (-fx, -fy) for a negative a and 0 otherwise. A positive strength bows
// the sides inwards, a negative one outwards relative to the corners.
//
// Bounds of zero width or height give no image: such points (and any point whose image is not a
// usable coordinate) keep their place. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFx.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFxSphericalMap;

class CDW_KoltFxSphericalMapSettings : public CDW_KoltFxSettings {
 public:
  static constexpr std::int32_t kDefaultStrength = 1;
  static constexpr std::int32_t kMinStrength = -100;
  static constexpr std::int32_t kMaxStrength = 100;

  // Accepts kMinStrength ... kMaxStrength (percent); refuses anything else, keeping the old value.
  bool SetStrength(std::int32_t percent);

  std::int32_t strength = kDefaultStrength;  // percent
};

class CDW_KoltTranslateCurve_SphericalMap : public CDW_KoltTranslateCurve {
 public:
  // Reads the effect's strength at every point; without an effect the default applies.
  explicit CDW_KoltTranslateCurve_SphericalMap(CDW_KoltFxSphericalMap* effect);

  void TranslatePoint(double x, double y, double& outX, double& outY) override;

  // The largest displacement for a height in document units: -2 below 1, otherwise the smaller
  // of ceil(H / 2) - 1 and floor(H) - 3.
  static double RadiusOfHeight(double height);

 private:
  CDW_KoltFxSphericalMap* effect_ = nullptr;  // not owned
};

class CDW_KoltFxSphericalMap : public CDW_KoltFx {
 public:
  CDW_KoltFxSphericalMap();
  ~CDW_KoltFxSphericalMap() override;

  bool Update() override;

  // The warp holds any strength to -100 ... 100 as well.
  CDW_KoltFxSphericalMapSettings settings;
  CDW_KoltTranslateCurve_SphericalMap warp;
};
