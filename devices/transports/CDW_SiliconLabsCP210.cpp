#include "devices/transports/CDW_SiliconLabsCP210.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "devices/transports/SerialLine.h"
#include "platform/SerialPort.h"
#include "platform/UsbDiscovery.h"

CDW_SiliconLabsCP210::~CDW_SiliconLabsCP210() { CDW_SiliconLabsCP210::Close(); }

bool CDW_SiliconLabsCP210::IsDriverInstalled() { return kolt::platform::IsKernelModuleLoaded("cp210x"); }

bool CDW_SiliconLabsCP210::Find(int vendorId, int productId, const char*) {
  if (!IsDriverInstalled()) return false;
  return FindSerialPortById(vendorId, productId, port_, nullptr);
}

bool CDW_SiliconLabsCP210::Open(const TDW_ConnectionSettings& settings) {
  using namespace kolt::platform;
  ApplySettings(settings);
  Close();
  if (!port_.HasPath()) return false;
  SerialLineOptions options = LineOptionsFromSettings(settings);
  options.rtsCts = false;
  options.xonXoff = false;
  options.vmin = 1;
  options.vtime = 0;
  fd_ = OpenSerialLine(port_.path.c_str(), options, savedAttributes_, nullptr,
                       {"Get Attributes failed: %d, %s", "Set Attributes failed: %d, %s"});
  if (fd_ < 0) return false;
  // Pulse DTR, then leave DTR and RTS up; the chip's answers do not change the outcome.
  SerialSetDtr(fd_, true);
  SerialSetDtr(fd_, false);
  SerialSetModemLines(fd_, TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR);
  int lines = 0;
  SerialGetModemLines(fd_, lines);
  return true;
}

bool CDW_SiliconLabsCP210::Close() {
  if (fd_ >= 0) kolt::platform::SerialRestoreAndClose(fd_, savedAttributes_);
  fd_ = -1;
  return true;
}

bool CDW_SiliconLabsCP210::Write(const void* data, int length, int& written) {
  written = 0;
  if (fd_ < 0 || length < 0) return false;
  std::size_t count = 0;
  const bool ok = kolt::platform::SerialWriteAll(fd_, data, static_cast<std::size_t>(length), count);
  written = static_cast<int>(count);
  return ok;
}

bool CDW_SiliconLabsCP210::Read(void* buffer, int size, int& read) {
  read = 0;
  if (fd_ < 0 || size < 0) return false;
  std::size_t count = 0;
  const bool ok = kolt::platform::SerialReadSome(fd_, buffer, static_cast<std::size_t>(size), count, true);
  read = static_cast<int>(count);
  return ok;
}

bool CDW_SiliconLabsCP210::GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                                     std::uint32_t& eventStatus) {
  receiveCount = 1;
  transmitCount = 0;
  eventStatus = 0;
  return false;
}

bool CDW_SiliconLabsCP210::WriteBytewise(const void* data, int count, int& written) {
  if (fd_ < 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < count; ++i) {
    if (::write(fd_, bytes + i, 1) != 1) return false;
    written += 1;
  }
  return true;
}
