/*
 * Lets a worker hand an event to the main thread and sleep until it has been handled. PostAndWait
 * posts an event tagged with the channel's address; on the main thread Deliver recognises the tag,
 * calls the dialog and signals the semaphore. One mutex guards the open flag, the semaphore and
 * the payloads, and it is never held during the wait.
 */
#include "framework/TDW_WorkerChannel.h"

#include "framework/CDW_Dialog.h"

bool TDW_WorkerChannel::Open() {
  // Close takes the lock itself, so it must run before the guard; it also releases a worker still
  // waiting on the previous semaphore.
  Close();
  std::lock_guard<std::mutex> guard(lock_);
  if (MPCreateSemaphore(1, 0, &semaphore_) != noErr) {
    semaphore_ = nullptr;
    return false;
  }
  open_ = true;
  return true;
}

void TDW_WorkerChannel::Close() {
  // Declared before the guard and so destroyed after it: the payloads' destructors run with the
  // lock already released.
  std::map<std::uint32_t, std::shared_ptr<void>> dropped;
  std::lock_guard<std::mutex> guard(lock_);
  open_ = false;
  if (semaphore_) MPDeleteSemaphore(semaphore_);
  semaphore_ = nullptr;
  dropped.swap(payloads_);
}

bool TDW_WorkerChannel::IsOpen() {
  std::lock_guard<std::mutex> guard(lock_);
  return open_;
}

bool TDW_WorkerChannel::PostAndWait(std::uint32_t eventClass, std::uint32_t kind, std::uint32_t value,
                                    Duration timeout) {
  MPSemaphoreID semaphore;
  {
    // The lock covers check and post together, so Close cannot fall between them. It is released
    // before the wait because Signal and Close need it.
    std::lock_guard<std::mutex> guard(lock_);
    if (!open_) return false;
    semaphore = semaphore_;
    EventRef event = nullptr;
    if (CreateEvent(nullptr, eventClass, kind, GetCurrentEventTime(), 0, &event) != noErr) return false;
    TDW_WorkerChannel* self = this;
    SetEventParameter(event, kWorkerEventValue, typeUInt32, sizeof value, &value);
    SetEventParameter(event, kWorkerEventChannel, typeVoidPtr, sizeof self, &self);
    const OSStatus posted = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
    if (posted != noErr) return false;
  }
  // A semaphore deleted by Close (before or during the wait) answers at once.
  return MPWaitOnSemaphore(semaphore, timeout) == noErr;
}

bool TDW_WorkerChannel::Owns(EventRef event) const {
  const TDW_WorkerChannel* channel = nullptr;
  return GetEventParameter(event, kWorkerEventChannel, typeVoidPtr, nullptr, sizeof channel, nullptr, &channel) ==
             noErr &&
         channel == this;
}

void TDW_WorkerChannel::Signal() {
  std::lock_guard<std::mutex> guard(lock_);
  if (open_ && semaphore_) MPSignalSemaphore(semaphore_);
}

OSStatus TDW_WorkerChannel::Deliver(CDW_Dialog& dialog, EventHandlerCallRef next, EventRef event) {
  if (!Owns(event)) return CallNextEventHandler(next, event);
  EventRef e = event;
  // The dialog acts before Signal; the other way round the worker could resume while its event is
  // still unhandled.
  dialog.OnOtherEvent(GetEventClass(event), GetEventKind(event), &e);
  Signal();
  CallNextEventHandler(next, event);
  return noErr;
}
