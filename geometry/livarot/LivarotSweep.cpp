/*
 * Keeps the edges met by a sweep line in left-to-right order in an AVL tree, and the pending
 * crossings between neighbouring edges in a binary heap. Nodes sit in a pool and refer to
 * crossings by record index, while crossings hold pointers back to their nodes. Both stores stay
 * dense by moving the last element into a freed slot, so such a move has to repair the references
 * on both sides. Inserting between two neighbours drops their crossing, and removing a node drops
 * its own. The pool must be sized by Init before NewNode can hand out nodes.
 */
#include "geometry/livarot/LivarotSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/livarot/LivarotGraph.h"

namespace {

// The edge vector of a node's edge, pointing from its upper (smaller index) to its lower end.
void LivarotSweepDownward(const LivarotSweepNode* node, double& x, double& y) {
  LivarotGraph* g = node->graph;
  const LivarotEdgeGeometry& geo = g->Geometry(node->edge);
  const LivarotGraphEdge& e = g->Edge(node->edge);
  x = geo.dx;
  y = geo.dy;
  if (e.end < e.start) {
    x = -x;
    y = -y;
  }
}

// Names the point whose pendingOrMerged counter covers the edge's crossings. Add and Unlink must
// get the same answer, so a node's edge must not change while it has a crossing pending.
int32_t LivarotSweepLowerEnd(const LivarotSweepNode* node) {
  const LivarotGraphEdge& e = node->graph->Edge(node->edge);
  return std::max(e.start, e.end);
}

}  // namespace

// Forgets the crossing indices without telling the queue, so pending crossings have to be dropped
// first; their records would otherwise keep pointing here.
void LivarotSweepNode::Reassign(LivarotGraph* g, int32_t e) {
  graph = g;
  edge = e;
  leftCrossing = rightCrossing = -1;
}

void LivarotSweepNode::RelocateTo(LivarotSweepNode* slot, LivarotCrossingQueue& queue) {
  if (slot == this) return;
  slot->graph = graph;
  slot->edge = edge;
  slot->leftCrossing = leftCrossing;
  slot->rightCrossing = rightCrossing;
  Relocate(slot);
  if (graph && edge >= 0 && graph->HasFlag(LivarotGraph::kFlagEdgeSweepData))
    graph->EdgeSweep(edge).node = slot;
  // A node is the right partner in the crossing on its left, and the left partner in the one on
  // its right.
  if (leftCrossing >= 0) queue.records[leftCrossing].rightNode = slot;
  if (rightCrossing >= 0) queue.records[rightCrossing].leftNode = slot;
  leftCrossing = rightCrossing = -1;
  graph = nullptr;
  edge = -1;
}

// Swaps the edges, not the nodes, so the tree keeps its shape. Crossings stay with the nodes, and
// Unlink would then lower the counters of the wrong edges, so they need dropping beforehand.
void LivarotSweepNode::ExchangeWithRight() {
  LivarotSweepNode* r = Right();
  if (!r) return;
  std::swap(graph, r->graph);
  std::swap(edge, r->edge);
  graph->EdgeSweep(edge).node = this;
  r->graph->EdgeSweep(r->edge).node = r;
}

void LivarotSweepNode::DropCrossing(LivarotCrossingQueue& queue, int32_t side) {
  int32_t& c = side == 1 ? leftCrossing : rightCrossing;
  if (c >= 0) queue.Remove(c);
  c = -1;
}

void LivarotSweepNode::DropCrossings(LivarotCrossingQueue& queue) {
  DropCrossing(queue, 1);
  DropCrossing(queue, 0);
}

