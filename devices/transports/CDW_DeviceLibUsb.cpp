/*
 * Talks to a USB device through bulk transfers. Open works on the handle the link holds after
 * Find: it detaches kernel drivers from interfaces 0 and 1, claims them and picks one endpoint for
 * each direction. Write, Read and WriteBytewise then use those endpoints and leave the transfer
 * result in lastStatus_, so they need Find and Open first.
 */
#include "devices/transports/CDW_DeviceLibUsb.h"

#include <libusb.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "devices/transports/LibUsbSupport.h"
#include "platform/UsbCalls.h"

bool CDW_DeviceLibUsb::Find(int vendorId, int productId, const char* name) {
  LogPending("FindDevice %04x ; %04x", vendorId, productId);
  switch (link_.Find(vendorId, productId, name, true)) {
    case UsbDeviceLink::FindResult::kFound:
      return true;
    case UsbDeviceLink::FindResult::kNoLibrary:
      Log("Load USB Failed");
      return false;
    case UsbDeviceLink::FindResult::kNoDeviceList:
      LogPending("Device list empty");
      return false;
    case UsbDeviceLink::FindResult::kNotFound:
      break;
  }
  return false;
}

bool CDW_DeviceLibUsb::Open(const TDW_ConnectionSettings& settings) {
  libusb_device_handle* handle = link_.GetHandle();
  if (handle == nullptr) {
    link_.ReleaseContext();
    Log("Invalid USB Context");
    return false;
  }
  for (int interfaceNumber = 0; interfaceNumber < 2; ++interfaceNumber) {
    if (!DetachKernelDriver(handle, interfaceNumber)) {
      Log("USB failed to detach interface %d", interfaceNumber);
      return false;
    }
  }
  for (int interfaceNumber = 0; interfaceNumber < 2; ++interfaceNumber) {
    // A failed claim is only noted, unlike a failed detach, so a device without interface 1 does
    // not end Open here.
    if (Usb().libusbClaimInterface(handle, interfaceNumber) != 0) {
      LogPending("USB failed to claim interface %d", interfaceNumber);
    }
  }
  if (!PickEndpoints(settings)) return false;
  // Has to follow PickEndpoints, which sets outEndpoint_; the result is not looked at, so a failed
  // clear does not fail Open.
  if (settings.clearHalt != 0) Usb().libusbClearHalt(handle, static_cast<unsigned char>(outEndpoint_));
  return true;
}

// Looks only at the first alternate setting of interface 0. Without a matching preference the last
// OUT and the first IN endpoint win: 0x81, 0x02, 0x82, 0x03 gives OUT 0x03 and, with inEndpoint_
// still 0, IN 0x81. A preference counts only if the device lists it; an outEndpoint setting of 2
// would give OUT 0x02 here.
bool CDW_DeviceLibUsb::PickEndpoints(const TDW_ConnectionSettings& settings) {
  libusb_config_descriptor* config = nullptr;
  if (Usb().libusbGetActiveConfigDescriptor(Usb().libusbGetDevice(link_.GetHandle()), &config) != 0 ||
      config == nullptr || config->interface == nullptr || config->bNumInterfaces == 0 ||
      config->interface[0].num_altsetting == 0) {
    // The descriptor may have been fetched and still hold no usable interface, so it is freed on
    // this path too.
    if (config != nullptr) Usb().libusbFreeConfigDescriptor(config);
    Log("USB no interface");
    return false;
  }
  const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
  Log("USB interfaces/endpoints %d, %d", config->bNumInterfaces, setting.bNumEndpoints);
  bool preferredOut = false;
  bool preferredIn = false;
  for (int i = 0; i < setting.bNumEndpoints; ++i) {
    const int address = setting.endpoint[i].bEndpointAddress;
    if ((address & 0x80) == 0) {
      outEndpoint_ = address;
      if (settings.outEndpoint > 0 && settings.outEndpoint == address) preferredOut = true;
    } else {
      if (inEndpoint_ == 0) inEndpoint_ = address;
      // Compared with the full address, direction bit included: a setting of 0x81 can match, 1
      // cannot.
      if (settings.inEndpoint > 0 && settings.inEndpoint == address) preferredIn = true;
    }
  }
  if (preferredOut) outEndpoint_ = settings.outEndpoint;
  if (preferredIn) inEndpoint_ = settings.inEndpoint;
  Usb().libusbFreeConfigDescriptor(config);
  return true;
}

bool CDW_DeviceLibUsb::Close() {
  link_.Close();
  return true;
}

bool CDW_DeviceLibUsb::IsReady() { return link_.Reset(); }

bool CDW_DeviceLibUsb::Write(const void* data, int length, int& written) {
  written = 0;
  if (link_.GetHandle() == nullptr || length < 0) return false;
  int transferred = 0;
  lastStatus_ =
      link_.BulkTransfer(outEndpoint_, const_cast<void*>(data), length, writeTimeoutMs_, transferred);
  written = transferred;
  return lastStatus_ == 0 && transferred == length;
}

bool CDW_DeviceLibUsb::Read(void* buffer, int size, int& read) {
  read = 0;
  if (link_.GetHandle() == nullptr || size < 0) return false;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  int transferred = 0;
  lastStatus_ = link_.BulkTransfer(inEndpoint_ | 0x80, buffer, size, readTimeoutMs_, transferred);
  read = transferred;
  // Data that came before the timeout counts as success: 12 of 64 bytes answers true with read at
  // 12, none answers false.
  if (lastStatus_ == LIBUSB_ERROR_TIMEOUT) return transferred > 0;
  return lastStatus_ == 0;
}

bool CDW_DeviceLibUsb::WriteBytewise(const void* data, int count, int& written) {
  written = 0;
  if (link_.GetHandle() == nullptr) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  int sum = 0;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(bytePauseUs_));
    int transferred = 0;
    result = link_.BulkTransfer(outEndpoint_, const_cast<unsigned char*>(bytes + i), 1, writeTimeoutMs_,
                                transferred);
    sum += transferred;
  }
  written = sum;
  lastStatus_ = result;
  // The result is that of the last byte only, and the sum catches earlier ones: if just the second
  // of three bytes fails to go out, result ends at 0 but sum is 2, so the answer is false.
  return result == 0 && sum == count;
}

bool CDW_DeviceLibUsb::SetTimeouts(int readMs, int writeMs) {
  readTimeoutMs_ = readMs;
  writeTimeoutMs_ = writeMs;
  return true;
}

void CDW_DeviceLibUsb::ListDevices(std::ostream& out) { link_.ListDevices(out); }
