/*
 * Builds, edits, measures and transforms one contour, held as an ordered vector of nodes that are
 * also chained by prev and next, so an edit has to keep both in step. A node carries two
 * positions: the local point is the base, and the matrix calls derive the plain point from it, so
 * a transform can be applied again without piling up. The appending calls grow the boxes as they
 * go, while the calls that remove nodes leave the boxes alone until RecomputeBounds runs. A table
 * shared by the whole program lets nodes find contours that lie outside the contour range.
 */
#include "geometry/CDW_KoltPath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/TDW_BezierSegment.h"
#include "geometry/ContourWalk.h"
#include "geometry/SlotPool.h"

using kolt_geometry::ContourSegment;
using kolt_geometry::WalkSegments;

namespace {



// The box must already hold a real point, since this can only enlarge it. With the box value as
// first argument, a NaN coordinate compares false and leaves that side unchanged.
void Widen(double box[4], double x, double y) {
  box[0] = std::min(box[0], x);
  box[1] = std::min(box[1], y);
  box[2] = std::max(box[2], x);
  box[3] = std::max(box[3], y);
}

void SetBox(double box[4], double x, double y) {
  box[0] = box[2] = x;
  box[1] = box[3] = y;
}

void WidenByCubicExtent(double box[4], const CDW_PointD& p0, const CDW_PointD& p1,
                        const CDW_PointD& p2, const CDW_PointD& p3) {
  TDW_BezierSegment segment;
  segment.Set(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  double extent[4];
  segment.GetExtent(extent);
  // Two opposite corners take in the whole extent, because Widen checks each of them against all
  // four sides.
  Widen(box, extent[0], extent[1]);
  Widen(box, extent[2], extent[3]);
}

// Element by element from the values just grown: a block copy (a memmove call, or wide loads of
// the narrow stores just made) cost more than the rest of appending a line.
void CopyBoxFromGrown(const double from[4], double to[4]) {
  const double left = from[0], top = from[1], right = from[2], bottom = from[3];
  to[0] = left;
  to[1] = top;
  to[2] = right;
  to[3] = bottom;
}

using ContourPool = kolt_pool::SlotPool<CDW_KoltPath, kolt_pool::ContourRegion>;

// Contours outside the contour range that nodes belong to (on the stack, inside other objects),
// by entry: a node names such an owner by its entry. An entry is given back when its contour
// ends. Never freed, so that a contour that ends late in the program's exit still finds it.
class OutsideContours {
 public:
  static OutsideContours& Get() {
    static OutsideContours* table = new OutsideContours;
    return *table;
  }
  // A returned entry is reused before a new one is made, the last returned first. Entry 5000 lies
  // in chunk 1 at place 904, since 5000 = 4096 + 904. With all 4096 * 4096 entries in use the call
  // throws instead of wrapping.
  std::uint32_t Enter(CDW_KoltPath* contour) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint32_t entry = 0;
    if (!free_.empty()) {
      entry = free_.back();
      free_.pop_back();
    } else {
      if (count_ == kChunks * kChunkEntries) throw std::bad_alloc();
      entry = count_++;
      std::atomic<CDW_KoltPath*>*& chunk = chunks_[entry / kChunkEntries];
      // A chunk stays where it is once made, so At can read its slots without the lock while Enter
      // adds further chunks.
      if (chunk == nullptr) chunk = new std::atomic<CDW_KoltPath*>[kChunkEntries]();
    }
    // The release store pairs with the acquire load in At: a thread that reads this pointer also
    // sees what was written to the contour before it was entered.
    Slot(entry).store(contour, std::memory_order_release);
    return entry;
  }
  // Clearing the slot and listing the entry as free happen under one lock, so this cannot wipe the
  // pointer of the entry's next owner. Until it is reused, At gives null for the entry.
  void Leave(std::uint32_t entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot(entry).store(nullptr, std::memory_order_relaxed);
    free_.push_back(entry);
  }
  CDW_KoltPath* At(std::uint32_t entry) { return Slot(entry).load(std::memory_order_acquire); }

 private:
  static constexpr std::uint32_t kChunkEntries = 4096;
  static constexpr std::uint32_t kChunks = 4096;
  std::atomic<CDW_KoltPath*>& Slot(std::uint32_t entry) { return chunks_[entry / kChunkEntries][entry % kChunkEntries]; }
  std::mutex mutex_;
  std::vector<std::uint32_t> free_;
  std::uint32_t count_ = 0;
  // Written under the lock before any entry in them is handed out.
  std::atomic<CDW_KoltPath*>* chunks_[kChunks] = {};
};

}  // namespace

