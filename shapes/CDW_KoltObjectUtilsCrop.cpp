#include "shapes/CDW_KoltObjectUtilsCrop.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/SegmentGeometry.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"

namespace {

// Rhinestone, lattice, shadow, line fill and pierce: every outline output may use.
constexpr int kCropAllEffects = 0x1F;

bool CropFinite(const CDW_PointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// How far a point lies on the inner side of the cut line (negative outside, 0 on the line).
double CropInnerDistance(const CDW_PointD& p, const CDW_PointD& linePoint, int side) {
  switch (side) {
    case CDW_KoltObjectUtilsCrop::kCropSideLeft:
      return p.x - linePoint.x;
    case CDW_KoltObjectUtilsCrop::kCropSideRight:
      return linePoint.x - p.x;
    case CDW_KoltObjectUtilsCrop::kCropSideTop:
      return p.y - linePoint.y;
    default:
      return linePoint.y - p.y;
  }
}

// A non-finite point is on neither side, so nothing of it is kept.
bool CropIsInner(const CDW_PointD& p, const CDW_PointD& linePoint, int side) {
  return CropInnerDistance(p, linePoint, side) >= 0;
}

// A crossing is put on the side line exactly, so that the later sides see it as inner.
void CropSnapToLine(CDW_PointD& p, const CDW_PointD& linePoint, int side) {
  if (side == CDW_KoltObjectUtilsCrop::kCropSideLeft || side == CDW_KoltObjectUtilsCrop::kCropSideRight) {
    p.x = linePoint.x;
  } else {
    p.y = linePoint.y;
  }
}

// The open piece CropByLine builds in the shape's path list.
class CropPieceBuilder {
 public:
  explicit CropPieceBuilder(CDW_KoltPathList& list) : list_(list) {}

  void StartAt(const CDW_PointD& p) {
    if (open_) return;
    list_.MoveTo(p.x, p.y, CDW_KoltPathList::kEndCloseIfEndsMeet);
    open_ = true;
  }
  void LineTo(const CDW_PointD& from, const CDW_PointD& to) {
    StartAt(from);
    list_.LineTo(to.x, to.y);
  }
  void CurveTo(const TDW_BezierSegment& c) {
    StartAt(c.p0);
    list_.CurveTo(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y);
  }
  // The next piece starts a new contour; the current one is finished when it starts.
  void End() { open_ = false; }
  void FinishContour() {
    list_.EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
    open_ = false;
  }

 private:
  CDW_KoltPathList& list_;
  bool open_ = false;
};

void CropContourByLine(const CDW_KoltPath& contour, const CDW_PointD& p1, const CDW_PointD& p2, int side,
                       CropPieceBuilder& builder) {
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  std::size_t i = 0;
  while (i < nodes.size() && nodes[i]->IsHandle()) ++i;
  if (i >= nodes.size()) return;
  std::size_t next = 0;
  bool cubic = false;
  std::vector<TDW_BezierSegment> pieces;
  while (CDW_KoltObjectUtilsCrop::NextSegment(nodes, i, next, cubic)) {
    const CDW_PointD s = PointOf(nodes[i]);
    const CDW_PointD e = PointOf(nodes[next]);
    if (!cubic) {
      const double ds = CropInnerDistance(s, p1, side);
      const double de = CropInnerDistance(e, p1, side);
      CDW_PointD x;
      // Only a crossing strictly between the ends counts: an end on the line is on the inner side.
      const bool proper =
          ((ds < 0 && de > 0) || (ds > 0 && de < 0)) && IntersectSegments(s, e, p1, p2, &x) == 1;
      if (proper) CropSnapToLine(x, p1, side);
      if (proper && CropFinite(x)) {
        if (ds < 0) {
          builder.LineTo(x, e);
        } else {
          builder.LineTo(s, x);
          builder.End();
        }
      } else if (ds >= 0 && de >= 0) {
        builder.LineTo(s, e);
      } else {
        builder.End();
      }
    } else {
      TDW_BezierSegment segment;
      segment.p0 = s;
      segment.p1 = PointOf(nodes[next - 2]);
      segment.p2 = PointOf(nodes[next - 1]);
      segment.p3 = e;
      pieces.clear();
      CDW_KoltObjectUtilsCrop::SplitCubicAtLine(segment, p1, p2, pieces);
      if (pieces.empty()) pieces.push_back(segment);
      for (std::size_t j = 1; j < pieces.size(); ++j) {
        CropSnapToLine(pieces[j - 1].p3, p1, side);
        pieces[j].p0 = pieces[j - 1].p3;
      }
      for (const TDW_BezierSegment& piece : pieces) {
        CDW_PointD middle;
        piece.PointAt(0.5, middle, false);
        if (CropIsInner(middle, p1, side)) {
          builder.CurveTo(piece);
        } else {
          builder.End();
        }
      }
    }
    i = next;
  }
  builder.FinishContour();
}

// The extent of the finite node points of a path list; false when it has none.
bool CropNodeExtent(const CDW_KoltPathList& list, double extent[4]) {
  bool any = false;
  for (const CDW_KoltPath* contour : list.paths) {
    if (contour == nullptr) continue;
    for (const CDW_KoltPathNode* node : contour->nodes) {
      if (!std::isfinite(node->x) || !std::isfinite(node->y)) continue;
      if (!any) {
        extent[0] = extent[2] = node->x;
        extent[1] = extent[3] = node->y;
        any = true;
        continue;
      }
      extent[0] = std::min(extent[0], node->x);
      extent[1] = std::min(extent[1], node->y);
      extent[2] = std::max(extent[2], node->x);
      extent[3] = std::max(extent[3], node->y);
    }
  }
  return any;
}

}  // namespace

CDW_KoltObjectUtilsCrop::~CDW_KoltObjectUtilsCrop() = default;

CDW_KoltObject* CDW_KoltObjectUtilsCrop::Crop(CDW_KoltObject* object, double left, double top, double right,
                                              double bottom, int mode) {
  if (object == nullptr) return nullptr;
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
    SetFailureReason(kFailureNothingToDo);
    return nullptr;
  }
  CDW_KoltObject* result = nullptr;
  if ((mode & kCropClosed) != 0) {
    // Never numbered, so the rectangle is the back of the intersection and the object the front.
    auto* rectangle = new CDW_KoltObjectShape;
    const double rect[4] = {left, top, right, bottom};
    rectangle->GetPathList()->AddRect(rect);
    rectangle->GetPathList()->UpdateBounds();
    CDW_KoltObjectUtilsBoolOp intersection;
    intersection.AddObject(object, 0);
    intersection.AddObject(rectangle, 0);
    result = intersection.Intersect(CDW_KoltObjectUtilsBoolOp::kBoolSimplify);
    delete rectangle;
    if (result == nullptr) {
      SetFailureReason(intersection.GetFailureReason() != kFailureNone ? intersection.GetFailureReason()
                                                                       : kFailureNothingToDo);
      return nullptr;
    }
  } else {
    // The side lines reach past the object: a segment leaving the rectangle beyond a corner still
    // crosses the side it leaves by and keeps its part inside.
    double extent[4] = {left, top, right, bottom};
    const CDW_KoltPathList* list = object->GetEffectivePathList(kCropAllEffects);
    if (list != nullptr) CropNodeExtent(*list, extent);
    const double x0 = std::min({extent[0], left, right}) - 1, x1 = std::max({extent[2], left, right}) + 1;
    const double y0 = std::min({extent[1], top, bottom}) - 1, y1 = std::max({extent[3], top, bottom}) + 1;
    const CDW_PointD lines[4][2] = {{{left, y0}, {left, y1}},
                                    {{right, y0}, {right, y1}},
                                    {{x0, top}, {x1, top}},
                                    {{x0, bottom}, {x1, bottom}}};
    const int sides[4] = {kCropSideLeft, kCropSideRight, kCropSideTop, kCropSideBottom};
    const CDW_KoltObject* current = object;
    CDW_KoltObjectShape* shape = nullptr;
    for (int k = 0; k < 4; ++k) {
      CDW_KoltObjectShape* cropped = CropByLine(current, lines[k][0], lines[k][1], sides[k]);
      delete shape;
      shape = cropped;
      current = shape;
    }
    result = shape;
  }
  object->CopyAppearanceTo(*result);
  object->CopyEffectsTo(*result);
  return result;
}

