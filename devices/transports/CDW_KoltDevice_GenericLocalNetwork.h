// Sends a job to a program on the local network (the companion app or another desktop) as a cut
// session document framed as a "cutjob" message: Open connects to the service the port record
// names (pairing first when the settings hold a password), Write adds one data line per driver
// write, FinishJob sends the document, Close disconnects.
//
// The servers live on the link's loop thread; this transport runs on the cut worker, so every
// call on them is marshalled there. Writes no log lines.
#pragma once

#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "devices/transports/CDW_KoltDevice_GenericBase.h"

class CDW_XmlWriter;
class CDW_LocalNetworkServer;

class CDW_KoltDevice_GenericLocalNetwork : public CDW_KoltDevice_GenericBase {
 public:
  // Made where the document writer is complete, so that users need not include it.
  explicit CDW_KoltDevice_GenericLocalNetwork(CDW_KoltCutter* cutter);
  ~CDW_KoltDevice_GenericLocalNetwork() override;

  bool Find(int, int, const char*) override { return true; }
  // False without the local-network devices server, for an unknown service, when connecting or
  // pairing fails, or when the session document cannot be created.
  bool Open(const TDW_ConnectionSettings& settings) override;
  // False without an open document; otherwise one data line and `length` written.
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;
  // Drops an unfinished document and disconnects; false without the devices server.
  bool Close() override;
  // Ends the document and sends it; true when the whole message went out.
  virtual bool FinishJob();

  const CDW_FilePath& GetSessionPath() const { return sessionPath_; }

 private:
  void DropDocument();

  std::unique_ptr<CDW_XmlWriter> writer_;
  CDW_FilePath sessionPath_;
};
