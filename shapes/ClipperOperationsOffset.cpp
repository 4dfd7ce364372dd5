#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperations.h"
#include "shapes/ClipperOperationsSupport.h"

namespace {

using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double kOffsetArcTolerance = 0.25;
// Round joins emit points per full turn in proportion to sqrt(distance / arc tolerance); past
// these the tolerance grows so that a huge distance or a huge outline cannot make the output
// (and the time) explode. Below them the tolerance is the usual 0.25.
constexpr double kOffsetMaxStepsPerTurn = 20000;
constexpr double kOffsetPointBudget = 4e7;
// The joined outlines of neighbouring edges cross each other, which the estimate of the sweep's
// work does not count: the offset gets a smaller budget than a plain sweep.
constexpr double kOffsetSweepBudget = 2e8;

ClipperLib::JoinType OffsetJoinOf(std::int32_t kind) {
  switch (kind) {
    case TDW_ClipperOptions::kJoinSquare:
      return ClipperLib::jtSquare;
    case TDW_ClipperOptions::kJoinRound:
      return ClipperLib::jtRound;
    default:
      return ClipperLib::jtMiter;
  }
}

double OffsetMaxAbs(const Paths& paths) {
  double m = 0;
  for (const Path& path : paths)
    for (const ClipperLib::IntPoint& p : path)
      m = std::max({m, std::fabs(static_cast<double>(p.X)), std::fabs(static_cast<double>(p.Y))});
  return m;
}

std::size_t OffsetPointCount(const Paths& paths) {
  std::size_t n = 0;
  for (const Path& path : paths) n += path.size();
  return n;
}

// The offset engine for the sets, or false when the distance, the miter limit or the size of the
// result would leave what Clipper holds.
bool OffsetExecute(const Paths& closedSet, const Paths& openSet, const TDW_ClipperOptions& options, double delta,
                   ClipperLib::PolyTree* tree, Paths* paths) {
  if (!std::isfinite(delta) || !std::isfinite(options.miterLimit)) return false;
  // A miter reaches at most max(limit, 2) times the distance from the outline.
  const double reach = std::fabs(delta) * std::max(options.miterLimit, 2.0) + 2.0;
  const double extent = std::max(OffsetMaxAbs(closedSet), OffsetMaxAbs(openSet));
  if (extent + reach > kolt_clipper::kMaxClipperUnits) return false;
  const double points = static_cast<double>(OffsetPointCount(closedSet) + OffsetPointCount(openSet));
  const double steps = std::clamp(kOffsetPointBudget / std::max(points, 1.0), 64.0, kOffsetMaxStepsPerTurn);
  // steps = pi / acos(1 - tolerance / |delta|), about pi * sqrt(|delta| / (2 tolerance)).
  const double floorTolerance = std::fabs(delta) * (M_PI / steps) * (M_PI / steps) / 2;
  const double tolerance = std::max(kOffsetArcTolerance, floorTolerance);
  // Points per full turn of a round join at that tolerance; the sweep over the joined outlines is
  // refused past the budget (a long spiky outline would keep Clipper busy for minutes).
  const double roundSteps = options.joinKind == TDW_ClipperOptions::kJoinRound && std::fabs(delta) > tolerance
                                ? M_PI / std::acos(1 - tolerance / std::fabs(delta))
                                : 0.0;
  const double visits = kolt_clipper::OffsetSweepVisits(closedSet, delta, roundSteps) +
                        kolt_clipper::OffsetSweepVisits(openSet, delta, roundSteps);
  if (visits > kOffsetSweepBudget) return false;
  try {
    ClipperLib::ClipperOffset offset(options.miterLimit, tolerance);
    const ClipperLib::JoinType join = OffsetJoinOf(options.joinKind);
    offset.AddPaths(closedSet, join, ClipperLib::etClosedPolygon);
    offset.AddPaths(openSet, join, ClipperLib::etOpenButt);
    if (tree != nullptr) offset.Execute(*tree, delta);
    if (paths != nullptr) offset.Execute(*paths, delta);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

CDW_KoltObjectShape* ClipperOffsetObject(const CDW_KoltObject* object, const TDW_ClipperOptions& options) {
  if (object == nullptr) return nullptr;
  Paths closed, open;
  if (!ClipperSplitContours(object, closed, open, options)) return nullptr;
  kolt_clipper::CollapseDuplicateContours(closed);
  if (kolt_clipper::TooManyCrossings({&closed}, {})) return nullptr;
  if (!kolt_clipper::SimplifyAndClean(closed)) return nullptr;
  const double delta = options.distance * kolt_clipper::kScale;
  Paths result;
  if (!OffsetExecute(closed, open, options, delta, nullptr, &result)) return nullptr;
  Paths inverse;
  if (options.extraOutline == TDW_ClipperOptions::kExtraInverseOffset &&
      !OffsetExecute(closed, open, options, -delta, nullptr, &inverse))
    return nullptr;
  CDW_KoltObjectShape* shape = ClipperShapeFromPaths(result, {}, options);
  if (options.extraOutline == TDW_ClipperOptions::kExtraOwnContours) {
    CDW_KoltPathList* list = object->GetEffectivePathList(options.pathListSelector);
    std::int32_t style = kStyleNormal;
    object->GetStyle(style);
    const bool outerOnly = options.outerContoursOnly || style == kStyleBlackout || style == kStyleShadowBlackout;
    for (const CDW_KoltPath* contour : list->paths) {
      if (contour == nullptr || (outerOnly && contour->role == CDW_KoltPath::kRoleInner)) continue;
      CDW_KoltPath* copy = contour->CloneFromLocalPoints();
      copy->RecomputeBounds();
      shape->GetPathList()->AppendPath(copy);
    }
  } else if (options.extraOutline == TDW_ClipperOptions::kExtraInverseOffset) {
    for (const Path& path : inverse) ClipperAppendContour(path, *shape, options, true);
  }
  shape->GetPathList()->UpdateBounds();
  return shape;
}

CDW_KoltObjectShape* ClipperOffsetPaths(const ClipperLib::Paths& closedSet, const ClipperLib::Paths& openSet,
                                        const std::vector<std::int32_t>& tags, const TDW_ClipperOptions& options) {
  ClipperLib::PolyTree tree;
  if (!OffsetExecute(closedSet, openSet, options, options.distance * kolt_clipper::kScale, &tree, nullptr))
    return nullptr;
  Paths closed;
  ClipperLib::ClosedPathsFromPolyTree(tree, closed);
  CDW_KoltObjectShape* shape = ClipperShapeFromPaths(closed, {}, options);
  shape->SetTags(tags);
  return shape;
}
