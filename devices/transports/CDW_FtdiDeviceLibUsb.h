// FTDI route through libftdi over libusb-1.0, without a kernel driver. Find already opens the
// chip; Open only configures it (baud rate, data bits, flow control).
#pragma once

#include <cstdint>

#include "devices/transports/CDW_FtdiBase.h"

struct ftdi_context;

class CDW_FtdiDeviceLibUsb : public CDW_FtdiBase {
 public:
  CDW_FtdiDeviceLibUsb();
  ~CDW_FtdiDeviceLibUsb() override;

  // Opens the first chip with the ids; the name is not used.
  bool Find(int vendorId, int productId, const char* name) override;
  // Baud rate, data bits with one stop bit and no parity, flow bits shifted to 0x0100..0x0400.
  // False when the chip is not open or the chip refuses a setting.
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool IsReady() override;
  // True only when every byte went out; `written` gets the count that did.
  bool Write(const void* data, int length, int& written) override;
  // False when libftdi reports an error; `read` is never negative.
  bool Read(void* buffer, int size, int& read) override;
  bool SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) override;
  bool GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                 std::uint32_t& eventStatus) override;
  bool WriteBytewise(const void* data, int count, int& written) override;

  // Opens the first chip (any id) whose product description equals the text.
  virtual bool OpenByDescription(const char* description);
  virtual bool ListMatchingPorts() { return true; }
  virtual bool IsOpen() const;

 private:
  std::uint8_t xon_ = 0;
  std::uint8_t xoff_ = 0;
  std::uint16_t flow_ = 0;
  ftdi_context* context_ = nullptr;
  bool open_ = false;
};
