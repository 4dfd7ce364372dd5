// An FTDI chip reached by the first route that finds it: the kernel serial driver (when loaded),
// libftdi, then the D2XX layer. The routes live until this object is deleted.
#pragma once

#include <memory>

#include "devices/transports/CDW_KoltDevice_GenericBase.h"

class CDW_FtdiBase;
class CDW_FtdiDeviceIO;
class CDW_FtdiDeviceLibUsb;
class CDW_FtdiDll;

class CDW_KoltDevice_GenericFtdi : public CDW_KoltDevice_GenericBase {
 public:
  explicit CDW_KoltDevice_GenericFtdi(CDW_KoltCutter* cutter);
  ~CDW_KoltDevice_GenericFtdi() override;

  // The name goes only to the D2XX route, which compares it with the chip's description.
  bool Find(int vendorId, int productId, const char* name) override;
  // Opens the active route; on the D2XX route then sets the line (SetUpD2xxLine).
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;

  // Baud rate, data bits, stop bits and parity of the settings, flow control (DTR/DSR, RTS/CTS,
  // XON/XOFF in that order: the last one made is in force) and no time-outs.
  static void SetUpD2xxLine(CDW_FtdiBase& route, const TDW_ConnectionSettings& settings);
  // Whether the kernel's FTDI serial driver (ftdi_sio) is loaded.
  static bool IsFtdiSerialDriverLoaded();
  CDW_FtdiBase* GetActiveRoute() const { return active_; }

 private:
  std::unique_ptr<CDW_FtdiDeviceIO> serialRoute_;
  std::unique_ptr<CDW_FtdiDeviceLibUsb> libftdiRoute_;
  std::unique_ptr<CDW_FtdiDll> d2xxRoute_;
  CDW_FtdiBase* active_ = nullptr;
};
