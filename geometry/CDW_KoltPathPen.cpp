// Pen drawing on a contour: the active node ends a rubber-band cubic that follows the mouse.
#include <cmath>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"

namespace {

constexpr double kCurveToLineSlack = 1.0;
constexpr double kAutoCloseDistance = 10.0;

CDW_KoltPathNode* NewHandle(double x, double y) {
  return new CDW_KoltPathNode(x, y, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp);
}

// Whether a handle sits on its anchor, within the slack in x and in y.
bool PenHandleOnAnchor(const CDW_KoltPathNode* handle, const CDW_KoltPathNode* anchor) {
  return std::fabs(handle->x - anchor->x) < kCurveToLineSlack && std::fabs(handle->y - anchor->y) < kCurveToLineSlack;
}

CDW_KoltPathNode* NewPenAnchor(double x, double y) {
  return new CDW_KoltPathNode(x, y, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kSymmetric);
}

void PenShiftFromLocal(CDW_KoltPathNode* n, double dx, double dy) {
  n->localX += dx;
  n->localY += dy;
  n->x = n->localX;
  n->y = n->localY;
}

}  // namespace

CDW_KoltPathNode* CDW_KoltPath::BeginPenPath(double x, double y) {
  AppendNode(NewPenAnchor(x, y));
  AppendNode(NewHandle(x, y));
  AppendNode(NewHandle(x, y));
  activeNode = NewPenAnchor(x, y);
  AppendNode(activeNode);
  activeNode->selected = 1;
  SetBoundsToPoint(x, y);
  return activeNode;
}

void CDW_KoltPath::AddPenPoint(double x, double y, bool trim) {
  if (activeNode != nullptr) activeNode->selected = 0;
  if (trim && activeNode != nullptr) {
    DeleteNodesAfter(activeNode);
    activeNode->SetType(CDW_KoltPathNode::kCusp);
  }
  if (nodes.empty()) {
    activeNode = nullptr;
    return;
  }
  activeNode = nodes.back();
  activeNode->selected = 1;
  double hx = x, hy = y;
  const CDW_KoltPathNode* before = activeNode->prev;
  if (activeNode->type == CDW_KoltPathNode::kSymmetric && before != nullptr && before->IsHandle()) {
    // Continue the incoming tangent: mirror the previous handle through the active anchor.
    hx = 2 * activeNode->x - before->x;
    hy = 2 * activeNode->y - before->y;
  }
  AppendNode(NewHandle(hx, hy));
  AppendNode(NewHandle(x, y));
  AppendNode(NewPenAnchor(x, y));
}

CDW_KoltPathNode* CDW_KoltPath::AppendPenCurve(double x1, double y1, double x2, double y2, double x3,
                                               double y3) {
  if (activeNode != nullptr) activeNode->selected = 0;
  AppendNode(NewHandle(x1, y1));
  AppendNode(NewHandle(x2, y2));
  CDW_KoltPathNode* anchor = NewPenAnchor(x3, y3);
  AppendNode(anchor);
  return anchor;
}

void CDW_KoltPath::SetPenEndPoint(double x, double y, bool moveFirstHandle) {
  const int count = NodeCount();
  if (count <= 2) return;
  for (CDW_KoltPathNode* n : {nodes[count - 1], nodes[count - 2]}) {
    n->x = n->localX = x;
    n->y = n->localY = y;
  }
  if (moveFirstHandle) CDW_KoltPathNode::SetHandlePoint(nodes[count - 3], x, y);
}

void CDW_KoltPath::MoveActiveNode(double dx, double dy) {
  if (activeNode == nullptr) return;
  PenShiftFromLocal(activeNode, dx, dy);
  if (activeNode->prev != nullptr && activeNode->prev->IsHandle()) PenShiftFromLocal(activeNode->prev, dx, dy);
  if (activeNode->next != nullptr && activeNode->next->IsHandle()) PenShiftFromLocal(activeNode->next, dx, dy);
  RecomputeBounds();
  if (ownerList != nullptr) ownerList->UpdateBounds();
}

CDW_KoltPathNode* CDW_KoltPath::CommitActiveNode(bool keepCurve, bool allowClose) {
  CDW_KoltPathNode* a = activeNode;
  if (a == nullptr) return nullptr;
  const int count = NodeCount();
  GrowPointBounds(a->x, a->y);
  if (count > 4 && !keepCurve) {
    CDW_KoltPathNode* h2 = a->prev;
    CDW_KoltPathNode* h1 = h2 != nullptr ? h2->prev : nullptr;
    CDW_KoltPathNode* p = h1 != nullptr ? h1->prev : nullptr;
    // Only a cubic whose handles both sit on their anchors is a line: a drawn quarter arc has
    // each handle level with its anchor in one coordinate only and stays a curve.
    if (h2 != nullptr && h2->IsHandle() && h1 != nullptr && h1->IsHandle() && p != nullptr &&
        PenHandleOnAnchor(h1, p) && PenHandleOnAnchor(h2, a)) {
      std::erase(nodes, h1);
      std::erase(nodes, h2);
      delete h1;
      delete h2;
      p->next = a;
      a->prev = p;
    }
  }
  CDW_KoltPathNode* first = FirstNode();
  if (count > 6 && first != nullptr && allowClose && std::fabs(a->localX - first->localX) < kAutoCloseDistance &&
      std::fabs(a->localY - first->localY) < kAutoCloseDistance) {
    closed = 1;
    FinishPenPath(true);
    return nullptr;
  }
  return a;
}

void CDW_KoltPath::FinishPenPath(bool trim) {
  // No node is being placed any more; a mark left behind would read as a node-edit selection.
  if (activeNode != nullptr) activeNode->selected = 0;
  if (trim && activeNode != nullptr) {
    DeleteNodesAfter(activeNode);
    if (closed != 0) {
      CDW_KoltPathNode* firstAnchor = AnchorAt(0);
      CDW_KoltPathNode* lastAnchor = AnchorFromEnd(0);
      if (firstAnchor != nullptr && lastAnchor != nullptr) {
        lastAnchor->x = firstAnchor->x;
        lastAnchor->y = firstAnchor->y;
        lastAnchor->localX = firstAnchor->localX;
        lastAnchor->localY = firstAnchor->localY;
      }
    }
  }
  RecomputeBounds();
  activeNode = nullptr;
}
