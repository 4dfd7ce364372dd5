// A thread for one share of some work that needs little stack: the banded drawing, the move of a
// large selection and the undo step's reads start a dozen at a time, and at the default 8 MB each
// their stacks were more than the C library keeps for reuse, so every such thread mapped, faulted
// in and unmapped a stack of its own. Joined when destroyed.
#pragma once

#include <functional>

class HelperThread {
 public:
  HelperThread() = default;
  // Runs work on a new thread; throws std::system_error when the system gives none.
  explicit HelperThread(std::function<void()> work);
  HelperThread(HelperThread&& other) noexcept;
  HelperThread& operator=(HelperThread&& other) noexcept;
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;
  ~HelperThread() { join(); }

  bool joinable() const { return started_; }
  // Waits for the work to end; nothing when no thread runs.
  void join();

 private:
  unsigned long thread_ = 0;
  bool started_ = false;
};
