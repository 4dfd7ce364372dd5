// The plain reference for overlap clusters: groups of boxes merged pair by pair while any two
// groups' bounding boxes touch or overlap, until nothing changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

namespace kolt::test {

struct ReferenceBox {
  double left, top, right, bottom;
};

// Starts from one group per (index, box) pair given and answers the merged groups of indexes.
inline std::vector<std::set<std::size_t>> MergeTouchingBoxGroups(std::vector<std::set<std::size_t>> groups,
                                                                 std::vector<ReferenceBox> groupBox) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < groups.size() && !merged; ++a)
      for (std::size_t b = a + 1; b < groups.size() && !merged; ++b) {
        const ReferenceBox& p = groupBox[a];
        const ReferenceBox& q = groupBox[b];
        if (p.right < q.left || q.right < p.left || p.bottom < q.top || q.bottom < p.top) continue;
        groups[a].insert(groups[b].begin(), groups[b].end());
        groupBox[a] = {std::min(p.left, q.left), std::min(p.top, q.top), std::max(p.right, q.right),
                       std::max(p.bottom, q.bottom)};
        groups.erase(groups.begin() + static_cast<long>(b));
        groupBox.erase(groupBox.begin() + static_cast<long>(b));
        merged = true;
      }
  }
  return groups;
}

}  // namespace kolt::test
