/*
 * Computes the points of a swivel arc from two directions about a centre, and copies arcs by
 * computing them again from the stored values.
 */
#include "devices/drivers/CDW_KoltHpglCommandCutLineStart.h"

#include <cmath>

#include "devices/drivers/CutAngles.h"

using kolt_cut::Direction;
using kolt_cut::kDegreesPerRadian;
using kolt_cut::NormalizeAngle;

void CDW_KoltHpglCommandCutLineStart::Build(const TDW_CutPoint& fromPoint, const TDW_CutPoint& toPoint,
                                            const TDW_CutPoint& centrePoint, double arcRadius) {
  from = fromPoint;
  to = toPoint;
  centre = centrePoint;
  radius = arcRadius;
  outputPoints.clear();
  double thetaF = Direction(centre.x, centre.y, from.x, from.y);
  double thetaT = Direction(centre.x, centre.y, to.x, to.y);
  double m = thetaT - thetaF;
  // A difference beyond half a turn means the arc would go the long way round. Directions of 170
  // and -170 differ by -340; normalized they are 170 and 190, and the sweep becomes 20.
  if (m > 180) {
    thetaF = NormalizeAngle(thetaF);
    thetaT = NormalizeAngle(thetaT);
    m -= 360;
  } else if (m < -180) {
    thetaF = NormalizeAngle(thetaF);
    thetaT = NormalizeAngle(thetaT);
    m += 360;
  }
  auto arcPoint = [&](double h) {
    outputPoints.push_back(std::make_unique<TDW_CutPoint>(centre.x + radius * std::cos(h / kDegreesPerRadian),
                                                          centre.y + radius * std::sin(h / kDegreesPerRadian)));
  };
  if (m > 0 && thetaF < thetaT) {
    // A sweep from 0 to 50 gives points at 0, 20 and 40; the end is left to the append below. With
    // no sweep at all, only that end is output.
    for (double h = thetaF;; h += 20) {
      arcPoint(h);
      if (h + 20 >= thetaT) break;
    }
  } else if (m < 0 && thetaF > thetaT) {
    for (double h = thetaF;; h -= 20) {
      arcPoint(h);
      if (h - 20 <= thetaT) break;
    }
  }
  // The given point is used as it is, so rounding in the sine and cosine cannot shift the end of
  // the arc.
  outputPoints.push_back(std::make_unique<TDW_CutPoint>(to.x, to.y));
}

CDW_KoltHpglCommand* CDW_KoltHpglCommandCutLineStart::Clone() const {
  auto* copy = new CDW_KoltHpglCommandCutLineStart();
  copy->Build(from, to, centre, radius);
  return copy;
}

CDW_KoltHpglCommand* CDW_KoltHpglCommandCutLineContinue::Clone() const {
  // Needs its own override: the inherited one would return a line start, whose type code makes the
  // pen lift first.
  auto* copy = new CDW_KoltHpglCommandCutLineContinue();
  copy->Build(from, to, centre, radius);
  return copy;
}
