#include "shapes/CDW_KoltObjectLivarot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/TDW_BezierSegment.h"

namespace {

// A cubic whose end anchor lies this close (in x and in y) to its start and both handles adds
// nothing to the outline in curve mode.
constexpr double kLivarotObjectZeroCubic = 0.1;
constexpr double kLivarotObjectFineTolerance = 0.03;
constexpr double kLivarotObjectCoarseTolerance = 0.2;
constexpr double kLivarotObjectDefaultSimplify = 0.01;
constexpr double kLivarotObjectFlatCubic = 0.01;

// What the engine snaps exactly; beyond it (or not finite) a contour never reaches a sweep.
bool LivarotObjectCoordinateUsable(double v) {
  return std::isfinite(v) && std::fabs(v) <= LivarotGraph::kMaxCoordinate;
}

bool LivarotObjectContourUsable(const CDW_KoltPath& contour, bool savedPoints) {
  for (const CDW_KoltPathNode* node : contour.nodes) {
    const double x = savedPoints ? node->localX : node->x;
    const double y = savedPoints ? node->localY : node->y;
    if (!LivarotObjectCoordinateUsable(x) || !LivarotObjectCoordinateUsable(y)) return false;
  }
  return true;
}

// Rounds of halving the fit tolerance before a simplified contour that strays gives way to its
// source.
constexpr int kLivarotObjectRefitRounds = 4;
// Sampling of the tolerance check relative to the tolerance: chords within 1/16, steps of 1/4.
constexpr double kLivarotObjectCheckSampling = 1.0 / 16;
// Beyond this many samples an outline is too fine for the check and is taken as fitted.
constexpr int kLivarotObjectCheckMaxPoints = 4000000;

struct LivarotObjectCellHash {
  std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& cell) const {
    // Unsigned, so that far cells wrap instead of overflowing.
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(cell.first) * 73856093u ^
                                      static_cast<std::uint64_t>(cell.second) * 19349663u);
  }
};

double LivarotObjectSegmentDistance(const LivarotPolylinePoint& p, const LivarotPolylinePoint& a,
                                    const LivarotPolylinePoint& b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double length = vx * vx + vy * vy;
  double t = length > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / length : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * vx - p.x, a.y + t * vy - p.y);
}

// True when every sample of `from` lies within limit of the polyline of `to`; both are sampled
// in steps far below the limit, so a grid of cells twice the limit finds the near segments.
bool LivarotObjectSamplesWithin(const LivarotPath& from, const LivarotPath& to, double limit, double cell) {
  std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::vector<int>, LivarotObjectCellHash> grid;
  // Clamped far inside the integer range, so that neighbouring cells never overflow either.
  const auto index = [cell](double v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(v / cell), -1e15, 1e15));
  };
  const auto cellOf = [index](double x, double y) {
    return std::pair<std::int64_t, std::int64_t>(index(x), index(y));
  };
  for (int i = 1; i < to.PointCount(); ++i) {
    const LivarotPolylinePoint p = to.Point(i);
    if (p.kind == LivarotPolylinePoint::kStart) continue;
    const LivarotPolylinePoint q = to.Point(i - 1);
    grid[cellOf(q.x, q.y)].push_back(i);
  }
  for (int k = 0; k < from.PointCount(); ++k) {
    const LivarotPolylinePoint p = from.Point(k);
    const auto [cx, cy] = cellOf(p.x, p.y);
    bool near = to.PointCount() == 1 && std::hypot(to.Point(0).x - p.x, to.Point(0).y - p.y) <= limit;
    for (std::int64_t dx = -1; dx <= 1 && !near; ++dx) {
      for (std::int64_t dy = -1; dy <= 1 && !near; ++dy) {
        const auto it = grid.find({cx + dx, cy + dy});
        if (it == grid.end()) continue;
        for (int i : it->second) {
          if (LivarotObjectSegmentDistance(p, to.Point(i - 1), to.Point(i)) <= limit) {
            near = true;
            break;
          }
        }
      }
    }
    if (!near) return false;
  }
  return true;
}

