/*
 * Converts a legacy object's contours into an engine path and a cleaned polygon graph, and turns
 * such graphs back into contours. LoadOutline runs the whole route: BuildShape leaves the curves
 * in path_ and returns the polygon, and SetOutlineFromShape refits that polygon into outlines_.
 * OffsetOutline works later from the same path_ and shape_, so an outline must have been loaded
 * before it. A null path_ is the sign of failure throughout.
 */
#include "project/legacy/CDW_CricutObjectLivarot.h"

#include <cmath>

#include "geometry/livarot/LivarotGraph.h"
#include "geometry/livarot/LivarotPath.h"

namespace {

constexpr double kCricutLivarotTolerance = 1.0;
constexpr double kCricutOffsetFirstTolerance = 0.5;

bool CricutLivarotUsable(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= LivarotGraph::kMaxCoordinate &&
         std::fabs(y) <= LivarotGraph::kMaxCoordinate;
}

}  // namespace

CDW_CricutObjectLivarot::CDW_CricutObjectLivarot() { kind_ = kCricutKindLivarot; }

CDW_CricutObjectLivarot::~CDW_CricutObjectLivarot() = default;

// The mode is stored first because BuildShape reads it: 0 takes the placed points with the
// ancestors' offset, other values take the em coordinates. On failure shape_ holds an empty graph
// and no contour is added.
bool CDW_CricutObjectLivarot::LoadOutline(CDW_CricutObject* object, std::int32_t mode) {
  mode_ = mode;
  shape_ = BuildShape(object);
  if (path_ == nullptr) return false;
  SetOutlineFromShape(shape_.get());
  return true;
}

// Never returns null; an empty graph can also mean failure, so callers check path_ instead.
std::unique_ptr<LivarotGraph> CDW_CricutObjectLivarot::BuildShape(CDW_CricutObject* object) {
  auto result = std::make_unique<LivarotGraph>();
  path_.reset();
  if (object == nullptr) return result;
  offsetX_ = kCricutUnitsPerInch * object->SumAncestorX();
  offsetY_ = kCricutUnitsPerInch * object->SumAncestorY();
  const TDW_CricutPathList& contours = object->GetEffectiveOutlines();
  if (contours.empty()) return result;
  const bool placed = mode_ == 0;
  // All points are checked before path_ is created, so a refusal leaves it null.
  for (const auto& contour : contours) {
    for (const TDW_CricutPoint& p : contour->points) {
      const bool usable =
          placed ? CricutLivarotUsable(p.x + offsetX_, p.y + offsetY_) : CricutLivarotUsable(p.emX, p.emY);
      // One point the engine cannot take refuses the outline: a part of it would be another shape.
      if (!usable) return result;
    }
  }
  const std::int32_t style = object->GetStyle();
  const bool skipInner = style == kCricutStyleBlackout || style == kCricutStyleShadowBlackout;
  path_ = std::make_unique<LivarotPath>();
  for (const auto& contour : contours) {
    // In the two blackout styles contours of kind 2 are left out, so they cut nothing out of the
    // filled area.
    if (skipInner && contour->kind == 2) continue;
    AppendContour(*contour, placed);
  }
  path_->AppendClose();
  LivarotGraph raw;
  if (!path_->Flatten(kCricutLivarotTolerance) || !path_->AddToGraph(&raw, 0, false, true, false)) {
    path_.reset();
    return result;
  }
  // Under the even-odd rule an area inside two nested contours counts as outside, so an inner
  // contour makes a hole whatever its direction.
  if (result->BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false) != LivarotGraph::kOk) {
    result->Clear(0);
    path_.reset();
  }
  return result;
}

void CDW_CricutObjectLivarot::AppendEmContour(const TDW_CricutPath& contour) { AppendContour(contour, false); }

void CDW_CricutObjectLivarot::AppendPlacedContour(const TDW_CricutPath& contour) { AppendContour(contour, true); }

