// Lets the user's Cancel reach the row loops of picture decoders and encoders that run deep
// below the reader that was cancelled, on the reader's own thread.
#pragma once

#include <atomic>

namespace kolt_picture_cancel {

inline thread_local const std::atomic<bool>* gFlag = nullptr;

// Whether the reading that runs on this thread has been cancelled.
inline bool Requested() { return gFlag != nullptr && gFlag->load(std::memory_order_relaxed); }

// Hands a cancel flag to the picture code this thread runs until the scope ends.
class Scope {
 public:
  explicit Scope(const std::atomic<bool>* flag) : saved_(gFlag) { gFlag = flag; }
  ~Scope() { gFlag = saved_; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  const std::atomic<bool>* saved_;
};

}  // namespace kolt_picture_cancel