// Whether the simplified outline and its source lie within the tolerance of each other both ways
// (their paths are flattened here; the source's commands stay).
bool LivarotObjectOutlinesWithin(LivarotPath& source, LivarotPath& simplified, double tolerance) {
  const double sampling = tolerance * kLivarotObjectCheckSampling;
  if (!source.FlattenWithMaxStep(sampling) || !simplified.FlattenWithMaxStep(sampling)) return true;
  if (source.PointCount() > kLivarotObjectCheckMaxPoints || simplified.PointCount() > kLivarotObjectCheckMaxPoints)
    return true;
  if (source.PointCount() == 0 || simplified.PointCount() == 0) return true;
  // The chords lie up to one sampling step inside the curves.
  const double limit = tolerance - sampling;
  const double cell = 2 * tolerance;
  return LivarotObjectSamplesWithin(source, simplified, limit, cell) &&
         LivarotObjectSamplesWithin(simplified, source, limit, cell);
}

bool LivarotObjectNear(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kLivarotObjectZeroCubic && std::fabs(ay - by) <= kLivarotObjectZeroCubic;
}

}  // namespace

CDW_KoltObjectLivarot::CDW_KoltObjectLivarot() { ResetUnitFactor(); }

CDW_KoltObjectLivarot::~CDW_KoltObjectLivarot() = default;

CDW_KoltObject* CDW_KoltObjectLivarot::NewSameKind() const { return new CDW_KoltObjectLivarot; }

void CDW_KoltObjectLivarot::CollectSourceContours(const CDW_KoltObject& object,
                                                  std::vector<const CDW_KoltPath*>& out) const {
  const CDW_KoltPathList* list =
      (buildFlags_ & kBuildEffectOutline) != 0 ? object.GetEffectivePathList(0xFFFF) : object.GetPathList();
  if (list == nullptr) return;
  std::int32_t style = kStyleNormal;
  object.GetStyle(style);
  const bool skipHoles = style == kStyleBlackout || style == kStyleShadowBlackout;
  for (const CDW_KoltPath* contour : list->paths) {
    if (contour == nullptr || contour->nodes.empty()) continue;
    if (skipHoles && contour->role == CDW_KoltPath::kRoleInner) continue;
    out.push_back(contour);
  }
}

void CDW_KoltObjectLivarot::AddContourToPath(const CDW_KoltPath& contour, LivarotPath& path) const {
  const bool saved = curveMode_;
  const auto px = [saved](const CDW_KoltPathNode* n) { return saved ? n->localX : n->x; };
  const auto py = [saved](const CDW_KoltPathNode* n) { return saved ? n->localY : n->y; };
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  const std::size_t count = nodes.size();
  if (count == 0) return;
  double sx = px(nodes[0]);
  double sy = py(nodes[0]);
  path.AppendMove(sx, sy);
  std::size_t i = 1;
  while (i < count) {
    const CDW_KoltPathNode* node = nodes[i];
    if (node->IsAnchor()) {
      sx = px(node);
      sy = py(node);
      path.AppendLine(sx, sy);
      ++i;
      continue;
    }
    // A handle starts handle, handle, anchor; a broken run is skipped node by node.
    if (i + 2 >= count || !nodes[i + 1]->IsHandle() || !nodes[i + 2]->IsAnchor()) {
      ++i;
      continue;
    }
    const CDW_KoltPathNode* h1 = nodes[i];
    const CDW_KoltPathNode* h2 = nodes[i + 1];
    const CDW_KoltPathNode* end = nodes[i + 2];
    const double ex = px(end), ey = py(end);
    const bool degenerate = saved && LivarotObjectNear(ex, ey, sx, sy) &&
                            LivarotObjectNear(ex, ey, px(h1), py(h1)) && LivarotObjectNear(ex, ey, px(h2), py(h2));
    if (!degenerate) {
      path.AppendCubic(ex, ey, 3 * (px(h1) - sx), 3 * (py(h1) - sy), 3 * (ex - px(h2)), 3 * (ey - py(h2)));
    }
    sx = ex;
    sy = ey;
    i += 3;
  }
  if (contour.closed != 0) path.AppendClose();
}

