// FTDI route through the kernel's serial driver (ftdi_sio): the chip's tty is found by USB ids and
// opened as a serial line; the whole line set-up happens in Open.
#pragma once

#include "devices/transports/CDW_FtdiBase.h"
#include "devices/transports/SerialLine.h"

class CDW_FtdiDeviceIO : public CDW_FtdiBase {
 public:
  CDW_FtdiDeviceIO() = default;
  // Closes the line (through its own destructor).
  ~CDW_FtdiDeviceIO() override = default;

  // The tty whose USB ancestor has both ids; the name is not used.
  bool Find(int vendorId, int productId, const char* name) override;
  // The whole line from the settings; with DTR/DSR as the serial port member does it.
  bool Open(const TDW_ConnectionSettings& settings) override;
  // Drains, restores the attributes and closes; true, also when not open.
  bool Close() override;
  bool IsReady() override { return true; }
  // Writes everything (partial writes continued); false when the line fails or has hung up.
  bool Write(const void* data, int length, int& written) override;
  // One read as VMIN/VTIME say; with VMIN above 0 a read of nothing means the line hung up: false.
  bool Read(void* buffer, int size, int& read) override;
  // Stored only: the line's flow control comes from the settings at Open.
  bool SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) override;
  bool GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                 std::uint32_t& eventStatus) override;
  // One byte per call, adding to `written`; false at the first byte that does not go out.
  bool WriteBytewise(const void* data, int count, int& written) override;

  virtual bool OpenByDescription(const char*) { return false; }
  // Appends every tty with both ids as a serial record; true when any was added.
  virtual bool ListMatchingPorts(int vendorId, int productId, const char* name, TDW_DevicePortList& list);
  virtual bool IsOpen() const { return line_.GetDescriptor() > 0; }

 protected:
  std::uint8_t xon_ = 0;
  std::uint8_t xoff_ = 0;
  std::uint16_t flow_ = 0;
  SerialLine line_;
};
