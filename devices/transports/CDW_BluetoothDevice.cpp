/*
 * Runs a serial link over an RFCOMM tty with fixed line settings. Find puts a path in the port
 * record, Open turns that path into a configured descriptor and keeps the earlier attributes, and
 * Close gives them back. Write loops over WriteOnce, which leaves the waiting to the bounded write
 * helper and tells a failure from a full line. Open has to succeed before Write moves anything.
 */
#include "devices/transports/CDW_BluetoothDevice.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "devices/transports/BoundedWrite.h"
#include "devices/transports/SerialLine.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/BluetoothSerial.h"
#include "platform/SerialPort.h"
#include "platform/UsbDiscovery.h"

namespace {

// The line every Bluetooth serial link gets: the far end's own settings live in its module.
kolt::platform::SerialLineOptions BluetoothLineOptions() {
  kolt::platform::SerialLineOptions options;
  options.baudRate = 9600;
  options.parity = 0;
  options.dataBits = 8;
  options.stopBits = 0;
  options.rtsCts = true;
  options.xonXoff = false;
  // With vmin 0 and vtime 10 (tenths of a second) a read returns as soon as data comes, or with 0
  // bytes after one second.
  options.vmin = 0;
  options.vtime = 10;
  return options;
}

bool BluetoothAdapterPresent() { return kolt::platform::HasBluetoothAdapter(GetSerialDiscoveryRoots().sysfs); }

}  // namespace

CDW_BluetoothDevice::~CDW_BluetoothDevice() { CDW_BluetoothDevice::Close(); }

bool CDW_BluetoothDevice::Find(int, int, const char* text) {
  if (text == nullptr || !BluetoothAdapterPresent()) return false;
  bool found = false;
  for (const kolt::platform::SerialPortInfo& info : kolt::platform::ListSerialPortInfo(GetSerialDiscoveryRoots())) {
    const std::size_t slash = info.calloutPath.rfind('/');
    const std::string ttyName = info.calloutPath.substr(slash == std::string::npos ? 0 : slash + 1);
    // The text may match anywhere in the path, so an empty text takes each RFCOMM tty and rfcomm1
    // is also found in /dev/rfcomm10.
    if (!kolt::platform::IsRfcommTtyName(ttyName) || info.calloutPath.find(text) == std::string::npos) continue;
    port_.path.SetText(info.calloutPath.c_str());
    found = true;
  }
  return found;
}

bool CDW_BluetoothDevice::Open(const TDW_ConnectionSettings& settings) {
  using namespace kolt::platform;
  ApplySettings(settings);
  Close();
  // Drops a cancel left from earlier use; the outside cancel source is not touched.
  ClearCancel();
  if (!port_.HasPath() || !BluetoothAdapterPresent()) return false;
  const int fd = SerialOpen(port_.path.c_str());
  if (fd < 0) return false;
  termios attributes{};
  if (!SerialMakeExclusive(fd) || !SerialClearStatusFlags(fd) || !SerialGetAttributes(fd, saved_)) {
    ::close(fd);
    return false;
  }
  attributes = saved_;
  const SerialLineOptions options = BluetoothLineOptions();
  SerialBuildAttributes(attributes, options);
  attributes.c_cc[VSTART] = 17;
  attributes.c_cc[VSTOP] = 19;
  // With software flow control off, bytes 17 and 19 are not acted on as start and stop characters.
  attributes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (!SerialApply(fd, attributes, options.baudRate)) {
    ::close(fd);
    return false;
  }
  // Set last, so IsOpen stays false after a failed step.
  fd_ = fd;
  return true;
}

// The drain gets no cancel flags, so a cancel raised earlier does not throw the queue away.
bool CDW_BluetoothDevice::Close() {
  // A link that stopped taking data must not hold the close in its drain.
  if (fd_ >= 0) kolt_transport::DrainWithin(fd_, writeAttemptMs_, {});
  if (fd_ >= 0) kolt::platform::SerialRestoreAndClose(fd_, saved_);
  fd_ = -1;
  return true;
}

bool CDW_BluetoothDevice::WriteOnce(const void* data, int length, int& written) {
  written = 0;
  // Never a blocking write: a machine that holds CTS low would keep it for ever.
  ssize_t count = 0;
  if (kolt_transport::WriteAttemptOnce(fd_, data, static_cast<std::size_t>(length), writeAttemptMs_, GetCancelFlags(),
                                       count) == kolt_transport::WriteAttempt::kFailed &&
      count == 0) {
    // A failure before the write call leaves count at 0; -1 keeps it apart from a line with no
    // room, which answers true with 0 written.
    count = -1;
  }
  if (count != length) {
    if (log_ != nullptr) {
      log_->Write(count < 0 ? "BT Write failed: %d -> %d" : "BT Write incomplete: %d -> %d", length,
                  static_cast<int>(count));
      log_->KeepOnClose();
    }
    if (count < 0) return false;
  }
  written = static_cast<int>(count);
  return true;
}

bool CDW_BluetoothDevice::Write(const void* data, int length, int& written) {
  written = 0;
  if (!IsOpen()) return false;
  if (length <= 0) return length == 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  int remaining = length;
  int fruitless = 0;
  // With the default wait of 1000 ms, a line that takes nothing is given up after about ten
  // seconds.
  while (fruitless < kWriteAttempts) {
    if (IsCancelled()) return false;
    int count = 0;
    if (WriteOnce(bytes + written, remaining, count) && count > 0) {
      written += count;
      remaining -= count;
      if (remaining <= 0) return true;
    } else {
      fruitless += 1;
    }
  }
  SleepMs(100);
  return false;
}

bool CDW_BluetoothDevice::Read(void* buffer, int size, int& read) {
  read = 0;
  if (size < 0) return false;
  const ssize_t count = ::read(fd_, buffer, static_cast<std::size_t>(size));
  if (count < 0) return false;
  read = static_cast<int>(count);
  return true;
}