bool CDW_KoltObjectLivarot::BuildFromObject(const CDW_KoltObject* object, std::int32_t flags) {
  buildFlags_ = flags;
  if (object == nullptr) return false;
  curveMode_ = (flags & kBuildSavedPoints) != 0;
  MergeTagsFrom(*object);
  livarotShape_ = BuildShape(object, true, kLivarotObjectFineTolerance);
  LivarotPath outline;
  livarotShape_->ToPath(outline);
  AppendLivarotPath(outline);
  return true;
}

std::unique_ptr<LivarotGraph> CDW_KoltObjectLivarot::BuildShape(const CDW_KoltObject* object, bool convert,
                                                                double tolerance) {
  auto result = std::make_unique<LivarotGraph>();
  if (object == nullptr) return result;
  std::vector<const CDW_KoltPath*> contours;
  CollectSourceContours(*object, contours);
  if (contours.empty()) return result;
  livarotPath_ = std::make_unique<LivarotPath>();
  for (const CDW_KoltPath* contour : contours) {
    // One refused contour refuses the outline: a part of it would be a different shape.
    if (!LivarotObjectContourUsable(*contour, curveMode_)) {
      livarotPath_->ClearCommands();
      return result;
    }
    AddContourToPath(*contour, *livarotPath_);
  }
  LivarotGraph raw;
  if (!livarotPath_->Flatten(convert ? tolerance : 1.0) ||
      !livarotPath_->FlattenWithMaxStep(kLivarotObjectCoarseTolerance)) {
    return result;
  }
  livarotPath_->Refit(kLivarotObjectCoarseTolerance);
  if (!livarotPath_->AddToGraph(&raw, 0, false, true, false)) return result;
  if (result->BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false) != LivarotGraph::kOk) result->Clear(0);
  return result;
}

void CDW_KoltObjectLivarot::AppendLivarotPath(const LivarotPath& path) {
  CDW_KoltPathList* list = GetPathList();
  double cx = 0, cy = 0;
  for (int i = 0; i < path.CommandCount(); ++i) {
    const LivarotPathCommand& c = path.Command(i);
    switch (c.Kind()) {
      case LivarotPathCommand::kMove:
        list->MoveTo(c.x, c.y, CDW_KoltPathList::kEndCloseIfEndsMeet);
        break;
      case LivarotPathCommand::kLine:
        list->LineTo(c.x, c.y);
        break;
      case LivarotPathCommand::kCubic:
        list->CurveTo(cx + c.startTangentX / 3, cy + c.startTangentY / 3, c.x - c.endTangentX / 3,
                      c.y - c.endTangentY / 3, c.x, c.y);
        break;
      case LivarotPathCommand::kClose:
        list->EndPath(CDW_KoltPathList::kEndClose);
        continue;
      default:
        continue;
    }
    cx = c.x;
    cy = c.y;
  }
  list->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
}

bool CDW_KoltObjectLivarot::LoadFromShape(LivarotGraph* shape, bool simplify, double tolerance) {
  if (shape == nullptr) return false;
  LivarotPath path;
  shape->ToPath(path);
  if (simplify && path.FlattenWithMaxStep(tolerance)) path.Refit(tolerance);
  AppendLivarotPath(path);
  return true;
}

bool CDW_KoltObjectLivarot::LoadFromPath(const LivarotPath* path) {
  if (path == nullptr) return false;
  AppendLivarotPath(*path);
  return true;
}

