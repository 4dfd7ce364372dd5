/*
 * Hands out small records that stand for a registered list and turns a record back into the list
 * pointer while the registration lasts. Register stores kind and list under a fresh token; Find
 * compares process and secret first, then looks up token and kind under the lock; Unregister
 * validates through Find before erasing. The mutex guards the map and the token counter, while the
 * secret is written in the constructor and afterwards just read, so it needs no lock.
 */
#include "framework/TDW_KoltDragRegistry.h"

#include <unistd.h>

#include <cstring>
#include <random>

namespace {

std::uint32_t DragRegistryProcessWord() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace

std::array<std::uint8_t, TDW_KoltDragRecord::kSize> TDW_KoltDragRecord::ToBytes() const {
  const std::uint32_t words[5] = {kind, process, token, check[0], check[1]};
  std::array<std::uint8_t, kSize> bytes{};
  std::memcpy(bytes.data(), words, kSize);
  return bytes;
}

bool TDW_KoltDragRecord::FromBytes(const std::uint8_t* data, std::size_t size, TDW_KoltDragRecord& out) {
  if (data == nullptr || size != kSize) return false;
  // The words are copied into aligned storage because the incoming bytes may start at any address.
  std::uint32_t words[5];
  std::memcpy(words, data, kSize);
  out.kind = words[0];
  out.process = words[1];
  out.token = words[2];
  out.check[0] = words[3];
  out.check[1] = words[4];
  return true;
}

TDW_KoltDragRegistry& TDW_KoltDragRegistry::Shared() {
  static TDW_KoltDragRegistry registry;
  return registry;
}

// Tokens start at a random value so that a record left over from an earlier run of the program
// (same process id reused) is unlikely to name a live registration.
TDW_KoltDragRegistry::TDW_KoltDragRegistry() {
  std::random_device random;
  nextToken_ = random();
  secret_[0] = random();
  secret_[1] = random();
}

TDW_KoltDragRecord TDW_KoltDragRegistry::Register(std::uint32_t kind, TDW_KoltDragList* list) {
  TDW_KoltDragRecord record;
  record.kind = kind;
  record.process = DragRegistryProcessWord();
  // The token is still 0 here, a value Find refuses, so the record names nothing and no entry is
  // stored.
  if (list == nullptr) return record;
  record.check[0] = secret_[0];
  record.check[1] = secret_[1];
  std::lock_guard<std::mutex> guard(lock_);
  // The counter wraps from 0xFFFFFFFF to 0; 0 is skipped because it marks an empty record, and a
  // token still in use is skipped so that it keeps its list.
  do {
    record.token = ++nextToken_;
  } while (record.token == 0 || entries_.count(record.token) != 0);
  entries_.emplace(record.token, Entry{kind, list});
  return record;
}

void TDW_KoltDragRegistry::Unregister(const TDW_KoltDragRecord& record) {
  // Find locks the same non-recursive mutex, so this check has to finish before the guard below is
  // taken, or the thread would deadlock.
  if (Find(record) == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  entries_.erase(record.token);
}

TDW_KoltDragList* TDW_KoltDragRegistry::Find(const TDW_KoltDragRecord& record) const {
  if (record.process != DragRegistryProcessWord() || record.token == 0 || record.check[0] != secret_[0] ||
      record.check[1] != secret_[1])
    return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = entries_.find(record.token);
  if (found == entries_.end() || found->second.kind != record.kind) return nullptr;
  return found->second.list;
}
