/*
 * Runs a single-threaded poll loop over process-wide state holding watched descriptors, one-shot
 * timers and calls handed over by other threads. Pump polls the descriptors together with an
 * eventfd, dispatches their handlers, then runs due timers and last the queued calls.
 * RunOnLoopThread queues a call, writes to the eventfd to end the poll, and sleeps until the call
 * is marked done or given up. Watches and timers have no lock and rely on staying on the loop
 * thread; the queue, the thread binding and the log sink are locked. BindLoopThread must come
 * before other threads hand over calls, since until then they run them themselves.
 */
#include "network/LocalLinkLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace local_link {
namespace {

struct LoopWatch {
  unsigned events = 0;
  std::shared_ptr<WatchHandler> handler;
};

// One handed-over call, shared by the waiting thread and the queue so that it outlives whichever
// lets go first. The three flags are guarded by its mutex; started and abandoned exclude each
// other, which settles who wins when the time-out and the loop meet.
struct LoopCall {
  std::function<void()> call;
  std::mutex mutex;
  std::condition_variable doneSignal;
  bool started = false;
  bool done = false;
  bool abandoned = false;
};

using LoopClock = std::chrono::steady_clock;

struct LoopTimer {
  LoopClock::time_point due;
  std::function<void()> call;
};

struct LoopState {
  std::map<int, LoopWatch> watches;  // loop thread only
  std::map<int, LoopTimer> timers;   // loop thread only
  int lastTimer = 0;
  std::mutex queueMutex;
  std::deque<std::shared_ptr<LoopCall>> queue;
  // Guarded by queueMutex, as is bound.
  std::thread::id loopThread;
  bool bound = false;
  int wakeFd = -1;
  std::mutex logMutex;
  LogSink logSink;
};

// The state is never deleted, so it stays usable while other static objects are destroyed at exit.
LoopState& LoopStateGet() {
  static LoopState* state = [] {
    auto* s = new LoopState;
    s->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return s;
  }();
  return *state;
}

int LoopRunQueuedCalls() {
  LoopState& state = LoopStateGet();
  int ran = 0;
  for (;;) {
    std::shared_ptr<LoopCall> next;
    {
      std::lock_guard<std::mutex> lock(state.queueMutex);
      if (state.queue.empty()) break;
      next = state.queue.front();
      state.queue.pop_front();
    }
    {
      std::lock_guard<std::mutex> lock(next->mutex);
      if (next->abandoned) continue;
      next->started = true;
    }
    // No lock is held here, so the call may queue further work or pump again.
    next->call();
    ++ran;
    {
      std::lock_guard<std::mutex> lock(next->mutex);
      next->done = true;
    }
    next->doneSignal.notify_all();
  }
  return ran;
}

// Runs the timers that are due; each once, removed before it runs (it may set new ones).
int LoopRunDueTimers() {
  LoopState& state = LoopStateGet();
  const LoopClock::time_point now = LoopClock::now();
  // Ids are collected first because a call may change the map. A timer set with delay 0 by one of
  // these calls therefore waits for the next Pump instead of extending this round. Due timers run
  // in order of id, not of due time.
  std::vector<int> due;
  for (const auto& [id, timer] : state.timers)
    if (timer.due <= now) due.push_back(id);
  int ran = 0;
  for (int id : due) {
    auto found = state.timers.find(id);
    if (found == state.timers.end()) continue;  // cancelled by an earlier one
    std::function<void()> call = std::move(found->second.call);
    state.timers.erase(found);
    if (call) call();
    ++ran;
  }
  return ran;
}

// The poll time-out: no longer than asked, nor than the next timer is due.
int LoopTimeout(int timeoutMs) {
  LoopState& state = LoopStateGet();
  int wait = timeoutMs < 0 ? 0 : timeoutMs;
  const LoopClock::time_point now = LoopClock::now();
  for (const auto& [id, timer] : state.timers) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count();
    // Rounded up: a timer is never found not yet due after the wait for it.
    const long long rounded = left <= 0 ? 0 : left + 1;
    if (rounded < wait) wait = static_cast<int>(rounded);
  }
  return wait;
}

}  // namespace

int RunAfter(int delayMs, std::function<void()> call) {
  LoopState& state = LoopStateGet();
  const int id = ++state.lastTimer;
  state.timers[id] = {LoopClock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs), std::move(call)};
  return id;
}