CDW_KoltObject* CDW_KoltObjectUtilsCrop::CropToIntRect(CDW_KoltObject* object, std::int32_t left,
                                                       std::int32_t top, std::int32_t right,
                                                       std::int32_t bottom, int mode) {
  return Crop(object, left, top, right, bottom, mode);
}

bool CDW_KoltObjectUtilsCrop::NextSegment(const std::vector<CDW_KoltPathNode*>& nodes, std::size_t from,
                                          std::size_t& next, bool& cubic) {
  std::size_t j = from + 1;
  if (j >= nodes.size()) return false;
  if (!nodes[j]->IsHandle()) {
    next = j;
    cubic = false;
    return true;
  }
  if (j + 2 < nodes.size() && nodes[j + 1]->IsHandle() && !nodes[j + 2]->IsHandle()) {
    next = j + 2;
    cubic = true;
    return true;
  }
  while (j < nodes.size() && nodes[j]->IsHandle()) ++j;
  if (j >= nodes.size()) return false;
  next = j;
  cubic = false;
  return true;
}

CDW_KoltObjectShape* CDW_KoltObjectUtilsCrop::CropByLine(const CDW_KoltObject* object, const CDW_PointD& p1,
                                                         const CDW_PointD& p2, int side) {
  auto* shape = new CDW_KoltObjectShape;
  if (object == nullptr) return shape;
  const CDW_KoltPathList* list = object->GetEffectivePathList(kCropAllEffects);
  if (list == nullptr) return shape;
  CDW_KoltPathList& target = *shape->GetPathList();
  CropPieceBuilder builder(target);
  for (const CDW_KoltPath* contour : list->paths) {
    if (contour != nullptr) CropContourByLine(*contour, p1, p2, side, builder);
  }
  target.UpdateBounds();
  return shape;
}

