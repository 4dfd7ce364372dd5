// A USB device reached directly with bulk transfers through libusb-1.0 (USB printer-class
// machines). Find opens the device; Open detaches kernel drivers, claims interfaces 0 and 1 and
// picks the bulk endpoints of the first interface.
#pragma once

#include <cstdint>
#include <ostream>

#include "devices/transports/CDW_Device.h"
#include "devices/transports/UsbDeviceLink.h"

class CDW_DeviceLibUsb : public CDW_Device {
 public:
  CDW_DeviceLibUsb() = default;
  // Closes the device and the context (through the link's own destructor).
  ~CDW_DeviceLibUsb() override = default;

  // The first device with both ids whose product text contains the name ignoring case (an empty
  // name: the first with the ids). Logs "FindDevice %04x ; %04x" as pending text.
  bool Find(int vendorId, int productId, const char* name) override;
  bool Open(const TDW_ConnectionSettings& settings) override;
  // Closes the device and the context; true.
  bool Close() override;
  bool IsReady() override;
  // One bulk transfer of the whole buffer; true only when it all went out.
  bool Write(const void* data, int length, int& written) override;
  // One bulk transfer; `read` is the bytes actually received. A time-out after some bytes arrived
  // counts as a complete read of those bytes; a time-out with none answers false.
  bool Read(void* buffer, int size, int& read) override;

  virtual bool IsLibraryLoaded() { return true; }
  virtual bool ReadyHook() { return true; }
  virtual bool IsOpen() const { return link_.GetHandle() != nullptr; }
  virtual bool WriteBytewise(const void* data, int count, int& written);
  virtual bool SetTimeouts(int readMs, int writeMs);
  // The "[MAC USB]" listing of the system report: ids and strings of every device.
  virtual void ListDevices(std::ostream& out);

  int GetInEndpoint() const { return inEndpoint_; }
  int GetOutEndpoint() const { return outEndpoint_; }
  int GetReadTimeout() const { return readTimeoutMs_; }
  int GetWriteTimeout() const { return writeTimeoutMs_; }

 private:
  bool PickEndpoints(const TDW_ConnectionSettings& settings);

  [[maybe_unused]] std::int32_t baudRate_ = 9600;  // kept in the field order; nothing reads it
  UsbDeviceLink link_;
  std::int32_t inEndpoint_ = 0;
  std::int32_t outEndpoint_ = 0;
  std::int32_t readTimeoutMs_ = 500;
  std::int32_t writeTimeoutMs_ = 0;
  std::int32_t bytePauseUs_ = 0;
};
