// Writes to a descriptor that never block in write: a machine that stops taking data (a full
// RFCOMM or serial line held back by its handshake, a pseudo-terminal nobody reads) must not hold
// the send worker for ever. Each attempt waits a bounded time for room and then writes without
// blocking; the cancel flag is looked at while waiting and between attempts.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>

namespace kolt_transport {

// What can end a write early: the transport's own cancel and one from outside (the send's
// progress window); either may be missing. Written by any thread, read by the writer.
struct CancelFlags {
  const std::atomic<bool>* own = nullptr;
  const std::atomic<bool>* outside = nullptr;
  bool Raised() const {
    return (own != nullptr && own->load(std::memory_order_acquire)) ||
           (outside != nullptr && outside->load(std::memory_order_acquire));
  }
};

// How one attempt ended.
enum class WriteAttempt {
  kWrote,      // `count` bytes went out (at least one)
  kNoRoom,     // no room within the wait, or the descriptor took nothing
  kFailed,     // the descriptor failed or hung up
  kCancelled,  // a cancel was raised while waiting
};

// Waits at most waitMs for room (in short slices so that a cancel is seen soon), then one write
// with the descriptor switched to non-blocking for that call only.
WriteAttempt WriteAttemptOnce(int fd, const void* data, std::size_t length, int waitMs,
                              CancelFlags cancel, ssize_t& count);

// Writes everything; attempts that move nothing count against `attempts` (attempts that wrote
// something do not). False when the attempts run out, the descriptor fails or a cancel arrives;
// `written` holds what went out.
bool WriteBounded(int fd, const void* data, std::size_t length, std::size_t& written, int waitMs, int attempts,
                  CancelFlags cancel);

// Waits for the output queue to empty while it keeps shrinking; when it stands still for stallMs
// (or a cancel arrives) what is left is thrown away, so that a close never hangs on a line that
// stopped taking data. Whether everything went out.
bool DrainWithin(int fd, int stallMs, CancelFlags cancel);

}  // namespace kolt_transport
