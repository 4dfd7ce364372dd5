/*
 * Drives the chip as an ordinary tty. The search by USB ids fills port_, Open passes that port and
 * the line options to line_, and reading, writing and closing then go through the same line, so
 * Find comes before Open. Open also clears an earlier cancel, because both write methods hand the
 * cancel flags to the line.
 */
#include "devices/transports/CDW_FtdiDeviceIO.h"

bool CDW_FtdiDeviceIO::Find(int vendorId, int productId, const char*) {
  return FindSerialPortById(vendorId, productId, port_, nullptr);
}

bool CDW_FtdiDeviceIO::ListMatchingPorts(int vendorId, int productId, const char*, TDW_DevicePortList& list) {
  // The search needs a port to fill; a scratch record keeps a listing from changing port_, which
  // Open uses.
  TDW_DevicePort scratch;
  return FindSerialPortById(vendorId, productId, scratch, &list);
}

bool CDW_FtdiDeviceIO::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  ClearCancel();
  return line_.Open(port_, LineOptionsFromSettings(settings), log_,
                    {"Get Current Options failed: %d, %s", "Set Attributes Failed: %d, %s"});
}

bool CDW_FtdiDeviceIO::Close() { return line_.Close(); }

bool CDW_FtdiDeviceIO::Write(const void* data, int length, int& written) {
  return line_.Write(data, length, written, GetCancelFlags(), writeAttemptMs_);
}

bool CDW_FtdiDeviceIO::Read(void* buffer, int size, int& read) {
  return line_.Read(buffer, size, read, settings_.vmin > 0);
}

bool CDW_FtdiDeviceIO::SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) {
  flow_ = static_cast<std::uint16_t>(flow);
  xon_ = xon;
  xoff_ = xoff;
  return true;
}

bool CDW_FtdiDeviceIO::GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                                 std::uint32_t& eventStatus) {
  // Constants, not measurements: one waiting byte is reported at each call, so only Read can tell
  // whether data came.
  receiveCount = 1;
  transmitCount = 0;
  eventStatus = 0;
  return true;
}

bool CDW_FtdiDeviceIO::WriteBytewise(const void* data, int count, int& written) {
  return line_.WriteBytewise(data, count, written, GetCancelFlags(), writeAttemptMs_);
}
