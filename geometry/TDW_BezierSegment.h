// One cubic Bezier segment p0..p3 with the measuring, splitting and intersection helpers used
// across the program. Pure functions of the four points; Length (and ParameterAtLength when it
// runs off the end) also cache the measured length. Units are whatever the caller uses.
#pragma once

#include <vector>

#include "base/CDW_Point.h"

struct TDW_BezierSegment {
  CDW_PointD p0;
  CDW_PointD p1;
  CDW_PointD p2;
  CDW_PointD p3;
  double length = 0;  // the last measured length

  void Clear();
  void Set(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
  void CopyFrom(const TDW_BezierSegment& other);

  // Sum of 50 chords; the parameter and each chord are taken in single precision (the rounding is
  // part of the result that flattening relies on). Stored in `length` and returned.
  double Length();
  // Parameter where the chord-sum length from the start (or from the end on the reversed curve)
  // reaches distance. False when the curve is shorter (the length is then stored, t untouched).
  bool ParameterAtLength(double distance, double& t, bool fromEnd);
  // B(t) by de Casteljau with t rounded to single precision.
  void PointAt(double t, CDW_PointD& point, bool fromEnd) const;
  // B(t) and B'(t) from the power form, double t.
  void PointAndDerivativeAt(double t, CDW_PointD& point, CDW_PointD& derivative, bool fromEnd) const;
  void Split(double t, TDW_BezierSegment& left, TDW_BezierSegment& right) const;
  // Pieces over [0, t1], [t1, t2], [t2, 1]; requires 0 < t2 and t1 <= t2.
  void SplitThree(TDW_BezierSegment& first, TDW_BezierSegment& middle, TDW_BezierSegment& last,
                  double t1, double t2) const;
  // Exact extent of the drawn curve (end points and derivative zeros).
  void GetBounds(double& left, double& top, double& right, double& bottom) const;
  // The same as box[4] = min x, min y, max x, max y.
  void GetExtent(double box[4]) const;
  bool IsFlat(double tolerance) const;
  // Crossings with the line segment lineStart..lineEnd: points and parameters in root order.
  int Intersect(const CDW_PointD& lineStart, const CDW_PointD& lineEnd,
                std::vector<CDW_PointD>& points, std::vector<double>& parameters) const;
  // Nearest point of the segment to point (end points included) and its parameter.
  void NearestPoint(const CDW_PointD& point, CDW_PointD& nearest, double& t) const;
  // One Newton step improving t as the parameter of the point nearest to (x, y).
  double RefineNearestParameter(double x, double y, double t) const;
};

// Appends the roots of a*t^2 + b*t + c = 0 in [0, 1] to roots; returns how many were appended.
int SolveQuadraticInUnitInterval(double a, double b, double c, std::vector<double>& roots);