std::uint32_t CDW_KoltPathOwnerLink::OutsideBits(CDW_KoltPath* contour) {
  // The entry is made on first use and kept in the contour, so later calls give the same bits. The
  // kOutside flag tells entry 0 apart from the 0 that means no entry yet.
  if (contour->outsideBits_ == 0) contour->outsideBits_ = kOutside | OutsideContours::Get().Enter(contour);
  return contour->outsideBits_;
}

CDW_KoltPath* CDW_KoltPathOwnerLink::OutsideContour(std::uint32_t bits) {
  return OutsideContours::Get().At(bits & ~kOutside);
}

void* CDW_KoltPath::operator new(std::size_t size) { return ContourPool::New(size); }

void CDW_KoltPath::operator delete(void* p, std::size_t size) noexcept { ContourPool::Delete(p, size); }

CDW_KoltPath::CDW_KoltPath(int32_t contourRole) : role(contourRole) {}

CDW_KoltPath::~CDW_KoltPath() {
  // The nodes go before the entry is given back, because they may still name this contour by it
  // and the entry can then pass to another contour.
  DeleteNodes();
  if (outsideBits_ != 0) OutsideContours::Get().Leave(outsideBits_ & ~CDW_KoltPathOwnerLink::kOutside);
}

CDW_KoltPath* CDW_KoltPath::Clone(int flags) const {
  if ((flags & kCloneSkipInner) != 0 && role == kRoleInner) return nullptr;
  auto* copy = new CDW_KoltPath(kRoleOrdinary);
  // Linked in one run: the bounds are copied below, so nothing needs growing node by node.
  const bool resetLocal = (flags & kCloneResetLocal) != 0;
  copy->nodes.reserve(nodes.size());
  CDW_KoltPathNode* previous = nullptr;
  for (const CDW_KoltPathNode* node : nodes) {
    CDW_KoltPathNode* n = node->Clone(resetLocal);
    // AppendNode is bypassed, so the owner and the links have to be set here. The last copy's next
    // is not written and stays as node->Clone left it.
    n->owner = copy;
    n->prev = previous;
    if (previous != nullptr) previous->next = n;
    copy->nodes.push_back(n);
    previous = n;
  }
  std::copy(pointBounds, pointBounds + 4, copy->pointBounds);
  std::copy(curveBounds, curveBounds + 4, copy->curveBounds);
  copy->role = role;
  copy->closed = closed;
  copy->pierce = pierce;
  return copy;
}

CDW_KoltPath* CDW_KoltPath::CloneFromLocalPoints() const {
  auto* copy = new CDW_KoltPath(kRoleOrdinary);
  for (const CDW_KoltPathNode* node : nodes)
    copy->AppendNode(new CDW_KoltPathNode(node->localX, node->localY, node->kind, node->type));
  std::fill(copy->curveBounds, copy->curveBounds + 4, 0.0);
  copy->colour = colour;
  copy->closed = closed;
  copy->pierce = pierce;
  return copy;
}

void CDW_KoltPath::GrowPointBounds(double x, double y) { Widen(pointBounds, x, y); }

void CDW_KoltPath::SetBoundsToPoint(double x, double y) {
  SetBox(pointBounds, x, y);
  SetBox(curveBounds, x, y);
}