void CDW_KoltObjectUtilsCrop::CubicCrossings(const TDW_BezierSegment& cubic, const CDW_PointD& p1,
                                             const CDW_PointD& p2, std::vector<double>& parameters) {
  parameters.clear();
  std::vector<CDW_PointD> points;
  std::vector<double> found;
  cubic.Intersect(p1, p2, points, found);
  // A crossing at an end point belongs to the segment's neighbour (or is the contour's end).
  double magnitude = 1;
  for (const CDW_PointD& p : {cubic.p0, cubic.p1, cubic.p2, cubic.p3})
    magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
  const double nearEnd = 1e-9 * magnitude;
  constexpr double kCropParameterSlack = 1e-9;
  for (std::size_t k = 0; k < found.size(); ++k) {
    const double t = found[k];
    const CDW_PointD& q = points[k];
    if (!std::isfinite(t) || !CropFinite(q)) continue;
    if (t <= kCropParameterSlack || t >= 1 - kCropParameterSlack) continue;
    if (std::hypot(q.x - cubic.p0.x, q.y - cubic.p0.y) <= nearEnd) continue;
    if (std::hypot(q.x - cubic.p3.x, q.y - cubic.p3.y) <= nearEnd) continue;
    parameters.push_back(t);
  }
  std::sort(parameters.begin(), parameters.end());
  // A touching line gives a double root: one split there, not an empty piece.
  parameters.erase(std::unique(parameters.begin(), parameters.end(),
                               [](double a, double b) { return b - a <= kCropParameterSlack; }),
                   parameters.end());
  if (parameters.size() > 3) parameters.resize(3);
}

void CDW_KoltObjectUtilsCrop::SplitCubicAtLine(const TDW_BezierSegment& cubic, const CDW_PointD& p1,
                                               const CDW_PointD& p2, std::vector<TDW_BezierSegment>& pieces) {
  std::vector<double> crossings;
  CubicCrossings(cubic, p1, p2, crossings);
  if (crossings.empty()) return;
  // Split one crossing after the other on the remainder, so that each piece ends exactly where the
  // next begins.
  TDW_BezierSegment rest = cubic;
  double done = 0;
  for (double t : crossings) {
    const double local = (t - done) / (1 - done);
    TDW_BezierSegment head, tail;
    rest.Split(local, head, tail);
    pieces.push_back(head);
    rest = tail;
    done = t;
  }
  pieces.push_back(rest);
}
