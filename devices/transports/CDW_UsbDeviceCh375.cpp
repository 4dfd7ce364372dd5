/*
 * Sends data to a USB device one packet at a time: Write cuts the data into payloads, and
 * SendPacket sends one and reads for its acknowledgement before the next may go. Find must succeed
 * first, since Open takes its handle from link_; Open then picks the endpoints that WriteRaw and
 * ReadRaw use for the bulk transfers. Read takes from the same IN endpoint as the
 * acknowledgements.
 */
#include "devices/transports/CDW_UsbDeviceCh375.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>

#include "devices/transports/LibUsbSupport.h"
#include "platform/UsbCalls.h"

bool CDW_UsbDeviceCh375::Find(int vendorId, int productId, const char* name) {
  return link_.Find(vendorId, productId, name, false) == UsbDeviceLink::FindResult::kFound;
}

bool CDW_UsbDeviceCh375::Open(const TDW_ConnectionSettings&) {
  libusb_device_handle* handle = link_.GetHandle();
  if (handle == nullptr) {
    link_.ReleaseContext();
    return false;
  }
  for (int interfaceNumber = 0; interfaceNumber < 2; ++interfaceNumber) {
    // A kernel driver still bound to an interface can make the configuration change and the claims
    // fail, so both interfaces are freed first.
    if (!DetachKernelDriver(handle, interfaceNumber)) return false;
  }
  if (Usb().libusbSetConfiguration(handle, 1) != 0) return false;
  Usb().libusbClaimInterface(handle, 0);
  Usb().libusbClaimInterface(handle, 1);
  libusb_config_descriptor* config = nullptr;
  if (Usb().libusbGetActiveConfigDescriptor(Usb().libusbGetDevice(handle), &config) != 0 ||
      config == nullptr || config->interface == nullptr || config->bNumInterfaces == 0) {
    if (config != nullptr) Usb().libusbFreeConfigDescriptor(config);
    return false;
  }
  if (config->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
    for (int i = 0; i < setting.bNumEndpoints; ++i) {
      const int address = setting.endpoint[i].bEndpointAddress;
      // Bit 0x80 of an endpoint address marks its direction: 0x81 is IN, 0x02 is OUT.
      if ((address & 0x80) != 0) {
        if (inEndpoint_ == 0) inEndpoint_ = address;
      } else if (outEndpoint_ == 0) {
        outEndpoint_ = address;
      }
    }
  }
  Usb().libusbFreeConfigDescriptor(config);
  return true;
}

bool CDW_UsbDeviceCh375::Close() {
  link_.Close();
  return true;
}

// Not a passive query: it runs the link's Reset and returns that result.
bool CDW_UsbDeviceCh375::IsReady() { return link_.Reset(); }

bool CDW_UsbDeviceCh375::Write(const void* data, int length, int& written) {
  written = 0;
  if (!IsOpen() || length < 0 || (data == nullptr && length > 0)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // 130 bytes go as 64, 64 and 2. If the second packet fails, `written` stays at 64, although
  // bytes of that packet may already have reached the device.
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
  // Passes `length`, so the zeroed tail of packet_ is not sent; a short transfer counts as a
  // failure.
  if (!WriteRaw(packet_, length, sent) || sent != length) return false;
  // The machine needs a moment before its first acknowledgement.
  if (packetCount_ == 0) SleepMs(200);
  // Failed reads and replies with another first byte both use up a try. At the default read
  // time-out of 500 ms, a silent machine costs up to about 2.5 s here.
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
  if (link_.GetHandle() == nullptr || length < 0) return false;
  int transferred = 0;
  lastStatus_ =
      link_.BulkTransfer(outEndpoint_, const_cast<void*>(data), length, writeTimeoutMs_, transferred);
  // The count is passed on even when the transfer failed, so a false return can come with bytes
  // sent.
  written = transferred;
  return lastStatus_ == 0;
}

bool CDW_UsbDeviceCh375::ReadRaw(void* buffer, int size, int& read) {
  read = 0;
  if (link_.GetHandle() == nullptr || size < 0) return false;
  int transferred = 0;
  lastStatus_ = link_.BulkTransfer(inEndpoint_ | 0x80, buffer, size, readTimeoutMs_, transferred);
  read = transferred;
  return lastStatus_ == 0;
}

bool CDW_UsbDeviceCh375::SetTimeouts(int readMs, int writeMs) {
  readTimeoutMs_ = readMs;
  writeTimeoutMs_ = writeMs;
  return true;
}

void CDW_UsbDeviceCh375::ListDevices(std::ostream& out) { link_.ListDevices(out); }
