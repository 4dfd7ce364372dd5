#include "raster/trace/TraceParallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int TraceThreadCount(int requested) {
  if (requested > 0) return requested;
  // The cores of this process's affinity mask, so that a run limited to some cores (taskset, a
  // container) starts no more threads than it can run.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int cores = CPU_COUNT(&set);
    if (cores > 0) return cores;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void TraceParallelFor(std::size_t count, int threads, std::size_t grain,
                      const std::function<void(std::size_t begin, std::size_t end)>& work) {
  if (count == 0) return;
  grain = std::max<std::size_t>(grain, 1);
  const std::size_t pieces = (count + grain - 1) / grain;
  const std::size_t wanted =
      std::min<std::size_t>(static_cast<std::size_t>(TraceThreadCount(threads)), pieces);
  if (wanted <= 1) {
    for (std::size_t begin = 0; begin < count; begin += grain) work(begin, std::min(count, begin + grain));
    return;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto run = [&] {
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) return;
      const std::size_t begin = next.fetch_add(grain, std::memory_order_relaxed);
      if (begin >= count) return;
      try {
        work(begin, std::min(count, begin + grain));
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failureLock);
        if (failure == nullptr) failure = std::current_exception();
        stop = true;
        return;
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(wanted - 1);
  for (std::size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running (and this one) do the rest
    }
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  if (failure != nullptr) std::rethrow_exception(failure);
}
