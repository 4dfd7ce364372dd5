// The connection holder: decides how a cutter or engraver is reached, creates the matching
// generic device (each a CDW_Device wrapping one transport) and forwards open, close, write and
// read to it. A driver embeds one holder for its whole life; per send it sets the log, calls
// FindForCutter, Open, writes and reads, and Close (which deletes the device).
//
// Ownership: the holder owns the device it created; the cutter and the log are borrowed.
// Threading: one thread at a time (the send worker, the main thread or the firmware worker).
#pragma once

#include <cstdint>
#include <memory>

#include "devices/transports/CDW_Device.h"

class CDW_KoltCutter;
class TDW_LogFile;

// The USB vendor id under which every Qel product id is sought.
inline constexpr int kQelVendorId = 0x2D5A;

class CDW_KoltUsb_Base {
 public:
  // The device kinds, in the order of precedence of the current device.
  enum DeviceKind : int {
    kKindPrinter = 0,  // USB printer class found by id
    kKindPrinterRaw,   // printer queue (or USB by saved port)
    kKindSerial,
    kKindBluetooth,
    kKindBluetoothLE,
    kKindCh375,
    kKindFtdi,
    kKindSiliconLabs,
    kKindLocalNetwork,
    kKindPrintServer,
    kKindTcp,
    kKindParallel,
    kKindUsb,
    kKindCount
  };

  CDW_KoltUsb_Base();
  CDW_KoltUsb_Base(const CDW_KoltUsb_Base&) = delete;
  CDW_KoltUsb_Base& operator=(const CDW_KoltUsb_Base&) = delete;
  // Closes and deletes the current device.
  virtual ~CDW_KoltUsb_Base();

  virtual bool FindForCutter(CDW_KoltCutter* cutter) = 0;
  virtual bool ReadyHookA() { return true; }
  virtual bool ReadyHookB() { return true; }
  // The current device gets the holder's log, then opens; false without a device.
  virtual bool Open(const TDW_ConnectionSettings& settings);
  // Forwarded to a raw printer-queue device; true otherwise.
  virtual bool ApplySettings(const TDW_ConnectionSettings& settings);
  // Closes and deletes the current device; true in every case.
  virtual bool Close();
  virtual bool Write(const void* data, int length, int& written);
  virtual bool Read(void* buffer, int size, int& read);
  // The current device's write chunk size; the default one without a device.
  int GetWriteChunkSize() const;
  virtual bool IsOpen() const;
  virtual bool ReadyHookC() { return true; }
  virtual bool HasSiliconLabsDevice(int argument);
  virtual void SleepMs(int milliseconds);
  virtual bool HasBluetoothDevice() const { return devices_[kKindBluetooth] != nullptr; }
  virtual bool HasBluetoothLEDevice() const { return devices_[kKindBluetoothLE] != nullptr; }
  // The local-network device, else the print-server device, else null. Borrowed.
  virtual CDW_Device* GetNetworkDevice() const;
  // Opens the saved port of the cutter settings' current port type; false when none is saved.
  virtual bool OpenByPortType(CDW_KoltCutter* cutter);

  // Create the device for a saved port without searching; Open opens it later.
  virtual bool OpenUsbPort(const TDW_DevicePort* port);
  virtual bool OpenPrinterQueuePort(const TDW_DevicePort* port);
  virtual bool OpenSerialPort(const TDW_DevicePort* port);
  virtual bool OpenParallelPort(const TDW_DevicePort* port);
  virtual bool OpenBluetoothPort(const TDW_DevicePort* port);
  virtual bool OpenBluetoothLEPort(const TDW_DevicePort* port);
  virtual bool OpenLocalNetworkPort(const TDW_DevicePort* port);
  virtual bool OpenPrintServerPort(const TDW_DevicePort* port);
  virtual bool OpenTcpPort(const TDW_DevicePort* port);

  // Create the device and run its search; a failed search deletes it again.
  virtual bool FindSerialById(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name);
  virtual bool FindFtdi(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name);
  virtual bool FindSiliconLabs(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name);
  virtual bool FindCh375(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name);
  virtual bool FindBluetooth(CDW_KoltCutter* cutter, const char* name);
  virtual bool FindBluetoothLE(CDW_KoltCutter* cutter, const char* name);
  virtual bool FindComDevice(CDW_KoltCutter* cutter);
  virtual bool FindPrinterById(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name);
  virtual bool FindTcp(CDW_KoltCutter* cutter, const char* host, int portNumber);
  virtual bool OpenFirstLocalServer(CDW_KoltCutter* cutter);
  virtual bool OpenFirstPrintServer(CDW_KoltCutter* cutter);
  virtual bool FindUsbById(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name);
  // Whether the kernel's FTDI serial driver is loaded.
  virtual bool IsFtdiDriverInstalled();

  TDW_LogFile* SetLog(TDW_LogFile* log) {
    log_ = log;
    return log;
  }
  TDW_LogFile* GetLog() const { return log_; }
  // A flag (not owned; null for none) whose raising ends the current device's writes; handed to
  // the current device now and to any device when it opens.
  void SetCancelSource(const std::atomic<bool>* source) {
    cancelSource_ = source;
    if (CDW_Device* device = GetCurrentDevice()) device->SetCancelSource(source);
  }
  // The current device (first set pointer in precedence order), or null. Borrowed.
  CDW_Device* GetCurrentDevice() const;
  CDW_Device* GetDevice(DeviceKind kind) const { return devices_[kind].get(); }
  CDW_KoltCutter* GetCutter() const { return cutter_; }
  // Keeps a printer device that a model search found.
  bool AdoptPrinter(std::unique_ptr<CDW_Device> printer);

 protected:
  // Stores a new device of a kind, replacing (and closing) one of the same kind.
  CDW_Device* Install(DeviceKind kind, std::unique_ptr<CDW_Device> device);
  // Tells a new device a saved port and keeps it.
  bool InstallWithPort(DeviceKind kind, std::unique_ptr<CDW_Device> device, const TDW_DevicePort* port);
  // Runs Find on a new device; keeps it on success, deletes it on failure.
  bool InstallIfFound(DeviceKind kind, std::unique_ptr<CDW_Device> device, bool withLog, int vendorId,
                      int productId, const char* name);
  void Discard(DeviceKind kind);

  TDW_LogFile* log_ = nullptr;
  const std::atomic<bool>* cancelSource_ = nullptr;
  TDW_DevicePort port_;
  std::unique_ptr<CDW_Device> devices_[kKindCount];
  CDW_KoltCutter* cutter_ = nullptr;
};
