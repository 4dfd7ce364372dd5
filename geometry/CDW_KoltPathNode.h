// One node of a contour: an anchor the outline passes through or a handle of a cubic segment.
// A cubic is stored as handle, handle, anchor after its start anchor. The contour that holds a
// node owns it; the links and the owner are plain pointers kept up to date by CDW_KoltPath.
#pragma once

#include <cstddef>
#include <cstdint>

class CDW_KoltPath;

class CDW_KoltPathNode {
 public:
  // kind
  static constexpr int32_t kAnchor = 0;
  static constexpr int32_t kHandle = 2;
  // type of an anchor (handles carry kCusp)
  static constexpr int32_t kCusp = 0;
  static constexpr int32_t kCorner = 1;      // handles pulled onto the anchor and hidden
  static constexpr int32_t kSmooth = 2;      // handles on one line, own distances
  static constexpr int32_t kSymmetric = 3;   // handles on one line, same distance (pen anchors)

  // Document point, after the owning object's transform (what drawing and hit tests use).
  double x = 0;
  double y = 0;
  // The object's own coordinates before its transform (the "saved" point; project files store
  // it and the transform operations derive x, y from it).
  double localX = 0;
  double localY = 0;
  // kind and type are small: both fit beside the flags, and a node takes 64 bytes.
  int16_t kind = kAnchor;
  int16_t type = kCusp;
  uint8_t reserved = 0;
  // Set while the node is in the node-edit selection and on the pen tool's active node.
  uint8_t selected = 0;
  // Set while the canvas shows this handle for a selected anchor.
  uint8_t handleShown = 0;
  // Nodes with 0 are skipped by node hit tests and select-all.
  uint8_t visible = 1;
  CDW_KoltPathNode* prev = nullptr;
  CDW_KoltPathNode* next = nullptr;
  CDW_KoltPath* owner = nullptr;

  // Both the point and the local point become (px, py).
  CDW_KoltPathNode(double px, double py, int32_t nodeKind, int32_t nodeType);
  // Point and local point both from the source's point; kind and type copied; no links.
  CDW_KoltPathNode(const CDW_KoltPathNode& source);
  CDW_KoltPathNode& operator=(const CDW_KoltPathNode&) = delete;

  // Nodes come and go by the hundred thousand (every glyph of a long text): they are carved from
  // blocks and recycled per thread instead of going through the general heap one by one.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Making a spare node over in place stays possible.
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  // New unlinked node (caller owns it) with this point, kind and type; the local point is copied,
  // or set to the point when resetLocal is true.
  CDW_KoltPathNode* Clone(bool resetLocal) const;

  bool IsAnchor() const { return kind == kAnchor; }
  bool IsHandle() const { return kind == kHandle; }
  bool IsFirst() const { return prev == nullptr; }
  bool IsLast() const { return next == nullptr; }
  // Nearest node before / after this one that is not a handle, or null.
  CDW_KoltPathNode* PrevAnchor() const;
  CDW_KoltPathNode* NextAnchor() const;
  // For a handle the anchor it belongs to (next, else previous, when not a handle); null for anchors.
  CDW_KoltPathNode* OwningAnchor() const;
  bool HasHandles() const;
  // Stores the type; a corner hides the neighbouring handles, any other type shows them.
  void SetType(int32_t newType);
  // Within 3 units in x and in y (closed intervals).
  bool HitsPoint(double px, double py) const;
  bool IsInRect(double left, double top, double width, double height) const;
  // The document model's names for the two tests above.
  bool NearPoint(double px, double py) const { return HitsPoint(px, py); }
  bool InRect(double left, double top, double width, double height) const {
    return IsInRect(left, top, width, height);
  }

  // Moves a handle to (px, py) (point and local point) and keeps the opposite handle of its anchor
  // in line for smooth and symmetric anchors. Nothing for null or a non-handle.
  static void SetHandlePoint(CDW_KoltPathNode* handle, double px, double py);
  // Moves a node by (dx, dy), point and local point. A moved handle keeps the opposite handle of a
  // smooth or symmetric anchor in line (across the seam of a closed contour); a moved anchor takes
  // its handles along. Nothing for null or a delta that is not finite.
  static void MoveNode(CDW_KoltPathNode* node, double dx, double dy);
};