int32_t LivarotSweepNode::Locate(LivarotAvlNode* root, double x, double y,
                                 const LivarotSweepNode* newNode, bool flag,
                                 LivarotSweepNode*& left, LivarotSweepNode*& right) {
  left = right = nullptr;
  auto* n = static_cast<LivarotSweepNode*>(root);
  while (n) {
    const LivarotPointSweepData& s = n->graph->PointSweep(n->graph->Edge(n->edge).start);
    double fx, fy;
    LivarotSweepDownward(n, fx, fy);
    // Positive when the point lies right of the edge, with y growing downward: for an edge running
    // (0, 10) from x = 0, a point at x = 3 gives 3 * 10 = 30 and the walk goes right.
    double h = (x - s.snappedX) * fy - (y - s.snappedY) * fx;
    if (std::fabs(h) < 1e-6) {
      double lx, ly;
      LivarotSweepDownward(newNode, lx, ly);
      h = fx * ly - fy * lx;
      if (!flag) h = -h;
      if (h == 0) h = fx * lx + fy * ly;
      if (h == 0) {
        left = n;
        right = n->Right();
        return LivarotAvlNode::kAfter;
      }
    }
    if (h < 0) {
      if (n->leftChild) {
        n = static_cast<LivarotSweepNode*>(n->leftChild);
        continue;
      }
      right = n;
      left = n->Left();
      return left ? LivarotAvlNode::kBetween : LivarotAvlNode::kLeftEnd;
    }
    if (n->rightChild) {
      n = static_cast<LivarotSweepNode*>(n->rightChild);
      continue;
    }
    left = n;
    right = n->Right();
    return right ? LivarotAvlNode::kBetween : LivarotAvlNode::kRightEnd;
  }
  return LivarotAvlNode::kAfter;
}

// The pool keeps this size until it is released: the tree and the crossings hold node addresses,
// which growing the vector could invalidate.
bool LivarotSweepStatus::Init(int32_t cap) {
  Release();
  try {
    pool.resize(static_cast<size_t>(std::max(cap, 0)));
  } catch (...) {
    return false;
  }
  capacity = std::max(cap, 0);
  return true;
}

void LivarotSweepStatus::Release() {
  // Links first, so that no node's destructor reaches a node already destroyed.
  for (LivarotSweepNode& n : pool) {
    n.ClearNeighbours();
  }
  std::vector<LivarotSweepNode>().swap(pool);
  count = capacity = 0;
  root = nullptr;
}

LivarotSweepNode* LivarotSweepStatus::NewNode(LivarotGraph* graph, int32_t edge) {
  if (count >= capacity) return nullptr;
  LivarotSweepNode& n = pool[count++];
  // Slots are reused after RemoveNode, so links left by an earlier edge must go. The node joins
  // the tree later, through one of the insert methods.
  n.ClearNeighbours();
  n.parent = n.leftChild = n.rightChild = nullptr;
  n.balance = 0;
  n.leftCrossing = n.rightCrossing = -1;
  n.graph = graph;
  n.edge = edge;
  return &n;
}

int32_t LivarotSweepStatus::InsertAtPoint(LivarotSweepNode* node, LivarotCrossingQueue& queue,
                                          LivarotGraph& result, int32_t resultPoint,
                                          bool rebalance) {
  if (!root) return node->Insert(root, LivarotAvlNode::kAfter, nullptr, nullptr, rebalance);
  const LivarotPointSweepData& p = result.PointSweep(resultPoint);
  LivarotSweepNode* left = nullptr;
  LivarotSweepNode* right = nullptr;
  const int32_t mode = LivarotSweepNode::Locate(root, p.snappedX, p.snappedY, node, true, left, right);
  // These two stop being neighbours. Dropping from the left side is enough, as Unlink clears the
  // index in the right node too.
  if (left && right) left->DropCrossing(queue, 0);
  return node->Insert(root, mode, left, right, rebalance);
}

