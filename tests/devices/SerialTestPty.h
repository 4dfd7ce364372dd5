// A pseudo-terminal pair for the serial transport tests: the transport opens the slave by path;
// the test plays the machine on the master.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kolt::test {

class PtyPair {
 public:
  PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name != nullptr) slavePath_ = name;
    // Held open so that the slave's settings can be read while the transport has it.
    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PtyPair() {
    CloseMaster();
    if (slave_ >= 0) ::close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool IsValid() const { return master_ >= 0 && slave_ >= 0 && !slavePath_.empty(); }
  const std::string& SlavePath() const { return slavePath_; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  termios SlaveAttributes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  // Reads from the master until `count` bytes came or nothing came for timeoutMs.
  std::string ReadMaster(std::size_t count, int timeoutMs = 2000) const {
    std::string data;
    char buffer[4096];
    while (data.size() < count) {
      pollfd waiting{master_, POLLIN, 0};
      if (::poll(&waiting, 1, timeoutMs) != 1) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Reads everything that reaches a master on a thread of its own, so that a writer never blocks on a
// full pseudo-terminal buffer. Bytes a slave wrote reach the master a moment later, so the test says
// when it has what it waits for.
class MasterCollector {
 public:
  explicit MasterCollector(int master) : master_(master), thread_([this] { Run(); }) {}
  ~MasterCollector() { Finish(); }
  MasterCollector(const MasterCollector&) = delete;
  MasterCollector& operator=(const MasterCollector&) = delete;

  // Waits until the bytes so far satisfy `done` (at most 20 s), then stops and answers them.
  std::string FinishWhen(const std::function<bool(const std::string&)>& done) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return ended_ || done(data_); });
    }
    return Finish();
  }
  // Stops after taking what is already there.
  std::string Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
  }

 private:
  void Run() {
    char buffer[4096];
    for (;;) {
      const bool stopping = stop_;
      pollfd waiting{master_, POLLIN, 0};
      // Once stopping, only what is already queued is read.
      if (::poll(&waiting, 1, stopping ? 0 : 20) != 1) {
        if (stopping) break;
        continue;
      }
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      std::lock_guard<std::mutex> lock(mutex_);
      data_.append(buffer, static_cast<std::size_t>(n));
      arrived_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    arrived_.notify_all();
  }

  int master_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  bool ended_ = false;
  std::string data_;
  std::thread thread_;
};

}  // namespace kolt::test
