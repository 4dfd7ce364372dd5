/*
 * Keeps an ordered set of contours with the union of their boxes, and builds new contours one at a
 * time. Builder calls extend currentPath until FinishCurrent closes it as asked and hands it to
 * AppendPath, or leaves it to the caller; starting another contour or shape finishes the previous
 * one first. In an owning list, appending or removing a contour adjusts the union and marks the
 * inner roles stale, and the owner object is told once the change is complete. A reference list
 * shares contour pointers with other lists, so removal there drops the pointer without deleting
 * the contour.
 */
#include "geometry/CDW_KoltPathList.h"

#include <algorithm>

#include "geometry/CDW_KoltPath.h"

namespace {


void CopyBox(const double from[4], double to[4]) { std::copy(from, from + 4, to); }

void WidenBox(double box[4], const double by[4]) {
  box[0] = std::min(box[0], by[0]);
  box[1] = std::min(box[1], by[1]);
  box[2] = std::max(box[2], by[2]);
  box[3] = std::max(box[3], by[3]);
}

bool IsZeroBox(const double box[4]) { return box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0; }

}  // namespace

CDW_KoltPathList::CDW_KoltPathList(CDW_KoltPathListOwner* ownerObject) : owner(ownerObject) {}

CDW_KoltPathList::CDW_KoltPathList(CDW_KoltPathListOwner* ownerObject, bool reference)
    : isReference(reference ? 1 : 0), owner(ownerObject) {}

// No virtual call is needed here: ClearContours reads isReference, which still holds when the
// derived part of a reference list is already gone.
CDW_KoltPathList::~CDW_KoltPathList() { ClearContours(); }

void CDW_KoltPathList::ClearContours() {
  if (isReference == 0) {
    // Last made, first freed: the pools then hand the slots out again in the order they were made
    // (neighbours in memory), not backwards.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
      // The contour under construction may also be listed. Forgetting it here keeps the delete
      // after the loop from freeing it a second time.
      if (*it == currentPath) currentPath = nullptr;
      delete *it;
    }
  }
  paths.clear();
  // This runs for a reference list as well: the listed contours are not its own, but one under
  // construction is.
  delete currentPath;
  currentPath = nullptr;
}

void CDW_KoltPathList::Clear() {
  ClearContours();
  rolesStale = 1;
  std::fill(pointBounds, pointBounds + 4, 0.0);
  std::fill(curveBounds, curveBounds + 4, 0.0);
}

void CDW_KoltPathList::NotifyOwner() {
  // A reference list holds contours of other lists, so its changes say nothing about the bounds of
  // its own owner object.
  if (owner != nullptr && isReference == 0) owner->UpdateBoundsFromPaths();
}

void CDW_KoltPathList::WidenBoundsBy(const CDW_KoltPath* contour) {
  // Called after the contour was added, so a size of 1 means it is the first. Its box then
  // replaces the old union; widening the initial zero box with a contour from 100 to 200 would
  // give 0 to 200.
  if (paths.size() == 1) {
    CopyBox(contour->pointBounds, pointBounds);
    CopyBox(contour->curveBounds, curveBounds);
    return;
  }
  // A box of four zeros is taken as no extent and must not pull the union to the origin.
  if (IsZeroBox(contour->pointBounds)) return;
  WidenBox(pointBounds, contour->pointBounds);
  WidenBox(curveBounds, contour->curveBounds);
}

void CDW_KoltPathList::RebuildBounds(bool zeroIfEmpty) {
  if (paths.empty()) {
    if (zeroIfEmpty) {
      std::fill(pointBounds, pointBounds + 4, 0.0);
      std::fill(curveBounds, curveBounds + 4, 0.0);
    }
    return;
  }
  // Starts again from the first contour, so unlike WidenBoundsBy the union can also shrink. It
  // trusts the boxes stored in the contours and does not recompute them.
  CopyBox(paths.front()->pointBounds, pointBounds);
  CopyBox(paths.front()->curveBounds, curveBounds);
  for (size_t i = 1; i < paths.size(); ++i) {
    WidenBox(pointBounds, paths[i]->pointBounds);
    WidenBox(curveBounds, paths[i]->curveBounds);
  }
}

// Deletes the contour, so the caller's pointer is dead after a true result. A contour that is not
// listed here is left alone and gives false.
bool CDW_KoltPathList::RemovePath(CDW_KoltPath* contour) {
  auto it = std::find(paths.begin(), paths.end(), contour);
  if (contour == nullptr || it == paths.end()) return false;
  paths.erase(it);
  if (contour == currentPath) currentPath = nullptr;
  delete contour;
  RebuildBounds(true);
  rolesStale = 1;
  NotifyOwner();
  return true;
}

