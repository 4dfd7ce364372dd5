/*
 * Allocates, copies and links up the nodes of a contour's chain, and moves handles. Anchors and
 * handles share one node type and find each other only through prev and next, so lookups follow
 * those links at call time. The type stored by SetType later decides how SetHandlePoint moves the
 * opposite handle.
 */
#include "geometry/CDW_KoltPathNode.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "geometry/SlotPool.h"

// Nodes come by the hundred thousand on a traced page: a pooled one takes 48 bytes, a plain one
// (links as pointers) stays within a cache line.
static_assert(sizeof(CDW_KoltPathNode) == (kolt_pool::kEnabled ? 48 : 64), "a node's size");

template <>
kolt_pool::RegionState kolt_pool::NodeRegion::gState{};
template <>
kolt_pool::RegionState kolt_pool::ContourRegion::gState{};

namespace {

using NodePool = kolt_pool::SlotPool<CDW_KoltPathNode, kolt_pool::NodeRegion>;

}  // namespace

// Aborts rather than returns, so no caller carries on with a link to such a node.
void CDW_KoltPathNodeLink::NotInRange(const CDW_KoltPathNode* node) {
  std::fprintf(stderr, "node %p linked into a contour is not a pooled node\n", static_cast<const void*>(node));
  std::abort();
}

void* CDW_KoltPathNode::operator new(std::size_t size) { return NodePool::New(size); }

void CDW_KoltPathNode::operator delete(void* p, std::size_t size) noexcept { NodePool::Delete(p, size); }

CDW_KoltPathNode::CDW_KoltPathNode(double px, double py, int32_t nodeKind, int32_t nodeType)
    : x(px), y(py), localX(px), localY(py), kind(nodeKind), type(nodeType) {}

// The links and visible are not taken from the source, and the local position restarts from x and
// y, not from the source's own local one.
CDW_KoltPathNode::CDW_KoltPathNode(const CDW_KoltPathNode& source)
    : x(source.x), y(source.y), localX(source.x), localY(source.y), kind(source.kind),
      type(source.type) {}

// The caller owns the unlinked copy. With x 10 and localX 4, the copy's localX is 10 when
// resetLocal is true, otherwise 4.
CDW_KoltPathNode* CDW_KoltPathNode::Clone(bool resetLocal) const {
  auto* copy = new CDW_KoltPathNode(x, y, kind, type);
  if (!resetLocal) {
    copy->localX = localX;
    copy->localY = localY;
  }
  return copy;
}

// Null when the chain ends first. If the links form a ring, it must hold an anchor for the walk to
// end.
CDW_KoltPathNode* CDW_KoltPathNode::PrevAnchor() const {
  CDW_KoltPathNode* node = prev;
  while (node != nullptr && node->IsHandle()) node = node->prev;
  return node;
}

CDW_KoltPathNode* CDW_KoltPathNode::NextAnchor() const {
  CDW_KoltPathNode* node = next;
  while (node != nullptr && node->IsHandle()) node = node->next;
  return node;
}

// In anchor A, handles h1 and h2, anchor B, h1 falls back to A and h2 gets B.
CDW_KoltPathNode* CDW_KoltPathNode::OwningAnchor() const {
  if (!IsHandle()) return nullptr;
  if (next != nullptr && !next->IsHandle()) return next;
  if (prev != nullptr && !prev->IsHandle()) return prev;
  return nullptr;
}

// One side alone counts only with two handles in a row; a single handle needs another across the
// node.
bool CDW_KoltPathNode::HasHandles() const {
  bool before = prev != nullptr && prev->IsHandle() && prev->prev != nullptr && prev->prev->IsHandle();
  bool after = next != nullptr && next->IsHandle() && next->next != nullptr && next->next->IsHandle();
  bool around = prev != nullptr && prev->IsHandle() && next != nullptr && next->IsHandle();
  return before || after || around;
}

// Moves nothing: handles are aligned only by a later SetHandlePoint.
void CDW_KoltPathNode::SetType(int32_t newType) {
  type = newType;
  uint8_t show = newType == kCorner ? 0 : 1;
  if (prev != nullptr && prev->IsHandle()) prev->visible = show;
  if (next != nullptr && next->IsHandle()) next->visible = show;
}

bool CDW_KoltPathNode::HitsPoint(double px, double py) const {
  return px >= x - 3 && px <= x + 3 && py >= y - 3 && py <= y + 3;
}

// Edges are included; a negative width or height matches nothing.
bool CDW_KoltPathNode::IsInRect(double left, double top, double width, double height) const {
  return left <= x && x <= left + width && top <= y && y <= top + height;
}

void CDW_KoltPathNode::SetHandlePoint(CDW_KoltPathNode* handle, double px, double py) {
  if (handle == nullptr || !handle->IsHandle()) return;
  handle->x = handle->localX = px;
  handle->y = handle->localY = py;
  CDW_KoltPathNode* anchor = nullptr;
  CDW_KoltPathNode* opposite = nullptr;
  CDW_KoltPathNode* p = handle->prev;
  CDW_KoltPathNode* n = handle->next;
  // Only an anchor with a handle on its far side qualifies; otherwise the moved handle moves
  // alone.
  if (p != nullptr && p->IsAnchor() && p->prev != nullptr && p->prev->IsHandle()) {
    anchor = p;
    opposite = p->prev;
  } else if (n != nullptr && n->IsAnchor() && n->next != nullptr && n->next->IsHandle()) {
    anchor = n;
    opposite = n->next;
  } else {
    return;
  }
  double dx = anchor->x - handle->x, dy = anchor->y - handle->y;
  double toAnchor = std::hypot(dx, dy);
  double distance;
  if (anchor->type == kSmooth) {
    distance = std::hypot(opposite->x - anchor->x, opposite->y - anchor->y);
  } else if (anchor->type == kSymmetric) {
    distance = toAnchor;
  } else {
    return;
  }
  // Direction from the handle to the anchor; a handle on its anchor gives no direction.
  double ux = toAnchor > 0 ? dx / toAnchor : 0, uy = toAnchor > 0 ? dy / toAnchor : 0;
  // Anchor (0,0), handle (3,4): the direction is (-0.6,-0.8), so a smooth opposite of length 10
  // lands at (-6,-8), a symmetric one at (-3,-4).
  opposite->x = opposite->localX = anchor->x + ux * distance;
  opposite->y = opposite->localY = anchor->y + uy * distance;
}
