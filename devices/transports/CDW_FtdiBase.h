// Base of the three routes to an FTDI USB-serial chip (serial driver, libftdi, D2XX). The extra
// operations take the D2XX codes: flow 0x0100 RTS/CTS, 0x0200 DTR/DSR, 0x0400 XON/XOFF; data
// bits 7 or 8; stop bits 0 (one) or 2 (two); parity 0 none, 1 odd, 2 even. Every operation
// answers false here; each route overrides what it supports.
#pragma once

#include <cstdint>

#include "devices/transports/CDW_Device.h"

class CDW_FtdiBase : public CDW_Device {
 public:
  bool Find(int vendorId, int productId, const char* name) override;
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool IsReady() override;
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;

  virtual bool IsLibraryLoaded() { return true; }
  virtual bool ReadyHook() { return true; }
  virtual void IdleHook() {}
  virtual bool SetBaudRate(int baudRate);
  virtual bool SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff);
  virtual bool SetDataCharacteristics(int dataBits, int stopBits, int parity);
  virtual bool SetTimeouts(int readMs, int writeMs);
  virtual bool GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                         std::uint32_t& eventStatus);
  virtual bool WriteBytewise(const void* data, int count, int& written);
};
