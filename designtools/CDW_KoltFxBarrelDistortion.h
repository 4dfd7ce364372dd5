// The barrel distortion: pulls the middles of the selection's sides inward along sine profiles
// (positive strength, a pincushion) or the corners inward (negative strength, a barrel). With the
// bounds W x H (document units), u and v a point's offsets from their left and top edges,
// c = strength / 100 held to -1 ... 1, A the spherical map's radius of H and k = c * A:
// ky = k * (H/2 - v) / (H/2), kx = k * (W/2 - u) / (W/2), y' = v + ky * sin(pi * u / W),
// x' = u + kx * sin(pi * v / H), less ky and kx for a negative strength. The result group is
// named "<barreldistort>" and centred on the old selection.
//
// Bounds of zero width or height give no image: points keep their place. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/CDW_KoltFxWrapper.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFxBarrelDistortion;

class CDW_KoltFxBarrelDistortionSettings : public CDW_KoltFxSettings {
 public:
  static constexpr std::int32_t kDefaultStrength = 10;
  static constexpr std::int32_t kMinStrength = -100;
  static constexpr std::int32_t kMaxStrength = 100;

  // Stores -100 ... 100 and answers true; false (old value kept) for any other value.
  bool SetStrength(std::int32_t value);
  std::int32_t GetStrength() const { return strength_; }

 private:
  std::int32_t strength_ = kDefaultStrength;
};

class CDW_KoltTranslateCurve_BarrelDistortion : public CDW_KoltTranslateCurve {
 public:
  // Reads the effect's strength at every point; without an effect the default applies.
  explicit CDW_KoltTranslateCurve_BarrelDistortion(CDW_KoltFxBarrelDistortion* effect);

  void TranslatePoint(double x, double y, double& outX, double& outY) override;

  // The mapping of a strength (percent, held to -100 ... 100) over the bounds in document units.
  static void MapPoint(double x, double y, double strength, double left, double top, double width,
                       double height, double& outX, double& outY);

 private:
  CDW_KoltFxBarrelDistortion* effect_ = nullptr;  // not owned
};

class CDW_KoltFxBarrelDistortion : public CDW_KoltFxGathered {
 public:
  CDW_KoltFxBarrelDistortion();
  ~CDW_KoltFxBarrelDistortion() override;

  bool Update() override;
  // The warped shapes, the group centred on the effect's bounds.
  CDW_KoltObjectGroup* BuildResult() override;
  // A group "<barreldistort>" of the warped shapes in place of the sources.
  bool Commit(CDW_UndoAction_Kolt* undoStep) override;

  CDW_KoltFxBarrelDistortionSettings settings;
  CDW_KoltTranslateCurve_BarrelDistortion warp;
};
