// The connection holders of the drivers: generic HPGL, Qel cutter, Qel engraver and Vantor.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/transports/CDW_KoltUsb_Base.h"

// The generic HPGL driver's own connection choice.
struct TDW_GenericConnection {
  enum : std::int32_t { kKindFtdi = 0, kKindPrinterById = 1, kKindSerialById = 2 };
  std::int32_t kind = kKindFtdi;
  std::int32_t baud = 9600;
  std::int32_t vendorId = 0x0403;
  std::int32_t productId = 0x6001;
};

struct UsbId {
  int vendorId;
  int productId;
};
// The USB ids the Qel cutter holder tries for a model index, in order, with the common fallback.
std::vector<UsbId> QelCutterUsbIds(int modelIndex);
// The USB ids the Qel engraver holder tries for a model index (none outside its table).
std::vector<UsbId> QelEngraverUsbIds(int modelIndex);

class CDW_KoltUsb_Hpgl : public CDW_KoltUsb_Base {
 public:
  // Always false: the generic driver uses FindForGenericDriver.
  bool FindForCutter(CDW_KoltCutter* cutter) override;
  bool OpenUsbPort(const TDW_DevicePort* port) override { return OpenSerialPort(port); }
  // Serial or printer search by the record's ids, falling back to FTDI 0x0403/0x6001.
  bool FindForGenericDriver(CDW_KoltCutter* cutter, const TDW_GenericConnection& connection);
  const TDW_GenericConnection& GetConnection() const { return connection_; }

 private:
  TDW_GenericConnection connection_;
};

class CDW_KoltUsb_Qel : public CDW_KoltUsb_Base {
 public:
  // Saved port, then the first local-network server (type localnet), then the model's USB ids
  // with the common fallback 0x8003, 0x0003. Logs "No devices found" when all fail.
  bool FindForCutter(CDW_KoltCutter* cutter) override;
  bool OpenUsbPort(const TDW_DevicePort* port) override { return OpenSerialPort(port); }
};

class CDW_KoltUsb_QelEngraver : public CDW_KoltUsb_Base {
 public:
  // As the Qel cutter holder with the engraver's product ids and no common fallback.
  bool FindForCutter(CDW_KoltCutter* cutter) override;
};

class CDW_KoltUsb_QelVantor : public CDW_KoltUsb_Base {
 public:
  // Saved port, then the first local-network or print server, then products 0x8019 and 0x8101.
  bool FindForCutter(CDW_KoltCutter* cutter) override;
};