bool CDW_KoltObjectLivarot::BuildSimplified(const CDW_KoltObject* object, double tolerance) {
  if (object == nullptr) return true;
  if (!(tolerance > 0) || !std::isfinite(tolerance)) tolerance = kLivarotObjectDefaultSimplify;
  std::vector<const CDW_KoltPath*> contours;
  CollectSourceContours(*object, contours);
  for (const CDW_KoltPath* source : contours) {
    // A contour the engine cannot take stays as it is rather than vanishing from the outline.
    if (!LivarotObjectContourUsable(*source, curveMode_)) {
      GetPathList()->AppendPath(source->Clone(0));
      continue;
    }
    LivarotPath path;
    AddContourToPath(*source, path);
    if (!path.Flatten(kLivarotObjectFineTolerance) || !path.FlattenWithMaxStep(tolerance)) continue;
    path.Refit(tolerance);
    LivarotPath drawn;
    CDW_KoltPath* contour = ContourOfRefit(path, drawn);
    // The fit only sees the sampled points: a cubic may bulge between them, or the samples may
    // cut inside a curve. Such an outline is refitted tighter until it stays within the tolerance.
    LivarotPath dense;
    AddContourToPath(*source, dense);
    double fit = tolerance;
    for (int round = 0; contour != nullptr && !LivarotObjectOutlinesWithin(dense, drawn, tolerance); ++round) {
      delete contour;
      contour = nullptr;
      if (round == kLivarotObjectRefitRounds) {
        contour = source->Clone(0);
        break;
      }
      fit /= 2;
      LivarotPath tighter;
      AddContourToPath(*source, tighter);
      if (!tighter.FlattenWithMaxStep(fit)) break;
      tighter.Refit(fit);
      drawn.ClearCommands();
      contour = ContourOfRefit(tighter, drawn);
    }
    if (contour == nullptr) continue;
    contour->RecomputeBounds();
    GetPathList()->AppendPath(contour);
  }
  GetPathList()->UpdateBounds();
  return true;
}

CDW_KoltPath* CDW_KoltObjectLivarot::ContourOfRefit(const LivarotPath& path, LivarotPath& drawn) {
  auto* contour = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  double cx = 0, cy = 0;
  for (int i = 0; i < path.CommandCount(); ++i) {
    const LivarotPathCommand& c = path.Command(i);
    switch (c.Kind()) {
      case LivarotPathCommand::kMove:
        // One contour in, one sub-path out: a later move carries on as a line.
        if (contour->nodes.empty()) {
          contour->MoveTo(c.x, c.y);
          drawn.AppendMove(c.x, c.y);
        } else {
          contour->LineTo(c.x, c.y);
          drawn.AppendLine(c.x, c.y);
        }
        break;
      case LivarotPathCommand::kLine:
        contour->LineTo(c.x, c.y);
        drawn.AppendLine(c.x, c.y);
        break;
      case LivarotPathCommand::kCubic: {
        TDW_BezierSegment segment;
        segment.Set(cx, cy, cx + c.startTangentX / 3, cy + c.startTangentY / 3, c.x - c.endTangentX / 3,
                    c.y - c.endTangentY / 3, c.x, c.y);
        if (segment.IsFlat(kLivarotObjectFlatCubic)) {
          contour->LineTo(c.x, c.y);
          drawn.AppendLine(c.x, c.y);
        } else {
          contour->CurveTo(segment.p1.x, segment.p1.y, segment.p2.x, segment.p2.y, c.x, c.y);
          drawn.AppendCubic(c.x, c.y, c.startTangentX, c.startTangentY, c.endTangentX, c.endTangentY);
        }
        break;
      }
      case LivarotPathCommand::kClose:
        contour->Close();
        drawn.AppendClose();
        continue;
      default:
        continue;
    }
    cx = c.x;
    cy = c.y;
  }
  if (contour->nodes.empty()) {
    delete contour;
    return nullptr;
  }
  return contour;
}

std::unique_ptr<LivarotGraph> CDW_KoltObjectLivarot::OffsetShape(double distance, std::int32_t join) {
  auto result = std::make_unique<LivarotGraph>();
  if (livarotPath_ == nullptr || livarotPath_->CommandCount() == 0) return result;
  LivarotGraph::OffsetOutline(*livarotPath_, kLivarotObjectFineTolerance, distance, join, false, *result);
  return result;
}
