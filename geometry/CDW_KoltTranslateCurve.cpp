#include "geometry/CDW_KoltTranslateCurve.h"

#include <cmath>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

TDW_TranslateObjectAccess& TranslateCurveObjectAccess() {
  static TDW_TranslateObjectAccess access;
  return access;
}

double TranslateCurveManhattan(const double a[2], const double b[2]) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]);
}

}  // namespace

CDW_KoltTranslateCurve::CDW_KoltTranslateCurve() = default;

CDW_KoltTranslateCurve::~CDW_KoltTranslateCurve() = default;

void CDW_KoltTranslateCurve::SetObjectAccess(const TDW_TranslateObjectAccess& access) {
  TranslateCurveObjectAccess() = access;
}

const TDW_TranslateObjectAccess& CDW_KoltTranslateCurve::GetObjectAccess() { return TranslateCurveObjectAccess(); }

bool CDW_KoltTranslateCurve::IsUsablePoint(double x, double y) {
  // NaN fails both comparisons.
  return std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate;
}

void CDW_KoltTranslateCurve::ResetUnionBounds() {
  unionBounds[0] = kBoundsReset;
  unionBounds[1] = -kBoundsReset;
  unionBounds[2] = kBoundsReset;
  unionBounds[3] = -kBoundsReset;
}

void CDW_KoltTranslateCurve::TranslateContours(const CDW_KoltPathList* source) {
  for (const CDW_KoltPath* contour : source->paths) TranslatePath(contour);
}

CDW_KoltPathList* CDW_KoltTranslateCurve::TranslatePathList(const CDW_KoltPathList* source, const double bounds[4]) {
  if (source == nullptr) return nullptr;
  for (int i = 0; i < 4; ++i) sourceBounds[i] = bounds != nullptr ? bounds[i] : 0.0;
  ComputeCenter();
  Prepare();
  ResetUnionBounds();
  outputList = new CDW_KoltPathList(nullptr);
  TranslateContours(source);
  Finish();
  CDW_KoltPathList* result = outputList;
  outputList = nullptr;
  return result;
}

CDW_KoltObjectShape* CDW_KoltTranslateCurve::TranslateObject(CDW_KoltObject* object, const double bounds[4]) {
  const TDW_TranslateObjectAccess& access = GetObjectAccess();
  if (object == nullptr || access.effectivePathList == nullptr || access.newShape == nullptr) return nullptr;
  const CDW_KoltPathList* source = access.effectivePathList(*object);
  for (int i = 0; i < 4; ++i) sourceBounds[i] = bounds != nullptr ? bounds[i] : 0.0;
  // The base centre on purpose: an override of ComputeCenter is for path lists only.
  CDW_KoltTranslateCurve::ComputeCenter();
  Prepare();
  ResetUnionBounds();
  CDW_KoltPathList* ownList = nullptr;
  CDW_KoltObjectShape* shape = access.newShape(ownList);
  if (shape == nullptr || ownList == nullptr) return shape;
  outputList = ownList;
  if (source != nullptr) TranslateContours(source);
  Finish();
  outputList = nullptr;
  return shape;
}

bool CDW_KoltTranslateCurve::TranslateObjectToList(CDW_KoltObject* /*object*/) { return true; }

void CDW_KoltTranslateCurve::TranslatePoint(double x, double y, double& outX, double& outY) {
  outX = x;
  outY = y;
}

bool CDW_KoltTranslateCurve::TranslatePath(const CDW_KoltPath* contour) {
  if (contour == nullptr) return false;
  const std::vector<CDW_KoltPathNode*>& nodes = contour->nodes;
  const size_t count = nodes.size();
  size_t i = 0;
  while (i < count && nodes[i]->IsHandle()) ++i;
  if (i < count) {
    MoveTo(nodes[i]->x, nodes[i]->y);
    ++i;
    while (i < count) {
      const CDW_KoltPathNode* node = nodes[i];
      if (!node->IsHandle()) {
        LineTo(node->x, node->y);
        ++i;
        continue;
      }
      // A trailing handle without its partner and end anchor is dropped.
      if (count - i < 3) break;
      const CDW_KoltPathNode* h2 = nodes[i + 1];
      const CDW_KoltPathNode* end = nodes[i + 2];
      CurveTo(node->x, node->y, h2->x, h2->y, end->x, end->y);
      i += 3;
    }
    if (outputList != nullptr) outputList->EndPath(contour->closed != 0 ? CDW_KoltPathList::kEndClose : 0);
  }
  const double* box = contour->curveBounds;  // min x, min y, max x, max y
  unionBounds[0] = std::fmin(unionBounds[0], box[0]);
  unionBounds[1] = std::fmax(unionBounds[1], box[2]);
  unionBounds[2] = std::fmin(unionBounds[2], box[1]);
  unionBounds[3] = std::fmax(unionBounds[3], box[3]);
  return true;
}

void CDW_KoltTranslateCurve::MoveTo(double x, double y) {
  startPoint[0] = currentSource[0] = x;
  startPoint[1] = currentSource[1] = y;
  TranslatePoint(x, y, currentMapped[0], currentMapped[1]);
  contourStarted_ = false;
  mappedWritten_ = false;
  if (!IsUsablePoint(currentMapped[0], currentMapped[1])) return;
  OutputMoveTo(currentMapped[0], currentMapped[1]);
  contourStarted_ = true;
  mappedWritten_ = true;
}

