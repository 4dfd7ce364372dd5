// Machines built around a WCH CH375 USB chip, through libusb-1.0. Data goes out in packets of at
// most 64 bytes; the machine acknowledges each packet with a reply whose first byte is 0x11
// (XON), read up to five times. Logs nothing.
#pragma once

#include <cstdint>
#include <ostream>

#include "devices/transports/CDW_Device.h"
#include "devices/transports/UsbDeviceLink.h"

class CDW_UsbDeviceCh375 : public CDW_Device {
 public:
  static constexpr int kPacketSize = 70;     // the packet buffer
  static constexpr int kPacketPayload = 64;  // data bytes one packet carries
  static constexpr int kAckTries = 5;
  static constexpr std::uint8_t kAck = 0x11;

  CDW_UsbDeviceCh375() = default;
  // Closes the device and the context (through the link's own destructor).
  ~CDW_UsbDeviceCh375() override = default;

  // As the libusb transport's search; an empty name opens the first device with the ids at once.
  bool Find(int vendorId, int productId, const char* name) override;
  // Configuration 1, interfaces 0 and 1, the first IN and OUT endpoints; the settings are unused.
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool IsReady() override;
  // Sends the data as packets of at most 64 bytes, each acknowledged; `written` counts the bytes
  // of acknowledged packets. False at the first packet that fails or goes unacknowledged.
  bool Write(const void* data, int length, int& written) override;
  int GetWriteChunkSize() const override { return kPacketPayload; }
  bool Read(void* buffer, int size, int& read) override;

  virtual bool IsLibraryLoaded() { return true; }
  virtual bool ReadyHook() { return true; }
  virtual bool IsOpen() const { return link_.GetHandle() != nullptr; }
  virtual bool WriteBytewise(const void* data, int count, int& written) {
    return Write(data, count, written);
  }
  virtual bool SetTimeouts(int readMs, int writeMs);
  virtual void ListDevices(std::ostream& out);
  // One bulk transfer each way; false when the transfer fails.
  virtual bool WriteRaw(const void* data, int length, int& written);
  virtual bool ReadRaw(void* buffer, int size, int& read);

  int GetPacketCount() const { return packetCount_; }

 private:
  // Sends one packet of at most 64 bytes and waits for its acknowledgement.
  bool SendPacket(const std::uint8_t* data, int length);

  UsbDeviceLink link_;
  std::int32_t inEndpoint_ = 0;
  std::int32_t outEndpoint_ = 0;
  [[maybe_unused]] std::int32_t reserved_ = -1;  // kept in the field order; nothing reads it
  std::uint8_t packet_[kPacketSize] = {};
  std::uint8_t reply_[64] = {};
  std::int32_t packetCount_ = 0;
  std::int32_t readTimeoutMs_ = 500;
  std::int32_t writeTimeoutMs_ = 500;
};
