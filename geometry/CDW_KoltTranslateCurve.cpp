#include "geometry/CDW_KoltTranslateCurve.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// How far ahead the node walks ask for the nodes they will read or write.
constexpr std::size_t kPrefetchAhead = 24;

TDW_TranslateObjectAccess& TranslateCurveObjectAccess() {
  static TDW_TranslateObjectAccess access;
  return access;
}

double TranslateCurveManhattan(const double a[2], const double b[2]) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]);
}

// How d = hypot(dx, dy) compares with limit (shorter: d < limit; finite: d is finite). hypot is
// slow and nearly every line of a flattened outline is far shorter than the tolerance: the sum of
// squares, off by a few ulps at most, decides unless it lies within a hair of limit squared.
void TranslateCurveCompareLength(double dx, double dy, double limit, bool& shorter, bool& finite) {
  constexpr double kHair = 1e-9;
  if (limit >= 1e-100 && limit <= 1e100) {
    const double squared = dx * dx + dy * dy, limitSquared = limit * limit;
    if (squared <= limitSquared * (1.0 - kHair)) {
      shorter = true;
      finite = true;
      return;
    }
    if (squared >= limitSquared * (1.0 + kHair) && squared <= DBL_MAX) {
      shorter = false;
      finite = true;
      return;
    }
  }
  const double d = std::hypot(dx, dy);
  shorter = d < limit;
  finite = std::isfinite(d);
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
  const std::vector<CDW_KoltPath*>& contours = source->paths;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    // The walk asks ahead within a contour only: the next contour's first nodes are asked here.
    if (i + 1 < contours.size() && contours[i + 1] != nullptr) {
      const std::vector<CDW_KoltPathNode*>& next = contours[i + 1]->nodes;
      for (std::size_t k = 0; k < next.size() && k < kPrefetchAhead; ++k) __builtin_prefetch(next[k]);
    }
    TranslatePath(contours[i]);
  }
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
  contourNodes_ = count;
  if (i < count) {
    MoveTo(nodes[i]->x, nodes[i]->y);
    ++i;
    while (i < count) {
      // Nodes live apart on the heap: asking for one a few steps ahead hides most of the wait.
      if (i + kPrefetchAhead < count) __builtin_prefetch(nodes[i + kPrefetchAhead]);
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
  bool shorter = false, finite = false;
  TranslateCurveCompareLength(x - currentSource[0], y - currentSource[1], tolerance, shorter, finite);
  if (shorter || !(finite && IsUsablePoint(x, y) && IsUsablePoint(currentSource[0], currentSource[1]) &&
                   lineDepth_ < kMaxSplitDepth)) {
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

CDW_KoltPathNode* CDW_KoltTranslateCurve::TakeStockNode(double x, double y, int32_t kind) {
  if (!StockHolds(1)) return nullptr;
  CDW_KoltPathNode* node = nodeStock_->back();
  nodeStock_->pop_back();
  if (nodeStock_->size() > kPrefetchAhead) __builtin_prefetch((*nodeStock_)[nodeStock_->size() - kPrefetchAhead], 1);
  // The spare node is made over as a new one: no links, flags or local point of its old life.
  return new (node) CDW_KoltPathNode(x, y, kind, CDW_KoltPathNode::kCusp);
}

void CDW_KoltTranslateCurve::OutputMoveTo(double x, double y) {
  if (outputList == nullptr) return;
  CDW_KoltPath* contour = nullptr;
  if (CDW_KoltPathNode* node = TakeStockNode(x, y, CDW_KoltPathNode::kAnchor)) {
    contour = outputList->BeginPathAt(node, CDW_KoltPathList::kEndCloseIfEndsMeet);
  } else {
    contour = outputList->MoveTo(x, y, CDW_KoltPathList::kEndCloseIfEndsMeet);
  }
  // Room for the contour as it maps without halving, and the closing node.
  if (contour != nullptr) contour->nodes.reserve(contourNodes_ + 1);
}

void CDW_KoltTranslateCurve::OutputLineTo(double x, double y) {
  if (outputList == nullptr) return;
  CDW_KoltPath* contour = outputList->currentPath;
  if (contour != nullptr && contour->NodeCount() > 0 && StockHolds(1)) {
    contour->AppendLineNode(TakeStockNode(x, y, CDW_KoltPathNode::kAnchor));
    return;
  }
  outputList->LineTo(x, y);
}

void CDW_KoltTranslateCurve::OutputCurveTo(double x1, double y1, double x2, double y2, double x, double y) {
  if (outputList == nullptr) return;
  CDW_KoltPath* contour = outputList->currentPath;
  if (contour != nullptr && contour->LastNode() != nullptr && StockHolds(3)) {
    CDW_KoltPathNode* h1 = TakeStockNode(x1, y1, CDW_KoltPathNode::kHandle);
    CDW_KoltPathNode* h2 = TakeStockNode(x2, y2, CDW_KoltPathNode::kHandle);
    contour->AppendCurveNodes(h1, h2, TakeStockNode(x, y, CDW_KoltPathNode::kAnchor));
    return;
  }
  outputList->CurveTo(x1, y1, x2, y2, x, y);
}
