#include "geometry/CDW_KoltPathNode.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolNodes = false;  // the sanitizer tracks every node on its own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolNodes = false;
#else
constexpr bool kPoolNodes = true;
#endif
#else
constexpr bool kPoolNodes = true;
#endif

union NodeSlot {
  NodeSlot* next;
  alignas(CDW_KoltPathNode) unsigned char bytes[sizeof(CDW_KoltPathNode)];
};

// A block of slots; blocks are chained from one global head so that they stay reachable (they
// are never given back: freed slots are reused).
struct NodeBlock {
  static constexpr std::size_t kSlots = 1024;
  NodeBlock* previous = nullptr;
  NodeSlot slots[kSlots];
};

std::atomic<NodeBlock*> gNodeBlocks{nullptr};

// The free slots of threads that ended, one chain per thread, for the next thread that runs out.
std::mutex gSharedMutex;
std::vector<NodeSlot*>* gSharedChains = nullptr;  // never freed: reachable to the end
std::atomic<bool> gSharedAny{false};

void ShareChain(NodeSlot* chain) {
  std::lock_guard<std::mutex> lock(gSharedMutex);
  if (gSharedChains == nullptr) gSharedChains = new std::vector<NodeSlot*>;
  gSharedChains->push_back(chain);
  gSharedAny.store(true, std::memory_order_relaxed);
}

NodeSlot* TakeSharedChain() {
  std::lock_guard<std::mutex> lock(gSharedMutex);
  if (gSharedChains == nullptr || gSharedChains->empty()) return nullptr;
  NodeSlot* chain = gSharedChains->back();
  gSharedChains->pop_back();
  gSharedAny.store(!gSharedChains->empty(), std::memory_order_relaxed);
  return chain;
}

// Slots are handed out from the current block in order (neighbouring nodes of a contour lie
// side by side) and freed slots are reused first. Trivially destructible, so that a node freed
// late in a thread's exit still finds it.
struct NodePool {
  NodeSlot* freed = nullptr;
  NodeSlot* next = nullptr;
  NodeSlot* end = nullptr;

  void* Take();
  void Give(void* p);
  // A thread that ends passes its free and unused slots on.
  void ShareAll() {
    while (next != end) {
      NodeSlot* slot = next++;
      slot->next = freed;
      freed = slot;
    }
    if (freed == nullptr) return;
    ShareChain(freed);
    freed = nullptr;
  }
};

thread_local NodePool tNodePool;

struct NodePoolExit {
  bool armed = false;
  void Arm() { armed = true; }
  ~NodePoolExit() {
    if (armed) tNodePool.ShareAll();
  }
};
thread_local NodePoolExit tNodePoolExit;
// Set once the hand-over is registered: the exit object is never touched again after it ran.
thread_local bool tNodePoolArmed = false;

void ArmNodePoolExit() {
  if (tNodePoolArmed) return;
  tNodePoolArmed = true;
  tNodePoolExit.Arm();
}

void* NodePool::Take() {
  if (freed == nullptr && next == end && gSharedAny.load(std::memory_order_relaxed)) {
    freed = TakeSharedChain();
  }
  if (freed != nullptr) {
    NodeSlot* slot = freed;
    freed = slot->next;
    return slot;
  }
  if (next == end) {
    ArmNodePoolExit();
    auto* block = new NodeBlock;
    block->previous = gNodeBlocks.load(std::memory_order_relaxed);
    while (!gNodeBlocks.compare_exchange_weak(block->previous, block, std::memory_order_release,
                                              std::memory_order_relaxed)) {
    }
    next = block->slots;
    end = block->slots + NodeBlock::kSlots;
  }
  return next++;
}

void NodePool::Give(void* p) {
  auto* slot = static_cast<NodeSlot*>(p);
  if (freed == nullptr) ArmNodePoolExit();
  slot->next = freed;
  freed = slot;
}

}  // namespace

void* CDW_KoltPathNode::operator new(std::size_t size) {
  if (!kPoolNodes || size != sizeof(CDW_KoltPathNode)) return ::operator new(size);
  return tNodePool.Take();
}