bool CDW_KoltPathList::RemovePathAt(int index) {
  CDW_KoltPath* contour = PathAt(index);
  // RemovePath is virtual, so on a reference list this drops the entry without deleting the
  // contour.
  return contour != nullptr && RemovePath(contour);
}

void CDW_KoltPathList::RemoveInnerPaths() {
  // The roles decide what gets deleted, so they are brought up to date first. The survivors keep
  // their order.
  if (rolesStale != 0) MarkInnerPaths();
  std::vector<CDW_KoltPath*> kept;
  kept.reserve(paths.size());
  for (CDW_KoltPath* p : paths) {
    if (p->role == CDW_KoltPath::kRoleInner) {
      if (p == currentPath) currentPath = nullptr;
      delete p;
    } else {
      kept.push_back(p);
    }
  }
  paths.swap(kept);
}

void CDW_KoltPathList::AppendPath(CDW_KoltPath* contour) {
  if (contour == nullptr) return;
  // Leading handles go first, so that the contour is in its final form when its box joins the
  // union.
  contour->DropLeadingHandles();
  // The two links are separate, so a contour collected into a reference list still knows the list
  // that owns it.
  if (isReference != 0) {
    contour->referenceList = this;
  } else {
    contour->ownerList = this;
  }
  paths.push_back(contour);
  rolesStale = 1;
  WidenBoundsBy(contour);
}

int CDW_KoltPathList::AppendCopiesOf(const CDW_KoltPathList* other, int flags) {
  if (other == nullptr) return 0;
  paths.reserve(paths.size() + other->paths.size());
  for (const CDW_KoltPath* p : other->paths) AppendPath(p->Clone(flags & (kCopySkipInner | kCopyResetLocal)));
  // This looks at the whole list, so contours that were here before the copy can go too. Each
  // AppendPath has marked the roles stale, which makes the removal classify old and new contours
  // together.
  if ((flags & kCopySkipInner) != 0) RemoveInnerPaths();
  rolesStale = 1;
  NotifyOwner();
  // The count is that of the source list, even if inner contours were dropped afterwards.
  return other->PathCount();
}

bool CDW_KoltPathList::AppendCopyOfPathAt(const CDW_KoltPathList* other, int index, int flags) {
  if (other == nullptr) return false;
  const CDW_KoltPath* source = other->PathAt(index);
  CDW_KoltPath* copy = source != nullptr ? source->Clone(flags & (kCopySkipInner | kCopyResetLocal)) : nullptr;
  // With an index out of range copy is null and AppendPath ignores it; the steps below still run
  // and the result is false.
  AppendPath(copy);
  if ((flags & kCopySkipInner) != 0) RemoveInnerPaths();
  rolesStale = 1;
  NotifyOwner();
  return copy != nullptr;
}

CDW_KoltPath* CDW_KoltPathList::PathAt(int index) const {
  if (index < 0 || index >= PathCount()) return nullptr;
  return paths[index];
}

void CDW_KoltPathList::Compact() { std::erase(paths, nullptr); }

void CDW_KoltPathList::SetFirstPathMark(int value) {
  if (!paths.empty()) paths.front()->tailMarkFlags = value;
}

// ---- builders ----

void CDW_KoltPathList::FinishCurrent(int mode) {
  CDW_KoltPath* contour = currentPath;
  if (contour == nullptr) return;
  // Cleared before the contour is passed on, so later builder calls cannot extend it and it has
  // just one holder.
  currentPath = nullptr;
  // The contour is complete: its node list keeps no room to grow, which an import of a traced
  // page would otherwise hold for every one of its contours.
  contour->nodes.shrink_to_fit();
  // The first matching bit wins: mode 5 (close and detach) closes the contour and lists it,
  // without detaching. Mode 0 lists it as it is, open or not.
  if ((mode & kEndClose) != 0) {
    contour->Close();
  } else if ((mode & kEndCloseIfEndsMeet) != 0) {
    contour->CloseIfEndsMeet();
  } else if ((mode & kEndDetach) != 0) {
    return;  // the caller holds the contour from now on
  }
  AppendPath(contour);
  NotifyOwner();
}

// mode says how to end the previous contour, not the new one. The returned contour still belongs
// to the list.
CDW_KoltPath* CDW_KoltPathList::MoveTo(double x, double y, int mode) {
  FinishCurrent(mode);
  currentPath = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  currentPath->MoveTo(x, y);
  return currentPath;
}

