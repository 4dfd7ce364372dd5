// Counting semaphores with time-outs; deleting one releases its waiters.
#include "windowing/Multiprocessing.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

struct OpaqueMPSemaphoreID {};

namespace {
// lock guards the other fields; count stays between 0 and maximum.
struct Semaphore {
  std::mutex lock;
  std::condition_variable changed;
  MPSemaphoreCount count = 0;
  MPSemaphoreCount maximum = 0;
  bool deleted = false;
};

std::mutex gRegistryLock;
std::unordered_map<MPSemaphoreID, std::shared_ptr<Semaphore>> gSemaphores;
std::uintptr_t gNextId = 1;

// Hands out shared ownership, so a semaphore erased from the registry lives on until its last user
// returns. The registry lock is released on return, so a long wait does not block calls on other
// semaphores.
std::shared_ptr<Semaphore> Find(MPSemaphoreID id) {
  std::lock_guard<std::mutex> guard(gRegistryLock);
  auto it = gSemaphores.find(id);
  return it == gSemaphores.end() ? nullptr : it->second;
}
}  // namespace

OSStatus MPCreateSemaphore(MPSemaphoreCount maximumValue, MPSemaphoreCount initialValue, MPSemaphoreID* outSemaphore) {
  if (!outSemaphore || maximumValue == 0 || initialValue > maximumValue) return paramErr;
  auto s = std::make_shared<Semaphore>();
  s->count = initialValue;
  s->maximum = maximumValue;
  std::lock_guard<std::mutex> guard(gRegistryLock);
  // Ids are never reused, so a stale id cannot reach a newer semaphore.
  auto id = reinterpret_cast<MPSemaphoreID>(gNextId++);
  gSemaphores[id] = std::move(s);
  *outSemaphore = id;
  return noErr;
}

OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, Duration timeout) {
  std::shared_ptr<Semaphore> s = Find(semaphore);
  if (!s) return kMPInvalidIDErr;
  std::unique_lock<std::mutex> lock(s->lock);
  auto ready = [&] { return s->deleted || s->count > 0; };
  // A time-out of 0 or less only polls; 50 waits up to 50 milliseconds. The predicate is rechecked
  // after each wake-up, which covers spurious ones.
  if (timeout == kDurationForever)
    s->changed.wait(lock, ready);
  else if (timeout <= 0 ? !ready() : !s->changed.wait_for(lock, std::chrono::milliseconds(timeout), ready))
    return kMPTimeoutErr;
  // Tested before the count, so deletion wins even when units are left.
  if (s->deleted) return kMPDeletedErr;
  --s->count;
  return noErr;
}

OSStatus MPSignalSemaphore(MPSemaphoreID semaphore) {
  std::shared_ptr<Semaphore> s = Find(semaphore);
  if (!s) return kMPInvalidIDErr;
  std::lock_guard<std::mutex> guard(s->lock);
  // With a maximum of 1, a second signal before any wait fails and leaves the count at 1.
  if (s->count >= s->maximum) return kMPInsufficientResourcesErr;
  ++s->count;
  s->changed.notify_one();
  return noErr;
}

OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore) {
  std::shared_ptr<Semaphore> s;
  {
    std::lock_guard<std::mutex> guard(gRegistryLock);
    auto it = gSemaphores.find(semaphore);
    if (it == gSemaphores.end()) return kMPInvalidIDErr;
    // Unregistering comes first, so later calls get kMPInvalidIDErr, while threads already waiting
    // wake and return kMPDeletedErr.
    s = std::move(it->second);
    gSemaphores.erase(it);
  }
  std::lock_guard<std::mutex> guard(s->lock);
  s->deleted = true;
  s->changed.notify_all();
  return noErr;
}
