#include "devices/transports/CDW_UsbDeviceCh375.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>

#include "devices/transports/LibUsbSupport.h"

CDW_UsbDeviceCh375::~CDW_UsbDeviceCh375() { CDW_UsbDeviceCh375::Close(); }

bool CDW_UsbDeviceCh375::Find(int vendorId, int productId, const char* name) {
  if (handle_ != nullptr) {
    libusb_close(handle_);
    handle_ = nullptr;
  }
  if (!EnsureUsbContext(context_)) return false;
  bool listFailed = false;
  handle_ = OpenMatchingUsbDevice(context_, vendorId, productId, name, false, listFailed);
  if (listFailed) ReleaseUsbContext(context_);
  return handle_ != nullptr;
}

bool CDW_UsbDeviceCh375::Open(const TDW_ConnectionSettings&) {
  if (handle_ == nullptr) {
    ReleaseUsbContext(context_);
    return false;
  }
  for (int interfaceNumber = 0; interfaceNumber < 2; ++interfaceNumber) {
    if (!DetachKernelDriver(handle_, interfaceNumber)) return false;
  }
  if (libusb_set_configuration(handle_, 1) != 0) return false;
  libusb_claim_interface(handle_, 0);
  libusb_claim_interface(handle_, 1);
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(libusb_get_device(handle_), &config) != 0 || config == nullptr ||
      config->interface == nullptr || config->bNumInterfaces == 0) {
    if (config != nullptr) libusb_free_config_descriptor(config);
    return false;
  }
  if (config->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
    for (int i = 0; i < setting.bNumEndpoints; ++i) {
      const int address = setting.endpoint[i].bEndpointAddress;
      if ((address & 0x80) != 0) {
        if (inEndpoint_ == 0) inEndpoint_ = address;
      } else if (outEndpoint_ == 0) {
        outEndpoint_ = address;
      }
    }
  }
  libusb_free_config_descriptor(config);
  return true;
}

bool CDW_UsbDeviceCh375::Close() {
  if (handle_ != nullptr) libusb_close(handle_);
  handle_ = nullptr;
  ReleaseUsbContext(context_);
  return true;
}

bool CDW_UsbDeviceCh375::IsReady() { return handle_ != nullptr && libusb_reset_device(handle_) == 0; }

bool CDW_UsbDeviceCh375::Write(const void* data, int length, int& written) {
  written = 0;
  if (!IsOpen() || length < 0 || (data == nullptr && length > 0)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (int offset = 0; offset < length; offset += kPacketPayload) {
    const int chunk = std::min(kPacketPayload, length - offset);
    if (!SendPacket(bytes + offset, chunk)) return false;
    written += chunk;
  }
  return true;
}

bool CDW_UsbDeviceCh375::SendPacket(const std::uint8_t* data, int length) {
  std::memcpy(packet_, data, static_cast<std::size_t>(length));
  std::memset(packet_ + length, 0, static_cast<std::size_t>(kPacketSize - length));
  int sent = 0;
  if (!WriteRaw(packet_, length, sent) || sent != length) return false;
  // The machine needs a moment before its first acknowledgement.
  if (packetCount_ == 0) SleepMs(200);
  for (int attempt = 0; attempt < kAckTries; ++attempt) {
    int got = 0;
    const bool ok = ReadRaw(reply_, sizeof reply_, got);
    if (ok && got >= 1 && reply_[0] == kAck) {
      packetCount_ += 1;
      return true;
    }
  }
  return false;
}

bool CDW_UsbDeviceCh375::Read(void* buffer, int size, int& read) { return ReadRaw(buffer, size, read); }

bool CDW_UsbDeviceCh375::WriteRaw(const void* data, int length, int& written) {
  written = 0;
  if (handle_ == nullptr || length < 0) return false;
  int transferred = 0;
  lastStatus_ = libusb_bulk_transfer(handle_, static_cast<unsigned char>(outEndpoint_),
                                     static_cast<unsigned char*>(const_cast<void*>(data)), length,
                                     &transferred, static_cast<unsigned>(writeTimeoutMs_));
  written = transferred;
  return lastStatus_ == 0;
}

bool CDW_UsbDeviceCh375::ReadRaw(void* buffer, int size, int& read) {
  read = 0;
  if (handle_ == nullptr || size < 0) return false;
  int transferred = 0;
  lastStatus_ = libusb_bulk_transfer(handle_, static_cast<unsigned char>(inEndpoint_ | 0x80),
                                     static_cast<unsigned char*>(buffer), size, &transferred,
                                     static_cast<unsigned>(readTimeoutMs_));
  read = transferred;
  return lastStatus_ == 0;
}

bool CDW_UsbDeviceCh375::SetTimeouts(int readMs, int writeMs) {
  readTimeoutMs_ = readMs;
  writeTimeoutMs_ = writeMs;
  return true;
}

void CDW_UsbDeviceCh375::ListDevices(std::ostream& out) { ListUsbDevices(context_, out); }
