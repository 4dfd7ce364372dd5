// Pen drawing through the path list: the contour under construction is also listed while drawn.
#include <algorithm>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"

namespace {
// A bit in the flags of EndDrawnPath(), tested before kEndClose: when it is set, Close() is not
// called even if kEndClose is set too.
constexpr int kEndWithoutTrim = 8;
}

// Replaces the list's two boxes with those of the contour under construction; nothing is merged.
// currentPath must not be null, so callers run this before they clear it.
void CDW_KoltPathList::CopyBoundsFromCurrent() {
  std::copy(currentPath->pointBounds, currentPath->pointBounds + 4, pointBounds);
  std::copy(currentPath->curveBounds, currentPath->curveBounds + 4, curveBounds);
}

// A contour still under construction is finished first, trimmed but not closed, and the owner is
// told before the new one is listed. The list owns the new contour, so the returned pointer is
// borrowed.
CDW_KoltPath* CDW_KoltPathList::BeginDrawnPath(double x, double y) {
  if (currentPath != nullptr) {
    currentPath->FinishDrawing(true);
    CopyBoundsFromCurrent();
    NotifyOwner();
    currentPath = nullptr;
  }
  auto* contour = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  AppendPath(contour);
  currentPath = contour;
  contour->BeginDrawing(x, y);
  return contour;
}

// Without an open contour this does nothing, not even a notification. Otherwise the trim comes
// before the optional Close(), and the bounds are copied while currentPath is still set.
void CDW_KoltPathList::EndDrawnPath(int flags) {
  if (currentPath == nullptr) return;
  if ((flags & kEndWithoutTrim) != 0) {
    currentPath->FinishDrawing(false);
  } else {
    currentPath->FinishDrawing(true);
    if ((flags & kEndClose) != 0) currentPath->Close();
  }
  CopyBoundsFromCurrent();
  NotifyOwner();
  currentPath = nullptr;
}

void CDW_KoltPathList::DrawTo(double x, double y, bool trim) {
  if (currentPath != nullptr) currentPath->AddDrawnSegment(x, y, trim);
}

void CDW_KoltPathList::DragDrawnPoint(double x, double y, bool adjust) {
  if (currentPath != nullptr) currentPath->MoveDrawnEnd(x, y, adjust);
}

// Returns true when drawing has ended: the contour gave back no active node, either because it
// closed onto its start or because it had none. False means either that drawing goes on or that
// there was no contour.
bool CDW_KoltPathList::CommitActiveNode(bool keepCurve, bool snapToStart) {
  if (currentPath == nullptr) return false;
  CDW_KoltPathNode* active = currentPath->CommitActiveNode(keepCurve, snapToStart);
  CopyBoundsFromCurrent();
  NotifyOwner();
  if (active != nullptr) return false;
  currentPath = nullptr;
  return true;
}

void CDW_KoltPathList::DropFirstSegment() {
  if (currentPath != nullptr) currentPath->DropFirstSegment();
}

void CDW_KoltPathList::MoveActiveNode(double dx, double dy) {
  if (currentPath != nullptr) currentPath->MoveActiveNode(dx, dy);
}

bool CDW_KoltPathList::ConvertActiveNode(int32_t type) {
  return currentPath != nullptr && currentPath->ConvertActiveNode(type);
}

void CDW_KoltPathList::GetActivePoint(double* x, double* y) const {
  const CDW_KoltPathNode* n = currentPath != nullptr ? currentPath->activeNode : nullptr;
  if (x != nullptr) *x = n != nullptr ? n->x : 0;
  if (y != nullptr) *y = n != nullptr ? n->y : 0;
}

bool CDW_KoltPathList::IsActiveNode(const CDW_KoltPathNode* node) const {
  return currentPath != nullptr && node != nullptr && currentPath->activeNode == node;
}

// Walks back from the last node of the first contour and needs handle, handle, anchor behind it.
// On failure the output arrays and currentPath stay untouched.
bool CDW_KoltPathList::ResumeLastSegment(double h1[2], double h2[2], double end[2]) {
  const CDW_KoltPath* first = PathAt(0);
  CDW_KoltPathNode* last = first != nullptr ? first->LastNode() : nullptr;
  if (last == nullptr || last->owner == nullptr) return false;
  CDW_KoltPathNode* second = last->prev;
  CDW_KoltPathNode* firstHandle = second != nullptr ? second->prev : nullptr;
  CDW_KoltPathNode* anchor = firstHandle != nullptr ? firstHandle->prev : nullptr;
  if (second == nullptr || !second->IsHandle() || firstHandle == nullptr || !firstHandle->IsHandle() ||
      anchor == nullptr || anchor->IsHandle())
    return false;
  currentPath = last->owner;
  // The coordinates are read out before RemoveLastSegment() takes these nodes away.
  end[0] = last->x;
  end[1] = last->y;
  h2[0] = second->x;
  h2[1] = second->y;
  h1[0] = firstHandle->x;
  h1[1] = firstHandle->y;
  currentPath->activeNode = anchor;
  currentPath->RemoveLastSegment();
  return true;
}

// Takes the three points in the form ResumeLastSegment() hands them out, but needs only a last
// node, not a curved last segment.
bool CDW_KoltPathList::AppendDrawnCurve(const double h1[2], const double h2[2], const double end[2]) {
  const CDW_KoltPath* first = PathAt(0);
  CDW_KoltPathNode* last = first != nullptr ? first->LastNode() : nullptr;
  if (last == nullptr || last->owner == nullptr) return false;
  currentPath = last->owner;
  currentPath->AppendDrawnCurve({h1[0], h1[1]}, {h2[0], h2[1]}, {end[0], end[1]});
  return true;
}

bool CDW_KoltPathList::ResumeAtNode(CDW_KoltPathNode* node, bool startSegment) {
  if (node == nullptr || node->owner == nullptr) return false;
  // Only a contour of this list may become the one under construction (the list owns it).
  if (std::find(paths.begin(), paths.end(), node->owner) == paths.end()) return false;
  currentPath = node->owner;
  // Drawing goes on at the end of the node list, so a contour picked up at its first node is
  // turned round: A B C picked up at A becomes C B A. A lone node needs no turning.
  if (node->next != nullptr && node->prev == nullptr) currentPath->Reverse();
  currentPath->activeNode = node;
  if (startSegment) currentPath->AddDrawnSegment(node->x, node->y, false);
  return true;
}
