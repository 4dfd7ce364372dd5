// The drags this program starts with more than files in them (the design library's entries). The
// dragged list stays in this process: the drag source registers it here and puts on the pasteboard
// only a 20-byte record naming the registration, under the flavour kKoltDragFlavor. A drop looks
// the record up, so a record another program put under the same flavour, or one outliving its
// drag, never leads to memory: it names nothing.
//
// Records are five 32-bit words in the machine's byte order: kind, the process that registered
// the list, the registration's token and two words of a secret drawn at random when the registry
// is made, which a record from outside cannot know. Any thread; lookups are locked, but a list
// found must be used on the thread that owns it (the main thread for the library's).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

inline constexpr const char* kKoltDragFlavor = "com.tarnwelde.dragdrop";

// What a drag carries; the library's entry lists derive from it.
class TDW_KoltDragList {
 public:
  virtual ~TDW_KoltDragList() = default;
  virtual std::size_t GetCount() const = 0;
};

struct TDW_KoltDragRecord {
  static constexpr std::size_t kSize = 20;
  // Kind 1: entries of the library's thumbnail view; kind 2: a move within the library tree.
  enum : std::uint32_t { kKindLibraryEntries = 1, kKindLibraryTree = 2 };

  std::uint32_t kind = 0;
  std::uint32_t process = 0;
  std::uint32_t token = 0;
  std::uint32_t check[2] = {0, 0};

  std::array<std::uint8_t, kSize> ToBytes() const;
  // False, with the record unchanged, unless the data is exactly one record.
  static bool FromBytes(const std::uint8_t* data, std::size_t size, TDW_KoltDragRecord& out);
};

class TDW_KoltDragRegistry {
 public:
  // The process's registry.
  static TDW_KoltDragRegistry& Shared();

  TDW_KoltDragRegistry();
  TDW_KoltDragRegistry(const TDW_KoltDragRegistry&) = delete;
  TDW_KoltDragRegistry& operator=(const TDW_KoltDragRegistry&) = delete;

  // The record naming the list (not owned: it must stay alive until Unregister). A null list
  // gives a record that names nothing.
  TDW_KoltDragRecord Register(std::uint32_t kind, TDW_KoltDragList* list);
  // Forgets the record's registration; records naming it find nothing from now on.
  void Unregister(const TDW_KoltDragRecord& record);
  // The list the record names when this registry made the record (same process, token, kind and
  // secret) and the list is still registered; null otherwise.
  TDW_KoltDragList* Find(const TDW_KoltDragRecord& record) const;

 private:
  struct Entry {
    std::uint32_t kind;
    TDW_KoltDragList* list;
  };
  mutable std::mutex lock_;
  std::unordered_map<std::uint32_t, Entry> entries_;
  std::uint32_t nextToken_;
  std::uint32_t secret_[2];
};
