/*
 * Finds serial ports by USB ids or path, and runs an opened line with bounded writes and optional
 * DTR/DSR handshaking. LineOptionsFromSettings turns connection settings into the options that
 * Open applies, after saving the old attributes for Close to restore. With dtrDsr_ set, data goes
 * out in pieces or single bytes that each wait for DSR first. Writes leave their attempt time in
 * drainStallMs_, which bounds the drain in Close. The discovery roots and the modem-line
 * substitute are shared by the whole process, so replacing them affects later searches and lines
 * already open.
 */
#include "devices/transports/SerialLine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "devices/transports/BoundedWrite.h"
#include "devices/transports/TDW_LogFile.h"

namespace {

// Built from the system's roots at first use. Returning a reference lets SetSerialDiscoveryRoots
// overwrite the same object that the searches read.
kolt::platform::SerialDiscoveryRoots& Roots() {
  static kolt::platform::SerialDiscoveryRoots roots = kolt::platform::SystemSerialDiscoveryRoots();
  return roots;
}

// Borrowed and not freed here; null selects the system's modem lines. A substitute must outlive
// the open DTR/DSR lines, since Close also drops DTR through it.
kolt::platform::SerialModemLines* testModemLines = nullptr;

kolt::platform::SerialModemLines& ModemLines() {
  return testModemLines != nullptr ? *testModemLines : kolt::platform::SystemSerialModemLines();
}

// Logs a failed step with errno and closes the descriptor.
int FailStep(int fd, TDW_LogFile* log, const char* format) {
  // Taken before the log write, which may change errno.
  const int error = errno;
  if (log != nullptr) log->Write(format, error, std::strerror(error));
  ::close(fd);
  return -1;
}

// Opens, makes exclusive, returns to blocking I/O, keeps the old attributes in `saved` and applies
// `options`. -1 on failure, with the step's message written to the log when one is set.
int OpenSerialLine(const char* path, const kolt::platform::SerialLineOptions& options, termios& saved,
                   TDW_LogFile* log, const SerialOpenTexts& texts) {
  using namespace kolt::platform;
  const int fd = SerialOpen(path);
  if (fd < 0) {
    const int error = errno;
    if (log != nullptr) log->Write("Open failed: %s, %d, %s", path, error, std::strerror(error));
    return -1;
  }
  if (!SerialMakeExclusive(fd)) return FailStep(fd, log, "CEXCL failed: %d, %s");
  if (!SerialClearStatusFlags(fd)) return FailStep(fd, log, "SETFL failed: %d, %s");
  if (!SerialGetAttributes(fd, saved)) return FailStep(fd, log, texts.getAttributes);
  // `saved` stays as read, for Close to put back; the options are built on a second copy.
  termios attributes = saved;
  SerialBuildAttributes(attributes, options);
  if (!SerialApply(fd, attributes, options.baudRate)) return FailStep(fd, log, texts.setAttributes);
  if (options.dtrDsr) {
    // Without modem lines the handshake could never hold output back: refuse rather than overrun.
    int lines = 0;
    // Cleared so that a failure that sets no errno can be told apart and reported as ENOTTY.
    errno = 0;
    if (!ModemLines().Get(fd, lines) || !ModemLines().SetDtr(fd, true)) {
      const int error = errno != 0 ? errno : ENOTTY;
      // The new attributes are already in force at this point, so this exit puts the old ones back
      // before closing. The error was copied first and is set again afterwards, so the caller sees
      // the modem-line failure and not a result of the clean-up.
      SerialRestoreAndClose(fd, saved);
      if (log != nullptr) log->Write("DTR/DSR needs modem lines: %d, %s", error, std::strerror(error));
      errno = error;
      return -1;
    }
  }
  return fd;
}

}  // namespace

void SetSerialModemLines(kolt::platform::SerialModemLines* lines) { testModemLines = lines; }

