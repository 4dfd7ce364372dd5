// The progress receiver a front end hands to a driver for one send. The driver calls it from the
// send worker thread; an implementation that shows a window passes the updates to the main thread.
// `cancelled` is set by the main thread (the cancel button) and polled by the worker.
#pragma once

#include <atomic>

class CDW_KoltProgress {
 public:
  std::atomic<bool> cancelled{false};

  virtual ~CDW_KoltProgress() = default;
  // String ids: 1000 preparing, 1003 sending to the machine, 1244 writing a job file.
  virtual void SetMessageId(int id) = 0;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void Step(int count) = 0;
  virtual void SetSendFlag(bool on) = 0;
  virtual void SetAuxFlag(bool on) = 0;
  bool IsCancelled() const { return cancelled.load(std::memory_order_relaxed); }
};
