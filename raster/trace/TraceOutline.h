// Traced paths: pixel-boundary outlines of a trace bitmap with the working data of the curve
// stages, the outline decomposition that finds them and the curve fitting that smooths them.
// Coordinates are pixel-grid corners, y downwards. Paths belong to their TDW_TracePathList.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "raster/trace/TDW_TraceBitmap.h"

struct TDW_TraceParams;

struct TDW_TracePoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct TDW_TraceDPoint {
  double x = 0;
  double y = 0;
};

// Segment tags of a traced curve.
constexpr int32_t kTraceSegmentCurve = 1;
constexpr int32_t kTraceSegmentCorner = 2;

// The public curve: segment i ends at c[i][2]; a curve segment runs through c[i][0], c[i][1]; a
// corner goes straight to c[i][1] and on to c[i][2]. The arrays belong to the path's private curve.
struct TDW_TraceCurve {
  int32_t n = 0;
  const int32_t* tag = nullptr;
  const std::array<TDW_TraceDPoint, 3>* c = nullptr;
  virtual ~TDW_TraceCurve() = default;
};

struct TDW_TracePrivateCurve {
  int32_t n = 0;
  std::vector<int32_t> tag;
  std::vector<std::array<TDW_TraceDPoint, 3>> c;
  int32_t alphaCurve = 0;
  std::vector<TDW_TraceDPoint> vertex;
  std::vector<double> alpha;
  std::vector<double> alpha0;
  std::vector<double> beta;
  void Resize(int32_t count);
  virtual ~TDW_TracePrivateCurve() = default;
};

struct TDW_TracePathData {
  int32_t n = 0;
  std::vector<TDW_TracePoint> pt;
  std::vector<int32_t> lon;
  int32_t x0 = 0;
  int32_t y0 = 0;
  std::vector<std::array<double, 5>> sums;  // x, y, x*x, x*y, y*y relative to (x0, y0)
  int32_t m = 0;
  std::vector<int32_t> po;
  TDW_TracePrivateCurve curve;
  TDW_TracePrivateCurve ocurve;
  TDW_TracePrivateCurve* fcurve = nullptr;
};

struct TDW_TracePath {
  int32_t area = 0;
  char sign = '+';  // '+' bounds foreground, '-' a hole
  TDW_TraceCurve curve;
  TDW_TracePath* next = nullptr;
  TDW_TracePath* children = nullptr;
  TDW_TracePath* sibling = nullptr;
  std::unique_ptr<TDW_TracePathData> data;
};

// Owns the paths; first is the head of the linear list in output order.
class TDW_TracePathList {
 public:
  TDW_TracePath* first = nullptr;
  TDW_TracePath* Add();
  void Clear();
  bool Empty() const { return first == nullptr; }

 private:
  std::vector<std::unique_ptr<TDW_TracePath>> owned_;
};

// Decomposes the bitmap (left unchanged) into paths with their nesting tree, using turnPolicy and
// speckleSize. False when the working copy could not be made (list then empty).
bool DecomposeTraceBitmap(const TDW_TraceBitmap& bitmap, const TDW_TraceParams& settings,
                          TDW_TracePathList& out);
// The same, calling found with each path kept as soon as its outline is walked (its points and
// sign are final then; its nesting links are not), on the calling thread.
bool DecomposeTraceBitmap(const TDW_TraceBitmap& bitmap, const TDW_TraceParams& settings, TDW_TracePathList& out,
                          const std::function<void(TDW_TracePath&)>& found);

// Inverts every pixel enclosed by the closed boundary points.
void InvertTracePathInterior(TDW_TraceBitmap& bitmap, const std::vector<TDW_TracePoint>& points);

// Fits polygon and curves to every path and publishes each path's final curve, on threads threads
// (0: one per core; see TraceThreadCount); the curves are the same for any count. 0, or 1 when an
// allocation failed.
int ProcessTracePaths(TDW_TracePathList& paths, const TDW_TraceParams& settings, int threads = 0);

// Decomposition and path processing together: the paths are fitted on further threads while the
// calling one goes on finding outlines. The same paths and curves as DecomposeTraceBitmap followed
// by ProcessTracePaths. With threads 0 a small bitmap is traced on the calling thread alone.
// 0; -1 when the decomposition failed (list then empty); 1 when an allocation failed while fitting.
int TraceBitmapPaths(const TDW_TraceBitmap& bitmap, const TDW_TraceParams& settings, int threads,
                     TDW_TracePathList& out);
