#include "devices/transports/CDW_SiliconLabsCP210.h"

#include <sys/ioctl.h>

#include "platform/SerialPort.h"
#include "platform/UsbDiscovery.h"

bool CDW_SiliconLabsCP210::IsDriverInstalled() { return kolt::platform::IsKernelModuleLoaded("cp210x"); }

bool CDW_SiliconLabsCP210::Find(int vendorId, int productId, const char*) {
  if (!IsDriverInstalled()) return false;
  return FindSerialPortById(vendorId, productId, port_, nullptr);
}

bool CDW_SiliconLabsCP210::Open(const TDW_ConnectionSettings& settings) {
  using namespace kolt::platform;
  ApplySettings(settings);
  SerialLineOptions options = LineOptionsFromSettings(settings);
  options.rtsCts = false;
  options.dtrDsr = false;
  options.xonXoff = false;
  options.vmin = 1;
  options.vtime = 0;
  // No log: this route never writes one.
  ClearCancel();
  if (!line_.Open(port_, options, nullptr,
                  {"Get Attributes failed: %d, %s", "Set Attributes failed: %d, %s"})) {
    return false;
  }
  // Pulse DTR, then leave DTR and RTS up; the chip's answers do not change the outcome.
  const int fd = line_.GetDescriptor();
  SerialSetDtr(fd, true);
  SerialSetDtr(fd, false);
  SerialSetModemLines(fd, TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR);
  int lines = 0;
  SerialGetModemLines(fd, lines);
  return true;
}

bool CDW_SiliconLabsCP210::Close() { return line_.Close(); }

bool CDW_SiliconLabsCP210::Write(const void* data, int length, int& written) {
  return line_.Write(data, length, written, GetCancelFlags(), writeAttemptMs_);
}

bool CDW_SiliconLabsCP210::Read(void* buffer, int size, int& read) {
  // VMIN is fixed at 1 on this route, so a read of nothing means the line hung up.
  return line_.Read(buffer, size, read, true);
}

bool CDW_SiliconLabsCP210::GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                                     std::uint32_t& eventStatus) {
  receiveCount = 1;
  transmitCount = 0;
  eventStatus = 0;
  return false;
}

bool CDW_SiliconLabsCP210::WriteBytewise(const void* data, int count, int& written) {
  return line_.WriteBytewise(data, count, written, GetCancelFlags(), writeAttemptMs_);
}