void CDW_KoltPathNode::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (!kPoolNodes || size != sizeof(CDW_KoltPathNode)) {
    ::operator delete(p);
    return;
  }
  // A node freed on another thread than the one that made it joins this thread's slots.
  tNodePool.Give(p);
}

CDW_KoltPathNode::CDW_KoltPathNode(double px, double py, int32_t nodeKind, int32_t nodeType)
    : x(px), y(py), localX(px), localY(py), kind(nodeKind), type(nodeType) {}

CDW_KoltPathNode::CDW_KoltPathNode(const CDW_KoltPathNode& source)
    : x(source.x), y(source.y), localX(source.x), localY(source.y), kind(source.kind),
      type(source.type) {}

CDW_KoltPathNode* CDW_KoltPathNode::Clone(bool resetLocal) const {
  auto* copy = new CDW_KoltPathNode(x, y, kind, type);
  if (!resetLocal) {
    copy->localX = localX;
    copy->localY = localY;
  }
  return copy;
}

CDW_KoltPathNode* CDW_KoltPathNode::PrevAnchor() const {
  CDW_KoltPathNode* node = prev;
  while (node != nullptr && node->IsHandle()) node = node->prev;
  return node;
}

CDW_KoltPathNode* CDW_KoltPathNode::NextAnchor() const {
  CDW_KoltPathNode* node = next;
  while (node != nullptr && node->IsHandle()) node = node->next;
  return node;
}

CDW_KoltPathNode* CDW_KoltPathNode::OwningAnchor() const {
  if (!IsHandle()) return nullptr;
  if (next != nullptr && !next->IsHandle()) return next;
  if (prev != nullptr && !prev->IsHandle()) return prev;
  return nullptr;
}

bool CDW_KoltPathNode::HasHandles() const {
  bool before = prev != nullptr && prev->IsHandle() && prev->prev != nullptr && prev->prev->IsHandle();
  bool after = next != nullptr && next->IsHandle() && next->next != nullptr && next->next->IsHandle();
  bool around = prev != nullptr && prev->IsHandle() && next != nullptr && next->IsHandle();
  return before || after || around;
}

void CDW_KoltPathNode::SetType(int32_t newType) {
  type = newType;
  uint8_t show = newType == kCorner ? 0 : 1;
  if (prev != nullptr && prev->IsHandle()) prev->visible = show;
  if (next != nullptr && next->IsHandle()) next->visible = show;
}

bool CDW_KoltPathNode::HitsPoint(double px, double py) const {
  return px >= x - 3 && px <= x + 3 && py >= y - 3 && py <= y + 3;
}

bool CDW_KoltPathNode::IsInRect(double left, double top, double width, double height) const {
  return left <= x && x <= left + width && top <= y && y <= top + height;
}

void CDW_KoltPathNode::SetHandlePoint(CDW_KoltPathNode* handle, double px, double py) {
  if (handle == nullptr || !handle->IsHandle()) return;
  handle->x = handle->localX = px;
  handle->y = handle->localY = py;
  CDW_KoltPathNode* anchor = nullptr;
  CDW_KoltPathNode* opposite = nullptr;
  CDW_KoltPathNode* p = handle->prev;
  CDW_KoltPathNode* n = handle->next;
  if (p != nullptr && p->IsAnchor() && p->prev != nullptr && p->prev->IsHandle()) {
    anchor = p;
    opposite = p->prev;
  } else if (n != nullptr && n->IsAnchor() && n->next != nullptr && n->next->IsHandle()) {
    anchor = n;
    opposite = n->next;
  } else {
    return;
  }
  double dx = anchor->x - handle->x, dy = anchor->y - handle->y;
  double toAnchor = std::hypot(dx, dy);
  double distance;
  if (anchor->type == kSmooth) {
    distance = std::hypot(opposite->x - anchor->x, opposite->y - anchor->y);
  } else if (anchor->type == kSymmetric) {
    distance = toAnchor;
  } else {
    return;
  }
  // Direction from the handle to the anchor; a handle on its anchor gives no direction.
  double ux = toAnchor > 0 ? dx / toAnchor : 0, uy = toAnchor > 0 ? dy / toAnchor : 0;
  opposite->x = opposite->localX = anchor->x + ux * distance;
  opposite->y = opposite->localY = anchor->y + uy * distance;
}
