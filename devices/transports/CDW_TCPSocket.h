// A TCP stream to a host given as a dotted IPv4 address and a port, on BSD sockets. Writes wait
// for room a bounded number of times; reads wait a bounded time for data. One thread at a time.
#pragma once

#include <atomic>

#include "devices/transports/BoundedWrite.h"
#include <cstddef>
#include <string>

class CDW_TCPSocket {
 public:
  enum Mode { kModeTcp = 0, kModeUdpProbe = 1 };

  explicit CDW_TCPSocket(int mode = kModeTcp) : mode_(mode) {}
  CDW_TCPSocket(const CDW_TCPSocket&) = delete;
  CDW_TCPSocket& operator=(const CDW_TCPSocket&) = delete;
  virtual ~CDW_TCPSocket();

  void SetHost(const char* host) { host_ = host != nullptr ? host : ""; }
  void SetPort(int port) { port_ = port; }
  const std::string& GetHost() const { return host_; }
  int GetPort() const { return port_; }
  // Milliseconds a connect and a read wait at most.
  void SetConnectTimeout(int milliseconds) { connectTimeoutMs_ = milliseconds; }
  void SetReadTimeout(int milliseconds) { readTimeoutMs_ = milliseconds; }
  // Flags (not owned) that, once raised from any thread, end a write at its next wait.
  void SetCancelFlags(kolt_transport::CancelFlags cancel) { cancel_ = cancel; }

  // Connects (closing an earlier connection). False for a host that is not a dotted IPv4
  // address, a port outside 1..65535, a refused or timed-out connection.
  bool Connect();
  // Sends everything: waits up to 10 times 200 ms for room; false when the peer closed or reset
  // the stream, no room came or the cancel flag was raised. `written` counts the bytes sent.
  bool Write(const void* data, std::size_t length, std::size_t& written);
  // One receive: true with the bytes read, or with 0 when nothing came within the read time-out;
  // false when the peer closed the stream or it failed.
  bool Read(void* buffer, std::size_t size, std::size_t& read);
  bool Close();
  bool IsConnected() const { return fd_ >= 0; }

 private:
  std::string host_;
  int fd_ = -1;
  int mode_;
  int port_ = 0;
  int connectTimeoutMs_ = 5000;
  int readTimeoutMs_ = 5000;
  kolt_transport::CancelFlags cancel_;
};
