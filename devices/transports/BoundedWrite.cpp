/*
 * Moves bytes out through a descriptor without blocking in write, and empties a terminal's output
 * queue while it keeps shrinking. WriteBounded repeats WriteAttemptOnce on what is left and turns
 * its outcomes into true, or false with errno telling why. DrainWithin works apart from them, on
 * the terminal queue. Both paths look at the caller's cancel flags between short polls, and no
 * state is kept from one call to the next.
 */
#include "devices/transports/BoundedWrite.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace kolt_transport {

namespace {

// Bounds how late a raised cancel is noticed: a wait of 1000 ms is cut into polls of at most 20
// ms.
constexpr int kCancelSliceMs = 20;


}  // namespace

WriteAttempt WriteAttemptOnce(int fd, const void* data, std::size_t length, int waitMs,
                              CancelFlags cancel, ssize_t& count) {
  count = 0;
  if (fd < 0) return WriteAttempt::kFailed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    if (cancel.Raised()) return WriteAttempt::kCancelled;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd room{fd, POLLOUT, 0};
    // A waitMs of 0 or less still gets one poll with a zero timeout, so room that is already there
    // is used.
    const int ready = ::poll(&room, 1, static_cast<int>(std::clamp<long long>(left, 0, kCancelSliceMs)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return WriteAttempt::kFailed;
    if (ready > 0) break;
    if (left <= 0) return WriteAttempt::kNoRoom;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return WriteAttempt::kFailed;
  const bool wasBlocking = (flags & O_NONBLOCK) == 0;
  if (wasBlocking && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return WriteAttempt::kFailed;
  ssize_t put;
  do {
    put = ::write(fd, data, length);
  } while (put < 0 && errno == EINTR);
  // Kept because the fcntl that restores the flags may overwrite errno before it is tested.
  const int writeError = errno;
  if (wasBlocking) ::fcntl(fd, F_SETFL, flags);
  if (put > 0) {
    count = put;
    return WriteAttempt::kWrote;
  }
  if (put == 0 || writeError == EAGAIN || writeError == EWOULDBLOCK) return WriteAttempt::kNoRoom;
  errno = writeError;
  count = put;
  return WriteAttempt::kFailed;
}

bool WriteBounded(int fd, const void* data, std::size_t length, std::size_t& written, int waitMs, int attempts,
                  CancelFlags cancel) {
  written = 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  int fruitless = 0;
  while (written < length) {
    // Fruitless attempts add up over the whole call; progress in between does not reset them.
    if (fruitless >= attempts) {
      errno = ETIMEDOUT;
      return false;
    }
    ssize_t count = 0;
    switch (WriteAttemptOnce(fd, bytes + written, length - written, waitMs, cancel, count)) {
      case WriteAttempt::kWrote:
        written += static_cast<std::size_t>(count);
        break;
      case WriteAttempt::kNoRoom:
        fruitless += 1;
        break;
      case WriteAttempt::kCancelled:
        errno = ECANCELED;
        return false;
      case WriteAttempt::kFailed:
        return false;
    }
  }
  return true;
}

bool DrainWithin(int fd, int stallMs, CancelFlags cancel) {
  if (fd < 0) return true;
  int queued = 0;
  if (::ioctl(fd, TIOCOUTQ, &queued) < 0) return ::tcdrain(fd) == 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (queued > 0) {
    if (cancel.Raised() ||
        std::chrono::steady_clock::now() - lastProgress > std::chrono::milliseconds(std::max(stallMs, 0))) {
      ::tcflush(fd, TCOFLUSH);
      return false;
    }
    // With no descriptors to watch, poll is only a sleep.
    pollfd none{-1, 0, 0};
    ::poll(&none, 0, kCancelSliceMs);
    int now = 0;
    if (::ioctl(fd, TIOCOUTQ, &now) < 0) break;
    // Only a shrinking queue restarts the stall clock: going from 300 to 200 bytes does, staying
    // at 200 does not.
    if (now < queued) lastProgress = std::chrono::steady_clock::now();
    queued = now;
  }
  return ::tcdrain(fd) == 0;
}

}  // namespace kolt_transport