// The node goes to the new contour. With a null node the contour stays empty, and LineTo and
// CurveTo then do nothing until it gets a first point.
CDW_KoltPath* CDW_KoltPathList::BeginPathAt(CDW_KoltPathNode* node, int mode) {
  FinishCurrent(mode);
  currentPath = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  if (node != nullptr) currentPath->AppendFirstNode(node);
  return currentPath;
}

void CDW_KoltPathList::LineTo(double x, double y) {
  // Without a contour the first line becomes a start point, so LineTo alone can begin an outline.
  if (currentPath == nullptr) {
    MoveTo(x, y, kEndCloseIfEndsMeet);
  } else if (currentPath->NodeCount() > 0) {
    currentPath->LineTo(x, y);
  }
}

// With nothing to extend, the node becomes the first one of a new contour.
void CDW_KoltPathList::LineToPoint(CDW_KoltPathNode* node) {
  if (node == nullptr) return;
  if (currentPath != nullptr && currentPath->NodeCount() > 0) {
    currentPath->AppendLineNode(node);
  } else {
    BeginPathAt(node, kEndCloseIfEndsMeet);
  }
}

void CDW_KoltPathList::CurveTo(double x1, double y1, double x2, double y2, double x, double y) {
  if (currentPath != nullptr && currentPath->LastNode() != nullptr) currentPath->CurveTo(x1, y1, x2, y2, x, y);
}

void CDW_KoltPathList::CurveToNodes(CDW_KoltPathNode* h1, CDW_KoltPathNode* h2, CDW_KoltPathNode* anchor) {
  if (currentPath != nullptr && currentPath->LastNode() != nullptr && h1 != nullptr && h2 != nullptr &&
      anchor != nullptr) {
    currentPath->AppendCurveNodes(h1, h2, anchor);
    return;
  }
  // Not taken: the handed-over nodes are freed rather than leaked.
  delete h1;
  delete h2;
  delete anchor;
}

void CDW_KoltPathList::QuadTo(double cx, double cy, double x, double y) {
  if (currentPath == nullptr) return;
  double px = 0, py = 0;
  if (const CDW_KoltPathNode* last = currentPath->LastNode()) {
    px = last->x;
    py = last->y;
  }
  // Raises the quadratic to an equal cubic: each handle lies two thirds of the way from its end to
  // the control point. From (0,0) with control (3,3) to (6,0) the handles are (2,2) and (4,2), the
  // second found as the first plus a third of the chord.
  double c1x = px + 2.0 / 3.0 * (cx - px), c1y = py + 2.0 / 3.0 * (cy - py);
  CurveTo(c1x, c1y, c1x + (x - px) / 3.0, c1y + (y - py) / 3.0, x, y);
}

void CDW_KoltPathList::QuadBezierTo(double cx, double cy, double x, double y) {
  if (currentPath != nullptr) currentPath->QuadTo(cx, cy, x, y);
}

CDW_KoltPath* CDW_KoltPathList::EndPath(int mode) {
  // The pointer is kept because FinishCurrent clears currentPath. The result is the same contour
  // whether it was listed or detached.
  CDW_KoltPath* contour = currentPath;
  if (contour == nullptr) return nullptr;
  FinishCurrent(mode);
  return contour;
}

// Gives 0, 0 when there is no contour or it has no nodes; either output may be null.
void CDW_KoltPathList::GetStartPoint(double* x, double* y) const {
  const CDW_KoltPathNode* n = currentPath != nullptr ? currentPath->FirstNode() : nullptr;
  if (x != nullptr) *x = n != nullptr ? n->x : 0;
  if (y != nullptr) *y = n != nullptr ? n->y : 0;
}

void CDW_KoltPathList::GetCurrentPoint(double* x, double* y) const {
  const CDW_KoltPathNode* n = currentPath != nullptr ? currentPath->LastNode() : nullptr;
  if (x != nullptr) *x = n != nullptr ? n->x : 0;
  if (y != nullptr) *y = n != nullptr ? n->y : 0;
}

// Needs a contour under construction. It closes it in every case, so the shape builders leave out
// their last straight side and let Close supply it.
void CDW_KoltPathList::FinishGenerated(bool ellipse) {
  currentPath->Close();
  CDW_KoltPath* contour = currentPath;
  currentPath = nullptr;
  AppendPath(contour);
  NotifyOwner();
  (void)ellipse;
}