void SetSerialDiscoveryRoots(const kolt::platform::SerialDiscoveryRoots& roots) { Roots() = roots; }

const kolt::platform::SerialDiscoveryRoots& GetSerialDiscoveryRoots() { return Roots(); }

// Without a list, fills `port` from the first match and stops. With one, leaves `port` cleared,
// offers each match to the list and returns whether at least one was added.
bool FindSerialPortById(int vendorId, int productId, TDW_DevicePort& port, TDW_DevicePortList* list) {
  port.path.Clear();
  port.name.Clear();
  bool added = false;
  for (const kolt::platform::SerialPortInfo& info : kolt::platform::ListSerialPortInfo(Roots())) {
    if (info.vendorId != vendorId || info.productId != productId) continue;
    if (list == nullptr) {
      port.path.SetText(info.calloutPath.c_str());
      port.name.SetText(info.productName.c_str());
      return true;
    }
    auto record = std::make_unique<TDW_DevicePort>();
    record->type = kPortSerial;
    record->path.SetText(info.calloutPath.c_str());
    record->name.SetText(info.productName.c_str());
    // AddUnique stands left of the || so that it still runs for later matches once `added` is
    // true.
    added = list->AddUnique(std::move(record)) || added;
  }
  return list != nullptr && added;
}

bool FindSerialPortByIdOrPath(int vendorId, int productId, const char* text, TDW_DevicePort& port) {
  port.path.Clear();
  port.name.Clear();
  // One non-zero id is enough to search by ids; then both must match and `text` is ignored. With
  // ids 0 and 0, `text` may be any part of the path, such as "USB0" in "/dev/ttyUSB0"; empty text
  // takes the first port and null matches none.
  const bool byIds = vendorId != 0 || productId != 0;
  for (const kolt::platform::SerialPortInfo& info : kolt::platform::ListSerialPortInfo(Roots())) {
    const bool match = byIds ? (info.vendorId == vendorId && info.productId == productId)
                             : (text != nullptr && info.calloutPath.find(text) != std::string::npos);
    if (match) {
      port.path.SetText(info.calloutPath.c_str());
      port.name.SetText(info.productName.c_str());
      return true;
    }
  }
  return false;
}

kolt::platform::SerialLineOptions LineOptionsFromSettings(const TDW_ConnectionSettings& settings) {
  kolt::platform::SerialLineOptions options;
  options.baudRate = settings.baudRate;
  options.parity = settings.parity;
  options.dataBits = settings.dataBits;
  options.stopBits = settings.stopBits;
  // flowControl is a bit mask, so several handshakes can be on together.
  options.rtsCts = (settings.flowControl & TDW_ConnectionSettings::kFlowRtsCts) != 0;
  options.xonXoff = (settings.flowControl & TDW_ConnectionSettings::kFlowXonXoff) != 0;
  options.dtrDsr = (settings.flowControl & TDW_ConnectionSettings::kFlowDtrDsr) != 0;
  options.writeTimeoutMs = settings.writeTimeout;
  // 17 and 19 are the ASCII control codes DC1 and DC3, the usual XON and XOFF.
  options.startChar = 17;
  options.stopChar = 19;
  options.vmin = settings.vmin;
  options.vtime = settings.vtime;
  return options;
}

bool SerialLine::Open(const TDW_DevicePort& port, const kolt::platform::SerialLineOptions& options,
                      TDW_LogFile* log, const SerialOpenTexts& texts) {
  // Comes first because fd_, saved_ and dtrDsr_ still describe the earlier line, which Close needs
  // to restore it.
  Close();
  if (!port.HasPath()) {
    if (log != nullptr) log->Write("Empty path");
    return false;
  }
  fd_ = OpenSerialLine(port.path.c_str(), options, saved_, log, texts);
  dtrDsr_ = fd_ >= 0 && options.dtrDsr;
  // A write time-out of 0 or less gives no usable wait for DSR, so the default takes its place.
  dsrWaitMs_ = options.writeTimeoutMs > 0 ? options.writeTimeoutMs : kolt::platform::kSerialDefaultDsrWaitMs;
  return fd_ >= 0;
}

