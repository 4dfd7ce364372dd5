// Per-thread pools of equal-sized slots for the small objects made by the hundred thousand (path
// nodes, contours). Blocks sit on their own size, so that a slot finds its block by masking its
// address. Each block marks its free slots in a bitmap and hands them out in address order: after a
// big deletion the objects made next fill the holes front to back instead of chasing a free list
// through memory the cache no longer holds. Blocks are never given back (freed slots are reused);
// they are chained from one global head so that they stay reachable. Only the thread that made a
// block touches its bitmap; a slot freed on another thread joins that thread's own chain, and a
// thread that ends passes its free slots on to the next one that runs out. A thread's first few
// blocks are allocated one by one; after that they are cut from 2 MB chunks, each marked for huge
// pages once it is full, so that walking many objects does not miss the address cache on every
// one of them. A pool given a Region (PoolRegion.h) cuts all its blocks from that range instead,
// so that its objects can be named by 32-bit offsets.
#pragma once

#include <sys/mman.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "geometry/PoolRegion.h"
#include "geometry/PoolSwitch.h"

namespace kolt_pool {

// Blocks: void (blocks from the heap) or a Region.
template <class T, class Blocks = void>
class SlotPool {
 public:
  static void* Take() { return tPool.TakeOne(); }
  static void Give(void* p) { tPool.GiveOne(p); }

  // The bodies of T's own operator new and delete: T itself from the pool where pools are on,
  // anything else (a derived class) from the heap.
  static void* New(std::size_t size) {
    if (!kEnabled || size != sizeof(T)) return ::operator new(size);
    return Take();
  }
  static void Delete(void* p, std::size_t size) noexcept {
    if (p == nullptr) return;
    if (!kEnabled || size != sizeof(T)) {
      ::operator delete(p);
      return;
    }
    // A slot freed on another thread than the one that made it joins this thread's slots.
    Give(p);
  }

 private:
  union Slot {
    Slot* next;
    alignas(T) unsigned char bytes[sizeof(T)];
  };

  static constexpr std::size_t kBlockBytes = 64 * 1024;
  static constexpr std::size_t kChunkBytes = kRegionChunkBytes;
  static constexpr std::uint32_t kSingleBlocks = 4;  // made one by one before the chunks
  static constexpr std::size_t kBlockWords = 22;  // bitmap words: room for 1408 slots
  static constexpr std::size_t kBlockHeaderBytes = 256;
  static constexpr std::size_t kBlockSlots = (kBlockBytes - kBlockHeaderBytes) / sizeof(Slot);
  static_assert(kBlockSlots <= kBlockWords * 64, "the bitmap holds every slot");

  struct Block {
    // The pool that made the block; only that pool's thread touches the bitmap. Written once
    // before any slot is handed out, so a thread freeing a slot it was given reads it safely.
    std::uint64_t owner = 0;
    Block* chained = nullptr;   // global chain
    Block* nextFree = nullptr;  // the owner's list of blocks with free slots
    std::uint32_t freeCount = 0;
    std::uint32_t cursor = 0;  // no free bit lies in an earlier word
    bool listed = false;
    std::uint64_t freeBits[kBlockWords] = {};
    alignas(64) Slot slots[kBlockSlots];

