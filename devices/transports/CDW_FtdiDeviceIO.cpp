#include "devices/transports/CDW_FtdiDeviceIO.h"

#include <unistd.h>

#include "devices/transports/SerialLine.h"
#include "platform/SerialPort.h"

CDW_FtdiDeviceIO::~CDW_FtdiDeviceIO() { CDW_FtdiDeviceIO::Close(); }

bool CDW_FtdiDeviceIO::Find(int vendorId, int productId, const char*) {
  return FindSerialPortById(vendorId, productId, port_, nullptr);
}

bool CDW_FtdiDeviceIO::ListMatchingPorts(int vendorId, int productId, const char*, TDW_DevicePortList& list) {
  TDW_DevicePort scratch;
  return FindSerialPortById(vendorId, productId, scratch, &list);
}

bool CDW_FtdiDeviceIO::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  Close();
  if (!port_.HasPath()) {
    Log("Empty path");
    return false;
  }
  fd_ = OpenSerialLine(port_.path.c_str(), LineOptionsFromSettings(settings), savedAttributes_, log_,
                       {"Get Current Options failed: %d, %s", "Set Attributes Failed: %d, %s"});
  return fd_ >= 0;
}

bool CDW_FtdiDeviceIO::Close() {
  if (fd_ >= 0) kolt::platform::SerialRestoreAndClose(fd_, savedAttributes_);
  fd_ = -1;
  return true;
}

bool CDW_FtdiDeviceIO::Write(const void* data, int length, int& written) {
  written = 0;
  if (fd_ < 0 || length < 0) return false;
  std::size_t count = 0;
  const bool ok = kolt::platform::SerialWriteAll(fd_, data, static_cast<std::size_t>(length), count);
  written = static_cast<int>(count);
  return ok;
}

bool CDW_FtdiDeviceIO::Read(void* buffer, int size, int& read) {
  read = 0;
  if (fd_ < 0 || size < 0) return false;
  std::size_t count = 0;
  const bool ok =
      kolt::platform::SerialReadSome(fd_, buffer, static_cast<std::size_t>(size), count, settings_.vmin > 0);
  read = static_cast<int>(count);
  return ok;
}

bool CDW_FtdiDeviceIO::SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) {
  flow_ = static_cast<std::uint16_t>(flow);
  xon_ = xon;
  xoff_ = xoff;
  return true;
}

bool CDW_FtdiDeviceIO::GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                                 std::uint32_t& eventStatus) {
  receiveCount = 1;
  transmitCount = 0;
  eventStatus = 0;
  return true;
}

bool CDW_FtdiDeviceIO::WriteBytewise(const void* data, int count, int& written) {
  if (fd_ < 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < count; ++i) {
    if (::write(fd_, bytes + i, 1) != 1) return false;
    written += 1;
  }
  return true;
}
