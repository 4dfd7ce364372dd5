#include "shapes/CDW_KoltPathJoin.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

constexpr double kNear = CDW_KoltObjectUtilsPathSegmentJoin::kJoinNear;
// Cells a little wider than the meeting distance: rounding in the division can then never put two
// meeting ends two cells apart.
constexpr double kCellSize = kNear * 1.001;
// Cell indexes are held to this range so that a huge coordinate cannot overflow; clamping keeps
// the cells of two meeting ends at most one apart.
constexpr double kCellLimit = 4.0e15;

bool EndsMeet(const CDW_KoltPathNode* a, const CDW_KoltPathNode* b) {
  return std::fabs(a->x - b->x) < kNear && std::fabs(a->y - b->y) < kNear;
}

CDW_KoltPath* OnlyContour(const CDW_KoltObject* object) {
  const CDW_KoltPathList* list = object->GetPathList();
  return list != nullptr && list->PathCount() == 1 ? list->PathAt(0) : nullptr;
}

struct JoinCell {
  std::int64_t x = 0, y = 0;
  bool operator==(const JoinCell& o) const { return x == o.x && y == o.y; }
};

struct JoinCellHash {
  std::size_t operator()(const JoinCell& c) const {
    return std::size_t(std::uint64_t(c.x) * 73856093u ^ std::uint64_t(c.y) * 19349663u);
  }
};

std::int64_t CellIndex(double v) {
  return static_cast<std::int64_t>(std::clamp(std::floor(v / kCellSize), -kCellLimit, kCellLimit));
}

// The candidates' end points by grid cell. Entries go stale when a contour's ends move; every
// lookup checks the contour's current ends, so stale entries only cost time.
class JoinEndGrid {
 public:
  void Insert(const CDW_KoltPathNode* end, int index) {
    if (!std::isfinite(end->x) || !std::isfinite(end->y)) return;  // meets nothing
    cells_[{CellIndex(end->x), CellIndex(end->y)}].push_back(index);
  }
  // Calls visit with every index listed in the cells around the point.
  template <class Visit>
  void Around(const CDW_KoltPathNode* point, Visit&& visit) const {
    if (!std::isfinite(point->x) || !std::isfinite(point->y)) return;
    const std::int64_t cx = CellIndex(point->x), cy = CellIndex(point->y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        auto it = cells_.find({cx + dx, cy + dy});
        if (it == cells_.end()) continue;
        for (int index : it->second) visit(index);
      }
  }

 private:
  std::unordered_map<JoinCell, std::vector<int>, JoinCellHash> cells_;
};

// Puts the nodes (owned by the contour afterwards) in front of its first node, in order.
void PrependNodes(CDW_KoltPath& contour, const std::vector<CDW_KoltPathNode*>& added) {
  if (added.empty()) return;
  contour.nodes.insert(contour.nodes.begin(), added.begin(), added.end());
  const std::size_t end = std::min(contour.nodes.size(), added.size() + 1);
  for (std::size_t i = 0; i < end; ++i) {
    CDW_KoltPathNode* node = contour.nodes[i];
    node->owner = &contour;
    node->prev = i > 0 ? contour.nodes[i - 1] : nullptr;
    node->next = i + 1 < contour.nodes.size() ? contour.nodes[i + 1] : nullptr;
  }
}

CDW_KoltPathNode* CopyNode(const CDW_KoltPathNode* node) { return new CDW_KoltPathNode(*node); }

// Takes b's nodes into p by the first of the four meeting cases that holds; false when none does.
bool JoinContours(CDW_KoltPath& p, const CDW_KoltPath& b) {
  const CDW_KoltPathNode* as = p.FirstNode();
  const CDW_KoltPathNode* ae = p.LastNode();
  const CDW_KoltPathNode* bs = b.FirstNode();
  const CDW_KoltPathNode* be = b.LastNode();
  const int n = b.NodeCount();
  std::vector<CDW_KoltPathNode*> added;
  if (EndsMeet(ae, bs)) {
    for (int i = 1; i < n; ++i) p.AppendNode(CopyNode(b.nodes[i]));
  } else if (EndsMeet(as, be)) {
    for (int i = 0; i < n - 1; ++i) added.push_back(CopyNode(b.nodes[i]));
    PrependNodes(p, added);
  } else if (EndsMeet(ae, be)) {
    const bool startsMeet = EndsMeet(as, bs);
    for (int i = n - 2; i >= 0; --i) p.AppendNode(CopyNode(b.nodes[i]));
    if (startsMeet) p.Close();
  } else if (EndsMeet(as, bs)) {
    for (int i = n - 1; i >= 1; --i) added.push_back(CopyNode(b.nodes[i]));
    PrependNodes(p, added);
  } else {
    return false;
  }
  return true;
}

// Takes the objects out of their parents and deletes them: one removal per parent, so that a
// layer of thousands of strokes recomputes its bounds once rather than once per object.
void DeleteFromTree(const std::vector<CDW_KoltObject*>& objects) {
  std::vector<CDW_KoltObject*> parents;
  std::unordered_map<CDW_KoltObject*, std::vector<CDW_KoltObject*>> byParent;
  for (CDW_KoltObject* object : objects) {
    CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr) {
      object->DeleteSelf();
      continue;
    }
    std::vector<CDW_KoltObject*>& children = byParent[parent];
    if (children.empty()) parents.push_back(parent);
    children.push_back(object);
  }
  for (CDW_KoltObject* parent : parents) parent->RemoveChildrenDeferred(byParent[parent], true);
}

}  // namespace