// The order matters: queued bytes drain first, under the stall limit of the latest write and with
// no cancel flags, then DTR drops, and last the saved attributes return and the descriptor closes.
// On a line that is already closed it does nothing and still returns true.
bool SerialLine::Close() {
  // A line that stopped taking data must not hold the close in its drain.
  if (fd_ >= 0) kolt_transport::DrainWithin(fd_, drainStallMs_, {});
  if (fd_ >= 0 && dtrDsr_) {
    ModemLines().SetDtr(fd_, false);
  }
  if (fd_ >= 0) kolt::platform::SerialRestoreAndClose(fd_, saved_);
  fd_ = -1;
  dtrDsr_ = false;
  return true;
}

// Sends at most kDsrPieceSize bytes between two looks at DSR, so that little more goes out once
// the device drops it. `written` also counts the part of a piece that was taken before a failure.
bool SerialLine::WriteWaitingForDsr(const unsigned char* bytes, int length, int& written,
                                    kolt_transport::CancelFlags cancel, int attemptMs) {
  while (written < length) {
    if (!kolt::platform::SerialWaitForDsr(ModemLines(), fd_, dsrWaitMs_)) return false;
    const int piece = std::min(kDsrPieceSize, length - written);
    std::size_t count = 0;
    const bool ok = kolt_transport::WriteBounded(fd_, bytes + written, static_cast<std::size_t>(piece), count,
                                                 attemptMs, kWriteAttempts, cancel);
    written += static_cast<int>(count);
    if (!ok) return false;
    // Queued bytes would go out whatever DSR says: the next look at DSR waits until these left.
    if (!kolt_transport::DrainWithin(fd_, attemptMs, cancel)) {
      errno = ETIMEDOUT;
      return false;
    }
  }
  return true;
}

bool SerialLine::Write(const void* data, int length, int& written, kolt_transport::CancelFlags cancel,
                       int attemptMs) {
  written = 0;
  if (fd_ < 0 || length < 0) return false;
  // Kept for Close, which has no attempt time of its own.
  drainStallMs_ = attemptMs;
  if (dtrDsr_) return WriteWaitingForDsr(static_cast<const unsigned char*>(data), length, written, cancel, attemptMs);
  std::size_t count = 0;
  const bool ok = kolt_transport::WriteBounded(fd_, data, static_cast<std::size_t>(length), count, attemptMs,
                                               kWriteAttempts, cancel);
  written = static_cast<int>(count);
  return ok;
}

bool SerialLine::Read(void* buffer, int size, int& read, bool hangUpOnEmpty) {
  read = 0;
  if (fd_ < 0 || size < 0) return false;
  std::size_t count = 0;
  const bool ok =
      kolt::platform::SerialReadSome(fd_, buffer, static_cast<std::size_t>(size), count, hangUpOnEmpty);
  read = static_cast<int>(count);
  return ok;
}

// Each byte gets its own WriteBounded call, so the attempt limit starts afresh for each one. The
// count is added to the value `written` comes in with, so a caller that wants a plain count sets
// it to 0 first. A `count` of 0 or less sends nothing and returns true on an open line.
bool SerialLine::WriteBytewise(const void* data, int count, int& written, kolt_transport::CancelFlags cancel,
                               int attemptMs) {
  if (fd_ < 0) return false;
  drainStallMs_ = attemptMs;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < count; ++i) {
    if (dtrDsr_ && !kolt::platform::SerialWaitForDsr(ModemLines(), fd_, dsrWaitMs_)) return false;
    std::size_t one = 0;
    if (!kolt_transport::WriteBounded(fd_, bytes + i, 1, one, attemptMs, kWriteAttempts, cancel)) return false;
    written += 1;
  }
  return true;
}
