// One libusb context and the device opened in it: the part the libusb and CH375 transports share
// (search, reset, bulk transfers, listing, release). Closing, also on destruction, closes the
// device and ends the context. Owned by one transport; one thread at a time.
#pragma once

#include <ostream>

struct libusb_context;
struct libusb_device_handle;

class UsbDeviceLink {
 public:
  enum class FindResult { kFound, kNotFound, kNoLibrary, kNoDeviceList };

  UsbDeviceLink() = default;
  UsbDeviceLink(const UsbDeviceLink&) = delete;
  UsbDeviceLink& operator=(const UsbDeviceLink&) = delete;
  ~UsbDeviceLink() { Close(); }

  // Closes any open device, sets up the context and opens the first device with both ids whose
  // product text contains the name ignoring case (an empty name: the first with the ids; with
  // readStringsForEmptyName its strings are still read). A failed device list ends the context.
  FindResult Find(int vendorId, int productId, const char* name, bool readStringsForEmptyName);
  // Closes the device and ends the context.
  void Close();
  // Ends the context only (an Open without a device).
  void ReleaseContext();
  // A device is open and libusb_reset_device on it succeeds.
  bool Reset();
  // One bulk transfer on an endpoint (bit 7 set: from the device); `transferred` gets the bytes
  // moved. The libusb result; the caller checks that a device is open.
  int BulkTransfer(int endpoint, void* data, int length, int timeoutMs, int& transferred);
  // The ids and strings of every attached device (the system report's USB listing).
  void ListDevices(std::ostream& out);

  libusb_device_handle* GetHandle() const { return handle_; }

 private:
  libusb_device_handle* handle_ = nullptr;
  libusb_context* context_ = nullptr;
};
