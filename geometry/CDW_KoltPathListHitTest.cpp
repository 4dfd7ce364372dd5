// Path list hit tests: outline, stroke, nearest segment and node lookups for the canvas.
#include <cmath>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/TDW_PathHit.h"

namespace {

// Answers which path, segment or node of the list lies at or near a point. The path tests compare
// the given coordinates directly with the paths, while the node lookups first multiply theirs by
// 96 and share one candidate walk that applies the flags. FindNearestNode gathers its candidates
// through CollectNodesInRect and turns to the auxiliary path when that finds none. Path roles are
// a cache shared by these queries: one asked to skip inner contours calls MarkInnerPaths first if
// rolesStale is set, so a lookup can rewrite roles.
constexpr double kUnitsPerInch = 96.0;
constexpr double kOutlineTolerance = 4.0;
constexpr double kNodeHitRadius = 3.0;
constexpr double kNearestNodeReach = 6.0;

// Flags of the node lookups.
constexpr int kNodeEditing = 2;
constexpr int kNodeNoHandles = 4;
// Has no effect in PassesFilter when kNodeEditing is set, because that branch returns first.
constexpr int kNodeShownHandlesOnly = 8;
// The path tests use bit 1 for the same choice, so the two sets of flags can't be swapped.
constexpr int kNodeSkipInner = 0x10;
constexpr int kNodeSkipLast = 0x20;
constexpr int kNodeNearestSearch = 0x40;

bool PassesFilter(const CDW_KoltPathNode* n, int flags) {
  if ((flags & kNodeEditing) != 0) {
    if (n->selected != 0) return false;
    return !n->IsHandle() || (flags & kNodeNoHandles) == 0;
  }
  if (!n->IsHandle()) return true;
  if ((flags & kNodeNoHandles) != 0) return false;
  return (flags & kNodeShownHandlesOnly) == 0 || n->handleShown != 0;
}

// Calls visit(node) for every node the lookups may take, in contour and node order; visit
// returns false to stop.
template <typename Visit>
void ForEachCandidate(const std::vector<CDW_KoltPath*>& paths, int flags, Visit visit) {
  for (const CDW_KoltPath* p : paths) {
    if ((flags & kNodeSkipInner) != 0 && p->role == CDW_KoltPath::kRoleInner) continue;
    const int count = p->NodeCount();
    for (int i = 0; i < count; ++i) {
      const CDW_KoltPathNode* n = p->nodes[i];
      if (i == 0 && p->closed != 0) continue;  // its closing twin at the end stands for it
      // Index 0 of a closed contour is already skipped, so with this flag a closed contour of 5
      // nodes offers only indices 1 to 3.
      if (i == count - 1 && (flags & kNodeSkipLast) != 0) continue;
      if (n->visible == 0 || !PassesFilter(n, flags)) continue;
      if (!visit(p->nodes[i])) return;
    }
  }
}

}  // namespace

// An open path counts as hit when the point is within tolerance of it, and that ends the search;
// closed paths only add to the containment count.
bool CDW_KoltPathList::HitTestOutline(double x, double y, int flags) {
  const bool skipInner = (flags & 1) != 0;
  if (skipInner && rolesStale != 0) MarkInnerPaths();
  const double tolerance = (flags & 2) != 0 ? kOutlineTolerance + kLineHitExtra : kOutlineTolerance;
  int inside = 0;
  for (const CDW_KoltPath* p : paths) {
    if (skipInner && p->role == CDW_KoltPath::kRoleInner) continue;
    if (p->closed == 0) {
      if (p->HitTest(x, y, nullptr, tolerance, 0)) return true;
    } else if (p->ContainsPoint(x, y)) {
      ++inside;
    }
  }
  // Even-odd rule: a point in a hole is inside two contours and misses, but with bit 1 set the
  // hole isn't counted, the total is 1 and it hits.
  return inside % 2 == 1;
}

// The first path in list order that reports a hit wins, even if a later one is nearer.
bool CDW_KoltPathList::HitTestAnyPath(double x, double y, TDW_PathHit* hit, double tolerance, int flags) {
  if ((flags & 1) != 0 && rolesStale != 0) MarkInnerPaths();
  for (const CDW_KoltPath* p : paths)
    if (p->HitTest(x, y, hit, tolerance, flags)) return true;
  return false;
}

