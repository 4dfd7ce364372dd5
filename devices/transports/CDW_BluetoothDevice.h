// A Bluetooth serial-port-profile link as the system shows it: a serial tty (on this system a
// bound RFCOMM device, /dev/rfcommN). Opened at 9600 baud, 8N1, RTS/CTS whatever the connection
// settings say; writes are retried until everything went out or ten attempts came to nothing.
// One thread at a time; the log is borrowed.
#pragma once

#include <termios.h>

#include "devices/transports/CDW_Device.h"

class CDW_BluetoothDevice : public CDW_Device {
 public:
  CDW_BluetoothDevice() = default;
  // Closes what is open.
  ~CDW_BluetoothDevice() override;

  // The ids are ignored. Every RFCOMM tty whose path contains the text (case-sensitive) is taken,
  // so the last one listed wins; nothing is found without a Bluetooth adapter. The name stays.
  bool Find(int vendorId, int productId, const char* text) override;
  // Opens the port's path as a raw 9600 8N1 line with RTS/CTS and reads that return after at most
  // a second. The settings are kept but do not shape the line. False without an adapter, with an
  // empty path, or when a step fails (the descriptor is closed again); nothing is logged.
  bool Open(const TDW_ConnectionSettings& settings) override;
  // Drains, restores the attributes kept at Open and closes; true.
  bool Close() override;
  // Repeats WriteOnce with what is left; ten calls that fail or write nothing end it with false
  // after a pause of 100 ms, a cancel ends it at once with false. A length of 0 is true at once;
  // false when not open.
  bool Write(const void* data, int length, int& written) override;
  // One read: `read` gets the count (0 on failure); false only when the call failed.
  bool Read(void* buffer, int size, int& read) override;

  virtual bool IsOpen() const { return fd_ != -1; }
  // One write call that waits at most the write attempt time for room and never blocks (nothing
  // written when no room came). A short count is logged, a failed one logged and answered false;
  // both mark the log to be kept when it is closed.
  virtual bool WriteOnce(const void* data, int length, int& written);

  int GetDescriptor() const { return fd_; }

  // How many failed or empty write calls end a Write.
  static constexpr int kWriteAttempts = 10;

 private:
  int fd_ = -1;
  termios saved_{};
};
