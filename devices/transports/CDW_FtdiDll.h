// FTDI route through the D2XX calls (platform/D2xx.h). Find picks a chip from the device list;
// Open opens it; line settings are separate calls that the generic FTDI device makes after Open.
#pragma once

#include <cstdint>

#include "devices/transports/CDW_FtdiBase.h"

class CDW_FtdiDll : public CDW_FtdiBase {
 public:
  CDW_FtdiDll() = default;
  ~CDW_FtdiDll() override;

  // The first listed chip with both ids, taken when the name is empty or equals its description
  // ignoring case; a later chip with the same ids is never considered. The ids join those the
  // device list looks for, so a chip with a maker's own ids is found too.
  bool Find(int vendorId, int productId, const char* name) override;
  // Opens the found chip; the settings are not applied here.
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool IsReady() override;
  // True only when every byte went out.
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;
  bool SetBaudRate(int baudRate) override;
  bool SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) override;
  bool SetDataCharacteristics(int dataBits, int stopBits, int parity) override;
  bool SetTimeouts(int readMs, int writeMs) override;
  bool GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                 std::uint32_t& eventStatus) override;
  // Pauses bytePause microseconds before each byte; `written` is set to the bytes that went out.
  bool WriteBytewise(const void* data, int count, int& written) override;

  virtual bool OpenDevice();
  virtual bool GetQueueStatus(std::uint32_t& count);
  virtual bool SetUsbParameters(int inSize, int outSize);
  virtual bool SetChars(std::uint8_t eventChar, bool eventEnabled, std::uint8_t errorChar, bool errorEnabled);
  virtual bool SetLatencyTimer(int milliseconds);
  virtual bool SetBitMode(std::uint8_t mask, std::uint8_t mode);
  virtual void FinalHook() {}

  int GetDeviceIndex() const { return deviceIndex_; }
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  std::int32_t bytePause_ = 1000;  // microseconds
  std::int32_t baudRate_ = 38400;
  std::int32_t deviceIndex_ = -1;
  void* handle_ = nullptr;
};
