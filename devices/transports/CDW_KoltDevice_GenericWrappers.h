// The small generic devices that wrap one chip- or library-specific transport (CP210x, CH375,
// libusb for plain USB and for USB printer-class machines) and the parallel port, which does
// nothing on this system.
#pragma once

#include <memory>

#include "devices/transports/CDW_DeviceLibUsb.h"
#include "devices/transports/CDW_KoltDevice_GenericBase.h"
#include "devices/transports/CDW_SiliconLabsCP210.h"
#include "devices/transports/CDW_UsbDeviceCh375.h"

class CDW_KoltDevice_GenericSiliconLabsCP210 : public CDW_KoltDevice_GenericBase {
 public:
  using CDW_KoltDevice_GenericBase::CDW_KoltDevice_GenericBase;
  bool Find(int vendorId, int productId, const char* name) override;
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool IsReady() override { return true; }
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;
  virtual bool IsDriverInstalled() { return chip_.IsDriverInstalled(); }
  virtual bool IsAvailable(int) { return chip_.IsAvailable(); }

 private:
  CDW_SiliconLabsCP210 chip_;
  CDW_SiliconLabsCP210* active_ = nullptr;
};

class CDW_KoltDevice_GenericCh375 : public CDW_KoltDevice_GenericBase {
 public:
  using CDW_KoltDevice_GenericBase::CDW_KoltDevice_GenericBase;
  bool Find(int vendorId, int productId, const char* name) override;
  bool Open(const TDW_ConnectionSettings& settings) override;
  // Closes and deletes the transport; true.
  bool Close() override;
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;
  int GetWriteChunkSize() const override { return CDW_UsbDeviceCh375::kPacketPayload; }
  virtual bool IsOpen() const { return chip_ != nullptr; }

 private:
  std::unique_ptr<CDW_UsbDeviceCh375> chip_;
};

// What the plain USB and the USB printer-class devices share: one embedded libusb transport,
// forwarded to; the two differ only in the time-outs their Open sets.
class CDW_KoltDevice_GenericLibUsb : public CDW_KoltDevice_GenericBase {
 public:
  using CDW_KoltDevice_GenericBase::CDW_KoltDevice_GenericBase;
  // Gives the transport this object's log, then searches by the ids only (the name is not
  // passed on).
  bool Find(int vendorId, int productId, const char* name) override;
  // Closes the transport; true.
  bool Close() override;
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;
  CDW_DeviceLibUsb& GetTransport() { return usb_; }

 protected:
  // Copies the settings, gives the transport the log and the time-outs (ms, 0 no limit), opens it.
  bool OpenWithTimeouts(const TDW_ConnectionSettings& settings, int readMs, int writeMs);

 private:
  CDW_DeviceLibUsb usb_;
};

class CDW_KoltDevice_GenericUsb : public CDW_KoltDevice_GenericLibUsb {
 public:
  using CDW_KoltDevice_GenericLibUsb::CDW_KoltDevice_GenericLibUsb;
  // Read and write time-outs from the settings' timeout and writeTimeout.
  bool Open(const TDW_ConnectionSettings& settings) override {
    return OpenWithTimeouts(settings, settings.timeout, settings.writeTimeout);
  }
};

class CDW_KoltDevice_GenericPrinter : public CDW_KoltDevice_GenericLibUsb {
 public:
  using CDW_KoltDevice_GenericLibUsb::CDW_KoltDevice_GenericLibUsb;
  // Time-outs 500 ms for reading and none for writing.
  bool Open(const TDW_ConnectionSettings& settings) override { return OpenWithTimeouts(settings, 500, 0); }
};

// A parallel port cannot be opened on this system: Open answers false.
class CDW_KoltDevice_GenericLptIO : public CDW_KoltDevice_GenericBase {
 public:
  using CDW_KoltDevice_GenericBase::CDW_KoltDevice_GenericBase;
  bool Find(int, int, const char*) override { return true; }
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override { return true; }
  // Nothing is ever open, so nothing can be written or read.
  bool Write(const void*, int, int& written) override;
  bool Read(void*, int, int& read) override;
};