void CDW_KoltTranslateCurve::WritePiece(double x, double y, const double m[2], const double* m1, const double* m2) {
  currentSource[0] = x;
  currentSource[1] = y;
  currentMapped[0] = m[0];
  currentMapped[1] = m[1];
  if (!IsUsablePoint(m[0], m[1])) {
    mappedWritten_ = false;
    return;
  }
  if (mappedWritten_ && m1 != nullptr && IsUsablePoint(m1[0], m1[1]) && IsUsablePoint(m2[0], m2[1])) {
    OutputCurveTo(m1[0], m1[1], m2[0], m2[1], m[0], m[1]);
  } else if (contourStarted_) {
    // A dropped piece before this one: the contour goes on straight to this point.
    OutputLineTo(m[0], m[1]);
  } else {
    OutputMoveTo(m[0], m[1]);
    contourStarted_ = true;
  }
  mappedWritten_ = true;
}

void CDW_KoltTranslateCurve::LineTo(double x, double y) {
  const double d = std::hypot(x - currentSource[0], y - currentSource[1]);
  const bool splittable = std::isfinite(d) && IsUsablePoint(x, y) &&
                          IsUsablePoint(currentSource[0], currentSource[1]) && lineDepth_ < kMaxSplitDepth;
  if (d < tolerance || !splittable) {
    double m[2];
    TranslatePoint(x, y, m[0], m[1]);
    WritePiece(x, y, m, nullptr, nullptr);
    return;
  }
  const double mx = (currentSource[0] + x) * 0.5, my = (currentSource[1] + y) * 0.5;
  ++lineDepth_;
  LineTo(mx, my);
  LineTo(x, y);
  --lineDepth_;
}

void CDW_KoltTranslateCurve::CurveTo(double x1, double y1, double x2, double y2, double x, double y) {
  CurveToPiece(x1, y1, x2, y2, x, y, 0);
}

void CDW_KoltTranslateCurve::CurveToPiece(double x1, double y1, double x2, double y2, double x, double y,
                                          int depth) {
  double m[2], m1[2], m2[2];
  TranslatePoint(x, y, m[0], m[1]);
  const double d = TranslateCurveManhattan(m, currentMapped);
  // Halving only helps where an end maps well: a piece unusable at both mapped ends is dropped
  // whole rather than cut into 2^24 pieces.
  const bool splittable = depth < kMaxSplitDepth && IsUsablePoint(currentSource[0], currentSource[1]) &&
                          IsUsablePoint(x1, y1) && IsUsablePoint(x2, y2) && IsUsablePoint(x, y) &&
                          (IsUsablePoint(m[0], m[1]) || IsUsablePoint(currentMapped[0], currentMapped[1]));
  bool controlsMapped = false;
  bool leaf = !splittable;
  if (!leaf && d < tolerance) {
    TranslatePoint(x1, y1, m1[0], m1[1]);
    TranslatePoint(x2, y2, m2[0], m2[1]);
    controlsMapped = true;
    // A loop whose mapped ends meet is still split while a control point reaches away from both.
    auto reachesAway = [&](const double c[2]) {
      return TranslateCurveManhattan(c, currentMapped) >= tolerance && TranslateCurveManhattan(c, m) >= tolerance;
    };
    leaf = !reachesAway(m1) && !reachesAway(m2);
  }
  if (leaf) {
    if (!controlsMapped) {
      TranslatePoint(x1, y1, m1[0], m1[1]);
      TranslatePoint(x2, y2, m2[0], m2[1]);
    }
    WritePiece(x, y, m, m1, m2);
    return;
  }
  const double p0x = currentSource[0], p0y = currentSource[1];
  const double ax = (p0x + x1) * 0.5, ay = (p0y + y1) * 0.5;
  const double bx = (p0x + 2 * x1 + x2) * 0.25, by = (p0y + 2 * y1 + y2) * 0.25;
  const double cx = (p0x + 3 * x1 + 3 * x2 + x) * 0.125, cy = (p0y + 3 * y1 + 3 * y2 + y) * 0.125;
  const double dx = (x1 + 2 * x2 + x) * 0.25, dy = (y1 + 2 * y2 + y) * 0.25;
  const double ex = (x2 + x) * 0.5, ey = (y2 + y) * 0.5;
  CurveToPiece(ax, ay, bx, by, cx, cy, depth + 1);
  CurveToPiece(dx, dy, ex, ey, x, y, depth + 1);
}

void CDW_KoltTranslateCurve::ComputeCenter() {
  center[0] = (sourceBounds[0] + (sourceBounds[2] - sourceBounds[0]) * 0.5) * 96.0;
  center[1] = (sourceBounds[1] + (sourceBounds[3] - sourceBounds[1]) * 0.5) * 96.0;
}

bool CDW_KoltTranslateCurve::Prepare() { return true; }

bool CDW_KoltTranslateCurve::Finish() { return true; }

void CDW_KoltTranslateCurve::OutputMoveTo(double x, double y) {
  if (outputList != nullptr) outputList->MoveTo(x, y, CDW_KoltPathList::kEndCloseIfEndsMeet);
}

void CDW_KoltTranslateCurve::OutputLineTo(double x, double y) {
  if (outputList != nullptr) outputList->LineTo(x, y);
}

void CDW_KoltTranslateCurve::OutputCurveTo(double x1, double y1, double x2, double y2, double x, double y) {
  if (outputList != nullptr) outputList->CurveTo(x1, y1, x2, y2, x, y);
}