int32_t LivarotSweepStatus::InsertBeside(LivarotSweepNode* node, LivarotCrossingQueue& queue,
                                         LivarotSweepNode* reference, int32_t inputPoint,
                                         bool rebalance) {
  double dx, dy, fx, fy;
  LivarotSweepDownward(node, dx, dy);
  LivarotSweepDownward(reference, fx, fy);
  LivarotGraph* g = node->graph;
  const LivarotPointSweepData& ip = g->PointSweep(inputPoint);
  // Whether a node's edge passes through the input point.
  auto touches = [&](const LivarotSweepNode* n) {
    const LivarotGraphEdge& e = n->graph->Edge(n->edge);
    // Point indices have meaning within one graph; for an edge of another graph the snapped
    // coordinates must match exactly.
    if (n->graph == g) return e.start == inputPoint || e.end == inputPoint;
    const LivarotPointSweepData& s = n->graph->PointSweep(e.start);
    const LivarotPointSweepData& t = n->graph->PointSweep(e.end);
    return (s.snappedX == ip.snappedX && s.snappedY == ip.snappedY) ||
           (t.snappedX == ip.snappedX && t.snappedY == ip.snappedY);
  };
  // Positive when the node's edge leaves to the left of the reference: (0, 10) for the reference
  // and (-5, 10) for the node give 0 * 10 - 10 * -5 = 50. The walks below pass neighbours touching
  // the same point until the new edge is in angular order.
  const double c = fx * dy - fy * dx;
  LivarotSweepNode* left = nullptr;
  LivarotSweepNode* right = nullptr;
  if (c == 0) {
    left = reference;
    right = reference->Right();
  } else if (c > 0) {
    LivarotSweepNode* passed = nullptr;
    LivarotSweepNode* cur = reference;
    while (cur && touches(cur)) {
      double lx, ly;
      LivarotSweepDownward(cur, lx, ly);
      if (!(lx * dy - ly * dx > 0)) break;
      passed = cur;
      cur = cur->Left();
    }
    if (!passed) {
      left = reference;
      right = reference->Right();
    } else {
      left = cur;
      right = passed;
    }
  } else {
    LivarotSweepNode* passed = reference;
    LivarotSweepNode* cur = reference->Right();
    while (cur && touches(cur)) {
      double mx, my;
      LivarotSweepDownward(cur, mx, my);
      if (!(mx * dy - my * dx <= 0)) break;
      passed = cur;
      cur = cur->Right();
    }
    left = passed;
    right = cur;
  }
  int32_t mode = LivarotAvlNode::kBetween;
  if (!left) mode = LivarotAvlNode::kLeftEnd;
  else if (!right) mode = LivarotAvlNode::kRightEnd;
  else left->DropCrossing(queue, 0);
  return node->Insert(root, mode, left, right, rebalance);
}

// The pool's last node moves into the freed slot, so pointers to it held by a caller are stale
// afterwards. Crossings are dropped first, while the slot still names its own edge and indices.
void LivarotSweepStatus::RemoveNode(LivarotSweepNode* node, LivarotCrossingQueue& queue,
                                    bool rebalance) {
  node->DropCrossings(queue);
  node->Remove(root, rebalance);
  if (count <= 1) {
    count = 0;
    root = nullptr;
    return;
  }
  LivarotSweepNode* last = &pool[count - 1];
  if (last != node) {
    const bool wasRoot = root == last;
    last->RelocateTo(node, queue);
    if (wasRoot) root = node;
  }
  node = last;
  node->graph = nullptr;
  node->edge = -1;
  count--;
}

void LivarotCrossing::Unlink(int32_t self) {
  if (leftNode) {
    if (leftNode->rightCrossing == self) leftNode->rightCrossing = -1;
    leftNode->graph->PointSweep(LivarotSweepLowerEnd(leftNode)).pendingOrMerged--;
  }
  if (rightNode) {
    if (rightNode->leftCrossing == self) rightNode->leftCrossing = -1;
    rightNode->graph->PointSweep(LivarotSweepLowerEnd(rightNode)).pendingOrMerged--;
  }
}

bool LivarotCrossingQueue::Init(int32_t cap) {
  Release();
  cap = std::max(cap, 1);
  try {
    heap.resize(static_cast<size_t>(cap));
    records.resize(static_cast<size_t>(cap));
  } catch (...) {
    Release();
    return false;
  }
  capacity = cap;
  return true;
}

void LivarotCrossingQueue::Release() {
  std::vector<int32_t>().swap(heap);
  std::vector<LivarotCrossing>().swap(records);
  count = capacity = 0;
}

// Smallest y first, then smallest x: (5, 2) comes before (1, 3), and (1, 2) before (5, 2).
bool LivarotCrossingQueue::Less(int32_t a, int32_t b) const {
  const LivarotCrossing& ra = records[a];
  const LivarotCrossing& rb = records[b];
  return ra.y < rb.y || (ra.y == rb.y && ra.x < rb.x);
}