CDW_KoltObjectUtilsPathSegmentJoin::~CDW_KoltObjectUtilsPathSegmentJoin() = default;
CDW_KoltObjectUtilsPathSegmentUnjoin::~CDW_KoltObjectUtilsPathSegmentUnjoin() = default;

bool CDW_KoltObjectUtilsPathSegmentJoin::IsJoinCandidate(const CDW_KoltObject* object) {
  if (object == nullptr) return false;
  const CDW_KoltPath* contour = OnlyContour(object);
  return contour != nullptr && contour->closed == 0 && contour->NodeCount() >= 2;
}

int CDW_KoltObjectUtilsPathSegmentJoin::JoinPass(std::vector<CDW_KoltObject*>& objects) {
  std::vector<CDW_KoltObject*> k;
  for (CDW_KoltObject* object : objects)
    if (IsJoinCandidate(object)) k.push_back(object);
  const int count = static_cast<int>(k.size());
  std::vector<CDW_KoltPath*> contour(k.size());
  std::vector<char> absorbed(k.size(), 0);
  std::vector<char> joinedHere(k.size(), 0);
  JoinEndGrid grid;
  for (int i = 0; i < count; ++i) {
    contour[std::size_t(i)] = OnlyContour(k[std::size_t(i)]);
    grid.Insert(contour[std::size_t(i)]->FirstNode(), i);
    grid.Insert(contour[std::size_t(i)]->LastNode(), i);
  }
  int joins = 0;
  for (int a = 0; a < count; ++a) {
    if (absorbed[std::size_t(a)] != 0) continue;
    CDW_KoltPath& p = *contour[std::size_t(a)];
    // The working list is walked in order; after a join the walk goes on after the absorbed one
    // with A's new ends, exactly as the pairwise comparison does.
    int position = -1;
    for (;;) {
      const CDW_KoltPathNode* as = p.FirstNode();
      const CDW_KoltPathNode* ae = p.LastNode();
      int next = count;
      auto consider = [&](int b) {
        if (b <= position || b >= next || b == a || absorbed[std::size_t(b)] != 0) return;
        const CDW_KoltPath& q = *contour[std::size_t(b)];
        const CDW_KoltPathNode* bs = q.FirstNode();
        const CDW_KoltPathNode* be = q.LastNode();
        if (EndsMeet(ae, bs) || EndsMeet(as, be) || EndsMeet(ae, be) || EndsMeet(as, bs)) next = b;
      };
      grid.Around(as, consider);
      grid.Around(ae, consider);
      if (next == count) break;
      JoinContours(p, *contour[std::size_t(next)]);
      absorbed[std::size_t(next)] = 1;
      ++joins;
      grid.Insert(p.FirstNode(), a);
      grid.Insert(p.LastNode(), a);
      joinedHere[std::size_t(a)] = 1;
      position = next;
    }
  }
  std::unordered_set<const CDW_KoltObject*> gone;
  for (int i = 0; i < count; ++i)
    if (absorbed[std::size_t(i)] != 0) gone.insert(k[std::size_t(i)]);
  joined_.erase(std::remove_if(joined_.begin(), joined_.end(),
                               [&gone](const CDW_KoltObject* o) { return gone.count(o) != 0; }),
                joined_.end());
  std::unordered_set<const CDW_KoltObject*> listed(joined_.begin(), joined_.end());
  TDW_ParentBoundsBatch batch;
  std::vector<CDW_KoltObject*> survivors, absorbedObjects;
  for (int i = 0; i < count; ++i) {
    CDW_KoltObject* object = k[std::size_t(i)];
    if (absorbed[std::size_t(i)] != 0) {
      absorbedObjects.push_back(object);
      continue;
    }
    survivors.push_back(object);
    if (joinedHere[std::size_t(i)] != 0 && listed.insert(object).second) joined_.push_back(object);
  }
  for (CDW_KoltObject* object : survivors) {
    const CDW_KoltPath* c = OnlyContour(object);
    if (c != nullptr && c->NodeCount() != 0 && joins > 0) {
      object->CommitPoints();
      object->GetPathList()->RecomputeAllBounds();
      object->GetPathList()->UpdateBounds();
    }
  }
  DeleteFromTree(absorbedObjects);
  objects = survivors;
  return joins;
}

std::int32_t CDW_KoltObjectUtilsPathSegmentJoin::Apply() {
  joined_.clear();
  std::vector<CDW_KoltObject*> list;
  CollectTargets(list, 0);
  while (JoinPass(list) > 0) {
  }
  // Only objects a join changed are cleaned up: a single-node stroke the user selected is theirs.
  std::vector<CDW_KoltObject*> emptied;
  for (CDW_KoltObject* object : joined_) {
    const CDW_KoltPath* c = OnlyContour(object);
    if (c != nullptr && c->NodeCount() <= 1) emptied.push_back(object);
  }
  const std::unordered_set<const CDW_KoltObject*> gone(emptied.begin(), emptied.end());
  joined_.erase(std::remove_if(joined_.begin(), joined_.end(),
                               [&gone](const CDW_KoltObject* o) { return gone.count(o) != 0; }),
                joined_.end());
  TDW_ParentBoundsBatch batch;
  DeleteFromTree(emptied);
  return 0;
}

std::int32_t CDW_KoltObjectUtilsPathSegmentUnjoin::Apply() {
  std::vector<CDW_KoltObject*> targets;
  CollectTargets(targets, 0);
  return 1;
}