void CDW_KoltPath::AppendNode(CDW_KoltPathNode* node) {
  node->owner = this;
  node->prev = LastNode();
  node->next = nullptr;
  if (node->prev != nullptr) node->prev->next = node;
  nodes.push_back(node);
  // The first node replaces the box instead of widening it, or the initial zeros would pull the
  // origin in: a lone node at (50, 60) must give 50, 60, 50, 60. The curve box is left to the
  // caller.
  if (nodes.size() == 1) {
    SetBox(pointBounds, node->x, node->y);
  } else {
    GrowPointBounds(node->x, node->y);
  }
}

// Both boxes shrink to this node while nodes already present stay, so it belongs at the start of
// an empty contour.
void CDW_KoltPath::AppendFirstNode(CDW_KoltPathNode* node) {
  AppendNode(node);
  SetBoundsToPoint(node->x, node->y);
}

void CDW_KoltPath::AppendLineNode(CDW_KoltPathNode* node) {
  // Read before AppendNode, after which LastNode would be the new node.
  CDW_KoltPathNode* last = LastNode();
  AppendNode(node);
  if (last == nullptr) {
    SetBox(pointBounds, node->x, node->y);
  } else {
    GrowPointBounds(last->x, last->y);
    GrowPointBounds(node->x, node->y);
  }
  // The curve box takes over the whole point box, which relies on AppendCurveNodes keeping handles
  // out of the point box.
  CopyBoxFromGrown(pointBounds, curveBounds);
}

// A negative position means the front, and one past the end appends. With four nodes, -3 returns 0
// and 9 returns 4. Only the point box grows.
int CDW_KoltPath::InsertNodeBefore(int position, CDW_KoltPathNode* node) {
  if (position < 0) position = 0;
  if (position >= NodeCount()) {
    AppendNode(node);
    return NodeCount() - 1;
  }
  CDW_KoltPathNode* after = nodes[position];
  node->owner = this;
  node->next = after;
  node->prev = after->prev;
  if (after->prev != nullptr) after->prev->next = node;
  // Overwritten last: the lines above still need the old neighbour from after->prev, and node
  // would otherwise become its own prev.
  after->prev = node;
  nodes.insert(nodes.begin() + position, node);
  if (nodes.size() == 1) {
    SetBox(pointBounds, node->x, node->y);
  } else {
    GrowPointBounds(node->x, node->y);
  }
  return position;
}

