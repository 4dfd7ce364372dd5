/*
 * Talks to the chip through a libftdi context that is made at the first search, kept across closes
 * and freed in the destructor. A search opens the chip and sets open_; Open then only configures
 * it, and fails if no search succeeded. The transfer methods check open_ before they use the
 * context, so after Close they refuse until a new search.
 */
#include "devices/transports/CDW_FtdiDeviceLibUsb.h"

#include <ftdi.h>

#include "platform/UsbCalls.h"

// The context (and with it libusb and libftdi) is made at the first search, not with the device.
CDW_FtdiDeviceLibUsb::CDW_FtdiDeviceLibUsb() = default;

CDW_FtdiDeviceLibUsb::~CDW_FtdiDeviceLibUsb() {
  // The device has to be closed while its context still exists, so this comes before the free.
  CDW_FtdiDeviceLibUsb::Close();
  if (context_ != nullptr) Usb().ftdiFree(context_);
}

bool CDW_FtdiDeviceLibUsb::Find(int vendorId, int productId, const char*) {
  // Without libftdi there is no context, and the device is not found.
  if (context_ == nullptr && LoadUsbCalls() != nullptr) context_ = Usb().ftdiNew();
  if (context_ == nullptr) return false;
  // The context holds one device at a time. Closing the old one first also means that a failed
  // search leaves nothing open.
  if (open_) Close();
  open_ = Usb().ftdiUsbOpen(context_, vendorId, productId) >= 0;
  return open_;
}

bool CDW_FtdiDeviceLibUsb::OpenByDescription(const char* description) {
  if (description == nullptr) return false;
  if (context_ == nullptr && LoadUsbCalls() != nullptr) context_ = Usb().ftdiNew();
  if (context_ == nullptr) return false;
  if (open_) Close();
  open_ = Usb().ftdiUsbOpenDesc(context_, 0, 0, description, nullptr) >= 0;
  return open_;
}

bool CDW_FtdiDeviceLibUsb::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  if (!open_) return false;
  const ftdi_bits_type bits = settings.dataBits == 7 ? BITS_7 : BITS_8;
  // Keeps the three low bits and moves them up by eight: 1 becomes 0x0100 (RTS/CTS), 2 becomes
  // 0x0200 (DTR/DSR), 4 becomes 0x0400 (XON/XOFF), and 0 turns flow control off.
  const int flow = (settings.flowControl & 7) << 8;
  bool ok = Usb().ftdiSetBaudrate(context_, settings.baudRate) >= 0;
  // The earlier result stands last in the condition so that this call is made even after a refused
  // baud rate; put first, it would short-circuit and skip the setting.
  ok = Usb().ftdiSetLineProperty(context_, bits, STOP_BIT_1, NONE) >= 0 && ok;
  ok = Usb().ftdiSetflowctrl(context_, flow) >= 0 && ok;
  return ok;
}

bool CDW_FtdiDeviceLibUsb::Close() {
  if (open_ && context_ != nullptr) Usb().ftdiUsbClose(context_);
  open_ = false;
  return true;
}

bool CDW_FtdiDeviceLibUsb::IsOpen() const { return open_; }

bool CDW_FtdiDeviceLibUsb::IsReady() {
  if (open_) Usb().ftdiUsbReset(context_);
  return true;
}

bool CDW_FtdiDeviceLibUsb::Write(const void* data, int length, int& written) {
  written = 0;
  if (!open_ || length < 0) return false;
  const int count = Usb().ftdiWriteData(context_, static_cast<const unsigned char*>(data), length);
  if (count < 0) return false;
  written = count;
  // A short transfer still reports its count: 100 bytes asked and 64 taken gives written 64 and
  // the answer false.
  return count == length;
}

bool CDW_FtdiDeviceLibUsb::Read(void* buffer, int size, int& read) {
  read = 0;
  if (!open_ || size < 0) return false;
  const int count = Usb().ftdiReadData(context_, static_cast<unsigned char*>(buffer), size);
  // Only a negative count is an error; 0 is a successful read that found no data.
  if (count < 0) return false;
  read = count;
  return true;
}

bool CDW_FtdiDeviceLibUsb::SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) {
  flow_ = static_cast<std::uint16_t>(flow);
  xon_ = xon;
  xoff_ = xoff;
  return open_ && Usb().ftdiSetflowctrl(context_, flow) >= 0;
}

bool CDW_FtdiDeviceLibUsb::GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                                     std::uint32_t& eventStatus) {
  receiveCount = 1;
  transmitCount = 0;
  eventStatus = 0;
  return true;
}

bool CDW_FtdiDeviceLibUsb::WriteBytewise(const void* data, int count, int& written) {
  if (!open_) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < count; ++i) {
    if (Usb().ftdiWriteData(context_, bytes + i, 1) != 1) return false;
    // Adds to the value passed in and never resets it, so the caller sets the count before the
    // call.
    written += 1;
  }
  return true;
}