// Writes both directions of the link, so that records[heap[p]].heapPosition == p holds and Remove
// finds an entry without searching.
void LivarotCrossingQueue::Place(int32_t position, int32_t record) {
  heap[position] = record;
  records[record].heapPosition = position;
}

void LivarotCrossingQueue::SiftUp(int32_t position) {
  while (position > 0) {
    const int32_t parent = (position - 1) / 2;
    if (!Less(heap[position], heap[parent])) break;
    const int32_t up = heap[position];
    Place(position, heap[parent]);
    Place(parent, up);
    position = parent;
  }
}

void LivarotCrossingQueue::SiftDown(int32_t position) {
  for (;;) {
    const int32_t a = 2 * position + 1;
    const int32_t b = a + 1;
    if (a >= count) return;
    const int32_t self = heap[position];
    int32_t to = -1;
    if (Less(heap[a], self)) {
      to = (b >= count || Less(heap[a], heap[b])) ? a : b;
    } else if (b < count && Less(heap[b], self)) {
      to = b;
    }
    if (to < 0) return;
    Place(position, heap[to]);
    Place(to, self);
    position = to;
  }
}

// Neither node may still have a crossing on the facing side, since its index is overwritten here
// and the old record would be orphaned. A returned index can change when Remove compacts the
// records.
int32_t LivarotCrossingQueue::Add(LivarotSweepNode* left, LivarotSweepNode* right, double x,
                                  double y, double tLeft, double tRight) {
  if (count >= capacity) {
    // A full queue grows: a dropped crossing would leave two edges out of order.
    const int64_t grown = std::min<int64_t>(2 * static_cast<int64_t>(capacity) + 1,
                                            std::numeric_limits<int32_t>::max() - 1);
    if (grown <= capacity) return -1;
    try {
      heap.resize(static_cast<size_t>(grown));
      records.resize(static_cast<size_t>(grown));
    } catch (...) {
      return -1;
    }
    capacity = static_cast<int32_t>(grown);
  }
  const int32_t i = count++;
  LivarotCrossing& c = records[i];
  c.leftNode = left;
  c.rightNode = right;
  c.x = x;
  c.y = y;
  c.tLeft = tLeft;
  c.tRight = tRight;
  left->rightCrossing = i;
  right->leftCrossing = i;
  left->graph->PointSweep(LivarotSweepLowerEnd(left)).pendingOrMerged++;
  right->graph->PointSweep(LivarotSweepLowerEnd(right)).pendingOrMerged++;
  Place(i, i);
  SiftUp(i);
  return i;
}

bool LivarotCrossingQueue::Peek(LivarotCrossing& out) const {
  if (count <= 0) return false;
  out = records[heap[0]];
  return true;
}

bool LivarotCrossingQueue::Pop(LivarotCrossing& out) {
  if (!Peek(out)) return false;
  Remove(heap[0]);
  return true;
}

void LivarotCrossingQueue::Remove(int32_t crossing) {
  if (crossing < 0 || crossing >= count) return;
  records[crossing].Unlink(crossing);
  // Taken before the last record can overwrite this one. With three records and heap 2, 0, 1,
  // removing record 0 frees position 1; record 2 becomes record 0, the heap reads 0, 0, 1, and the
  // final entry then fills position 1, leaving 0, 1.
  const int32_t position = records[crossing].heapPosition;
  const int32_t last = count - 1;
  if (crossing != last) {
    // The last record moves into the freed slot; its nodes and heap entry follow.
    records[crossing] = records[last];
    LivarotCrossing& moved = records[crossing];
    if (moved.leftNode) moved.leftNode->rightCrossing = crossing;
    if (moved.rightNode) moved.rightNode->leftCrossing = crossing;
    heap[moved.heapPosition] = crossing;
  }
  count--;
  if (position != last) {
    Place(position, heap[last]);
    const int32_t before = heap[position];
    SiftUp(position);
    // The entry came from the end of the heap, possibly from another branch, so it may belong
    // higher or lower; it sinks if it did not rise.
    if (heap[position] == before) SiftDown(position);
  }
}
