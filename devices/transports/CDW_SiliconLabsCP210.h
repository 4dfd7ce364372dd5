// Silicon Labs CP210x USB-serial chip through the kernel's cp210x serial driver: found by USB ids
// once the driver is loaded, opened as a serial line without flow control and with fixed read
// timing, then the modem lines are pulsed and set. Never writes to the log.
#pragma once

#include <cstdint>

#include "devices/transports/CDW_Device.h"
#include "devices/transports/SerialLine.h"

class CDW_SiliconLabsCP210 : public CDW_Device {
 public:
  CDW_SiliconLabsCP210() = default;
  // Closes the line (through its own destructor).
  ~CDW_SiliconLabsCP210() override = default;

  // False at once without the driver; otherwise the first tty with both ids.
  bool Find(int vendorId, int productId, const char* name) override;
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool IsReady() override { return false; }
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;

  virtual bool IsLibraryLoaded() { return true; }
  virtual bool ReadyHook() { return true; }
  virtual void IdleHook() {}
  virtual bool SetBaudRate(int) { return false; }
  virtual bool SetFlowControl(int, std::uint8_t, std::uint8_t) { return false; }
  virtual bool SetDataCharacteristics(int, int, int) { return false; }
  virtual bool GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                         std::uint32_t& eventStatus);
  virtual bool WriteBytewise(const void* data, int count, int& written);
  // Whether the cp210x kernel module is loaded (or built in).
  virtual bool IsDriverInstalled();

  bool IsAvailable() const { return true; }
  bool IsOpen() const { return line_.GetDescriptor() >= 0; }

 private:
  SerialLine line_;
};