void CDW_KoltPathList::AddRect(const double rect[4]) {
  // The previous contour is finished here, so the MoveTo below has nothing left to end and its
  // mode of 0 has no effect. The same holds for the other shapes.
  FinishCurrent(kEndCloseIfEndsMeet);
  MoveTo(rect[0], rect[1], 0);
  currentPath->LineTo(rect[2], rect[1]);
  currentPath->LineTo(rect[2], rect[3]);
  currentPath->LineTo(rect[0], rect[3]);
  FinishGenerated(false);
}

void CDW_KoltPathList::AddRoundedRect(const double rect[4], double radius) {
  FinishCurrent(kEndCloseIfEndsMeet);
  const double x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  // Each radius is limited to half of its own side, so the corners can become elliptical: a 100 x
  // 40 rectangle with radius 30 gets rx = 30 and ry = 20, and its left and right sides shrink to
  // nothing.
  const double rx = std::min(radius, (x1 - x0) * 0.5), ry = std::min(radius, (y1 - y0) * 0.5);
  const double kx = kCircleKappa * rx, ky = kCircleKappa * ry;
  // Starts on the left side just below the top left corner and runs over the top to the right; the
  // left side is the one that Close adds.
  MoveTo(x0, y0 + ry, 0);
  CDW_KoltPath* c = currentPath;
  c->CurveTo(x0, y0 + ry - ky, x0 + rx - kx, y0, x0 + rx, y0);
  c->LineTo(x1 - rx, y0);
  c->CurveTo(x1 - rx + kx, y0, x1, y0 + ry - ky, x1, y0 + ry);
  c->LineTo(x1, y1 - ry);
  c->CurveTo(x1, y1 - ry + ky, x1 - rx + kx, y1, x1 - rx, y1);
  c->LineTo(x0 + rx, y1);
  c->CurveTo(x0 + rx - kx, y1, x0, y1 - ry + ky, x0, y1 - ry);
  FinishGenerated(false);
}

void CDW_KoltPathList::AddCircle(const double rect[4]) {
  FinishCurrent(kEndCloseIfEndsMeet);
  const double w = rect[2] - rect[0], h = rect[3] - rect[1];
  // The radius comes from the width alone, and the height just sets the centre. For the rectangle
  // 0, 0, 100, 60 the centre is (50,30) and the radius 50, so the circle reaches from y = -20 to
  // 80.
  const double cx = rect[0] + w / 2, cy = rect[1] + h / 2, r = w / 2, d = kCircleKappa * r;
  MoveTo(cx - r, cy, 0);
  CDW_KoltPath* c = currentPath;
  c->CurveTo(cx - r, cy - d, cx - d, cy - r, cx, cy - r);
  c->CurveTo(cx + d, cy - r, cx + r, cy - d, cx + r, cy);
  c->CurveTo(cx + r, cy + d, cx + d, cy + r, cx, cy + r);
  c->CurveTo(cx - d, cy + r, cx - r, cy + d, cx - r, cy);
  FinishGenerated(false);
}

void CDW_KoltPathList::AddEllipse(const double rect[4]) {
  // Unlike the other shapes, this closes the previous contour even where its ends do not meet.
  FinishCurrent(kEndClose);
  const double w = rect[2] - rect[0], h = rect[3] - rect[1];
  const double cx = rect[0] + w / 2, cy = rect[1] + h / 2, rx = w / 2, ry = h / 2;
  // Each axis has its own handle length, so the four quarter curves follow both radii of the
  // rectangle.
  const double kx = kCircleKappa * rx, ky = kCircleKappa * ry;
  MoveTo(cx - rx, cy, 0);
  CDW_KoltPath* c = currentPath;
  c->CurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  c->CurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  c->CurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  c->CurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  FinishGenerated(true);
}

// ---- whole-list geometry ----

bool CDW_KoltPathList::SmoothPaths() {
  for (CDW_KoltPath* p : paths) p->Smooth();
  return true;
}

void CDW_KoltPathList::FlattenPaths(double tolerance, double scale, bool subdivideLines) {
  for (CDW_KoltPath* p : paths) p->Flatten(tolerance, scale, subdivideLines);
}

void CDW_KoltPathList::DeselectAllNodes() {
  for (CDW_KoltPath* p : paths) p->DeselectNodes();
}

void CDW_KoltPathList::SaveNodePositions() {
  for (CDW_KoltPath* p : paths) p->SaveNodePositions();
}

void CDW_KoltPathList::RecomputeAllBounds() {
  // The contour boxes must be renewed before the union is built from them. The owner object is not
  // told; UpdateBounds does that, but takes the contour boxes as they are.
  for (CDW_KoltPath* p : paths) p->RecomputeBounds();
  RebuildBounds(false);
}

