// Node editing on a contour: node types, deleting anchors, moving nodes with their dependent
// handles and dragging a segment.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_PathHit.h"

namespace {

// Grabs closer to a cubic's end than this are dragged as if grabbed here; the drag weights divide
// by t and 1 - t.
constexpr double kNodeEditGrabLimit = 0.05;

CDW_PointD NodeEditPoint(const CDW_KoltPathNode* node) { return {node->x, node->y}; }
CDW_PointD NodeEditLocal(const CDW_KoltPathNode* node) { return {node->localX, node->localY}; }

// Makes the local point equal to the document point, so any difference between them is lost;
// NodeEditShift() preserves it.
void NodeEditPlace(CDW_KoltPathNode* node, const CDW_PointD& p) {
  node->x = node->localX = p.x;
  node->y = node->localY = p.y;
}

double NodeEditLength(const CDW_PointD& v) { return std::hypot(v.x, v.y); }

// The unit vector from a to b; zero when they coincide (no direction to follow).
CDW_PointD NodeEditDirection(const CDW_PointD& a, const CDW_PointD& b) {
  const CDW_PointD d = b - a;
  const double length = NodeEditLength(d);
  // The negated test also catches NaN. A difference of (3, 4) gives (0.6, 0.8).
  if (!(length > 0) || !std::isfinite(length)) return {0, 0};
  return {d.x / length, d.y / length};
}

// A zero direction returns the starting point, so a handle computed this way then sits on its
// anchor.
CDW_PointD NodeEditAlong(const CDW_PointD& from, const CDW_PointD& direction, double distance) {
  return {from.x + direction.x * distance, from.y + direction.y * distance};
}

CDW_KoltPathNode* NodeEditNewHandle(const CDW_PointD& p) {
  return new CDW_KoltPathNode(p.x, p.y, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp);
}

void NodeEditShift(CDW_KoltPathNode* node, double dx, double dy) {
  node->x += dx;
  node->y += dy;
  node->localX += dx;
  node->localY += dy;
}

// Relies on the four type constants being consecutive, from kCusp to kSymmetric.
bool NodeEditIsType(int32_t type) {
  return type >= CDW_KoltPathNode::kCusp && type <= CDW_KoltPathNode::kSymmetric;
}

}  // namespace

