// Serial lines through POSIX termios: opening a callout device, raw line set-up, any baud rate
// (standard rates through cfsetspeed, others through termios2/BOTHER), modem lines, whole writes
// and reads that tell a hang-up from a time-out. Every call works on one descriptor; no state.
#pragma once

#include <termios.h>

#include <cstddef>

namespace kolt::platform {

struct SerialLineOptions {
  int baudRate = 38400;
  int parity = 0;        // 0 none, 1 odd, 2 even; other values leave the bits
  int dataBits = 8;      // 8 or 7; other values leave CS5
  int stopBits = 0;      // 0 one, 2 two; other values leave the bit
  bool rtsCts = false;   // hardware handshake on RTS/CTS (CRTSCTS)
  bool xonXoff = false;  // software handshake with startChar and stopChar
  bool dtrDsr = false;   // DTR held while open; output waits for DSR (no termios flag for it here)
  unsigned char startChar = 17;
  unsigned char stopChar = 19;
  int vmin = 1;   // bytes that complete a read
  int vtime = 1;  // read time-out in tenths of a second
  int writeTimeoutMs = 0;  // how long output waits for DSR; 0 takes kSerialDefaultDsrWaitMs
};

// How long output waits for DSR when the settings give no write time-out: a machine that is busy
// holds DSR down for a while, one that is switched off for ever.
inline constexpr int kSerialDefaultDsrWaitMs = 30000;

// Read-write, non-blocking, no controlling terminal; -1 with errno set on failure.
int SerialOpen(const char* path);
// TIOCEXCL: no further opens of the line by others.
bool SerialMakeExclusive(int fd);
// Clears the file status flags: blocking I/O again.
bool SerialClearStatusFlags(int fd);
bool SerialGetAttributes(int fd, termios& attributes);
// Raw mode plus the options, built on a copy of `attributes` (speed is applied by SerialApply).
void SerialBuildAttributes(termios& attributes, const SerialLineOptions& options);
// Applies at once (TCSANOW) with the baud rate; a rate without a B constant goes through BOTHER.
bool SerialApply(int fd, const termios& attributes, int baudRate);
// The line's output speed in bits per second (also for custom rates); -1 on failure.
int SerialGetBaudRate(int fd);
bool SerialIsStandardBaudRate(int baudRate);

// Modem lines as TIOCM_ bits.
bool SerialSetModemLines(int fd, int bits);
bool SerialGetModemLines(int fd, int& bits);
bool SerialSetDtr(int fd, bool on);

// The modem lines of a port as the DTR/DSR handshake uses them; a test puts a fake far end in
// place of the system's (SetSerialModemLines in the serial line).
class SerialModemLines {
 public:
  virtual ~SerialModemLines() = default;
  // The lines as TIOCM_ bits; false when the port has none (a pseudo-terminal, for example).
  virtual bool Get(int fd, int& bits) = 0;
  virtual bool SetDtr(int fd, bool on) = 0;
  // Returns once one of the lines in `mask` may have changed, or after at most `timeoutMs`.
  virtual void WaitForChange(int fd, int mask, int timeoutMs) = 0;
};
// TIOCMGET and TIOCMBIS/TIOCMBIC on the descriptor; waits by looking at the lines every few
// milliseconds.
SerialModemLines& SystemSerialModemLines();
// Waits until DSR is up, for at most timeoutMs; false when it stays down or the lines cannot be
// read (errno ETIMEDOUT, respectively the ioctl's).
bool SerialWaitForDsr(SerialModemLines& lines, int fd, int timeoutMs);

// Writes everything, retrying partial writes and interrupted calls; `written` gets the bytes that
// went out. False on the first failing call (EIO after a hang-up, for example).
bool SerialWriteAll(int fd, const void* data, std::size_t length, std::size_t& written);
// One read (retried when interrupted). With hangUpOnZero, a read of 0 bytes is an end of line
// (the peer went away) and answers false; otherwise 0 bytes is a time-out and answers true.
bool SerialReadSome(int fd, void* buffer, std::size_t size, std::size_t& read, bool hangUpOnZero);
// Waits until the output has gone out, then restores the attributes and closes.
void SerialRestoreAndClose(int fd, const termios& saved);

}  // namespace kolt::platform
