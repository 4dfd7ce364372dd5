// One address range per pooled type, reserved once per process (address space only: nothing is
// backed until a chunk of it is handed out). An object in it is named by its offset from the
// start in 8-byte steps, which fits 32 bits: a node's links take 4 bytes instead of 8 where the
// pools are on. Chunks are never given back, as the pools never give their blocks back.
#pragma once

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace kolt_pool {

inline constexpr std::size_t kRegionChunkBytes = 2 * 1024 * 1024;

// What a range is: where it starts (0 until it is reserved), how large and how much is handed out.
struct RegionState {
  std::atomic<std::uintptr_t> base{0};
  std::size_t size = 0;  // written once, before base
  std::size_t used = 0;
  std::mutex mutex;
};

// kOffsetBits: how many bits an offset may take (8-byte steps), which bounds the range. The
// state of each range used is defined once (not inline), in the program: a module loaded into it
// that follows a link takes it from the program instead of a copy of its own.
template <class T, int kOffsetBits>
class Region {
 public:
  static constexpr std::size_t kMaxBytes = (std::size_t{1} << kOffsetBits) * 8;

  // The start of the range; 0 until the first chunk is taken (no object lies in it before).
  static std::uintptr_t Base() { return gState.base.load(std::memory_order_relaxed); }

  // Offset of an object in the range (never 0: the range starts with a block header), or 0 for
  // one outside it.
  static std::uint32_t OffsetOf(const void* p) {
    const std::uintptr_t base = gState.base.load(std::memory_order_acquire), at = reinterpret_cast<std::uintptr_t>(p);
    if (base == 0 || at <= base || at - base >= gState.size) return 0;
    return static_cast<std::uint32_t>((at - base) >> 3);
  }
  static T* At(std::uint32_t offset) {
    return offset == 0 ? nullptr : reinterpret_cast<T*>(Base() + (std::uintptr_t{offset} << 3));
  }

  // A chunk of kRegionChunkBytes on its own size, readable and writable. Throws std::bad_alloc
  // when the range is spent or cannot be had.
  static void* TakeChunk() {
    std::size_t offset = 0;
    {
      std::lock_guard<std::mutex> lock(gState.mutex);
      if (Base() == 0) Reserve();
      if (gState.size - gState.used < kRegionChunkBytes) throw std::bad_alloc();
      offset = gState.used;
      gState.used += kRegionChunkBytes;
    }
    void* chunk = reinterpret_cast<void*>(Base() + offset);
    if (::mprotect(chunk, kRegionChunkBytes, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
    return chunk;
  }

 private:
  // The largest range the system grants, down to 256 MB (a limit on address space may refuse
  // the full one).
  static void Reserve() {
    for (std::size_t size = kMaxBytes; size >= (std::size_t{256} << 20); size /= 2) {
      void* p = ::mmap(nullptr, size + kRegionChunkBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
      if (p == MAP_FAILED) continue;
      const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
      const std::uintptr_t aligned = (start + kRegionChunkBytes - 1) & ~(kRegionChunkBytes - 1);
      gState.size = size;
      gState.base.store(aligned, std::memory_order_release);
      return;
    }
    throw std::bad_alloc();
  }

  static RegionState gState;
};

}  // namespace kolt_pool