void CancelTimer(int id) { LoopStateGet().timers.erase(id); }

void Watch(int fd, unsigned events, WatchHandler handler) {
  if (fd < 0) return;
  LoopWatch& watch = LoopStateGet().watches[fd];
  watch.events = events;
  // A new object, not an assignment into the old one: a handler that replaces its own watch is
  // still running from the old one.
  watch.handler = std::make_shared<WatchHandler>(std::move(handler));
}

void Unwatch(int fd) { LoopStateGet().watches.erase(fd); }

bool IsWatched(int fd) { return LoopStateGet().watches.count(fd) != 0; }

int Pump(int timeoutMs) {
  LoopState& state = LoopStateGet();
  std::vector<pollfd> fds;
  fds.reserve(state.watches.size() + 1);
  if (state.wakeFd >= 0) fds.push_back({state.wakeFd, POLLIN, 0});
  for (const auto& [fd, watch] : state.watches) {
    short events = 0;
    if (watch.events & kWatchReadable) events |= POLLIN;
    if (watch.events & kWatchWritable) events |= POLLOUT;
    fds.push_back({fd, events, 0});
  }
  // On a time-out or a failed poll the handlers are skipped, but timers and queued calls still
  // run.
  const int ready = poll(fds.data(), fds.size(), LoopTimeout(timeoutMs));
  int handled = 0;
  if (ready > 0) {
    for (const pollfd& entry : fds) {
      if (entry.revents == 0) continue;
      if (entry.fd == state.wakeFd) {
        std::uint64_t count = 0;
        // The first read resets the counter and the next fails on the non-blocking descriptor,
        // ending the loop. Draining comes before the queue is emptied, so a call queued later
        // wakes the next poll.
        while (read(state.wakeFd, &count, sizeof count) > 0) {
        }
        continue;
      }
      // An earlier handler of this round may have removed or replaced the watch.
      auto found = state.watches.find(entry.fd);
      if (found == state.watches.end()) continue;
      unsigned events = 0;
      if (entry.revents & POLLIN) events |= kWatchReadable;
      if (entry.revents & POLLOUT) events |= kWatchWritable;
      if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) events |= kWatchError;
      // This copy keeps the handler alive if it unwatches its own descriptor.
      std::shared_ptr<WatchHandler> handler = found->second.handler;
      if (handler && *handler) (*handler)(entry.fd, events);
      ++handled;
    }
  }
  handled += LoopRunDueTimers();
  return handled + LoopRunQueuedCalls();
}

void BindLoopThread() {
  LoopState& state = LoopStateGet();
  std::lock_guard<std::mutex> lock(state.queueMutex);
  state.loopThread = std::this_thread::get_id();
  state.bound = true;
}

bool IsLoopThread() {
  LoopState& state = LoopStateGet();
  std::lock_guard<std::mutex> lock(state.queueMutex);
  return !state.bound || state.loopThread == std::this_thread::get_id();
}

bool RunOnLoopThread(const std::function<void()>& call, int timeoutMs) {
  if (IsLoopThread()) {
    call();
    return true;
  }
  LoopState& state = LoopStateGet();
  auto entry = std::make_shared<LoopCall>();
  entry->call = call;
  {
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.queue.push_back(entry);
  }
  const std::uint64_t one = 1;
  if (state.wakeFd >= 0 && write(state.wakeFd, &one, sizeof one) < 0) {
    // The counter is full: the loop is awake already.
  }
  std::unique_lock<std::mutex> lock(entry->mutex);
  if (entry->doneSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return entry->done; }))
    return true;
  if (entry->started) {
    // It runs now: the caller's data must outlive it.
    entry->doneSignal.wait(lock, [&] { return entry->done; });
    return true;
  }
  // Set under the entry's mutex, so the loop will skip the entry and never touch caller data that
  // is gone once this returns.
  entry->abandoned = true;
  return false;
}

void SetLogSink(LogSink sink) {
  LoopState& state = LoopStateGet();
  std::lock_guard<std::mutex> lock(state.logMutex);
  state.logSink = std::move(sink);
}

// The sink runs with logMutex held, so it must not call Log or SetLogSink. Lines are cut to 511
// characters.
void Log(const char* format, ...) {
  LoopState& state = LoopStateGet();
  std::lock_guard<std::mutex> lock(state.logMutex);
  if (!state.logSink) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  state.logSink(line);
}

}  // namespace local_link
