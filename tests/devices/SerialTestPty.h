// A pseudo-terminal pair for the serial transport tests: the transport opens the slave by path;
// the test plays the machine on the master.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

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

}  // namespace kolt::test