// Walks the points segment by segment. The kind of a segment's first point decides its type, and
// its last point is also the first of the next segment.
void CDW_CricutObjectLivarot::AppendContour(const TDW_CricutPath& contour, bool placed) {
  if (path_ == nullptr) return;
  const std::vector<TDW_CricutPoint>& points = contour.points;
  const std::size_t n = points.size();
  if (n == 0) return;
  const auto at = [&](std::size_t i, double& x, double& y) {
    x = placed ? points[i].x + offsetX_ : points[i].emX;
    y = placed ? points[i].y + offsetY_ : points[i].emY;
  };
  double px = 0, py = 0;
  at(0, px, py);
  path_->AppendMove(px, py);
  std::size_t i = 0;
  while (i + 1 < n) {
    const std::int32_t kind = points[i].kind;
    if (kind == TDW_CricutPoint::kCurve) {
      // A curve needs three more points; a contour that ends sooner keeps the segments added so
      // far.
      if (i + 3 >= n) break;
      double c1x, c1y, c2x, c2y, ex, ey;
      at(i, px, py);
      at(i + 1, c1x, c1y);
      at(i + 2, c2x, c2y);
      at(i + 3, ex, ey);
      // The path takes end tangents instead of control points, each three times the distance to
      // its control point. In one axis, points 0, 10, 20, 40 give tangents 30 and 60.
      path_->AppendCubic(ex, ey, 3 * (c1x - px), 3 * (c1y - py), 3 * (ex - c2x), 3 * (ey - c2y));
      i += 3;
    } else if (kind == TDW_CricutPoint::kLine) {
      double nx, ny;
      at(i + 1, nx, ny);
      path_->AppendLine(nx, ny);
      ++i;
    } else {
      // A stray control point: the walk goes on at the next line or curve point.
      ++i;
    }
  }
}

void CDW_CricutObjectLivarot::SetOutlineFromPath(const LivarotPath& path) {
  // Closes the open contour with a line if the pen is not back at its start, then stores it.
  // Clearing currentContour_ makes a second call do nothing, as when a close is followed by a move
  // or by the end of the path.
  const auto finish = [this]() {
    if (currentContour_ == nullptr) return;
    if (penX_ != pendingStartX_ || penY_ != pendingStartY_) LineTo(pendingStartX_, pendingStartY_);
    outlines_.push_back(std::move(pendingContour_));
    currentContour_ = nullptr;
    pending_ = false;
  };
  for (int i = 0; i < path.CommandCount(); ++i) {
    const LivarotPathCommand& c = path.Command(i);
    switch (c.Kind()) {
      case LivarotPathCommand::kMove:
        // A move while a contour is open keeps that contour: refitted paths carry no closes.
        finish();
        pendingContour_ = std::make_unique<TDW_CricutPath>();
        currentContour_ = pendingContour_.get();
        pending_ = true;
        penX_ = pendingStartX_ = c.x;
        penY_ = pendingStartY_ = c.y;
        break;
      case LivarotPathCommand::kLine:
        LineTo(c.x, c.y);
        break;
      case LivarotPathCommand::kCubic:
        // Reverses the tangents of AppendContour: from 0 to 40 with tangents 30 and 60 the control
        // points are 0 + 30 / 3 = 10 and 40 - 60 / 3 = 20. The pen must still be at the segment's
        // start here.
        CurveTo(penX_ + c.startTangentX / 3, penY_ + c.startTangentY / 3, c.x - c.endTangentX / 3,
                c.y - c.endTangentY / 3, c.x, c.y);
        break;
      case LivarotPathCommand::kClose:
        finish();
        break;
      default:
        break;
    }
  }
  finish();
}

bool CDW_CricutObjectLivarot::SetOutlineFromShape(LivarotGraph* shape) {
  if (shape == nullptr) return false;
  LivarotPath path;
  shape->ToPath(path);
  // The graph has only straight edges; refitting brings curves back within the tolerance. If
  // flattening fails, the straight edges are used as they are.
  if (path.FlattenWithMaxStep(kCricutLivarotTolerance)) path.Refit(kCricutLivarotTolerance);
  SetOutlineFromPath(path);
  return true;
}

// Null means there is no loaded path or the distance is out of range, while an empty graph is a
// valid result for an outline that encloses nothing.
std::unique_ptr<LivarotGraph> CDW_CricutObjectLivarot::OffsetOutline(double distance) {
  if (path_ == nullptr || path_->CommandCount() == 0) return nullptr;
  if (!std::isfinite(distance) || std::fabs(distance) > LivarotGraph::kMaxCoordinate) return nullptr;
  auto result = std::make_unique<LivarotGraph>();
  // An outline whose cleaned polygon has no edge encloses nothing: every attempt would be empty.
  if (shape_ == nullptr || shape_->EdgeCount() == 0) return result;
  // The offset starts from the curves in path_, not from the polygon in shape_, which only answers
  // whether there is anything to offset.
  LivarotGraph::OffsetOutline(*path_, kCricutOffsetFirstTolerance, distance, LivarotGraph::kJoinBevel, true,
                              *result);
  return result;
}
