#include "devices/drivers/TDW_OverlapClusters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <queue>

#include "document/CDW_KoltObject.h"

namespace {

struct OverlapBox {
  double minX, maxX, minY, maxY;
};

OverlapBox OverlapBoxOf(const CDW_KoltObject* object) {
  const TDW_ObjectRect& r = object->GetBounds();
  return {std::min(r.left, r.right), std::max(r.left, r.right), std::min(r.top, r.bottom),
          std::max(r.top, r.bottom)};
}

bool OverlapBoxIsNumber(const OverlapBox& b) {
  return !std::isnan(b.minX) && !std::isnan(b.maxX) && !std::isnan(b.minY) && !std::isnan(b.maxY);
}

void OverlapWiden(OverlapBox& into, const OverlapBox& b) {
  into.minX = std::min(into.minX, b.minX);
  into.maxX = std::max(into.maxX, b.maxX);
  into.minY = std::min(into.minY, b.minY);
  into.maxY = std::max(into.maxY, b.maxY);
}

struct OverlapUnion {
  std::vector<std::size_t> parent;
  explicit OverlapUnion(std::size_t n) : parent(n) {
    std::iota(parent.begin(), parent.end(), std::size_t{0});
  }
  std::size_t Find(std::size_t i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  }
  // The smaller index stays the root, so a merged group keeps the place of its earliest part.
  std::size_t Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return a;
    if (b < a) std::swap(a, b);
    parent[b] = a;
    return a;
  }
};

// One sweep along x over the boxes, joining every box to the groups it overlaps. The groups open
// at the sweep position all reach across it, so their y ranges are kept disjoint (overlapping ones
// are joined at once) and the ones a new box meets form one run of the map ordered by minimum y.
// A group may still overlap one that was closed before it grew: the caller sweeps again.
// True when anything was joined.
bool OverlapSweep(const std::vector<OverlapBox>& boxes, OverlapUnion& groups,
                  std::vector<OverlapBox>& groupBox) {
  const std::size_t n = boxes.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&boxes](std::size_t a, std::size_t b) { return boxes[a].minX < boxes[b].minX; });
  struct Open {
    double maxY;
    std::size_t root;
    std::uint64_t stamp;
  };
  std::map<double, Open> open;                                          // by minimum y
  using Closing = std::pair<double, std::pair<double, std::uint64_t>>;  // max x, (min y, stamp)
  std::priority_queue<Closing, std::vector<Closing>, std::greater<Closing>> closing;
  std::uint64_t nextStamp = 0;
  bool joined = false;
  for (const std::size_t index : order) {
    const OverlapBox& box = boxes[index];
    while (!closing.empty() && closing.top().first < box.minX) {
      const auto found = open.find(closing.top().second.first);
      if (found != open.end() && found->second.stamp == closing.top().second.second) open.erase(found);
      closing.pop();
    }
    std::size_t root = groups.Find(index);
    OverlapBox merged = box;
    auto at = open.upper_bound(box.maxY);
    while (at != open.begin()) {
      auto before = std::prev(at);
      if (before->second.maxY < box.minY) break;
      root = groups.Join(root, before->second.root);
      OverlapWiden(merged, groupBox[before->second.root]);
      open.erase(before);
      joined = true;
    }
    groupBox[root] = merged;
    const std::uint64_t stamp = nextStamp++;
    open[merged.minY] = Open{merged.maxY, root, stamp};
    closing.push({merged.maxX, {merged.minY, stamp}});
  }
  return joined;
}

}  // namespace

bool OverlapBoxesTouch(double aMinX, double aMaxX, double aMinY, double aMaxY, double bMinX, double bMaxX,
                       double bMinY, double bMaxY) {
  return !(aMaxX < bMinX || bMaxX < aMinX || aMaxY < bMinY || bMaxY < aMinY);
}

void AddToCluster(TDW_OverlapCluster& cluster, CDW_KoltObject* object) {
  if (object == nullptr) return;
  const OverlapBox box = OverlapBoxOf(object);
  if (cluster.members.empty()) {
    cluster.minX = box.minX;
    cluster.maxX = box.maxX;
    cluster.minY = box.minY;
    cluster.maxY = box.maxY;
  } else {
    cluster.minX = std::min(cluster.minX, box.minX);
    cluster.maxX = std::max(cluster.maxX, box.maxX);
    cluster.minY = std::min(cluster.minY, box.minY);
    cluster.maxY = std::max(cluster.maxY, box.maxY);
  }
  cluster.members.push_back(object);
}

void MergeCluster(TDW_OverlapClusterList& list, std::unique_ptr<TDW_OverlapCluster> cluster) {
  if (!cluster) return;
  for (auto& existing : list) {
    if (!OverlapBoxesTouch(existing->minX, existing->maxX, existing->minY, existing->maxY, cluster->minX,
                           cluster->maxX, cluster->minY, cluster->maxY))
      continue;
    for (CDW_KoltObject* member : cluster->members) AddToCluster(*existing, member);
    return;
  }
  list.push_back(std::move(cluster));
}

void MergeOverlappingClusters(TDW_OverlapClusterList& list) {
  if (list.size() < 2) return;
  // Clusters whose box is not a number take part in nothing.
  std::vector<std::size_t> swept;
  std::vector<OverlapBox> boxes;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const OverlapBox box{list[i]->minX, list[i]->maxX, list[i]->minY, list[i]->maxY};
    if (!OverlapBoxIsNumber(box)) continue;
    swept.push_back(i);
    boxes.push_back(box);
  }
  OverlapUnion groups(list.size());
  // Each round sweeps the groups the last one left until a round joins nothing.
  std::vector<std::size_t> members = swept;  // list indices of the boxes being swept
  for (;;) {
    OverlapUnion round(boxes.size());
    std::vector<OverlapBox> roundBox = boxes;
    if (!OverlapSweep(boxes, round, roundBox)) break;
    std::vector<std::size_t> nextMembers;
    std::vector<OverlapBox> nextBoxes;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const std::size_t r = round.Find(i);
      groups.Join(members[i], members[r]);
      if (r == i) {
        nextMembers.push_back(members[i]);
        nextBoxes.push_back(roundBox[i]);
      }
    }
    members.swap(nextMembers);
    boxes.swap(nextBoxes);
  }
  TDW_OverlapClusterList merged;
  std::vector<TDW_OverlapCluster*> target(list.size(), nullptr);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::size_t root = groups.Find(i);
    if (root == i) {
      target[i] = list[i].get();
      merged.push_back(std::move(list[i]));
      continue;
    }
    TDW_OverlapCluster& into = *target[root];
    TDW_OverlapCluster& from = *list[i];
    into.members.insert(into.members.end(), from.members.begin(), from.members.end());
    into.minX = std::min(into.minX, from.minX);
    into.maxX = std::max(into.maxX, from.maxX);
    into.minY = std::min(into.minY, from.minY);
    into.maxY = std::max(into.maxY, from.maxY);
  }
  list.swap(merged);
}

void BuildOverlapClusters(TDW_OverlapClusterList& list, const std::vector<CDW_KoltObject*>& objects) {
  TDW_OverlapClusterList built;
  built.reserve(objects.size());
  for (auto at = objects.rbegin(); at != objects.rend(); ++at) {
    if (*at == nullptr) continue;
    auto cluster = std::make_unique<TDW_OverlapCluster>();
    AddToCluster(*cluster, *at);
    built.push_back(std::move(cluster));
  }
  MergeOverlappingClusters(built);
  for (auto& cluster : built) list.push_back(std::move(cluster));
}

void FreeClusters(TDW_OverlapClusterList& list) { list.clear(); }