void CDW_KoltPath::MoveTo(double x, double y) {
  AppendNode(new CDW_KoltPathNode(x, y, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  SetBoundsToPoint(x, y);
}

void CDW_KoltPath::LineTo(double x, double y) {
  CDW_KoltPathNode* last = LastNode();
  AppendNode(new CDW_KoltPathNode(x, y, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
  if (last != nullptr) {
    GrowPointBounds(last->x, last->y);
    GrowPointBounds(x, y);
  } else {
    SetBox(pointBounds, x, y);
  }
  CopyBoxFromGrown(pointBounds, curveBounds);
}

void CDW_KoltPath::GrowBoundsByCubic(const CDW_PointD& p0, const CDW_PointD& p1,
                                     const CDW_PointD& p2, const CDW_PointD& p3) {
  WidenByCubicExtent(pointBounds, p0, p1, p2, p3);
  std::copy(pointBounds, pointBounds + 4, curveBounds);
}

void CDW_KoltPath::AppendCurveNodes(CDW_KoltPathNode* handle1, CDW_KoltPathNode* handle2,
                                    CDW_KoltPathNode* anchor) {
  CDW_KoltPathNode* last = LastNode();
  if (last == nullptr) {
    // Nothing to start from; the nodes were handed over, so they are freed here.
    delete handle1;
    delete handle2;
    delete anchor;
    return;
  }
  CDW_PointD start = PointOf(last);
  // AppendNode widens the point box by each handle, so the box is saved and put back. From (0, 0)
  // with handles (0, 4) and (4, 4) to (4, 0) the curve reaches only y = 3, and the box must not
  // grow to 4.
  double saved[4];
  std::copy(pointBounds, pointBounds + 4, saved);
  AppendNode(handle1);
  AppendNode(handle2);
  AppendNode(anchor);
  // The builders grow by the drawn curve, not by the handles.
  std::copy(saved, saved + 4, pointBounds);
  GrowBoundsByCubic(start, PointOf(handle1), PointOf(handle2), PointOf(anchor));
}

void CDW_KoltPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Tested before the nodes are made, so nothing is allocated for a curve without a start.
  if (nodes.empty()) return;
  AppendCurveNodes(new CDW_KoltPathNode(x1, y1, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp),
                   new CDW_KoltPathNode(x2, y2, CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp),
                   new CDW_KoltPathNode(x3, y3, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
}

// Raises the quadratic to an equal cubic, each handle lying two thirds of the way from its end to
// the control point. From (0, 0) by (3, 3) to (6, 0) the handles are (2, 2) and (4, 2).
void CDW_KoltPath::QuadTo(double qx, double qy, double x, double y) {
  CDW_KoltPathNode* last = LastNode();
  if (last == nullptr) return;
  double px = last->x, py = last->y;
  CurveTo(px + 2.0 / 3.0 * (qx - px), py + 2.0 / 3.0 * (qy - py), x + 2.0 / 3.0 * (qx - x),
          y + 2.0 / 3.0 * (qy - y), x, y);
}

// The width alone sets the radius; the height only places the centre. The rectangle 0, 0, 10, 20
// gives r = 5, centre (5, 10) and k of about 2.76. The path starts at the left, (0, 10), and runs
// by the top, (5, 5), which is clockwise with y down.
void CDW_KoltPath::AddCircle(double left, double top, double right, double bottom) {
  double r = (right - left) / 2;
  double cx = left + r, cy = (top + bottom) / 2;
  double k = r * kCircleKappa;
  MoveTo(cx - r, cy);
  CurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  CurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  CurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  CurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
}

void CDW_KoltPath::Close() {
  if (closed != 0) return;
  CDW_KoltPathNode* first = nullptr;
  CDW_KoltPathNode* last = nullptr;
  for (CDW_KoltPathNode* n : nodes)
    if (!n->IsHandle()) {
      first = n;
      break;
    }
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (!(*it)->IsHandle()) {
      last = *it;
      break;
    }
  // A single anchor has nothing to close to, so the contour stays open.
  if (first == nullptr || last == nullptr || first == last) return;
  if (DistanceBetweenCoords(last->x, last->y, first->x, first->y) > 0) {
    auto* closing = new CDW_KoltPathNode(first->x, first->y, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp);
    // The closing anchor needs the first one's local point too, or a later ApplyMatrix could place
    // the two seam nodes apart. The branch below copies it for the same reason.
    closing->localX = first->localX;
    closing->localY = first->localY;
    AppendNode(closing);
  } else {
    last->x = first->x;
    last->y = first->y;
    last->localX = first->localX;
    last->localY = first->localY;
  }
  closed = 1;
}

bool CDW_KoltPath::CloseIfEndsMeet() {
  closed = 0;
  if (nodes.empty()) return false;
  const CDW_KoltPathNode* first = nodes.front();
  const CDW_KoltPathNode* last = nodes.back();
  if (std::fabs(first->localX - last->localX) >= 0.5 || std::fabs(first->localY - last->localY) >= 0.5)
    return false;
  closed = 1;
  // Copied out because the loop may delete the node that last points to, and later rounds still
  // compare with this original end.
  const double a = last->localX, b = last->localY;
  auto near = [](const CDW_KoltPathNode* n, double x, double y) {
    return std::fabs(n->localX - x) < 0.1 && std::fabs(n->localY - y) < 0.1;
  };
  while (nodes.size() >= 2) {
    const int count = NodeCount();
    CDW_KoltPathNode* before = nodes[count - 2];
    if (before->IsAnchor() && near(before, a, b)) {
      delete nodes.back();
      nodes.pop_back();
      before->next = nullptr;
      continue;
    }
    // A trailing cubic whose second handle sits on its start anchor is dropped whole, so no stray
    // handle is left at the end. At most one goes, as the loop then stops.
    if (before->IsHandle() && count >= 4 && nodes[count - 3]->IsHandle() && nodes[count - 4]->IsAnchor()) {
      CDW_KoltPathNode* anchor = nodes[count - 4];
      if (near(before, anchor->localX, anchor->localY)) {
        for (int i = 0; i < 3; ++i) {
          delete nodes.back();
          nodes.pop_back();
        }
        anchor->next = nullptr;
      }
    }
    break;
  }
  return true;
}

CDW_KoltPathNode* CDW_KoltPath::NodeAt(int index) const {
  if (index < 0 || index >= NodeCount()) return nullptr;
  return nodes[index];
}

// The index counts down only at anchors: in anchor, handle, handle, anchor, index 1 is nodes[3].
// The repeated last anchor of a closed contour can be reached here, though AnchorCount leaves it
// out.
CDW_KoltPathNode* CDW_KoltPath::AnchorAt(int index) const {
  if (index < 0) return nullptr;
  for (CDW_KoltPathNode* n : nodes)
    if (!n->IsHandle() && index-- == 0) return n;
  return nullptr;
}

CDW_KoltPathNode* CDW_KoltPath::AnchorFromEnd(int index) const {
  if (index < 0) return nullptr;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (!(*it)->IsHandle() && index-- == 0) return *it;
  return nullptr;
}

int CDW_KoltPath::AnchorCount() const {
  int count = static_cast<int>(std::count_if(nodes.begin(), nodes.end(),
                                             [](const CDW_KoltPathNode* n) { return !n->IsHandle(); }));
  // A closed square is stored as five anchors, the last repeating the first, and counts as four.
  return closed != 0 && count > 0 ? count - 1 : count;
}

void CDW_KoltPath::DropLeadingHandles() {
  size_t i = 0;
  while (i < nodes.size() && nodes[i]->IsHandle()) delete nodes[i++];
  if (i == 0) return;
  nodes.erase(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(i));
  if (!nodes.empty()) nodes.front()->prev = nullptr;
}

// A cubic stays valid when reversed, since its two handles still stand between its anchors.
// Returns the former first node, or null for an empty contour.
CDW_KoltPathNode* CDW_KoltPath::Reverse() {
  std::reverse(nodes.begin(), nodes.end());
  for (size_t i = 0; i < nodes.size(); ++i) {
    nodes[i]->prev = i > 0 ? nodes[i - 1] : nullptr;
    nodes[i]->next = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
  }
  return LastNode();
}

bool CDW_KoltPath::RemoveLastSegment() {
  if (nodes.size() < 2 || nodes.back()->prev == nullptr) return false;
  CDW_KoltPathNode* before = nodes.back()->prev;
  int remove = 1;
  if (before->IsHandle()) {
    // A curve's end must follow two handles; with only one the contour is left unchanged.
    if (before->prev == nullptr || !before->prev->IsHandle() || nodes.size() < 3) return false;
    remove = 3;
  }
  for (int i = 0; i < remove; ++i) {
    delete nodes.back();
    nodes.pop_back();
  }
  if (CDW_KoltPathNode* last = LastNode()) last->next = nullptr;
  // Only addresses are compared, because the active node may be among those just deleted.
  if (activeNode != nullptr && std::find(nodes.begin(), nodes.end(), activeNode) == nodes.end())
    activeNode = nullptr;
  return true;
}

// Takes three nodes without looking at their kinds, so the first segment has to be a cubic: its
// start anchor and handles go, and its end anchor becomes the new start.
void CDW_KoltPath::RemoveFirstSegment() {
  if (nodes.size() <= 3) return;
  for (int i = 0; i < 3; ++i) {
    if (nodes[i] == activeNode) activeNode = nullptr;
    delete nodes[i];
  }
  nodes.erase(nodes.begin(), nodes.begin() + 3);
  nodes.front()->prev = nullptr;
}

void CDW_KoltPath::DeleteNodes() {
  // Last made, first freed: the node pool then hands the slots out again in the order they were
  // made, so that the nodes of the next contours lie in memory in the order they are walked.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) delete *it;
  nodes.clear();
  activeNode = nullptr;
}

void CDW_KoltPath::ClearHandleShownMarks() {
  for (CDW_KoltPathNode* n : nodes) n->handleShown = 0;
}

// The point box takes in the handles here, while the curve box follows the drawn curve. For a
// cubic from (0, 0) by (0, 4) and (4, 4) to (4, 0) they reach y = 4 and y = 3.
void CDW_KoltPath::RecomputeBounds() {
  int first = kolt_geometry::FirstAnchorIndex(nodes);
  if (first < 0) {
    std::fill(pointBounds, pointBounds + 4, 0.0);
    std::fill(curveBounds, curveBounds + 4, 0.0);
    return;
  }
  SetBoundsToPoint(nodes[first]->x, nodes[first]->y);
  WalkSegments(nodes, [this](const ContourSegment& s) {
    if (s.cubic) {
      GrowPointBounds(s.handle1->x, s.handle1->y);
      GrowPointBounds(s.handle2->x, s.handle2->y);
      GrowPointBounds(s.end->x, s.end->y);
      WidenByCubicExtent(curveBounds, PointOf(s.start), PointOf(s.handle1), PointOf(s.handle2),
                         PointOf(s.end));
    } else {
      GrowPointBounds(s.end->x, s.end->y);
      Widen(curveBounds, s.end->x, s.end->y);
    }
    return true;
  });
}

void CDW_KoltPath::RecomputeBoundsAndNotify() {
  // Has to come first, since the list builds its union from the contours' own boxes.
  RecomputeBounds();
  if (ownerList != nullptr) ownerList->UpdateBounds();
}

// Only the nodes are read, so box may be the contour's own curveBounds, as UpdateCurveBounds
// passes it.
void CDW_KoltPath::ComputeCurveBounds(double box[4]) const {
  int first = kolt_geometry::FirstAnchorIndex(nodes);
  if (first < 0) {
    std::fill(box, box + 4, 0.0);
    return;
  }
  SetBox(box, nodes[first]->x, nodes[first]->y);
  WalkSegments(nodes, [box](const ContourSegment& s) {
    if (s.cubic) {
      WidenByCubicExtent(box, PointOf(s.start), PointOf(s.handle1), PointOf(s.handle2), PointOf(s.end));
    } else {
      Widen(box, s.end->x, s.end->y);
    }
    return true;
  });
}

// The local points move as well, so a later ApplyMatrix keeps the shift, but sends it through the
// matrix: a dx of 5 under a scale of 2 shows as 10.
void CDW_KoltPath::Translate(double dx, double dy) {
  for (CDW_KoltPathNode* n : nodes) {
    n->x += dx;
    n->y += dy;
    n->localX += dx;
    n->localY += dy;
  }
  for (double* box : {pointBounds, curveBounds}) {
    box[0] += dx;
    box[1] += dy;
    box[2] += dx;
    box[3] += dy;
  }
}

void CDW_KoltPath::ApplyMatrix(const TDW_Matrix3x3& m) {
  int first = kolt_geometry::FirstAnchorIndex(nodes);
  if (first < 0) return;
  // One walk for the points and both boxes: each segment's extent is taken as soon as its nodes
  // are placed (the values are those of a second walk over the placed nodes). The boxes grow in
  // locals, stored once at the end: as members, every node written would make the compiler reload
  // them (a node might be them).
  const double a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1], e = m.m[2][0], f = m.m[2][1];
  double points[4], curve[4];
  // Points are row vectors, with the shift in the third matrix row. With a = d = 2, e = 10 and the
  // rest 0, local (3, 4) goes to (16, 8).
  auto place = [a, b, c, d, e, f](CDW_KoltPathNode* n) {
    const double x = n->localX, y = n->localY;
    n->x = x * a + y * c + e;
    n->y = x * b + y * d + f;
  };
  auto apply = [&points, &place](CDW_KoltPathNode* n) {
    place(n);
    Widen(points, n->x, n->y);
  };
  CDW_KoltPathNode* start = nodes[first];
  // Placed before the walk because the first segment's extent reads it; a later segment starts at
  // the end its predecessor has already placed.
  place(start);
  SetBox(points, start->x, start->y);
  SetBox(curve, start->x, start->y);
  WalkSegments(nodes, [&apply, &curve](const ContourSegment& s) {
    if (s.cubic) {
      apply(s.handle1);
      apply(s.handle2);
      apply(s.end);
      WidenByCubicExtent(curve, PointOf(s.start), PointOf(s.handle1), PointOf(s.handle2), PointOf(s.end));
    } else {
      apply(s.end);
      Widen(curve, s.end->x, s.end->y);
    }
    return true;
  });
  CopyBoxFromGrown(points, pointBounds);
  CopyBoxFromGrown(curve, curveBounds);
}

void CDW_KoltPath::ApplyPerspective(const TDW_Matrix3x3& m) {
  for (CDW_KoltPathNode* n : nodes) {
    // Only anchors and handles are projected; the segments remain plain cubics drawn from the
    // projected points.
    m.TransformPointProjective(n->localX, n->localY, n->x, n->y);
    GrowPointBounds(n->x, n->y);
  }
  UpdateCurveBounds();
}

void CDW_KoltPath::Rebase(double dx, double dy, double height, bool flip) {
  for (CDW_KoltPathNode* n : nodes) {
    n->localX -= dx;
    n->localY -= dy;
    // The flip has to follow the shift. With dy = 10 and height = 100, a local y of 30 becomes 20
    // and then 80; flipping first would give 60.
    if (flip) n->localY = height - n->localY;
    n->x = n->localX;
    n->y = n->localY;
  }
  if (!nodes.empty()) {
    // Started again from the first node, since growing the old box would keep the area the nodes
    // have just left.
    SetBox(pointBounds, nodes.front()->x, nodes.front()->y);
    for (CDW_KoltPathNode* n : nodes) GrowPointBounds(n->x, n->y);
  }
  UpdateCurveBounds();
}

// Makes the current points the new base, so the next matrix adds to the last one. Local x 3 scaled
// by 2 is 6; once baked, the same scale gives 12.
void CDW_KoltPath::BakeTransform() {
  for (CDW_KoltPathNode* n : nodes) {
    n->localX = n->x;
    n->localY = n->y;
  }
}

// The node must belong to the contour: the loop stops only on meeting it, and otherwise empties
// the contour.
void CDW_KoltPath::DeleteNodesAfter(CDW_KoltPathNode* node) {
  while (!nodes.empty() && nodes.back() != node) {
    delete nodes.back();
    nodes.pop_back();
  }
  if (!nodes.empty()) nodes.back()->next = nullptr;
}

double DistanceBetweenCoords(double x1, double y1, double x2, double y2) {
  // hypot does not overflow or underflow on the way, as squaring large or tiny differences could.
  return std::hypot(x2 - x1, y2 - y1);
}

CDW_KoltPath* FlattenPath(const CDW_KoltPath& source, double step, double scale, bool flag) {
  // The step is handed on as the tolerance argument of FlattenToPath.
  return source.FlattenToPath(step, scale, flag);
}
