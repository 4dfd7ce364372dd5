// One node of a contour: an anchor the outline passes through or a handle of a cubic segment.
// A cubic is stored as handle, handle, anchor after its start anchor. The contour that holds a
// node owns it; the links and the owner are kept up to date by CDW_KoltPath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "geometry/PoolRegion.h"
#include "geometry/PoolSwitch.h"

class CDW_KoltPath;
class CDW_KoltPathNode;

namespace kolt_pool {
// The ranges the pooled nodes and contours are cut from (a contour's offset keeps its top bit
// clear: a set one names a contour outside its range, see CDW_KoltPathOwnerLink).
using NodeRegion = Region<CDW_KoltPathNode, 32>;
using ContourRegion = Region<CDW_KoltPath, 31>;
// Defined in CDW_KoltPathNode.cpp.
template <>
RegionState NodeRegion::gState;
template <>
RegionState ContourRegion::gState;
}  // namespace kolt_pool

// A link to another node, used as a pointer. Where the pools are on, every node lies in the node
// range and the link is its 32-bit offset there; elsewhere a plain pointer.
class CDW_KoltPathNodeLink {
 public:
  CDW_KoltPathNodeLink() { Set(nullptr); }
  CDW_KoltPathNodeLink(std::nullptr_t) { Set(nullptr); }
  CDW_KoltPathNodeLink& operator=(CDW_KoltPathNode* node) {
    Set(node);
    return *this;
  }
  CDW_KoltPathNodeLink& operator=(std::nullptr_t) {
    Set(nullptr);
    return *this;
  }
  operator CDW_KoltPathNode*() const { return Get(); }
  CDW_KoltPathNode* operator->() const { return Get(); }

 private:
  using Bits = std::conditional_t<kolt_pool::kEnabled, std::uint32_t, CDW_KoltPathNode*>;
  CDW_KoltPathNode* Get() const { return Decode(bits_); }
  void Set(CDW_KoltPathNode* node) { bits_ = Store(node, bits_); }
  static CDW_KoltPathNode* Decode(std::uint32_t bits) { return kolt_pool::NodeRegion::At(bits); }
  static CDW_KoltPathNode* Decode(CDW_KoltPathNode* node) { return node; }
  static std::uint32_t Store(const CDW_KoltPathNode* node, std::uint32_t) { return Encode(node); }
  static CDW_KoltPathNode* Store(CDW_KoltPathNode* node, CDW_KoltPathNode*) { return node; }
  static std::uint32_t Encode(const CDW_KoltPathNode* node) {
    if (node == nullptr) return 0;
    const std::uint32_t offset = kolt_pool::NodeRegion::OffsetOf(node);
    if (offset == 0) [[unlikely]] NotInRange(node);
    return offset;
  }
  // Stops the program for a node outside the range (one on the stack linked into a contour):
  // such a link could not be followed back.
  [[noreturn]] static void NotInRange(const CDW_KoltPathNode* node);
  Bits bits_;
};

// The contour a node belongs to, used as a pointer. Where the pools are on, 32 bits: the
// contour's offset in the contour range, or, for a contour outside it (on the stack, inside
// another object), its entry in a table of such contours, which the contour leaves when it ends.
class CDW_KoltPathOwnerLink {
 public:
  CDW_KoltPathOwnerLink() { Set(nullptr); }
  CDW_KoltPathOwnerLink(std::nullptr_t) { Set(nullptr); }
  CDW_KoltPathOwnerLink& operator=(CDW_KoltPath* contour) {
    Set(contour);
    return *this;
  }
  CDW_KoltPathOwnerLink& operator=(std::nullptr_t) {
    Set(nullptr);
    return *this;
  }
  operator CDW_KoltPath*() const { return Get(); }
  CDW_KoltPath* operator->() const { return Get(); }

  static constexpr std::uint32_t kOutside = 0x80000000u;

 private:
  using Bits = std::conditional_t<kolt_pool::kEnabled, std::uint32_t, CDW_KoltPath*>;
  CDW_KoltPath* Get() const { return Decode(bits_); }
  void Set(CDW_KoltPath* contour) { bits_ = Store(contour, bits_); }
  static CDW_KoltPath* Decode(std::uint32_t bits) {
    if ((bits & kOutside) != 0) [[unlikely]] return OutsideContour(bits);
    return kolt_pool::ContourRegion::At(bits);
  }
  static CDW_KoltPath* Decode(CDW_KoltPath* contour) { return contour; }
  static std::uint32_t Store(CDW_KoltPath* contour, std::uint32_t) { return Encode(contour); }
  static CDW_KoltPath* Store(CDW_KoltPath* contour, CDW_KoltPath*) { return contour; }
  static std::uint32_t Encode(CDW_KoltPath* contour) {
    if (contour == nullptr) return 0;
    const std::uint32_t offset = kolt_pool::ContourRegion::OffsetOf(contour);
    return offset != 0 ? offset : OutsideBits(contour);
  }
  // Defined with the contour (CDW_KoltPath.cpp), which keeps the table.
  static std::uint32_t OutsideBits(CDW_KoltPath* contour);
  static CDW_KoltPath* OutsideContour(std::uint32_t bits);
  Bits bits_;
};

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
  // Nodes come by the hundred thousand on a traced page: the links, the owner, kind and type and
  // the flags share 16 bytes, so that a pooled node takes 48.
  CDW_KoltPathOwnerLink owner;
  CDW_KoltPathNodeLink prev;
  CDW_KoltPathNodeLink next;
  // kind and type take 4 bits each (their values are below 8).
  uint8_t kind : 4 = kAnchor;
  uint8_t type : 4 = kCusp;
  // Set while the node is in the node-edit selection and on the pen tool's active node.
  uint8_t selected = 0;
  // Set while the canvas shows this handle for a selected anchor.
  uint8_t handleShown = 0;
  // Nodes with 0 are skipped by node hit tests and select-all.
  uint8_t visible = 1;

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
