// The link between one worker thread and a dialog on the main thread: the worker posts an event to
// the main queue and waits on a semaphore until the main thread has acted on it. Closing the
// channel (main thread, when the dialog ends) deletes the semaphore, which releases a waiting
// worker at once; later posts return at once without posting, so a worker never waits for a
// dialog that is gone. Payloads (texts, pens) stay with the channel until the main thread takes
// them, so that a closed channel frees what was never delivered.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "windowing/CarbonEvents.h"
#include "windowing/Multiprocessing.h"

// Parameters of worker events: the value (or payload key) and the channel the event belongs to.
inline constexpr EventParamName kWorkerEventValue = FourCC("etrg");
inline constexpr EventParamName kWorkerEventChannel = FourCC("chnl");

class CDW_Dialog;

class TDW_WorkerChannel {
 public:
  TDW_WorkerChannel() = default;
  TDW_WorkerChannel(const TDW_WorkerChannel&) = delete;
  TDW_WorkerChannel& operator=(const TDW_WorkerChannel&) = delete;
  ~TDW_WorkerChannel() { Close(); }

  // Main thread: a new semaphore (maximum 1, initial 0); the channel takes posts again.
  bool Open();
  // Main thread: no more posts, waiting workers released, undelivered payloads freed.
  void Close();
  bool IsOpen();

  // Worker: posts an event of the class and kind carrying the value and waits for the main thread
  // (timeout in milliseconds, kDurationForever for no limit). False when the channel is closed,
  // the post failed, the wait timed out or the channel closed meanwhile.
  bool PostAndWait(std::uint32_t eventClass, std::uint32_t kind, std::uint32_t value, Duration timeout);
  // The same with a payload kept until the main thread takes it (by the key sent as the value).
  template <typename T>
  bool PostPayloadAndWait(std::uint32_t eventClass, std::uint32_t kind, std::unique_ptr<T> payload, Duration timeout) {
    std::uint32_t key;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!open_) return false;
      key = nextKey_++;
      payloads_[key] = std::shared_ptr<void>(std::move(payload));
    }
    return PostAndWait(eventClass, kind, key, timeout);
  }
  // Main thread: takes a payload out (null when it is gone).
  template <typename T>
  std::shared_ptr<T> TakePayload(std::uint32_t key) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = payloads_.find(key);
    if (it == payloads_.end()) return nullptr;
    std::shared_ptr<T> out = std::static_pointer_cast<T>(it->second);
    payloads_.erase(it);
    return out;
  }
  // Main thread: true when the event was posted through this channel.
  bool Owns(EventRef event) const;
  // Main thread: releases the worker after the event was acted on.
  void Signal();
  // Main thread, from an application event handler: an event of this channel goes to the dialog's
  // OnOtherEvent, then the worker is released; every event then goes on to the next handler.
  OSStatus Deliver(CDW_Dialog& dialog, EventHandlerCallRef next, EventRef event);

 private:
  std::mutex lock_;
  bool open_ = false;
  MPSemaphoreID semaphore_ = nullptr;
  std::uint32_t nextKey_ = 1;
  std::map<std::uint32_t, std::shared_ptr<void>> payloads_;
};
