// The machine end of a serial cut: a thread reads what the program sends to the slave of a
// pseudo-terminal pair and records it, and can hang up (close the master) once enough has come.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "tests/devices/SerialTestPty.h"

namespace kolt::test {

class CutMachinePeer {
 public:
  // hangUpAfter 0: read until stopped; otherwise close the master once that many bytes came.
  explicit CutMachinePeer(PtyPair& pty, std::size_t hangUpAfter = 0) : pty_(pty), hangUpAfter_(hangUpAfter) {
    thread_ = std::thread([this] { Run(); });
  }
  ~CutMachinePeer() { Stop(); }
  CutMachinePeer(const CutMachinePeer&) = delete;
  CutMachinePeer& operator=(const CutMachinePeer&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }
  bool HungUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hungUp_;
  }
  // Waits until the bytes received satisfy ready; false when they did not within the timeout.
  bool WaitFor(const std::function<bool(const std::string&)>& ready,
               std::chrono::seconds timeout = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ready(bytes_); });
  }

 private:
  void Run() {
    char buffer[4096];
    while (!stop_) {
      // The timeout only lets the loop see the stop flag; data wakes it at once.
      pollfd waiting{pty_.Master(), POLLIN, 0};
      const int ready = ::poll(&waiting, 1, 50);
      if (ready < 0) break;
      if (ready == 0) continue;
      const ssize_t n = ::read(pty_.Master(), buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      bytes_.append(buffer, static_cast<std::size_t>(n));
      if (hangUpAfter_ != 0 && bytes_.size() >= hangUpAfter_) {
        pty_.CloseMaster();
        hungUp_ = true;
      }
      changed_.notify_all();
      if (hungUp_) break;
    }
  }

  PtyPair& pty_;
  std::size_t hangUpAfter_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string bytes_;
  bool hungUp_ = false;
  std::thread thread_;
};

}  // namespace kolt::test
