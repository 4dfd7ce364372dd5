// The path nodes picked by the node-edit tool, embedded in every page's selection, and the edits
// the tool, its footer buttons and the node-type commands make through it.
// A listed anchor carries its node-selection mark (CDW_KoltPathNode::selected) while it is listed.
// Nodes, contours and objects are not owned; the selection is cleared before they go away.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CDW_KoltObject;
class CDW_KoltPath;
class CDW_KoltPathNode;

// One selected node.
struct TDW_NodeSelectionEntry {
  CDW_KoltObject* object = nullptr;   // owns the contour
  CDW_KoltPathNode* anchor = nullptr;  // null once the node was deleted
  CDW_KoltPathNode* handle = nullptr;  // the handle clicked to select the anchor, or null
  CDW_KoltPath* contour = nullptr;     // holds the anchor
};

class TDW_NodeSelection {
 public:
  // Toggle flags
  static constexpr int kToggle = 1;       // a listed anchor is removed (an unlisted one is added)
  static constexpr int kRemove = kToggle;
  static constexpr int kSkipHandles = 2;  // curve handles are neither added nor removed

  // Adds the node's anchor (a handle stands for the anchor it belongs to and is remembered), or
  // with kToggle removes an anchor already listed. Null objects or nodes are ignored. Returns
  // whether the list changed. A null contour is taken from the anchor.
  bool Toggle(CDW_KoltObject* object, CDW_KoltPathNode* node, CDW_KoltPath* contour, int flags);
  void ForgetHandles();
  // Unmarks and forgets every node.
  void Clear();
  // Forgets every entry without touching the nodes (their tree is going away).
  void Forget() { entries.clear(); }
  // Unmarks and forgets one entry.
  void RemoveAt(std::size_t index);

  int Count() const { return static_cast<int>(entries.size()); }
  // Whether the node is a listed anchor.
  bool Contains(const CDW_KoltPathNode* node) const;
  bool IsSingleNodeWithHandles() const;

  // Removes the style of every object listed (once each).
  void RemoveObjectStyles();
  // Makes every listed anchor a cusp; returns how many were.
  int SetCusp();
  // Converts every listed anchor to the node type (CDW_KoltPathNode::kCusp .. kSymmetric);
  // returns how many were converted.
  int SetNodeKind(std::int32_t type);
  // Moves the listed nodes (the clicked handle where there is one) by (dx, dy) inches, with their
  // dependent handles and seam twins. Returns how many nodes moved (none for a move that is not
  // finite).
  int MoveBy(double dx, double dy);
  // Deletes every listed anchor and clears the selection. A contour left with fewer than two
  // anchors is removed from its object; objects left without contours are appended to
  // removedObjects (once) for the caller to delete. contourMap, when given, maps every contour
  // touched that still exists to its object. Returns how many anchors were deleted.
  int DeleteNodes(std::vector<CDW_KoltObject*>* removedObjects,
                  std::map<CDW_KoltPath*, CDW_KoltObject*>* contourMap);

  std::vector<TDW_NodeSelectionEntry> entries;  // in selection order
};
