#include "devices/transports/CDW_FtdiDeviceLibUsb.h"

#include <ftdi.h>

CDW_FtdiDeviceLibUsb::CDW_FtdiDeviceLibUsb() : context_(ftdi_new()) {}

CDW_FtdiDeviceLibUsb::~CDW_FtdiDeviceLibUsb() {
  CDW_FtdiDeviceLibUsb::Close();
  if (context_ != nullptr) ftdi_free(context_);
}

bool CDW_FtdiDeviceLibUsb::Find(int vendorId, int productId, const char*) {
  if (context_ == nullptr) return false;
  if (open_) Close();
  open_ = ftdi_usb_open(context_, vendorId, productId) >= 0;
  return open_;
}

bool CDW_FtdiDeviceLibUsb::OpenByDescription(const char* description) {
  if (context_ == nullptr || description == nullptr) return false;
  if (open_) Close();
  open_ = ftdi_usb_open_desc(context_, 0, 0, description, nullptr) >= 0;
  return open_;
}

bool CDW_FtdiDeviceLibUsb::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  if (!open_) return false;
  const ftdi_bits_type bits = settings.dataBits == 7 ? BITS_7 : BITS_8;
  const int flow = (settings.flowControl & 7) << 8;
  bool ok = ftdi_set_baudrate(context_, settings.baudRate) >= 0;
  ok = ftdi_set_line_property(context_, bits, STOP_BIT_1, NONE) >= 0 && ok;
  ok = ftdi_setflowctrl(context_, flow) >= 0 && ok;
  return ok;
}

bool CDW_FtdiDeviceLibUsb::Close() {
  if (open_ && context_ != nullptr) ftdi_usb_close(context_);
  open_ = false;
  return true;
}

bool CDW_FtdiDeviceLibUsb::IsOpen() const { return open_; }

bool CDW_FtdiDeviceLibUsb::IsReady() {
  if (open_) ftdi_usb_reset(context_);
  return true;
}

bool CDW_FtdiDeviceLibUsb::Write(const void* data, int length, int& written) {
  written = 0;
  if (!open_ || length < 0) return false;
  const int count = ftdi_write_data(context_, static_cast<const unsigned char*>(data), length);
  if (count < 0) return false;
  written = count;
  return count == length;
}

bool CDW_FtdiDeviceLibUsb::Read(void* buffer, int size, int& read) {
  read = 0;
  if (!open_ || size < 0) return false;
  const int count = ftdi_read_data(context_, static_cast<unsigned char*>(buffer), size);
  if (count < 0) return false;
  read = count;
  return true;
}

bool CDW_FtdiDeviceLibUsb::SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) {
  flow_ = static_cast<std::uint16_t>(flow);
  xon_ = xon;
  xoff_ = xoff;
  return open_ && ftdi_setflowctrl(context_, flow) >= 0;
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
    if (ftdi_write_data(context_, bytes + i, 1) != 1) return false;
    written += 1;
  }
  return true;
}
