#include "devices/transports/CDW_KoltDevice_GenericComIO.h"

#include <sys/ioctl.h>

#include "devices/transports/SerialLine.h"
#include "platform/SerialPort.h"

CDW_KoltDevice_GenericComIO::~CDW_KoltDevice_GenericComIO() { CDW_KoltDevice_GenericComIO::Close(); }

bool CDW_KoltDevice_GenericComIO::Find(int vendorId, int productId, const char* text) {
  return FindSerialPortByIdOrPath(vendorId, productId, text, port_);
}

bool CDW_KoltDevice_GenericComIO::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  Close();
  if (!port_.HasPath()) {
    Log("Empty path");
    return false;
  }
  fd_ = OpenSerialLine(port_.path.c_str(), LineOptionsFromSettings(settings), savedAttributes_, log_,
                       {"Get Attributes failed: %d, %s", "Set Attributes failed: %d, %s"});
  if (fd_ < 0) return false;
  int lines = 0;
  if (settings.flowControl & TDW_ConnectionSettings::kFlowRtsCts) lines |= TIOCM_RTS | TIOCM_CTS;
  if (settings.flowControl & TDW_ConnectionSettings::kFlowDtrDsr) lines |= TIOCM_DTR | TIOCM_DSR;
  // Lines a port cannot drive (a pseudo-terminal, some adapters) do not fail the open.
  kolt::platform::SerialSetModemLines(fd_, lines);
  return true;
}

bool CDW_KoltDevice_GenericComIO::Close() {
  if (fd_ >= 0) kolt::platform::SerialRestoreAndClose(fd_, savedAttributes_);
  fd_ = -1;
  return true;
}

bool CDW_KoltDevice_GenericComIO::Write(const void* data, int length, int& written) {
  written = 0;
  if (fd_ < 0 || length < 0) return false;
  std::size_t count = 0;
  const bool ok = kolt::platform::SerialWriteAll(fd_, data, static_cast<std::size_t>(length), count);
  written = static_cast<int>(count);
  return ok;
}

bool CDW_KoltDevice_GenericComIO::Read(void* buffer, int size, int& read) {
  read = 0;
  if (fd_ < 0 || size < 0) return false;
  std::size_t count = 0;
  const bool ok =
      kolt::platform::SerialReadSome(fd_, buffer, static_cast<std::size_t>(size), count, settings_.vmin > 0);
  read = static_cast<int>(count);
  return ok;
}