    static Block* Of(void* slot) {
      return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kBlockBytes - 1));
    }
    std::size_t IndexOf(void* slot) const { return static_cast<std::size_t>(static_cast<Slot*>(slot) - slots); }
    Slot* TakeFree() {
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
    Slot* ChainFree(Slot* tail) {
      Slot* chain = tail;
      for (std::size_t w = kBlockWords; w-- > 0;) {
        std::uint64_t bits = freeBits[w];
        while (bits != 0) {
          const int top = 63 - std::countl_zero(bits);
          bits &= ~(std::uint64_t{1} << top);
          Slot* slot = &slots[w * 64 + static_cast<std::size_t>(top)];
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

  static inline std::atomic<Block*> gBlocks{nullptr};
  static inline std::atomic<std::uint64_t> gNextPoolId{1};

  // The free slots of threads that ended, one chain per thread.
  static inline std::mutex gSharedMutex;
  static inline std::vector<Slot*>* gSharedChains = nullptr;  // never freed: reachable to the end
  static inline std::atomic<bool> gSharedAny{false};

  static void ShareChain(Slot* chain) {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (gSharedChains == nullptr) gSharedChains = new std::vector<Slot*>;
    gSharedChains->push_back(chain);
    gSharedAny.store(true, std::memory_order_relaxed);
  }

  static Slot* TakeSharedChain() {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (gSharedChains == nullptr || gSharedChains->empty()) return nullptr;
    Slot* chain = gSharedChains->back();
    gSharedChains->pop_back();
    gSharedAny.store(!gSharedChains->empty(), std::memory_order_relaxed);
    return chain;
  }

  // One thread's slots: its current block, its other blocks that have free slots, and a chain of
  // slots from other threads' blocks (freed here, or passed on by threads that ended), used first.
  // Trivially destructible, so that an object freed late in a thread's exit still finds it.
  struct Pool {
    std::uint64_t id = 0;
    Block* current = nullptr;
    Block* withFree = nullptr;
    Slot* foreign = nullptr;
    std::uint32_t blocksMade = 0;
    unsigned char* chunkNext = nullptr;  // the uncut rest of the current chunk
    std::uint32_t chunkLeft = 0;         // blocks it still holds

    void* RawBlock() {
      if (std::is_void_v<Blocks> && blocksMade < kSingleBlocks) {
        ++blocksMade;
        return ::operator new(kBlockBytes, std::align_val_t{kBlockBytes});
      }
      if (chunkLeft == 0) {
        // The chunk before is cut up and its blocks are full: only now may it become one huge
        // page. Asked for at the start, the kernel backs a chunk with a huge page at its first
        // touch, and the last chunk of a pool, mostly unused, takes 2 MB all the same.
        if (chunkNext != nullptr) MarkHuge(chunkNext - kChunkBytes);
        void* chunk = nullptr;
        if constexpr (std::is_void_v<Blocks>) {
          chunk = ::operator new(kChunkBytes, std::align_val_t{kChunkBytes});
        } else {
          chunk = Blocks::TakeChunk();
        }
        chunkNext = static_cast<unsigned char*>(chunk);
        chunkLeft = kChunkBytes / kBlockBytes;
      }
      ++blocksMade;
      void* block = chunkNext;
      chunkNext += kBlockBytes;
      --chunkLeft;
      return block;
    }

    // Only a hint, taken up by the kernel's background collapsing (a synchronous collapse, on
    // the kernels that have one, cost more than the import gained from it).
    static void MarkHuge(void* chunk) { (void)::madvise(chunk, kChunkBytes, MADV_HUGEPAGE); }

    void* TakeOne() {
      if (foreign == nullptr && current != nullptr && current->freeCount != 0) return current->TakeFree();
      return TakeSlow();
    }

    Slot* TakeSlow() {
      if (foreign == nullptr && withFree == nullptr && (current == nullptr || current->freeCount == 0) &&
          gSharedAny.load(std::memory_order_relaxed)) {
        foreign = TakeSharedChain();
        if (foreign != nullptr) ArmExit();
      }
      if (foreign != nullptr) {
        Slot* slot = foreign;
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
          ArmExit();
          if (id == 0) id = gNextPoolId.fetch_add(1, std::memory_order_relaxed);
          auto* block = new (RawBlock()) Block;
          block->owner = id;
          for (std::size_t i = 0; i < kBlockSlots; ++i) block->freeBits[i / 64] |= std::uint64_t{1} << (i % 64);
          block->freeCount = static_cast<std::uint32_t>(kBlockSlots);
          block->chained = gBlocks.load(std::memory_order_relaxed);
          while (!gBlocks.compare_exchange_weak(block->chained, block, std::memory_order_release,
                                                std::memory_order_relaxed)) {
          }
          current = block;
        }
      }
      return current->TakeFree();
    }

    void GiveOne(void* p) {
      Block* block = Block::Of(p);
      if (id != 0 && block->owner == id) {
        block->MarkFree(block->IndexOf(p));
        if (block != current && !block->listed) {
          block->listed = true;
          block->nextFree = withFree;
          withFree = block;
        }
        return;
      }
      // A slot made on another thread joins this thread's slots.
      auto* slot = static_cast<Slot*>(p);
      if (foreign == nullptr) ArmExit();
      slot->next = foreign;
      foreign = slot;
    }

    // A thread that ends passes its free slots on.
    void ShareAll() {
      Slot* chain = foreign;
      foreign = nullptr;
      if (current != nullptr) chain = current->ChainFree(chain);
      while (withFree != nullptr) {
        Block* block = withFree;
        withFree = block->nextFree;
        block->nextFree = nullptr;
        block->listed = false;
        chain = block->ChainFree(chain);
      }
      if (chain != nullptr) ShareChain(chain);
    }
  };

  struct PoolExit {
    bool armed = false;
    ~PoolExit() {
      if (armed) tPool.ShareAll();
    }
  };

  static inline thread_local Pool tPool;
  static inline thread_local PoolExit tPoolExit;
  // Set once the hand-over is registered: the exit object is never touched again after it ran.
  static inline thread_local bool tPoolArmed = false;

  static void ArmExit() {
    if (tPoolArmed) return;
    tPoolArmed = true;
    tPoolExit.armed = true;
  }

  static_assert(offsetof(Block, slots) <= kBlockHeaderBytes, "the header fits its room");
  static_assert(sizeof(Block) <= kBlockBytes, "a block fits its alignment");
};

}  // namespace kolt_pool
