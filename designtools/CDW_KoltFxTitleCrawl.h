// The title crawl effect: tilts a design backwards into perspective towards a horizon line. With
// d = distance * 96 * tan(angle) and b = y - cy, a point maps to
// x' = cx + (x - cx) * d / (d + b), y' = cy + b * d / (d + b), about the centre (cx, cy) of the
// selection's bounds. The centre line stays in place; with a negative d the points above it
// shrink towards the centre and the points below it grow.
//
// The mapping has no image where d + b is 0 (and on the centre line when d is 0); such a point,
// and any point whose image is not a usable coordinate, keeps its place. The setters refuse an
// angle whose tangent is 0 and a distance that is not positive (IsValidAngle, IsValidDistance). Main thread
// only.
#pragma once

#include "designtools/CDW_KoltFx.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFxTitleCrawlSettings : public CDW_KoltFxSettings {
 public:
  static constexpr double kDefaultAngle = -45.0;
  static constexpr double kDefaultDistance = 3.0;

  // What a dialog accepts: an angle (degrees) that is finite and no whole multiple of 180 (no
  // perspective at all: everything off the centre line would fall onto the centre), and a
  // distance (inches) that is finite and above 0.
  static bool IsValidAngle(double degrees);
  static bool IsValidDistance(double inches);

  // Stores the angle folded below a full turn (725 gives 5); refuses (old value kept) what
  // IsValidAngle refuses after folding.
  bool SetAngle(double degrees);
  // The viewing height (inches, the distance field); refuses what IsValidDistance refuses.
  bool SetHeight(double inches);
  double GetHeight() const { return distance; }

  double angle = kDefaultAngle;
  double distance = kDefaultDistance;
};

class CDW_KoltTranslateCurve_StarWars : public CDW_KoltTranslateCurve {
 public:
  static constexpr double kDefaultAngle = -40.0;
  static constexpr double kDefaultDistance = 3.0;

  CDW_KoltTranslateCurve_StarWars();

  void TranslatePoint(double x, double y, double& outX, double& outY) override;
  void SetAngle(double degrees) { angle = degrees; }
  void SetDistance(double inches) { distance = inches; }

  double angle = kDefaultAngle;
  double distance = kDefaultDistance;  // inches
};

class CDW_KoltFxTitleCrawl : public CDW_KoltFx {
 public:
  CDW_KoltFxTitleCrawl();
  ~CDW_KoltFxTitleCrawl() override;

  bool Update() override;
  // Whether the sources' bounds reach the horizon of the settings (where d + b is 0): a
  // selection at least twice the vanishing distance |d| tall, whose rows past it would be thrown
  // to infinity or mirrored. The dialog refuses such a warp.
  bool ReachesHorizon() const;

  CDW_KoltFxTitleCrawlSettings settings;
  CDW_KoltTranslateCurve_StarWars warp;
};
