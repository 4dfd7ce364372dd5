// The generic Bluetooth transports the connection holder creates: a Bluetooth serial device
// (port type bluetooth) reached through its tty, and a Bluetooth LE device (port type
// bluetoothle) reached through the LE registry, which is empty on this system. Each owns the
// CDW_BluetoothDevice its search made until the next search or its destruction; Close keeps it.
#pragma once

#include <memory>

#include "devices/transports/CDW_BluetoothDevice.h"
#include "devices/transports/CDW_KoltDevice_GenericBase.h"

class TDW_BluetoothRegistry;
struct TDW_BluetoothEntry;
class TDW_BluetoothLeRegistry;
struct TDW_BluetoothLeEntry;

class CDW_KoltDevice_GenericBluetooth : public CDW_KoltDevice_GenericBase {
 public:
  explicit CDW_KoltDevice_GenericBluetooth(CDW_KoltCutter* cutter);
  ~CDW_KoltDevice_GenericBluetooth() override;

  // A new inner device searches the ttys for the text; it is dropped again when nothing matched.
  bool Find(int vendorId, int productId, const char* text) override;
  // Makes the inner device from the saved port when there is none, then opens it; a failed open
  // drops it. The settings are not copied here.
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool Write(const void* data, int length, int& written) override;
  // Also reaches the inner device's write.
  void Cancel() override;
  void ClearCancel() override;
  void SetCancelSource(const std::atomic<bool>* source) override;
  bool Read(void* buffer, int size, int& read) override;
  // Stores the log and hands it to the inner device.
  TDW_LogFile* SetLog(TDW_LogFile* log) override;

  // Stores the cutter and searches by name.
  virtual bool FindForCutter(CDW_KoltCutter* cutter, const char* name);

  CDW_BluetoothDevice* GetInnerDevice() const { return device_.get(); }

 private:
  bool registryMode_ = false;  // nothing on this system turns it on
  TDW_BluetoothRegistry* registry_ = nullptr;
  const TDW_BluetoothEntry* entry_ = nullptr;
  std::unique_ptr<CDW_BluetoothDevice> device_;
};

class CDW_KoltDevice_GenericBluetoothLE : public CDW_KoltDevice_GenericBase {
 public:
  explicit CDW_KoltDevice_GenericBluetoothLE(CDW_KoltCutter* cutter);
  ~CDW_KoltDevice_GenericBluetoothLE() override;

  // The LE registry by name first, else the ttys by name (that device is not used to send).
  bool Find(int vendorId, int productId, const char* name) override;
  // Needs the registry entry of the port's name and address offering the serial service; the
  // settings are not copied.
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  // Through the registry entry Open connected; false without one.
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;

  virtual bool FindForCutter(CDW_KoltCutter* cutter, const char* name);

  CDW_BluetoothDevice* GetInnerDevice() const { return device_.get(); }

  // The serial service and characteristic an LE cutter must offer.
  static constexpr std::uint16_t kSerialService = 0xFFE0;
  static constexpr std::uint16_t kSerialCharacteristic = 0xFFE1;

 private:
  TDW_BluetoothLeRegistry* registry_ = nullptr;
  const TDW_BluetoothLeEntry* entry_ = nullptr;
  std::unique_ptr<CDW_BluetoothDevice> device_;
};
