#include "document/TDW_NodeSelection.h"

#include <algorithm>

#include "geometry/CDW_KoltPathNode.h"

bool TDW_NodeSelection::Toggle(CDW_KoltObject* object, CDW_KoltPathNode* node, CDW_KoltPath* contour,
                               int flags) {
  if (node == nullptr) return false;
  if ((flags & kSkipHandles) != 0 && node->IsHandle()) return false;
  const auto it = std::find(nodes.begin(), nodes.end(), node);
  if ((flags & kRemove) != 0) {
    if (it == nodes.end()) return false;
    node->selected = 0;
    owners.erase(owners.begin() + (it - nodes.begin()));
    nodes.erase(it);
    return true;
  }
  if (it != nodes.end()) return false;
  node->selected = 1;
  nodes.push_back(node);
  owners.push_back({object, contour});
  return true;
}

void TDW_NodeSelection::Clear() {
  for (CDW_KoltPathNode* node : nodes) node->selected = 0;
  nodes.clear();
  owners.clear();
}

bool TDW_NodeSelection::Contains(const CDW_KoltPathNode* node) const {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}
