#include "shapes/CDW_KoltObjectLivarot.h"

#include <cmath>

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
    auto* contour = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
    double cx = 0, cy = 0;
    for (int i = 0; i < path.CommandCount(); ++i) {
      const LivarotPathCommand& c = path.Command(i);
      switch (c.Kind()) {
        case LivarotPathCommand::kMove:
          // One contour in, one sub-path out: a later move carries on as a line.
          if (contour->nodes.empty()) {
            contour->MoveTo(c.x, c.y);
          } else {
            contour->LineTo(c.x, c.y);
          }
          break;
        case LivarotPathCommand::kLine:
          contour->LineTo(c.x, c.y);
          break;
        case LivarotPathCommand::kCubic: {
          TDW_BezierSegment segment;
          segment.Set(cx, cy, cx + c.startTangentX / 3, cy + c.startTangentY / 3, c.x - c.endTangentX / 3,
                      c.y - c.endTangentY / 3, c.x, c.y);
          if (segment.IsFlat(kLivarotObjectFlatCubic)) {
            contour->LineTo(c.x, c.y);
          } else {
            contour->CurveTo(segment.p1.x, segment.p1.y, segment.p2.x, segment.p2.y, c.x, c.y);
          }
          break;
        }
        case LivarotPathCommand::kClose:
          contour->Close();
          continue;
        default:
          continue;
      }
      cx = c.x;
      cy = c.y;
    }
    if (contour->nodes.empty()) {
      delete contour;
      continue;
    }
    contour->RecomputeBounds();
    GetPathList()->AppendPath(contour);
  }
  GetPathList()->UpdateBounds();
  return true;
}

std::unique_ptr<LivarotGraph> CDW_KoltObjectLivarot::OffsetShape(double distance, std::int32_t join) {
  auto result = std::make_unique<LivarotGraph>();
  if (livarotPath_ == nullptr || livarotPath_->CommandCount() == 0) return result;
  LivarotGraph::OffsetOutline(*livarotPath_, kLivarotObjectFineTolerance, distance, join, false, *result);
  return result;
}
