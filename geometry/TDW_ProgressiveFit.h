// Fits a dense polyline with a short chain of cubics and lines, growing each segment as far along
// the run as one cubic reaches within the threshold (steps 64, 32, ... 1 points). Document units.
// Construct on the stack; not shared between threads.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_Point.h"

class CDW_KoltPath;

class TDW_ProgressiveFit {
 public:
  TDW_ProgressiveFit();
  TDW_ProgressiveFit(const TDW_ProgressiveFit&) = delete;
  TDW_ProgressiveFit& operator=(const TDW_ProgressiveFit&) = delete;

  // A new open contour (caller owns it) starting at points[0]; null for fewer than two points.
  // threshold bounds the fitting error (compared with its square).
  CDW_KoltPath* Fit(const std::vector<CDW_PointD>& points, double threshold);

 private:
  struct Tables {
    std::vector<double> x, y, t, chord, rhs;
    std::vector<uint8_t> flags;
    int loaded = 0;
    int fitted = 0;
    int capacity = 0;
    double total = 0;
  };

  bool ExtendRun(int m);
  bool TryTablesFit();
  bool RefitRun(int m);
  // Least-squares inner control points for the run with end points P0 and the result's end.
  bool SolveControlPoints(const double* x, const double* y, const double* t, int n);
  static double RefineParameter(const CDW_PointD& p, const CDW_PointD& p0, const CDW_PointD& p1,
                                const CDW_PointD& p2, const CDW_PointD& p3, double t);
  // Steps 2 to 6 of a fit attempt on the given arrays; withChords selects the short-run error form.
  bool FitArrays(double* x, double* y, double* t, const double* chord, int n, double total,
                 bool withChords);
  double Error(const double* x, const double* y, const double* t, const double* chord, int n,
               double total, bool withChords, const CDW_PointD& c1, const CDW_PointD& c2) const;

  CDW_KoltPath* output_ = nullptr;
  [[maybe_unused]] int pointCount_ = 0;  // kept in the field order; nothing reads it
  const std::vector<CDW_PointD>* points_ = nullptr;
  int start_ = 0;
  int scratchCapacity_ = 2000;
  std::vector<double> scratchX_, scratchY_, scratchT_, scratchChord_, scratchRhs_;
  std::vector<uint8_t> scratchFlags_;
  Tables tables_;
  double threshold_ = 0;
  CDW_PointD end_, startDerivative_, endDerivative_;
};
