/*
 * Holds one libusb context and at most one open device handle, calling libusb through Usb(). Find
 * sets up the context and opens a device, BulkTransfer and Reset work on that handle, and Close
 * gives up both.
 */
#include "devices/transports/UsbDeviceLink.h"

#include "devices/transports/LibUsbSupport.h"
#include "platform/UsbCalls.h"

UsbDeviceLink::FindResult UsbDeviceLink::Find(int vendorId, int productId, const char* name,
                                              bool readStringsForEmptyName) {
  if (handle_ != nullptr) {
    Usb().libusbClose(handle_);
    handle_ = nullptr;
  }
  if (!EnsureUsbContext(context_)) return FindResult::kNoLibrary;
  bool listFailed = false;
  handle_ = OpenMatchingUsbDevice(context_, vendorId, productId, name, readStringsForEmptyName, listFailed);
  if (listFailed) {
    ReleaseUsbContext(context_);
    return FindResult::kNoDeviceList;
  }
  // After kNotFound the context stays up, so another Find can use it; Close or ReleaseContext ends
  // it.
  return handle_ != nullptr ? FindResult::kFound : FindResult::kNotFound;
}

void UsbDeviceLink::Close() {
  // The handle goes before the context, as libusb requires devices to be closed before its context
  // ends.
  if (handle_ != nullptr) Usb().libusbClose(handle_);
  handle_ = nullptr;
  ReleaseUsbContext(context_);
}

void UsbDeviceLink::ReleaseContext() { ReleaseUsbContext(context_); }

bool UsbDeviceLink::Reset() { return handle_ != nullptr && Usb().libusbResetDevice(handle_) == 0; }

int UsbDeviceLink::BulkTransfer(int endpoint, void* data, int length, int timeoutMs, int& transferred) {
  transferred = 0;
  return Usb().libusbBulkTransfer(handle_, static_cast<unsigned char>(endpoint),
                                  static_cast<unsigned char*>(data), length, &transferred,
                                  static_cast<unsigned>(timeoutMs));
}

void UsbDeviceLink::ListDevices(std::ostream& out) { ListUsbDevices(context_, out); }
