// The path nodes picked by the node tool, embedded in every page's selection. A listed node
// carries its node-selection mark (CDW_KoltPathNode::selected) while it is listed.
// Nodes, contours and objects are not owned; the selection is cleared before they go away.
#pragma once

#include <vector>

class CDW_KoltObject;
class CDW_KoltPath;
class CDW_KoltPathNode;

class TDW_NodeSelection {
 public:
  static constexpr int kRemove = 1;       // Toggle removes the node instead of adding it
  static constexpr int kSkipHandles = 2;  // curve handles are neither added nor removed

  struct Entry {
    CDW_KoltObject* object;
    CDW_KoltPath* contour;
  };

  // Adds a node of a contour of an object (or removes it with kRemove). Null nodes are ignored;
  // a node already listed is not added twice. Returns whether the list changed.
  bool Toggle(CDW_KoltObject* object, CDW_KoltPathNode* node, CDW_KoltPath* contour, int flags);
  // Unmarks and forgets every node.
  void Clear();

  int Count() const { return static_cast<int>(nodes.size()); }
  bool Contains(const CDW_KoltPathNode* node) const;

  // Parallel lists: nodes[i] belongs to owners[i].
  std::vector<CDW_KoltPathNode*> nodes;
  std::vector<Entry> owners;
};
