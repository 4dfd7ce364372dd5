// B-spline records (degree, control points, knot vector) with evaluation by de Boor's algorithm,
// knot insertion, resizing and the conversion into a run of Bezier segments. Single precision.
//
// Every record operation returns 0 or a negative error code (BSplineErrorText) and never throws.
// A record owns its two arrays; a freed or failed record has every field zero. An output record
// that is not the input record loses the arrays it held before. Records are plain data for one
// thread at a time.
#pragma once

#include <cstdint>

// Error codes.
inline constexpr int kBSplineAllocFailed = -1;
inline constexpr int kBSplineOverflow = -2;
inline constexpr int kBSplineNoDimension = -3;
inline constexpr int kBSplineDegreeTooLarge = -4;
inline constexpr int kBSplineUndefinedAt = -5;
inline constexpr int kBSplineMultiplicity = -6;
inline constexpr int kBSplineSameRecord = -7;

// Knot layouts of BSplineCreate / BSplineSetupKnots.
inline constexpr std::uint32_t kBSplineUniform = 0;
inline constexpr std::uint32_t kBSplineClamped = 1;
inline constexpr std::uint32_t kBSplineGivenKnots = 2;

// Largest array (in floats) a record or a net may hold; larger ones are refused as an overflow.
inline constexpr std::uint64_t kBSplineMaxFloats = std::uint64_t{1} << 28;

struct TDW_BSpline {
  std::uint32_t degree = 0;
  std::uint32_t order = 0;      // degree + 1
  std::uint32_t dimension = 0;  // coordinates per control point
  std::uint32_t controlPointCount = 0;
  std::uint32_t knotCount = 0;     // controlPointCount + order
  float* controlPoints = nullptr;  // controlPointCount x dimension, point after point
  float* knots = nullptr;          // knotCount values, non-decreasing

  TDW_BSpline() = default;
  ~TDW_BSpline();
  TDW_BSpline(const TDW_BSpline&) = delete;
  TDW_BSpline& operator=(const TDW_BSpline&) = delete;
};

// De Boor's triangle at one parameter.
struct TDW_BSplineNet {
  float u = 0;          // the parameter, snapped to the knot it equals
  std::uint32_t k = 0;  // index of the last knot not greater than u
  std::uint32_t s = 0;  // multiplicity of u in the knot vector
  std::uint32_t h = 0;  // insertions that make u a knot of full multiplicity
  std::uint32_t dimension = 0;
  std::uint32_t pointCount = 0;
  float* points = nullptr;  // level after level; owned
  float* result = nullptr;  // the curve point at u, inside points

  TDW_BSplineNet() = default;
  ~TDW_BSplineNet();
  TDW_BSplineNet(const TDW_BSplineNet&) = delete;
  TDW_BSplineNet& operator=(const TDW_BSplineNet&) = delete;
};

int BSplineCreate(std::uint32_t degree, std::uint32_t dimension, std::uint32_t controlPointCount,
                  std::uint32_t layout, TDW_BSpline* out);
void BSplineFree(TDW_BSpline* spline);
void BSplineNetFree(TDW_BSplineNet* net);
// Lays out out's knots (layouts 0 and 1) after copying spline to out when they differ.
int BSplineSetupKnots(const TDW_BSpline* spline, std::uint32_t layout, TDW_BSpline* out);
int BSplineCopy(const TDW_BSpline* source, TDW_BSpline* out);
// Grows (n > 0) or shrinks (n < 0) both arrays by n entries at the back or the front; new entries
// are zero. out may be spline.
int BSplineResize(const TDW_BSpline* spline, std::int32_t n, bool atBack, TDW_BSpline* out);
// Knots that decrease or are not finite, and a non-finite u, give kBSplineUndefinedAt.
int BSplineEvaluate(const TDW_BSpline* spline, float u, TDW_BSplineNet* net);
// Inserts the net's u n times; net comes from BSplineEvaluate on spline. out may be spline.
int BSplineInsertKnot(const TDW_BSpline* spline, const TDW_BSplineNet* net, std::uint32_t n,
                      TDW_BSpline* out);
// out's control points, in consecutive groups of order, become Bezier segments. out may be
// spline. On failure out is unchanged when it is spline and freed otherwise. A conversion whose
// de Boor work would pass about 2^31 steps (very high degrees) is refused as an overflow.
int BSplineToBezierSegments(const TDW_BSpline* spline, TDW_BSpline* out);
const char* BSplineErrorText(int code);

// One B-spline curve. Failing operations keep their code for GetErrorCode / GetErrorText instead of
// throwing; a failed construction leaves an empty curve.
class CDW_BSplineCurve {
 public:
  CDW_BSplineCurve(std::uint32_t degree, std::uint32_t dimension, std::uint32_t controlPointCount,
                   std::uint32_t layout);
  CDW_BSplineCurve(const CDW_BSplineCurve& other);
  CDW_BSplineCurve& operator=(const CDW_BSplineCurve&) = delete;
  ~CDW_BSplineCurve();

  std::uint32_t GetOrder() const { return spline_.order; }
  std::uint32_t GetControlPointCount() const { return spline_.controlPointCount; }
  std::uint32_t GetKnotCount() const { return spline_.knotCount; }
  float* GetControlPoints() { return spline_.controlPoints; }
  float* GetKnots() { return spline_.knots; }

  // Converts in place; on failure the curve stays as it was. Returns 0 or the error code.
  int ToBezierSegments();

  // The code of the last failing operation (0 when none failed) and its text.
  int GetErrorCode() const { return error_; }
  const char* GetErrorText() const { return BSplineErrorText(error_); }

 private:
  TDW_BSpline spline_;
  int error_ = 0;
};
