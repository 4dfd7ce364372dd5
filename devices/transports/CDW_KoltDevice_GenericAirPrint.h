// A whole job for a network USB print server found on the local network (port type airprint):
// Open resolves the service and connects to its raw printing port (9100, 9101, then 9202);
// Write collects the job in memory; FinishJob sends it in pieces of 64 bytes; Close disconnects.
#pragma once

#include <memory>
#include <vector>

#include "devices/transports/CDW_KoltDevice_GenericBase.h"
#include "devices/transports/CDW_TCPSocket.h"

class CDW_KoltDevice_GenericAirPrint : public CDW_KoltDevice_GenericBase {
 public:
  static constexpr std::size_t kPieceSize = 64;
  // Writes of one piece before the job is given up (each write already waits up to 2 seconds).
  static constexpr int kPieceAttempts = 5;

  using CDW_KoltDevice_GenericBase::CDW_KoltDevice_GenericBase;
  ~CDW_KoltDevice_GenericAirPrint() override;

  bool Find(int, int, const char*) override { return true; }
  // False without a print-server directory, for an unknown or unresolvable service, or when no
  // raw printing port answers.
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  // Appends to the job; true.
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;

  // Sends the collected job. False for an empty job sent through the service, a job the service
  // did not take, or a piece the server would not take after kPieceAttempts writes.
  virtual bool FinishJob();

  std::size_t GetJobSize() const { return job_.size(); }
  int GetConnectedPort() const { return socket_ ? socket_->GetPort() : 0; }

 private:
  std::vector<std::uint8_t> job_;
  std::unique_ptr<CDW_TCPSocket> socket_;
};
