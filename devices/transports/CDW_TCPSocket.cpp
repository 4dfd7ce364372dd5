/*
 * Moves bytes over one IPv4 socket, using poll to bound the waits for a connection, for send room
 * and for incoming data. Connect stores the descriptor in fd_ only once the connection stands, and
 * Write and Read fail at once while fd_ is -1, so Connect must come first. Neither closes the
 * socket when it fails: fd_ stays set until Close, the destructor or the next Connect.
 */
#include "devices/transports/CDW_TCPSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kWriteWaits = 10;
constexpr int kWriteWaitMs = 200;

// Connects a non-blocking socket within the time-out, then makes it blocking again.
bool ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (result != 0 && errno == EINPROGRESS) {
    // Writability shows that the attempt ended, not that it succeeded, so SO_ERROR is read
    // afterwards. On failure the descriptor may be left non-blocking; Connect closes it.
    pollfd waiting{fd, POLLOUT, 0};
    if (::poll(&waiting, 1, timeoutMs) != 1) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
    result = 0;
  }
  return result == 0 && ::fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

CDW_TCPSocket::~CDW_TCPSocket() { Close(); }

bool CDW_TCPSocket::Connect() {
  Close();
  // Checked before the narrowing cast below, which would turn 70000 into port 4464.
  if (port_ <= 0 || port_ > 65535) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  if (mode_ == kModeUdpProbe) {
    address.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (::inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1) {
    return false;
  }
  const int fd = ::socket(AF_INET, (mode_ == kModeUdpProbe ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (!ConnectWithin(fd, address, connectTimeoutMs_)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool CDW_TCPSocket::Write(const void* data, std::size_t length, std::size_t& written) {
  written = 0;
  if (fd_ < 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  int waitsLeft = kWriteWaits;
  while (written < length) {
    if (cancel_.Raised()) return false;
    pollfd room{fd_, POLLOUT, 0};
    const int ready = ::poll(&room, 1, kWriteWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    if (ready == 0) {
      // Ten empty waits pass and the eleventh gives up, after about 2.2 s without room. Progress
      // refills the count, so the limit applies to one stall and not to the whole transfer.
      if (--waitsLeft < 0) return false;
      continue;
    }
    // MSG_DONTWAIT keeps the blocking socket from holding the loop past its wait limit;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    const ssize_t count = ::send(fd_, bytes + written, length - written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
    waitsLeft = kWriteWaits;
  }
  return true;
}

bool CDW_TCPSocket::Read(void* buffer, std::size_t size, std::size_t& read) {
  read = 0;
  if (fd_ < 0) return false;
  // A recv of size 0 returns 0, which further down would pass for a closed peer.
  if (size == 0) return true;
  pollfd data{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&data, 1, readTimeoutMs_);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return false;
  if (ready == 0) return true;
  ssize_t count;
  do {
    count = ::recv(fd_, buffer, size, 0);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) return false;
  read = static_cast<std::size_t>(count);
  return true;
}

bool CDW_TCPSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return true;
}
