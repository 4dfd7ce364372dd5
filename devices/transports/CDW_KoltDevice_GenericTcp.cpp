/*
 * Carries the device calls over one TCP socket. SetHost, or Open when a port record with a path is
 * set, creates the socket; the connection itself is attempted only in Open. A failed connection
 * deletes the socket, so a retry needs such a record or another SetHost. Write and Read pass
 * straight to the socket and fail without one.
 */
#include "devices/transports/CDW_KoltDevice_GenericTcp.h"

#include <cstring>
#include <string>

#include "base/CDW_String.h"

CDW_KoltDevice_GenericTcp::~CDW_KoltDevice_GenericTcp() = default;

bool CDW_KoltDevice_GenericTcp::Find(int, int, const char*) { return false; }

bool CDW_KoltDevice_GenericTcp::FindForCutter(CDW_KoltCutter* cutter, const char* name) {
  cutter_ = cutter;
  return Find(0, 0, name);
}

bool CDW_KoltDevice_GenericTcp::SetHost(const char* host, int portNumber) {
  socket_ = std::make_unique<CDW_TCPSocket>(CDW_TCPSocket::kModeTcp);
  const char* text = host != nullptr ? host : "";
  socket_->SetHost(MakeValidUtf8(text, std::strlen(text)).c_str());
  socket_->SetPort(portNumber);
  socket_->SetCancelFlags(GetCancelFlags());
  return true;
}

bool CDW_KoltDevice_GenericTcp::Open(const TDW_ConnectionSettings& settings) {
  if (!socket_ && port_.HasPath()) socket_ = std::make_unique<CDW_TCPSocket>(CDW_TCPSocket::kModeTcp);
  if (!socket_) return false;
  // Taken again although SetHost did so: the holder hands over its cancel source just before Open,
  // after SetHost has run.
  socket_->SetCancelFlags(GetCancelFlags());
  // A saved port names the host; without one the host given to SetHost stays.
  if (port_.HasPath()) socket_->SetHost(port_.path.c_str());
  if (settings.tcpPort > 0) socket_->SetPort(settings.tcpPort);
  if (socket_->Connect()) return true;
  socket_.reset();
  return false;
}

bool CDW_KoltDevice_GenericTcp::Close() { return socket_ != nullptr && socket_->Close(); }

bool CDW_KoltDevice_GenericTcp::Write(const void* data, int length, int& written) {
  written = 0;
  // A negative length must stop here, since the cast to size_t would turn -1 into a huge count.
  if (!socket_ || length < 0) return false;
  std::size_t count = 0;
  const bool ok = socket_->Write(data, static_cast<std::size_t>(length), count);
  written = static_cast<int>(count);
  return ok;
}

bool CDW_KoltDevice_GenericTcp::Read(void* buffer, int size, int& read) {
  read = 0;
  if (!socket_ || size < 0) return false;
  std::size_t count = 0;
  const bool ok = socket_->Read(buffer, static_cast<std::size_t>(size), count);
  read = static_cast<int>(count);
  return ok;
}