// Compares addresses without reading the node; the search is linear.
bool CDW_KoltPath::Holds(const CDW_KoltPathNode* node) const {
  return node != nullptr && std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// Removes nodes first to last, both inclusive, and joins the neighbours. Needs first <= last <
// nodes.size().
void CDW_KoltPath::EraseNodeRun(std::size_t first, std::size_t last,
                                const std::function<void(const CDW_KoltPathNode*)>& onRemove) {
  CDW_KoltPathNode* before = first > 0 ? nodes[first - 1] : nullptr;
  CDW_KoltPathNode* after = last + 1 < nodes.size() ? nodes[last + 1] : nullptr;
  for (std::size_t i = first; i <= last; ++i) {
    CDW_KoltPathNode* gone = nodes[i];
    // The pen must never keep placing a node that is gone.
    if (gone == activeNode) activeNode = nullptr;
    // The callback runs before the delete, while the node can still be read; it must not keep the
    // pointer.
    if (onRemove) onRemove(gone);
    delete gone;
  }
  nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(first),
              nodes.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  if (before != nullptr) before->next = after;
  if (after != nullptr) after->prev = before;
}

// Changes the type only and leaves the handles in place, whereas ConvertNode() also reshapes the
// segments. At a seam both twin anchors get the type so that they agree.
bool CDW_KoltPath::SetCuspAt(CDW_KoltPathNode* node) {
  if (node == nullptr || node->IsHandle() || NodeCount() < 3 || !Holds(node)) return false;
  // Only a closed contour has a seam; the ends of an open one are separate nodes.
  if (closed != 0 && (node->IsFirst() || node->IsLast())) {
    LastNode()->SetType(CDW_KoltPathNode::kCusp);
    FirstNode()->SetType(CDW_KoltPathNode::kCusp);
  } else {
    node->SetType(CDW_KoltPathNode::kCusp);
  }
  RecomputeBoundsAndNotify();
  return true;
}

// Reshapes the segments on both sides to suit the new type, adding handles to straight ones where
// needed. False means nothing changed. At the end of an open contour a smooth or symmetric type is
// stored without any reshaping, and the result is still true.
bool CDW_KoltPath::ConvertNode(CDW_KoltPathNode* node, int32_t type) {
  if (node == nullptr || node->IsHandle() || NodeCount() < 3 || !NodeEditIsType(type)) return false;
  if (!Holds(node)) return false;
  // S takes the incoming segment, P the outgoing one; they differ only at a closed seam.
  CDW_KoltPathNode* s = node;
  CDW_KoltPathNode* p = node;
  if (closed != 0 && (node->IsFirst() || node->IsLast())) {
    s = LastNode();
    p = FirstNode();
  }
  if (s->IsHandle() || p->IsHandle()) return false;
  CDW_KoltPathNode* in = s->prev;
  CDW_KoltPathNode* out = p->next;
  const CDW_PointD sp = NodeEditPoint(s);
  const CDW_PointD pp = NodeEditPoint(p);
  auto index = [this](const CDW_KoltPathNode* n) {
    return static_cast<int>(std::find(nodes.begin(), nodes.end(), n) - nodes.begin());
  };
  // The line ending at b becomes a cubic through two new handles.
  auto curveLine = [&](const CDW_KoltPathNode* b, const CDW_PointD& h1, const CDW_PointD& h2) {
    // Looked up anew on each call, since an earlier insertion shifts the indices. The first handle
    // takes index at and pushes b to at + 1, so the second goes in before b: h1, h2, b.
    const int at = index(b);
    InsertNodeBefore(at, NodeEditNewHandle(h1));
    InsertNodeBefore(at + 1, NodeEditNewHandle(h2));
  };
  auto lerp = [](const CDW_PointD& a, const CDW_PointD& b, double f) {
    return CDW_PointD{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
  };

  if (type == CDW_KoltPathNode::kCusp) {
    if (in != nullptr && in->IsAnchor()) {
      // Handles at a quarter and three quarters keep the segment straight in shape: from (0, 0) to
      // (8, 0) they land at (2, 0) and (6, 0).
      const CDW_PointD a = NodeEditPoint(in);
      curveLine(s, lerp(a, sp, 0.25), lerp(a, sp, 0.75));
    }
    if (out != nullptr && out->IsHandle()) {
      NodeEditPlace(out, pp);
    } else if (out != nullptr) {
      const CDW_PointD b = NodeEditPoint(out);
      curveLine(out, lerp(pp, b, 0.25), lerp(pp, b, 0.75));
    }
  } else if (type == CDW_KoltPathNode::kCorner) {
    // Handles collapse onto the anchor but stay in the list; a straight side gets none.
    if (out != nullptr && out->IsHandle()) NodeEditPlace(out, pp);
    if (in != nullptr && in->IsHandle()) NodeEditPlace(in, sp);
  } else if (in != nullptr && out != nullptr) {
    CDW_KoltPathNode* aprev = s->PrevAnchor();
    CDW_KoltPathNode* anext = p->NextAnchor();
    const bool symmetric = type == CDW_KoltPathNode::kSymmetric;
    if (in->IsHandle() && out->IsHandle()) {
      const CDW_PointD ip = NodeEditPoint(in);
      // The incoming handle leads. With it at (0, 0), the anchor at (10, 0) and the outgoing one
      // at (10, 5), smooth moves the latter to (15, 0), keeping its length 5, and symmetric to
      // (20, 0). An incoming handle on its anchor gives no direction, and both stay.
      const CDW_PointD direction = NodeEditDirection(ip, sp);
      if (direction.x != 0 || direction.y != 0) {
        if (symmetric) {
          NodeEditPlace(out, NodeEditAlong(sp, direction, NodeEditLength(ip - sp)));
        } else {
          NodeEditPlace(out, NodeEditAlong(pp, direction, NodeEditLength(NodeEditPoint(out) - pp)));
        }
      }
    } else if (in->IsAnchor() && out->IsAnchor() && aprev != nullptr && anext != nullptr) {
      const CDW_PointD a = NodeEditPoint(aprev);
      const CDW_PointD b = NodeEditPoint(anext);
      // Two straight sides get a tangent parallel to the line between the neighbouring anchors.
      // For a (0, 0), node (4, 3) and b (8, 0), t is (0, 3) and each side is 5 long, so the
      // handles at the node land 1.25 away at (2.75, 3) and (5.25, 3). The outer two sit on a and
      // b.
      const CDW_PointD mid = lerp(a, b, 0.5);
      const CDW_PointD t{sp.x + (a.x - mid.x), sp.y + (a.y - mid.y)};
      const double inReach = NodeEditLength(a - sp) / 4;
      const double outReach = symmetric ? inReach : NodeEditLength(b - pp) / 4;
      curveLine(s, a, NodeEditAlong(sp, NodeEditDirection(sp, t), inReach));
      curveLine(anext, NodeEditAlong(pp, NodeEditDirection(t, pp), outReach), b);
    } else if (in->IsAnchor() && out->IsHandle() && aprev != nullptr) {
      // The new handle mirrors the existing outgoing one through the anchor, at the same distance
      // for both types: with the anchor at (10, 0), an outgoing handle at (13, 4) gives (7, -4).
      const CDW_PointD reach =
          NodeEditAlong(sp, NodeEditDirection(NodeEditPoint(out), sp), NodeEditLength(NodeEditPoint(out) - pp));
      curveLine(s, NodeEditPoint(aprev), reach);
    } else if (in->IsHandle() && out->IsAnchor() && anext != nullptr) {
      const CDW_PointD ip = NodeEditPoint(in);
      curveLine(anext, NodeEditAlong(pp, NodeEditDirection(ip, pp), NodeEditLength(ip - sp)),
                NodeEditPoint(anext));
    }
  }
  // Set after the insertions, because SetType() also sets the visibility of the neighbouring
  // handles, including new ones.
  s->SetType(type);
  if (p != s) p->SetType(type);
  RecomputeBoundsAndNotify();
  return true;
}

bool CDW_KoltPath::DeleteNode(CDW_KoltPathNode* node,
                              const std::function<void(const CDW_KoltPathNode*)>& onRemove) {
  // Holds() comes first, so a foreign pointer is rejected before it is read. A contour's sole node
  // cannot be deleted.
  if (!Holds(node) || (node->prev == nullptr && node->next == nullptr)) return false;
  const std::size_t at = static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
  // After EraseNodeRun() these two may point to deleted handles, so from then on they are only
  // compared with null.
  CDW_KoltPathNode* prev = node->prev;
  CDW_KoltPathNode* next = node->next;
  // The run to remove: the node and the handles of the segments it ends. A damaged contour can
  // hold a lone handle; only handles are ever taken along, never another anchor.
  std::size_t first = at;
  std::size_t last = at;
  if (prev != nullptr && prev->IsHandle()) {
    first = at - 1;
    // Both sides curved: the outer handles stay and make the joined cubic.
    const bool keepOuter = next != nullptr && next->IsHandle();
    // With curves on both sides, A h1 h2 N h3 h4 B loses h2 N h3 and becomes the cubic A h1 h4 B.
    // With a line after N, A h1 h2 N B loses both handles too and becomes the line A B.
    if (!keepOuter && first > 0 && nodes[first - 1]->IsHandle()) --first;
  }
  if (next != nullptr && next->IsHandle()) {
    last = at + 1;
    const bool keepOuter = prev != nullptr && prev->IsHandle();
    if (!keepOuter && last + 1 < nodes.size() && nodes[last + 1]->IsHandle()) ++last;
  }
  EraseNodeRun(first, last, onRemove);
  if (closed != 0 && !nodes.empty()) {
    // Keep the seam: the closing anchor repeats the first one.
    if (prev == nullptr) {
      NodeEditPlace(LastNode(), NodeEditPoint(FirstNode()));
      // NodeEditPlace() has just set the local point to the document point; these lines put the
      // first anchor's real local point in its place.
      LastNode()->localX = FirstNode()->localX;
      LastNode()->localY = FirstNode()->localY;
    } else if (next == nullptr) {
      FirstNode()->x = LastNode()->x;
      FirstNode()->y = LastNode()->y;
      FirstNode()->localX = LastNode()->localX;
      FirstNode()->localY = LastNode()->localY;
    }
  }
  // The bounds are not refreshed here, unlike in ConvertNode().
  return true;
}

bool CDW_KoltPath::ConvertActiveNode(int32_t type) {
  return activeNode != nullptr && ConvertNode(activeNode, type);
}

void CDW_KoltPathNode::MoveNode(CDW_KoltPathNode* node, double dx, double dy) {
  if (node == nullptr || !std::isfinite(dx) || !std::isfinite(dy)) return;
  NodeEditShift(node, dx, dy);
  if (node->IsHandle()) {
    CDW_KoltPathNode* q = nullptr;
    if (node->prev != nullptr && node->prev->IsAnchor()) {
      q = node->prev;
    } else if (node->next != nullptr && node->next->IsAnchor()) {
      q = node->next;
    }
    // Cusp and corner anchors let their handles move independently.
    if (q == nullptr || (q->type != kSmooth && q->type != kSymmetric)) return;
    CDW_KoltPathNode* r = q == node->prev ? q->prev : q->next;
    CDW_KoltPathNode* pivot = q;
    // At the seam of a closed contour the opposite handle lies across it, beside the twin anchor.
    const CDW_KoltPath* contour = q->owner;
    // r is null when q ends the node list. In a closed contour the twin anchor at the other end
    // then serves as pivot, and the handle beside it is the opposite one.
    if (r == nullptr && contour != nullptr && contour->closed != 0 && contour->NodeCount() > 2) {
      if (q == node->next && q == contour->LastNode()) {
        pivot = contour->FirstNode();
        r = pivot->next;
      } else if (q == node->prev && q == contour->FirstNode()) {
        pivot = contour->LastNode();
        r = pivot->prev;
      }
      if (pivot->IsHandle()) r = nullptr;
    }
    if (r == nullptr || r == node || !r->IsHandle()) return;
    const CDW_PointD direction = NodeEditDirection(NodeEditLocal(node), NodeEditLocal(q));
    // A handle dragged exactly onto its anchor leaves the opposite one where it was, unlike
    // SetHandlePoint(), which pulls it in.
    if (direction.x == 0 && direction.y == 0) return;
    // Symmetric copies the moved handle's new length, smooth keeps the opposite handle's own. With
    // q at (10, 0) and the moved handle at (7, 4), symmetric puts r at (13, -4); smooth with a
    // length of 10 puts it at (16, -8).
    const double reach = q->type == kSymmetric ? NodeEditLength(NodeEditLocal(node) - NodeEditLocal(q))
                                               : NodeEditLength(NodeEditLocal(r) - NodeEditLocal(pivot));
    NodeEditPlace(r, NodeEditAlong(NodeEditLocal(pivot), direction, reach));
    return;
  }
  if (node->HasHandles()) {
    if (node->next != nullptr && node->next->IsHandle()) NodeEditShift(node->next, dx, dy);
    if (node->prev != nullptr && node->prev->IsHandle()) NodeEditShift(node->prev, dx, dy);
  }
}

// Records the grab point and, for a cubic, a copy of its shape. An empty curveCopy makes
// DragSegment() treat the segment as straight, so the old copy is dropped before any early return.
void TDW_PathHit::BeginCurveDrag(double x, double y) {
  dragX = x;
  dragY = y;
  curveCopy.reset();
  if (start == nullptr || end == nullptr) return;
  CDW_KoltPathNode* h1 = start->next;
  CDW_KoltPathNode* h2 = end->prev;
  if (h1 == nullptr || !h1->IsHandle() || h2 == nullptr || !h2->IsHandle()) return;
  curveCopy = std::make_unique<TDW_BezierSegment>();
  curveCopy->Set(start->x, start->y, h1->x, h1->y, h2->x, h2->y, end->x, end->y);
  double t = 0.5;
  // One unit of x or y equals 96 units of the node coordinates; DragSegment() scales its offset
  // the same way.
  const CDW_PointD grab{96.0 * x, 96.0 * y};
  const CDW_PointD corners[] = {curveCopy->p0, curveCopy->p1, curveCopy->p2, curveCopy->p3, grab};
  const bool finite = std::all_of(std::begin(corners), std::end(corners), [](const CDW_PointD& c) {
    return std::isfinite(c.x) && std::isfinite(c.y);
  });
  // If a coordinate is not finite, the search is skipped and the middle of the curve, 0.5, counts
  // as grabbed.
  if (finite) {
    CDW_PointD nearest;
    curveCopy->NearestPoint(grab, nearest, t);
  }
  // Also maps a NaN parameter to the near end.
  if (!(t >= kNodeEditGrabLimit)) t = kNodeEditGrabLimit;
  if (t > 1.0 - kNodeEditGrabLimit) t = 1.0 - kNodeEditGrabLimit;
  parameter = t;
}

// A cubic is bent from the copy by the whole offset since the grab, so repeated calls do not add
// up. A straight segment moves by the offset since the previous call.
void TDW_PathHit::DragSegment(double x, double y) {
  if (start == nullptr || end == nullptr) return;
  const CDW_PointD d{96.0 * (x - dragX), 96.0 * (y - dragY)};
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
  if (curveCopy != nullptr) {
    CDW_KoltPathNode* h1 = start->next;
    CDW_KoltPathNode* h2 = end->prev;
    if (h1 == nullptr || !h1->IsHandle() || h2 == nullptr || !h2->IsHandle()) return;
    const double t = std::clamp(parameter, kNodeEditGrabLimit, 1.0 - kNodeEditGrabLimit);
    const double s = 1.0 - t;
    // g is the share of the drag given to the second handle: 0 up to t = 1/6, 0.0625 at 1/3, 0.5
    // at 1/2 and 1 from 5/6 on. A grab near one end thus bends mainly the handle at that end.
    double g = 1.0;
    if (t <= 1.0 / 6) {
      g = 0;
    } else if (t <= 0.5) {
      g = 0.5 * std::pow((6 * t - 1) / 2, 3);
    } else if (t <= 5.0 / 6) {
      g = 0.5 + 0.5 * (1 - std::pow((6 * s - 1) / 2, 3));
    }
    // The weights cancel the cubic's own factors 3ts² and 3t²s, so the grabbed point moves by
    // exactly d. At t = 0.5 both weights are 4/3 and both factors 0.375, which adds up to 0.5 +
    // 0.5 = 1.
    const double w1 = (1 - g) / (3 * t * s * s);
    const double w2 = g / (3 * t * t * s);
    NodeEditPlace(h1, {curveCopy->p1.x + w1 * d.x, curveCopy->p1.y + w1 * d.y});
    NodeEditPlace(h2, {curveCopy->p2.x + w2 * d.x, curveCopy->p2.y + w2 * d.y});
  } else {
    NodeEditPlace(start, {start->x + d.x, start->y + d.y});
    // Guards against shifting the same node twice.
    if (end != start) NodeEditPlace(end, {end->x + d.x, end->y + d.y});
    CDW_KoltPath* contour = start->owner;
    if (contour != nullptr && contour->closed != 0) {
      CDW_KoltPathNode* first = contour->FirstNode();
      CDW_KoltPathNode* last = contour->LastNode();
      // Moving an anchor at the seam drags its twin at the other end along, or the closed outline
      // would open there.
      if (start == first || end == first) {
        CDW_KoltPathNode* closing = contour->AnchorFromEnd(0);
        if (closing != nullptr && closing != first) NodeEditPlace(closing, NodeEditPoint(first));
      } else if (start == last || end == last) {
        CDW_KoltPathNode* opening = contour->AnchorAt(0);
        if (opening != nullptr && opening != last) NodeEditPlace(opening, NodeEditPoint(last));
      }
    }
    // Moves the reference point on for the next step; the cubic branch leaves it at the original
    // grab.
    dragX = x;
    dragY = y;
  }
  if (start->owner != nullptr) start->owner->RecomputeBoundsAndNotify();
}
