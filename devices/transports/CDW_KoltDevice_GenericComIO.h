// A serial port (port type serial, and USB serial adapters found by id or by path text): the
// callout device with POSIX terminal settings from the connection settings.
#pragma once

#include "devices/transports/CDW_KoltDevice_GenericBase.h"
#include "devices/transports/SerialLine.h"

class CDW_KoltDevice_GenericComIO : public CDW_KoltDevice_GenericBase {
 public:
  explicit CDW_KoltDevice_GenericComIO(CDW_KoltCutter* cutter) : CDW_KoltDevice_GenericBase(cutter) {}
  // Closes the line (through its own destructor).
  ~CDW_KoltDevice_GenericComIO() override = default;

  // With an id not 0: the first tty whose USB ancestor has both ids; with both 0: the first tty
  // whose path contains the text (case-sensitive).
  bool Find(int vendorId, int productId, const char* text) override;
  // Raw line at the settings' rate, parity, size, stop bits and flow control; then the modem lines
  // follow the flow-control bits. With DTR/DSR, DTR stays up while open, writes wait for DSR within
  // the write time-out, and a port without modem lines is refused.
  bool Open(const TDW_ConnectionSettings& settings) override;
  // Drains, restores the attributes and closes; true, also when never opened.
  bool Close() override;
  // Writes everything (partial writes continued); false when the line fails or hung up.
  bool Write(const void* data, int length, int& written) override;
  // One read as VMIN/VTIME say; with VMIN above 0 a read of nothing means the peer hung up: false.
  bool Read(void* buffer, int size, int& read) override;

  bool IsOpen() const { return line_.GetDescriptor() >= 0; }
  int GetDescriptor() const { return line_.GetDescriptor(); }

 private:
  SerialLine line_;
};