void CDW_KoltPathList::UpdateBounds() {
  RebuildBounds(true);
  if (owner != nullptr && isReference == 0) {
    owner->UpdateBoundsFromPaths();
    owner->UpdateParentGroupPath();
  }
}

void CDW_KoltPathList::Translate(double dx, double dy) {
  // On a reference list this moves the shared contours themselves, so the lists that own them see
  // the change, though no owner object is told from here.
  for (CDW_KoltPath* p : paths) p->Translate(dx, dy);
  RebuildBounds(true);
  NotifyOwner();
}

void CDW_KoltPathList::RebaseFromSavedPoints(double left, double right, double top, double bottom, bool flip) {
  for (CDW_KoltPath* p : paths) p->RebaseFromSavedPoints(left, right, top, bottom, flip);
  RebuildBounds(false);
  NotifyOwner();
}

// Unlike RebaseFromSavedPoints, this and ProjectSavedPoints do not tell the owner object, so a
// caller that needs it in step must call UpdateBounds afterwards.
void CDW_KoltPathList::TransformSavedPoints(const TDW_Matrix3x3& m) {
  for (CDW_KoltPath* p : paths) p->TransformSavedPoints(m);
  RebuildBounds(false);
}

void CDW_KoltPathList::ProjectSavedPoints(const TDW_Matrix3x3& m) {
  for (CDW_KoltPath* p : paths) p->ProjectSavedPoints(m);
  RebuildBounds(false);
}

int CDW_KoltPathList::CountNodes() const {
  int count = 0;
  for (const CDW_KoltPath* p : paths) count += p->NodeCount();
  return count;
}

int CDW_KoltPathList::CountAnchors() const {
  int count = 0;
  for (const CDW_KoltPath* p : paths) count += p->AnchorCount();
  return count;
}

bool CDW_KoltPathList::HasSegments() const {
  return std::any_of(paths.begin(), paths.end(), [](const CDW_KoltPath* p) { return p->NodeCount() > 1; });
}

int CDW_KoltPathList::CloseWhereEndsMeet() {
  int closedCount = 0;
  for (CDW_KoltPath* p : paths)
    if (p->CloseIfEndsMeet()) ++closedCount;
  return closedCount;
}

int CDW_KoltPathList::CloseOpenPaths() {
  int closedCount = 0;
  for (CDW_KoltPath* p : paths) {
    if (p->closed != 0) continue;
    p->Close();
    // The flag is read again after Close, so a contour that stayed open is not counted.
    if (p->closed != 0) ++closedCount;
  }
  return closedCount;
}

int CDW_KoltPathList::ReversePaths() {
  for (CDW_KoltPath* p : paths) p->Reverse();
  return PathCount();
}

// The contours are shared, not copied. The target must therefore be a reference list, since an
// owning one would delete contours that this list deletes too.
void CDW_KoltPathList::CollectInto(CDW_KoltPathList* target, int flags) {
  if (target == nullptr || target == this) return;
  if ((flags & 1) != 0 && rolesStale != 0) MarkInnerPaths();
  uint32_t colour = 0xFFFFFF;
  // The stroke colour is written into the shared contours. A list without an owner object, or a
  // reference list, uses 0xFFFFFF instead.
  if (owner != nullptr && isReference == 0) {
    uint32_t stroke = 0;
    owner->GetStrokeColor(stroke);
    colour = stroke;
  }
  for (CDW_KoltPath* p : paths) {
    if ((flags & 1) != 0 && p->role == CDW_KoltPath::kRoleInner) continue;
    p->colour = colour;
    target->AppendPath(p);
  }
}

// ---- reference list ----

CDW_KoltPathListReference::CDW_KoltPathListReference(CDW_KoltPathListOwner* ownerObject)
    : CDW_KoltPathList(ownerObject, true) {}

CDW_KoltPathListReference::~CDW_KoltPathListReference() = default;

void CDW_KoltPathListReference::Clear() { paths.clear(); }

// The contour lives on in its owning list, so the union is rebuilt here without a delete and
// without telling an owner object.
bool CDW_KoltPathListReference::RemovePath(CDW_KoltPath* contour) {
  auto it = std::find(paths.begin(), paths.end(), contour);
  if (contour == nullptr || it == paths.end()) return false;
  paths.erase(it);
  RebuildBounds(true);
  return true;
}

void CDW_KoltPathListReference::RemoveInnerPaths() {
  // Roles are stored in the shared contours, where work on another list can change them, so they
  // are determined anew whatever rolesStale says.
  MarkInnerPaths();
  std::erase_if(paths, [](const CDW_KoltPath* p) { return p->role == CDW_KoltPath::kRoleInner; });
}