bool CDW_KoltPathList::HitTestDetail(double x, double y, TDW_PathHit* hit, double tolerance, int flags,
                                     double* distance) {
  const bool skipInner = (flags & 1) != 0;
  if (skipInner && rolesStale != 0) MarkInnerPaths();
  double best = 999999999;
  bool found = false;
  for (const CDW_KoltPath* p : paths) {
    if (skipInner && p->role == CDW_KoltPath::kRoleInner) continue;
    // Each path fills its own result, so a farther path can't overwrite the best hit already
    // handed to the caller.
    TDW_PathHit local;
    double d = 999999999;
    p->NearestHit(x, y, &local, tolerance, kLineHitExtra, &d);
    if (d < best) {
      best = d;
      found = true;
      if (hit != nullptr) hit->Assign(local);
      if (distance != nullptr) *distance = d;
      // Stops at the first path within tolerance; the auxiliary handle is therefore tried only
      // when no path came that close.
      if (d <= tolerance) return true;
    }
  }
  const CDW_KoltPathNode* handle = auxiliaryPath != nullptr ? auxiliaryPath->NodeAt(1) : nullptr;
  if (handle != nullptr && handle->IsHandle()) {
    double d = std::hypot(handle->x - x, handle->y - y);
    if (d <= tolerance && d < best) {
      if (hit != nullptr) {
        hit->kind = TDW_PathHit::kCubic;
        hit->nearestX = handle->x;
        hit->nearestY = handle->y;
      }
      if (distance != nullptr) *distance = d;
      return true;
    }
  }
  if (found && distance != nullptr) *distance = best;
  // Can be true for a path beyond the tolerance, so callers that need closeness must check the
  // distance.
  return found;
}

// Appends to the caller's vector without clearing it; the result is the total size, including
// entries that were there before.
int CDW_KoltPathList::CollectNodesInRect(double x, double y, double w, double h,
                                         std::vector<CDW_KoltPathNode*>& nodes, int flags) {
  if ((flags & kNodeSkipInner) != 0 && rolesStale != 0) MarkInnerPaths();
  const double left = x * kUnitsPerInch, top = y * kUnitsPerInch;
  const double width = w * kUnitsPerInch, height = h * kUnitsPerInch;
  ForEachCandidate(paths, flags, [&](CDW_KoltPathNode* n) {
    if (n->IsInRect(left, top, width, height)) nodes.push_back(n);
    return true;
  });
  return static_cast<int>(nodes.size());
}

CDW_KoltPathNode* CDW_KoltPathList::NodeAtPoint(double x, double y, int flags) {
  if ((flags & kNodeSkipInner) != 0 && rolesStale != 0) MarkInnerPaths();
  const double px = x * kUnitsPerInch, py = y * kUnitsPerInch;
  CDW_KoltPathNode* found = nullptr;
  ForEachCandidate(paths, flags, [&](CDW_KoltPathNode* n) {
    // A square test, not a circle: for x = 1 the centre is 96, so a node at 98.5 can match and one
    // at 99.5 can't. The first match in walk order is returned.
    if (std::fabs(n->x - px) <= kNodeHitRadius && std::fabs(n->y - py) <= kNodeHitRadius) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

CDW_KoltPathNode* CDW_KoltPathList::FindNearestNode(double x, double y, int flags, double* distance) {
  // Divided by 96 because CollectNodesInRect scales its rectangle up again.
  const double r = (kLineHitExtra + kNearestNodeReach) / kUnitsPerInch;
  std::vector<CDW_KoltPathNode*> candidates;
  CollectNodesInRect(x - r, y - r, 2 * r, 2 * r, candidates, flags | kNodeNearestSearch);
  const double px = x * kUnitsPerInch, py = y * kUnitsPerInch;
  CDW_KoltPathNode* best = nullptr;
  double bestDistance = 0;
  for (CDW_KoltPathNode* n : candidates) {
    double d = std::hypot(n->x - px, n->y - py);
    // The strict comparison keeps the earlier node when two are equally far.
    if (best == nullptr || d < bestDistance) {
      best = n;
      bestDistance = d;
    }
  }
  if (best != nullptr) {
    if (distance != nullptr) *distance = bestDistance;
    return best;
  }
  // Bit 4 is also kNodeNoHandles, so a search that excludes handles never falls back to one.
  if ((flags & 4) != 0 || auxiliaryPath == nullptr) return nullptr;
  // With bit 8 the fallback needs the last node of the first path to be selected.
  if ((flags & 8) != 0) {
    const CDW_KoltPath* first = PathAt(0);
    const CDW_KoltPathNode* last = first != nullptr ? first->LastNode() : nullptr;
    if (last == nullptr || last->selected == 0) return nullptr;
  }
  CDW_KoltPathNode* handle = auxiliaryPath->NodeAt(1);
  if (handle == nullptr || !handle->IsHandle()) return nullptr;
  // No reach limit applies to this handle, so the distance may be far larger than for a collected
  // node.
  if (distance != nullptr) *distance = std::hypot(handle->x - px, handle->y - py);
  return handle;
}
