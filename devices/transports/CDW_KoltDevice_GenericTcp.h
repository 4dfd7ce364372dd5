// A machine reached over TCP at the host and port the user configured (port type tcp). The
// connection is made in Open from the port record's path (a dotted IPv4 address) and the
// settings' TCP port.
#pragma once

#include <memory>

#include "devices/transports/CDW_KoltDevice_GenericBase.h"
#include "devices/transports/CDW_TCPSocket.h"

class CDW_KoltDevice_GenericTcp : public CDW_KoltDevice_GenericBase {
 public:
  using CDW_KoltDevice_GenericBase::CDW_KoltDevice_GenericBase;
  ~CDW_KoltDevice_GenericTcp() override;

  // There is nothing to search for: false.
  bool Find(int vendorId, int productId, const char* name) override;
  // Host = the port record's path, port = settings.tcpPort, each replacing what SetHost stored
  // when given; the settings are not kept. False when no host is known or the connection fails.
  bool Open(const TDW_ConnectionSettings& settings) override;
  // False without a socket.
  bool Close() override;
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;

  virtual bool FindForCutter(CDW_KoltCutter* cutter, const char* name);
  // Makes a new socket for the host (made valid UTF-8) and port; true.
  virtual bool SetHost(const char* host, int portNumber);

  CDW_TCPSocket* GetSocket() const { return socket_.get(); }

 private:
  std::unique_ptr<CDW_TCPSocket> socket_;
};
