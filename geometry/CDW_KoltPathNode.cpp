#include "geometry/CDW_KoltPathNode.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "geometry/PoolSwitch.h"

namespace {

constexpr bool kPoolNodes = kolt_pool::kEnabled;

union NodeSlot {
  NodeSlot* next;
  alignas(CDW_KoltPathNode) unsigned char bytes[sizeof(CDW_KoltPathNode)];
};

// Blocks sit on their own size, so that a slot finds its block by masking its address. Each block
// marks its free slots in a bitmap and hands them out in address order: after a big deletion the
// nodes made next fill the holes front to back instead of chasing a free list through memory the
// cache no longer holds. Blocks are never given back (freed slots are reused); they are chained
// from one global head so that they stay reachable.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kBlockWords = 16;  // bitmap words: room for 1024 slots
constexpr std::size_t kBlockHeaderBytes = 192;
constexpr std::size_t kBlockSlots = (kBlockBytes - kBlockHeaderBytes) / sizeof(NodeSlot);
static_assert(kBlockSlots <= kBlockWords * 64, "the bitmap holds every slot");

struct NodeBlock {
  // The pool that made the block; only that pool's thread touches the bitmap. Written once
  // before any slot is handed out, so a thread freeing a node it was given reads it safely.
  std::uint64_t owner = 0;
  NodeBlock* chained = nullptr;  // global chain
  NodeBlock* nextFree = nullptr;  // the owner's list of blocks with free slots
  std::uint32_t freeCount = 0;
  std::uint32_t cursor = 0;  // no free bit lies in an earlier word
  bool listed = false;
  std::uint64_t freeBits[kBlockWords] = {};
  alignas(64) NodeSlot slots[kBlockSlots];

  static NodeBlock* Of(void* slot) {
    return reinterpret_cast<NodeBlock*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kBlockBytes - 1));
  }
  std::size_t IndexOf(void* slot) const {
    return static_cast<std::size_t>(static_cast<NodeSlot*>(slot) - slots);
  }
  NodeSlot* TakeFree() {
    std::uint32_t w = cursor;
    while (freeBits[w] == 0) ++w;
    cursor = w;
    const std::uint64_t bits = freeBits[w];
    freeBits[w] = bits & (bits - 1);
    --freeCount;
    return &slots[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
  }
  void MarkFree(std::size_t index) {
    const auto w = static_cast<std::uint32_t>(index / 64);
    freeBits[w] |= std::uint64_t{1} << (index % 64);
    ++freeCount;
    if (w < cursor) cursor = w;
  }
  // Hands every free slot over as one chain, first slot first; the bitmap is left empty.
  NodeSlot* ChainFree(NodeSlot* tail) {
    NodeSlot* chain = tail;
    for (std::size_t w = kBlockWords; w-- > 0;) {
      std::uint64_t bits = freeBits[w];
      while (bits != 0) {
        const int top = 63 - std::countl_zero(bits);
        bits &= ~(std::uint64_t{1} << top);
        NodeSlot* slot = &slots[w * 64 + static_cast<std::size_t>(top)];
        slot->next = chain;
        chain = slot;
      }
      freeBits[w] = 0;
    }
    freeCount = 0;
    cursor = 0;
    return chain;
  }
};
static_assert(offsetof(NodeBlock, slots) <= kBlockHeaderBytes, "the header fits its room");
static_assert(sizeof(NodeBlock) <= kBlockBytes, "a block fits its alignment");

std::atomic<NodeBlock*> gNodeBlocks{nullptr};
std::atomic<std::uint64_t> gNextPoolId{1};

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

// One thread's slots: its current block, its other blocks that have free slots, and a chain of
// slots from other threads' blocks (freed here, or passed on by threads that ended), used first.
// Trivially destructible, so that a node freed late in a thread's exit still finds it.
struct NodePool {
  std::uint64_t id = 0;
  NodeBlock* current = nullptr;
  NodeBlock* withFree = nullptr;
  NodeSlot* foreign = nullptr;

  void* Take();
  void Give(void* p);
  NodeSlot* TakeSlow();
  // A thread that ends passes its free slots on.
  void ShareAll();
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

inline void* NodePool::Take() {
  if (foreign == nullptr && current != nullptr && current->freeCount != 0) return current->TakeFree();
  return TakeSlow();
}

NodeSlot* NodePool::TakeSlow() {
  if (foreign == nullptr && withFree == nullptr && (current == nullptr || current->freeCount == 0) &&
      gSharedAny.load(std::memory_order_relaxed)) {
    foreign = TakeSharedChain();
    if (foreign != nullptr) ArmNodePoolExit();
  }
  if (foreign != nullptr) {
    NodeSlot* slot = foreign;
    foreign = slot->next;
    return slot;
  }
  if (current == nullptr || current->freeCount == 0) {
    if (withFree != nullptr) {
      current = withFree;
      withFree = current->nextFree;
      current->nextFree = nullptr;
      current->listed = false;
    } else {
      ArmNodePoolExit();
      if (id == 0) id = gNextPoolId.fetch_add(1, std::memory_order_relaxed);
      auto* block = new (std::align_val_t{kBlockBytes}) NodeBlock;
      block->owner = id;
      for (std::size_t i = 0; i < kBlockSlots; ++i) block->freeBits[i / 64] |= std::uint64_t{1} << (i % 64);
      block->freeCount = static_cast<std::uint32_t>(kBlockSlots);
      block->chained = gNodeBlocks.load(std::memory_order_relaxed);
      while (!gNodeBlocks.compare_exchange_weak(block->chained, block, std::memory_order_release,
                                                std::memory_order_relaxed)) {
      }
      current = block;
    }
  }
  return current->TakeFree();
}

inline void NodePool::Give(void* p) {
  NodeBlock* block = NodeBlock::Of(p);
  if (id != 0 && block->owner == id) {
    block->MarkFree(block->IndexOf(p));
    if (block != current && !block->listed) {
      block->listed = true;
      block->nextFree = withFree;
      withFree = block;
    }
    return;
  }
  // A node made on another thread joins this thread's slots.
  auto* slot = static_cast<NodeSlot*>(p);
  if (foreign == nullptr) ArmNodePoolExit();
  slot->next = foreign;
  foreign = slot;
}

void NodePool::ShareAll() {
  NodeSlot* chain = foreign;
  foreign = nullptr;
  if (current != nullptr) chain = current->ChainFree(chain);
  while (withFree != nullptr) {
    NodeBlock* block = withFree;
    withFree = block->nextFree;
    block->nextFree = nullptr;
    block->listed = false;
    chain = block->ChainFree(chain);
  }
  if (chain != nullptr) ShareChain(chain);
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
