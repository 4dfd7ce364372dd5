// What the serial-port transports share: the search of serial ports by USB ids or by path text,
// and opening a callout device with the connection settings.
#pragma once

#include <termios.h>

#include <atomic>

#include "devices/transports/BoundedWrite.h"

#include "devices/transports/TDW_ConnectionSettings.h"
#include "devices/transports/TDW_DevicePort.h"
#include "platform/SerialPort.h"
#include "platform/UsbDiscovery.h"

class TDW_LogFile;

// Where serial ports are looked up; the system's sysfs and /dev unless a test sets a fake tree.
void SetSerialDiscoveryRoots(const kolt::platform::SerialDiscoveryRoots& roots);
const kolt::platform::SerialDiscoveryRoots& GetSerialDiscoveryRoots();

// Empties the port's path and name, then looks for serial ports whose USB ancestor has both ids.
// Without a list the first match fills the port (callout path and product name) and answers true;
// with a list every match is appended as a serial record (no duplicate check) and the answer is
// whether any was.
bool FindSerialPortById(int vendorId, int productId, TDW_DevicePort& port, TDW_DevicePortList* list);
// As above, but with both ids 0 a port matches when `text` occurs in its callout path.
bool FindSerialPortByIdOrPath(int vendorId, int productId, const char* text, TDW_DevicePort& port);

// The modem lines the serial lines use for DTR/DSR; null puts the system's back. Tests only.
void SetSerialModemLines(kolt::platform::SerialModemLines* lines);

// Line options from the connection settings: flow bits 0 (RTS/CTS), 1 (DTR/DSR, output waiting for
// DSR within the settings' write time-out) and 2 (XON/XOFF with the fixed characters 17 and 19).
kolt::platform::SerialLineOptions LineOptionsFromSettings(const TDW_ConnectionSettings& settings);

// The log texts of the two attribute steps, which differ between the routes.
struct SerialOpenTexts {
  const char* getAttributes;
  const char* setAttributes;
};
// One open callout device and the attributes it had before it was opened: the part the serial
// transports share. Closing (also on destruction) drains the output, restores the attributes and
// closes the descriptor. Owned by one transport; one thread at a time.
class SerialLine {
 public:
  SerialLine() = default;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  ~SerialLine() { Close(); }

  // Closes what is open, then opens the port's path read-write without a controlling terminal,
  // makes it exclusive, returns to blocking I/O, keeps the old attributes and applies `options`;
  // with DTR/DSR it then raises DTR, and a port without modem lines is refused.
  // An empty path logs "Empty path"; a failed step logs its message (from `texts` for the
  // attribute steps) and leaves the line closed. Nothing is logged without a log.
  bool Open(const TDW_DevicePort& port, const kolt::platform::SerialLineOptions& options, TDW_LogFile* log,
            const SerialOpenTexts& texts);
  // Drops DTR when it was raised, then closes as the destructor does; true, also when nothing is
  // open.
  bool Close();
  // Writes everything (partial writes continued); false when not open, when the line fails, when
  // ten attempts in a row moved nothing (each waits at most attemptMs for room; errno ETIMEDOUT)
  // or when a cancel is raised (errno ECANCELED).
  // With DTR/DSR the bytes go out in pieces, each waiting for DSR first; DSR still down after the
  // write time-out fails the write (errno ETIMEDOUT) with `written` holding what went out.
  bool Write(const void* data, int length, int& written, kolt_transport::CancelFlags cancel = {},
             int attemptMs = kDefaultAttemptMs);
  // One read; with hangUpOnEmpty a read of nothing means the peer went away and answers false.
  bool Read(void* buffer, int size, int& read, bool hangUpOnEmpty);
  // One byte per write call, adding to `written`; false at the first byte that does not go out.
  bool WriteBytewise(const void* data, int count, int& written, kolt_transport::CancelFlags cancel = {},
                     int attemptMs = kDefaultAttemptMs);

  // The descriptor, -1 when closed.
  int GetDescriptor() const { return fd_; }

  // The bytes written between two looks at DSR.
  static constexpr int kDsrPieceSize = 64;
  // Write attempts that move nothing before a write gives up, and the wait of one.
  static constexpr int kWriteAttempts = 10;
  static constexpr int kDefaultAttemptMs = 1000;

 private:
  bool WriteWaitingForDsr(const unsigned char* bytes, int length, int& written, kolt_transport::CancelFlags cancel,
                          int attemptMs);

  int fd_ = -1;
  termios saved_{};
  bool dtrDsr_ = false;
  int dsrWaitMs_ = 0;
  int drainStallMs_ = kDefaultAttemptMs;
};
